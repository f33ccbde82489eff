#pragma once
// The name entry of the project and record lists.

#include <string>
#include <vector>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "core/paths.h"
#include "core/ret.h"
#include "texts/interface_error_texts.h"
#include "texts/message_texts.h"
#include "widgets/msg_dlg.h"
#include "widgets/text_edit_dlg.h"

// One name entry (the characters of kInvalidNameChars excluded) starting with text: false
// when cancelled, else true with the typed text in text.
inline bool ask_name(const std::wstring& prompt, std::wstring& text, int limit) {
    widgets::CTextEditDlg entry(prompt, text, limit, r6600::kInvalidNameChars,
                                widgets::CTextEditDlg::Text);
    if (entry.DoModal() != widgets::kDialogAccepted)
        return false;
    text = entry.GetText();
    return true;
}

// Shows the name entry until a name is accepted (the operation gives 0) or the entry is
// cancelled; each refusal shows the code's text first. True when a name was accepted.
template <typename Operation>
bool enter_name(const std::wstring& prompt, std::wstring text, int limit, Operation operation,
                std::wstring& accepted) {
    for (;;) {
        if (!ask_name(prompt, text, limit))
            return false;
        const r6600::Ret code = operation(text);
        if (code == r6600::NoError) {
            accepted = text;
            return true;
        }
        widgets::show_message(fs_error_text(int(code)), L"");
    }
}

// The question about the chosen items of a list, "word name?" for one (the name of the
// first), else the count format ("Delete (%d items)?"): true when it is answered Yes.
inline bool ask_about_chosen(const std::wstring& word, const std::wstring& many, size_t count,
                             const std::wstring& first) {
    const std::wstring question = count == 1
                                      ? fmt::sprintf(r6600::kConfirmQuestionFormat, word, first)
                                      : fmt::sprintf(many, int(count));
    return widgets::ask_yes_no(question, L"") == widgets::kMsgYes;
}
inline bool ask_clear_chosen(size_t count, const std::wstring& first) {
    return ask_about_chosen(texts::Messages().Clear, texts::Messages().ClearItems, count, first);
}
inline bool ask_clear_chosen(const std::vector<std::wstring>& names) {
    return ask_clear_chosen(names.size(), names.empty() ? std::wstring() : names.front());
}
inline bool ask_delete_chosen(const std::vector<std::wstring>& names) {
    return ask_about_chosen(texts::Messages().Delete, texts::Messages().DeleteItems, names.size(),
                            names.empty() ? std::wstring() : names.front());
}
