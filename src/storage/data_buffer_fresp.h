#pragma once
// The buffers of a two-channel transfer (data type 11): the complex ratio of an output to an
// input channel with its coherence. The results live in named signal groups ("Re", "Im",
// "Coh", the time signals "Tin" and "Tout", the amplitude spectra "Ain" and "Aout") with
// chains of lazy transforms behind them, from which the graphs read amplitude and phase,
// real and imaginary part, the time signals and the spectra in view and display units.
// DataBufferFresp holds what both classes share: the stored groups, the time signals, the
// input spectrum and the chain behind the amplitude and phase. DataBufferFrf (the response)
// and DataBufferPas (sub-kind 3) choose the amplitude's view unit and answer for the output
// spectrum.
//
// Payload: n doubles of "Re", n of "Im", n of "Coh" (n = the data length, the number of
// lines); 24n bytes. The time signals and amplitude spectra are not stored: after a load
// "Tin" and "Tout" get the block length of the line count and "Ain"/"Aout" the line count.
//
// Chain of both classes: "Re", "Im" -> amplitude and phase -> the amplitude in its view unit
// -> its display unit; the phase -> its view, following the amplitude's view unit; "Ain" ->
// its view unit -> its display unit; the viewed amplitude and phase -> real and imaginary
// part again. Groups and transforms are members, each declared after its inputs, so it is
// built after them and destroyed before them; a class's own members come after the base's.
// Locking as DataBuffer: every call runs under the buffer's lock.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/signal_group.h"
#include "core/signal_transform.h"
#include "core/signal_unit.h"
#include "core/transform_phase_view.h"
#include "core/transform_unit.h"
#include "storage/data_buffer.h"
#include "storage/sample_window.h"

namespace r6600 {

class DataBufferFresp : public DataBuffer {
  public:
    // --- Groups and transforms ---------------------------------------------------

    SignalGroup* GetTimeInGroup() { return &tin_; }    // "Tin"
    SignalGroup* GetTimeOutGroup() { return &tout_; }  // "Tout"
    SignalGroup* GetAmplInGroup() { return &ain_; }    // "Ain"
    // "Aout" (the response's class); "Ain" for the power-spectrum class.
    virtual SignalGroup* GetAmplOutGroup() = 0;
    // Each resizes channel 0 of its group to n (new samples 0.0) and answers its samples.
    double* ResizeRe(size_t n) { return re_.Resize(n, 0); }
    double* ResizeIm(size_t n) { return im_.Resize(n, 0); }
    double* ResizeCoh(size_t n) { return coh_.Resize(n, 0); }
    double* ResizeTimeIn(size_t n) { return tin_.Resize(n, 0); }
    double* ResizeTimeOut(size_t n) { return tout_.Resize(n, 0); }
    double* ResizeAmplIn(size_t n) { return ain_.Resize(n, 0); }
    // Null for the power-spectrum class, whose "Aout" is computed.
    virtual double* ResizeAmplOut(size_t n) = 0;
    SignalGroup& GetReGroup() { return re_; }
    const SignalGroup& GetReGroup() const { return re_; }
    SignalGroup& GetImGroup() { return im_; }
    const SignalGroup& GetImGroup() const { return im_; }
    // The amplitude and phase (degrees) computed from "Re" and "Im".
    SignalGroup& GetAmplitudeGroup() { return amplPhase_.GetAmplitude(); }
    SignalGroup& GetPhaseGroup() { return amplPhase_.GetPhase(); }
    SignalGroup& GetCohGroup() { return coh_; }
    const SignalGroup& GetCohGroup() const { return coh_; }
    // Real and imaginary part of the amplitude and phase in their view units.
    SignalGroup* GetRealOutput() { return &realImag_.GetRe(); }
    SignalGroup* GetImagOutput() { return &realImag_.GetIm(); }
    // The amplitude in its display unit and the phase in its view.
    SignalGroup* GetAmplitudeDisplay() { return &amplDisplay_.GetOutput(); }
    SignalGroup* GetPhaseView() { return &phaseView_.GetOutput(); }
    // The input and output amplitude spectra in their display units (the power-spectrum
    // class answers the amplitude display for the output).
    SignalGroup* GetAmplInDisplay() { return &ainDisplay_.GetOutput(); }
    virtual SignalGroup* GetAmplOutDisplay() = 0;
    // Resets the display transform of the amplitude (its parameters are computed again on
    // the next read) and answers it.
    TransformAmplDisplayUnit& ResetAmplitudeDisplay();

