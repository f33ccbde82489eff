#pragma once
// What the graph page asks of the analyser's project holder: the measurement buffers of the
// actual and of the history set, the history's time span and reading times, the project's
// folder, and the changes of the actual set (add, remove, change type, swap). The page may work without a source (animation modules):
// then the loads add nothing and the changes do nothing.
//
// The screens implement it over the engine's project holder (modules/holder_page_source.h).
// UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/filetime.h"

namespace r6600 {
class DataBuffer;
class DataCell;
}  // namespace r6600

class GraphPageSource {
  public:
    virtual ~GraphPageSource() = default;
    virtual std::vector<r6600::DataBuffer*> ActualSetBuffers() const = 0;
    virtual std::vector<r6600::DataBuffer*> HistorySetBuffers() const = 0;
    // The earliest and latest reading time over the history set (start all bits set and end
    // 0 when there is none).
    virtual void HistoryTimeSpan(r6600::FILETIME& first, r6600::FILETIME& last) const = 0;
    virtual bool KeepsHistory() const = 0;
    // Whether the project keeps a trend by the module's mode; false unless the source says.
    virtual bool HasTrend() const { return false; }
    // result becomes the earliest reading time of the history set after t when that is
    // earlier than result (the latest before t when that is later).
    virtual void NextReadingTime(r6600::FILETIME t, r6600::FILETIME& result) const = 0;
    virtual void PreviousReadingTime(r6600::FILETIME t, r6600::FILETIME& result) const = 0;
    // The folder (directory "/" name) of the project that holds the history's readings: a
    // history folder's own, else the open project's; empty without one.
    virtual std::wstring ProjectPath() const = 0;
    // Deletes the reading of that time from every buffer of the history set whose newest
    // record is of that time, whether a graph shows the buffer or not.
    virtual void DeleteReadingAt(r6600::FILETIME time) = 0;
    virtual r6600::DataBuffer* AddMeasurement(const r6600::DataCell& cell, uint32_t afterId,
                                              const std::wstring& name) = 0;
    virtual void RemoveMeasurement(uint32_t itemId) = 0;
    // keepName false renames the measurement after its new type.
    virtual r6600::DataBuffer* ReplaceMeasurement(const r6600::DataCell& cell, uint32_t itemId,
                                                  bool keepName) = 0;
    virtual void SwapMeasurements(uint32_t idA, uint32_t idB) = 0;
};
