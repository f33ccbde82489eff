/*
 * An edit field that can be typed into with ten keys: pressing one again, or holding it, steps
 * through its characters. PreTranslateMessage asks the keyboard object chosen in Create for the
 * mode and the key's index, and passes typing keys to EnterCharacter. That method keeps the
 * current character selected so that the next step replaces it. Timer 1 steps while the key is
 * held and timer 0 settles the character after the release; both share pendingKey_ and keyHeld_
 * with the key handling. The two keyboard classes forward to the button bar or the soft key
 * manager.
 */
#include "widgets/my_display.h"

#include <algorithm>
#include <limits>

#include "platform/ui/virtual_keys.h"
#include "system/stream_number.h"
#include "widgets/btn_bar.h"
#include "widgets/soft_key_manager.h"

MyDisplay::~MyDisplay() = default;

bool MyDisplay::Create(ui::Window* parent, const gfx::FontPtr& font, gfx::ColorRef textColour,
                       const gfx::BrushPtr& focusBrush, const gfx::BrushPtr& normalBrush,
                       uint32_t extraStyle, int textLimit, int x, int y, int width, int height,
                       bool multiLine, bool selectAllOnFocus) {
    // The choice is made once per Create; a later change of layout does not reach an existing
    // field.
    if (soft_key_mode())
        keyboard_ = std::make_unique<KeyboardInterfaceNew>();
    else
        keyboard_ = std::make_unique<KeyboardInterfaceOld>();
    // Stored before the window is made, because creating it can already bring messages that read
    // these members, such as a colour request.
    textColour_ = textColour;
    focusBrush_ = focusBrush;
    normalBrush_ = normalBrush;
    textLimit_ = textLimit;
    multiLine_ = multiLine;
    selectAllOnFocus_ = selectAllOnFocus;
    font_ = font;
    pendingKey_ = -1;
    keyHeld_ = false;
    uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS | ui::WS_TABSTOP;
    style |=
        multiLine ? ui::ES_MULTILINE | ui::ES_AUTOVSCROLL | ui::WS_VSCROLL : ui::ES_AUTOHSCROLL;
    if (!CreateEdit(style | extraStyle, gfx::Rect(x, y, x + width, y + height), parent, 1))
        return false;
    // A negative limit is passed on as 0.
    SetLimitText(std::max(textLimit, 0));
    SetFont(font, true);
    return true;
}

// Text that cannot be read gives the largest double, so a caller must test for that value before
// calculating with the result.
double MyDisplay::GetDouble() const {
    const std::optional<double> v = read_stream_float<double>(GetWindowText());
    return v ? *v : std::numeric_limits<double>::max();
}

// On failure value keeps what it held before.
bool MyDisplay::GetInt(int& value) const {
    const std::optional<int> v = read_stream_integer<int>(GetWindowText());
    if (!v)
        return false;
    value = *v;
    return true;
}

void MyDisplay::SetText(const std::wstring& text) {
    // Setting an equal text again would needlessly move the caret and repaint the field.
    if (text != GetWindowText())
        SetWindowText(text);
}

void MyDisplay::SelectAll() {
    SetSel(0, -1);
}

void MyDisplay::AppendLine(const std::wstring& text) {
    if (!multiLine_)
        return;
    // Must be read before the insertion: the first line gets no break in front, so A and then B
    // give A, a line break, B.
    const bool empty = GetWindowText().empty();
    SetSel(-1, -1);
    // An empty selection at the end makes ReplaceSel insert there without removing anything. A
    // line break counts as two characters.
    SetSel(int(GetWindowText().size()), int(GetWindowText().size()));
    ReplaceSel(empty ? text : L"\r\n" + text);
}

void MyDisplay::AppendNewLine() {
    // Works at the caret and replaces a selection, unlike AppendLine, which goes to the end first.
    if (multiLine_)
        ReplaceSel(L"\r\n");
}

void MyDisplay::SetColours(gfx::ColorRef textColour, const gfx::BrushPtr& focusBrush,
                           const gfx::BrushPtr& normalBrush) {
    textColour_ = textColour;
    focusBrush_ = focusBrush;
    normalBrush_ = normalBrush;
    Invalidate(true);
}

bool MyDisplay::OnCtlColorReflect(ui::ColourRequest& request) {
    // The brush tells the user which field has the focus. Its colour is also set as the text
    // background, so the letters show no patches of another colour.
    const gfx::BrushPtr& brush = GetFocus() == this ? focusBrush_ : normalBrush_;
    request.text_colour = gfx::Colour::FromColorRef(textColour_);
    if (brush) {
        request.background_colour = brush->GetColour();
        request.brush = brush;
    }
    return true;
}

