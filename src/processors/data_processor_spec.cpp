/*
 * Turns blocks of N samples into averaged amplitude and phase spectra and publishes them, with the
 * scaled time block, in a spectrum buffer. SetupRun fixes N, the signal request, the averagers and
 * the rings. ProcessBlock and TakeQuietSamples fill the pre-trigger ring until the trigger fires
 * and the main ring from then on; a full main ring leads to ComputeBlock. That works in scratch
 * and processor-owned arrays first and then locks the buffer to publish. While `finished` is set,
 * samples feed just the history and a background capture, if there is one, whose spectrum is later
 * subtracted from the amplitudes.
 */
#include "processors/data_processor_spec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "acquisition/hub/module_signal_hub.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/definitions.h"
#include "core/sampling_tables.h"
#include "core/signal_vector.h"
#include "dsp/avg_spec.h"
#include "dsp/band_evaluator.h"
#include "dsp/phase_averager.h"
#include "params/data_cell_type_param.h"
#include "params/standard_ranges.h"
#include "platform/dsp/dsp_vector.h"
#include "processors/block_collection.h"
#include "processors/spectrum_run_plan.h"
#include "processors/speed_source.h"
#include "processors/tap_step.h"
#include "storage/data_buffer_spec.h"

namespace {

constexpr double kSqrt2 = 1.414213562373095;
// Lines per part of the passes over a block's lines: their arrays' parts stay in the
// first-level cache from one step to the next.
constexpr int32_t kLinesPerPart = 512;

// The sampling rate of an envelope range: the standard table, 196608 above 25600 Hz.
int32_t envelope_rate_for_range(float range) {
    // The result 0 stands for no envelope rate; SetupRun then sets the sample period to 0 instead
    // of dividing by it.
    if (range <= 0.0f)
        return 0;
    if (range > 25600.0f)
        return 196608;
    float standard = 0.0f;
    int32_t rate = 0;
    // The rates are tried upwards, so the lowest one whose standard range reaches the wanted range
    // is taken. If none does, the highest rate of the loop is returned.
    for (int32_t r = 32; r <= 65536; r *= 2) {
        if (r6600::standard_sample_rate(&r, &standard, &rate) && standard >= range)
            return r;
    }
    return 65536;
}

// The windowed block and its spectrum live only during one block computation: the spectrum
// processors of a thread (the device's) share one pair, so that long spectra keep one of
// them in the cache instead of one per processor. Reserved at run set-up, on that thread; a
// block computation is done with them before it calls anything outside the processor.
struct BlockScratch {
    platform::AlignedBuffer windowed;
    platform::AlignedBuffer spectrum;

    bool Reserve(std::size_t doubles) {
        return windowed.ReserveDoubles(doubles) && spectrum.ReserveDoubles(doubles);
    }
};

BlockScratch& block_scratch() {
    thread_local BlockScratch scratch;
    return scratch;
}

}  // namespace

DataProcessorSpec::DataProcessorSpec() = default;
DataProcessorSpec::~DataProcessorSpec() = default;

bool DataProcessorSpec::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    specBuffer_ = dynamic_cast<r6600::DataBufferSpec*>(given);
    return specBuffer_ != nullptr;
}

// The pointer is kept without a check for duplicates: a listener added twice is called twice. It
// must be added before SetupRun to be told the address of the spectrum, and must outlive its use
// here.
void DataProcessorSpec::AddSpectrumListener(SignalAnalysis::DataProcessorSpecListener* listener) {
    spectrumListeners_.push_back(listener);
}

// Throws before the first SetupRun. Each SetupRun makes a new evaluator, so a reference must not
// be kept from one run to the next.
BandEvaluator& DataProcessorSpec::GetBandEvaluator() {
    if (bandEvaluator_ == nullptr)
        throw std::runtime_error("");
    return *bandEvaluator_;
}

// Swapping with an empty vector gives the memory back, which clear() would not. With n_ at 0 and
// no tap, ProcessBlock and TakeQuietSamples do nothing until the next set-up.
void DataProcessorSpec::FreeRunData() {
    std::vector<double>().swap(timeBlock_);
    power_.Release();
    phase_.Release();
    window_.Clear();
    windowApplied = false;
    mainRing_.Init(0, 0);
    pretriggerRing_.Init(0, 0);
    n_ = 0;
    tap_ = nullptr;
}

