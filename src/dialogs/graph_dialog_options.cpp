// CGraphDialog: the option lists of the set-up rows, what a choice or a typed value does to
// the working cell, and the rules that keep dependent settings consistent.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/param_violation.h"
#include "core/sampling_tables.h"
#include "core/signal_vector.h"
#include "dialogs/graph_dialog.h"
#include "dialogs/unit_choices.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "params/data_type.h"
#include "system/display_text_helpers.h"
#include "system/stream_number.h"
#include "texts/cell_param_labels.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/data_type_names.h"
#include "texts/datetime_texts.h"
#include "texts/enum_setting_texts.h"
#include "texts/frequency_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/message_texts.h"
#include "texts/motor_current_texts.h"
#include "texts/number_texts.h"
#include "texts/setting_texts.h"
#include "texts/unit_factors.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "widgets/msg_dlg.h"

using r6600::DataCellTypeParam;

namespace {

// Upper bound for a typed integration time. StoreText uses it twice: to decide whether to show the
// error message and as the clamp limit, so the text of the message and the stored value agree.
constexpr int32_t kIntegrationTimeMax = 100000;

// A double held to the float range (NaN stays NaN): converting a larger one is undefined.
float to_float(double value) {
    if (std::isnan(value))
        return static_cast<float>(value);
    // An infinity comes out as plus or minus FLT_MAX, so the result is finite for every input
    // except NaN.
    return static_cast<float>(std::clamp(value, -double(FLT_MAX), double(FLT_MAX)));
}

// Whether the whole text (surrounding blanks aside) is one decimal number.
bool is_whole_number(const std::wstring& text) {
    // The scan follows the shape blanks, sign, digits, point, digits, exponent, blanks, with i
    // resting on the first character not yet accepted. The text passes only if i reaches the end,
    // so "2.5 x" fails at the x and "1,5" at the comma.
    std::size_t i = settings_number_detail::skip_space(text);
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        ++i;
    // Digits on both sides of the point share one count, which lets ".5" and "5." through while a
    // lone "." or "+" is refused.
    std::size_t digits = 0;
    while (i < text.size() && settings_number_detail::is_digit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == L'.') {
        ++i;
        while (i < text.size() && settings_number_detail::is_digit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    // The exponent is consumed only if at least one digit follows it. For "1e" or "1e+" the index
    // stays on the e, and the end test below then refuses the text.
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == L'+' || text[j] == L'-'))
            ++j;
        std::size_t exponent = 0;
        while (j < text.size() && settings_number_detail::is_digit(text[j]))
            ++j, ++exponent;
        if (exponent > 0)
            i = j;
    }
    while (i < text.size() && settings_number_detail::is_classic_space(text[i]))
        ++i;
    return i == text.size();
}

// The number at the start of the text; 0 when it does not begin with one.
double leading_number(const std::wstring& text) {
    // Unlike whole_number, this tolerates trailing text and cannot report failure: a missing
    // number looks the same as a typed 0. Callers that must tell the two apart need whole_number.
    return read_stream_float<double>(text).value_or(0.0);
}

// The whole text as a number; none when it is anything else.
std::optional<double> whole_number(const std::wstring& text) {
    // The shape is checked first because the stream reader is content with a number at the start
    // and would take "12abc" as 12.
    if (!is_whole_number(text))
        return std::nullopt;
    return read_stream_float<double>(text);
}

// The whole text as an integer that fits T; none otherwise (out of range included).
template <typename T>
std::optional<T> whole_integer(const std::wstring& text) {
    const std::optional<double> number = whole_number(text);
    if (!number || *number != std::trunc(*number))
        return std::nullopt;
    const std::optional<int64_t> value = read_stream_integer<int64_t>(text);
    // The upper bound is compared as unsigned so that one test serves signed and unsigned T alike.
    // The check for a positive value comes first because a negative one would wrap to a huge
    // unsigned number. For uint16_t, 65535 passes, 65536 is over the maximum and -1 already fails
    // the lower bound.
    if (!value || *value < int64_t(std::numeric_limits<T>::min()) ||
        (*value > 0 && uint64_t(*value) > uint64_t(std::numeric_limits<T>::max())))
        return std::nullopt;
    return static_cast<T>(*value);
}

// A leading number held to [low, high] in double and then converted.
template <typename T>
T clamped_leading(const std::wstring& text, double low, double high) {
    // Clamping comes before the cast since converting an out-of-range double to an integer is
    // undefined. Fractions are cut toward zero, so "2.9" gives 2. Text without a leading number
    // counts as 0 and is then raised to low if low is greater.
    return static_cast<T>(std::trunc(std::clamp(leading_number(text), low, high)));
}

