/*
 * Shows a modal message box and returns the flag of the answer whose key was pressed. The kAnswers
 * table ties the flags to keys; when the box opens, OnInitDialog uses it to fill answers_
 * (virtual-key code to flag) and to label the keys, through BuildSoftKeys or BuildSideButtons
 * depending on the layout. PreTranslateMessage then looks up key presses in answers_ and ends the
 * modal loop with the flag it finds. The free functions wrap this in a local box that is gone when
 * they return.
 */
#include "widgets/msg_dlg.h"

#include <algorithm>
#include <array>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "platform/ui/static_control.h"
#include "platform/ui/virtual_keys.h"
#include "system/system_error_texts.h"
#include "texts/button_texts.h"
#include "texts/common_texts.h"
#include "texts/message_status_texts.h"
#include "texts/message_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/soft_key_manager.h"

namespace widgets {

namespace {

// Used only by the classic layout: Enter selects the shared start picture, Escape the shared stop
// picture, and None leaves the button with its caption alone.
enum class Picture { None, Enter, Escape };

// One answer: its flag, soft key (0-4 = F2-F6), classic key and the picture of its button.
struct Answer {
    uint32_t flag;
    int softKey;
    uint32_t classicKey;
    Picture picture;
};

constexpr uint32_t kF2 = ui::VK_F2;

// In the order in which a later flag wins a shared key.
constexpr std::array<Answer, 21> kAnswers{{
    {kMsgCancel, 1, ui::VK_ESCAPE, Picture::Escape},
    {kMsgBack, 1, ui::VK_ESCAPE, Picture::Escape},
    {kMsgNo, 1, ui::VK_ESCAPE, Picture::Escape},
    {kMsgYes, 0, ui::VK_RETURN, Picture::Enter},
    {kMsgContinue, 0, ui::VK_RETURN, Picture::Enter},
    {kMsgOk, 0, ui::VK_RETURN, Picture::Enter},
    {kMsgRunMeas, 0, ui::VK_RETURN, Picture::Enter},
    {kMsgStopMeas, 1, ui::VK_ESCAPE, Picture::Escape},
    {kMsgAlwaysContinue, 2, ui::VK_LEFT, Picture::None},
    {kMsgStandBy, 2, ui::VK_LEFT, Picture::None},
    {kMsgSkip, 0, ui::VK_RETURN, Picture::None},
    {kMsgRewrite, 2, ui::VK_LEFT, Picture::None},
    {kMsgRename, 3, ui::VK_RIGHT, Picture::None},
    {kMsgMeasureAll, 1, ui::VK_ESCAPE, Picture::None},
    {kMsgMeasureEmpty, 0, ui::VK_RETURN, Picture::None},
    {kMsgExportAll, 0, ui::VK_RETURN, Picture::None},
    {kMsgExportOne, 2, ui::VK_LEFT, Picture::None},
    {kMsgCustomF5, 3, ui::VK_RIGHT, Picture::None},
    {kMsgCustomF4, 2, ui::VK_LEFT, Picture::None},
    {kMsgCustomF6, 4, ui::VK_RETURN, Picture::None},
    {kMsgCancelOnF2, 2, kF2, Picture::None},
}};

// These are key positions in the SoftKeyManager, not virtual-key codes. KeyCode turns a position
// back into the code under which answers_ stores it.
const int kEscKey = SoftKeyManager::KeyIndexOf(ui::VK_ESCAPE);
const int kEnterKey = SoftKeyManager::KeyIndexOf(ui::VK_RETURN);
const int kHomeKey = SoftKeyManager::KeyIndexOf(ui::VK_HOME);

bool is_controller_key(uint32_t vk) {
    return vk >= ui::VK_F13 && vk <= ui::VK_F24;
}

// DoModal returns the flag that PreTranslateMessage passed to EndModalLoop. The largest flag,
// 0x200000, fits an int, so the casts there and back lose nothing.
uint32_t run_box(const std::wstring& title, uint32_t flags, int top, const std::wstring& message) {
    CMsgDlg box(title, flags, top, message);
    return uint32_t(box.DoModal());
}

void show_error(const std::wstring& message) {
    run_box(texts::Messages().Error, kMsgOk, 0, message);
}

}  // namespace

CMsgDlg::CMsgDlg(std::wstring title, uint32_t flags, int top, std::wstring message)
    : flags_(flags), top_(top), title_(std::move(title)), message_(std::move(message)) {}

// Takes effect at the next DoModal, when OnInitDialog reads these fields; a box already on screen
// does not change. Custom captions and the message alignment stay as they were, so a reused box
// keeps them.
void CMsgDlg::Set(std::wstring title, uint32_t flags, int top, std::wstring message) {
    title_ = std::move(title);
    flags_ = flags;
    top_ = top;
    message_ = std::move(message);
}

void CMsgDlg::SetTexts(const std::vector<std::wstring>& texts) {
    if (!texts.empty())
        message_ = join_lines(&texts);
}

// Before the label has a window this only stores the text, which OnInitDialog shows later. On a
// visible box the label gets the new text, but LayoutTitleAndBody is not run again.
void CMsgDlg::UpdateMessage(std::wstring message) {
    message_ = std::move(message);
    if (messageLabel_.IsWindow())
        messageLabel_.SetText(message_.c_str());
}

// Returns a pointer to the caption, not a copy, so the text must stay alive while the keys show
// it. A replacement caption changes only the wording: the answer is still 0x1000. Custom captions
// may be null when the caller set none. A new flag needs a case here as well as a row in kAnswers,
// or its key gets a null caption.
const std::wstring* CMsgDlg::CaptionOf(uint32_t flag) const {
    const texts::ButtonsSection& b = texts::Buttons();
    const texts::MessagesSection& m = texts::Messages();
    switch (flag) {
        case kMsgCancel:
            return &b.Cancel;
        case kMsgBack:
            return &b.Back;
        case kMsgNo:
            return &b.No;
        case kMsgYes:
            return &b.Yes;
        case kMsgContinue:
            return &b.Continue;
        case kMsgOk:
            return &b.Ok;
        case kMsgRunMeas:
            return &b.RunMeas;
        case kMsgStopMeas:
            return &b.StopMeas;
        case kMsgAlwaysContinue:
            return &b.AlwaysContinue;
        case kMsgStandBy:
            return &b.StandBy;
        case kMsgSkip:
            return &b.Skip;
        case kMsgRewrite:
            return f4ReplacementCaption ? f4ReplacementCaption : &b.Rewrite;
        case kMsgRename:
            return &b.Rename;
        case kMsgMeasureAll:
            return &m.MeasureAllBtn;
        case kMsgMeasureEmpty:
            return &m.MeasureEmptyBtn;
        case kMsgExportAll:
            return &m.ExportAllBtn;
        case kMsgExportOne:
            return &m.ExportOneBtn;
        case kMsgCustomF5:
            return customF5Caption;
        case kMsgCustomF4:
            return customF4Caption;
        case kMsgCustomF6:
            return customF6Caption;
        case kMsgCancelOnF2:
            return &b.Cancel;
        default:
            return nullptr;
    }
}

bool CMsgDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    // Without an answer the box could not be closed by a key, since PreTranslateMessage swallows
    // unmapped keys. Flags() reports kMsgOk from here on.
    if (flags_ == 0)
        flags_ = kMsgOk;
    // The same box may run again with other flags or in the other layout, so keys of the last run
    // must not remain.
    answers_.clear();
    if (soft_key_mode())
        BuildSoftKeys();
    else
        BuildSideButtons();
    LayoutTitleAndBody(titleLabel_, title_, messageLabel_, message_, messageAlignment, top_);
    return true;
}

