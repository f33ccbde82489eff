/*
 * Turns complex I/Q pairs into stored amplitude and phase spectra centred on the zoom frequency.
 * SetupRun sizes the buffer and builds the rings, window, transform and averagers, so it has to
 * follow AttachBuffer and precede any sample. ProcessBlock then takes one pair per call, into the
 * pre-trigger ring until the trigger fires and into the main ring afterwards; a full main ring
 * leads to ComputeBlock. That step works on transform bins up to the background subtraction and on
 * spectrum lines after it.
 */
#include "processors/data_processor_spec_zoom.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "acquisition/hub/module_signal_hub.h"
#include "instrument/instrument.h"
#include "core/definitions.h"
#include "core/sampling_tables.h"
#include "core/signal_vector.h"
#include "dsp/avg_spec.h"
#include "dsp/phase_averager.h"
#include "params/data_cell_type_param.h"
#include "processors/spectrum_run_plan.h"
#include "storage/data_buffer_spec.h"

double zoom_phase_shift(int32_t order, bool againstRotation) {
    double shift = 0.0;
    switch (order) {
        case 2:
            shift = 180.0;
            break;
        case 1:
            shift = 90.0;
            break;
        case -1:
            shift = -90.0;
            break;
        case -2:
            shift = -180.0;
            break;
        default:
            return 0.0;
    }
    return againstRotation ? -shift : shift;
}

double shift_phase(double phase, double shift) {
    if (!(phase < DBL_MAX) || std::isnan(phase))
        return phase;
    // fmod keeps the sign of its dividend and stays inside (-360, 360), so a single turn up or
    // down is enough: 170 + 90 = 260 becomes -100, and -90 - 90 = -180 becomes +180.
    double p = std::fmod(phase + shift, 360.0);
    if (p > 180.0)
        p -= 360.0;
    else if (p <= -180.0)
        p += 360.0;
    return p;
}

DataProcessorSpecZoom::DataProcessorSpecZoom() = default;
DataProcessorSpecZoom::~DataProcessorSpecZoom() = default;

bool DataProcessorSpecZoom::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    specBuffer_ = dynamic_cast<r6600::DataBufferSpec*>(given);
    return specBuffer_ != nullptr;
}

void DataProcessorSpecZoom::FreeRunData() {
    windowedI_.Release();
    windowedQ_.Release();
    re_.Release();
    im_.Release();
    window_.Clear();
    windowApplied = false;
    mainRing_.Init(0, 0);
    pretriggerRing_.Init(0, 0);
    n_ = 0;
    tap_ = nullptr;
}

// A finished reading still waits for the pre-trigger ring, which ProcessBlock goes on filling
// after the last block.
bool DataProcessorSpecZoom::IsFinished() const {
    return finished && pretriggerRing_.IsFull();
}

// The background capture counts as pending until it is full; ProcessBlock drops it once its
// spectrum has been computed, and from then on nothing is pending.
bool DataProcessorSpecZoom::HasPendingAverage() const {
    return background_ != nullptr && !background_->IsFull();
}

// The background spectrum is left alone, so one already measured goes on being subtracted from the
// blocks that follow.
void DataProcessorSpecZoom::Rearm() {
    if (averaging_ != nullptr)
        averaging_->Reset();
    if (phaseAveraging_ != nullptr)
        phaseAveraging_->Reset();
    mainRing_.Clear();
    pretriggerRing_.Clear();
    trigger.Rearm();
}

void DataProcessorSpecZoom::StoreValues() {
    if (buffer->GetBands().empty())
        return;
    const auto overall =
        ComputeOverall(specBuffer_->amplitude.data(), static_cast<int32_t>(lines_), 0.0);
    buffer->SetBand(0, {overall.first, overall.second});
}

