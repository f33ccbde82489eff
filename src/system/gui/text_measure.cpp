/*
 * Measures texts, wraps or shortens them to a pixel width and picks the largest font that fits.
 * Measuring on a context runs DrawText with DT_CALCRECT, which computes the box without drawing
 * and depends on the selected font. Wrapping, fitting and shortening build on such measurements,
 * trying one break, font or cut after another. Some fitting functions leave a tried font selected
 * and others restore the previous one, so callers depend on which they use.
 */
#include "system/gui/text_measure.h"

#include <algorithm>
#include <optional>

#include "core/app_constants.h"

namespace {

bool is_break_candidate(wchar_t c) {
    return c == L' ' || c == L'_' || c == L'\n';
}

// The width of the text as one line.
int single_line_width(gfx::DrawContext& dc, std::wstring_view text) {
    // With DT_SINGLELINE a line break does not start a new line, unlike in measure_text, which
    // gives the width of the widest line.
    gfx::Rect r(0, 0, 0, 0);
    dc.DrawText(text, r, gfx::DT_CALCRECT | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
    return r.Width();
}

unsigned horizontal_format(int anchor) {
    return anchor == 1 ? gfx::DT_CENTER : anchor == 2 ? gfx::DT_RIGHT : gfx::DT_LEFT;
}

}  // namespace

gfx::Size measure_text(gfx::DrawContext& dc, std::wstring_view text) {
    gfx::Rect r(0, 0, 0, 0);
    dc.DrawText(text, r, gfx::DT_CALCRECT | gfx::DT_NOPREFIX);
    return r.GetSize();
}

gfx::Size measure_text_with_font(const gfx::FontPtr& font, std::wstring_view text) {
    // A null font means the system font here, whereas select_font_if keeps the context's font.
    const gfx::Font& f = font ? *font : *gfx::Font::System();
    return f.Measure(text);
}

int text_height(const gfx::DrawContext& dc) {
    return dc.GetTextMetrics().height;
}

int font_height(const gfx::FontPtr& font) {
    const gfx::Font& f = font ? *font : *gfx::Font::System();
    return f.Metrics().height;
}

int max_text_width(gfx::DrawContext& dc, std::span<const std::wstring> texts, size_t n) {
    int widest = 0;
    for (size_t i = 0; i < std::min(n, texts.size()); ++i)
        widest = std::max(widest, measure_text(dc, texts[i]).cx);
    return widest;
}

gfx::Size wrap_text_to_width(gfx::DrawContext& dc, std::wstring& text, int width, bool clamp) {
    const gfx::Size whole = measure_text(dc, text);
    // A text exactly as wide as the limit goes on to the scan, which breaks only lines wider than
    // the limit.
    if (whole.cx < width)
        return whole;
    // The current line runs from lineStart to the scan position; candidate is the last
    // separator of the line at which it may break.
    size_t lineStart = 0;
    std::optional<size_t> candidate;
    for (size_t i = 0; i < text.size();) {
        const wchar_t c = text[i];
        if (!is_break_candidate(c)) {
            ++i;
            continue;
        }
        const std::wstring_view line(text.data() + lineStart, i - lineStart);
        // Lines are measured at separators only. One that is too wide breaks at its last candidate
        // or, when its first word alone is too wide, at this separator; words are not split.
        if (measure_text(dc, line).cx > width) {
            size_t at = i;
            if (candidate) {
                at = *candidate;
                // The line break that ended this line gives way to the earlier one.
                if (c == L'\n')
                    text[i] = L' ';
            }
            // The separator itself is overwritten, so the length and all indices stay valid; an
            // underscore used this way disappears from the text.
            text[at] = L'\n';
            lineStart = at + 1;
            candidate.reset();
            // The scan goes back to just after the break, as the words passed since then now
            // belong to the new line.
            i = at + 1;
            continue;
        }
        candidate = i;
        // A line break already in the text ends the line, so its candidates must not serve the
        // next one.
        if (c == L'\n') {
            lineStart = i + 1;
            candidate.reset();
        }
        ++i;
    }
    const std::wstring_view last(text.data() + lineStart, text.size() - lineStart);
    // No separator follows the last word, so it is checked here: with room for seven equal
    // characters, "aaa bbb ccc" passes at both spaces and is broken at the second one now.
    if (candidate && measure_text(dc, last).cx > width)
        text[*candidate] = L'\n';
    gfx::Size size = measure_text(dc, text);
    // Clamping hides a word wider than the limit; without it the caller can see that the text does
    // not fit.
    if (clamp)
        size.cx = std::min(size.cx, width);
    return size;
}

gfx::Size wrap_text_with_font(const gfx::FontPtr& font, std::wstring& text, int width, bool clamp) {
    gfx::DrawContext screen;
    // The context is local, so no font has to be restored.
    select_font_if(screen, font);
    return wrap_text_to_width(screen, text, width, clamp);
}

int fit_font_index_selecting(std::span<const gfx::FontPtr> fonts, gfx::DrawContext& dc, int width,
                             int height, std::wstring_view text, int start) {
    // Runs from large to small, so the first fit is the largest; this needs the fonts ordered
    // smallest first. An empty list or a negative start gives -1 with no font selected.
    for (int i = std::min(start, int(fonts.size()) - 1); i >= 0; --i) {
        if (!fonts[size_t(i)])
            continue;
        dc.SelectFont(fonts[size_t(i)]);
        const gfx::Size s = measure_text(dc, text);
        if (s.cx <= width && s.cy <= height)
            return i;
    }
    // The last font tried stays selected.
    return -1;
}

int fit_font_index(std::span<const gfx::FontPtr> fonts, gfx::DrawContext& dc, int width, int height,
                   std::wstring_view text, int start) {
    const gfx::FontPtr previous = dc.GetFont();
    const int index = fit_font_index_selecting(fonts, dc, width, height, text, start);
    dc.SelectFont(previous);
    return index;
}

int fit_font(std::span<const gfx::FontPtr> fonts, gfx::DrawContext& dc, int width, int height,
             std::wstring_view text, int highest) {
    if (fonts.empty())
        return 0;
    const int index = fit_font_index_selecting(fonts, dc, width, height, text, highest);
    if (index >= 0)
        return index;
    // Nothing fitted, so index 0 is the fallback; if that font is null, the last one tried stays
    // selected.
    select_font_if(dc, fonts[0]);
    return 0;
}

gfx::FontPtr fit_font(const gfx::FontTable& table, gfx::DrawContext& dc, int width, int height,
                      std::wstring_view text, bool& fits) {
    const int index =
        fit_font_index(table.Fonts(), dc, width, height, text, gfx::FontTable::kCount - 1);
    // Tells a fit at index 0 from no fit, since both return the first font.
    fits = index >= 0;
    return table.At(std::max(index, 0));
}

void fit_wrapped_font_index(gfx::DrawContext& dc, const gfx::FontTable& table, int& index,
                            std::wstring_view text, int width, int height, bool wrap) {
    if (!wrap) {
        // index is the starting point and the result; here -1 reports that nothing fits, while the
        // wrapping branch stops at 0.
        index = fit_font_index(table.Fonts(), dc, width, height, text, index);
        return;
    }
    for (;;) {
        dc.SelectFont(table.At(index));
        // Wrapping writes line breaks into the string, so every font starts from a fresh copy.
        std::wstring copy(text);
        const gfx::Size s = wrap_text_to_width(dc, copy, width, false);
        if (s.cx <= width && s.cy <= height)
            return;
        // Index 0 is the fallback and is not measured: from 2, fonts 2 and 1 are tried, then 0 is
        // returned.
        if (--index < 1) {
            index = std::max(index, 0);
            return;
        }
    }
}

gfx::FontPtr select_font_if(gfx::DrawContext& dc, const gfx::FontPtr& font) {
    if (!font)
        return dc.GetFont();
    return dc.SelectFont(font);
}

void draw_text_at(gfx::DrawContext& dc, std::wstring_view text, int x, int y, int verticalAnchor,
                  int horizontalAnchor) {
    const gfx::Size s = measure_text(dc, text);
    gfx::Rect r(x, y, x + s.cx, y + s.cy);
    // Anchor 1 puts the middle of the text on the point and 2 its far side: a text 40 wide at x
    // 100 starts at 80 or 60, and otherwise at 100.
    if (horizontalAnchor == 1)
        r = r.Offset(-s.cx / 2, 0);
    else if (horizontalAnchor == 2)
        r = r.Offset(-s.cx, 0);
    if (verticalAnchor == 1)
        r = r.Offset(0, -s.cy / 2);
    else if (verticalAnchor == 2)
        r = r.Offset(0, -s.cy);
    dc.DrawText(text, r, horizontal_format(horizontalAnchor) | gfx::DT_NOPREFIX);
}

void draw_text_in_rect(gfx::DrawContext& dc, std::wstring_view text, const gfx::Rect& rect,
                       unsigned flags) {
    const unsigned format = gfx::DT_WORDBREAK | gfx::DT_NOPREFIX |
                            ((flags & 1)   ? gfx::DT_CENTER
                             : (flags & 2) ? gfx::DT_RIGHT
                                           : gfx::DT_LEFT);
    gfx::Rect r = rect;
    // DT_VCENTER works only on single lines, so wrapped text is measured first and the rectangle
    // moved. For flag 4, a height of 100 and a text of 40 give a shift of 50 - 20 = 30.
    if (flags & (4 | 8)) {
        gfx::Rect box(rect.left, rect.top, rect.right, rect.top);
        dc.DrawText(text, box, gfx::DT_CALCRECT | gfx::DT_WORDBREAK | gfx::DT_NOPREFIX);
        const int half = box.Height() / 2;
        r = r.Offset(0, (flags & 4) ? rect.Height() / 2 - half : rect.Height() - half);
    }
    dc.DrawText(text, r, format);
}

std::wstring shorten_path_to_width(const std::wstring& text, int width, gfx::DrawContext& dc) {
    return shorten_segments_to_width(text, width, dc, SegmentShortening{});
}

std::wstring shorten_segments_to_width(const std::wstring& text, int width, gfx::DrawContext& dc,
                                       const SegmentShortening& rule) {
    constexpr std::wstring_view kEllipsis = r6600::kEllipsis;
    constexpr wchar_t kSeparator = r6600::kSlash[0];
    constexpr size_t kCut = 6;
    // Below the minimum width the text comes back whole, even if it does not fit.
    if (width < rule.minimumWidth || text.empty())
        return text;
    std::wstring out = text;
    // The trailing text counts towards the width but is not part of the result.
    auto too_wide = [&] {
        std::wstring line = out;
        line += rule.trailing;
        return single_line_width(dc, line) > width;
    };
    while (too_wide()) {
        // The first segment that a separator follows and that is not "..." yet; the first
        // separator is looked for from the second character on, so a leading "/" stays
        // with the first name.
        bool replaced = false;
        size_t start = 0;
        // Segments give way from the front, one per round: "/usr/share/doc.txt" becomes
        // ".../share/doc.txt", then ".../.../doc.txt". The last segment has no separator after it
        // and is left to the cuts below.
        for (size_t sep = out.find(kSeparator, 1); sep != std::wstring::npos;
             sep = out.find(kSeparator, start)) {
            if (std::wstring_view(out).substr(start, sep - start) != kEllipsis) {
                out.replace(start, sep - start, kEllipsis);
                replaced = true;
                break;
            }
            start = sep + 1;
        }
        if (replaced)
            continue;
        // Each cut must make the text shorter, or the walk would not end.
        if (out.size() <= std::max(rule.uncutLength, kEllipsis.size()))
            break;
        // Each cut takes up to six characters and adds the ellipsis: ten characters become seven,
        // then four, then the ellipsis alone, unless uncutLength ends it earlier.
        out.erase(out.size() - std::min(kCut, out.size()));
        out += kEllipsis;
    }
    return out;
}
