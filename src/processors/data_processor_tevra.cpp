/*
 * Runs the fault-source evaluation by driving child processors on the sub-buffers of one item and
 * combining their finished readings into a single graded result. AttachBuffer builds the children,
 * SetupRun prepares a run, and from then on TakeQuietSamples and ProcessBlock hand samples to
 * them. The second overall, first overall and spectrum children run through one shared drive and
 * decide when an evaluation is due, while the phase child is stepped beside them with its own
 * sample position. Evaluate then reads the child buffers one at a time, stores the result record
 * and re-arms everything, so it must finish reading before the children start again.
 */
#include "processors/data_processor_tevra.h"

#include <algorithm>
#include <cmath>

#include "acquisition/hub/module_signal_hub.h"
#include "dsp/spectrum_view.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_aps.h"
#include "storage/data_buffer_spec.h"
#include "storage/data_buffer_static.h"
#include "storage/data_buffer_tevra.h"
#include "storage/le_bytes.h"

namespace {

// Together the bits make 0xE00. With a phase child present, Evaluate clears them as a group unless
// the phase reading grades at level 1, 2 or 3.
constexpr uint32_t kStatusPhaseAlarms = 0x200 | 0x400 | 0x800;

// Positions handed to GetSubBuffer, so they have to match the order in which DataBufferTevra keeps
// its sub-buffers.
enum SubBuffer : int32_t { kFirstOverall = 0, kSecondOverall = 1, kSpectrum = 2, kPhase = 3 };

// The cast gives null both for a null pointer and for a buffer of another type, and both cases
// read as 0.0. The caller holds the buffer's lock.
double static_value(const r6600::DataBuffer* b) {
    const auto* s = dynamic_cast<const r6600::DataBufferStatic*>(b);
    return s != nullptr ? s->value : 0.0;
}

// Ownership passes through: an initialised child comes back to the caller, while a missing
// sub-buffer or a failed Init returns null and destroys the child on the way out. A null result is
// therefore the one sign of failure the callers check.
template <typename P>
std::unique_ptr<P> init_child(std::unique_ptr<P> child, r6600::DataBuffer* sub, int32_t& resultCode,
                              DataProcessor::Messages& errors, DataProcessor::Messages& warnings,
                              std::shared_ptr<const ProcessorInitConditions> conditions) {
    if (sub == nullptr || !child->Init(sub, nullptr, resultCode, errors, warnings, conditions))
        return nullptr;
    return child;
}

}  // namespace

// Bytes 0 to 69 of the result record: the values in their stored order, little-endian.
void write_fault_result(const r6600::FaultSeverityValues& v, r6600::ExpertResult& out) {
    uint8_t* b = out.bytes.data();
    r6600::store_le<double>(b + 0, v.valueVsLimit1);
    r6600::store_le<double>(b + 8, v.valueVsLimit0);
    // The bar bytes put category 3 before category 2, unlike the doubles that follow, which run 1,
    // 2, 3, 4. Readers of the record depend on this order.
    const uint8_t bars[6] = {v.barLimit0,    v.barLimit1,    v.barCategory1,
                             v.barCategory3, v.barCategory2, v.barCategory4};
    std::copy(bars, bars + 6, b + 16);
    const double tail[6] = {v.limit0, v.limit1, v.category1, v.category2, v.category3, v.category4};
    // The six doubles start right after the bars, at 16 + 6 = 22. The last one (i = 5) starts at
    // 62 and ends at byte 69; later bytes of the record are left as they were.
    for (int i = 0; i < 6; ++i)
        r6600::store_le<double>(b + 22 + 8 * i, tail[i]);
}

DataProcessorTevra::DataProcessorTevra() = default;
DataProcessorTevra::~DataProcessorTevra() = default;

