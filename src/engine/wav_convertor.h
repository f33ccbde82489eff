#pragma once
// WavConvertor exports a time waveform or an orbit as WAV files (acquisition/records/
// wav_header.h): the measured channel at the chosen full scale, and a second channel with
// the tacho marks (full scale where bit 0 of a sample's flag byte is set). An orbit gives
// two files, the path with "_A" and "_B" inserted before the file name's last "." (appended
// when it has none after its first character).
//
// A Processor job: Setup on the user-interface thread, then Start; Run writes the files on
// the job's thread, reading the buffer (borrowed; it must outlive the job and not change
// while the job runs) without its lock. A failed file is reported through Ask with the
// writing-error text; the orbit's second file is then not written. The job ends 500 ms after
// the last file, which closes the progress dialog.

#include <cstdint>
#include <string>

#include "acquisition/records/wav_sample_scaler.h"
#include "system/processor.h"

namespace r6600 {
class DataBuffer;
class DataCellTypeParam;
}  // namespace r6600

class WavConvertor : public Processor {
  public:
    WavConvertor();
    ~WavConvertor() override;

    // A buffer with loaded data that can be written as sound: a time waveform or an orbit.
    static bool CanExport(const r6600::DataBuffer* buffer);
    // The larger of the absolute values of the buffer's minimum and maximum: the default
    // full scale.
    static double PeakValue(const r6600::DataBuffer* buffer);
    // path with the suffix inserted before the file name's extension.
    static std::wstring WithSuffix(const std::wstring& path, const wchar_t* suffix);

    // The buffer (borrowed), the target path, the full scale and the "wav encoding".
    bool Setup(r6600::DataBuffer* buffer, const std::wstring& path, double fullScale,
               int32_t encoding);

    // Writes count values with their tacho flags as a two-channel WAV at the definition's
    // sampling rate; false (after the report) when the file cannot be written.
    bool WriteWave(const std::wstring& path, const double* values, const uint8_t* flags,
                   int32_t count, const r6600::DataCellTypeParam& definition);

  protected:
    void Run() override;

  private:
    void Export();

    r6600::DataBuffer* buffer_ = nullptr;  // not owned
    std::wstring path_;
    records::WavSampleScaler scaler_{1.0, 0};
};
