#pragma once
// The trend table of a measurement buffer: for every record the buffer appends, one entry
// with the record's time, its seconds from time zero and its speed, and for each of a few
// value series (rows) one value; per row and for the speed the smallest and largest value,
// so that a trend graph scales its axes without a scan. Also the scrolling time window of a
// trend graph, which drops the entries it can no longer show.
//
// Layout: rows are the value series, entries (columns) are the times; row r, entry i is
// GetValue(r, i), entry 0 the oldest. The store holds at most `capacity` entries; when it is
// full the next Append drops all but the newest `keep` entries first.
//
// Use: Setup (keep, capacity, rows) once; then per record Append (its header), followed by
// SetValue (row, value) for every row. Time zero is taken from the process-wide
// TrendStartTime when the first entry arrives after Setup (SetupAt gives it directly).
//
// Values and speeds at or above the largest double are "no value": they are stored, but
// the minima and maxima count only values below it (NaN never counts); the minimum and
// maximum of a series without any counted value are the largest double and its negative.
//
// Threads: the store has no lock. It belongs to one buffer, whose lock serialises every
// call (the start time it reads has its own lock).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/filetime.h"
#include "core/unit.h"

namespace r6600 {

class DataRecordHeader;

class TrendRowStore {
  public:
    // Empty: nothing allocated, every count 0.
    TrendRowStore() = default;

    // Frees the old content and arms the take-over of time zero at the next Append. With
    // rows 0 nothing else happens (the store stays empty and Append does nothing). Otherwise
    // the capacity becomes keep + 1 when keep is not below it; the arrays are allocated for
    // the capacity, the extremes reset and the unit becomes no unit.
    void Setup(uint32_t keep, uint32_t capacity, uint32_t rows);
    // As Setup, then time zero is the given time (no take-over, also for rows 0).
    void SetupAt(uint32_t keep, uint32_t capacity, uint32_t rows, FILETIME referenceTime);
    // Releases every array; all counts 0.
    void Free();
    // Allocates one mark per entry (cleared as entries are appended).
    void EnableMarks();

    // Adds the entry of one record: its time (header bytes 4-11) and speed (bytes 41-48).
    // A full store first drops all but the newest `keep` entries. The new entry's values
    // are "no value" until SetValue. Nothing happens in a store without arrays.
    void Append(const DataRecordHeader& header);
    // The row's value of the last appended entry; widens the row's extremes when the value
    // is below the largest double. Ignored without an entry or for a row out of range.
    void SetValue(uint32_t row, double value);
    // Removes the n oldest entries and recomputes every extreme from those that remain;
    // n at least the entry count empties the store and leaves the extremes as they were.
    void DropFront(uint32_t n);
    // Entry count 0; extremes and arrays stay.
    void Clear();
    // Sets the mark of the newest entry whose time equals the given time; nothing without
    // marks or without such an entry.
    void Mark(FILETIME time);
    // A short status text of the store's writer (the save regulator's "  saved/checked").
    void SetStatusText(std::wstring text) { statusText_ = std::move(text); }
    const std::wstring& GetStatusText() const { return statusText_; }

    // The window a scrolling trend graph shows. With no entries nothing changes. A length
    // (100-ns units) of 0 or less gives the whole trend: start and end the first and last
    // entries' times (a single entry: end = start + 1 ms) with their seconds. Otherwise,
    // while the given end lies before the last entry: a window not yet opened (end seconds
    // 0) opens at time zero with the given length; an open one advances by a third of its
    // length (at least one unit) as many times as needed. Entries before the window's
    // start are then dropped. startSeconds and endSeconds are seconds from time zero.
    void GetTimeWindow(FILETIME& windowStart, FILETIME& windowEnd, double& startSeconds,
                       double& endSeconds, int64_t length);

    // The oldest value of the row that holds a value; the largest double (or 0) when none
    // or for a row out of range.
    double FirstValidValue(uint32_t row) const;
    double FirstValidValueOrZero(uint32_t row) const;
    // The row's minimum and maximum and false; when either is "no value" (nothing counted,
    // or a row out of range), 0 and 0.7 and true.
    bool GetRowRange(uint32_t row, double& minimum, double& maximum) const;

    // --- Contents -------------------------------------------------------------------
    uint32_t GetRowCount() const { return rowCount_; }
    uint32_t GetEntryCount() const { return entryCount_; }
    uint32_t GetCapacity() const { return capacity_; }
    uint32_t GetKeep() const { return keep_; }
    FILETIME GetReferenceTime() const { return referenceTime_; }
    // Entry accessors; the index must be below the entry count.
    FILETIME GetTime(uint32_t entry) const { return times_[entry]; }
    double GetSeconds(uint32_t entry) const { return seconds_[entry]; }
    double GetSpeed(uint32_t entry) const { return speeds_[entry]; }
    double GetValue(uint32_t row, uint32_t entry) const {
        return values_[static_cast<size_t>(row) * capacity_ + entry];
    }
    bool IsMarked(uint32_t entry) const { return !marks_.empty() && marks_[entry] != 0; }
    double GetRowMinimum(uint32_t row) const { return rowMinimum_[row]; }
    double GetRowMaximum(uint32_t row) const { return rowMaximum_[row]; }
    // A row's values and the speeds, one per entry from the oldest on (GetEntryCount of
    // them); null for a row out of range or a store without arrays.
    const double* GetRowValues(uint32_t row) const {
        return row < rowCount_ && capacity_ != 0 ? values_.data() + size_t(row) * capacity_
                                                 : nullptr;
    }
    const double* GetSpeeds() const { return speeds_.empty() ? nullptr : speeds_.data(); }
    // The entries' seconds and marks the same way; null without arrays (marks: without
    // marks).
    const double* GetSecondsValues() const { return seconds_.empty() ? nullptr : seconds_.data(); }
    const uint8_t* GetMarkValues() const { return marks_.empty() ? nullptr : marks_.data(); }
    double GetSpeedMinimum() const { return speedMinimum_; }
    double GetSpeedMaximum() const { return speedMaximum_; }
    // Armed by Setup until the next Append takes time zero over.
    bool TakesStartTime() const { return takeStart_; }

    Unit unit = kUnitEmpty;  // of the values; Setup resets it
    std::string text;        // the owner's caption; the store itself never reads it

  private:
    void RecomputeExtremes();
    double* Row(uint32_t row) { return values_.data() + static_cast<size_t>(row) * capacity_; }

    bool takeStart_ = false;
    uint32_t rowCount_ = 0;
    FILETIME referenceTime_ = 0;
    std::vector<FILETIME> times_;     // [capacity]
    std::vector<double> seconds_;     // [capacity]
    std::vector<double> speeds_;      // [capacity]
    std::vector<double> values_;      // [rowCount][capacity], row-major
    std::vector<double> rowMinimum_;  // [rowCount]
    std::vector<double> rowMaximum_;  // [rowCount]
    std::vector<uint8_t> marks_;      // [capacity] once enabled
    std::wstring statusText_;
    double speedMinimum_ = 0.0;
    double speedMaximum_ = 0.0;
    uint32_t entryCount_ = 0;
    uint32_t lastIndex_ = 0;
    uint32_t keep_ = 0;
    uint32_t capacity_ = 0;
};

}  // namespace r6600
