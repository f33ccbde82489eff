/*
 * Computes spectra whose lines are tied to shaft speed: samples from the hub's tap are resampled
 * over a fixed number of revolutions, transformed, averaged as squares, integrated, limited to the
 * item's band and stored. SetupRun prepares signals, averagers and buffer; ProcessBlock and
 * TakeQuietSamples feed the resampler, and ProcessBlock calls CompleteBlock when a block is ready.
 * The base class handles one channel. The full-spectrum class replaces the steps for setup,
 * feeding, resetting and transforming, and combines two channels into a two-sided spectrum, with
 * CompleteBlock shared by both.
 */
#include "processors/data_processor_ord_spec.h"

#include <algorithm>
#include <cmath>

#include "acquisition/hub/module_signal_hub.h"
#include "instrument/instrument.h"
#include "core/ac_sensor_settings.h"
#include "core/definitions.h"
#include "dsp/avg_spec.h"
#include "dsp/phase_averager.h"
#include "dsp/spectral_units.h"
#include "params/data_cell_type_param.h"
#include "params/standard_ranges.h"
#include "processors/data_processor_spec_zoom.h"
#include "processors/order_feed_status.h"
#include "processors/spectrum_run_plan.h"
#include "processors/tap_step.h"
#include "storage/data_buffer_spec.h"

namespace {

// One over the square root of two: a circular component of radius 10 is stored as 7.07.
constexpr double kRmsOfComplex = 0.7071067811865476;

// values[i] converted by `order` integrations (derivations when negative) at the line
// frequencies start + i x step; nothing for order 0.
void integrate_lines(double* values, int32_t count, int32_t order, double start, double step) {
    // The conversion works in place, and the values also stay as they are when no conversion
    // procedure can be created.
    if (order == 0 || count <= 0)
        return;
    SpectralUnits::AmplitudeConversion conversion;
    conversion.order = order;
    conversion.start_frequency = start;
    conversion.frequency_step = step;
    if (const auto proc = SpectralUnits::create_amplitude_proc(conversion))
        proc->Apply(values, values, count);
}

}  // namespace

DataProcessorOrdSpec::DataProcessorOrdSpec() = default;
DataProcessorOrdSpec::~DataProcessorOrdSpec() = default;

bool DataProcessorOrdSpec::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    specBuffer_ = dynamic_cast<r6600::DataBufferSpec*>(given);
    return specBuffer_ != nullptr;
}

// The averagers survive this call and are prepared again by SetupRun; without a tap no further
// samples are taken.
void DataProcessorOrdSpec::FreeRunData() {
    resampler_.Free();
    tap_ = nullptr;
}

// Setting processedThisCycle keeps ProcessBlock and TakeQuietSamples from feeding samples until
// the flag is cleared. The null checks let this run before the first SetupRun has created the
// averagers.
void DataProcessorOrdSpec::Rearm() {
    processedThisCycle = true;
    ResetResamplers();
    if (averaging_ != nullptr)
        averaging_->Reset();
    if (phaseAveraging_ != nullptr)
        phaseAveraging_->Reset();
    if (speed_ != nullptr)
        speed_->Reset();
    trigger.Rearm();
}

void DataProcessorOrdSpec::ResetResamplers() {
    resampler_.Reset();
}

// Derives the value from the stored amplitudes, which are already averaged, integrated and
// band-limited. The count is the smaller of the item's length and the array's, so that the read
// stays inside the array.
void DataProcessorOrdSpec::StoreValues() {
    if (buffer->GetBands().empty())
        return;
    const auto overall =
        ComputeOverall(specBuffer_->amplitude.data(),
                       std::min<int32_t>(static_cast<int32_t>(dataLength),
                                         static_cast<int32_t>(specBuffer_->amplitude.size())),
                       0.0);
    buffer->SetBand(0, {overall.first, overall.second});
}

// Relies on SetupRun having filled request_, revolutions_ and the band edges beforehand; only the
// channel is added here.
bool DataProcessorOrdSpec::SetupSignals(float maxFrequency, const r6600::TimeWindow* window) {
    request_.channel = acChannels.empty() ? 0 : acChannels[0];
    if (!hub->GetFilteredSignal(&request_, nullptr, tap_) || tap_ == nullptr)
        return false;
    return resampler_.Setup(static_cast<float>(request_.rate), maxFrequency, revolutions_,
                            acScale.empty() ? 1.0 : acScale[0], 0.0, BandLimit(), true, window);
}

