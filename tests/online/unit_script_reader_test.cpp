// The reader of "script.r51" at its edges: versions, cut files, short chunks, the unit
// information's stored text length, and counts and lengths that the file cannot hold or the
// unit does not take, which are refused before anything is allocated.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <functional>
#include <string>

#include "core/record_bytes.h"
#include "online/unit_script.h"
#include "script_fixture.h"

namespace {

using namespace r6600;
using online_test::full_script;
using online_test::read_script;
using online_test::script_bytes;
using record_test::Bytes;

// Offsets in an empty script.
constexpr size_t kBoardCount = 8;
constexpr size_t kMeasCount = 12;
constexpr size_t kInfoTextLength = 56 + 19;
constexpr size_t kRelayCount = 279;
constexpr size_t kLoopCount = 283;

std::string patched(std::string bytes, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
    return bytes;
}

std::string empty_script_bytes() {
    UnitScript script;
    return script_bytes(script);
}

// A file whose header chunk holds the default fields up to the unit information, then
// `rest` (the lists and what follows them), then `after` behind the header chunk.
std::string file_with_header(const Bytes& rest, const Bytes& after = Bytes()) {
    UnitInfoRecord info;
    Bytes header;
    header.i32(0).i32(0).i32(0).u8(1).u8(0).u8(0).u8(0).append(std::vector<uint8_t>(32, 0));
    header.append(record_test::written(info)).append(rest.v);
    Bytes file;
    file.i32(1).i32(static_cast<int32_t>(4 + header.v.size())).append(header.v).append(after.v);
    return record_test::as_string(file.v);
}

// The lists and fields after the relays: no loops, no conditions, flag 0, empty name, the
// data-logger flag 1 (which shows that the fields before it stayed aligned).
Bytes tail_after_relays() {
    return Bytes().i32(0).i32(0).u8(0).i32(0).u8(1);
}

// One relay in a chunk of the given size, its fields up to the name's length (relay 0, no
// delays, no hold, mode 1, polarity 1).
Bytes one_relay_up_to_name(int32_t chunkSize) {
    return Bytes().i32(1).i32(chunkSize).i32(0).i32(0).i32(0).u8(0).i32(1).i32(1);
}

// No relays, loops or conditions, and the fields after them.
Bytes no_lists() {
    return Bytes().i32(0).append(tail_after_relays().v);
}

long peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct ReadCase {
    const char* what;
    std::string file;
    Ret code;
    std::function<void(const UnitScript&)> check;
};

TEST(UnitScriptReader, EdgesOfVersionsCutFilesAndShortChunks) {
    UnitScript full = full_script();
    const std::string fullBytes = script_bytes(full);
    uint32_t headerSize = 0;
    for (int i = 0; i < 4; ++i)
        headerSize |= uint32_t{static_cast<uint8_t>(fullBytes[4 + i])} << (8 * i);
    const size_t headerEnd = 4 + headerSize;
    LoopRecord loop;
    loop.loopIndex = 1;

    const ReadCase cases[] = {
        {"version 2", patched(fullBytes, 0, 2), BadVersion,
         [](const UnitScript& s) { EXPECT_TRUE(s.projectName.empty()); }},
        {"3 bytes", fullBytes.substr(0, 3), Eof, nullptr},
        {"empty file", "", Eof, nullptr},
        {"cut inside the header", fullBytes.substr(0, 200), StructSizeError, nullptr},
        {"cut inside a board chunk", fullBytes.substr(0, headerEnd + 100), StructSizeError,
         [](const UnitScript& s) { EXPECT_EQ(s.projectName, L"Pump station"); }},
        {"cut inside a measurement", fullBytes.substr(0, fullBytes.size() - 10), StructSizeError,
         nullptr},
        {"relay chunk ending after its mode",
         file_with_header(Bytes().i32(1).i32(21).i32(3).i32(5).i32(6).u8(1).i32(0).append(
             tail_after_relays().v)),
         NoError,
         [](const UnitScript& s) {
             ASSERT_EQ(s.relays.size(), 1u);
             EXPECT_EQ(s.relays[0].relayNumber, 3);
             EXPECT_EQ(s.relays[0].dealarmDelay, 6);
             EXPECT_EQ(s.relays[0].mode, 0);
             EXPECT_EQ(s.relays[0].polarity, 1);
             EXPECT_TRUE(s.relays[0].name.empty());
             EXPECT_EQ(s.dataLogger, 1);
         }},
        {"header ending before the loop count",
         file_with_header(Bytes().i32(0), Bytes().i32(1).i32(4).i32(0).u8(1)), NoError,
         [](const UnitScript& s) {
             EXPECT_TRUE(s.loops.empty());
             EXPECT_TRUE(s.conditions.empty());
             EXPECT_EQ(s.reservedFlag, 0);
             EXPECT_TRUE(s.projectName.empty());
             EXPECT_EQ(s.dataLogger, 0);
             EXPECT_EQ(s.unitInfo.recordId, -1);
         }},
        {"list elements past the header's end keep their defaults",
         file_with_header(Bytes().i32(0).i32(2).append(record_test::written(loop))), NoError,
         [](const UnitScript& s) {
             ASSERT_EQ(s.loops.size(), 2u);
             EXPECT_EQ(s.loops[0].loopIndex, 1);
             EXPECT_TRUE(s.loops[1].Equals(LoopRecord()));
         }},
        {"odd name length drops its last byte",
         file_with_header(one_relay_up_to_name(32)
                              .i32(3)
                              .text(std::string("A\0B", 3))
                              .append(tail_after_relays().v)),
         NoError,
         [](const UnitScript& s) {
             EXPECT_EQ(s.relays.at(0).name, L"A");
             EXPECT_EQ(s.dataLogger, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Read into a script that holds everything, so what a read leaves is visible.
        UnitScript script = full_script();
        script.projectName.clear();
        EXPECT_EQ(read_script(c.file, script), c.code);
        if (c.code != NoError) {
            EXPECT_EQ(script.boardCount, 0);
            EXPECT_EQ(script.measurementCount, 0);
            EXPECT_TRUE(script.boards.empty());
            EXPECT_TRUE(script.measurements.empty());
        }
        if (c.check)
            c.check(script);
    }
}

TEST(UnitScriptReader, StoredTextLengthIsKeptButNeverReadPast) {
    const std::string file = patched(empty_script_bytes(), kInfoTextLength, 500);
    UnitScript script;
    ASSERT_EQ(read_script(file, script), NoError);
    EXPECT_EQ(script.unitInfo.textLength, 500);
    // Records of their own on the stack: a comparison that read 500 bytes would run into
    // the sanitizer's red zones.
    const UnitInfoRecord a = script.unitInfo;
    UnitInfoRecord b = a;
    EXPECT_TRUE(a.Equals(b));
    b.text[199] = 1;
    EXPECT_FALSE(a.Equals(b));

    const std::string rewritten = script_bytes(script);
    EXPECT_EQ(rewritten, empty_script_bytes());
    EXPECT_EQ(script.unitInfo.textLength, 200);

    UnitInfoRecord negative;
    negative.textLength = -5;
    UnitInfoRecord other = negative;
    other.text[0] = 9;
    EXPECT_TRUE(negative.Equals(other));
}

TEST(UnitScriptReader, CountsAndLengthsBeyondTheFileOrTheUnitAreRefused) {
    // 300 bytes: the empty script and three more.
    const std::string base = empty_script_bytes() + std::string(3, '\0');
    ASSERT_EQ(base.size(), 300u);
    UnitScript script;
    ASSERT_EQ(read_script(base, script), NoError);

    auto relay_named = [](int32_t length) {
        return file_with_header(
            one_relay_up_to_name(33).i32(length).i32(0).append(tail_after_relays().v));
    };
    Bytes boards65, boards64, loops129, loops128;
    for (int i = 0; i < 65; ++i)
        boards65.i32(4);
    for (int i = 0; i < 64; ++i)
        boards64.i32(4);
    loops129.i32(0).i32(129);
    loops128.i32(0).i32(128);
    for (int i = 0; i < 129; ++i)
        loops129.i32(4);
    for (int i = 0; i < 128; ++i)
        loops128.i32(4);
    loops129.i32(0).u8(0).i32(0).u8(0);
    loops128.i32(0).u8(0).i32(0).u8(0);

    const struct {
        const char* what;
        std::string file;
        Ret code;
    } cases[] = {
        {"2^31 - 1 relays", patched(base, kRelayCount, INT_MAX), StructSizeError},
        {"-1 relays", patched(base, kRelayCount, -1), StructSizeError},
        {"-1 boards", patched(base, kBoardCount, -1), StructSizeError},
        {"129 loops", patched(base, kLoopCount, 129), StructSizeError},
        {"65 boards", patched(base, kBoardCount, 65), StructSizeError},
        {"1000 measurements", patched(base, kMeasCount, 1000), StructSizeError},
        {"2^31 - 1 measurements", patched(base, kMeasCount, INT_MAX), StructSizeError},
        {"relay name length -2", relay_named(-2), StructSizeError},
        {"relay name length 2^30", relay_named(1 << 30), StructSizeError},
        // The unit's limits, where the file could hold the chunks.
        {"65 empty board chunks", patched(file_with_header(no_lists(), boards65), kBoardCount, 65),
         StructSizeError},
        {"64 empty board chunks", patched(file_with_header(no_lists(), boards64), kBoardCount, 64),
         NoError},
        {"129 empty loop chunks", file_with_header(loops129), StructSizeError},
        {"128 empty loop chunks", file_with_header(loops128), NoError},
    };
    const long before = peak_rss_kb();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read_script(c.file, script), c.code);
    }
    EXPECT_LT(peak_rss_kb() - before, 10 * 1024);
    EXPECT_EQ(script.loops.size(), 128u);
}

}  // namespace
