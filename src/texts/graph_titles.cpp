/*
 * Composes a graph title by joining short labels with values read from one DataCellTypeParam.
 * graph_title_text settles the special cases first, hand-entered values and nested wrappers, and
 * leaves the rest to title_of_type, whose switch assembles the text from the small helpers above
 * it. The density and min/max cases call graph_title_text again for the inner type, so the two
 * functions recurse by one level. Settings that arrive as pointers are mostly handed to the text
 * formatters untested. The cut to the length limit comes last, once the text is complete.
 */
#include "texts/graph_titles.h"

#include <cstdint>
#include <memory>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "params/data_cell_type_param.h"
#include "params/meas_enums.h"
#include "params/orders_param.h"
#include "params/param_dst_channel.h"
#include "texts/channel_texts.h"
#include "texts/data_type_names.h"
#include "texts/enum_setting_texts.h"
#include "texts/enum_words.h"
#include "texts/frequency_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/number_texts.h"
#include "texts/setting_texts.h"
#include "texts/unit_factors.h"
#include "texts/value_formats.h"

namespace {

using r6600::DataCellTypeParam;

// A frequency of the title, in the frequency unit; 0 is written as a number.
std::wstring freq(const float* hz) {
    return format_fmin_param(hz, true);
}

// Takes a value that is already computed, such as the end of a zoomed range. It has no form for a
// missing setting, so the caller tests its pointers before doing the sum.
std::wstring freq(double hz) {
    return format_fmin(hz, true);
}

// The number of a measuring or DC input (4 per module of offset).
std::wstring ch(const uint8_t* channel) {
    return format_channel_number(channel, 1);
}

using texts::as_int;

// A blank and a short label: how a title joins its parts.
std::wstring label_part(const wchar_t* label) {
    // The label has to become a std::wstring first: adding a literal to a plain wchar_t pointer
    // does not compile.
    return L" " + std::wstring(label);
}

// The envelope label followed by the rest of a type's name.
std::wstring envelope(const std::wstring& rest) {
    // The rest brings its own leading blank, as in envelope(L" time").
    return r6600::kEnvelopeLabel + rest;
}

// The value type of an overall value ("RMS", ...).
std::wstring value_type(const DataCellTypeParam& p) {
    int32_t code = 0;
    return detection_text(as_int(p.GetDetectTypePtr(), code));
}

// The record length, counted in revolutions or in samples; none while it is not known (0).
std::wstring record_length(const DataCellTypeParam& p) {
    const int32_t* count = p.GetSampleCountPtr();
    // Only a count known to be 0 drops the part. A null count goes on to count_text, so the label
    // stays in the title with whatever text stands for a missing setting.
    if (count != nullptr && *count == 0)
        return {};
    // Either label comes with a leading blank, so callers append the result directly, and an empty
    // result leaves no stray blank behind.
    return (p.IsRevolutionBased() ? label_part(r6600::kRangeLabel)
                                  : label_part(r6600::kSampleCountLabel)) +
           count_text(count);
}

// "first;second" input.
std::wstring two_channels(const DataCellTypeParam& p) {
    return ch(p.GetFirstChannelPtr()) + r6600::kSemicolon + ch(p.GetSecondChannelPtr());
}

// The sampling rate of the QVMX types.
std::wstring qvmx_rate(const DataCellTypeParam& p) {
    return r6600::kSampleRateLabel + freq(p.GetQvmxFsPtr()) + FreqUnitName();
}

// The middle of the QVMX titles: input, lower limit, sampling rate. Every piece brings its
// own blank after it, so a title without a lower limit has no double blank.
std::wstring qvmx_middle(const DataCellTypeParam& p) {
    // The text ends in a blank, so callers append kSampleCountLabel or kLinesLabel bare. Using
    // label_part there would give two blanks.
    return label_part(r6600::kChannelLabel) + ch(p.GetFirstChannelPtr()) + L" " +
           format_min_frequency_note(p) + qvmx_rate(p) + L" ";
}

// The spectrum title (4): two-sided, zoomed or plain.
std::wstring spectrum_title(const DataCellTypeParam& p) {
    const bool twoSided = p.IsTwoSided();
    std::wstring text =
        twoSided ? L"full spectrum" + label_part(r6600::kChannelLabel) + two_channels(p)
                 : L"spectrum" + label_part(r6600::kChannelLabel) + ch(p.GetFirstChannelPtr());
    const bool* zoom = p.GetZoomModePtr();
    std::wstring range;
    // Zoom counts only for a one-sided spectrum; a two-sided one ignores the flag and shows its
    // lower and upper frequency. A null flag means no zoom.
    if (zoom != nullptr && *zoom && !twoSided) {
        // Under zoom the frequency range is the width of the window, not its upper end: a start of
        // 200 Hz and a range of 100 Hz describe 200 to 300 Hz. In the branch below the same
        // setting is written as the upper end itself.
        const float* span = p.GetFrequencyRangePtr();
        const double start = p.GetAbscissaStart();
        // The start is still shown when the width is missing; only the end becomes the missing
        // text. The explicit std::wstring gives both arms of the conditional the same type.
        range = freq(start) + L"-" +
                (span != nullptr ? freq(start + *span) : std::wstring(kMissingText));
    } else {
        range = freq(p.GetLowerFrequencyPtr()) + L"-" + freq(p.GetFrequencyRangePtr());
    }
    // The unit is written once, after both ends of the range, so both must be formatted in the
    // same frequency unit.
    return text + label_part(r6600::kRangeLabel) + range + FreqUnitName() +
           label_part(r6600::kLinesLabel) + count_text(p.GetLinesPtr());
}

// Amplitude-phase (10) and phase shift (24): harmonic prefix, name, channels, fixed
// frequency and fast sampling.
std::wstring harmonic_title(const DataCellTypeParam& p, const wchar_t* name,
                            const std::wstring& channels) {
    std::wstring text;
    // A fixed frequency takes the place of the speed order: the title has either the "x" prefix in
    // front or the "f:" part behind the channels, not both. For order 1 on input 1 that is "1x
    // amp+phase ch:1"; at a fixed 50 Hz it is "amp+phase ch:1 f:50Hz".
    const bool fixed = p.HasFixedFrequency();
    if (!fixed)
        text = format_number6_param(p.GetSpeedOrderPtr()) + L"x ";
    text += name;
    text += label_part(r6600::kChannelLabel) + channels;
    if (fixed)
        text += L" f:" + format_fixed_frequency_param(p.GetFixedFrequencyPtr()) + FreqUnitName();
    if (p.UsesHighSampleRate())
        text += L" fast";
    return text;
}

// The range stands before the channel here, the reverse of the spectrum titles.
std::wstring octave_title(const DataCellTypeParam& p) {
    int32_t bands = 0;
    int32_t range = 0;
    return L"oct " + octave_bands_text(as_int(p.GetOctResolutionPtr(), bands)) +
           label_part(r6600::kRangeLabel) + octave_range_text(as_int(p.GetOctRangePtr(), range)) +
           FreqUnitName() + label_part(r6600::kChannelLabel) + ch(p.GetFirstChannelPtr());
}

std::wstring mcsa_title(const DataCellTypeParam& p) {
    const bool* third = p.GetMcaThirdPhasePtr();
    std::wstring channels = ch(p.GetFirstChannelPtr());
    // The title names one input or all three, as in "1" or "1;2;3"; a null flag counts as one. The
    // second and third channel are not read unless the flag is set.
    if (third != nullptr && *third)
        channels += r6600::kSemicolon + ch(p.GetSecondChannelPtr()) + r6600::kSemicolon +
                    ch(p.GetThirdChannelPtr());
    return L"mcsa" + label_part(r6600::kChannelLabel) + channels;
}

std::wstring ulmex_point_title(const DataCellTypeParam& p) {
    // Stays in the title when the definition has no Ulmex point settings.
    std::wstring direction = kMissingText;
    if (const r6600::UlmexPointSettings* point = p.GetUlmexPointPtr(); point != nullptr) {
        // The parameter names the value as the measurement dialog shows it; it binds to a
        // copy, since it may write and the definition is the caller's.
        r6600::PointDirection value = point->pointDirection;
        // The parameter object is destroyed at the end of this statement, before the copy it
        // points to goes out of scope, so only the text is kept.
        direction = std::make_shared<r6600::ParamDstPointDirection>(&value)->GetValueText();
    }
    return L"Ulmex point" + label_part(r6600::kChannelLabel) + ch(p.GetFirstChannelPtr()) + L" " +
           direction;
}

// The title of one data type (no wrapper prefix, no cut).
std::wstring title_of_type(const DataCellTypeParam& p, int32_t code, bool limit) {
    using namespace r6600;
    // Shared by the single-input cases; titles without a channel, such as "speed", leave it
    // unused.
    const std::wstring c1 = ch(p.GetFirstChannelPtr());
    switch (code) {
        case DataTypeWideband:
            // No blank is written before the band summary or the record length. record_length
            // brings its own, and for a count of 0 it is empty, so the title then ends after the
            // band.
            return value_type(p) + label_part(r6600::kChannelLabel) + c1 + format_band_summary(p) +
                   record_length(p);
        case DataTypeTime:
            return L"time" + label_part(r6600::kChannelLabel) + c1 + format_band_summary(p) +
                   record_length(p);
        case DataTypeOrbit:
            return L"orbit" + label_part(r6600::kChannelLabel) + two_channels(p) +
                   format_band_summary(p) + record_length(p);
        case DataTypeSpec:
            return spectrum_title(p);
        case DataTypeSpec2:
            // Two inputs with a plain range: unlike spectrum_title, this case looks at neither the
            // zoom flag nor the two-sided setting.
            return L"spectrum" + label_part(r6600::kChannelLabel) + two_channels(p) +
                   label_part(r6600::kRangeLabel) + freq(p.GetLowerFrequencyPtr()) + L"-" +
                   freq(p.GetFrequencyRangePtr()) + FreqUnitName() +
                   label_part(r6600::kLinesLabel) + count_text(p.GetLinesPtr());
        case DataTypeSpeed:
            return L"speed";
        case DataTypeQvmxTime:
            // The count is written directly and not through record_length, so a count of 0 is
            // still shown and revolutions play no part.
            return L"qvmx time" + qvmx_middle(p) + r6600::kSampleCountLabel +
                   count_text(p.GetSampleCountPtr());
        case DataTypeQvmx2:
            // Does not use qvmx_middle, since it names two inputs and no lower limit; it therefore
            // places the blanks itself and needs label_part for the count.
            return L"qvmx" + label_part(r6600::kChannelLabel) + two_channels(p) + L" " +
                   qvmx_rate(p) + label_part(r6600::kSampleCountLabel) +
                   count_text(p.GetSampleCountPtr());
        case DataTypeOrders:
            // order_range_text brings no leading blank, so one is added here.
            return L"orders" + label_part(r6600::kChannelLabel) + c1 + L" " +
                   order_range_text(p.GetOrderParamsPtr());
        case DataTypeAps:
            return harmonic_title(p, L"amp+phase", c1);
        case DataTypeFresp:
            // The arrow runs from the first channel to the second, and only the upper frequency is
            // given.
            return L"frf" + label_part(r6600::kChannelLabel) + c1 + L"->" +
                   ch(p.GetSecondChannelPtr()) + label_part(r6600::kRangeLabel) +
                   freq(p.GetFrequencyRangePtr()) + FreqUnitName() +
                   label_part(r6600::kLinesLabel) + count_text(p.GetLinesPtr());
        case DataTypeDemodWideband:
            // The band runs from the envelope high-pass to the envelope range, settings separate
            // from the lower frequency and frequency range used by the plain spectrum.
            return envelope(L" " + value_type(p)) + label_part(r6600::kChannelLabel) + c1 +
                   label_part(r6600::kBandLabel) + freq(p.GetEnvelopeHighpassPtr()) + L"-" +
                   freq(p.GetEnvelopeRangePtr()) + FreqUnitName() +
                   label_part(r6600::kSampleCountLabel) + count_text(p.GetSampleCountPtr());
        case DataTypeDemodSpec:
            // The range is that of the envelope spectrum, a different setting from the band shown
            // for the envelope time signal and overall value.
            return envelope(L" spectrum") + label_part(r6600::kChannelLabel) + c1 +
                   label_part(r6600::kRangeLabel) + freq(p.GetEnvelopeSpectrumRangePtr()) +
                   FreqUnitName() + label_part(r6600::kLinesLabel) + count_text(p.GetLinesPtr());
        case DataTypeDemodTime:
            return envelope(L" time") + label_part(r6600::kChannelLabel) + c1 +
                   label_part(r6600::kBandLabel) + freq(p.GetEnvelopeHighpassPtr()) + L"-" +
                   freq(p.GetEnvelopeRangePtr()) + FreqUnitName() +
                   label_part(r6600::kSampleCountLabel) + count_text(p.GetSampleCountPtr());
        case DataTypeDc:
            return L"dc" + label_part(r6600::kChannelLabel) + c1;
        case DataTypeCenterLine:
            return L"center line" + label_part(r6600::kChannelLabel) + two_channels(p);
        case DataTypeSmax:
            return L"Smax" + label_part(r6600::kChannelLabel) + two_channels(p) +
                   format_band_summary(p) + record_length(p);
        case DataTypeBinaryInput:
            // Binary inputs count 8 per module of offset.
            return L"binary input" + label_part(r6600::kChannelLabel) +
                   format_binary_input_number(p.GetFirstChannelPtr(), 1);
        case DataTypeOctaveSpectrum:
            return octave_title(p);
        case DataTypeSoundLevel:
            return L"L" + label_part(r6600::kChannelLabel) + c1;
        case DataTypeEqSoundLevel:
            return L"Leq" + label_part(r6600::kChannelLabel) + c1;
        case DataTypeCepstrum:
            return L"cepstrum" + label_part(r6600::kChannelLabel) + c1 +
                   label_part(r6600::kRangeLabel) + freq(p.GetLowerFrequencyPtr()) + L"-" +
                   freq(p.GetFrequencyRangePtr()) + FreqUnitName() +
                   label_part(r6600::kLinesLabel) + count_text(p.GetLinesPtr());
        case DataTypeTevra:
            return L"tevra" + label_part(r6600::kChannelLabel) + c1;
        case DataTypePhaseShift:
            return harmonic_title(p, L"phase shift", two_channels(p));
        case DataTypeRecord:
            return L"record";
        case DataTypeIrTemperature:
            return L"ir temperature";
        case DataTypeUltrasound:
            return L"ultrasound";
        case DataTypeFilteredOrbit:
            return L"filtered orbit" + label_part(r6600::kChannelLabel) + two_channels(p) + L" " +
                   order_range_text(p.GetOrderParamsPtr());
        case DataTypeOrderSpectrum:
            // The parentheses are needed: + binds tighter than the conditional, so without them
            // the lines part would join the one-sided title only.
            return (p.IsTwoSided() ? L"order full spectrum" + label_part(r6600::kChannelLabel) +
                                         two_channels(p)
                                   : L"order spectrum" + label_part(r6600::kChannelLabel) + c1) +
                   label_part(r6600::kLinesLabel) + count_text(p.GetLinesPtr());
        case DataTypeIRCamera:
        case DataTypeImage:
            // Both camera types share this return; passing the code lets each get its own name.
            return data_type_name_text(&code);
        case DataTypeMcsa:
            return mcsa_title(p);
        case DataTypeComplexSmax:
            return L"complex Smax" + label_part(r6600::kChannelLabel) + two_channels(p) +
                   format_band_summary(p) + record_length(p);
        case DataTypeDensity:
            // The inner title is cut first if a limit applies, then the prefix of 10 units goes in
            // front and the caller cuts again. An inner title of 49 units thus grows to 59 and
            // keeps its first 39.
            return L"density - " + graph_title_text(p, false, limit);
        case DataTypeMinMax:
            return L"min/max - " + graph_title_text(p, false, limit);
        case DataTypeQvmxDemodTime:
            return L"qvmx " + envelope(L" time") + qvmx_middle(p) + r6600::kSampleCountLabel +
                   count_text(p.GetSampleCountPtr());
        case DataTypeQvmxSpec:
            return L"qvmx spectrum" + qvmx_middle(p) + r6600::kLinesLabel +
                   count_text(p.GetLinesPtr());
        case DataTypeQvmxDemodSpec:
            return L"qvmx " + envelope(L" spectrum") + qvmx_middle(p) + r6600::kLinesLabel +
                   count_text(p.GetLinesPtr());
        case DataTypeQvmxWideband:
            return L"qvmx " + value_type(p) + qvmx_middle(p) + r6600::kSampleCountLabel +
                   count_text(p.GetSampleCountPtr());
        case DataTypeQvmxDemodWideband:
            return L"qvmx " + envelope(L" " + value_type(p)) + qvmx_middle(p) +
                   r6600::kSampleCountLabel + count_text(p.GetSampleCountPtr());
        case DataTypeUlmexPoint:
            return ulmex_point_title(p);
        default:
            return kUnknownText;
    }
}

// The first half of a UTF-16 pair. On its own it counts as one unit.
bool is_high_surrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

// The second half of a pair. It is looked for only behind a high surrogate, so a stray one also
// counts as a single unit.
bool is_low_surrogate(wchar_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::wstring cut_to_utf16_units(const std::wstring& text, std::size_t units) {
    // used counts UTF-16 units while i counts elements of the string. They differ where wchar_t
    // has 32 bits, since one element can then cost two units.
    std::size_t used = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // A character beyond the basic plane is a surrogate pair in UTF-16; so is a high and
        // a low surrogate kept side by side as two characters. Either pair stays whole.
        std::size_t need = static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
        // The bound on i + 1 comes first, so a high surrogate at the very end is not paired with
        // anything beyond the text.
        if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1]))
            need = 2;
        // The cost is tested before it is added, so a pair that does not fit is left out whole:
        // with a limit of 49 and 48 units used, a pair would make 50, and the text ends at 48.
        if (used + need > units)
            break;
        used += need;
        // Steps over the low half, already paid for. A single 32-bit character that costs two
        // units is not a high surrogate and must not skip its neighbour.
        if (need == 2 && is_high_surrogate(c))
            ++i;
    }
    // i is the index of the first element that did not fit, or the full length when everything
    // did; a limit of 0 gives an empty text.
    return text.substr(0, i);
}

