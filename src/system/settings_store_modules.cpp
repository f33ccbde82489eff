// The sections of the program log, the instrument's inputs and lists, and the feature
// modules.

#include <algorithm>
#include <optional>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/port_settings.h"
#include "instrument/speed_check_settings.h"
#include "system/app_paths.h"
#include "system/dir_enumerator.h"
#include "system/program_log.h"
#include "system/runup_global_settings.h"
#include "system/settings_keys.h"
#include "system/settings_records.h"
#include "system/settings_store.h"
#include "system/stream_number.h"

namespace {

std::wstring number_key(std::size_t n) {
    // fmt goes by the type of the argument, so %d prints a std::size_t in full. The callers count
    // from 1: the first entry of a list has the key "1".
    return fmt::sprintf(L"%d", n);
}

// The number of a key that is a plain decimal number, or nothing.
std::optional<uint64_t> number_of_key(const std::wstring& key) {
    // The test for an empty key is needed because all_of is true for an empty range. "12" passes,
    // while "-1", "1a" and " 1" give nothing and so are not taken for list entries.
    if (key.empty() || !std::all_of(key.begin(), key.end(),
                                    [](wchar_t c) { return settings_number_detail::is_digit(c); }))
        return std::nullopt;
    // Digits alone get this far, so no sign or blank has to be dealt with.
    return read_stream_integer<uint64_t>(key);
}

using settings_keys::flag_key;
using settings_keys::Flags;
using settings_keys::key;
using settings_keys::Key;
using settings_keys::load_table;
using settings_keys::read_only;
using settings_keys::save_table;
using settings_keys::Table;

// "LOG": the level and the sending switch, which the program log keeps, then the switches.
struct LogLevels {
    // These two values sit behind functions, but a key table needs members to point at. The struct
    // carries them between the program log and the table, and lives just for the length of a load
    // or save.
    int32_t level = 0;
    bool useSendingLogs = false;
};
constexpr Key<LogLevels> kLogLevelKeys[] = {
    key(L"loglevel", &LogLevels::level),
    key(L"use sending logs", &LogLevels::useSendingLogs),
};
// Two tables share the section because their values live in different records and a table serves a
// single record type.
constexpr wchar_t kLog[] = L"LOG";
constexpr Table<LogLevels> kLogLevels{kLog, kLogLevelKeys};
constexpr Key<LogSwitches> kLogSwitchKeys[] = {
    key(L"log data heads", &LogSwitches::logDataHeads),
    key(L"log data", &LogSwitches::logData),
    key(L"log opc saves", &LogSwitches::logOpcSaves),
    // Only read: its line stays as the user wrote it.
    read_only(key(L"log density", &LogSwitches::logDensity)),
    key(L"log loops", &LogSwitches::logLoops),
    key(L"log loops files", &LogSwitches::logLoopsFiles),
    key(L"log loops lines", &LogSwitches::logLoopsLines),
    key(L"log alive", &LogSwitches::logAlive),
};
constexpr Table<LogSwitches> kLogSwitches{kLog, kLogSwitchKeys};

constexpr Key<Instrument> kInstrumentKeys[] = {
    key(L"dc input in mA", &Instrument::dcInputInMilliamps),
    key(L"dc input resistor[ohm]", &Instrument::dcInputResistorOhm),
};
constexpr Table<Instrument> kInstrument{L"INSTRUMENT", kInstrumentKeys};

// "MULTIPLEXER": the port, then the switches.
constexpr Key<PortSettings> kPortKeys[] = {
    key(L"port", &PortSettings::port),
    key(L"baud", &PortSettings::baud),
};
// Shared by the table for the port, which is a nested record, and the table for the switches
// around it.
constexpr wchar_t kMultiplexerSection[] = L"MULTIPLEXER";
constexpr Table<PortSettings> kPort{kMultiplexerSection, kPortKeys};
constexpr Key<MultiplexerSettings> kMultiplexerKeys[] = {
    key(L"set icp", &MultiplexerSettings::setIcp),
    key(L"dc and tacho multiplexed", &MultiplexerSettings::dcAndTachoMultiplexed),
};
constexpr Table<MultiplexerSettings> kMultiplexer{kMultiplexerSection, kMultiplexerKeys};

using Runup = RunupGlobalSettings;
constexpr Key<Runup> kRunupKeys[] = {
    key(L"max memory size", &Runup::max_memory_size),
    settings_keys::enum_key(L"time unit", &Runup::time_unit, 3),
    key(L"length", &Runup::length),
    settings_keys::enum_key(L"trend axe", &Runup::trend_axe, 2),
    key(L"online trend minutes", &Runup::online_trend_minutes),
    key(L"max readings", &Runup::max_readings),
};
constexpr Table<Runup> kRunup{L"RUNUP GLOBALS", kRunupKeys};

constexpr Key<TevraSettings> kTevraKeys[] = {
    key(L"channel", &TevraSettings::channel),  key(L"fmin", &TevraSettings::fmin),
    key(L"vel coef", &TevraSettings::velCoef), key(L"acc fmin", &TevraSettings::accFmin),
    key(L"acc coef", &TevraSettings::accCoef),
};
constexpr Table<TevraSettings> kTevra{L"TEVRA", kTevraKeys};

constexpr Key<PomurSettings> kPomurKeys[] = {
    key(L"channel", &PomurSettings::channel),
};
constexpr Table<PomurSettings> kPomur{L"POMUR", kPomurKeys};

using SpeedCheck = SpeedCheckSettings;
constexpr Key<SpeedCheck> kSpeedCheckKeys[] = {
    flag_key(L"use", &SpeedCheck::enabled),
    key(L"channel", &SpeedCheck::channel),
    key(L"expected speed hz", &SpeedCheck::expected_speed),
    key(L"tolerance percent", &SpeedCheck::tolerance_percent),
    key(L"resolution hz", &SpeedCheck::resolution),
};
constexpr Table<SpeedCheck> kSpeedCheck{L"SPEED CHECK", kSpeedCheckKeys, Flags::OneZero};

// The "ac%d" key is a pattern: its field holds several values, and the number tells their lines
// apart. "ch%d" and "interval%d [sec]" in the tables further down work the same way.
constexpr Key<WavExportSettings> kWavExportKeys[] = {
    key(L"ac%d", &WavExportSettings::ac),
    key(L"range.type", &WavExportSettings::rangeType),
    key(L"range.value", &WavExportSettings::rangeValue),
    key(L"mixer", &WavExportSettings::mixer),
    key(L"tacho", &WavExportSettings::tacho),
};
constexpr Table<WavExportSettings> kWavExport{L"Wav Export", kWavExportKeys, Flags::OneZero};

// "ULTRASOUND"; its sensor has a section of its own.
constexpr Key<UltrasoundSettings> kUltrasoundKeys[] = {
    key(L"db min", &UltrasoundSettings::dbMin),
    key(L"db max", &UltrasoundSettings::dbMax),
};
constexpr Table<UltrasoundSettings> kUltrasound{L"ULTRASOUND", kUltrasoundKeys, Flags::OneZero};

using IrCamera = IrCameraSettings;
constexpr Key<IrCamera> kIrCameraKeys[] = {
    key(L"unit", &IrCamera::unit),
    key(L"emissivity", &IrCamera::emissivity),
    key(L"color spectrum", &IrCamera::colorSpectrum),
    key(L"is user scale", &IrCamera::isUserScale),
    key(L"scale minimum", &IrCamera::scaleMinimum),
    key(L"scale maximum", &IrCamera::scaleMaximum),
};
constexpr Table<IrCamera> kIrCamera{L"IR CAMERA", kIrCameraKeys, Flags::OneZero};

constexpr Key<StethoscopeSettings> kStethoscopeKeys[] = {
    key(L"stereo", &StethoscopeSettings::stereo),
};
constexpr Table<StethoscopeSettings> kStethoscope{L"STETHOSCOPE", kStethoscopeKeys, Flags::OneZero};

// "MCA"; its sensors have sections of their own.
constexpr Key<MotorCurrentSettings> kMcaKeys[] = {
    key(L"3 ch", &MotorCurrentSettings::threeChannels),
    key(L"ch%d", &MotorCurrentSettings::channels),
    key(L"pole pairs", &MotorCurrentSettings::polePairs),
    key(L"rotor bars", &MotorCurrentSettings::rotorBars),
    key(L"line freq", &MotorCurrentSettings::lineFrequency),
    key(L"speed freq", &MotorCurrentSettings::speedFrequency),
};
// The sensors are a list on the Instrument and not part of this record, so LoadMca and SaveMca
// handle them with separate calls.
constexpr Table<MotorCurrentSettings> kMca{L"MCA", kMcaKeys, Flags::OneZero};

// "LONG TERM AVG" is read, never written.
using LongTermAverage = LongTermAverageSettings;
constexpr Key<LongTermAverage> kLongTermAverageKeys[] = {
    key(L"report", &LongTermAverage::report),
    key(L"create trend", &LongTermAverage::createTrend),
    key(L"interval%d [sec]", &LongTermAverage::intervalsSec),
};
constexpr Table<LongTermAverage> kLongTermAverage{L"LONG TERM AVG", kLongTermAverageKeys,
                                                  Flags::OneZero};

// "BUMP TEST": the unit's four keys have no prefix.
constexpr Key<BumpTestSettings> kBumpTestKeys[] = {
    key(L"channel", &BumpTestSettings::channel),
    key(L"hits", &BumpTestSettings::hits),
    key(L"range[Hz]", &BumpTestSettings::rangeHz),
    key(L"", &BumpTestSettings::unit),
    key(L"neg averaging", &BumpTestSettings::negAveraging),
    key(L"pretrig[%]", &BumpTestSettings::pretrigPercent),
    key(L"trig level[%]", &BumpTestSettings::trigLevelPercent),
};
// An empty prefix is enough for the unit here because it is the one unit in the section. The
// balancer keeps six in a single section and needs a prefix for each.
constexpr Table<BumpTestSettings> kBumpTest{L"BUMP TEST", kBumpTestKeys};

constexpr Key<BatteryLevels> kBatteryLevelKeys[] = {
    key(L"critical", &BatteryLevels::critical),
    key(L"shutdown", &BatteryLevels::shutdown),
};
constexpr Table<BatteryLevels> kBatteryLevels{L"BATTERY LEVELS", kBatteryLevelKeys, Flags::OneZero};

}  // namespace

