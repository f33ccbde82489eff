#pragma once
// The buffer of a frequency response (data type 11 unless the definition asks for the power
// spectrum): the response "Re"/"Im" of the output channel over the input channel, its
// coherence, the two time signals and the two amplitude spectra (storage/data_buffer_fresp.h
// for the payload and the shared operations).
//
// Chain: "Re", "Im" -> amplitude and phase -> the amplitude in the response's view unit
// (integration, inversion) -> its display unit; the phase -> its view, following the
// response's view unit; "Ain" and "Aout" -> their view units -> their display units; the
// viewed amplitude and phase -> real and imaginary part again. Locking as DataBuffer.

#include "core/signal_group.h"
#include "core/signal_transform.h"
#include "core/transform_phase_view.h"
#include "core/transform_unit.h"
#include "storage/data_buffer_fresp.h"

namespace r6600 {

class DataBufferFrf : public DataBufferFresp {
  public:
    DataBufferFrf();

    SignalGroup* GetTimeInGroup() override { return &tin_; }
    SignalGroup* GetTimeOutGroup() override { return &tout_; }
    SignalGroup* GetAmplInGroup() override { return &ain_; }
    SignalGroup* GetAmplOutGroup() override { return &aout_; }
    double* ResizeRe(size_t n) override { return re_.Resize(n, 0); }
    double* ResizeIm(size_t n) override { return im_.Resize(n, 0); }
    double* ResizeCoh(size_t n) override { return coh_.Resize(n, 0); }
    double* ResizeAmplitude(size_t n) override { return amplPhase_.GetAmplitude().Resize(n, 0); }
    double* ResizePhase(size_t n) override { return amplPhase_.GetPhase().Resize(n, 0); }
    double* ResizeTimeIn(size_t n) override { return tin_.Resize(n, 0); }
    double* ResizeTimeOut(size_t n) override { return tout_.Resize(n, 0); }
    double* ResizeAmplIn(size_t n) override { return ain_.Resize(n, 0); }
    double* ResizeAmplOut(size_t n) override { return aout_.Resize(n, 0); }
    SignalGroup& GetReGroup() override { return re_; }
    const SignalGroup& GetReGroup() const override { return re_; }
    SignalGroup& GetImGroup() override { return im_; }
    const SignalGroup& GetImGroup() const override { return im_; }
    SignalGroup& GetAmplitudeGroup() override { return amplPhase_.GetAmplitude(); }
    SignalGroup& GetPhaseGroup() override { return amplPhase_.GetPhase(); }
    SignalGroup& GetCohGroup() override { return coh_; }
    const SignalGroup& GetCohGroup() const override { return coh_; }
    SignalGroup* GetRealOutput() override { return &realImag_.GetRe(); }
    SignalGroup* GetImagOutput() override { return &realImag_.GetIm(); }
    SignalGroup* GetAmplitudeDisplay() override { return &responseDisplay_.GetOutput(); }
    SignalGroup* GetPhaseView() override { return &phaseView_.GetOutput(); }
    SignalGroup* GetAmplInDisplay() override { return &ainDisplay_.GetOutput(); }
    SignalGroup* GetAmplOutDisplay() override { return &aoutDisplay_.GetOutput(); }
    TransformAmplDisplayUnit& ResetAmplitudeDisplay() override;

    // Units of the input (channel 1) and output (channel 2) sensor records of the current
    // record on the groups, the frequency axis "f" (Hz) on the response and the spectra, the
    // time axis "t" (ms) on the time signals; the phase view shifts by the flag.
    void SetupSignals(bool againstRotation) override;
    // The response's view unit (the cell's frequency-response format when one channel
    // measures acceleration in g and the other force), the spectra's view units, the phase
    // range and the display units (detection and scale of the cell's graph settings).
    void SetupDisplayUnits(const DisplayUnitOptions& options) override;

    // The view-unit transform of the response (tests and graphs read its parameters).
    TransformFrfViewUnit& GetResponseView() { return responseView_; }

  private:
    SignalGroup re_;
    SignalGroup im_;
    SignalGroup coh_;
    SignalGroup tin_;
    SignalGroup tout_;
    SignalGroup ain_;
    SignalGroup aout_;
    TransformAmplPhase amplPhase_;
    TransformFrfViewUnit responseView_;
    TransformAmplViewUnit ainView_;
    TransformAmplViewUnit aoutView_;
    TransformPhaseViewUnit phaseView_;
    TransformAmplDisplayUnit responseDisplay_;
    TransformAmplDisplayUnit ainDisplay_;
    TransformAmplDisplayUnit aoutDisplay_;
    TransformRealImag realImag_;
};

}  // namespace r6600
