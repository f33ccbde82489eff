#pragma once
// The drawing elements of the diagnosis graphs (motor current, fault source): small parts
// that are not windows. The owning graph keeps them as members, places them in its layout
// and draws them into its back buffer. Display is their base: an outer rectangle, the inner
// one (3 pixels in on every side when framed) and a rectangle region of each, rebuilt on
// every placement; the inner region clips the element's drawing. DisplayText is a framed or
// plain text, on one line fitted down through the normal font table or wrapped over lines.
//
// Colours, brushes and fonts are the drawing style's; an element owns none of them. UI
// thread only.

#include <string>

#include "platform/gfx/colour.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/region.h"

class Display {
  public:
    Display() = default;
    virtual ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Called at the end of every placement.
    virtual void OnPlaced() {}

    // outer = rect, inner = rect moved in by 3 on every side when framed; both regions
    // rebuilt; then OnPlaced.
    void SetRect(const gfx::Rect& rect);
    // Places the element again (SetRect with the outer rectangle) only when the flag
    // changes.
    void SetFramed(bool framed);
    // When framed, the outer region framed 3 x 3 pixels with the brush of the scheme colour
    // "graph not selected".
    void DrawFrame(gfx::DrawContext& dc) const;

    const gfx::Rect& OuterRect() const { return outer_; }
    const gfx::Rect& InnerRect() const { return inner_; }
    const gfx::Region& OuterRegion() const { return outerRegion_; }
    const gfx::Region& InnerRegion() const { return innerRegion_; }

  protected:
    gfx::Rect outer_;
    gfx::Rect inner_;
    gfx::Region outerRegion_;
    gfx::Region innerRegion_;
    bool framed_ = false;
};

class DisplayText : public Display {
  public:
    DisplayText();

    void SetFont(gfx::FontPtr font) { font_ = std::move(font); }
    void SetTextColor(gfx::Colour colour) { colour_ = colour; }

    // The text in the inner rectangle less 3 pixels a side, clipped to the inner region.
    // Single line: left aligned and vertically centred; a text too large for the element's
    // font takes the largest font of the normal table that holds it, or becomes "-". Several
    // lines: broken at spaces to the width; when that does not fit either, broken again
    // (width clamped) in the small axis font.
    void Draw(gfx::DrawContext& dc, const std::wstring& text, bool singleLine) const;
    // n lines of the font, plus 12 framed or 6 plain.
    int32_t HeightForLines(int32_t n) const;

  private:
    gfx::FontPtr font_;  // the style's; the medium font at construction
    gfx::Colour colour_;
};

// The named fonts of the overlay elements, from the drawing style.
namespace overlay {
const gfx::FontPtr& small_font();        // the axis font
const gfx::FontPtr& small_bold_font();   // the bold axis font
const gfx::FontPtr& medium_font();       // the small font
const gfx::FontPtr& medium_bold_font();  // the small bold font
// Scheme colours.
gfx::Colour graph_not_selected_colour();
gfx::Colour semaphore_notice_colour();
}  // namespace overlay
