#include "texts/cell_param_texts.h"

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
    if (channel == nullptr)
        return kMissingText;
    if (p.IsBinary())
        return format_binary_input_number(channel, 1);
    if (p.IsSpeed())
        return format_input_number(channel, r6600::DataTypeSpeed, 1);
    return format_channel_number(channel, 1);
}

}  // namespace

std::wstring cell_param_value_text(int32_t id, const r6600::DataCellTypeParam& param,
                                   bool show_zero) {
    using namespace r6600;
    const DataCellTypeParam& p = param;
    int32_t copy = 0;
    switch (id) {
        case 1:
            return data_type_name_text(as_int(&p.type, copy));
        case 2: {
            const bool wrapper = p.type == DataTypeDensity || p.type == DataTypeMinMax;
            return data_type_name_text(wrapper ? as_int(&p.innerType, copy) : nullptr);
        }
        case 5:
            return detection_text(as_int(p.GetDetectTypePtr(), copy));
        case 7:
            return input_number(p, p.GetFirstChannelPtr());
        case 8:
            return input_number(p, p.GetSecondChannelPtr());
        case 9:
            return input_number(p, p.GetThirdChannelPtr());
        case 11:
            return format_fmin_param(p.GetLowerFrequencyPtr(), show_zero);
        case 12:
            return format_fmin_param(p.GetQvmxLowerBandPtr(), show_zero);
        case 13:
            return format_fmin_param(p.GetEnvelopeHighpassPtr(), show_zero);
        case 14:
            return format_fmin_param(p.GetEnvelopeSpectrumLowerFrequencyPtr(), show_zero);
        case 15:
            return format_fmin_param(p.GetFrequencyRangePtr(), show_zero);
        case 16:
            return format_fmin_param(p.GetEnvelopeRangePtr(), show_zero);
        case 17:
            return format_fmin_param(p.GetEnvelopeSpectrumRangePtr(), show_zero);
        case 18:
            return yes_no_text(p.GetZoomModePtr());
        case 19:
            // The centre as the acquisition uses it; 0 (shown as a number) without a zoom.
            return format_fmin(p.GetZoomCentre(), true);
        case 20:
            return format_fmin_param(p.GetQvmxFsPtr(), show_zero);
        case 21:
            return count_text(p.GetSampleCountPtr());
        case 22:
            return count_text(p.GetLinesPtr());
        case 26:
            return off_or_count_text(as_int(p.GetAveragesPtr(), copy));
        case 27:
            return format_percent(p.GetOverlapPtr());
        case 28:
            return unit_text_copy(p.GetUnitPtr());
        case 29:
            return order_range_text(p.GetOrderParamsPtr());
        case 31:
            return format_number6_param(p.GetSpeedOrderPtr());
        case 32:
            return count_text(as_int(p.GetResolutionPtr(), copy));
        case 33: {
            // The result type has no accessor of its own: only a frequency response has it.
            const FrespSettings* fresp = p.GetSettings<FrespSettings>();
            return frf_result_type_text(
                as_int(fresp != nullptr ? &fresp->frespResult : nullptr, copy));
        }
        case 34:
            return window_text(as_int(p.GetWindowTypePtr(), copy));
        case 35:
            return format_float_param(p.GetWindowShiftPtr());
        case 36:
            return format_float_param(p.GetWindowLengthPtr());
        case 37:
            return window_text(as_int(p.GetSecondWindowTypePtr(), copy));
        case 38:
            return format_float_param(p.GetSecondWindowShiftPtr());
        case 39:
            return format_float_param(p.GetSecondWindowLengthPtr());
        case 40:
            return on_off_text(p.GetRevolutionFlagPtr());
        case 43:
            return octave_bands_text(as_int(p.GetOctResolutionPtr(), copy));
        case 44:
            return octave_range_text(as_int(p.GetOctRangePtr(), copy));
        case 45:
            return frequency_weighting_text(as_int(p.GetOctWeightingPtr(), copy));
        case 46:
            return count_text(p.GetIntegrationTimePtr());
        case 47:
            return format_fixed_frequency_param(p.GetFixedFrequencyPtr());
        case 48:
            return yes_no_text(p.GetFullSpectrumFlagPtr());
        case 49:
            // The row exists, but no data type has a setting behind it.
            return kMissingText;
        case 51:
            // Stored as pole pairs, shown as poles.
            return format_double_ushort(p.GetMcaWord1Ptr());
        case 52:
            return format_ushort_or_undef(p.GetMcaWord2Ptr());
        case 53:
            return format_line_frequency(p.GetMcaValue1Ptr());
        case 54:
            return format_rotor_speed(p.GetMcaValue2Ptr());
        case 55:
            return yes_no_text(p.GetMcaThirdPhasePtr());
        case 56:
            return format_fmin_param(p.GetVelFminPtr(), show_zero);
        case 57:
            return format_fmin_param(p.GetAccFminPtr(), show_zero);
        case 58:
            return format_fixed3_trimmed_param(p.GetVelLimitsMultiplierPtr());
        case 59:
            return format_fixed3_trimmed_param(p.GetAccLimitsMultiplierPtr());
        case 62:
            return format_fmin_param(p.GetFsSettingPtr(), show_zero);
        default:
            return kUnknownText;
    }
}

void cell_param_value_text_into(std::wstring& out, int32_t id,
                                const r6600::DataCellTypeParam& param, bool show_zero) {
    out = cell_param_value_text(id, param, show_zero);
}