std::wstring user_text() {
    return texts::MeasDlg().user;
}

// With a highest order of 10 this gives "1/2, 1-10" when half orders are included and "1-10" when
// they are not.
std::wstring order_range_option_text(const r6600::OrdersParam& orders) {
    return orders.halfOrders ? fmt::sprintf(L"1/2, 1-%d", int32_t(orders.highestOrder))
                             : fmt::sprintf(L"1-%d", int32_t(orders.highestOrder));
}

// The caption is rounded down to a multiple of 5, and a value that is not finite shows as 0. For
// example 12.5 is shown as 10. FillOptions still attaches the unrounded number to the option, so
// the rounding affects the display alone.
std::wstring orders_text(float orders) {
    const double shown = std::isfinite(orders) ? std::floor(orders / 5.0) * 5.0 : 0.0;
    return format_fixed_trimmed(shown, 0, true);
}

}  // namespace

// --- Option lists ------------------------------------------------------------------------

void CGraphDialog::FillOptions(int rowId) {
    // Builds the option list for one row from the working cell and the current limits. Each option
    // pairs a caption with the value it stands for. The user option marks a row that also takes
    // typed text, so a row that gets one here needs a matching case in StoreText.
    DataCellTypeParam& p = working_.typeParam;
    const int32_t t = p.GetEffectiveType();
    // Record cells have their own lists, but the type row is left to the code below so that the
    // user can still switch from a record to another type.
    if (t == r6600::DataTypeRecord && rowId != kType) {
        FillRecordOptions(rowId);
        return;
    }
    const texts::MeasDlgSection& s = texts::MeasDlg();
    const texts::CommonSection& common = texts::Common();
    auto yes_no = [&] {
        AddOption(common.yes, true);
        AddOption(common.no, false);
    };
    auto frequencies = [](std::initializer_list<float> list) { return std::vector<float>(list); };
    switch (rowId) {
        case kType:
        case kSubtype:
            FillTypeOptions(rowId);
            break;
        case kDuration:
            // One, three and six hours, held in seconds.
            for (uint32_t seconds : {3600u, 10800u, 21600u})
                AddOption(format_clock_seconds(seconds), seconds);
            AddUserOption(user_text());
            break;
        case kInterval:
            AddOption(s.octave, r6600::DensityOctave);
            AddOption(s.decade, r6600::DensityDecade);
            break;
        case kDetect: {
            std::vector<r6600::DetectTypes> list{r6600::DetectRMS,      r6600::DetectScaled0P,
                                                 r6600::DetectScaledPP, r6600::DetectTrue0P,
                                                 r6600::DetectTruePP,   r6600::DetectAvg,
                                                 r6600::DetectCrest,    r6600::DetectKurtosis};
            // Keeps the first five entries and drops average, crest and kurtosis. The cut goes by
            // position, so a detector inserted into the list above changes what this type is
            // offered.
            if (t == r6600::DataTypeDemodWideband)
                list.resize(5);
            for (r6600::DetectTypes code : list) {
                const int32_t value = code;
                AddOption(detection_text(&value), code);
            }
            break;
        }
        case kQvmxDetect:
            AddValueOption(0, s.DetectRMS);
            AddValueOption(1, s.DetectPEAK);
            break;
        case kResultType:
            AddOption(s.FrespResultTypeH1, r6600::FrespResultH1);
            AddOption(s.FrespResultTypeH2, r6600::FrespResult(1));
            AddOption(s.FrespResultTypeH3, r6600::FrespResult(2));
            AddOption(s.FrespResultTypePAS, r6600::FrespResult(3));
            break;
        case kChannel1:
        case kChannel2:
        case kChannel3: {
            const uint32_t count = instrument().GetDefinitionChannelCount(p);
            // The option value is a single byte. The cap of 0xFF stops the list after 256
            // channels; beyond that the cast would wrap and offer channel 0 again.
            for (uint32_t c = 0; c < count && c <= 0xFF; ++c) {
                const uint8_t channel = uint8_t(c);
                AddOption(format_input_number(&channel, t, 1), channel);
            }
            break;
        }
        case kAllChannels:
        case kZoom:
        case kManualEntry:
        case kFullSpectrum:
        case kThreePhases:
            yes_no();
            break;
        case kTriggerControl:
            AddOption(common.on, true);
            AddOption(common.off, false);
            break;
        // These three rows share one list: FillFminOptions decides by the effective type, not by
        // the row. The two fmax rows below work the same way.
        case kFmin:
        case kQvmxFmin:
        case kDemodFmin:
            FillFminOptions();
            break;
        case kFmax:
        case kDemodFmax:
            FillFmaxOptions();
            break;
        case kDemodRange:
            for (float hz : frequencies({6400, 3200, 1600, 800, 400, 200, 100, 50, 25}))
                AddOption(format_fmin(hz, false), hz);
            break;
        case kQvmxSampling:
            for (float hz : frequencies({8192, 4096, 2048, 1024, 512, 256, 128, 64}))
                AddOption(format_fmin(hz, false), hz);
            break;
        case kSamples: {
            // The flag pointer may be null, which is treated like a cleared flag. When the flag is
            // set the row offers small powers of two in place of the sample counts from the
            // limits.
            const bool* revolutions = p.GetRevolutionFlagPtr();
            if (revolutions && *revolutions) {
                for (int32_t n : {1, 2, 4, 8, 16})
                    AddValueOption(n, format_int(n));
                AddUserOption(user_text());
                break;
            }
            // The table is walked backwards, so its last entry is listed first. Without limits no
            // fixed counts appear, yet the user option below may still be added.
            if (limits_)
                for (auto it = limits_->sampleCounts.rbegin(); it != limits_->sampleCounts.rend();
                     ++it)
                    AddValueOption(*it, format_int(*it));
            if (!IsOneOf(t, {2, 3, 7, 8, 14, 17, 33}))
                AddUserOption(user_text());
            break;
        }
        case kLines:
            if (const r6600::IntList* lines = limits_ ? limits_->GetLineCounts(t) : nullptr)
                for (auto it = lines->rbegin(); it != lines->rend(); ++it)
                    AddValueOption(*it, format_int(*it));
            break;
        case kSpecAveraging:
        case kSpectrumAveraging: {
            AddValueOption(0, s.AvgTypeLinear);
            AddValueOption(1, s.AvgTypePeakHold);
            // Which entries appear depends on the device and the row, but each carries its own
            // code. Leaving out 2 therefore does not shift time synchronous averaging away from 3.
            if (soundLevel_)
                AddValueOption(2, s.AvgTypeExponential);
            if (rowId == kSpectrumAveraging && !p.GetZoomMode())
                AddValueOption(3, s.AvgTypeTimeSynchro);
            break;
        }
        case kStatAveraging:
            AddValueOption(0, s.AvgTypeLinear);
            AddValueOption(1, s.AvgTypeMaximum);
            AddValueOption(2, s.AvgTypeMinimum);
            AddValueOption(3, s.AvgTypeMedian);
            break;
        case kAverages:
            // Off is stored as a count of 1, not 0. StoreText keeps to the same rule by raising
            // typed counts to at least 1.
            AddOption(common.off, uint32_t(1));
            for (uint32_t n : {2u, 4u, 8u, 16u, 32u})
                AddOption(format_int(static_cast<int32_t>(n)), n);
            AddUserOption(user_text());
            break;
        case kOverlap:
            for (uint8_t percent : {0, 25, 50, 75})
                AddOption(format_percent(&percent), percent);
            break;
        case kUnit:
            FillUnitOptions();
            break;
        case kOrderRange:
            for (const auto& [half, highest] : {std::pair{true, 5}, std::pair{false, 5},
                                                std::pair{true, 10}, std::pair{false, 10}}) {
                r6600::OrdersParam orders;
                orders.halfOrders = half;
                orders.highestOrder = uint8_t(highest);
                AddOption(order_range_option_text(orders), orders);
            }
            break;
        case kOrders:
            if (limits_)
                for (float orders : limits_->orderRanges)
                    AddOption(orders_text(orders), orders);
            break;
        case kOrder:
            for (float order : {0.2f, 0.25f, 0.333333f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f})
                AddOption(format_number_text(order, 6, true, false, false, false), order);
            AddUserOption(user_text());
            break;
        case kResolution: {
            const double* fixed = p.GetFixedFrequencyPtr();
            const float* order = p.GetSpeedOrderPtr();
            const bool byFrequency = p.HasFixedFrequency();
            // The divisors on offer are worked out from the fixed frequency if the cell has one,
            // otherwise from the speed order, and from 1 if there is no order either. The same
            // condition picks the word in the caption, so the two must change together.
            const float basis = byFrequency && fixed ? to_float(*fixed) : (order ? *order : 1.0f);
            const std::wstring word =
                utils::lower_case(byFrequency ? s.ResolutionFrequency : s.ResolutionSpeed);
            if (limits_)
                for (int32_t n : r6600::multiplier_choices(basis, *limits_))
                    AddOption(fmt::sprintf(L"%s / %d", word, n), uint32_t(n));
            AddUserOption(fmt::sprintf(L"%s / %s", word, user_text()));
            break;
        }
        case kWindow:
        case kWindow2: {
            // An order spectrum is offered the first two window codes, other types the first five.
            // The loop index doubles as the enum value, so this relies on the codes being
            // contiguous from 0.
            const int32_t count = p.IsOrderSpectrum() ? 2 : 5;
            for (int32_t code = 0; code < count; ++code)
                AddOption(window_text(&code), r6600::TimeWindowType(code));
            break;
        }
        case kOctResolution:
            for (int32_t code = 0; code < 4; ++code)
                AddOption(octave_bands_text(&code), r6600::OctResolutions(code));
            break;
        case kOctRange: {
            std::vector<int32_t> codes;
            for (int32_t code = 0; code <= 8; ++code)
                if (r6600::octave_range_known(code))
                    codes.push_back(code);
            // Widest reach first: ranges are ordered by falling upper edge, and among those with
            // the same upper edge the one with the higher lower edge leads. Codes with identical
            // edges keep their numeric order because the sort is stable.
            std::stable_sort(codes.begin(), codes.end(), [](int32_t a, int32_t b) {
                const int32_t ua = r6600::octave_upper_edge_hz(a);
                const int32_t ub = r6600::octave_upper_edge_hz(b);
                return ua != ub ? ua > ub
                                : r6600::octave_lower_edge_hz(a) > r6600::octave_lower_edge_hz(b);
            });
            for (int32_t code : codes)
                AddOption(octave_range_text(&code), r6600::OctRanges(code));
            break;
        }
        case kWeighting:
            for (int32_t code = 0; code <= 4; ++code)
                AddOption(frequency_weighting_text(&code), r6600::OctWeightings(code));
            break;
        case kFrequency: {
            // A fixed frequency of 0 means that the analysis follows the speed, so this entry is
            // the way back from a fixed frequency.
            const double speed = 0.0;
            AddOption(format_fixed_frequency_param(&speed), speed);
            const std::vector<double>& history = instrument().phaseShiftFrequencies;
            // RememberFixedFrequency appends to the end of the history, so walking it backwards
            // lists the most recently used frequency first.
            for (auto it = history.rbegin(); it != history.rend(); ++it)
                AddOption(format_fixed_frequency_param(&*it), *it);
            AddUserOption(user_text());
            break;
        }
        case kPoles:
            // The option value is a number of pole pairs, the form in which the cell keeps it.
            // Typed text on this row is a number of poles instead and is halved by StoreText.
            for (uint16_t pairs = 1; pairs <= 10; ++pairs)
                AddOption(format_double_ushort(&pairs), pairs);
            AddUserOption(user_text());
            break;
        case kRotorBars:
            // Zero is stored for an undefined number of bars; a real count has to be typed.
            AddOption(s.undef, uint16_t(0));
            AddUserOption(user_text());
            break;
        case kLineFreq:
            // A negative value marks that no frequency was entered and the detect setting applies.
            // The speed row below uses -1 in the same way for the tacho.
            AddOption(texts::MCADlg().detect, -1.0f);
            AddUserOption(user_text());
            break;
        case kSpeedFreq:
            AddOption(texts::MCADlg().tacho, -1.0f);
            AddUserOption(user_text());
            break;
        case kVelFmin:
            for (float hz : frequencies({1, 2, 10}))
                AddOption(format_fmin(hz, false), hz);
            break;
        case kAccFmin:
            for (float hz : frequencies({500, 5000}))
                AddOption(format_fmin(hz, false), hz);
            AddUserOption(user_text());
            break;
        case kSamplingFreq: {
            for (float hz : frequencies(
                     {196608, 65536, 32768, 16384, 8192, 4096, 2048, 1024, 512, 256, 128, 64}))
                AddOption(format_fmin(hz, false), hz);
            const float* fmax = p.GetFrequencyRangePtr();
            // Zero is the stored value for deriving the sampling rate from fmax. The last argument
            // is true only if the cell has a frequency range and it is not zero.
            AddOption(s.byfmax, 0.0f, fmax != nullptr && *fmax != 0.0f);
            break;
        }
        case kSampling:
            AddOption(s.SamplingStandard, r6600::SamplingStandard);
            AddOption(s.SamplingFast, r6600::SamplingFast);
            break;
        default:
            break;
    }
}

