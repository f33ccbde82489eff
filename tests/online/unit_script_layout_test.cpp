// The layout of "script.r51" against an independent reader and writer (Debian's python3 with
// struct, written from the file's tables): chunk sizes, fields and names as stored, a python
// edit read back, and the counts written from the lists.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "online/unit_script.h"
#include "script_fixture.h"
#include "support/test_support.h"

namespace {

using namespace r6600;
using online_test::full_script;
using online_test::read_script;
using online_test::script_bytes;

// "dump FILE": one line per record with its chunk sizes and fields; every chunk size is
// checked against its parts and the file must end with the last measurement chunk.
// "edit FILE OUT": the first relay's alarm delay 77, the first loop's range high 99.5 and
// the data-logger flag 0, written to OUT. "empty OUT": an empty script built from the table.
const char kScriptTool[] = R"py(
import struct, sys

def cps(text):
    return ' '.join('%X' % ord(c) for c in text) or '-'

def parse(data):
    p = [0]
    offsets = {}
    lines = []
    def i32():
        v = struct.unpack_from('<i', data, p[0])[0]; p[0] += 4; return v
    def peek32():
        return struct.unpack_from('<i', data, p[0])[0]
    def u8():
        v = data[p[0]]; p[0] += 1; return v
    def f64():
        v = struct.unpack_from('<d', data, p[0])[0]; p[0] += 8; return v
    def raw(n):
        b = data[p[0]:p[0] + n]; assert len(b) == n, 'cut'; p[0] += n; return b
    def wstr():
        n = i32(); assert n >= 0 and n % 2 == 0, 'text length %d' % n
        return raw(n).decode('utf-16-le'), n // 2

    version = i32()
    hstart = p[0]; H = i32()
    boards, meas, interval = i32(), i32(), i32()
    word = raw(4); block = raw(32)
    lines.append('version %d header %d boards %d meas %d interval %d word %s block %s' % (
        version, H, boards, meas, interval, ','.join(map(str, word)), block.hex()))
    s = p[0]; U = i32()
    rid, v1, f1, v2, f2, f3, tl = i32(), i32(), u8(), i32(), u8(), u8(), i32()
    text = raw(200)
    assert p[0] - s == U == 223, 'unit info chunk'
    lines.append('info %d id %d %d %d %d %d %d length %d text %s %s' % (
        U, rid, v1, f1, v2, f2, f3, tl, text[:1].hex(), text[199:].hex()))
    lists = 0
    count = i32(); lists += 4
    for i in range(count):
        s = p[0]; S = i32()
        index, alarm = i32(), None
        offsets.setdefault('alarm', p[0]); alarm = i32()
        dealarm, hold, mode, polarity = i32(), u8(), i32(), i32()
        name, n = wstr()
        assert p[0] - s == S == 29 + 2 * n, 'relay chunk'
        lists += S
        lines.append('relay %d: %d %d %d %d %d %d %s' % (S, index, alarm, dealarm, hold, mode, polarity, cps(name)))
    count = i32(); lists += 4
    for i in range(count):
        s = p[0]; S = i32()
        enabled, index, mid = u8(), i32(), i32()
        low = f64(); offsets.setdefault('high', p[0]); high = f64()
        below, above, e1, e2 = f64(), f64(), f64(), f64()
        name, n = wstr()
        assert p[0] - s == S == 65 + 2 * n, 'loop chunk'
        lists += S
        lines.append('loop %d: %d %d %d %r %r %r %r %r %r %s' % (S, enabled, index, mid, low, high, below, above, e1, e2, cps(name)))
    count = i32(); lists += 4
    for i in range(count):
        s = p[0]; S = i32()
        P = peek32(); item_id = struct.unpack_from('<i', data, p[0] + 4)[0]; raw(P)
        cs = p[0]; C = i32()
        name, n = wstr()
        low, ctype, high = f64(), i32(), f64()
        assert p[0] - cs == C == 28 + 2 * n, 'condition chunk'
        assert p[0] - s == S == 32 + P + 2 * n, 'condition record chunk'
        lists += S
        lines.append('condition %d item %d id %d: %d %s %r %d %r' % (S, P, item_id, C, cps(name), low, ctype, high))
    flag = u8()
    name, n = wstr()
    offsets['logger'] = p[0]
    logger = u8()
    assert p[0] - hstart == H == 54 + 223 + lists + 4 + 2 * n, 'header chunk'
    lines.append('flag %d name %s logger %d' % (flag, cps(name), logger))
    for i in range(boards):
        s = p[0]; S = i32()
        B = peek32(); raw(B)
        ac, dc, tacho, reserved = raw(4), raw(4), u8(), raw(32)
        assert p[0] - s == S == 45 + B, 'board chunk'
        lines.append('board %d block %d ac %s dc %s tacho %d reserved %s' % (S, B, ac.hex(), dc.hex(), tacho, reserved[:1].hex()))
    for i in range(meas):
        s = p[0]; S = i32()
        P = peek32(); item_id = struct.unpack_from('<i', data, p[0] + 4)[0]
        item_name = data[p[0] + 8:p[0] + 58].split(b'\0')[0].decode('ascii'); raw(P)
        assert p[0] - s == S == 4 + P, 'measurement chunk'
        lines.append('meas %d item %d id %d %s' % (S, P, item_id, item_name))
    assert p[0] == len(data), 'bytes after the last chunk'
    lines.append('end %d' % p[0])
    return lines, offsets

mode = sys.argv[1]
if mode == 'dump':
    print('\n'.join(parse(open(sys.argv[2], 'rb').read())[0]))
elif mode == 'edit':
    data = bytearray(open(sys.argv[2], 'rb').read())
    offsets = parse(bytes(data))[1]
    struct.pack_into('<i', data, offsets['alarm'], 77)
    struct.pack_into('<d', data, offsets['high'], 99.5)
    data[offsets['logger']] = 0
    open(sys.argv[3], 'wb').write(data)
elif mode == 'empty':
    header = struct.pack('<iii', 0, 0, 0) + bytes([1, 0, 0, 0]) + bytes(32)
    header += struct.pack('<iiiBiBBi', 223, -1, 0, 0, 0, 0, 0, 200) + bytes(200)
    header += struct.pack('<iii', 0, 0, 0) + b'\0' + struct.pack('<i', 0) + b'\0'
    open(sys.argv[2], 'wb').write(struct.pack('<ii', 1, 4 + len(header)) + header)
)py";

