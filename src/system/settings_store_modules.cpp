// The sections of the program log, the instrument's inputs and lists, and the feature
// modules.

#include <algorithm>
#include <optional>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/instrument.h"
#include "acquisition/instrument_globals.h"
#include "acquisition/port_settings.h"
#include "acquisition/speed_check_settings.h"
#include "system/app_paths.h"
#include "system/dir_enumerator.h"
#include "system/program_log.h"
#include "system/runup_global_settings.h"
#include "system/settings_records.h"
#include "system/settings_store.h"
#include "system/stream_number.h"

namespace {

std::wstring number_key(std::size_t n) {
    return fmt::sprintf(L"%d", n);
}

// The number of a key that is a plain decimal number, or nothing.
std::optional<uint64_t> number_of_key(const std::wstring& key) {
    if (key.empty() || !std::all_of(key.begin(), key.end(),
                                    [](wchar_t c) { return settings_number_detail::is_digit(c); }))
        return std::nullopt;
    return read_stream_integer<uint64_t>(key);
}

}  // namespace

// --- Program log and instrument inputs -------------------------------------------------------

void SettingsStore::LoadLogSettings() {
    const wchar_t* s = L"LOG";
    ProgramLog().SetLevel(GetInt(s, L"loglevel", ProgramLog().GetLevel()));
    set_use_sending_logs(GetBool(s, L"use sending logs", use_sending_logs()));
    LogSwitches& w = log_switches();
    w.logDataHeads = GetBool(s, L"log data heads", w.logDataHeads);
    w.logData = GetBool(s, L"log data", w.logData);
    w.logOpcSaves = GetBool(s, L"log opc saves", w.logOpcSaves);
    w.logDensity = GetBool(s, L"log density", w.logDensity);
    w.logLoops = GetBool(s, L"log loops", w.logLoops);
    w.logLoopsFiles = GetInt(s, L"log loops files", w.logLoopsFiles);
    w.logLoopsLines = GetInt(s, L"log loops lines", w.logLoopsLines);
    w.logAlive = GetBool(s, L"log alive", w.logAlive);
}

void SettingsStore::SaveLogSettings() {
    if (!HasFile())
        return;
    const wchar_t* s = L"LOG";
    const LogSwitches& w = log_switches();
    SetInt(s, L"loglevel", ProgramLog().GetLevel());
    SetBool(s, L"use sending logs", use_sending_logs());
    SetBool(s, L"log data heads", w.logDataHeads);
    SetBool(s, L"log data", w.logData);
    SetBool(s, L"log opc saves", w.logOpcSaves);
    // "log density" is only read: its line stays as the user wrote it.
    SetBool(s, L"log loops", w.logLoops);
    SetInt(s, L"log loops files", w.logLoopsFiles);
    SetInt(s, L"log loops lines", w.logLoopsLines);
    SetBool(s, L"log alive", w.logAlive);
    SaveFileIfDue();
}

void SettingsStore::LoadInstrument() {
    Instrument& inst = instrument();
    inst.dcInputInMilliamps = GetBool(L"INSTRUMENT", L"dc input in mA", inst.dcInputInMilliamps);
    inst.dcInputResistorOhm =
        GetDouble(L"INSTRUMENT", L"dc input resistor[ohm]", inst.dcInputResistorOhm);
}

void SettingsStore::SaveInstrument() {
    if (!HasFile())
        return;
    const Instrument& inst = instrument();
    SetBool(L"INSTRUMENT", L"dc input in mA", inst.dcInputInMilliamps);
    SetDouble(L"INSTRUMENT", L"dc input resistor[ohm]", inst.dcInputResistorOhm);
    SaveFileIfDue();
}

SignalSourceSettings SettingsStore::LoadSignalSources() const {
    SignalSourceSettings settings;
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
    const wchar_t* s = L"MULTIPLEXER";
    m.port.port = GetInt(s, L"port", m.port.port);
    m.port.baud = GetInt(s, L"baud", m.port.baud);
    m.setIcp = GetBool(s, L"set icp", m.setIcp);
    m.dcAndTachoMultiplexed = GetBool(s, L"dc and tacho multiplexed", m.dcAndTachoMultiplexed);
}

void SettingsStore::SaveMultiplexer() {
    if (!HasFile())
        return;
    const MultiplexerSettings& m = multiplexer_settings();
    const wchar_t* s = L"MULTIPLEXER";
    SetInt(s, L"port", m.port.port);
    SetInt(s, L"baud", m.port.baud);
    SetBool(s, L"set icp", m.setIcp);
    SetBool(s, L"dc and tacho multiplexed", m.dcAndTachoMultiplexed);
    SaveFileIfDue();
}

