#pragma once
// The buffer of a motor-current analysis (data type 32): a 56-byte result record per record
// (three 16-byte blocks and an 8-byte field, filled and read by the motor-current measurement)
// and seven owned sub-buffers: 0 the overall current spectrum, 1 to 3 the current spectra of
// the three phases of the supply (amperes), 4 to 6 the phase shifts between the phases.
//
// The motor-current set-up (SetupMarks) derives the characteristic frequencies from the line
// frequency, the speed and the motor's pole pairs and rotor bars, sets the inputs, range and
// lines of the sub-buffers and puts the marks, level lines and view ranges on them. It runs
// before a measurement and again for every loaded record (line frequency and speed of its
// header).
//
// Payload: the result record, 56 bytes. Locking as DataBuffer; the sub-buffers are used under
// this buffer's lock.

#include <array>
#include <cstdint>

#include "storage/data_buffer.h"
#include "storage/data_buffer_ptr.h"
#include "storage/mca_result.h"

namespace r6600 {

// What the motor-current set-up derived (frequencies in Hz).
struct McaFrequencies {
    bool invalid = false;        // no usable line frequency or pole pairs: no marks
    bool noSlip = false;         // the speed is not above 0
    bool noSidebands = false;    // no slip below the synchronous speed, or too little of it
    double lineFrequency = 0.0;  // fL
    double speed = 0.0;
    double synchronous = 0.0;  // fS = fL / pole pairs
    double slip = 0.0;         // fS - speed
    double polePass = 0.0;     // fPP = 2 x pole pairs x slip
    double lineMinusPolePass = 0.0;
    double linePlusPolePass = 0.0;
    double rotorBar = 0.0;  // fRBPF = rotor bars x speed
    double rotorBarMinusLine = 0.0;
    double rotorBarMinus3Line = 0.0;
    double rotorBarPlusLine = 0.0;
    double rotorBarPlus3Line = 0.0;
    double overallViewFrom = 0.0;
    double overallViewTo = 0.0;
    double harmonicsViewEnd = 0.0;
    double rotorBarViewFrom = 0.0;
    double rotorBarViewTo = 0.0;
};

class DataBufferMca : public DataBuffer {
  public:
    static constexpr int32_t kResultSize = 56;
    static constexpr int32_t kSubBufferCount = 7;
    // Mark groups of the spectra: the overall spectrum's line-frequency marks, the phase
    // spectra's rotor-bar marks and harmonics.
    static constexpr int32_t kMarksOverall = 0;
    static constexpr int32_t kMarksRotorBar = 1;
    static constexpr int32_t kMarksHarmonics = 2;

    DataBufferMca();

    std::array<uint8_t, kResultSize> result{};
    McaFrequencies frequencies;

    // The motor-current set-up for a line frequency and a speed (Hz). The pole pairs and
    // rotor bars come from the current definition. A line frequency below 1 Hz or above the
    // largest accepted one (the lineFreqMax of the settings limits), or fewer than one pole
    // pair, is invalid: no marks, a 100 Hz overall range.
    void SetupMarks(double lineFrequency, double speed);

    // Sub-buffer 0.
    DataBuffer* GetOverallBuffer() const { return sub_.Get(0); }
    // Sub-buffer 1 + n (0 to 2 the phase spectra, 3 to 5 the phase shifts); null otherwise.
    DataBuffer* GetPhaseBuffer(int32_t n) const;
    // Sub-buffer 4 + n; null outside 0 to 2.
    DataBuffer* GetPhaseShiftBuffer(int32_t n) const;
    // The result record's fields.
    McaResult GetResult() const { return McaResult::Read(result); }
    // The largest of 0 and the three harmonic distortions of the result record.
    double GetLargestValue() const;

    void SetLength(int32_t) override {}
    int32_t GetPayloadSize(int32_t) const override { return kResultSize; }
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    // The result zero; sub-buffer 0, then each phase's spectrum and phase shift reset as the
    // base resets a buffer.
    void ResetPayload() override;
    int32_t WritePayload(Stream& stream) override;
    // The result record (the header's payload bytes limited to 0 .. 56, zeros beyond), then
    // the set-up with the record's line frequency and speed. False for a payload outside the
    // file or one that cannot be read; true without change when its position cannot be
    // reached.
    bool ReadPayload(int32_t n) override;
    // Amperes for 4 to 6, degrees for 7 to 9, none (null) otherwise.
    const Unit* GetUnit(int32_t which) const override;
    // From the overall spectrum's definition.
    double GetAcquisitionTime() const override;
    double GetDurationForAverages(int32_t mode) const override;
    double GetAverageStepTime(int32_t mode) const override;

  private:
    SubBuffers<kSubBufferCount> sub_;
};

}  // namespace r6600
