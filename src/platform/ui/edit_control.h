#pragma once
// The edit control (class "Edit"): a window that keeps a text the user types into, with a
// caret and a selection.
//
// Single-line (ES_AUTOHSCROLL scrolls the text sideways to keep the caret in view; ES_RIGHT
// aligns the text right while it fits) or multi-line (ES_MULTILINE; lines break at "\r\n"
// and, without ES_AUTOHSCROLL, wrap at the width: after the last blank that fits, or inside
// a word wider than the whole line; the text itself keeps only its own breaks.
// ES_AUTOVSCROLL scrolls down to the caret, WS_VSCROLL adds a scroll bar at the right edge
// that shows which part of the lines is in view). Enter types "\r\n" in a multi-line
// control and nothing in a single-line one.
//
// Positions count characters of the text as it is held (wide characters); the text limit
// counts UTF-16 units, as the stored forms do (0 or less: no practical limit). Typed
// characters replace the selection; Back (the control character 8) deletes the selection
// or the character before the caret; Delete the selection or the character after it;
// Left, Right, Home, End, Up and Down move the caret (with Shift they extend the
// selection). A press of the primary button takes the focus and places the caret.
//
// Every change of the text, typed or set (SetWindowText, ReplaceSel), is announced to the
// parent as WM_COMMAND with EN_UPDATE in the high word of wParam and the control id in the
// low word. Colours come from the colour request WM_CTLCOLOREDIT (stock_controls.h); a
// null-brush answer leaves the parent's pixels beneath the text. The caret is a steady
// line in the text colour while the control has the focus (it does not blink).
//
// UI thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/window.h"

namespace ui {

// Edit styles (Windows' values).
constexpr uint32_t ES_LEFT = 0x0000;
constexpr uint32_t ES_RIGHT = 0x0002;
constexpr uint32_t ES_MULTILINE = 0x0004;
constexpr uint32_t ES_AUTOVSCROLL = 0x0040;
constexpr uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr uint32_t WS_VSCROLL = 0x00200000;

class EditControl : public Window {
  public:
    static constexpr int kNoLimit = 0x7FFFFFFE;
    static constexpr int kScrollBarWidth = 12;
    static constexpr int kTextMargin = 2;

    bool CreateEdit(uint32_t style, const gfx::Rect& rect, Window* parent, int control_id);

    // EM_LIMITTEXT: at most limit UTF-16 units (0 or less: no practical limit). Text
    // already longer stays; only typing and ReplaceSel are held to it.
    void SetLimitText(int limit);
    int GetLimitText() const { return limit_; }
    // EM_GETSEL: start and end of the selection (equal: the caret, no selection).
    void GetSel(int& start, int& end) const;
    // EM_SETSEL: the selection from start to end (either order; the caret stands at end).
    // start -1 removes the selection (the caret stays); end -1 or beyond the text is the
    // end of the text.
    void SetSel(int start, int end, bool no_scroll = false);
    // EM_REPLACESEL: the text replaces the selection (cut to the limit); the caret stands
    // after it, nothing selected.
    void ReplaceSel(std::wstring_view text);
    // EM_SCROLLCARET: scrolls the caret into view.
    void ScrollCaret();
    int GetCaret() const { return caret_; }
    // The lines of a multi-line control as shown, wrapped ones included (one for a
    // single-line one), and the first shown.
    int GetLineCount() const;
    // EM_GETLINE: the characters of a line as shown (without its line break); empty for a
    // line that does not exist.
    std::wstring GetLine(int line) const;
    int GetFirstVisibleLine() const { return first_line_; }
    // The first character shown of a single-line control.
    int GetScrollX() const { return scroll_x_; }

  protected:
    intptr_t WindowProc(Message& m) override;
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnPaint(gfx::DrawContext& dc) override;
    void OnKeyDown(const Message& m) override;
    void OnChar(const Message& m) override;
    void OnLButtonDown(const Message& m) override;
    void OnLButtonDblClk(const Message& m) override;
    void OnSetFocus(WindowHandle previous) override;
    void OnKillFocus(WindowHandle next) override;
    void OnSize(int cx, int cy) override;

  private:
    struct Line {
        int start = 0;      // character position of the line's first character
        int length = 0;     // without the line break; a wrapped line keeps its blanks
        bool soft = false;  // the line is wrapped: the next one goes on without a break
        // The last position the caret takes on the line: a wrapped line's end is the next
        // line's start.
        int End() const { return start + length - (soft && length > 0 ? 1 : 0); }
    };

    bool IsMultiLine() const { return (GetStyle() & ES_MULTILINE) != 0; }
    bool WrapsWords() const { return IsMultiLine() && (GetStyle() & ES_AUTOHSCROLL) == 0; }
    // The lines as shown, remembered for the text, width and font they were made for.
    const std::vector<Line>& Lines() const;
    // Appends the lines of the characters [from, to) (no break among them), wrapped at
    // width pixels.
    void WrapLine(gfx::DrawContext& dc, int from, int to, int width, std::vector<Line>& lines) const;
    int LineOf(int pos) const;
    // Replaces [from, to) by text, cut to the limit; the caret after the inserted text.
    void Edit(int from, int to, std::wstring_view text);
    void SetTextInternal(std::wstring text);
    void NotifyUpdate();
    void MoveCaret(int pos, bool extend);
    gfx::Rect TextRect() const;
    int LineHeight() const;
    int PositionFromPoint(gfx::Point p) const;
    gfx::FontPtr FontInUse() const;

    int limit_ = kNoLimit;
    int anchor_ = 0;  // the fixed end of the selection
    int caret_ = 0;   // the moving end
    int first_line_ = 0;
    int scroll_x_ = 0;  // first character shown (single-line)
    bool internal_set_ = false;
    // The lines of the text as last laid out, and what they were made for.
    mutable std::vector<Line> lines_;
    mutable std::wstring lines_text_;
    mutable int lines_width_ = -1;
    mutable uint32_t lines_style_ = 0;
    mutable gfx::FontPtr lines_font_;
};

}  // namespace ui
