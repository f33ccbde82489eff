/*
 * Keeps a model of what the side buttons show, page by page, and copies the active bar's current
 * page to the shared button windows. Setters change the model first and then call UpdateButton,
 * which drops the write when the bar is inactive, the page is not current or the windows do not
 * exist. Two bars share one set of windows, and dialog_bar_active decides which of them may write.
 * BtnKeyboardSwitcher flips that flag around a modal dialog and redraws the bar that gets the
 * windows back. The hint labels sit in the same column and take their parent from the button
 * windows, so those are created first.
 */
#include "widgets/btn_bar.h"

#include <fmt/format.h>
#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "platform/ui/static_control.h"
#include "platform/ui/virtual_keys.h"
#include "texts/about_texts.h"
#include "texts/button_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace {

// The order must match kSideButtonKeys: these values index that array, the windows and the faces
// within a page.
enum ButtonIndex {
    kF10,
    kTab,
    kEsc,
    kF2,
    kF3,
    kF5,
    kF6,
    kF7,
    kF8,
    kF9,
    kRight,
    kLeft,
    kEnter,
    kDown,
    kUp
};

// The button of each typing key index.
constexpr std::array<int, 10> kTypingButtons{kDown, kF2, kF3, kF5,    kF6,
                                             kF7,   kF8, kF9, kRight, kLeft};

// The shared empty caption the arrow buttons refer to.
const std::wstring& empty_caption() {
    // Static because faces store the address of their caption; one shared object also lets
    // SetButtonCaptionRef see that nothing changed.
    static const std::wstring empty;
    return empty;
}

const SharedButtonPictures& pics() {
    return shared_button_pictures();
}

}  // namespace

int side_button_index(uint32_t key) {
    for (size_t i = 0; i < kSideButtonKeys.size(); ++i) {
        if (kSideButtonKeys[i] == key)
            return int(i);
    }
    return -1;
}

// --- BtnWindows ----------------------------------------------------------------------

bool BtnWindows::Create(ui::Window* parent) {
    Destroy();
    const LayoutMetrics& m = drawing_style().Metrics;
    bool ok = true;
    for (int i = 0; i < kCount; ++i) {
        int32_t position = CMyButton::LeftColumn;
        gfx::Rect rect;
        if (i < 5) {
            rect = m.leftButtons[size_t(i)];
        } else if (i < 10) {
            position = CMyButton::BottomRow;
            rect = m.bottomButtons[size_t(i - 5)];
        } else {
            position = CMyButton::RightColumn;
            // The right column runs bottom to top: index 10 (RIGHT) takes rectangle 4 and index 14
            // (UP) takes rectangle 0.
            rect = m.rightButtons[size_t(14 - i)];
        }
        // Create stands before "&& ok" so that one failure does not stop the remaining buttons
        // from being created.
        ok = buttons_[size_t(i)].Create(parent, position, rect, kSideButtonKeys[size_t(i)]) && ok;
    }
    return ok;
}

void BtnWindows::Destroy() {
    for (CMyButton& b : buttons_) {
        if (b.IsWindow())
            b.DestroyWindow();
    }
}

// --- BtnBar --------------------------------------------------------------------------

BtnBar::BtnBar() = default;

// Changes the model without redrawing anything, so whoever assigns to the active bar must call
// Refresh afterwards, as BtnKeyboardSwitcher::Restore does. The windows pointer is shared, not
// duplicated.
BtnBar& BtnBar::operator=(const BtnBar& other) {
    if (this == &other)
        return *this;
    pageCount_ = other.pageCount_;
    windows_ = other.windows_;
    buttons_ = other.buttons_;
    currentPage_ = other.currentPage_;
    return *this;
}

bool BtnBar::IsActive() const {
    return &Active() == this;
}

BtnBar& BtnBar::Active() {
    return dialog_bar_active() ? dialog_button_bar() : screen_button_bar();
}

const KeyFace& BtnBar::Button(int index, int page) const {
    // Pages lie one after another: index 4 on page 2 is slot 2 * 15 + 4 = 34. A slot outside the
    // 45 makes at() throw.
    return buttons_.at(size_t(page * kButtons + index));
}

void BtnBar::UpdateButton(int index, int page) {
    if (!IsActive() || page != currentPage_ || !windows_ || !windows_->Exist())
        return;
    CMyButton& w = windows_->At(index);
    const KeyFace& model = At(index, page);
    if (!(w.Face() == model))
        w.SetFace(model);
}

