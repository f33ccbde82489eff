#pragma once
// The one instrument-wide object: how many acquisition modules the instrument has and how
// they are grouped, how many AC, DC and tacho inputs they offer, the module records with
// the sensor and measurement settings of their channels (a SensorSetupBlock each), the
// signal source of each module, and the instrument-wide lists and records that the
// settings store fills: the recently used bearings, the recently used phase-shift
// frequencies, the motor-current analysis record with its four sensors, the DC-input
// options and the record source.
//
// Channels are addressed by a global index: AC index a is channel a mod acPerModule of
// module a / acPerModule, DC index d channel d mod dcPerModule of module d / dcPerModule,
// tacho index t the tacho of module t. A module number at or beyond moduleCount falls back
// to module 0 unless an operation says it answers none; without modules every lookup
// answers null.
//
// The DC and tacho inputs exist on every module when the multiplexer setting "dc and tacho
// multiplexed" (instrument/port_settings.h) is on, otherwise once per group of modules.
//
// Record redirection: the channel records of a module that replays a record (source type
// 1) are those of its RecordPlayer; such a module without a player has none, and its
// inputs count as disabled. The "Raw" operations always answer from the module's setup.
// Record and WAV files are opened through the registered source factory
// (instrument/source_factory.h); without one they cannot be opened.
//
// Log lines go to the log sink (core/log_sink.h).
//
// There is one instance (instrument()), never copied. It has no lock: it is changed on the
// user-interface thread while no measurement runs, and the device and processor threads
// only read it during a run. Record pointers handed out stay valid until the next InitCnt
// or source change.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "instrument/module_board_status.h"
#include "instrument/motor_current_settings.h"
#include "instrument/recent_bearing_list.h"
#include "instrument/record_player_port.h"
#include "instrument/wav_file_reader_port.h"
#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/multi_edit_marks.h"
#include "core/param_violation.h"
#include "core/tacho_sensor_settings.h"
#include "core/unit.h"
#include "core/value_with_unit.h"
#include "params/bearing_definition.h"
#include "params/data_cell_type_param.h"
#include "params/iso_machine_class.h"
#include "params/params_conditions.h"
#include "params/sensor_setup_block.h"

// The default sensors of motor-current analysis: three current clamps (ICP off, 10 mV/A)
// and one accelerometer (ICP on, 100 mV/g).
std::array<r6600::AcSensorSettings, 4> default_mca_sensors();

// What Instrument::ConfigureSignalSources reads: the program's start fills it from the
// settings, the command line and the program's directories (they sit above this library).
struct SignalSourceSettings {
    // "SIGNAL SOURCE %d" of one module: "type", "name", "id".
    struct Module {
        int32_t type = 0;
        std::wstring name;
        int32_t id = -1;
    };
    std::vector<Module> modules;     // module 0 first; modules beyond the list keep their source
    std::wstring commandLineRecord;  // the "record:" option; empty when not given
    std::wstring recordsDir;         // where records are replayed from
    // The entries of recordsDir in the order they are tried when no board can be used
    // (asked only then); none when empty.
    std::function<std::vector<std::wstring>()> listRecords;
};

namespace InitChannelsCnt {
// Logs "InitChannelsCnt::InitCnt %d %d". With exactly one module, acCount and dcCount of
// 1 to 3 become the inputs per module (any other value 4); with several modules they stay
// 4. The channel totals are written into the table of allowed measurement settings, every
// module stores the two arguments as its counts, and the ICP flags of the AC inputs from
// acCount to 3 are cleared in the setups.
void InitCnt(int32_t acCount, int32_t dcCount);
}  // namespace InitChannelsCnt

// The four speed information words of a module (InstrumentModule::speedInfo): the speed
// (Hz) as a double in the first two (low word first), 1 in the third when the speed is
// given (0 otherwise), 0 in the fourth.
std::array<int32_t, 4> speed_info_words(double speedHz, bool given);

// One acquisition module.
class InstrumentModule {
  public:
    static constexpr int32_t kSourceHardware = 0;
    static constexpr int32_t kSourceRecord = 1;
    static constexpr int32_t kSourceDemo = 2;
    static constexpr int32_t kSourceGenerator = 3;
    static constexpr int32_t kSourceWav = 4;
    static constexpr int32_t kSourceSoundCard = 5;
    static constexpr int32_t kSourceMath = 6;

