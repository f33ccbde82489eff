#pragma once
// DataProcessorRecord: the recording measurement (data type 25). It analyses nothing: at the
// first end of cycle of a run it opens a recorder folder for the item under the records
// directory of the analyser's measurement directory (".../records/Records_%05d/<name>") and
// hands it to its record writer, which then stores every cycle's raw samples until the
// recording is complete. The folder is named after the run's record name
// (ContinuousSavingStamp) or, without one, after the cycle's time
// ("YYYY_MM_DD_hh_mm_ss_mmm", advanced by 1 ms while a folder of that name exists). A
// recorder handed in by the record player (DataBufferRecord::externalRecorder) is used
// instead and nothing is created.
//
// A folder that cannot be opened (a given name that exists or is not one plain name, a disc
// error) ends the reading at once, so that the run can end, and logs the name and code in
// the program log. The processor is not counted when the device decides that a pass over
// its processors is complete.
//
// Ownership: the recorder folder and the writer are owned; the external recorder is not.
// Threads: the device's measurement-loop thread (see DataProcessor).

#include <cstdint>
#include <memory>
#include <string>

#include "core/filetime.h"
#include "processors/data_processor.h"

class RecordProcessor;
namespace r6600 {
class DataBufferRecord;
class ProjectRecorder;
}  // namespace r6600

class DataProcessorRecord : public DataProcessor {
  public:
    DataProcessorRecord();
    ~DataProcessorRecord() override;

    bool UsesAcChannel(uint8_t channel) const override;
    bool UsesDcChannel(uint8_t channel) const override;
    // The recording takes the whole block at the end of the cycle: no step per sample, so
    // a drive never stops for this processor.
    void ProcessBlock() final {}
    int32_t TakeQuietSamples(int32_t, int32_t to) final { return to; }
    void EndOfCycle() override;
    // Closes the recording (its tail) and frees the writer's buffers.
    void FreeRunData() override;
    bool IsDone() const override { return finished && complete_; }
    bool IsIdle() const override { return false; }
    bool IsIgnoredForCompletion() const override { return true; }
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // Without an external recorder: the measurement directory must be set and exist and the
    // item's records directory is made in it. Otherwise false with code 2 and the message
    // ("rec dir not specified", "%s not exists", "%s not created") in errors, so that the
    // measurement is refused before the run starts.
    bool InitOnDevice(ProcessorDevice* device, int32_t& resultCode, Messages& errors,
                      const void* arg) override;
    using DataProcessor::InitOnDevice;
    // False with its message in SetupErrors (also logged) when the measurement directory
    // fails the same tests (the reading then ends at once), or when the writer cannot be
    // set up.
    bool SetupRun(const void* arg) override;
    void Rearm() override {}

    const Messages& SetupErrors() const { return setupErrors_; }
    // The folder of the running recording (empty before it starts or with an external
    // recorder).
    const std::wstring& RecordFolderName() const { return recordName_; }
    // The record writer (null before the first set-up).
    const RecordProcessor* Writer() const { return writer_.get(); }

  private:
    bool StartRecording(r6600::FILETIME time);
    void Fail(Messages& errors, const std::wstring& message);
    // The tests of InitOnDevice; stores the records directory.
    bool PrepareRecordsDirectory(Messages& errors);

    std::wstring recordsDir_;
    r6600::DataBufferRecord* recordBuffer_ = nullptr;  // not owned
    bool started_ = false;
    bool complete_ = false;
    std::unique_ptr<r6600::ProjectRecorder> recorder_;
    std::unique_ptr<RecordProcessor> writer_;
    std::wstring recordName_;
    Messages setupErrors_;
};
