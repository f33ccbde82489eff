// Bearing definitions (fault factors, chunk, name limits) and the ISO machine class.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/record_bytes.h"
#include "core/stream_file.h"
#include "params/bearing_definition.h"
#include "params/iso_machine_class.h"
#include "system/test_files.h"

namespace {

using namespace r6600;
using record_test::Bytes;

TEST(BearingDefinition, DefaultGeometryGivesUnitInnerRaceFactors) {
    const BearingDefinition b;
    EXPECT_DOUBLE_EQ(b.GetBpfiFactor(), 1.0);
    EXPECT_DOUBLE_EQ(b.GetBpfoFactor(), 0.0);
    EXPECT_DOUBLE_EQ(b.GetBsfFactor(), 0.0);
    EXPECT_DOUBLE_EQ(b.GetFtfFactor(false), 0.0);
    EXPECT_DOUBLE_EQ(b.GetFtfFactor(true), 1.0);
}

TEST(BearingDefinition, GeometryFactorsAndUserFactorsWhenFlagged) {
    BearingDefinition b;
    b.rollingElements = 9;
    b.elementDiameter = 7.94;
    b.pitchDiameter = 39.04;
    const double r = 7.94 / 39.04;
    EXPECT_NEAR(b.GetBpfiFactor(), 5.415, 5e-4);
    EXPECT_NEAR(b.GetBpfoFactor(), 3.585, 5e-4);
    EXPECT_NEAR(b.GetBsfFactor(), 39.04 / (2 * 7.94) * (1 - r * r), 1e-12);
    EXPECT_NEAR(b.GetFtfFactor(false), (1 - r) / 2, 1e-12);
    b.contactAngle = 60.0;  // cos 60 = 0.5 halves the ratio
    EXPECT_NEAR(b.GetBpfiFactor(), 4.5 * (1 + r / 2), 1e-12);

    b.userFtf = 0.4;
    b.userBsf = 2.5;
    b.userBpfo = 3.1;
    b.userBpfi = 4.9;
    b.flags = 1;
    EXPECT_EQ(b.GetFtfFactor(true), 0.4);
    EXPECT_EQ(b.GetBsfFactor(), 2.5);
    EXPECT_EQ(b.GetBpfoFactor(), 3.1);
    EXPECT_EQ(b.GetBpfiFactor(), 4.9);
}

TEST(BearingDefinition, SeventyCharacterNameIsStoredAsSixtyThreeUnits) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    BearingDefinition b;
    std::wstring name;
    for (int i = 0; i < 70; ++i)
        name += static_cast<wchar_t>(L'A' + i % 26);
    b.SetName(name);
    b.kind = 7;
    b.flags = 1;
    b.userBpfi = 5.5;
    EXPECT_EQ(b.GetNameLength(), 63);
    EXPECT_EQ(b.GetSerializedSize(), 80 + 126);

    test::TempDir dir;
    StreamFile file;
    ASSERT_TRUE(file.Create(dir.Wide("bearing").c_str()));
    ASSERT_TRUE(b.Write(file));
    file.Close();
    const std::string out = test::run_python(R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
size, kind, n = struct.unpack_from('<iii', b, 0)
name = b[12:12 + n].decode('utf-16-le')
d = struct.unpack_from('<8d', b, 12 + n)
flags = struct.unpack_from('<i', b, 12 + n + 64)[0]
print(size, len(b), kind, len(name), name[:5], d[0], d[7], flags))PY",
                                             dir / "bearing");
    EXPECT_EQ(out, "206 206 7 63 ABCDE 1.0 5.5 1");

    StreamFile in;
    ASSERT_TRUE(in.OpenRead(dir.Wide("bearing").c_str()));
    BearingDefinition back;
    ASSERT_TRUE(back.Read(in));
    EXPECT_TRUE(back.Equals(b));
    EXPECT_EQ(back.GetName(), name.substr(0, 63));
}

TEST(BearingDefinition, PairCutAtTheLimitDropsTheHighSurrogate) {
    BearingDefinition b;
    b.SetName(std::wstring(62, L'x') + L"\U0001F600");
    EXPECT_EQ(b.GetNameLength(), 62);

    // A stored name longer than the field: 63 units kept, a lone high surrogate dropped, the
    // rest of the stored length passed over so the fields after it stay in place.
    Bytes name;
    for (int i = 0; i < 62; ++i)
        name.u8('y').u8(0);
    name.u8(0x3D).u8(0xD8).u8(0x00).u8(0xDE);  // U+1F600 across units 62 and 63
    for (int i = 0; i < 10; ++i)
        name.u8('z').u8(0);
    const int32_t length = static_cast<int32_t>(name.v.size());
    Bytes chunk;
    chunk.i32(80 + length).i32(3).i32(length).append(name.v);
    for (int i = 0; i < 8; ++i)
        chunk.f64(i + 0.5);
    chunk.i32(1);
    BearingDefinition back;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, chunk.v, code));
    EXPECT_EQ(back.GetName(), std::wstring(62, L'y'));
    EXPECT_EQ(back.kind, 3);
    EXPECT_EQ(back.rollingElements, 0.5);
    EXPECT_EQ(back.userBpfi, 7.5);
    EXPECT_EQ(back.flags, 1);
}

