// Project items: sizes and layout of each node kind, round trips, older and damaged chunks,
// names, equality and copies.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/record_bytes.h"
#include "core/stream_file.h"
#include "core/stream_mem.h"
#include "params/project_item.h"
#include "system/test_files.h"

namespace {

using namespace r6600;
using record_test::Bytes;

// Stores value in little-endian order over four existing bytes, so 7 becomes 07 00 00 00. The
// vector is never grown and its index is unchecked, so at + 4 must not exceed its size.
void put_i32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A written item takes 87 bytes plus the payload of its node kind: 4 for this root, 5 for the
// machine with its flag set, 1041 for a default place and 437 for a default measurement. The 87
// are 74 bytes before the node body, the body's 8-byte header of size and type, and 5 bytes of
// code page and extension flag behind it.
TEST(ProjectItem, SizesOfEachNodeKind) {
    ProjectItem root;
    EXPECT_EQ(record_test::written(root).size(), 91u);
    ProjectItem machine;
    machine.body.nodeType = NodeMachine;
    machine.body.machine.machineFlag = 1;
    EXPECT_EQ(record_test::written(machine).size(), 92u);
    ProjectItem place;
    place.MakeDefaultPlace();
    EXPECT_EQ(place.GetSerializedSize(), 87 + 1041);
    EXPECT_EQ(record_test::written(place).size(), 87u + 1041u);
    ProjectItem measurement;
    measurement.MakeDefaultMeasurement();
    EXPECT_EQ(measurement.GetSerializedSize(), 87 + 437);
    EXPECT_EQ(record_test::written(measurement).size(), 524u);
}

TEST(ProjectItem, MeasurementLayoutMatchesTheIndependentReader) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = 12;
    item.parentId = 4;
    item.cellId = 99;
    item.codePage = 65001;
    item.SetName("Pump \xC2\xB5 bearing", 65001);
    test::TempDir dir;
    StreamFile file;
    ASSERT_TRUE(file.Create(dir.Wide("item").c_str()));
    ASSERT_TRUE(item.Write(file));
    // Closed before the script opens the same path by name. The script takes its offsets from the
    // layout alone: the name starts at 8 and fills 50 bytes, four 4-byte fields follow from 58,
    // and the node body begins at 74.
    file.Close();
    const std::string out = test::run_python(R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
size, ident = struct.unpack_from('<ii', b, 0)
name = b[8:58].split(b'\0')[0].decode('utf-8')
parent, ra, cell, rb = struct.unpack_from('<iiiI', b, 58)
nsize, ntype = struct.unpack_from('<ii', b, 74)
cp, flag = struct.unpack_from('<iB', b, 82 + nsize - 8)
print(len(b), size, ident, name, parent, cell, nsize, ntype, struct.unpack_from('<i', b, 82)[0],
      cp, flag))PY",
                                             dir / "item");
    // The body size 445 is the 8-byte header plus the 437-byte cell, whose own size word stands at
    // 82. The code page is therefore at 82 + 445 - 8 = 519 and the flag at 523, the last of the
    // 524 bytes.
    EXPECT_EQ(out, "524 524 12 Pump µ bearing 4 99 445 3 437 65001 0");
}

// Fills the optional parts of a measurement (speed source, option block, kept values, extra
// number, extension), so a field that is written but not read back, or the reverse, makes the
// items unequal or the sizes disagree.
TEST(ProjectItem, RichItemRoundTripsToEqual) {
    ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = 31;
    item.parentId = 30;
    item.referenceA = -2;
    item.referenceB = 0xDEADBEEF;
    item.SetName("Motor DE", 0);
    DataCell& cell = item.body.cell;
    cell.speedSource = SpeedSourceParam::Create(SpeedSourceDc);
    cell.hasOptionBlock = 1;
    cell.optionBlock.list1 = {1.0, -1.0};
    cell.optionBlock.list2 = {0.25};
    TrendValue value;
    value.Init(7, 20.0, 1.0, 2.0, 3.0, 0);
    cell.StoreKeptValue(value);
    cell.StoreLastValidValue(value);
    cell.hasExtraNumber = 1;
    cell.extraNumber = 4;
    item.hasExtension = 1;
    item.extension.AddEntry({2, 1, {1, 1, 0, 0}});
    item.extension.limits.limits = {1.0, 2.0, 3.0, 4.0};

    const auto bytes = record_test::written(item);
    // GetSerializedSize must agree with what Write produces also when the variable-length lists
    // and optional parts are filled.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(item.GetSerializedSize()));
    ProjectItem back;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, bytes, code));
    EXPECT_TRUE(back.Equals(item));
    EXPECT_TRUE(back.body.cell.keptValue.has_value());
    EXPECT_EQ(back.extension.entries.size(), 1u);

    // The place is read into the same object that just held the measurement with its extension, so
    // Read also has to replace the earlier contents. The second sensor block makes the place carry
    // a chain.
    ProjectItem place;
    place.MakeDefaultPlace();
    place.body.sensorBlock.next = std::make_unique<SensorSetupBlock>();
    place.body.sensorBlock.next->diameter = ValueWithUnit(0.2, kUnitMetre);
    ASSERT_TRUE(record_test::read_from(back, record_test::written(place), code));
    EXPECT_TRUE(back.Equals(place));
}

