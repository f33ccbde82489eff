// Sized-block records: a record that uses every field kind of the chunk framing (with a
// nested record, a reserved empty chunk and an optional trailing unit) read from a memory
// stream as the record readers do. A record that reads must write and read back equal.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/chunk.h"
#include "core/stream_mem.h"
#include "core/unit.h"
#include "fuzz_target.h"

namespace r6600::fuzz {

namespace {

enum class Colour : int32_t { Red = 1, Green = 2 };

bool same_fixed(std::span<const char> a, std::span<const char> b) {
    return std::string_view(a.data(), fixed_string_length(a)) ==
           std::string_view(b.data(), fixed_string_length(b));
}

bool same_fixed(std::span<const char16_t> a, std::span<const char16_t> b) {
    return std::u16string_view(a.data(), fixed_wstring_length(a)) ==
           std::u16string_view(b.data(), fixed_wstring_length(b));
}

// The nested record: enough fields that the outer reader must find its own again after the
// nested chunk's end.
struct Inner {
    int32_t count = 7;
    // Texts start empty: a text read with length 0 keeps its value, so a non-empty default
    // would come back in place of a written empty text, as the format intends.
    std::wstring label;
    double ratio = 0.5;

    uint32_t Size() const { return 4 + 4 + wstring_chunk_size(label) + 8; }
    bool Write(Stream& stream) const {
        ChunkWriter w;
        return w.Begin(stream, Size()) && w.WriteInt32(count) && w.WriteWString(label) &&
               w.WriteDouble(ratio) && w.End();
    }
    bool Read(Stream& stream) {
        ChunkReader r;
        return r.Begin(stream) && r.ReadInt32(count) && r.ReadWString(label) &&
               r.ReadDouble(ratio) && r.End();
    }
    bool Equals(const Inner& o) const {
        return count == o.count && label == o.label && same_bits(ratio, o.ratio);
    }
};

struct Sample {
    bool flag = true;
    uint8_t byte = 0x5A;
    int16_t i16 = -2;
    uint16_t u16 = 0xBEEF;
    int32_t i32 = -100000;
    uint32_t u32 = 0xDEADBEEF;
    float f = 0.25f;
    Colour colour = Colour::Green;
    double d = 1.0 / 3.0;
    int64_t i64 = -1;
    uint64_t time = 133000000000000000;  // FILETIME
    std::array<uint8_t, 4> raw = {'R', '6', '6', '0'};
    std::string narrow;
    std::wstring wide;
    std::array<std::wstring, 3> list;
    std::array<char, 12> fixedNarrow = {'f', 'i', 'x', 'e', 'd'};
    std::array<char16_t, 8> fixedWide = {u'w', u'i', u'd', u'e'};
    int32_t reserved = 4;  // an empty nested chunk
    Inner inner;
    Unit unit = kUnitMmPerS;  // optional trailing field

    uint32_t Size() const {
        return 4 + 1 + 1 + 2 + 2 + 4 + 4 + 4 + 4 + 8 + 8 + 8 + 4 + string_chunk_size(narrow) +
               wstring_chunk_size(wide) + wstring_array_chunk_size(list) +
               fixed_string_chunk_size(fixedNarrow) + fixed_wstring_chunk_size(fixedWide) + 4 +
               inner.Size() + Unit::kSerializedSize;
    }

    bool Write(Stream& stream) {
        ChunkWriter w;
        return w.Begin(stream, Size()) && w.WriteBool(flag) && w.WriteByte(byte) &&
               w.WriteInt16(i16) && w.WriteUInt16(u16) && w.WriteInt32(i32) && w.WriteUInt32(u32) &&
               w.WriteFloat(f) && w.WriteEnum(colour) && w.WriteDouble(d) && w.WriteInt64(i64) &&
               w.WriteUInt64(time) && w.WriteBytes(raw.data(), 4) && w.WriteString(narrow) &&
               w.WriteWString(wide) && w.WriteWStringArray(list) &&
               w.WriteFixedString(fixedNarrow) && w.WriteFixedWString(fixedWide) &&
               w.WriteEmptyChunk(reserved) && inner.Write(stream) && unit.Write(stream) && w.End();
    }

