#pragma once
// smart::Display: the touch field the calculator pages and the advanced balancer build
// their forms from. A small owner-drawn child window that shows one text in its own
// colours, with an optional border, on one line or wrapped, and that can be tapped: a tap
// (press and release inside the field) calls the attached edit interface, which opens an
// editor (smart::Entry and its kin). Without an edit interface the field is read-only.
//
// Border and inner margin are percents of the smaller client dimension, turned into
// pixels rounded half away from zero (percent_to_pixels). The style record is copied at
// Create and may be changed through Style(); changes show at the next paint. The font in
// it is borrowed from the drawing style or a font table.
//
// The owner keeps the field (usually by value) as long as its window lives. UI thread only.

#include <cstdint>
#include <string>

#include "platform/gfx/colour.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/font_table.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/window.h"

namespace smart {

struct DisplayStyle {
    bool fitText = false;     // wrap to the width and draw word-broken instead of one line
    uint32_t textFormat = 0;  // DrawText alignment flags
    gfx::ColorRef textColour = 0;
    gfx::FontPtr font;         // borrowed
    float innerMargin = 0.0f;  // percent of the smaller client dimension, around the text
    float border = 0.0f;       // percent of the smaller client dimension; 0 or less: none
    gfx::ColorRef borderColour = 0;
    gfx::ColorRef backgroundColour = 0xFFFFFF;
    bool tappable = false;  // captures the finger and shows the pressed colour
    gfx::ColorRef pressedColour = 0;
    bool keepFont = false;  // FitFontIndex leaves the font alone
};

// The smaller of width and height times percent / 100, rounded half away from zero.
int percent_to_pixels(const gfx::Rect& client, float percent);

class Display : public ui::Window {
  public:
    // What a tap on the field calls.
    class Entry {
      public:
        virtual ~Entry() = default;
        virtual void OnClick(Display& display) = 0;
    };

    static constexpr int kControlId = 1;
    // The FitFont search starts at this table entry.
    static constexpr int kFitStartIndex = 29;

    // Empty text, no edit interface.
    Display() = default;

    // Copies style and text, then creates the visible child (clip siblings and children)
    // with control id 1.
    bool Create(ui::Window* parent, const gfx::Rect& rect, const DisplayStyle& style,
                const std::wstring& text);

    void SetText(const std::wstring& text, bool repaint = true);
    const std::wstring& Text() const { return text_; }
    DisplayStyle& Style() { return style_; }
    const DisplayStyle& Style() const { return style_; }

    // Acts like a tap: the edit interface's OnClick and a repaint; nothing without one.
    void Click();
    // Not owned; null makes the field read-only.
    void SetEditInterface(Entry* entry) { editInterface_ = entry; }

    // The style's font := the table's largest font in which the sample fits the text
    // rectangle, font 0 when none does. Creators call it when the field is resized.
    void FitFont(const gfx::FontTable& table, const std::wstring& sample);
    // Lowers index until the text fits the text rectangle (wrapped with fit text); nothing
    // for an empty text or with keep font.
    void FitFontIndex(gfx::DrawContext& dc, const gfx::FontTable& table, int& index) const;

    // The client rectangle shrunk on every side by the inner margin and the border.
    virtual gfx::Rect TextRect() const;

  protected:
    // Drawn after the text, in the text colour and font.
    virtual void DrawExtra(gfx::DrawContext& dc) { (void)dc; }

    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnPaint(gfx::DrawContext& dc) override;
    void OnLButtonDown(const ui::Message& m) override;
    void OnLButtonUp(const ui::Message& m) override;
    void OnCaptureChanged(ui::WindowHandle next) override;

  private:
    std::wstring text_;
    DisplayStyle style_;
    Entry* editInterface_ = nullptr;  // not owned
};

}  // namespace smart