bool DataProcessorSpecZoom::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    const int32_t p = hub != nullptr ? hub->trigger_parameter : 0;
    xStep_ = params.GetAbscissaStep();
    xStart_ = params.GetAbscissaStart();
    header.Set<double>(r6600::DataRecordHeader::kOffsetAbscissaStart, xStart_);
    // Only the size of the channel factor counts: -2 gives 2.828, so an inverted channel cannot
    // turn amplitudes negative.
    peakFactor_ = (acScale.empty() ? 1.0 : std::fabs(acScale[0])) * 1.414213562373095;
    order_ = acOrder.empty() ? 0 : acOrder[0];

    const SpectrumRunPlan plan = plan_spectrum_run(params);
    duration = plan.duration;
    requiredAverages = static_cast<uint32_t>(std::max(header.GetAverages(), 0)) + 1;
    averages_ = plan.averages;

    request_ = SignalRequest();
    request_.channel = acChannels.empty() ? 0 : acChannels[0];
    request_.rate = params.GetSampleRate();
    request_.f2 = static_cast<float>(params.GetLowpassFrequency());
    request_.zoom = true;
    request_.zoom_centre = params.GetZoomCentre();
    const int32_t signalRate = params.GetSignalSampleRate();
    request_.zoom_rate = signalRate > 0 ? signalRate : params.GetSampleRate();
    period_ = params.GetSamplePeriod();
    tap_ = nullptr;
    if (hub != nullptr)
        hub->GetZoomSignal(&request_, tap_);

    lines_ = dataLength;
    centre_ = lines_ / 2;
    int32_t samples = 0;
    r6600::round_lines(static_cast<int32_t>(lines_) - 1, nullptr, &samples);
    // A table length of 2048 gives blocks of 1024 pairs. The work arrays, main ring, window,
    // transform and averagers all take their size from this number and have to agree on it.
    n_ = static_cast<uint32_t>(samples / 2);
    const std::size_t work = std::max<std::size_t>(n_, 1);
    if (!windowedI_.ReserveDoubles(work) || !windowedQ_.ReserveDoubles(work) ||
        !re_.ReserveDoubles(work) || !im_.ReserveDoubles(work))
        return false;

    mainRing_.Init(n_, plan.overlap);
    if (const r6600::TimeWindow* live = params.GetWindowPtr())
        UpdateWindow(window_, *live, static_cast<int32_t>(n_), period_);
    else
        window_.FillHanning(static_cast<int32_t>(n_));
    transform_.SetLength(static_cast<int32_t>(n_));

    const r6600::SpecAveragingTypesEx* old = params.GetOldSpectrumModePtr();
    const int32_t averagingMode =
        r6600::to_new_mode_code(old != nullptr ? static_cast<int32_t>(*old) : 0);
    prepare_spectrum_averager(averaging_, plan, averagingMode, static_cast<int32_t>(n_));
    prepare_phase_averager(phaseAveraging_, plan, static_cast<int32_t>(n_));

    trigger.Setup(hub == nullptr || hub->free_running, p, static_cast<int32_t>(n_));
    pretriggerRing_.Init(static_cast<uint32_t>(PercentOfLength(p, static_cast<int32_t>(n_))), 0);

    if (module_takes_background(params)) {
        background_ = std::make_unique<BackgroundRing2>();
        background_->Init(static_cast<uint32_t>(std::max(request_.zoom_rate, 0)), n_);
    } else {
        background_.reset();
        // ComputeBlock subtracts a background only if its size equals N, so emptying the spectrum
        // switches the subtraction off.
        backgroundSpectrum_.clear();
    }

    buffer->Lock();
    specBuffer_->SetLength(static_cast<int32_t>(lines_));
    specBuffer_->GetView().SetScale(static_cast<int32_t>(lines_), xStep_, xStart_);
    buffer->Unlock();
    return true;
}

void DataProcessorSpecZoom::ProcessBlock() {
    if (overloaded || processedThisCycle || tap_ == nullptr || n_ == 0)
        return;
    const SamplePosition& position = *tap_->position;
    if (!position.ready)
        return;
    const double x = tap_->first_samples[position.stage_index];
    const double y =
        tap_->second_samples != nullptr ? tap_->second_samples[position.stage_index] : 0.0;
    if (finished) {
        pretriggerRing_.Push(x, y);
        if (background_ != nullptr)
            background_->Push(x, y);
        return;
    }
    uint8_t flag = tap_->marks != nullptr ? tap_->marks[position.ready_count] : 0;
    if (trigger.IsReady()) {
        mainRing_.Push(x, y);
    } else {
        // The background is evaluated before the trigger sees the flag, so it already applies to a
        // block that this same flag starts. ComputeBackground borrows the main ring as scratch
        // space, hence the clearing before any pair of a block goes in.
        if (background_ != nullptr && background_->Arm(flag)) {
            ComputeBackground();
            mainRing_.Clear();
            background_.reset();
        }
        // The order of the two tests matters: while the history is incomplete the trigger is not
        // shown the flag at all, so a pulse that comes too early starts nothing.
        if (pretriggerRing_.IsFull() && trigger.Update(flag)) {
            if (pretriggerRing_.HasCapacity()) {
                // The history goes in first and the current pair after it, which keeps the block
                // in time order across the trigger.
                mainRing_.CopyFrom(pretriggerRing_);
                pretriggerRing_.Clear();
            }
            mainRing_.Push(x, y);
        } else {
            pretriggerRing_.Push(x, y);
            if (background_ != nullptr)
                background_->Push(x, y);
            return;
        }
    }
    if (mainRing_.IsFull())
        ComputeBlock();
}

// Leaves the plain magnitude of each bin, in transform order and without integration or channel
// scaling, because ComputeBlock subtracts it at exactly that stage. A failed transform returns
// before the spectrum is touched.
void DataProcessorSpecZoom::ComputeBackground() {
    background_->CopyTo(mainRing_);
    const int32_t n = static_cast<int32_t>(n_);
    window_.Apply(mainRing_.X(), windowedI_.Doubles(), n);
    window_.Apply(mainRing_.Y(), windowedQ_.Doubles(), n);
    if (!transform_.Forward(windowedI_.Doubles(), windowedQ_.Doubles(), re_.Doubles(),
                            im_.Doubles(), n))
        return;
    backgroundSpectrum_.assign(n_, 0.0);
    for (uint32_t i = 0; i < n_; ++i)
        backgroundSpectrum_[i] = std::hypot(re_.Doubles()[i], im_.Doubles()[i]);
}

