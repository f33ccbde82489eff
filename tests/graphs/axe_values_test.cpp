// Tick generators: steps, label texts and the layout rule (boxes apart and inside the axis),
// with a measuring stub of 8 pixels per character and with the shipped fonts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/filetime.h"
#include "graphs/axe_values.h"
#include "graphs/label_measure.h"
#include "measure_stub.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"
#include "texts/datetime_texts.h"
#include "value_display/transform.h"

namespace {

using Ticks = std::vector<AxeValue>;

// Keeps the generator's order, which is not the order along the axis: negative ticks and end
// labels may come later.
std::vector<std::wstring> texts_of(const Ticks& ticks) {
    std::vector<std::wstring> out;
    for (const AxeValue& t : ticks)
        out.push_back(t.text);
    return out;
}

// Takes the list by value because it sorts it. On a vertical axis the smallest pixel is the top,
// so the texts then run from maximum to minimum.
std::vector<std::wstring> texts_by_pixel(Ticks ticks) {
    std::sort(ticks.begin(), ticks.end(),
              [](const AxeValue& a, const AxeValue& b) { return a.pixel < b.pixel; });
    return texts_of(ticks);
}

// Every label box lies inside the axis and keeps the gap to its neighbours (5 pixels on
// horizontal axes, none on vertical ones, where a box is a line high). The one exception is
// the low end's label of a horizontal axis: it stays centred on its tick, wherever that puts
// its start.
void expect_boxes_apart_and_inside(LabelMeasure& m, const Ticks& ticks, int first, int last) {
    // The direction alone tells the axis kind: callers pass horizontal axes with first below last
    // and vertical ones with first above last.
    const bool horizontal = first < last;
    const int gap = horizontal ? 5 : 0;
    const int lo = std::min(first, last), hi = std::max(first, last);
    const int height = m.Measure(L"88888").cy;
    std::vector<std::pair<int, int>> boxes;
    int startsBefore = 0;
    for (const AxeValue& t : ticks) {
        const int size = horizontal ? m.Measure(t.text).cx : height;
        // The box is stored before the exception below is looked at, so the low end's label still
        // has to keep its distance from the next one.
        boxes.emplace_back(t.labelPos, t.labelPos + size);
        if (horizontal && t.labelPos < lo) {
            ++startsBefore;
            // Integer half of the size, as in the layout: "0.0" is 24 pixels wide in the stub and
            // starts at -12 for a tick at 0.
            EXPECT_EQ(t.labelPos, t.pixel - size / 2)
                << "low end label " << testing::PrintToString(t.text);
            continue;
        }
        EXPECT_GE(t.labelPos, lo) << "label " << testing::PrintToString(t.text);
        EXPECT_LE(t.labelPos + size, hi) << "label " << testing::PrintToString(t.text);
        EXPECT_GE(t.pixel, lo);
        EXPECT_LE(t.pixel, hi);
    }
    // One label may start before the axis; a second one would mean that an ordinary tick was not
    // kept inside.
    EXPECT_LE(startsBefore, 1);
    // The gaps are checked between neighbours, so the boxes need the order of their positions and
    // not that of the list.
    std::sort(boxes.begin(), boxes.end());
    for (size_t i = 1; i < boxes.size(); ++i)
        EXPECT_GE(boxes[i].first, boxes[i - 1].second + gap) << "boxes " << i - 1 << ", " << i;
}

// Decibels over 1 and a value-to-pixel map of log10 from min..max onto first..last.
struct LogPixels {
    // The scale is pixels per decibel and the offset puts min on first. For 1..1000 over 0..160
    // the range is 60 dB, so the scale is 2.67 and the value 10, at 20 dB, lands on pixel 53.
    LogPixels(double min, double max, int first, int last)
        : log(nullptr, 20, 1),
          pixel(&log, (last - first) / (log.Forward(max) - log.Forward(min)),
                first - (last - first) / (log.Forward(max) - log.Forward(min)) * log.Forward(min)) {
    }
    // Declared before pixel, because members are initialised in this order and pixel's arguments
    // already call log.Forward and take the address of log.
    TransformLog1 log;
    TransformLin3 pixel;
};

class TickLayout : public ::testing::Test {
  protected:
    test::FixedWidthMeasure stub_;
    // Tests call several generators on this one object; every call replaces the tick list, so a
    // reference from GetTicks() shows the newest result.
    AxeValues values_;
};

TEST_F(TickLayout, LinearZeroToOneStepsByTenthsTheHighEndMovedInsideTheLowEndCentred) {
    values_.GenerateLinear(stub_, 0, 500, 0.0, 1.0, 0);
    const Ticks& ticks = values_.GetTicks();
    EXPECT_EQ(texts_by_pixel(ticks),
              (std::vector<std::wstring>{L"0.0", L"0.1", L"0.2", L"0.3", L"0.4", L"0.5", L"0.6",
                                         L"0.7", L"0.8", L"0.9", L"1.0"}));
    expect_boxes_apart_and_inside(stub_, ticks, 0, 500);
    const auto label = [&](const wchar_t* text) {
        return std::find_if(ticks.begin(), ticks.end(),
                            [&](const AxeValue& t) { return t.text == text; });
    };
    // "1.0" sticks out at the right end: it becomes the end label, moved inside.
    const auto top = label(L"1.0");
    // Stops the test here if the label is missing, since the lines below dereference the iterator.
    ASSERT_NE(top, ticks.end());
    EXPECT_EQ(top->pixel, 500);
    // Centred on 500 the 24 pixel label would end at 512; its box is shifted to end at 500 while
    // the tick itself stays.
    EXPECT_EQ(top->labelPos, 500 - 24);
    // "0.0" sticks out at the left end: the low end's label stays centred on its tick.
    const auto bottom = label(L"0.0");
    ASSERT_NE(bottom, ticks.end());
    EXPECT_EQ(bottom->pixel, 0);
    EXPECT_EQ(bottom->labelPos, -12);
    // The key is made of both pixel ends, the range and the kind of axis, so a single pixel more,
    // as in the next line, is a miss.
    EXPECT_TRUE(values_.IsCached(0, 500, 0.0, 1.0, AxeValues::kLinear));
    EXPECT_FALSE(values_.IsCached(0, 501, 0.0, 1.0, AxeValues::kLinear));
    // A vertical axis moves both of its end labels inside.
    values_.GenerateLinear(stub_, 500, 0, 0.0, 1.0, 0);
    ASSERT_FALSE(values_.GetTicks().empty());
    for (const AxeValue& t : values_.GetTicks()) {
        EXPECT_GE(t.labelPos, 0) << testing::PrintToString(t.text);
        // 12 is the line height of the stub, the size of a label along a vertical axis.
        EXPECT_LE(t.labelPos + 12, 500) << testing::PrintToString(t.text);
    }
}

TEST_F(TickLayout, LinearFewerLabelsWhenTheyDoNotFit) {
    // 140 pixels: 3 labels of 40 could fit; 0..1 then steps by 0.5.
    values_.GenerateLinear(stub_, 0, 140, 0.0, 1.0, 0);
    // The boxes are then -12..12 for the low end, 58..82 around the middle at 70, and 116..140 for
    // the high end after it was moved inside.
    EXPECT_EQ(texts_by_pixel(values_.GetTicks()),
              (std::vector<std::wstring>{L"0.0", L"0.5", L"1.0"}));
    expect_boxes_apart_and_inside(stub_, values_.GetTicks(), 0, 140);
}

TEST_F(TickLayout, LinearNegativeTicksFollowThePositiveOnes) {
    // Ten units over 500 pixels make 50 pixels a unit, which puts zero at pixel 150.
    values_.GenerateLinear(stub_, 0, 500, -3.0, 7.0, 0);
    const Ticks& ticks = values_.GetTicks();
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks[0].text, L"0");
    EXPECT_TRUE(ticks[0].major);
    EXPECT_EQ(ticks[0].pixel, 150);
    // Gives the list size for a label that is missing, which could satisfy the comparisons below
    // by accident; the full list of texts checked further down catches that.
    const auto index = [&](const wchar_t* text) {
        return std::find_if(ticks.begin(), ticks.end(),
                            [&](const AxeValue& t) { return t.text == text; }) -
               ticks.begin();
    };
    // The generator works upwards from zero first and then downwards, so -1 comes after 6 in the
    // list and -2 after -1.
    EXPECT_GT(index(L"-1"), index(L"6"));
    EXPECT_GT(index(L"-2"), index(L"-1"));
    // Only the zero line is a major tick on a linear axis.
    EXPECT_EQ(std::count_if(ticks.begin(), ticks.end(), [](const AxeValue& t) { return t.major; }),
              1);
    EXPECT_EQ(texts_by_pixel(ticks),
              (std::vector<std::wstring>{L"-3", L"-2", L"-1", L"0", L"1", L"2", L"3", L"4", L"5",
                                         L"6", L"7"}));
    expect_boxes_apart_and_inside(stub_, ticks, 0, 500);
}

