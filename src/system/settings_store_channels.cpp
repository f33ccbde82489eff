// The channel and module sections of the settings store: AC, DC and tacho sensors,
// machine values and bearings per channel, the measurement settings of each module, and
// the list of recently used bearings.

#include <algorithm>
#include <optional>
#include <string>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "core/text_utils.h"
#include "params/sensor_setup_block.h"
#include "system/program_log.h"
#include "system/settings_json.h"
#include "system/settings_store.h"
#include "system/stream_number.h"
#include "system/text_helpers.h"

namespace {

// The index counts from 0 and the file from 1, with no blank between base and number:
// numbered(L"sensor", 0) gives "sensor1". The lists that put a blank before the number build their
// section names themselves.
std::wstring numbered(const wchar_t* base, uint32_t index) {
    return fmt::sprintf(L"%s%d", base, index + 1);
}

// The doubles of a bearing under their keys, in the order of the file.
struct BearingDouble {
    // Name of the value inside a bearing section. Load and save both take it from here, so a
    // changed name leaves the value in existing files unread.
    const wchar_t* key;
    // Pointer to member, so one loop can reach the same field in any bearing, whether it belongs
    // to a channel or to the recent list.
    double r6600::BearingDefinition::*field;
};
// This one table drives the loops of LoadBearings, SaveBearings, LoadRecentBearings and
// SaveRecentBearings. A double added here is read and written in all four places.
constexpr BearingDouble kBearingDoubles[] = {
    {L"Nb", &r6600::BearingDefinition::rollingElements},
    {L"Bd", &r6600::BearingDefinition::elementDiameter},
    {L"Pd", &r6600::BearingDefinition::pitchDiameter},
    {L"Ca", &r6600::BearingDefinition::contactAngle},
    {L"FTF", &r6600::BearingDefinition::userFtf},
    {L"BSF", &r6600::BearingDefinition::userBsf},
    {L"BPFO", &r6600::BearingDefinition::userBpfo},
    {L"BPFI", &r6600::BearingDefinition::userBpfi},
};

// Holds no trailing blank: the "%s %d" formats add it, and list_entry_number expects it right
// after the base.
constexpr wchar_t kRecentBearingsBase[] = L"BEARING RECENTLY USED";

// The number n of "<base> <n>" (a plain decimal number), or nothing.
std::optional<uint64_t> list_entry_number(const std::wstring& name, std::wstring_view base) {
    // At least one character must follow the blank, and the size test comes first so that the
    // later index stays in range. For "BEARING RECENTLY USED 12" the base has 21 characters, the
    // blank is at index 21 and the digits start at 22.
    if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0 ||
        name[base.size()] != L' ')
        return std::nullopt;
    const std::wstring digits = name.substr(base.size() + 1);
    // Every remaining character must be a digit, so a section such as "BEARING RECENTLY USED 3x"
    // is no list entry and the clean-up in SaveRecentBearings leaves it alone.
    if (!std::all_of(digits.begin(), digits.end(),
                     [](wchar_t c) { return settings_number_detail::is_digit(c); }))
        return std::nullopt;
    return read_stream_integer<uint64_t>(digits);
}

}  // namespace

// --- AC sensors ----------------------------------------------------------------------------

void SettingsStore::LoadSensorOfChannel(uint32_t channel, bool reset) {
    // The pointer leads to the live record of the instrument. Without a record for this channel
    // nothing is read.
    r6600::AcSensorSettings* record = instrument().GetInputRecordRaw(channel);
    if (record == nullptr)
        return;
    // Work goes on in a copy that also supplies the fallbacks: built-in values on reset, otherwise
    // the present ones. The record is assigned only after all keys are read, so an exception on
    // the way leaves it as it was.
    r6600::AcSensorSettings sensor = reset ? r6600::default_ac_sensor_settings() : *record;
    LoadSensor(numbered(L"sensor", channel), sensor);
    *record = sensor;
}