    // As a record reader does: from the defaults, field by field; the nested record and the
    // unit only when the chunk still holds them.
    bool Read(Stream& stream) {
        *this = Sample();
        ChunkReader r;
        if (!r.Begin(stream) || !r.ReadBool(flag) || !r.ReadByte(byte) || !r.ReadInt16(i16) ||
            !r.ReadUInt16(u16) || !r.ReadInt32(i32) || !r.ReadUInt32(u32) || !r.ReadFloat(f) ||
            !r.ReadEnum(colour) || !r.ReadDouble(d) || !r.ReadInt64(i64) || !r.ReadUInt64(time)) {
            return false;
        }
        if (stream.Tell() < r.GetEnd() && !r.ReadBytes(raw.data(), 4))
            return false;
        if (!r.ReadString(narrow) || !r.ReadWString(wide) || !r.ReadWStringArray(list) ||
            !r.ReadFixedString(fixedNarrow) || !r.ReadFixedWString(fixedWide) ||
            !r.SkipChunk(reserved)) {
            return false;
        }
        if (stream.Tell() < r.GetEnd() && !inner.Read(stream))
            return false;
        return read_unit_if_present(r, unit) && r.End();
    }

    bool Equals(const Sample& o) const {
        return flag == o.flag && byte == o.byte && i16 == o.i16 && u16 == o.u16 && i32 == o.i32 &&
               u32 == o.u32 && same_bits(f, o.f) && colour == o.colour && same_bits(d, o.d) &&
               i64 == o.i64 && time == o.time && raw == o.raw && narrow == o.narrow &&
               wide == o.wide && list == o.list && same_fixed(fixedNarrow, o.fixedNarrow) &&
               same_fixed(fixedWide, o.fixedWide) && inner.Equals(o.inner) && unit == o.unit;
    }
};

std::vector<uint8_t> bytes_of(Sample sample) {
    return written_bytes([&](StreamMem& stream) { return sample.Write(stream); });
}

}  // namespace

void Seeds(SeedSet& out) {
    Sample plain;
    out.Add("default", bytes_of(plain));
    plain.narrow = "narrow";
    plain.wide = L"wide \u00B5";
    plain.list = {L"a", L"", L"\U0001D11E"};
    plain.inner.label = L"inner";
    out.Add("texts", bytes_of(plain));

    Sample full;
    full.flag = false;
    full.narrow = std::string(40, 'n');
    full.wide = L"\U0001F600 \xD800 lone";  // a pair and a lone surrogate
    full.list = {L"first", L"\u00E9t\u00E9", std::wstring(30, L'w')};
    full.fixedNarrow.fill('x');  // full: no terminator
    full.fixedWide.fill(u'y');
    full.inner.label = L"\u00FC";
    full.unit.SetUser(L"user");
    out.Add("full", bytes_of(full));

    // Written by an older writer: the chunk ends after the uint32 field.
    std::vector<uint8_t> older = bytes_of(plain);
    LeBytes cut;
    cut.raw(std::string_view(reinterpret_cast<const char*>(older.data()), 18));
    cut.patch_i32(0, 18);
    out.Add("older", cut.str());

    // Hand-made edges: sizes that cannot frame a chunk or claim more than there is, and a
    // string that claims more bytes than remain.
    out.Add("size-zero", LeBytes().i32(0).i32(1).str());
    out.Add("size-huge", LeBytes().i32(0x7FFFFFFF).u8(1).u8(2).i16(3).str());
    out.Add("size-negative", LeBytes().i32(-8).u8(1).str());
    LeBytes long_string;
    long_string.i32(200).u8(1).u8(0).i16(0).i16(0).i32(0).u32(0).f32(0).i32(1);
    long_string.f64(0).i64(0).i64(0).raw("RAW!");
    long_string.i32(0x7FFFFFF0).raw("abc");  // the narrow text at offset 54
    out.Add("string-too-long", long_string.str());
    LeBytes negative_string = long_string;
    negative_string.patch_i32(54, -1);
    out.Add("string-negative", negative_string.str());
}

void Input(Bytes data) {
    std::vector<uint8_t> bytes(data.begin(), data.end());
    StreamMem stream;
    stream.AttachVector(&bytes);
    Sample sample;
    if (!sample.Read(stream))
        return;
    fuzz_check(stream.Tell() <= stream.GetSize(), "the position ran past the end");

    std::vector<uint8_t> again = bytes_of(sample);
    StreamMem second;
    second.AttachVector(&again);
    Sample reread;
    fuzz_check(reread.Read(second), "a record written from a read one does not read");
    fuzz_check(second.Tell() == static_cast<int64_t>(again.size()),
               "the written record does not end where its chunk ends");
    fuzz_check(sample.Equals(reread), "a record written and read back differs");
}

}  // namespace r6600::fuzz
