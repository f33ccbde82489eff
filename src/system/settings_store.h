#pragma once
// SettingsStore: the one owner of the instrument settings file "KT7.cfg". It keeps the
// path of the main file and of the profiles directory, holds the Tools::Config of the file
// that is current, and moves every setting between that configuration and the setting
// variables of the program: InstrumentGlobals, the channel and module records of
// Instrument, the program log's level and switches, and the records of the feature modules
// (system/settings_records.h, the speed check, the multiplexer, the run-up limits).
//
// Values. The store's own accessors write flags as "on"/"off", numbers in decimal, floats
// and doubles with "%f"; groups that use the configuration's selected-section writers
// write their flags as "1"/"0". Both forms read back the same. Every read takes a default:
// in a load with reset the built-in default of the key, otherwise the variable's current
// value, so that a partial file (an import, a profile) changes only the keys it holds.
// Enumerations outside 0 .. n-1 load as 0; a colour needs three numbers 0 to 255.
//
// Files. The current file is the main file except inside LoadFile, SwitchProfile and
// SaveToProfile, which make another file current for one load or save and always make the
// main file current again. An empty current path means no file: loads see only defaults
// and saves write nothing. Every group save writes the file at its end unless it runs
// inside SaveAll (or another save over all channels), which writes it once; a save that
// changed no value leaves the file untouched. The two most-recently-used lists (phase-
// shift frequencies, recently used bearings) are read and written only while the main
// file is current.
//
// Start: Init, LoadLogSettings (so the program log knows its level before it opens), then
// LoadAtStart, which imports "KT7.cfg" and "kt7ex.cfg" from the instrument disc, loads
// everything with reset and reads the battery levels.
//
// Threads: the user-interface thread only; no lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/ac_sensor_settings.h"
#include "core/unit.h"
#include "system/config.h"

struct SignalSourceSettings;

class SettingsStore {
  public:
    // Capacities of the most-recently-used lists.
    static constexpr std::size_t kRecentBearings = 10;
    static constexpr std::size_t kPhaseShiftFrequencies = 5;

    // No file: an empty configuration, every load gives defaults.
    SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // --- Files -------------------------------------------------------------------------

    // Makes the main file a UTF-16 settings file (creating it holding only FF FE, or
    // converting a file without the mark); without success both paths stay empty and the
    // store works without a file. Then opens it and reads the profile name ("PROFILE",
    // "name"), writing it back so that the key exists.
    void Init(const std::wstring& mainPath, const std::wstring& profilesDir);
    // Makes the path current with a new configuration read from it; a missing file is
    // created empty. False when an existing file cannot be read (the configuration then
    // writes nothing over it) or made a UTF-16 file. An empty path gives an empty
    // configuration without a file (true).
    bool OpenConfig(const std::wstring& path);
    // Reads the current file again into a new configuration, whatever its time; changes
    // not yet saved are dropped. False as OpenConfig.
    bool Reload();
    std::shared_ptr<Tools::Config> GetConfig() const { return config_; }

    // Loads every section (the order of the file's users: globals, channels, modules,
    // features). Reset: missing keys take their built-in defaults.
    void LoadAll(bool reset);
    // Writes every section from the variables, then the file once (only when a value
    // changed). True when the file holds the values afterwards; false without a current
    // file or when the file could not be written.
    bool SaveAll();
    // Loads every section from another file, then makes the previous file current again.
    // False, nothing changed, when the file does not exist.
    bool LoadFile(const std::wstring& path, bool reset);

    // Start-up imports from the instrument disc (instrument_disc_path): a "KT7.cfg" there
    // replaces the main file and is deleted; then LoadAll with reset and the battery
    // levels; then a "kt7ex.cfg" there is loaded without reset, saved into the main file
    // and deleted once the main file holds it (a "kt7ex.cfg" that cannot be read as a
    // settings file, or whose merge could not be saved, stays and is merged again at the
    // next start).
    void LoadAtStart();

    // --- Profiles ----------------------------------------------------------------------

    // Loads the profile (keys it lacks keep their values) or, with an empty name, the
    // built-in defaults, and saves the result as the main settings. The name is stored as
    // the profile name. False, with nothing loaded, stored or written, when the profile is
    // no regular file of the profiles directory or cannot be read.
    bool SwitchProfile(const std::wstring& name);
    // Writes all settings (without the two lists of the main file) into the profile file,
    // creating the profiles directory when needed. False when the name gives no profile
    // path (empty, or not a single valid file name) or the file cannot be opened.
    bool SaveToProfile(const std::wstring& name);
    // SaveToProfile of the stored profile name; false when it is empty.
    bool SaveCurrentProfile();
    // Stores the name and writes "PROFILE"/"name".
    void SetProfileName(const std::wstring& name);
    const std::wstring& GetProfileName() const { return profileName_; }
    // profiles directory/name".cfg"; empty when the directory is empty or the name is not
    // a single valid file name (r6600::is_valid_file_name: no "/" or "\", not "." or "..").
    std::wstring ProfilePath(const std::wstring& name) const;

