// Degree ticks over revolution marks: angle steps by the room of a revolution, the sign of
// the counting direction, the rebuild key and the angle of a sample.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/data_record_header.h"
#include "core/data_type_codes.h"
#include "graphs/axe.h"
#include "graphs/axe_values_creator_degrees.h"
#include "measure_stub.h"
#include "storage/data_buffer.h"
#include "storage/sample_window.h"

namespace {

// The fixture owns the marks, the window, the measuring stub and the axis, while the installed
// creator holds only addresses of the first two. Call Marks() before Install(): assigning the
// marks later can move their storage and leave the creator with a stale address.
class DegreeTicks : public ::testing::Test {
  protected:
    // Samples 0..100, a revolution every `period` samples; the axis maps a sample to 4 x its
    // index over 400 pixels.
    void Marks(int period) {
        // 101 entries because samples 0 and 100 both count. A period of 25 marks 0, 25, 50, 75 and
        // 100; a period of 3 ends at 99.
        marks_.assign(101, 0);
        for (int i = 0; i <= 100; i += period)
            marks_[size_t(i)] = 1;
        window_.lowest = 0;
        window_.highest = 100;
        window_.first = 0;
        window_.last = 100;
    }
    AxeValuesCreatorDegrees* Install(const r6600::DataBuffer* buffer) {
        auto creator = std::make_unique<AxeValuesCreatorDegrees>(marks_.data(), &window_, buffer);
        // The plain pointer is taken before the move, since the axis owns the creator afterwards.
        // Tests use it to call the creator directly.
        AxeValuesCreatorDegrees* raw = creator.get();
        axis_.GetValues().SetCreator(std::move(creator));
        return raw;
    }
    std::vector<std::pair<int, std::wstring>> Ticks() {
        // Each call goes through the axis update, so calling Ticks() twice also exercises the
        // decision whether to rebuild.
        axis_.UpdateTicks(stub_);
        std::vector<std::pair<int, std::wstring>> out;
        for (const AxeValue& t : axis_.GetValues().GetTicks())
            out.emplace_back(t.pixel, t.text);
        return out;
    }

    DegreeTicks() {
        axis_.SetFixedRange(0, 100);
        axis_.SetPixelRange(0, 400);
    }

    std::vector<uint8_t> marks_;
    r6600::SampleWindow window_;
    test::FixedWidthMeasure stub_;
    Axe axis_;
};

TEST_F(DegreeTicks, AngleStepByTheRoomOfARevolution) {
    Marks(25);
    Install(nullptr);
    // 100 pixels a revolution, "8888" is 32: 360 / 3.125 rounds up to the step 180.
    using T = std::vector<std::pair<int, std::wstring>>;
    EXPECT_EQ(Ticks(), (T{{0, L"0"},
                          {50, L"-180"},
                          {100, L"0"},
                          {150, L"-180"},
                          {200, L"0"},
                          {250, L"-180"},
                          {300, L"0"},
                          {350, L"-180"},
                          {400, L"0"}}));
    for (const AxeValue& t : axis_.GetValues().GetTicks()) {
        EXPECT_EQ(t.major, t.text == L"0");
        // Labels are centred: "-180" at pixel 50 is 32 wide and starts at 34, and the first "0"
        // starts at -4, before the axis.
        EXPECT_EQ(t.labelPos, t.pixel - 4 * int(t.text.size()));
    }

    // Wider revolutions: 250 pixels give the step 90.
    axis_.SetPixelRange(0, 1000);
    // At 32 pixels a label, 250 pixels hold 7.8 of them; 360 / 7.8 is about 46 degrees, taken up
    // to 90. A quarter revolution is 62.5 pixels, hence the ticks at 63 and 188.
    const auto wide = Ticks();
    ASSERT_GE(wide.size(), 4u);
    EXPECT_EQ(wide[1], (std::pair<int, std::wstring>{63, L"-90"}));
    EXPECT_EQ(wide[3], (std::pair<int, std::wstring>{188, L"-270"}));
}

TEST_F(DegreeTicks, AnglesArePositiveAgainstTheRotation) {
    Marks(25);
    r6600::OwnedDataBuffer buffer = r6600::DataBuffer::Create(r6600::DataTypeTime, 0, nullptr);
    ASSERT_NE(buffer, nullptr);
    r6600::DataRecordHeader header;
    header.SetAgainstRotation(true);
    buffer->AppendRecord(header, false, false);
    // The creator only borrows the buffer, which lives in this test body, so the ticks have to be
    // built before the body ends.
    Install(buffer.get());
    const auto ticks = Ticks();
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[1].second, L"180");
}

TEST_F(DegreeTicks, NarrowRevolutionsKeepZerosApart) {
    // 12 pixels a revolution, "0 " is 16: every second mark is labelled.
    Marks(3);
    Install(nullptr);
    const auto ticks = Ticks();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(ticks.empty());
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i], (std::pair<int, std::wstring>{int(24 * i), L"0"}));
}

TEST_F(DegreeTicks, RebuildsOnlyWhenItsKeyChanges) {
    Marks(25);
    AxeValuesCreatorDegrees* creator = Install(nullptr);
    Ticks();
    // The stub's count of measurements stands in for "was rebuilt": a layout cannot be made
    // without measuring.
    const int measured = stub_.measured;
    Ticks();
    EXPECT_EQ(stub_.measured, measured);
    window_.first = 10;
    Ticks();
    EXPECT_GT(stub_.measured, measured);
    const int after_window = stub_.measured;
    // The key is unchanged here, so only the explicit request can cause the new layout.
    creator->MarkForRebuild();
    Ticks();
    EXPECT_GT(stub_.measured, after_window);
}

TEST_F(DegreeTicks, AngleOfASample) {
    Marks(25);
    AxeValuesCreatorDegrees* creator = Install(nullptr);
    // Sample 30 lies 5 samples after the mark at 25, in a revolution of 25: 5 / 25 x 360 = 72. The
    // value is positive although the tick labels of this setup are negative.
    EXPECT_DOUBLE_EQ(creator->ToAxisValue(30), 72);
    EXPECT_DOUBLE_EQ(axis_.GetValues().ToAxisValue(30), 72);
    EXPECT_EQ(creator->ToAxisValue(100), INVALID_VALUE);  // no revolution after the last mark
    EXPECT_EQ(axis_.GetValues().ToAxisValue(INVALID_VALUE), INVALID_VALUE);
    // The way back is no inverse: 42 passes through unchanged.
    EXPECT_EQ(axis_.GetValues().FromAxisValue(42), 42);
}

}  // namespace