// Sets all fifteen windows without comparing faces, unlike UpdateButton. It is used after a reset
// and by a full Refresh, when the windows may hold another bar's faces.
void BtnBar::ShowAll() {
    if (!IsActive() || !windows_ || !windows_->Exist())
        return;
    for (int i = 0; i < kButtons; ++i)
        windows_->At(i).SetFace(At(i, currentPage_));
}

void BtnBar::Refresh(bool changedOnly) {
    if (!IsActive())
        return;
    if (!changedOnly) {
        ShowAll();
        return;
    }
    for (int i = 0; i < kButtons; ++i)
        UpdateButton(i, currentPage_);
}

// Stores the address of the caption, not its text, so the string must outlive its use by the face.
// A null captionRef also clears the face's own caption, leaving no text behind.
void BtnBar::SetButton(int index, const KeyPicture* picture, const std::wstring* captionRef,
                       bool enabled, int page) {
    KeyFace& f = At(index, page);
    f.picture = picture;
    f.captionRef = captionRef;
    if (!captionRef)
        f.caption.clear();
    f.enabled = enabled;
    UpdateButton(index, page);
}

void BtnBar::SetButtonText(int index, const KeyPicture* picture, std::wstring_view caption,
                           bool enabled, int page) {
    KeyFace& f = At(index, page);
    // The text is copied into the face and the reference dropped, so the caller's string may go
    // away afterwards.
    f.caption = caption;
    f.captionRef = nullptr;
    f.picture = picture;
    f.enabled = enabled;
    UpdateButton(index, page);
}

void BtnBar::EnableButton(int index, bool enabled, int page) {
    KeyFace& f = At(index, page);
    if ((f.enabled != 0) == enabled)
        return;
    f.enabled = enabled;
    UpdateButton(index, page);
}

void BtnBar::SetButtonPicture(int index, const KeyPicture* picture, int page) {
    KeyFace& f = At(index, page);
    if (f.picture == picture)
        return;
    f.picture = picture;
    UpdateButton(index, page);
}

void BtnBar::SetButtonCaptionRef(int index, const std::wstring* captionRef, int page) {
    KeyFace& f = At(index, page);
    if (f.captionRef == captionRef)
        return;
    f.captionRef = captionRef;
    if (!captionRef)
        f.caption.clear();
    UpdateButton(index, page);
}

// Replaces whole faces, so pictures, captions and second captions are lost. It touches the model
// alone; callers follow it with ShowAll when the windows should change.
void BtnBar::ResetPage(int page, bool enabled, bool repeatAll) {
    for (int i = 0; i < kButtons; ++i) {
        KeyFace f;
        f.repeat = repeatAll || is_arrow_key(kSideButtonKeys[size_t(i)]);
        f.enabled = enabled;
        f.font = drawing_style().Fonts[style::KeyFont];
        At(i, page) = f;
    }
}

void BtnBar::Reset(int pages) {
    pageCount_ = pages;
    // pageCount_ takes the number as given, but the faces exist for kPages pages, so the loop is
    // capped at 3. The current page stays where it was, even if it is now beyond the count.
    for (int p = 0; p < std::min(pages, kPages); ++p)
        ResetPage(p, false, false);
    ShowAll();
}

void BtnBar::ResetEnabled(int pages) {
    pageCount_ = pages;
    for (int p = 0; p < std::min(pages, kPages); ++p)
        ResetPage(p, true, false);
    ShowAll();
}

void BtnBar::SetPage(int page) {
    if (page == currentPage_ || page < 0 || page >= pageCount_)
        return;
    currentPage_ = page;
    Refresh(true);
}

void BtnBar::SetDialogButtons(bool left, bool right, bool up, bool down) {
    pageCount_ = 1;
    currentPage_ = 0;
    ResetPage(0, false, false);
    // Blanks all buttons first, so those not set below, such as F2 or TAB, end up empty and
    // disabled. Page 0 is current by now, so the calls that follow reach the windows directly if
    // this bar is active.
    ShowAll();
    SetButton(kLeft, pics().left, &empty_caption(), left);
    SetButton(kRight, pics().right, &empty_caption(), right);
    SetButton(kUp, pics().up, &empty_caption(), up);
    SetButton(kDown, pics().down, &empty_caption(), down);
    SetButton(kEnter, pics().start, &texts::Buttons().Ok, true);
    SetButton(kEsc, pics().stop, &texts::Buttons().Cancel, true);
}

