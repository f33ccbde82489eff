// The channels of the instrument as the dialogs, the measurement definitions and the unit
// questions see them.

#include <stdexcept>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/recording_capacity.h"
#include "core/param_violation.h"
#include "core/unit_conversion.h"

namespace {

// Field ids of the settings dialogs.
constexpr uint32_t kIdUnit = 28;
// The AC and DC tables share the ids for name, sensitivity, unit and position, so one
// MultiEditMarks object should serve one kind of channel at a time; merging both kinds would mix
// their results under the same id.
constexpr uint32_t kIdName = 64;
constexpr uint32_t kIdReserved = 66;
constexpr uint32_t kIdIcp = 67;
constexpr uint32_t kIdSensitivity = 68;  // DC: the first value
constexpr uint32_t kIdOffset = 69;       // DC: the second value
constexpr uint32_t kIdPosition = 70;     // AC: the second value; DC: the third
constexpr uint32_t kIdTriggerLevel = 71;
constexpr uint32_t kIdTriggerEdge = 72;
constexpr uint32_t kIdPulses = 73;
constexpr uint32_t kIdGapChannel = 74;
constexpr uint32_t kIdMinimumSpeed = 75;
constexpr uint32_t kIdOption1 = 89;
constexpr uint32_t kIdOption2 = 90;
constexpr uint32_t kIdBearing = 91;
constexpr uint32_t kIdOuterRace = 92;
// End of the id range that ApplyChannelRecords resets after an edit: 91 to 100, ten ids, although
// just 91 and 92 appear in the tables below.
constexpr uint32_t kIdLastBearingField = 100;

// The bearingOption value for which ApplyChannelRecords replaces the geometry even when the
// bearing field itself was not edited.
constexpr uint8_t kBearingByGeometry = r6600::ChannelBearing::kOptionGeometry;

// The records of every existing channel, in index order.
template <typename Record, typename Lookup>
std::vector<Record*> existing_records(uint32_t count, Lookup lookup) {
    // Missing records are skipped, so a position in the result is not a channel index: with three
    // channels and no record for channel 1, the result holds channels 0 and 2.
    std::vector<Record*> records;
    for (uint32_t i = 0; i < count; ++i)
        if (Record* record = lookup(i))
            records.push_back(record);
    return records;
}

// Marks each field "same" or "differs": every record against the first.
template <typename Record>
struct FieldCheck {
    // The dialog field that receives the mark. The comparison beside it is a plain function
    // pointer, so the lambdas in the tables must not capture anything.
    uint32_t id;
    bool (*equal)(const Record&, const Record&);
};

// N is deduced from the table, so a new row takes part without any other change here.
template <typename Record, std::size_t N>
void compare_records(const std::vector<Record*>& records, const FieldCheck<Record> (&fields)[N],
                     MultiEditMarks& state) {
    // Without a record there is nothing to compare and the marks keep whatever they held before.
    if (records.empty())
        return;
    // The first record is also compared with itself, so a single channel still merges a result for
    // each field. Sensitivities of 100, 100 and 50 merge true, true and false.
    for (const Record* record : records)
        for (const FieldCheck<Record>& field : fields)
            state.Merge(field.id, field.equal(*records.front(), *record));
}

// Copies the edited fields into a record.
template <typename Record>
struct FieldCopy {
    // Matched against the marks by copy_edited. A field that is compared but has no row in the
    // copy table cannot be changed through the dialog, whatever its mark says.
    uint32_t id;
    void (*copy)(Record& to, const Record& from);
};

// Fields without a change mark keep the channel's own value. This is what lets channels with
// different names or sensitivities be edited together without being made alike.
template <typename Record, std::size_t N>
void copy_edited(Record& record, const Record& edited, const FieldCopy<Record> (&fields)[N],
                 const MultiEditMarks& state) {
    for (const FieldCopy<Record>& field : fields)
        if (state.IsChanged(field.id))
            field.copy(record, edited);
}

// Compares more than kAcEdits can write: the reserved value, the position angle and the gap
// channel have no row there.
const FieldCheck<r6600::AcSensorSettings> kAcFields[] = {
    {kIdName, [](const auto& a, const auto& b) { return a.NameEquals(b); }},
    {kIdReserved, [](const auto& a, const auto& b) { return a.reserved == b.reserved; }},
    {kIdIcp, [](const auto& a, const auto& b) { return a.icp == b.icp; }},
    {kIdSensitivity, [](const auto& a, const auto& b) { return a.sensitivity == b.sensitivity; }},
    {kIdUnit, [](const auto& a, const auto& b) { return a.unit == b.unit; }},
    {kIdPosition, [](const auto& a, const auto& b) { return a.positionAngle == b.positionAngle; }},
    {kIdGapChannel, [](const auto& a, const auto& b) { return a.gapChannel == b.gapChannel; }},
};

// The position angle is compared here but has no counterpart in kDcEdits, so ApplyDcRecords leaves
// it as each channel has it.
const FieldCheck<r6600::DcSensorSettings> kDcFields[] = {
    {kIdName, [](const auto& a, const auto& b) { return a.NameEquals(b); }},
    {kIdSensitivity, [](const auto& a, const auto& b) { return a.sensitivity == b.sensitivity; }},
    {kIdOffset, [](const auto& a, const auto& b) { return a.offset == b.offset; }},
    {kIdUnit, [](const auto& a, const auto& b) { return a.unit == b.unit; }},
    {kIdPosition, [](const auto& a, const auto& b) { return a.positionAngle == b.positionAngle; }},
};

const FieldCheck<r6600::TachoSensorSettings> kTachoFields[] = {
    {kIdTriggerLevel,
     [](const auto& a, const auto& b) { return a.triggerThreshold == b.triggerThreshold; }},
    {kIdTriggerEdge, [](const auto& a, const auto& b) { return a.triggerEdge == b.triggerEdge; }},
    {kIdPulses,
     [](const auto& a, const auto& b) { return a.pulsesPerRevolution == b.pulsesPerRevolution; }},
    {kIdMinimumSpeed,
     [](const auto& a, const auto& b) { return a.minimumSpeed == b.minimumSpeed; }},
};

// kIdBearing stands for the outcome of the whole Equals call, while the rotating outer race also
// has a mark of its own, because ApplyChannelRecords copies it independently of the bearing.
const FieldCheck<r6600::ChannelBearing> kBearingFields[] = {
    {kIdBearing, [](const auto& a, const auto& b) { return a.Equals(b); }},
    {kIdOuterRace,
     [](const auto& a, const auto& b) { return a.outerRaceRotates == b.outerRaceRotates; }},
};

const FieldCheck<r6600::ChannelOption> kOptionFields[] = {
    {kIdOption1, [](const auto& a, const auto& b) { return a.option1 == b.option1; }},
    {kIdOption2, [](const auto& a, const auto& b) { return a.option2 == b.option2; }},
};

// Rows are needed just for what ApplyInputRecords may overwrite on all AC channels at once.
const FieldCopy<r6600::AcSensorSettings> kAcEdits[] = {
    {kIdName, [](auto& to, const auto& from) { to.name = from.name; }},
    {kIdIcp, [](auto& to, const auto& from) { to.icp = from.icp; }},
    {kIdSensitivity, [](auto& to, const auto& from) { to.sensitivity = from.sensitivity; }},
    {kIdUnit, [](auto& to, const auto& from) { to.unit = from.unit; }},
};

const FieldCopy<r6600::DcSensorSettings> kDcEdits[] = {
    {kIdName, [](auto& to, const auto& from) { to.name = from.name; }},
    {kIdSensitivity, [](auto& to, const auto& from) { to.sensitivity = from.sensitivity; }},
    {kIdOffset, [](auto& to, const auto& from) { to.offset = from.offset; }},
    {kIdUnit, [](auto& to, const auto& from) { to.unit = from.unit; }},
};

// Covers the same four ids as kTachoFields; a new tacho field needs a row in both tables to be
// shown and applied.
const FieldCopy<r6600::TachoSensorSettings> kTachoEdits[] = {
    {kIdTriggerLevel,
     [](auto& to, const auto& from) { to.triggerThreshold = from.triggerThreshold; }},
    {kIdTriggerEdge, [](auto& to, const auto& from) { to.triggerEdge = from.triggerEdge; }},
    {kIdPulses,
     [](auto& to, const auto& from) { to.pulsesPerRevolution = from.pulsesPerRevolution; }},
    {kIdMinimumSpeed, [](auto& to, const auto& from) { to.minimumSpeed = from.minimumSpeed; }},
};

const FieldCopy<r6600::ChannelOption> kOptionEdits[] = {
    {kIdOption1, [](auto& to, const auto& from) { to.option1 = from.option1; }},
    {kIdOption2, [](auto& to, const auto& from) { to.option2 = from.option2; }},
};

}  // namespace

