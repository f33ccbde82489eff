// The records of a classic balancing job: setup, runs, planes and the vector table. Byte
// layouts are checked with python3 struct as an independent reader.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/definitions.h"
#include "core/record_bytes.h"
#include "core/stream_file.h"
#include "core/stream_mem.h"
#include "params/balancing_plane.h"
#include "params/balancing_run.h"
#include "params/balancing_setup.h"
#include "params/balancing_vector_table.h"
#include "platform/clock.h"
#include "system/test_files.h"

namespace {

using namespace r6600;
using record_test::Bytes;

TEST(BalancingSetup, PlaneCountsAndEffectiveDetection) {
    BalancingSetup s;
    for (int32_t type : {0, 1, 4}) {
        s.balancingType = type;
        EXPECT_EQ(s.GetPlaneCount(), 1) << type;
    }
    for (int32_t type : {2, 3, 5, 6, -1}) {
        s.balancingType = type;
        EXPECT_EQ(s.GetPlaneCount(), 2) << type;
    }
    s.balancingType = 6;
    EXPECT_TRUE(s.IsTypeZeroOneOrSix());

    EXPECT_EQ(s.GetEffectiveDetection(), 3);
    const int32_t programDefault = 1;
    BalancingSetup withDefault(&programDefault);
    EXPECT_EQ(withDefault.GetEffectiveDetection(), 1);
    withDefault.detection = 2;
    EXPECT_EQ(withDefault.GetEffectiveDetection(), 2);
}

TEST(BalancingSetup, UnitSystems) {
    BalancingSetup s;
    s.SetUnitSystem(true);
    EXPECT_EQ(s.vibrationUnit, kUnitIps);
    EXPECT_EQ(s.massUnit, kUnitOunce);
    EXPECT_EQ(s.rotorMassUnit, kUnitPound);
    EXPECT_EQ(s.radiusUnit, kUnitInch);
    EXPECT_EQ(s.unbalanceUnit.GetType(), 112);
    EXPECT_EQ(s.speedUnit, kUnitRpm);
    s.ClearUnits();
    EXPECT_TRUE(s.vibrationUnit.IsEmpty());
    EXPECT_TRUE(s.speedUnit.IsEmpty());
    EXPECT_EQ(s.unbalanceUnit.GetType(), 112);
    s.SetUnitSystem(false);
    EXPECT_TRUE(s.Equals(BalancingSetup()));
}

TEST(BalancingSetup, RecordLayoutMatchesTheIndependentReader) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    platform::ManualClock manual(133540960890000000ULL, 0);
    platform::ScopedClock scoped(manual);
    BalancingSetup s;
    s.balancingType = 3;
    s.rotation = 5;  // written as 0
    s.viewSide = 1;
    s.averages = 300;
    s.balancingSpeed = 25.0;
    s.operatingSpeed = 24.5;
    s.slidingBlocks = 6;
    s.savedTime = 1;
    test::TempDir dir;
    StreamFile file;
    ASSERT_TRUE(file.Create(dir.Wide("setup").c_str()));
    ASSERT_TRUE(s.Write(file));
    file.Close();
    EXPECT_EQ(s.savedTime, 133540960890000000ULL);
    EXPECT_EQ(s.averagesByte, 255);
    const std::string out = test::run_python(R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
print(len(b), struct.unpack_from('<5i', b, 0), b[34], struct.unpack_from('<d', b, 25)[0],
      struct.unpack_from('<ii', b, 35), struct.unpack_from('<Q', b, 169)[0],
      struct.unpack_from('<i', b, 267 + 4)[0], struct.unpack_from('<d', b, 259)[0],
      struct.unpack_from('<3i', b, 304)))PY",
                                             dir / "setup");
    EXPECT_EQ(out,
              "316 (316, 3, 0, 1, 1) 255 25.0 (36, 5) 133540960890000000 110 24.5 (300, 0, 6)");

    StreamFile in;
    ASSERT_TRUE(in.OpenRead(dir.Wide("setup").c_str()));
    BalancingSetup back;
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.averages, 300);
    EXPECT_EQ(back.rotation, 0);
    s.rotation = 0;
    EXPECT_TRUE(back.Equals(s));
    back.savedTime += 1;
    EXPECT_TRUE(back.Differs(s));
}