    int32_t sourceType = kSourceHardware;  // what feeds the module
    int32_t acCount = 4;                   // AC inputs of this module
    int32_t dcCount = 4;                   // DC inputs of this module
    int32_t positionInGroup = 0;           // index mod group size
    int32_t groupIndex = 0;                // index / group size
    int32_t index = 0;
    int32_t soundCardId = -1;  // the sound-card device of source type 5
    std::wstring name;         // the demo data or generator name of source types 2 and 3
    // The sensor and measurement settings of the module's channels.
    r6600::SensorSetupBlock setup = r6600::default_sensor_block();
    // The board's live state; attached by the devices on first use (owned).
    std::unique_ptr<ModuleBoardStatus> boardStatus;
    std::unique_ptr<RecordPlayer> recordPlayer;  // source type 1 only (owned); may be null
    uint64_t runStamp = 0;                       // cleared by ClearModulesState
    // The speed that the screens or the online unit give the run (SetModulesSpeedInfo,
    // ResetSpeedInfo), packed by speed_info_words.
    std::array<int32_t, 4> speedInfo{};
    // The roller diameter of the set being measured (SetModulesSetInfo); empty otherwise.
    r6600::ValueWithUnit setInfo;
    double speed = 0.0;
    WavFileReader* wavReader = nullptr;  // source type 4: the instrument's reader (not owned)
    int32_t startMode = 0;               // the run mode set before a start
    // The run-time copy of the board settings (setup.trigger), refreshed by UpdateModules.
    // The instrument writes its trigger mode (3 level trigger on one input, 4 balancer),
    // the run flag (the record's `trigger` field), the trigger level (thresholdLevel) and
    // the trigger channel (thresholdChannel).
    r6600::MeasTriggerSettings runBoard;
    int32_t bumpFlag = 0;
    // The ICP flags of the four AC inputs as last sent to the board (owned); null when
    // none were kept.
    std::unique_ptr<std::array<uint8_t, 4>> icpSnapshot;
    // Whether each AC and DC input was already used by a measurement of the module screen
    // that is open (1) or not yet (0); a first use counts as a change of sensor.
    std::array<uint8_t, 4> acChannelUse{};
    std::array<uint8_t, 4> dcChannelUse{};
    // How replayed records start at the next run: 0 continue, 1 from the beginning, 2 the
    // last reading again.
    int32_t recordStartMode = 0;
    // What the parameter lists of measurement definitions know of the module's tacho input
    // (its lowest measured speed); refreshed by Instrument::GetChannelSetup, whose records
    // point here.
    r6600::BoardDescription boardDescription;

    // The source setters; each closes and frees a record player the module had.
    void SetHardwareSource();
    // Source type 1 with the player (null: none yet).
    void SetRecordSource(std::unique_ptr<RecordPlayer> player);
    void SetDemoSource(const std::wstring& dataName);
    void SetGeneratorSource(const std::wstring& generatorName);
    void SetWavSource(WavFileReader* reader);
    void SetSoundCardSource();
    void SetMathSource();
    void ClosePlayer();

    // The channel records of channel 0 to 3 with record redirection; null outside or for
    // a record module without player.
    r6600::AcSensorSettings* GetInputRecord(uint32_t channel);
    r6600::DcSensorSettings* GetDcRecord(uint32_t channel);
    r6600::TachoSensorSettings* GetTachoRecord();
    // True when the tacho record (redirection applies; none: false) has pulses per rotation
    // that is no whole number from 0 to 2^32.
    bool HasInvalidTachoPulses();
    // AC input 0 to 3 is enabled (used): always unless the module replays a record, then
    // as the record says (no player: never). Channel 4 or more: never.
    bool IsInputEnabled(uint32_t channel) const;

    // The four ICP flags (redirection applies; none without a record: zeros).
    std::array<uint8_t, 4> GetIcpFlags();
    // The speed (Hz) held in the first two words of speedInfo: the speed of a reading whose
    // measured speed is 0. 0 when none is held (not above 0, or not a number).
    double GetNominalSpeed() const;
    // True without a snapshot or when an ICP flag of the setup differs from it.
    bool IcpChanged() const;
};

class Instrument {
  public:
    static constexpr std::size_t kRecentBearingsCapacity = r6600::RecentBearingList::kCapacity;
    static constexpr std::size_t kPhaseShiftFrequenciesCapacity = 5;

