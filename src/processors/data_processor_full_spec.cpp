#include "processors/data_processor_full_spec.h"

#include <algorithm>
#include <cmath>

#include "acquisition/hub/module_signal_hub.h"
#include "acquisition/instrument.h"
#include "core/ac_sensor_settings.h"
#include "core/definitions.h"
#include "core/sampling_tables.h"
#include "dsp/avg_spec.h"
#include "dsp/phase_averager.h"
#include "params/data_cell_type_param.h"
#include "processors/spectrum_run_plan.h"
#include "processors/trigger_state.h"
#include "storage/data_buffer_spec.h"

namespace {

// Each line of the complex transform is the radius of a circular component: its RMS.
constexpr double kRmsOfComplex = 0.7071067811865476;
constexpr double kRadians = 0.017453292519943295;

bool usable_angle(double a) {
    return a >= -360.0 && a <= 360.0;
}

}  // namespace

DataProcessorFullSpec::DataProcessorFullSpec() = default;
DataProcessorFullSpec::~DataProcessorFullSpec() = default;

bool DataProcessorFullSpec::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    specBuffer_ = dynamic_cast<r6600::DataBufferSpec*>(given);
    return specBuffer_ != nullptr;
}

void DataProcessorFullSpec::FreeRunData() {
    mainRing_.Init(0, 0);
    pretriggerRing_.Init(0, 0);
    tap_ = nullptr;
}

bool DataProcessorFullSpec::IsFinished() const {
    return finished && pretriggerRing_.IsFull();
}

void DataProcessorFullSpec::Rearm() {
    mainRing_.Clear();
    pretriggerRing_.Clear();
    trigger.Rearm();
    for (auto* a : {averaging_.get(), timeAveragingX_.get(), timeAveragingY_.get()}) {
        if (a != nullptr)
            a->Reset();
    }
    if (phaseAveraging_ != nullptr)
        phaseAveraging_->Reset();
}

void DataProcessorFullSpec::StoreValues() {
    if (buffer->GetBands().empty() || specBuffer_ == nullptr)
        return;
    const auto overall =
        ComputeOverall(specBuffer_->amplitude.data(), static_cast<int32_t>(amplitude_.size()), 0.0);
    buffer->SetBand(0, {overall.first, overall.second});
}

void DataProcessorFullSpec::Rotate(const double* x, const double* y, int32_t n, double a1,
                                   double a2, double* u, double* v) {
    const double missing = r6600::invalid_double();
    // The difference of the angles in radians: 15 and 45 degrees give exactly 0.5, 0 and 30
    // degrees just below it.
    const bool usable = usable_angle(a1) && usable_angle(a2);
    const double d = usable ? std::sin(a1 * kRadians - a2 * kRadians) : 0.0;
    const double s1 = std::sin(a1 * kRadians), c1 = std::cos(a1 * kRadians);
    const double s2 = std::sin(a2 * kRadians), c2 = std::cos(a2 * kRadians);
    for (int32_t i = 0; i < n; ++i) {
        if (r6600::is_invalid(x[i]) || r6600::is_invalid(y[i]) || std::fabs(d) < 0.5) {
            u[i] = missing;
            v[i] = missing;
            continue;
        }
        u[i] = (y[i] * c1 - x[i] * c2) / d;
        v[i] = (x[i] * s2 - y[i] * s1) / d;
    }
}

