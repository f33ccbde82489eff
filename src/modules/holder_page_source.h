#pragma once
// HolderPageSource: the graph page's source over the engine's analyser project holder: the
// page's loads read the holder's actual and history sets, and the page's changes of the
// actual set (add, remove, change type, swap) become the holder's. The holder is borrowed
// and must outlive the source. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "graphs/graph_page_source.h"

namespace r6600 {
class AnalyserProjectHolder;
}  // namespace r6600

class HolderPageSource : public GraphPageSource {
  public:
    explicit HolderPageSource(r6600::AnalyserProjectHolder& holder) : holder_(holder) {}
    std::vector<r6600::DataBuffer*> ActualSetBuffers() const override;
    std::vector<r6600::DataBuffer*> HistorySetBuffers() const override;
    void HistoryTimeSpan(r6600::FILETIME& first, r6600::FILETIME& last) const override;
    bool KeepsHistory() const override;
    bool HasTrend() const override;
    void NextReadingTime(r6600::FILETIME t, r6600::FILETIME& result) const override;
    void PreviousReadingTime(r6600::FILETIME t, r6600::FILETIME& result) const override;
    std::wstring ProjectPath() const override;
    void DeleteReadingAt(r6600::FILETIME time) override;
    r6600::DataBuffer* AddMeasurement(const r6600::DataCell& cell, uint32_t afterId,
                                      const std::wstring& name) override;
    void RemoveMeasurement(uint32_t itemId) override;
    r6600::DataBuffer* ReplaceMeasurement(const r6600::DataCell& cell, uint32_t itemId,
                                          bool keepName) override;
    void SwapMeasurements(uint32_t idA, uint32_t idB) override;

  private:
    r6600::AnalyserProjectHolder& holder_;  // not owned
};