    // No modules, 4 AC and 4 DC inputs per module, the default MCA sensors, empty lists.
    Instrument();
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    // Recently used bearings and phase-shift frequencies, oldest first.
    r6600::RecentBearingList bearings;
    std::vector<double> phaseShiftFrequencies;
    std::array<r6600::AcSensorSettings, 4> mcaSensors;
    MotorCurrentSettings mca;
    uint32_t moduleCount = 0;
    uint32_t groupSize = 0;  // modules in one group
    uint32_t acPerModule = 4;
    uint32_t dcPerModule = 4;
    std::vector<InstrumentModule> modules;
    // Set by the board discovery when no measuring board can be used: ConfigureSignalSources
    // then falls back to a record.
    bool hardwareMissing = false;
    // Section "INSTRUMENT": the DC inputs measure a current in mA (over the resistor)
    // instead of a voltage in mV.
    bool dcInputInMilliamps = false;
    double dcInputResistorOhm = 250.0;
    // Section "globals", key "record": "live" for the measuring hardware, otherwise the
    // name of the record whose data are replayed.
    std::wstring recordSource = L"live";
    // The instrument-wide WAV reader (owned); module 0 plays it as source type 4.
    std::unique_ptr<WavFileReader> wavReader;
    // The brand edition: 0 none, 1 to 6 the editions of core/app_constants.h.
    uint8_t brand = 0;
    // The machine's processor name and manufacturer with model, read once at construction
    // through the installed queries (set_machine_identity_queries); empty when a query is
    // missing or fails.
    std::wstring processorName;
    std::wstring computerModel;
    // The directory whose volume takes the recordings (the data directory, set at the
    // start). While it is empty the channel set carries no recording check.
    std::wstring recordingDirectory;

    // --- Counts and modules ---

    // Logs "Instrument::InitCnt %d %d"; for the current counts only "Instrument::InitCnt
    // same as before". Otherwise rebuilds the module array: default modules numbered
    // within their groups (a group size of 0 counts as 1), 4 AC and 4 DC inputs each, the
    // channel totals written into the table of allowed measurement settings. An
    // allocation failure throws std::bad_alloc and keeps the old modules.
    void InitCnt(uint32_t groupSize, uint32_t moduleCount);

    // moduleCount when DC and tacho inputs are multiplexed, else groupSize.
    uint32_t GetDcAndTachoModuleCount() const;
    uint32_t GetAcChannelCount() const { return acPerModule * moduleCount; }
    uint32_t GetDcChannelCount() const { return dcPerModule * GetDcAndTachoModuleCount(); }
    uint32_t GetTachoChannelCount() const { return GetDcAndTachoModuleCount(); }

    // Module n, or null when n >= moduleCount.
    InstrumentModule* GetModule(uint32_t n);
    // The module of the definition's board, or null when there is none.
    InstrumentModule* GetModuleOfDefinition(const r6600::DataCellTypeParam& definition);
    // The setup block and the board settings of module n (module 0 when n is out of
    // range); null without modules.
    r6600::SensorSetupBlock* GetModuleSetup(uint32_t n);
    r6600::MeasTriggerSettings* GetBoardSettings(uint32_t n);
    // The setup blocks of all modules, in module order.
    std::vector<r6600::SensorSetupBlock*> GetAllModuleSetups();
    // block becomes a chain of copies of the modules' setup blocks, one per module.
    void GetSensorSetup(r6600::SensorSetupBlock& block);
    // Module n's setup becomes a copy of block (with its chain); ignored out of range.
    void SetModuleSetup(uint32_t n, const r6600::SensorSetupBlock& block);
    // The start mode and the run-time board settings of module n; null out of range.
    int32_t* GetStartMode(uint32_t n);
    r6600::MeasTriggerSettings* GetRunBoard(uint32_t n);
    // Re-initialises every module's board status before a start.
    void ResetBoardStatuses();

    // --- Sensor records by global index ---