// The tool's output for the script written to a scratch file.
std::string python_dump(const std::string& bytes) {
    test::TempDir dir;
    test::write_bytes(dir / "script.r51", bytes);
    // The tool prints only after the whole file has been parsed, so a failed size check leaves no
    // partial dump. A run without a result becomes an empty string, which matches none of the
    // expected dumps and so fails the caller's comparison.
    auto out = test::python_output(kScriptTool, "dump " + test::quoted(dir / "script.r51"));
    return out ? *out : std::string();
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would end the helper and the test would run on. It belongs at the start of a test,
// before the first use of python.
#define REQUIRE_PYTHON()      \
    if (!test::have_python()) \
    GTEST_SKIP() << "Debian's python3 is needed for this check"

// Checks the smallest file in both directions: python builds it from the table and must arrive at
// our bytes, and python's parser must read our bytes as the default fields.
TEST(UnitScriptLayout, EmptyScriptIsTheTablesBytes) {
    REQUIRE_PYTHON();
    UnitScript script;
    const std::string ours = script_bytes(script);
    // The version takes 4 bytes and the header chunk 293: 54 for its fixed fields with its own
    // size, 223 for the unit information, 12 for three zero list counts and 4 for the length of
    // the empty name.
    EXPECT_EQ(ours.size(), 297u);

    test::TempDir dir;
    auto run = test::python_output(kScriptTool, "empty " + test::quoted(dir / "py.r51"));
    ASSERT_TRUE(run.has_value());
    // The "empty" mode prints nothing, so any output here is unexpected.
    EXPECT_EQ(*run, "");
    EXPECT_EQ(test::read_bytes(dir / "py.r51"), ours);

    // The reserved block's 32 bytes appear as 64 hex digits, and an empty name is shown as "-".
    // The end position 297 is the 4 version bytes plus the header's 293.
    EXPECT_EQ(python_dump(ours),
              "version 1 header 293 boards 0 meas 0 interval 0 word 1,0,0,0 block " +
                  std::string(64, '0') +
                  "\ninfo 223 id -1 0 0 0 0 0 length 200 text 00 00\n"
                  "flag 0 name - logger 0\nend 297\n");
}

// Compares every record of a filled script with sizes worked out by hand. The tool also checks
// each chunk size against the parts it has read, so a wrong size fails even before the texts are
// compared.
TEST(UnitScriptLayout, FullScriptChunksAsTheTablesGiveThem) {
    REQUIRE_PYTHON();
    UnitScript script = full_script();
    const std::string bytes = script_bytes(script);
    // The sizes of items and sensor blocks are asked from the records themselves, because this
    // test is about the chunks around them and not their inner layout. The first measurement's
    // size stands for all three, so the items must stay equally large.
    const int32_t P = script.measurements[0].item.GetSerializedSize();
    const int32_t Pc = script.conditions[0].item.GetSerializedSize();
    const int32_t B0 = script.boards[0].sensorSetup.GetSerializedSize();
    const int32_t B1 = script.boards[1].sensorSetup.GetSerializedSize();
    // Relays 29 + 2n (4 units; "Lamp " and a pair: 7 units), loop 65 + 2n (6 units),
    // condition 32 + P + 2n with its own 28 + 2n (7 units).
    const int32_t conditionSize = 32 + Pc + 14;
    // Each list adds 4 bytes for its count: relays 37 + 43, one loop of 77 and one condition. The
    // last 4 + 24 are the length and the 12 units of "Pump station". The sum is 520 + Pc and
    // leaves out the version's 4 bytes, which stand before the header chunk.
    const int32_t header = 54 + 223 + (4 + 37 + 43) + (4 + 77) + (4 + conditionSize) + 4 + 24;
    // The second relay's emoji is printed as the single code point 1F600 but counts as two UTF-16
    // units in the chunk size, 29 + 2 * 7 = 43. The reserved block is 31 zero bytes and a final
    // 5a, so a block cut short or shifted would show; the first and last text bytes, 55 and 7a, do
    // the same for the unit information's text.
    const std::string expected = fmt::format(
        "version 1 header {header} boards 2 meas 3 interval 15 word 1,2,3,4 block {block}5a\n"
        "info 223 id 7 -3 1 9 2 3 length 200 text 55 7a\n"
        "relay 37: 0 5 6 1 0 1 48 6F 72 6E\n"
        "relay 43: 1 10 6 0 2 0 4C 61 6D 70 20 1F600\n"
        "loop 77: 1 0 12 -2.5 12.5 4.0 20.0 3.5 24.0 46 6C 6F 77 20 B5\n"
        "condition {cond} item {Pc} id 40: 42 52 75 6E 6E 69 6E 67 10.0 4 50.0\n"
        "flag 0 name 50 75 6D 70 20 73 74 61 74 69 6F 6E logger 1\n"
        "board {board0} block {B0} ac 01010000 dc 00000000 tacho 1 reserved 00\n"
        "board {board1} block {B1} ac 00000000 dc 00000101 tacho 0 reserved ee\n"
        "meas {meas} item {P} id 100 meas 0\n"
        "meas {meas} item {P} id 101 meas 1\n"
        "meas {meas} item {P} id 102 meas 2\n"
        "end {end}\n",
        fmt::arg("header", header), fmt::arg("block", std::string(62, '0')),
        fmt::arg("cond", conditionSize), fmt::arg("Pc", Pc), fmt::arg("board0", 45 + B0),
        fmt::arg("B0", B0), fmt::arg("board1", 45 + B1), fmt::arg("B1", B1),
        fmt::arg("meas", 4 + P), fmt::arg("P", P), fmt::arg("end", bytes.size()));
    EXPECT_EQ(python_dump(bytes), expected);
    // The whole file is the version, the header, two board chunks of 45 bytes plus their sensor
    // block and three measurement chunks of 4 bytes plus their item.
    EXPECT_EQ(bytes.size(), 4u + header + 2 * 45 + B0 + B1 + 3 * (4 + P));
}

// The edit overwrites three values in place without changing any length, so the chunk sizes stay
// valid and the file can be read back as it is.
TEST(UnitScriptLayout, PythonEditReadsBackAndOurRewriteIsPythonsBytes) {
    REQUIRE_PYTHON();
    UnitScript script = full_script();
    test::TempDir dir;
    test::write_bytes(dir / "ours.r51", script_bytes(script));
    auto run = test::python_output(
        kScriptTool, "edit " + test::quoted(dir / "ours.r51") + " " + test::quoted(dir / "py.r51"));
    ASSERT_TRUE(run.has_value());
    ASSERT_EQ(*run, "");
    // Kept as bytes because it serves twice: as the reader's input and as what the rewrite must
    // reproduce.
    const std::string edited = test::read_bytes(dir / "py.r51");

    UnitScript back;
    ASSERT_EQ(read_script(edited, back), NoError);
    EXPECT_EQ(back.relays[0].alarmDelay, 77);
    // The tool remembers the offset of the first relay's delay only, so the second relay must
    // still have its 10.
    EXPECT_EQ(back.relays[1].alarmDelay, 10);
    EXPECT_EQ(back.loops[0].rangeHigh, 99.5);
    EXPECT_EQ(back.dataLogger, 0);
    EXPECT_EQ(back.measurements.size(), 3u);
    // Equal bytes show more than the fields checked above: whatever the reader dropped or changed,
    // reserved bytes included, would make the rewrite differ.
    EXPECT_EQ(script_bytes(back), edited);
}

// The counts in the file must come from the lists and not from the last SetCounts call. With the
// old counts of 1 and 1, a reader would take the second board's chunk for a measurement.
TEST(UnitScriptLayout, ListsGrownAfterSetCountsAreWrittenWithTheirSizes) {
    REQUIRE_PYTHON();
    UnitScript script;
    script.SetCounts(1, 1);
    // The lists grow directly, past SetCounts: one board becomes two, and one measurement becomes
    // three.
    script.boards.emplace_back();
    script.measurements.emplace_back();
    script.measurements.emplace_back();
    // Writing also brings the script's own count fields up to date, so the bytes have to be made
    // before the two counts are checked.
    const std::string bytes = script_bytes(script);
    EXPECT_EQ(script.boardCount, 2);
    EXPECT_EQ(script.measurementCount, 3);
    const std::string dump = python_dump(bytes);
    // The space after the 3 keeps a larger number that begins with 3 from matching.
    EXPECT_NE(dump.find("boards 2 meas 3 "), std::string::npos) << dump;
    // The end line is printed only when the parser has used up the file exactly, so finding it
    // shows that the counts agree with the chunks that follow.
    EXPECT_NE(dump.find("end " + std::to_string(bytes.size())), std::string::npos) << dump;
}

}  // namespace
