#pragma once
// MyOsk2: the on-screen keyboard of the soft-key layout on a touch screen. A child of the
// main window along the bottom two fifths of the work area that never takes the focus:
// each touch on a key is posted (lParam 0) to whichever window has the focus, as WM_CHAR
// for a character key and as WM_KEYDOWN and WM_KEYUP for a code key (Back, Enter, Esc,
// Delete, the arrows, the space bar).
//
// Three layers (lower case, upper case, symbols with a number block) built from the
// "Keyboard" texts, or a numeric keypad alone; a Shift key (one character upper case, or
// caps lock when touched twice); a key that toggles the symbols layer; auto-repeat of the
// code keys (first after 500 ms, then every 90 ms; Enter and Esc may act on release
// instead); and a pop-up of alternative characters when a character key is held 500 ms.
//
// Layout widths are in units of 1/100 of a standard key; the last key of a row reaches
// the right edge. At most one keyboard exists (ShowKeyboardEx .. HideKeyboard).
//
// UI thread only; timer 1 is the keyboard's only timer.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/font_table.h"
#include "platform/ui/window.h"

class MyOsk2;

class MyOskKey {
  public:
    explicit MyOskKey(int32_t width_units) : width(width_units) {}
    virtual ~MyOskKey() = default;
    virtual bool IsRowSeparator() const { return false; }
    virtual void OnPress(MyOsk2& keyboard) { (void)keyboard; }
    virtual void OnRelease(MyOsk2& keyboard) { (void)keyboard; }
    virtual void OnTimer(MyOsk2& keyboard) { (void)keyboard; }
    virtual bool IsHighlighted(const MyOsk2& keyboard) const {
        (void)keyboard;
        return false;
    }
    // Lowers the font index (of the normal font table) until the key's texts fit it.
    virtual void FitFont(gfx::DrawContext& dc, const gfx::FontTable& table, int& index) const {
        (void)dc, (void)table, (void)index;
    }
    virtual void Draw(gfx::DrawContext& dc, const MyOsk2& keyboard) const {
        (void)dc, (void)keyboard;
    }

    int32_t width;   // layout units, 100 for a standard key
    gfx::Rect rect;  // keyboard client coordinates, set at each size change
};

class MyOskRowSeparator : public MyOskKey {
  public:
    MyOskRowSeparator() : MyOskKey(0) {}
    bool IsRowSeparator() const override { return true; }
};

class MyOskEmptyKey : public MyOskKey {
  public:
    using MyOskKey::MyOskKey;
    void Draw(gfx::DrawContext& dc, const MyOsk2& keyboard) const override;
};

// A character key: the first character is typed, the others are offered by the pop-up.
class MyOskSymbolsKey : public MyOskKey {
  public:
    MyOskSymbolsKey(std::wstring chars, int32_t width_units = 100)
        : MyOskKey(width_units), characters(std::move(chars)) {}
    void OnPress(MyOsk2& keyboard) override;
    void OnRelease(MyOsk2& keyboard) override;
    void OnTimer(MyOsk2& keyboard) override;
    bool IsHighlighted(const MyOsk2& keyboard) const override;
    void FitFont(gfx::DrawContext& dc, const gfx::FontTable& table, int& index) const override;
    void Draw(gfx::DrawContext& dc, const MyOsk2& keyboard) const override;

    std::wstring characters;
};

// A key that sends a virtual-key code.
class MyOskCodeKey : public MyOskKey {
  public:
    MyOskCodeKey(uint16_t key_code, std::wstring key_caption, int32_t width_units = 100)
        : MyOskKey(width_units), code(key_code), caption(std::move(key_caption)) {}
    void OnPress(MyOsk2& keyboard) override;
    void OnRelease(MyOsk2& keyboard) override;
    void OnTimer(MyOsk2& keyboard) override;
    bool IsHighlighted(const MyOsk2& keyboard) const override;
    void FitFont(gfx::DrawContext& dc, const gfx::FontTable& table, int& index) const override;
    void Draw(gfx::DrawContext& dc, const MyOsk2& keyboard) const override;

    uint16_t code;
    std::wstring caption;

  private:
    bool ReleaseMode(const MyOsk2& keyboard) const;
};

