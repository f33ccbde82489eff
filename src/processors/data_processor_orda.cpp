/*
 * Feeds one tacho-resampled channel through a vector average per order and stores amplitudes,
 * phases, extremes and speed. SetupRun requests the hub's tap, then sizes the resampler and both
 * averagers from the item's parameters, and leaves the processor finished. ProcessBlock and
 * TakeQuietSamples feed the same resampler under the same stop condition; when a step completes a
 * block, CompleteBlock averages it, converts it and stores it. lines_ and speed_ must advance
 * together, once per block, because the speed average's count decides when the reading ends and
 * when the extremes are shown.
 */
#include "processors/data_processor_orda.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "acquisition/hub/module_signal_hub.h"
#include "instrument/instrument_globals.h"
#include "core/definitions.h"
#include "core/phasor.h"
#include "dsp/avg_spec.h"
#include "params/data_cell_type_param.h"
#include "params/orders_param.h"
#include "processors/order_feed_status.h"
#include "processors/tap_step.h"
#include "storage/data_buffer_orda.h"

namespace {

// SetupRun cuts the item's order to this, so at most the 11 slots 0 .. 10 are in use.
constexpr int32_t kHighestOrder = 10;

// An amplitude moved by `order` integrations (positive) or derivatives at the angular
// frequency w; a missing amplitude stays missing, a w that is not positive makes it missing.
double convert_amplitude(double amplitude, double w, int32_t order) {
    // Tested before w, so without integration an amplitude survives even at speed 0.
    if (order == 0 || r6600::is_invalid(amplitude))
        return amplitude;
    // Written as a negated comparison so that a NaN fails too; the divisions below then never see
    // a zero.
    if (!(w > 0.0) || r6600::is_invalid(w))
        return r6600::invalid_double();
    // Amplitude 8 at w = 2 becomes 4 and 2 for one and two integrations, 16 and 32 for one and two
    // derivatives.
    switch (order) {
        case 1:
            return amplitude / w;
        case 2:
            return amplitude / (w * w);
        case -1:
            return amplitude * w;
        case -2:
            return amplitude * w * w;
        default:
            return amplitude;
    }
}

}  // namespace

DataProcessorOrda::DataProcessorOrda() = default;
DataProcessorOrda::~DataProcessorOrda() = default;

bool DataProcessorOrda::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    ordaBuffer_ = dynamic_cast<r6600::DataBufferOrda*>(given);
    return ordaBuffer_ != nullptr;
}

void DataProcessorOrda::FreeRunData() {
    resampler_.Free();
    tap_ = nullptr;
}

// Starts the reading anew: a partly filled block and both averages are dropped. Setting
// processedThisCycle holds through the stop condition that both feeding methods pass on.
void DataProcessorOrda::Rearm() {
    processedThisCycle = true;
    resampler_.Reset();
    trigger.Rearm();
    if (lines_ != nullptr)
        lines_->Reset();
    if (speed_ != nullptr) {
        speed_->count = 0;
        speed_->minimum.clear();
        speed_->maximum.clear();
        // Zeroed in place, so the vector keeps the size that Init gave it.
        std::fill(speed_->average.begin(), speed_->average.end(), 0.0);
    }
}

void DataProcessorOrda::StoreValues() {
    if (buffer->GetBands().empty())
        return;
    // Slot 0 is left out of the overall value when no half order was measured: with H = 10 that is
    // slots 1 .. 10, otherwise 0 .. 10.
    const int32_t first = halfOrders_ ? 0 : 1;
    const int32_t count = std::max(highestOrder_ + 1 - first, 0);
    const auto overall = ComputeOverall(ordaBuffer_->amplitude.data() + first, count, 0.0);
    buffer->SetBand(0, {overall.first, overall.second});
}

bool DataProcessorOrda::SetupRun(const void*) {
    // Also clears tap_, so the null test after the request cannot pass on the last run's tap.
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    const r6600::OrdersParam* orders = params.GetOrderParamsPtr();
    halfOrders_ = orders != nullptr && orders->halfOrders;
    highestOrder_ = orders != nullptr ? std::min<int32_t>(orders->highestOrder, kHighestOrder) : 0;
    const uint32_t* resolution = params.GetResolutionPtr();
    // A missing resolution becomes 0, which the test below refuses.
    revolutions_ = resolution != nullptr ? static_cast<int32_t>(*resolution) : 0;
    if (hub == nullptr || revolutions_ < 1)
        return false;

    request_ = SignalRequest();
    request_.channel = acChannels.empty() ? 0 : acChannels[0];
    request_.rate = hub->GetSampleRate();
    request_.f1 = 0.0f;
    request_.f2 = static_cast<float>(RangeForRate(request_.rate));
    // CompleteBlock integrates at each order's own frequency; asking the hub for integration as
    // well would apply it twice.
    request_.integration = 0;
    request_.resample = true;
    if (!hub->GetFilteredSignal(&request_, nullptr, tap_) || tap_ == nullptr)
        return false;
    if (!resampler_.Setup(static_cast<float>(request_.rate), request_.f2, revolutions_,
                          acScale.empty() ? 1.0 : acScale[0], 0.0, BandLimit(), false, nullptr))
        return false;

    const int64_t d = params.GetWrapperDurationTicks();
    duration = d > 0 ? d : 0;
    const uint32_t* averages = params.GetAveragesPtr();
    // A duration-limited reading gets a target of 1 here, but CompleteBlock ignores the target
    // while duration is positive.
    averages_ = d < 1 && averages != nullptr ? std::max<uint32_t>(*averages, 1) : 1;
    // Counts on from the averages already in the header: 3 there and 4 asked for give 7. A
    // negative header count is taken as 0.
    requiredAverages = static_cast<uint32_t>(std::max(header.GetAverages(), 0)) + averages_;
    if (lines_ == nullptr) {
        lines_ = std::make_unique<VectorAverager>();
        lines_->restart_after_target = false;
    }
    // One line more than the highest order, even without half orders, so that a slot's index is
    // its order.
    lines_->Init(highestOrder_ + 1, static_cast<int32_t>(averages_),
                 instrument_globals().phaseStabilityCoef, d > 0 ? 0 : params.GetSpecAveragingMode(),
                 d > 0);
    if (speed_ == nullptr)
        speed_ = std::make_unique<SignalAnalysis::AvgSpecLinear>();
    speed_->keep_single = d > 0;
    speed_->Init(averages_, 1);
    trigger.Setup(hub->free_running, 0, 0);
    // A half order turns half a cycle per revolution, so blocks started on neighbouring pulses
    // would see its phase 180 degrees apart and their vectors would cancel in the average.
    divider_.Init(halfOrders_ ? 2 : 1);
    finished = true;
    return true;
}