void MyDisplay::OnSetFocus(ui::WindowHandle previous) {
    // The base handles the focus first, so that the selection made here is the one that stays.
    EditControl::OnSetFocus(previous);
    if (selectAllOnFocus_)
        SelectAll();
    if (ui::Window* parent = GetParent())
        parent->PostMessage(kFocusMessage, Handle(), 0);
}

void MyDisplay::OnKillFocus(ui::WindowHandle next) {
    EditControl::OnKillFocus(next);
    if (ui::Window* parent = GetParent())
        parent->PostMessage(kFocusMessage, Handle(), 1);
}

void MyDisplay::OnLButtonDown(const ui::Message& m) {
    if (GetFocus() != this && !acceptClicksWithoutFocus) {
        // The first touch only chooses the field; the caret and selection stay.
        SetFocus();
        return;
    }
    EditControl::OnLButtonDown(m);
}

// True uses the message up, false lets it go on to the edit control.
bool MyDisplay::PreTranslateMessage(ui::Message& m) {
    if (!keyboard_ || m.target != Handle())
        return EditControl::PreTranslateMessage(m);
    KeyboardInterface& kb = *keyboard_;
    if (m.id == ui::WM_KEYDOWN || m.id == ui::WM_SYSKEYDOWN) {
        const uint32_t key = m.key_code;
        if (key >= ui::VK_F13 && key <= ui::VK_F24)
            return false;  // the instrument controller's answers go on
        // While a stepping key is held, other keys are swallowed too. The test stands after the
        // controller keys, so those still get through.
        if (keyHeld_)
            return true;  // the hold timer replaces the keyboard's own repeat
        if (!kb.IsKeyEnabled(key))
            return true;
        // 0 means there is no switch key, so it must not match a key code.
        if (kb.ModeSwitchKey() != 0 && key == kb.ModeSwitchKey()) {
            kb.NextMode();
            return true;
        }
        const int mode = kb.CurrentMode();
        // Translated before the index is looked up: in the classic layout Up counts as Backspace
        // here, not as the key that was pressed.
        const uint32_t translated = kb.TranslateKey(mode, key);
        const int index = kb.KeyIndex(translated);
        // On a navigation page the same keys type nothing and go on to the edit control as cursor
        // or delete keys.
        if (mode <= kb.LastModeIndex() && index >= 0 && index <= 9 && !kb.IsNavigationMode(mode)) {
            EnterCharacter(index, mode);
            return true;
        }
        // The pending character stays selected, so a Backspace that follows deletes just that
        // character.
        DropPending();
        if (translated != key) {
            // Both fields carry the key, so both are changed to keep them in agreement for whoever
            // handles the message next.
            m.wparam = translated;
            m.key_code = translated;
        }
        return false;
    }
    if (m.id == ui::WM_KEYUP || m.id == ui::WM_SYSKEYUP) {
        if (pendingKey_ >= 0 && kb.KeyIndex(m.key_code) == pendingKey_) {
            // The release swaps the timers: stepping stops, and the user has kCommitMs to press
            // the key again before the character is settled.
            KillTimer(1);
            keyHeld_ = false;
            SetTimer(0, kCommitMs);
            return true;
        }
    }
    return EditControl::PreTranslateMessage(m);
}

void MyDisplay::DropPending() {
    KillTimer(0);
    KillTimer(1);
    pendingKey_ = -1;
    keyHeld_ = false;
}

// Collapses the selection to its end, so the next character goes behind the pending one instead of
// replacing it. The callers reset pendingKey_ themselves.
void MyDisplay::CommitPending() {
    int s = 0, e = 0;
    GetSel(s, e);
    SetSel(e, e);
}

void MyDisplay::EnterCharacter(int key, int mode) {
    const KeyboardInterface::Table& table = keyboard_->KeyTable(mode);
    if (key < 0 || key > 9)
        key = 0;
    const TypingKey& entry = table[size_t(key)];
    // Limits the count to the characters there are and treats a negative one as 0, so the index
    // used below stays inside the string.
    const int count = std::min(int(entry.characters.size()), std::max(entry.count, 0));
    if (count == 0)
        return;  // a key without characters types nothing
    // A single character needs no stepping. keyHeld_ stays false, so the keyboard's own repeat
    // keeps working for such a key.
    if (count == 1) {
        if (pendingKey_ >= 0)
            CommitPending();
        ReplaceSel(entry.characters.substr(0, 1));
        pendingKey_ = -1;
        return;
    }
    // Stops the timer of the previous release, which would otherwise settle the character in the
    // middle of the stepping.
    KillTimer(0);
    if (key == pendingKey_) {
        // Goes round: with three characters the index runs 0, 1, 2 and back to 0.
        charIndex_ = charIndex_ + 1 >= count ? 0 : charIndex_ + 1;
    } else {
        // A different key settles the previous character first; otherwise the insertion below
        // would overwrite it.
        if (pendingKey_ >= 0)
            CommitPending();
        pendingKey_ = key;
        charIndex_ = 0;
    }
    ReplaceSel(entry.characters.substr(size_t(charIndex_), 1));
    // The caret stands behind the new character, so e - 1 to e selects exactly that one. With x in
    // the field, a first press gives xa with a selected, and the next turns it into xb.
    int s = 0, e = 0;
    GetSel(s, e);
    SetSel(e - 1, e);
    keyHeld_ = true;
    SetTimer(1, kHoldFirstMs);
}

