// The run's speed sources made from their records: one source per distinct record, the
// module and channel of DC and AC records, the server sources, and a cache that does not
// outlive the run.

#include <gtest/gtest.h>

#include "core/speed_source_param.h"
#include "engine/hw_modul.h"
#include "engine/meas_engine.h"
#include "engine_test_util.h"
#include "processors/speed_groups.h"
#include "processors/speed_sources.h"

namespace {

using namespace engine_test;

class EngineSpeed : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DemoModules(1, 3);
        MeasEngine::Messages errors;
        ASSERT_TRUE(engine.Init(errors, L"Speed", nullptr));
    }
    void TearDown() override {
        engine.Close();
        EngineTest::TearDown();
    }
    MeasEngine engine;
};

TEST_F(EngineSpeed, EqualRecordsShareOneSourceForTheRunOnly) {
    r6600::SpeedSourceValueParam a;
    a.value = 25.0;
    r6600::SpeedSourceValueParam b;
    b.value = 25.0;
    auto first = engine.CreateSpeedSource(&a);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetSpeed(0), 25.0);
    EXPECT_EQ(engine.CreateSpeedSource(&b), first);
    EXPECT_EQ(Count("MeasEngine::CreateSpeedSource: already created"), 1);

    // A new run never gets a source of the previous one.
    engine.Close();
    MeasEngine::Messages errors;
    ASSERT_TRUE(engine.Init(errors, L"Speed", nullptr));
    auto again = engine.CreateSpeedSource(&b);
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);

    EXPECT_FALSE(engine.CreateSpeedSource(nullptr));
    r6600::SpeedSourceCommonParam none;
    EXPECT_FALSE(engine.CreateSpeedSource(&none));
}

TEST_F(EngineSpeed, KindsBuildTheirSources) {
    r6600::SpeedSourceValueParam negative;
    negative.value = -5.0;
    auto held = engine.CreateSpeedSource(&negative);
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->HasSpeed());
    EXPECT_EQ(held->GetSpeed(0), 0.0);

    r6600::SpeedSourceNoSpeedParam noSpeed;
    auto zero = engine.CreateSpeedSource(&noSpeed);
    ASSERT_TRUE(zero);
    EXPECT_TRUE(zero->HasSpeed());

    // DC channel 9 with four DC inputs per module: module 2, its input 1.
    r6600::SpeedSourceDcParam dc;
    dc.channel = 9;
    auto dcSource = engine.CreateSpeedSource(&dc);
    EXPECT_TRUE(dynamic_cast<SignalAnalysis::DcSpeedSource*>(dcSource.get()) != nullptr);
    EXPECT_EQ(Count("MeasEngine::CreateSpeedSource DC: dcChannel = 9, addr = 2, modulChannel = 1"),
              1);
    ASSERT_EQ(engine.GetDevices().size(), 1u);
    EXPECT_EQ(engine.GetDevices()[0]->GetModule(), ::instrument().GetModule(2));
    EXPECT_EQ(engine.GetPositions(), (std::vector<int32_t>{2}));

    // AC channel 3: module 0, input 3.
    r6600::SpeedSourceAcSignalParam ac;
    ac.channel = 3;
    EXPECT_TRUE(engine.CreateSpeedSource(&ac));
    EXPECT_EQ(Count("MeasEngine::CreateSpeedSource AC: acChannel = 3, addr = 0, modulChannel = 3"),
              1);

    // A module beyond the instrument's: no device, nothing created, cached as empty.
    r6600::SpeedSourceTachoParam tacho;
    tacho.board = 7;
    EXPECT_FALSE(engine.CreateSpeedSource(&tacho));
    EXPECT_EQ(Count("MeasEngine::CreateSpeedSource error: hw module not found"), 1);
    EXPECT_FALSE(engine.CreateSpeedSource(&tacho));  // tried again
    EXPECT_EQ(Count("MeasEngine::CreateSpeedSource error: hw module not found"), 2);
    EXPECT_EQ(engine.GetDevices().size(), 2u);
}

TEST_F(EngineSpeed, ServerRecordReplacesTheSourceOfItsId) {
    r6600::SpeedSourceServerParam server;
    server.id = 4;
    auto first = engine.CreateSpeedSource(&server);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->HasSpeed());  // until the server sends a value
    ASSERT_EQ(engine.GetServerSpeedSources().count(4), 1u);
    EXPECT_EQ(engine.GetServerSpeedSources().at(4), first);
    engine.Close();
    EXPECT_TRUE(engine.GetServerSpeedSources().empty());
}

TEST_F(EngineSpeed, GroupsCarryTheEngineMarker) {
    auto detection = engine.CreateSpeedDetectionGroup(12, 0);
    auto treshold = engine.CreateTresholdGroup(12);
    ASSERT_TRUE(detection && treshold);
    EXPECT_TRUE(detection->IsEngineGroup());
    EXPECT_TRUE(treshold->IsEngineGroup());
    EXPECT_EQ(detection->GetKey(), 12);
    EXPECT_EQ(Count("MeasEngine::CreateSpeedDetectionGroup machine id 12, multiplex 0"), 1);
    EXPECT_EQ(Count("MeasEngine::CreateTresholdGroup machine id 12"), 1);
}

}  // namespace