bool DataProcessorOrdSpec::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    if (hub == nullptr || dataLength == 0)
        return false;
    // The upper cut-off limits the band only where it is not itself a standard range.
    const float cutoff = static_cast<float>(params.GetLowpassFrequency());
    // The hub is asked for the standard range, and upperEdge_ remembers a cut-off that differs
    // from it. If a cut-off of 750 Hz maps to a range of 1000 Hz, the signal reaches to 1000 and
    // CompleteBlock clears the lines from 750 Hz up; an upperEdge_ of 0 means no such limit.
    float standard = 0.0f;
    if (!r6600::standard_range(&cutoff, &standard, nullptr) || !(standard > 0.0f))
        return false;
    upperEdge_ = cutoff != standard ? static_cast<double>(cutoff) : 0.0;
    lowerEdge_ = std::max(params.GetHighpassFrequency(), 0.0);

    request_ = SignalRequest();
    // Resampling by revolution interpolates between samples and therefore asks for eight times the
    // item's rate: an input rate of 2560 needs 20480, and setup fails when the hub runs slower
    // than that.
    request_.rate = 8 * params.GetInputSampleRate();
    request_.f1 = 0.0f;
    request_.f2 = standard;
    request_.integration = 0;
    request_.resample = true;
    // Interpolation cannot go above the module's own rate.
    if (request_.rate <= 0 || request_.rate > hub->GetSampleRate())
        return false;
    revolutions_ = params.GetOrderBlockSize();
    integration_ = acOrder.empty() ? 0 : acOrder[0];
    if (revolutions_ < 1 || !SetupSignals(standard, params.GetWindowPtr()))
        return false;

    const SpectrumRunPlan plan = plan_spectrum_run(params);
    duration = plan.duration;
    // One more than the header's count, with a negative count taken as 0: 4 gives 5, and -1 gives
    // 1.
    requiredAverages = static_cast<uint32_t>(std::max(header.GetAverages(), 0)) + 1;
    const int32_t l = static_cast<int32_t>(dataLength);
    prepare_spectrum_averager(averaging_, plan, plan.mode, l);
    prepare_phase_averager(phaseAveraging_, plan, l);
    if (speed_ == nullptr)
        speed_ = std::make_unique<SignalAnalysis::AvgSpecLinear>();
    speed_->keep_single = plan.duration > 0;
    speed_->Init(plan.averages, 1);
    trigger.Setup(hub->free_running, 0, 0);
    divider_.Init(2);
    amplitude_.assign(dataLength, 0.0);
    phase_.assign(dataLength, 0.0);
    buffer->Lock();
    specBuffer_->SetLength(l);
    specBuffer_->GetView().SetScale(l, params.GetAbscissaStep(), params.GetAbscissaStart());
    buffer->Unlock();
    // ProcessBlock and TakeQuietSamples pass finished on as a reason to skip, so nothing is fed
    // after setup until the flag is cleared.
    finished = true;
    return true;
}

int32_t DataProcessorOrdSpec::Feed(double first, double, uint8_t pulse) {
    return resampler_.Feed(&first, 1, pulse, divider_.last);
}

// The callback goes through the virtual Feed, so that the two-channel class shares this loop and
// changes only what happens to a sample.
void DataProcessorOrdSpec::ProcessBlock() {
    if (feed_order_step(*this, tap_, overloaded || processedThisCycle || finished, trigger,
                        divider_, [this](const TapStep& step) {
                            return Feed(step.sample, step.second, step.pulse);
                        }))
        CompleteBlock();
}

// Without a tap the whole range counts as dealt with. Otherwise the skip condition has to match
// the one in ProcessBlock, so that single samples and quiet runs are treated alike.
int32_t DataProcessorOrdSpec::TakeQuietSamples(int32_t from, int32_t to) {
    if (tap_ == nullptr || tap_->position == nullptr)
        return to;
    return feed_quiet_run(
        *tap_, from, to, overloaded || processedThisCycle || finished, trigger, divider_,
        [this](const double* first, const double* second, int32_t count, int32_t stride) {
            return FeedQuiet(first, second, count, stride);
        });
}

int32_t DataProcessorOrdSpec::FeedQuiet(const double* first, const double*, int32_t count,
                                        int32_t stride) {
    return resampler_.FeedQuiet(first, count, stride);
}