// Writes one channel's section and then the file, unless a DeferredSave is alive, as in
// SaveAllSensors. A channel without a record adds no values but still reaches the file write.
void SettingsStore::SaveSensorOfChannel(uint32_t channel) {
    if (!HasFile())
        return;
    if (const r6600::AcSensorSettings* record = instrument().GetInputRecordRaw(channel))
        SaveSensor(numbered(L"sensor", channel), *record);
    SaveFileIfDue();
}

void SettingsStore::LoadAllSensors(bool reset) {
    const uint32_t count = instrument().GetAcChannelCount();
    for (uint32_t channel = 0; channel < count; ++channel)
        LoadSensorOfChannel(channel, reset);
}

void SettingsStore::SaveAllSensors() {
    if (!HasFile())
        return;
    // Must be constructed before the loop: it switches off the file write that each
    // SaveSensorOfChannel would do, and its destructor writes once. Eight channels thus cause one
    // write at most instead of eight. Inside SaveAll the flag is already off, so the outer
    // deferral does the writing.
    DeferredSave once(*this);
    const uint32_t count = instrument().GetAcChannelCount();
    for (uint32_t channel = 0; channel < count; ++channel)
        SaveSensorOfChannel(channel);
}

// Has no reset flag: each element's present content is the fallback for its missing keys, so a
// caller that wants defaults must put them into the list first. The records are changed in place,
// and an empty list reads nothing.
void SettingsStore::LoadSensorList(const std::wstring& base,
                                   std::span<r6600::AcSensorSettings> sensors) {
    for (std::size_t i = 0; i < sensors.size(); ++i)
        LoadSensor(fmt::sprintf(L"%s %d", base, i + 1), sensors[i]);
}

// Element 0 goes to "<base> 1". Sections numbered beyond the end of the list are not removed,
// unlike in SaveRecentBearings.
void SettingsStore::SaveSensorList(const std::wstring& base,
                                   std::span<const r6600::AcSensorSettings> sensors) {
    if (!HasFile())
        return;
    // SaveSensor only fills the configuration; the file is written once after the loop, so no
    // DeferredSave is needed here.
    for (std::size_t i = 0; i < sensors.size(); ++i)
        SaveSensor(fmt::sprintf(L"%s %d", base, i + 1), sensors[i]);
    SaveFileIfDue();
}

// --- DC sensors ----------------------------------------------------------------------------

void SettingsStore::LoadDcSensor(uint32_t channel, bool reset) {
    // The channel number counts the DC channels on their own, so channel 0 here is "sensorDC1" and
    // has nothing to do with "sensor1".
    r6600::DcSensorSettings* record = instrument().GetDcRecordRaw(channel);
    if (record == nullptr)
        return;
    r6600::DcSensorSettings sensor = reset ? r6600::default_dc_sensor_settings() : *record;
    const std::wstring section = numbered(L"sensorDC", channel);
    sensor.sensitivity = GetFloat(section, L"DCSensitivity", sensor.sensitivity);
    sensor.offset = GetFloat(section, L"DCOffset", sensor.offset);
    sensor.positionAngle = GetFloat(section, L"angle", sensor.positionAngle);
    // An empty or missing name leaves the field of the copy, which means the default name on reset
    // and the present name otherwise.
    GetUtf8Text(section, L"name", sensor.name.data(), sensor.name.size());
    // The empty prefix gives the plain unit keys, the same ones that SaveDcSensor writes; both
    // calls must use the same prefix.
    LoadUnit(sensor.unit, section, std::wstring());
    *record = sensor;
}

void SettingsStore::SaveDcSensor(uint32_t channel) {
    if (!HasFile())
        return;
    // The keys must stay the same as in LoadDcSensor; their order here matters only for the layout
    // of the file, since reading goes by name.
    if (const r6600::DcSensorSettings* sensor = instrument().GetDcRecordRaw(channel)) {
        const std::wstring section = numbered(L"sensorDC", channel);
        SetFloat(section, L"DCSensitivity", sensor->sensitivity);
        SetFloat(section, L"DCOffset", sensor->offset);
        SaveUnit(sensor->unit, section, std::wstring());
        SetFloat(section, L"angle", sensor->positionAngle);
        SetUtf8Text(section, L"name", sensor->name.data(), sensor->name.size());
    }
    SaveFileIfDue();
}

