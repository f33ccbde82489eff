/*
 * Turns paired samples of two displacement channels into a stored shaft orbit. SetupRun obtains
 * the hub's tap, sizes the rings and work arrays and binds the converter to those arrays;
 * ProcessBlock then hands over one sample pair at a time and calls CompleteBlock when a block is
 * full, which scales, averages and writes it under the buffer lock. The speed-controlled class
 * leaves the collecting to its base and supplies WriteRecord, while both classes share the helpers
 * that bind the converter, write the curves and store the RMS pair. AttachBuffer has to succeed
 * before SetupRun, because SetupRun sizes the attached buffer.
 */
#include "processors/data_processor_orbit.h"

#include <algorithm>

#include "acquisition/hub/module_signal_hub.h"
#include "core/ac_sensor_settings.h"
#include "dsp/signal_statistics.h"
#include "params/data_cell_type_param.h"
#include "processors/block_collection.h"
#include "processors/tap_step.h"
#include "processors/waveform_request.h"
#include "storage/data_buffer_orbit.h"
#include "storage/data_buffer_time.h"

namespace {

// The converter over the work arrays with the angles of the buffer's two AC sensor records.
bool bind_converter(OrbitConverter& converter, const r6600::DataBuffer& buffer, const double* x,
                    const double* y, uint32_t count) {
    // Convert later receives only its targets and a count, so the samples are read through the
    // pointers handed over here.
    const double a1 = buffer.GetAcSensor(0).positionAngle;
    const double a2 = buffer.GetAcSensor(1).positionAngle;
    return converter.Setup(x, y, count, a1, a2);
}

// n scaled samples of both channels, their marks and, when the converter works, the orbit
// in machine axes into the buffer, with the common minimum and maximum of all curves.
// Caller holds the buffer lock.
void write_orbit(r6600::DataBufferOrbit& target, OrbitConverter& converter, bool converts,
                 const double* x, const double* y, const uint8_t* marks, int32_t n) {
    // n is cut to the length of channel1, and the other arrays must be at least as long. With n =
    // 1200 and room for 1024, 1024 samples are written; a negative n writes none.
    const int32_t count = std::clamp<int32_t>(n, 0, static_cast<int32_t>(target.channel1.size()));
    std::copy_n(x, count, target.channel1.begin());
    std::copy_n(y, count, target.channel2.begin());
    std::copy_n(marks, count, target.flags.begin());
    // Without samples there is no x[0] to start from, and the previous minimum and maximum stay.
    if (count == 0)
        return;
    // The range starts from a real sample instead of 0, so that curves lying wholly on one side of
    // zero keep their true limits: x from 3 to 5 and y from 2 to 4 give 2 and 5.
    double low = x[0], high = x[0];
    const auto widen = [&](const double* values) {
        double a = 0.0, b = 0.0;
        r6600::waveform_range(values, count, a, b);
        low = std::min(low, a);
        high = std::max(high, b);
    };
    widen(x);
    widen(y);
    // Without a conversion the orbit arrays hold nothing of this block, so they must not widen the
    // range either.
    if (converts) {
        converter.Convert(target.orbitX.data(), target.orbitY.data(), static_cast<uint32_t>(count));
        widen(target.orbitX.data());
        widen(target.orbitY.data());
    }
    target.minimum = low;
    target.maximum = high;
}

// Takes the RMS from the curves in the buffer, which write_orbit has already filled with scaled
// values, so no factor is applied here.
void store_rms_pair(DataProcessor& processor, const r6600::DataBufferOrbit& target, int32_t n) {
    const int32_t count = std::clamp<int32_t>(n, 0, static_cast<int32_t>(target.channel1.size()));
    processor.GetBuffer()->SetBand(
        0, {rms_of(target.channel1.data(), count), rms_of(target.channel2.data(), count)});
}

}  // namespace

// --- DataProcessorOrbit -----------------------------------------------------------------

bool DataProcessorOrbit::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    // The cast gives null for a null pointer as well as for another buffer type, and both refuse
    // the attachment.
    orbitBuffer_ = dynamic_cast<r6600::DataBufferOrbit*>(given);
    return orbitBuffer_ != nullptr;
}

