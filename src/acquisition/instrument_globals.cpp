/*
 * Keeps the instrument globals and the default graph record as single objects built on first use,
 * and derives phase display rules and graph parameters from them.
 */
#include "acquisition/instrument_globals.h"

#include <memory>

#include "params/param_dst_data_type.h"
#include "params/param_dst_display.h"

// Shifts by one turn at most, and only on the side tested: with phaseRange 1, -90 becomes 270;
// otherwise 270 becomes -90 and 180 stays.
double InstrumentGlobals::NormalizePhase(double degrees) const {
    if (phaseRange == 1)
        return degrees < 0.0 ? degrees + 360.0 : degrees;
    return degrees > 180.0 ? degrees - 360.0 : degrees;
}

std::atomic<int32_t> globalMeasurementType{0};

// Measurement type 12 overrides the anglesCounting setting.
bool InstrumentGlobals::GetPhaseSignFlag() {
    if (globalMeasurementType.load(std::memory_order_relaxed) == 12)
        return false;
    return instrument_globals().anglesCounting;
}

InstrumentGlobals& instrument_globals() {
    static InstrumentGlobals globals;
    return globals;
}

DefaultGraphRecord& default_graph_record() {
    static DefaultGraphRecord record;
    return record;
}

// The parameters receive the addresses of the record's fields, not their values, so the record
// must outlive the list.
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