void SettingsStore::LoadAllDcSensors(bool reset) {
    const uint32_t count = instrument().GetDcChannelCount();
    for (uint32_t channel = 0; channel < count; ++channel)
        LoadDcSensor(channel, reset);
}

void SettingsStore::SaveAllDcSensors() {
    if (!HasFile())
        return;
    // Same scheme as SaveAllSensors: the single-channel saves only fill the configuration while
    // this object lives, and the file follows at the end of the scope.
    DeferredSave once(*this);
    const uint32_t count = instrument().GetDcChannelCount();
    for (uint32_t channel = 0; channel < count; ++channel)
        SaveDcSensor(channel);
}

// --- Tacho sensors -------------------------------------------------------------------------

void SettingsStore::LoadTachoSensor(uint32_t channel, bool reset) {
    r6600::TachoSensorSettings* record = instrument().GetTachoRecordRaw(channel);
    if (record == nullptr)
        return;
    r6600::TachoSensorSettings tacho = reset ? r6600::default_tacho_sensor_settings() : *record;
    // The blank belongs to the base, not to the number: channel 0 is "tacho sensor1".
    const std::wstring section = numbered(L"tacho sensor", channel);
    tacho.triggerThreshold = GetFloat(section, L"trig_th", tacho.triggerThreshold);
    // Only 0 and 1 are accepted. A stored 2 loads as 0, not as the fallback; the fallback applies
    // when the key is missing or unreadable.
    tacho.triggerEdge = GetEnum(section, L"trig_edge", tacho.triggerEdge, 2);
    tacho.pulsesPerRevolution =
        GetDouble(section, L"pulses per rotation", tacho.pulsesPerRevolution);
    tacho.minimumSpeed = GetDouble(section, L"min speed [hz]", tacho.minimumSpeed);
    *record = tacho;
}

void SettingsStore::SaveTachoSensor(uint32_t channel) {
    if (!HasFile())
        return;
    if (const r6600::TachoSensorSettings* tacho = instrument().GetTachoRecordRaw(channel)) {
        const std::wstring section = numbered(L"tacho sensor", channel);
        SetFloat(section, L"trig_th", tacho->triggerThreshold);
        // Written without a range check; the limit to 0 and 1 is applied when the value is read
        // back.
        SetInt(section, L"trig_edge", tacho->triggerEdge);
        SetDouble(section, L"pulses per rotation", tacho->pulsesPerRevolution);
        SetDouble(section, L"min speed [hz]", tacho->minimumSpeed);
    }
    SaveFileIfDue();
}

void SettingsStore::LoadAllTachoSensors(bool reset) {
    const uint32_t count = instrument().GetTachoChannelCount();
    for (uint32_t channel = 0; channel < count; ++channel)
        LoadTachoSensor(channel, reset);
}

void SettingsStore::SaveAllTachoSensors() {
    if (!HasFile())
        return;
    // Holds back the file write of each SaveTachoSensor until the loop is done.
    DeferredSave once(*this);
    const uint32_t count = instrument().GetTachoChannelCount();
    for (uint32_t channel = 0; channel < count; ++channel)
        SaveTachoSensor(channel);
}

// --- Machine values and bearings -------------------------------------------------------------

void SettingsStore::LoadMachineSettings(bool reset) {
    // Machine values belong to AC channels, so the sections run from "MACHINE SETTINGS1" up to the
    // AC channel count.
    const uint32_t count = instrument().GetAcChannelCount();
    for (uint32_t channel = 0; channel < count; ++channel) {
        r6600::ChannelOption* options = instrument().GetChannelOptions(channel);
        if (options == nullptr)
            continue;
        const std::wstring section = numbered(L"MACHINE SETTINGS", channel);
        // The range 0 to 4 makes the narrowing to a byte lossless: a stored 300 becomes 0 before
        // the cast instead of 44. On reset a missing key also gives 0.
        options->option1 =
            static_cast<uint8_t>(GetEnum(section, L"group", reset ? 0 : options->option1, 5));
        // Two choices, 0 and 1; any other stored number gives 0.
        options->option2 =
            static_cast<uint8_t>(GetEnum(section, L"foundation", reset ? 0 : options->option2, 2));
    }
}

