#pragma once
// The power-spectrum form of the two-channel transfer (data type 11 with the result kind 3):
// the same stored "Re", "Im" and "Coh" as the response (storage/data_buffer_fresp.h), but
// the amplitude computed from "Re" and "Im" is the output spectrum "Aout" in the output
// channel's unit; the class has no "Aout" group of its own, so the output amplitude group is
// "Ain" and the output amplitude display is the amplitude display.
//
// Its own part of the chain: the amplitude's view unit is a plain amplitude view. Locking as
// DataBuffer.

#include "core/signal_group.h"
#include "storage/data_buffer_fresp.h"

namespace r6600 {

class DataBufferPas : public DataBufferFresp {
  public:
    DataBufferPas();

    SignalGroup* GetAmplOutGroup() override { return &ain_; }
    double* ResizeAmplOut(size_t) override { return nullptr; }
    SignalGroup* GetAmplOutDisplay() override { return &amplDisplay_.GetOutput(); }

    // The base's groups, then the amplitude sharing the unit of "Tout".
    void SetupSignals(bool againstRotation) override;
    // View units of the amplitude and of "Ain", the phase range, the display units.
    void SetupDisplayUnits(const DisplayUnitOptions& options) override;
};

}  // namespace r6600