bool DataProcessorFullSpec::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    const int32_t p = hub != nullptr ? hub->trigger_parameter : 0;
    n_ = static_cast<uint32_t>(r6600::fft_samples_for_lines(std::max(*params.GetLinesPtr(), 1)));
    const int32_t n = static_cast<int32_t>(n_);
    pretriggerOffset = SignedPercentOf(p, n);
    header.Set<int32_t>(r6600::DataRecordHeader::kOffsetTriggerOffset, pretriggerOffset);
    const double xStart = params.GetAbscissaStart();
    header.Set<double>(r6600::DataRecordHeader::kOffsetAbscissaStart, xStart);
    period_ = params.GetSamplePeriod();

    if (acChannels.size() < 2 || hub == nullptr)
        return false;
    request_ = SignalRequest();
    request_.channel = acChannels[0];
    request_.rate = params.GetSampleRate();
    request_.f1 = static_cast<float>(params.GetHighpassFrequency());
    request_.f2 = static_cast<float>(params.GetLowpassFrequency());
    request_.integration = acOrder.empty() ? 0 : std::max(acOrder[0], 0);
    secondRequest_ = request_;
    secondRequest_.channel = acChannels[1];
    secondRequest_.integration = acOrder.size() > 1 ? std::max(acOrder[1], 0) : 0;
    tap_ = nullptr;
    hub->GetFilteredSignal(&request_, &secondRequest_, tap_);

    const bool open = hub->free_running || (buffer != nullptr && buffer->IsConditionBuffer());
    trigger.Setup(open, p, n);
    pretriggerRing_.Init(static_cast<uint32_t>(PercentOfLength(p, n)), 0);

    const SpectrumRunPlan plan = plan_spectrum_run(params);
    const InstrumentModule* module = instrument().GetModuleOfDefinition(params);
    const int32_t triggerMode = module != nullptr ? module->runBoard.triggerMode : 0;
    uint8_t overlap = plan.overlap;
    const r6600::SpecAveragingTypesEx* old = params.GetOldSpectrumModePtr();
    const int32_t o = old != nullptr ? static_cast<int32_t>(*old) : 0;
    // Every block of a triggered reading waits for its own trigger: no overlap then.
    if (o == 3 || triggerMode < 0 || triggerMode > 2)
        overlap = 0;
    mainRing_.Init(n_, overlap);

    const r6600::TimeWindow* w1 = params.GetWindowPtr();
    const r6600::TimeWindow* w2 = params.GetSecondWindowPtr();
    if (w1 != nullptr)
        UpdateWindow(window1_, *w1, n, period_);
    else
        window1_.FillHanning(n);
    if (w2 != nullptr)
        UpdateWindow(window2_, *w2, n, period_);
    else
        window2_.FillHanning(n);

    // The sensors' mounting angles of the run; unusable angles leave every rotated value
    // missing.
    angle1_ = buffer->GetAcSensor(0).positionAngle;
    angle2_ = buffer->GetAcSensor(1).positionAngle;
    d_ = usable_angle(angle1_) && usable_angle(angle2_)
             ? std::sin(angle1_ * kRadians - angle2_ * kRadians)
             : 0.0;
    transform_.SetLength(n);

    duration = plan.duration;
    requiredAverages = static_cast<uint32_t>(std::max(header.GetAverages(), 0)) + 1;
    averages_ = plan.averages;
    timeSynchronous_ = o == 3 && plan.duration <= 0;
    const uint32_t l = dataLength;
    SpectrumRunPlan spectrumPlan = plan;
    if (timeSynchronous_) {
        for (auto* slot : {&timeAveragingX_, &timeAveragingY_}) {
            if (*slot == nullptr)
                *slot = SignalAnalysis::create_avg_spec(0);
            (*slot)->keep_single = plan.duration > 0;
            (*slot)->Init(averages_, n);
        }
        spectrumPlan.averages = 1;
    }
    prepare_spectrum_averager(averaging_, spectrumPlan, r6600::to_new_mode_code(o),
                              static_cast<int32_t>(l));
    prepare_phase_averager(phaseAveraging_, spectrumPlan, static_cast<int32_t>(l / 2));

    for (auto* work : {&x_, &y_, &u_, &v_, &re_, &im_})
        work->assign(n_, 0.0);
    amplitude_.assign(l, 0.0);
    phase_.assign(l, 0.0);
    mid_ = static_cast<int32_t>(l / 2);
    sideLines_ = std::min(n / 2 - 1, mid_);

    buffer->Lock();
    specBuffer_->SetLength(static_cast<int32_t>(l));
    specBuffer_->GetView().SetScale(static_cast<int32_t>(l), params.GetAbscissaStep(), xStart);
    buffer->Unlock();
    return true;
}

void DataProcessorFullSpec::ProcessBlock() {
    if (overloaded || processedThisCycle || tap_ == nullptr || n_ == 0 ||
        tap_->second_samples == nullptr)
        return;
    const SamplePosition& position = *tap_->position;
    if (!position.ready)
        return;
    const double x = tap_->first_samples[position.stage_index];
    const double y = tap_->second_samples[position.stage_index];
    if (finished) {
        pretriggerRing_.Push(x, y);
        return;
    }
    if (trigger.IsReady()) {
        mainRing_.Push(x, y);
    } else {
        const uint8_t flag = tap_->marks != nullptr ? tap_->marks[position.ready_count] : 0;
        if (pretriggerRing_.IsFull() && trigger.Update(flag)) {
            if (pretriggerRing_.HasCapacity()) {
                mainRing_.CopyFrom(pretriggerRing_);
                pretriggerRing_.Init(0, 0);
            }
            mainRing_.Push(x, y);
        } else {
            pretriggerRing_.Push(x, y);
            return;
        }
    }
    if (mainRing_.IsFull())
        ComputeBlock();
}

