/*
 * Drives the writing of a raw signal record, either into a record of its own or into an external
 * recorder attached to the buffer. InitOnDevice refuses a run that has no folder to write to, and
 * SetupRun prepares the writer with the selection and trigger. The first EndOfCycle opens the
 * record, and each later one passes the cycle's time to the writer until that reports its end.
 * started_ and complete_ carry the recording across repeated set-ups and tell the destructor
 * whether a tail is still owed.
 */
#include "processors/data_processor_record.h"

#include <fmt/printf.h>

#include "instrument/analyser_measurement_directory.h"
#include "instrument/continuous_saving_stamp.h"
#include "acquisition/hub/module_signal_hub.h"
#include "acquisition/record_writer/record_processor.h"
#include "core/filesystem.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "params/project_paths.h"
#include "storage/data_buffer_record.h"
#include "storage/project_recorder.h"
#include "system/program_log.h"

namespace {

constexpr int64_t kTicksPerMillisecond = 10000;

}  // namespace

DataProcessorRecord::DataProcessorRecord() = default;

DataProcessorRecord::~DataProcessorRecord() {
    if (writer_ == nullptr)
        return;
    // A recording the user stopped before its end is closed here, when the engine deletes
    // its processors: its tail keeps the channel states it saw (overload, ICP), which the
    // record's preview shows. A complete one wrote its tail when it ended.
    if (started_ && !complete_ && writer_->IsTriggered())
        writer_->WriteTail();
    // Done whether or not a tail was written.
    writer_->ReleaseBuffers();
}

bool DataProcessorRecord::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    recordBuffer_ = dynamic_cast<r6600::DataBufferRecord*>(given);
    return recordBuffer_ != nullptr;
}

// A channel that is not recorded still counts as used when the amplitude trigger watches it: with
// channel 0 selected and the trigger on channel 2, both answer true.
bool DataProcessorRecord::UsesAcChannel(uint8_t channel) const {
    const auto* settings = Params().GetSettings<r6600::RecordingSettings>();
    if (settings == nullptr || channel >= settings->source.acEnabled.size())
        return false;
    return settings->source.acEnabled[channel] != 0 ||
           (settings->trigger.startKind == r6600::RecordStartAmplitude &&
            settings->trigger.channel == channel);
}

bool DataProcessorRecord::UsesDcChannel(uint8_t channel) const {
    const auto* settings = Params().GetSettings<r6600::RecordingSettings>();
    return settings != nullptr && channel < settings->source.dcEnabled.size() &&
           settings->source.dcEnabled[channel] != 0;
}

// Closes the record's data but keeps writer_, which a later SetupRun takes up again.
void DataProcessorRecord::FreeRunData() {
    if (writer_ == nullptr)
        return;
    writer_->WriteTail();
    writer_->ReleaseBuffers();
}

// The reason goes to the caller's list and to the program log, so it is kept even where the list
// is not shown.
void DataProcessorRecord::Fail(Messages& errors, const std::wstring& message) {
    errors.push_back(message);
    ProgramLog().Log(0, L"DataProcessorRecord: %s", message);
}

bool DataProcessorRecord::PrepareRecordsDirectory(Messages& errors) {
    const std::wstring directory = AnalyserMeasurementDirectory::Get();
    if (directory.empty()) {
        Fail(errors, L"rec dir not specified");
        return false;
    }
    // The measurement directory itself must exist already; only the item's records folder below it
    // is created.
    if (!r6600::is_directory(directory)) {
        Fail(errors, fmt::sprintf(L"%s not exists", directory));
        return false;
    }
    recordsDir_ = r6600::records_dir_path(directory, GetItemId());
    if (r6600::ensure_dir(recordsDir_) != r6600::NoError) {
        Fail(errors, fmt::sprintf(L"%s not created", recordsDir_));
        return false;
    }
    return true;
}

bool DataProcessorRecord::InitOnDevice(ProcessorDevice*, int32_t& resultCode, Messages& errors,
                                       const void*) {
    // A recording that has nowhere to go does not start: the run is refused with the reason.
    if (recordBuffer_ == nullptr || recordBuffer_->externalRecorder != nullptr)
        return true;
    if (PrepareRecordsDirectory(errors))
        return true;
    resultCode = 2;  // the item's settings cannot be measured
    return false;
}