    const std::wstring& GetMainPath() const { return mainPath_; }
    const std::wstring& GetCurrentPath() const { return currentPath_; }
    const std::wstring& GetProfilesDir() const { return profilesDir_; }

    // --- Typed values of the current configuration -------------------------------------

    bool GetBool(const std::wstring& section, const std::wstring& key, bool def) const;
    void SetBool(const std::wstring& section, const std::wstring& key, bool value);  // on/off
    int32_t GetInt(const std::wstring& section, const std::wstring& key, int32_t def) const;
    void SetInt(const std::wstring& section, const std::wstring& key, int32_t value);
    uint32_t GetUInt(const std::wstring& section, const std::wstring& key, uint32_t def) const;
    void SetUInt(const std::wstring& section, const std::wstring& key, uint32_t value);
    float GetFloat(const std::wstring& section, const std::wstring& key, float def) const;
    void SetFloat(const std::wstring& section, const std::wstring& key, float value);
    double GetDouble(const std::wstring& section, const std::wstring& key, double def) const;
    void SetDouble(const std::wstring& section, const std::wstring& key, double value);
    // A number outside 0 .. count-1 gives 0; a missing or unreadable value the default.
    int32_t GetEnum(const std::wstring& section, const std::wstring& key, int32_t def,
                    int32_t count) const;
    // "%d;%d;%d" red, green, blue; red in the low byte.
    uint32_t GetColour(const std::wstring& section, const std::wstring& key, uint32_t def) const;
    void SetColour(const std::wstring& section, const std::wstring& key, uint32_t rgb);
    std::wstring GetText(const std::wstring& section, const std::wstring& key,
                         const std::wstring& def) const;
    void SetText(const std::wstring& section, const std::wstring& key, const std::wstring& text);
    // A non-empty value converted to UTF-8 into the byte field (at most size - 1 bytes, cut
    // at a whole character, zero-terminated); an empty one leaves the field.
    void GetUtf8Text(const std::wstring& section, const std::wstring& key, char* field,
                     std::size_t size) const;
    // The field's UTF-8 text (up to its first zero) as wide text.
    void SetUtf8Text(const std::wstring& section, const std::wstring& key, const char* field,
                     std::size_t size);
    // The four unit keys after the name prefix ("" or a word and a blank): "UnitId",
    // "Prefix", "UserUnit Code Page", then "UserUnit" converted into that code page (at
    // most 19 bytes); an empty "UserUnit" keeps the unit's text.
    void LoadUnit(r6600::Unit& unit, const std::wstring& section, const std::wstring& prefix) const;
    // "UnitId", "Prefix", "UserUnit", "UserUnit Code Page".
    void SaveUnit(const r6600::Unit& unit, const std::wstring& section, const std::wstring& prefix);
    // An AC sensor record: "ICP", "sensitivity", "angle", "gap channel", "name" and the
    // unit; saved as "sensitivity", "ICP", "angle", "gap channel", "name", unit.
    void LoadSensor(const std::wstring& section, r6600::AcSensorSettings& sensor) const;
    void SaveSensor(const std::wstring& section, const r6600::AcSensorSettings& sensor);

    // --- Groups ------------------------------------------------------------------------
    // Loads with a reset flag put the group's variables back to their built-in defaults
    // first; saves write the group and then the file (see above).

    void LoadGlobals(bool reset);  // "globals": display and units
    void SaveGlobals();
    void LoadGlobalOptions(bool reset);  // "globals": options, CSV export; "SPEC EVALUATION"
    void SaveGlobalOptions();
    void LoadLayout();  // "globals": the screen layout
    void SaveLayout();
    void SaveFacelift(int32_t facelift, bool useRightButtons);
    void LoadRecordSource();  // "globals", "record"
    void SaveRecordSource();  // "globals" "record"
    // A chosen signal source: SaveRecordSource, and "type", "name" and "id" of "SIGNAL
    // SOURCE %d" for every module (the record or WAV file, the demo or generator name; the
    // sound-card id). Not part of SaveAll: a save before the sources are configured would
    // replace the configured ones with the modules' start state.
    void SaveSignalSource();
    void LoadInstrument();  // "INSTRUMENT"
    void SaveInstrument();
    // What Instrument::ConfigureSignalSources needs: "type" (default 0), "name" and "id"
    // (default -1) of "SIGNAL SOURCE %d" for each module, the recorder directory as the
    // records directory and its entries in case-insensitive name order. The command-line
    // record stays empty for the caller.
    SignalSourceSettings LoadSignalSources() const;
    void LoadLogSettings();  // "LOG"
    void SaveLogSettings();

