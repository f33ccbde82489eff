/*
 * Evaluates a machine point from several shared source measurements and keeps long-term averages
 * of the results. OnBufferAssigned sets up the average records with their limits and averagers,
 * InitOnDevice asks the device for the sources, and OnSourcesUpdated turns their latest readings
 * into speed, machine, bearing and fault values. Groups keyed by machine id supply the speed and
 * the treshold status shared by the points of a machine. block_ is the working copy; it is copied
 * into the item's buffer under that buffer's lock and evaluated there, so the buffer's copy is the
 * one others see.
 */
#include "processors/data_processor_ulmex.h"

#include <cmath>
#include <cstring>
#include <exception>

#include "instrument/instrument_globals.h"
#include "core/definitions.h"
#include "core/fault_severity.h"
#include "core/sampling_tables.h"
#include "core/speed_source_param.h"
#include "dsp/band_evaluator.h"
#include "dsp/long_term_averaging.h"
#include "params/cell_settings.h"
#include "params/data_cell.h"
#include "params/data_cell_type_param.h"
#include "processors/data_processor_spec.h"
#include "processors/data_processor_tevra.h"
#include "processors/speed_groups.h"
#include "processors/ulmex_evaluation.h"
#include "storage/data_buffer_spec.h"
#include "storage/data_buffer_static.h"
#include "storage/data_buffer_ulmex.h"
#include "system/program_log.h"

namespace {

constexpr int32_t kStatusNoReading = 0x2000;
// Status bits the point's own checks clear and set.
enum : int32_t { kStatusBelowTreshold = 0x20000, kStatusSpeedCondition = 0x200000 };
constexpr int32_t kStatusNotValid = 0x1000000;
constexpr int32_t kStatusInitFailed = 0x800000;
// Set whenever the stored speed is exactly 0, which includes readings whose speed was forced to 0
// by the treshold group.
constexpr int32_t kSpeedStatusZero = 128;
// The order spectrum of the point: 1600 lines up to order 50 (32 revolutions per block).
constexpr int32_t kOrderLines = 1600;
constexpr float kOrderRange = 50.0f;

// A source holds a reading: its last record has at least one average.
bool has_record(const r6600::DataBuffer* b) {
    return b != nullptr && b->IsDataValid() && b->GetHeader().GetAverages() >= 1;
}

// A source of the point: a copy of the point's own cell (its speed source, speed factor and
// window, gating and the rest) measuring the type with its default settings; the caller sets
// the settings and the treshold level. The values the point keeps for its trends are its own:
// the copy starts without them, so points of one machine on one channel and band share their
// sources whatever each has measured before.
r6600::DataCell source_definition(const r6600::DataCell& point, r6600::DataType type) {
    // The type is set before LoadDefaultSettings, which has no other way to know which settings to
    // load. Callers dereference GetSettings directly, so the type passed here must fit the
    // settings they ask for, such as DataTypeSpec with SpectrumSettings.
    r6600::DataCell d(point);
    d.typeParam = r6600::DataCellTypeParam();
    d.typeParam.type = type;
    d.typeParam.LoadDefaultSettings();
    d.ResetState();
    d.currentValue = r6600::TrendValue();
    return d;
}

}  // namespace

// Placeholder groups with key 0 stand in until InitOnDevice makes groups with the machine's id.
DataProcessorUlmex::DataProcessorUlmex()
    : tresholdGroup_(std::make_shared<SignalAnalysis::TresholdGroup>(0, true)),
      speedGroup_(std::make_shared<SignalAnalysis::SpeedDetectionGroup>(0, true)) {}

DataProcessorUlmex::~DataProcessorUlmex() = default;

// Falls back to a shared default object when there is no buffer or the item has no point settings,
// so callers get a valid reference and need no null check.
const r6600::UlmexPointSettings& DataProcessorUlmex::Point() const {
    static const r6600::UlmexPointSettings none;
    const r6600::UlmexPointSettings* p =
        ulmexBuffer_ != nullptr ? ulmexBuffer_->GetItemTypeParam().GetUlmexPointPtr() : nullptr;
    return p != nullptr ? *p : none;
}

