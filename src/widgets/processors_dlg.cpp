/*
 * Runs a background job behind a modal box. Initialisation sizes the window around its title,
 * starts a timer and then the job; from there each tick polls the job, while question messages and
 * the cancel keys open further modal boxes on top. The two paths meet in askingCancel_ and
 * questionWaiting_, which keep a question box and the cancel box from being opened over each other
 * by a question that arrives late. The worker stays blocked until a question is answered or the
 * job is stopped, so a path that takes a question must end in one or the other.
 */
#include "widgets/processors_dlg.h"

#include <algorithm>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "core/paths.h"
#include "platform/ui/virtual_keys.h"
#include "system/gui/text_measure.h"
#include "system/processor.h"
#include "texts/button_texts.h"
#include "texts/common_texts.h"
#include "texts/message_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/msg_dlg.h"
#include "widgets/soft_key_manager.h"
#include "widgets/text_edit_dlg.h"

namespace widgets {

namespace {

constexpr int kBarFillBrush = 16;  // cyan

}  // namespace

ProcessorsDlg::ProcessorsDlg(std::wstring title, Processor* job)
    : title_(std::move(title)), job_(job) {}

ProcessorsDlg::~ProcessorsDlg() {
    // Destroyed here while the members and overrides of this class still exist; in the base
    // destructor they would already be gone.
    if (IsWindow())
        DestroyWindow();
}

void ProcessorsDlg::SetProcessor(std::wstring title, Processor* job) {
    title_ = std::move(title);
    job_ = job;
}

int ProcessorsDlg::Bottom() const {
    return GetNormalRect().bottom;
}

bool ProcessorsDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    if (soft_key_mode()) {
        SoftKeyManager& keys = soft_key_manager();
        keys.SetKey(SoftKeyManager::KeyIndexOf(ui::VK_ESCAPE), nullptr, true, nullptr, nullptr);
        keys.SetKey(SoftKeyManager::KeyIndexOf(ui::VK_HOME), nullptr, true, nullptr, nullptr);
    } else {
        BtnBar& bar = dialog_button_bar();
        bar.Reset(1);
        bar.SetButton(side_button_index(ui::VK_ESCAPE), shared_button_pictures().stop,
                      &texts::Buttons().Cancel, true);
    }

    const DrawingStyle& ds = drawing_style();
    const r6600::ScreenArea& area = r6600::screen_area();
    const int h = ds.Metrics.titleLineHeight;
    const int w = area.width - 40;
    // Wrapping works on a copy, so title_ keeps the caller's text.
    std::wstring title = title_;
    const gfx::Size t = wrap_text_with_font(ds.Fonts[style::FontNormal], title, w, false);
    const int barWidth = w / 4;
    // The box is as wide as the bar or the wrapped title, whichever is wider, plus 8 pixels each
    // side. On a 640-pixel area w is 600 and the bar 150: a title 300 wide gives 316, one 80 wide
    // gives 166.
    const int width = std::min(std::max(w / 4, t.cx) + 16, area.width);
    // The 29 is 8 above the title, 13 between title and bar, and 8 below the bar. With h = 20 and
    // a title 20 high, d is 20 + 15 + 29 = 64, so the title spans 8 to 28 and the bar 41 to 56.
    const int d = t.cy + (3 * h) / 4 + 29;
    const int x = area.left + (area.width / 2 - width / 2);
    const int y = area.top + (area.height / 2 - d / 2);
    MoveWindow(gfx::Rect(x, y, x + width, y + d), true);

    titleLabel_.Create(title.c_str(), this, ds.Fonts[style::FontNormal], ds.Colors[3].ToColorRef(),
                       backgroundBrush, 8, 8, width - 16, t.cy, ui::SS_LEFT, 1);
    bar_.Create(this, width / 2 - barWidth / 2, d - (3 * h) / 4 - 8, width / 2 + barWidth / 2,
                d - 8, ds.Brushes[size_t(kBarFillBrush)]);

    // No percentage from 0 to 100 equals 101, so the first tick draws even 0%.
    lastPercent_ = 101;
    SetTimer(kTimerId, kTickMs);
    if (job_) {
        // The owner is set before the start, because the worker may ask its first question at once
        // and needs a window to post it to.
        job_->SetOwner(Handle(), kProcessorQuestionMessage);
        job_->Start();
    }
    return true;
}