// A reading counts as finished only when the history is full again as well, so that a trigger
// following at once finds its pre-trigger samples.
bool DataProcessorSpec::IsFinished() const {
    return finished && pretriggerRing_.IsFull();
}

bool DataProcessorSpec::HasPendingAverage() const {
    return background_ != nullptr && !background_->IsFull();
}

// Restarts collection and averages with the existing set-up. It touches neither `finished` nor the
// background capture.
void DataProcessorSpec::Rearm() {
    mainRing_.Clear();
    trigger.Rearm();
    pretriggerRing_.Clear();
    if (averaging_ != nullptr)
        averaging_->Reset();
    if (timeAveraging_ != nullptr)
        timeAveraging_->Reset();
    if (phaseAveraging_ != nullptr)
        phaseAveraging_->Reset();
}

void DataProcessorSpec::StoreValues() {
    if (buffer->GetBands().empty())
        return;
    double given = 0.0;
    // The first double of the work area is the total RMS that ComputeBlock put there, or 0 when no
    // overall value was computed.
    std::memcpy(&given, specBuffer_->workArea.data(), sizeof(double));
    const auto overall =
        ComputeOverall(specBuffer_->amplitude.data(), static_cast<int32_t>(lines_), given);
    buffer->SetBand(0, {overall.first, overall.second});
}