TEST_F(TickLayout, LinearExponentGroupsOfThree) {
    struct Case {
        double max;
        const wchar_t* suffix;
    } cases[] = {
        {5e9, L"e+09"}, {0.0005, L"e-06"}, {5e-5, L"e-06"}, {2e-4, L"e-06"}, {3e8, L"e+06"}};
    // Exponents are multiples of three, with up to three digits left in front: 3e8 is shown in
    // units of e+06, reaching 300, and 2e-4 in units of e-06, reaching 200.
    for (const Case& c : cases) {
        values_.GenerateLinear(stub_, 0, 500, 0.0, c.max, 0);
        const Ticks& ticks = values_.GetTicks();
        EXPECT_GE(ticks.size(), 3u) << c.max;
        for (const AxeValue& t : ticks) {
            // Zero is written without an exponent, whatever group the other labels use.
            if (t.text == L"0")
                continue;
            EXPECT_TRUE(t.text.ends_with(c.suffix))
                << testing::PrintToString(t.text) << " for " << c.max;
        }
        expect_boxes_apart_and_inside(stub_, ticks, 0, 500);
    }
}

TEST_F(TickLayout, VerticalAxisLabelsItsEnds) {
    // Vertical: the minimum at the larger y. The ends 0.25 and 2.55 are labelled at the axis
    // ends with the decimals they need; the step of 0.2 alone would need one.
    values_.GenerateLinear(stub_, 300, 0, 0.25, 2.55, 0);
    const Ticks& ticks = values_.GetTicks();
    // A step of 0.2 is about 26 pixels here. The ends are 0.15 away from 2.40 and 0.40, about 20
    // pixels, so lines of 12 pixels fit between them. Two decimals, needed for 0.25 and 2.55, are
    // used for every label so that they agree.
    EXPECT_EQ(
        texts_by_pixel(ticks),
        (std::vector<std::wstring>{L"2.55", L"2.40", L"2.20", L"2.00", L"1.80", L"1.60", L"1.40",
                                   L"1.20", L"1.00", L"0.80", L"0.60", L"0.40", L"0.25"}));
    // The maximum's label is the last entry of the list, although it stands at the top. Its box
    // starts at 0 instead of being centred there.
    EXPECT_EQ(ticks.back().pixel, 0);
    EXPECT_EQ(ticks.back().labelPos, 0);
    expect_boxes_apart_and_inside(stub_, ticks, 300, 0);

    // A tick sticking out at the bottom takes the minimum's place: 0.4 lies 4 pixels above it.
    values_.GenerateLinear(stub_, 300, 0, 0.37, 2.6, 0);
    const std::vector<std::wstring> texts = texts_by_pixel(values_.GetTicks());
    // Centred on pixel 296 the box of 0.40 would reach 302, past the axis end at 300, so it
    // becomes the end label and 0.37 is not shown.
    EXPECT_EQ(texts.back(), L"0.40");
    EXPECT_EQ(texts.front(), L"2.60");
    expect_boxes_apart_and_inside(stub_, values_.GetTicks(), 300, 0);
}