void ProcessorsDlg::OnTimer(uint32_t id) {
    if (id != kTimerId)
        return;
    // Tested before the percentage is read: a job that ends between two ticks closes the box with
    // the last drawn figure, which may be below 100. A missing job closes it on the first tick.
    if (!job_ || !job_->IsRunning()) {
        EndModalLoop(0);
        return;
    }
    const int percent = job_->Percent();
    if (percent == lastPercent_)
        return;
    lastPercent_ = percent;
    bar_.SetValue(percent, fmt::sprintf(L"%d%%", percent));
    // Paints now instead of waiting until the message queue has nothing more urgent.
    bar_.UpdateWindow();
}

intptr_t ProcessorsDlg::OnMessage(ui::Message& m) {
    if (m.id == kProcessorQuestionMessage)
        OnQuestion();
    return 0;
}

void ProcessorsDlg::OnQuestion() {
    // A question posted just before the job was stopped finds nobody waiting for it.
    if (!job_ || !job_->IsRunning())
        return;
    // Asked while the user decides whether to cancel: it waits for that answer.
    if (askingCancel_) {
        questionWaiting_ = true;
        return;
    }
    CMsgDlg box(job_->QuestionCaption(), job_->QuestionStyle(), Bottom(), job_->QuestionText());
    int answer = box.DoModal();
    if (answer == kAnswerNewName) {
        ShowWindow(false);
        // Rename stores the accepted name in the job before it returns true, so the name is in
        // place when Answer wakes the worker.
        if (!Rename())
            answer = kAnswerRenameAbandoned;
        ShowWindow(true);
        // Hidden, it lost the focus; Esc must reach it again.
        SetFocus();
    }
    job_->Answer(answer);
}

bool ProcessorsDlg::Rename() {
    // The first entry offers the job's current target name; after a refusal the user's own last
    // input is offered again for correction.
    std::wstring name = job_->TargetName();
    for (;;) {
        CTextEditDlg entry(texts::Messages().EnterNewName, name, kNameLimit,
                           std::wstring(r6600::kNameExcludedChars), int(CTextEditDlg::Text));
        if (entry.DoModal() != kDialogAccepted)
            return false;
        name = entry.GetText();
        // Confirming an empty name counts as giving up, just like closing the entry.
        if (name.empty())
            return false;
        if (!r6600::is_valid_name(name)) {
            show_message(texts::Messages().WrongName, L"");
            continue;
        }
        // Only a well-formed name gets as far as this check; a taken one is reported and the loop
        // asks again.
        if (job_->IsNameFree(name)) {
            job_->SetReplyText(name);
            return true;
        }
        show_message(fmt::sprintf(texts::Common().Exists, name), L"");
    }
}

bool ProcessorsDlg::PreTranslateMessage(ui::Message& m) {
    if (m.id != ui::WM_KEYDOWN && m.id != ui::WM_SYSKEYDOWN)
        return ui::Window::PreTranslateMessage(m);
    const uint32_t vk = m.key_code;
    // These keys are passed on as not handled. Any other key press is consumed below, so nothing
    // typed reaches the dialog's usual key handling while the job runs.
    if (vk >= ui::VK_F13 && vk <= ui::VK_F24)
        return false;
    if (vk == ui::VK_ESCAPE || vk == ui::VK_HOME) {
        // A second press while the cancel box is open is swallowed, so the boxes do not stack.
        if (askingCancel_)
            return true;
        const std::wstring question = fmt::sprintf(L"%s?", texts::Buttons().Cancel);
        askingCancel_ = true;
        // Cleared before the box opens, so afterwards it tells only of a question that came in
        // meanwhile.
        questionWaiting_ = false;
        const bool cancel = ask_yes_no(question, L"", Bottom()) == kMsgYes;
        // Must be cleared before OnQuestion runs below; otherwise that call would merely mark the
        // question as waiting again and the worker would stay blocked.
        askingCancel_ = false;
        if (cancel && job_) {
            // Waking a waiting question keeps a worker inside Ask from holding both
            // threads; the next tick then ends the dialog.
            job_->StopAndWake();
        } else if (questionWaiting_) {
            OnQuestion();
        }
        questionWaiting_ = false;
    }
    return true;
}

}  // namespace widgets
