#pragma once
// CMyStatusBar: a double-buffered strip of text lines ("fields"), each with a left, a
// centred and a right text. Every screen creates two: a status bar with a line along its
// bottom edge, and a message bar that is used only in the soft-key layout and shows one
// centred message over all its fields. show_status_message routes a status message to the
// right one of the current screen (current_status_bar, current_message_bar).
//
// Text parts: 1 the left text, 2 the right text, 3 the centred text (shown as the left
// text when it is too wide for its field), 0 no text. A right text clears the centred
// one, a centred text clears both others, a left text clears the centred one. Line feeds
// are shown as blanks. Setting field 0 empties the message.
//
// Field 0 is one line of the first font (the other font when SetFirstFieldFont(false)),
// the others one line of the other font; the right text is always drawn in the other font.
// The fonts are the drawing style's and borrowed. The bars are created hidden; the first
// text set shows them.
//
// UI thread only.

#include <string>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/geometry.h"
#include "widgets/window_bases.h"

struct StatusField {
    gfx::Rect rect;  // client coordinates
    std::wstring left;
    std::wstring centred;
    std::wstring right;
};

class CMyStatusBar : public widgets::CWndDoubleBuffer {
  public:
    static constexpr int kNoPart = 0;
    static constexpr int kLeftPart = 1;
    static constexpr int kRightPart = 2;
    static constexpr int kCentredPart = 3;

    CMyStatusBar() = default;

    // n fields stacked from the top, each one line of its font high, inset 3 pixels left
    // and 6 right; the window (hidden, control id 0) is as high as the fields plus 1.
    bool Create(ui::Window* parent, const gfx::FontPtr& firstFont, const gfx::FontPtr& otherFont,
                int fieldCount, int x, int y, int width);

    // While set, text changes are ignored in the classic layout (the message bar).
    void SetSoftKeyOnly(bool on) { softKeyOnly_ = on; }
    void SetBottomLine(bool on) { bottomLine_ = on; }
    void SetFirstFieldFont(bool on) { firstFieldUsesFirstFont_ = on; }

    int LastFieldIndex() const { return int(fields_.size()) - 1; }
    // Copies the field's rectangle; out stays as it was for an index out of range.
    void GetFieldRect(int index, gfx::Rect& out) const;
    const StatusField* Field(int index) const;
    const std::wstring& Message() const { return message_; }

    // Sets one text of the field and repaints; nothing when it is already shown. Shows the
    // window, even when the index is out of range (and then changes nothing else).
    void SetFieldText(const std::wstring& text, int index, int part);
    // The same, then the left text is shortened ("/"-separated segments become "...")
    // until it fits the field together with the right text; repaints only when a text
    // changed.
    void UpdateFieldText(const std::wstring& text, int index, int part);
    // SetFieldText with the current text of the part followed by the text; nothing at all
    // for an index out of range.
    void AppendFieldText(const std::wstring& text, int index, int part);
    void SetLastFieldRight(const std::wstring& text);
    // Shows the bar over its siblings (the status bar beneath it) with the message centred
    // and clears the right text of the last field.
    void SetMessage(const std::wstring& text);
    // The text measured in the font is wider than the rectangle.
    bool TextTooWide(const std::wstring& text, const gfx::Rect& rect,
                     const gfx::FontPtr& font) const;

  protected:
    // The bar draws in its paint handler.
    void DrawBuffer(gfx::DrawContext* dc) override { (void)dc; }
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    // Sets the part's text (line feeds already blanks). With stopWhenShown a part that
    // already shows the text is left alone and false is returned.
    bool ApplyText(StatusField& field, int index, int part, const std::wstring& text,
                   bool stopWhenShown);
    bool IgnoresTexts() const;
    const gfx::FontPtr& FieldFont(int index) const;

    bool softKeyOnly_ = false;
    bool bottomLine_ = true;
    std::vector<StatusField> fields_;
    std::wstring message_;
    gfx::FontPtr firstFont_;  // the style's, shared
    gfx::FontPtr otherFont_;
    bool firstFieldUsesFirstFont_ = true;
};

// The bars of the current screen: set by the screen when it is created, cleared when it
// goes. Null while there is none.
CMyStatusBar*& current_status_bar();
CMyStatusBar*& current_message_bar();

// Classic layout: the text becomes the left text of the status bar's last field.
// Soft-key layout: the message bar shows it as its message.
void show_status_message(const std::wstring& text);
// Hides the message bar.
void hide_status_message();