// Squares are averaged and the root is taken afterwards, which gives an RMS average: a line of 3 +
// 4i enters as 25, and a linear mean of 25 and 9 is 17, stored as 4.12 and not as 4. Lines above
// the resampler's top line keep the zeros that CompleteBlock put there.
bool DataProcessorOrdSpec::TakeSpectrum() {
    const int32_t l = static_cast<int32_t>(amplitude_.size());
    const int32_t n = std::clamp(resampler_.TopLine() + 1, 0, l);
    const double* z = resampler_.Spectrum();
    for (int32_t i = 0; i < n; ++i)
        amplitude_[static_cast<std::size_t>(i)] = z[2 * i] * z[2 * i] + z[2 * i + 1] * z[2 * i + 1];
    averaging_->Add(amplitude_.data(), l);
    for (double& a : amplitude_)
        a = std::sqrt(a);
    // The constant part is cleared only in the output, after averaging; CompleteBlock therefore
    // clears it again in the minimum and maximum spectra.
    amplitude_[0] = 0.0;
    phaseAveraging_->AddComplex(z, phase_.data(), n);
    phase_[0] = 0.0;
    return true;
}

double DataProcessorOrdSpec::StartFrequency(double) const {
    return 0.0;
}

void DataProcessorOrdSpec::CompleteBlock() {
    ApplyOverloadStatus();
    // TakeSpectrum may fill only part of the lines, so what the previous block left must go first.
    std::fill(amplitude_.begin(), amplitude_.end(), 0.0);
    std::fill(phase_.begin(), phase_.end(), 0.0);
    const bool valid = TakeSpectrum();

    double speed = resampler_.Speed();
    // The speed passes through its averager before the header and the line spacing use it. This
    // averager is fed for each completed block, even one without a valid spectrum, and its count
    // is the one that is reported.
    speed_->Add(&speed, 1);
    header.SetSpeed(speed);
    header.SetAverages(static_cast<int32_t>(speed_->count));
    // The count ends the reading only when no duration is set; otherwise the decision is left to
    // CheckDuration, which has to run before finished is handed to StoreReading.
    if (duration <= 0 && speed_->count >= speed_->target)
        finished = true;

    const int32_t l = static_cast<int32_t>(amplitude_.size());
    // A block of R revolutions lasts R / speed seconds, so its lines lie speed / R apart: 25
    // revolutions per second and 10 revolutions give 2.5 Hz, a tenth of an order.
    const double df = revolutions_ > 0 ? speed / revolutions_ : 0.0;
    const double start = StartFrequency(speed);
    if (valid) {
        // Integration is applied to the averaged copy, not to the averager's own state, because
        // the line frequencies move with the speed from block to block.
        integrate_lines(amplitude_.data(), l, integration_, start, df);
        const double shift = zoom_phase_shift(integration_, header.IsAgainstRotation());
        if (shift != 0.0) {
            for (double& p : phase_)
                p = shift_phase(p, shift);
        }
        // Lines outside the item's band.
        if (df > 0.0) {
            if (lowerEdge_ > 0.0) {
                const double last = std::floor(lowerEdge_ / df);
                const int32_t end = last >= l - 1 ? l : static_cast<int32_t>(last) + 1;
                std::fill(amplitude_.begin(), amplitude_.begin() + end, 0.0);
            }
            if (upperEdge_ > 0.0) {
                const double first = std::ceil(upperEdge_ / df);
                const int32_t from = first >= l ? l : static_cast<int32_t>(first);
                std::fill(amplitude_.begin() + from, amplitude_.end(), 0.0);
            }
        }
    }
    CheckDuration();

    buffer->Lock();
    std::fill(specBuffer_->timeBlock.begin(), specBuffer_->timeBlock.end(), 0.0);
    // Copies no more than both sides hold, so that a length mismatch cannot write past the
    // buffer's arrays.
    const std::size_t copy = std::min(amplitude_.size(), specBuffer_->amplitude.size());
    std::copy_n(amplitude_.begin(), copy, specBuffer_->amplitude.begin());
    std::copy_n(phase_.begin(), std::min(copy, specBuffer_->phase.size()),
                specBuffer_->phase.begin());
    // The averager keeps its extremes as unscaled squares, so they need the root, the scale and
    // the integration that the amplitudes have already been through.
    const auto extreme = [&](const std::vector<double>& from, std::vector<double>& to) {
        to.assign(from.begin(), from.begin() + std::min<std::ptrdiff_t>(l, from.size()));
        for (double& v : to)
            v = std::sqrt(v) * amplitudeScale_;
        if (!to.empty())
            to[0] = 0.0;
        integrate_lines(to.data(), static_cast<int32_t>(to.size()), integration_, start, df);
    };
    if (valid && !averaging_->minimum.empty() && !averaging_->maximum.empty()) {
        extreme(averaging_->minimum, specBuffer_->minSpectrum);
        extreme(averaging_->maximum, specBuffer_->maxSpectrum);
    } else {
        // A block without a valid spectrum must not leave the extremes of an earlier one beside
        // it.
        specBuffer_->minSpectrum.clear();
        specBuffer_->maxSpectrum.clear();
    }
    // Comes after the extremes have been assigned or cleared, since both can change the size or
    // storage of the arrays.
    specBuffer_->BindArrays();
    StoreReading(finished, true);
    buffer->Unlock();

    // An unfinished reading goes on with a new resampled block.
    if (!AfterStoredBlock())
        ResetResamplers();
}