// Replaces the point's own group with a shared one. InitOnDevice makes new groups, so a group
// joined before it would be lost; join afterwards.
void DataProcessorUlmex::JoinTresholdGroup(std::shared_ptr<SignalAnalysis::TresholdGroup> group) {
    tresholdGroup_ = std::move(group);
}

void DataProcessorUlmex::JoinSpeedDetectionGroup(
    std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> group) {
    speedGroup_ = std::move(group);
}

// Adds the velocity spectrum as a source for the machine's speed. A group of another machine is
// ignored silently. A missing spectrum is logged as an error only if there is no order spectrum
// either, because a point with one takes its speed from there.
void DataProcessorUlmex::AddToSpeedDetectionGroup(SignalAnalysis::SpeedDetectionGroup* group) {
    const r6600::UlmexPointSettings& p = Point();
    if (group == nullptr || group->GetKey() != static_cast<intptr_t>(p.machineId))
        return;
    // Channels are stored from 0 and logged from 1.
    const int channel = p.channel + 1;
    const int machine = static_cast<int>(group->GetKey());
    if (velSource_ != nullptr) {
        group->AddBuffer(velSource_);
        ProgramLog().Log(0,
                         L"DataProcessorUlmex::AddToSpeedDetectionGroup: ulmex point vel spec on "
                         L"channel %d added into speedDetectionGroup machine id %d",
                         channel, machine);
    } else if (orderSource_ == nullptr) {
        ProgramLog().Log(0,
                         L"DataProcessorUlmex::AddToSpeedDetectionGroup error: ulmex point vel "
                         L"spec on channel %d not available for speedDetectionGroup machine id %d",
                         channel, machine);
    }
}

// Picks the source that carries the point's gate: the acceleration spectrum for diagnostic type 1,
// the velocity RMS otherwise. This matches InitOnDevice, which gives the treshold level to that
// same source and 0 to the other.
void DataProcessorUlmex::AddToTresholdGroup(SignalAnalysis::TresholdGroup* group) {
    const r6600::UlmexPointSettings& p = Point();
    if (group == nullptr || group->GetKey() != static_cast<intptr_t>(p.machineId))
        return;
    const int channel = p.channel + 1;
    const int machine = static_cast<int>(group->GetKey());
    if (p.diagnosticType == 1) {
        if (accSource_ != nullptr) {
            group->AddBuffer(accSource_);
            ProgramLog().Log(0,
                             L"DataProcessorUlmex::AddToTresholdGroup: ulmex point acc spec on "
                             L"channel %d added into treshold group machine id %d",
                             channel, machine);
        } else {
            ProgramLog().Log(0,
                             L"DataProcessorUlmex::AddToTresholdGroup error: ulmex point acc spec "
                             L"on channel %d not available for treshold group machine id %d",
                             channel, machine);
        }
        return;
    }
    if (rmsSource_ != nullptr) {
        group->AddBuffer(rmsSource_);
        ProgramLog().Log(0,
                         L"DataProcessorUlmex::AddToTresholdGroup: ulmex point vel rms on "
                         L"channel %d added into treshold group machine id %d",
                         channel, machine);
    } else {
        ProgramLog().Log(0,
                         L"DataProcessorUlmex::AddToTresholdGroup error: ulmex point vel rms on "
                         L"channel %d not available for treshold group machine id %d",
                         channel, machine);
    }
}

// Assigning a new averager straight away would construct it before the old one is destroyed, and
// it would then restore a backup not yet written. The averager works on records_[index], where
// OnSourcesUpdated later reads the live values.
void DataProcessorUlmex::CreateAverager(int index, const std::wstring& path) {
    // The old state goes first: its destructor writes the backup the new one restores.
    averagers_[index].reset();
    const AveragingLengths lengths = averaging_lengths_from_settings();
    averagers_[index] =
        std::make_unique<LongTermAveraging>(records_[index], path, true, 0, lengths.ticks[0],
                                            lengths.ticks[1], lengths.ticks[2], lengths.ticks[3]);
}