// Fills both the type and the subtype row from one list, whose order is the display order. The
// subtype row filters it by the chosen type: for density without the sound level set this leaves
// 1, 12, 6, 15, 17, for min/max 4, 13, 9, 29. Other types accept no subtype and get an empty list.
void CGraphDialog::FillTypeOptions(int rowId) {
    static constexpr int32_t kTypes[] = {23, 1,  4,  2,  13, 14, 12, 10, 3,  28, 6,  7,  9,
                                         29, 24, 15, 11, 19, 16, 17, 33, 22, 27, 25, 34, 35};
    std::vector<int32_t> list;
    if (soundLevel_)
        list = {19, 20, 21};
    else
        list.assign(std::begin(kTypes), std::end(kTypes));
    const DataCellTypeParam& p = working_.typeParam;
    for (int32_t code : list) {
        if (rowId == kSubtype) {
            const bool accepted = p.type == r6600::DataTypeDensity
                                      ? IsOneOf(code, {1, 6, 12, 15, 17, 20, 21, 26})
                                  : p.type == r6600::DataTypeMinMax ? IsOneOf(code, {4, 9, 13, 29})
                                                                    : false;
            if (!accepted)
                continue;
        }
        AddValueOption(code, data_type_name_text(&code));
    }
}

void CGraphDialog::FillFminOptions() {
    const DataCellTypeParam& p = working_.typeParam;
    const int32_t t = p.GetEffectiveType();
    // The lower frequency choices depend on the integration order of the definition. Types that do
    // not allow integrated units use order 0.
    const int32_t level =
        p.AllowsIntegratedUnits() ? instrument().GetDefinitionIntegrationOrder(p) : 0;
    for (float hz : p.GetLowerFrequencyChoices(level))
        AddOption(format_fmin(hz, false), hz);
    if (IsOneOf(t, {1, 2, 3, 4, 7, 8, 12, 13, 14, 17, 22, 33, 47, 48, 49, 50, 51}))
        AddUserOption(user_text());
}

