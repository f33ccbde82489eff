/*
 * Records time waveforms from a filtered hub signal and stores them, scaled, in the item's buffer.
 * In the first class SetupRun obtains the tap and sizes the rings, then TakeQuietSamples collects
 * uneventful runs and ProcessBlock handles single steps until CompleteBlock writes the block,
 * averaged if asked for. The speed-controlled class leaves the collecting to its base and supplies
 * the tap, the buffer length and the writing. Both share the helpers that scale the samples and
 * compute the stored RMS. SetupRun must succeed before samples are taken, as the tap is null until
 * then.
 */
#include "processors/data_processor_time.h"

#include <algorithm>

#include "acquisition/hub/module_signal_hub.h"
#include "dsp/signal_statistics.h"
#include "params/data_cell_type_param.h"
#include "processors/block_collection.h"
#include "processors/tap_step.h"
#include "processors/waveform_request.h"
#include "storage/data_buffer_time.h"

namespace {

// The stored values' RMS over the record's data length.
void store_record_rms(DataProcessor& processor, const r6600::DataBufferTime& buffer) {
    // The header's length may differ from the vector's size; the smaller one bounds the read.
    const int32_t n = std::min<int32_t>(buffer.GetHeader().GetDataLength(),
                                        static_cast<int32_t>(buffer.samples.size()));
    processor.GetBuffer()->SetBand(0, {rms_of(buffer.samples.data(), n), 0.0});
}

// Stores n values times `factor` and their marks into the buffer with the minimum and
// maximum of the stored values: one pass from the ring when no mean is kept. Caller holds
// the buffer lock.
void write_waveform(r6600::DataBufferTime& buffer, const double* values, double factor,
                    const uint8_t* marks, int32_t n) {
    // The count is bounded by the sample vector, and the flags vector must be at least as long,
    // since as many marks are copied into it.
    const int32_t count = std::min<int32_t>(n, static_cast<int32_t>(buffer.samples.size()));
    double* stored = buffer.samples.data();
    for (int32_t i = 0; i < count; ++i)
        stored[i] = values[i] * factor;
    std::copy_n(marks, count, buffer.flags.begin());
    // The range is taken after scaling because the factor may be negative: samples from -2 to 3
    // times -1 are stored as -3 to 2, so the raw extremes would be swapped.
    r6600::waveform_range(buffer.samples.data(), count, buffer.minimum, buffer.maximum);
}

}  // namespace

// --- DataProcessorTime ------------------------------------------------------------------

bool DataProcessorTime::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    timeBuffer_ = dynamic_cast<r6600::DataBufferTime*>(given);
    return timeBuffer_ != nullptr;
}

// Also the first step of SetupRun. With the tap null, ProcessBlock and TakeQuietSamples do
// nothing, so a failed setup leaves the processor idle and not working on an old tap.
void DataProcessorTime::FreeRunData() {
    pretriggerRing_.Init(0, 0);
    mainRing_.Init(0, 0);
    averager_.Init(0, 1, 0, false);
    block_.clear();
    tap_ = nullptr;
}

void DataProcessorTime::Rearm() {
    trigger.Rearm();
    pretriggerRing_.Clear();
    mainRing_.Clear();
    // A single block never goes through AddMean, so its count starts at 1 and CompleteBlock finds
    // it complete. With averaging it starts at 0 and grows with each block.
    averager_.count = averager_.target < 2 ? 1 : 0;
}

void DataProcessorTime::StoreValues() {
    if (!buffer->GetBands().empty())
        store_record_rms(*this, *timeBuffer_);
}

// Fails when there is no hub, the hub gives no tap, the length is not positive or the main ring
// cannot be set up. The buffer is given its length only after all of these have passed.
bool DataProcessorTime::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    const int32_t length = static_cast<int32_t>(dataLength);
    const bool qvmx = params.GetQvmxFsPtr() != nullptr;
    if (qvmx)
        header.Set<uint8_t>(r6600::DataRecordHeader::kOffsetQvmxLowSpeed, 1);
    // Without a configured channel or order 0 is used, and a negative order is raised to 0.
    request_ = waveform_request(params, hub, acChannels.empty() ? 0 : acChannels[0],
                                acOrder.empty() ? 0 : std::max(acOrder[0], 0));
    if (hub == nullptr || !hub->GetFilteredSignal(&request_, nullptr, tap_) || tap_ == nullptr ||
        length <= 0)
        return false;
    pulses_.Setup(1, SamplesPerSlowRevolution(static_cast<double>(request_.rate)));
    if (!mainRing_.Init(static_cast<uint32_t>(length), 0))
        return false;
    block_.assign(static_cast<std::size_t>(length), 0.0);
    averager_.InitFrom(length,
                       params.GetAveragesPtr() != nullptr
                           ? std::optional<uint32_t>(*params.GetAveragesPtr())
                           : std::nullopt,
                       0, false);
    // The percentage sizes the pre-trigger ring and gives the signed offset for the header. With L
    // = 2048 and 25 percent the ring holds 512 samples.
    const int32_t p = hub->trigger_parameter;
    trigger.Setup(hub->free_running, p, length);
    pretriggerRing_.Init(static_cast<uint32_t>(PercentOfLength(p, length)), 0);
    pretriggerOffset = SignedPercentOf(p, length);
    header.Set<int32_t>(r6600::DataRecordHeader::kOffsetTriggerOffset, pretriggerOffset);
    buffer->Lock();
    timeBuffer_->SetLength(length);
    buffer->Unlock();
    finished = true;
    return true;
}