// --- DataProcessorOrdFullSpec -----------------------------------------------------------

void DataProcessorOrdFullSpec::FreeRunData() {
    DataProcessorOrdSpec::FreeRunData();
    second_.Free();
}

// Both resamplers restart together; otherwise their blocks would cover different samples and could
// not be combined.
void DataProcessorOrdFullSpec::ResetResamplers() {
    resampler_.Reset();
    second_.Reset();
}

int32_t DataProcessorOrdFullSpec::FeedQuiet(const double* first, const double* second,
                                            int32_t count, int32_t stride) {
    // The first resampler decides how many samples are used, and the second gets just as many: if
    // 40 of 64 are taken, it is fed 40 as well. No pulse is passed, as a quiet run contains none.
    const int32_t taken = resampler_.FeedQuiet(first, count, stride);
    // The second resampler's statuses are not the reading's: it takes the same samples.
    for (int32_t i = 0; i < taken; ++i) {
        const double x = second != nullptr ? second[static_cast<std::ptrdiff_t>(i) * stride] : 0.0;
        second_.Feed(&x, 1, 0, 0);
    }
    return taken;
}

// Both channels get the same pulse and divider state, so that their revolutions begin at the same
// sample; the first one's status stands for the pair.
int32_t DataProcessorOrdFullSpec::Feed(double first, double second, uint8_t pulse) {
    const int32_t status = resampler_.Feed(&first, 1, pulse, divider_.last);
    second_.Feed(&second, 1, pulse, divider_.last);
    return status;
}

// The abscissa start is in orders, so the speed turns it into a frequency: -10 orders at 25
// revolutions per second is -250 Hz.
double DataProcessorOrdFullSpec::StartFrequency(double speed) const {
    return speed * xStart_;
}

bool DataProcessorOrdFullSpec::SetupSignals(float maxFrequency, const r6600::TimeWindow* window) {
    if (acChannels.size() < 2)
        return false;
    request_.channel = acChannels[0];
    // Copying the request gives both channels the same rate and band, which the sample-by-sample
    // combination in TakeSpectrum needs.
    secondRequest_ = request_;
    secondRequest_.channel = acChannels[1];
    if (!hub->GetFilteredSignal(&request_, &secondRequest_, tap_) || tap_ == nullptr ||
        tap_->second_samples == nullptr)
        return false;
    const double scale1 = acScale.empty() ? 1.0 : acScale[0];
    const double scale2 = acScale.size() > 1 ? acScale[1] : 1.0;
    if (!resampler_.Setup(static_cast<float>(request_.rate), maxFrequency, revolutions_, scale1,
                          0.0, BandLimit(), false, window) ||
        !second_.Setup(static_cast<float>(request_.rate), maxFrequency, revolutions_, scale2, 0.0,
                       BandLimit(), false, window))
        return false;
    xStart_ = Params().GetAbscissaStart();
    // Each line of the complex transform is the radius of a circular component: its RMS.
    amplitudeScale_ = kRmsOfComplex;
    // Forces the sines and cosines to be computed for this run. RefreshAngles reads two channel
    // numbers, which the size check at the top has ensured.
    anglesCached_ = false;
    RefreshAngles();
    return true;
}

// Runs at setup and before each block, and computes the sines and cosines again only when an angle
// differs from the cached pair.
void DataProcessorOrdFullSpec::RefreshAngles() {
    Instrument& inst = instrument();
    const r6600::AcSensorSettings* s1 = inst.GetInputRecord(acChannels[0]);
    const r6600::AcSensorSettings* s2 = inst.GetInputRecord(acChannels[1]);
    const double a1 = s1 != nullptr ? s1->positionAngle : r6600::invalid_double();
    const double a2 = s2 != nullptr ? s2->positionAngle : r6600::invalid_double();
    if (anglesCached_ && a1 == angle1_ && a2 == angle2_)
        return;
    const auto valid = [](double a) { return a >= -360.0 && a <= 360.0; };
    if (!valid(a1) || !valid(a2)) {
        // A zero d_ is the sign for TakeSpectrum that the angles give no solution.
        d_ = 0.0;
        return;
    }
    constexpr double kRadians = 0.017453292519943295;
    angle1_ = a1;
    angle2_ = a2;
    sin1_ = std::sin(a1 * kRadians);
    cos1_ = std::cos(a1 * kRadians);
    sin2_ = std::sin(a2 * kRadians);
    cos2_ = std::cos(a2 * kRadians);
    // The divisor for solving the two sensor equations: its size is 1 for sensors at right angles
    // and 0 for parallel ones, whatever their order.
    d_ = std::sin((a1 - a2) * kRadians);
    anglesCached_ = true;
}

