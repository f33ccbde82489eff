/*
 * Keeps a text with a caret and a selection, lays it out as lines, paints it and changes it in
 * answer to keys and clicks. Typing, deleting and ReplaceSel go through Edit(), which applies the
 * limit, stores the text, scrolls and tells the parent. A text set from outside arrives as
 * WM_SETTEXT in WindowProc() and resets the positions instead; internal_set_ tells the two routes
 * apart. Painting, hit testing and scrolling share the lines from Lines() and the area from
 * TextRect(), so a click lands on what is drawn.
 */
#include "platform/ui/edit_control.h"

#include <algorithm>

#include "platform/gfx/brush.h"
#include "platform/gfx/font.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/virtual_keys.h"
#include "platform/utf16.h"

namespace ui {

namespace {

constexpr wchar_t kBack = 8;
constexpr wchar_t kReturn = 13;
const gfx::Colour kSelectionColour{0, 120, 215};
const gfx::Colour kSelectionText{255, 255, 255};

// The high bit of the key state means "held down". Without a current event loop Shift counts as
// up.
bool shift_down() {
    const EventLoop* loop = EventLoop::Current();
    return loop && (loop->GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

}  // namespace

bool EditControl::CreateEdit(uint32_t style, const gfx::Rect& rect, Window* parent,
                             int control_id) {
    anchor_ = caret_ = first_line_ = scroll_x_ = 0;
    return Create(kEditClass, L"", style | WS_CHILD, rect, parent, control_id);
}

// Stores only the number: text already in the control is not cut here, and Edit() reads the limit
// at the next insertion.
void EditControl::SetLimitText(int limit) {
    limit_ = limit <= 0 ? kNoLimit : limit;
}

void EditControl::GetSel(int& start, int& end) const {
    start = std::min(anchor_, caret_);
    end = std::max(anchor_, caret_);
}

// With 5 characters, SetSel(0, -1) puts the anchor at 0 and the caret at 5, selecting everything.
// SetSel(4, 1) keeps the caret at 1, before the anchor.
void EditControl::SetSel(int start, int end, bool no_scroll) {
    const int n = int(GetWindowText().size());
    // A negative start ignores end altogether and folds the selection onto the caret.
    if (start < 0) {
        anchor_ = caret_;
    } else {
        if (end < 0 || end > n)
            end = n;
        anchor_ = std::min(start, n);
        caret_ = end;
    }
    if (!no_scroll)
        ScrollCaret();
    Invalidate(true);
}

void EditControl::ReplaceSel(std::wstring_view text) {
    int s = 0, e = 0;
    GetSel(s, e);
    Edit(s, e, text);
}

int EditControl::GetLineCount() const {
    return int(Lines().size());
}

std::wstring EditControl::GetLine(int line) const {
    const std::vector<Line>& lines = Lines();
    if (line < 0 || line >= int(lines.size()))
        return {};
    const Line& l = lines[size_t(line)];
    return GetWindowText().substr(size_t(l.start), size_t(l.length));
}

// Rebuilds the layout only when the text, style, font or wrap width differs from the last one.
// There is at least one line even for an empty text, so callers may index the result. The
// reference is to the cache, and a later call may refill it: copy the vector to keep it across
// changes.
const std::vector<EditControl::Line>& EditControl::Lines() const {
    const std::wstring& t = GetWindowText();
    // Controls that do not wrap use 0, so resizing them does not discard the layout. The width is
    // never negative, so the initial lines_width_ of -1 forces the first build.
    const int width = WrapsWords() ? TextRect().Width() : 0;
    const gfx::FontPtr font = FontInUse();
    if (lines_width_ == width && lines_style_ == GetStyle() && lines_font_ == font &&
        lines_text_ == t)
        return lines_;
    lines_.clear();
    lines_text_ = t;
    lines_width_ = width;
    lines_style_ = GetStyle();
    lines_font_ = font;
    if (!IsMultiLine()) {
        lines_.push_back({0, int(t.size())});
        return lines_;
    }
    gfx::DrawContext dc;
    dc.SelectFont(font);
    int start = 0;
    // The loop runs one step past the last character so that the end of the text closes the last
    // line. "a\r\nb" gives lines at 0 and 3, each of length 1; a text that ends in a break gets an
    // empty line after it.
    for (int i = 0; i <= int(t.size()); ++i) {
        if (i < int(t.size()) && t[size_t(i)] != L'\n')
            continue;
        // Leaves the "\r" of a "\r\n" out of the line. The test i > start keeps the look back
        // inside this line, and so inside the text when a bare "\n" comes first.
        const int end = (i > start && i < int(t.size()) && t[size_t(i) - 1] == L'\r') ? i - 1 : i;
        if (WrapsWords())
            WrapLine(dc, start, end, width, lines_);
        else
            lines_.push_back({start, end - start});
        start = i + 1;
    }
    return lines_;
}

// If "aaa bbb" fits but "aaa bbb ccc" does not, the first line is {0, 8, soft}: the blank at 7
// stays with it and the next line starts at 8. Its End() is then 7, because position 8 belongs to
// the next line.
void EditControl::WrapLine(gfx::DrawContext& dc, int from, int to, int width,
                           std::vector<Line>& lines) const {
    const std::wstring_view t(GetWindowText());
    auto fits = [&](int a, int b) {
        return dc.GetTextExtent(t.substr(size_t(a), size_t(b - a))).cx <= width;
    };
    int start = from;
    while (!fits(start, to)) {
        // The last blank after which the words before it still fit; the blanks stay at the
        // end of the line, where they take no room.
        int cut = -1;
        for (int i = start + 1; i < to; ++i) {
            // Only the first blank of a run can be a cut, so the width is measured up to the end
            // of a word.
            if (t[size_t(i)] != L' ' || t[size_t(i) - 1] == L' ')
                continue;
            if (!fits(start, i))
                break;
            cut = i;
        }
        int next = 0;
        if (cut > 0) {
            next = cut;
            while (next < to && t[size_t(next)] == L' ')
                ++next;
        } else {
            // A word wider than the line breaks after its last character that fits (at
            // least one, so the wrap always moves on).
            int lo = start + 1, hi = to;
            // Binary search for the longest piece that fits. Rounding mid up makes lo advance when
            // two candidates remain; rounding down would loop forever. With 10 characters of which
            // 6 fit, mid goes 6, 8, 7 and lo ends at 6.
            while (lo < hi) {
                const int mid = lo + (hi - lo + 1) / 2;
                if (fits(start, mid))
                    lo = mid;
                else
                    hi = mid - 1;
            }
            next = lo;
        }
        // Nothing but blanks, or nothing at all, is left after the cut, so the rest stays on this
        // line rather than making an empty one.
        if (next >= to)
            break;
        lines.push_back({start, next - start, true});
        start = next;
    }
    lines.push_back({start, to - start});
}

// Picks the last line that starts at or before pos. The position where a wrapped line ends and the
// next begins therefore counts as the next line, which matches Line::End().
int EditControl::LineOf(int pos) const {
    const std::vector<Line>& lines = Lines();
    int index = 0;
    for (int i = 0; i < int(lines.size()); ++i) {
        if (lines[size_t(i)].start <= pos)
            index = i;
    }
    return index;
}

// The single route for changes made by typing, deleting and ReplaceSel. With a limit of 10 and 8
// units kept outside the range, "abc" goes in as "ab". If the kept text already fills the limit,
// nothing is inserted but the range is still removed.
void EditControl::Edit(int from, int to, std::wstring_view text) {
    std::wstring t = GetWindowText();
    from = std::clamp(from, 0, int(t.size()));
    to = std::clamp(to, from, int(t.size()));
    // Cut the insertion to what the limit leaves, without splitting a "\r\n".
    const int64_t kept =
        int64_t(platform::utf16_length(std::wstring_view(t).substr(0, size_t(from)))) +
        int64_t(platform::utf16_length(std::wstring_view(t).substr(size_t(to))));
    std::wstring insert;
    // Counted in 64 bits, since the limit can lie close to the largest int.
    int64_t used = kept;
    for (size_t i = 0; i < text.size(); ++i) {
        // A character above 0xFFFF takes two UTF-16 units, so it is refused whole when only one
        // unit is left.
        const int64_t units = text[i] > 0xFFFF ? 2 : 1;
        if (used + units > limit_)
            break;
        used += units;
        insert += text[i];
    }
    if (!insert.empty() && insert.back() == L'\r' && insert.size() < text.size())
        insert.pop_back();
    // Nothing would change, so the parent gets no EN_UPDATE.
    if (insert.empty() && from == to)
        return;
    t.replace(size_t(from), size_t(to - from), insert);
    // Set before the text is stored; internal_set_ keeps WindowProc() from resetting these
    // positions to 0. ScrollCaret() has to follow the store because it measures the new text.
    caret_ = anchor_ = from + int(insert.size());
    SetTextInternal(std::move(t));
    ScrollCaret();
    NotifyUpdate();
}

// The flag must be up for the whole SetWindowText() call, or the WM_SETTEXT handler would treat
// the change as coming from outside, moving the caret to 0 and notifying a second time.
void EditControl::SetTextInternal(std::wstring text) {
    internal_set_ = true;
    SetWindowText(text);
    internal_set_ = false;
    Invalidate(true);
}

// Callers run this last, once text, caret and scroll position are settled, so a parent that reads
// the control in its handler sees the finished state. The control id is cut to 16 bits to fit the
// low word.
void EditControl::NotifyUpdate() {
    if (Window* parent = GetParent())
        parent->SendMessage(WM_COMMAND, make_long(uint16_t(GetDlgCtrlID()), EN_UPDATE),
                            intptr_t(Handle()));
}

// Clamps the position, so key handlers may pass caret_ - 1 at the start or caret_ + 1 at the end.
// Unless extend is set, the anchor follows and the selection is gone.
void EditControl::MoveCaret(int pos, bool extend) {
    caret_ = std::clamp(pos, 0, int(GetWindowText().size()));
    if (!extend)
        anchor_ = caret_;
    ScrollCaret();
    Invalidate(true);
}

gfx::FontPtr EditControl::FontInUse() const {
    return GetFont() ? GetFont() : gfx::Font::System();
}

int EditControl::LineHeight() const {
    gfx::DrawContext dc;
    dc.SelectFont(FontInUse());
    const gfx::TextMetrics tm = dc.GetTextMetrics();
    // Callers divide by this height, so it must not be 0.
    return std::max(1, tm.height);
}

// The text area is the client area less the scroll bar and the side margins. A client 100 wide
// with WS_VSCROLL gives 2 to 86. The max() calls keep the width from turning negative in a tiny
// control.
gfx::Rect EditControl::TextRect() const {
    gfx::Rect r = GetClientRect();
    if (GetStyle() & WS_VSCROLL)
        r.right = std::max(r.left, r.right - kScrollBarWidth);
    r.left += kTextMargin;
    r.right = std::max(r.left, r.right - kTextMargin);
    return r;
}

void EditControl::ScrollCaret() {
    const gfx::Rect tr = TextRect();
    if (IsMultiLine()) {
        const int visible = std::max(1, tr.Height() / LineHeight());
        const int line = LineOf(caret_);
        if (line < first_line_)
            first_line_ = line;
        else if (line >= first_line_ + visible)
            first_line_ = line - visible + 1;
        return;
    }
    const std::wstring& t = GetWindowText();
    gfx::DrawContext dc;
    dc.SelectFont(FontInUse());
    // scroll_x_ is a character index, not a pixel offset. A caret left of the view becomes the
    // first character shown.
    if (caret_ < scroll_x_)
        scroll_x_ = caret_;
    // Move the first shown character on until the caret fits the width.
    while (
        scroll_x_ < caret_ &&
        dc.GetTextExtent(std::wstring_view(t).substr(size_t(scroll_x_), size_t(caret_ - scroll_x_)))
                .cx > tr.Width())
        ++scroll_x_;
    scroll_x_ = std::clamp(scroll_x_, 0, int(t.size()));
}

// Walks the character boundaries of the line under the point and returns the nearest. With
// boundaries at 10 and 18, x = 15 gives the later one and x = 14, the exact middle, the earlier.
// Points left of the text give the first shown position, points right of it the line's End().
int EditControl::PositionFromPoint(gfx::Point p) const {
    const std::wstring& t = GetWindowText();
    const std::vector<Line> lines = Lines();
    const gfx::Rect tr = TextRect();
    gfx::DrawContext dc;
    dc.SelectFont(FontInUse());
    size_t li = 0;
    int x0 = tr.left;
    int first = 0;
    if (IsMultiLine()) {
        const int row = (p.y - tr.top) / LineHeight();
        // Points above the text take the first visible line, points below the last line take the
        // last one.
        li = size_t(std::clamp(first_line_ + std::max(row, 0), 0, int(lines.size()) - 1));
    } else {
        first = scroll_x_;
        const int width = dc.GetTextExtent(std::wstring_view(t).substr(size_t(first))).cx;
        // The same start as in OnPaint(): right alignment applies only while the text is narrower
        // than the area.
        if ((GetStyle() & ES_RIGHT) && width < tr.Width())
            x0 = tr.right - width;
    }
    const Line& line = lines[li];
    first = std::max(first, line.start);
    const int end = line.End();
    int best = first;
    for (int pos = first; pos <= end; ++pos) {
        const int x =
            x0 +
            dc.GetTextExtent(std::wstring_view(t).substr(size_t(first), size_t(pos - first))).cx;
        if (x <= p.x + 0)
            best = pos;
        if (x > p.x) {
            // Nearer to the boundary before or after the character under the point.
            const int prev = x0 + dc.GetTextExtent(std::wstring_view(t).substr(
                                                       size_t(first), size_t(best - first)))
                                      .cx;
            if (x - p.x < p.x - prev)
                best = pos;
            break;
        }
    }
    return best;
}

// Only a WM_SETTEXT from outside gets past the first test. The base class stores the text first,
// so the parent already finds the new text when it is notified.
intptr_t EditControl::WindowProc(Message& m) {
    if (m.id != WM_SETTEXT || internal_set_)
        return Window::WindowProc(m);
    const intptr_t result = Window::WindowProc(m);
    anchor_ = caret_ = first_line_ = scroll_x_ = 0;
    Invalidate(true);
    NotifyUpdate();
    return result;
}

// Claims the erasing as done, because OnPaint() fills the background itself with the colours the
// parent answers.
bool EditControl::OnEraseBkgnd(gfx::DrawContext& dc) {
    (void)dc;
    return true;
}

void EditControl::OnPaint(gfx::DrawContext& dc) {
    const ColourRequest colours = RequestColours(WM_CTLCOLOREDIT);
    const gfx::Rect client = GetClientRect();
    fill_control_background(dc, client, colours);
    gfx::SavedState saved(dc);
    dc.SelectFont(FontInUse());
    dc.SetTextColor(colours.text_colour);
    // Transparent, so that drawing the text does not cover the selection bar filled beneath it.
    dc.SetBkMode(gfx::BkMode::Transparent);
    const std::wstring& t = GetWindowText();
    const gfx::Rect tr = TextRect();
    dc.SelectClipRect(tr);
    const int lh = LineHeight();
    int s = 0, e = 0;
    GetSel(s, e);
    const bool focused = GetFocus() == this;

    // Draws characters [from, to) of the text at x, y; returns the x after them.
    auto draw_run = [&](int from, int to, int x, int y) {
        if (to <= from)
            return x;
        const std::wstring_view run = std::wstring_view(t).substr(size_t(from), size_t(to - from));
        const int w = dc.GetTextExtent(run).cx;
        // The part of the selection inside this run; it is empty when ss >= se. For a run 10 to 20
        // and a selection 15 to 30 it is 15 to 20.
        const int ss = std::max(from, s), se = std::min(to, e);
        if (ss < se) {
            const int sx = x + dc.GetTextExtent(run.substr(0, size_t(ss - from))).cx;
            const int sw =
                dc.GetTextExtent(std::wstring_view(t).substr(size_t(ss), size_t(se - ss))).cx;
            dc.FillSolidRect(gfx::Rect(sx, y, sx + sw, y + lh), kSelectionColour);
        }
        dc.TextOut(x, y, run);
        // The whole run is already drawn in the normal colour; the selected part is drawn again on
        // top in the selection's text colour.
        if (ss < se) {
            const int sx = x + dc.GetTextExtent(run.substr(0, size_t(ss - from))).cx;
            dc.SetTextColor(kSelectionText);
            dc.TextOut(sx, y, std::wstring_view(t).substr(size_t(ss), size_t(se - ss)));
            dc.SetTextColor(colours.text_colour);
        }
        return x + w;
    };
    auto draw_caret = [&](int x, int y) {
        // A selection hides the caret, as does losing the focus.
        if (focused && s == e)
            dc.FillSolidRect(gfx::Rect(x, y, x + 1, y + lh), colours.text_colour);
    };

    if (!IsMultiLine()) {
        const int first = std::min(scroll_x_, int(t.size()));
        const int width = dc.GetTextExtent(std::wstring_view(t).substr(size_t(first))).cx;
        int x0 = tr.left;
        if ((GetStyle() & ES_RIGHT) && width < tr.Width())
            x0 = tr.right - width;
        // Centres the line vertically; one taller than the area starts at its top instead.
        const int y = tr.top + std::max(0, (tr.Height() - lh) / 2);
        draw_run(first, int(t.size()), x0, y);
        if (caret_ >= first)
            draw_caret(x0 + dc.GetTextExtent(std::wstring_view(t).substr(size_t(first),
                                                                         size_t(caret_ - first)))
                                .cx,
                       y);
    } else {
        const std::vector<Line> lines = Lines();
        int y = tr.top;
        for (int i = first_line_; i < int(lines.size()) && y < tr.bottom; ++i, y += lh) {
            const Line& l = lines[size_t(i)];
            draw_run(l.start, l.start + l.length, tr.left, y);
            // End() of a wrapped line stops short of the next line's start, so the caret at a wrap
            // is drawn once, on the lower line.
            if (caret_ >= l.start && caret_ <= l.End())
                draw_caret(
                    tr.left + dc.GetTextExtent(std::wstring_view(t).substr(
                                                   size_t(l.start), size_t(caret_ - l.start)))
                                  .cx,
                    y);
        }
    }
    if (GetStyle() & WS_VSCROLL) {
        // The bar lies outside the text area, so the clip has to go first.
        dc.ClipNone();
        const gfx::Rect bar(client.right - kScrollBarWidth, client.top, client.right,
                            client.bottom);
        dc.FillSolidRect(bar, gfx::Colour{224, 224, 224});
        const int count = GetLineCount();
        const int visible = std::max(1, tr.Height() / lh);
        if (count > visible) {
            const int top = bar.top + bar.Height() * first_line_ / count;
            const int bottom =
                bar.top + bar.Height() * std::min(count, first_line_ + visible) / count;
            dc.FillSolidRect(gfx::Rect(bar.left + 2, top, bar.right - 2, std::max(bottom, top + 4)),
                             gfx::Colour{128, 128, 128});
        }
    }
}

void EditControl::OnKeyDown(const Message& m) {
    const bool extend = shift_down();
    // A copy, because l and target refer into it while MoveCaret() goes through Lines() again.
    const std::vector<Line> lines = Lines();
    const int line = LineOf(caret_);
    const Line& l = lines[size_t(line)];
    const std::wstring& t = GetWindowText();
    // A line break is passed over as one.
    auto at_break = [&](int pos) {
        return pos >= 0 && pos + 1 < int(t.size()) && t[size_t(pos)] == L'\r' &&
               t[size_t(pos) + 1] == L'\n';
    };
    switch (m.key_code) {
        case VK_LEFT:
            // Without Shift, an existing selection folds to its left edge and the caret goes no
            // further; Right does the same with the right edge.
            if (!extend && anchor_ != caret_)
                MoveCaret(std::min(anchor_, caret_), false);
            else
                MoveCaret(at_break(caret_ - 2) ? caret_ - 2 : caret_ - 1, extend);
            break;
        case VK_RIGHT:
            if (!extend && anchor_ != caret_)
                MoveCaret(std::max(anchor_, caret_), false);
            else
                MoveCaret(at_break(caret_) ? caret_ + 2 : caret_ + 1, extend);
            break;
        case VK_HOME:
            MoveCaret(l.start, extend);
            break;
        case VK_END:
            MoveCaret(l.End(), extend);
            break;
        case VK_UP:
        case VK_DOWN: {
            if (!IsMultiLine()) {
                // A single-line control takes Up as Left and Down as Right.
                MoveCaret(m.key_code == VK_UP ? caret_ - 1 : caret_ + 1, extend);
                break;
            }
            const int to = m.key_code == VK_UP ? line - 1 : line + 1;
            if (to < 0 || to >= int(lines.size()))
                break;
            // The column counts characters, not pixels, and is not remembered: going from column 7
            // through a line of 3 leaves the caret at column 3 afterwards.
            const int column = caret_ - l.start;
            const Line& target = lines[size_t(to)];
            MoveCaret(std::min(target.start + column, target.End()), extend);
            break;
        }
        case VK_DELETE: {
            int s = 0, e = 0;
            GetSel(s, e);
            // With nothing selected, the range grows over the next character, or over both
            // characters of a line break.
            if (s == e) {
                if (s >= int(t.size()))
                    break;
                e = s + (at_break(s) ? 2 : 1);
            }
            Edit(s, e, {});
            break;
        }
        default:
            break;
    }
}

// Handles text and Back; Delete comes through OnKeyDown() instead. The range [s, e) is the
// selection, so a typed character replaces it and with s == e is simply inserted.
void EditControl::OnChar(const Message& m) {
    const wchar_t c = m.character;
    int s = 0, e = 0;
    GetSel(s, e);
    if (c == kBack) {
        if (s == e) {
            if (s == 0)
                return;
            const std::wstring& t = GetWindowText();
            // Back after "ab\r\n" goes from 4 to 2, removing the break as one.
            s = (s >= 2 && t[size_t(s) - 1] == L'\n' && t[size_t(s) - 2] == L'\r') ? s - 2 : s - 1;
        }
        Edit(s, e, {});
        return;
    }
    if (c == kReturn) {
        if (IsMultiLine())
            Edit(s, e, L"\r\n");
        return;
    }
    // Other control characters, Tab and Escape among them, are not put into the text.
    if (c < 0x20 || c == 0x7F)
        return;
    Edit(s, e, std::wstring_view(&c, 1));
}

// The press drops any selection, whether or not Shift is held.
void EditControl::OnLButtonDown(const Message& m) {
    SetFocus();
    MoveCaret(PositionFromPoint(m.point), false);
}

// The second press of a double click acts as a plain press; no word is selected.
void EditControl::OnLButtonDblClk(const Message& m) {
    OnLButtonDown(m);
}

// The caret is painted only while the control has the focus, so gaining or losing it needs a
// repaint.
void EditControl::OnSetFocus(WindowHandle previous) {
    (void)previous;
    Invalidate(true);
}

void EditControl::OnKillFocus(WindowHandle next) {
    (void)next;
    Invalidate(true);
}

void EditControl::OnSize(int cx, int cy) {
    (void)cx, (void)cy;
    // A new width can wrap the text differently and a new height changes how many lines fit, so
    // the caret may have left the view.
    ScrollCaret();
}

}  // namespace ui