// --- Channel setup -----------------------------------------------------------------------------

std::shared_ptr<r6600::DataCellTypeParam::ParamsConditions> Instrument::GetChannelSetup(
    bool forOnline) {
    // The result is a snapshot of the global formats and units, but its boards are pointers into
    // the modules. Build it anew after a settings change and do not keep it beyond the life of the
    // modules.
    const InstrumentGlobals& globals = instrument_globals();
    auto setup = std::make_shared<r6600::DataCellTypeParam::ParamsConditions>();
    setup->Context = forOnline ? 3 : 4;
    setup->UnitSystem = globals.unitsType;
    // Entries are added without a null check, here and for the DC inputs, so that the position in
    // the list remains the channel index.
    for (uint32_t a = 0; a < GetAcChannelCount(); ++a)
        setup->AcInputs.push_back(GetInputRecord(a));
    for (uint32_t d = 0; d < GetDcChannelCount(); ++d)
        setup->DcInputs.push_back(GetDcRecord(d));
    // One board entry per tacho input: the lowest speed its tacho measures.
    for (uint32_t t = 0; t < GetTachoChannelCount(); ++t) {
        // The tacho index serves as the module index, in line with the single speed input per
        // board set below.
        InstrumentModule* module = ModuleOrFirst(t);
        const r6600::TachoSensorSettings* tacho =
            module != nullptr ? module->GetTachoRecord() : nullptr;
        // The null entry holds the place of a tacho without a record. Skipping it would shift the
        // boards that follow to a wrong tacho index.
        if (tacho == nullptr) {
            setup->Boards.push_back(nullptr);
            continue;
        }
        // This writes into the module itself, not into a copy, so asking for the setup also
        // refreshes the board description from the current tacho record. It has to happen on each
        // call, as the minimum speed can be edited in between.
        module->boardDescription.capability = tacho->minimumSpeed;
        setup->Boards.push_back(&module->boardDescription);
    }
    setup->AcInputsPerBoard = static_cast<uint8_t>(acPerModule);
    setup->DcInputsPerBoard = static_cast<uint8_t>(dcPerModule);
    setup->SpeedInputsPerBoard = 1;
    setup->ChannelNaming = 0;
    setup->NumberFormat = {globals.precisionParams, true, globals.smallNumVisible, true, false};
    // Frequency and speed units are both looked up in the same table; the speed row supplies the
    // order scale and, further down, the type of SpeedUnit.
    const r6600::UnitRow& frequency = r6600::frequency_unit_row(globals.frequencyUnit);
    const r6600::UnitRow& speed = r6600::frequency_unit_row(globals.speedUnit);
    setup->FrequencyScale = {static_cast<float>(frequency.scale),
                             std::make_shared<const std::wstring>(frequency.displaySymbol)};
    setup->OrderScale = {static_cast<float>(speed.scale),
                         std::make_shared<const std::wstring>(speed.displaySymbol)};
    setup->ShowPlainValues = 0;
    setup->LowerEdgeFlag = 0;
    setup->UpperEdgeFlag = 1;
    setup->BoardLimitA = 4194304;
    setup->BoardLimitB = 8;
    setup->BoardCount = static_cast<int32_t>(groupSize);
    setup->SpeedUnit = r6600::Unit::Sized(speed.type, r6600::PrefixNone);
    globals.GetAccelerationUnit(setup->AccelerationUnit);
    globals.GetVelocityUnit(setup->VelocityUnit);
    // Without a recording directory no check is installed. The directory is captured by value, so
    // the callback does not depend on this instrument staying alive, but it also keeps the old
    // path if the directory is changed later.
    if (!recordingDirectory.empty())
        setup->RecordingCheck = [directory = recordingDirectory](
                                    const r6600::BoardChannelSelection& selection,
                                    const r6600::RecordSettings&, uint64_t& bytes,
                                    int64_t& time) {
            return r6600::recording_capacity(directory, selection, bytes, time);
        };
    return setup;
}