TEST(BearingDefinition, ShortOrNegativeLengthsReadNoCharacters) {
    for (int32_t length : {-5, 0, 1}) {
        Bytes chunk;
        chunk.i32(80).i32(0).i32(length);
        for (int i = 0; i < 8; ++i)
            chunk.f64(2.0);
        chunk.i32(0);
        BearingDefinition back;
        Ret code = NoError;
        EXPECT_TRUE(record_test::read_from(back, chunk.v, code)) << length;
        EXPECT_EQ(back.GetNameLength(), 0);
        EXPECT_EQ(back.pitchDiameter, 2.0);
    }
}

TEST(BearingDefinition, EqualityTreatsNaNsAsEqualAndNamesUnitByUnit) {
    BearingDefinition a;
    a.contactAngle = std::nan("");
    BearingDefinition b = a;
    EXPECT_TRUE(a.Equals(b));
    b.SetName(L"6204");
    EXPECT_FALSE(a.Equals(b));
    a.SetName(L"6204");
    a.workingWord = 9;
    EXPECT_TRUE(a.Equals(b));
}

TEST(ChannelBearing, SelectionOperations) {
    BearingDefinition named;
    named.SetName(L"SKF 6204");
    named.kind = 4;
    named.flags = 1;
    named.userBpfo = 3.0;
    named.rollingElements = 8;

    ChannelBearing c;
    c.SetNamed(&named);
    EXPECT_EQ(c.bearingOption, 0);
    EXPECT_TRUE(c.bearing.Equals(named));

    ChannelBearing other;
    BearingDefinition renamed = named;
    renamed.SetName(L"FAG 6204");
    other.SetNamed(&renamed);
    EXPECT_FALSE(c.IsSameSelection(other));

    c.SetGeometry(&named);
    EXPECT_EQ(c.bearingOption, 1);
    EXPECT_EQ(c.bearing.kind, 0);
    EXPECT_EQ(c.bearing.flags, 0);
    EXPECT_EQ(c.bearing.userBpfo, 0.0);
    EXPECT_EQ(c.bearing.rollingElements, 8.0);
    EXPECT_EQ(c.bearing.GetName(), L"SKF 6204");

    BearingDefinition unnamed;
    c.SetNamed(&unnamed);
    EXPECT_EQ(c.bearingOption, 2);
    EXPECT_TRUE(c.bearing.Equals(BearingDefinition()));
    c.SetGeometry(nullptr);
    EXPECT_EQ(c.bearingOption, 2);
    EXPECT_TRUE(c.IsSameSelection(ChannelBearing()));
}

TEST(ChannelBearing, ChunkRoundTripsAndCountsSixBytesMore) {
    ChannelBearing c;
    c.bearingOption = 1;
    c.outerRaceRotates = 1;
    c.bearing.SetName(L"ab");
    const auto bytes = record_test::written(c);
    ASSERT_EQ(bytes.size(), 86u + 4u);
    ChannelBearing back;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, bytes, code));
    EXPECT_TRUE(back.Equals(c));
    EXPECT_TRUE(back.IsOuterRaceRotating());
}

TEST(IsoMachineClass, PackingAndZoneBoundaries) {
    IsoMachineClass c{3, 1};
    EXPECT_EQ(c.Pack(), 0x43);
    c.Unpack(0x45);
    EXPECT_EQ(c.group, 0);
    EXPECT_EQ(c.foundation, 1);
    EXPECT_FALSE(c.IsValid());

    struct Case {
        uint8_t group, foundation;
        double ab, bc, cd;
    };
    const Case cases[] = {
        {2, 0, 1.4, 2.8, 4.5},  {4, 1, 2.3, 4.5, 7.1}, {1, 0, 2.3, 4.5, 7.1},
        {3, 1, 3.5, 7.1, 11.0}, {0, 2, 1.4, 2.8, 4.5},
    };
    for (const Case& k : cases) {
        const IsoMachineClass m{k.group, k.foundation};
        EXPECT_EQ(m.GetZoneAB(), k.ab) << int{k.group};
        EXPECT_EQ(m.GetZoneBC(), k.bc) << int{k.group};
        EXPECT_EQ(m.GetZoneCD(), k.cd) << int{k.group};
        IsoMachineClass back;
        back.Unpack(m.Pack());
        EXPECT_EQ(back.group, k.group);
        EXPECT_EQ(back.IsFlexible(), m.IsFlexible());
    }
    EXPECT_TRUE((IsoMachineClass{4, 0}).IsValid());
    EXPECT_FALSE((IsoMachineClass{5, 0}).IsValid());
}

}  // namespace
