#pragma once
// RecordConverter exports records to WAV files (acquisition/records/wav_header.h), one file
// "<name>.wav" per record in the target directory: one channel per exported signal channel
// (named by its sensor's unit), or with the mixer one channel of their sum (in mV), and with
// the tacho option one more channel that carries the accepted tacho pulses at full scale.
// A sample is the raw 24-bit value x 0.0016450883919105997 (mV) x the level scale x the
// channel's export factor, encoded with full scale 13800 in the chosen encoding.
//
// Level: a fixed level L (mode 0, L above 0, in V) gives the scale 13800 / (1000 L) and the
// range 1000 L; mode 1 the scale 1 and the range 13800 (the board's); any other mode scales
// the largest absolute value of a first pass over the record to 12000 (range 13800 / scale;
// a silent record gets mode 1). Every channel entry carries that range.
//
// An existing WAV file is replaced only when the user agrees: the question goes through the
// questioner job (Processor::Ask, posted to its owner window; this thread only waits). No
// questioner, or any answer but yes, keeps the file and skips the record.
//
// Results: 0 on success, skip or cancel; 13 when no record was converted; 22 for a record
// without a valid board header where one must be or without a channel to export; 23 when
// the WAV would reach 4 GiB or the target has not that much free space; 24 when writing
// fails; 26 when the WAV cannot be created; the errors of opening and reading a record pass
// through. A LongProcess: run once on a worker thread; progress in bytes of "data" (twice
// for the automatic level), cancel read once per frame (a cancelled file stays as far as it
// was written).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/long_process.h"
#include "core/ret.h"
#include "core/stream_file_buffered.h"
#include "storage/project_recorder.h"
#include "system/settings_records.h"

class Processor;

class RecordConverter : public r6600::LongProcess {
  public:
    // The raw sample's value in mV in the WAV export.
    static constexpr double kSampleMillivolts = 0.0016450883919105997;

    // Values of WavExportSettings::rangeType; any other value levels each file to its own
    // peak.
    static constexpr int32_t kLevelFixed = 0;       // rangeValue (V) is full scale
    static constexpr int32_t kLevelBoardRange = 1;  // the board's input range is full scale

    // settings: the stored "Wav Export" settings (wav_export_settings()); encoding: the
    // "wav encoding" of "globals" (1 16-bit samples, else 24-bit).
    RecordConverter(std::wstring sourceDirectory, std::wstring targetDirectory,
                    std::vector<std::wstring> names, r6600::ILongProcessListener* listener,
                    const WavExportSettings& settings, int32_t encoding);
    ~RecordConverter() override;

    // The job that asks the overwrite question (not owned); null asks nothing.
    void SetQuestioner(Processor* job) { questioner_ = job; }

    // Every listed record whose "data" is not empty, in order, until one fails.
    r6600::Ret Run() override;
    // One record (a plain name in the source directory).
    r6600::Ret ConvertRecord(const std::wstring& name);
    // A sample was beyond the WAV's range and was clipped.
    bool HasOverload() const { return overload_; }

  private:
    struct Layout;

    bool AskOverwrite(const std::wstring& path);
    // Reads the next frame of "data" into frame_ and checks its header; the Ret of the
    // failure.
    r6600::Ret ReadFrame(const Layout& layout);
    // The values (mV x scale x export factor) of one sample instant of every recorded
    // channel from p; returns the position behind them.
    const uint8_t* ReadInstant(const Layout& layout, const uint8_t* p, double scale,
                               std::array<double, 4>& value) const;
    double FindPeak(const Layout& layout, bool& cancelled);
    r6600::Ret WriteSamples(const Layout& layout, double scale);

    std::wstring source_;
    std::wstring target_;
    std::vector<std::wstring> names_;
    WavExportSettings settings_;
    int32_t encoding_ = 0;
    Processor* questioner_ = nullptr;  // not owned
    bool overload_ = false;
    r6600::ProjectRecorder record_;
    r6600::StreamFileBuffered out_;
    std::vector<uint8_t> frame_;
    std::vector<uint8_t> wavFrame_;
};