TEST_F(TickLayout, FallbackShowsMinimumZeroAndMaximum) {
    values_.SetFallback(true);
    // 60 pixels: room for one label only.
    values_.GenerateLinear(stub_, 0, 60, -2.0, 3.0, 0);
    const Ticks& ticks = values_.GetTicks();
    // An assertion that ends the test, because the entries are indexed below.
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0].pixel, 0);
    // Zero is 2 units into a range of 5, and 2 / 5 of 60 pixels is 24.
    EXPECT_EQ(ticks[1].pixel, 24);
    EXPECT_TRUE(ticks[1].major);
    EXPECT_EQ(ticks[2].pixel, 60);
}

TEST_F(TickLayout, LogarithmicDecadesByRoom) {
    struct Case {
        int width;
        std::set<std::wstring> labels;
    } cases[] = {
        {2000, {L"1", L"2", L"5", L"10", L"20", L"50", L"100", L"200", L"500", L"1000"}},
        {160, {L"1", L"10", L"100", L"1000"}},
        {80, {L"1", L"100"}},
    };
    // A range of 1..1000 has three decades. At 2000 pixels each has 667 and gets 1, 2 and 5; at
    // 160 each has 53 and gets its power of ten; at 80 each has 27, so every second power is
    // labelled and 1000 falls out of the pattern.
    for (const Case& c : cases) {
        // The map is built anew for each width, since its pixels must match the ends given to the
        // generator.
        LogPixels map(1, 1000, 0, c.width);
        values_.GenerateLog(stub_, 0, c.width, 1, 1000, &map.pixel);
        const std::vector<std::wstring> texts = texts_of(values_.GetTicks());
        EXPECT_EQ(std::set<std::wstring>(texts.begin(), texts.end()), c.labels) << c.width;
        // The set above hides repeated labels; comparing the counts shows them.
        EXPECT_EQ(texts.size(), c.labels.size()) << c.width;
        expect_boxes_apart_and_inside(stub_, values_.GetTicks(), 0, c.width);
    }
}