std::wstring graph_title_text(const r6600::DataCellTypeParam& param, bool outer_type, bool limit) {
    std::wstring title;
    // The inner type is read only when the caller asks for it; for a plain measurement callers
    // pass outer_type as true.
    const int32_t code = outer_type ? param.type : param.innerType;
    // Since this test precedes the wrapper cases, a hand-entered density value reads just as the
    // manual-entry text, without "density - " in front.
    if (param.IsExternalValue()) {
        // The source decides before the type: a value typed in by hand measures nothing.
        title = texts::MeasDlg().ManualEntry;
    } else if (!outer_type && r6600::is_wrapper_type(code)) {
        // A wrapper's inner type names a measurement, never another wrapper; a definition
        // built that way would describe itself without end.
        title = kUnknownText;
    } else {
        // For density and min/max this comes back here with outer_type false, where the test above
        // turns down a second wrapper. The recursion ends because is_wrapper_type knows both
        // types; a new wrapper case in the switch must be known there too.
        title = title_of_type(param, code, limit);
    }
    // Applies to every branch, including the manual-entry text, whose length depends on the loaded
    // language.
    if (limit)
        title = cut_to_utf16_units(title, kGraphTitleLimit);
    return title;
}

// Replaces whatever out held. The title is complete before the assignment.
void graph_title_text_into(std::wstring& out, const r6600::DataCellTypeParam& param,
                           bool outer_type, bool limit) {
    out = graph_title_text(param, outer_type, limit);
}

std::wstring order_range_text(const r6600::OrdersParam* orders) {
    if (orders == nullptr)
        return kMissingText;
    const int32_t highest = orders->highestOrder;
    // The range starts at 1 in both forms, so a highest order of 1 reads "1-1".
    return orders->halfOrders ? fmt::format(L"1/2, 1-{}", highest) : fmt::format(L"1-{}", highest);
}

void order_range_text_into(std::wstring& out, const r6600::OrdersParam* orders) {
    out = order_range_text(orders);
}