// --- Program log and instrument inputs -------------------------------------------------------

void SettingsStore::LoadLogSettings() {
    // Starts from the values in force, so a key the file lacks hands the same value back to the
    // log. The braces fill the members by position: the level first, then the switch.
    LogLevels levels{ProgramLog().GetLevel(), use_sending_logs()};
    load_table(*this, kLogLevels, levels, levels);
    // The struct is a local copy, so nothing read from the file takes effect until it is handed
    // over here and in the next line.
    ProgramLog().SetLevel(levels.level);
    set_use_sending_logs(levels.useSendingLogs);
    LogSwitches& w = log_switches();
    // The switches are a plain record and can be loaded in place, without a carrier.
    load_table(*this, kLogSwitches, w, w);
}

void SettingsStore::SaveLogSettings() {
    if (!HasFile())
        return;
    // Asks for the values afresh, so a level changed while the program runs is the one that gets
    // saved.
    const LogLevels levels{ProgramLog().GetLevel(), use_sending_logs()};
    save_table(*this, kLogLevels, levels);
    save_table(*this, kLogSwitches, log_switches());
    SaveFileIfDue();
}

void SettingsStore::LoadInstrument() {
    Instrument& inst = instrument();
    // The instrument itself is the record here. There is no reset, as a fresh object would wipe
    // its modules and lists along with these two inputs.
    load_table(*this, kInstrument, inst, inst);
}

