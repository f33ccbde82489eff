/*
 * Measures the amplitude and phase of one order of the first AC channel, averaged over a number of
 * blocks. SetupRun picks the rate, gets a filtered tap from the hub and prepares the resampler;
 * samples then reach it one at a time through ProcessBlock or in quiet runs through
 * TakeQuietSamples. Both paths share the tap, trigger, counter and resampler, and just
 * ProcessBlock can complete a block. CompleteBlock averages the block's phasor, converts it to the
 * measurement unit and stores it under the buffer lock.
 */
#include "processors/data_processor_aps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "acquisition/hub/module_signal_hub.h"
#include "instrument/instrument_globals.h"
#include "core/definitions.h"
#include "core/phasor.h"
#include "core/sampling_tables.h"
#include "dsp/channel_spectrum_monitor.h"
#include "params/data_cell_type_param.h"
#include "params/standard_ranges.h"
#include "processors/order_feed_status.h"
#include "processors/tap_step.h"
#include "storage/data_buffer_aps.h"

namespace {

constexpr int32_t kFastRate = 196608;
constexpr int32_t kStandardRateCap = 65536;

}  // namespace

DataProcessorAps::DataProcessorAps(bool keepPhase) : keepPhase_(keepPhase) {}
DataProcessorAps::~DataProcessorAps() = default;

// Fails for null as well as for a buffer of another type, since the cast gives null for both.
bool DataProcessorAps::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    apsBuffer_ = dynamic_cast<r6600::DataBufferAps*>(given);
    return apsBuffer_ != nullptr;
}

void DataProcessorAps::FreeRunData() {
    resampler_.Free();
    vector_.Free();
    speed_.accumulator.clear();
    tap_ = nullptr;
}

void DataProcessorAps::Rearm() {
    processedThisCycle = true;
    resampler_.Reset();
    trigger.Rearm();
    vector_.Reset();
    speed_.Reset();
}

void DataProcessorAps::StoreValues() {
    if (buffer->GetBands().empty())
        return;
    double first = 0.0, second = 0.0;
    apsBuffer_->PolarToCartesian(apsBuffer_->amplitude, apsBuffer_->phase, first, second);
    buffer->SetBand(0, {first, second});
}

// The resampler gets an address, not a value, so the tracker has to outlive its use here.
void DataProcessorAps::SetSpectrumTracker(const ChannelSpectrumMonitor* tracker) {
    resampler_.SetSpeedInput(tracker != nullptr ? tracker->ResultAddress() : nullptr);
}

bool DataProcessorAps::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    const uint32_t* resolution = params.GetResolutionPtr();
    revolutions_ = resolution != nullptr ? static_cast<int32_t>(*resolution) : 4;
    const float* order = params.GetSpeedOrderPtr();
    order_ = order != nullptr ? static_cast<double>(*order) : 1.0;
    // The block spans revolutions_ revolutions, so an order lies at that multiple of it: 4
    // revolutions and order 1.5 give bin 6.
    bin_ = r6600::round_product(static_cast<uint32_t>(std::max(revolutions_, 0)), order_);
    // A fractional order does not return to the same angle after each revolution, so its phase is
    // dropped unless keepPhase_ asks for it.
    phaseValid_ = keepPhase_ || order_ == std::floor(order_);

    const r6600::Sampling* sampling = params.GetSamplingModePtr();
    int32_t fs = 0;
    if (sampling != nullptr && *sampling == r6600::SamplingFast)
        fs = kFastRate;
    else
        fs = std::min(hub != nullptr ? hub->GetSampleRate() : 0, kStandardRateCap);
    const double* fixed = params.GetFixedFrequencyPtr();
    fixedFrequency_ = fixed != nullptr && *fixed > 0.0 ? *fixed : 0.0;
    if (fixedFrequency_ > 0.0) {
        phaseValid_ = keepPhase_;
        // A fixed frequency needs no more band than twelve times itself.
        fs = std::min(fs, r6600::sample_rate_for_range(static_cast<float>(12.0 * fixedFrequency_)));
    }

    request_ = SignalRequest();
    request_.channel = acChannels.empty() ? 0 : acChannels[0];
    request_.rate = fs;
    request_.f1 = 0.0f;
    request_.f2 = static_cast<float>(RangeForRate(fs));
    // No integration in the signal path: CompleteBlock applies the sensor's order to the phasor
    // instead.
    request_.integration = 0;
    request_.resample = true;
    if (hub == nullptr || revolutions_ < 1 || !hub->GetFilteredSignal(&request_, nullptr, tap_) ||
        tap_ == nullptr)
        return false;
    if (!resampler_.Setup(static_cast<float>(request_.rate), static_cast<float>(RangeForRate(fs)),
                          revolutions_, acScale.empty() ? 1.0 : acScale[0], fixedFrequency_,
                          BandLimit(), false, nullptr))
        return false;

    const uint32_t* averages = params.GetAveragesPtr();
    const r6600::SpecAveragingTypes* mode = params.GetSpecAveragingPtr();
    vector_.Init(
        1, averages != nullptr ? static_cast<int32_t>(*averages) : 1,
        instrument_globals().phaseStabilityCoef,
        mode != nullptr ? std::optional<int32_t>(static_cast<int32_t>(*mode)) : std::nullopt,
        false);
    speed_.InitFrom(1, averages != nullptr ? std::optional<uint32_t>(*averages) : std::nullopt,
                    std::nullopt, false);

    // StartGate begins a reading only on a finished processor, so a new run starts out finished.
    finished = true;
    trigger.Setup(hub->free_running || buffer->IsConditionBuffer(), 0, 0);
    counter_.Init(1);
    return true;
}

