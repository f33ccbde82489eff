#pragma once
// The power-spectrum form of the two-channel transfer (data type 11 with the result kind 3):
// the same stored "Re", "Im" and "Coh" as the response (storage/data_buffer_fresp.h), but
// the amplitude computed from "Re" and "Im" is the output spectrum "Aout" in the output
// channel's unit; the class has no "Aout" group of its own, so the output amplitude group is
// "Ain" and the output amplitude display is the amplitude display.
//
// Chain: "Re", "Im" -> amplitude ("Aout") and phase -> the amplitude in its view unit -> its
// display unit; the phase -> its view, following the amplitude's view unit; "Ain" -> its
// view unit -> its display unit; the viewed amplitude and phase -> real and imaginary part.
// Locking as DataBuffer.

#include "core/signal_group.h"
#include "core/signal_transform.h"
#include "core/transform_phase_view.h"
#include "core/transform_unit.h"
#include "storage/data_buffer_fresp.h"

namespace r6600 {

class DataBufferPas : public DataBufferFresp {
  public:
    DataBufferPas();

    SignalGroup* GetTimeInGroup() override { return &tin_; }
    SignalGroup* GetTimeOutGroup() override { return &tout_; }
    SignalGroup* GetAmplInGroup() override { return &ain_; }
    SignalGroup* GetAmplOutGroup() override { return &ain_; }
    double* ResizeRe(size_t n) override { return re_.Resize(n, 0); }
    double* ResizeIm(size_t n) override { return im_.Resize(n, 0); }
    double* ResizeCoh(size_t n) override { return coh_.Resize(n, 0); }
    double* ResizeAmplitude(size_t n) override { return amplPhase_.GetAmplitude().Resize(n, 0); }
    double* ResizePhase(size_t n) override { return amplPhase_.GetPhase().Resize(n, 0); }
    double* ResizeTimeIn(size_t n) override { return tin_.Resize(n, 0); }
    double* ResizeTimeOut(size_t n) override { return tout_.Resize(n, 0); }
    double* ResizeAmplIn(size_t n) override { return ain_.Resize(n, 0); }
    double* ResizeAmplOut(size_t) override { return nullptr; }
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
    SignalGroup* GetAmplitudeDisplay() override { return &amplDisplay_.GetOutput(); }
    SignalGroup* GetPhaseView() override { return &phaseView_.GetOutput(); }
    SignalGroup* GetAmplInDisplay() override { return &ainDisplay_.GetOutput(); }
    SignalGroup* GetAmplOutDisplay() override { return &amplDisplay_.GetOutput(); }
    TransformAmplDisplayUnit& ResetAmplitudeDisplay() override;

    // "Tin" and "Tout" in the units of the input and output sensor records of the current
    // record, "Ain" sharing "Tin"'s and the amplitude "Tout"'s; the axes as the response's.
    void SetupSignals(bool againstRotation) override;
    // View units of the amplitude and of "Ain", the phase range, the display units.
    void SetupDisplayUnits(const DisplayUnitOptions& options) override;

  private:
    SignalGroup re_;
    SignalGroup im_;
    SignalGroup coh_;
    SignalGroup tin_;
    SignalGroup tout_;
    SignalGroup ain_;
    TransformAmplPhase amplPhase_;
    TransformAmplViewUnit amplView_;
    TransformAmplViewUnit ainView_;
    TransformPhaseViewUnit phaseView_;
    TransformAmplDisplayUnit amplDisplay_;
    TransformAmplDisplayUnit ainDisplay_;
    TransformRealImag realImag_;
};

}  // namespace r6600
