#pragma once
// TestScreen: one page of the self-test module (ScreenModulTests). A hidden child window of
// the module over its page area (control id 1) with a framed plot window that fills it, on
// which the page draws its lines of text. The module forwards its keys to the current page
// (the five page soft keys and the arrows), starts and stops it, ticks it while it runs and
// calls Evaluate once after each run.
//
// The page soft keys are described in PageKeys; the module shows them on the side buttons
// (classic layout) or on the soft keys.
//
// UI thread only.

#include <array>
#include <string>
#include <vector>

#include "graphs/graph_plain.h"
#include "platform/gfx/colour.h"
#include "platform/ui/window.h"

class ScreenModulTests;

// One page soft key: its caption, whether it can be pressed and whether it shows the mode in
// force.
struct PageKey {
    std::wstring caption;
    bool enabled = false;
    bool highlighted = false;
};

// The page's part of the keys: soft keys 1-5 and, for the stroboscope, the arrows with the
// two hint lines beside them.
struct PageKeys {
    std::array<PageKey, 5> soft;
    bool arrows = false;  // the arrow buttons carry their pictures (else blank)
    bool hints = false;   // the hint lines are shown
    std::wstring hint1;
    std::wstring hint2;
};

// One drawn line: its text and, when coloured, its colour (otherwise the default text
// colour).
struct PageLine {
    std::wstring text;
    bool coloured = false;
    gfx::Colour colour{};
};

class TestScreen : public ui::Window {
  public:
    static constexpr int kControlId = 1;

    explicit TestScreen(ScreenModulTests& module);
    ~TestScreen() override;

    // The page window (hidden) over the rectangle of the parent, with its plot window.
    bool CreatePage(ui::Window* parent, const gfx::Rect& rect);

    virtual std::wstring Title() const = 0;
    // Sends the page's own hardware settings (only the ICP page has any).
    virtual void Apply() {}
    virtual void SetSoftKeys(PageKeys& keys) = 0;
    virtual void SoftKey1() {}
    virtual void SoftKey2() {}
    virtual void SoftKey3() {}
    virtual void SoftKey4() {}
    virtual void SoftKey5() {}
    virtual void ArrowUp() {}
    virtual void ArrowDown() {}
    virtual void ArrowLeft() {}
    virtual void ArrowRight() {}
    // The instrument modules' modes before a start.
    virtual void PrepareModules() {}
    virtual bool IsRunning() const = 0;
    virtual void Start() = 0;
    // Asks the run to stop.
    virtual void Stop() = 0;
    // The module's timer while running.
    virtual void Update() = 0;
    // Checks and questions before a start; false cancels the start.
    virtual bool Prepare() { return true; }
    // After the run has stopped.
    virtual void Evaluate() {}

    // The lines the page draws now, top to bottom.
    virtual std::vector<PageLine> Lines() const = 0;
    // The lines drawn on the plot window, one font height apart, centred vertically.
    void DrawLines();

    ScreenModulTests& Module() const { return module_; }
    CGraphPlain& Plot() { return plot_; }

  protected:
    void OnSize(int cx, int cy) override;

    ScreenModulTests& module_;
    CGraphPlain plot_;
};
