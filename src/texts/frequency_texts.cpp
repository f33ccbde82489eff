#include "texts/frequency_texts.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "core/unit.h"
#include "core/unit_conversion.h"
#include "params/data_cell_type_param.h"
#include "params/meas_enums.h"
#include "system/display_text_helpers.h"
#include "texts/common_texts.h"
#include "texts/enum_words.h"
#include "texts/meas_setup_texts.h"
#include "texts/number_texts.h"
#include "texts/printf_number.h"
#include "texts/unit_factors.h"
#include "texts/unit_texts.h"
#include "texts/value_settings.h"

namespace {

// A blank and a short label: how a summary joins its parts.
std::wstring label_part(const wchar_t* label) {
    return L" " + std::wstring(label);
}

std::wstring with_frequency_unit(const std::wstring& caption) {
    return caption + L" [" + FreqUnitName() + L"]";
}

// "%.1f" of the value in the frequency unit with trailing "0", "." and "," removed.
std::wstring frequency_number(double hz) {
    std::wstring text = texts::printf_fixed(hz * FreqUnitFactor(), 1);
    texts::trim_trailing(text, L"0.,");
    return text;
}

}  // namespace

std::wstring sampling_freq_caption() {
    return with_frequency_unit(texts::MeasDlg().SamplingFreq);
}

std::wstring band_fmax_caption(int32_t data_type) {
    using namespace r6600;
    const texts::MeasDlgSection& s = texts::MeasDlg();
    switch (data_type) {
        case DataTypeSpec:
        case DataTypeSpec2:
        case DataTypeFresp:
        case DataTypeCepstrum:
            return with_frequency_unit(s.Range);
        default:
            return with_frequency_unit(r6600::is_envelope_band_type(data_type) ? s.DemodFmax : s.Fmax);
    }
}

std::wstring band_fmin_caption(int32_t data_type) {
    const texts::MeasDlgSection& s = texts::MeasDlg();
    return with_frequency_unit(r6600::is_envelope_band_type(data_type) ? s.DemodFmin : s.Fmin);
}

std::wstring append_speed_unit(const std::wstring& text) {
    return text + L" [" + SpeedUnitName() + L"]";
}

std::wstring format_fmin(double hz, bool show_zero) {
    if (hz == 0.0 && !show_zero)
        return texts::MeasDlg().FminNone;
    return frequency_number(hz);
}

std::wstring format_fmin_param(const float* hz, bool show_zero) {
    return hz == nullptr ? std::wstring(kMissingText) : format_fmin(*hz, show_zero);
}

std::wstring format_fmax(double hz, bool show_zero) {
    if (hz == 0.0 && !show_zero)
        return texts::MeasDlg().byfmax;
    return frequency_number(hz);
}

std::wstring format_fmax_param(const float* hz, bool show_zero) {
    return hz == nullptr ? std::wstring(kMissingText) : format_fmax(*hz, show_zero);
}

std::wstring format_frequency_with_unit(const float* hz) {
    const std::wstring number = hz == nullptr ? std::wstring(kMissingText) : frequency_number(*hz);
    return number + FreqUnitName();
}

std::wstring format_int_frequency(const int32_t* hz) {
    if (hz == nullptr)
        return kMissingText;
    if (FreqUnitFactor() == 1.0)
        return fmt::format(L"{}", *hz);
    return frequency_number(*hz);
}

std::wstring format_band_summary(const r6600::DataCellTypeParam& param) {
    const float* lower = param.GetLowerFrequencyPtr();
    const float* upper = param.GetFrequencyRangePtr();
    std::wstring text;
    if (upper != nullptr && *upper != 0.0f)
        text = label_part(r6600::kBandLabel) + format_fmin_param(lower, true) + L"-" +
               format_fmax_param(upper, false) + FreqUnitName();
    else if (lower != nullptr && *lower > 0.0f)
        text = label_part(r6600::kLowestFrequencyLabel) + format_fmin_param(lower, true) +
               FreqUnitName();
    else
        text = label_part(r6600::kBandLabel) + L"none";
    return text + label_part(r6600::kSampleRateLabel) + format_fmin(param.GetSampleRate(), false) +
           FreqUnitName();
}

std::wstring format_min_frequency_note(const r6600::DataCellTypeParam& param) {
    const float* lower = param.GetQvmxLowerBandPtr();
    if (lower == nullptr)
        lower = param.GetEnvelopeHighpassPtr();
    if (lower == nullptr)
        return std::wstring();
    if (*lower > 0.0f)
        return r6600::kLowestFrequencyLabel + format_fmin_param(lower, true) + FreqUnitName() +
               L" ";
    return std::wstring(r6600::kLowestFrequencyLabel) + L"none ";
}

std::wstring format_param_number_pair(const uint8_t* code, bool speed) {
    if (code == nullptr)
        return kMissingText;
    // 4 x 2^code fits an int up to code 28.
    if (*code > 28)
        return kUnknownText;
    const std::wstring& word = speed ? texts::Common().Speed : texts::MeasDlg().Frequency;
    return utils::lower_case(word) + L" / " + fmt::format(L"{}", int32_t{4} << *code);
}

std::wstring amplitude_frequency_text(const int32_t* value) {
    static const std::wstring kAmplitude = L"amplitude";
    static const std::wstring kFrequency = L"frequency";
    return texts::word_of(value, {&kAmplitude, &kFrequency});
}

std::wstring unit_of_system(const r6600::Unit& metric, const r6600::Unit& imperial) {
    return unit_text_copy(texts::units_type() == 1 ? &imperial : &metric);
}

double value_in_unit_system(double value, const r6600::Unit& metric, const r6600::Unit& imperial) {
    if (texts::units_type() != 1)
        return value;
    double converted = value;
    r6600::convert_value(value, converted, &metric, &imperial, nullptr, nullptr);
    return converted;
}