void BtnBar::Attach(BtnWindows* windows) {
    windows_ = windows;
    // With a count of 0, SetPage and next_button_page do nothing until one of the reset or setup
    // methods gives the bar pages again.
    pageCount_ = 0;
    currentPage_ = 0;
}

bool BtnBar::IsKeyEnabled(uint32_t key) const {
    const int index = side_button_index(key);
    if (index < 0)
        return true;
    // The window's state wins over the model. Since both bars may point at the same windows, an
    // inactive bar then answers for what the windows hold and not for its own faces.
    if (windows_ && windows_->Exist())
        return windows_->At(index).IsWindowEnabled();
    return Button(index, currentPage_).enabled != 0;
}

// --- Typing on the buttons -----------------------------------------------------------

void BtnBar::SetupTextEntryPages(bool tabEnabled, bool withUpDown, int pages) {
    pageCount_ = pages;
    for (int p = 0; p < std::min(pages, kPages); ++p)
        ResetPage(p, false, true);
    ShowAll();
    const texts::ButtonsSection& b = texts::Buttons();
    // With three pages the caption gets a second line naming them; with two it is the plain Shift
    // text.
    const std::wstring shift = pages == 3 ? fmt::sprintf(L"%s\nA/a/<->", b.Shift) : b.Shift;
    // These five are repeated on all pages because a page switch replaces the whole set; without
    // F10 on a page, its page-switch button would be missing there.
    for (int p = 0; p < std::min(pages, kPages); ++p) {
        SetButton(kEnter, pics().start, &b.Ok, true, p);
        SetButton(kEsc, pics().stop, &b.Cancel, true, p);
        SetButton(kTab, nullptr, &b.Tab, tabEnabled, p);
        SetButtonText(kF10, nullptr, shift, true, p);
        SetButton(kUp, nullptr, &b.BackSpace, true, p);
    }
    // The last page holds the editing keys: page 1 of two or page 2 of three. A count below 1 or
    // above 3 has no such page in the model.
    const int last = pages - 1;
    if (last < 0 || last >= kPages)
        return;
    SetButtonText(kLeft, pics().left, L"", true, last);
    SetButtonText(kRight, pics().right, L"", true, last);
    if (withUpDown) {
        SetButtonText(kF2, pics().upMirrored, L"", true, last);
        SetButtonText(kF3, pics().downMirrored, L"", true, last);
    }
    SetButton(kDown, nullptr, &b.Delete, true, last);
}

// Puts typing key k on button kTypingButtons[k], so keys[0] goes to DOWN and keys[1] to F2. The
// caption reference is cleared to make the copied caption the face's text. Font and repeat are
// kept from the earlier page setup.
void BtnBar::ApplyKeyCaptionsOf(int page, const TypingKeys& keys) {
    for (size_t k = 0; k < kTypingButtons.size(); ++k) {
        KeyFace& f = At(kTypingButtons[k], page);
        f.enabled = 1;
        f.picture = nullptr;
        f.captionRef = nullptr;
        f.caption = keys[k].caption;
        f.secondCaption = keys[k].secondCaption;
        UpdateButton(kTypingButtons[k], page);
    }
}

void BtnBar::ApplyKeyCaptions() {
    ApplyKeyCaptionsOf(0, upperKeys_);
}

void BtnBar::SetupTextEntry(bool tabEnabled, const wchar_t* excluded, bool withUpDown,
                            bool threePages) {
    const std::wstring_view ex = excluded ? std::wstring_view(excluded) : std::wstring_view();
    const texts::AlphabetSection& a = texts::Alphabet();
    // Both sets are filled even with two pages, because active_key_chars can ask for the
    // lower-case one although no page shows it.
    for (size_t k = 0; k < texts::kAlphabetKeys.size(); ++k) {
        upperKeys_[k].InitUpper(a.*texts::kAlphabetKeys[k], ex);
        lowerKeys_[k].InitLower(a.*texts::kAlphabetKeys[k], ex);
    }
    // Must come before the captions: it resets the faces and would wipe them. In the two-page
    // setup page 1 is the editing page, so lower-case captions are applied with three pages only.
    SetupTextEntryPages(tabEnabled, withUpDown, threePages ? 3 : 2);
    ApplyKeyCaptions();
    if (threePages)
        ApplyKeyCaptionsOf(1, lowerKeys_);
}

