/*
 * Converts view indices between x scales by going through x: old index times old step plus old
 * offset, minus the new offset, divided by the new step. Rescaling therefore reads the old step
 * and offset before storing the new ones. Results pass through saturating conversions, and the
 * range and cursor are then fitted to the existing indices, mostly by Clamp, which ends in
 * LimitCursor.
 */
#include "storage/sample_window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace r6600 {

namespace {

// A step that maps x values to indices.
bool usable_step(double step) {
    return step > 0.0 && std::isfinite(step);
}

// An index from a double that is already rounded or truncated: limited to the int32 range,
// NaN gives 0.
int32_t to_index(double x) {
    // NaN fails both comparisons below and would reach the cast, which is defined only for values
    // that fit.
    if (std::isnan(x))
        return 0;
    if (x <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (x >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(x);
}

int32_t round_index(double x) {
    return to_index(std::round(x));
}

int32_t trunc_index(double x) {
    return to_index(std::trunc(x));
}

}  // namespace

void SampleWindow::LimitCursor() {
    if (cursor > highest)
        cursor = highest;
    // The lower limit is applied last and wins: with no values highest is -1, and the cursor ends
    // at 0.
    if (cursor < lowest)
        cursor = lowest;
}

void SampleWindow::Reset(int32_t n, double newStep, double newOffset) {
    count = n;
    first = lowest = 0;
    last = highest = n - 1;
    if (newStep != step || newOffset != offset) {
        if (usable_step(newStep)) {
            // With offsets 0 and the step going from 0.5 to 0.25, cursor 10 (x = 5) becomes 20 and
            // a span of 8 becomes 16.
            cursor = trunc_index((cursor * step + offset - newOffset) / newStep + 0.5);
            span = round_index(step / newStep * span);
        }
        step = newStep;
        offset = newOffset;
    }
    LimitCursor();
}

void SampleWindow::SetScale(int32_t n, double newStep, double newOffset) {
    if (first == lowest && last == highest) {
        Reset(n, newStep, newOffset);
        return;
    }
    count = n;
    highest = n - 1;
    lowest = 0;
    if (newStep != step || newOffset != offset) {
        if (usable_step(newStep)) {
            span = trunc_index(step / newStep * span);
            cursor = trunc_index((cursor * step + offset - newOffset) / newStep + 0.5);
            first = trunc_index((first * step + offset - newOffset) / newStep);
            // The start is cut down and the end pushed up, so the old x range stays covered:
            // 10..20 at step 1 becomes 3..7 at step 3 (3.33 and 6.67).
            last = trunc_index((last * step + offset - newOffset) / newStep + 0.999);
            if (first >= last)
                last = first + 1;
        }
        step = newStep;
        offset = newOffset;
    }
    Clamp();
}

void SampleWindow::ZoomOutAroundCursor(SampleWindow& window) {
    // In 64 bits: twice a window near the int32 limits must not overflow.
    const int64_t w = int64_t(window.last) - window.first;
    int64_t first = int64_t(window.cursor) - w;
    int64_t last = int64_t(window.cursor) + w;
    if (last > window.highest) {
        // The excess moves to the other side: 80..95 with the cursor at 90 and highest 99 gives
        // 75..105, then 69..99.
        first -= last - window.highest;
        last = window.highest;
    }
    if (first < window.lowest) {
        last += window.lowest - first;
        first = window.lowest;
    }
    // The shift to the right above can pass highest again when the doubled range is wider than
    // what exists.
    window.last = int32_t(std::min<int64_t>(last, window.highest));
    window.first = int32_t(std::max<int64_t>(first, window.lowest));
}

void SampleWindow::Clamp() {
    const bool cursorInside = cursor >= lowest && cursor <= highest;
    if (first >= lowest && last <= highest && cursorInside)
        return;
    if (first < lowest && last >= highest) {
        first = lowest;
        last = highest;
    } else if (last > highest) {
        // first is shifted before last is overwritten, since the shift needs the old last: 90..110
        // with highest 99 becomes 79..99.
        first += highest - last;
        last = highest;
        if (first < lowest)
            first = lowest;
    } else if (first < lowest) {
        last = std::min(highest, last + lowest - first);
        first = lowest;
    }
    LimitCursor();
}

void SampleWindow::FollowCursor() {
    const int32_t length = last - first;
    if (cursor < first) {
        // The cursor lands in the middle: 40..60 with the cursor at 30 becomes 20..40.
        first = cursor - length / 2;
        last = first + length;
        Clamp();
    } else if (cursor > last) {
        last = cursor + length / 2;
        first = last - length;
        Clamp();
    }
    // Clamp may have shifted the range, so the cursor is limited to the existing indices first,
    // then to the visible ones.
    LimitCursor();
    if (cursor > last)
        cursor = last;
    if (cursor < first)
        cursor = first;
}

void SampleWindow::CentreCursor() {
    if (cursor >= first && cursor <= last)
        return;
    // In 64 bits: last - first of a wide window does not fit an int32; the middle does.
    cursor = static_cast<int32_t>(int64_t{first} + (int64_t{last} - first) / 2);
}

void SampleWindow::SyncFrom(const SampleWindow& other) {
    if (!usable_step(step))
        return;
    const double largerStep = std::max(step, other.step);
    const double highX = offset + highest * step;
    const double otherHighX = other.offset + other.highest * other.step;
    const double lowX = offset + lowest * step;
    const double otherLowX = other.offset + other.lowest * other.step;
    // Both ends must agree within the coarser step; otherwise the visible range stays and just the
    // span and cursor are taken over.
    if (largerStep >= std::fabs(highX - otherHighX) && largerStep >= std::fabs(lowX - otherLowX)) {
        first = round_index((other.first * other.step + other.offset - offset) / step);
        last = round_index((other.last * other.step + other.offset - offset) / step);
    }
    span = round_index(other.span * other.step / step);
    cursor = trunc_index((other.cursor * other.step + other.offset - offset) / step + 0.5);
    LimitCursor();
}

void SampleWindow::SetRange(double x1, double x2) {
    if (!usable_step(step))
        return;
    // Both ends go to the nearest index: at step 0.5 and offset 0, x 2.0..7.1 gives 4..14.
    first = round_index((x1 - offset) / step);
    last = round_index((x2 - offset) / step);
    Clamp();
}

}  // namespace r6600