bool DataProcessorTevra::AttachBuffer(r6600::DataBuffer* given, int32_t& resultCode,
                                      Messages& errors, Messages& warnings) {
    // The list holds raw pointers into the children owned below, so it is emptied before they are
    // destroyed.
    children.clear();
    first_.reset();
    second_.reset();
    spectrum_.reset();
    phase_.reset();
    tevraBuffer_ = dynamic_cast<r6600::DataBufferTevra*>(given);
    if (tevraBuffer_ == nullptr)
        return false;
    given->Lock();
    tevraBuffer_->SyncSubBuffers();
    given->Unlock();

    {
        // The second overall value is optional: its result code and messages go into locals, so a
        // failure here does not reach the caller and just leaves second_ null.
        int32_t code = 0;
        Messages privateErrors, privateWarnings;
        second_ = init_child(std::make_unique<DataProcessorWideband>(),
                             tevraBuffer_->GetSubBuffer(kSecondOverall), code, privateErrors,
                             privateWarnings, initConditions);
    }
    first_ = init_child(std::make_unique<DataProcessorWideband>(),
                        tevraBuffer_->GetSubBuffer(kFirstOverall), resultCode, errors, warnings,
                        initConditions);
    if (first_ == nullptr)
        return false;
    spectrum_ =
        init_child(std::make_unique<DataProcessorSpec>(), tevraBuffer_->GetSubBuffer(kSpectrum),
                   resultCode, errors, warnings, initConditions);
    if (spectrum_ == nullptr)
        return false;
    {
        int32_t code = 0;
        Messages privateErrors, privateWarnings;
        phase_ = init_child(std::make_unique<DataProcessorAps>(false),
                            tevraBuffer_->GetSubBuffer(kPhase), code, privateErrors,
                            privateWarnings, initConditions);
    }

    // The spectrum's scaling is read once here and kept for Evaluate, which builds its view from
    // these members. The sub-buffer exists at this point, because spectrum_ could not have been
    // made without it.
    const r6600::DataCellTypeParam& spec =
        tevraBuffer_->GetSubBuffer(kSpectrum)->GetItemTypeParam();
    noiseBandwidth_ = spec.GetWindowNoiseBandwidth();
    xStart_ = spec.GetAbscissaStart();
    xStep_ = spec.GetAbscissaStep();
    sampleRate = static_cast<double>(spec.GetSampleRate());

    // The phase child stays out of this list: the drive and ChildrenDone do not wait for it, and
    // ProcessBlock, Rearm and EndOfCycle each handle it separately.
    if (second_ != nullptr)
        children.push_back(second_.get());
    children.push_back(first_.get());
    children.push_back(spectrum_.get());
    return true;
}

uint32_t DataProcessorTevra::GetProgressCount() const {
    return spectrum_ != nullptr ? spectrum_->GetProgressCount() : 0;
}

bool DataProcessorTevra::SetupRun(const void* arg) {
    // A new run's cycles may count as the last run's did: the children start anew.
    childDrive_.Forget();
    phaseLimits_.reset();
    // The limits come from the reference of the phase buffer's own item. They are made here once,
    // so that Evaluate only has to grade an amplitude with them.
    if (phase_ != nullptr) {
        phase_->Prepare(hub, arg);
        const r6600::DataBuffer* phase = phase_->GetBuffer();
        const Json::Value setup = phase->GetReference();
        phaseLimits_ = make_limits_checker(&setup, 0, phase->GetItemTypeParam(), nullptr, nullptr);
    }
    trigger.Setup(hub == nullptr || hub->free_running, 0, 0);
    // No reading is under way yet. While this is true ProcessBlock does not evaluate, even if the
    // children report done.
    finished = true;
    return true;
}

void DataProcessorTevra::Rearm() {
    trigger.Rearm();
    // The casts give the four pointers one common type, which the braced list needs. Optional
    // children may be null and are skipped.
    for (DataProcessor* child :
         {static_cast<DataProcessor*>(phase_.get()), static_cast<DataProcessor*>(second_.get()),
          static_cast<DataProcessor*>(first_.get()),
          static_cast<DataProcessor*>(spectrum_.get())}) {
        if (child != nullptr)
            child->Rearm();
    }
}

// Copies the last evaluated values into the item's bands and leaves them all untouched when fewer
// than six exist, so a partial set is never written.
void DataProcessorTevra::StoreValues() {
    if (buffer->GetBands().size() < 6)
        return;
    const double parts[6] = {values_.valueVsLimit1, values_.valueVsLimit0, values_.category1,
                             values_.category2,     values_.category3,     values_.category4};
    for (int32_t i = 0; i < 6; ++i)
        buffer->SetBand(i, {parts[i], 0.0});
}