TEST_F(TickLayout, LogarithmicRangesWithoutRoomOrLogarithmGiveNoTicks) {
    LogPixels map(1, 1000, 0, 10);
    // Ten pixels cannot hold even a pair of labels, so the list stays empty although the range is
    // valid.
    values_.GenerateLog(stub_, 0, 10, 1, 1000, &map.pixel);
    EXPECT_TRUE(values_.GetTicks().empty());
    // The map still belongs to the 10 pixel axis. That does not matter for this and the next
    // calls, as their ranges have to be refused.
    values_.GenerateLog(stub_, 0, 500, 0, 1000, &map.pixel);
    EXPECT_TRUE(values_.GetTicks().empty());
    values_.GenerateLog(stub_, 0, 500, -5, 1000, &map.pixel);
    EXPECT_TRUE(values_.GetTicks().empty());
    // The smallest positive double. It passes a plain test for "above zero", so this case needs a
    // refusal of its own.
    values_.GenerateLog(stub_, 0, 500, 4.9e-324, 1000, &map.pixel);
    EXPECT_TRUE(values_.GetTicks().empty());
}

TEST_F(TickLayout, MeasuringContextThatAnswersZeroStillEnds) {
    // A label size of 0 sets no limit to the number of labels and no distance between boxes. The
    // test asks only that each generator comes to an end and still produces ticks.
    test::FixedWidthMeasure zero(0, 0);
    values_.GenerateLinear(zero, 0, 500, 0.0, 1.0, 0);
    EXPECT_FALSE(values_.GetTicks().empty());
    LogPixels map(1, 1000, 0, 500);
    values_.GenerateLog(zero, 0, 500, 1, 1000, &map.pixel);
    EXPECT_FALSE(values_.GetTicks().empty());
    values_.GenerateElapsedTime(zero, 0, 500, 0, 7200);
    EXPECT_FALSE(values_.GetTicks().empty());
}