void DataProcessorAps::ProcessBlock() {
    if (feed_order_step(*this, tap_, overloaded || finished, trigger, counter_,
                        [this](const TapStep& step) {
                            return resampler_.Feed(&step.sample, 1, step.pulse, counter_.last);
                        }))
        CompleteBlock();
}

// Feeds the same resampler as ProcessBlock but never calls CompleteBlock, because storing a
// reading is not a quiet step.
int32_t DataProcessorAps::TakeQuietSamples(int32_t from, int32_t to) {
    if (tap_ == nullptr || tap_->position == nullptr)
        return to;
    return feed_quiet_run(
        *tap_, from, to, overloaded || finished, trigger, counter_,
        [this](const double* first, const double*, int32_t count, int32_t stride) {
            return resampler_.FeedQuiet(first, count, stride);
        });
}

void DataProcessorAps::CompleteBlock() {
    ApplyOverloadStatus();
    const int32_t kind = acOrder.empty() ? 0 : acOrder[0];
    const bool against = header.IsAgainstRotation();

    buffer->Lock();
    if (!resampler_.UsesSyntheticPulses())
        header.SetSpeed(resampler_.Speed());
    // Angular frequency from this block's own speed, taken before the header gets the mean: 25 Hz
    // at order 2 gives about 314.16 rad/s.
    const double w = resampler_.Speed() * order_ * 2.0 * std::numbers::pi;
    const std::complex<double> v = resampler_.OrderVector(bin_);
    vector_.AddLine(0, v.real(), v.imag(), apsBuffer_->amplitude, apsBuffer_->phase);
    r6600::convert_phasor(apsBuffer_->amplitude, apsBuffer_->phase, w, kind, against);
    if (!phaseValid_)
        apsBuffer_->phase = r6600::invalid_double();
    double speed = header.GetSpeed();
    speed_.AddMean(&speed);
    header.SetSpeed(speed);
    header.SetAverages(static_cast<int32_t>(speed_.count));
    // With a target of 4, blocks 1 to 3 are stored as unfinished and the fourth ends the reading.
    finished = speed_.count >= speed_.target;
    StoreReading(finished, true);
    // The minimum and maximum follow the single block's amplitude, not the average stored above,
    // so it needs its own unit conversion.
    double raw = std::abs(v);
    double rawPhase = 0.0;
    if (r6600::is_invalid(v.real()) || r6600::is_invalid(v.imag()))
        raw = r6600::invalid_double();
    r6600::convert_phasor(raw, rawPhase, w, kind, against);
    apsBuffer_->UpdateMinMax(raw);
    buffer->Unlock();

    vector_.NextAverage();
    // An unfinished reading goes on with a new resampled block.
    if (!AfterStoredBlock())
        resampler_.Reset();
}
