#pragma once
// The common base of the buffers that hold the amplitudes and phases (degrees) of the half
// order and the orders 1 to 10 of the running speed (element 0 the half order, element k
// order k): order analysis (storage/data_buffer_orda.h) and filtered orbits
// (storage/data_buffer_forbit.h). It keeps the scale of their graphs and builds their trend
// rows.
//
// Trend: four columns per order and amplitude/phase pair, for element k and pair p at
// 4 (k x pairs + p) to 4 (k x pairs + p) + 3: amplitude, phase and the Cartesian pair.
// Locking as DataBuffer.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "storage/data_buffer.h"

namespace r6600 {

class TrendRowStore;

// The largest valid value of the arrays (values holding no value skipped); 1.0 when that is
// not above 0 or nothing is valid. The scale of order graphs.
double order_scale_maximum(std::initializer_list<const double*> arrays, size_t count);

class DataBufferOrders : public DataBuffer {
  public:
    static constexpr int32_t kOrders = 11;

    double scaleMaximum = 1.0;

    void SetLength(int32_t) override {}
    bool LoadReference(std::wstring_view) override { return true; }
    bool HasValueArray() const override { return true; }
    int32_t GetTrendColumnCount() const override {
        return 2 * static_cast<int32_t>(trendArrays_.size()) * kOrders;
    }
    // A row of the live trend store from the current arrays; nothing without a store.
    void AppendTrendRow() override;
    // A row of the history store per indexed record, read by ReadTrendArrays; a record that
    // cannot be read keeps its row, without values. Nothing without a store.
    void RebuildTrend() override;

  protected:
    static constexpr size_t kOrderCount = kOrders;
    using OrderArray = std::array<double, kOrders>;

    DataBufferOrders();

    // The trend arrays of a stored record, one per trend array; false when the record
    // cannot be read.
    virtual bool ReadTrendArrays(const DataRecordIndexEntry& entry,
                                 std::span<OrderArray> arrays) = 0;

    // The amplitude and phase arrays of the trend in pair order (amplitude, phase,
    // amplitude, ...), bound by the class's constructor; not owned, members of the class.
    std::vector<const double*> trendArrays_;

  private:
    // The columns of every order from the arrays (in pair order).
    void SetOrderColumns(TrendRowStore& store, std::span<const double* const> arrays) const;
};

}  // namespace r6600