void CGraphDialog::FillFmaxOptions() {
    const DataCellTypeParam& p = working_.typeParam;
    const int32_t t = p.GetEffectiveType();
    for (float hz : p.GetRangeChoices())
        AddOption(format_fmin(hz, false), hz);
    // This test names the types without free entry, while the one in FillFminOptions names those
    // that have it. A newly added type therefore accepts typed text here but not there until it is
    // listed.
    if (!IsOneOf(t, {4, 5, 11, 22, 29}))
        AddUserOption(user_text());
}

// Offers the standard units of the chosen unit system. A manual entry has no sensor to restrict
// it, so it gets all of them plus free text. Other cells get the units allowed for their type and
// sensors, and the first sensor's own unit at the end if that is user-defined.
void CGraphDialog::FillUnitOptions() {
    const DataCellTypeParam& p = working_.typeParam;
    const int32_t system = instrument_globals().unitsType;
    const bool manual = p.subtype == kManualEntrySubtype;
    const std::vector<const r6600::Unit*> sensors = instrument().GetDefinitionUnits(p);
    for (const r6600::Unit& unit : standard_display_units()) {
        if (!unit.IsInSystem(system))
            continue;
        if (!manual && !r6600::is_unit_allowed(nullptr, p.GetEffectiveType(),
                                               instrument().IsDcInputInMilliamps(), sensors, &unit))
            continue;
        AddOption(unit_text_copy(&unit), unit);
    }
    if (manual) {
        AddUserOption(user_text());
    } else if (!sensors.empty() && sensors.front() && sensors.front()->IsUser()) {
        AddOption(unit_text_copy(sensors.front()), *sensors.front());
    }
}