// --- Channels of a measurement definition ------------------------------------------------------

uint32_t Instrument::GetDefinitionChannelCount(const r6600::DataCellTypeParam& definition) {
    // The first matching kind decides, and the count belongs to that kind: AC inputs, DC inputs,
    // modules for a speed, or a fixed 8 for binary values. A definition of no such kind has 0
    // channels.
    if (definition.UsesAcInputs())
        return GetAcChannelCount();
    if (definition.IsDcType())  // DC values and centre lines
        return GetDcChannelCount();
    if (definition.IsSpeed())
        return GetDcAndTachoModuleCount();
    if (definition.IsBinary())
        return 8;
    return 0;
}

// Passes the complete AC and DC lists and leaves the choice to the definition. The lists are
// indexed by channel and may contain null where a channel has no record. The result consists of
// bare pointers, so use it before channel records are changed.
std::vector<const r6600::Unit*> Instrument::GetDefinitionUnits(
    const r6600::DataCellTypeParam& definition) {
    std::vector<const r6600::AcSensorSettings*> acInputs;
    for (uint32_t a = 0; a < GetAcChannelCount(); ++a)
        acInputs.push_back(GetInputRecord(a));
    std::vector<const r6600::DcSensorSettings*> dcInputs;
    for (uint32_t d = 0; d < GetDcChannelCount(); ++d)
        dcInputs.push_back(GetDcRecord(d));
    return definition.GetChannelSensorUnits(acInputs, dcInputs);
}

