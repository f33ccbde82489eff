/*
 * Checks a window of visible indices that slides over evenly spaced values: rescaling, clamping,
 * scrolling and following another window. The tests put the window into a known state, often by
 * writing its public fields directly, call one method and compare the integer results. Both ends
 * of the window are inclusive, and an index times the step gives the position, which is what is
 * kept when the step changes. Many expected numbers pin a rounding direction, so a change of
 * rounding shows up here first.
 */
#include "storage/sample_window.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

using r6600::SampleWindow;

// Takes the highest index, not the count, hence the + 1. The fields are set after Reset, because
// Reset adjusts the cursor to the new count and step.
SampleWindow window(int32_t first, int32_t last, int32_t highest, double step = 1.0) {
    SampleWindow w;
    w.Reset(highest + 1, step, 0.0);
    w.first = first;
    w.last = last;
    w.cursor = first;
    return w;
}

TEST(SampleWindow, SetScaleKeepsTheVisibleRange) {
    SampleWindow w = window(100, 199, 999);
    w.SetScale(500, 2.0, 0.0);
    EXPECT_EQ(w.first, 50);
    EXPECT_EQ(w.last, 100);  // trunc(99.5 + 0.999)
    EXPECT_EQ(w.cursor, 50);
    EXPECT_EQ(w.highest, 499);
    EXPECT_EQ(w.step, 2.0);

    // A window that shows everything shows everything again.
    SampleWindow all = window(0, 999, 999);
    all.SetScale(500, 2.0, 0.0);
    EXPECT_EQ(all.first, 0);
    // 999 / 2 is 499.5, which the rounding above would turn into 500, one past the highest index,
    // so the end has to stop at 499.
    EXPECT_EQ(all.last, 499);
}

TEST(SampleWindow, TheExistingRangeFollowsTheCount) {
    SampleWindow w;
    w.Reset(500, 1.0, 0.0);
    EXPECT_EQ(w.GetLowest(), 0);
    EXPECT_EQ(w.GetHighest(), 499);
    w.SetScale(200, 1.0, 0.0);
    EXPECT_EQ(w.GetHighest(), 199);
    w.Reset(0, 1.0, 0.0);  // no values: nothing exists
    EXPECT_LT(w.GetHighest(), w.GetLowest());
}

TEST(SampleWindow, ClampKeepsTheLengthInsideTheValues) {
    struct Case {
        int32_t first, last, highest, wantFirst, wantLast;
    };
    // Moving keeps the length: 90..129 shows 40 indices and ends 10 past 119, so both ends go back
    // by 10.
    const Case cases[] = {
        {90, 129, 119, 80, 119},  // past the end: moved back
        {-10, 29, 119, 0, 39},    // before the start: moved forward
        {-10, 200, 119, 0, 119},  // wider than the values
        {0, 200, 119, 0, 119},    // longer than the values: cut
        {10, 20, 119, 10, 20},    // inside: unchanged
    };
    for (const Case& c : cases) {
        SampleWindow w = window(c.first, c.last, c.highest);
        w.cursor = 0;
        w.Clamp();
        EXPECT_EQ(w.first, c.wantFirst) << c.first << ".." << c.last;
        EXPECT_EQ(w.last, c.wantLast) << c.first << ".." << c.last;
    }
}

TEST(SampleWindow, ResetMovesTheCursorWithTheStep) {
    SampleWindow w = window(0, 99, 99);
    w.cursor = 30;
    w.span = 4;
    w.Reset(50, 1.0, 0.0);
    EXPECT_EQ(w.cursor, 30);
    w.Reset(20, 1.0, 0.0);
    EXPECT_EQ(w.cursor, 19);  // limited to the new values

    w.Reset(100, 1.0, 0.0);
    w.cursor = 30;
    w.Reset(100, 0.5, 0.0);
    // The position 30 * 1.0 stays, so at step 0.5 the index doubles to 60, and the span from 4 to
    // 8.
    EXPECT_EQ(w.cursor, 60);
    EXPECT_EQ(w.span, 8);
}

