#pragma once
// The buffer of order analysis (data type 9): the amplitudes and phases (degrees) of the
// half order and the orders 1 to 10 of the running speed (element 0 the half order,
// element k order k), and in the minimum/maximum averaging mode the minimum and maximum
// amplitudes. The online interface reads the amplitudes and phases as the two display
// curves.
//
// Payload: 11 amplitudes, 11 phases, then 11 minimum values and 11 maximum values when
// present (176, 264 or 352 bytes). A stored record's optional arrays are known only by its
// payload size (264 bytes or more: minimum; 352: maximum too).
//
// Trend (storage/data_buffer_orders.h): 44 columns, for element k amplitude, phase and the
// Cartesian pair at 4k to 4k + 3. Locking as DataBuffer.

#include <array>
#include <cstdint>
#include <vector>

#include "storage/data_buffer_orders.h"

namespace r6600 {

class DataFileStream;

class DataBufferOrda : public DataBufferOrders {
  public:
    DataBufferOrda();

    std::array<double, kOrders> amplitude;
    std::array<double, kOrders> phase;  // degrees
    std::vector<double> minimum;        // empty or 11 values
    std::vector<double> maximum;        // empty or 11 values

    // The channel-array list becomes amplitude and phase, then the minimum values when they
    // are not empty, and only then the maximum values when they are not empty.
    void BindArrays();

    int32_t GetPayloadSize(int32_t n) const override;
    // Older layout: 11 pairs of amplitude and phase.
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    const double* GetMainArray() const override { return amplitude.data(); }
    void OnPayloadLoaded() override;
    void ResetPayload() override;
    int32_t WritePayload(Stream& stream) override;
    // False with the optional arrays emptied when the seek fails; false (nothing read) when
    // the payload holds less than amplitudes and phases or runs past the file.
    bool ReadPayload(int32_t n) override;

  protected:
    // Amplitudes and phases of the record.
    bool ReadTrendArrays(const DataRecordIndexEntry& entry, std::span<OrderArray> arrays) override;

  private:
    enum class ReadResult { kRead, kRefused, kSeekFailed, kReadFailed };
    // The payload of an index entry into the given arrays.
    static ReadResult ReadOrders(const DataRecordIndexEntry& entry, DataFileStream& file,
                                 double* ampl, double* phaseDegrees, std::vector<double>& min,
                                 std::vector<double>& max);
};

}  // namespace r6600
