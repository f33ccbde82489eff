// The speed sources and the machine groups: the AC level rule, short blocks, DC values
// below the minimum, the band of a line-frequency source, and the answers of the groups over
// spectrum buffers with known readings.

#include "processors/speed_sources.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "processor_rig.h"
#include "processors/speed_groups.h"
#include "storage/data_buffer_spec.h"
#include "system/utils_error.h"

namespace {

using namespace SignalAnalysis;

TEST(AcSignalSpeedSource, LevelFollowsThePeakOnlyWhenItLeavesTheBand) {
    AcSignalSpeedSource source(0);
    source.SetMinimumLevel(0.1);
    struct Step {
        double peak;
        double level;  // afterwards
    };
    // The first block sets half its peak; a peak 20 times the level resets it to half the
    // peak, one of twice the level keeps it, and a tiny signal stops at the minimum level.
    for (const Step& s :
         {Step{1.0, 0.5}, Step{10.0, 5.0}, Step{10.0, 5.0}, Step{5.4, 2.7}, Step{0.01, 0.1}}) {
        std::vector<double> block(64, 0.0);
        block[10] = s.peak;
        source.OnData(block.data(), static_cast<int32_t>(block.size()));
        EXPECT_DOUBLE_EQ(source.GetLevel(), s.level) << "peak " << s.peak;
    }
    EXPECT_THROW(AcSignalSpeedSource(4), utils::UtilsError);
}

TEST(SignalSpeedSource, ShortBlockRepeatsTheLastSpeedAndFlag) {
    TachoSpeedSource source;
    double speeds[4];
    uint8_t flags[4];
    EXPECT_FALSE(source.GetSpeeds(true, speeds, flags, 4));
    EXPECT_EQ(speeds[3], 0.0);
    const double s[2] = {10.0, 20.0};
    const uint8_t f[2] = {0, 1};
    source.OnData(s, f, 2);
    ASSERT_TRUE(source.GetSpeeds(true, speeds, flags, 4));
    EXPECT_EQ(std::vector<double>(speeds, speeds + 4), (std::vector<double>{10, 20, 20, 20}));
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 4), (std::vector<uint8_t>{0, 1, 1, 1}));
    ASSERT_TRUE(source.GetSpeeds(false, speeds, flags, 4));
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(source.GetSpeed(1), 20.0);
    EXPECT_EQ(source.GetSpeed(2), 0.0);  // outside the block
    source.Reset();
    EXPECT_FALSE(source.HasSpeed());
}

TEST(ValueSpeedSources, ValuesBelowTheMinimumHoldZeroButAreValid) {
    DcSpeedSource dc(1);
    EXPECT_FALSE(dc.HasSpeed());
    dc.SetScale(2.0, 0.5);  // (v - 2) / 0.5
    dc.SetMinimum(5.0);
    dc.OnData(3.0);  // 2 Hz
    EXPECT_TRUE(dc.HasSpeed());
    EXPECT_EQ(dc.GetSpeed(0), 0.0);
    dc.OnData(6.0);  // 8 Hz
    EXPECT_EQ(dc.GetSpeed(0), 8.0);
    dc.Reset();
    EXPECT_FALSE(dc.HasSpeed());

    ValueSpeedSource negative(-5.0);
    EXPECT_TRUE(negative.HasSpeed());
    EXPECT_EQ(negative.GetSpeed(0), 0.0);
    ValueSpeedSource server;
    EXPECT_FALSE(server.HasSpeed());
    server.SetValue(12.5);
    EXPECT_TRUE(server.HasSpeed());
    EXPECT_EQ(server.GetSpeed(100), 12.5);
}

TEST(SpeedIntervals, LineFrequencyBandLiesJustBelowTheReference) {
    auto reference = std::make_shared<ValueSpeedSource>(50.0);
    SpeedIntervalSpeedSource band(reference, 1.0);
    double lower = -1, upper = -1;
    band.GetInterval(lower, upper);  // tolerance 5 %
    EXPECT_DOUBLE_EQ(lower, 47.5);
    EXPECT_DOUBLE_EQ(upper, 50.0);
    EXPECT_DOUBLE_EQ(band.GetFallbackSpeed(), 49.75);

    SpeedIntervalSpeedSource none(std::make_shared<ValueSpeedSource>(0.0), 1.0);
    none.GetInterval(lower, upper);
    EXPECT_EQ(lower, 0.0);
    EXPECT_EQ(upper, 0.0);
    EXPECT_EQ(none.GetFallbackSpeed(), 0.0);

    SpeedIntervalValues fixed(10.0, 20.0);
    fixed.GetInterval(lower, upper);
    EXPECT_EQ(lower, 10.0);
    EXPECT_EQ(upper, 20.0);
    EXPECT_EQ(fixed.GetFallbackSpeed(), 0.0);
}

