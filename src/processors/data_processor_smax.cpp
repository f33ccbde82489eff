/*
 * Collects sample pairs of two displacement channels into a block, converts the block into an
 * orbit and stores the point with the largest radius. SetupRun sizes the rings and work arrays;
 * ProcessBlock and TakeQuietSamples then fill the main ring, and a complete block goes to
 * EvaluateBlock. That finds the index of the maximum and hands it to the derived class's
 * StoreMaximum, which averages, writes its own buffer type and decides through `finished` whether
 * the reading is over. The converter holds pointers into the work arrays, so these keep their size
 * for the whole run.
 */
#include "processors/data_processor_smax.h"

#include <algorithm>
#include <cmath>

#include "acquisition/hub/module_signal_hub.h"
#include "instrument/instrument_globals.h"
#include "core/ac_sensor_settings.h"
#include "core/definitions.h"
#include "params/data_cell_type_param.h"
#include "processors/block_collection.h"
#include "processors/tap_step.h"
#include "processors/waveform_request.h"
#include "storage/data_buffer_smax.h"
#include "storage/data_buffer_static.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

}  // namespace

double smax_direction(double u, double v) {
    if (r6600::is_invalid(u) || r6600::is_invalid(v))
        return r6600::invalid_double();
    double degrees = std::atan2(u, v) * kDegreesPerRadian;
    // atan2 can return exactly -180 degrees (u = -0.0 with v negative), which lies outside the
    // half-open range. The fold leaves -180 in place and then adds 360, so the result is 180.
    if (degrees <= -180.0 || degrees > 180.0) {
        degrees = std::fmod(degrees, 360.0);
        if (degrees <= -180.0)
            degrees += 360.0;
        else if (degrees > 180.0)
            degrees -= 360.0;
    }
    return degrees;
}

// --- DataProcessorSmaxCommon ------------------------------------------------------------

DataProcessorSmaxCommon::DataProcessorSmaxCommon() = default;
DataProcessorSmaxCommon::~DataProcessorSmaxCommon() = default;

// Clearing tap_ also switches off the sampling path: ProcessBlock and TakeQuietSamples do nothing
// until SetupRun has obtained a new tap.
void DataProcessorSmaxCommon::FreeRunData() {
    mainRing_.Init(0, 0);
    pretriggerRing_.Init(0, 0);
    converter_.Reset();
    converts_ = false;
    tap_ = nullptr;
}

void DataProcessorSmaxCommon::Rearm() {
    trigger.Rearm();
    mainRing_.Clear();
    pretriggerRing_.Clear();
    ResetStatistic();
}

bool DataProcessorSmaxCommon::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    if (!request_channel_pair(hub, params, acChannels, acOrder, tap_))
        return false;
    revolutionMode_ = params.IsRevolutionBased();
    const int32_t rate = params.GetSampleRate();
    if (revolutionMode_) {
        const int32_t revolutions = revolution_target(params);
        span_.Setup(revolutions, SamplesPerSlowRevolution(static_cast<double>(rate)));
        blockLength_ = static_cast<uint32_t>(revolution_length_limit(revolutions, rate));
    } else {
        // One revolution is a neutral setting here: the length comes from the sample count, but
        // hand_over_sample still takes the span.
        span_.Setup(1, SamplesPerSlowRevolution(static_cast<double>(rate)));
        const int32_t* count = params.GetSampleCountPtr();
        // A missing or non-positive count becomes 0, which the next test refuses.
        blockLength_ = count != nullptr && *count > 0 ? static_cast<uint32_t>(*count) : 0u;
    }
    if (blockLength_ == 0 || !mainRing_.Init(blockLength_, 0))
        return false;
    u_.assign(blockLength_, 0.0);
    v_.assign(blockLength_, 0.0);
    r2_.assign(blockLength_, 0.0);
    x_.assign(blockLength_, 0.0);
    y_.assign(blockLength_, 0.0);
    // The converter is given the addresses of x_ and y_, so both must have their final size before
    // this call. EvaluateBlock later passes just the outputs and a count.
    converts_ =
        converter_.Setup(x_.data(), y_.data(), blockLength_, buffer->GetAcSensor(0).positionAngle,
                         buffer->GetAcSensor(1).positionAngle);
    // A condition buffer does not wait for a trigger, even when the hub is not free running. The
    // flag also selects the status of a revolution block that overflows.
    openAtSetup_ = hub->free_running || buffer->IsConditionBuffer();
    const int32_t p = hub->trigger_parameter;
    trigger.Setup(openAtSetup_, p, static_cast<int32_t>(blockLength_));
    if (revolutionMode_)
        pretriggerRing_.Init(0, 0);  // no history: inactive and full
    else
        pretriggerRing_.Init(
            static_cast<uint32_t>(PercentOfLength(p, static_cast<int32_t>(blockLength_))), 0);
    SetupStatistic();
    // Set-up leaves the processor between two readings: in revolution mode samples are ignored
    // while this is set. Rearm does not clear it.
    finished = true;
    return true;
}

