/*
 * Covers the AC, DC and tacho sensor records: their binary blocks, JSON forms, comparisons,
 * display texts and conversion to and from catalogue entries. Blocks are built by the record's own
 * writer or by hand with Bytes, then compared byte for byte, decoded by Python or read back.
 * Reading starts from defaults, so several tests first put leftover values into the target to show
 * that they disappear. The comparisons differ on purpose in which fields they look at, and the
 * equality tests spell out those differences.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/fs_test_util.h"
#include "core/record_bytes.h"
#include "core/sensor_catalogue.h"
#include "core/tacho_sensor_settings.h"
#include "core/unit.h"

namespace {

using r6600::AcSensorSettings;
using r6600::DcSensorSettings;
using r6600::Ret;
using r6600::TachoSensorSettings;
using record_test::Bytes;
using record_test::read_from;
using record_test::written;

// The '<' formats switch off padding, so the fields follow one another at unaligned offsets: two
// ints, the ICP byte at 8, two floats at 9, the 36-byte unit block at 17, the gap channel at 53
// and the name length at 54. The name starts at 58 and pushes the code page behind it.
const char* kDecodeAc =
    "import struct, sys\n"
    "b = open(sys.argv[1], 'rb').read()\n"
    "size, reserved = struct.unpack_from('<ii', b, 0)\n"
    "icp, = struct.unpack_from('<B', b, 8)\n"
    "sens, angle = struct.unpack_from('<ff', b, 9)\n"
    "usize, utype, uprefix = struct.unpack_from('<iii', b, 17)\n"
    "gap, = struct.unpack_from('<B', b, 53)\n"
    "n, = struct.unpack_from('<i', b, 54)\n"
    "name = b[58:58 + n].decode('ascii')\n"
    "cp, = struct.unpack_from('<i', b, 58 + n)\n"
    "print(len(b), size, reserved, icp, sens, angle, usize, utype, uprefix, gap, n, name, cp)\n";

TEST(AcSensorSettings, ChunkLayoutDecodedByPython) {
    AcSensorSettings ac;
    ac.reserved = -7;
    ac.icp = false;
    ac.sensitivity = 10.5f;
    ac.positionAngle = -45.0f;
    ac.unit = r6600::kUnitMmPerS;
    ac.gapChannel = 2;
    r6600::set_sensor_name(ac.name, "acc1");
    ac.nameCodePage = 1250;
    // The fixed part takes 62 bytes and the name "acc1" adds 4; the name is stored without a
    // terminator.
    ASSERT_EQ(ac.GetSerializedSize(), 66);
    const auto bytes = written(ac);
    ASSERT_EQ(bytes.size(), 66u);

    fs_test::TempDir t;
    fs_test::write_file(t.p("ac.bin"), record_test::as_string(bytes));
    EXPECT_EQ(fs_test::run_python(kDecodeAc, fs_test::quoted(t.p("ac.bin"))),
              "66 66 -7 0 10.5 -45.0 36 5 5 2 4 acc1 1250\n");

    AcSensorSettings back;
    Ret code;
    ASSERT_TRUE(read_from(back, bytes, code));
    EXPECT_TRUE(back.Equals(ac));
    // Equals ignores the reserved field, so its round trip needs a check of its own.
    EXPECT_EQ(back.reserved, -7);

    // The default record: empty name, 62 bytes, ICP byte 1, the g unit, no gap channel.
    AcSensorSettings plain;
    const auto empty = written(plain);
    ASSERT_EQ(empty.size(), 62u);
    fs_test::write_file(t.p("plain.bin"), record_test::as_string(empty));
    // The long number is the largest float printed as a double: the default position angle, which
    // marks the angle as not set. The two spaces near the end surround the empty name.
    EXPECT_EQ(fs_test::run_python(kDecodeAc, fs_test::quoted(t.p("plain.bin"))),
              "62 62 0 1 100.0 3.4028234663852886e+38 36 8 4 255 0  0\n");
}

TEST(AcSensorSettings, ReadStartsFromDefaultsAndRefusesBadNameLength) {
    // An older writer that stopped after the angle: unit, gap channel and name keep defaults.
    Bytes old;
    // The declared size 17 is the sum of the fields present: 4 + 4 + 1 + 4 + 4. Fields past that
    // point must come from the defaults, not from the values already in the target.
    old.i32(17).i32(3).u8(0).f32(50.0f).f32(90.0f);
    AcSensorSettings ac;
    r6600::set_sensor_name(ac.name, "left over");
    ac.gapChannel = 1;
    Ret code;
    ASSERT_TRUE(read_from(ac, old.v, code));
    EXPECT_EQ(ac.reserved, 3);
    EXPECT_FALSE(ac.icp);
    EXPECT_EQ(ac.sensitivity, 50.0f);
    EXPECT_EQ(ac.positionAngle, 90.0f);
    EXPECT_TRUE(ac.unit == r6600::kUnitGAcceleration);
    EXPECT_EQ(ac.gapChannel, 255);
    EXPECT_EQ(ac.GetName(), "");

    // A negative name length is refused by the chunk reader.
    AcSensorSettings source;
    auto bytes = written(source);
    // Bytes 54 to 57 hold the name length, and four 0xFF bytes read as -1.
    bytes[54] = 0xFF, bytes[55] = 0xFF, bytes[56] = 0xFF, bytes[57] = 0xFF;
    EXPECT_FALSE(read_from(ac, bytes, code));
    EXPECT_EQ(code, r6600::StructSizeError);
}

TEST(AcSensorSettings, FullNameOf128BytesRoundTripsAndCopiesCut) {
    AcSensorSettings ac;
    ac.name.fill('n');  // no terminator
    // With no terminator in the field, the length has to come from the field's own size, hence
    // exactly 128 name bytes.
    ASSERT_EQ(ac.GetSerializedSize(), 62 + 128);
    const auto bytes = written(ac);
    ASSERT_EQ(bytes.size(), 190u);
    AcSensorSettings back;
    Ret code;
    ASSERT_TRUE(read_from(back, bytes, code));
    EXPECT_EQ(back.GetName(), std::string(128, 'n'));
    EXPECT_TRUE(back.Equals(ac));

    // Copies of the name keep at most 127 bytes (and never read past the field).
    r6600::SensorCatalogueEntry entry;
    entry.FromAc(ac);
    EXPECT_EQ(entry.GetName(), std::string(127, 'n'));
    AcSensorSettings cut;
    cut.FromCatalogue(entry);
    EXPECT_EQ(cut.GetName().size(), 127u);
    // The names differ by their last byte: 128 bytes here against 127 after the trip through the
    // catalogue entry.
    EXPECT_FALSE(back.NameEquals(cut));
}

TEST(DcSensorSettings, ShortChunkWithoutNameKeepsDefaults) {
    DcSensorSettings unitOnly;
    unitOnly.sensitivity = 8.0f;
    unitOnly.offset = -2.5f;
    unitOnly.unit = r6600::kUnitMicrometre;
    auto full = written(unitOnly);
    ASSERT_EQ(full.size(), 60u);
    // The block of a writer that stopped after the unit: 52 bytes, declared size 52.
    std::vector<uint8_t> bytes(full.begin(), full.begin() + 52);
    // Patching the lowest byte is enough, because the size is little-endian and both 60 and 52 fit
    // in one byte.
    bytes[0] = 52;

    DcSensorSettings dc;
    r6600::set_sensor_name(dc.name, "old");
    dc.nameCodePage = 1252;
    Ret code;
    ASSERT_TRUE(read_from(dc, bytes, code));
    EXPECT_EQ(dc.sensitivity, 8.0f);
    EXPECT_EQ(dc.offset, -2.5f);
    EXPECT_TRUE(dc.unit == r6600::kUnitMicrometre);
    EXPECT_EQ(dc.GetName(), "");
    EXPECT_EQ(dc.nameCodePage, 0);
    EXPECT_TRUE(dc.Equals(unitOnly));
}

TEST(DcSensorSettings, LayoutAndCutOffBlock) {
    DcSensorSettings dc;
    r6600::set_sensor_name(dc.name, "gap");
    dc.nameCodePage = 65001;
    const auto bytes = written(dc);
    Bytes expected;
    // 63 is the 60 bytes of a nameless record plus the three letters of "gap". The third float is
    // not set by this test and keeps its default, the largest float.
    expected.i32(63).f32(1.0f).f32(0.0f).f32(std::numeric_limits<float>::max());
    expected.append(written(r6600::kUnitMillivolt)).i32(3).text("gap").i32(65001);
    EXPECT_EQ(bytes, expected.v);

    // The data ends inside the declared block: 20.
    DcSensorSettings back;
    Ret code;
    // The block still declares 63 bytes but 61 remain, so the read must fail instead of accepting
    // a partial code page.
    EXPECT_FALSE(read_from(back, std::vector<uint8_t>(bytes.begin(), bytes.end() - 2), code));
    EXPECT_EQ(code, r6600::StructSizeError);
}

TEST(TachoSensorSettings, LegacyPulsesAndWrite) {
    struct Case {
        int32_t legacy;
        double pulses;
        double expected;
    };
    // A legacy count of 60 beside a double of 1.0 wins, since the double then carries no
    // information. A legacy count of 1 leaves the double as it is.
    for (const Case c : {Case{60, 1.0, 60.0}, Case{1, 2.0, 2.0}, Case{1, 1.0, 1.0}}) {
        Bytes block;
        // The declared 32 bytes are 4 + 4 + 4 + 8 + 8 + 4, with no padding before the doubles.
        block.i32(32).f32(0.5f).i32(c.legacy).f64(c.pulses).f64(0.5).i32(1);
        TachoSensorSettings tacho;
        Ret code;
        ASSERT_TRUE(read_from(tacho, block.v, code));
        EXPECT_EQ(tacho.pulsesPerRevolution, c.expected) << c.legacy << " " << c.pulses;
        EXPECT_EQ(tacho.triggerThreshold, 0.5f);
    }

    // Write stores 1 as the legacy integer, in the record too.
    TachoSensorSettings tacho;
    // The leftover 60 must not reach the block: next to a double of 1.0 it would override that
    // value on the next read.
    tacho.legacyPulsesPerRevolution = 60;
    tacho.pulsesPerRevolution = 3.0;
    tacho.minimumSpeed = 2.0;
    tacho.triggerEdge = 0;
    const auto bytes = written(tacho);
    Bytes expected;
    expected.i32(32).f32(1.0f).i32(1).f64(3.0).f64(2.0).i32(0);
    EXPECT_EQ(bytes, expected.v);
    EXPECT_EQ(tacho.legacyPulsesPerRevolution, 1);
}

TEST(SensorSettings, EqualityAndSimilarity) {
    AcSensorSettings a, b;
    b.reserved = 99;
    EXPECT_TRUE(a.Equals(b));
    // The code page takes part in Equals and SameName, while NameEquals looks at the name text
    // alone.
    b.nameCodePage = 1250;
    EXPECT_FALSE(a.Equals(b));
    EXPECT_TRUE(a.NameEquals(b));
    EXPECT_FALSE(a.SameName(b));

    // A NaN sensitivity equals nothing, itself included.
    AcSensorSettings nan;
    nan.sensitivity = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(nan.Equals(nan));

    struct Case {
        float mine, other;
        bool similar;
    };
    // The tolerance is a tenth of the left value's magnitude, so the test is not symmetric: from
    // 100 a distance of 11 exceeds 10, but from 111 the same distance is within 11.1. The pair of
    // -100 shows that the sign of the left value must not make the tolerance negative.
    for (const Case c : {Case{100, 109, true}, Case{100, 111, false}, Case{111, 100, true},
                         Case{-100, -100, true}, Case{100, 89, false}}) {
        AcSensorSettings x, y;
        x.sensitivity = c.mine;
        y.sensitivity = c.other;
        EXPECT_EQ(x.IsSimilar(y), c.similar) << c.mine << " vs " << c.other;
        EXPECT_EQ(x.Equals(y), c.mine == c.other);
        DcSensorSettings dx, dy;
        // Equal sensitivities leave the offset to decide, and it follows the same tolerance.
        dx.sensitivity = dy.sensitivity = 1.0f;
        dx.offset = c.mine;
        dy.offset = c.other;
        EXPECT_EQ(dx.IsSimilar(dy), c.similar) << "offset " << c.mine << " vs " << c.other;
    }
    AcSensorSettings x, y;
    y.sensitivity = 101.0f;
    // 101 is well within the tolerance of the default 100; the differing gap channel alone breaks
    // the similarity.
    y.gapChannel = 0;
    EXPECT_FALSE(x.IsSimilar(y));

    TachoSensorSettings t1, t2;
    // Unlike the AC sensitivity above, NaN on both sides does not make tacho records unequal, and
    // the legacy count is ignored as well.
    t1.pulsesPerRevolution = t2.pulsesPerRevolution = std::nan("");
    t2.legacyPulsesPerRevolution = 60;
    EXPECT_TRUE(t1.Equals(t2));
    t2.triggerEdge = 0;
    EXPECT_FALSE(t1.Equals(t2));
}

TEST(SensorSettings, Texts) {
    DcSensorSettings dc;
    EXPECT_EQ(dc.GetValueText(), L"1 mV / mV");
    EXPECT_EQ(dc.GetText(), "1 mV / mV");
    dc.offset = 5.0f;
    // Numbers show six significant digits, so 0.1234567 becomes 0.123457. The zero offset above is
    // left out of the text, while 5 is appended.
    dc.sensitivity = 0.1234567f;
    EXPECT_EQ(dc.GetValueText(), L"0.123457 mV / mV, 5 mV");
    r6600::set_sensor_name(dc.name, "gap probe");
    EXPECT_EQ(dc.GetText(), "gap probe (0.123457 mV / mV, 5 mV)");

    AcSensorSettings ac;
    ac.sensitivity = 1e-7f;
    EXPECT_EQ(ac.GetText(), "1e-07 mV / g");
    ac.sensitivity = 1234567.0f;
    ac.unit = r6600::kUnitMicrometre;
    r6600::set_sensor_name(ac.name, "\xC4\x8D\x69\x64\x6C\x6F");  // "čidlo" in UTF-8 bytes
    // The bytes C2 B5 are the UTF-8 micro sign; GetText returns UTF-8 and passes the name's bytes
    // through unchanged.
    EXPECT_EQ(ac.GetText(), "\xC4\x8D\x69\x64\x6C\x6F (1.23457e+06 mV / \xC2\xB5m)");
}

TEST(SensorSettings, JsonForms) {
    AcSensorSettings ac;
    r6600::set_sensor_name(ac.name, "\xC4\x8D");
    ac.nameCodePage = 1250;
    ac.icp = false;
    ac.sensitivity = 10.0f;
    ac.unit = r6600::kUnitMmPerS;
    ac.gapChannel = 3;
    Json::Value node;
    ac.WriteJson(node);
    // JsonCpp returns member names sorted. The code page, gap channel, position angle and reserved
    // field are absent, so a JSON round trip does not preserve them.
    EXPECT_EQ(node.getMemberNames(),
              (std::vector<std::string>{"icp", "name", "sensitivity", "unit"}));
    EXPECT_EQ(node["name"].asString(), "\xC4\x8D");
    EXPECT_TRUE(node["icp"].isBool());

    AcSensorSettings back;
    back.ReadJson(node);
    EXPECT_EQ(back.GetName(), "\xC4\x8D");
    EXPECT_EQ(back.nameCodePage, 0);  // left alone
    EXPECT_FALSE(back.icp);
    EXPECT_EQ(back.sensitivity, 10.0f);
    EXPECT_TRUE(back.unit == r6600::kUnitMmPerS);
    EXPECT_EQ(back.gapChannel, 255);  // not part of the JSON form

    // Wider readings and wrong kinds.
    Json::Value odd;
    // A nonzero number reads as true. The numeric name is of the wrong kind and leaves the earlier
    // name in place, as the unreadable texts below do for the flag and the sensitivity.
    odd["icp"] = 2;
    odd["sensitivity"] = "-Infinity";
    odd["name"] = 5;
    back.ReadJson(odd);
    EXPECT_TRUE(back.icp);
    EXPECT_EQ(back.sensitivity, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(back.GetName(), "\xC4\x8D");
    odd["icp"] = "yes";
    odd["sensitivity"] = "many";
    back.ReadJson(odd);
    EXPECT_TRUE(back.icp);
    EXPECT_EQ(back.sensitivity, -std::numeric_limits<float>::infinity());
    back.ReadJson(Json::Value(Json::arrayValue));  // not an object: nothing happens

    TachoSensorSettings tacho;
    tacho.triggerThreshold = 0.25f;
    tacho.pulsesPerRevolution = 2.5;
    tacho.minimumSpeed = 1.0;
    tacho.triggerEdge = 0;
    Json::Value t;
    tacho.WriteJson(t);
    EXPECT_EQ(t.getMemberNames(),
              (std::vector<std::string>{"min_speed_hz", "ppr", "trig_edge", "trig_th"}));
    TachoSensorSettings tback;
    tback.ReadJson(t);
    EXPECT_TRUE(tback.Equals(tacho));
}

TEST(SensorSettings, CatalogueConversions) {
    AcSensorSettings ac;
    ac.sensitivity = 50.0f;
    ac.icp = true;
    ac.gapChannel = 1;
    r6600::set_sensor_name(ac.name, "acc");
    r6600::SensorCatalogueEntry entry;
    // The offset is set beforehand to show that FromAc clears it, an AC record having none to
    // copy.
    entry.offset = 3.0f;
    entry.FromAc(ac);
    EXPECT_TRUE(entry.icp);
    EXPECT_EQ(entry.offset, 0.0f);
    EXPECT_EQ(entry.sensitivity, 50.0f);
    EXPECT_TRUE(entry.unit == r6600::kUnitGAcceleration);

    DcSensorSettings dc;
    dc.offset = 2.0f;
    r6600::set_sensor_name(dc.name, "dc");
    // The entry still holds icp = true from the AC record, so FromDc has to reset it.
    entry.FromDc(dc);
    EXPECT_FALSE(entry.icp);
    EXPECT_EQ(entry.offset, 2.0f);
    EXPECT_EQ(entry.GetName(), "dc");

    AcSensorSettings target;
    // A catalogue entry has no gap channel or angle. Both describe the mounting rather than the
    // sensor type and must survive FromCatalogue.
    target.gapChannel = 4;
    target.positionAngle = 30.0f;
    target.FromCatalogue(entry);
    EXPECT_FALSE(target.icp);
    EXPECT_EQ(target.sensitivity, 1.0f);
    EXPECT_TRUE(target.unit == r6600::kUnitMillivolt);
    EXPECT_EQ(target.GetName(), "dc");
    EXPECT_EQ(target.gapChannel, 4);
    EXPECT_EQ(target.positionAngle, 30.0f);

    DcSensorSettings dtarget;
    dtarget.FromCatalogue(entry);
    EXPECT_TRUE(dtarget.Equals(dc));
}

TEST(SensorSettings, Defaults) {
    const auto& ac = r6600::default_ac_sensor_settings();
    EXPECT_TRUE(ac.icp);
    EXPECT_EQ(ac.sensitivity, 100.0f);
    EXPECT_FALSE(r6600::is_valid_angle(ac.positionAngle));
    // The limit itself is valid: -360 passes while 360.5 does not.
    EXPECT_TRUE(r6600::is_valid_angle(-360.0f));
    EXPECT_FALSE(r6600::is_valid_angle(360.5f));
    const auto& dc = r6600::default_dc_sensor_settings();
    EXPECT_TRUE(dc.unit.Is(12, r6600::PrefixMilli));
    const auto& tacho = r6600::default_tacho_sensor_settings();
    EXPECT_EQ(tacho.minimumSpeed, 0.5);
    EXPECT_EQ(tacho.triggerEdge, 1);
}

}  // namespace
