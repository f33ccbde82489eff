#include "system/settings_store.h"

#include <vector>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument_globals.h"
#include "core/app_constants.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "core/text_utils.h"
#include "platform/code_page.h"
#include "system/file_operations.h"
#include "system/ini_values.h"
#include "system/instrument_disc_path.h"
#include "system/program_log.h"
#include "system/text_file.h"

namespace {

// A save of a settings file that was cut short between its two renames left the old file
// only as ".bck" (and the new one as ".tmp"): it comes back before the file is read, so
// that the program never starts on the defaults.
void recover_settings_file(const std::wstring& path) {
    if (!path.empty())
        r6600::recover_replaced_file(path);
}

// One spelling per file, so that the lists of the main file can tell by text whether the
// main file is current: empty and "." components dropped, ".." resolved lexically,
// separators single.
std::wstring normalised_path(const std::wstring& path) {
    if (path.empty())
        return path;
    const bool absolute = path.front() == L'/';
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(L'/', start);
        if (end == std::wstring::npos)
            end = path.size();
        std::wstring part = path.substr(start, end - start);
        if (part == L"..") {
            if (!parts.empty() && parts.back() != L"..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != L".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    std::wstring result = absolute ? L"/" : L"";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += L'/';
        result += parts[i];
    }
    return result.empty() ? std::wstring(L".") : result;
}

// The user text of a unit: at most 19 bytes of the text in the code page, cut before a
// character that would not fit whole.
bool unit_user_bytes(const std::wstring& text, int32_t codePage,
                     std::array<char, r6600::Unit::kUserTextBytes>& user) {
    constexpr std::size_t kMaxBytes = r6600::Unit::kUserTextBytes - 1;
    // Every character takes at least one byte, so no more than kMaxBytes can fit.
    std::wstring part = text.substr(0, std::min(text.size(), kMaxBytes));
    std::string narrow;
    while (true) {
        narrow.clear();
        if (!r6600::to_narrow(part.c_str(), codePage, narrow))
            return false;
        if (narrow.size() <= kMaxBytes)
            break;
        part.pop_back();
    }
    user.fill('\0');
    std::copy(narrow.begin(), narrow.end(), user.begin());
    return true;
}

}  // namespace

SettingsStore::SettingsStore() : config_(std::make_shared<Tools::Config>(std::wstring())) {}

bool SettingsStore::SaveFileIfDue() {
    if (saveAfterEachSection_ && HasFile())
        return config_->Save();
    return true;
}

bool SettingsStore::MainFileIsCurrent() const {
    return HasFile() && currentPath_ == mainPath_;
}

// --- Files -------------------------------------------------------------------------------

void SettingsStore::Init(const std::wstring& mainPath, const std::wstring& profilesDir) {
    recover_settings_file(normalised_path(mainPath));
    if (!mainPath.empty() && ensure_utf16_file(normalised_path(mainPath))) {
        mainPath_ = normalised_path(mainPath);
        profilesDir_ = normalised_path(profilesDir);
    } else {
        mainPath_.clear();
        profilesDir_.clear();
    }
    OpenConfig(mainPath_);
    profileName_ = GetText(L"PROFILE", L"name", std::wstring());
    SetText(L"PROFILE", L"name", profileName_);
}

bool SettingsStore::OpenConfig(const std::wstring& path) {
    currentPath_ = normalised_path(path);
    recover_settings_file(currentPath_);
    config_ = std::make_shared<Tools::Config>(currentPath_);
    if (currentPath_.empty())
        return true;
    return config_->IsRead() && ensure_utf16_file(currentPath_);
}

bool SettingsStore::Reload() {
    // The old model's unsaved changes would otherwise be written over the file that has
    // just replaced it (an imported settings file) when the model is released.
    config_->DiscardChanges();
    config_ = std::make_shared<Tools::Config>(currentPath_);
    if (!config_->IsRead())
        return false;
    return !HasFile() || ensure_utf16_file(currentPath_);
}

namespace {
SettingsLoadedHook g_settingsLoaded = nullptr;
}  // namespace

SettingsLoadedHook set_settings_loaded_hook(SettingsLoadedHook hook) {
    const SettingsLoadedHook previous = g_settingsLoaded;
    g_settingsLoaded = hook;
    return previous;
}

void SettingsStore::LoadAll(bool reset) {
    LoadGlobalOptions(reset);
    LoadGlobals(reset);
    LoadInstrument();
    LoadLogSettings();
    LoadAllSensors(reset);
    LoadMachineSettings(reset);
    LoadBearings(reset);
    LoadAllDcSensors(reset);
    LoadAllTachoSensors(reset);
    LoadModuleSettings(reset);
    LoadRecordSource();
    LoadSpecSettings(reset);
    LoadRunupGlobals(reset);
    LoadRecentBearings();
    LoadTevra(reset);
    LoadPomur(reset);
    LoadBalancerUnits(reset);
    LoadMultiplexer();
    LoadPhaseShiftFrequencies();
    LoadSpeedCheck(reset);
    LoadWavExport(reset);
    LoadUltrasound(reset);
    LoadIrCamera(reset);
    LoadStethoscope(reset);
    LoadKeyShortcuts(reset);
    LoadMca(reset);
    LoadLongTermAverage();
    if (g_settingsLoaded != nullptr)
        g_settingsLoaded();
}

bool SettingsStore::SaveAll() {
    if (!HasFile())
        return false;
    DeferredSave once(*this);
    SaveGlobalOptions();
    SaveGlobals();
    SaveInstrument();
    SaveLogSettings();
    SaveAllSensors();
    SaveMachineSettings();
    SaveBearings();
    SaveAllDcSensors();
    SaveAllTachoSensors();
    SaveModuleSettings();
    SaveRecordSource();
    SaveSpecSettings();
    SaveRunupGlobals();
    SaveRecentBearings();
    SaveTevra();
    SavePomur();
    SaveBalancerUnits();
    SaveMultiplexer();
    SavePhaseShiftFrequencies();
    SaveSpeedCheck();
    SaveWavExport();
    SaveUltrasound();
    SaveIrCamera();
    SaveStethoscope();
    SaveKeyShortcuts();
    SaveMca();
    return once.Commit();
}

bool SettingsStore::LoadFile(const std::wstring& path, bool reset) {
    return LoadOtherFile(path, reset) != OtherFile::Missing;
}

SettingsStore::OtherFile SettingsStore::LoadOtherFile(const std::wstring& path, bool reset) {
    recover_settings_file(path);
    if (!r6600::path_exists(path))
        return OtherFile::Missing;
    const std::wstring previousPath = currentPath_;
    const std::shared_ptr<Tools::Config> previousConfig = config_;
    const bool opened = OpenConfig(path);
    if (opened)
        LoadAll(reset);
    currentPath_ = previousPath;
    config_ = previousConfig;
    return opened ? OtherFile::Loaded : OtherFile::Unusable;
}

void SettingsStore::LoadAtStart() {
    // The engine's disc exchange hangs on "use flash", which must be known before the disc
    // is looked for.
    if (is_engine_build())
        instrument_globals().useFlash =
            GetBool(L"globals", L"use flash", InstrumentGlobals().useFlash);
    const std::wstring disc = instrument_disc_path();
    if (!disc.empty() && !mainPath_.empty()) {
        const std::wstring discConfig = r6600::path_join(disc, r6600::kSettingsFile);
        if (r6600::is_file(discConfig)) {
            ProgramLog().Log(0, L"importing config");
            if (r6600::replace_file_safe(discConfig, mainPath_, nullptr) == r6600::NoError) {
                r6600::remove_file(discConfig, nullptr);
                Reload();
            }
        }
    }
    LoadAll(true);
    LoadBatteryLevels();
    if (!disc.empty()) {
        const std::wstring extras = r6600::path_join(disc, r6600::kSettingsImportFile);
        if (r6600::is_file(extras)) {
            ProgramLog().Log(0, L"Loading kt7ex.cfg");
            // A file that could not be read stays on the disc for the user to see.
            if (LoadOtherFile(extras, false) != OtherFile::Loaded) {
                ProgramLog().Log(0, L"kt7ex.cfg could not be read");
            } else if (SaveAll()) {
                r6600::remove_file(extras, nullptr);
            } else {
                // Deleting it now would lose the merge: the values live only in memory.
                ProgramLog().Log(0, L"kt7ex.cfg could not be saved into the settings");
            }
        }
    }
}

// --- Profiles ----------------------------------------------------------------------------

bool SettingsStore::SwitchProfile(const std::wstring& name) {
    const std::shared_ptr<Tools::Config> mainConfig = config_;
    if (!name.empty()) {
        // Only a profile file that is there: opening a missing one would create it empty,
        // and its "load" would quietly reset nothing but the profile name.
        const std::wstring path = ProfilePath(name);
        recover_settings_file(path);
        if (path.empty() || !utils::is_regular_file(path))
            return false;
        if (!OpenConfig(path)) {
            currentPath_ = mainPath_;
            config_ = mainConfig;
            return false;
        }
        LoadAll(false);
    } else {
        OpenConfig(std::wstring());
        LoadAll(true);
    }
    currentPath_ = mainPath_;
    config_ = mainConfig;
    SetProfileName(name);
    SaveAll();
    return true;
}

bool SettingsStore::SaveToProfile(const std::wstring& name) {
    const std::wstring path = ProfilePath(name);
    if (path.empty())
        return false;
    r6600::ensure_dir(profilesDir_);
    const std::shared_ptr<Tools::Config> mainConfig = config_;
    const bool opened = OpenConfig(path);
    if (opened)
        SaveAll();
    currentPath_ = mainPath_;
    config_ = mainConfig;
    return opened;
}

bool SettingsStore::SaveCurrentProfile() {
    if (profileName_.empty())
        return false;
    return SaveToProfile(profileName_);
}

void SettingsStore::SetProfileName(const std::wstring& name) {
    profileName_ = name;
    SetText(L"PROFILE", L"name", profileName_);
    SaveFileIfDue();
}

std::wstring SettingsStore::ProfilePath(const std::wstring& name) const {
    // The name is typed by the user: it must stay one plain file name in the directory.
    if (profilesDir_.empty() || name.find(L'\0') != std::wstring::npos ||
        !r6600::is_valid_file_name(name))
        return std::wstring();
    return r6600::path_join(profilesDir_, name + L".cfg");
}

// --- Typed values ------------------------------------------------------------------------

bool SettingsStore::GetBool(const std::wstring& section, const std::wstring& key, bool def) const {
    return config_->GetBool(section, key, def);
}

void SettingsStore::SetBool(const std::wstring& section, const std::wstring& key, bool value) {
    config_->SetValue(section, key, value ? L"on" : L"off");
}

int32_t SettingsStore::GetInt(const std::wstring& section, const std::wstring& key,
                              int32_t def) const {
    return config_->GetInt(section, key, def);
}

void SettingsStore::SetInt(const std::wstring& section, const std::wstring& key, int32_t value) {
    config_->SetInt(section, key, value);
}

uint32_t SettingsStore::GetUInt(const std::wstring& section, const std::wstring& key,
                                uint32_t def) const {
    return config_->GetUInt(section, key, def);
}

void SettingsStore::SetUInt(const std::wstring& section, const std::wstring& key, uint32_t value) {
    config_->SetUInt(section, key, value);
}

float SettingsStore::GetFloat(const std::wstring& section, const std::wstring& key,
                              float def) const {
    return config_->GetFloat(section, key, def);
}

void SettingsStore::SetFloat(const std::wstring& section, const std::wstring& key, float value) {
    config_->SetFloat(section, key, value);
}

double SettingsStore::GetDouble(const std::wstring& section, const std::wstring& key,
                                double def) const {
    return config_->GetDouble(section, key, def);
}

void SettingsStore::SetDouble(const std::wstring& section, const std::wstring& key, double value) {
    config_->SetDouble(section, key, value);
}

int32_t SettingsStore::GetEnum(const std::wstring& section, const std::wstring& key, int32_t def,
                               int32_t count) const {
    const int32_t value = config_->GetInt(section, key, def);
    return value < 0 || value >= count ? 0 : value;
}

uint32_t SettingsStore::GetColour(const std::wstring& section, const std::wstring& key,
                                  uint32_t def) const {
    uint32_t rgb = def;
    parse_rgb_text(config_->GetValue(section, key, std::wstring()), rgb);
    return rgb;
}

void SettingsStore::SetColour(const std::wstring& section, const std::wstring& key, uint32_t rgb) {
    config_->SetValue(section, key, rgb_text(rgb));
}

std::wstring SettingsStore::GetText(const std::wstring& section, const std::wstring& key,
                                    const std::wstring& def) const {
    return config_->GetValue(section, key, def);
}

void SettingsStore::SetText(const std::wstring& section, const std::wstring& key,
                            const std::wstring& text) {
    config_->SetText(section, key, text);
}

void SettingsStore::GetUtf8Text(const std::wstring& section, const std::wstring& key, char* field,
                                std::size_t size) const {
    const std::wstring text = config_->GetValue(section, key, std::wstring());
    if (!text.empty())
        copy_utf8_to_field(platform::to_utf8(text), field, size);
}

void SettingsStore::SetUtf8Text(const std::wstring& section, const std::wstring& key,
                                const char* field, std::size_t size) {
    std::string_view bytes(field, size);
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string_view::npos)
        bytes = bytes.substr(0, zero);
    config_->SetText(section, key, platform::from_utf8(bytes));
}

