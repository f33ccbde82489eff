/*
 * Computes a two-sided spectrum from a pair of probes, separating forward from backward whirl.
 * SetupRun chooses windows, averagers and the mapping from transform bins to lines, and takes the
 * probe angles for the whole run. For each full pair of ring blocks ComputeBlock scales, rotates
 * and weighs the samples, transforms them and averages power and phase; StoreBlock then publishes
 * the result under the buffer's lock. If the angles are unusable, StoreMissingBlock takes the
 * place of all that and counts its own averages.
 */
#include "processors/data_processor_full_spec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "acquisition/hub/module_signal_hub.h"
#include "instrument/instrument_globals.h"
#include "core/definitions.h"
#include "core/sampling_tables.h"
#include "dsp/avg_spec.h"
#include "dsp/phase_averager.h"
#include "params/data_cell_type_param.h"
#include "platform/dsp/dsp_vector.h"
#include "processors/spectrum_run_plan.h"
#include "storage/data_buffer_spec.h"

namespace {

// The RMS of a circular component from its line's power.
constexpr double kRmsOfComplex = 0.7071067811865476;

// Converts averaged powers in place: a power of 8 gives sqrt(8) x 0.7071 = 2. It must run once per
// array and after averaging, since a second pass would take the root again.
void to_amplitude(double* values, std::size_t count) {
    platform::square_root(values, values, count);
    platform::multiply_constant(values, kRmsOfComplex, values, count);
}

// The block loops run over every sample of every block: they are compiled for the wider
// vector units too. Each element meets the same operations in every form (no fused
// multiply-adds), so all give the same bits.
#define R6600_BLOCK_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))

// Whether a sample of either channel is missing; one walk that counts them without an
// early exit, a form that vectorises.
R6600_BLOCK_CLONES bool has_missing_sample(const double* x, const double* y, uint32_t n) {
    int64_t missing = 0;
    for (uint32_t i = 0; i < n; ++i)
        missing += r6600::is_invalid(x[i]) || r6600::is_invalid(y[i]) ? 1 : 0;
    return missing != 0;
}

// The scaled channels turned into the machine axes and weighted, in one walk instead of
// one per step: u = (y f2 c1 - x f1 c2) / d x w1, v = (x f1 s2 - y f2 s1) / d x w2.
R6600_BLOCK_CLONES void rotate_block(const double* x, const double* y, uint32_t n, double f1,
                                     double f2, const r6600::ProbeAngles& angles, const double* w1,
                                     const double* w2, double* u, double* v) {
    // Local copies, because the compiler would otherwise have to allow for writes to u or v
    // changing the angles and reload them for every sample.
    const double c1 = angles.c1, c2 = angles.c2, s1 = angles.s1, s2 = angles.s2, d = angles.d;
    for (uint32_t i = 0; i < n; ++i) {
        const double xs = x[i] * f1;
        const double ys = y[i] * f2;
        // With probes at a1 = 90 and a2 = 0 degrees, c1 = 0, s1 = 1, c2 = 1, s2 = 0 and d = 1, so
        // u = -x and v = -y before the weights. The division needs a d that is not near 0, which
        // ComputeBlock checks through RotationUsable before it calls this.
        u[i] = (ys * c1 - xs * c2) / d * w1[i];
        v[i] = (xs * s2 - ys * s1) / d * w2[i];
    }
}

// The weights a window puts on a block of n samples; ones (an exact product) where it puts
// none, as WindowWeights::ApplyInPlace leaves such a block as it is.
const double* weights_for(const WindowWeights& window, const std::vector<double>& ones, int32_t n) {
    // The count must equal n, or the loop would read past the weights. The pointer belongs to the
    // window or to ones and holds only until either is refilled.
    return window.Count() != 0 && window.Count() == n ? window.Weights() : ones.data();
}

}  // namespace

DataProcessorFullSpec::DataProcessorFullSpec() = default;
DataProcessorFullSpec::~DataProcessorFullSpec() = default;

bool DataProcessorFullSpec::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    specBuffer_ = dynamic_cast<r6600::DataBufferSpec*>(given);
    return specBuffer_ != nullptr;
}

void DataProcessorFullSpec::FreeRunData() {
    FreePairRun();
}

