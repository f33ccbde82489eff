#pragma once
// A scripted text-entry dialog: each run takes the next answer of the script (accept what
// is shown, enter a text, or cancel) and records what it was shown.

#include <memory>
#include <string>
#include <vector>

#include "system/gui/text_entry_dialog.h"

namespace test {

struct DialogAnswer {
    enum Kind { Accept, Enter, Cancel } kind = Accept;
    std::wstring text;
};

struct DialogScript {
    std::vector<DialogAnswer> answers;
    size_t next = 0;
    std::vector<utils::TextEntryRequest> requests;  // one per dialog opened
    std::vector<std::wstring> shown;                // the text of every run
    int open = 0;                                   // dialogs not yet closed
};

inline DialogScript& dialog_script() {
    static DialogScript script;
    return script;
}

class ScriptedDialog : public utils::TextEntryDialog {
  public:
    ScriptedDialog() { ++dialog_script().open; }
    ~ScriptedDialog() override { --dialog_script().open; }
    bool Run(std::wstring& text) override {
        DialogScript& s = dialog_script();
        s.shown.push_back(text);
        if (s.next >= s.answers.size())
            return false;
        const DialogAnswer& a = s.answers[s.next++];
        if (a.kind == DialogAnswer::Cancel)
            return false;
        if (a.kind == DialogAnswer::Enter)
            text = a.text;
        return true;
    }
};

inline std::unique_ptr<utils::TextEntryDialog> open_scripted_dialog(
    const utils::TextEntryRequest& request) {
    dialog_script().requests.push_back(request);
    return std::make_unique<ScriptedDialog>();
}

}  // namespace test