// hasExtension keeps its default of 0 here, so the entry is left out and the size stays that of a
// plain root, 91 bytes. Adding an entry does not set the flag; code that wants the extension
// stored must set it.
TEST(ProjectItem, ExtensionIsStoredOnlyWithItsFlag) {
    ProjectItem item;
    item.extension.AddEntry({1, 0, {}});
    EXPECT_EQ(record_test::written(item).size(), 91u);
    ProjectItem back;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, record_test::written(item), code));
    EXPECT_TRUE(back.extension.entries.empty());
    EXPECT_TRUE(back.Equals(item));  // the extension is compared only with the flag
}

TEST(ProjectItem, OlderChunkEndingAfterTheCellIdKeepsDefaults) {
    Bytes chunk;
    // The name field must be filled to exactly 50 bytes: 4 counted ones, given with a length
    // because a plain literal would end at the NUL, and 46 zeros. With the size word, the id and
    // the three integers on the next line that makes 4 + 4 + 50 + 12 = 70, the declared size.
    chunk.i32(70).i32(8).text(std::string("Old\0", 4)).text(std::string(46, '\0'));
    chunk.i32(1).i32(5).i32(6);
    ProjectItem back;
    // A value other than the default, so the check for 0 below proves that Read resets fields the
    // chunk does not reach rather than leaving them as they were.
    back.codePage = 1250;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, chunk.v, code));
    EXPECT_EQ(back.id, 8);
    EXPECT_EQ(back.GetName(), "Old");
    EXPECT_EQ(back.cellId, 6);
    EXPECT_EQ(back.referenceB, 0u);
    EXPECT_EQ(back.body.nodeType, NodeRoot);
    EXPECT_EQ(back.codePage, 0);
    EXPECT_EQ(back.hasExtension, 0);
}

TEST(ProjectItem, DamagedItemsFailCleanly) {
    ProjectItem item;
    item.body.nodeType = NodeMachine;
    auto bytes = record_test::written(item);
    // Offset 78 is the second word of the node body, after its size at 74. The bytes stay
    // complete, so it is the type that is refused, with UnknownLevel and not StructSizeError.
    put_i32(bytes, 78, 7);  // node type
    ProjectItem back;
    Ret code = NoError;
    EXPECT_FALSE(record_test::read_from(back, bytes, code));
    EXPECT_EQ(code, UnknownLevel);

    // Write applies the same check as Read: an unknown type is refused and the reason is left in
    // the stream's lastError.
    item.body.nodeType = 9;
    std::vector<uint8_t> none;
    StreamMem stream;
    stream.AttachVector(&none);
    EXPECT_FALSE(item.Write(stream));
    EXPECT_EQ(stream.lastError, UnknownLevel);

    // A name whose 50 bytes are all set stays inside its field.
    ProjectItem root;
    bytes = record_test::written(root);
    // The name field starts at 8, after size and id. With no NUL among its 50 bytes the reader
    // must end the name itself, which leaves 49 characters.
    std::memset(bytes.data() + 8, 'N', 50);
    ASSERT_TRUE(record_test::read_from(back, bytes, code));
    EXPECT_EQ(back.GetName(), std::string(49, 'N'));
    EXPECT_EQ(back.GetDefaultName(), "000_root");

    // A chunk that declares more than the data holds.
    bytes = record_test::written(root);
    // The size word still says 91 while 60 bytes remain, which ends inside the parent id at 58.
    bytes.resize(60);
    EXPECT_FALSE(record_test::read_from(back, bytes, code));
    EXPECT_EQ(code, StructSizeError);
}

// The 50-byte field keeps its last byte for the NUL, so 49 bytes are usable. SetName also records
// the code page it is given, and that code page decides where a cut may fall.
TEST(ProjectItem, NamesAreCutToFortyNineBytesAtWholeCharacters) {
    ProjectItem item;
    item.SetName(std::string(60, 'a'), 1252);
    EXPECT_EQ(item.GetName(), std::string(49, 'a'));
    EXPECT_EQ(item.name[49], '\0');
    EXPECT_EQ(item.codePage, 1252);

    // 48 ASCII bytes and a two-byte character: in UTF-8 the character goes whole.
    const std::string utf8 = std::string(48, 'b') + "\xC3\xA9" + "c";
    // The text has 48 + 2 + 1 = 51 bytes, so a cut at 49 falls between C3 and A9. Under 65001 the
    // cut moves back to 48; under 1252 each byte is a character of its own and C3 stays.
    item.SetName(utf8, 65001);
    EXPECT_EQ(item.GetName(), std::string(48, 'b'));
    item.SetName(utf8, 1252);
    EXPECT_EQ(item.GetName(), std::string(48, 'b') + "\xC3");
}

TEST(ProjectItem, EqualityIgnoresLinkAndWorkingWordsAndCopiesAreDeep) {
    ProjectItem a;
    a.MakeDefaultPlace();
    a.body.sensorBlock.speedSource = SpeedSourceParam::Create(SpeedSourceValue);
    ProjectItem b = a;
    b.workingWord = 5;
    b.body.workingWord = 6;
    // The address only serves as a link that differs from the one in a; it does not point to a
    // Json::Value and must not be followed.
    b.projectLink = reinterpret_cast<Json::Value*>(&b);
    EXPECT_TRUE(a.Equals(b));
    // Equal contents at different addresses: the copy has its own speed source, so a change to one
    // item cannot reach the other.
    EXPECT_NE(a.body.sensorBlock.speedSource.get(), b.body.sensorBlock.speedSource.get());
    b.body.sensorBlock.settlingProlongation = 3;
    EXPECT_FALSE(a.Equals(b));
    b = a;
    b.body.cell.valid = 0;  // not a measurement: the cell is not compared
    EXPECT_TRUE(a.Equals(b));
}

}  // namespace