// Prepares the point before any measurement. The averagers made depend on the settings: diagnostic
// type 1 has only the bearing one; other types have machine, bearing and other, plus unbalance and
// looseness on a radial point or misalignment on any other direction. Slots without an averager
// stay null and are skipped when values are added.
void DataProcessorUlmex::OnBufferAssigned(r6600::DataBuffer* given) {
    auto* ulmex = dynamic_cast<r6600::DataBufferUlmex*>(given);
    if (ulmex == nullptr)
        return;
    ulmexBuffer_ = ulmex;
    const r6600::UlmexPointSettings& p = Point();
    const int32_t channel = p.channel + 1;
    const int32_t id = given->GetItemId();
    const std::wstring prefix = ItemText(id);

    block_.SetPointId(id);
    for (r6600::LongTermAverage& record : records_)
        record.SetPointId(id);

    const auto make = [&](int index, const wchar_t* kind) {
        CreateAverager(index, LongTermBackupPath(prefix, id, channel, kind));
    };
    if (p.diagnosticType != 1)
        make(r6600::FaultMachine, L"machine");
    make(r6600::FaultBearing, L"bearing");
    if (p.diagnosticType != 1) {
        if (p.pointDirection == r6600::PointDirectionRadial) {
            make(r6600::FaultUnbal, L"unbal");
            make(r6600::FaultLoos, L"loos");
        } else {
            make(r6600::FaultMisal, L"misal");
        }
        make(r6600::FaultOther, L"other");
    }

    const r6600::DataCell& cell = given->GetDataCell();
    // Copies, so that the speed rule adapts the limits used here and leaves the item's settings as
    // configured.
    r6600::SeverityLimits machine = p.machineSeverity;
    r6600::SeverityLimits bearing = p.bearingSeverity;
    machine.ApplySpeedRule(cell.minimumSpeed, cell.maximumSpeed);
    bearing.ApplySpeedRule(cell.minimumSpeed, cell.maximumSpeed);
    // Only the bearing record has limits of its own; all other records are graded by the
    // machine's.
    for (int i = 0; i < r6600::UlmexValueBlock::kAverageCount; ++i)
        records_[i].SetSeverity(i == r6600::FaultBearing ? bearing : machine);
    block_.SetSeverities(machine, bearing);

    // Done after the averagers exist, so the block already carries averages restored from the
    // backups and the item can show them before its first reading.
    for (int i = 0; i < r6600::UlmexValueBlock::kAverageCount; ++i)
        block_.SetAverage(i, records_[i]);
    if (cell.valid == 0)
        block_.MarkStatus(kStatusNotValid);
    ulmexBuffer_->Lock();
    ulmexBuffer_->block = block_;
    // Evaluate runs on the buffer's copy; block_ stays unevaluated and is copied over again with
    // the next reading.
    ulmexBuffer_->block.Evaluate();
    ulmexBuffer_->Unlock();
}

void DataProcessorUlmex::OnInitFailed() {
    if (ulmexBuffer_ == nullptr)
        return;
    ulmexBuffer_->Lock();
    // Marks only the buffer's block, not block_, so the next copy from block_ replaces the mark.
    ulmexBuffer_->block.MarkStatus(kStatusInitFailed);
    ulmexBuffer_->Unlock();
}

bool DataProcessorUlmex::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    ulmexBuffer_ = dynamic_cast<r6600::DataBufferUlmex*>(given);
    return ulmexBuffer_ != nullptr;
}

// Null before the velocity source has been obtained; the processor itself belongs to the device.
DataProcessor* DataProcessorUlmex::GetVelocitySpectrumProcessor() const {
    if (device == nullptr || velSource_ == nullptr)
        return nullptr;
    return device->FindProcessorForBuffer(velSource_);
}