// Runs CheckLimits with the fix switched on, so the caller's definition may be changed. With a
// refused list, a first pass without the fix collects the violations.
void Instrument::FitDefinitionToChannels(r6600::DataCellTypeParam& definition,
                                         const r6600::MeasParamLimits* limits,
                                         std::vector<r6600::ParamViolation>* refused) {
    // Determined once, before either pass, so that the report and the fix judge the definition by
    // the same units.
    const auto units = GetDefinitionUnits(definition);
    const auto system = uint32_t(instrument_globals().unitsType);
    if (refused != nullptr) {
        // The checks without the fix name what is wrong; a copy keeps the definition as it
        // is until the fix below.
        r6600::DataCellTypeParam copy = definition;
        const r6600::ParamCheckContext check(refused, false, system, units,
                                             IsDcInputInMilliamps());
        copy.CheckLimits(&check, limits);
    }
    // No list is passed this time, so a violation is not reported twice. This pass must come
    // second: after the fix, the values that were refused could no longer be found.
    const r6600::ParamCheckContext context(nullptr, true, system, units, IsDcInputInMilliamps());
    definition.CheckLimits(&context, limits);
}

// Returns the largest derivative order between a channel's unit and the unit of the definition.
// Orders of 0, 1 and 2 give 2, which covers the channel that needs the most steps. Without a
// target unit or without channel units the answer is 0.
int32_t Instrument::GetDefinitionIntegrationOrder(const r6600::DataCellTypeParam& definition) {
    const r6600::Unit* target = definition.GetUnitPtr();
    if (target == nullptr)
        return 0;
    const std::vector<const r6600::Unit*> units = GetDefinitionUnits(definition);
    if (units.empty())
        return 0;
    // Starting with the first unit instead of 0 keeps a negative result: orders of -2 and -1 give
    // -1, not 0.
    int32_t largest = r6600::derivative_order(units.front(), target);
    for (const r6600::Unit* unit : units)
        largest = std::max(largest, r6600::derivative_order(unit, target));
    return largest;
}