// --- Choices -----------------------------------------------------------------------------

void CGraphDialog::FitToLimits(bool withChannels) {
    // Brings the working cell within the limits and tells the user what was refused. Both branches
    // fill the same list of violations, which is turned into messages after the cell has been
    // adjusted.
    DataCellTypeParam& p = working_.typeParam;
    // The settings as they came, for the messages: their labels follow the type.
    const DataCellTypeParam before = p;
    std::vector<r6600::ParamViolation> refused;
    if (withChannels) {
        instrument().FitDefinitionToChannels(p, limits_, &refused);
    } else {
        // Two passes are made. The first runs on a throwaway copy and gathers the violations; the
        // second works on the cell itself and records nothing. The copy keeps the first pass from
        // touching the settings.
        DataCellTypeParam copy = p;
        const r6600::ParamCheckContext check(&refused, false, 0u, {}, false);
        copy.CheckLimits(&check, limits_);
        const r6600::ParamCheckContext context(nullptr, true, 0u, {}, false);
        p.CheckLimits(&context, limits_);
    }
    // A setting the fit replaced says why, by the kind of the broken rule and its setting.
    std::vector<std::wstring> reasons = cell_check_messages(
        refused, before, limits_ != nullptr ? *limits_ : r6600::meas_param_limits());
    // A violation may have no text. Removing these first means that no warning box opens when
    // nothing is left to say.
    std::erase_if(reasons, [](const std::wstring& text) { return text.empty(); });
    if (!reasons.empty())
        widgets::show_message_lines(texts::Messages().Warning, reasons);
}