// A missing child counts as done, so an absent second overall value cannot hold up the evaluation.
bool DataProcessorTevra::ChildrenDone() const {
    return (second_ == nullptr || second_->IsDone()) && (first_ == nullptr || first_->IsDone()) &&
           (spectrum_ == nullptr || spectrum_->IsDone());
}

SampleDrive& DataProcessorTevra::ChildDrive() {
    // The first call in a hub cycle restarts the drive and the phase position together, since
    // sample indexes count from the start of the cycle. Later calls in the same cycle return the
    // drive with its progress kept.
    if (childDrive_.BeginsCycle(hub->CycleCount())) {
        childDrive_.Begin(children);
        phaseNext_ = 0;
    }
    return childDrive_;
}

// Takes samples in a run for as long as no child needs a single step, and returns the first index
// not taken. Returning `from` takes nothing and forces a step through ProcessBlock; returning `to`
// skips the whole range, as in overload.
int32_t DataProcessorTevra::TakeQuietSamples(int32_t from, int32_t to) {
    if (overloaded)
        return to;
    // A phase reading that did not restart is offered its restart at every step; done
    // children: the next step evaluates.
    if (hub == nullptr || (phase_ != nullptr && phase_->IsFinished()) ||
        (!finished && ChildrenDone()))
        return from;
    const int32_t next = ChildDrive().Run(from, to, true);
    if (phase_ == nullptr)
        return next;
    // The evaluation re-arms the phase reading too: it takes no sample beyond the first
    // step at which the others may be done.
    phaseNext_ = phase_->TakeQuietSamples(std::max(phaseNext_, from), next);
    // The slower side sets the result. If the drive reaches 200 and the phase child stops at 150,
    // 150 is returned and the next step happens there; phaseNext_ remembers how far the phase
    // child has come.
    return std::min(next, phaseNext_);
}

void DataProcessorTevra::ProcessBlock() {
    if (overloaded)
        return;
    SampleDrive* drive = hub != nullptr ? &ChildDrive() : nullptr;
    const int32_t s = hub != nullptr ? hub->SampleIndex() : 0;
    if (phase_ != nullptr) {
        // Keeps the phase child from getting a sample twice: with phaseNext_ at 120, a step at
        // sample 110 passes it by. Without a hub there are no indexes and it is stepped on each
        // call.
        if (drive == nullptr || phaseNext_ <= s) {
            phase_->ProcessBlock();
            phaseNext_ = s + 1;
        }
        // The phase reading restarts by itself; the evaluation takes whatever it holds.
        phase_->StartGate(device);
    }
    if (drive != nullptr) {
        drive->Step(s);
    } else {
        for (DataProcessor* child : children)
            child->ProcessBlock();
    }
    // Checked after all children have had the sample, so the evaluation falls in the very step in
    // which the last of them finishes.
    if (ChildrenDone() && !finished)
        Evaluate();
}

void DataProcessorTevra::EndOfCycle() {
    if (phase_ != nullptr)
        phase_->EndOfCycle();
    DataProcessor::EndOfCycle();
}

