// The lubrication module's channel: its two stand-alone measurements and the reference that
// follows the overall value.

#include <gtest/gtest.h>

#include "core/data_type_codes.h"
#include "engine/pomur_channel.h"
#include "holder_test_util.h"
#include "params/cell_settings.h"
#include "storage/data_buffer_static.h"

namespace {

using holder_test::reading_header;

// A reading of the overall value as the processor publishes it; complete or still averaging.
void give_value(r6600::DataBuffer& buffer, r6600::FILETIME time, double value, bool complete) {
    auto& overall = static_cast<r6600::DataBufferStatic&>(buffer);
    r6600::BufferLock guard(buffer);
    overall.value = value;
    r6600::DataRecordHeader header = reading_header(buffer, time);
    header.SetAverages(complete ? 1 : 0);
    ASSERT_TRUE(buffer.AppendRecord(header, complete, complete));
}

TEST(PomurChannelTest, SetupBuildsTheOverallValueAndTheSpectrumOnTheChannel) {
    PomurChannel channel;
    channel.Setup(5);
    EXPECT_TRUE(channel.IsChannel(5));
    EXPECT_FALSE(channel.IsChannel(4));
    std::vector<r6600::DataBuffer*> buffers{nullptr, nullptr, nullptr};
    channel.GetBuffers(buffers);
    ASSERT_EQ(buffers.size(), 2u);
    ASSERT_NE(buffers[0], nullptr);
    ASSERT_NE(buffers[1], nullptr);

    const r6600::DataCellTypeParam& overall = buffers[0]->GetItemTypeParam();
    EXPECT_EQ(overall.type, r6600::DataTypeWideband);
    const auto* o = overall.GetSettings<r6600::OverallSettings>();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->channel, 5);
    EXPECT_EQ(o->highpass, 500.0f);
    EXPECT_EQ(o->lowpass, 25600.0f);
    EXPECT_EQ(o->numSamples, 65536);
    EXPECT_EQ(o->unit, r6600::OverallSettings().unit);  // not named: a new cell's default

    const r6600::DataCellTypeParam& spectrum = buffers[1]->GetItemTypeParam();
    EXPECT_EQ(spectrum.type, r6600::DataTypeSpec);
    const auto* s = spectrum.GetSettings<r6600::SpectrumSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->channel, 5);
    EXPECT_EQ(s->highpass, 10.0f);
    EXPECT_EQ(s->range, 25600.0f);
    EXPECT_EQ(s->lines, 25600);
    EXPECT_EQ(s->numAvg, r6600::SpectrumSettings().numAvg);
}

TEST(PomurChannelTest, TheFirstCompleteValueAfterAResetIsTheReference) {
    PomurChannel channel;
    channel.Setup(0);
    r6600::DataBuffer& overall = *channel.GetOverall();
    EXPECT_TRUE(channel.HasNewValue());
    channel.ClearNewValue();
    channel.Update();  // no record yet
    EXPECT_FALSE(channel.HasNewValue());

    give_value(overall, 1000, 2.0, true);
    channel.Update();
    EXPECT_TRUE(channel.HasNewValue());
    EXPECT_TRUE(channel.IsValid());
    EXPECT_EQ(channel.GetReference(), 2.0);  // 100 %
    EXPECT_EQ(channel.GetCurrent(), 2.0);

    channel.ClearNewValue();
    channel.Update();  // the same record again: nothing changes, not even the flag
    EXPECT_FALSE(channel.HasNewValue());

    give_value(overall, 2000, 3.0, true);
    channel.Update();
    EXPECT_EQ(channel.GetReference(), 2.0);
    EXPECT_EQ(channel.GetCurrent(), 3.0);

    // An incomplete record clears the reference; the next complete one is the new one.
    give_value(overall, 3000, 9.0, false);
    channel.Update();
    EXPECT_FALSE(channel.IsValid());
    EXPECT_EQ(channel.GetReference(), 0.0);
    EXPECT_EQ(channel.GetCurrent(), 0.0);
    give_value(overall, 4000, 4.0, true);
    channel.Update();
    EXPECT_TRUE(channel.IsValid());
    EXPECT_EQ(channel.GetReference(), 4.0);

    channel.ClearNewValue();
    channel.Reset();
    EXPECT_TRUE(channel.HasNewValue());
    EXPECT_EQ(channel.GetReference(), 0.0);
    EXPECT_FALSE(overall.IsDataValid());
    // After the reset the first record counts again, even one of an old time.
    give_value(overall, 4000, 5.0, true);
    channel.Update();
    EXPECT_EQ(channel.GetReference(), 5.0);
}

}  // namespace