void DataProcessorTime::ProcessBlock() {
    if (overloaded || processedThisCycle || tap_ == nullptr)
        return;
    // One hub step. No data at this step leaves the state as it is; otherwise the sample goes to
    // the rings, and a true result means the main ring now holds a whole block.
    TapStep step;
    if (!read_tap_step(tap_, step))
        return;
    // Averaged free-running blocks start on a tacho pulse, so that they add up in phase.
    const bool startsOnPulse = averager_.target >= 2 && trigger.GetReadyAtArm();
    if (hand_over_sample(*this, trigger, finished, pretriggerRing_, mainRing_, pulses_,
                         startsOnPulse, step.trigger, step.pulse, step.sample, step.mark))
        CompleteBlock();
}

// The run counterpart of ProcessBlock, returning the first index not taken. Without a tap position
// there is nothing to collect and the whole range is passed over.
int32_t DataProcessorTime::TakeQuietSamples(int32_t from, int32_t to) {
    if (overloaded || processedThisCycle || tap_ == nullptr || tap_->position == nullptr)
        return to;
    // Must be the same condition as in ProcessBlock, or blocks would start at different points
    // depending on whether samples arrive in runs or singly.
    const bool startsOnPulse = averager_.target >= 2 && trigger.GetReadyAtArm();
    return collect_quiet_run(*tap_, from, to, trigger, finished, startsOnPulse, pretriggerRing_,
                             mainRing_);
}

void DataProcessorTime::CompleteBlock() {
    ApplyOverloadStatus();
    double factor = acScale.empty() ? 1.0 : acScale[0];
    const double* values = mainRing_.Samples();
    // A mean of blocks is kept over the scaled samples; a single block is scaled on its way
    // into the buffer (times 1 changes no value).
    if (averager_.target >= 2) {
        for (std::size_t i = 0; i < block_.size(); ++i)
            block_[i] = values[i] * factor;
        // From here block_ holds the running mean, already scaled. The factor is reset to 1 so
        // that it is not applied twice: a sample of 3 with factor 2 is stored as 6, not 12.
        averager_.AddMean(block_.data());
        values = block_.data();
        factor = 1.0;
    }
    // The count and the finished state are settled before the store, so each intermediate mean is
    // stored with its own count and marked unfinished.
    header.SetAverages(static_cast<int32_t>(averager_.count));
    finished = averager_.IsComplete();

    buffer->Lock();
    // The marks are those of the latest block even when the values are a mean.
    write_waveform(*timeBuffer_, values, factor, mainRing_.Flags(),
                   std::min<int32_t>(header.GetDataLength(), static_cast<int32_t>(block_.size())));
    StoreReading(finished, true);
    buffer->Unlock();

    // When more blocks are to follow, only the main ring is emptied; the averager keeps its count
    // and mean.
    if (!AfterStoredBlock())
        mainRing_.Clear();
}

// --- DataProcessorTimeSpeedControled ----------------------------------------------------

bool DataProcessorTimeSpeedControled::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&,
                                                   Messages&) {
    timeBuffer_ = dynamic_cast<r6600::DataBufferTime*>(given);
    return timeBuffer_ != nullptr;
}

void DataProcessorTimeSpeedControled::FreeRunData() {
    FreeRecord();
}

void DataProcessorTimeSpeedControled::StoreValues() {
    if (!buffer->GetBands().empty())
        store_record_rms(*this, *timeBuffer_);
}

bool DataProcessorTimeSpeedControled::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    const int32_t length = static_cast<int32_t>(dataLength);
    // The request is needed only during setup, so it stays local, unlike in DataProcessorTime.
    // SetupRecord is reached only once the tap has been obtained.
    SignalRequest request = waveform_request(params, hub, acChannels.empty() ? 0 : acChannels[0],
                                             acOrder.empty() ? 0 : std::max(acOrder[0], 0));
    if (hub == nullptr || !hub->GetFilteredSignal(&request, nullptr, tap_) || tap_ == nullptr ||
        !SetupRecord(length, static_cast<double>(request.rate)))
        return false;
    buffer->Lock();
    timeBuffer_->SetLength(length);
    buffer->Unlock();
    finished = true;
    return true;
}

// The caller holds the buffer lock, as write_waveform requires. The factor is 1 without a
// configured scale, and n is cut to the buffer's length inside the helper.
void DataProcessorTimeSpeedControled::WriteRecord(int32_t n) {
    const double factor = acScale.empty() ? 1.0 : acScale[0];
    write_waveform(*timeBuffer_, ring_.Samples(), factor, ring_.Flags(), n);
}