// Clearing tap_ makes ProcessBlock return at once and TakeQuietSamples skip its whole range until
// the next SetupRun. The converter is reset together with the arrays it points into.
void DataProcessorOrbit::FreeRunData() {
    pretriggerRing_.Init(0, 0);
    mainRing_.Init(0, 0);
    xAverager_.Init(0, 1, 0, false);
    yAverager_.Init(0, 1, 0, false);
    converter_.Reset();
    converts_ = false;
    x_.clear();
    y_.clear();
    tap_ = nullptr;
}

// The pre-trigger history is emptied too, so IsFinished has to wait until it has filled again. The
// flag finished itself is not touched here.
void DataProcessorOrbit::Rearm() {
    trigger.Rearm();
    pretriggerRing_.Clear();
    mainRing_.Clear();
    // Both means start again, so that a reading cut short leaves no partial mean behind.
    xAverager_.Reset();
    yAverager_.Reset();
}

void DataProcessorOrbit::StoreValues() {
    if (!buffer->GetBands().empty())
        store_rms_pair(*this, *orbitBuffer_, static_cast<int32_t>(mainRing_.Capacity()));
}

bool DataProcessorOrbit::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    const int32_t length = static_cast<int32_t>(dataLength);
    if (!request_channel_pair(hub, params, acChannels, acOrder, tap_) || length <= 0)
        return false;
    pulses_.Setup(1, SamplesPerSlowRevolution(static_cast<double>(params.GetSampleRate())));
    if (!mainRing_.Init(static_cast<uint32_t>(length), 0))
        return false;
    // Both arrays get their final size before the converter is bound to them; resizing them
    // afterwards could move their storage and leave the converter with dangling pointers.
    x_.assign(static_cast<std::size_t>(length), 0.0);
    y_.assign(static_cast<std::size_t>(length), 0.0);
    converts_ =
        bind_converter(converter_, *buffer, x_.data(), y_.data(), static_cast<uint32_t>(length));
    const uint32_t* averages = params.GetAveragesPtr();
    const std::optional<uint32_t> n =
        averages != nullptr ? std::optional<uint32_t>(*averages) : std::nullopt;
    // Both averagers get the same target and are fed together, so the count of either one speaks
    // for both.
    xAverager_.InitFrom(length, n, 0, false);
    yAverager_.InitFrom(length, n, 0, false);
    const int32_t p = hub->trigger_parameter;
    trigger.Setup(hub->free_running, p, length);
    // At 25 percent of L = 1024 the history holds 256 samples. The header gets the signed offset
    // instead of the ring's size.
    pretriggerRing_.Init(static_cast<uint32_t>(PercentOfLength(p, length)), 0);
    pretriggerOffset = SignedPercentOf(p, length);
    header.Set<int32_t>(r6600::DataRecordHeader::kOffsetTriggerOffset, pretriggerOffset);
    buffer->Lock();
    orbitBuffer_->SetLength(length);
    buffer->Unlock();
    // No reading is under way after setup; with this flag set, IsFinished depends only on the
    // pre-trigger history.
    finished = true;
    return true;
}

void DataProcessorOrbit::ProcessBlock() {
    // Unlike the other block processors this one takes samples also after a reading
    // completed in this cycle.
    if (overloaded || tap_ == nullptr)
        return;
    TapStep step;
    if (!read_tap_step(tap_, step))
        return;
    // The orbit is triggered by the reference pulse, so that its blocks start in phase.
    const bool startsOnPulse = xAverager_.target >= 2 && trigger.GetReadyAtArm();
    if (hand_over_sample(*this, trigger, finished, pretriggerRing_, mainRing_, pulses_,
                         startsOnPulse, step.pulse, step.pulse, step.sample, step.second,
                         step.mark))
        CompleteBlock();
}

