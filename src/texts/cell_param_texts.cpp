/*
 * Turns one setting of a measurement definition into display text. A single switch pairs an id
 * with an accessor of the definition and a formatter from the other text modules. Most accessors
 * return a pointer that goes straight on to the formatter, so a null pointer carries the news that
 * the data type lacks the setting. The channel rows take a detour through a local helper that
 * picks the numbering by the kind of input. Nothing is kept between calls.
 */
#include "texts/cell_param_texts.h"

#include "core/meas_param_limits.h"
#include "params/data_cell_type_param.h"
#include "params/meas_enums.h"
#include "texts/channel_texts.h"
#include "texts/data_type_names.h"
#include "texts/enum_setting_texts.h"
#include "texts/enum_words.h"
#include "texts/frequency_texts.h"
#include "texts/graph_titles.h"
#include "texts/number_texts.h"
#include "texts/setting_texts.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"

namespace {

using r6600::DataCellTypeParam;

using texts::as_int;

// An input number by the kind of input the definition measures: binary inputs count 8 per
// module of offset, the speed input 1, every other input 4.
std::wstring input_number(const DataCellTypeParam& p, const uint8_t* channel) {
    // Tested before the kind of input, so a definition without this channel reads as missing
    // whatever it measures.
    if (channel == nullptr)
        return kMissingText;
    // With a module offset of 1 and a channel byte of 2 this gives 1 x 8 + 2 + 1 = 11.
    if (p.IsBinary())
        return format_binary_input_number(channel, 1);
    // The constant type steers format_input_number into its speed branch: offset 1 and channel
    // byte 2 give 1 + 2 + 1 = 4.
    if (p.IsSpeed())
        return format_input_number(channel, r6600::DataTypeSpeed, 1);
    // Takes every remaining type without a further test, unlike format_input_number, which has a
    // missing text for types it doesn't know. Offset 1 and channel byte 2 give 1 x 4 + 2 + 1 = 7.
    return format_channel_number(channel, 1);
}

}  // namespace

