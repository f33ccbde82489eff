#pragma once
// CalculatorLayer: the base of every page of the engineering calculator. A page is a child
// window hosted full-size by CalculatorDialog; it binds the escape key (passing it on to the
// dialog's own escape action by default), places its children by percent rectangles, gives
// all its display fields one common font size and paints the page background.
// UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/window.h"
#include "widgets/ftion.h"
#include "widgets/percent_layout.h"
#include "widgets/smart_display.h"
#include "widgets/soft_key_manager.h"

class CalculatorLayer : public ui::Window {
  public:
    CalculatorLayer() = default;
    ~CalculatorLayer() override;

    // Saves the action bound to escape, then binds escape to the page's own escape action.
    virtual void SetSoftKeys(SoftKeyManager& keys);
    // Runs the saved escape action, when there is one (it closes the host dialog).
    virtual void OnEscape();

    // The largest font index (from 29 down) at which every non-empty display child fits,
    // then that font on every display child whose font is not kept.
    void FitDisplayFonts();

  protected:
    // A label display on the page background at the percent rectangle, following all four
    // edges; format: its DrawText alignment. The page keeps it.
    void AddLabel(const std::wstring& text, const PercentRect& rect, uint32_t format);

    void OnSize(int cx, int cy) override;
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnPaint(gfx::DrawContext& dc) override;

    Ftion* savedEscape = nullptr;  // not owned
    PercentLayout layout;
    std::vector<std::unique_ptr<smart::Display>> labels;
    FtionVoid<CalculatorLayer> escapeAction{this, &CalculatorLayer::OnEscapeAction};

  private:
    // Virtual dispatch for the escape action, so a page's override runs.
    void OnEscapeAction() { OnEscape(); }

    int displayFontIndex_ = 29;
};

// The page background (also the background of value displays).
gfx::Colour page_background_colour();
// The look of a page's displays: a field (tappable, framed, white) or a label on the page
// background; format: the DrawText alignment, vertically centred.
smart::DisplayStyle page_display_style(bool field, uint32_t format);