void DataProcessorSpecZoom::ToLines(const double* bins, double* out) const {
    const uint32_t l = lines_;
    const uint32_t h = centre_;
    if (l < n_) {
        for (uint32_t i = 0; i < l - h; ++i)
            out[h + i] = bins[i];
        for (uint32_t i = 0; i < h; ++i)
            out[i] = bins[n_ - h + i];
    } else {
        std::copy_n(bins, std::min(l, n_), out);
    }
}

void DataProcessorSpecZoom::ComputeBlock() {
    const int32_t n = static_cast<int32_t>(n_);
    // A transform that cannot be made would leave a stale spectrum: the block is dropped.
    if (transform_.Points() != n) {
        mainRing_.KeepOverlap();
        return;
    }
    if (const r6600::TimeWindow* live = Params().GetWindowPtr())
        UpdateWindowLocked(window_, *live, n, period_);
    ApplyOverloadStatus();
    double* wi = windowedI_.Doubles();
    double* wq = windowedQ_.Doubles();
    double* re = re_.Doubles();
    double* im = im_.Doubles();
    window_.Apply(mainRing_.X(), wi, n);
    window_.Apply(mainRing_.Y(), wq, n);
    if (!transform_.Forward(wi, wq, re, im, n)) {
        mainRing_.KeepOverlap();
        return;
    }
    // The windowed-I array becomes the power and amplitude, the windowed-Q array the phase.
    for (int32_t i = 0; i < n; ++i)
        wi[i] = re[i] * re[i] + im[i] * im[i];
    // The averager is fed power, so the square root has to follow it. A resulting power of 25
    // gives the amplitude 5; a background of 2 then leaves 3, and one of 6 leaves 0 rather than
    // -1.
    averaging_->Add(wi, n);
    for (int32_t i = 0; i < n; ++i)
        wi[i] = std::sqrt(wi[i]);
    phaseAveraging_->AddSplit(re, im, wq, 0x7FFFFFFF);
    if (backgroundSpectrum_.size() == n_) {
        for (int32_t i = 0; i < n; ++i)
            wi[i] = std::max(wi[i] - backgroundSpectrum_[i], 0.0);
    }
    header.SetAverages(static_cast<int32_t>(averaging_->count));
    // The number of averages ends the reading here only when no duration is set.
    if (duration <= 0 && averaging_->count >= averages_)
        finished = true;
    CheckDuration();

    const int32_t l = static_cast<int32_t>(lines_);
    // Has to run on lines, not bins: the order is applied along the axis given by xStart_ and
    // xStep_, which fits the values only after ToLines.
    const auto finish_lines = [&](double* values) {
        r6600::apply_order(values, l, xStart_, xStep_, order_);
        for (int32_t i = 0; i < l; ++i)
            values[i] *= peakFactor_;
    };
    buffer->Lock();
    double* amplitude = specBuffer_->amplitude.data();
    double* phase = specBuffer_->phase.data();
    ToLines(wi, amplitude);
    finish_lines(amplitude);
    ToLines(wq, phase);
    const double shift = zoom_phase_shift(order_, header.IsAgainstRotation());
    if (shift != 0.0) {
        for (int32_t i = 0; i < l; ++i)
            phase[i] = shift_phase(phase[i], shift);
    }
    std::fill(specBuffer_->timeBlock.begin(), specBuffer_->timeBlock.end(), 0.0);
    if (averaging_->minimum.size() > lines_ && averaging_->maximum.size() > lines_) {
        // The averager's extremes are powers and stay untouched; a copy goes through the same
        // steps as the amplitude: root, background, line order, integration and scale.
        for (std::vector<double>* target : {&specBuffer_->minSpectrum, &specBuffer_->maxSpectrum}) {
            const std::vector<double>& source =
                target == &specBuffer_->minSpectrum ? averaging_->minimum : averaging_->maximum;
            target->assign(lines_, 0.0);
            std::vector<double> bins(source.begin(), source.begin() + n);
            for (double& v : bins)
                v = std::sqrt(v);
            if (backgroundSpectrum_.size() == n_) {
                for (int32_t i = 0; i < n; ++i)
                    bins[i] = std::max(bins[i] - backgroundSpectrum_[i], 0.0);
            }
            ToLines(bins.data(), target->data());
            finish_lines(target->data());
        }
    } else {
        specBuffer_->minSpectrum.clear();
        specBuffer_->maxSpectrum.clear();
    }
    // Comes after the assign and clear calls above, since assign can move a vector's storage.
    specBuffer_->BindArrays();
    StoreReading(finished, true);
    buffer->Unlock();

    if (!AfterStoredBlock())
        mainRing_.KeepOverlap();
}