void DataProcessorFullSpec::Rearm() {
    mainRing_.Clear();
    pretriggerRing_.Clear();
    trigger.Rearm();
    missingBlocks_ = 0;
    // The averagers are created by SetupRun, the two for time blocks only when time-synchronous
    // averaging is chosen, so each may still be null here.
    for (auto* averager : {&averaging_, &timeAveragingX_, &timeAveragingY_}) {
        if (*averager != nullptr)
            (*averager)->Reset();
    }
    if (positivePhase_ != nullptr)
        positivePhase_->Reset();
    if (negativePhase_ != nullptr)
        negativePhase_->Reset();
}

void DataProcessorFullSpec::StoreValues() {
    if (buffer->GetBands().empty())
        return;
    // The line count comes from the work array, which SetupRun gives the same length as it asks of
    // the buffer.
    const auto overall =
        ComputeOverall(specBuffer_->amplitude.data(), static_cast<int32_t>(amplitude_.size()), 0.0);
    buffer->SetBand(0, {overall.first, overall.second});
}

bool DataProcessorFullSpec::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    const int32_t p = hub != nullptr ? hub->trigger_parameter : 0;
    // A line count of 0 or less is treated as 1.
    n_ = static_cast<uint32_t>(r6600::fft_samples_for_lines(std::max(*params.GetLinesPtr(), 1)));
    const int32_t n = static_cast<int32_t>(n_);
    pretriggerOffset = SignedPercentOf(p, n);
    header.Set<int32_t>(r6600::DataRecordHeader::kOffsetTriggerOffset, pretriggerOffset);
    header.Set<double>(r6600::DataRecordHeader::kOffsetAbscissaStart, params.GetAbscissaStart());
    period_ = params.GetSamplePeriod();

    if (!RequestPair(spectrum_low_pass(params, params.GetSampleRate())))
        return false;
    SetupPairRings(n_, p);

    // Weights and flags of the previous run are dropped, as block length and sample period may
    // have changed even where the window definition has not.
    window1_.Clear();
    window2_.Clear();
    windowApplied1_ = windowApplied2_ = false;
    if (const r6600::TimeWindow* w = params.GetWindowPtr())
        UpdateWindow(window1_, *w, applied1_, windowApplied1_, n, period_);
    else
        window1_.FillHanning(n);
    if (const r6600::TimeWindow* w = params.GetSecondWindowPtr())
        UpdateWindow(window2_, *w, applied2_, windowApplied2_, n, period_);
    else
        window2_.FillHanning(n);

    const r6600::AcSensorSettings& s1 = buffer->GetAcSensor(0);
    const r6600::AcSensorSettings& s2 = buffer->GetAcSensor(1);
    // The angles are set nowhere else, so the probes are usable for a whole run or not at all.
    // That keeps missing values from StoreMissingBlock out of the work arrays of a usable run.
    angles_.Set(s1.positionAngle, s2.positionAngle);
    transform_.SetLength(n);
    transform_.SetPhaseSignFlag(InstrumentGlobals::GetPhaseSignFlag());

    // The averaging plan: a duration-limited reading averages minimum, maximum and mean of
    // single blocks without end.
    const int64_t d = params.GetWrapperDurationTicks();
    duration = d > 0 ? d : 0;
    requiredAverages = static_cast<uint32_t>(std::max(header.GetAverages(), 0)) + 1;
    const uint32_t* averages = params.GetAveragesPtr();
    // A duration-limited reading keeps one average and mode 0, which also rules out
    // time-synchronous averaging for it.
    uint32_t a = 1;
    int32_t m = 0;
    if (d <= 0) {
        a = averages != nullptr ? std::max<uint32_t>(*averages, 1) : 1;
        const r6600::SpecAveragingTypesEx* old = params.GetOldSpectrumModePtr();
        m = old != nullptr ? static_cast<int32_t>(*old) : 0;
    }
    // Kept before a is reduced below. With 8 averages in time-synchronous mode, averages_ and the
    // time averagers' target are 8 while the spectrum averagers get 1, because the averaging has
    // then been done on the samples.
    averages_ = a;
    timeSynchronous_ = m == 3;
    if (timeSynchronous_) {
        for (auto* averager : {&timeAveragingX_, &timeAveragingY_}) {
            if (*averager == nullptr)
                *averager = std::make_unique<SignalAnalysis::AvgSpecLinear>();
            (*averager)->keep_single = d > 0;
            (*averager)->Init(a, n);
        }
        a = 1;
    }
    const uint32_t l = dataLength;
    if (averaging_ == nullptr) {
        if (d > 0)
            averaging_ = std::make_unique<SignalAnalysis::AvgSpecMinMaxAvg>();
        else
            averaging_ = SignalAnalysis::create_avg_spec(r6600::to_new_mode_code(m));
    }
    averaging_->keep_single = d > 0;
    averaging_->Init(a, static_cast<int32_t>(l));
    // One averager per half of the spectrum: the halves come from separate bin ranges, and the
    // centre line belongs to neither.
    for (auto* averager : {&positivePhase_, &negativePhase_}) {
        if (*averager == nullptr) {
            *averager = std::make_unique<PhaseAverager>();
            (*averager)->restart_after_target = false;
            (*averager)->always_accumulate = d > 0;
        }
        (*averager)->Init(static_cast<int32_t>(a), static_cast<int32_t>(l / 2));
    }

    for (auto* work : {&x_, &y_})
        work->assign(n_, 0.0);
    // The transform's arrays in the DSP layer's aligned memory: the transform takes its
    // faster (SIMD) plans only for aligned arrays.
    for (auto* work : {&u_, &v_, &re_, &im_}) {
        if (!work->ReserveDoubles(n_))
            return false;
    }
    ones_.assign(n_, 1.0);
    amplitude_.assign(l, 0.0);
    phase_.assign(l, 0.0);
    mid_ = l / 2;
    k_ = std::min(n_ / 2 - 1, mid_);
    negativeStart_ = n_ - k_;
    missingBlocks_ = 0;

    buffer->Lock();
    specBuffer_->SetLength(static_cast<int32_t>(l));
    // The time block only grows; timeBlockLength tells how much of it belongs to this run.
    if (specBuffer_->timeBlock.size() < n_)
        specBuffer_->timeBlock.resize(n_, 0.0);
    specBuffer_->timeBlockLength = n;
    buffer->Unlock();
    finished = true;
    return true;
}