void CGraphDialog::ApplyTypeOption() {
    int32_t code = 0;
    // Without a chosen value the cell stays as it is, and keepState tells ApplyOption to stop
    // before it commits.
    if (!ChosenOptionValue(code)) {
        keepState = true;
        return;
    }
    RefreshFreqUnit();
    RefreshSpeedUnit();
    // The settings sub-record is replaced: no row target is used from here on.
    working_.typeParam.SetDataType(r6600::DataType(code), uint32_t(instrument_globals().unitsType),
                                   GetSelectedId() == kType);
    FitToLimits(true);
}

// Takes over the option chosen in the selected row. The value is written first, then the settings
// that depend on it are brought into line, and the manual entry marker is settled last, just
// before the commit. A type change goes through ApplyTypeOption and a record only has its bytes
// stored.
void CGraphDialog::ApplyOption() {
    const int row = GetSelectedId();
    DataCellTypeParam& p = working_.typeParam;
    if (row == kType || row == kSubtype) {
        ApplyTypeOption();
        if (keepState)
            return;
    } else if (p.GetEffectiveType() == r6600::DataTypeRecord) {
        ApplyOptionBytes();
    } else {
        // Has to be read before the option is stored: the adjustment for the fmax row further down
        // needs the rate that applied before the change.
        const int32_t rateBefore = p.GetSampleRate();
        ApplyOptionBytes();
        KeepChannelsApart(row);
        float* orders = p.GetOrderRangePtr();
        int32_t* lines = p.GetLinesPtr();
        // Keeps at least four lines per order, and the row the user just changed wins. Choosing
        // 100 orders with 200 lines raises the lines to 400. Choosing 200 lines with 100 orders
        // lowers the orders to 50. The product is formed in double and capped, so the conversion
        // to int32_t stays in range.
        if (orders && lines && double(*orders) * 4.0 > double(*lines)) {
            if (row == kOrders)
                *lines = static_cast<int32_t>(std::min(double(*orders) * 4.0, double(INT32_MAX)));
            else
                *orders = to_float(*lines * 0.25);
        }
        if (row == kTriggerControl)
            FitToLimits(false);
        // Sampling rate and frequency range limit each other. A newly chosen rate is kept and the
        // range gives way; a newly chosen fmax is kept and the rate is adjusted.
        if (row == kSamplingFreq)
            p.ClampRangeToSampleRate();
        if (row == kFmax)
            p.AdjustSampleRateToRange(rateBefore);
        UpdateBlockCounts(row);
    }
    // From here on the subtype is made to agree with manualEntry_: value types carry the manual
    // entry marker while the flag is set, and in all other cases a leftover marker is reset to 0.
    // FillUnitOptions reads that marker, so it must be right before the commit.
    if (!IsValueType(p.type)) {
        manualEntry_ = false;
    } else if (manualEntry_) {
        p.subtype = r6600::KT7_Subtype(kManualEntrySubtype);
        Commit();
        return;
    }
    if (p.subtype == kManualEntrySubtype)
        p.subtype = r6600::KT7_Subtype(0);
    Commit();
}

// Recomputes the resolution after a change to a setting it is derived from. Both ApplyOption and
// ApplyText call it for whatever row was edited; rows other than the three tested here leave the
// resolution alone, as do types that have none.
void CGraphDialog::UpdateBlockCounts(int rowId) {
    DataCellTypeParam& p = working_.typeParam;
    uint32_t* resolution = p.GetResolutionPtr();
    if (resolution == nullptr)
        return;
    if (rowId == kOrderRange) {
        if (const r6600::OrdersParam* orders = p.GetOrderParamsPtr())
            *resolution = orders->halfOrders ? 8 : 4;
    } else if (rowId == kOrder || rowId == kFrequency) {
        // Only while the analysis follows the speed (the fixed frequency is 0).
        if (const float* order = p.GetSpeedOrderPtr())
            *resolution = r6600::smallest_integral_multiple(*order);
    }
}

