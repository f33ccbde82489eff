/*
 * Lets the user type a number for a value field and writes it to the field only once it passes the
 * bounds. Both public edit functions run the same loop, edit_display, and differ only in the
 * reader and the bound test they hand in. The test walks the bound set through check_extreme_int
 * or check_extreme_double, which turn the code of Extreme::Check into a message. Those two also
 * work without any field, for callers that already hold a number.
 */
#include "modules/bounded_value_entry.h"

#include <map>
#include <optional>

#include "system/stream_number.h"
#include "texts/message_texts.h"
#include "texts/number_texts.h"
#include "widgets/display3.h"
#include "widgets/msg_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace {

constexpr int kEntryLimit = 8;

using RelationTexts = std::map<int, std::wstring>;

// The keys are the non-zero codes of Extreme::Check; 0 means the value is taken, so it has no text
// here.
RelationTexts make_relation_texts() {
    const texts::MessagesSection& m = texts::Messages();
    return {{1, m.MustBeGreater},
            {2, m.MustBeGreaterOrEq},
            {3, m.MustBeLess},
            {4, m.MustBeLessOrEq}};
}

const RelationTexts& int_relation_texts() {
    // Built on the first call and kept until the program ends. The texts are copied into the
    // table, so a later change of the message section does not reach it.
    static const RelationTexts table = make_relation_texts();
    return table;
}

const RelationTexts& double_relation_texts() {
    static const RelationTexts table = make_relation_texts();
    return table;
}

void show_refusal(const std::wstring& message) {
    // The refusal is the box's heading; the box has no second text.
    widgets::show_message(message, L"");
}

void show_invalid(const std::wstring& name) {
    show_refusal(name + L": " + std::wstring(texts::Messages().InvalidValue));
}

// T ties the bound and the value to one number type. limitText turns the limit into text and is
// called only when a refusal names it.
template <typename T, typename LimitText>
bool check_bound(const std::wstring& name, const r6600::Extreme<T>* bound, T value,
                 const RelationTexts& relations, LimitText&& limitText) {
    if (bound == nullptr)
        return true;
    const int code = bound->Check(value);
    if (code == 0)
        return true;
    // A code without a text still refuses the value, with the general "invalid value" message.
    // With code 1 and limit 10 the box shows the name, ": ", the MustBeGreater text and " 10".
    const auto relation = relations.find(code);
    if (relation == relations.end())
        show_invalid(name);
    else
        show_refusal(name + L": " + relation->second + L" " + limitText(bound->Limit()));
    return false;
}

std::wstring field_name(Display3& field) {
    return field.GetLabelText(true) + L" " + field.Unit().GetStoredText();
}

// The entry loop of both kinds: read gives the number of a text (none when it has none),
// accept tests it against the bounds and shows the first refusal.
template <typename T, typename Read, typename Accept>
bool edit_display(Display3& field, int attribute, const std::wstring& prefix,
                  const std::wstring& note, Read&& read, Accept&& accept) {
    // Taken once, before the dialog opens, because the title and each refusal use the same name.
    const std::wstring name = field_name(field);
    const std::wstring title = prefix.empty() ? name : prefix + L"\n" + name;
    // Built outside the loop, so each further DoModal runs on the same dialog object and not on
    // one refilled from the field.
    widgets::CTextEditDlg dialog(title, field.Value().GetWindowText(), kEntryLimit, L"",
                                 uint8_t(widgets::CTextEditDlg::Number), note);
    for (;;) {
        if (dialog.DoModal() != 1)
            return false;
        const std::wstring text = dialog.GetText();
        const std::optional<T> value = read(text);
        if (!value) {
            show_invalid(name);
            continue;
        }
        if (!accept(name, *value))
            continue;
        // The field is first written here, after the reader and all bounds have agreed; that keeps
        // it unchanged on a cancel.
        field.SetAttribute(attribute);
        field.Repaint();
        field.SetValueText(text);
        return true;
    }
}

}  // namespace

bool check_extreme_int(const std::wstring& name, const r6600::Extreme<int>* bound, int value) {
    return check_bound(name, bound, value, int_relation_texts(),
                       [](int limit) { return std::to_wstring(limit); });
}

bool check_extreme_double(const std::wstring& name, const r6600::Extreme<double>* bound,
                          double value) {
    return check_bound(name, bound, value, double_relation_texts(), [](double limit) {
        return format_number_text(limit, 3, true, true, true, false);
    });
}

bool edit_display_int(Display3& field, const IntBoundSet& bounds, int attribute,
                      const std::wstring& prefix, const std::wstring& note) {
    // The number type is spelled out because it cannot be deduced from the two lambdas.
    return edit_display<int>(
        field, attribute, prefix, note,
        [](const std::wstring& text) { return read_stream_integer<int>(text); },
        [&bounds](const std::wstring& name, int value) {
            // Stops at the first refusal, so one attempt shows one box. With the bounds "greater
            // than 0" and "at most 100", 150 passes the first and is refused by the second. An
            // empty set takes every number that could be read.
            for (const auto& bound : bounds)
                if (!check_extreme_int(name, bound.get(), value))
                    return false;
            return true;
        });
}

bool edit_display_double(Display3& field, const r6600::BoundSet& bounds, int attribute,
                         const std::wstring& prefix, const std::wstring& note) {
    return edit_display<double>(
        field, attribute, prefix, note,
        [](const std::wstring& text) { return read_stream_float<double>(text); },
        [&bounds](const std::wstring& name, double value) {
            for (const auto& bound : bounds)
                if (!check_extreme_double(name, bound.get(), value))
                    return false;
            return true;
        });
}