int32_t DataProcessorOrbit::TakeQuietSamples(int32_t from, int32_t to) {
    // Returning the end of the range reports all of it as dealt with, so the caller does not offer
    // these samples again.
    if (overloaded || tap_ == nullptr || tap_->position == nullptr)
        return to;
    // Must stay the same condition as in ProcessBlock, or blocks would start differently depending
    // on whether samples arrive singly or in runs.
    const bool startsOnPulse = xAverager_.target >= 2 && trigger.GetReadyAtArm();
    return collect_quiet_run(*tap_, from, to, trigger, finished, startsOnPulse, pretriggerRing_,
                             mainRing_);
}

void DataProcessorOrbit::CompleteBlock() {
    ApplyOverloadStatus();
    // A channel without a factor keeps its raw values: with one entry in acScale only X is scaled.
    const double fx = !acScale.empty() ? acScale[0] : 1.0;
    const double fy = acScale.size() > 1 ? acScale[1] : 1.0;
    const double* xs = mainRing_.X();
    const double* ys = mainRing_.Y();
    for (std::size_t i = 0; i < x_.size(); ++i) {
        x_[i] = xs[i] * fx;
        y_[i] = ys[i] * fy;
    }
    // The work arrays pass through the averagers before write_orbit, so that the stored curves and
    // the converter's input are the running means and not the latest block.
    xAverager_.AddMean(x_.data());
    yAverager_.AddMean(y_.data());
    header.SetAverages(static_cast<int32_t>(yAverager_.count));

    // The curves and the reading are stored under one hold of the lock, so that nobody who takes
    // it sees new curves with the old reading.
    buffer->Lock();
    write_orbit(*orbitBuffer_, converter_, converts_, x_.data(), y_.data(), mainRing_.Flags(),
                std::min<int32_t>(header.GetDataLength(), static_cast<int32_t>(x_.size())));
    finished = yAverager_.IsComplete();
    StoreReading(finished, true);
    buffer->Unlock();

    // Only the main ring is emptied for the next block; the averagers keep their state, so that
    // the running mean goes on.
    if (!AfterStoredBlock())
        mainRing_.Clear();
}

// --- DataProcessorOrbitSpeedControled ---------------------------------------------------

bool DataProcessorOrbitSpeedControled::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&,
                                                    Messages&) {
    orbitBuffer_ = dynamic_cast<r6600::DataBufferOrbit*>(given);
    return orbitBuffer_ != nullptr;
}

void DataProcessorOrbitSpeedControled::FreeRunData() {
    FreeRecord();
    converter_.Reset();
    converts_ = false;
    x_.clear();
    y_.clear();
}

void DataProcessorOrbitSpeedControled::StoreValues() {
    if (!buffer->GetBands().empty())
        store_rms_pair(*this, *orbitBuffer_, static_cast<int32_t>(ring_.Capacity()));
}

bool DataProcessorOrbitSpeedControled::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    const int32_t length = static_cast<int32_t>(dataLength);
    if (!request_channel_pair(hub, params, acChannels, acOrder, tap_) ||
        !SetupRecord(length, static_cast<double>(params.GetSampleRate())))
        return false;
    x_.assign(static_cast<std::size_t>(length), 0.0);
    y_.assign(static_cast<std::size_t>(length), 0.0);
    converts_ =
        bind_converter(converter_, *buffer, x_.data(), y_.data(), static_cast<uint32_t>(length));
    buffer->Lock();
    orbitBuffer_->SetLength(length);
    buffer->Unlock();
    finished = true;
    return true;
}

// n must not exceed L, the size of x_ and y_, because the loop writes before write_orbit limits
// the count. The buffer lock must already be held, as write_orbit expects it and this method does
// not take it.
void DataProcessorOrbitSpeedControled::WriteRecord(int32_t n) {
    const double fx = !acScale.empty() ? acScale[0] : 1.0;
    const double fy = acScale.size() > 1 ? acScale[1] : 1.0;
    const double* xs = ring_.X();
    const double* ys = ring_.Y();
    for (int32_t i = 0; i < n; ++i) {
        x_[static_cast<std::size_t>(i)] = xs[i] * fx;
        y_[static_cast<std::size_t>(i)] = ys[i] * fy;
    }
    write_orbit(*orbitBuffer_, converter_, converts_, x_.data(), y_.data(), ring_.Flags(), n);
}