TEST_F(TickLayout, OrderIndexLabelsAndHalf) {
    // A range from 0 gets "1/2" in front of the whole orders; the second call starts at 1 and has
    // none.
    values_.GenerateOrderIndex(stub_, 0, 500, 0.0, 5.5);
    EXPECT_EQ(texts_by_pixel(values_.GetTicks()),
              (std::vector<std::wstring>{L"1/2", L"1", L"2", L"3", L"4", L"5"}));
    expect_boxes_apart_and_inside(stub_, values_.GetTicks(), 0, 500);
    values_.GenerateOrderIndex(stub_, 0, 500, 1.0, 5.5);
    EXPECT_EQ(texts_by_pixel(values_.GetTicks()),
              (std::vector<std::wstring>{L"1", L"2", L"3", L"4", L"5"}));
}

TEST_F(TickLayout, ElapsedTimeStepsFromTheTable) {
    // Room for 5 labels ("88888" is 40 pixels): the raw step 1440 s becomes 1800 s. The
    // start's label is the low end's, centred on the axis start; the end's, moved inside,
    // would overlap the one before it and is left out.
    values_.GenerateElapsedTime(stub_, 0, 230, 0, 7200);
    const Ticks& ticks = values_.GetTicks();
    // The expected texts come from the same formatting function as the labels, so this checks the
    // chosen times and not how a time is written.
    EXPECT_EQ(texts_by_pixel(ticks),
              (std::vector<std::wstring>{format_time_axis_value(0, 3, 2),
                                         format_time_axis_value(1800, 3, 2),
                                         format_time_axis_value(3600, 3, 2),
                                         format_time_axis_value(5400, 3, 2)}));
    expect_boxes_apart_and_inside(stub_, ticks, 0, 230);
    // The kind set by the last generator call; it is also part of the cache key.
    EXPECT_EQ(values_.GetKind(), AxeValues::kElapsedTime);
}

TEST_F(TickLayout, DateTimeStepsFromTheMinimumsDayBoundary) {
    r6600::FILETIME base = 0;
    ASSERT_TRUE(r6600::fields_to_filetime({2024, 3, 10, 0, 0, 0}, base));
    // The range is in seconds counted from base, midnight of 10 March, so it runs from 03:00 that
    // day to 03:00 two days later.
    const double min = 3 * 3600, max = min + 2 * 86400;
    // Vertical, 160 pixels, lines of 12: room for 8 labels, so the raw step is 6 hours.
    values_.GenerateDateTime(stub_, 160, 0, min, max, base);
    const Ticks& ticks = values_.GetTicks();
    // Widened before multiplying: an hour in FILETIME units is 36 000 000 000, too much for 32
    // bits.
    const int64_t hour = int64_t(r6600::kFiletimeUnitsPerSecond) * 3600;
    std::vector<std::wstring> inner;
    for (const AxeValue& t : ticks) {
        // Ticks on the two end pixels belong to the date-and-time blocks and are left out of this
        // comparison.
        if (t.pixel != 160 && t.pixel != 0)
            inner.push_back(t.text);
    }
    // Ticks at whole 6 hours from midnight, none before the minimum (03:00), and only those
    // between the two date-and-time blocks.
    std::vector<std::wstring> expected;
    // k counts steps of 6 hours from midnight, so the labels run from 12:00 on the first day to
    // 18:00 on the second. The ticks at 6 and 48 hours lie only 3 hours, or 10 pixels, from an
    // end, where the blocks stand.
    for (int k = 2; k <= 7; ++k)
        expected.push_back(format_time_axis_label(base + r6600::FILETIME(6 * k * hour), 2));
    EXPECT_EQ(inner, expected);
    const std::vector<std::wstring> all = texts_of(ticks);
    const r6600::FILETIME t_min = base + 3 * hour, t_max = t_min + 48 * hour;
    // Date and clock are separate labels at each end, so each of the four texts must be found by
    // itself.
    for (const std::wstring& end : {format_filetime_date(t_min), format_filetime_clock(t_min),
                                    format_filetime_clock(t_max), format_filetime_date(t_max)})
        EXPECT_NE(std::find(all.begin(), all.end(), end), all.end());
    expect_boxes_apart_and_inside(stub_, ticks, 160, 0);
}