void DataProcessorFullSpec::ComputeBlock() {
    const int32_t n = static_cast<int32_t>(n_);
    ApplyOverloadStatus();
    const r6600::DataCellTypeParam& params = Params();
    // Checked for every block, so a window changed during the run takes effect without a new
    // set-up.
    if (const r6600::TimeWindow* w = params.GetWindowPtr())
        UpdateWindowLocked(window1_, *w, applied1_, windowApplied1_, n, period_);
    if (const r6600::TimeWindow* w = params.GetSecondWindowPtr())
        UpdateWindowLocked(window2_, *w, applied2_, windowApplied2_, n, period_);
    if (!RotationUsable()) {
        StoreMissingBlock();
        return;
    }
    const double* ringX = mainRing_.X();
    const double* ringY = mainRing_.Y();
    // A missing sample would turn the whole spectrum into infinities: the block is dropped.
    if (has_missing_sample(ringX, ringY, n_)) {
        // The block adds nothing to any average and stores no reading; the ring keeps its overlap
        // and collection goes on.
        mainRing_.KeepOverlap();
        return;
    }
    // A channel without a factor is taken as it is.
    const double f1 = acScale.empty() ? 1.0 : acScale[0];
    const double f2 = acScale.size() > 1 ? acScale[1] : 1.0;
    const double* w1 = weights_for(window1_, ones_, n);
    const double* w2 = weights_for(window2_, ones_, n);
    if (timeSynchronous_) {
        // The channels are scaled before they enter the average, and the averaged blocks come back
        // in the same arrays. The rotation below therefore gets factors of 1, or the scaling would
        // be applied twice.
        platform::multiply_constant(ringX, f1, x_.data(), n_);
        platform::multiply_constant(ringY, f2, y_.data(), n_);
        timeAveragingX_->Add(x_.data(), n);
        timeAveragingY_->Add(y_.data(), n);
        rotate_block(x_.data(), y_.data(), n_, 1.0, 1.0, angles_, w1, w2, u_.Doubles(),
                     v_.Doubles());
    } else {
        rotate_block(ringX, ringY, n_, f1, f2, angles_, w1, w2, u_.Doubles(), v_.Doubles());
    }
    if (!transform_.Forward(u_.Doubles(), v_.Doubles(), re_.Doubles(), im_.Doubles(), n)) {
        mainRing_.KeepOverlap();
        return;
    }

    // Forward lines from bin 1 above the centre, backward ones from the top bins below it.
    platform::power(re_.Doubles() + 1, im_.Doubles() + 1, amplitude_.data() + mid_ + 1, k_);
    platform::power(re_.Doubles() + negativeStart_, im_.Doubles() + negativeStart_,
                    amplitude_.data(), k_);
    // Reversed before averaging, so the averager's minimum and maximum have the same orientation
    // as the stored amplitudes. With an odd length the centre line stays in place.
    if (sensorBAhead)
        std::reverse(amplitude_.begin(), amplitude_.end());
    const int32_t l = static_cast<int32_t>(amplitude_.size());
    // Powers are averaged, and the root is taken afterwards. Powers of 2 and 18 average to 10, an
    // amplitude of about 2.24, whereas averaging the amplitudes 1 and 3 would give 2.
    averaging_->Add(amplitude_.data(), l);
    to_amplitude(amplitude_.data(), amplitude_.size());

    positivePhase_->AddSplit(re_.Doubles() + 1, im_.Doubles() + 1, phase_.data() + mid_ + 1,
                             static_cast<int32_t>(k_));
    negativePhase_->AddSplit(re_.Doubles() + negativeStart_, im_.Doubles() + negativeStart_,
                             phase_.data(), static_cast<int32_t>(k_));
    // The phase is reversed only after averaging: each phase averager works on its own half in bin
    // order, and only the output is turned round.
    if (sensorBAhead)
        std::reverse(phase_.begin(), phase_.end());

    // In time-synchronous mode the spectrum averager has a target of 1 and would end the reading
    // after the first block, so the time averager's count decides.
    const SignalAnalysis::AvgSpec& counter =
        timeAveragingX_ != nullptr && timeSynchronous_ ? *timeAveragingX_ : *averaging_;
    header.SetAverages(static_cast<int32_t>(counter.count));
    // Counting ends only readings without a duration; for the others CheckDuration is what remains
    // to end them.
    if (duration <= 0 && counter.count >= counter.target)
        finished = true;
    CheckDuration();
    StoreBlock();
}

