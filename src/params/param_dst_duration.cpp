/*
 * Converts recording times between a float in minutes and text in the chosen unit, and measurement
 * durations between whole seconds and clock text. For the minute-based classes, labels, value
 * texts, parsing and limit texts all read the unit code kept in the shared record, so that code
 * has to be right before typed text is converted. Subclasses supply the label stem and may narrow
 * the range. A record length also listens to its own changes and cuts a value that exceeds the
 * capacity after it was stored. The seconds-based class uses no unit code.
 */
#include "params/param_dst_duration.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/param_texts.h"
#include "core/param_texts_unkeyed.h"
#include "core/text_utils.h"
#include "params/param_dst_trigger.h"
#include "params/variable_time_unit.h"

namespace r6600 {

namespace {

namespace common = param_text::Common;

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr float kMaxPretrigMinutes = 10.0f;
constexpr uint32_t kMinDurationSeconds = 10;
constexpr uint32_t kMaxDurationSeconds = 3600000;

// Hours (at least two digits), minutes and seconds, each zero-filled.
std::wstring clock_text(uint64_t seconds, bool withSeconds) {
    // Hours are not wrapped into days: 3725 s gives 01:02:05, and 360000 s gives 100:00:00.
    const uint64_t h = seconds / 3600;
    const uint64_t m = seconds / 60 % 60;
    if (!withSeconds)
        return fmt::format(L"{:02}:{:02}", h, m);
    return fmt::format(L"{:02}:{:02}:{:02}", h, m, seconds % 60);
}

// Two letters of a one-letter shortcut ("hh").
std::wstring twice(const LocalText& shortcut) {
    const std::wstring letter = *shortcut.Get();
    return letter + letter;
}

}  // namespace

// --- ParamDstDuration ---------------------------------------------------------------------------

std::wstring ParamDstDuration::LabelInUnit(int32_t unit) const {
    return label_with_unit(GetLabelStem(), VariableTimeUnit(unit).GetText());
}

std::wstring ParamDstDuration::GetLabel() const {
    return LabelInUnit(CurrentUnit());
}

std::wstring ParamDstDuration::GetEntryLabel(const Variable& choice) const {
    // Asks for the label in the unit being picked, which need not be the stored one yet, so the
    // entry field already names the unit the number will be read in.
    if (const auto* unit = dynamic_cast<const VariableTimeUnit*>(&choice))
        return LabelInUnit(unit->mode);
    return GetLabel();
}

void ParamDstDuration::SetEntryText(const std::wstring& text, const Variable& choice) {
    if (const auto* unit = dynamic_cast<const VariableTimeUnit*>(&choice)) {
        // The unit goes in before the text because FromText converts by CurrentUnit. With minutes
        // stored and the seconds choice picked, a typed 90 must become 1.5 minutes; in the reverse
        // order it would be read as 90 minutes.
        if (timeUnit != nullptr)
            *timeUnit = unit->mode;
    }
    SetText(text);
}

bool ParamDstDuration::IsCurrent(const Variable& choice) const {
    if (const auto* unit = dynamic_cast<const VariableTimeUnit*>(&choice))
        return unit->mode == CurrentUnit();
    return Equals(choice);
}

VariableList ParamDstDuration::GetChoices() const {
    return {make_variable(GetDefault()), make_time_unit_minutes(), make_time_unit_seconds()};
}

std::wstring ParamDstDuration::ToText(const float& minutes) const {
    return format_number(VariableTimeUnit(CurrentUnit()).ToDisplay(minutes), format);
}

// Inverse of ToText through the same unit: in seconds, 1.5 minutes is shown as 90 and a typed 90
// comes back as 1.5. Digits dropped by the number format are lost on such a round trip.
float ParamDstDuration::FromText(const std::wstring& text) const {
    return static_cast<float>(VariableTimeUnit(CurrentUnit()).FromDisplay(ReadNumber(text)));
}

void ParamDstDuration::Validate(const float& v) const {
    // Written as a negated comparison because every comparison with NaN is false; v < 0 would let
    // NaN pass.
    if (!(v >= 0.0f))
        throw Exceptions::MustBeGreaterOrEq(Self(), ToText(0.0f));
}

// --- ParamDstPretrig ----------------------------------------------------------------------------

ParamDstPretrig::ParamDstPretrig(float* value, const NumberFormat& format, int32_t* timeUnit,
                                 std::shared_ptr<ParamDstStartOfRec> startCondition)
    : ParamDstDuration(value, format, timeUnit), startCondition(std::move(startCondition)) {}

bool ParamDstPretrig::IsShown() const {
    return !startCondition || startCondition->GetValue() != RecordStartFreerun;
}

void ParamDstPretrig::Validate(const float& v) const {
    // The base check has already refused negatives and NaN, so just the upper limit is left. The
    // limit text follows the current unit: 10 in minutes, 600 in seconds.
    ParamDstDuration::Validate(v);
    if (!(v <= kMaxPretrigMinutes))
        throw Exceptions::MustBeLessOrEq(Self(), ToText(kMaxPretrigMinutes));
}

std::wstring ParamDstPretrig::GetLabelStem() const {
    std::wstring stem = *param_text::RecordDlg::Pretrig().Get();
    // The translated text carries a fixed unit in brackets, while LabelInUnit appends the current
    // one. Without the cut the label would show two units. A text without a bracket is kept whole
    // apart from trailing blanks.
    const std::size_t bracket = stem.find(L'[');
    if (bracket != std::wstring::npos)
        stem.erase(bracket);
    while (!stem.empty() && (stem.back() == L' ' || stem.back() == L'\t'))
        stem.pop_back();
    return stem;
}

// --- ParamDstRecordLength -----------------------------------------------------------------------

ParamDstRecordLength::ParamDstRecordLength(float* value, const NumberFormat& format,
                                           int32_t* timeUnit, CapacityFunction capacity)
    : ParamDstDuration(value, format, timeUnit), capacity(std::move(capacity)) {
    // Tests the member, since the parameter of the same name has been moved from. The listener
    // holds a plain this, so the object must stay at its address while the listener is installed.
    if (this->capacity)
        AddChangeListener([this](const float& n, const float& o) { return OnLengthChanged(n, o); });
}

std::wstring ParamDstRecordLength::GetLabel() const {
    // Zero means no fixed length, so a unit after the stem would have nothing to refer to.
    if (*value == 0.0f)
        return GetLabelStem();
    return ParamDstDuration::GetLabel();
}

std::wstring ParamDstRecordLength::GetHint() const {
    if (!capacity)
        return {};
    uint64_t bytes = 0;
    int64_t time = 0;
    capacity(bytes, time);
    // A negative time would turn into a huge number in the unsigned cast, so it counts as 0. Both
    // figures are rounded down: 2500000 bytes read as 2 MB, and 36000000000 ticks as 01:00:00.
    const uint64_t seconds = time > 0 ? static_cast<uint64_t>(time / kTicksPerSecond) : 0;
    return *param_text::unkeyed::AvailableSpace().Get() + L": " + std::to_wstring(bytes / 1000000) +
           L" MB / " + clock_text(seconds, true);
}

std::wstring ParamDstRecordLength::ToText(const float& minutes) const {
    if (minutes == 0.0f)
        return *param_text::RecordDlg::RequiredTimeManuallyStopped().Get();
    return ParamDstDuration::ToText(minutes);
}

std::wstring ParamDstRecordLength::GetLabelStem() const {
    return *param_text::RecordDlg::Length().Get();
}

bool ParamDstRecordLength::OnLengthChanged(const float&, const float&) {
    uint64_t bytes = 0;
    int64_t time = 0;
    capacity(bytes, time);  // fills both outputs whatever it answers
    // The integer division drops the started minute: 4500000000 ticks are 7.5 minutes, so fits is
    // 7. A stored 7.2 is then shortened to 7, while exactly 7 stays.
    const auto fits = static_cast<float>(time / kTicksPerMinute);
    if (*value > fits) {
        // The shorter value is stored before the throw, so it remains in place when the exception
        // reaches the caller, which has to treat it as a notice about a finished change. A
        // repeated run of this listener with the same capacity finds the value equal to fits and
        // does not throw.
        SetValue(fits);
        throw Exceptions::Text(*param_text::unkeyed::RequiredLengthShortened().Get());
    }
    return true;
}

// --- ParamDstDurationSeconds --------------------------------------------------------------------

std::wstring ParamDstDurationSeconds::GetLabel() const {
    std::wstring pattern = twice(common::hourShortcut()) + L":" + twice(common::minuteShortcut());
    // The pattern uses the same test as ToText, so label and value always show the same number of
    // fields: 3600 goes with hh:mm, 3615 with hh:mm:ss.
    if (*value % 60 != 0)
        pattern += L":" + twice(common::secondShortcut());
    return label_with_unit(*param_text::MeasDlg::Duration().Get(), pattern);
}

VariableList ParamDstDurationSeconds::GetChoices() const {
    static const std::vector<uint32_t> kDurations{3600, 10800, 21600};
    return make_variables(kDurations.begin(), kDurations.end(), true);
}

std::wstring ParamDstDurationSeconds::ToText(const uint32_t& seconds) const {
    return clock_text(seconds, seconds % 60 != 0);
}

uint32_t ParamDstDurationSeconds::FromText(const std::wstring& text) const {
    // Each field is bounded before the sum is formed, so the sum cannot wrap in 64 bits.
    constexpr int64_t kFieldLimit = 4294967295LL;
    // Fields are weighted from the left, so a lone number means hours: "2" is 7200, "1:30" is 5400
    // and "1:30:15" is 5415.
    static constexpr int64_t kWeights[] = {3600, 60, 1};
    int64_t total = 0;
    std::size_t start = 0;
    for (int field = 0;; ++field) {
        const std::size_t colon = text.find(L':', start);
        // Reached just when a third colon was found, so a fourth field is refused even if it is
        // empty, and kWeights is never indexed past its end.
        if (field == 3)
            throw Exceptions::InvalidText(Self());
        int64_t n = 0;
        try {
            // An empty field, as in "1:", has no digits and ends as InvalidText as well.
            n = to_int64(text.substr(start, colon == std::wstring::npos ? colon : colon - start));
        } catch (const std::invalid_argument&) {
            throw Exceptions::InvalidText(Self());
        } catch (const std::out_of_range&) {
            throw Exceptions::InvalidText(Self());
        }
        if (std::llabs(n) > kFieldLimit)
            throw Exceptions::InvalidText(Self());
        total += n * kWeights[field];
        if (colon == std::wstring::npos)
            break;
        start = colon + 1;
    }
    // Bounds the sum to what uint32_t can hold before the cast; the narrower range of permitted
    // durations is left to Validate.
    if (total < 0 || total > kFieldLimit)
        throw Exceptions::InvalidText(Self());
    return static_cast<uint32_t>(total);
}

void ParamDstDurationSeconds::Validate(const uint32_t& v) const {
    if (v > kMaxDurationSeconds)
        throw Exceptions::MustBeLessOrEq(Self(), ToText(kMaxDurationSeconds));
    if (v < kMinDurationSeconds)
        throw Exceptions::MustBeGreaterOrEq(Self(), ToText(kMinDurationSeconds));
}

}  // namespace r6600