bool DataProcessorSpec::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    const int32_t p = hub != nullptr ? hub->trigger_parameter : 0;
    n_ = static_cast<uint32_t>(r6600::fft_samples_for_lines(std::max(*params.GetLinesPtr(), 1)));
    pretriggerOffset = SignedPercentOf(p, static_cast<int32_t>(n_));
    header.Set<int32_t>(r6600::DataRecordHeader::kOffsetTriggerOffset, pretriggerOffset);
    xStep_ = params.GetAbscissaStep();
    xStart_ = params.GetAbscissaStart();
    header.Set<double>(r6600::DataRecordHeader::kOffsetAbscissaStart, xStart_);
    // The magnitude is used because a negative scale would turn the amplitudes negative.
    unitFactor_ = acScale.empty() ? 1.0 : std::fabs(acScale[0]);
    // Gives RMS lines. A sine of peak 2 centred on a line has magnitude 1 there after the
    // transform's 1 / N with a window of unit gain, since its other half lies in the mirrored
    // line; 1 x 1.414 is its RMS value.
    peakFactor_ = unitFactor_ * kSqrt2;

    timeSynchronous_ = false;
    const SpectrumRunPlan plan = plan_spectrum_run(params);
    const int64_t d = plan.duration;
    duration = plan.duration;
    requiredAverages = static_cast<uint32_t>(std::max(header.GetAverages(), 0)) + 1;
    averages_ = plan.averages;

    request_ = SignalRequest();
    request_.channel = acChannels.empty() ? 0 : acChannels[0];
    request_.integration = acOrder.empty() ? 0 : std::max(acOrder[0], 0);
    const float* qvmxFs = params.GetQvmxFsPtr();
    if (qvmxFs != nullptr) {
        request_.rate = hub != nullptr ? hub->GetSampleRate() : 0;
        request_.f2 = static_cast<float>(request_.rate);
        request_.f1 = static_cast<float>(params.GetHighpassFrequency());
        const int32_t fs = static_cast<int32_t>(*qvmxFs);
        // An integer quotient, so a remainder is dropped: a rate of 51200 with fs 1000 gives 51.
        // An fs below 1 gives 0, which avoids the division by zero.
        request_.qvmx_factor = fs > 0 ? request_.rate / fs : 0;
    } else {
        request_.rate = params.GetSampleRate();
        request_.f1 = static_cast<float>(params.GetHighpassFrequency());
        request_.f2 = spectrum_low_pass(params, request_.rate);
    }
    int32_t averagingMode = plan.mode;
    if (params.IsEnvelope()) {
        int32_t m = qvmxFs != nullptr ? static_cast<int32_t>(*qvmxFs) : 0;
        const float* range = params.GetEnvelopeSpectrumRangePtr();
        if (range != nullptr)
            m = envelope_rate_for_range(*range);
        request_.envelope = true;
        request_.env_rate = m;
        request_.env_f2 = static_cast<float>(m);
        // A range that is not the standard one of the chosen rate becomes the upper frequency
        // itself; otherwise the rate stays in that field.
        if (range != nullptr && *range != 0.0f &&
            static_cast<float>(r6600::range_for_sample_rate(m)) != *range)
            request_.env_f2 = *range;
        period_ = m > 0 ? 1.0 / m : 0.0;
    } else {
        period_ = params.GetSamplePeriod();
        const r6600::SpecAveragingTypesEx* old = params.GetOldSpectrumModePtr();
        const int32_t o = old != nullptr ? static_cast<int32_t>(*old) : 0;
        // Averaging time blocks instead of spectra needs old mode 3 and no duration. Outside the
        // envelope case the old mode also replaces the mode of the plan.
        timeSynchronous_ = o == 3 && d <= 0;
        averagingMode = r6600::to_new_mode_code(o);
    }

    // Without a hub the tap stays null. The set-up can still succeed, but ProcessBlock then takes
    // no samples.
    tap_ = nullptr;
    if (hub != nullptr)
        hub->GetFilteredSignal(&request_, nullptr, tap_);

    lines_ = dataLength;
    // N real samples give N / 2 + 1 complex lines, two doubles each: for N = 1024 that is 513
    // lines and 1026 doubles.
    const std::size_t work = static_cast<std::size_t>(n_) + 2;
    if (!block_scratch().Reserve(work) || !power_.ReserveDoubles(work) ||
        !phase_.ReserveDoubles(work))
        return false;
    std::fill_n(phase_.Doubles(), work, 0.0);
    std::fill_n(power_.Doubles(), work, 0.0);
    // The bins of the transform end at N / 2: no more lines than that.
    lines_ = std::min<uint32_t>(lines_, n_ / 2 + 1);

    pulseWaitCounter_ = 0;
    pulseWaitLimit_ = SamplesPerSlowRevolution(static_cast<double>(request_.rate));

    mainRing_.Init(n_, plan.overlap);
    if (const r6600::TimeWindow* live = params.GetWindowPtr())
        UpdateWindow(window_, *live, static_cast<int32_t>(n_), period_);
    else
        window_.FillHanning(static_cast<int32_t>(n_));
    transform_.SetLength(static_cast<int32_t>(n_));
    transform_.SetPhaseSignFlag(InstrumentGlobals::GetPhaseSignFlag());

    // The two averagers exclude each other: one works on windowed blocks of N samples before the
    // transform, the other on the power of the lines after it.
    if (timeSynchronous_) {
        if (timeAveraging_ == nullptr)
            timeAveraging_ = SignalAnalysis::create_avg_spec(0);
        timeAveraging_->keep_single = d > 0;
        timeAveraging_->Init(averages_, static_cast<int32_t>(n_));
    } else {
        prepare_spectrum_averager(averaging_, plan, averagingMode, static_cast<int32_t>(lines_));
    }
    prepare_phase_averager(phaseAveraging_, plan, static_cast<int32_t>(lines_));

    const bool open = (hub == nullptr || hub->free_running);
    trigger.Setup(open, p, static_cast<int32_t>(n_));
    pretriggerRing_.Init(static_cast<uint32_t>(PercentOfLength(p, static_cast<int32_t>(n_))), 0);

    // The capture lasts for one background per set-up: ProcessBlock deletes it once the spectrum
    // has been computed.
    if (module_takes_background(params)) {
        background_ = std::make_unique<BackgroundRing>();
        background_->Init(static_cast<uint32_t>(std::max(params.GetSampleRate(), 0)), n_);
    } else {
        background_.reset();
        // An empty background switches the subtraction off, because ToAmplitude compares its size
        // with the number of lines.
        backgroundSpectrum_.clear();
    }

    buffer->Lock();
    // The buffer keeps the full dataLength even if lines_ was cut to N / 2 + 1; ComputeBlock then
    // fills just the first lines_ values.
    specBuffer_->SetLength(static_cast<int32_t>(dataLength));
    specBuffer_->ReservePhaseSums(static_cast<int32_t>(lines_));
    if (specBuffer_->timeBlock.size() < n_)
        specBuffer_->timeBlock.resize(n_, 0.0);
    specBuffer_->timeBlockLength = static_cast<int32_t>(n_);
    // Sized like the buffer's array, which may be longer than N from an earlier run, because
    // ComputeBlock swaps the two only when their sizes agree.
    timeBlock_.assign(specBuffer_->timeBlock.size(), 0.0);
    specBuffer_->GetView().SetScale(static_cast<int32_t>(lines_), xStep_, xStart_);
    // The evaluator keeps the address of power_, so it is made after that array has been reserved.
    // ComputeBlock leaves amplitudes in the array, and these are what the evaluator reads.
    bandEvaluator_ = std::make_unique<BandEvaluator>(power_.Doubles(), &specBuffer_->GetView(),
                                                     params.GetWindowNoiseBandwidth());
    buffer->Unlock();
    // The listeners are told again at each set-up, since FreeRunData released the array they knew.
    for (SignalAnalysis::DataProcessorSpecListener* listener : spectrumListeners_)
        listener->OnSpectrumBuffer(power_.Doubles(), static_cast<int32_t>(lines_));
    // A positive treshold needs the total RMS, so it turns the overall computation on; otherwise
    // overall_ keeps its setting.
    if (treshold > 0.0)
        overall_ = true;
    return true;
}

