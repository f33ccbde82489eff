// The balancer screen data over a project in a scratch directory, with fake measurement
// buffers that publish readings as the device thread does.

#include "balancing/balancer_data.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "balancer_buffers.h"
#include "core/definitions.h"
#include "support/test_support.h"
#include "system/record_status_summary.h"

using balancer_test::aps_item;
using balancer_test::publish;
using balancer_test::SpectrumApsBuffer;
using r6600::BalancingSetup;

namespace {

class BalancerDataTest : public ::testing::Test {
  protected:
    // A project with the setup, opened into the data.
    void Open(const BalancingSetup& setup) {
        ASSERT_EQ(r6600::ProjectBalancer::CreateProject(dir_.Wide(""), L"Job", setup),
                  r6600::NoError);
        bool old = false;
        ASSERT_TRUE(data_.OpenProject(Dir(), L"Job", old, nullptr));
        data_.GoToFirstRun();
    }
    std::wstring Dir() const { return test::wide(dir_.path()); }
    std::string FileBytes() const { return test::read_bytes(dir_ / "Job"); }

    static BalancingSetup TwoPlanes() {
        BalancingSetup setup;
        setup.balancingType = 2;
        return setup;
    }

    test::TempDir dir_;
    BalancerData data_;
};

TEST_F(BalancerDataTest, TwoPlanesOnOneChannelMeasureOnlyTheSelectedPlane) {
    Open(TwoPlanes());
    const std::vector<r6600::BalancingPlane> planes(2);  // both on channel 0
    ASSERT_TRUE(data_.ApplySetup(data_.Project().GetSetup(), &planes));
    data_.SetSelectedPlane(1);
    data_.ChooseSelectedPlane();
    ASSERT_EQ(data_.SelectedPlane(), 1);

    std::vector<r6600::DataBuffer*> engine;
    data_.CreateMeasurementObjects(engine);
    ASSERT_EQ(data_.Items().size(), 1u);
    ASSERT_EQ(engine.size(), 1u);
    EXPECT_EQ(data_.Items()[0]->id, 1);
    EXPECT_EQ(engine[0], data_.Buffers()[0].get());

    publish(*engine[0], 2.0, 30.0, 25.0);
    RecordStatusSummary status;
    double a = 0, p = 0, s = 0;
    int32_t done = 0, total = 0;
    EXPECT_FALSE(data_.ReadLatestReading(0, a, p, s, status, done, total));
    EXPECT_TRUE(data_.ReadLatestReading(1, a, p, s, status, done, total));
    EXPECT_DOUBLE_EQ(a, 2.0);
    EXPECT_DOUBLE_EQ(p, 30.0);
    EXPECT_DOUBLE_EQ(s, 1500.0);  // RPM
    // No new data since: nothing to read.
    EXPECT_FALSE(data_.ReadLatestReading(1, a, p, s, status, done, total));

    // Every plane on its own channel: one buffer per plane, no selected plane.
    const std::vector<r6600::BalancingPlane> own{{0}, {1}};
    ASSERT_TRUE(data_.ApplySetup(data_.Project().GetSetup(), &own));
    data_.ChooseSelectedPlane();
    EXPECT_EQ(data_.SelectedPlane(), -1);
    engine.clear();
    data_.CreateMeasurementObjects(engine);
    ASSERT_EQ(engine.size(), 2u);
    EXPECT_EQ(data_.Items()[1]->id, 1);
}

TEST_F(BalancerDataTest, CreatedMeasurementTakesTheSetup) {
    BalancingSetup setup;
    setup.averages = 4;
    setup.resolution = 200;  // a damaged file: the code is clamped, not shifted out
    setup.vibrationUnit = r6600::kUnitIps;
    Open(setup);
    std::vector<r6600::DataBuffer*> engine;
    data_.CreateMeasurementObjects(engine);
    ASSERT_EQ(engine.size(), 1u);
    const auto* aps = engine[0]->GetItemTypeParam().GetSettings<r6600::ApsSettings>();
    ASSERT_NE(aps, nullptr);
    EXPECT_EQ(aps->resolutionAps, 4u << 8);
    EXPECT_EQ(aps->numAvg, 4u);
    EXPECT_TRUE(aps->unit == r6600::kUnitIps);
    EXPECT_EQ(engine[0]->GetItem().id, 0);
    EXPECT_EQ(balancer_block_size_code(0), 4u);
    EXPECT_EQ(balancer_block_size_code(-3), 4u);
    EXPECT_EQ(balancer_block_size_code(3), 32u);
}

TEST_F(BalancerDataTest, ReadingWithStatusBitsGivesNoValuesButRefreshesTheSpectrum) {
    Open(BalancingSetup());
    auto owned = std::make_unique<SpectrumApsBuffer>(aps_item(0, r6600::kUnitMmPerS, 4));
    SpectrumApsBuffer* buffer = owned.get();
    buffer->amplitudes = {1.0, 2.0};
    buffer->phases = {10.0, 20.0};
    buffer->frequencies = {25.0, 50.0};
    data_.AdoptMeasurement(std::make_unique<r6600::ProjectItem>(buffer->GetItem()),
                           r6600::OwnedDataBuffer(owned.release()));
    publish(*buffer, 3.0, 45.0, 25.0, 0x80 /* low speed */, 2);

    RecordStatusSummary status;
    double a = 0, p = 0, s = 0;
    int32_t done = 7, total = 7;
    ASSERT_TRUE(data_.ReadLatestReading(0, a, p, s, status, done, total));
    EXPECT_TRUE(r6600::is_invalid(a));
    EXPECT_TRUE(r6600::is_invalid(p));
    EXPECT_TRUE(r6600::is_invalid(s));
    EXPECT_EQ(done, 0);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(status.Status(), 0x80u);
    const r6600::BalancingViewCache* spectrum = data_.GetSpectrum(0);
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(spectrum->lists[0], buffer->amplitudes);
    EXPECT_EQ(spectrum->lists[3], buffer->amplitudes);  // mm/s RMS shown as mm/s RMS
    EXPECT_DOUBLE_EQ(spectrum->maxDisplayAmplitude, 2.0);
    EXPECT_DOUBLE_EQ(data_.GetMaxDisplayAmplitude(), 2.0);
    EXPECT_TRUE(data_.HasReadingStatus());
    EXPECT_FALSE(data_.FirstStatusText().empty());

    // The same reading without status: the values and the averaging progress.
    publish(*buffer, 3.0, 45.0, 25.0, 0, 2);
    ASSERT_TRUE(data_.ReadLatestReading(0, a, p, s, status, done, total));
    EXPECT_FALSE(data_.HasReadingStatus());
    EXPECT_EQ(data_.FirstStatusText(), L"");
    // Two of four averages is not a complete reading, but the record is final.
    EXPECT_DOUBLE_EQ(a, 3.0);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(total, 4);
}

TEST(BalancingSpectrum, AccelerationShownAsVelocity) {
    r6600::BalancingViewCache cache;
    cache.amplitudeUnit = r6600::kUnitMPerS2;
    cache.lists[0] = {2.0, 3.0, 1.5};
    cache.lists[1] = {10.0, -100.0, 120.0};
    cache.lists[2] = {0.0, 25.0, 50.0};
    convert_balancing_spectrum(cache, r6600::kUnitMmPerS, 3);
    // a / (2 pi f) x 1000; the 0 Hz line becomes infinite and stays out of the maximum.
    ASSERT_EQ(cache.lists[3].size(), 3u);
    EXPECT_TRUE(std::isinf(cache.lists[3][0]));
    EXPECT_NEAR(cache.lists[3][1], 19.09859317102744, 1e-12);
    EXPECT_NEAR(cache.lists[3][2], 4.77464829275686, 1e-12);
    EXPECT_NEAR(cache.lists[4][0], -80.0, 1e-12);
    EXPECT_NEAR(cache.lists[4][1], 170.0, 1e-12);  // -190 wrapped
    EXPECT_NEAR(cache.lists[4][2], 30.0, 1e-12);
    EXPECT_NEAR(cache.maxDisplayAmplitude, 19.09859317102744, 1e-12);
    // The stored lists stay as they were.
    EXPECT_EQ(cache.lists[0], (std::vector<double>{2.0, 3.0, 1.5}));

    // Same quantity in peak: scaled by the detection only, phases untouched.
    r6600::BalancingViewCache velocity;
    velocity.lists[0] = {1.0};
    velocity.lists[1] = {-179.0};
    velocity.lists[2] = {25.0};
    convert_balancing_spectrum(velocity, r6600::kUnitMmPerS, 1);
    EXPECT_NEAR(velocity.lists[3][0], std::sqrt(2.0), 1e-12);
    EXPECT_DOUBLE_EQ(velocity.lists[4][0], -179.0);

    // No amplitudes: nothing shown, largest amplitude 0.
    r6600::BalancingViewCache empty;
    empty.maxDisplayAmplitude = 5.0;
    convert_balancing_spectrum(empty, r6600::kUnitMmPerS, 3);
    EXPECT_TRUE(empty.lists[3].empty());
    EXPECT_EQ(empty.maxDisplayAmplitude, 0.0);
}

TEST_F(BalancerDataTest, IdenticalSetupWritesNothingAndAChangedOneConverts) {
    Open(BalancingSetup());
    const std::string before = FileBytes();
    ASSERT_TRUE(data_.ApplySetup(data_.Project().GetSetup(), nullptr));
    EXPECT_FALSE(data_.IsModified());
    EXPECT_EQ(FileBytes(), before);

    // A spectrum in the view cache follows a change of the vibration unit and detection.
    r6600::BalancingViewCache* cache = data_.Project().ViewCache(0, 0);
    ASSERT_NE(cache, nullptr);
    cache->amplitudeUnit = r6600::kUnitMmPerS;
    cache->lists[0] = {1.0};
    cache->lists[1] = {0.0};
    cache->lists[2] = {25.0};
    BalancingSetup changed = data_.Project().GetSetup();
    changed.detection = 2;  // peak-to-peak
    ASSERT_TRUE(data_.ApplySetup(changed, nullptr));
    EXPECT_TRUE(data_.IsModified());
    EXPECT_NE(FileBytes(), before);
    ASSERT_EQ(data_.Project().ViewCache(0, 0)->lists[3].size(), 1u);
    EXPECT_NEAR(data_.Project().ViewCache(0, 0)->lists[3][0], 2.0 * std::sqrt(2.0), 1e-12);

    // A plane table whose project record is missing is refused.
    BalancerData closed;
    const std::vector<r6600::BalancingPlane> planes(1);
    EXPECT_FALSE(closed.ApplySetup(changed, &planes));
}

TEST_F(BalancerDataTest, TheTrialWeightOptionIsNeitherSavedNorMarkedHere) {
    Open(TwoPlanes());
    const std::string before = FileBytes();
    data_.SetRemoveTrialWeight(false);
    EXPECT_EQ(data_.Project().GetSetup().keepTrialBits, 0x03);  // both planes keep theirs
    data_.SetRemoveTrialWeight(true);
    EXPECT_EQ(data_.Project().GetSetup().keepTrialBits, 0);
    EXPECT_FALSE(data_.IsModified());
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(BalancerDataTest, SlidingBlocksAreCompleteWithEveryAngleOfEveryPlane) {
    BalancingSetup setup;
    setup.correctionWeightMode = 2;
    setup.slidingBlocks = 3;
    Open(setup);
    EXPECT_FALSE(data_.AreSlidingBlocksComplete());  // no angles yet
    struct Case {
        std::vector<double> angles;
        bool complete;
    };
    for (const Case& c : {Case{{0, 120, 240}, true}, Case{{0, 120}, false},
                          Case{{0, DBL_MAX, 240}, false}}) {
        data_.Project().SetBlockAngles(data_.CurrentRun(), 0, c.angles);
        EXPECT_EQ(data_.AreSlidingBlocksComplete(), c.complete) << c.angles.size();
    }
    // Without sliding blocks there is nothing to complete.
    BalancerData plain;
    BalancingSetup fixed;
    ASSERT_EQ(r6600::ProjectBalancer::CreateProject(dir_.Wide(""), L"Fixed", fixed),
              r6600::NoError);
    bool old = false;
    ASSERT_TRUE(plain.OpenProject(Dir(), L"Fixed", old, nullptr));
    EXPECT_TRUE(plain.AreSlidingBlocksComplete());
}

TEST_F(BalancerDataTest, RunNavigation) {
    Open(BalancingSetup());
    ASSERT_EQ(data_.Project().RunCount(), 1);
    EXPECT_FALSE(data_.GoToNextRun());  // the initial run is not measured
    EXPECT_EQ(data_.CurrentRun(), 0);
    EXPECT_FALSE(data_.GoToPreviousRun());
    EXPECT_FALSE(data_.IsModified());

    data_.EnterReading(0, r6600::local_time_now(), 1, 2.0, 30.0, 1500.0);
    EXPECT_TRUE(data_.IsModified());
    ASSERT_TRUE(data_.GoToNextRun());
    EXPECT_EQ(data_.CurrentRun(), 1);
    EXPECT_EQ(data_.Project().RunCount(), 2);
    EXPECT_FALSE(data_.GoToNextRun());  // trial run without data
    EXPECT_TRUE(data_.GoToLastTrialRun());
    EXPECT_EQ(data_.CurrentRun(), 1);
    ASSERT_TRUE(data_.GoToPreviousRun());
    data_.GoToFirstIncompleteRun();
    EXPECT_EQ(data_.CurrentRun(), 1);

    // The saved file holds the typed reading.
    r6600::ProjectBalancer reread(nullptr);
    ASSERT_EQ(reread.Open(Dir(), L"Job"), r6600::NoError);
    double a = 0, p = 0, s = 0;
    ASSERT_TRUE(reread.RunValues(0, 0, a, p, s));
    EXPECT_DOUBLE_EQ(a, 2.0);
    EXPECT_DOUBLE_EQ(p, 30.0);
    EXPECT_DOUBLE_EQ(s, 1500.0);
}

TEST_F(BalancerDataTest, StoreReadingsScalesToTheSetupDetection) {
    BalancingSetup setup;
    setup.detection = 1;  // peak
    Open(setup);
    std::vector<r6600::DataBuffer*> engine;
    data_.CreateMeasurementObjects(engine);
    ASSERT_EQ(engine.size(), 1u);
    publish(*engine[0], 2.0, 40.0, 25.0);
    data_.StoreReadings();
    EXPECT_TRUE(data_.Buffers().empty());
    EXPECT_TRUE(data_.IsModified());

    r6600::ProjectBalancer reread(nullptr);
    ASSERT_EQ(reread.Open(Dir(), L"Job"), r6600::NoError);
    double a = 0, p = 0, s = 0;
    ASSERT_TRUE(reread.RunValues(0, 0, a, p, s));
    EXPECT_NEAR(a, 2.0 * r6600::detection_factor(3, 1), 1e-12);
    EXPECT_DOUBLE_EQ(p, 40.0);
    EXPECT_DOUBLE_EQ(s, 1500.0);

    // A blocked reading stores missing values.
    data_.CreateMeasurementObjects(engine);
    publish(*data_.Buffers()[0], 2.0, 40.0, 25.0, 0x100);
    data_.StoreReadings();
    EXPECT_FALSE(data_.Project().IsMeasured(0, 0));
}

TEST_F(BalancerDataTest, OpenFailuresAndProjectFiles) {
    bool old = true;
    std::vector<std::wstring> errors;
    EXPECT_FALSE(data_.OpenProject(Dir(), L"missing", old, &errors));
    EXPECT_FALSE(old);
    EXPECT_EQ(errors.size(), 1u);

    Open(BalancingSetup());
    data_.EnterReading(0, r6600::local_time_now(), 1, 2.0, 30.0, 1500.0);
    // A copy of the file holds the runs; an existing target is refused and kept.
    EXPECT_EQ(r6600::ProjectBalancer::CopyProjectFile(Dir(), L"Copy", L"Job"), r6600::NoError);
    EXPECT_TRUE(r6600::ProjectBalancer::ProjectHasData(Dir(), L"Copy"));
    EXPECT_EQ(r6600::ProjectBalancer::CopyProjectFile(Dir(), L"Copy", L"Job"), r6600::ItemExists);
    EXPECT_EQ(r6600::ProjectBalancer::CopyProjectFile(Dir(), L"../x", L"Job"), r6600::InvalidName);

    // A new plane count or speed invalidates the runs; a new quality grade does not.
    BalancingSetup other = data_.Project().GetSetup();
    other.qualityGrade = 2.5;
    EXPECT_FALSE(data_.Project().InvalidatesAllRuns(other));
    other.balancingType = 2;
    EXPECT_TRUE(data_.Project().InvalidatesAllRuns(other));
    other = data_.Project().GetSetup();
    other.correctionWeightMode = 2;
    EXPECT_TRUE(data_.Project().InvalidatesAllRuns(other));
}

}  // namespace