class MyOskShiftKey : public MyOskKey {
  public:
    MyOskShiftKey() : MyOskKey(100) {}
    void OnPress(MyOsk2& keyboard) override;
    void OnRelease(MyOsk2& keyboard) override;
    bool IsHighlighted(const MyOsk2& keyboard) const override;
    void FitFont(gfx::DrawContext& dc, const gfx::FontTable& table, int& index) const override;
    void Draw(gfx::DrawContext& dc, const MyOsk2& keyboard) const override;
};

class MyOskNumKey : public MyOskKey {
  public:
    MyOskNumKey() : MyOskKey(100) {}
    void OnPress(MyOsk2& keyboard) override;
    void OnRelease(MyOsk2& keyboard) override;
    bool IsHighlighted(const MyOsk2& keyboard) const override;
    void FitFont(gfx::DrawContext& dc, const gfx::FontTable& table, int& index) const override;
    void Draw(gfx::DrawContext& dc, const MyOsk2& keyboard) const override;
};

// The pop-up of a held character key: up to nine characters around the key's place.
class MyOskPopup : public ui::Window {
  public:
    struct Item {
        wchar_t character;
        gfx::Rect rect;
    };
    static constexpr int kGap = 10;

    // Items in screen coordinates, from the key's screen rectangle.
    MyOskPopup(MyOsk2& keyboard, const gfx::Rect& key_screen_rect, const std::wstring& chars);
    // Creates the window on the main window; false without one.
    bool Open(ui::Window* main);

    const std::vector<Item>& Items() const { return items_; }
    const Item* Selected() const { return selected_; }

  protected:
    int OnCreate() override;
    void OnMouseMove(const ui::Message& m) override;
    void OnLButtonUp(const ui::Message& m) override;
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    std::vector<Item> items_;
    const Item* selected_ = nullptr;  // into items_
    MyOsk2* keyboard_;                // not owned
    gfx::Rect screenRect_;
};

class MyOsk2 : public ui::Window {
  public:
    using Layer = std::vector<std::unique_ptr<MyOskKey>>;
    static constexpr int kTimer = 1;
    static constexpr int kHoldMs = 500;
    static constexpr int kRepeatMs = 90;

    MyOsk2(bool numeric, bool colonKey);
    ~MyOsk2() override;

    // --- What the keys use ---
    // Posts to the focus window with lParam 0; nothing without one.
    static void PostToFocus(uint32_t message, uintptr_t wparam);
    void SetPressed(MyOskKey* key) { pressed_ = key; }
    MyOskKey* Pressed() const { return pressed_; }
    // After a typed character: a one-shot shift ends.
    void EndOneShotShift();
    void SelectLayer();
    void OpenPopup(const MyOskKey& key, const std::wstring& chars);
    // The pop-up's button-up is over: it is released once its handler has returned.
    void PopupDone();

    int32_t shiftState = 0;    // 0 off, 1 one character, 2 caps lock
    int32_t symbolsState = 0;  // 0 letters, 1 symbols
    bool enterOnRelease = true;
    bool escOnRelease = true;

    const Layer& LayerAt(int i) const { return layers_.at(size_t(i)); }
    int CurrentLayer() const { return current_; }
    const gfx::FontPtr& KeyFont() const { return font_; }
    int FontIndex() const { return fontIndex_; }
    // The widest row's units and the most rows of one layer, of the last layout.
    int UnitWidth() const { return unitWidth_; }
    MyOskPopup* Popup() const { return popup_.get(); }

  protected:
    void OnSize(int cx, int cy) override;
    void OnLButtonDown(const ui::Message& m) override;
    void OnLButtonDblClk(const ui::Message& m) override;
    void OnLButtonUp(const ui::Message& m) override;
    void OnTimer(uint32_t id) override;
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    void BuildLetters();
    void BuildKeypad(bool colonKey);

    std::array<Layer, 3> layers_;
    int current_ = 0;
    gfx::FontPtr font_;  // of the normal font table
    int fontIndex_ = 29;
    int unitWidth_ = 0;
    MyOskKey* pressed_ = nullptr;  // into the layers
    std::unique_ptr<MyOskPopup> popup_;
};

// Shows the keyboard (numeric keypad, Enter on release, colon key) when none is shown,
// the layout is the soft-key layout and the touch screen is enabled ("enable touchscreen"
// of the display record, display_settings.h).
void ShowKeyboardEx(bool numeric, bool enterOnRelease, bool colonKey);
void ShowKeyboard(bool numeric, bool enterOnRelease);
// Destroys the keyboard, then repaints the main window at once.
void HideKeyboard();
// The keyboard shown, or null.
MyOsk2* on_screen_keyboard();