TEST(SampleWindow, NoIndexFromAStepThatIsNotPositive) {
    SampleWindow w = window(10, 20, 99);
    w.cursor = 15;
    w.Reset(100, 0.0, 0.0);
    EXPECT_EQ(w.cursor, 15);
    w.first = 10;
    w.last = 20;
    // Turning a position into an index divides by the step, so with step 0 the range has to stay
    // untouched.
    w.SetRange(3.0, 8.0);
    EXPECT_EQ(w.first, 10);
    EXPECT_EQ(w.last, 20);
    w.SyncFrom(window(40, 50, 99));
    EXPECT_EQ(w.first, 10);
    EXPECT_EQ(w.cursor, 15);
}

TEST(SampleWindow, SetRangeRoundsHalfAwayFromZero) {
    SampleWindow w = window(0, 99, 99, 0.5);
    w.SetRange(10.25, 20.75);
    // Rounding halves to even would give 20 here, while 41.5 becomes 42 either way, so this end is
    // the one that tells the two apart.
    EXPECT_EQ(w.first, 21);  // 20.5
    EXPECT_EQ(w.last, 42);   // 41.5
}

TEST(SampleWindow, FollowCursorScrollsToTheCursor) {
    SampleWindow w = window(0, 19, 99);
    w.cursor = 50;
    w.FollowCursor();
    // The 20 indices are placed around the cursor: 50 + 9 = 59 is the end and 59 - 19 = 40 the
    // start.
    EXPECT_EQ(w.last, 59);
    EXPECT_EQ(w.first, 40);
    w.cursor = 5;
    w.FollowCursor();
    EXPECT_EQ(w.first, 0);  // 5 - 9, clamped
    EXPECT_EQ(w.last, 19);
    EXPECT_EQ(w.cursor, 5);
}

TEST(SampleWindow, CentreCursorMovesAnOutsideCursorToTheMiddle) {
    struct Case {
        int32_t first, last, cursor, expected;
    };
    const Case cases[] = {
        {10, 20, 15, 15},  // inside: stays
        {10, 20, 10, 10},  // on either end: stays
        {10, 20, 20, 20},
        {10, 20, 9, 15},                           // before the window
        {10, 20, 21, 15},                          // after it
        {10, 19, 0, 14},                           // 10 + 9 / 2, truncated
        {-7, -2, 0, -5},                           // -7 + 5 / 2
        {5, 5, 6, 5},                              // a single visible index
        {INT32_MIN + 1, INT32_MAX, INT32_MIN, 0},  // wider than an int32 difference
    };
    for (const Case& c : cases) {
        SampleWindow w = window(0, 0, 99);
        w.first = c.first;
        w.last = c.last;
        w.cursor = c.cursor;
        // In the widest case last - first is 2^32 - 2, so the difference needs 64 bits; half of
        // it, 2^31 - 1, added to INT32_MIN + 1 gives 0.
        w.CentreCursor();
        EXPECT_EQ(w.cursor, c.expected) << c.first << ".." << c.last << " cursor " << c.cursor;
        EXPECT_EQ(w.first, c.first);
        EXPECT_EQ(w.last, c.last);
    }
}

TEST(SampleWindow, SyncFromConvertsToOwnIndices) {
    SampleWindow a = window(0, 199, 199, 0.5);  // x 0 .. 99.5
    SampleWindow b = window(10, 20, 99, 1.0);   // x 0 .. 99
    b.cursor = 15;
    b.span = 3;
    // Positions 10 to 20 become indices 20 to 40 at step 0.5. The x ranges end at 99.5 and 99 and
    // still count as the same.
    a.SyncFrom(b);
    EXPECT_EQ(a.first, 20);
    EXPECT_EQ(a.last, 40);
    EXPECT_EQ(a.cursor, 30);
    EXPECT_EQ(a.span, 6);

    // Another x range: only cursor and span follow.
    SampleWindow c = window(0, 49, 49, 1.0);
    c.SyncFrom(window(200, 300, 999, 1.0));
    EXPECT_EQ(c.first, 0);
    EXPECT_EQ(c.last, 49);
    // The other cursor stands at 200 and is limited to the highest index here.
    EXPECT_EQ(c.cursor, 49);
}

}  // namespace
