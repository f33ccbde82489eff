#pragma once
// MyDisplay: the edit field of the touch interface. An edit control with its own colours
// (a brush while it has the focus, another otherwise), a focus notification to its parent
// (WM_APP + 11, wParam the field's handle, lParam 0 gained and 1 lost), readers of
// numbers, and typing from the instrument's keys like a telephone keypad: ten keys carry a
// group of characters each; pressing a key again within a second of its release steps to
// the next character of its group (shown selected), holding it steps by itself (first
// after 2 s, then every 500 ms), and a second later, or at a key of another group, the
// character is committed.
//
// Which keys type, what they carry and which keyboard mode is current come from the
// screen's key layout through a KeyboardInterface: the side-button bar of the classic
// layout (KeyboardInterfaceOld) or the soft-key manager (KeyboardInterfaceNew), chosen at
// each Create by the soft-key mode of that moment.
//
// Timers 0 (commit) and 1 (hold) are the field's. UI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/brush.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"
#include "platform/ui/edit_control.h"
#include "widgets/typing_key.h"

class MyDisplay : public ui::EditControl {
  public:
    static constexpr uint32_t kFocusMessage = 0x800B;  // WM_APP + 11
    static constexpr int kCommitMs = 1000;
    static constexpr int kHoldFirstMs = 2000;
    static constexpr int kHoldStepMs = 500;

    // The keys a field types with (a "mode" is an index of the keyboard's modes).
    class KeyboardInterface {
      public:
        using Table = std::array<TypingKey, 10>;
        virtual ~KeyboardInterface() = default;
        virtual void NextMode() = 0;
        virtual int LastModeIndex() const = 0;
        virtual int CurrentMode() const = 0;
        virtual const Table& KeyTable(int mode) const = 0;
        // 0-9 for a typing key, another value for any other key.
        virtual int KeyIndex(uint32_t key) const = 0;
        // The key that switches modes; 0 for none.
        virtual uint32_t ModeSwitchKey() const = 0;
        virtual bool IsKeyEnabled(uint32_t key) const = 0;
        virtual bool IsNavigationMode(int mode) const = 0;
        virtual uint32_t TranslateKey(int mode, uint32_t key) const = 0;
    };

    MyDisplay() = default;
    ~MyDisplay() override;

    bool Create(ui::Window* parent, const gfx::FontPtr& font, gfx::ColorRef textColour,
                const gfx::BrushPtr& focusBrush, const gfx::BrushPtr& normalBrush,
                uint32_t extraStyle, int textLimit, int x, int y, int width, int height,
                bool multiLine, bool selectAllOnFocus);

    // The text as a number; the largest double when it does not start with a finite one.
    double GetDouble() const;
    // The text as an int into value; false (value unchanged) without one in range.
    bool GetInt(int& value) const;
    // Sets the text only when it differs (no repaint, no change notification otherwise).
    void SetText(const std::wstring& text);
    void SelectAll();
    // Multi-line fields only.
    void AppendLine(const std::wstring& text);
    void AppendNewLine();

    bool PreTranslateMessage(ui::Message& m) override;

    const KeyboardInterface* Keyboard() const { return keyboard_.get(); }
    int PendingKey() const { return pendingKey_; }
    void SetColours(gfx::ColorRef textColour, const gfx::BrushPtr& focusBrush,
                    const gfx::BrushPtr& normalBrush);

    // A click on the unfocused field is handled as usual (else it only takes the focus).
    bool acceptClicksWithoutFocus = false;

  protected:
    void OnTimer(uint32_t id) override;
    void OnSetFocus(ui::WindowHandle previous) override;
    void OnKillFocus(ui::WindowHandle next) override;
    void OnLButtonDown(const ui::Message& m) override;
    bool OnCtlColorReflect(ui::ColourRequest& request) override;

  private:
    void EnterCharacter(int key, int mode);
    void CommitPending();
    void DropPending();

    gfx::ColorRef textColour_ = 0;
    gfx::BrushPtr focusBrush_;   // shared with the creator
    gfx::BrushPtr normalBrush_;  // shared with the creator
    int textLimit_ = 0;
    bool multiLine_ = false;
    bool selectAllOnFocus_ = false;
    gfx::FontPtr font_;
    bool keyHeld_ = false;
    int pendingKey_ = -1;
    int charIndex_ = 0;
    std::unique_ptr<KeyboardInterface> keyboard_;
};

// The classic side-button bar's typing (pages: upper case, lower case, editing keys).
class KeyboardInterfaceOld : public MyDisplay::KeyboardInterface {
  public:
    void NextMode() override;
    int LastModeIndex() const override;
    int CurrentMode() const override;
    const Table& KeyTable(int mode) const override;
    int KeyIndex(uint32_t key) const override;
    uint32_t ModeSwitchKey() const override;
    bool IsKeyEnabled(uint32_t key) const override;
    bool IsNavigationMode(int mode) const override;
    uint32_t TranslateKey(int mode, uint32_t key) const override;
};

// The soft-key manager's typing layers.
class KeyboardInterfaceNew : public MyDisplay::KeyboardInterface {
  public:
    void NextMode() override;
    int LastModeIndex() const override;
    int CurrentMode() const override;
    const Table& KeyTable(int mode) const override;
    int KeyIndex(uint32_t key) const override;
    uint32_t ModeSwitchKey() const override;
    bool IsKeyEnabled(uint32_t key) const override;
    bool IsNavigationMode(int mode) const override;
    uint32_t TranslateKey(int mode, uint32_t key) const override;
};
