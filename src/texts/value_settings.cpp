/*
 * Reads settings straight from the shared instrument objects on each call. Nothing is cached,
 * checked or clamped here, so callers receive codes and digit counts exactly as stored and must
 * cope with unknown ones. Only the frequency-response unit set is put together here, from the
 * units type.
 */
#include "texts/value_settings.h"

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/port_settings.h"

namespace texts {

int32_t precision_graph() {
    return instrument_globals().precisionGraph;
}

int32_t precision_status() {
    return instrument_globals().precisionStatus;
}

int32_t precision_params() {
    return instrument_globals().precisionParams;
}

bool small_num_visible() {
    return instrument_globals().smallNumVisible;
}

int32_t modul_offset() {
    return instrument_globals().modulOffset;
}

int32_t phase_range() {
    return instrument_globals().phaseRange;
}

double normalize_phase(double degrees) {
    return instrument_globals().NormalizePhase(degrees);
}

int32_t units_type() {
    return instrument_globals().unitsType;
}

int32_t frequency_unit_code() {
    return instrument_globals().frequencyUnit;
}

int32_t speed_unit_code() {
    return instrument_globals().speedUnit;
}

int32_t module_count() {
    return static_cast<int32_t>(instrument().moduleCount);
}

int32_t modules_per_group() {
    return static_cast<int32_t>(instrument().groupSize);
}

bool dc_and_tacho_multiplexed() {
    return multiplexer_settings().dcAndTachoMultiplexed;
}

bool dc_input_in_milliamps() {
    return instrument().IsDcInputInMilliamps();
}

int32_t spectrum_detection_mode() {
    return default_graph_record().valueType;
}

r6600::FrfUnitSet frf_units() {
    using namespace r6600;
    // Only code 1 is imperial. Code 2, which the settings dialog words as both systems, takes mm/s
    // and micrometres like 0 does. Force and acceleration stay newton and g in either case.
    const bool imperial = units_type() == 1;
    return FrfUnitSet{kUnitNewton, kUnitGAcceleration, imperial ? kUnitIps : kUnitMmPerS,
                      imperial ? kUnitMil : kUnitMicrometre};
}

}  // namespace texts