void DataProcessorTevra::Evaluate() {
    // Set first, so that ProcessBlock cannot evaluate the same reading a second time.
    finished = true;
    const double speed = header.GetSpeed();
    r6600::FaultSeverityValues v;

    r6600::DataBuffer* first = first_->GetBuffer();
    first->Lock();
    // An invalid first overall value gives a limit of 0, and since each fault part is capped by it
    // below, all four parts become 0 as well.
    if (first->IsDataValid()) {
        v.valueVsLimit0 = static_value(first);
        first->GetOwnHeader().SetSpeed(speed);
        const r6600::DataRecordHeader& h = first->GetHeader();
        header.Set<int32_t>(r6600::DataRecordHeader::kOffsetExpertCode,
                            h.Get<int32_t>(r6600::DataRecordHeader::kOffsetExpertCode));
        header.Set<int32_t>(r6600::DataRecordHeader::kOffsetExpertValue,
                            h.Get<int32_t>(r6600::DataRecordHeader::kOffsetExpertValue));
        header.Set<uint8_t>(r6600::DataRecordHeader::kOffsetIsoClass,
                            h.Get<uint8_t>(r6600::DataRecordHeader::kOffsetIsoClass));
    } else {
        v.valueVsLimit0 = 0.0;
        header.Set<int32_t>(r6600::DataRecordHeader::kOffsetExpertCode, 0);
    }
    first->Unlock();

    double total = 0.0, p1 = 0.0, p2 = 0.0, p3 = 0.0;
    auto* spec = static_cast<r6600::DataBufferSpec*>(spectrum_->GetBuffer());
    spec->Lock();
    if (spec->IsDataValid()) {
        spec->GetOwnHeader().SetSpeed(speed);
        // Below 1 Hz no harmonics are looked up and the powers stay 0; the status bit for this is
        // set after the spectrum is unlocked.
        if (speed >= 1.0) {
            // The smaller of the two counts keeps the view inside the amplitude vector.
            const int32_t lines = static_cast<int32_t>(
                std::min<std::size_t>(spectrum_->LineCount(), spec->amplitude.size()));
            const SpectrumView view(spec->amplitude.data(), lines, noiseBandwidth_, xStart_,
                                    xStep_);
            view.HarmonicPowers(speed, total, p1, p2, p3);
        }
    }
    spec->Unlock();
    if (speed < 1.0) {
        header.SetStatus(static_cast<int32_t>(GetStatus() | kStatusNoPulse));
        total = p1 = p2 = p3 = 0.0;
    }

    double e1 = 0.0, e2 = 0.0, e3 = 0.0, e4 = 0.0;
    r6600::split_fault_energies(p1, p2, p3, total, e1, e2, e3, e4);
    const double limit = v.valueVsLimit0;
    // The energies become RMS values by the square root, then are capped: an energy of 9 gives 3,
    // but with a first overall value of 2.5 the part is 2.5.
    v.category1 = std::min(std::sqrt(e1), limit);
    v.category2 = std::min(std::sqrt(e2), limit);
    v.category3 = std::min(std::sqrt(e3), limit);
    v.category4 = std::min(std::sqrt(e4), limit);

    if (second_ != nullptr) {
        r6600::DataBuffer* second = second_->GetBuffer();
        second->Lock();
        if (second->IsDataValid()) {
            second->GetOwnHeader().SetSpeed(speed);
            v.valueVsLimit1 = static_value(second);
        }
        second->Unlock();
    }
    if (phase_ != nullptr) {
        r6600::DataBuffer* phase = phase_->GetBuffer();
        // Level 0 stands when the phase reading is invalid or its item has no limits, so the alarm
        // bits are cleared in those cases too.
        uint32_t level = 0;
        phase->Lock();
        if (phase->IsDataValid()) {
            phase->GetOwnHeader().SetSpeed(speed);
            // The alarm level of the phase reading: the band its amplitude lies in under the
            // limits of its item.
            const auto* aps = dynamic_cast<const r6600::DataBufferAps*>(phase);
            if (aps != nullptr && phaseLimits_ != nullptr)
                level = phaseLimits_->Evaluate(aps->amplitude, speed, {}).Level();
        }
        phase->Unlock();
        // Only a phase reading in alarm (levels 1 to 3) keeps the phase status bits.
        if (level < 1 || level > 3)
            header.SetStatus(static_cast<int32_t>(GetStatus() & ~kStatusPhaseAlarms));
    }

    // An item without a limit factor is graded with factor 1. The speed goes in as rpm: 25 Hz
    // becomes 1500.
    const r6600::DataCellTypeParam& params = Params();
    const float* velFactor = params.GetVelLimitsMultiplierPtr();
    const float* accFactor = params.GetAccLimitsMultiplierPtr();
    r6600::fill_limits_and_bars(v, speed * 60.0, velFactor != nullptr ? *velFactor : 1.0,
                                accFactor != nullptr ? *accFactor : 1.0);
    values_ = v;

    ApplyOverloadStatus();
    // The record bytes and the reading are stored under one lock, so nobody who takes that lock
    // sees the new result with the old header.
    buffer->Lock();
    write_fault_result(v, tevraBuffer_->result);
    StoreReading(true, true);
    buffer->Unlock();
    if (onlineCell != nullptr)
        onlineCell->OnReadingFinished();
    // Comes last because it re-arms the children, whose buffers were read above.
    Rearm();
}