// Digit k sits on typing key k, and the 0 key also carries the extra characters: ".:" or ".-e".
// Both sets get the same content, so the mode passed to active_key_chars makes no difference.
void BtnBar::SetNumericKeyCharacters(bool pointAndColon) {
    const wchar_t* extra = pointAndColon ? L".:" : L".-e";
    upperKeys_[0].InitDigit(0, extra);
    lowerKeys_[0].InitDigit(0, extra);
    for (int k = 1; k < 10; ++k) {
        upperKeys_[size_t(k)].InitDigit(k, L"");
        lowerKeys_[size_t(k)].InitDigit(k, L"");
    }
}

void BtnBar::SetupNumericEntry(bool tabEnabled, bool pointAndColon) {
    SetNumericKeyCharacters(pointAndColon);
    SetupTextEntryPages(tabEnabled, false, 2);
    // The fonts are set after the page setup, which puts KeyFont on all faces, and before
    // ApplyKeyCaptions, whose UpdateButton calls carry the new font to the windows.
    for (int b : kTypingButtons)
        At(b, 0).font = drawing_style().Fonts[style::LargeKeyFont];
    ApplyKeyCaptions();
}

// --- Globals -------------------------------------------------------------------------

BtnBar& screen_button_bar() {
    static BtnBar bar;
    return bar;
}

BtnBar& dialog_button_bar() {
    static BtnBar bar;
    return bar;
}

BtnWindows& side_button_windows() {
    static BtnWindows windows;
    return windows;
}

bool& dialog_bar_active() {
    static bool active = false;
    return active;
}

void next_button_page() {
    BtnBar& bar = BtnBar::Active();
    if (bar.pageCount_ < 2)
        return;
    // Three pages go 0, 1, 2, 0. A current page left beyond the count also returns to 0.
    bar.currentPage_ = bar.currentPage_ + 1 >= bar.pageCount_ ? 0 : bar.currentPage_ + 1;
    bar.Refresh(true);
}

// Works on the screens' bar even while a dialog holds the buttons; then the model alone changes,
// and the windows catch up when Restore refreshes that bar.
void refresh_standard_button_texts() {
    BtnBar& bar = screen_button_bar();
    const std::array<std::pair<int, const KeyPicture*>, 4> arrows{
        {{kUp, pics().up}, {kDown, pics().down}, {kLeft, pics().left}, {kRight, pics().right}}};
    for (const auto& [index, picture] : arrows) {
        bar.SetButtonPicture(index, picture);
        bar.SetButtonCaptionRef(index, &empty_caption());
    }
}

void start_side_buttons(ui::Window* mainWindow) {
    create_shared_bitmaps();
    side_button_windows().Create(mainWindow);
    // The order matters: Attach sets the page count to 0, so ResetEnabled comes after it, and both
    // the reset's drawing and the hint labels need the windows created above.
    screen_button_bar().Attach(&side_button_windows());
    screen_button_bar().ResetEnabled(1);
    create_hint_labels();
}

int key_char_index(uint32_t key) {
    for (size_t k = 0; k < kTypingButtons.size(); ++k) {
        if (kSideButtonKeys[size_t(kTypingButtons[k])] == key)
            return int(k);
    }
    // Lies outside the valid indices 0 to 9, so callers must test it before indexing a set of
    // typing keys.
    return 12;
}

bool is_arrow_key(uint32_t key) {
    return key == ui::VK_LEFT || key == ui::VK_UP || key == ui::VK_RIGHT || key == ui::VK_DOWN;
}

const BtnBar::TypingKeys& active_key_chars(int mode) {
    const BtnBar& bar = BtnBar::Active();
    return mode == 1 ? bar.LowerKeys() : bar.UpperKeys();
}

int active_last_page() {
    // Gives -1 for a bar that has been attached but not yet given pages.
    return BtnBar::Active().PageCount() - 1;
}

int active_current_page() {
    return BtnBar::Active().CurrentPage();
}

// --- BtnKeyboardSwitcher -------------------------------------------------------------

void BtnKeyboardSwitcher::TakeOver() {
    // Read before the flag is raised, as it tells Restore whether an outer dialog already held the
    // buttons.
    wasNested_ = dialog_bar_active();
    dialog_bar_active() = true;
    // The copy is taken before Attach, which would otherwise zero the outer dialog's page count
    // and current page.
    if (wasNested_)
        saved_ = std::make_unique<BtnBar>(dialog_button_bar());
    dialog_button_bar().Attach(screen_button_bar().GetWindows());
}