void DataProcessorSpec::ProcessBlock() {
    if (overloaded || processedThisCycle || tap_ == nullptr || n_ == 0)
        return;
    const SamplePosition& position = *tap_->position;
    if (!position.ready)
        return;
    const double sample = tap_->first_samples[position.stage_index];
    // Between readings the pre-trigger history and the background keep filling, so that the
    // next reading can start at once.
    if (finished) {
        pretriggerRing_.Push(sample);
        if (background_ != nullptr)
            background_->Push(sample);
        return;
    }
    const uint8_t* marks = tap_->marks;
    uint8_t flag = marks != nullptr ? marks[position.ready_count] : 0;

    if (trigger.IsReady()) {
        // Only an empty ring waits for a pulse. Once a block has begun, its samples are taken
        // without looking at the pulses.
        const bool waitsForPulse =
            BlocksStartOnPulse() && mainRing_.Position() == 0 && !mainRing_.IsFull();
        if (waitsForPulse) {
            const uint8_t pulse =
                tap_->marks_b != nullptr ? tap_->marks_b[position.ready_count] : 0;
            if (pulse == 0) {
                // With a limit of 1000, the 1001st sample without a pulse ends the reading. The
                // counter restarts so that the next wait gets the full time.
                if (++pulseWaitCounter_ > pulseWaitLimit_) {
                    pulseWaitCounter_ = 0;
                    FinishReadingWith(buffer, kStatusNoPulse);
                }
                return;
            }
            pulseWaitCounter_ = 0;
        }
        mainRing_.Push(sample);
    } else {
        // Must run before the history is handed over, because ComputeBackground uses the main ring
        // as its work space. Hence also the Clear, without which background samples would open the
        // measured block.
        if (background_ != nullptr && background_->Arm(flag)) {
            ComputeBackground();
            mainRing_.Clear();
            background_.reset();
        }
        // The trigger is not even examined until the history is full, so an earlier mark cannot
        // start a block that lacks pre-trigger samples.
        if (pretriggerRing_.IsFull() && trigger.Update(flag)) {
            pulseWaitCounter_ = 0;
            if (pretriggerRing_.HasCapacity()) {
                // The history becomes the front of the block. With N = 1024 and 256 samples of
                // history, the trigger sample gets index 256 and 768 samples, itself included,
                // complete the block.
                mainRing_.CopyFrom(pretriggerRing_);
                pretriggerRing_.Clear();
            }
            mainRing_.Push(sample);
        } else {
            pretriggerRing_.Push(sample);
            if (background_ != nullptr)
                background_->Push(sample);
            return;
        }
    }
    if (mainRing_.IsFull())
        ComputeBlock();
}

