#pragma once
// The buffer of filtered orbits (data type 28): for two channels the amplitudes and phases
// (degrees) of the half order and the orders 1 to 10 of the running speed (element 0 the
// half order, element k order k).
// The channel-array list is fixed: amplitude 1, phase 1, amplitude 2, phase 2. A second view
// window of the graphs is kept but neither copied nor cleared here.
//
// Payload: the four arrays of 11 doubles in that order, 352 bytes.
//
// Trend (storage/data_buffer_orders.h): 88 columns, for element k at 8k to 8k + 7 amplitude 1,
// phase 1, their Cartesian pair, amplitude 2, phase 2, their Cartesian pair. Locking as
// DataBuffer.

#include <array>
#include <cstdint>

#include "storage/data_buffer_orders.h"

namespace r6600 {

class DataBufferFOrbit : public DataBufferOrders {
  public:
    DataBufferFOrbit();

    std::array<double, kOrders> amplitude1;
    std::array<double, kOrders> phase1;  // degrees
    std::array<double, kOrders> amplitude2;
    std::array<double, kOrders> phase2;  // degrees
    SampleWindow view2;                  // a second view window of the graphs

    int32_t GetPayloadSize(int32_t n) const override { return n < 0 ? 0 : 32 * n; }
    // Older layout: 11 groups of amplitude 1, phase 1, amplitude 2, phase 2.
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    const double* GetMainArray() const override { return amplitude1.data(); }
    void OnPayloadLoaded() override;
    void ResetPayload() override;
    int32_t WritePayload(Stream& stream) override;
    // True, with the previous payload kept, when the seek fails; false (nothing read) when
    // the payload holds less than the four arrays or runs past the file.
    bool ReadPayload(int32_t n) override;

  protected:
    // The record's four arrays of its data length, at most 11 values each; values not read
    // hold no value.
    bool ReadTrendArrays(const DataRecordIndexEntry& entry, std::span<OrderArray> arrays) override;

  private:
    // The four arrays in stored order.
    std::array<double*, 4> Arrays() {
        return {amplitude1.data(), phase1.data(), amplitude2.data(), phase2.data()};
    }
};

}  // namespace r6600
