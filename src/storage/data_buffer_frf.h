#pragma once
// The buffer of a frequency response (data type 11 unless the definition asks for the power
// spectrum): the response "Re"/"Im" of the output channel over the input channel, its
// coherence, the two time signals and the two amplitude spectra (storage/data_buffer_fresp.h
// for the payload, the shared chain and the shared operations).
//
// Its own parts of the chain: the amplitude's view unit is the response's (integration,
// inversion); "Aout" -> its view unit -> its display unit. Locking as DataBuffer.

#include "core/signal_group.h"
#include "core/transform_unit.h"
#include "storage/data_buffer_fresp.h"

namespace r6600 {

class DataBufferFrf : public DataBufferFresp {
  public:
    DataBufferFrf();

    SignalGroup* GetAmplOutGroup() override { return &aout_; }
    double* ResizeAmplOut(size_t n) override { return aout_.Resize(n, 0); }
    SignalGroup* GetAmplOutDisplay() override { return &aoutDisplay_.GetOutput(); }

    // The base's groups, then the response unit (output over input) on "Re" and "Im" and
    // "Aout" sharing the unit of "Tout" and the frequency axis.
    void SetupSignals(bool againstRotation) override;
    // The response's view unit (the cell's frequency-response format when one channel
    // measures acceleration in g and the other force), the spectra's view units, the phase
    // range and the display units (detection and scale of the cell's graph settings).
    void SetupDisplayUnits(const DisplayUnitOptions& options) override;

    // The view-unit transform of the response (tests and graphs read its parameters).
    TransformFrfViewUnit& GetResponseView() { return *responseView_; }

  private:
    TransformFrfViewUnit* responseView_;  // not owned: the base's amplitude view
    SignalGroup aout_;
    TransformAmplViewUnit aoutView_;
    TransformAmplDisplayUnit aoutDisplay_;
};

}  // namespace r6600
