#pragma once
// Sized blocks (chunks): the framing of every persistent record.
//
// A chunk is an int32 size that counts the whole chunk, its own 4 bytes included, followed
// by the record's fields in the record's order; a chunk with no fields has size 4. Fields
// are little-endian and written one by one:
//   bool, byte            1 byte
//   16-bit integer        2 bytes
//   int32, uint32, float, enumeration (as int32)     4 bytes
//   double, 64-bit integer, FILETIME (as uint64)     8 bytes
//   narrow string         int32 byte count n, then n bytes, no terminator
//   wide string           int32 byte count (2 x UTF-16 units), then UTF-16LE units
//   fixed narrow text     (char array of capacity N) int32 n = characters before the first
//                         zero, at most N, then those n bytes
//   fixed wide text       (char16_t array of capacity N) int32 2 x n, then 2n bytes
//   array of wide strings each element as a wide string, no count
//   nested record         a complete chunk of its own
//
// A reader reads a field only when the field starts before the chunk's end; otherwise the
// field keeps its value (the record's default), so a reader that knows more fields than an
// older writer keeps their defaults, and ChunkReader::End skips the fields of a newer
// writer. Wide texts are std::wstring in memory and UTF-16 in chunks; fixed wide texts
// are held inside records as char16_t arrays so that capacities and byte counts stay
// exact.
//
// Neither object owns its stream; both are short-lived locals of a record's read or write
// routine. Failures never throw: they return false and leave the Ret in the stream's
// lastError: 20 a size that does not match the fields written, or a read that ran past the
// chunk's end or the end of the data; 24 a position that cannot be taken while writing;
// 25 a position that cannot be taken while reading, a malformed nested chunk or a string
// that cannot be allocated; 2 a chunk's own size or a string's text cut off by the end of
// the data.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/stream.h"

namespace r6600 {

// Characters before the first zero, at most the capacity.
uint32_t fixed_string_length(std::span<const char> text);
uint32_t fixed_wstring_length(std::span<const char16_t> text);

// Serialized sizes, to compute a chunk's declared size before ChunkWriter::Begin.
uint32_t string_chunk_size(std::string_view text);    // 4 + bytes
uint32_t wstring_chunk_size(std::wstring_view text);  // 4 + 2 x UTF-16 units
uint32_t wstring_array_chunk_size(std::span<const std::wstring> texts);
uint32_t fixed_string_chunk_size(std::span<const char> text);       // 4 + length
uint32_t fixed_wstring_chunk_size(std::span<const char16_t> text);  // 4 + 2 x length

// A fixed wide text as wide text (lone surrogates are kept as their units).
std::wstring fixed_wstring_text(std::span<const char16_t> text);
// Stores a wide text in a fixed wide text: at most the capacity in UTF-16 units (a pair
// that would be split is left out), the rest of the array zero.
void set_fixed_wstring(std::span<char16_t> text, std::wstring_view value);

// Writes one chunk: Begin with the declared size, the fields, then End, which fails with
// 20 when what was written differs from what was declared. Field writes go straight to
// the stream; each returns false as soon as a write fails.
class ChunkWriter {
  public:
    // Writes the declared size at the stream's position; the chunk ends declaredSize
    // bytes from there. A position that cannot be taken sets 24.
    bool Begin(Stream& stream, uint32_t declaredSize);
    // True when the stream stands at the chunk's end; otherwise 20 (24 without position).
    bool End();
    // The stream being written (null before Begin), for records that nest a chunk of their
    // own among their fields.
    Stream* GetStream() const { return stream_; }

    bool WriteBytes(const void* data, int32_t count);
    bool WriteBool(bool value);
    bool WriteByte(uint8_t value);
    bool WriteInt16(int16_t value);
    bool WriteUInt16(uint16_t value);
    bool WriteInt32(int32_t value);
    bool WriteUInt32(uint32_t value);
    bool WriteFloat(float value);
    template <typename E>
    requires std::is_enum_v<E>
    bool WriteEnum(E value) { return WriteInt32(static_cast<int32_t>(value)); }
    bool WriteDouble(double value);
    bool WriteInt64(int64_t value);
    bool WriteUInt64(uint64_t value);  // also FILETIME