bool DataProcessorRecord::SetupRun(const void*) {
    setupErrors_.clear();
    const auto* settings = Params().GetSettings<r6600::RecordingSettings>();
    if (settings == nullptr || recordBuffer_ == nullptr || hub == nullptr)
        return false;
    r6600::ProjectRecorder* external = recordBuffer_->externalRecorder;
    // A set-up in the middle of a recording leaves finished and complete_ alone, so the recording
    // goes on instead of starting over.
    if (!started_) {
        finished = false;
        complete_ = false;
        if (external == nullptr && !PrepareRecordsDirectory(setupErrors_)) {
            // The folder went between the start and this run: nothing can be recorded, and
            // the reading ends so that the run can.
            finished = true;
            complete_ = true;
            return false;
        }
    }
    if (writer_ == nullptr)
        writer_ = std::make_unique<RecordProcessor>();
    // A copy, so that the external recorder's selection and trigger can replace the item's without
    // changing the item's parameters.
    r6600::RecordingSettings given = *settings;
    if (external != nullptr) {
        given.source = external->GetHeader().selection;
        given.trigger = external->GetHeader().trigger;
    }
    return writer_->Setup(recordBuffer_, hub->Pipeline(), hub, given);
}

// Gives the writer its recorder. False means that no record could be created or opened; the cause
// is then in the log and recorder_ is empty.
bool DataProcessorRecord::StartRecording(r6600::FILETIME time) {
    r6600::ProjectRecorder* external = recordBuffer_->externalRecorder;
    if (external != nullptr) {
        // Used as it stands: it is neither created nor opened here, and recorder_ does not take
        // ownership.
        writer_->SetRecorder(external);
        return true;
    }
    recorder_ = std::make_unique<r6600::ProjectRecorder>();
    const std::wstring runName = ContinuousSavingStamp::Get();
    r6600::Ret ret = r6600::NoError;
    if (!runName.empty()) {
        // The run's name is used as given: it names the saved measurements of the period too.
        recordName_ = runName;
        // Tried once: a run name that is already taken ends as an error below, unlike a time name,
        // which moves on.
        ret = r6600::ProjectRecorder::Create(recordsDir_, recordName_);
    } else {
        r6600::FILETIME t = time;
        // While the name is taken the time moves on by 1 ms, so a second record at the same
        // instant gets a later name. Any other result, success or error, ends the loop.
        for (;;) {
            recordName_ = r6600::time_dir_name(t);
            ret = r6600::ProjectRecorder::Create(recordsDir_, recordName_);
            if (ret != r6600::ItemExists)
                break;
            t += kTicksPerMillisecond;
        }
    }
    // Open is tried only after a successful Create, so the one test below covers both steps.
    if (ret == r6600::NoError)
        ret = recorder_->Open(recordsDir_, recordName_);
    if (ret != r6600::NoError) {
        ProgramLog().Log(0, L"DataProcessorRecord: record %s in %s not opened, error %d",
                         recordName_, recordsDir_, static_cast<int>(ret));
        recorder_.reset();
        return false;
    }
    // Relies on SetupRun, which turns down a run without settings before it creates writer_.
    const auto* settings = Params().GetSettings<r6600::RecordingSettings>();
    recorder_->SetSelection(&settings->source);
    recorder_->SetTrigger(&settings->trigger);
    // The writer gets a plain pointer, so recorder_ has to stay in place while the writer uses it.
    writer_->SetRecorder(recorder_.get());
    return true;
}

void DataProcessorRecord::EndOfCycle() {
    if (finished || writer_ == nullptr || hub == nullptr)
        return;
    // The device's data time comes first; the hub's time stands in when there is no device.
    const r6600::FILETIME time = device != nullptr ? device->GetDataTime() : hub->now_time;
    if (!started_) {
        // Set before the attempt, so that a failed start is not repeated in the next cycle and a
        // later SetupRun does not clear the finished state.
        started_ = true;
        if (!StartRecording(time)) {
            // Nothing can be recorded in this run: the reading ends so that the run can.
            complete_ = true;
            finished = true;
            return;
        }
    }
    // Reached in the opening cycle too, so the writer already works on the cycle that created the
    // record.
    writer_->ProcessBlock(time);
    // Not a real count: 1 says that something has been recorded, 0 that the writer has no recorded
    // time yet.
    header.SetAverages(writer_->GetRecordedTime() > 0 ? 1 : 0);
    if (writer_->IsFinished()) {
        // Writes the tail at the end of the recording; complete_ then keeps the destructor from
        // writing it a second time.
        FreeRunData();
        complete_ = true;
        finished = true;
    }
}