// The bulk form of ProcessBlock for ticks without events. Returning `to` in the idle cases reports
// the whole run as taken, since ProcessBlock would ignore those samples too.
int32_t DataProcessorSpec::TakeQuietSamples(int32_t from, int32_t to) {
    if (overloaded || processedThisCycle || tap_ == nullptr || tap_->position == nullptr || n_ == 0)
        return to;
    return collect_quiet_ticks(*tap_, from, to, trigger, finished, BlocksStartOnPulse(),
                               pretriggerRing_, mainRing_,
                               [this](SampleRing& ring, int32_t tick, int32_t count) {
                                   push_tap_run(ring, *tap_, tick, count);
                                   // The background capture takes what the history takes.
                                   if (&ring == &pretriggerRing_ && background_ != nullptr)
                                       PushBackgroundRun(tick, count);
                               });
}

// Time averaging adds up only if the blocks start at the same shaft angle; a single block has
// nothing to line up with. The averager can remain from an earlier run, so timeSynchronous_ is
// tested as well.
bool DataProcessorSpec::BlocksStartOnPulse() const {
    return timeAveraging_ != nullptr && timeSynchronous_ && timeAveraging_->target >= 2 &&
           trigger.GetReadyAtArm();
}

void DataProcessorSpec::PushBackgroundRun(int32_t tick, int32_t count) {
    TapStep step;
    for (int32_t i = 0; i < count; ++i) {
        read_tap_step_of_tick(*tap_, tick + i, step);
        background_->Push(step.sample);
    }
}

void DataProcessorSpec::ToAmplitude(double* spectrum, int32_t total, int32_t first,
                                    int32_t count) const {
    if (count <= 0)
        return;
    double* values = spectrum + first;
    const auto lines = static_cast<std::size_t>(count);
    platform::square_root(values, values, lines);
    std::size_t scaled = 0;
    if (first == 0) {
        values[0] *= unitFactor_;
        scaled = 1;
    }
    platform::multiply_constant(values + scaled, peakFactor_, values + scaled, lines - scaled);
    // Compared with the whole spectrum's length, not with count, because ComputeBlock calls this
    // part by part. The difference stops at 0: a line of 0.5 over a background of 0.7 gives 0, not
    // a negative amplitude.
    if (backgroundSpectrum_.size() == static_cast<std::size_t>(total)) {
        const double* background = backgroundSpectrum_.data() + first;
        for (int32_t i = 0; i < count; ++i)
            values[i] = std::max(values[i] - background[i], 0.0);
    }
}

void DataProcessorSpec::ConjugateLines(double* z, int32_t first, int32_t count) const {
    // Every imaginary part but the Nyquist line's (line N / 2 is real); line 0's becomes -0.0,
    // as the transform's own conjugation leaves it.
    const int32_t nyquist = static_cast<int32_t>(n_ / 2);
    for (int32_t i = 0; i < count; ++i) {
        if (first + i != nyquist)
            z[2 * i + 1] = -z[2 * i + 1];
    }
}

// Overwrites the main ring, which the caller clears afterwards. If the scratch or the transform
// fails, the previous background spectrum is left as it was.
void DataProcessorSpec::ComputeBackground() {
    BackgroundRing& capture = *background_;
    capture.CopyTo(mainRing_);
    BlockScratch& scratch = block_scratch();
    if (!scratch.Reserve(static_cast<std::size_t>(n_) + 2))
        return;
    window_.Apply(mainRing_.Samples(), scratch.windowed.Doubles(), static_cast<int32_t>(n_));
    if (!transform_.Forward(scratch.windowed.Doubles(), scratch.spectrum.Doubles(),
                            static_cast<int32_t>(n_)))
        return;
    backgroundSpectrum_.assign(lines_, 0.0);
    const double* z = scratch.spectrum.Doubles();
    // The same factors as in ToAmplitude, so that the subtraction there works on like units.
    for (uint32_t i = 0; i < lines_; ++i)
        backgroundSpectrum_[i] =
            std::hypot(z[2 * i], z[2 * i + 1]) * (i == 0 ? unitFactor_ : peakFactor_);
}