    bool WriteString(std::string_view text);
    bool WriteWString(std::wstring_view text);
    bool WriteWStringArray(std::span<const std::wstring> texts);
    bool WriteFixedString(std::span<const char> text);
    bool WriteFixedWString(std::span<const char16_t> text);
    // Sets the record's field to 4 and writes it: an empty (reserved) nested chunk.
    bool WriteEmptyChunk(int32_t& field);

  private:
    bool WriteRaw(const void* data, size_t count);
    template <typename T>
    bool WriteLe(T value);

    Stream* stream_ = nullptr;  // not owned; null before Begin
    int64_t end_ = 0;           // position of the size field + declared size
};

// Reads one chunk: Begin, the fields in the record's order, then End, which moves to the
// chunk's declared end. A field that starts at or beyond the end is not read and keeps its
// value; a field that starts inside is read in full, and End then reports 20. A field cut
// off by the end of the data reports 20.
class ChunkReader {
  public:
    // Reads the size at the stream's position. A position that cannot be taken sets 25; a
    // failed read keeps the stream's error (2 at the end of the data).
    bool Begin(Stream& stream);
    // Seeks to the chunk's end; 20 when reading ran past it (25 without position).
    bool End();
    // The size read by Begin.
    uint32_t Size() const { return size_; }
    // The stream being read (null before Begin) and the position of the chunk's end, for
    // readers of optional trailing fields (read_unit_if_present).
    Stream* GetStream() const { return stream_; }
    int64_t GetEnd() const { return end_; }

    // A plain stream read, not bounded by the chunk.
    bool ReadBytes(void* data, int32_t count);

    // Fields: read only when they start before the chunk's end. A stream position that
    // cannot be taken returns false without an error.
    bool ReadBool(bool& field);
    bool ReadByte(uint8_t& field);
    bool ReadInt16(int16_t& field);
    bool ReadUInt16(uint16_t& field);
    bool ReadInt32(int32_t& field);
    bool ReadUInt32(uint32_t& field);
    bool ReadFloat(float& field);
    // An int32 cast to the enumeration; the record checks the value.
    template <typename E>
    requires std::is_enum_v<E>
    bool ReadEnum(E& field) {
        auto value = static_cast<int32_t>(field);
        if (!ReadInt32(value))
            return false;
        field = static_cast<E>(value);
        return true;
    }
    bool ReadDouble(double& field);
    bool ReadInt64(int64_t& field);
    bool ReadUInt64(uint64_t& field);  // also FILETIME

    // The length follows the field rule; a length of 0 (or one beyond the chunk's end)
    // leaves the text as it was. A negative length sets 20; one beyond the bytes left in
    // the stream sets 2 before anything is allocated. The text is read with a plain stream
    // read. Wide: an odd last byte is dropped, lone surrogates are kept.
    bool ReadString(std::string& text);
    bool ReadWString(std::wstring& text);
    // One ReadWString per element, stopping at the first failure.
    bool ReadWStringArray(std::span<std::wstring> texts);
    // n = min(length, capacity) characters, zero-terminated when n < capacity (a text of
    // exactly the capacity has no terminator). A length beyond the chunk's end reads as 0.
    // A negative length sets 20; the bytes of a length above the capacity are skipped, so
    // later fields stay aligned.
    bool ReadFixedString(std::span<char> text);
    bool ReadFixedWString(std::span<char16_t> text);
    // Reads a nested chunk's size into the field (0 when it lies beyond this chunk's end)
    // and skips the nested chunk. 0 is an absent chunk; a size from 1 to 3, a negative size
    // or a failed read sets 25.
    bool SkipChunk(int32_t& field);

  private:
    enum class FieldRead { Done, Skipped, Failed };
    FieldRead ReadRaw(void* data, int32_t count);
    template <typename T>
    bool ReadLe(T& field);
    // Reads an int32 length by the field rule; refuses a negative one with 20.
    bool ReadLength(int32_t& length);
    // Whether count bytes remain in the stream; otherwise sets 2.
    bool Remains(int64_t count);
    // Reads a fixed text's count bytes (a plain stream read), then skips what was stored
    // beyond its capacity.
    bool ReadThenSkip(void* data, int32_t count, int64_t skip);

    Stream* stream_ = nullptr;  // not owned; null before Begin
    int64_t end_ = 0;           // position of the size field + size
    uint32_t size_ = 0;         // the size read
};

}  // namespace r6600
