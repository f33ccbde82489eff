#pragma once
// StdCalculatorLayer: the standard keypad page of the calculator over one CalculatorEngine:
// the evaluated expression and the current expression (or result) on two display lines
// above a grid of drawn keys. The keys are not windows: the page draws them, finds the
// touched key from the pointer and runs its action, which is one engine operation followed
// by a display refresh. An ordinary key acts on release inside it; the backspace key acts
// on press and repeats (timer 123: 500 ms, then every 90 ms) while held inside it.
// In the soft-key layout the page also binds Esc, Enter, Back and the numeric keypad.
//
// ScienCalculatorLayer (scien_calculator_layer.h) adds the memory line and the function
// keys. UI thread only.

#include <memory>
#include <vector>

#include "calculator/calculator_engine.h"
#include "calculator/pages/calculator_layer.h"
#include "widgets/calc_key.h"
#include "widgets/smart_display.h"

class GridLayout;

class StdCalculatorLayer : public CalculatorLayer {
  public:
    static constexpr uint32_t kRepeatTimer = 123;
    static constexpr int kFirstRepeatDelayMs = 500;
    static constexpr int kRepeatIntervalMs = 90;

    StdCalculatorLayer();
    ~StdCalculatorLayer() override;

    void SetSoftKeys(SoftKeyManager& keys) override;
    // Clears a non-empty expression; an empty one closes the host dialog.
    void OnEscape() override;

    void UpdateDisplay();
    void UpdateMemoryDisplay();

    const std::vector<std::unique_ptr<widgets::CalcKey>>& Keys() const { return keys; }
    widgets::CalcKey* FindKey(const std::wstring& caption) const;
    const smart::Display& MainLine() const { return mainLine; }
    const CalculatorEngine& Engine() const { return engine; }
    // The key font index the last resize chose for the keys (-1: none fits).
    int KeyFontIndex() const { return keyFontIndex; }

  protected:
    // Builds the key list; out: the top of the key area in percent of the page height.
    virtual void BuildKeys(float& keysTop);

    // A key running an engine operation, then the display refresh.
    widgets::CalcKey* AddKey(GridLayout& grid, const wchar_t* caption,
                             void (CalculatorEngine::*operation)(), int style,
                             bool repeats = false);
    // A key running an action of the page.
    widgets::CalcKey* AddKey(GridLayout& grid, const wchar_t* caption, Ftion* action, int style);
    // The display line style of all three lines.
    static smart::DisplayStyle LineStyle();
    // Creates a display line and registers it in the layout at the rectangle.
    void CreateLine(smart::Display& line, const PercentRect& rect);

    int OnCreate() override;
    void OnSize(int cx, int cy) override;
    void OnPaint(gfx::DrawContext& dc) override;
    void OnLButtonDown(const ui::Message& m) override;
    void OnLButtonDblClk(const ui::Message& m) override;
    void OnMouseMove(const ui::Message& m) override;
    void OnLButtonUp(const ui::Message& m) override;
    void OnTimer(uint32_t id) override;

    int pressedKey = -1;
    int leftKey = -1;
    smart::Display historyLine;
    smart::Display mainLine;
    smart::Display memoryLine;          // created by the scientific page only
    widgets::CalcKey* msKey = nullptr;  // not owned: entries of keys
    widgets::CalcKey* mrKey = nullptr;
    widgets::CalcKey* mcKey = nullptr;
    std::vector<std::unique_ptr<widgets::CalcKey>> keys;
    CalculatorEngine engine;
    // The engine actions of the keys and the hardware keys.
    std::vector<std::unique_ptr<Ftion>> actions;
    FtionVoid<StdCalculatorLayer> memoryStoreAction{this, &StdCalculatorLayer::OnMemoryStore};
    int keyFontIndex = 29;

  private:
    class EngineAction;
    Ftion* ActionOf(void (CalculatorEngine::*operation)(), bool repeats);
    void OnMemoryStore();
    void PressDown(gfx::Point p);
    void RepaintKey(int index);
};