// Makes sure that no two channels of the cell are the same after one of them was chosen. The
// chosen channel is never altered; the others move out of its way. Types with fewer channels
// return null pointers, which are skipped.
void CGraphDialog::KeepChannelsApart(int rowId) {
    DataCellTypeParam& p = working_.typeParam;
    uint8_t* channels[3] = {p.GetFirstChannelPtr(), p.GetSecondChannelPtr(),
                            p.GetThirdChannelPtr()};
    if (rowId < kChannel1 || rowId > kChannel3)
        return;
    // The row id serves as an array index, which requires the three channel rows to have
    // consecutive ids.
    const int changed = rowId - kChannel1;
    uint8_t* a = channels[changed];
    uint8_t* b = channels[(changed + 1) % 3];
    uint8_t* c = channels[(changed + 2) % 3];
    if (a == nullptr)
        return;
    // The first free choice is channel 0, or 1 if the changed channel already holds 0.
    if (b && *b == *a)
        *b = *a == 0 ? 1 : 0;
    // This must follow the step above, since b may just have moved onto c. With channels 1, 2, 0
    // and the first set to 2, the second moves to 0, and the third then collides with it and goes
    // to 1. At most two numbers are taken, so the search ends at 2 or earlier.
    if (c && (*c == *a || (b && *c == *b))) {
        uint8_t lowest = 0;
        while (lowest == *a || (b && lowest == *b))
            ++lowest;
        *c = lowest;
    }
}

// --- Typed values ------------------------------------------------------------------------

void CGraphDialog::ApplyText(const std::wstring& text, int rowId) {
    // Typed text is applied to the accepted cell, so changes in the working cell that were not
    // accepted are dropped here.
    working_ = accepted_;
    if (working_.typeParam.GetEffectiveType() == r6600::DataTypeRecord)
        ApplyRecordText(text, rowId);
    else
        StoreText(text, rowId);
    UpdateBlockCounts(rowId);
    Commit();
    // Reads accepted_ and not working_, which is why it comes after the commit.
    RememberFixedFrequency();
}