void DataProcessorFullSpec::ComputeBlock() {
    const int32_t n = static_cast<int32_t>(n_);
    const int32_t l = static_cast<int32_t>(amplitude_.size());
    ApplyOverloadStatus();
    if (const r6600::TimeWindow* w1 = Params().GetWindowPtr())
        UpdateWindowLocked(window1_, *w1, n, period_);
    if (const r6600::TimeWindow* w2 = Params().GetSecondWindowPtr())
        UpdateWindowLocked(window2_, *w2, n, period_);

    const double scale1 = acScale.empty() ? 1.0 : acScale[0];
    const double scale2 = acScale.size() > 1 ? acScale[1] : 1.0;
    const double* rx = mainRing_.X();
    const double* ry = mainRing_.Y();
    for (int32_t i = 0; i < n; ++i) {
        x_[static_cast<std::size_t>(i)] = rx[i] * scale1;
        y_[static_cast<std::size_t>(i)] = ry[i] * scale2;
    }
    if (timeSynchronous_ && timeAveragingX_ != nullptr && timeAveragingY_ != nullptr) {
        timeAveragingX_->Add(x_.data(), n);
        timeAveragingY_->Add(y_.data(), n);
    }
    Rotate(x_.data(), y_.data(), n, angle1_, angle2_, u_.data(), v_.data());
    window1_.ApplyInPlace(u_.data(), n);
    window2_.ApplyInPlace(v_.data(), n);
    if (!transform_.Forward(u_.data(), v_.data(), re_.data(), im_.data(), n)) {
        mainRing_.KeepOverlap();
        return;
    }
    const int32_t points = transform_.Points();
    const int32_t k = std::min(sideLines_, points / 2 - 1);
    std::fill(amplitude_.begin(), amplitude_.end(), 0.0);
    const auto power = [&](int32_t bin) {
        const std::size_t b = static_cast<std::size_t>(bin);
        return re_[b] * re_[b] + im_[b] * im_[b];
    };
    for (int32_t j = 1; j <= k; ++j)
        amplitude_[static_cast<std::size_t>(mid_ + j)] = power(j);
    for (int32_t j = 0; j < k; ++j)
        amplitude_[static_cast<std::size_t>(j)] = power(points - k + j);
    if (sensorBAhead)
        std::reverse(amplitude_.begin(), amplitude_.end());
    averaging_->Add(amplitude_.data(), l);
    for (double& a : amplitude_)
        a = std::sqrt(a) * kRmsOfComplex;
    const std::size_t lower = static_cast<std::size_t>(points - k);
    phaseAveraging_->AddTwoSided(re_.data() + 1, im_.data() + 1, re_.data() + lower,
                                 im_.data() + lower, phase_.data(), mid_, k);
    if (sensorBAhead)
        std::reverse(phase_.begin(), phase_.end());

    const SignalAnalysis::AvgSpec* counter =
        timeAveragingX_ != nullptr && timeSynchronous_ ? timeAveragingX_.get() : averaging_.get();
    header.SetAverages(static_cast<int32_t>(counter->count));
    if (duration <= 0 && counter->count >= averages_)
        finished = true;
    CheckDuration();

    buffer->Lock();
    std::fill(specBuffer_->timeBlock.begin(), specBuffer_->timeBlock.end(), 0.0);
    const std::size_t copy =
        std::min<std::size_t>(amplitude_.size(), specBuffer_->amplitude.size());
    std::copy_n(amplitude_.begin(), copy, specBuffer_->amplitude.begin());
    std::copy_n(phase_.begin(), std::min(copy, specBuffer_->phase.size()),
                specBuffer_->phase.begin());
    const auto to_amplitude = [](std::vector<double>& values) {
        for (double& v : values)
            v = std::sqrt(v) * kRmsOfComplex;
    };
    if (!averaging_->minimum.empty()) {
        specBuffer_->minSpectrum.assign(averaging_->minimum.begin(),
                                        averaging_->minimum.begin() + l);
        to_amplitude(specBuffer_->minSpectrum);
    }
    if (!averaging_->maximum.empty()) {
        specBuffer_->maxSpectrum.assign(averaging_->maximum.begin(),
                                        averaging_->maximum.begin() + l);
        to_amplitude(specBuffer_->maxSpectrum);
    }
    specBuffer_->BindArrays();
    StoreReading(finished, true);
    buffer->Unlock();

    if (finished) {
        if (onlineCell != nullptr)
            onlineCell->OnReadingFinished();
        Rearm();
    } else {
        if (hub != nullptr && hub->mode_above_2)
            trigger.Rearm();
        mainRing_.KeepOverlap();
    }
}
