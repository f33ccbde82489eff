#pragma once
// The instrument-wide options that are not tied to one measurement: the unit system and
// the units derived from it, the phase range and the direction in which angles are
// counted, display and route behaviour, file export, updates and project housekeeping,
// the constants of the automatic spectrum evaluation, the shortcut keys, the dB reference
// list and the default balancing setup. One global instance (instrument_globals()) that
// the settings store loads from and saves to the settings file, mostly section "globals";
// a default-constructed object holds the built-in defaults, and a copy is independent.
//
// It answers the graphs' and processors' questions about the unit system and the phase
// range through r6600::GraphPropertiesGlobals.
//
// Beside it: the instrument-wide default graph record (the spectrum graph settings of
// section "SPEC SETTINGS") with the list of parameters bound to its fields, and the free
// accessors of the unit system.
//
// Threads: loaded and edited on the user-interface thread while no measurement runs; the
// settings dialogs edit a copy and assign it back.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/graph_properties_globals.h"
#include "core/unit.h"
#include "params/balancing_setup.h"
#include "params/data_cell_graph_settings.h"
#include "params/meas_enums.h"
#include "params/param.h"

class InstrumentGlobals : public r6600::GraphPropertiesGlobals {
  public:
    // The built-in defaults. "angles counting" starts off: its default follows the brand
    // (on for the partner editions), which Instrument::SetBrand and the settings store's
    // load with reset apply.
    InstrumentGlobals() = default;

    // --- Unit system and phase ("globals") ---
    int32_t unitsType = 0;   // 1 imperial (ips, mil, fpm), anything else metric
    int32_t phaseRange = 0;  // 1 from 0 to 360 degrees, 0 from -180 to 180
    bool anglesCounting = false;
    int32_t speedUnit = 13;      // unit type; a unit of frequency
    int32_t frequencyUnit = 13;  // unit type; a unit of frequency
    double utilityFreq = 0.0;
    int32_t cascadeSpectra = 32;
    double pascalRef = 2e-05;  // reference sound pressure, Pa
    // "dB refs": entries "name:value" separated by ";"; the settings store publishes
    // them as the 0 dB reference map (core/named_values.h).
    std::wstring dbRefs;

    // --- Display and operation ("globals") ---
    double minimalCoherence = 0.0;
    bool stopIfIcpError = false;
    // The self-test module's extra pages (temperature, strobo, battery calibration) and the
    // calibration pages' fixed channel 4. Set only by the tests; no settings file loads it.
    uint8_t extendedTests = 0;
    std::wstring language = L"ENG";
    int32_t dateFormat = 0;
    int32_t dcHibernateTimeoutMin = 0;
    bool showCursorValues = false;
    bool alignGraphs = false;
    bool graphGrid = true;
    int32_t colorScheme = 0;             // 0 to 2
    int32_t buttonTextColor = 0xFFFFFF;  // RGB, red in the low byte
    std::wstring colorSchemeName;
    int32_t cursorType = 0;    // 0 or 1
    int32_t recPlaySpeed = 1;  // 0 or 1
    int32_t recPlayStart = 0;  // 0 to 3
    int32_t wavEncoding = 0;   // 0 or 1
    int32_t turnOffDisplayAfterMinutes = 5;
    bool dummy = true;
    int32_t modulOffset = 0;
    bool askSaveData = true;
    int32_t bandLines = 3;
    double bandHz = 2.0;
    bool alwaysAllChannels = false;
    bool exitButton = true;
    int32_t precisionGraph = 3;
    int32_t precisionStatus = 3;
    int32_t precisionParams = 3;
    double phaseStabilityCoef = 0.866;
    int32_t minimumStaticHeight = 0;
    int32_t minimumDynamicHeight = 0;
    bool showCursor = false;
    int32_t minimalMeasCountDownGraph = 4;
    int32_t minimalMeasCountDownGlobal = 4;
    double minimalSensorAnglesDifference = 0.5;  // sine of the angle
    int32_t zeroEnvLines = 3;
    bool remeasuring = true;
    bool enableTouchscreen = true;
    // The instrument keyboard's backlight: kept in memory only (never in the settings
    // file), so it is off after every start until the user sets it.
    bool keyboardBacklight = false;
    // The tools menu offers "Log Off" (when full screen). Memory only: the main dialog
    // clears it at every start and nothing sets it during a run.
    bool logOffOffered = false;
    int32_t screenshotOnBattery = 0;
    bool currentTimeInRecords = false;
    int32_t numHwBoards = -1;  // the board discovery uses at least 1
    std::wstring open;         // the start module: a name, optionally "/" and an argument