void DataProcessorSmaxCommon::ProcessBlock() {
    if (overloaded || processedThisCycle || tap_ == nullptr)
        return;
    TapStep step;
    if (!read_tap_step(tap_, step))
        return;
    // The revolution path has no pre-trigger history, so it bypasses hand_over_sample. The mark it
    // passes is both stored with the sample and used as the trigger flag.
    if (revolutionMode_) {
        RevolutionStep(step.pulse, step.sample, step.second, step.mark);
        return;
    }
    if (hand_over_sample(*this, trigger, finished, pretriggerRing_, mainRing_, span_, false,
                         step.trigger, step.pulse, step.sample, step.second, step.mark))
        EvaluateBlock(blockLength_);
}

void DataProcessorSmaxCommon::RevolutionStep(uint8_t pulse, double x, double y, uint8_t mark) {
    if (finished)
        return;  // no history in revolution mode
    TapStep step;
    step.pulse = pulse;
    step.trigger = mark;
    // IsFull is tested as well, so that a full ring counts as started whatever its position reads.
    const bool started = mainRing_.Position() != 0 || mainRing_.IsFull();
    switch (span_.Next(trigger, step, started)) {
        case RevolutionSpan::Step::NoPulse:
            FinishReadingWith(buffer, kStatusNoPulse);
            return;
        case RevolutionSpan::Step::Skip:
            return;
        // The closing sample is pushed before the block is counted, so it belongs to the block. A
        // block normally ends before the ring is full; the position is then its length, and the
        // capacity is used only when this sample filled the ring.
        case RevolutionSpan::Step::TakeLast:
            mainRing_.Push(x, y, mark);
            EvaluateBlock(mainRing_.IsFull() ? mainRing_.Capacity() : mainRing_.Position());
            return;
        case RevolutionSpan::Step::Take:
            mainRing_.Push(x, y, mark);
            break;
    }
    if (mainRing_.IsFull()) {
        // The shaft turns too slowly for R revolutions in the longest block.
        mainRing_.Clear();
        FinishReadingWith(buffer, openAtSetup_ ? kStatusNoPulse : kStatusNoTrigger);
        // Drops the blocks already averaged in the abandoned reading, so that the next one does
        // not continue from them.
        ResetStatistic();
    }
}

int32_t DataProcessorSmaxCommon::TakeQuietSamples(int32_t from, int32_t to) {
    if (overloaded || processedThisCycle || tap_ == nullptr || tap_->position == nullptr)
        return to;
    // Returning `from` takes nothing in bulk: during a revolution reading each sample must go
    // through ProcessBlock, where the pulses are counted. Once finished, the whole run can be
    // skipped.
    if (revolutionMode_)
        return finished ? to : from;
    return collect_quiet_run(*tap_, from, to, trigger, finished, false, pretriggerRing_, mainRing_,
                             [](SampleRingStamped& ring, const TapStep& step) {
                                 ring.Push(step.sample, step.second, step.mark);
                             });
}

void DataProcessorSmaxCommon::EvaluateBlock(uint32_t n) {
    ApplyOverloadStatus();
    n = std::min(n, blockLength_);
    // A channel without a scale entry stays unscaled. The scaling must precede the conversion,
    // because unequal factors change the orbit's shape and not just its size.
    const double fx = !acScale.empty() ? acScale[0] : 1.0;
    const double fy = acScale.size() > 1 ? acScale[1] : 1.0;
    const double* xs = mainRing_.X();
    const double* ys = mainRing_.Y();
    for (uint32_t i = 0; i < n; ++i) {
        x_[i] = xs[i] * fx;
        y_[i] = ys[i] * fy;
    }
    uint32_t k = 0;
    if (converts_ && n > 0) {
        converter_.Convert(u_.data(), v_.data(), n);
        for (uint32_t i = 0; i < n; ++i)
            r2_[i] = u_[i] * u_[i] + v_[i] * v_[i];
        // Squared radii have the same order as radii, so no root is needed per sample. For squares
        // 4, 9, 9 the result is k = 1.
        k = static_cast<uint32_t>(std::max_element(r2_.begin(), r2_.begin() + n) - r2_.begin());
    }
    StoreMaximum(k, converts_ && n > 0);
    // The ring is emptied here only when AfterStoredBlock returns false; otherwise it is left as
    // that call left it.
    if (!AfterStoredBlock())
        mainRing_.Clear();
}

// --- DataProcessorRealSmax --------------------------------------------------------------

DataProcessorRealSmax::DataProcessorRealSmax() = default;
DataProcessorRealSmax::~DataProcessorRealSmax() = default;

bool DataProcessorRealSmax::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    staticBuffer_ = dynamic_cast<r6600::DataBufferStatic*>(given);
    return staticBuffer_ != nullptr;
}

void DataProcessorRealSmax::StoreValues() {
    if (!buffer->GetBands().empty())
        buffer->SetBand(0, {staticBuffer_->value, 0.0});
}