// Works in three steps whose order matters: the offered answers go on their own keys, then Enter,
// Esc and Home copy answers from those keys, and last a Cancel found in answers_ takes over Esc
// and Home. The action given to the keys is empty; the result comes from the key message that
// PreTranslateMessage looks up.
void CMsgDlg::BuildSoftKeys() {
    SoftKeyManager& keys = soft_key_manager();
    for (const Answer& a : kAnswers) {
        if (!(flags_ & a.flag))
            continue;
        answers_[SoftKeyManager::KeyCode(a.softKey)] = a.flag;
        keys.SetKey(a.softKey, CaptionOf(a.flag), true, nullptr, &keyAction_);
    }
    // Second keys, each from an enabled source key whose answer the box offers.
    auto offered_answer = [&](int key, uint32_t& answer) {
        if (!keys.IsKeyEnabledAt(key))
            return false;
        const auto it = answers_.find(SoftKeyManager::KeyCode(key));
        if (it == answers_.end() || !(flags_ & it->second))
            return false;
        answer = it->second;
        return true;
    };
    auto second_key = [&](int key, uint32_t answer) {
        answers_[SoftKeyManager::KeyCode(key)] = answer;
        keys.SetKey(key, nullptr, true, nullptr, &keyAction_);
    };
    uint32_t answer = 0;
    if (offered_answer(0, answer))
        second_key(kEnterKey, answer);
    // Esc copies F3. Without an answer there it copies Enter, provided Esc is not enabled yet.
    // With kMsgOk alone, F2 answers 0x20, Enter copies it from F2, Esc from Enter and Home from
    // Esc, so all four close the box.
    if (offered_answer(1, answer))
        second_key(kEscKey, answer);
    else if (!keys.IsKeyEnabledAt(kEscKey) && offered_answer(kEnterKey, answer))
        second_key(kEscKey, answer);
    if (offered_answer(kEscKey, answer))
        second_key(kHomeKey, answer);
    // A box that offers Cancel backs out on Esc (the × key) and Home, whatever F3 answers:
    // read as "back out", Esc must never give an answer that drops data ("No" at
    // "Save data?").
    const auto cancel = std::find_if(answers_.begin(), answers_.end(), [](const auto& entry) {
        return entry.second == kMsgCancel || entry.second == kMsgCancelOnF2;
    });
    if (cancel != answers_.end()) {
        // With kMsgYes, kMsgNo and kMsgCancelOnF2, the keys F2, F3 and F4 answer Yes, No and
        // Cancel. Esc and Home first copied No from F3; here both change to 0x200000.
        const uint32_t flag = cancel->second;
        second_key(kEscKey, flag);
        second_key(kHomeKey, flag);
    }
}

