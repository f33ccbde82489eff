#include "shell/dialog_hooks.h"

#include <memory>

#include "engine/analyser_holder_ui.h"
#include "system/gui/text_entry_dialog.h"
#include "system/instrument_disc.h"
#include "system/instrument_disc_path.h"
#include "system/message_box.h"
#include "system/utils_error.h"
#include "widgets/blocking_wnd.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/text_edit_dlg.h"

namespace {

using widgets::CMsgDlg;
using widgets::CTextEditDlg;
using widgets::kDialogAccepted;
using widgets::kMsgOk;
using widgets::NotifyProgress;

int message_box(const std::wstring& text, const std::wstring& caption, int default_answer) {
    (void)default_answer;  // a box is shown, so the user's answer counts
    CMsgDlg box(caption, kMsgOk, 0, text);
    return box.DoModal();
}

class TextEntry final : public utils::TextEntryDialog {
  public:
    explicit TextEntry(const utils::TextEntryRequest& request) : request_(request) {}

    bool Run(std::wstring& text) override {
        CTextEditDlg dialog(request_.title, text, request_.maxLength > 0 ? request_.maxLength : -1,
                            request_.withheldChars, int(request_.mode), request_.message);
        if (dialog.DoModal() != kDialogAccepted)
            return false;
        text = dialog.GetText();
        return true;
    }

  private:
    utils::TextEntryRequest request_;
};

std::unique_ptr<utils::TextEntryDialog> open_text_entry(const utils::TextEntryRequest& request) {
    return std::make_unique<TextEntry>(request);
}

// The project holder's questions, errors and closing notice as the program's own boxes.
class HolderDialogs final : public r6600::AnalyserHolderUi {
  public:
    int32_t AskMessage(const std::wstring& text, const std::wstring& caption, int32_t,
                       uint32_t style, const std::wstring&) override {
        // The style bits are the box's answer flags; the additional text is the caption
        // of the "No" answer, which the box already shows.
        CMsgDlg box(text, style, 0, caption);
        return box.DoModal();
    }
    void ShowError(const utils::UtilsError& error) override { error.Show(); }
    // Closing a project closes its history inside the same notice: a nested notice keeps
    // the outer one, so only the outermost end gives the main window back its input (a
    // second start would take the disabled window for the state to restore).
    void BeginProgress(const std::wstring& text, int32_t low, int32_t high) override {
        if (progressDepth_++ == 0)
            progress_.Begin(text, false, true, low, high);
    }
    void EndProgressAndFlushInput() override {
        if (progressDepth_ > 0 && --progressDepth_ == 0)
            progress_.EndAndFlushInput();
    }

  private:
    NotifyProgress progress_;
    int progressDepth_ = 0;
};

}  // namespace

void install_dialog_hooks() {
    set_message_box(message_box);
    utils::set_text_entry_dialog(open_text_entry);
    set_instrument_disc_wait(widgets::wait_for_disc_in_window);
    widgets::set_disc_path_source(instrument_disc_path);
    static HolderDialogs holderDialogs;
    r6600::set_analyser_holder_ui(&holderDialogs);
}
