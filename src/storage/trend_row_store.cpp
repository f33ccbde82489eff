/*
 * Keeps the trend table in flat arrays that are allocated once per Setup, with the oldest entry
 * always at index 0. Append opens an entry at the end and SetValue fills its rows, so the values
 * of a record must be set before the next Append. There is no ring: when room is needed, DropFront
 * shifts the remaining entries down in every array, which keeps indices and times in step. The
 * extremes are only widened while entries arrive and are rebuilt by a scan after a shift.
 */
#include "storage/trend_row_store.h"

#include <algorithm>
#include <cfloat>

#include "core/data_record_header.h"
#include "core/definitions.h"
#include "storage/trend_start_time.h"

namespace r6600 {
namespace {

// Only values below the largest double count for the extremes (NaN never does).
bool counts(double value) {
    return value < DBL_MAX;
}

void widen(double value, double& minimum, double& maximum) {
    if (!counts(value))
        return;
    minimum = std::min(minimum, value);
    maximum = std::max(maximum, value);
}

}  // namespace

void TrendRowStore::Setup(uint32_t keep, uint32_t capacity, uint32_t rows) {
    Free();
    takeStart_ = true;
    if (rows == 0)
        return;
    // Keeps keep + 1 below from wrapping to 0.
    if (keep == UINT32_MAX)
        keep = UINT32_MAX - 1;
    // Capacity must exceed keep, or a full store would drop capacity - keep = 0 entries and Append
    // would write past the arrays.
    if (keep >= capacity)
        capacity = keep + 1;
    keep_ = keep;
    capacity_ = capacity;
    rowCount_ = rows;
    times_.assign(capacity, 0);
    seconds_.assign(capacity, 0.0);
    speeds_.assign(capacity, DBL_MAX);
    values_.assign(static_cast<size_t>(rows) * capacity, DBL_MAX);
    rowMinimum_.assign(rows, DBL_MAX);
    rowMaximum_.assign(rows, -DBL_MAX);
    speedMinimum_ = DBL_MAX;
    speedMaximum_ = -DBL_MAX;
    unit = kUnitEmpty;
}

void TrendRowStore::SetupAt(uint32_t keep, uint32_t capacity, uint32_t rows,
                            FILETIME referenceTime) {
    Setup(keep, capacity, rows);
    referenceTime_ = referenceTime;
    takeStart_ = false;
}

void TrendRowStore::Free() {
    times_ = {};
    seconds_ = {};
    speeds_ = {};
    values_ = {};
    rowMinimum_ = {};
    rowMaximum_ = {};
    marks_ = {};
    rowCount_ = 0;
    entryCount_ = 0;
    lastIndex_ = 0;
    keep_ = 0;
    capacity_ = 0;
}

void TrendRowStore::EnableMarks() {
    // Sized from the current capacity, so this has to follow Setup, whose Free discards the marks.
    marks_.assign(capacity_, 0);
}

void TrendRowStore::Append(const DataRecordHeader& header) {
    if (capacity_ == 0)
        return;
    // With keep 100 and capacity 150, the 151st Append drops the 50 oldest entries and writes at
    // index 100. Dropping in blocks spares a shift on every record.
    if (entryCount_ >= capacity_)
        DropFront(capacity_ - keep_);
    if (takeStart_) {
        TrendStartTime::Global().Get(referenceTime_);
        takeStart_ = false;
    }
    const uint32_t index = entryCount_;
    times_[index] = header.GetRecordTime();
    // The seconds are fixed here, so time zero must be settled before this line.
    seconds_[index] = filetime_seconds_between(times_[index], referenceTime_);
    speeds_[index] = header.GetSpeed();
    // After a shift or Clear this slot can still hold an earlier entry's mark, and the rows below
    // an earlier entry's values.
    if (!marks_.empty())
        marks_[index] = 0;
    for (uint32_t row = 0; row < rowCount_; ++row)
        Row(row)[index] = DBL_MAX;
    widen(speeds_[index], speedMinimum_, speedMaximum_);
    lastIndex_ = index;
    ++entryCount_;
}

void TrendRowStore::SetValue(uint32_t row, double value) {
    if (entryCount_ == 0 || row >= rowCount_)
        return;
    Row(row)[lastIndex_] = value;
    widen(value, rowMinimum_[row], rowMaximum_[row]);
}

void TrendRowStore::DropFront(uint32_t n) {
    if (n == 0)
        return;
    if (n >= entryCount_) {
        entryCount_ = 0;
        lastIndex_ = 0;
        return;
    }
    const uint32_t remaining = entryCount_ - n;
    // A forward copy is right for this overlap because the destination starts before the source.
    // Each row is shifted on its own, as rows lie capacity_ apart.
    auto shift = [n, remaining](auto* data) { std::copy(data + n, data + n + remaining, data); };
    shift(times_.data());
    shift(seconds_.data());
    shift(speeds_.data());
    if (!marks_.empty())
        shift(marks_.data());
    for (uint32_t row = 0; row < rowCount_; ++row)
        shift(Row(row));
    entryCount_ = remaining;
    // Follows the newest entry to its new place, so a SetValue after the drop still reaches it.
    lastIndex_ = remaining - 1;
    RecomputeExtremes();
}

void TrendRowStore::RecomputeExtremes() {
    speedMinimum_ = DBL_MAX;
    speedMaximum_ = -DBL_MAX;
    for (uint32_t i = 0; i < entryCount_; ++i)
        widen(speeds_[i], speedMinimum_, speedMaximum_);
    for (uint32_t row = 0; row < rowCount_; ++row) {
        rowMinimum_[row] = DBL_MAX;
        rowMaximum_[row] = -DBL_MAX;
        const double* values = Row(row);
        for (uint32_t i = 0; i < entryCount_; ++i)
            widen(values[i], rowMinimum_[row], rowMaximum_[row]);
    }
}

void TrendRowStore::Clear() {
    // Capacity, time zero and marks stay in force, so Append can go on without a new Setup,
    // widening the extremes already there.
    entryCount_ = 0;
    lastIndex_ = 0;
}

void TrendRowStore::Mark(FILETIME time) {
    if (marks_.empty())
        return;
    // Searches from the newest entry back, so of several entries with the same time only the
    // latest is marked.
    for (uint32_t i = entryCount_; i-- > 0;) {
        if (times_[i] == time) {
            marks_[i] = 1;
            return;
        }
    }
}

void TrendRowStore::GetTimeWindow(FILETIME& windowStart, FILETIME& windowEnd, double& startSeconds,
                                  double& endSeconds, int64_t length) {
    if (entryCount_ == 0)
        return;
    const FILETIME last = times_[entryCount_ - 1];
    if (length <= 0) {
        windowStart = times_[0];
        startSeconds = seconds_[0];
        if (entryCount_ == 1) {
            // A single entry would otherwise give a window of zero width.
            windowEnd = windowStart + kFiletimeUnitsPerMillisecond;
            endSeconds = filetime_seconds_between(windowEnd, referenceTime_);
        } else {
            windowEnd = last;
            endSeconds = seconds_[entryCount_ - 1];
        }
        return;
    }
    const auto span = static_cast<FILETIME>(length);
    if (windowEnd < last) {
        if (endSeconds == 0.0) {
            windowStart = referenceTime_;
            windowEnd = windowStart + span;
        }
        // Advance in steps of a third of the window, all at once: a stale end would
        // otherwise cost one pass per step, and a window shorter than 3 units none at all.
        if (windowEnd < last) {
            const FILETIME step = std::max<FILETIME>(span / 3, 1);
            // Rounds up, so the new end is at or past the last entry. With length 90, end 100 and
            // last entry 165, step is 30 and steps is (65 + 29) / 30 = 3: the end becomes 190 and
            // the start 100.
            const FILETIME steps = (last - windowEnd + step - 1) / step;
            windowEnd += steps * step;
            // Stops at 0 when the window is longer than the time before its end.
            windowStart = windowEnd > span ? windowEnd - span : 0;
        }
        startSeconds = filetime_seconds_between(windowStart, referenceTime_);
        endSeconds = filetime_seconds_between(windowEnd, referenceTime_);
    }
    uint32_t before = 0;
    // Relies on times in ascending order: the count stops at the first entry inside the window.
    // This also runs when the window did not move, using the start the caller passed in.
    while (before < entryCount_ && times_[before] < windowStart)
        ++before;
    if (before > 0)
        DropFront(before);
}

double TrendRowStore::FirstValidValue(uint32_t row) const {
    if (row >= rowCount_)
        return DBL_MAX;
    const double* values = values_.data() + static_cast<size_t>(row) * capacity_;
    for (uint32_t i = 0; i < entryCount_; ++i) {
        if (is_valid_value(values[i]))
            return values[i];
    }
    return DBL_MAX;
}

double TrendRowStore::FirstValidValueOrZero(uint32_t row) const {
    const double value = FirstValidValue(row);
    return is_valid_value(value) ? value : 0.0;
}

bool TrendRowStore::GetRowRange(uint32_t row, double& minimum, double& maximum) const {
    // A row without a counted value still has its starting extremes from Setup, and the row check
    // comes first because it guards both lookups.
    if (row < rowCount_ && is_valid_value(rowMinimum_[row]) && is_valid_value(rowMaximum_[row])) {
        minimum = rowMinimum_[row];
        maximum = rowMaximum_[row];
        return false;
    }
    minimum = 0.0;
    maximum = 0.7;
    return true;
}

}  // namespace r6600