void SettingsStore::SaveMachineSettings() {
    if (!HasFile())
        return;
    // The whole loop fills the configuration directly through SetInt, so the file is written once
    // without a DeferredSave.
    const uint32_t count = instrument().GetAcChannelCount();
    for (uint32_t channel = 0; channel < count; ++channel) {
        const r6600::ChannelOption* options = instrument().GetChannelOptions(channel);
        if (options == nullptr)
            continue;
        const std::wstring section = numbered(L"MACHINE SETTINGS", channel);
        SetInt(section, L"group", options->option1);
        SetInt(section, L"foundation", options->option2);
    }
    SaveFileIfDue();
}

void SettingsStore::LoadBearings(bool reset) {
    // One default-constructed record serves as the starting point of every channel on reset.
    const r6600::ChannelBearing fresh;
    const uint32_t count = instrument().GetAcChannelCount();
    for (uint32_t channel = 0; channel < count; ++channel) {
        r6600::ChannelBearing* record = instrument().GetChannelRecord(channel);
        if (record == nullptr)
            continue;
        // As with the sensors, a copy is filled and assigned at the end, so the channel never
        // holds a half-read bearing.
        r6600::ChannelBearing bearing = reset ? fresh : *record;
        const std::wstring section = numbered(L"BEARING", channel);
        // "source" and "type" ignore the current values: a section without them means no
        // bearing, whatever the channel had.
        bearing.bearingOption = static_cast<uint8_t>(GetEnum(section, L"source", 2, 3));
        // The number in "ident" is the bearing's kind. Unlike "source" and "type" it falls back to
        // the copy, so without reset a missing key keeps the channel's present number.
        bearing.bearing.kind = GetInt(section, L"ident", bearing.bearing.kind);
        bearing.bearing.SetName(GetText(section, L"type", std::wstring()));
        // Only the value 1 counts as set when the fallback is formed, and the result is brought
        // back to exactly 1 or 0, which matches the test in SaveBearings.
        bearing.outerRaceRotates =
            GetBool(section, L"rot out", bearing.outerRaceRotates == 1) ? 1 : 0;
        bearing.bearing.flags = GetInt(section, L"flags", bearing.bearing.flags);
        // Without reset, missing numbers keep the channel's present ones, even where the missing
        // "type" has just cleared the name.
        for (const BearingDouble& value : kBearingDoubles)
            bearing.bearing.*value.field =
                GetDouble(section, value.key, bearing.bearing.*value.field);
        *record = bearing;
    }
}

void SettingsStore::SaveBearings() {
    if (!HasFile())
        return;
    const uint32_t count = instrument().GetAcChannelCount();
    for (uint32_t channel = 0; channel < count; ++channel) {
        const r6600::ChannelBearing* bearing = instrument().GetChannelRecord(channel);
        if (bearing == nullptr)
            continue;
        const std::wstring section = numbered(L"BEARING", channel);
        SetInt(section, L"source", bearing->bearingOption);
        SetInt(section, L"ident", bearing->bearing.kind);
        SetText(section, L"type", bearing->bearing.GetName());
        // Goes straight to the configuration to write "1" or "0"; SetBool would write "on" or
        // "off". GetBool in LoadBearings reads either form.
        config_->SetValue(section, L"rot out", bearing->outerRaceRotates == 1 ? L"1" : L"0");
        SetInt(section, L"flags", bearing->bearing.flags);
        for (const BearingDouble& value : kBearingDoubles)
            SetDouble(section, value.key, bearing->bearing.*value.field);
    }
    SaveFileIfDue();
}