void SettingsStore::SaveInstrument() {
    if (!HasFile())
        return;
    save_table(*this, kInstrument, instrument());
    SaveFileIfDue();
}

// Leaves the instrument as it is: the settings are gathered and handed back, and applying them is
// up to the caller.
SignalSourceSettings SettingsStore::LoadSignalSources() const {
    SignalSourceSettings settings;
    // Adds an entry for each module even if its section is missing, so that position n in the list
    // belongs to module n. With the fallbacks such an entry has type 0, an empty name and id -1.
    for (uint32_t module = 0; module < instrument().moduleCount; ++module) {
        const std::wstring section = fmt::sprintf(L"SIGNAL SOURCE %d", module);
        settings.modules.push_back({GetInt(section, L"type", 0), GetText(section, L"name", L""),
                                    GetInt(section, L"id", -1)});
    }
    settings.recordsDir = app_paths().recorder_dir;
    // The same order on every run, whatever order the file system lists the entries in.
    settings.listRecords = [dir = settings.recordsDir] {
        std::vector<std::wstring> names;
        for (DirEnumerator entry(dir, L"*"); entry.IsValid(); entry.Next())
            names.push_back(entry.Name());
        return names;
    };
    return settings;
}

void SettingsStore::LoadMultiplexer() {
    MultiplexerSettings& m = multiplexer_settings();
    // The port is a member of the multiplexer's record: this table gets the inner object, the next
    // one the outer.
    load_table(*this, kPort, m.port, m.port);
    load_table(*this, kMultiplexer, m, m);
}

