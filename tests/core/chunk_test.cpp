#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/chunk.h"
#include "core/stream_file.h"
#include "core/stream_file_buffered.h"
#include "core/stream_mem.h"
#include "support/test_support.h"

// Largest allocation made while a test watches, to show that a length read from a file
// allocates nothing before it is checked against the bytes that remain.
namespace {
std::atomic<bool> g_watch_allocations{false};
std::atomic<std::size_t> g_largest_allocation{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_watch_allocations.load(std::memory_order_relaxed)) {
        std::size_t seen = g_largest_allocation.load(std::memory_order_relaxed);
        while (size > seen && !g_largest_allocation.compare_exchange_weak(seen, size)) {
        }
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The replacement pair is malloc and free, which the compiler cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// The nothrow forms must pair with the same malloc and free (the library's temporary
// buffers use them), or the sanitizer's own versions would be mixed with ours.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;
using r6600::ChunkReader;
using r6600::ChunkWriter;
using r6600::Ret;
using r6600::Stream;

using test::TempDir;

std::string le32(int32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    return out;
}

std::string bytes_of(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// ---- The sample record ----

struct Sample {
    int32_t number = 0;
    double value = 0;
    std::wstring name;
    std::wstring symbol;
    char label[128] = {};
    int32_t reserved = 0;  // an empty nested chunk
};

uint32_t sample_chunk_size(const Sample& r) {
    return 4 + 4 + 8 + r6600::wstring_chunk_size(r.name) + r6600::wstring_chunk_size(r.symbol) +
           r6600::fixed_string_chunk_size(r.label) + 4;
}

bool write_sample(Stream& s, Sample& r) {
    ChunkWriter w;
    return w.Begin(s, sample_chunk_size(r)) && w.WriteInt32(r.number) && w.WriteDouble(r.value) &&
           w.WriteWString(r.name) && w.WriteWString(r.symbol) && w.WriteFixedString(r.label) &&
           w.WriteEmptyChunk(r.reserved) && w.End();
}

bool read_sample(Stream& s, Sample& r) {
    ChunkReader c;
    return c.Begin(s) && c.ReadInt32(r.number) && c.ReadDouble(r.value) && c.ReadWString(r.name) &&
           c.ReadWString(r.symbol) && c.ReadFixedString(r.label) && c.SkipChunk(r.reserved) &&
           c.End();
}

Sample make_sample() {
    Sample r;
    r.number = 7;
    r.value = 1.5;
    r.name = L"abc";
    r.symbol = L"\U0001F600";
    std::strcpy(r.label, "abc");
    return r;
}

const char* const kSampleLayout = R"(
import struct, sys
b = open(sys.argv[1], 'rb').read()
assert len(b) == 45, len(b)
assert struct.unpack_from('<iid', b, 0) == (45, 7, 1.5)
assert struct.unpack_from('<i', b, 16) == (6,)
assert b[20:26] == 'abc'.encode('utf-16-le')
assert struct.unpack_from('<i', b, 26) == (4,)
assert struct.unpack_from('<2H', b, 30) == (0xD83D, 0xDE00)
assert b[30:34].decode('utf-16-le') == '\U0001F600'
assert struct.unpack_from('<i', b, 34) == (3,)
assert b[38:41] == b'abc'
assert struct.unpack_from('<i', b, 41) == (4,)
)";

TEST(Chunk, SampleRecordLayoutAsPythonReadsIt) {
    TempDir dir;
    Sample written = make_sample();
    EXPECT_EQ(sample_chunk_size(written), 45u);
    {
        r6600::StreamFile file;
        ASSERT_TRUE(file.Create((dir / "sample").wstring().c_str()));
        ASSERT_TRUE(write_sample(file, written));
    }
    if (const auto out = test::python_output(kSampleLayout, test::quoted(dir / "sample"))) {
        EXPECT_EQ(*out, "");
    }
    std::string on_disk = test::read_bytes(dir / "sample");

    std::vector<uint8_t> memory;
    r6600::StreamMem mem;
    ASSERT_TRUE(mem.AttachVector(&memory));
    ASSERT_TRUE(write_sample(mem, written));
    EXPECT_EQ(bytes_of(memory), on_disk);

    ASSERT_TRUE(mem.Rewind());
    Sample read;
    ASSERT_TRUE(read_sample(mem, read));
    EXPECT_EQ(read.number, 7);
    EXPECT_EQ(read.value, 1.5);
    EXPECT_EQ(read.name, L"abc");
    EXPECT_EQ(read.symbol, L"\U0001F600");
    EXPECT_STREQ(read.label, "abc");
    EXPECT_EQ(read.reserved, 4);
    EXPECT_EQ(mem.Tell(), 45);

    r6600::StreamFile file;
    ASSERT_TRUE(file.OpenRead((dir / "sample").wstring().c_str()));
    Sample from_file;
    ASSERT_TRUE(read_sample(file, from_file));
    EXPECT_EQ(from_file.symbol, L"\U0001F600");
    EXPECT_STREQ(from_file.label, "abc");
}

// ---- Edge cases, each run on a vector, a file and a buffered file ----

struct ChunkCase {
    const char* name;
    std::string bytes;                 // what the stream holds at the start
    std::function<bool(Stream&)> run;  // checks its own fields
    bool ok;
    Ret error;  // lastError when not ok
    int64_t position;
};

struct ThreeInts {
    int32_t a = 7, b = 8, c = 9;
};

bool read_three(Stream& s, ThreeInts& r) {
    ChunkReader c;
    return c.Begin(s) && c.ReadInt32(r.a) && c.ReadInt32(r.b) && c.ReadInt32(r.c) && c.End();
}

// Reads the chunk's fields through read, between Begin and End.
bool in_chunk(Stream& s, const std::function<bool(ChunkReader&)>& read) {
    ChunkReader c;
    return c.Begin(s) && read(c) && c.End();
}

bool watch_allocations(const std::function<bool()>& call) {
    g_largest_allocation = 0;
    g_watch_allocations = true;
    bool ok = call();
    g_watch_allocations = false;
    EXPECT_LT(g_largest_allocation.load(), 4096u);
    return ok;
}

std::vector<ChunkCase> chunk_cases() {
    return {
        {"older 12-byte record keeps the third default", le32(12) + le32(1) + le32(2) + le32(99),
         [](Stream& s) {
             ThreeInts r;
             bool ok = read_three(s, r);
             EXPECT_EQ(r.a, 1);
             EXPECT_EQ(r.b, 2);
             EXPECT_EQ(r.c, 9);
             return ok;
         },
         true, r6600::NoError, 12},
        {"size 20 with two known fields skips 8",
         le32(20) + le32(1) + le32(2) + le32(3) + le32(4) + le32(99),
         [](Stream& s) {
             int32_t a = 0, b = 0;
             bool ok =
                 in_chunk(s, [&](ChunkReader& c) { return c.ReadInt32(a) && c.ReadInt32(b); });
             EXPECT_EQ(b, 2);
             return ok;
         },
         true, r6600::NoError, 20},
        {"declared 16, written 12", "",
         [](Stream& s) {
             ChunkWriter w;
             return w.Begin(s, 16) && w.WriteInt32(1) && w.WriteInt32(2) && w.End();
         },
         false, r6600::StructSizeError, 12},
        {"size 10 with an int32 at 8: read in full, then End fails", le32(10) + le32(1) + le32(2),
         [](Stream& s) {
             ThreeInts r;
             bool ok = read_three(s, r);
             EXPECT_EQ(r.b, 2);
             EXPECT_EQ(r.c, 9);
             return ok;
         },
         false, r6600::StructSizeError, 10},
        {"data cut inside a field", le32(12) + le32(1) + std::string("\x02\x00", 2),
         [](Stream& s) {
             ThreeInts r;
             return read_three(s, r);
         },
         false, r6600::StructSizeError, 10},
        {"size field cut off", std::string("\x0C\x00", 2),
         [](Stream& s) {
             ThreeInts r;
             return read_three(s, r);
         },
         false, r6600::Eof, 2},
        {"empty nested chunk", le32(8) + le32(4),
         [](Stream& s) {
             int32_t nested = -1;
             bool ok = in_chunk(s, [&](ChunkReader& c) { return c.SkipChunk(nested); });
             EXPECT_EQ(nested, 4);
             return ok;
         },
         true, r6600::NoError, 8},
        {"nested chunk beyond the end is absent", le32(4),
         [](Stream& s) {
             int32_t nested = -1;
             bool ok = in_chunk(s, [&](ChunkReader& c) { return c.SkipChunk(nested); });
             EXPECT_EQ(nested, 0);
             return ok;
         },
         true, r6600::NoError, 4},
        {"nested size 2", le32(8) + le32(2),
         [](Stream& s) {
             int32_t nested;
             return in_chunk(s, [&](ChunkReader& c) { return c.SkipChunk(nested); });
         },
         false, r6600::Read, 8},
        {"nested size negative", le32(8) + le32(-8),
         [](Stream& s) {
             int32_t nested;
             return in_chunk(s, [&](ChunkReader& c) { return c.SkipChunk(nested); });
         },
         false, r6600::Read, 8},
        {"nested chunk skipped", le32(16) + le32(8) + le32(5) + le32(6),
         [](Stream& s) {
             int32_t nested, after = 0;
             bool ok = in_chunk(
                 s, [&](ChunkReader& c) { return c.SkipChunk(nested) && c.ReadInt32(after); });
             EXPECT_EQ(after, 6);
             return ok;
         },
         true, r6600::NoError, 16},
        {"wide string of length 0 leaves the target", le32(8) + le32(0),
         [](Stream& s) {
             std::wstring text = L"keep";
             bool ok = in_chunk(s, [&](ChunkReader& c) { return c.ReadWString(text); });
             EXPECT_EQ(text, L"keep");
             return ok;
         },
         true, r6600::NoError, 8},
        {"wide string with an odd byte count drops the last byte",
         le32(11) + le32(3) + std::string("a\0b", 3),
         [](Stream& s) {
             std::wstring text;
             bool ok = in_chunk(s, [&](ChunkReader& c) { return c.ReadWString(text); });
             EXPECT_EQ(text, L"a");
             return ok;
         },
         true, r6600::NoError, 11},
        {"fixed length -1", le32(8) + le32(-1),
         [](Stream& s) {
             char text[16] = "keep";
             return in_chunk(s, [&](ChunkReader& c) { return c.ReadFixedString(text); });
         },
         false, r6600::StructSizeError, 8},
        {"fixed length above the capacity skips the surplus",
         le32(18) + le32(6) + "abcdef" + le32(42),
         [](Stream& s) {
             char text[4];
             int32_t after = 0;
             bool ok = in_chunk(
                 s, [&](ChunkReader& c) { return c.ReadFixedString(text) && c.ReadInt32(after); });
             EXPECT_EQ(std::string(text, 4), "abcd");
             EXPECT_EQ(after, 42);
             return ok;
         },
         true, r6600::NoError, 18},
        {"fixed wide length above the capacity skips the surplus",
         le32(19) + le32(7) + std::string("a\0b\0c\0d", 7) + le32(42),
         [](Stream& s) {
             char16_t text[2];
             int32_t after = 0;
             bool ok = in_chunk(
                 s, [&](ChunkReader& c) { return c.ReadFixedWString(text) && c.ReadInt32(after); });
             EXPECT_EQ(std::u16string(text, 2), u"ab");
             EXPECT_EQ(after, 42);
             return ok;
         },
         true, r6600::NoError, 19},
        {"fixed text beyond the chunk's end reads as empty", le32(4),
         [](Stream& s) {
             char text[8] = "default";
             bool ok = in_chunk(s, [&](ChunkReader& c) { return c.ReadFixedString(text); });
             EXPECT_STREQ(text, "");
             return ok;
         },
         true, r6600::NoError, 4},
        {"string length 0x7FFFFFFF in 50 bytes", le32(50) + le32(0x7FFFFFFF) + std::string(42, 'x'),
         [](Stream& s) {
             std::string text = "keep";
             bool ok = watch_allocations(
                 [&] { return in_chunk(s, [&](ChunkReader& c) { return c.ReadString(text); }); });
             EXPECT_EQ(text, "keep");
             return ok;
         },
         false, r6600::Eof, 8},
        {"wide string length 0x7FFFFFFF in 50 bytes",
         le32(50) + le32(0x7FFFFFFF) + std::string(42, 'x'),
         [](Stream& s) {
             std::wstring text;
             return watch_allocations(
                 [&] { return in_chunk(s, [&](ChunkReader& c) { return c.ReadWString(text); }); });
         },
         false, r6600::Eof, 8},
        {"string length negative", le32(8) + le32(-2),
         [](Stream& s) {
             std::string text;
             return in_chunk(s, [&](ChunkReader& c) { return c.ReadString(text); });
         },
         false, r6600::StructSizeError, 8},
        {"string text cut off by the end of the data", le32(12) + le32(8) + "abcd",
         [](Stream& s) {
             std::string text;
             return in_chunk(s, [&](ChunkReader& c) { return c.ReadString(text); });
         },
         false, r6600::Eof, 8},
    };
}

enum class Kind { Vector, File, Buffered };

// A stream holding the bytes at position 0, open for reading and writing.
std::unique_ptr<Stream> stream_with(Kind kind, const std::string& bytes, const TempDir& dir,
                                    std::vector<uint8_t>& memory) {
    std::wstring path = (dir / "data").wstring();
    test::write_bytes(dir / "data", bytes);
    switch (kind) {
        case Kind::Vector: {
            memory.assign(bytes.begin(), bytes.end());
            auto s = std::make_unique<r6600::StreamMem>();
            EXPECT_TRUE(s->AttachVector(&memory));
            return s;
        }
        case Kind::File: {
            auto s = std::make_unique<r6600::StreamFile>();
            EXPECT_TRUE(s->OpenReadWrite(path.c_str()));
            return s;
        }
        case Kind::Buffered: {
            auto s = std::make_unique<r6600::StreamFileBuffered>();
            EXPECT_TRUE(s->OpenReadWrite(path.c_str()));
            return s;
        }
    }
    return nullptr;
}

TEST(Chunk, EdgeCasesAndMends) {
    const std::pair<Kind, const char*> kinds[] = {{Kind::Vector, "StreamMem"},
                                                  {Kind::File, "StreamFile"},
                                                  {Kind::Buffered, "StreamFileBuffered"}};
    for (const auto& c : chunk_cases()) {
        for (const auto& [kind, kind_name] : kinds) {
            SCOPED_TRACE(std::string(c.name) + " on " + kind_name);
            TempDir dir;
            std::vector<uint8_t> memory;
            auto s = stream_with(kind, c.bytes, dir, memory);
            ASSERT_TRUE(s);
            EXPECT_EQ(c.run(*s), c.ok);
            EXPECT_EQ(s->lastError, c.ok ? r6600::NoError : c.error);
            EXPECT_EQ(s->Tell(), c.position);
        }
    }
}

// ---- Field encodings ----

TEST(Chunk, FieldsAreLittleEndianAndReadBack) {
    std::vector<uint8_t> memory;
    r6600::StreamMem s;
    ASSERT_TRUE(s.AttachVector(&memory));
    enum class Mode : int32_t { A = 3 };
    const uint64_t filetime = 133540960890000000ull;
    ChunkWriter w;
    ASSERT_TRUE(w.Begin(s, 4 + 1 + 1 + 2 + 2 + 4 + 4 + 4 + 8 + 8 + 8));
    ASSERT_TRUE(w.WriteBool(true) && w.WriteByte(0xAB) && w.WriteInt16(-2) &&
                w.WriteUInt16(0x1234) && w.WriteUInt32(0xDEADBEEF) && w.WriteFloat(1.0f) &&
                w.WriteEnum(Mode::A) && w.WriteDouble(-0.5) && w.WriteInt64(-3) &&
                w.WriteUInt64(filetime));
    ASSERT_TRUE(w.End());
    std::string expected =
        le32(46) + "\x01\xAB\xFE\xFF\x34\x12\xEF\xBE\xAD\xDE" + std::string("\x00\x00\x80\x3F", 4) +
        le32(3) + std::string("\x00\x00\x00\x00\x00\x00\xE0\xBF", 8) +
        "\xFD\xFF\xFF\xFF\xFF\xFF\xFF\xFF" + std::string("\x80\x12\xD0\xE0\xCB\x6E\xDA\x01", 8);
    EXPECT_EQ(bytes_of(memory), expected);

    memory[4] = 2;  // any non-zero byte is true
    ASSERT_TRUE(s.Rewind());
    bool flag = false;
    uint8_t byte = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    float f = 0;
    Mode mode{};
    double d = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    ChunkReader r;
    ASSERT_TRUE(r.Begin(s));
    EXPECT_EQ(r.Size(), 46u);
    ASSERT_TRUE(r.ReadBool(flag) && r.ReadByte(byte) && r.ReadInt16(i16) && r.ReadUInt16(u16) &&
                r.ReadUInt32(u32) && r.ReadFloat(f) && r.ReadEnum(mode) && r.ReadDouble(d) &&
                r.ReadInt64(i64) && r.ReadUInt64(u64));
    ASSERT_TRUE(r.End());
    EXPECT_TRUE(flag);
    EXPECT_EQ(byte, 0xAB);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 0xDEADBEEF);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(mode, Mode::A);
    EXPECT_EQ(d, -0.5);
    EXPECT_EQ(i64, -3);
    EXPECT_EQ(u64, filetime);
}

TEST(Chunk, ALoneSurrogateReadsAndWritesBackTheSameBytes) {
    std::string stored = le32(14) + le32(6) + std::string("a\0\x00\xD8z\0", 6);
    std::vector<uint8_t> memory(stored.begin(), stored.end());
    r6600::StreamMem s;
    ASSERT_TRUE(s.AttachVector(&memory));
    std::wstring text;
    ASSERT_TRUE(in_chunk(s, [&](ChunkReader& c) { return c.ReadWString(text); }));
    EXPECT_EQ(text, std::wstring({L'a', wchar_t(0xD800), L'z'}));

    std::vector<uint8_t> again;
    ASSERT_TRUE(s.AttachVector(&again));
    ChunkWriter w;
    ASSERT_TRUE(w.Begin(s, 4 + r6600::wstring_chunk_size(text)) && w.WriteWString(text) && w.End());
    EXPECT_EQ(bytes_of(again), stored);
}

TEST(Chunk, StringsArraysAndFixedTextsRoundTrip) {
    std::wstring names[3] = {L"x", L"", L"\u0159\U0001F600"};
    char narrow[3] = {'a', 'b', 'c'};  // exactly the capacity: no terminator
    char16_t wide[8] = {};
    r6600::set_fixed_wstring(wide, L"k\u00F6\U0001F600");
    std::string text = "plain";
    uint32_t size = 4 + r6600::wstring_array_chunk_size(names) +
                    r6600::fixed_string_chunk_size(narrow) + r6600::fixed_wstring_chunk_size(wide) +
                    r6600::string_chunk_size(text);
    EXPECT_EQ(size, 4u + (4 + 2) + 4 + (4 + 6) + (4 + 3) + (4 + 8) + (4 + 5));

    std::vector<uint8_t> memory;
    r6600::StreamMem s;
    ASSERT_TRUE(s.AttachVector(&memory));
    ChunkWriter w;
    ASSERT_TRUE(w.Begin(s, size) && w.WriteWStringArray(names) && w.WriteFixedString(narrow) &&
                w.WriteFixedWString(wide) && w.WriteString(text) && w.End());

    ASSERT_TRUE(s.Rewind());
    std::wstring names_read[3] = {L"a", L"b", L"c"};
    char narrow_read[3] = {};
    char16_t wide_read[8];
    std::string text_read;
    ChunkReader r;
    ASSERT_TRUE(r.Begin(s) && r.ReadWStringArray(names_read) && r.ReadFixedString(narrow_read) &&
                r.ReadFixedWString(wide_read) && r.ReadString(text_read) && r.End());
    EXPECT_EQ(names_read[0], L"x");
    EXPECT_EQ(names_read[1], L"b");  // a length of 0 leaves the element as it was
    EXPECT_EQ(names_read[2], names[2]);
    EXPECT_EQ(std::string(narrow_read, 3), "abc");
    EXPECT_EQ(r6600::fixed_wstring_text(wide_read), L"k\u00F6\U0001F600");
    EXPECT_EQ(text_read, "plain");
}

TEST(Chunk, SizesCountUtf16UnitsAndStopAtTheFirstZero) {
    EXPECT_EQ(r6600::wstring_chunk_size(L"abc"), 10u);
    EXPECT_EQ(r6600::wstring_chunk_size(L"\U0001F600"), 8u);
    EXPECT_EQ(r6600::string_chunk_size(""), 4u);
    char label[128] = "abc";
    EXPECT_EQ(r6600::fixed_string_length(label), 3u);
    EXPECT_EQ(r6600::fixed_string_chunk_size(label), 7u);
    char16_t full[2] = {u'a', u'b'};
    EXPECT_EQ(r6600::fixed_wstring_length(full), 2u);
    EXPECT_EQ(r6600::fixed_wstring_chunk_size(full), 8u);
}

TEST(Chunk, SetFixedWStringNeverSplitsAPair) {
    char16_t text[3] = {u'x', u'x', u'x'};
    r6600::set_fixed_wstring(text, L"ab\U0001F600");
    EXPECT_EQ(text[0], u'a');
    EXPECT_EQ(text[1], u'b');
    EXPECT_EQ(text[2], u'\0');
    r6600::set_fixed_wstring(text, L"abcd");
    EXPECT_EQ(r6600::fixed_wstring_text(text), L"abc");
}

TEST(Chunk, WriterFailuresComeFromTheStream) {
    uint8_t buf[6];
    r6600::StreamMem s;
    ASSERT_TRUE(s.Attach(buf, sizeof buf));
    ChunkWriter w;
    ASSERT_TRUE(w.Begin(s, 8));
    EXPECT_FALSE(w.WriteInt32(1));  // the fixed buffer ends after 2 of its bytes
    EXPECT_EQ(s.lastError, r6600::Eof);

    ChunkWriter unused;
    EXPECT_FALSE(unused.WriteInt32(1));
    EXPECT_FALSE(unused.End());
    ChunkReader unread;
    int32_t field = 5;
    EXPECT_FALSE(unread.ReadInt32(field));
    EXPECT_EQ(field, 5);
    EXPECT_FALSE(unread.End());

    r6600::StreamFile closed;
    ChunkWriter on_closed;
    EXPECT_FALSE(on_closed.Begin(closed, 4));
    EXPECT_EQ(closed.lastError, r6600::Write);
    ChunkReader from_closed;
    EXPECT_FALSE(from_closed.Begin(closed));
    EXPECT_EQ(closed.lastError, r6600::Read);
}

}  // namespace
