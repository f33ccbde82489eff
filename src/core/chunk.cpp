/*
 * Writes and reads sized blocks: a 4-byte size that counts itself, then little-endian fields and
 * length-prefixed strings. Begin, the field calls in a fixed order and End make up one pass. The
 * writer declares the size up front, and End checks that exactly that many bytes went out; the
 * reader leaves alone the fields that start past the declared end, and its End moves to that end.
 * Neither class buffers, so nested records can use the same stream in between. The size helpers
 * give callers the amounts to add up for the declaration.
 */
#include "core/chunk.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

#include "platform/utf16.h"

namespace r6600 {

namespace {

// Stream reads and writes take an int32 count, so one call can carry no more than this.
constexpr int64_t kMaxCount = std::numeric_limits<int32_t>::max();

// Gives the unsigned type of a field's width, so that floats and doubles can be shifted byte by
// byte. Any width without a specialization fails to compile.
template <size_t Size>
struct UnsignedOf;
template <>
struct UnsignedOf<2> {
    using type = uint16_t;
};
template <>
struct UnsignedOf<4> {
    using type = uint32_t;
};
template <>
struct UnsignedOf<8> {
    using type = uint64_t;
};

// Little-endian bytes of a 1-, 2-, 4- or 8-byte value, whatever the machine's order.
template <typename T>
void store_le(uint8_t* out, T value) {
    if constexpr (sizeof(T) == 1) {
        out[0] = static_cast<uint8_t>(value);
    } else {
        // The cast keeps the exact bit pattern, and shifting makes the byte order independent of
        // the machine: 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
        auto bits = std::bit_cast<typename UnsignedOf<sizeof(T)>::type>(value);
        for (size_t i = 0; i < sizeof(T); ++i)
            out[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

template <typename T>
T load_le(const uint8_t* in) {
    if constexpr (sizeof(T) == 1) {
        return static_cast<T>(in[0]);
    } else {
        using U = typename UnsignedOf<sizeof(T)>::type;
        U bits = 0;
        // A 16-bit value is promoted to int by the shift, hence the cast back to U.
        for (size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<U>(U{in[i]} << (8 * i));
        return std::bit_cast<T>(bits);
    }
}

// An int32 length, then UTF-16LE units, as one buffer (one stream write).
template <typename Units>
std::string length_and_units(const Units& units, size_t unit_count) {
    // The prefix counts bytes, not units: 3 units give a prefix of 6 and a buffer of 10 bytes.
    std::string out(4 + 2 * unit_count, '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    store_le(p, static_cast<int32_t>(2 * unit_count));
    for (size_t i = 0; i < unit_count; ++i)
        store_le(p + 4 + 2 * i, static_cast<uint16_t>(units[i]));
    return out;
}

}  // namespace

uint32_t fixed_string_length(std::span<const char> text) {
    // An array without a terminator counts in full, since find then returns its end.
    return static_cast<uint32_t>(std::find(text.begin(), text.end(), '\0') - text.begin());
}

uint32_t fixed_wstring_length(std::span<const char16_t> text) {
    return static_cast<uint32_t>(std::find(text.begin(), text.end(), u'\0') - text.begin());
}

uint32_t string_chunk_size(std::string_view text) {
    return static_cast<uint32_t>(4 + text.size());
}

uint32_t wstring_chunk_size(std::wstring_view text) {
    // Counts UTF-16 units, not wchar_t elements: one character above U+FFFF takes two units, so
    // its chunk is 4 + 2 * 2 = 8 bytes.
    return static_cast<uint32_t>(4 + 2 * platform::utf16_length(text));
}

uint32_t wstring_array_chunk_size(std::span<const std::wstring> texts) {
    // No element count is included, because none is stored; an empty text still adds its 4-byte
    // length.
    uint32_t size = 0;
    for (const auto& text : texts)
        size += wstring_chunk_size(text);
    return size;
}

uint32_t fixed_string_chunk_size(std::span<const char> text) {
    return 4 + fixed_string_length(text);
}

uint32_t fixed_wstring_chunk_size(std::span<const char16_t> text) {
    return 4 + 2 * fixed_wstring_length(text);
}

std::wstring fixed_wstring_text(std::span<const char16_t> text) {
    return platform::from_utf16(std::u16string_view(text.data(), fixed_wstring_length(text)));
}

// Cuts the value to the array and clears the rest, so no old characters remain. A value that fills
// the array gets no terminator, which fixed_wstring_length allows for. With 4 places and three
// plain characters followed by a surrogate pair, n drops from 4 to 3 and the last place becomes 0.
void set_fixed_wstring(std::span<char16_t> text, std::wstring_view value) {
    std::u16string units = platform::to_utf16(value);
    size_t n = std::min(units.size(), text.size());
    // Leave out the first half of a pair whose second half does not fit.
    if (n < units.size() && n > 0 && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF)
        --n;
    std::copy_n(units.begin(), n, text.begin());
    std::fill(text.begin() + static_cast<ptrdiff_t>(n), text.end(), u'\0');
}

// ---- ChunkWriter ----

bool ChunkWriter::Begin(Stream& stream, uint32_t declaredSize) {
    stream_ = &stream;
    int64_t position = stream.Tell();
    if (position < 0) {
        stream.lastError = Ret::Write;
        return false;
    }
    // Counted from before the size field, which is part of the declared size: a 67-byte block
    // begun at position 100 ends at 167.
    end_ = position + declaredSize;
    return WriteUInt32(declaredSize);
}

bool ChunkWriter::End() {
    if (stream_ == nullptr)
        return false;
    int64_t position = stream_->Tell();
    if (position < 0) {
        stream_->lastError = Ret::Write;
        return false;
    }
    // Too few and too many bytes both fail here, but the bytes are already in the stream; nothing
    // is taken back.
    if (position != end_) {
        stream_->lastError = StructSizeError;
        return false;
    }
    return true;
}

bool ChunkWriter::WriteRaw(const void* data, size_t count) {
    if (stream_ == nullptr)
        return false;
    // Checked before the cast below, which would otherwise turn a larger count into a wrong int32.
    if (count > static_cast<size_t>(kMaxCount)) {
        stream_->lastError = Ret::Write;
        return false;
    }
    return stream_->Write(data, static_cast<int32_t>(count));
}

template <typename T>
bool ChunkWriter::WriteLe(T value) {
    uint8_t bytes[sizeof(T)];
    store_le(bytes, value);
    return WriteRaw(bytes, sizeof(T));
}

bool ChunkWriter::WriteBytes(const void* data, int32_t count) {
    if (stream_ == nullptr)
        return false;
    return stream_->Write(data, count);
}

bool ChunkWriter::WriteBool(bool value) {
    return WriteLe<uint8_t>(value ? 1 : 0);
}
bool ChunkWriter::WriteByte(uint8_t value) {
    return WriteLe(value);
}
bool ChunkWriter::WriteInt16(int16_t value) {
    return WriteLe(value);
}
bool ChunkWriter::WriteUInt16(uint16_t value) {
    return WriteLe(value);
}
bool ChunkWriter::WriteInt32(int32_t value) {
    return WriteLe(value);
}
bool ChunkWriter::WriteUInt32(uint32_t value) {
    return WriteLe(value);
}
bool ChunkWriter::WriteFloat(float value) {
    return WriteLe(value);
}
bool ChunkWriter::WriteDouble(double value) {
    return WriteLe(value);
}
bool ChunkWriter::WriteInt64(int64_t value) {
    return WriteLe(value);
}
bool ChunkWriter::WriteUInt64(uint64_t value) {
    return WriteLe(value);
}

bool ChunkWriter::WriteString(std::string_view text) {
    // Tested before the length goes out, so an oversized text leaves the stream untouched.
    if (text.size() > static_cast<size_t>(kMaxCount)) {
        if (stream_ != nullptr)
            stream_->lastError = Ret::Write;
        return false;
    }
    return WriteInt32(static_cast<int32_t>(text.size())) && WriteRaw(text.data(), text.size());
}

bool ChunkWriter::WriteWString(std::wstring_view text) {
    std::u16string units = platform::to_utf16(text);
    // Halved because the length prefix holds twice the unit count in an int32. WriteRaw then
    // checks the total again with the 4 prefix bytes added.
    if (units.size() > static_cast<size_t>(kMaxCount / 2)) {
        if (stream_ != nullptr)
            stream_->lastError = Ret::Write;
        return false;
    }
    std::string bytes = length_and_units(units, units.size());
    return WriteRaw(bytes.data(), bytes.size());
}

bool ChunkWriter::WriteWStringArray(std::span<const std::wstring> texts) {
    for (const auto& text : texts) {
        if (!WriteWString(text))
            return false;
    }
    return true;
}

// Stores the text up to its terminator, not the array's size, so a reader may use an array of
// another size.
bool ChunkWriter::WriteFixedString(std::span<const char> text) {
    uint32_t n = fixed_string_length(text);
    return WriteInt32(static_cast<int32_t>(n)) && WriteRaw(text.data(), n);
}

bool ChunkWriter::WriteFixedWString(std::span<const char16_t> text) {
    std::string bytes = length_and_units(text, fixed_wstring_length(text));
    return WriteRaw(bytes.data(), bytes.size());
}

bool ChunkWriter::WriteEmptyChunk(int32_t& field) {
    // An empty chunk is just its own size word. The caller's field receives the stored value, and
    // SkipChunk accepts it with nothing further to skip.
    field = 4;
    return WriteInt32(field);
}

// ---- ChunkReader ----

bool ChunkReader::Begin(Stream& stream) {
    stream_ = &stream;
    size_ = 0;
    int64_t position = stream.Tell();
    if (position < 0) {
        stream.lastError = Ret::Read;
        return false;
    }
    uint8_t bytes[4];
    if (!stream.Read(bytes, 4))
        return false;
    size_ = load_le<uint32_t>(bytes);
    // With a size of 4, the fields read through ReadRaw all keep their values. A size below 4 puts
    // the end before the current position, which End reports.
    end_ = position + size_;
    return true;
}

bool ChunkReader::End() {
    if (stream_ == nullptr)
        return false;
    int64_t position = stream_->Tell();
    if (position < 0) {
        stream_->lastError = Ret::Read;
        return false;
    }
    // Seeks before judging the position, so the stream goes to the declared end even after an
    // overrun, and the overrun's error is set last. If 67 bytes of an 80-byte block were read,
    // this passes over the 13 that a longer layout added.
    bool moved = stream_->Seek(static_cast<uint64_t>(end_));
    if (position > end_) {
        stream_->lastError = StructSizeError;
        return false;
    }
    return moved;
}

// Unlike the field readers, this does not look at the block's end; the caller must keep within it.
bool ChunkReader::ReadBytes(void* data, int32_t count) {
    if (stream_ == nullptr)
        return false;
    return stream_->Read(data, count);
}

// Tells a field that is absent from one that failed, so that ReadLe can treat absence as success.
// With the end at 100, a 4-byte field at 98 is read up to 102, and End then fails. If the stream
// runs out within a field, the error becomes StructSizeError, because the declared size claimed
// more bytes than there are.
ChunkReader::FieldRead ChunkReader::ReadRaw(void* data, int32_t count) {
    if (stream_ == nullptr)
        return FieldRead::Failed;
    int64_t position = stream_->Tell();
    if (position < 0)
        return FieldRead::Failed;
    // Only where the field starts counts: one that starts inside is read in full.
    if (position >= end_)
        return FieldRead::Skipped;
    if (stream_->Read(data, count))
        return FieldRead::Done;
    if (stream_->lastError == Eof)
        stream_->lastError = StructSizeError;
    return FieldRead::Failed;
}

template <typename T>
bool ChunkReader::ReadLe(T& field) {
    // Reading into a local buffer leaves the field unchanged unless all its bytes arrive.
    uint8_t bytes[sizeof(T)];
    switch (ReadRaw(bytes, sizeof(T))) {
        case FieldRead::Done:
            field = load_le<T>(bytes);
            return true;
        case FieldRead::Skipped:
            return true;
        case FieldRead::Failed:
            break;
    }
    return false;
}

bool ChunkReader::ReadBool(bool& field) {
    // Seeded from the field, so a skipped read gives the old value back; any nonzero byte counts
    // as true.
    uint8_t byte = field ? 1 : 0;
    if (!ReadLe(byte))
        return false;
    field = byte != 0;
    return true;
}

bool ChunkReader::ReadByte(uint8_t& field) {
    return ReadLe(field);
}
bool ChunkReader::ReadInt16(int16_t& field) {
    return ReadLe(field);
}
bool ChunkReader::ReadUInt16(uint16_t& field) {
    return ReadLe(field);
}
bool ChunkReader::ReadInt32(int32_t& field) {
    return ReadLe(field);
}
bool ChunkReader::ReadUInt32(uint32_t& field) {
    return ReadLe(field);
}
bool ChunkReader::ReadFloat(float& field) {
    return ReadLe(field);
}
bool ChunkReader::ReadDouble(double& field) {
    return ReadLe(field);
}
bool ChunkReader::ReadInt64(int64_t& field) {
    return ReadLe(field);
}
bool ChunkReader::ReadUInt64(uint64_t& field) {
    return ReadLe(field);
}

bool ChunkReader::ReadLength(int32_t& length) {
    // Starts at 0, so a length field past the block's end reads as an empty text. Negative lengths
    // are refused here because callers cast the result to size_t.
    length = 0;
    if (!ReadInt32(length))
        return false;
    if (length < 0) {
        stream_->lastError = StructSizeError;
        return false;
    }
    return true;
}

// Compares a length with what the stream really holds before memory is allocated for it, so a
// damaged length of 2,000,000,000 in a small file ends as Eof. The limit is the stream's size, not
// the block's end.
bool ChunkReader::Remains(int64_t count) {
    int64_t position = stream_->Tell();
    int64_t size = stream_->GetSize();
    if (position >= 0 && size >= position && count <= size - position)
        return true;
    stream_->lastError = Eof;
    return false;
}

bool ChunkReader::ReadString(std::string& text) {
    int32_t length;
    if (!ReadLength(length))
        return false;
    // Covers both a skipped field and a stored empty text: either way the caller's text keeps its
    // earlier content.
    if (length == 0)
        return true;
    if (!Remains(length))
        return false;
    // Read into a separate string and swapped in at the end, so a failed read leaves the caller's
    // text intact.
    std::string read;
    try {
        read.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        stream_->lastError = Ret::Read;
        return false;
    }
    if (!stream_->Read(read.data(), length))
        return false;
    text.swap(read);
    return true;
}

bool ChunkReader::ReadWString(std::wstring& text) {
    int32_t length;
    if (!ReadLength(length))
        return false;
    if (length == 0)
        return true;
    if (!Remains(length))
        return false;
    // The length counts bytes. Both the byte buffer and the decoded text allocate, so both stay
    // inside the try.
    try {
        std::string bytes(static_cast<size_t>(length), '\0');
        if (!stream_->Read(bytes.data(), length))
            return false;
        text = platform::decode_utf16le(bytes.data(), bytes.size(), platform::LoneSurrogate::Keep);
    } catch (const std::bad_alloc&) {
        stream_->lastError = Ret::Read;
        return false;
    }
    return true;
}

// The span's size decides how many texts are read, so it must match the number written. Texts read
// before a failure keep their new values.
bool ChunkReader::ReadWStringArray(std::span<std::wstring> texts) {
    for (auto& text : texts) {
        if (!ReadWString(text))
            return false;
    }
    return true;
}

// Passes over the part of a text that does not fit its array, so the next field starts at the
// right place.
bool ChunkReader::ReadThenSkip(void* data, int32_t count, int64_t skip) {
    if (count > 0 && !stream_->Read(data, count))
        return false;
    return skip <= 0 || stream_->SeekCur(skip);
}

bool ChunkReader::ReadFixedString(std::span<char> text) {
    int32_t length;
    if (!ReadLength(length))
        return false;
    // Storing 200 bytes in a 128-byte array reads 128, sets no terminator and skips 72. Storing 5
    // sets a terminator at index 5 and leaves the bytes behind it as they were. A length of 0,
    // skipped fields included, empties the array, whereas ReadString keeps its text.
    size_t n = std::min(static_cast<size_t>(length), text.size());
    if (n < text.size())
        text[n] = '\0';
    return ReadThenSkip(text.data(), static_cast<int32_t>(n), length - static_cast<int64_t>(n));
}

bool ChunkReader::ReadFixedWString(std::span<char16_t> text) {
    int32_t length;
    if (!ReadLength(length))
        return false;
    // The length is in bytes: 7 gives 3 units, 6 bytes read and 1 skipped.
    size_t n = std::min(static_cast<size_t>(length) / 2, text.size());
    if (n < text.size())
        text[n] = u'\0';
    if (!ReadThenSkip(text.data(), static_cast<int32_t>(2 * n), length - 2 * int64_t(n)))
        return false;
    // The raw bytes were read straight into the array, so a big-endian machine has to turn each
    // unit round in place.
    if constexpr (std::endian::native != std::endian::little) {
        for (size_t i = 0; i < n; ++i)
            text[i] = load_le<char16_t>(reinterpret_cast<const uint8_t*>(&text[i]));
    }
    return true;
}

// Steps over a whole chunk and leaves its size in field. The size includes its own 4 bytes,
// already read, so a size of 36 moves on by 32. A size of 0, which a field past the block's end
// also gives, means that nothing follows.
bool ChunkReader::SkipChunk(int32_t& field) {
    field = 0;
    if (!ReadInt32(field)) {
        if (stream_ != nullptr)
            stream_->lastError = Ret::Read;
        return false;
    }
    if (field == 0)
        return true;
    // A size below 4 (negative ones included) cannot frame a chunk.
    if (field < 4) {
        stream_->lastError = Ret::Read;
        return false;
    }
    return stream_->SeekCur(field - 4);
}

}  // namespace r6600