    // --- Route, files and updates ("globals") ---
    bool routeGraphVisibility = true;
    bool smallNumVisible = false;
    bool routeSave = true;
    bool routeForward = false;
    bool checkRouteSettings = true;
    bool checkOffRouteSettings = false;
    std::wstring updatePath;            // at most 259 characters
    int32_t obsoleteProjectSpace = 50;  // percent, 10 to 90
    int32_t obsoleteProjectDays = 30;   // at least 5
    int32_t maxUpdateFiles = 10;
    bool useFlash = true;  // the engine build: the instrument-disc exchange on or off
    // "ONLINE": the online unit's engine disables the reset device's watchdog at every stop
    // request, not only at a plain stop (1).
    bool alwaysDisableWd = false;
    bool tryExternalFlash = false;
    bool exportQuestion = false;
    int32_t extUsbDefSetup = 2;
    std::wstring csvExtension = L"csv";
    bool csvTrendFiles = false;
    bool csvInViewUnit = true;
    bool txtExport = false;
    bool virtualUseWindow = true;
    bool virtualUseStandardBmp = false;
    std::wstring virtualTitle;
    bool fastMultipleChannels = false;
    bool enableSpeedCheck = false;
    bool enableChangeSpeed = false;
    bool floatingAvg = false;

    // --- Spectrum evaluation ("SPEC EVALUATION") ---
    int32_t peakSchema = 3;
    int32_t numHarms = 10;
    int32_t speedDetectionTolerancePercent = 5;
    double speedDetectionToleranceHz = 2.0;
    double faultMinSpeedHarmToTotalCoef = 0.0;
    double unbalMaxHarmToSpeedCoef = 0.2;
    double misalParalelMinSpeed2ToSpeedCoef = 1.1;
    double bearMedianMaskHalfSizeHz = 500.0;

    // --- Kept for other parts of the program ---
    std::wstring reservedText1;
    std::wstring reservedText2;
    uint16_t reservedWord = 0;
    // The shortcut keys ("SHORTCUTS" keys "1" to "9"), each 0 to 31.
    std::vector<int32_t> shortcuts{26, 0, 0, 0, 0, 0, 0, 16, 0};
    int32_t reservedValues[4] = {-1, -1, -1, -1};
    uint8_t reservedByte = 0;
    // The template of a new balancing job; section "BALANCER" holds its units.
    r6600::BalancingSetup defaultBalancingSetup;
    bool saveIcpValues = false;

    // The "save icp values" option: while it is set, a sensor-supply fault counts only for
    // the block in which it occurs (no hold time), and the start conditions of readings
    // test it.
    bool GetStartConditionFlag() const { return saveIcpValues; }

    // With phase range 1 a negative angle gets +360, otherwise an angle above 180 gets
    // -360; one correction only (inputs are expected within -360 to 360).
    double NormalizePhase(double degrees) const;

