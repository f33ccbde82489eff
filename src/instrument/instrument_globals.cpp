/*
 * Keeps the program-wide settings and the graph defaults in static objects and derives units,
 * phase angles and default values from them. The accessors build their object on the first call
 * and return a reference, so a change made by one caller is seen by the others. Most unit choices
 * depend on unitsType, where 1 selects the inch-based units. Graph dialogs edit the default record
 * through bound parameters, and ApplyDefaultGraphRecord later copies values from it into a graph.
 */
#include "instrument/instrument_globals.h"

#include <algorithm>
#include <memory>

#include "instrument/instrument.h"
#include "params/param_dst_data_type.h"
#include "params/param_dst_display.h"
#include "params/param_tables.h"

namespace {

// A value type that the graphs show.
bool is_graph_value_type(int32_t value) {
    const auto& shown = r6600::param_table::value_type_codes<int32_t>(false);
    return std::find(shown.begin(), shown.end(), value) != shown.end();
}

}  // namespace

// Adds or removes one turn at most, so the input should already be within a turn of the range.
// With phaseRange 1, -90 becomes 270; otherwise 270 becomes -90 and 180 stays 180.
double InstrumentGlobals::NormalizePhase(double degrees) const {
    if (phaseRange == 1)
        return degrees < 0.0 ? degrees + 360.0 : degrees;
    return degrees > 180.0 ? degrees - 360.0 : degrees;
}

std::atomic<int32_t> globalMeasurementType{0};

// Measurement type 12 overrides the user's setting. The relaxed load gives the current number
// without ordering other data.
bool InstrumentGlobals::GetPhaseSignFlag() {
    if (globalMeasurementType.load(std::memory_order_relaxed) == 12)
        return false;
    return instrument_globals().anglesCounting;
}

int InstrumentGlobals::GetDefaultValueType() const {
    return default_graph_record().valueType;
}

void InstrumentGlobals::GetForceUnit(r6600::Unit& out) const {
    out = r6600::kUnitNewton;
}

void InstrumentGlobals::GetAccelerationUnit(r6600::Unit& out) const {
    out = r6600::kUnitGAcceleration;
}

void InstrumentGlobals::GetVelocityUnit(r6600::Unit& out) const {
    out = unitsType == 1 ? r6600::kUnitIps : r6600::kUnitMmPerS;
}

void InstrumentGlobals::GetDisplacementUnit(r6600::Unit& out) const {
    out = unitsType == 1 ? r6600::kUnitMil : r6600::kUnitMicrometre;
}

// The name matters just for scheme 2; for another scheme an equal number is enough.
bool InstrumentGlobals::ColorSchemeDiffers(int32_t scheme, const std::wstring& name) const {
    if (scheme != colorScheme)
        return true;
    return scheme == 2 && name != colorSchemeName;
}

// An empty vibration unit means that no units were stored. They are then filled in on the copy
// alone, so the defaults keep following unitsType until SetDefaultBalancingUnits stores a choice.
void InstrumentGlobals::GetDefaultBalancingSetup(r6600::BalancingSetup& out) const {
    out = defaultBalancingSetup;
    if (out.vibrationUnit.GetType() == r6600::kUnitEmpty.GetType())
        out.SetUnitSystem(unitsType == 1);
    out.angleAgainstRotation = anglesCounting ? 1 : 0;
}

void InstrumentGlobals::SetDefaultBalancingUnits(const r6600::BalancingSetup& setup) {
    defaultBalancingSetup.vibrationUnit = setup.vibrationUnit;
    defaultBalancingSetup.speedUnit = setup.speedUnit;
    defaultBalancingSetup.massUnit = setup.massUnit;
    defaultBalancingSetup.rotorMassUnit = setup.rotorMassUnit;
    defaultBalancingSetup.radiusUnit = setup.radiusUnit;
    defaultBalancingSetup.unbalanceUnit = setup.unbalanceUnit;
}

void InstrumentGlobals::SetHeadlessDefaults() {
    recPlaySpeed = 0;
    alwaysAllChannels = false;
    fastMultipleChannels = true;
}

std::atomic<uint32_t>& wake_tick() {
    static std::atomic<uint32_t> tick{0};
    return tick;
}

// Creation is thread-safe, but access to the members is not locked here.
InstrumentGlobals& instrument_globals() {
    static InstrumentGlobals globals;
    return globals;
}

r6600::Unit GetVelocityUnitOfSystem() {
    r6600::Unit unit;
    instrument_globals().GetVelocityUnit(unit);
    return unit;
}

r6600::Unit GetDisplacementUnitOfSystem() {
    r6600::Unit unit;
    instrument_globals().GetDisplacementUnit(unit);
    return unit;
}

void GetSurfaceSpeedUnit(r6600::Unit& out) {
    out = instrument_globals().unitsType == 1 ? r6600::kUnitFpm : r6600::kUnitMPerMin;
}

r6600::Unit GetDcInputUnit() {
    return instrument().IsDcInputInMilliamps() ? r6600::kUnitMilliampere : r6600::kUnitMillivolt;
}

DefaultGraphRecord& default_graph_record() {
    static DefaultGraphRecord record;
    return record;
}

// The parameters hold addresses of members of record, so it must outlive the list.
r6600::ParamList GetDefaultGraphParameters(DefaultGraphRecord& record) {
    using namespace r6600;
    return {
        std::make_shared<ParamDstValueType>(&record.valueType, false),
        std::make_shared<ParamDstAxeX>(&record.axeX),
        std::make_shared<ParamDstAxeY>(&record.axeY),
        std::make_shared<ParamDstUsePeaksList>(&record.usePeaksList),
        std::make_shared<ParamDstGraphLines>(&record.graphLines),
        std::make_shared<ParamDstHarmonicLines>(&record.harmonicLines),
        std::make_shared<ParamDstSidebandLines>(&record.sidebandLines),
        std::make_shared<ParamDstPeriodicLines>(&record.periodicLines),
    };
}

void ApplyDefaultGraphRecord(r6600::DataCellGraphSettings& graphSettings, bool applyValueType,
                             bool clearYAxis) {
    const DefaultGraphRecord& record = default_graph_record();
    if (applyValueType)
        graphSettings.detectType = record.valueType >= 4 ? r6600::ValueTypeRMS : record.valueType;
    graphSettings.axeX = record.axeX;
    graphSettings.axeY = clearYAxis ? 0 : record.axeY;
    graphSettings.peakList = record.usePeaksList ? 1 : 0;
    graphSettings.graphLines = record.graphLines;
}

// Falls back in two steps, because the default itself may be a type that graphs do not show.
int32_t PickValidValue(int32_t value) {
    if (is_graph_value_type(value))
        return value;
    const int32_t fallback = default_graph_record().valueType;
    return is_graph_value_type(fallback) ? fallback : r6600::ValueTypeRMS;
}