void DataProcessorFullSpec::StoreMissingBlock() {
    std::fill(amplitude_.begin(), amplitude_.end(), r6600::invalid_double());
    std::fill(phase_.begin(), phase_.end(), r6600::invalid_double());
    // The averagers see nothing of these blocks, so a separate counter lets the reading still end:
    // with 8 averages it finishes at the eighth missing block.
    ++missingBlocks_;
    header.SetAverages(static_cast<int32_t>(missingBlocks_));
    if (duration <= 0 && missingBlocks_ >= averages_)
        finished = true;
    CheckDuration();
    buffer->Lock();
    std::fill_n(specBuffer_->timeBlock.begin(),
                std::min<std::size_t>(n_, specBuffer_->timeBlock.size()), 0.0);
    // Copies no more than the shorter of the two arrays holds, in case the buffer's length differs
    // from the run's.
    std::copy_n(amplitude_.begin(), std::min(amplitude_.size(), specBuffer_->amplitude.size()),
                specBuffer_->amplitude.begin());
    std::copy_n(phase_.begin(), std::min(phase_.size(), specBuffer_->phase.size()),
                specBuffer_->phase.begin());
    specBuffer_->minSpectrum.assign(amplitude_.size(), r6600::invalid_double());
    specBuffer_->maxSpectrum.assign(amplitude_.size(), r6600::invalid_double());
    specBuffer_->BindArrays();
    StoreReading(finished, true);
    buffer->Unlock();
    EndBlock();
}

void DataProcessorFullSpec::StoreBlock() {
    buffer->Lock();
    std::fill_n(specBuffer_->timeBlock.begin(),
                std::min<std::size_t>(n_, specBuffer_->timeBlock.size()), 0.0);
    std::copy_n(amplitude_.begin(), std::min(amplitude_.size(), specBuffer_->amplitude.size()),
                specBuffer_->amplitude.begin());
    std::copy_n(phase_.begin(), std::min(phase_.size(), specBuffer_->phase.size()),
                specBuffer_->phase.begin());
    // The extremes are copied first and the copies converted, so the averager keeps powers to
    // compare the next block with.
    specBuffer_->minSpectrum = averaging_->minimum;
    specBuffer_->maxSpectrum = averaging_->maximum;
    to_amplitude(specBuffer_->minSpectrum.data(), specBuffer_->minSpectrum.size());
    to_amplitude(specBuffer_->maxSpectrum.data(), specBuffer_->maxSpectrum.size());
    // Follows the assignments because these may move the vectors' storage, which would leave
    // earlier bindings pointing at the old memory.
    specBuffer_->BindArrays();
    StoreReading(finished, true);
    buffer->Unlock();
    EndBlock();
}