void SettingsStore::LoadRecentBearings() {
    // This test must come before the list is cleared: while a profile or an imported file is being
    // loaded, the list stays as it is.
    if (!MainFileIsCurrent())
        return;
    r6600::RecentBearingList& list = instrument().bearings;
    list.clear();
    // Entries are numbered 1 to 10 inclusive; a section with a higher number is not read.
    for (std::size_t i = 1; i <= kRecentBearings; ++i) {
        const std::wstring section = fmt::sprintf(L"%s %d", kRecentBearingsBase, i);
        const std::wstring name = GetText(section, L"type", std::wstring());
        // The name decides whether an entry exists. Gaps are skipped, so with names in sections 1
        // and 3 only, the list receives two bearings.
        if (name.empty())
            continue;
        // Starts from the default definition so that fields without a key of their own are defined
        // too.
        r6600::BearingDefinition bearing = r6600::default_bearing_definition();
        bearing.SetName(name);
        // Each section stands for a complete bearing and there is no earlier record to fall back
        // on, so missing numbers become 0.
        bearing.kind = GetInt(section, L"ident", 0);
        bearing.flags = GetInt(section, L"flags", 0);
        for (const BearingDouble& value : kBearingDoubles)
            bearing.*value.field = GetDouble(section, value.key, 0.0);
        list.Add(bearing);
    }
}

void SettingsStore::SaveRecentBearings() {
    // Both tests are needed before any section is touched: SaveToProfile runs the saves with
    // another file current, and the list must not get into that file.
    if (!HasFile() || !MainFileIsCurrent())
        return;
    const std::vector<r6600::BearingDefinition>& list = instrument().bearings;
    // List position 0 becomes section 1, the same numbering that LoadRecentBearings reads.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::wstring section = fmt::sprintf(L"%s %d", kRecentBearingsBase, i + 1);
        const r6600::BearingDefinition& bearing = list[i];
        SetText(section, L"type", bearing.GetName());
        SetInt(section, L"ident", bearing.kind);
        SetInt(section, L"flags", bearing.flags);
        for (const BearingDouble& value : kBearingDoubles)
            SetDouble(section, value.key, bearing.*value.field);
    }
    // A shorter list leaves no entries of a longer one behind.
    for (const std::wstring& name : config_->GetSectionNames()) {
        // With three bearings in the list, "BEARING RECENTLY USED 4" gives 4, which is above 3,
        // and is removed, while number 3 stays. Sections of other groups give no number and are
        // never removed here.
        const auto number = list_entry_number(name, kRecentBearingsBase);
        if (number && *number > list.size())
            config_->RemoveSection(name);
    }
    SaveFileIfDue();
}

// --- Module measurement settings -------------------------------------------------------------

namespace {

// The first module's section carries no number: module 0 is "meas settings", module 1 is "meas
// settings2".
std::wstring module_section(uint32_t module) {
    return module == 0 ? std::wstring(L"meas settings")
                       : fmt::sprintf(L"meas settings%d", module + 1);
}

// The module's speed source from the value of "speed source". The holder already holds
// the fallback (the current parameter, or the default one on reset).
void load_speed_source(const SettingsStore& store, const std::wstring& section,
                       std::unique_ptr<r6600::SpeedSourceParam>& holder) {
    // Trimming makes a value of blanks count as missing, and the holder then keeps its fallback.
    const std::wstring text = utils::trim(store.GetText(section, L"speed source", std::wstring()));
    if (text.empty())
        return;
    // Older files hold the type number; a DC source then names its channel in a key of
    // its own.
    if (const auto type = read_stream_integer<int32_t>(text)) {
        // Taken from the fallback before the holder is replaced below. It serves when the file has
        // no channel key; if the fallback was no DC source, channel 0 is used.
        int32_t previousDcChannel = 0;
        if (holder && holder->GetType() == r6600::SpeedSourceDc)
            previousDcChannel = static_cast<const r6600::SpeedSourceDcParam&>(*holder).channel;
        // The result is tested before use because it may be empty. The holder takes it over in
        // either case, so a type number in the file replaces the fallback completely.
        std::unique_ptr<r6600::SpeedSourceParam> created = r6600::SpeedSourceParam::Create(*type);
        if (created && created->GetType() == r6600::SpeedSourceDc)
            static_cast<r6600::SpeedSourceDcParam&>(*created).channel =
                store.GetInt(section, L"speed source dc channel", previousDcChannel);
        holder = std::move(created);
        // A plain number is fully handled at this point and must not reach the JSON reader below.
        return;
    }
    speed_source_from_json_text(r6600::to_utf8(text), holder);
}

}  // namespace

