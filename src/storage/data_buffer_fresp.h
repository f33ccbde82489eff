#pragma once
// The buffers of a two-channel transfer (data type 11): the complex ratio of an output to an
// input channel with its coherence. The results live in named signal groups ("Re", "Im",
// "Coh", the time signals "Tin" and "Tout", the amplitude spectra "Ain" and "Aout") with
// chains of lazy transforms behind them, from which the graphs read amplitude and phase,
// real and imaginary part, the time signals and the spectra in view and display units.
// DataBufferFresp holds what both classes share; DataBufferFrf (the response) and
// DataBufferPas (sub-kind 3) own the groups and transforms and answer the accessors.
//
// Payload: n doubles of "Re", n of "Im", n of "Coh" (n = the data length, the number of
// lines); 24n bytes. The time signals and amplitude spectra are not stored: after a load
// "Tin" and "Tout" get the block length of the line count and "Ain"/"Aout" the line count.
//
// Groups and transforms are members of the concrete classes, built after their inputs and
// destroyed before them. Locking as DataBuffer: every call runs under the buffer's lock.

#include <cstdint>
#include <vector>

#include "core/signal_unit.h"
#include "storage/data_buffer.h"
#include "storage/sample_window.h"

namespace r6600 {

class SignalGroup;
class TransformAmplDisplayUnit;

class DataBufferFresp : public DataBuffer {
  public:
    DataBufferFresp();

    // --- Groups and transforms of the concrete class --------------------------------

    virtual SignalGroup* GetTimeInGroup() = 0;   // "Tin"
    virtual SignalGroup* GetTimeOutGroup() = 0;  // "Tout"
    virtual SignalGroup* GetAmplInGroup() = 0;   // "Ain"
    // "Aout" (the response's class); "Ain" for the power-spectrum class.
    virtual SignalGroup* GetAmplOutGroup() = 0;
    // Each resizes channel 0 of its group to n (new samples 0.0) and answers its samples.
    virtual double* ResizeRe(size_t n) = 0;
    virtual double* ResizeIm(size_t n) = 0;
    virtual double* ResizeCoh(size_t n) = 0;
    virtual double* ResizeAmplitude(size_t n) = 0;
    virtual double* ResizePhase(size_t n) = 0;
    virtual double* ResizeTimeIn(size_t n) = 0;
    virtual double* ResizeTimeOut(size_t n) = 0;
    virtual double* ResizeAmplIn(size_t n) = 0;
    // Null for the power-spectrum class, whose "Aout" is computed.
    virtual double* ResizeAmplOut(size_t n) = 0;
    virtual SignalGroup& GetReGroup() = 0;
    virtual const SignalGroup& GetReGroup() const = 0;
    virtual SignalGroup& GetImGroup() = 0;
    virtual const SignalGroup& GetImGroup() const = 0;
    // The amplitude and phase (degrees) computed from "Re" and "Im".
    virtual SignalGroup& GetAmplitudeGroup() = 0;
    virtual SignalGroup& GetPhaseGroup() = 0;
    virtual SignalGroup& GetCohGroup() = 0;
    virtual const SignalGroup& GetCohGroup() const = 0;
    // Real and imaginary part of the amplitude and phase in their view units.
    virtual SignalGroup* GetRealOutput() = 0;
    virtual SignalGroup* GetImagOutput() = 0;
    // The amplitude in its display unit and the phase in its view.
    virtual SignalGroup* GetAmplitudeDisplay() = 0;
    virtual SignalGroup* GetPhaseView() = 0;
    // The input and output amplitude spectra in their display units (the power-spectrum
    // class answers the amplitude display for the output).
    virtual SignalGroup* GetAmplInDisplay() = 0;
    virtual SignalGroup* GetAmplOutDisplay() = 0;
    // Resets the display transform of the amplitude (its parameters are computed again on
    // the next read) and answers it.
    virtual TransformAmplDisplayUnit& ResetAmplitudeDisplay() = 0;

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
    void CopyViewState(const DataBuffer* other) override;
    bool LoadReference(std::wstring_view) override { return true; }
    SignalGroup* GetMainGroup() override { return &GetAmplitudeGroup(); }
    bool HasValueArray() const override { return true; }
    int32_t GetLength() const override;

  protected:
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
};

}  // namespace r6600
