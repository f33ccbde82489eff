#pragma once
// The picture elements of the diagnosis graphs: DisplayIcon, a picture in the top-left
// square of its element (black is transparent); DisplayIconBars, a picture with a label and
// a staircase of 20 level bars, the first `lit` of them in the level ramp's colours;
// DisplayIconIso, a picture with the ISO 20816 texts and a round badge with the zone letter.
//
// The picture is borrowed (may be null: the icon square is then empty). UI thread only.

#include <cstdint>
#include <string>

#include "graphs/display.h"

namespace widgets {
class MemBitmap;
}

class DisplayIcon : public Display {
  public:
    void SetPicture(const widgets::MemBitmap* picture) { picture_ = picture; }
    // SetRect, then the icon square at the inner top-left: the smallest of the picture's
    // width and height, half the inner width and the inner height (0 without a picture).
    virtual void Place(const gfx::Rect& rect);
    // The frame, then the picture stretched into the icon square with black transparent.
    void Draw(gfx::DrawContext& dc) const;

    const gfx::Rect& IconRect() const { return icon_; }

  protected:
    gfx::Rect icon_;
    const widgets::MemBitmap* picture_ = nullptr;  // not owned
};

class DisplayIconBars : public DisplayIcon {
  public:
    // Place, the label line (one line of the table's font 2) right of the icon, and the bar
    // area: the inner rectangle, below the label when labelAbove.
    virtual void PlaceWithLabel(const gfx::Rect& rect, bool labelAbove);
    // The height of that label line.
    static int32_t LabelHeight();
    // Frame, icon, label and the 20 bars of which the first `lit` are coloured.
    void Draw(gfx::DrawContext& dc, const std::wstring& label, int32_t lit) const;
    // Level 1 to 255 lights 1 + floor(level x 20 / 255) bars (at most 20); level 0 means no
    // result: the "undef" text in place of the bars.
    void DrawLevel(gfx::DrawContext& dc, const std::wstring& label, uint8_t level) const;

    // The bar grid (integer division): width w / 20 - 1 with remainder w mod 20, height step
    // h / 20 with remainder h mod 20; a width below 20 gives empty bars.
    struct Grid {
        gfx::Rect area;
        int32_t barWidth = 0;
        int32_t widthRemainder = 0;
        int32_t heightStep = 0;
        int32_t heightRemainder = 0;
    };
    const Grid& BarGrid() const { return grid_; }
    const gfx::Rect& LabelRect() const { return label_; }
    const gfx::Rect& BarArea() const { return barArea_; }
    // The rectangle of bar i (0 .. 19) as Draw fills it.
    gfx::Rect BarRect(int32_t i) const;

  private:
    void DrawLabel(gfx::DrawContext& dc, const std::wstring& label) const;

    gfx::Rect label_;
    gfx::Rect barArea_;
    Grid grid_;
};

class DisplayIconIso : public DisplayIcon {
  public:
    // DisplayIcon's placement, then the badge: a square of twice the axis font's height
    // (at most the inner height) beside the icon, centred on the inner rectangle's middle.
    void Place(const gfx::Rect& rect) override;
    // Frame and icon; "20816", the title and the value right aligned in the axis font as
    // the height allows; for zones 1 to 4 the badge: "A" and "B" green, "C" yellow, "D" red.
    void Draw(gfx::DrawContext& dc, const std::wstring& title, const std::wstring& value,
              int32_t zone) const;

    const gfx::Rect& BadgeRect() const { return badge_; }
    // The letter and the badge colour of a zone (0: none, "" and black).
    static std::wstring ZoneLetter(int32_t zone);
    static gfx::Colour ZoneColour(int32_t zone);

  private:
    gfx::Rect badge_;
};