    // Whether phase results change sign: "angles counting" of the program's record, except
    // while the instrument-wide measurement type is 12, which always counts the plain way.
    // The transforms read it on every block, on the measurement threads.
    static bool GetPhaseSignFlag();
    // --- r6600::GraphPropertiesGlobals ---
    bool IsPhase0To360() const override { return phaseRange == 1; }
    // The value type of default_graph_record().
    int GetDefaultValueType() const override;
    void GetForceUnit(r6600::Unit& out) const override;         // N
    void GetAccelerationUnit(r6600::Unit& out) const override;  // g
    // Imperial: ips; otherwise mm/s.
    void GetVelocityUnit(r6600::Unit& out) const override;
    // Imperial: mil; otherwise um.
    void GetDisplacementUnit(r6600::Unit& out) const override;

    // Sets "angles counting" (the brand change calls it).
    void SetPhaseSignFlag(bool value) { anglesCounting = value; }
    // Never set: the callers of the reading-start condition pass it beside the first flag.
    bool GetStartConditionFlag2() const { return false; }
    // True when "virtual use window" is off.
    bool IsVirtualWindowOff() const { return !virtualUseWindow; }
    // True when scheme differs from "color scheme", or when both are 2 (the named scheme)
    // and name differs from "color scheme name".
    bool ColorSchemeDiffers(int32_t scheme, const std::wstring& name) const;
    // A copy of the default balancing setup. A copy whose vibration unit is still empty
    // takes the units of the current unit system; the angle-counting field follows
    // "angles counting".
    void GetDefaultBalancingSetup(r6600::BalancingSetup& out) const;
    // Takes the six unit records of a balancing setup into the default setup.
    void SetDefaultBalancingUnits(const r6600::BalancingSetup& setup);
    // The replay of a record by the headless runner: "rec play speed" 0, "always all
    // channels" off, "fast multiple channels" on.
    void SetHeadlessDefaults();
};

// The instrument-wide measurement type (0 until something sets it). An atomic: it is read
// by the measurement threads through GetPhaseSignFlag.
extern std::atomic<int32_t> globalMeasurementType;

// The program's one record.
InstrumentGlobals& instrument_globals();

// The millisecond tick (platform::tick_count) of the last wake from stand-by, 0 after the
// start. Board commands wait until 5000 ms have passed since it. Written on the UI thread,
// read by the device threads.
std::atomic<uint32_t>& wake_tick();

// The units of the loaded unit system ("units type" of instrument_globals()).
r6600::Unit GetVelocityUnitOfSystem();       // ips or mm/s
r6600::Unit GetDisplacementUnitOfSystem();   // mil or um
void GetSurfaceSpeedUnit(r6600::Unit& out);  // fpm or m/min
// mA when the DC inputs measure a current ("INSTRUMENT", "dc input in mA"), else mV.
r6600::Unit GetDcInputUnit();

// The instrument-wide default graph record: the spectrum graph settings that new graphs
// start from.
struct DefaultGraphRecord {
    r6600::ValueTypes valueType = r6600::ValueTypeRMS;
    r6600::AxeMetrics axeX = r6600::AxeMetricLinear;
    r6600::AxeMetrics axeY = r6600::AxeMetricLinear;
    bool usePeaksList = false;
    r6600::GraphLines graphLines = r6600::GraphLineContinuous;
    uint32_t harmonicLines = 8;
    uint32_t sidebandLines = 8;
    uint32_t periodicLines = 8;
};

// The program's one record.
DefaultGraphRecord& default_graph_record();

// The eight parameters of the record, each bound to its field, in the order of the
// record: value type, X axis, Y axis, use peaks list, graph lines, harmonic, sideband and
// periodic lines. The record must outlive the list.
r6600::ParamList GetDefaultGraphParameters(DefaultGraphRecord& record);

// Copies default_graph_record() into a measurement's graph settings: the value type only
// with applyValueType (4 or more is written as 3), the X axis, the Y axis (0 with
// clearYAxis), the use-peaks-list flag and the graph lines.
void ApplyDefaultGraphRecord(r6600::DataCellGraphSettings& graphSettings, bool applyValueType,
                             bool clearYAxis);
// value when the graphs show it (RMS, 0-P, P-P); else the default record's value type when
// they show that; else RMS.
int32_t PickValidValue(int32_t value);