void DataProcessorOrda::ProcessBlock() {
    if (feed_order_step(*this, tap_, overloaded || processedThisCycle || finished, trigger,
                        divider_, [this](const TapStep& step) {
                            return resampler_.Feed(&step.sample, 1, step.pulse, divider_.last);
                        }))
        CompleteBlock();
}

int32_t DataProcessorOrda::TakeQuietSamples(int32_t from, int32_t to) {
    // Without a tap there is nothing to feed, so the whole range is answered as taken.
    if (tap_ == nullptr || tap_->position == nullptr)
        return to;
    return feed_quiet_run(
        *tap_, from, to, overloaded || processedThisCycle || finished, trigger, divider_,
        [this](const double* first, const double*, int32_t count, int32_t stride) {
            return resampler_.FeedQuiet(first, count, stride);
        });
}

// Runs once per resampled block. The buffer stays locked from the speed to StoreReading, so
// whoever takes the lock sees values of one and the same block.
void DataProcessorOrda::CompleteBlock() {
    ApplyOverloadStatus();
    const int32_t kind = acOrder.empty() ? 0 : acOrder[0];
    const bool against = header.IsAgainstRotation();

    buffer->Lock();
    // With synthetic pulses the header keeps the speed it already has, and w below is built from
    // that.
    if (!resampler_.UsesSyntheticPulses())
        header.SetSpeed(resampler_.Speed());
    const double w = 2.0 * std::numbers::pi * header.GetSpeed();
    const auto add_order = [&](int32_t slot, int32_t line, double frequency) {
        const std::complex<double> z = resampler_.OrderVector(line);
        double& amplitude = ordaBuffer_->amplitude[static_cast<std::size_t>(slot)];
        double& phase = ordaBuffer_->phase[static_cast<std::size_t>(slot)];
        // The averager works on the unconverted vector; the conversion below changes just the
        // buffer's values. Converting first would mix the integration into the running average.
        lines_->AddLine(slot, z.real(), z.imag(), amplitude, phase);
        r6600::convert_phasor(amplitude, phase, frequency, kind, against);
    };
    if (halfOrders_)
        add_order(0, revolutions_ / 2, w / 2.0);
    for (int32_t i = 1; i <= highestOrder_; ++i)
        add_order(i, revolutions_ * i, i * w);
    double speed = header.GetSpeed();
    // Add replaces the block's speed with the average, which goes into the header. w was computed
    // before this, so the conversion above used the speed from before averaging.
    speed_->Add(&speed, 1);
    header.SetSpeed(speed);
    header.SetAverages(static_cast<int32_t>(speed_->count));
    // A reading with a duration is not ended by its count; that is left to CheckDuration.
    if (duration <= 0 && speed_->count >= speed_->target)
        finished = true;
    CheckDuration();

    // The extremes mean something from the second average of the reading on.
    if (speed_->count < 2) {
        ordaBuffer_->minimum.clear();
        ordaBuffer_->maximum.clear();
    } else {
        ordaBuffer_->minimum = lines_->minimum;
        ordaBuffer_->maximum = lines_->maximum;
        if (kind != 0) {
            // The averager's extremes are unconverted, so they get the same integration as the
            // amplitudes, at the same frequencies: w / 2 for slot 0, 2w for slot 2.
            for (std::size_t slot = 0; slot < ordaBuffer_->minimum.size(); ++slot) {
                const double f = slot == 0 ? w / 2.0 : static_cast<double>(slot) * w;
                ordaBuffer_->minimum[slot] = convert_amplitude(ordaBuffer_->minimum[slot], f, kind);
                if (slot < ordaBuffer_->maximum.size())
                    ordaBuffer_->maximum[slot] =
                        convert_amplitude(ordaBuffer_->maximum[slot], f, kind);
            }
        }
    }
    ordaBuffer_->BindArrays();
    ordaBuffer_->OnPayloadLoaded();
    StoreReading(finished, true);
    buffer->Unlock();

    // Called after every slot has had its line, so that all slots of a block belong to the same
    // average.
    lines_->NextAverage();
    // An unfinished reading goes on with a new resampled block.
    if (!AfterStoredBlock())
        resampler_.Reset();
}