bool DataProcessorOrdFullSpec::TakeSpectrum() {
    RefreshAngles();
    const int32_t l = static_cast<int32_t>(amplitude_.size());
    const int32_t b = resampler_.BlockLength();
    // Near-parallel sensors would make the division by d_ magnify noise: 20 degrees apart gives
    // 0.34 and is refused, 45 degrees gives 0.71 and passes. The blocks must be equally long
    // because they are combined by index. On refusal the averagers are not fed, and CompleteBlock
    // skips the conversions.
    if (b <= 0 || second_.BlockLength() != b || std::fabs(d_) < 0.5) {
        std::fill(amplitude_.begin(), amplitude_.end(), r6600::invalid_double());
        std::fill(phase_.begin(), phase_.end(), r6600::invalid_double());
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(b);
    u_.resize(size);
    v_.resize(size);
    re_.resize(size);
    im_.resize(size);
    const double* x = resampler_.Resampled();
    const double* y = second_.Resampled();
    for (std::size_t i = 0; i < size; ++i) {
        // A missing sample would turn the whole spectrum into infinities.
        if (r6600::is_invalid(x[i]) || r6600::is_invalid(y[i])) {
            std::fill(amplitude_.begin(), amplitude_.end(), r6600::invalid_double());
            std::fill(phase_.begin(), phase_.end(), r6600::invalid_double());
            return false;
        }
        // Resolves the two sensor readings into perpendicular axes. Angles of 0 and 90 degrees
        // give d_ = -1, hence u = -y and v = -x.
        u_[i] = (y[i] * cos1_ - x[i] * cos2_) / d_;
        v_[i] = (x[i] * sin2_ - y[i] * sin1_) / d_;
    }
    // With u as the real and v as the imaginary part, the two directions of rotation fall into
    // separate bins, one set counted up from 0 and the other down from the end.
    if (!transform_.Forward(u_.data(), v_.data(), re_.data(), im_.data(), b)) {
        std::fill(amplitude_.begin(), amplitude_.end(), r6600::invalid_double());
        std::fill(phase_.begin(), phase_.end(), r6600::invalid_double());
        return false;
    }
    const int32_t points = transform_.Points();
    const int32_t c = l / 2;
    const int32_t m = std::clamp(std::min(resampler_.TopLine() + 1, c), 0, points / 2);
    const auto power = [&](int32_t bin) {
        const std::size_t k = static_cast<std::size_t>(bin);
        return re_[k] * re_[k] + im_[k] * im_[k];
    };
    for (int32_t j = 1; j <= m; ++j) {
        // With 4096 points and j = 3, line c + 3 takes bin 3 and line c - 3 takes bin 4093.
        amplitude_[static_cast<std::size_t>(c + j)] = power(j);
        amplitude_[static_cast<std::size_t>(c - j)] = power(points - j);
    }
    // Mirroring swaps the two directions of rotation. It happens before averaging, so that the
    // minimum and maximum kept by the averager have the same line order as the amplitudes.
    if (sensorBAhead)
        std::reverse(amplitude_.begin(), amplitude_.end());
    averaging_->Add(amplitude_.data(), l);
    for (double& a : amplitude_)
        a = std::sqrt(a) * amplitudeScale_;
    // The lower side is passed as the last m bins: with 4096 points and m = 400 these are bins
    // 3696 to 4095, beside bins 1 to 400 for the upper side.
    const std::size_t lower = static_cast<std::size_t>(points - m);
    phaseAveraging_->AddTwoSided(re_.data() + 1, im_.data() + 1, re_.data() + lower,
                                 im_.data() + lower, phase_.data(), c, m);
    // The phases are averaged in bin order and only the result is mirrored, to match the
    // amplitudes.
    if (sensorBAhead)
        std::reverse(phase_.begin(), phase_.end());
    return true;
}