void SettingsStore::LoadPhaseShiftFrequencies() {
    if (!MainFileIsCurrent())
        return;
    std::vector<double>& list = instrument().phaseShiftFrequencies;
    list.clear();
    for (std::size_t i = 1; i <= kPhaseShiftFrequencies; ++i) {
        const double frequency = GetDouble(L"PHASE SHIFT FREQUENCIES", number_key(i), 0.0);
        if (frequency == 0.0)
            continue;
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
    for (std::size_t i = 0; i < list.size(); ++i)
        SetDouble(s, number_key(i + 1), list[i]);
    // A shorter list leaves no entries of a longer one behind.
    for (const std::wstring& key : config_->GetKeyNames(s)) {
        const auto number = number_of_key(key);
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
    const wchar_t* s = L"RUNUP GLOBALS";
    r.max_memory_size = GetInt(s, L"max memory size", r.max_memory_size);
    r.time_unit = GetEnum(s, L"time unit", r.time_unit, 3);
    r.length = GetInt(s, L"length", r.length);
    r.trend_axe = GetEnum(s, L"trend axe", r.trend_axe, 2);
    r.online_trend_minutes = GetInt(s, L"online trend minutes", r.online_trend_minutes);
    r.max_readings = GetInt(s, L"max readings", r.max_readings);
}

void SettingsStore::SaveRunupGlobals() {
    if (!HasFile())
        return;
    const RunupGlobalSettings& r = runup_global_settings();
    const wchar_t* s = L"RUNUP GLOBALS";
    SetInt(s, L"max memory size", r.max_memory_size);
    SetInt(s, L"time unit", r.time_unit);
    SetInt(s, L"length", r.length);
    SetInt(s, L"trend axe", r.trend_axe);
    SetInt(s, L"online trend minutes", r.online_trend_minutes);
    SetInt(s, L"max readings", r.max_readings);
    SaveFileIfDue();
}

void SettingsStore::LoadTevra(bool reset) {
    TevraSettings& t = tevra_settings();
    if (reset)
        t = TevraSettings();
    const wchar_t* s = L"TEVRA";
    t.channel = config_->GetByte(s, L"channel", t.channel);
    t.fmin = GetFloat(s, L"fmin", t.fmin);
    t.velCoef = GetFloat(s, L"vel coef", t.velCoef);
    t.accFmin = GetFloat(s, L"acc fmin", t.accFmin);
    t.accCoef = GetFloat(s, L"acc coef", t.accCoef);
}

void SettingsStore::SaveTevra() {
    if (!HasFile())
        return;
    const TevraSettings& t = tevra_settings();
    const wchar_t* s = L"TEVRA";
    SetInt(s, L"channel", t.channel);
    SetFloat(s, L"fmin", t.fmin);
    SetFloat(s, L"vel coef", t.velCoef);
    SetFloat(s, L"acc fmin", t.accFmin);
    SetFloat(s, L"acc coef", t.accCoef);
    SaveFileIfDue();
}

void SettingsStore::LoadPomur(bool reset) {
    PomurSettings& p = pomur_settings();
    if (reset)
        p = PomurSettings();
    p.channel = config_->GetByte(L"POMUR", L"channel", p.channel);
}

void SettingsStore::SavePomur() {
    if (!HasFile())
        return;
    SetInt(L"POMUR", L"channel", pomur_settings().channel);
    SaveFileIfDue();
}

namespace {

// The units of a balancing setup under their key prefixes; each prefix keeps its blank.
struct BalancerUnit {
    const wchar_t* prefix;
    r6600::Unit r6600::BalancingSetup::*field;
};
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
    r6600::BalancingSetup& setup = instrument_globals().defaultBalancingSetup;
    const r6600::BalancingSetup fresh;
    for (const BalancerUnit& unit : kBalancerUnits) {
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

void SettingsStore::LoadSpeedCheck(bool reset) {
    SpeedCheckSettings& c = speed_check_settings();
    if (reset)
        c = SpeedCheckSettings();
    config_->SelectSection(L"SPEED CHECK");
    bool use = c.enabled != 0;
    config_->LoadBool(L"use", use);
    c.enabled = use ? 1 : 0;
    config_->LoadByte(L"channel", c.channel);
    config_->LoadDouble(L"expected speed hz", c.expected_speed);
    config_->LoadInt(L"tolerance percent", c.tolerance_percent);
    config_->LoadDouble(L"resolution hz", c.resolution);
}

void SettingsStore::SaveSpeedCheck() {
    if (!HasFile())
        return;
    const SpeedCheckSettings& c = speed_check_settings();
    config_->SelectSection(L"SPEED CHECK");
    config_->SaveBool(L"use", c.enabled != 0);
    config_->SaveByte(L"channel", c.channel);
    config_->SaveDouble(L"expected speed hz", c.expected_speed);
    config_->SaveInt(L"tolerance percent", c.tolerance_percent);
    config_->SaveDouble(L"resolution hz", c.resolution);
    SaveFileIfDue();
}

void SettingsStore::LoadWavExport(bool reset) {
    WavExportSettings& w = wav_export_settings();
    if (reset)
        w = WavExportSettings();
    config_->SelectSection(L"Wav Export");
    for (std::size_t i = 0; i < w.ac.size(); ++i)
        config_->LoadDouble(fmt::sprintf(L"ac%d", i + 1), w.ac[i]);
    config_->LoadInt(L"range.type", w.rangeType);
    config_->LoadDouble(L"range.value", w.rangeValue);
    config_->LoadBool(L"mixer", w.mixer);
    config_->LoadBool(L"tacho", w.tacho);
}

void SettingsStore::SaveWavExport() {
    if (!HasFile())
        return;
    const WavExportSettings& w = wav_export_settings();
    config_->SelectSection(L"Wav Export");
    for (std::size_t i = 0; i < w.ac.size(); ++i)
        config_->SaveDouble(fmt::sprintf(L"ac%d", i + 1), w.ac[i]);
    config_->SaveInt(L"range.type", w.rangeType);
    config_->SaveDouble(L"range.value", w.rangeValue);
    config_->SaveBool(L"mixer", w.mixer);
    config_->SaveBool(L"tacho", w.tacho);
    SaveFileIfDue();
}

void SettingsStore::LoadUltrasound(bool reset) {
    UltrasoundSettings& u = ultrasound_settings();
    if (reset)
        u = UltrasoundSettings();
    config_->SelectSection(L"ULTRASOUND");
    config_->LoadInt(L"db min", u.dbMin);
    config_->LoadInt(L"db max", u.dbMax);
    LoadSensor(L"Ultrasound Sensor", u.sensor);
}

void SettingsStore::SaveUltrasound() {
    if (!HasFile())
        return;
    const UltrasoundSettings& u = ultrasound_settings();
    config_->SelectSection(L"ULTRASOUND");
    config_->SaveInt(L"db min", u.dbMin);
    config_->SaveInt(L"db max", u.dbMax);
    SaveSensor(L"Ultrasound Sensor", u.sensor);
    SaveFileIfDue();
}

void SettingsStore::LoadIrCamera(bool reset) {
    IrCameraSettings& c = ir_camera_settings();
    if (reset)
        c = IrCameraSettings();
    config_->SelectSection(L"IR CAMERA");
    config_->LoadInt(L"unit", c.unit);
    config_->LoadFloat(L"emissivity", c.emissivity);
    config_->LoadInt(L"color spectrum", c.colorSpectrum);
    config_->LoadBool(L"is user scale", c.isUserScale);
    config_->LoadDouble(L"scale minimum", c.scaleMinimum);
    config_->LoadDouble(L"scale maximum", c.scaleMaximum);
}

void SettingsStore::SaveIrCamera() {
    if (!HasFile())
        return;
    const IrCameraSettings& c = ir_camera_settings();
    config_->SelectSection(L"IR CAMERA");
    config_->SaveInt(L"unit", c.unit);
    config_->SaveFloat(L"emissivity", c.emissivity);
    config_->SaveInt(L"color spectrum", c.colorSpectrum);
    config_->SaveBool(L"is user scale", c.isUserScale);
    config_->SaveDouble(L"scale minimum", c.scaleMinimum);
    config_->SaveDouble(L"scale maximum", c.scaleMaximum);
    SaveFileIfDue();
}

void SettingsStore::LoadStethoscope(bool reset) {
    StethoscopeSettings& st = stethoscope_settings();
    if (reset)
        st = StethoscopeSettings();
    config_->SelectSection(L"STETHOSCOPE");
    config_->LoadBool(L"stereo", st.stereo);
}

void SettingsStore::SaveStethoscope() {
    if (!HasFile())
        return;
    config_->SelectSection(L"STETHOSCOPE");
    config_->SaveBool(L"stereo", stethoscope_settings().stereo);
    SaveFileIfDue();
}

void SettingsStore::LoadKeyShortcuts(bool reset) {
    std::vector<int32_t>& shortcuts = instrument_globals().shortcuts;
    if (reset)
        shortcuts = InstrumentGlobals().shortcuts;
    for (std::size_t i = 0; i < shortcuts.size(); ++i)
        shortcuts[i] = static_cast<int32_t>(config_->GetIndex(L"SHORTCUTS", number_key(i + 1),
                                                              static_cast<uint32_t>(shortcuts[i])));
}

void SettingsStore::SaveKeyShortcuts() {
    if (!HasFile())
        return;
    const std::vector<int32_t>& shortcuts = instrument_globals().shortcuts;
    for (std::size_t i = 0; i < shortcuts.size(); ++i)
        SetInt(L"SHORTCUTS", number_key(i + 1), shortcuts[i]);
    SaveFileIfDue();
}

void SettingsStore::LoadMca(bool reset) {
    Instrument& inst = instrument();
    McaSettings& m = inst.mca;
    if (reset)
        m = McaSettings();
    config_->SelectSection(L"MCA");
    config_->LoadBool(L"3 ch", m.threeChannels);
    for (std::size_t i = 0; i < m.channels.size(); ++i)
        config_->LoadByte(fmt::sprintf(L"ch%d", i + 1), m.channels[i]);
    int32_t polePairs = m.polePairs;
    config_->LoadInt(L"pole pairs", polePairs);
    m.polePairs = static_cast<int16_t>(polePairs);
    int32_t rotorBars = m.rotorBars;
    config_->LoadInt(L"rotor bars", rotorBars);
    m.rotorBars = static_cast<int16_t>(rotorBars);
    config_->LoadFloat(L"line freq", m.lineFrequency);
    config_->LoadFloat(L"speed freq", m.speedFrequency);
    LoadSensorList(L"MCA SENSOR", inst.mcaSensors);
}

void SettingsStore::SaveMca() {
    if (!HasFile())
        return;
    Instrument& inst = instrument();
    const McaSettings& m = inst.mca;
    DeferredSave once(*this);
    config_->SelectSection(L"MCA");
    config_->SaveBool(L"3 ch", m.threeChannels);
    for (std::size_t i = 0; i < m.channels.size(); ++i)
        config_->SaveByte(fmt::sprintf(L"ch%d", i + 1), m.channels[i]);
    config_->SaveInt(L"pole pairs", m.polePairs);
    config_->SaveInt(L"rotor bars", m.rotorBars);
    config_->SaveFloat(L"line freq", m.lineFrequency);
    config_->SaveFloat(L"speed freq", m.speedFrequency);
    SaveSensorList(L"MCA SENSOR", inst.mcaSensors);
}

void SettingsStore::LoadLongTermAverage() {
    LongTermAverageSettings& l = long_term_average_settings();
    config_->SelectSection(L"LONG TERM AVG");
    config_->LoadInt(L"report", l.report);
    config_->LoadBool(L"create trend", l.createTrend);
    for (std::size_t i = 0; i < l.intervalsSec.size(); ++i)
        config_->LoadUInt(fmt::sprintf(L"interval%d [sec]", i + 1), l.intervalsSec[i]);
}

void SettingsStore::LoadBumpTest(bool reset) {
    BumpTestSettings& b = bump_test_settings();
    if (reset)
        b = BumpTestSettings();
    const wchar_t* s = L"BUMP TEST";
    b.channel = config_->GetByte(s, L"channel", b.channel);
    b.hits = config_->GetByte(s, L"hits", b.hits);
    b.rangeHz = GetFloat(s, L"range[Hz]", b.rangeHz);
    LoadUnit(b.unit, s, std::wstring());
    b.negAveraging = GetBool(s, L"neg averaging", b.negAveraging);
    b.pretrigPercent = GetInt(s, L"pretrig[%]", b.pretrigPercent);
    b.trigLevelPercent = GetInt(s, L"trig level[%]", b.trigLevelPercent);
}

void SettingsStore::SaveBumpTest() {
    if (!HasFile())
        return;
    const BumpTestSettings& b = bump_test_settings();
    const wchar_t* s = L"BUMP TEST";
    SetInt(s, L"channel", b.channel);
    SetInt(s, L"hits", b.hits);
    SetFloat(s, L"range[Hz]", b.rangeHz);
    SaveUnit(b.unit, s, std::wstring());
    SetBool(s, L"neg averaging", b.negAveraging);
    SetInt(s, L"pretrig[%]", b.pretrigPercent);
    SetInt(s, L"trig level[%]", b.trigLevelPercent);
    SaveFileIfDue();
}

void SettingsStore::LoadBatteryLevels() {
    BatteryLevels& levels = battery_levels();
    config_->SelectSection(L"BATTERY LEVELS");
    config_->LoadText(L"critical", levels.critical);
    config_->LoadText(L"shutdown", levels.shutdown);
    if (!HasFile())
        return;
    config_->SaveText(L"critical", levels.critical);
    config_->SaveText(L"shutdown", levels.shutdown);
    SaveFileIfDue();
}