// Parses the text according to the row and writes it into the working cell. Rows built on
// whole_number or whole_integer ignore text that does not fit and keep the old value; those built
// on clamped_leading always produce a number.
void CGraphDialog::StoreText(const std::wstring& text, int rowId) {
    DataCellTypeParam& p = working_.typeParam;
    const double freqFactor = FreqUnitFactor();
    const float frequency = to_float(parse_frequency(&text));
    // Leaves the field alone if the type does not have it or the text is not entirely a number.
    // The divisor undoes the display unit: with a factor of 60, a typed 3000 is kept as 50.
    auto store_float = [&text](float* field, double divisor) {
        const std::optional<double> number = whole_number(text);
        if (field && number)
            *field = to_float(*number / divisor);
    };
    // The values the definition's own setters take by row id go through them (a setter
    // writes nothing where the effective type has no such field); the others through the
    // field's accessor.
    switch (rowId) {
        case kDuration: {
            const uint32_t seconds = parse_clock_seconds(text);
            p.SetWrapperDuration(&seconds);
            break;
        }
        case kFmin:
            p.SetLowerFrequency(&frequency);
            break;
        case kQvmxFmin:
            p.SetQvmxLowerBand(&frequency);
            break;
        case kDemodFmin:
            p.SetEnvelopeHighpass(&frequency);
            break;
        case kFmax:
            p.SetFrequencyRange(&frequency);
            break;
        case kDemodFmax:
            p.SetEnvelopeRange(&frequency);
            break;
        case kDemodRange:
            p.SetEnvelopeSpectrumRange(&frequency);
            break;
        case kCenterFreq:
            p.SetZoomCentre(&frequency);
            break;
        case kVelFmin:
            p.SetVelFmin(&frequency);
            break;
        case kAccFmin:
            p.SetAccFmin(&frequency);
            break;
        case kSamples: {
            const int32_t samples =
                clamped_leading<int32_t>(text, double(INT32_MIN), double(INT32_MAX));
            p.SetSampleCount(&samples);
            break;
        }
        case kAverages: {
            // Text without a number counts as 0 and is raised to 1, the value that stands for
            // averaging switched off.
            const uint32_t count = clamped_leading<uint32_t>(text, 1.0, double(UINT32_MAX));
            p.SetAverages(&count);
            break;
        }
        case kIntegrationTime: {
            // Checked before the message so that a type without this setting does not raise an
            // error about it.
            if (p.GetIntegrationTimePtr() == nullptr)
                break;
            if (leading_number(text) > kIntegrationTimeMax)
                widgets::show_message(
                    texts::Messages().Error,
                    fmt::sprintf(L"%s: %s %s", cell_param_label_text(kIntegrationTime, p),
                                 texts::Messages().MustBeLessOrEq,
                                 format_int(kIntegrationTimeMax)));
            // The message does not reject the input: a typed 150000 is reported and then stored as
            // 100000. Values below 1 are raised to 1 without a message.
            const int32_t time = clamped_leading<int32_t>(text, 1.0, kIntegrationTimeMax);
            p.SetIntegrationTime(&time);
            break;
        }
        case kFrequency: {
            // Parsed again because the fixed frequency is held as a double, whereas the shared
            // value above has already been narrowed to float.
            const double fixed = parse_frequency(&text);
            p.SetFixedFrequency(&fixed);
            break;
        }
        case kUnit:
            if (r6600::Unit* unit = p.GetUnitPtr())
                unit->SetUser(text.c_str());
            break;
        case kOrder:
            store_float(p.GetSpeedOrderPtr(), 1.0);
            break;
        case kResolution:
            if (uint32_t* resolution = p.GetResolutionPtr())
                if (const auto value = whole_integer<uint32_t>(text))
                    *resolution = *value;
            break;
        case kWindowShift:
            store_float(p.GetWindowShiftPtr(), 1.0);
            break;
        case kWindowLength:
            store_float(p.GetWindowLengthPtr(), 1.0);
            break;
        case kWindow2Shift:
            store_float(p.GetSecondWindowShiftPtr(), 1.0);
            break;
        case kWindow2Length:
            store_float(p.GetSecondWindowLengthPtr(), 1.0);
            break;
        case kPoles:
            // Typed as poles, kept as pole pairs; a count whose pairs do not fit is refused.
            if (uint16_t* pairs = p.GetMcaWord1Ptr())
                if (const auto poles = whole_integer<int64_t>(text);
                    poles && *poles / 2 >= 0 && *poles / 2 <= UINT16_MAX)
                    *pairs = static_cast<uint16_t>(*poles / 2);
            break;
        case kRotorBars:
            if (uint16_t* bars = p.GetMcaWord2Ptr())
                if (const auto value = whole_integer<uint16_t>(text))
                    *bars = *value;
            break;
        case kLineFreq:
            store_float(p.GetMcaValue1Ptr(), freqFactor);
            break;
        case kSpeedFreq:
            // Speed has its own display unit, so its factor differs from the one used for the line
            // frequency above.
            store_float(p.GetMcaValue2Ptr(), SpeedUnitFactor());
            break;
        case kVelMultiplier:
            store_float(p.GetVelLimitsMultiplierPtr(), 1.0);
            break;
        case kAccMultiplier:
            store_float(p.GetAccLimitsMultiplierPtr(), 1.0);
            break;
        case kBandsPerInterval:
            if (uint32_t* bands = p.GetDensityBandsPerIntervalPtr())
                if (const auto value = whole_integer<uint32_t>(text))
                    *bands = *value;
            break;
        default:
            break;
    }
}

// Keeps the list of recently used fixed frequencies that FillOptions offers, oldest first and
// without duplicates. The list belongs to the instrument, not to this dialog.
void CGraphDialog::RememberFixedFrequency() {
    const double* fixed = accepted_.typeParam.GetFixedFrequencyPtr();
    // Written as a negated comparison so that NaN is turned away together with 0, which means
    // following the speed, and negative values.
    if (fixed == nullptr || !(*fixed > 0.0))
        return;
    std::vector<double>& history = instrument().phaseShiftFrequencies;
    // Removing an equal entry first moves a reused frequency to the end: 50, 25, 60 followed by
    // another 50 becomes 25, 60, 50. It also frees a place, so that repeating a frequency in a
    // full list does not push out a different one.
    history.erase(std::remove(history.begin(), history.end(), *fixed), history.end());
    // Makes room before the append, so the list does not grow past its capacity. The oldest
    // entries, at the front, go first.
    while (history.size() >= Instrument::kPhaseShiftFrequenciesCapacity)
        history.erase(history.begin());
    history.push_back(*fixed);
}