void BtnKeyboardSwitcher::Restore() {
    // A nested hold puts the outer dialog's bar back and leaves the flag up, since that dialog
    // still owns the buttons.
    if (wasNested_) {
        if (saved_)
            dialog_button_bar() = *saved_;
        saved_.reset();
        dialog_button_bar().Refresh(false);
    } else {
        // The flag has to drop before the refresh, because Refresh does nothing on a bar that is
        // not active.
        dialog_bar_active() = false;
        screen_button_bar().Refresh(false);
    }
}

// --- Hint labels ---------------------------------------------------------------------

std::array<widgets::MyStaticDisplay, 6>& hint_labels() {
    static std::array<widgets::MyStaticDisplay, 6> labels;
    return labels;
}

void destroy_hint_labels() {
    for (widgets::MyStaticDisplay& l : hint_labels()) {
        if (l.IsWindow())
            l.DestroyWindow();
    }
}

void create_hint_labels() {
    destroy_hint_labels();
    BtnWindows& windows = side_button_windows();
    if (!windows.Exist())
        return;
    ui::Window* parent = windows.At(0).GetParent();
    const LayoutMetrics& m = drawing_style().Metrics;
    const DrawingStyle& s = drawing_style();
    const gfx::ColorRef colour = s.Colors[style::ClockTextColour].ToColorRef();
    const gfx::BrushPtr& brush = s.Brushes[style::MainBackgroundBrush];
    // Line 1 between LEFT (4th) and RIGHT (5th), line 2 between UP (1st) and DOWN (2nd).
    const std::array<std::pair<gfx::Rect, gfx::Rect>, 2> gaps{
        {{m.rightButtons[3], m.rightButtons[4]}, {m.rightButtons[0], m.rightButtons[1]}}};
    for (size_t line = 0; line < 2; ++line) {
        const gfx::Rect& above = gaps[line].first;
        const gfx::Rect& below = gaps[line].second;
        const int left = above.left, width = above.Width();
        // A gap from 300 to 341 gives height 41. When all rectangles are equal, as with (-1, -1,
        // -1, -1), the result is 0.
        const int top = above.bottom, height = std::max(0, below.top - above.bottom);
        auto& labels = hint_labels();
        labels[line * 3].Create(L"", parent, s.Fonts[style::FontSmall], colour, brush, left, top,
                                width, height, ui::SS_CENTER | ui::SS_CENTERIMAGE, 1);
        labels[line * 3 + 1].Create(L"", parent, s.Fonts[style::SmallKeyFont], colour, brush, left,
                                    top, width, height / 2, ui::SS_CENTER | ui::SS_CENTERIMAGE, 1);
        // The lower half takes the remainder, so an odd height loses no pixel: 41 splits into 20
        // and 21.
        labels[line * 3 + 2].Create(L"", parent, s.Fonts[style::SmallKeyFont], colour, brush, left,
                                    top + height / 2, width, height - height / 2,
                                    ui::SS_CENTER | ui::SS_CENTERIMAGE, 1);
    }
}

namespace {

void show_whole(size_t first, const std::wstring& text) {
    auto& l = hint_labels();
    l[first + 1].ShowWindow(false);
    l[first + 1].SetText(L"");
    l[first + 2].ShowWindow(false);
    l[first + 2].SetText(L"");
    l[first].SetText(text.c_str());
    l[first].ShowWindow(true);
}

}  // namespace

void show_hint_line1(const std::wstring& text) {
    show_whole(0, text);
}

void show_hint_line2(const std::wstring& text) {
    show_whole(3, text);
}

void show_hint_line1_split(const std::wstring& upper, const std::wstring& lower) {
    auto& l = hint_labels();
    // The reverse of show_whole: the whole label must go, or it would overlap the two halves.
    l[0].ShowWindow(false);
    l[0].SetText(L"");
    l[1].SetText(upper.c_str());
    l[1].ShowWindow(true);
    l[2].SetText(lower.c_str());
    l[2].ShowWindow(true);
}

void set_hint_labels_visible(bool visible) {
    for (widgets::MyStaticDisplay& l : hint_labels())
        l.SetTextVisible(visible ? 1 : 0);
}

void set_hint_labels_font(const gfx::FontPtr& font) {
    for (widgets::MyStaticDisplay& l : hint_labels()) {
        // Labels without a window are passed over, and a null font falls back to the system font.
        if (l.IsWindow())
            l.SetFont(font ? font : gfx::Font::System(), true);
    }
}