TEST_F(TickLayout, UnusableRangesGiveEmptyListsThatStayCached) {
    values_.GenerateLinear(stub_, 0, 500, 0.0, 1.0, 0);
    ASSERT_FALSE(values_.GetTicks().empty());
    // An axis without length: the old ticks must go, not stay on from the previous call.
    values_.GenerateLinear(stub_, 100, 100, 0.0, 1.0, 0);
    EXPECT_TRUE(values_.GetTicks().empty());
    values_.GenerateLinear(stub_, 0, 500, 1.0, 0.0, 0);
    EXPECT_TRUE(values_.GetTicks().empty());
    // The refused range is remembered like a good one, so asking again does not repeat the work.
    // It has replaced the key of the first range, as the next line shows.
    EXPECT_TRUE(values_.IsCached(0, 500, 1.0, 0.0, AxeValues::kLinear));
    EXPECT_FALSE(values_.IsCached(0, 500, 0.0, 1.0, AxeValues::kLinear));
    // Drops the key, so even the same arguments are a miss afterwards.
    values_.Invalidate();
    EXPECT_FALSE(values_.IsCached(0, 500, 1.0, 0.0, AxeValues::kLinear));
}

TEST(TickLayoutFonts, RealFontsKeepBoxesApartAndInside) {
    gfx::DrawContext dc;
    dc.SelectFont(gfx::Font::FromPoints(L"Arial", 10));
    // The measure uses the context's selected font, so the font is chosen before any generator
    // runs.
    DrawContextMeasure m(dc);
    AxeValues values;
    struct Linear {
        int first, last;
        double min, max;
    } linear[] = {{0, 500, 0, 1},      {0, 500, -3, 7}, {0, 500, 0, 5e9},    {0, 500, 0, 0.0005},
                  {300, 0, 0.37, 2.6}, {0, 140, 0, 1},  {400, 20, -100, 100}};
    // Real widths differ from the stub's, so the number of ticks has only a lower bound here and
    // the layout rule carries the test. The last range lies on an axis from 400 to 20, so neither
    // end is at pixel 0.
    for (const Linear& c : linear) {
        values.GenerateLinear(m, c.first, c.last, c.min, c.max, 0);
        EXPECT_GE(values.GetTicks().size(), 2u) << c.min << ".." << c.max;
        expect_boxes_apart_and_inside(m, values.GetTicks(), c.first, c.last);
    }
    for (int width : {2000, 160, 80}) {
        LogPixels map(1, 1000, 0, width);
        values.GenerateLog(m, 0, width, 1, 1000, &map.pixel);
        EXPECT_GE(values.GetTicks().size(), 2u) << width;
        expect_boxes_apart_and_inside(m, values.GetTicks(), 0, width);
    }
    values.GenerateOrderIndex(m, 0, 500, 0, 5.5);
    // "1/2" and the orders 1 to 5.
    EXPECT_EQ(values.GetTicks().size(), 6u);
    expect_boxes_apart_and_inside(m, values.GetTicks(), 0, 500);
    values.GenerateElapsedTime(m, 0, 230, 0, 7200);
    EXPECT_FALSE(values.GetTicks().empty());
    expect_boxes_apart_and_inside(m, values.GetTicks(), 0, 230);
    r6600::FILETIME base = 0;
    ASSERT_TRUE(r6600::fields_to_filetime({2024, 3, 10, 0, 0, 0}, base));
    values.GenerateDateTime(m, 200, 0, 3 * 3600, 3 * 3600 + 2 * 86400, base);
    EXPECT_GT(values.GetTicks().size(), 4u);
    expect_boxes_apart_and_inside(m, values.GetTicks(), 200, 0);
    // The same two days on a horizontal axis, where the width of the date and clock texts limits
    // the labels instead of the line height.
    values.GenerateDateTime(m, 0, 600, 3 * 3600, 3 * 3600 + 2 * 86400, base);
    EXPECT_FALSE(values.GetTicks().empty());
    expect_boxes_apart_and_inside(m, values.GetTicks(), 0, 600);
}

}  // namespace