TEST(BalancingSetup, OlderRecordTakesTheCountFromItsByte) {
    BalancingSetup s;
    s.averages = 2;
    auto bytes = record_test::written(s);
    ASSERT_EQ(bytes.size(), 316u);
    // A record of an older writer ends before the int32 count.
    bytes.resize(304);
    bytes[0] = 0x30;
    bytes[1] = 0x01;  // size 304
    BalancingSetup back;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, bytes, code));
    EXPECT_EQ(back.averages, 2);
    EXPECT_EQ(back.averagesByte, 1);
    EXPECT_EQ(back.slidingBlocks, 3);

    // Stored directions out of range read as 0.
    Bytes odd;
    odd.i32(16).i32(2).i32(4).i32(7);
    ASSERT_TRUE(record_test::read_from(back, odd.v, code));
    EXPECT_EQ(back.rotation, 0);
    EXPECT_EQ(back.viewSide, 0);
    EXPECT_EQ(back.averages, 1);
}

TEST(BalancingSetup, RecordCutInsideAUnitIsTooShortNotTheEnd) {
    BalancingSetup s;
    auto bytes = record_test::written(s);
    bytes.resize(50);  // inside the velocity unit
    BalancingSetup back;
    Ret code = NoError;
    EXPECT_FALSE(record_test::read_from(back, bytes, code));
    EXPECT_EQ(code, StructSizeError);
}

BalancingRun sample_run() {
    BalancingRun r;
    r.errorFlags = 0x20;
    r.warningFlags = 0x08;
    r.source = 2;
    r.time = 123456789;
    r.isTrim = 1;
    r.runKind = 2;
    r.plane = 1;
    r.channel = 3;
    r.amplitude = 4.5;
    r.phase = -30.0;
    r.speed = 25.0;
    r.mass = 12.0;
    r.massAngle = 90.0;
    r.SetReading(0.75, 45.0);
    r.splitAngle1 = 10.0;
    r.splitAngle2 = std::nan("");
    r.splitComponent1 = 1;
    r.splitComponent2 = 4;
    r.blockAngles = {0.0, 120.0, 240.0};
    return r;
}

TEST(BalancingRun, RecordLayoutAndRoundTrip) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    const BalancingRun r = sample_run();
    test::TempDir dir;
    StreamFile file;
    ASSERT_TRUE(file.Create(dir.Wide("run").c_str()));
    ASSERT_TRUE(r.Write(file));
    ASSERT_TRUE(BalancingRun().Write(file));
    file.Close();
    const std::string out = test::run_python(R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
n = struct.unpack_from('<i', b, 271)[0]
print(len(b), struct.unpack_from('<i', b, 0)[0], b[4], b[6], struct.unpack_from('<Q', b, 7)[0],
      b[27], b[28], struct.unpack_from('<5d', b, 137), struct.unpack_from('<i', b, 193)[0],
      struct.unpack_from('<2d', b, 197), struct.unpack_from('<i', b, 249)[0], b[269], b[270], n,
      struct.unpack_from('<%dd' % n, b, 275), struct.unpack_from('<i', b, 299)[0]))PY",
                                             dir / "run");
    EXPECT_EQ(out,
              "574 299 32 2 123456789 1 3 (4.5, -30.0, 25.0, 12.0, 90.0) 60 (0.75, 45.0) 3 1 4 3 "
              "(0.0, 120.0, 240.0) 275");

    StreamFile in;
    ASSERT_TRUE(in.OpenRead(dir.Wide("run").c_str()));
    BalancingRun back;
    ASSERT_TRUE(back.Read(in));
    EXPECT_TRUE(back.Equals(r));
    ASSERT_TRUE(back.Read(in));
    EXPECT_TRUE(back.Equals(BalancingRun()));
    // No further record: the end of the data, not a damaged record.
    EXPECT_FALSE(back.Read(in));
    EXPECT_EQ(in.lastError, Eof);
}

TEST(BalancingRun, ReaderWithoutDynamicFactorRecordHasNone) {
    BalancingRun r = sample_run();
    r.blockAngles.clear();
    auto bytes = record_test::written(r);
    bytes.resize(193);  // an older record that ends before the dynamic factor
    bytes[0] = 193;
    bytes[1] = 0;
    BalancingRun back;
    back.time = 5;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, bytes, code));
    EXPECT_EQ(back.dfAmplitude, 0.0);
    EXPECT_EQ(back.dfPhase, 0.0);
    EXPECT_EQ(back.dfDetection, 0);
    EXPECT_EQ(back.speedUnit, kUnitRpm);
    EXPECT_TRUE(is_invalid(back.splitAngle1));
    EXPECT_EQ(back.amplitude, 4.5);

    const BalancingRun fresh;
    EXPECT_TRUE(is_invalid(fresh.dfAmplitude));
    EXPECT_EQ(fresh.dfDetection, 3);
    EXPECT_EQ(fresh.speedUnit, kUnitRpm);
}