// Asks the device for up to four sources. The velocity spectrum and the velocity RMS are required:
// without either, initialisation fails, and their result code and errors reach the caller. The
// order and acceleration spectra are optional, so their codes and messages are kept in locals and
// dropped.
bool DataProcessorUlmex::InitOnDevice(ProcessorDevice* given, int32_t& resultCode, Messages& errors,
                                      const void*) {
    device = given;
    if (given == nullptr || ulmexBuffer_ == nullptr)
        return false;
    const r6600::UlmexPointSettings& p = Point();
    const r6600::DataCell& cell = ulmexBuffer_->GetDataCell();
    // A source's treshold level is part of the cell it is asked for: the device shares a
    // source only between requests of equal cells, so a point never reads a source gated at
    // another point's level.

    // The order spectrum only where no speed source of any kind is configured: neither the
    // cell's nor its module's.
    orderSource_ = nullptr;
    // A missing parameter and one of type 0 both count as no speed source.
    const auto none = [](const r6600::SpeedSourceParam* param) {
        return param == nullptr || param->GetType() == 0;
    };
    const bool noSpeedSource =
        none(cell.speedSource.get()) && none(given->GetModuleSpeedSourceParam());
    // A coefficient other than 1 also rules the order spectrum out. OnSourcesUpdated relies on
    // this: it uses the speed of the order spectrum without multiplying by the coefficient.
    if (cell.speedCoefficient == 1.0 && noSpeedSource) {
        r6600::DataCell d = source_definition(cell, r6600::DataTypeOrderSpectrum);
        auto* s = d.typeParam.GetSettings<r6600::OrderSpectrumSettings>();
        s->channel = p.channel;
        s->unit = p.velSpec.unit;
        s->lines = kOrderLines;
        s->numOrders = kOrderRange;
        s->highpass = p.velSpec.highpass;
        s->lowpassOrdSpec = p.velSpec.range;
        int32_t code = 0;
        Messages e, w;
        orderSource_ = dynamic_cast<r6600::DataBufferSpec*>(AddSourceFor(given, d, code, e, w));
    }

    {
        r6600::DataCell d = source_definition(cell, r6600::DataTypeSpec);
        *d.typeParam.GetSettings<r6600::SpectrumSettings>() = p.velSpec;
        // The settings were copied whole from the point's velocity spectrum, so the channel has to
        // be put in again afterwards.
        d.typeParam.GetSettings<r6600::SpectrumSettings>()->channel = p.channel;
        // This spectrum is never gated: the machine's speed is derived from it, and gating is left
        // to the RMS or acceleration source.
        d.threshold = 0.0;
        Messages warnings;
        velSource_ = dynamic_cast<r6600::DataBufferSpec*>(
            AddSourceFor(given, d, resultCode, errors, warnings));
        if (velSource_ == nullptr)
            return false;
    }
    {
        r6600::DataCell d = source_definition(cell, r6600::DataTypeSpec);
        *d.typeParam.GetSettings<r6600::SpectrumSettings>() = p.accSpec;
        d.typeParam.GetSettings<r6600::SpectrumSettings>()->channel = p.channel;
        // The level applies to the acceleration only for diagnostic type 1; for the others the RMS
        // source below is the gated one.
        d.threshold = p.diagnosticType == 1 ? p.accThreshold : 0.0;
        int32_t code = 0;
        Messages e, w;
        accSource_ = dynamic_cast<r6600::DataBufferSpec*>(AddSourceFor(given, d, code, e, w));
        // OnSourcesUpdated reads the overall acceleration from this source's work area, so its
        // processor must be told to provide it.
        if (auto* spec = dynamic_cast<DataProcessorSpec*>(
                accSource_ != nullptr ? given->FindProcessorForBuffer(accSource_) : nullptr))
            spec->EnableOverall();
    }
    {
        r6600::DataCell d = source_definition(cell, r6600::DataTypeWideband);
        auto* s = d.typeParam.GetSettings<r6600::OverallSettings>();
        s->detectType = r6600::DetectRMS;
        s->channel = p.channel;
        // Sized from the velocity spectrum's line count, so the overall value covers a block
        // matching that spectrum.
        s->numSamples = r6600::fft_samples_for_lines(p.velSpec.lines);
        s->unit = p.velSpec.unit;
        s->trigControl = false;
        s->numAvg = 1;
        s->lowpass = p.velSpec.range;
        d.threshold = p.diagnosticType != 1 ? p.velThreshold : 0.0;
        Messages warnings;
        rmsSource_ = dynamic_cast<r6600::DataBufferStatic*>(
            AddSourceFor(given, d, resultCode, errors, warnings));
        if (rmsSource_ == nullptr)
            return false;
    }

    // The groups are made after the sources because the Add methods read the source pointers.
    // Until a shared group is joined, the point is alone in its own.
    tresholdGroup_ =
        std::make_shared<SignalAnalysis::TresholdGroup>(static_cast<intptr_t>(p.machineId), true);
    AddToTresholdGroup(tresholdGroup_.get());
    speedGroup_ = std::make_shared<SignalAnalysis::SpeedDetectionGroup>(
        static_cast<intptr_t>(p.machineId), true);
    AddToSpeedDetectionGroup(speedGroup_.get());
    return true;
}