void DataProcessorRealSmax::SetupStatistic() {
    const r6600::DataCellTypeParam& params = Params();
    const uint32_t* averages = params.GetAveragesPtr();
    const r6600::StatAveragingTypes* kind = params.GetStatAveragingPtr();
    // A missing average count, or 0, becomes 1. StoreMaximum bypasses a statistic of one value.
    stat_ = SignalAnalysis::create_avg_stat(
        averages != nullptr ? std::max<uint32_t>(*averages, 1) : 1,
        kind != nullptr ? static_cast<int32_t>(*kind) : 0, 1, instrument_globals().floatingAvg);
}

// Safe to reach through Rearm before the first set-up, when there is no statistic yet. The count
// is advanced by this class, so it is cleared together with the statistic.
void DataProcessorRealSmax::ResetStatistic() {
    if (stat_ != nullptr && stat_->n > 1) {
        stat_->count = 0;
        stat_->Reset();
    }
}

void DataProcessorRealSmax::StoreMaximum(uint32_t k, bool converts) {
    double smax = r6600::invalid_double();
    double raw = r6600::invalid_double();
    if (converts) {
        // The square is averaged and the root taken afterwards. With a plain mean, radii 3 and 4
        // give (9 + 16) / 2 = 12.5 and so 3.54, not 3.5.
        double s = r2_[k];
        raw = std::sqrt(s);
        if (stat_->n > 1) {
            // A full statistic means that the previous average is complete, so this block opens a
            // new one.
            if (stat_->count >= stat_->n) {
                stat_->count = 0;
                stat_->Reset();
            }
            ++stat_->count;
            stat_->Add(s);
        }
        smax = std::sqrt(s);
        header.SetAverages(static_cast<int32_t>(stat_->count));
        finished = stat_->count >= stat_->n;
    } else {
        // No orbit from these sensors: the reading ends with nothing measured.
        header.SetAverages(0);
        finished = true;
    }
    staticBuffer_->Lock();
    staticBuffer_->value = smax;
    StoreReading(finished, true);
    // The extremes follow the radius of single blocks, not the average, which would flatten them.
    if (converts)
        staticBuffer_->UpdateMinMax(raw);
    staticBuffer_->Unlock();
}

// --- DataProcessorComplexSmax -----------------------------------------------------------

DataProcessorComplexSmax::DataProcessorComplexSmax() = default;
DataProcessorComplexSmax::~DataProcessorComplexSmax() = default;

bool DataProcessorComplexSmax::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&,
                                            Messages&) {
    smaxBuffer_ = dynamic_cast<r6600::DataBufferSmax*>(given);
    return smaxBuffer_ != nullptr;
}

void DataProcessorComplexSmax::StoreValues() {
    if (buffer->GetBands().empty())
        return;
    // Turns the stored polar value into a vector: amplitude 10 at 90 degrees gives (0, 10) up to
    // rounding.
    const double a = smaxBuffer_->amplitude;
    const double p = smaxBuffer_->phase * kRadiansPerDegree;
    buffer->SetBand(0, {a * std::cos(p), a * std::sin(p)});
}

// The vector averager is used with a single line, the orbit's maximum. The replaced phase function
// makes it report the angle measured from v.
void DataProcessorComplexSmax::SetupStatistic() {
    const r6600::DataCellTypeParam& params = Params();
    const uint32_t* averages = params.GetAveragesPtr();
    const r6600::SpecAveragingTypes* mode = params.GetSpecAveragingPtr();
    averager_.Init(
        1, averages != nullptr ? static_cast<int32_t>(*averages) : 1,
        instrument_globals().phaseStabilityCoef,
        mode != nullptr ? std::optional<int32_t>(static_cast<int32_t>(*mode)) : std::nullopt,
        false);
    averager_.SetPhaseFunction(smax_direction);
}

void DataProcessorComplexSmax::ResetStatistic() {
    averager_.Reset();
}

void DataProcessorComplexSmax::StoreMaximum(uint32_t k, bool converts) {
    smaxBuffer_->Lock();
    if (converts) {
        // The averager writes straight into the buffer's fields, which is why the lock is taken
        // before this call.
        averager_.AddLine(0, u_[k], v_[k], smaxBuffer_->amplitude, smaxBuffer_->phase);
        if (InstrumentGlobals::GetPhaseSignFlag() && !r6600::is_invalid(smaxBuffer_->phase))
            smaxBuffer_->phase = -smaxBuffer_->phase;
        header.SetAverages(averager_.count);
        finished = averager_.count >= averager_.target;
    } else {
        // No orbit from these sensors: the reading ends with nothing measured.
        smaxBuffer_->amplitude = r6600::invalid_double();
        smaxBuffer_->phase = r6600::invalid_double();
        header.SetAverages(0);
        finished = true;
    }
    StoreReading(finished, true);
    if (converts)
        smaxBuffer_->UpdateMinMax(std::hypot(u_[k], v_[k]));
    smaxBuffer_->Unlock();
    // Comes after count has been reported and compared with the target for this block. A block
    // without an orbit does not move the average on.
    if (converts)
        averager_.NextAverage();
}