void SettingsStore::SaveMultiplexer() {
    if (!HasFile())
        return;
    const MultiplexerSettings& m = multiplexer_settings();
    save_table(*this, kPort, m.port);
    save_table(*this, kMultiplexer, m);
    SaveFileIfDue();
}

void SettingsStore::LoadPhaseShiftFrequencies() {
    // Stands before the clear, so a main file that is not current leaves the list in memory
    // untouched. SavePhaseShiftFrequencies has the same condition.
    if (!MainFileIsCurrent())
        return;
    std::vector<double>& list = instrument().phaseShiftFrequencies;
    // The list is rebuilt from the file alone; without this, entries from before would mix with
    // those read and shift their order.
    list.clear();
    for (std::size_t i = 1; i <= kPhaseShiftFrequencies; ++i) {
        // Taken as the file's six decimals hold it, so that the empty slots (0) and the
        // repeats seen here are those a save writes: a list saved reads back as it was.
        const double frequency = Tools::Config::AsWritten(
            GetDouble(L"PHASE SHIFT FREQUENCIES", number_key(i), 0.0));
        // An exact comparison is enough after the rounding: 0.0000004 is held as 0.000000 and
        // counts as empty. Empty slots may lie between filled ones and are closed up in memory.
        if (frequency == 0.0)
            continue;
        // A repeated frequency moves to the end and is not stored twice: 10, 20, 10 in the file
        // becomes 20, 10.
        auto same = std::find(list.begin(), list.end(), frequency);
        if (same != list.end())
            list.erase(same);
        else if (list.size() >= kPhaseShiftFrequencies)
            list.erase(list.begin());
        list.push_back(frequency);
    }
}

void SettingsStore::SavePhaseShiftFrequencies() {
    if (!HasFile() || !MainFileIsCurrent())
        return;
    const wchar_t* s = L"PHASE SHIFT FREQUENCIES";
    const std::vector<double>& list = instrument().phaseShiftFrequencies;
    // Index 0 goes to the key "1", matching the load, which counts its keys from 1.
    for (std::size_t i = 0; i < list.size(); ++i)
        SetDouble(s, number_key(i + 1), list[i]);
    // A shorter list leaves no entries of a longer one behind.
    for (const std::wstring& key : config_->GetKeyNames(s)) {
        // A key that is not a plain number gives no value here and stays in the section.
        const auto number = number_of_key(key);
        // With three frequencies the keys 4 and 5 are removed while 1 to 3 stay. An empty list
        // removes every numbered key from 1 up.
        if (number && *number > list.size())
            config_->RemoveKey(s, key);
    }
    SaveFileIfDue();
}

// --- Run-up, fault-source expert, oiler, balancer ------------------------------------------

void SettingsStore::LoadRunupGlobals(bool reset) {
    RunupGlobalSettings& r = runup_global_settings();
    if (reset)
        r.Reset();  // "max readings" keeps its value
    // Reading after the reset lets the file override the defaults. "max readings" falls back to
    // its current value when its key is missing.
    load_table(*this, kRunup, r, r);
}

void SettingsStore::SaveRunupGlobals() {
    if (!HasFile())
        return;
    save_table(*this, kRunup, runup_global_settings());
    SaveFileIfDue();
}

void SettingsStore::LoadTevra(bool reset) {
    TevraSettings& t = tevra_settings();
    // A reset does not mean the file is ignored: the table is read over the fresh record, so
    // defaults remain just where the file has no key.
    if (reset)
        t = TevraSettings();
    load_table(*this, kTevra, t, t);
}

void SettingsStore::SaveTevra() {
    if (!HasFile())
        return;
    save_table(*this, kTevra, tevra_settings());
    SaveFileIfDue();
}