TEST(BalancingRun, DamagedRecordsFailCleanly) {
    const BalancingRun r = sample_run();
    auto cut = record_test::written(r);
    cut.resize(200);
    BalancingRun back;
    Ret code = NoError;
    EXPECT_FALSE(record_test::read_from(back, cut, code));
    EXPECT_EQ(code, StructSizeError);

    for (int32_t count : {-1, 4, INT32_MAX}) {
        auto bytes = record_test::written(r);  // 3 angles stored
        bytes[271] = static_cast<uint8_t>(count);
        bytes[272] = static_cast<uint8_t>(count >> 8);
        bytes[273] = static_cast<uint8_t>(count >> 16);
        bytes[274] = static_cast<uint8_t>(count >> 24);
        EXPECT_FALSE(record_test::read_from(back, bytes, code)) << count;
        EXPECT_EQ(code, StructSizeError) << count;
    }
}

TEST(BalancingRun, EqualityLeavesOutReservedValuesAndTheDynamicFactorUnit) {
    const BalancingRun a = sample_run();
    BalancingRun b = a;
    b.reserved1 = 1.0;
    b.dfUnit = kUnitIps;
    b.dfDetection = 1;
    b.viewCache.word = 4;
    EXPECT_TRUE(a.Equals(b));
    b.blockAngles.back() = 241.0;
    EXPECT_TRUE(a.Differs(b));
}

TEST(BalancingRun, ResetsAndCommit) {
    BalancingRun r = sample_run();
    r.viewCache.lists[2] = {1.0, 2.0};
    r.viewCache.word = 7;
    r.CommitFlag();
    EXPECT_EQ(r.errorFlags, 0x28);
    EXPECT_EQ(r.warningFlags, 0);
    EXPECT_TRUE(is_invalid(r.mass));
    EXPECT_TRUE(is_invalid(r.splitAngle1));
    EXPECT_EQ(r.splitComponent2, 0);
    EXPECT_EQ(r.amplitude, 4.5);

    r.Reset(false, false);
    EXPECT_EQ(r.errorFlags, 0);
    EXPECT_EQ(r.source, 0);
    EXPECT_TRUE(is_invalid(r.amplitude));
    EXPECT_TRUE(is_invalid(r.dfAmplitude));
    EXPECT_EQ(r.blockAngles.size(), 3u);
    EXPECT_EQ(r.viewCache.word, 7);
    r.Reset(true, true);
    EXPECT_TRUE(r.blockAngles.empty());
    EXPECT_TRUE(r.viewCache.lists[2].empty());
    EXPECT_EQ(r.viewCache.word, 0);

    r.SetReading(1.0, 2.0);
    r.dfUnit = kUnitIps;
    r.ResetReading();
    EXPECT_TRUE(is_invalid(r.dfPhase));
    EXPECT_EQ(r.dfUnit, kUnitMmPerS);
    EXPECT_EQ(r.dfDetection, 3);
}

TEST(BalancingRun, AngleVectorSumsUnitVectorsInTheTargetUnit) {
    BalancingRun r;
    r.blockAngles = {0.0, 90.0};
    auto v = r.GetAngleVector(kUnitKilogram);  // gram -> kg: factor 0.001
    EXPECT_NEAR(v.real(), 0.001, 1e-15);
    EXPECT_NEAR(v.imag(), 0.001, 1e-15);
    v = r.GetAngleVector(kUnitHz);  // not a mass: factor 1
    EXPECT_NEAR(v.real(), 1.0, 1e-15);
    EXPECT_NEAR(v.imag(), 1.0, 1e-15);
}

TEST(BalancingPlaneAndVectorTable, PlaneChunkAndTable) {
    BalancingPlane plane;
    plane.channel = 5;
    const auto bytes = record_test::written(plane);
    EXPECT_EQ(record_test::as_string(bytes), std::string("\x05\0\0\0\x05", 5));

    BalancingVectorTable table;
    EXPECT_EQ(table.GetMaxMagnitude(), 0.0);
    table.Init(2, kUnitMmPerS, 3);
    table.Add(0, 3.0, 4.0);
    table.Add(1, -6.0, 8.0);
    table.Add(2, 100.0, 0.0);  // no plane 2: ignored
    EXPECT_EQ(table.GetMaxMagnitude(), 10.0);
    EXPECT_EQ(table.GetList(1)->size(), 1u);
    EXPECT_EQ(table.GetList(2), nullptr);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetMaxMagnitude(), 0.0);
}

}  // namespace