// Reads everything into local values first and changes the module's block only at the end. Without
// reset the fallbacks are references into that same block, so assigning early would mix new values
// into the fallbacks still to be read.
void SettingsStore::LoadOneSetupBlock(uint32_t module, bool reset) {
    InstrumentModule* owner = instrument().GetModule(module);
    if (owner == nullptr)
        return;
    r6600::SensorSetupBlock& block = owner->setup;
    const r6600::SensorSetupBlock fresh;
    // Refers either to the fresh block or to the live one. The fresh block is a named local
    // because this reference must stay valid until the last read.
    const r6600::SensorSetupBlock& def = reset ? fresh : block;
    const std::wstring section = module_section(module);

    // Starts from the live trigger even on reset, so a trigger field that has no key below would
    // keep its present value. The listed fields take their fallback from the chosen block.
    r6600::MeasTriggerSettings trigger = block.trigger;
    const r6600::MeasTriggerSettings& d = def.trigger;
    // Trigger, trigger mode and run-up mode are taken as plain integers with no limit to a range
    // here, unlike "route trig mode" below.
    trigger.trigger = GetInt(section, L"trig", d.trigger);
    trigger.triggerMode = GetInt(section, L"TrigMode", d.triggerMode);
    // The unsigned value travels through the file as a signed one. The two casts undo each other:
    // 4294967295 is saved as -1 and comes back as 4294967295.
    trigger.pretrigger =
        static_cast<uint32_t>(GetInt(section, L"pretrig", static_cast<int32_t>(d.pretrigger)));
    // The spelling "treshold" is part of the file format and must match SaveOneSetupBlock, or
    // stored values would no longer be found.
    trigger.thresholdLevel = GetFloat(section, L"treshold_level", d.thresholdLevel);
    trigger.thresholdChannel = config_->GetByte(section, L"treshold_chanel", d.thresholdChannel);
    trigger.useAmplTacho = GetBool(section, L"use ampl tacho", d.useAmplTacho != 0) ? 1 : 0;
    trigger.amplTachoHysteresis =
        GetFloat(section, L"ampl tacho hysteresis", d.amplTachoHysteresis);
    trigger.runupMode = GetInt(section, L"RunupMode", d.runupMode);
    trigger.runupSpeed = GetFloat(section, L"RunupSpeed", d.runupSpeed);
    trigger.runupTime = GetFloat(section, L"RunupTime", d.runupTime);
    trigger.runupMinSpeed = GetFloat(section, L"runup min speed [Hz]", d.runupMinSpeed);
    trigger.runupMaxSpeed = GetFloat(section, L"runup max speed [Hz]", d.runupMaxSpeed);
    trigger.negAveraging = GetBool(section, L"neg averaging", d.negAveraging != 0) ? 1 : 0;

    // Read wide, so that a prolongation too long for the device is limited, not dropped.
    const int64_t read =
        read_stream_integer<int64_t>(GetText(section, L"settling prolongation", std::wstring()))
            .value_or(def.settlingProlongation);
    // The fallback passes through the same limit as a number from the file. The log entry is made
    // only when the limited value is lower than the one read.
    const int32_t settling = r6600::held_settling_prolongation(read);
    if (read > settling)
        ProgramLog().Log(0, L"[%s] settling prolongation %d s limited to %d s", section, read,
                         settling);
    // A clone is needed because the fallback may be the module's own speed source, which must stay
    // intact until the new values are assigned. A block without a speed source starts with an
    // empty holder.
    std::unique_ptr<r6600::SpeedSourceParam> speedSource =
        def.speedSource ? def.speedSource->Clone() : nullptr;
    load_speed_source(*this, section, speedSource);
    const uint8_t saveStreamSpeed =
        GetBool(section, L"save stream speed", def.saveStreamSpeed != 0) ? 1 : 0;
    // Accepts 0 to 2; a stored 3 loads as 0, so the cast to a byte loses nothing.
    const uint8_t routeTrigMode =
        static_cast<uint8_t>(GetEnum(section, L"route trig mode", def.routeTrigMode, 3));
    const int32_t mpxInterval = GetInt(section, L"mpx interval [seconds]", def.mpxInterval);
    const int32_t mpxWait =
        GetInt(section, L"mpx wait trig timeout [seconds]", def.mpxWaitTrigTimeout);
    const int32_t wait = GetInt(section, L"wait trig timeout [seconds]", def.waitTrigTimeout);
    // Filled with the fallback beforehand because the JSON reader is called even when the key is
    // missing, then with empty text.
    r6600::ValueWithUnit diameter = def.diameter;
    value_with_unit_from_json_text(r6600::to_utf8(GetText(section, L"diameter", std::wstring())),
                                   diameter);

    // All reading is finished here, so an exception before this point leaves the block unchanged.
    block.trigger = trigger;
    block.settlingProlongation = settling;
    // Destroys the previous speed source object, so a raw pointer or reference to it that was
    // taken earlier is no longer valid.
    block.speedSource = std::move(speedSource);
    block.saveStreamSpeed = saveStreamSpeed;
    block.routeTrigMode = routeTrigMode;
    block.mpxInterval = mpxInterval;
    block.mpxWaitTrigTimeout = mpxWait;
    block.waitTrigTimeout = wait;
    block.diameter = diameter;
}

