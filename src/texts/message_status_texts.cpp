#include "texts/message_status_texts.h"

#include <cmath>
#include <limits>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/data_record_header.h"
#include "core/definitions.h"
#include "core/unit.h"
#include "texts/data_type_names.h"
#include "texts/enum_setting_texts.h"
#include "texts/message_texts.h"
#include "texts/number_texts.h"
#include "texts/status_texts.h"
#include "texts/text_conversions.h"
#include "texts/translated_format.h"
#include "texts/unit_texts.h"

namespace {

// "label: word limit", or nothing without a label or a limit.
std::wstring bound_message(const std::wstring& label, const std::wstring& word,
                           const std::wstring& limit) {
    if (label.empty() || limit.empty())
        return {};
    return fmt::sprintf(L"%s: %s %s", label, word, limit);
}

// The angle cut towards zero to whole degrees. An angle beyond the int range (or NaN, which
// no sensor position holds) must not reach the conversion, whose result would be undefined.
int32_t whole_degrees(float angle) {
    if (std::isnan(angle))
        return 0;
    const double truncated = std::trunc(static_cast<double>(angle));
    if (truncated <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (truncated >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(truncated);
}

// The status word's problems after the speed-missing bit, in their order of precedence.
std::wstring status_problem_text(int32_t status) {
    const texts::ErrorSection& e = texts::Error();
    if (r6600::status_bit8(status))
        return e.HiSpeed;
    if (r6600::status_any_2_3_5(status))
        return e.Icp;
    if (r6600::status_any_0_1_4(status))
        return e.Overload;
    return {};
}

// Quick template kinds that name a built-in template.
constexpr int32_t kFirstBuiltInKind = 1;
constexpr int32_t kLastBuiltInKind = 15;

}  // namespace

// --- Validation messages -------------------------------------------------------------------

std::wstring invalid_value_message(const std::wstring& label, const std::wstring& /*value_text*/) {
    if (label.empty())
        return {};
    return fmt::sprintf(L"%s: %s", label, texts::Messages().InvalidValue);
}

std::wstring must_be_greater_message(const std::wstring& label, const std::wstring& /*value_text*/,
                                     const std::wstring& limit) {
    return bound_message(label, texts::Messages().MustBeGreater, limit);
}

std::wstring must_be_greater_or_equal_message(const std::wstring& label,
                                              const std::wstring& /*value_text*/,
                                              const std::wstring& limit) {
    return bound_message(label, texts::Messages().MustBeGreaterOrEq, limit);
}

std::wstring must_be_less_message(const std::wstring& label, const std::wstring& /*value_text*/,
                                  const std::wstring& limit) {
    return bound_message(label, texts::Messages().MustBeLess, limit);
}

std::wstring must_be_less_or_equal_message(const std::wstring& label,
                                           const std::wstring& /*value_text*/,
                                           const std::wstring& limit) {
    return bound_message(label, texts::Messages().MustBeLessOrEq, limit);
}

// --- Unit and sensor messages ----------------------------------------------------------------

std::wstring inadmissible_unit_message(int32_t data_type, const r6600::Unit& unit) {
    return texts::format_translated(texts::Messages().InAdmissibleUnit,
                                    data_type_name_text(&data_type), unit_text_copy(&unit));
}

std::wstring unrelated_units_message(int32_t data_type, const r6600::Unit& unit,
                                     const r6600::Unit& sensor_unit, int32_t channel) {
    return texts::format_translated(texts::Messages().UnrelatedUnits,
                                    data_type_name_text(&data_type), unit_text_copy(&unit),
                                    unit_text_copy(&sensor_unit), int64_t{channel} + 1);
}

std::wstring sensor_positions_message(float angle_a, float angle_b) {
    return texts::format_translated(texts::Messages().SensorPositionsError, whole_degrees(angle_a),
                                    whole_degrees(angle_b));
}

// --- Message lists -------------------------------------------------------------------------

std::wstring join_lines(const std::vector<std::wstring>* lines) {
    if (lines == nullptr)
        return kMissingText;
    std::wstring text;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        if (i > 0)
            text += L'\n';
        text += (*lines)[i];
    }
    return text;
}

std::wstring join_indented_lines(const std::vector<std::wstring>* lines) {
    if (lines == nullptr)
        return kMissingText;
    std::wstring text;
    for (const std::wstring& line : *lines) {
        text += L'\t';
        text += line;
        text += L'\n';
    }
    return text;
}

// --- Status and error texts ----------------------------------------------------------------

std::wstring value_status_text(const r6600::DataRecordHeader* record) {
    if (record == nullptr)
        return kMissingText;
    const int32_t status = record->GetStatus();
    if (r6600::status_bit7(status))
        return record->GetSpeed() > 0.0 ? texts::Error().LoSpeed : texts::Error().NoSpeed;
    return status_problem_text(status);
}

std::wstring status_word_text(int32_t status) {
    // Without a speed the missing-speed bit cannot be told apart as low or none; such a word
    // shows nothing rather than one of the problems that come after it.
    if (r6600::status_bit7(status))
        return {};
    return status_problem_text(status);
}

std::wstring meas_error_text(int32_t code) {
    const texts::ErrorSection& e = texts::Error();
    if (code == 4)
        return e.SetupError;
    if (code == 17)
        return fmt::sprintf(L"%s (1)", texts::DeviceMsg().Init);
    if (code == 19)
        return e.Memory;
    if (code >= 20)
        return e.Unknown;
    return fmt::sprintf(L"%s (2)", texts::DeviceMsg().Init);
}

std::wstring buffer_error_text(const int32_t* code) {
    if (code == nullptr)
        return kMissingText;
    const texts::BufferErrorSection& s = texts::BufferError();
    if (*code < 0 || static_cast<std::size_t>(*code) >= texts::kBufferErrors.size())
        return s.E11;
    return s.*texts::kBufferErrors[static_cast<std::size_t>(*code)];
}

std::wstring quick_template_name(int32_t kind, const std::string& name_utf8) {
    if (kind == 0)
        return utf8_to_text(name_utf8.c_str());
    if (kind >= kFirstBuiltInKind && kind <= kLastBuiltInKind)
        return subtype_text(kind);
    return kUnknownText;
}
