/*
 * Runs a process on a worker thread and carries its progress and its result back to the modal loop
 * as posted messages. OnInitDialog lays the window out and, as its last step, starts WorkerBody,
 * which registers this object as the listener and calls Run. OnProgress stores the percentage in
 * lastPercent_ and posts kProgressMessage, while the end of WorkerBody posts kFinishedMessage.
 * PreTranslateMessage receives both on the UI side and hands the second to Finish, which joins the
 * worker before it reads error_ and ends the loop.
 */
#include "widgets/gui_long_process_dlg.h"

#include <algorithm>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "core/log_sink.h"
#include "core/text_utils.h"
#include "platform/clock.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui_poster.h"
#include "system/gui/text_measure.h"
#include "system/system_error_texts.h"
#include "texts/button_texts.h"
#include "texts/interface_error_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_keys.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/my_button.h"
#include "widgets/soft_key_manager.h"

namespace widgets {

GuiLongProcessDlg::~GuiLongProcessDlg() {
    Join();
}

void GuiLongProcessDlg::SetProcess(std::wstring title, r6600::LongProcess* process) {
    title_ = std::move(title);
    process_ = process;
}

int GuiLongProcessDlg::DoModal() {
    const int result = MyDialog::DoModal();
    Join();
    return result;
}

void GuiLongProcessDlg::Join() {
    if (worker_.joinable())
        worker_.join();
}

bool GuiLongProcessDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    if (soft_key_mode()) {
        enable_soft_keys({ui::VK_ESCAPE, ui::VK_HOME});
    } else {
        BtnBar& bar = dialog_button_bar();
        bar.Reset(1);
        const int index = side_button_index(ui::VK_ESCAPE);
        if (index >= 0)
            bar.SetButton(index, shared_button_pictures().stop, &texts::Buttons().Cancel, true);
    }

    const DrawingStyle& ds = drawing_style();
    const r6600::ScreenArea& area = r6600::screen_area();
    // With a workWidth of 640, a is 600: the title wraps at 600, the bar is 150 wide, and the
    // dialog is between 166 and 640 wide.
    const int a = ds.Metrics.workWidth - 40;
    std::wstring title = title_;
    const gfx::Size t = wrap_text_with_font(ds.Fonts[style::FontNormal], title, a, false);
    const int barHeight = ds.Metrics.fontNormalHeight * 3 / 4;
    const int width = std::min(std::max(a / 4, t.cx) + 16, ds.Metrics.workWidth);
    // The 29 is 8 above the title, 13 between title and bar, and 8 below the bar.
    const int height = t.cy + barHeight + 29;
    const int x = area.left + area.width / 2 - width / 2;
    const int y = area.top + area.height / 2 - height / 2;
    MoveWindow(gfx::Rect(x, y, x + width, y + height), true);

    titleLabel_.Create(title.c_str(), this, ds.Fonts[style::FontNormal], ds.Colors[3].ToColorRef(),
                       ds.Brushes[style::InfoBackgroundBrush], 8, 8, width - 16, t.cy, ui::SS_LEFT,
                       1);
    bar_.Create(this, width / 2 - (a / 4) / 2, height - barHeight - 8, width / 2 + (a / 4) / 2,
                height - 8, gfx::Brush::Create(ds.Colors[20]));

    // 101 lies outside 0 to 100, so the first real percentage, even 0, counts as a change and is
    // posted.
    lastPercent_ = 101;
    error_.reset();
    // Assigning to a std::thread that is still joinable ends the program, so an earlier worker is
    // joined before the new one is started.
    Join();
    postTarget_ = Handle();
    worker_ = std::thread([this] { WorkerBody(); });
    return true;
}

void GuiLongProcessDlg::WorkerBody() {
    platform::clock().sleep_ms(kStartDelayMs);
    std::optional<utils::UtilsError> error;
    // Without a process the worker only waits out both delays, and the dialog closes without an
    // error.
    if (process_) {
        process_->SetListener(this);
        const r6600::Ret ret = process_->Run();
        if (ret != r6600::Ret(0)) {
            const r6600::FsError& fs = process_->GetError();
            utils::UtilsError e(fs_error_text(int(ret)), L"");
            e.Append(fs.paths);
            error = std::move(e);
            if (fs.code != 0)
                utils::log_line(fmt::sprintf(L"Error func %s line %d msg %s errcode %d %s",
                                             r6600::from_utf8(fs.function), fs.line, fs.paths,
                                             int(fs.code), utils::system_error_text(fs.code)));
        }
    }
    error_ = std::move(error);
    // The finished message waits for this delay, so the last percentage stays visible for a moment
    // even when the process ends at once.
    platform::clock().sleep_ms(kEndDelayMs);
    platform::post_to_ui(postTarget_, kFinishedMessage);
}

void GuiLongProcessDlg::OnProgress() {
    const int64_t t = int64_t(total.load());
    int percent = 0;
    if (t > 0)
        percent = int((int64_t(done.load()) + int64_t(current.load())) * 100 / t);
    else {
        // No total: the bar stays as it is.
        lastPercent_ = 0;
        return;
    }
    // exchange stores the new value and returns the old one in one step. Going from 300 to 305 of
    // 1000 gives 30 twice and posts once, which keeps the message queue short.
    if (lastPercent_.exchange(percent) != percent)
        platform::post_to_ui(postTarget_, kProgressMessage);
}

bool GuiLongProcessDlg::PreTranslateMessage(ui::Message& m) {
    if (m.id == kProgressMessage && m.target == Handle()) {
        // The value is read here and not carried in the message, so several queued messages all
        // show the newest percentage.
        const int percent = lastPercent_.load();
        if (percent >= 0 && percent <= 100 && bar_.IsWindow())
            bar_.SetValue(percent, fmt::sprintf(L"%d%%", percent));
        return true;
    }
    if (m.id == kFinishedMessage && m.target == Handle()) {
        Finish();
        return true;
    }
    if (!is_key_down_message(m.id))
        return MyDialog::PreTranslateMessage(m);
    const uint32_t vk = m.key_code;
    if (is_controller_key(vk))
        return false;
    if (vk == ui::VK_ESCAPE || vk == ui::VK_HOME)
        AskCancel();
    return true;
}

// Yes only raises the flag; the dialog stays open until the worker posts kFinishedMessage. asking_
// stops a second Esc from opening another question, and tells Finish that a nested modal loop is
// running.
void GuiLongProcessDlg::AskCancel() {
    if (asking_)
        return;
    asking_ = true;
    question_.Set(L"", kMsgYes | kMsgNo, GetNormalRect().bottom,
                  fmt::sprintf(L"%s?", texts::Buttons().Cancel));
    const int answer = question_.DoModal();
    asking_ = false;
    if (answer == int(kMsgYes))
        cancel.store(true);
}

void GuiLongProcessDlg::Finish() {
    if (asking_) {
        // The question's loop must return before the dialog ends: close it and come back.
        question_.CloseIfModal(int(kMsgNo));
        // The message is posted again until AskCancel has returned from its loop and cleared
        // asking_.
        PostMessage(kFinishedMessage);
        return;
    }
    Join();
    if (error_ && !error_->Messages().empty()) {
        ShowWindow(false);
        show_message(L"", error_->Join(L"\n"));
    }
    EndModalLoop(0);
}

}  // namespace widgets
