#pragma once
// MyStaticDisplay: the text label of the touch interface (dialog titles, hints, value-field
// captions, the labels of side buttons and help windows). A static control that paints
// its text in its own colour, either on its own background brush or, without one,
// transparently over the parent, and that can be blanked and shown again without losing
// its text.
//
// A transparent label never erases: each change of its text invalidates its area in the
// parent with erase, so the parent repaints what lay beneath and the label draws its text
// over that. The label answers its own colour request (the parent passes it back).
//
// Owned by value by its parent window object and created after the parent window exists;
// the font and the brush belong to the drawing style and are shared, not owned. The
// placement helpers below stack such labels; the top and bottom of a window within its
// parent are utils::normal_top and utils::normal_bottom (system/gui/window_helpers.h).
// UI thread only.

#include <cstdint>
#include <string>

#include "platform/gfx/brush.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"
#include "platform/ui/static_control.h"

namespace widgets {

class MyStaticDisplay : public ui::StaticControl {
  public:
    MyStaticDisplay() = default;

    // Stores the colour and, when it differs from the current one, the brush (the label is
    // transparent exactly when the brush is null); creates the control over (x, y, x +
    // width, y + height) with id 1 and the style WS_CHILD | WS_CLIPSIBLINGS | the static
    // bits, visible when visible is 1; sets the font (null: the system font). A transparent
    // label then has its area repainted in the parent.
    bool Create(const wchar_t* text, ui::Window* parent, const gfx::FontPtr& font,
                gfx::ColorRef text_colour, const gfx::BrushPtr& background, int x, int y, int width,
                int height, uint32_t static_style, int visible);

    // Nothing when the text equals the stored one (null counts as empty). Otherwise it is
    // stored, shown when the label is visible, and a transparent label has its area in the
    // parent repainted.
    void SetText(const wchar_t* text);
    // Takes the colour and the brush (null: transparent) for the next paint; no repaint.
    void SetColours(gfx::ColorRef text_colour, const gfx::BrushPtr& background);
    // Shows the stored text (1) or blanks the label (0); returns the previous flag.
    uint8_t SetTextVisible(uint8_t shown);

    const std::wstring& GetStoredText() const { return text_; }
    bool IsTransparent() const { return transparent_ != 0; }

  protected:
    bool OnCtlColorReflect(ui::ColourRequest& request) override;

  private:
    void InvalidateParentArea();

    uint8_t transparent_ = 1;
    gfx::ColorRef textColour_ = 0;
    gfx::BrushPtr background_;  // shared with the style; null when transparent
    uint8_t visible_ = 1;
    std::wstring text_;
};

// Moves the window to (left, y - height) - (right, y) with repaint; returns its new top.
int place_window_above(ui::Window& window, int left, int right, int y, int height);
// Moves the window to (left, y) - (right, y + height) with repaint; returns its new bottom.
int place_window_below(ui::Window& window, int left, int right, int y, int height);

}  // namespace widgets
