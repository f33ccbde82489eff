#pragma once
// What the instrument and the caller allow when a measurement definition is edited through
// its parameter list: which inputs and boards exist and which sensors they carry, the unit
// system, the display formats of numbers and frequencies, whether the data type or the
// channels are fixed. Always created shared; every parameter that holds a change callback
// keeps its share, so the record lives as long as the parameters that read it.
//
// RecordSettings are the conditions of a recording's parameter list, taken from these.
// The input lists and pointers refer to records outside (the instrument's); they must
// outlive the record and every parameter list built with it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/unit.h"
#include "params/board_channel_selection.h"
#include "params/data_cell_type_param.h"
#include "params/param_dst_freq_templ.h"
#include "params/param_dst_ufloat_templ.h"

namespace r6600 {

// What a parameter list needs to know of one measuring board.
struct BoardDescription {
    double capability = 0.0;  // bound into the upper-frequency limit of an order spectrum
};

struct RecordSettings;

// Decides whether a recording fits: the signal-source settings, the recording conditions,
// then the bytes still free and the recording time they allow (100 ns), both in and out.
using RecordingCheckFunction =
    std::function<bool(const BoardChannelSelection&, const RecordSettings&, uint64_t&, int64_t&)>;

struct RecordSettings {
    std::vector<const AcSensorSettings*> AcInputs;
    ::r6600::NumberFormat NumberFormat{3, true, false, true, false};
    FrequencyDisplayUnit FrequencyScale;
    int32_t MaxBoard = 1;  // highest board number
    uint8_t AcInputsPerBoard = 4;
    uint8_t DcInputsPerBoard = 4;
    uint8_t SpeedInputsPerBoard = 1;
    RecordingCheckFunction RecordingCheck;
};

struct DataCellTypeParam::ParamsConditions {
    bool TypeFixed = false;
    bool ChannelsFixed = false;
    int32_t Context = 0;  // which data types are offered; not 0 restricts several parameters
    std::wstring TypeInfoText;
    bool TypeShortTexts = false;
    int32_t UnitSystem = 0;  // 1 inch-based, other values metric
    std::vector<const AcSensorSettings*> AcInputs;
    std::vector<const DcSensorSettings*> DcInputs;
    std::vector<const BoardDescription*> Boards;
    uint8_t AcInputsPerBoard = 4;
    uint8_t DcInputsPerBoard = 4;
    uint8_t SpeedInputsPerBoard = 1;
    uint8_t ChannelNaming = 1;
    ::r6600::NumberFormat NumberFormat{3, true, false, true, false};
    FrequencyDisplayUnit FrequencyScale;
    FrequencyDisplayUnit OrderScale;
    uint8_t ShowPlainValues = 0;
    uint8_t LowerEdgeFlag = 0;
    uint8_t UpperEdgeFlag = 1;
    const int32_t* ProcessingMode = nullptr;  // processing-mode code of the measuring module
    int32_t BoardLimitA = 0;                  // order-spectrum board limit: divisor
    int32_t BoardLimitB = 0;                  // order-spectrum board limit: factor
    int32_t BoardCount = 1;
    Unit SpeedUnit = kUnitHz;
    Unit AccelerationUnit = kUnitGAcceleration;
    Unit VelocityUnit = kUnitMmPerS;
    RecordingCheckFunction RecordingCheck;
    bool* AllChannels = nullptr;  // target of the all-channels switch, outside the definition

    // The recording conditions: defaults, then the input list, number format, frequency
    // scale, highest board number (BoardCount - 1; 0 for no board), the three per-board
    // counts and the recording check. Returns out.
    RecordSettings& GetRecordSettings(RecordSettings& out) const;
};

}  // namespace r6600