    // "Tin" and "Tout" get the block length of round_lines(f - 1), "Ain" and the output
    // amplitude group f samples; f = the samples of "Re".
    void FitGroupsToResponse();

    // The graphs' second view window (copied with the base's).
    SampleWindow& GetSecondView() { return secondView_; }
    const SampleWindow& GetSecondView() const { return secondView_; }

    // --- Operations of the buffer ---------------------------------------------------

    bool UsesSignalGroups() const override { return true; }
    // "Re", "Im", amplitude, phase, "Coh".
    std::vector<SignalGroup*> GetSignalGroups() override;
    // By the view mode of the cell's graph settings: 6 the two time signals, 7 the two
    // amplitude spectra in their display units, otherwise the real and imaginary output,
    // the amplitude display, the phase view and "Coh".
    std::vector<SignalGroup*> GetViewGroups() override;
    // The samples of "Re", "Im" and "Coh" (null for an empty group).
    std::vector<double*> GetChannelArrays() const override;
    void SetLength(int32_t) override {}
    int32_t GetPayloadSize(int32_t n) const override { return 24 * n; }
    // n entries of Re, Im, Coh; zeros when a group lacks values.
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    int32_t WritePayload(Stream& stream) override;
    // False (nothing read) when the record's data length does not fit its payload or the
    // values cannot be read; true without change when the payload cannot be reached.
    bool ReadPayload(int32_t n) override;
    // "Tin" and "Tout" in the units of the input (channel 1) and output (channel 2) sensor
    // records of the current record, "Ain" sharing the unit of "Tin"; the frequency axis "f"
    // (Hz) on the stored groups and "Ain", the time axis "t" (ms) on the time signals; the
    // phase view shifts by the flag. The classes add the units of the response and "Aout".
    void SetupSignals(bool againstRotation) override;
    void CopyViewState(const DataBuffer* other) override;
    bool LoadReference(std::wstring_view) override { return true; }
    SignalGroup* GetMainGroup() override { return &GetAmplitudeGroup(); }
    bool HasValueArray() const override { return true; }
    int32_t GetLength() const override { return GetCurrentDataLength(); }

  protected:
    // The view-unit transform of the amplitude, made by the class over the amplitude group.
    using AmplitudeViewMaker = std::unique_ptr<TransformUnit> (*)(SignalGroup* amplitude);
    explicit DataBufferFresp(AmplitudeViewMaker makeAmplitudeView);

    // The view unit of "Ain" and its display unit (detection and scale of the cell's graph
    // settings) for the input unit in, and the phase range of the options.
    void SetupInputDisplayUnits(const Unit& in, const DisplayUnitOptions& options);

    // The unit of the AC sensor record of channel 1 (input) or 2 (output) of the current
    // record (the default record's for a missing one).
    const Unit& GetInputUnit() const;
    const Unit& GetOutputUnit() const;
    // "f": the abscissa start and step of the current definition, in Hz.
    SignalAbscissaPtr MakeFrequencyAxis() const;
    // "t": from 0 in steps of the sample period, in ms.
    SignalAbscissaPtr MakeTimeAxis() const;
    // The display unit of an amplitude spectrum in unit: the cell's detection (else the
    // options'), the cell's display scale and the unit's 0 dB reference.
    SignalUnitPtr MakeSpectrumDisplayUnit(const Unit& unit,
                                          const DisplayUnitOptions& options) const;

    SampleWindow secondView_;
    SignalGroup re_;
    SignalGroup im_;
    SignalGroup coh_;
    SignalGroup tin_;
    SignalGroup tout_;
    SignalGroup ain_;
    TransformAmplPhase amplPhase_;
    // The response's view unit (TransformFrfViewUnit) or the output spectrum's
    // (TransformAmplViewUnit), by the class.
    std::unique_ptr<TransformUnit> amplView_;
    TransformAmplViewUnit ainView_;
    TransformPhaseViewUnit phaseView_;
    TransformAmplDisplayUnit amplDisplay_;
    TransformAmplDisplayUnit ainDisplay_;
    TransformRealImag realImag_;
};

}  // namespace r6600
