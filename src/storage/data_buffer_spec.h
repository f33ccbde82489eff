#pragma once
// The buffer of line spectra (data types 4, 13, 29, 48 and 49): n amplitude lines with their
// phases in degrees, and in the minimum/maximum averaging mode a minimum and a maximum
// spectrum; n = the data length of the record (lines). Beside them the time block of the
// FFT that the processor fills (zeroed whenever a record is loaded), a second view window and
// a working area of the graph and the processor, which the buffer only keeps.
//
// The amplitude and phase arrays only grow: SetLength reallocates them when n exceeds the
// capacity (the old contents are lost). The minimum and maximum spectra are present only when
// they hold values.
//
// Payload: n amplitudes, n phases, then the minimum spectrum when it holds n values, then the
// maximum spectrum when it holds n values (16n, 24n or 32n bytes). A stored record's optional
// arrays are known only by its payload size: 24n bytes or more hold a minimum spectrum, 32n
// a maximum one too (so a record written with a maximum spectrum alone reads back with it as
// the minimum), and an older record of 8n bytes holds amplitudes only and reads zero phases.
//
// In the middle of a reading the processor may leave the phases to be made when they are
// read (DeferPhase): Lock, and the writing of the record, make them first, so the phase array
// is current for whoever holds the lock.
//
// The motor-current buffer keeps four of these as its sub-buffers. Locking as DataBuffer.

#include <array>
#include <cstdint>
#include <vector>

#include "storage/data_buffer.h"

namespace r6600 {

class DataBufferSpec : public DataBuffer {
  public:
    DataBufferSpec();

    int32_t capacity = 0;           // of amplitude and phase
    int32_t timeBlockCapacity = 0;  // of timeBlock
    int32_t lineCount = 0;          // n of the last SetLength
    int32_t timeBlockLength = 0;    // FFT samples for the definition's lines; 0 without lines
    std::vector<double> amplitude;
    std::vector<double> minSpectrum;  // empty unless the processor filled it
    std::vector<double> maxSpectrum;  // empty unless the processor filled it
    std::vector<double> phase;        // degrees
    std::vector<double> timeBlock;
    SampleWindow view2;  // a second view window of the graphs
    std::array<uint8_t, 56> workArea{};

    // The channel-array list becomes amplitude and phase, then the minimum spectrum when it
    // is not empty, then the maximum spectrum when it is not empty.
    void BindArrays();
    // The first count doubles (the amplitude lines) of record n's payload into target. False
    // (target unchanged) for n out of range, a count the payload does not hold, or a failed
    // seek or read.
    bool ReadRecordValues(int32_t n, double* target, int32_t count) override;

    // The phases of lines 0 .. n - 1 are left to be made from these sums of the lines' real
    // and imaginary parts when the buffer is next locked with Lock or its record is written:
    // atan2(im, re) in degrees, as r6600::phase_degrees makes them. For the writer, under
    // LockForUpdate; the sums are copied (n is cut to what ReservePhaseSums made room for and
    // to the phase array). A new length, a record read and a reset drop them.
    void DeferPhase(const double* re, const double* im, int32_t n);
    // Room for the sums of n lines, taken at a run's set-up, so that DeferPhase never
    // allocates.
    void ReservePhaseSums(int32_t n);
    // Phases left by DeferPhase are dropped: for the writer that stores the phases itself.
    void DropDeferredPhase();

    void SetLength(int32_t n) override;
    int32_t GetPayloadSize(int32_t n) const override;
    // Older layout: the n amplitude lines as doubles.
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    const double* GetMainArray() const override { return amplitude.data(); }
    void OnPayloadLoaded() override;
    void ResetPayload() override;
    int32_t WritePayload(Stream& stream) override;
    // False (nothing read) when the record's data length does not fit its payload or the
    // file; true, with the previous payload kept, when the seek fails.
    bool ReadPayload(int32_t n) override;
    void CopyViewState(const DataBuffer* other) override;
    // A reference spectrum: floats in the project's "references" file, doubles in the older
    // per-item file.
    bool ReadReference(Stream& stream, bool fromReferencesFile) override;
    const double* GetValues() const override { return amplitude.data(); }
    int32_t GetValueCount() const override { return GetLength(); }
    bool HasValueArray() const override { return true; }
    int32_t GetLength() const override { return GetCurrentDataLength(); }
    // The abscissa start of the current record (header byte 73).
    double GetRecordAbscissaOffset() const override;

  protected:
    void CompleteDeferred() override;

  private:
    std::vector<double> phaseSumsRe_;  // the sums DeferPhase copied
    std::vector<double> phaseSumsIm_;
    int32_t deferredLines_ = 0;
};

}  // namespace r6600