    // "sensor<n>", n = AC index + 1.
    void LoadSensorOfChannel(uint32_t channel, bool reset);
    void SaveSensorOfChannel(uint32_t channel);
    void LoadAllSensors(bool reset);
    void SaveAllSensors();
    // "<base> <n>" for the records of the list, n from 1.
    void LoadSensorList(const std::wstring& base, std::span<r6600::AcSensorSettings> sensors);
    void SaveSensorList(const std::wstring& base, std::span<const r6600::AcSensorSettings> sensors);
    // "sensorDC<n>" and "tacho sensor<n>".
    void LoadDcSensor(uint32_t channel, bool reset);
    void SaveDcSensor(uint32_t channel);
    void LoadAllDcSensors(bool reset);
    void SaveAllDcSensors();
    void LoadTachoSensor(uint32_t channel, bool reset);
    void SaveTachoSensor(uint32_t channel);
    void LoadAllTachoSensors(bool reset);
    void SaveAllTachoSensors();
    void LoadMachineSettings(bool reset);  // "MACHINE SETTINGS<n>"
    void SaveMachineSettings();
    void LoadBearings(bool reset);  // "BEARING<n>"
    void SaveBearings();
    void LoadRecentBearings();  // "BEARING RECENTLY USED <n>", main file only
    void SaveRecentBearings();
    void LoadModuleSettings(bool reset);  // "meas settings", "meas settings2" ...
    void SaveModuleSettings();
    void LoadSpecSettings(bool reset);  // "SPEC SETTINGS"
    void SaveSpecSettings();
    void LoadRunupGlobals(bool reset);  // "RUNUP GLOBALS"
    void SaveRunupGlobals();
    void LoadTevra(bool reset);  // "TEVRA"
    void SaveTevra();
    void LoadPomur(bool reset);  // "POMUR"
    void SavePomur();
    void LoadBalancerUnits(bool reset);  // "BALANCER"
    void SaveBalancerUnits();
    void LoadMultiplexer();  // "MULTIPLEXER"
    void SaveMultiplexer();
    void LoadPhaseShiftFrequencies();  // "PHASE SHIFT FREQUENCIES", main file only
    void SavePhaseShiftFrequencies();
    void LoadSpeedCheck(bool reset);  // "SPEED CHECK"
    void SaveSpeedCheck();
    void LoadWavExport(bool reset);  // "Wav Export"
    void SaveWavExport();
    void LoadUltrasound(bool reset);  // "ULTRASOUND", "Ultrasound Sensor"
    void SaveUltrasound();
    void LoadIrCamera(bool reset);  // "IR CAMERA"
    void SaveIrCamera();
    void LoadStethoscope(bool reset);  // "STETHOSCOPE"
    void SaveStethoscope();
    void LoadKeyShortcuts(bool reset);  // "SHORTCUTS"
    void SaveKeyShortcuts();
    void LoadMca(bool reset);  // "MCA", "MCA SENSOR <n>"
    void SaveMca();
    void LoadBumpTest(bool reset);  // "BUMP TEST"
    void SaveBumpTest();
    void LoadLongTermAverage();  // "LONG TERM AVG", never written
    // "BATTERY LEVELS": read into battery_levels() and written back at once.
    void LoadBatteryLevels();

  private:
    // Switches the per-group file write off for its lifetime and writes the file once at
    // its end when it was on (SaveAll and the saves over all channels).
    class DeferredSave {
      public:
        explicit DeferredSave(SettingsStore& store)
            : store_(store), was_on_(store.saveAfterEachSection_) {
            store_.saveAfterEachSection_ = false;
        }
        ~DeferredSave() {
            try {
                Commit();
            } catch (...) {
                // The file keeps its last saved state; the values stay in memory.
            }
        }
        DeferredSave(const DeferredSave&) = delete;
        DeferredSave& operator=(const DeferredSave&) = delete;

        // Ends the deferral now: the file is written when the per-group write was on
        // (true when it holds the values afterwards); inside an outer deferral the outer
        // one writes it (true). Later calls and the destructor do nothing.
        bool Commit() {
            if (done_)
                return true;
            done_ = true;
            store_.saveAfterEachSection_ = was_on_;
            return !was_on_ || store_.SaveFileIfDue();
        }

      private:
        SettingsStore& store_;
        const bool was_on_;
        bool done_ = false;
    };

    enum class OtherFile { Missing, Unusable, Loaded };
    // LoadFile, telling also whether the file could be opened as a settings file.
    OtherFile LoadOtherFile(const std::wstring& path, bool reset);

    bool HasFile() const { return !currentPath_.empty(); }
    // Writes the file when the per-group write is on; false when a due write failed.
    bool SaveFileIfDue();
    // The lists of the main file are read and written only while it is current.
    bool MainFileIsCurrent() const;
    void LoadOneSetupBlock(uint32_t module, bool reset);
    void SaveOneSetupBlock(uint32_t module);

    std::wstring profileName_;
    std::wstring profilesDir_;
    std::wstring mainPath_;
    std::wstring currentPath_;
    std::shared_ptr<Tools::Config> config_;
    bool saveAfterEachSection_ = true;
};

// The program's one store.
SettingsStore& settings_store();

// Runs at the end of every LoadAll (the start's file, a profile, another settings file):
// what the program keeps copied from the loaded settings is copied again there. Null
// removes it; returns the hook it replaces. UI thread, as the loads.
using SettingsLoadedHook = void (*)();
SettingsLoadedHook set_settings_loaded_hook(SettingsLoadedHook hook);
