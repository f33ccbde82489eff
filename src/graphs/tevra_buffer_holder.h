#pragma once
// TevraBufferHolder: the fault-source module's own stand-alone expert buffer (data type
// 23), rebuilt from the module's settings record whenever its panel is made.
//
// The settings record is 28 bytes, little-endian: size (int32), channel (uint8 and 3 unused
// bytes), count (int32), the velocity's lower frequency and limit coefficient, the
// acceleration's lower frequency and limit coefficient (float32 each). It arrives as its
// first 16 bytes, the next 8 and the last value (the acceleration coefficient); its fields go into
// the definition's typed settings.
//
// Used under the lock of the owning module (the buffer's own lock for its data).

#include <array>
#include <cstdint>
#include <vector>

#include "storage/data_buffer_ptr.h"

namespace r6600 {
class DataBufferTevra;
class Unit;
}  // namespace r6600

class TevraBufferHolder {
  public:
    TevraBufferHolder() = default;

    // A new buffer of a copy of the program's default definition with type 23 and the
    // record's settings (item id 0), its four sub-buffers following it and its data reset.
    void CreateBuffer(const std::array<uint8_t, 16>& head, const std::array<uint8_t, 8>& middle,
                      float accCoef);
    // The unit into the measured unit of the buffer's definition and of its first three
    // sub-buffers (where they have one).
    void SetVelocityUnit(const r6600::Unit& unit);
    // The list holds the owned buffer alone afterwards (nothing without one).
    void GetBuffers(std::vector<r6600::DataBuffer*>& list) const;
    void ResetData();

    r6600::DataBufferTevra* Buffer() const;

    // The speed found before the current run (the orders are shown only with it), in Hz.
    bool speedKnown = false;
    double speed = 0.0;

  private:
    r6600::DataBufferPtr buffer_;
};