// Only fills the configuration. The test for a current file and the writing of the file are left
// to SaveModuleSettings.
void SettingsStore::SaveOneSetupBlock(uint32_t module) {
    const InstrumentModule* owner = instrument().GetModule(module);
    if (owner == nullptr)
        return;
    const r6600::SensorSetupBlock& block = owner->setup;
    const r6600::MeasTriggerSettings& t = block.trigger;
    const std::wstring section = module_section(module);
    SetInt(section, L"trig", t.trigger);
    SetInt(section, L"TrigMode", t.triggerMode);
    // Counterpart of the cast in LoadOneSetupBlock; both must change together.
    SetInt(section, L"pretrig", static_cast<int32_t>(t.pretrigger));
    SetFloat(section, L"treshold_level", t.thresholdLevel);
    // Written as a decimal number although the load reads it with GetByte.
    SetInt(section, L"treshold_chanel", t.thresholdChannel);
    SetBool(section, L"use ampl tacho", t.useAmplTacho != 0);
    SetFloat(section, L"ampl tacho hysteresis", t.amplTachoHysteresis);
    SetInt(section, L"RunupMode", t.runupMode);
    SetFloat(section, L"RunupSpeed", t.runupSpeed);
    SetFloat(section, L"RunupTime", t.runupTime);
    SetFloat(section, L"runup min speed [Hz]", t.runupMinSpeed);
    SetFloat(section, L"runup max speed [Hz]", t.runupMaxSpeed);
    SetBool(section, L"neg averaging", t.negAveraging != 0);
    SetInt(section, L"settling prolongation", block.settlingProlongation);
    // Always the JSON form; an older "speed source dc channel" line stays as it is.
    SetText(section, L"speed source",
            r6600::from_utf8(speed_source_to_json_text(block.speedSource.get())));
    SetBool(section, L"save stream speed", block.saveStreamSpeed != 0);
    SetInt(section, L"route trig mode", block.routeTrigMode);
    SetInt(section, L"mpx interval [seconds]", block.mpxInterval);
    SetInt(section, L"wait trig timeout [seconds]", block.waitTrigTimeout);
    SetInt(section, L"mpx wait trig timeout [seconds]", block.mpxWaitTrigTimeout);
    // The JSON text is UTF-8 and the configuration holds wide text, so it is converted here and
    // converted back on load.
    SetText(section, L"diameter", r6600::from_utf8(value_with_unit_to_json_text(block.diameter)));
}

void SettingsStore::LoadModuleSettings(bool reset) {
    for (uint32_t module = 0; module < instrument().moduleCount; ++module)
        LoadOneSetupBlock(module, reset);
}

void SettingsStore::SaveModuleSettings() {
    if (!HasFile())
        return;
    // One pass over all modules and then one file write, since SaveOneSetupBlock never writes the
    // file itself.
    for (uint32_t module = 0; module < instrument().moduleCount; ++module)
        SaveOneSetupBlock(module);
    SaveFileIfDue();
}