void DataProcessorSpec::ComputeBlock() {
    const int32_t n = static_cast<int32_t>(n_);
    const int32_t l = static_cast<int32_t>(lines_);
    // A transform that cannot be made would leave a stale spectrum: the block is dropped.
    if (transform_.Spec() == nullptr) {
        // The ring still moves on to its overlap, so that collecting continues with the next
        // block.
        mainRing_.KeepOverlap();
        return;
    }
    // Read again for each block, so a window changed during the run takes effect with the next
    // one.
    if (const r6600::TimeWindow* live = Params().GetWindowPtr())
        UpdateWindowLocked(window_, *live, n, period_);
    ApplyOverloadStatus();
    // Another thread's first block (the set-up reserved on its own) reserves once here.
    BlockScratch& scratch = block_scratch();
    if (!scratch.Reserve(static_cast<std::size_t>(n_) + 2)) {
        mainRing_.KeepOverlap();
        return;
    }
    double* windowed = scratch.windowed.Doubles();
    double* z = scratch.spectrum.Doubles();
    // For a power of two N the transform's 1 / N goes into the window pass and the phase
    // convention into the pass over the lines: the division is exact and the transform
    // commutes with it, so the spectrum keeps the bits of the plain order. The time averager
    // keeps the windowed block itself.
    const bool folded = !timeSynchronous_ && r6600::is_power_of_two(n_) &&
                        (window_.Count() == 0 || window_.Count() == n);
    // Stays false on the plain path, where Forward applies the phase convention itself;
    // conjugating again would undo it.
    bool conjugate = false;
    // The time block (the ring x |f|) comes out of the window pass into the processor's own
    // array, which takes the buffer's place under the lock.
    const std::size_t blockCount = std::min<std::size_t>(n_, timeBlock_.size());
    const bool ownTimeBlock = blockCount == n_;
    if (folded) {
        if (ownTimeBlock)
            window_.ApplyScaled(mainRing_.Samples(), windowed, n, 1.0 / n, timeBlock_.data(),
                                unitFactor_);
        else
            window_.ApplyScaled(mainRing_.Samples(), windowed, n, 1.0 / n);
        if (!transform_.ForwardUnscaled(windowed, z, n)) {
            mainRing_.KeepOverlap();
            return;
        }
        conjugate = transform_.PhaseSignFlag();
    } else {
        window_.Apply(mainRing_.Samples(), windowed, n);
        platform::multiply_constant(mainRing_.Samples(), unitFactor_, timeBlock_.data(),
                                    blockCount);
        if (timeSynchronous_ && timeAveraging_ != nullptr) {
            // Has to precede Forward, so that the transform takes the averaged block and the
            // phases of the blocks can cancel or add up.
            timeAveraging_->Add(windowed, n);
            header.SetAverages(static_cast<int32_t>(timeAveraging_->count));
        }
        if (!transform_.Forward(windowed, z, n)) {
            mainRing_.KeepOverlap();
            return;
        }
    }
    int32_t averaged = 0;  // the lines the spectrum averager takes
    if (!timeSynchronous_ && averaging_ != nullptr) {
        averaged = averaging_->BeginSpectrum(l);
        header.SetAverages(static_cast<int32_t>(averaging_->count));
    }
    const uint32_t taken = static_cast<uint32_t>(std::max(header.GetAverages(), 0));
    // Without a duration the count alone ends the reading: with averages_ at 4 the fourth block
    // does. With one, this test is skipped.
    if (duration <= 0 && taken >= averages_)
        finished = true;
    // Runs before deferPhase is chosen, because the last block of a reading must have its phases
    // computed at once.
    CheckDuration();
    // In the middle of an averaged reading the phases of the sums are left to the buffer's
    // readers (made when it is next locked): most of those blocks' phases are never read.
    const bool deferPhase = !finished && phaseAveraging_->Accumulates();
    if (deferPhase)
        phaseAveraging_->BeginSums();
    // The lines a part at a time, each part through every step while it is in the cache:
    // the sign, the power, the average, the amplitude and the phase sums.
    double* power = power_.Doubles();
    // For 801 lines the parts are 512 and 289 lines. Within a part the order matters: the averager
    // takes powers, so it must see them before ToAmplitude overwrites them in place.
    for (int32_t first = 0; first < l; first += kLinesPerPart) {
        const int32_t m = std::min(kLinesPerPart, l - first);
        double* part = z + 2 * static_cast<std::ptrdiff_t>(first);
        if (conjugate)
            ConjugateLines(part, first, m);
        platform::power_interleaved(part, power + first, static_cast<std::size_t>(m));
        if (first < averaged)
            averaging_->AddLines(power + first, first, std::min(m, averaged - first));
        ToAmplitude(power, l, first, m);
        if (deferPhase)
            phaseAveraging_->AddToSums(part, first, m);
    }
    if (!timeSynchronous_ && averaging_ != nullptr)
        averaging_->EndSpectrum();
    double* phase = phase_.Doubles();
    // Takes the whole spectrum at once, so it waits until the loop has conjugated the last part.
    if (!deferPhase)
        phaseAveraging_->AddComplex(z, phase, 0x7FFFFFFF);
    // From here on z must not be read: a listener may run another spectrum on this thread and
    // overwrite the shared scratch. The listeners find the finished amplitudes in power_, before
    // the buffer has them.
    for (SignalAnalysis::DataProcessorSpecListener* listener : spectrumListeners_)
        listener->OnNewSpectrum();
    if (speedSource != nullptr && speedSource->TakeFreshValue())
        UpdateSpeed();
    double overall[7] = {};
    if (overall_ && bandEvaluator_ != nullptr)
        overall[0] = bandEvaluator_->TotalRms();

    buffer->LockForUpdate();
    std::memcpy(specBuffer_->workArea.data(), overall, sizeof(overall));
    const std::size_t copy = std::min<std::size_t>(lines_, specBuffer_->amplitude.size());
    std::copy_n(power, copy, specBuffer_->amplitude.begin());
    if (deferPhase) {
        specBuffer_->DeferPhase(phaseAveraging_->re_sum.data(), phaseAveraging_->im_sum.data(),
                                static_cast<int32_t>(copy));
    } else {
        // The phases of an earlier block that nobody read give way to these.
        specBuffer_->DropDeferredPhase();
        std::copy_n(phase, std::min(copy, specBuffer_->phase.size()), specBuffer_->phase.begin());
    }
    // The swap makes publishing free of a copy under the lock, and the older block that comes back
    // is overwritten next time. If the sizes differ, the block is scaled again straight from the
    // ring.
    if (ownTimeBlock && timeBlock_.size() == specBuffer_->timeBlock.size())
        specBuffer_->timeBlock.swap(timeBlock_);
    else
        platform::multiply_constant(mainRing_.Samples(), unitFactor_, specBuffer_->timeBlock.data(),
                                    std::min<std::size_t>(n_, specBuffer_->timeBlock.size()));
    // The averager keeps its extremes as powers. They are copied first and only the copies
    // converted, so that it can go on comparing powers.
    if (averaging_ != nullptr && !averaging_->minimum.empty() && !averaging_->maximum.empty()) {
        specBuffer_->minSpectrum.assign(averaging_->minimum.begin(),
                                        averaging_->minimum.begin() + l);
        specBuffer_->maxSpectrum.assign(averaging_->maximum.begin(),
                                        averaging_->maximum.begin() + l);
        ToAmplitude(specBuffer_->minSpectrum.data(), l, 0, l);
        ToAmplitude(specBuffer_->maxSpectrum.data(), l, 0, l);
    }
    // Follows the swap and the assignments, which can change where the arrays lie.
    specBuffer_->BindArrays();
    if (bandEvaluator_ != nullptr) {
        for (auto& [id, group] : specBuffer_->GetMarks()) {
            for (r6600::Mark& mark : group.marks) {
                double found = 0.0;
                try {
                    found = bandEvaluator_->PeakFrequencyNear(mark, 3);
                } catch (const std::exception&) {
                    found = 0.0;
                }
                // A mark without a peak nearby returns to its initial position instead of staying
                // where an earlier block had moved it.
                mark.x = found != 0.0 ? found : mark.xInitial;
            }
            // Done after all marks of the group have been placed, since pairs are mirrored from
            // the new positions.
            bandEvaluator_->MirrorPairs(group.marks, group.pairs);
        }
    }
    NotifySpecListeners();
    StoreReading(finished, true);
    buffer->Unlock();

    // Keeps the overlap, so that the tail of this block opens the next one when an overlap is set.
    if (!AfterStoredBlock())
        mainRing_.KeepOverlap();
}