void MyDisplay::OnTimer(uint32_t id) {
    if (id == 0) {
        pendingKey_ = -1;
        KillTimer(0);
        CommitPending();
    } else if (id == 1) {
        // A tick may still arrive after the typing was dropped; it must not enter anything.
        if (pendingKey_ < 0 || !keyboard_) {
            KillTimer(1);
            return;
        }
        // Acts like another press of the same key. EnterCharacter starts timer 1 with the longer
        // first delay, so the step interval has to be set after it.
        EnterCharacter(pendingKey_, keyboard_->CurrentMode());
        SetTimer(1, kHoldStepMs);
    }
}

// --- The classic side buttons ----------------------------------------------------------

void KeyboardInterfaceOld::NextMode() {
    next_button_page();
}
int KeyboardInterfaceOld::LastModeIndex() const {
    return active_last_page();
}
int KeyboardInterfaceOld::CurrentMode() const {
    return active_current_page();
}
const MyDisplay::KeyboardInterface::Table& KeyboardInterfaceOld::KeyTable(int mode) const {
    return active_key_chars(mode);
}
int KeyboardInterfaceOld::KeyIndex(uint32_t key) const {
    return key_char_index(key);
}
uint32_t KeyboardInterfaceOld::ModeSwitchKey() const {
    return ui::VK_F10;
}
bool KeyboardInterfaceOld::IsKeyEnabled(uint32_t key) const {
    return BtnBar::Active().IsKeyEnabled(key);
}
// The last page is for moving and deleting, so a bar with a single page types no characters.
bool KeyboardInterfaceOld::IsNavigationMode(int mode) const {
    return mode == active_last_page();
}
// Up means Backspace on every page, so the navigation page needs F2 and F3 for the arrows. A
// result is not translated again: F2 becomes Up and stays Up.
uint32_t KeyboardInterfaceOld::TranslateKey(int mode, uint32_t key) const {
    if (key == ui::VK_UP)
        return ui::VK_BACK;
    if (IsNavigationMode(mode)) {
        if (key == ui::VK_DOWN)
            return ui::VK_DELETE;
        if (key == ui::VK_F2)
            return ui::VK_UP;
        if (key == ui::vk_f(3))
            return ui::VK_DOWN;
    }
    return key;
}

// --- The soft keys ---------------------------------------------------------------------

void KeyboardInterfaceNew::NextMode() {
    soft_key_manager().NextLayer();
}
int KeyboardInterfaceNew::LastModeIndex() const {
    // Without layers this is -1, which is below every mode from 0 on, so nothing is typed.
    return soft_key_manager().LayerCount() - 1;
}
int KeyboardInterfaceNew::CurrentMode() const {
    return soft_key_manager().CurrentLayer();
}
const MyDisplay::KeyboardInterface::Table& KeyboardInterfaceNew::KeyTable(int mode) const {
    // Static because a reference to it is returned. Its entries have no characters, so
    // EnterCharacter types nothing for them.
    static const Table kNone{};
    const Table* t = soft_key_manager().TypingKeysOf(mode);
    return t ? *t : kNone;
}
int KeyboardInterfaceNew::KeyIndex(uint32_t key) const {
    return SoftKeyManager::KeyIndexOf(key);
}
uint32_t KeyboardInterfaceNew::ModeSwitchKey() const {
    // With a single layer there is nothing to switch, and Tab stays an ordinary key.
    return soft_key_manager().LayerCount() > 1 ? ui::VK_TAB : 0;
}
bool KeyboardInterfaceNew::IsKeyEnabled(uint32_t key) const {
    return soft_key_manager().IsKeyEnabled(key);
}
bool KeyboardInterfaceNew::IsNavigationMode(int mode) const {
    // Layers beyond the typing tables navigate: with three tables, layers 0 to 2 type and layer 3
    // does not.
    return mode >= int(soft_key_manager().GetState().typingKeys.size());
}
uint32_t KeyboardInterfaceNew::TranslateKey(int mode, uint32_t key) const {
    (void)mode;
    // Unlike the classic keys, soft keys have the same meaning in every mode.
    return key;
}