int32_t Instrument::GetDefinitionBoard(const r6600::DataCellTypeParam& definition) const {
    return definition.GetBoard();
}

// --- Unit questions about one AC channel -------------------------------------------------------

bool Instrument::IsCurrentChannel(uint32_t a) {
    // A channel without a record counts as not measuring a current.
    const r6600::AcSensorSettings* record = GetInputRecord(a);
    return record != nullptr &&
           r6600::units_compatible(&record->unit, &r6600::kUnitAmpere, false, false);
}

// Tries velocity first and displacement second, and accepts a conversion just when its order is
// not negative. kind becomes 0 for velocity and 1 for displacement. Both attempts may write order,
// so read order and kind only after a result of true.
bool Instrument::GetVibrationKind(uint32_t a, int32_t& order, int32_t& kind) {
    const r6600::AcSensorSettings* record = GetInputRecord(a);
    if (record == nullptr)
        return false;
    double factor = 0.0;
    double offset = 0.0;
    if (r6600::unit_conversion_ex(&record->unit, &r6600::kUnitMmPerS, factor, offset, order) &&
        order >= 0) {
        kind = 0;
        return true;
    }
    if (r6600::unit_conversion_ex(&record->unit, &r6600::kUnitMicrometre, factor, offset, order) &&
        order >= 0) {
        kind = 1;
        return true;
    }
    return false;
}

// Finds the enabled input on the same module as channel a that suits a vibration measurement best.
// The answer need not be a itself, even if a qualifies.
uint32_t Instrument::FindVibrationChannelOfModule(uint32_t a) {
    // Also guards the division below; with no modules or no AC inputs per module the function ends
    // in the exception.
    if (acPerModule != 0 && !modules.empty()) {
        uint32_t module = a / acPerModule;
        // A channel beyond the last module falls back to the first one. With 4 inputs per module
        // and 2 modules, channel 6 gives module 1 and inputs 4 to 7, while channel 9 gives module
        // 2, which becomes 0 and inputs 0 to 3.
        if (module >= moduleCount)
            module = 0;
        const uint32_t first = module * acPerModule;
        // Kind is the outer loop, so a velocity input wins over a displacement input with a lower
        // number: if input 4 has kind 1 and input 5 has kind 0, the result is 5.
        for (int32_t wanted : {0, 1}) {
            for (uint32_t c = first; c < first + acPerModule; ++c) {
                int32_t order = 0;
                int32_t kind = 0;
                if (IsInputEnabled(c) && GetVibrationKind(c, order, kind) && kind == wanted)
                    return c;
            }
        }
    }
    // Callers have to expect this exception, as no channel number is reserved for "not found".
    throw std::runtime_error("no input of the module measures a vibration");
}

// --- Settings dialogs with several channels at once --------------------------------------------

void Instrument::CompareInputRecords(MultiEditMarks& state) {
    // Merges into the marks the caller passes and does not clear them first, as do the other
    // Compare methods.
    compare_records(existing_records<r6600::AcSensorSettings>(
                        GetAcChannelCount(), [this](uint32_t a) { return GetInputRecord(a); }),
                    kAcFields, state);
}

void Instrument::CompareDcRecords(MultiEditMarks& state) {
    compare_records(existing_records<r6600::DcSensorSettings>(
                        GetDcChannelCount(), [this](uint32_t d) { return GetDcRecord(d); }),
                    kDcFields, state);
}

void Instrument::CompareTachoRecords(MultiEditMarks& state) {
    compare_records(existing_records<r6600::TachoSensorSettings>(
                        GetTachoChannelCount(), [this](uint32_t t) { return GetTachoRecord(t); }),
                    kTachoFields, state);
}

