#pragma once
// UffConvertor: the export of one measurement item as universal-file datasets of type 58,
// one dataset per file, as a Processor job of the processor dialog. Time waveforms (2, 14),
// spectra (4, 13) and frequency responses (11: the response, then its coherence in a second
// file) can be exported.
//
// The current-record mode writes the buffer's current record to the path (the coherence to
// the path with "_coh" before its extension); the all-records mode replaces the directory at
// the path by one file per stored record, named by the record time. Failures are reported
// through the job's questions (style 33) and the job goes on as far as it can.
//
// Threads: Run on the job's worker. The current record is copied under the buffer's lock;
// the all-records mode reads a clone of the buffer.

#include <cstdint>
#include <string>
#include <vector>

#include "core/filetime.h"
#include "core/unit.h"
#include "system/processor.h"
#include "tools/uff_writer.h"

namespace r6600 {
class DataBuffer;
}

class UffConvertor : public Processor {
  public:
    // What one dataset is written from: the current record of a buffer, copied.
    struct Record {
        int32_t type = 0;
        int32_t channel1 = 0;  // from 1
        int32_t channel2 = 0;
        double lowBand = 0.0, highBand = 0.0;
        bool zoom = false, twoSided = false;
        double zoomStart = 0.0, zoomSpan = 0.0;
        double step = 0.0;
        double abscissaStart = 0.0;
        r6600::FILETIME time = 0;
        bool hasUnit = false;
        r6600::Unit unit;
        r6600::Unit unit1, unit2;  // of the channel-1 and channel-2 sensors
        int32_t length = 0;
        std::vector<std::vector<double>> blocks;
    };

    UffConvertor() = default;
    ~UffConvertor() override;

    // The buffer exists, holds loaded data or a stored record, and is of type 2, 4, 11, 13, 14.
    static bool CanExport(r6600::DataBuffer* buffer);
    // Stores both; two passes for a frequency response. The caller sets allRecords first.
    bool Setup(r6600::DataBuffer* buffer, const std::wstring& path);

    // The record's title for the pass (0 the response, 1 the coherence).
    static std::string FormatTitle(const Record& record, unsigned pass);
    // The path of the coherence dataset: "_coh" before the last "." (at the end without one).
    static std::wstring CoherencePath(const std::wstring& path);
    // The current record of the buffer; the caller holds its lock.
    static Record CopyRecord(const r6600::DataBuffer& buffer);
    // The specific data type of an ordinate in the unit.
    static int32_t SpecificType(const r6600::Unit* unit, bool excitationSide);

    bool allRecords = false;

  protected:
    void Run() override;

  private:
    // Writes one dataset to the path; false (after the report) when the stream failed.
    bool WriteDataset(const Record& record, unsigned pass, const std::wstring& path);
    void WriteAxis(const char* label, const r6600::Unit* unit, bool rms, bool excitationSide);
    void Report(const std::wstring& text);
    void RunCurrent();
    void RunAll();

    UffWriter writer_;
    r6600::DataBuffer* buffer_ = nullptr;
    std::wstring path_;
    unsigned passes_ = 1;
};
