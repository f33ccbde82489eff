/*
 * Runs a set of child processors on the sub-buffers of one item and turns their finished spectra
 * into currents, distortions, phase shifts and four scores. AttachBuffer settles the phase count,
 * line frequency and speed and initialises the children; SetupRun prepares them, hooks a noise
 * estimate to each phase spectrum and reads the limits. ProcessBlock steps the children through
 * one shared drive and calls Evaluate when all of them are done. Evaluate reads the children's
 * buffers, stores the result and only then reopens their gates, so no child begins a new reading
 * while its spectrum is still needed.
 */
#include "processors/data_processor_mca.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <span>

#include "acquisition/hub/module_signal_hub.h"
#include "instrument/instrument.h"
#include "core/definitions.h"
#include "dsp/band_evaluator.h"
#include "dsp/channel_spectrum_monitor.h"
#include "dsp/limits_checker.h"
#include "dsp/proc_noise_level.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "processors/speed_source.h"
#include "storage/data_buffer_mca.h"
#include "storage/data_buffer_phase_shift.h"
#include "storage/marks.h"

namespace {

constexpr uint32_t kStatusSlipNotUsable = 0x100;
constexpr uint32_t kStatusSpeedDiffers = 0x800;
constexpr uint32_t kStatusLineOutOfRange = 0x1000;
constexpr uint32_t kStatusLineDiffers = 0x4000;

constexpr double kRadiansPerDegree = 0.017453292519943295;

// The found frequency of the first mark of the kind in the group; false without one.
bool mark_frequency(const r6600::DataBuffer& buffer, int32_t group, int32_t kind, double& x) {
    // An exception from FindMark becomes false and x keeps the caller's value, so a caller can
    // hold a default in it.
    try {
        x = buffer.FindMark(group, kind).x;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// sqrt of the power of the three lines around x; the missing value when it cannot be had.
double amplitude_around(const BandEvaluator& evaluator, double x) {
    try {
        // The missing value is tested before the root is taken, so it is passed on as such; a
        // power of 9 gives an amplitude of 3.
        const double p = evaluator.PowerAround(x, 1);
        return r6600::is_invalid(p) ? r6600::invalid_double() : std::sqrt(p);
    } catch (const std::exception&) {
        return r6600::invalid_double();
    }
}

// The bit is written both ways, so a condition that no longer holds is cleared from the header,
// which lives on from reading to reading.
void set_bit(r6600::DataRecordHeader& header, uint32_t bit, bool on) {
    uint32_t status = static_cast<uint32_t>(header.GetStatus());
    status = on ? (status | bit) : (status & ~bit);
    header.SetStatus(static_cast<int32_t>(status));
}

}  // namespace

// Runs a phase's noise estimate after every spectrum of its processor.
class DataProcessorMca::NoiseListener final : public SignalAnalysis::DataProcessorSpecListener {
  public:
    explicit NoiseListener(SignalAnalysis::ProcNoiseLevel* noise) : noise_(noise) {}
    void OnSpectrumBuffer(const double*, int32_t) override {}
    void OnNewSpectrum() override { noise_->Run(); }

  private:
    SignalAnalysis::ProcNoiseLevel* noise_;  // not owned
};

DataProcessorMca::DataProcessorMca() = default;
DataProcessorMca::~DataProcessorMca() = default;

bool DataProcessorMca::AttachBuffer(r6600::DataBuffer* given, int32_t& resultCode, Messages& errors,
                                    Messages& warnings) {
    mcaBuffer_ = dynamic_cast<r6600::DataBufferMca*>(given);
    if (mcaBuffer_ == nullptr)
        return false;
    const r6600::DataCellTypeParam& params = given->GetItemTypeParam();
    const bool* three = params.GetMcaThirdPhasePtr();
    // A missing setting counts as three phases; an explicit false gives one. The phase-shift
    // children are used with three phases alone.
    phases_ = three == nullptr || *three ? 3 : 1;

    const float* value1 = params.GetMcaValue1Ptr();
    // A positive item value takes precedence as line frequency, then the speed of the module the
    // item belongs to, then 0. The running speed below is chosen in the same way, with
    // nominalSpeed as its fallback.
    double line = value1 != nullptr && *value1 > 0.0f ? *value1 : 0.0;
    if (line <= 0.0) {
        const InstrumentModule* module = instrument().GetModuleOfDefinition(params);
        line = module != nullptr ? module->speed : 0.0;
    }
    const float* value2 = params.GetMcaValue2Ptr();
    const double speed = value2 != nullptr && *value2 > 0.0f ? *value2 : nominalSpeed;
    header.Set<float>(r6600::DataRecordHeader::kOffsetSupplyFrequency, static_cast<float>(line));
    header.SetSpeed(speed);
    given->Lock();
    mcaBuffer_->SetupMarks(line, speed);
    given->Unlock();

    if (!main_.Init(mcaBuffer_->GetOverallBuffer(), nullptr, resultCode, errors, warnings,
                    initConditions))
        return false;
    for (uint32_t i = 0; i < phases_; ++i) {
        const int32_t k = static_cast<int32_t>(i);
        if (!phaseSpec_[i].Init(mcaBuffer_->GetPhaseBuffer(k), nullptr, resultCode, errors,
                                warnings, initConditions))
            return false;
        if (phases_ == 3) {
            r6600::DataBuffer* shift = mcaBuffer_->GetPhaseShiftBuffer(k);
            // The line frequency goes into the settings before Init, so that the child is
            // initialised with it already in place.
            if (auto* s = shift->GetItemTypeParam().GetSettings<r6600::PhaseShiftSettings>())
                s->frequency = line;
            if (!phaseShift_[i].Init(shift, nullptr, resultCode, errors, warnings, initConditions))
                return false;
        }
    }
    const r6600::DataCellTypeParam& first = mcaBuffer_->GetOverallBuffer()->GetItemTypeParam();
    sampleRate = static_cast<double>(first.GetSampleRate());
    // Without a positive sample rate totalSeconds keeps the value it had.
    if (sampleRate > 0.0)
        totalSeconds =
            mcaBuffer_->GetOverallBuffer()->GetDurationForAverages(first.GetSpecAveragingMode());
    return true;
}

void DataProcessorMca::FreeRunData() {
    main_.FreeRunData();
    // All three slots are released whatever phases_ says; unused ones are simply freed empty.
    for (uint32_t i = 0; i < 3; ++i) {
        phaseSpec_[i].FreeRunData();
        phaseShift_[i].FreeRunData();
    }
}

bool DataProcessorMca::SetupRun(const void* arg) {
    FreeRunData();
    // A new run's cycles may count as the last run's did: the children start anew.
    childDrive_.Forget();
    bool ok = main_.Prepare(hub, arg);
    main_.StartGate(nullptr);
    for (uint32_t i = 0; i < phases_; ++i) {
        // The child forgets its listeners here because they are destroyed further down; it holds
        // plain pointers to them.
        phaseSpec_[i].ClearSpecListeners();
        // Prepare stands to the left of the && so that it runs even after an earlier child has
        // failed; the failure is kept in ok and reported after the loop.
        ok = phaseSpec_[i].Prepare(hub, arg) && ok;
        phaseSpec_[i].StartGate(nullptr);
        if (phases_ == 3) {
            ok = phaseShift_[i].Prepare(hub, arg) && ok;
            phaseShift_[i].StartGate(nullptr);
        }
    }
    if (!ok || hub == nullptr)
        return false;

    const r6600::McaFrequencies& f = mcaBuffer_->frequencies;
    for (uint32_t i = 0; i < 3; ++i) {
        // The listener holds a plain pointer to its noise estimator, so it goes first.
        noiseListeners_[i].reset();
        noise_[i].reset();
    }
    // Without a speed no estimators are made, and Evaluate sets the slot score to 0 instead of
    // calling SlotScore.
    if (f.speed > 0.0) {
        for (uint32_t i = 0; i < phases_; ++i) {
            r6600::DataBuffer* phase = mcaBuffer_->GetPhaseBuffer(static_cast<int32_t>(i));
            phase->Lock();
            // The estimator keeps working on this vector inside the phase buffer, so the buffer's
            // level lines must stay in place for as long as the estimator is in use.
            std::vector<r6600::LevelLine>* levels = &phase->GetLevelLines()[1];
            phase->Unlock();
            noise_[i] = std::make_unique<SignalAnalysis::ProcNoiseLevel>(
                &phaseSpec_[i].GetBandEvaluator(), levels, 15.0, 30.0, f.rotorBarViewFrom,
                f.rotorBarViewTo);
            noiseListeners_[i] = std::make_unique<NoiseListener>(noise_[i].get());
            phaseSpec_[i].AddSpecListener(noiseListeners_[i].get());
        }
    }

    SpeedCheckSettings settings;
    settings.enabled = 1;
    settings.channel = acChannels.empty() ? 0 : acChannels[0];
    settings.expected_speed = 0.0;
    settings.tolerance_percent = 100;
    settings.resolution = 2.0;
    // One tracker serves the whole item: EndOfCycle compares its result with the line frequency,
    // and the phase shifts share it.
    tracker_ = hub->GetSpectrumMonitor(settings);
    if (phases_ == 3) {
        for (DataProcessorPhaseShift& shift : phaseShift_)
            shift.SetSpectrumTracker(tracker_);
    }

    // The sideband limits: the two limit values of limit 0 of the overall spectrum.
    r6600::DataBuffer* overall = mcaBuffer_->GetOverallBuffer();
    const Json::Value reference = overall->GetReference();
    const std::unique_ptr<LimitsChecker> limits =
        make_limits_checker(&reference, 0, overall->GetItemTypeParam(), nullptr, nullptr);
    const std::vector<LimitLine> lines = limits->GetLimitLines();
    // Both limit values are needed. With fewer than two lines SidebandScore returns -1, which
    // Evaluate turns into a score of 1.
    haveLimits_ = lines.size() >= 2;
    la_ = haveLimits_ ? lines[0].value : 0.0;
    lb_ = haveLimits_ ? lines[1].value : 0.0;

    trigger.Setup(hub->free_running, 0, 0);
    // ProcessBlock and TakeQuietSamples do nothing while this is set.
    finished = true;
    return true;
}

void DataProcessorMca::StoreValues() {
    // Three currents and four scores make seven bands; a buffer with fewer gets none of them.
    if (buffer->GetBands().size() < 7)
        return;
    for (int32_t i = 0; i < 3; ++i) {
        const double c = result_.current[static_cast<std::size_t>(i)];
        // Each current is stored as a vector turned by its phase shift: 10 at 120 degrees becomes
        // about (-5, 8.66). A shift of 0 leaves the whole current in the first component.
        const double p = result_.phaseShift[static_cast<std::size_t>(i)] * kRadiansPerDegree;
        buffer->SetBand(i, {c * std::cos(p), c * std::sin(p)});
    }
    const uint8_t scores[4] = {result_.sideband, result_.unbalance, result_.slot,
                               result_.distortion};
    for (int32_t i = 0; i < 4; ++i)
        buffer->SetBand(3 + i, {static_cast<double>(scores[i]), 0.0});
}

SampleDrive& DataProcessorMca::ChildDrive() {
    // The list is built at the first call in a hub cycle and later calls in that cycle reuse the
    // drive. Seven slots hold the main spectrum and two children for each of three phases; one
    // phase fills two. The hub is read without a check, so callers test it first.
    if (childDrive_.BeginsCycle(hub->CycleCount())) {
        std::array<DataProcessor*, 7> list{};
        std::size_t count = 0;
        list[count++] = &main_;
        for (uint32_t i = 0; i < phases_; ++i) {
            list[count++] = &phaseSpec_[i];
            if (phases_ == 3)
                list[count++] = &phaseShift_[i];
        }
        childDrive_.Begin(std::span<DataProcessor* const>(list.data(), count));
    }
    return childDrive_;
}

bool DataProcessorMca::AllChildrenDone() const {
    bool all = main_.IsDone();
    for (uint32_t i = 0; i < phases_; ++i) {
        all = phaseSpec_[i].IsDone() && all;
        if (phases_ == 3)
            all = phaseShift_[i].IsDone() && all;
    }
    return all;
}

int32_t DataProcessorMca::TakeQuietSamples(int32_t from, int32_t to) {
    // Returning to gives up the whole range as quiet; returning from claims none of it, which
    // makes the caller step into ProcessBlock.
    if (overloaded || finished)
        return to;
    // All done: the next step evaluates.
    if (hub == nullptr || AllChildrenDone())
        return from;
    return ChildDrive().Run(from, to, true);
}

void DataProcessorMca::ProcessBlock() {
    if (overloaded || finished)
        return;
    if (hub != nullptr) {
        // With a hub the children advance through the same drive that TakeQuietSamples uses, so
        // both agree on how far each child has come. Without one each child is called directly.
        ChildDrive().Step(hub->SampleIndex());
    } else {
        main_.ProcessBlock();
        for (uint32_t i = 0; i < phases_; ++i) {
            phaseSpec_[i].ProcessBlock();
            if (phases_ == 3)
                phaseShift_[i].ProcessBlock();
        }
    }
    if (AllChildrenDone())
        Evaluate();
}

void DataProcessorMca::EndOfCycle() {
    if (mcaBuffer_ != nullptr) {
        const r6600::McaFrequencies& f = mcaBuffer_->frequencies;
        // The tolerance is six spectral lines: a step of 0.25 gives 1.5, so a tracked line of 51.6
        // against 50 sets the bit and 51.4 does not. The bits are only set here, not cleared, and
        // go into the header before the base class ends the cycle.
        const double tolerance =
            6.0 * mcaBuffer_->GetOverallBuffer()->GetItemTypeParam().GetAbscissaStep();
        uint32_t status = static_cast<uint32_t>(header.GetStatus());
        if (tracker_ != nullptr && std::fabs(tracker_->Result() - f.lineFrequency) > tolerance)
            status |= kStatusLineDiffers;
        if (hub != nullptr && std::fabs(hub->block_speed - f.speed) > tolerance)
            status |= kStatusSpeedDiffers;
        header.SetStatus(static_cast<int32_t>(status));
    }
    main_.EndOfCycle();
    for (uint32_t i = 0; i < phases_; ++i) {
        phaseSpec_[i].EndOfCycle();
        if (phases_ == 3)
            phaseShift_[i].EndOfCycle();
    }
    DataProcessor::EndOfCycle();
}

// Gives the larger pole-pass side line relative to the line frequency's amplitude, in dB, mapped
// through the two limits. A result of -1 stands for no usable value.
double DataProcessorMca::SidebandScore(double f1) {
    if (!haveLimits_)
        return -1.0;
    r6600::DataBuffer* overall = mcaBuffer_->GetOverallBuffer();
    BandEvaluator& evaluator = main_.GetBandEvaluator();
    overall->Lock();
    const double a1 = amplitude_around(evaluator, f1);
    double largest = 0.0;
    for (int32_t kind : {r6600::kMarkPolePassLower, r6600::kMarkPolePassUpper}) {
        double x = 0.0;
        if (!mark_frequency(*overall, r6600::DataBufferMca::kMarksOverall, kind, x))
            continue;
        bool separates = false;
        try {
            // A side line counts only if the spectrum separates it from the line itself; the
            // factor sqrt(10) is 10 dB in amplitude. An exception counts as not separated.
            separates = evaluator.DropsBelowAt(x, f1, std::sqrt(10.0));
        } catch (const std::exception&) {
            separates = false;
        }
        if (!separates)
            continue;
        const double a = amplitude_around(evaluator, x);
        if (!r6600::is_invalid(a))
            largest = std::max(largest, a);
    }
    overall->Unlock();
    // The negated comparisons also catch NaN, and they keep zero out of the division and the
    // logarithm. With 0.01 against 1 the level passed on is -40 dB.
    if (r6600::is_invalid(a1) || !(a1 > 0.0) || !(largest > 0.0))
        return -1.0;
    return sideband_value(20.0 * std::log10(largest / a1), la_, lb_);
}

// Takes for each phase the largest amplitude at its rotor-bar marks over that phase's noise, and
// scores the highest ratio: 0.6 over a noise of 0.2 gives 3. Phases without a positive noise are
// passed over, and with no ratio at all the score is 0. It writes straight into result_.
void DataProcessorMca::SlotScore() {
    double best = 0.0;
    for (uint32_t i = 0; i < phases_; ++i) {
        if (noise_[i] == nullptr)
            continue;
        const double n = noise_[i]->Noise();
        if (!(n > 0.0))
            continue;
        r6600::DataBuffer* phase = mcaBuffer_->GetPhaseBuffer(static_cast<int32_t>(i));
        BandEvaluator& evaluator = phaseSpec_[i].GetBandEvaluator();
        phase->Lock();
        double largest = 0.0;
        for (int32_t kind = 4; kind <= 8; ++kind) {
            double x = 0.0;
            if (!mark_frequency(*phase, r6600::DataBufferMca::kMarksRotorBar, kind, x))
                continue;
            const double a = amplitude_around(evaluator, x);
            if (!r6600::is_invalid(a))
                largest = std::max(largest, a);
        }
        phase->Unlock();
        best = std::max(best, largest / n);
    }
    result_.slot = best > 0.0 ? mca_score(slot_value(best)) : 0;
}

void DataProcessorMca::Evaluate() {
    finished = true;
    const r6600::McaFrequencies& f = mcaBuffer_->frequencies;
    // The nominal line frequency is used unless the overall spectrum has a mark with the frequency
    // actually found.
    double f1 = f.lineFrequency;
    r6600::DataBuffer* overall = mcaBuffer_->GetOverallBuffer();
    overall->Lock();
    double found = 0.0;
    if (mark_frequency(*overall, r6600::DataBufferMca::kMarksOverall, r6600::kMarkLineFrequency,
                       found))
        f1 = found;
    overall->Unlock();
    header.Set<float>(r6600::DataRecordHeader::kOffsetSupplyFrequency, static_cast<float>(f1));
    header.SetSpeed(f.speed);

    McaResult r;
    r.slot = result_.slot;  // a failing slot evaluation leaves the score as it was
    for (uint32_t i = 0; i < phases_; ++i) {
        r6600::DataBuffer* phase = mcaBuffer_->GetPhaseBuffer(static_cast<int32_t>(i));
        BandEvaluator& evaluator = phaseSpec_[i].GetBandEvaluator();
        phase->Lock();
        phase->GetOwnHeader().SetSpeed(f.speed);
        const double power = evaluator.TotalPower();
        // The root of the total power is the RMS current, 16 giving 4; a missing or non-positive
        // power is stored as 0.
        r.current[i] = power > 0.0 && !r6600::is_invalid(power) ? std::sqrt(power) : 0.0;
        double d = 0.0;
        try {
            d = evaluator.HarmonicDistortion(f1, 15);
        } catch (const std::exception&) {
            d = 0.0;
        }
        r.harmonicDistortion[i] = r6600::is_invalid(d) || std::isnan(d) ? 0.0 : d;
        phase->Unlock();
        if (phases_ == 3) {
            auto* shift = dynamic_cast<r6600::DataBufferPhaseShift*>(
                mcaBuffer_->GetPhaseShiftBuffer(static_cast<int32_t>(i)));
            shift->Lock();
            r.phaseShift[i] = r6600::is_invalid(shift->shift) ? 0.0 : shift->shift;
            shift->Unlock();
        }
    }
    overall->Lock();
    overall->GetOwnHeader().SetSpeed(f.speed);
    overall->Unlock();

    // If the line frequency, slip or sidebands are unusable the score keeps its initial value. A
    // negative result from SidebandScore is scored 1.
    if (!f.invalid && !f.noSlip && !f.noSidebands) {
        const double y = SidebandScore(f1);
        r.sideband = y < 0.0 ? 1 : mca_score(y);
    }
    if (phases_ == 3)
        r.unbalance = mca_score(unbalance_value(r.current));
    if (!f.invalid) {
        const double largest =
            *std::max_element(r.harmonicDistortion.begin(), r.harmonicDistortion.end());
        // The worst phase decides: a distortion of 0.04 gives 85 as input to mca_score.
        r.distortion = mca_score(2125.0 * largest);
    }
    r.lineFrequency = f.lineFrequency;
    r.synchronous = f.synchronous;
    r.speed = f.speed;
    r.slip = f.slip;
    // This assignment must precede SlotScore, which writes its score into result_ and would
    // otherwise be overwritten.
    result_ = r;
    if (f.speed > 0.0)
        SlotScore();
    else
        result_.slot = 0;

    ApplyOverloadStatus();
    // The status bits are brought up to date before StoreReading, so the stored reading carries
    // them.
    set_bit(header, kStatusLineOutOfRange, f.invalid);
    set_bit(header, kStatusNoPulse, f.noSlip);
    set_bit(header, kStatusSlipNotUsable, f.noSidebands);

    buffer->Lock();
    result_.Write(mcaBuffer_->result);
    StoreReading(finished, true);
    buffer->Unlock();
    // The cell is told after the buffer has been unlocked, so its handler does not run under the
    // lock.
    if (onlineCell != nullptr)
        onlineCell->OnReadingFinished();
    Rearm();
    // The gates get the device here, unlike the null at set-up, and the children start their next
    // reading.
    main_.StartGate(device);
    for (uint32_t i = 0; i < phases_; ++i) {
        phaseSpec_[i].StartGate(device);
        if (phases_ == 3)
            phaseShift_[i].StartGate(device);
    }
}