// Builds one reading of the point from whatever its sources now hold. The order matters: the
// header and its status come first, then speed and harmonics, then the gating that may set the
// speed back to 0, and only then the values, averages and grades that depend on all of these.
// Missing parts are passed on as an invalid value with a status and do not stop the reading.
void DataProcessorUlmex::OnSourcesUpdated(int32_t) {
    if (ulmexBuffer_ == nullptr)
        return;
    const r6600::UlmexPointSettings& p = Point();
    const r6600::DataCell& cell = ulmexBuffer_->GetDataCell();
    const bool saveIcp = instrument_globals().saveIcpValues;

    // 1. The header.
    int32_t status = kStatusNoReading;
    // The RMS source lends its header, with record time and status. Without it the point has no
    // reading and takes the device's time, or 0 without a device.
    if (rmsSource_ != nullptr) {
        rmsSource_->Lock();
        header.CopyForChannel(rmsSource_->GetHeader(), 0, 0, true);
        rmsSource_->Unlock();
        status = header.GetStatus();
    } else {
        const r6600::FILETIME now = device != nullptr ? device->GetDataTime() : 0;
        header.SetRecordTime(now);
        header.SetStartTime(now);
    }
    // The bit copied from the RMS source speaks for this channel alone; the treshold group's
    // status, added further down, decides for the machine.
    status &= ~kStatusBelowTreshold;

    // 2, 3. The speed and the harmonics.
    harmonics_.fill(0.0);
    bool found = false;
    double v = 0.0;
    // Read once under the source's own lock, so the later branches can use it without nesting
    // locks.
    const double rmsValue = [&] {
        if (rmsSource_ == nullptr)
            return 0.0;
        rmsSource_->Lock();
        const double x = rmsSource_->value;
        rmsSource_->Unlock();
        return x;
    }();
    // Fills harmonics_ from one spectrum at the given speed. With no speed it can still put the
    // total RMS into slot 0, which serves as the machine value, but found stays false and no fault
    // values are derived. An exception clears everything and is caught inside, so the unlock below
    // is always reached.
    const auto harmonics_of = [&](r6600::DataBufferSpec* spec, double at, bool total) {
        spec->Lock();
        try {
            const BandEvaluator evaluator(spec->amplitude.data(), &spec->GetView(),
                                          spec->GetItemTypeParam().GetWindowNoiseBandwidth());
            if (at > 0.0) {
                evaluator.Harmonics(at, harmonics_.data(), instrument_globals().numHarms);
                found = true;
            } else if (total) {
                harmonics_[0] = evaluator.TotalRms();
            }
        } catch (const std::exception&) {
            harmonics_.fill(0.0);
            found = false;
        }
        spec->Unlock();
    };
    // The sources are tried in order of preference: the order spectrum with its own speed, then
    // the velocity spectrum at the group's speed, then the plain RMS. A speed coefficient of 2
    // turns a group speed of 25 Hz into 50 Hz.
    if (has_record(orderSource_)) {
        orderSource_->Lock();
        v = orderSource_->GetHeader().GetSpeed();
        orderSource_->Unlock();
        // The order spectrum's abscissa runs in orders: the first harmonic lies at order 1.
        harmonics_of(orderSource_, v > 0.0 ? 1.0 : 0.0, false);
        // Written as a negation so that a NaN speed counts as none too. The measured RMS then
        // replaces the total that was not asked of the order spectrum.
        if (!(v > 0.0) && rmsSource_ != nullptr)
            harmonics_[0] = rmsValue;
    } else if (has_record(velSource_)) {
        v = (speedGroup_ != nullptr ? speedGroup_->GetSpeed() : 0.0) * cell.speedCoefficient;
        harmonics_of(velSource_, v, true);
    } else if (has_record(rmsSource_)) {
        harmonics_[0] = rmsValue;
    }

    // 4, 5, 6. Speed condition, the bearing limit at this speed, the machine's treshold.
    if (ulmexBuffer_->IsSpeedBlocked(v))
        status |= kStatusSpeedCondition;
    else
        status &= ~kStatusSpeedCondition;
    // The bearing limit is adapted to the speed found for this reading, before the treshold check
    // below can force that speed to 0.
    r6600::SeverityLimits bearingLimit = records_[r6600::FaultBearing].GetSeverity();
    bearingLimit.ApplySpeedRule(v);
    records_[r6600::FaultBearing].SetSeverity(bearingLimit);
    if (tresholdGroup_ != nullptr)
        status |= tresholdGroup_->GetStatus();
    // A machine below its treshold is treated as standing still. The harmonics are already
    // computed, but the zero speed sets speedStatus and so keeps the fault averages from taking
    // them.
    if ((status & kStatusBelowTreshold) != 0)
        v = 0.0;
    header.SetStatus(status);
    header.SetSpeed(v);

    // 7, 8, 9. The items and the values.
    int32_t f = r6600::status_relevant_bits(saveIcp, false, false, true, status);
    const int32_t speedStatus = v == 0.0 ? kSpeedStatusZero : 0;
    int32_t machineStatus = f;
    // Setting f as well passes the missing reading on to the acceleration: accStatus starts from
    // f, so without an RMS reading the acceleration and bearing values are missing too, even if
    // their spectrum is valid.
    if (!has_record(rmsSource_)) {
        machineStatus = kStatusNoReading;
        f = kStatusNoReading;
    }
    int32_t accStatus = f;
    if (!has_record(accSource_))
        accStatus = kStatusNoReading;
    const double missing = r6600::invalid_double();
    const double machineValue = f != 0 ? missing : harmonics_[0];
    double accValue = missing, bearingValue = missing;
    // A status of 0 also proves that accSource_ is not null, because has_record was true for it.
    if (accStatus == 0) {
        accSource_->Lock();
        // The spectrum's overall value, the first of the doubles its processor leaves there.
        std::memcpy(&accValue, accSource_->workArea.data(), sizeof accValue);
        const r6600::DataCellTypeParam& acc = accSource_->GetItemTypeParam();
        const int32_t w =
            median_half_lines(instrument_globals().bearMedianMaskHalfSizeHz, acc.GetAbscissaStep());
        // A negative data length becomes 0 and a length beyond the vector is cut to its size, so
        // the span stays inside the amplitudes: 6400 with 3200 stored values gives 3200.
        const std::size_t lines = std::min<std::size_t>(
            static_cast<std::size_t>(std::max(accSource_->GetHeader().GetDataLength(), 0)),
            accSource_->amplitude.size());
        bearingValue = bearing_value(std::span<const double>(accSource_->amplitude.data(), lines),
                                     w, acc.GetWindowNoiseBandwidth(), work_, ranks_);
        accSource_->Unlock();
    }

    // 10. The averaging states.
    const r6600::FILETIME t = header.GetRecordTime();
    // Same status, but evaluated with the last switch off, so d can differ from f. When only d is
    // set, the reading still shows the machine value while the average receives a missing one.
    const int32_t d = r6600::status_relevant_bits(saveIcp, false, false, false, status);
    const int32_t e = machineStatus | d;
    // The speed status is recorded with the value but does not discard it: e alone decides, so the
    // machine value is averaged even when the speed is 0.
    if (averagers_[r6600::FaultMachine])
        averagers_[r6600::FaultMachine]->AddValue(t, t, e != 0 ? missing : machineValue,
                                                  e | speedStatus, 1);
    // For bearing limits of severity type 1 a speed of 0 makes the value unusable. With any other
    // type the value is averaged and merely carries the status 128.
    int32_t b = d | accStatus;
    if (b == 0 && bearingLimit.severityType == 1)
        b = speedStatus;
    if (averagers_[r6600::FaultBearing])
        averagers_[r6600::FaultBearing]->AddValue(t, t, b != 0 ? missing : bearingValue,
                                                  speedStatus | b, 1);
    // The fault parts need harmonics at a known speed, so a speed of 0 already makes them missing.
    // A nonzero speed without evaluated harmonics counts as no reading.
    int32_t fault = speedStatus | e;
    if (fault == 0 && !found)
        fault = kStatusNoReading;
    const double ratio = harmonics_[5] / harmonics_[1];
    // One row for each fault: its average, the value derived from the harmonics and whether it
    // counts as valid. Misalignment is valid only on an axial point.
    const struct {
        int index;
        double value;
        uint8_t valid;
    } faults[4] = {
        {r6600::FaultUnbal, unbalance_factor(ratio) * harmonics_[1], 1},
        {r6600::FaultLoos, looseness_factor(ratio) * harmonics_[4], 1},
        {r6600::FaultMisal, harmonics_[4],
         static_cast<uint8_t>(p.pointDirection == r6600::PointDirectionAxial ? 1 : 0)},
        {r6600::FaultOther, harmonics_[6], 1},
    };
    for (const auto& x : faults) {
        if (!averagers_[x.index])
            continue;
        // On a faulty reading the valid mark drops to 0, except for the rest part, which keeps its
        // 1.
        const bool other = x.index == r6600::FaultOther;
        averagers_[x.index]->AddValue(t, t, fault != 0 ? missing : x.value, fault,
                                      fault != 0 && !other ? 0 : x.valid);
    }

    // 11, 12. The reading.
    header.SetStatus(header.GetStatus() | speedStatus);
    const int32_t id = ulmexBuffer_->GetItemId();
    // Reads the record, changes three fields and writes it back, so its other fields are
    // preserved.
    const auto item = [&](int index, double value, int32_t itemStatus) {
        r6600::UlmexValueRecord r = block_.GetValueRecord(index);
        r.value = value;
        r.status = itemStatus;
        r.pointId = id;
        block_.SetValueRecord(index, r);
    };
    item(r6600::UlmexSpeed, v, speedStatus);
    item(r6600::UlmexVelocity, machineValue, machineStatus);
    item(r6600::UlmexAcceleration, accValue, accStatus);
    // The processed value shares the status of the acceleration because both come from the same
    // spectrum.
    item(r6600::UlmexAccProcessed, bearingValue, accStatus);

    // The machine and bearing grades use this reading's values, the four fault parts the live
    // values of their averages, which is why AddValue has to run first. Missing values become 0,
    // so no invalid number reaches the bars or the record.
    r6600::FaultSeverityValues grades;
    grades.valueVsLimit0 = r6600::value_or_zero(machineValue);
    grades.limit0 = r6600::value_or_zero(records_[r6600::FaultMachine].GetSeverity().warning);
    grades.valueVsLimit1 = r6600::value_or_zero(bearingValue);
    grades.limit1 = r6600::value_or_zero(bearingLimit.warning);
    grades.category1 = r6600::value_or_zero(records_[r6600::FaultUnbal].GetLiveValue());
    grades.category3 = r6600::value_or_zero(records_[r6600::FaultLoos].GetLiveValue());
    grades.category2 = r6600::value_or_zero(records_[r6600::FaultMisal].GetLiveValue());
    grades.category4 = r6600::value_or_zero(records_[r6600::FaultOther].GetLiveValue());
    r6600::update_bars(grades);

    // Copied after the averagers have taken this reading, so the published block includes it.
    for (int i = 0; i < r6600::UlmexValueBlock::kAverageCount; ++i)
        block_.SetAverage(i, records_[i]);
    // Block, result record and reading change under one lock, so whoever takes it sees all three
    // from the same update.
    ulmexBuffer_->Lock();
    ulmexBuffer_->block = block_;
    ulmexBuffer_->block.Evaluate();
    write_fault_result(grades, ulmexBuffer_->result);
    StoreReading(true, true);
    ulmexBuffer_->Unlock();
}