void SettingsStore::LoadPomur(bool reset) {
    PomurSettings& p = pomur_settings();
    // Defaults first, file second. The other way round, the assignment would throw away what had
    // been read.
    if (reset)
        p = PomurSettings();
    load_table(*this, kPomur, p, p);
}

void SettingsStore::SavePomur() {
    if (!HasFile())
        return;
    save_table(*this, kPomur, pomur_settings());
    SaveFileIfDue();
}

namespace {

// The units of a balancing setup under their key prefixes; each prefix keeps its blank.
struct BalancerUnit {
    // Points at a string literal, which lives as long as the program, so nothing needs copying.
    // The closing blank separates the prefix from the rest of the key name.
    const wchar_t* prefix;
    // A pointer to a member and not to a unit, so the same row serves the global setup, a fresh
    // one and a const one.
    r6600::Unit r6600::BalancingSetup::*field;
};
// Load and save both loop over this array, so a further unit needs a row here and no other code.
// Its prefix must differ from the others, as they share one section.
constexpr BalancerUnit kBalancerUnits[] = {
    {L"amplitude ", &r6600::BalancingSetup::vibrationUnit},
    {L"speed ", &r6600::BalancingSetup::speedUnit},
    {L"mass ", &r6600::BalancingSetup::massUnit},
    {L"rotor mass ", &r6600::BalancingSetup::rotorMassUnit},
    {L"radius ", &r6600::BalancingSetup::radiusUnit},
    {L"unbalance ", &r6600::BalancingSetup::unbalanceUnit},
};

}  // namespace

void SettingsStore::LoadBalancerUnits(bool reset) {
    // Part of the instrument globals, but out of reach of LoadGlobals, whose tables have no key
    // for it.
    r6600::BalancingSetup& setup = instrument_globals().defaultBalancingSetup;
    const r6600::BalancingSetup fresh;
    for (const BalancerUnit& unit : kBalancerUnits) {
        // Resets the one unit and leaves the setup's other members, such as detection, alone. It
        // has to come before LoadUnit, which works on the same field.
        if (reset)
            setup.*unit.field = fresh.*unit.field;
        LoadUnit(setup.*unit.field, L"BALANCER", unit.prefix);
    }
}

void SettingsStore::SaveBalancerUnits() {
    if (!HasFile())
        return;
    const r6600::BalancingSetup& setup = instrument_globals().defaultBalancingSetup;
    for (const BalancerUnit& unit : kBalancerUnits) {
        SaveUnit(setup.*unit.field, L"BALANCER", unit.prefix);
        // Written for the balancer's other readers; this store never reads it back.
        if (unit.field == &r6600::BalancingSetup::vibrationUnit)
            SetUInt(L"BALANCER", L"amplitude detect type", static_cast<uint32_t>(setup.detection));
    }
    SaveFileIfDue();
}

// --- Feature modules through the selected section -----------------------------------------
// These groups select their section in the configuration and write flags as "1"/"0".

void SettingsStore::LoadSpeedCheck(bool reset) {
    SpeedCheckSettings& c = speed_check_settings();
    // Here the reset covers the whole record, whether or not a member has a key in the table.
    // LoadGlobals differs: it changes the fallbacks alone.
    if (reset)
        c = SpeedCheckSettings();
    load_table(*this, kSpeedCheck, c, c);
}

void SettingsStore::SaveSpeedCheck() {
    if (!HasFile())
        return;
    save_table(*this, kSpeedCheck, speed_check_settings());
    SaveFileIfDue();
}

void SettingsStore::LoadWavExport(bool reset) {
    WavExportSettings& w = wav_export_settings();
    if (reset)
        w = WavExportSettings();
    load_table(*this, kWavExport, w, w);
}

void SettingsStore::SaveWavExport() {
    if (!HasFile())
        return;
    save_table(*this, kWavExport, wav_export_settings());
    SaveFileIfDue();
}

void SettingsStore::LoadUltrasound(bool reset) {
    UltrasoundSettings& u = ultrasound_settings();
    // The sensor is a member of this record, so it returns to its defaults too, before LoadSensor
    // turns to its section.
    if (reset)
        u = UltrasoundSettings();
    load_table(*this, kUltrasound, u, u);
    LoadSensor(L"Ultrasound Sensor", u.sensor);
}