    r6600::AcSensorSettings* GetInputRecord(uint32_t a);
    r6600::AcSensorSettings* GetInputRecordRaw(uint32_t a);
    r6600::DcSensorSettings* GetDcRecord(uint32_t d);
    r6600::DcSensorSettings* GetDcRecordRaw(uint32_t d);
    r6600::TachoSensorSettings* GetTachoRecord(uint32_t t);
    r6600::TachoSensorSettings* GetTachoRecordRaw(uint32_t t);
    // The bearing of AC index a and its machine values (machine group in option1,
    // foundation in option2), from the setup; null when the module is out of range or the
    // channel is 4 or more.
    r6600::ChannelBearing* GetChannelRecord(uint32_t a);
    r6600::ChannelOption* GetChannelOptions(uint32_t a);
    // The options of the definition's first channel; null without one or out of range.
    r6600::ChannelOption* GetChannelOptionsOfDefinition(const r6600::DataCellTypeParam& definition);
    // The ISO machine class kept in those options (group, foundation); false, leaving out
    // as it is, without them.
    bool GetIsoClassOfDefinition(const r6600::DataCellTypeParam& definition,
                                 r6600::IsoMachineClass& out);
    // The first record that exists over all AC, DC or tacho indexes; null when none does.
    r6600::AcSensorSettings* GetFirstInputRecord();
    r6600::DcSensorSettings* GetFirstDcRecord();
    r6600::TachoSensorSettings* GetFirstTachoRecord();

    // Copies into index a or d (a record module hands it to its player). Ignored for a
    // null record, a module out of range or a channel of 4 or more.
    void SetInputRecord(uint32_t a, const r6600::AcSensorSettings* record);
    void SetDcRecord(uint32_t d, const r6600::DcSensorSettings* record);
    void SetInputRecordRaw(uint32_t a, const r6600::AcSensorSettings* record);
    void SetDcRecordRaw(uint32_t d, const r6600::DcSensorSettings* record);
    // The tacho of module n (ignored out of range or for null).
    void SetTachoRecord(uint32_t n, const r6600::TachoSensorSettings* record);
    void SetTachoRecordRaw(uint32_t n, const r6600::TachoSensorSettings* record);
    void SetChannelRecord(uint32_t a, const r6600::ChannelBearing* record);
    void SetChannelOptions(uint32_t a, const r6600::ChannelOption* options);
    // Copies the record into every AC index.
    void SetAllInputRecords(const r6600::AcSensorSettings* record);

    // A new conditions record for the parameter lists of measurement definitions, filled
    // with every channel of the instrument (redirection applies), the unit system, the
    // number and unit display settings and the per-module counts. Context 3 for the
    // online data buffers, 4 otherwise. With a recording directory its recording check
    // answers the space left there (recording_capacity).
    std::shared_ptr<r6600::DataCellTypeParam::ParamsConditions> GetChannelSetup(bool forOnline);

    // --- Channels of a measurement definition ---

    // AC inputs: all AC indexes; DC and centre-line types: the DC channels; speed: the
    // tacho inputs; binary input: 8; otherwise 0.
    uint32_t GetDefinitionChannelCount(const r6600::DataCellTypeParam& definition);
    // The sensor units of the definition's AC channels, then DC channels (channels without
    // a record left out), then Hz per tacho channel.
    std::vector<const r6600::Unit*> GetDefinitionUnits(const r6600::DataCellTypeParam& definition);
    // 0 when the definition has no unit or no channel with one; else the largest
    // integration order from a channel's unit to the definition's.
    int32_t GetDefinitionIntegrationOrder(const r6600::DataCellTypeParam& definition);
    // Corrects the definition to the sensors of the channels it uses (a unit none of them
    // can give is replaced) and to the table of allowed settings. With refused, what the
    // settings broke before they were corrected is appended there, one violation each.
    void FitDefinitionToChannels(r6600::DataCellTypeParam& definition,
                                 const r6600::MeasParamLimits* limits,
                                 std::vector<r6600::ParamViolation>* refused = nullptr);
    int32_t GetDefinitionBoard(const r6600::DataCellTypeParam& definition) const;

    // --- Unit questions about one AC channel ---

    // The channel's sensor measures a current.
    bool IsCurrentChannel(uint32_t a);
    // False without a record; kind 0 when the unit converts to mm/s with an order of 0 or
    // more, else kind 1 when it converts so to um, else false. order receives the order.
    bool GetVibrationKind(uint32_t a, int32_t& order, int32_t& kind);
    // The first enabled input of a's module whose unit converts to velocity, else to
    // displacement; throws std::runtime_error when none does.
    uint32_t FindVibrationChannelOfModule(uint32_t a);