void SettingsStore::LoadUnit(r6600::Unit& unit, const std::wstring& section,
                             const std::wstring& prefix) const {
    const int32_t type = GetInt(section, prefix + L"UnitId", unit.GetType());
    const int32_t unitPrefix = GetInt(section, prefix + L"Prefix", unit.GetPrefix());
    const int32_t codePage = GetInt(section, prefix + L"UserUnit Code Page", unit.GetCodePage());
    const std::wstring text = GetText(section, prefix + L"UserUnit", std::wstring());
    std::array<char, r6600::Unit::kUserTextBytes> user = unit.GetUserBytes();
    if (!text.empty())
        unit_user_bytes(text, codePage, user);
    unit = r6600::Unit::FromFields(unit.GetSize(), type, unitPrefix, user, codePage);
}

void SettingsStore::SaveUnit(const r6600::Unit& unit, const std::wstring& section,
                             const std::wstring& prefix) {
    SetInt(section, prefix + L"UnitId", unit.GetType());
    SetInt(section, prefix + L"Prefix", unit.GetPrefix());
    std::wstring text;
    const std::string user(unit.GetUserText());
    if (!r6600::to_wide(user.c_str(), unit.GetCodePage(), text))
        text.clear();
    SetText(section, prefix + L"UserUnit", text);
    SetInt(section, prefix + L"UserUnit Code Page", unit.GetCodePage());
}

void SettingsStore::LoadSensor(const std::wstring& section, r6600::AcSensorSettings& sensor) const {
    sensor.icp = GetBool(section, L"ICP", sensor.icp);
    sensor.sensitivity = GetFloat(section, L"sensitivity", sensor.sensitivity);
    sensor.positionAngle = GetFloat(section, L"angle", sensor.positionAngle);
    sensor.gapChannel = config_->GetByte(section, L"gap channel", sensor.gapChannel);
    GetUtf8Text(section, L"name", sensor.name.data(), sensor.name.size());
    LoadUnit(sensor.unit, section, std::wstring());
}

void SettingsStore::SaveSensor(const std::wstring& section, const r6600::AcSensorSettings& sensor) {
    SetFloat(section, L"sensitivity", sensor.sensitivity);
    SetBool(section, L"ICP", sensor.icp);
    SetFloat(section, L"angle", sensor.positionAngle);
    SetInt(section, L"gap channel", sensor.gapChannel);
    SetUtf8Text(section, L"name", sensor.name.data(), sensor.name.size());
    SaveUnit(sensor.unit, section, std::wstring());
}

SettingsStore& settings_store() {
    static SettingsStore store;
    return store;
}