void SettingsStore::SaveUltrasound() {
    if (!HasFile())
        return;
    const UltrasoundSettings& u = ultrasound_settings();
    save_table(*this, kUltrasound, u);
    // The section name has to match the one LoadUltrasound passes, or the saved sensor would not
    // be found again.
    SaveSensor(L"Ultrasound Sensor", u.sensor);
    SaveFileIfDue();
}

void SettingsStore::LoadIrCamera(bool reset) {
    IrCameraSettings& c = ir_camera_settings();
    if (reset)
        c = IrCameraSettings();
    load_table(*this, kIrCamera, c, c);
}

void SettingsStore::SaveIrCamera() {
    if (!HasFile())
        return;
    save_table(*this, kIrCamera, ir_camera_settings());
    SaveFileIfDue();
}

void SettingsStore::LoadStethoscope(bool reset) {
    StethoscopeSettings& st = stethoscope_settings();
    if (reset)
        st = StethoscopeSettings();
    load_table(*this, kStethoscope, st, st);
}

void SettingsStore::SaveStethoscope() {
    if (!HasFile())
        return;
    save_table(*this, kStethoscope, stethoscope_settings());
    SaveFileIfDue();
}

void SettingsStore::LoadKeyShortcuts(bool reset) {
    std::vector<int32_t>& shortcuts = instrument_globals().shortcuts;
    // Takes over the default list as a whole, so its length is restored along with its values.
    if (reset)
        shortcuts = InstrumentGlobals().shortcuts;
    // The list in memory decides how many keys are read; higher numbers in the file are passed
    // over. GetIndex is given an unsigned number, hence the casts: -1 goes in as 4294967295, and
    // that value cast back is -1 again.
    for (std::size_t i = 0; i < shortcuts.size(); ++i)
        shortcuts[i] = static_cast<int32_t>(config_->GetIndex(L"SHORTCUTS", number_key(i + 1),
                                                              static_cast<uint32_t>(shortcuts[i])));
}

void SettingsStore::SaveKeyShortcuts() {
    if (!HasFile())
        return;
    const std::vector<int32_t>& shortcuts = instrument_globals().shortcuts;
    // The same numbering as in the load: the shortcut at index 0 has the key "1".
    for (std::size_t i = 0; i < shortcuts.size(); ++i)
        SetInt(L"SHORTCUTS", number_key(i + 1), shortcuts[i]);
    SaveFileIfDue();
}

void SettingsStore::LoadMca(bool reset) {
    Instrument& inst = instrument();
    MotorCurrentSettings& m = inst.mca;
    // Covers the MCA record alone. The sensor list is another member of the instrument and is not
    // reset here.
    if (reset)
        m = MotorCurrentSettings();
    load_table(*this, kMca, m, m);
    LoadSensorList(L"MCA SENSOR", inst.mcaSensors);
}

void SettingsStore::SaveMca() {
    if (!HasFile())
        return;
    Instrument& inst = instrument();
    // Created before the first save, so a write asked for while the table and the sensors are
    // stored waits until this function returns. That is why no SaveFileIfDue follows.
    DeferredSave once(*this);
    save_table(*this, kMca, inst.mca);
    SaveSensorList(L"MCA SENSOR", inst.mcaSensors);
}

void SettingsStore::LoadLongTermAverage() {
    LongTermAverageSettings& l = long_term_average_settings();
    // This group has no reset: what the file lacks keeps the value it has in memory.
    load_table(*this, kLongTermAverage, l, l);
}

void SettingsStore::LoadBumpTest(bool reset) {
    BumpTestSettings& b = bump_test_settings();
    if (reset)
        b = BumpTestSettings();
    load_table(*this, kBumpTest, b, b);
}

void SettingsStore::SaveBumpTest() {
    if (!HasFile())
        return;
    save_table(*this, kBumpTest, bump_test_settings());
    SaveFileIfDue();
}

void SettingsStore::LoadBatteryLevels() {
    BatteryLevels& levels = battery_levels();
    load_table(*this, kBatteryLevels, levels, levels);
    // Placed after the load, so it guards the write-back alone and not the reading.
    if (!HasFile())
        return;
    // The load also saves: a level whose key was missing is added with the value in force, so that
    // afterwards both stand in the file. There is no separate save method for this group here.
    save_table(*this, kBatteryLevels, levels);
    SaveFileIfDue();
}