    // --- Flags over all inputs ---

    bool AnyIcpOn();
    // Every module keeps a copy of the ICP flags of its setup.
    void SaveIcpSnapshots();
    void DiscardIcpSnapshots();
    // The enable rule for AC index a; false when its module is out of range.
    bool IsInputEnabled(uint32_t a) const;

    // --- Source types ---

    // True when a module measures with the board; first (when given) receives its index.
    bool HasHardwareModule(uint32_t* first = nullptr) const;
    bool HasRecordModule() const;
    // True when a module replays a record or a WAV file (not the demo, generator,
    // sound-card or math sources, which stand for the measuring channels).
    bool IsReplaying() const;
    // Module 0's source type (hardware without modules).
    int32_t GetFirstSourceType() const;
    // False when a record player has left its start: read or start position not 0.
    bool AllRecordSourcesAtStart() const;
    // True when a record player was moved since it was opened.
    bool AnyRecordSourceRepositioned() const;
    // True when a module plays a record and every module's player has played its record to
    // the end.
    bool AllRecordSourcesFinished() const;
    // True when a module's tacho (redirection applies; a record module without player is
    // skipped) has pulses per rotation that is no whole number from 0 to 2^32.
    bool HasInvalidTachoPulses();
    // True when a record module plays the record of that directory and file name.
    bool FindRecordByFileNames(const std::wstring& directory, const std::wstring& fileName) const;
    RecordPlayer* FindRecordPlayer() const;
    // The player of the first module that plays a record (source type 1 with a player);
    // null when none does.
    RecordPlayer* GetRecordSource() const;
    void SetPlayerPosition(int64_t value);
    // Module n takes the player without changing its source type (ignored out of range).
    void SetModuleRecordPlayer(uint32_t n, std::unique_ptr<RecordPlayer> player);
    // The record's name, or by module 0's source: "Live" (translated), the demo or
    // generator name, the WAV file's name, "Sound Card", "Math", "???".
    std::wstring GetSourceName() const;

    // Sets every module's source from the settings; falls back to a record when no board
    // can be used.
    void ConfigureSignalSources(const SignalSourceSettings& settings);
    // Every module replays records; the record becomes the player of module 0 (one module)
    // or of the module it names. False, with every module back on the board, when it
    // cannot be opened or holds no frame.
    bool OpenRecordSource(const std::wstring& directory, const std::wstring& fileName,
                          int32_t mode);
    // The WAV file of the WAV directory feeds module 0; false (all modules on the board)
    // when it cannot be opened.
    bool OpenWavSource(const std::wstring& fileName);
    // Every module back on the board, players and the WAV reader closed and freed.
    void CloseRecordSources();
    void SetAllDemo(const std::wstring& dataName);
    void SetAllGenerator(const std::wstring& generatorName);
    void SetAllSoundCard();
    void SetAllMath();

    // --- Run-time settings written into every module before a start ---

    void SetModulesStartMode(int32_t value);
    // 1 when the board settings' start switch (`trigger`) is set, else 0.
    void SetModulesStartModeFromBoard();
    // From the board settings' trigger mode: 1 gives 5, 2 gives 4, 3 gives 3, 4 gives 7,
    // 5 gives 1, anything else 2.
    void SetModulesStartModeFromTrigger();
    void SetModulesTriggerMode(int32_t value);
    void SetModulesRunFlag(int32_t value);
    void SetModulesBumpFlag(int32_t value);
    // The negative-averaging byte of every module's trigger settings.
    void SetModulesNegativeAveraging(bool on);
    // The module of AC index channel: level trigger (mode 3) on channel mod 4 at the level.
    void SetModuleTrigger(float level, uint8_t channel);
    void SetModulesSpeed(double value);
    void SetModulesSpeedInfo(int32_t first, int32_t second, int32_t third, int32_t fourth);
    // The speed information of a set (speed_info_words) into every module.
    void SetModulesSpeedInfo(double speedHz, bool given);
    // The set's roller diameter (the speed reference of line speeds) into every module.
    void SetModulesSetInfo(const r6600::ValueWithUnit& rollerDiameter);
    // Every module's speed information from its setup's block value, not given
    // (speed_info_words).
    void ResetSpeedInfo();
    // Every module's speed source becomes a copy of block (null: none).
    void SetModulesSpeedBlock(const r6600::SpeedSourceParam* block);
    // Start mode 0 and a fresh copy of the board settings in every module; with more than
    // one module a level trigger (3) becomes 0 there and in the board settings.
    void UpdateModules();
    // The last field of every AC and DC sensor record of the setups and the run stamps
    // become 0.
    void ClearModulesState();
    // Every module's AC and DC channel-use flags become 0 (a module screen opens or goes).
    void ClearModulesChannelUse();
    // The start mode of every module that replays a record.
    void SetRecordStartMode(int32_t mode);