// Answers with different soft keys can share a classic key: kMsgOk and kMsgCustomF6 sit on F2 and
// F6 there, but both on Enter here. The later table row then replaces both the map entry and the
// button.
void CMsgDlg::BuildSideButtons() {
    BtnBar& bar = dialog_button_bar();
    bar.Reset(1);
    const SharedButtonPictures& pics = shared_button_pictures();
    for (const Answer& a : kAnswers) {
        if (!(flags_ & a.flag))
            continue;
        answers_[a.classicKey] = a.flag;
        const KeyPicture* picture = a.picture == Picture::Enter    ? pics.start
                                    : a.picture == Picture::Escape ? pics.stop
                                                                   : nullptr;
        bar.SetButton(side_button_index(a.classicKey), picture, CaptionOf(a.flag), true, 0);
    }
}

bool CMsgDlg::PreTranslateMessage(ui::Message& m) {
    if (m.id != ui::WM_KEYDOWN && m.id != ui::WM_SYSKEYDOWN)
        return ui::Window::PreTranslateMessage(m);
    // Returning false lets these keys go on to normal dispatch. Every other key press ends here
    // with true, whether or not it has an answer, so it reaches no other window while the box
    // runs.
    if (is_controller_key(m.key_code))
        return false;
    const auto it = answers_.find(m.key_code);
    if (it != answers_.end())
        EndModalLoop(int(it->second));
    return true;
}

// --- Boxes shown at once ---------------------------------------------------------------

void show_message(const std::wstring& title, const std::wstring& message, int top) {
    run_box(title, kMsgOk, top, message);
}

void show_message_lines(const std::wstring& title, const std::vector<std::wstring>& lines,
                        int top) {
    run_box(title, kMsgOk, top, join_lines(&lines));
}

void show_message_list(const std::wstring& title, const std::vector<std::wstring>& lines, int top) {
    CMsgDlg box(title, kMsgOk, top, L"");
    box.SetTexts(lines);
    box.DoModal();
}

// In the soft-key layout F2 and Enter give Yes, while F3, Esc and Home give No (0x04); in the
// classic layout Enter gives Yes and Esc gives No.
uint32_t ask_yes_no(const std::wstring& title, const std::wstring& message, int top) {
    return run_box(title, kMsgYes | kMsgNo, top, message);
}

// No travels as kMsgCustomF4 because kMsgNo shares its keys with kMsgCancel and, being later in
// the table, would replace it. This way F2 is Yes, F3 Cancel and F4 No, and Esc and Home answer
// Cancel. Callers must compare with 0x80000 for No, not with kMsgNo.
uint32_t ask_yes_no_cancel(const std::wstring& title, const std::wstring& message, int top) {
    CMsgDlg box(title, kMsgYes | kMsgCustomF4 | kMsgCancel, top, message);
    box.customF4Caption = &texts::Buttons().No;
    return uint32_t(box.DoModal());
}

bool confirm_delete(const std::wstring& name) {
    // The registry text is a printf format that receives the name. A translation that asks for
    // more arguments than this one makes fmt::sprintf throw.
    const std::wstring title = fmt::sprintf(texts::Common().DeleteQuestion, name);
    return run_box(title, kMsgYes | kMsgNo, 0, L"") == kMsgYes;
}

void show_last_error(const std::wstring& title) {
    // Read before anything else runs: the box's own work may record other errors.
    const std::wstring text = utils::last_error_text();
    run_box(title, kMsgOk, 0, text);
}

void show_invalid_value(const std::wstring& name, const std::wstring& value) {
    show_error(invalid_value_message(name, value));
}

void show_must_be_greater(const std::wstring& name, const std::wstring& value,
                          const std::wstring& limit) {
    show_error(must_be_greater_message(name, value, limit));
}

// Nothing is compared here: the caller does the check and picks the function whose rule failed,
// passing value and limit as finished text.
void show_must_be_greater_or_equal(const std::wstring& name, const std::wstring& value,
                                   const std::wstring& limit) {
    show_error(must_be_greater_or_equal_message(name, value, limit));
}

void show_must_be_less(const std::wstring& name, const std::wstring& value,
                       const std::wstring& limit) {
    show_error(must_be_less_message(name, value, limit));
}

void show_must_be_less_or_equal(const std::wstring& name, const std::wstring& value,
                                const std::wstring& limit) {
    show_error(must_be_less_or_equal_message(name, value, limit));
}

}  // namespace widgets
