/*
 * Runs the number editor as dialog, parse, check and store, in that order, so that leaving before
 * the store keeps value and text untouched. The parsed number goes to the field's own value, while
 * the text goes to the display passed in.
 */
#include "widgets/smart_num_entry.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "system/stream_number.h"
#include "texts/message_texts.h"
#include "widgets/msg_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace smart {

std::optional<double> read_number_text(const std::wstring& text) {
    return read_stream_float<double>(text);
}

std::optional<int> read_int_text(const std::wstring& text) {
    return read_stream_integer<int>(text);
}

void show_check_failure(const std::wstring& title, const ValueCheckerException& failure) {
    const std::wstring message =
        title.empty() ? failure.Message() : fmt::sprintf(L"%s: %s", title, failure.Message());
    widgets::show_message(texts::Messages().Error, message);
}

template <typename T>
bool NumEntry<T>::Edit(Display& display) {
    widgets::CTextEditDlg dialog(Title(), hasValue_ ? Text() : std::wstring(), kMaxLength, L"",
                                 uint8_t(widgets::CTextEditDlg::Number), L"");
    if (dialog.DoModal() != widgets::kDialogAccepted)
        return false;
    const std::wstring text = dialog.GetText();
    std::optional<T> number;
    if constexpr (std::is_same_v<T, int>) {
        number = read_int_text(text);
    } else {
        number = read_number_text(text);
    }
    if (!number)
        return false;
    try {
        checks_.Check(*number);
    } catch (const ValueCheckerException& e) {
        show_check_failure(Title(), e);
        return false;
    }
    value_ = *number;
    // Typing "007" leaves an int field showing 7, while a double field keeps "2.50" as typed.
    if constexpr (std::is_same_v<T, int>) {
        display.SetText(std::to_wstring(*number));
    } else {
        display.SetText(text);
    }
    return true;
}

// Edit is defined here and not in the header, so another number type links only with its own
// instantiation added here.
template class NumEntry<double>;
template class NumEntry<int>;

}  // namespace smart
