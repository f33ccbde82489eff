/*
 * Draws a touch keyboard as a child of the main window and turns touches into character and key
 * messages for the window that has the focus. MyOsk2 holds three layers of keys (lower case, upper
 * case, symbols); shiftState and symbolsState select the one that is drawn and hit. A press finds
 * its key, the key stores itself as pressed and takes the mouse capture, and then either the
 * release or the hold timer completes the action. Holding a character key opens MyOskPopup, which
 * takes over the capture and finishes the press itself. One holder owns the only keyboard, and
 * ShowKeyboardEx and HideKeyboard fill and empty it.
 */
#include "widgets/on_screen_keyboard.h"

#include <algorithm>

#include "core/app_constants.h"
#include "core/display_settings.h"
#include "platform/gfx/brush.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/virtual_keys.h"
#include "system/gui/text_measure.h"
#include "texts/keyboard_texts.h"
#include "widgets/double_buf_paint_dc.h"
#include "widgets/drawing_style.h"
#include "widgets/layout_record.h"
#include "widgets/main_window_link.h"

namespace {

constexpr unsigned kCaptionFormat =
    gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX;
// The keyboard's colours: key text P43, key background P34, pressed key P40, frame P17.
constexpr int kKeyTextColour = 43;
constexpr int kKeyBackground = 34;
constexpr int kKeyHighlight = 40;
constexpr int kKeyFrame = 17;
constexpr int kCornerDigitFont = 5;
constexpr int kCornerDigitOffset = 5;

gfx::BrushPtr palette_brush(int index) {
    return gfx::Brush::Create(drawing_style().Colors[size_t(index)]);
}

// Fills and frames a key, then draws its caption in the font and colour selected.
void draw_key(gfx::DrawContext& dc, const gfx::Rect& r, bool highlighted,
              std::wstring_view caption) {
    dc.FillRect(r, *palette_brush(highlighted ? kKeyHighlight : kKeyBackground));
    dc.FrameRect(r, *palette_brush(kKeyFrame));
    gfx::Rect text = r;
    dc.DrawText(caption, text, kCaptionFormat);
}

// Runs one text through the font search, starting from the index reached so far, so that one index
// comes out for the whole keyboard. A negative index is final: the remaining texts are skipped.
void fit(gfx::DrawContext& dc, const gfx::FontTable& table, const gfx::Rect& r,
         std::wstring_view text, int& index) {
    if (index < 0 || text.empty())
        return;
    index = fit_font_index(table.Fonts(), dc, r.Width(), r.Height(), text, index);
}

// The pieces of a row text: split at spaces, empty pieces skipped.
std::vector<std::wstring> row_pieces(const std::wstring& text) {
    // Each piece becomes one key, so "a bc  d" gives three: "a", "bc" and "d". In "bc" the b is
    // the key's own character and the c is offered when it is held.
    std::vector<std::wstring> pieces;
    std::wstring piece;
    for (wchar_t c : text) {
        if (c == L' ') {
            if (!piece.empty())
                pieces.push_back(std::move(piece));
            // The string was moved from, so it has to be cleared before it collects the next
            // piece.
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    return pieces;
}

// The release of a key that only changes the keyboard's state.
void end_state_key_press(MyOsk2& keyboard) {
    keyboard.SetPressed(nullptr);
    if (ui::Window::GetCapture() == &keyboard)
        ui::Window::ReleaseCapture();
    keyboard.Invalidate(false);
}

// The single owner of the keyboard. An empty pointer means that none is showing.
std::unique_ptr<MyOsk2>& keyboard_holder() {
    static std::unique_ptr<MyOsk2> keyboard;
    return keyboard;
}

}  // namespace

// --- Keys ------------------------------------------------------------------------------

void MyOskEmptyKey::Draw(gfx::DrawContext& dc, const MyOsk2& keyboard) const {
    (void)keyboard;
    draw_key(dc, rect, false, L"");
}

// Sends nothing yet: a short touch is completed by OnRelease, a long one by OnTimer, which opens
// the pop-up. The capture brings the release here even when the finger has left the keyboard.
void MyOskSymbolsKey::OnPress(MyOsk2& keyboard) {
    keyboard.SetPressed(this);
    keyboard.SetTimer(MyOsk2::kTimer, MyOsk2::kHoldMs);
    keyboard.SetCapture();
    keyboard.Invalidate(false);
}

// Runs only for a short touch, or when the pop-up could not open; otherwise the pop-up has the
// capture and gets the release. The position of the finger does not matter, so sliding off the key
// does not cancel it.
void MyOskSymbolsKey::OnRelease(MyOsk2& keyboard) {
    if (!characters.empty())
        MyOsk2::PostToFocus(ui::WM_CHAR, uintptr_t(characters[0]));
    keyboard.KillTimer(MyOsk2::kTimer);
    if (ui::Window::GetCapture() == &keyboard)
        ui::Window::ReleaseCapture();
    keyboard.SetPressed(nullptr);
    // A single Shift is used up by one character; Caps stays.
    keyboard.EndOneShotShift();
    keyboard.Invalidate(false);
}

void MyOskSymbolsKey::OnTimer(MyOsk2& keyboard) {
    keyboard.OpenPopup(*this, characters);
}

// Compared by characters and not by address, so keys with the same characters light up together.
bool MyOskSymbolsKey::IsHighlighted(const MyOsk2& keyboard) const {
    const auto* p = dynamic_cast<const MyOskSymbolsKey*>(keyboard.Pressed());
    return p && p->characters == characters;
}

// The held characters are measured too, because the pop-up draws them in the same font.
void MyOskSymbolsKey::FitFont(gfx::DrawContext& dc, const gfx::FontTable& table, int& index) const {
    for (wchar_t c : characters)
        fit(dc, table, rect, std::wstring_view(&c, 1), index);
}

void MyOskSymbolsKey::Draw(gfx::DrawContext& dc, const MyOsk2& keyboard) const {
    draw_key(dc, rect, IsHighlighted(keyboard), std::wstring_view(characters).substr(0, 1));
    // Shows the first plain digit among the held characters as a hint in the corner: "e3" draws a
    // large e and a small 3. Superscript and subscript digits lie outside the range 0 to 9 and
    // give no hint.
    for (size_t i = 1; i < characters.size(); ++i) {
        if (characters[i] >= L'0' && characters[i] <= L'9') {
            gfx::SavedState saved(dc);
            dc.SelectFont(FontTableNormal().At(kCornerDigitFont));
            gfx::Rect r = rect;
            // Both edges move by the same amount, so the hint shifts right without its rectangle
            // getting narrower.
            r.left += kCornerDigitOffset;
            r.right += kCornerDigitOffset;
            dc.DrawText(std::wstring_view(&characters[i], 1), r,
                        gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
            break;
        }
    }
}

// In this mode Enter or Esc is sent when the finger lifts, and holding it does not repeat.
bool MyOskCodeKey::ReleaseMode(const MyOsk2& keyboard) const {
    return (code == ui::VK_RETURN && keyboard.enterOnRelease) ||
           (code == ui::VK_ESCAPE && keyboard.escOnRelease);
}

// Sends the key at once and starts the wait for the repeat, except in release mode.
void MyOskCodeKey::OnPress(MyOsk2& keyboard) {
    keyboard.SetPressed(this);
    if (!ReleaseMode(keyboard)) {
        MyOsk2::PostToFocus(ui::WM_KEYDOWN, code);
        keyboard.SetTimer(MyOsk2::kTimer, MyOsk2::kHoldMs);
    }
    keyboard.SetCapture();
    keyboard.Invalidate(false);
}

void MyOskCodeKey::OnTimer(MyOsk2& keyboard) {
    if (ReleaseMode(keyboard))
        return;
    MyOsk2::PostToFocus(ui::WM_KEYDOWN, code);
    // MyOsk2::OnTimer stops the timer before it calls this, so each repeat has to start the next
    // one. The first wait is kHoldMs, the later ones kRepeatMs.
    keyboard.SetTimer(MyOsk2::kTimer, MyOsk2::kRepeatMs);
}

void MyOskCodeKey::OnRelease(MyOsk2& keyboard) {
    // The key-up below goes out in both modes; in release mode its key-down has to be posted
    // first.
    if (ReleaseMode(keyboard))
        MyOsk2::PostToFocus(ui::WM_KEYDOWN, code);
    MyOsk2::PostToFocus(ui::WM_KEYUP, code);
    keyboard.KillTimer(MyOsk2::kTimer);
    if (ui::Window::GetCapture() == &keyboard)
        ui::Window::ReleaseCapture();
    keyboard.SetPressed(nullptr);
    keyboard.Invalidate(false);
}

bool MyOskCodeKey::IsHighlighted(const MyOsk2& keyboard) const {
    const auto* p = dynamic_cast<const MyOskCodeKey*>(keyboard.Pressed());
    return p && p->code == code;
}

void MyOskCodeKey::FitFont(gfx::DrawContext& dc, const gfx::FontTable& table, int& index) const {
    fit(dc, table, rect, caption, index);
}

void MyOskCodeKey::Draw(gfx::DrawContext& dc, const MyOsk2& keyboard) const {
    draw_key(dc, rect, IsHighlighted(keyboard), caption);
}

void MyOskShiftKey::OnPress(MyOsk2& keyboard) {
    keyboard.SetPressed(this);
    // Goes round off, one letter, Caps and off again (0, 1, 2, 0). While the symbols are showing,
    // the state stays as it is.
    if (keyboard.symbolsState == 0) {
        keyboard.shiftState = (keyboard.shiftState + 1) % 3;
        keyboard.SelectLayer();
    }
    keyboard.SetCapture();
    keyboard.Invalidate(false);
}

void MyOskShiftKey::OnRelease(MyOsk2& keyboard) {
    end_state_key_press(keyboard);
}

bool MyOskShiftKey::IsHighlighted(const MyOsk2& keyboard) const {
    // The test is for the type of key, because the press has usually switched the layer already:
    // the pressed key then belongs to the old layer and a different Shift key is being drawn.
    return dynamic_cast<const MyOskShiftKey*>(keyboard.Pressed()) || keyboard.shiftState != 0;
}

void MyOskShiftKey::FitFont(gfx::DrawContext& dc, const gfx::FontTable& table, int& index) const {
    // Both captions are measured, since the change between them does not run the font search
    // again.
    fit(dc, table, rect, texts::Keyboard().Shift, index);
    fit(dc, table, rect, texts::Keyboard().Caps, index);
}

void MyOskShiftKey::Draw(gfx::DrawContext& dc, const MyOsk2& keyboard) const {
    draw_key(dc, rect, IsHighlighted(keyboard),
             keyboard.shiftState == 2 ? texts::Keyboard().Caps : texts::Keyboard().Shift);
}

void MyOskNumKey::OnPress(MyOsk2& keyboard) {
    keyboard.SetPressed(this);
    // Flips between 0 and 1. shiftState is left alone, so Caps is still on when the letters come
    // back.
    keyboard.symbolsState = 1 - keyboard.symbolsState;
    keyboard.SelectLayer();
    keyboard.SetCapture();
    keyboard.Invalidate(false);
}

void MyOskNumKey::OnRelease(MyOsk2& keyboard) {
    end_state_key_press(keyboard);
}

bool MyOskNumKey::IsHighlighted(const MyOsk2& keyboard) const {
    return dynamic_cast<const MyOskNumKey*>(keyboard.Pressed()) || keyboard.symbolsState != 0;
}

void MyOskNumKey::FitFont(gfx::DrawContext& dc, const gfx::FontTable& table, int& index) const {
    fit(dc, table, rect, texts::Keyboard().Symbols, index);
}

void MyOskNumKey::Draw(gfx::DrawContext& dc, const MyOsk2& keyboard) const {
    draw_key(dc, rect, IsHighlighted(keyboard), texts::Keyboard().Symbols);
}

// --- Pop-up ----------------------------------------------------------------------------

MyOskPopup::MyOskPopup(MyOsk2& keyboard, const gfx::Rect& key, const std::wstring& chars)
    : keyboard_(&keyboard) {
    const int w = key.Width() + kGap;
    const int h = key.Height() + kGap;
    // Place 0 is the key itself, then clockwise from above.
    constexpr std::array<std::pair<int, int>, 9> kSteps{
        {{0, 0}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};
    gfx::Rect bounds = key;
    for (size_t i = 0; i < chars.size() && i < kSteps.size(); ++i) {
        // A space leaves its place free and still counts, so the characters after it keep their
        // directions.
        if (chars[i] == L' ')
            continue;
        const gfx::Rect r = key.Offset(kSteps[i].first * w, kSteps[i].second * h);
        items_.push_back({chars[i], r});
        bounds = gfx::Rect(std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                           std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom));
    }
    screenRect_ =
        gfx::Rect(bounds.left - kGap, bounds.top - kGap, bounds.right + kGap, bounds.bottom + kGap);
}

bool MyOskPopup::Open(ui::Window* main) {
    if (!main)
        return false;
    if (!Create(L"Wnd", L"", ui::WS_CHILD | ui::WS_VISIBLE, main->ScreenToClient(screenRect_), main,
                0))
        return false;
    BringWindowToTop();
    return true;
}

int MyOskPopup::OnCreate() {
    // Takes the capture from the keyboard, so that the touch which opened the pop-up goes on here
    // with its moves and its release.
    SetCapture();
    for (Item& item : items_)
        item.rect = ScreenToClient(item.rect);
    // Points into items_, which therefore must not change while the pop-up is open. Lifting the
    // finger without moving picks this first item.
    selected_ = items_.empty() ? nullptr : &items_[0];
    return 0;
}

// Between or outside the items nothing is selected, and a release there sends nothing.
void MyOskPopup::OnMouseMove(const ui::Message& m) {
    const Item* hit = nullptr;
    for (const Item& item : items_) {
        if (item.rect.Contains(m.point)) {
            hit = &item;
            break;
        }
    }
    if (hit != selected_) {
        selected_ = hit;
        Invalidate(false);
    }
}

void MyOskPopup::OnLButtonUp(const ui::Message& m) {
    // The release may come at a point for which no move was reported, so the selection is brought
    // up to date first.
    OnMouseMove(m);
    if (selected_)
        MyOsk2::PostToFocus(ui::WM_CHAR, uintptr_t(selected_->character));
    if (GetCapture() == this)
        ReleaseCapture();
    // Copied to a local, so that nothing after DestroyWindow reads a member of this object.
    MyOsk2* keyboard = keyboard_;
    DestroyWindow();
    keyboard->SetPressed(nullptr);
    keyboard->EndOneShotShift();
    keyboard->Invalidate(false);
    keyboard->PopupDone();
}

bool MyOskPopup::OnEraseBkgnd(gfx::DrawContext& dc) {
    (void)dc;
    // Reports the background as done; OnPaint fills the whole client area, and erasing it first
    // would only flicker.
    return true;
}

void MyOskPopup::OnPaint(gfx::DrawContext& paint) {
    widgets::DoubleBufPaintDC dc(*this, paint);
    dc.FillRect(GetClientRect(), *palette_brush(kKeyFrame));
    dc.SelectFont(keyboard_->KeyFont() ? keyboard_->KeyFont() : gfx::Font::System());
    dc.SetBkMode(gfx::BkMode::Transparent);
    dc.SetTextColor(drawing_style().Colors[kKeyTextColour]);
    for (const Item& item : items_)
        draw_key(dc, item.rect, &item == selected_, std::wstring_view(&item.character, 1));
}

// --- Keyboard --------------------------------------------------------------------------

MyOsk2::MyOsk2(bool numeric, bool colonKey) {
    if (numeric) {
        BuildKeypad(colonKey);
        shiftState = 0;
        symbolsState = 1;
        current_ = 2;
    } else {
        BuildLetters();
        current_ = 0;
    }
}

MyOsk2::~MyOsk2() {
    // The pop-up is normally a child of the main window and points back to this keyboard, so it
    // must be gone before the keyboard is.
    if (popup_ && popup_->IsWindow())
        popup_->DestroyWindow();
    popup_.reset();
    if (IsWindow())
        DestroyWindow();
}

void MyOsk2::BuildLetters() {
    const texts::KeyboardSection& t = texts::Keyboard();
    // Widths are in hundredths of a normal key, taken from the number of keys in the third
    // lower-case row. Ten pieces give w = 1000, a blank of 100 and a space bar of 700; seven give
    // w = 700, no blank and a space bar of 400.
    const int w = 100 * int(row_pieces(t.lower3).size());
    // A short "lower3" would make these negative: no key gets a negative width.
    const int blank = std::max(0, w - 900);
    const std::array<std::array<const std::wstring*, 3>, 3> rows{{
        {&t.lower1, &t.lower2, &t.lower3},
        {&t.upper1, &t.upper2, &t.upper3},
        {&t.symbols1, &t.symbols2, &t.symbols3},
    }};
    // The digit itself, then its superscript and subscript, which the pop-up places above and to
    // the upper right. The codes for 1 to 3 look irregular because Unicode keeps those
    // superscripts in the Latin-1 range.
    auto digit = [](wchar_t d, wchar_t sup, wchar_t sub) { return std::wstring{d, sup, sub}; };
    for (int l = 0; l < 3; ++l) {
        Layer& layer = layers_[size_t(l)];
        const bool letters = l < 2;
        for (int r = 0; r < 3; ++r) {
            // Half a key of empty space shifts the second letter row sideways.
            if (letters && r == 1)
                layer.push_back(std::make_unique<MyOskEmptyKey>(50));
            if (letters && r == 2)
                layer.push_back(std::make_unique<MyOskShiftKey>());
            for (std::wstring& piece : row_pieces(*rows[size_t(l)][size_t(r)]))
                layer.push_back(std::make_unique<MyOskSymbolsKey>(std::move(piece)));
            if (letters) {
                if (r == 0)
                    layer.push_back(std::make_unique<MyOskCodeKey>(ui::VK_BACK, t.Back));
                else if (r == 1)
                    layer.push_back(std::make_unique<MyOskCodeKey>(ui::VK_RETURN, t.Enter));
                else
                    layer.push_back(std::make_unique<MyOskShiftKey>());
            } else {
                layer.push_back(std::make_unique<MyOskEmptyKey>(blank));
                if (r == 0) {
                    layer.push_back(std::make_unique<MyOskSymbolsKey>(digit(L'1', 0xB9, 0x2081)));
                    layer.push_back(std::make_unique<MyOskSymbolsKey>(digit(L'2', 0xB2, 0x2082)));
                    layer.push_back(std::make_unique<MyOskSymbolsKey>(digit(L'3', 0xB3, 0x2083)));
                    layer.push_back(std::make_unique<MyOskCodeKey>(ui::VK_BACK, t.Back));
                } else if (r == 1) {
                    layer.push_back(std::make_unique<MyOskSymbolsKey>(digit(L'4', 0x2074, 0x2084)));
                    layer.push_back(std::make_unique<MyOskSymbolsKey>(digit(L'5', 0x2075, 0x2085)));
                    layer.push_back(std::make_unique<MyOskSymbolsKey>(digit(L'6', 0x2076, 0x2086)));
                    layer.push_back(std::make_unique<MyOskCodeKey>(ui::VK_RETURN, t.Enter));
                } else {
                    layer.push_back(std::make_unique<MyOskSymbolsKey>(digit(L'7', 0x2077, 0x2087)));
                    layer.push_back(std::make_unique<MyOskSymbolsKey>(digit(L'8', 0x2078, 0x2088)));
                    layer.push_back(std::make_unique<MyOskSymbolsKey>(digit(L'9', 0x2079, 0x2089)));
                    layer.push_back(std::make_unique<MyOskSymbolsKey>(L"-e"));
                }
            }
            // Every row must end with a separator: OnSize counts rows by them, closes the row
            // width there and stretches the key in front of them.
            layer.push_back(std::make_unique<MyOskRowSeparator>());
        }
        layer.push_back(std::make_unique<MyOskNumKey>());
        layer.push_back(std::make_unique<MyOskCodeKey>(ui::VK_SPACE, L"",
                                                       letters ? std::max(0, w - 300) : 300));
        layer.push_back(std::make_unique<MyOskCodeKey>(ui::VK_DELETE, t.Delete));
        layer.push_back(std::make_unique<MyOskCodeKey>(ui::VK_LEFT, t.Left));
        layer.push_back(std::make_unique<MyOskCodeKey>(ui::VK_RIGHT, t.Right));
        if (!letters) {
            layer.push_back(std::make_unique<MyOskEmptyKey>(blank));
            layer.push_back(std::make_unique<MyOskSymbolsKey>(digit(L'0', 0x2070, 0x2080), 200));
            layer.push_back(std::make_unique<MyOskSymbolsKey>(L".,"));
        }
        layer.push_back(std::make_unique<MyOskCodeKey>(ui::VK_ESCAPE, t.Esc));
        layer.push_back(std::make_unique<MyOskRowSeparator>());
    }
}

// Four rows in the symbols layer. The last place of the third row holds a colon, or else a minus
// sign that offers e when held.
void MyOsk2::BuildKeypad(bool colonKey) {
    const texts::KeyboardSection& t = texts::Keyboard();
    Layer& layer = layers_[2];
    auto key = [&](const wchar_t* chars, int width = 100) {
        layer.push_back(std::make_unique<MyOskSymbolsKey>(chars, width));
    };
    auto end_row = [&] { layer.push_back(std::make_unique<MyOskRowSeparator>()); };
    key(L"1"), key(L"2"), key(L"3");
    layer.push_back(std::make_unique<MyOskCodeKey>(ui::VK_BACK, t.Back));
    end_row();
    key(L"4"), key(L"5"), key(L"6");
    layer.push_back(std::make_unique<MyOskCodeKey>(ui::VK_RETURN, t.Enter));
    end_row();
    key(L"7"), key(L"8"), key(L"9"), key(colonKey ? L":" : L"-e");
    end_row();
    key(L"0", 200), key(L".");
    layer.push_back(std::make_unique<MyOskCodeKey>(ui::VK_ESCAPE, t.Esc));
    end_row();
}

// Goes to the window that has the focus at this moment and is dropped when there is none, so the
// focus must stay with the edited field while the keyboard is touched.
void MyOsk2::PostToFocus(uint32_t message, uintptr_t wparam) {
    if (ui::Window* focus = ui::Window::GetFocus())
        focus->PostMessage(message, wparam, 0);
}

void MyOsk2::EndOneShotShift() {
    // Only the single Shift ends here; Caps (2) and the symbols layer are left as they are.
    if (symbolsState == 0 && shiftState == 1) {
        shiftState = 0;
        symbolsState = 0;
        SelectLayer();
    }
}

// Symbols win over Shift; Shift and Caps share the upper-case layer.
void MyOsk2::SelectLayer() {
    if (symbolsState == 1)
        current_ = 2;
    else
        current_ = shiftState != 0 ? 1 : 0;
    Invalidate(false);
}

void MyOsk2::OpenPopup(const MyOskKey& key, const std::wstring& chars) {
    if (popup_ && popup_->IsWindow())
        popup_->DestroyWindow();
    popup_ = std::make_unique<MyOskPopup>(*this, ClientToScreen(key.rect), chars);
    ui::Window* parent = main_window() ? main_window() : GetParent();
    // When the pop-up cannot open, the keyboard keeps the capture and the pressed key, and the
    // release still sends the first character.
    if (!popup_->Open(parent))
        popup_.reset();
}

void MyOsk2::PopupDone() {
    // The pop-up is inside its own handler: release it once that has returned.
    const ui::WindowHandle self = Handle();
    if (ui::EventLoop* loop = ui::EventLoop::Current()) {
        // Captures the handle and not this, because the keyboard may be destroyed before the call
        // runs; the lookup then finds nothing. The window check spares a new pop-up that was
        // opened in the meantime.
        loop->InvokeLater([self] {
            if (auto* keyboard = dynamic_cast<MyOsk2*>(ui::Window::FromHandle(self));
                keyboard && keyboard->popup_ && !keyboard->popup_->IsWindow())
                keyboard->popup_.reset();
        });
    }
}

// Places the keys of all layers at once, so that a change of layer needs only a repaint. The
// number of rows and the widest row are taken over all layers, which gives a key the same scale in
// each.
void MyOsk2::OnSize(int cx, int cy) {
    int rows = 0;
    unitWidth_ = 0;
    for (const Layer& layer : layers_) {
        int separators = 0, row = 0;
        for (const auto& key : layer) {
            if (key->IsRowSeparator()) {
                ++separators;
                unitWidth_ = std::max(unitWidth_, row);
                row = 0;
            } else {
                row += key->width;
            }
        }
        rows = std::max(rows, separators);
    }
    // Nothing to place, and both values are divisors below.
    if (rows == 0 || unitWidth_ <= 0)
        return;
    // Pixels for 100 units, rounded down: 800 pixels for 1200 units give 66, so a normal key is 66
    // wide.
    const int scale = cx * 100 / unitWidth_;
    const int rowHeight = cy / rows;
    for (Layer& layer : layers_) {
        int x = 0, y = 0;
        for (size_t i = 0; i < layer.size(); ++i) {
            MyOskKey& key = *layer[i];
            if (key.IsRowSeparator()) {
                x = 0;
                y += rowHeight;
                continue;
            }
            const bool last = i + 1 < layer.size() && layer[i + 1]->IsRowSeparator();
            // The last key takes what is left of the row, both the rounding loss and the space a
            // shorter row leaves. After eleven keys of 66 pixels in a row of 800, it gets 74.
            const int w = last ? cx - x : key.width * scale / 100;
            key.rect = gfx::Rect(x, y, x + w, y + rowHeight);
            x += w;
        }
    }
    // Starts again at each resize, because every fit continues from the previous result. The
    // rectangles have to be set before this. All layers are measured, so the font does not change
    // with the layer.
    fontIndex_ = 29;
    gfx::DrawContext dc;  // a measuring context
    for (const Layer& layer : layers_) {
        for (const auto& key : layer)
            key->FitFont(dc, FontTableNormal(), fontIndex_);
    }
    font_ = FontTableNormal().At(fontIndex_);
    Invalidate(false);
}

void MyOsk2::OnLButtonDown(const ui::Message& m) {
    // The key's own OnPress sets pressed_; a touch between keys leaves it null, and the release
    // then does nothing.
    pressed_ = nullptr;
    for (const auto& key : layers_[size_t(current_)]) {
        if (!key->IsRowSeparator() && key->rect.Contains(m.point)) {
            key->OnPress(*this);
            break;
        }
    }
}

// The second of two quick touches arrives as a double click; without this, fast typing would lose
// every other letter.
void MyOsk2::OnLButtonDblClk(const ui::Message& m) {
    OnLButtonDown(m);
}

void MyOsk2::OnLButtonUp(const ui::Message& m) {
    (void)m;
    if (MyOskKey* key = pressed_) {
        key->OnRelease(*this);
        pressed_ = nullptr;
    }
}

void MyOsk2::OnTimer(uint32_t id) {
    if (id != kTimer)
        return;
    // Turns the timer into a single shot; a key that wants to repeat sets it again.
    KillTimer(kTimer);
    if (pressed_)
        pressed_->OnTimer(*this);
}

bool MyOsk2::OnEraseBkgnd(gfx::DrawContext& dc) {
    (void)dc;
    return true;
}

void MyOsk2::OnPaint(gfx::DrawContext& paint) {
    widgets::DoubleBufPaintDC dc(*this, paint);
    dc.SelectFont(font_ ? font_ : gfx::Font::System());
    dc.SetBkMode(gfx::BkMode::Transparent);
    dc.SetTextColor(drawing_style().Colors[kKeyTextColour]);
    // Only keys that touch the area to be repainted are drawn.
    const gfx::Rect box = paint.GetClipBox();
    for (const auto& key : layers_[size_t(current_)]) {
        if (!key->IsRowSeparator() && key->rect.Intersects(box))
            key->Draw(dc, *this);
    }
}

// --- Showing ---------------------------------------------------------------------------

MyOsk2* on_screen_keyboard() {
    return keyboard_holder().get();
}

void ShowKeyboardEx(bool numeric, bool enterOnRelease, bool colonKey) {
    // A keyboard that is already showing stays as it is, even if other options are asked for; call
    // HideKeyboard first to change the kind.
    if (keyboard_holder() || !layout_record().IsSoftKeyLayout() ||
        !r6600::display_settings().enableTouchscreen)
        return;
    ui::Window* main = main_window();
    if (!main)
        return;
    auto keyboard = std::make_unique<MyOsk2>(numeric, colonKey);
    keyboard->enterOnRelease = enterOnRelease;
    const r6600::ScreenArea& area = r6600::screen_area();
    // The lower two fifths over the full width: an area 600 high gives a keyboard of 240.
    const gfx::Rect rect(area.left, area.bottom - (2 * area.height) / 5, area.right, area.bottom);
    if (!keyboard->Create(L"Wnd", L"", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS, rect,
                          main, 0))
        return;
    keyboard->BringWindowToTop();
    // Turns palm rejection off, which shortens the delay before a touch is reported.
    keyboard->RegisterTouchWindow(ui::TWF_WANTPALM);
    // Handed to the holder only after the window exists; on the failed path above, the local
    // pointer deletes the keyboard again.
    keyboard_holder() = std::move(keyboard);
}

void ShowKeyboard(bool numeric, bool enterOnRelease) {
    ShowKeyboardEx(numeric, enterOnRelease, false);
}

// May be called when no keyboard is showing. The main window is repainted at once, so that the
// area the keyboard covered does not linger.
void HideKeyboard() {
    keyboard_holder().reset();
    if (ui::Window* main = main_window())
        main->UpdateWindow();
}
