#pragma once
// The side buttons of the classic layout: fifteen touch buttons along the left, bottom and
// right edges that mirror the instrument's function keys, and the button-bar models that
// say what they show.
//
// There are two bars: the screens' bar and the dialogs' bar; the dialogs' bar drives the
// windows while a dialog has taken the buttons over (dialog_bar_active), else the
// screens'. Only the active bar writes to the windows; every operation on the other one
// changes its model only. A window is rewritten only when its face differs from the model,
// so screens may set every button on each refresh without flicker.
//
// In the soft-key layout the button rectangles are (-1, -1, -1, -1): the windows exist
// without area and the bars may be written without anything showing.
//
// For typing on the side buttons (a phone keypad on ten buttons, the F10 button switching
// the page: upper case, lower case, editing keys) each bar keeps two sets of ten typing
// keys; BtnKeyboardSwitcher lets a modal dialog take the buttons over and give them back.
//
// Bars, windows and labels are program-lifetime globals. UI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "widgets/my_button.h"
#include "widgets/my_static_display.h"
#include "widgets/soft_key_manager.h"
#include "widgets/typing_key.h"

// The key of each side button, by button index.
inline constexpr std::array<uint32_t, 15> kSideButtonKeys{
    0x79 /*F10*/,   0x09 /*TAB*/,  0x1B /*ESC*/,   0x71 /*F2*/,   0x72 /*F3*/,
    0x74 /*F5*/,    0x75 /*F6*/,   0x76 /*F7*/,    0x77 /*F8*/,   0x78 /*F9*/,
    0x27 /*RIGHT*/, 0x25 /*LEFT*/, 0x0D /*ENTER*/, 0x28 /*DOWN*/, 0x26 /*UP*/};

// The button index of a key; -1 for a key without a side button.
int side_button_index(uint32_t key);

// The fifteen button windows, in button-index order.
class BtnWindows {
  public:
    static constexpr int kCount = 15;
    // Destroys existing windows, then creates the fifteen on the parent at the classic
    // button rectangles of the style (left column 1-5, bottom row 1-5, right column 5 to 1).
    bool Create(ui::Window* parent);
    void Destroy();
    CMyButton& At(int index) { return buttons_.at(size_t(index)); }
    const CMyButton& At(int index) const { return buttons_.at(size_t(index)); }
    bool Exist() const { return buttons_[0].IsWindow(); }

  private:
    std::array<CMyButton, kCount> buttons_;
};

class BtnBar {
  public:
    static constexpr int kButtons = 15;
    static constexpr int kPages = 3;
    using TypingKeys = std::array<TypingKey, 10>;

    BtnBar();
    // Copies page count, windows, all buttons and the current page; not the typing keys.
    BtnBar& operator=(const BtnBar& other);
    BtnBar(const BtnBar& other) { *this = other; }

    void SetButton(int index, const KeyPicture* picture, const std::wstring* captionRef,
                   bool enabled, int page = 0);
    void SetButtonText(int index, const KeyPicture* picture, std::wstring_view caption,
                       bool enabled, int page = 0);
    void EnableButton(int index, bool enabled, int page = 0);
    void SetButtonPicture(int index, const KeyPicture* picture, int page = 0);
    void SetButtonCaptionRef(int index, const std::wstring* captionRef, int page = 0);
    // Page count n; pages below n cleared (disabled; arrows repeat); an active bar shows
    // its current page, which is not changed.
    void Reset(int pages);
    // The same with every button enabled.
    void ResetEnabled(int pages);
    void ResetPage(int page, bool enabled, bool repeatAll);
    // Nothing for the current page or one at or beyond the page count.
    void SetPage(int page);
    // One page: arrows with their pictures as asked, OK on ENTER and Cancel on ESC.
    void SetDialogButtons(bool left, bool right, bool up, bool down);
    // Windows := the given set; page count and current page 0; contents kept.
    void Attach(BtnWindows* windows);
    BtnWindows* GetWindows() const { return windows_; }
    static BtnBar& Active();
    // Whether the window of the key's button is enabled; true for keys without a button.
    bool IsKeyEnabled(uint32_t key) const;
    // Active bar only: every window of the current page set (changed ones only, or all).
    void Refresh(bool changedOnly);
    // Active bar, current page: the window takes the model when it differs.
    void UpdateButton(int index, int page);