    // --- Settings dialogs with several channels at once ---

    // Marks each field id "same" or "differs" by comparing every existing channel with the
    // first existing one.
    void CompareInputRecords(MultiEditMarks& state);
    void CompareDcRecords(MultiEditMarks& state);
    void CompareTachoRecords(MultiEditMarks& state);
    void CompareChannelRecords(MultiEditMarks& state);
    void CompareChannelOptions(MultiEditMarks& state);
    // Copies the edited fields of `edited` into every existing channel.
    void ApplyInputRecords(const r6600::AcSensorSettings& edited, const MultiEditMarks& state);
    void ApplyDcRecords(const r6600::DcSensorSettings& edited, const MultiEditMarks& state);
    void ApplyTachoRecords(const r6600::TachoSensorSettings& edited, const MultiEditMarks& state);
    void ApplyChannelRecords(const r6600::ChannelBearing& edited, MultiEditMarks& state);
    void ApplyChannelOptions(const r6600::ChannelOption& edited, MultiEditMarks& state);

    bool IsDcInputInMilliamps() const { return dcInputInMilliamps; }

    // --- Brand edition (core/app_constants.h: the name table) ---

    uint8_t GetBrand() const { return brand; }
    // The name of the brand id ("None" for 0).
    void GetBrandName(std::string& out) const;
    // Empty for brand 0, otherwise the brand's name.
    void GetBrandText(std::wstring& out) const;
    // Brands 2 and 3, the partner editions.
    bool IsPartnerBrand() const;
    // An id below 7 that differs from the current brand is stored and logged ("Instruemnt:
    // brand: %hs"), and the "angles counting" option follows it (on for the partner
    // editions). The settings are not saved here: the brand is loaded at start before the
    // settings, and a save then would write defaults over the stored settings. Other ids
    // are ignored.
    void SetBrand(uint32_t id);
    // Logs "Instruemnt: Loading brand..."; when the file exists, its first whitespace-
    // delimited word names the brand (exact comparison; an unknown word gives 0) and
    // SetBrand follows. Without the file the brand stays.
    void LoadBrand(const std::wstring& brandFile);

    // --- The machine and the modules ---

    const std::wstring& GetProcessorName() const { return processorName; }
    const std::wstring& GetComputerModel() const { return computerModel; }
    // The measurement modules the instrument offers, as screen-module ids in launcher order:
    // 1, 3, 5, 4, (19 when facelift > 1), 8, 7, 9, 11, 12. The caller passes the "facelift"
    // setting, which lives above this library.
    std::vector<int32_t> GetModuleList(int32_t facelift) const;

  private:
    // Fills processorName and computerModel through the installed queries.
    void ReadMachineIdentity();
    // The module of a global index: the module number, or module 0 when out of range.
    InstrumentModule* ModuleOrFirst(uint32_t module);
    const InstrumentModule* ModuleOrFirst(uint32_t module) const;
    // Sets the inputs per module (see InitChannelsCnt::InitCnt).
    void InitChannels(int32_t acCount, int32_t dcCount);
    void WriteChannelTotals();
    // Closes and frees the WAV reader; no module may still play it.
    void CloseWavReader();
    friend void InitChannelsCnt::InitCnt(int32_t acCount, int32_t dcCount);
};

// The program's one instrument.
Instrument& instrument();

// How the instrument learns the machine it runs on: the utility layer above installs its
// system queries at start, before instrument() is first used. A query may throw; the text
// then stays empty. Null members (or none installed) leave the texts empty.
struct MachineIdentityQueries {
    std::wstring (*processorName)() = nullptr;
    std::wstring (*computerModel)() = nullptr;
};
void set_machine_identity_queries(const MachineIdentityQueries& queries);

// The host name as the instrument's computer name, cut to 15 characters (the export tools
// and the project screens write it).
std::wstring GetComputerNameText();
