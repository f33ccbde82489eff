#pragma once
// A framed text field without a measurement buffer: the result panels of the fault-source and
// lubrication modules, the remote-control window and the self-test screens show their texts
// in it. A single line is fitted down through the normal font table ("-" when no size holds
// it); several lines are broken at spaces, in the small font when the field's font is too
// large. SetTextFlash blanks the field for 200 ms before the new text appears, so that a
// repeated value visibly changes.
//
// The owner writes the public members after construction; fonts and brushes are the
// drawing style's, never owned. UI thread.

#include <cstdint>
#include <string>

#include "platform/gfx/brush.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"
#include "widgets/window_bases.h"

class CGraphDisplay : public widgets::CWndDoubleBuffer {
  public:
    static constexpr uint32_t kFlashTimer = 0;
    static constexpr int kFlashMs = 200;

    CGraphDisplay();

    void SetText(const std::wstring& value);
    // Stores the text; a field not blank already goes blank until the flash timer fires.
    void SetTextFlash(const std::wstring& value);
    void SetTextIfChanged(const std::wstring& value);
    void SetTextNoRedraw(const std::wstring& value) { text = value; }
    // n lines of the font, plus 12.
    int GetHeightForLines(int32_t n) const;

    bool hidden = false;  // the flash phase: the text is not drawn
    bool singleLine = false;
    bool framed = true;
    std::wstring text;
    gfx::Colour textColour;      // the scheme colour "cursor" at construction
    gfx::FontPtr font;           // the medium interface font at construction
    gfx::BrushPtr background;    // null: the brush of the scheme colour "background"
    uint32_t textFormat = gfx::DT_VCENTER;

  protected:
    void OnSizeChanged(int width, int height) override;
    void DrawBuffer(gfx::DrawContext* dc) override;
    void OnTimer(uint32_t id) override;
};