// A spectrum buffer (1 Hz lines) holding one reading: a peak of the amplitude at the line,
// the reported speed, averages and status.
class Readings : public ::testing::Test {
  protected:
    r6600::DataBuffer* Add(int line, double amplitude, double reported, int32_t averages = 1,
                           int32_t status = 0, double threshold = 1.0) {
        buffers.push_back(test::spectrum_buffer(
            static_cast<int32_t>(buffers.size() + 1),
            test::spectrum_definition(400, 400.0f, 1, r6600::kUnitGAcceleration)));
        r6600::DataBuffer* b = buffers.back().get();
        b->GetDataCell().threshold = threshold;
        if (line >= 0)
            Store(b, line, amplitude, reported, averages, status);
        return b;  // no reading below line 0
    }
    void Store(r6600::DataBuffer* b, int line, double amplitude, double reported,
               int32_t averages, int32_t status) {
        auto& spec = static_cast<r6600::DataBufferSpec&>(*b);
        b->Lock();
        spec.SetLength(401);
        std::fill(spec.amplitude.begin(), spec.amplitude.end(), 0.001);
        spec.amplitude[static_cast<std::size_t>(line) - 1] = amplitude * 0.5;
        spec.amplitude[static_cast<std::size_t>(line)] = amplitude;
        spec.amplitude[static_cast<std::size_t>(line) + 1] = amplitude * 0.5;
        r6600::DataRecordHeader h = b->GetHeader();
        h.SetSpeed(reported);
        h.SetAverages(averages);
        h.SetStatus(status);
        h.SetStartTime(133000000000000000ULL);
        h.SetDataLength(401);
        EXPECT_TRUE(b->AppendRecord(h, true, false));
        b->Unlock();
    }
    std::vector<r6600::OwnedDataBuffer> buffers;
};

TEST_F(Readings, DetectionGroupTakesTheStrongerPeakAndComputesOncePerCycle) {
    SpeedDetectionGroup group(1, false);
    EXPECT_EQ(group.GetSpeed(), 0.0);  // no buffers

    group.AddBuffer(Add(50, 1.0, 49.0));
    group.AddBuffer(Add(80, 3.0, 81.0));
    const double speed = group.GetSpeed();
    EXPECT_NEAR(speed, 80.0, 0.01);
    EXPECT_EQ(group.GetComputeCount(), 1);
    EXPECT_EQ(group.GetSpeed(), speed);
    EXPECT_EQ(group.GetComputeCount(), 1);  // two calls in one cycle compute once
    group.Invalidate();
    group.GetSpeed();
    EXPECT_EQ(group.GetComputeCount(), 2);

    // A blocked reading gives its reported speed only while there is none.
    SpeedDetectionGroup blocked(2, false);
    blocked.AddBuffer(Add(30, 1.0, 31.0, 1, 0x8000));
    EXPECT_EQ(blocked.GetSpeed(), 31.0);
    // No reported speed: skipped.
    SpeedDetectionGroup silent(3, false);
    silent.AddBuffer(Add(30, 1.0, 0.0));
    EXPECT_EQ(silent.GetSpeed(), 0.0);
}

TEST_F(Readings, TresholdGroupReportsTheFirstBufferThatDecides) {
    struct Case {
        const char* name;
        int line;  // -1: no reading
        int32_t averages;
        int32_t status;
        int32_t expected;
    };
    const Case cases[] = {
        {"below treshold", 40, 1, 0x20000, 0x20000},
        {"no reading", -1, 1, 0, 0x2000},
        {"no average", 40, 0, 0x20000, 0x400000},
        {"above treshold", 40, 1, 0, 0},
    };
    for (const Case& c : cases) {
        TresholdGroup group(1, false);
        group.AddBuffer(Add(c.line, 1.0, 10.0, c.averages, c.status));
        EXPECT_EQ(group.GetStatus(), c.expected) << c.name;
    }
    TresholdGroup empty(2, false);
    empty.Invalidate();
    EXPECT_EQ(empty.GetStatus(), 0x20000);  // no buffers

    TresholdGroup disabled(3, false);
    disabled.AddBuffer(Add(40, 1.0, 10.0, 1, 0x20000));
    disabled.AddBuffer(Add(40, 1.0, 10.0, 1, 0x20000, 0.0));  // treshold level 0
    EXPECT_TRUE(disabled.IsDisabled());
    disabled.Invalidate();
    EXPECT_EQ(disabled.GetStatus(), 0);
}

// "save icp values" on: an ICP fault of the input leaves the reading valid for the speeds
// taken from it (the spectrum speed, speed detection, the treshold test); off, it does not.
TEST_F(Readings, AnIcpFaultCountsOnlyWhileIcpValuesAreNotSaved) {
    constexpr int32_t kIcpFault = 4;  // channel 1
    InstrumentGlobals& globals = instrument_globals();
    const bool saved = globals.saveIcpValues;
    instrument().InitCnt(1, 1);
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "icp values saved" : "icp values not saved");
        globals.saveIcpValues = save;

        r6600::DataBuffer* spectrum = Add(-1, 0.0, 0.0);
        test::ItemProcessor item;  // the spectrum item's processor
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        ASSERT_TRUE(item.Init(spectrum, nullptr, code, errors, warnings, nullptr));
        SpectrumSpeedSource speed(&item, std::make_shared<SpeedIntervalValues>(40.0, 60.0), 0.0);
        speed.SetValue(50.0);
        Store(spectrum, 50, 1.0, 49.0, 1, kIcpFault);
        speed.OnReadingStored(item);
        EXPECT_EQ(speed.HasSpeed(), save);

        SpeedDetectionGroup detection(1, false);
        detection.AddBuffer(Add(50, 1.0, 49.0, 1, kIcpFault));
        EXPECT_NEAR(detection.GetSpeed(), save ? 50.0 : 49.0, 0.01);  // the peak, or as reported

        TresholdGroup treshold(1, false);
        treshold.AddBuffer(Add(40, 1.0, 10.0, 1, kIcpFault | 0x20000));
        EXPECT_EQ(treshold.GetStatus(), save ? 0x20000 : 0x400000);
    }
    globals.saveIcpValues = saved;
}

}  // namespace