    // --- Typing on the buttons ---
    void SetupTextEntryPages(bool tabEnabled, bool withUpDown, int pages);
    // Both typing sets from the "Alphabet" texts without the excluded characters, the
    // pages (3 or 2), the captions of the keys (page 1 of three: lower case).
    void SetupTextEntry(bool tabEnabled, const wchar_t* excluded, bool withUpDown, bool threePages);
    void SetupNumericEntry(bool tabEnabled, bool pointAndColon);
    void SetNumericKeyCharacters(bool pointAndColon);
    // Page 0's ten keys show the upper-case set's captions and second lines.
    void ApplyKeyCaptions();

    int PageCount() const { return pageCount_; }
    int CurrentPage() const { return currentPage_; }
    const KeyFace& Button(int index, int page = 0) const;
    const TypingKeys& UpperKeys() const { return upperKeys_; }
    const TypingKeys& LowerKeys() const { return lowerKeys_; }

  private:
    friend void next_button_page();
    KeyFace& At(int index, int page) { return buttons_.at(size_t(page * kButtons + index)); }
    bool IsActive() const;
    void ShowAll();
    void ApplyKeyCaptionsOf(int page, const TypingKeys& keys);

    int pageCount_ = 0;
    BtnWindows* windows_ = nullptr;  // not owned
    std::array<KeyFace, kPages * kButtons> buttons_;
    TypingKeys upperKeys_;
    TypingKeys lowerKeys_;
    int currentPage_ = 0;
};

BtnBar& screen_button_bar();
BtnBar& dialog_button_bar();
BtnWindows& side_button_windows();
bool& dialog_bar_active();

// The active bar with at least two pages goes to its next page (after the last, the first).
void next_button_page();
// The screens' bar, page 0: the arrows get back their pictures and an empty caption.
void refresh_standard_button_texts();
// Builds the shared pictures, the windows on the main window, the screens' bar (one page,
// all enabled) and the hint labels.
void start_side_buttons(ui::Window* mainWindow);

// --- What the classic typing reads ---
// The typing key index of a side-button key (DOWN 0, F2 1, F3 2, F5-F9 3-7, RIGHT 8,
// LEFT 9); 12 for every other key.
int key_char_index(uint32_t key);
bool is_arrow_key(uint32_t key);
// The active bar's lower-case set for mode 1, its upper-case set for any other mode.
const BtnBar::TypingKeys& active_key_chars(int mode);
int active_last_page();
int active_current_page();

// A modal dialog's hold on the side buttons: TakeOver before the dialog is created,
// Restore after it is gone; nested take-overs restore in reverse order.
class BtnKeyboardSwitcher {
  public:
    BtnKeyboardSwitcher() = default;
    virtual ~BtnKeyboardSwitcher() = default;
    BtnKeyboardSwitcher(const BtnKeyboardSwitcher&) = delete;
    BtnKeyboardSwitcher& operator=(const BtnKeyboardSwitcher&) = delete;

    void TakeOver();
    void Restore();

  private:
    bool wasNested_ = false;
    std::unique_ptr<BtnBar> saved_;
};

// --- Hint labels in the gaps of the right button column ---
void create_hint_labels();
void destroy_hint_labels();
void show_hint_line1(const std::wstring& text);
void show_hint_line1_split(const std::wstring& upper, const std::wstring& lower);
void show_hint_line2(const std::wstring& text);
void set_hint_labels_visible(bool visible);
void set_hint_labels_font(const gfx::FontPtr& font);
// The six labels: line 1 whole, upper, lower; line 2 whole, upper, lower.
std::array<widgets::MyStaticDisplay, 6>& hint_labels();