// Each case returns by itself and nothing follows the switch, so a new case must return as well. A
// new setting needs an accessor that gives null for the types without it and a formatter that
// accepts null.
std::wstring cell_param_value_text(int32_t id, const r6600::DataCellTypeParam& param,
                                   bool show_zero) {
    using namespace r6600;
    const DataCellTypeParam& p = param;
    // Handed to as_int along with the field's pointer. It is declared outside the switch so that
    // it is still alive while the formatter reads what as_int returned.
    int32_t copy = 0;
    switch (id) {
        case kParamIdDataType:
            return data_type_name_text(as_int(&p.type, copy));
        case kParamIdDataSubtype: {
            // The inner type counts only inside a wrapper. For a plain type null is passed on
            // instead, so that the row doesn't name an inner type that has no meaning there.
            const bool wrapper = is_wrapper_type(p.type);
            return data_type_name_text(wrapper ? as_int(&p.innerType, copy) : nullptr);
        }
        case kParamIdDetect:
            return detection_text(as_int(p.GetDetectTypePtr(), copy));
        case kParamIdChannel1:
            return input_number(p, p.GetFirstChannelPtr());
        case kParamIdChannel2:
            return input_number(p, p.GetSecondChannelPtr());
        case kParamIdChannel3:
            return input_number(p, p.GetThirdChannelPtr());
        case kParamIdFmin:
            return format_fmin_param(p.GetLowerFrequencyPtr(), show_zero);
        case kParamIdQvmxFmin:
            return format_fmin_param(p.GetQvmxLowerBandPtr(), show_zero);
        case kParamIdDemodFmin:
            return format_fmin_param(p.GetEnvelopeHighpassPtr(), show_zero);
        case kParamIdDemodSpecFmin:
            return format_fmin_param(p.GetEnvelopeSpectrumLowerFrequencyPtr(), show_zero);
        // Upper limits and ranges share the formatter of the lower limits, so show_zero decides
        // about a 0 here too.
        case kParamIdFmax:
            return format_fmin_param(p.GetFrequencyRangePtr(), show_zero);
        case kParamIdDemodFmax:
            return format_fmin_param(p.GetEnvelopeRangePtr(), show_zero);
        case kParamIdDemodRange:
            return format_fmin_param(p.GetEnvelopeSpectrumRangePtr(), show_zero);
        case kParamIdZoomSpec:
            return yes_no_text(p.GetZoomModePtr());
        // This row passes a value instead of a pointer and a fixed true, so it has no missing case
        // and the caller's show_zero has no effect on it.
        case kParamIdCenterFreq:
            // The centre as the acquisition uses it; 0 (shown as a number) without a zoom.
            return format_fmin(p.GetZoomCentre(), true);
        case kParamIdQvmxSampling:
            return format_fmin_param(p.GetQvmxFsPtr(), show_zero);
        case kParamIdSamples:
            return count_text(p.GetSampleCountPtr());
        case kParamIdLines:
            return count_text(p.GetLinesPtr());
        case kParamIdAverages:
            return off_or_count_text(as_int(p.GetAveragesPtr(), copy));
        case kParamIdOverlap:
            return format_percent(p.GetOverlapPtr());
        case kParamIdUnit:
            return unit_text_copy(p.GetUnitPtr());
        case kParamIdOrderRange:
            return order_range_text(p.GetOrderParamsPtr());
        case kParamIdOrder:
            return format_number6_param(p.GetSpeedOrderPtr());
        case kParamIdResolution:
            return count_text(as_int(p.GetResolutionPtr(), copy));
        case kParamIdFrespResultType: {
            // The result type has no accessor of its own: only a frequency response has it.
            const FrespSettings* fresp = p.GetSettings<FrespSettings>();
            // The settings pointer is tested before the member's address is taken, because forming
            // that address from a null pointer would be undefined. The null then travels on like
            // that of any accessor.
            return frf_result_type_text(
                as_int(fresp != nullptr ? &fresp->frespResult : nullptr, copy));
        }
        case kParamIdWindow:
            return window_text(as_int(p.GetWindowTypePtr(), copy));
        case kParamIdWindowShift:
            return format_float_param(p.GetWindowShiftPtr());
        case kParamIdWindowLength:
            return format_float_param(p.GetWindowLengthPtr());
        // The second window has its own type, shift and length accessors; mixing them up with
        // those of the first would show the wrong window without any error.
        case kParamIdWindow2:
            return window_text(as_int(p.GetSecondWindowTypePtr(), copy));
        case kParamIdWindow2Shift:
            return format_float_param(p.GetSecondWindowShiftPtr());
        case kParamIdWindow2Length:
            return format_float_param(p.GetSecondWindowLengthPtr());
        case kParamIdTriggerControl:
            return on_off_text(p.GetRevolutionFlagPtr());
        case kParamIdOctResolution:
            return octave_bands_text(as_int(p.GetOctResolutionPtr(), copy));
        case kParamIdOctFreqRange:
            return octave_range_text(as_int(p.GetOctRangePtr(), copy));
        case kParamIdOctWeighting:
            return frequency_weighting_text(as_int(p.GetOctWeightingPtr(), copy));
        case kParamIdEqLevelTime:
            return count_text(p.GetIntegrationTimePtr());
        case kParamIdFrequency:
            return format_fixed_frequency_param(p.GetFixedFrequencyPtr());
        case kParamIdFullSpectrum:
            return yes_no_text(p.GetFullSpectrumFlagPtr());
        case kParamIdUnlabelled:
            // The row exists, but no data type has a setting behind it.
            return kMissingText;
        // A stored value of 2 is shown as 4.
        case kParamIdPoles:
            // Stored as pole pairs, shown as poles.
            return format_double_ushort(p.GetMcaWord1Ptr());
        // The motor-current accessors have neutral names, so these cases fix the meaning: word 1
        // holds the pole pairs, word 2 the rotor bars, value 1 the line frequency and value 2 the
        // speed.
        case kParamIdRotorBars:
            return format_ushort_or_undef(p.GetMcaWord2Ptr());
        case kParamIdLineFreq:
            return format_line_frequency(p.GetMcaValue1Ptr());
        case kParamIdSpeedFreq:
            return format_rotor_speed(p.GetMcaValue2Ptr());
        case kParamIdThreePhases:
            return yes_no_text(p.GetMcaThirdPhasePtr());
        case kParamIdVelFmin:
            return format_fmin_param(p.GetVelFminPtr(), show_zero);
        case kParamIdAccFmin:
            return format_fmin_param(p.GetAccFminPtr(), show_zero);
        case kParamIdVelLimitsMultiplier:
            return format_fixed3_trimmed_param(p.GetVelLimitsMultiplierPtr());
        case kParamIdAccLimitsMultiplier:
            return format_fixed3_trimmed_param(p.GetAccLimitsMultiplierPtr());
        case kParamIdSamplingFreq:
            return format_fmin_param(p.GetFsSettingPtr(), show_zero);
        // An id added to the enum but not to this switch ends up here and shows the unknown text.
        default:
            return kUnknownText;
    }
}

void cell_param_value_text_into(std::wstring& out, int32_t id,
                                const r6600::DataCellTypeParam& param, bool show_zero) {
    // The text is complete before it is assigned, so `out` keeps its old content if the formatting
    // throws.
    out = cell_param_value_text(id, param, show_zero);
}