void Instrument::CompareChannelRecords(MultiEditMarks& state) {
    // Bearings are kept per AC channel, hence the AC count; the same holds for the options below.
    compare_records(existing_records<r6600::ChannelBearing>(
                        GetAcChannelCount(), [this](uint32_t a) { return GetChannelRecord(a); }),
                    kBearingFields, state);
}

void Instrument::CompareChannelOptions(MultiEditMarks& state) {
    compare_records(existing_records<r6600::ChannelOption>(
                        GetAcChannelCount(), [this](uint32_t a) { return GetChannelOptions(a); }),
                    kOptionFields, state);
}

void Instrument::ApplyInputRecords(const r6600::AcSensorSettings& edited,
                                   const MultiEditMarks& state) {
    for (uint32_t a = 0; a < GetAcChannelCount(); ++a) {
        if (const r6600::AcSensorSettings* current = GetInputRecord(a)) {
            // The edit is made on a copy and handed over through SetInputRecord, so the stored
            // record stays unchanged until the setter gets the complete new one. The setter is
            // called for each existing record, even if no field is marked. The DC and tacho
            // versions work the same way.
            r6600::AcSensorSettings record = *current;
            copy_edited(record, edited, kAcEdits, state);
            SetInputRecord(a, &record);
        }
    }
}

void Instrument::ApplyDcRecords(const r6600::DcSensorSettings& edited,
                                const MultiEditMarks& state) {
    for (uint32_t d = 0; d < GetDcChannelCount(); ++d) {
        if (const r6600::DcSensorSettings* current = GetDcRecord(d)) {
            r6600::DcSensorSettings record = *current;
            copy_edited(record, edited, kDcEdits, state);
            SetDcRecord(d, &record);
        }
    }
}

void Instrument::ApplyTachoRecords(const r6600::TachoSensorSettings& edited,
                                   const MultiEditMarks& state) {
    for (uint32_t t = 0; t < GetTachoChannelCount(); ++t) {
        if (const r6600::TachoSensorSettings* current = GetTachoRecord(t)) {
            r6600::TachoSensorSettings record = *current;
            copy_edited(record, edited, kTachoEdits, state);
            SetTachoRecord(t, &record);
        }
    }
}

// The caller must fill in edited.bearing even if just the outer race was changed, because channels
// whose bearing is given by geometry take it regardless of the bearing mark.
void Instrument::ApplyChannelRecords(const r6600::ChannelBearing& edited, MultiEditMarks& state) {
    // One mark covers both the bearing option and the geometry, so the two are replaced together
    // and cannot end up from different bearings.
    const bool bearingEdited = state.IsChanged(kIdBearing);
    for (uint32_t a = 0; a < GetAcChannelCount(); ++a) {
        const r6600::ChannelBearing* current = GetChannelRecord(a);
        if (current == nullptr)
            continue;
        r6600::ChannelBearing record = *current;
        if (bearingEdited)
            record.bearingOption = edited.bearingOption;
        // A channel with a bearing given by its geometry always takes the edited geometry.
        if (bearingEdited || record.bearingOption == kBearingByGeometry)
            record.bearing = edited.bearing;
        if (state.IsChanged(kIdOuterRace))
            record.outerRaceRotates = edited.outerRaceRotates;
        SetChannelRecord(a, &record);
    }
    // The marks are reset after the loop because the outer race mark is read again for each
    // channel; resetting it earlier would leave the later channels without the edit.
    for (uint32_t id = kIdBearing; id <= kIdLastBearingField; ++id)
        state.Set(id, MultiEditMarks::kSame);
}

void Instrument::ApplyChannelOptions(const r6600::ChannelOption& edited, MultiEditMarks& state) {
    for (uint32_t a = 0; a < GetAcChannelCount(); ++a) {
        // Unlike the other Apply methods, this one writes straight into the stored options, with
        // no copy and no setter call.
        if (r6600::ChannelOption* options = GetChannelOptions(a))
            copy_edited(*options, edited, kOptionEdits, state);
    }
    // Reset after the last channel, since copy_edited consults both marks for each one.
    state.Set(kIdOption1, MultiEditMarks::kSame);
    state.Set(kIdOption2, MultiEditMarks::kSame);
}
