/*
 * Runs an inner processor and turns each of its finished readings into one entry of a histogram.
 * AttachBuffer builds the parts in order: inner buffer, inner processor, histogram, binner. Each
 * step drives the inner processor first; when it is done, TakeInnerValue bins its value into
 * counts_, stores a copy in the wrapper's buffer and opens the inner gate for the next value. Once
 * the wrapper's own reading is finished, the stored copy may be written to a file and Rearm
 * empties counts_.
 */
#include "processors/data_processor_density.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <string>
#include <utility>
#include <vector>

#include "acquisition/hub/module_signal_hub.h"
#include "core/log_sink.h"
#include "core/stream_mem.h"
#include "params/data_cell_type_param.h"
#include "processors/processor_factory.h"
#include "storage/data_buffer_density.h"
#include "storage/safe_save.h"
#include "system/app_paths.h"
#include "system/settings_records.h"

namespace {

// The value of an inner reading: the first value the buffer offers.
double inner_value(const r6600::DataBuffer& inner) {
    if (const double* values = inner.GetValues(); values != nullptr && inner.GetValueCount() > 0)
        return values[0];
    // Without a value list the first element of the main array is used; with neither, 0.0 is what
    // gets binned.
    const double* main = inner.GetMainArray();
    return main != nullptr ? main[0] : 0.0;
}

}  // namespace

DataProcessorDensity::DataProcessorDensity() = default;
DataProcessorDensity::DataProcessorDensity(InnerMaker makeInner)
    : makeInner_(std::move(makeInner)) {}
DataProcessorDensity::~DataProcessorDensity() = default;

bool DataProcessorDensity::AttachBuffer(r6600::DataBuffer* given, int32_t& resultCode,
                                        Messages& errors, Messages& warnings) {
    FreeRunData();
    // The child list holds a raw pointer to the old inner processor, so it is emptied before
    // inner_ is reset.
    children.clear();
    densityBuffer_ = dynamic_cast<r6600::DataBufferDensity*>(given);
    if (densityBuffer_ == nullptr)
        return false;
    given->Lock();
    densityBuffer_->ResetInner();
    r6600::DataBuffer* innerBuffer = densityBuffer_->GetInnerBuffer();
    given->Unlock();
    inner_.reset();
    if (innerBuffer == nullptr)
        return false;
    std::unique_ptr<DataProcessor> made =
        makeInner_ ? makeInner_(innerBuffer) : new_processor_of_type(innerBuffer, false);
    if (made == nullptr) {
        resultCode = 2;
        AddError(errors, L"no processor for the inner type", __FILE__, __LINE__);
        return false;
    }
    if (!made->Init(innerBuffer, nullptr, resultCode, errors, warnings, initConditions))
        return false;
    // Ownership moves only after Init succeeded. After a failure inner_ stays null, and the other
    // methods treat that as nothing to do.
    inner_ = std::move(made);

    const r6600::DataCellTypeParam& params = given->GetItemTypeParam();
    r6600::DensityInterval interval = r6600::DensityOctave;
    uint32_t bands = 5;
    params.GetDensityInterval(interval);
    params.GetDensityBandsPerInterval(bands);
    counts_ = r6600::DensityIntervals();
    counts_.interval = static_cast<int32_t>(interval);
    counts_.bandsPerInterval = static_cast<int32_t>(bands);
    // The binner works on counts_ itself, so the interval and band count must be in place before
    // it is made.
    binner_ = std::make_unique<r6600::DensityBinner>(counts_);

    duration = params.GetWrapperDurationTicks();
    const r6600::DataCellTypeParam& innerParams = innerBuffer->GetItemTypeParam();
    sampleRate = static_cast<double>(innerParams.GetSampleRate());
    children.push_back(inner_.get());
    return true;
}

// One binned value is enough to allow an early end. Only SetupRun clears valueTaken_, not Rearm,
// so it stays true for later readings of the run.
bool DataProcessorDensity::CanEnd() const {
    return finished || valueTaken_;
}

bool DataProcessorDensity::IsIdle() const {
    return inner_ != nullptr && inner_->IsIdle();
}

const DataProcessor* DataProcessorDensity::GetProgressSource() const {
    return inner_ != nullptr ? inner_.get() : this;
}

bool DataProcessorDensity::SetupRun(const void*) {
    FreeRunData();
    trigger.Setup(hub == nullptr || hub->free_running, 0, 0);
    valueTaken_ = false;
    // A reading already in progress needs its inner gate opened here.
    if (!finished && inner_ != nullptr)
        inner_->StartGate(device);
    return true;
}

void DataProcessorDensity::Rearm() {
    counts_.Clear();
    if (inner_ != nullptr)
        inner_->Finish();
}

void DataProcessorDensity::ProcessBlock() {
    if (inner_ == nullptr)
        return;
    inner_->ProcessBlock();
    if (!finished && inner_->IsDone())
        TakeInnerValue();
}

int32_t DataProcessorDensity::TakeQuietSamples(int32_t from, int32_t to) {
    if (inner_ == nullptr)
        return to;
    // A done inner reading: the next step takes its value and restarts it.
    if (!finished && inner_->IsDone())
        return from;
    return inner_->TakeQuietSamples(from, to);
}

void DataProcessorDensity::TakeInnerValue() {
    r6600::DataBuffer* innerBuffer = inner_->GetBuffer();
    innerBuffer->Lock();
    const uint32_t status = static_cast<uint32_t>(innerBuffer->GetHeader().GetStatus());
    const double value = inner_value(*innerBuffer);
    // Status and value are read under the same lock before the reset. A record with a status is
    // left in place and its value is never binned.
    if (status == 0)
        innerBuffer->ResetData();
    innerBuffer->Unlock();
    if (status != 0) {
        FinishReading(buffer, status);
        return;
    }
    binner_->Add(value);
    valueTaken_ = true;
    trigger.Rearm();
    // The duration is checked before storing, so the record that carries the last value is also
    // the one marked finished.
    CheckDuration();
    ApplyOverloadStatus();

    buffer->Lock();
    // The whole histogram is copied, so clearing counts_ in Rearm leaves the stored result intact.
    densityBuffer_->store = counts_;
    StoreReading(finished, true);
    buffer->Unlock();

    if (!finished) {
        inner_->StartGate(device);
        return;
    }
    if (log_switches().logDensity.load())
        WriteText();
    if (onlineCell != nullptr)
        onlineCell->OnReadingFinished();
    Rearm();
}

void DataProcessorDensity::WriteText() {
    // The name comes from the item id alone, so nothing from outside reaches the path.
    const std::wstring& dir = app_paths().data_dir;
    if (dir.empty())
        return;
    const std::wstring path = dir + fmt::sprintf(L"/density%d.csv", GetItemId());
    std::vector<uint8_t> bytes;
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    // The text is built in memory under the lock and written after it is released, so a slow disk
    // does not hold up the buffer's readers. A failed write is only logged. Item 7 gives
    // density7.csv.
    buffer->Lock();
    densityBuffer_->ExportText(stream);
    buffer->Unlock();
    stream.Detach();
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (r6600::save_file_replacing(path, text) != r6600::NoError)
        utils::log_line(fmt::sprintf(L"File write error %s", path));
}
