/*
 * Turns a face, height and weight into Pango descriptions and whole-pixel metrics, then measures,
 * splits and draws lines of text with them. The Font constructor fills Impl once; after that only
 * the layout's content and the width cache change, under text_lock(). Measuring and drawing both
 * go through prepare_line and set_line, so a width belongs to the same text and underline that
 * show_line draws. Each font has one layout for all of this, so its content must be set again
 * before every use.
 */
#include "platform/gfx/font.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <cmath>
#include <cstdlib>
#include <list>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/code_page.h"
#include "platform/gfx/font_system.h"
#include "platform/gfx/text_layout.h"

namespace gfx {

int mul_div(int a, int b, int c) {
    if (c == 0)
        return -1;
    const int64_t p = int64_t(a) * b;
    // The sign is taken off first because integer division truncates toward zero, so adding half
    // the divisor rounds correctly only on magnitudes. For 11 points, 11 * 96 = 1056 and (1056 +
    // 36) / 72 gives 15; for -3 * 1 / 2, (3 + 1) / 2 gives 2, returned as -2.
    const bool negative = (p < 0) != (c < 0);
    const int64_t ap = std::llabs(p), ac = std::llabs(int64_t(c));
    const int64_t q = (ap + ac / 2) / ac;
    return int(negative ? -q : q);
}

namespace {

// Entries kept per font, not shared between fonts.
constexpr size_t kMeasureCacheSize = 2048;
constexpr int kDefaultCellHeight = 16;

int normal_weight(int weight) {
    return weight >= 550 ? 700 : 400;
}

}  // namespace

// Owned by one Font. The const methods of Font still change the layout and the cache through it,
// so whoever touches those two must hold text_lock().
struct Font::Impl {
    PangoFontDescription* desc = nullptr;     // resolved family list with the fallback
    PangoFontDescription* primary = nullptr;  // the face's own family, for metrics
    PangoLayout* layout = nullptr;            // kept for this font's measuring and drawing
    TextMetrics metrics;

    // Line widths by (text, prefix flag), least recently used first out.
    using Key = std::wstring;
    // Newest entry at the front. The index stores iterators into this list, which stay valid when
    // nodes are moved or other nodes are erased.
    std::list<std::pair<Key, int>> lru;
    std::unordered_map<Key, std::list<std::pair<Key, int>>::iterator> index;

    // The pointers may still be null here if the Font constructor throws part way, hence the
    // checks.
    ~Impl() {
        std::lock_guard<std::recursive_mutex> hold(text_lock());
        if (layout)
            g_object_unref(layout);
        if (desc)
            pango_font_description_free(desc);
        if (primary)
            pango_font_description_free(primary);
    }
};

namespace {

// Ascent and descent of a family per pixel of em size. GDI's cell is the font's Windows
// ascent and descent (the OS/2 table's clipping values), not the typographic ones, so line
// heights agree with the program's layouts.
void unit_metrics(PangoFontDescription* primary, double& ascent, double& descent) {
    // Per family and weight, kept for the program's life (a font table asks 30 times).
    static std::map<std::string, std::pair<double, double>> known;
    // The caller passes a description without a size, so the text names only family and style and
    // one entry serves all sizes. The map has no lock of its own; the caller holds text_lock().
    char* key_text = pango_font_description_to_string(primary);
    const std::string key = key_text ? key_text : "";
    g_free(key_text);
    if (auto it = known.find(key); it != known.end()) {
        ascent = it->second.first;
        descent = it->second.second;
        return;
    }
    // A large em keeps whole-pixel rounding in the measured values down to about a thousandth of
    // the em.
    constexpr double kProbe = 1000.0;
    PangoFontDescription* d = pango_font_description_copy(primary);
    pango_font_description_set_absolute_size(d, kProbe * PANGO_SCALE);
    PangoFont* font = pango_font_map_load_font(text_font_map(), text_context(), d);
    // Used when no font loads. They also keep ascent + descent above zero, which the constructor
    // divides by.
    ascent = 0.905;
    descent = 0.212;
    if (font) {
        hb_font_t* hb = pango_font_get_hb_font(font);
        int x_scale = 0, y_scale = 0;
        hb_font_get_scale(hb, &x_scale, &y_scale);
        hb_position_t a = 0, dsc = 0;
        if (y_scale > 0 &&
            hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_ASCENT, &a) &&
            hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_DESCENT, &dsc) &&
            a > 0) {
            // y_scale is the em in HarfBuzz units, so the quotient no longer depends on the probe
            // size.
            ascent = double(a) / y_scale;
            // Only the size of the descent counts; a negative one would shrink the sum of the two.
            descent = std::fabs(double(dsc)) / y_scale;
        } else {
            PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
            // Pango units to pixels, then pixels to a share of the em: 905 pixels at the
            // 1000-pixel probe become 0.905.
            ascent = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE) / kProbe;
            descent = pango_font_metrics_get_descent(m) / double(PANGO_SCALE) / kProbe;
            pango_font_metrics_unref(m);
        }
        g_object_unref(font);
    }
    pango_font_description_free(d);
    known[key] = {ascent, descent};
}

// Clears attributes first, since the layout may carry an underline from an earlier line. The
// caller holds text_lock(), and the result does not enter the width cache.
int advance_of(PangoLayout* layout, const char* utf8) {
    pango_layout_set_attributes(layout, nullptr);
    pango_layout_set_text(layout, utf8, -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return PANGO_PIXELS(logical.width);
}

}  // namespace

Font::Font(std::wstring face, int height, int weight)
    : face_(std::move(face)),
      height_(height),
      weight_(normal_weight(weight)),
      impl_(std::make_unique<Impl>()) {
    std::lock_guard<std::recursive_mutex> hold(text_lock());
    Impl& d = *impl_;
    // The parameter was moved from in the initialiser list, so the member must be read here.
    const std::string families = pango_family_for(face_);
    // With a single family there is no comma; find then returns npos and substr takes the whole
    // string.
    const std::string primary_family = families.substr(0, families.find(','));
    d.desc = pango_font_description_new();
    pango_font_description_set_family(d.desc, families.c_str());
    pango_font_description_set_weight(d.desc,
                                      weight_ == 700 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d.desc, PANGO_STYLE_NORMAL);
    // Copied after weight and style are set, so both descriptions differ in the family alone.
    d.primary = pango_font_description_copy(d.desc);
    pango_font_description_set_family(d.primary, primary_family.c_str());

    double ra = 0, rd = 0;
    // Must come before the sizes are set below, or the cache key in unit_metrics would differ for
    // each size.
    unit_metrics(d.primary, ra, rd);
    // Character height (negative) is the em size; a cell height (positive) is ascent +
    // descent, so the em size follows from the family's proportions.
    const int h = height_ == 0 ? kDefaultCellHeight : height_;
    double em = h < 0 ? double(-h) : double(h) / (ra + rd);
    pango_font_description_set_absolute_size(d.desc, em * PANGO_SCALE);
    pango_font_description_set_absolute_size(d.primary, em * PANGO_SCALE);

    // Whole pixels as GDI reports them: the ascent rounded up, the descent rounded.
    TextMetrics& m = d.metrics;
    // The 0.01 stops floating-point noise just above a whole number from adding a pixel. With
    // ratios 0.905 and 0.212, a cell height of 16 gives an em of 14.32, an ascent of 12.96 rounded
    // up to 13, a descent of 3 and an internal leading of 16 - 14 = 2.
    m.ascent = int(std::ceil(ra * em - 0.01));
    m.descent = int(std::lround(rd * em));
    // For a cell height the descent takes what the ascent leaves, because rounding both separately
    // could miss the requested height by a pixel.
    if (h > 0)
        m.descent = std::max(0, h - m.ascent);
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - int(std::lround(em)));

    d.layout = pango_layout_new(text_context());
    pango_layout_set_font_description(d.layout, d.desc);
    pango_layout_set_single_paragraph_mode(d.layout, TRUE);
    m.aveCharWidth = advance_of(d.layout, "x");
}

Font::~Font() = default;

FontPtr Font::Create(std::wstring face, int height, int weight) {
    return std::make_shared<const Font>(std::move(face), height, weight);
}

FontPtr Font::FromPoints(std::wstring face, int points, bool bold) {
    return Create(std::move(face), points_to_height(points), bold ? 700 : 400);
}

// 105 tenths give 105 * 96 / 720 = 14, so a height of -14.
FontPtr Font::FromPointTenths(std::wstring face, int tenths, bool bold) {
    return Create(std::move(face), point_tenths_to_height(tenths), bold ? 700 : 400);
}

const FontPtr& Font::System() {
    // Built on the first call. The constructor takes text_lock(), so that mutex is complete before
    // this font is and is destroyed after it at exit.
    static const FontPtr font = Create(L"MS Sans Serif", kDefaultCellHeight, 700);
    return font;
}

TextMetrics Font::Metrics() const {
    return impl_->metrics;
}

// Empty text still counts as one line, and a trailing "\n" adds an empty one: "ab\n" is two lines
// high.
Size Font::Measure(std::wstring_view text) const {
    int width = 0, lines = 1;
    size_t start = 0;
    for (;;) {
        const size_t nl = text.find(L'\n', start);
        const std::wstring_view line = text.substr(
            start, nl == std::wstring_view::npos ? std::wstring_view::npos : nl - start);
        width = std::max(width, line_width(*this, line, false));
        if (nl == std::wstring_view::npos)
            break;
        ++lines;
        start = nl + 1;
    }
    return {width, lines * impl_->metrics.height};
}

std::string Font::FileFor(char32_t ch) const {
    std::lock_guard<std::recursive_mutex> hold(text_lock());
    std::string file;
    // Loads the whole family list, so the answer may be the fallback's file. The result is empty
    // when no file is found.
    PangoFontset* set = pango_font_map_load_fontset(text_font_map(), text_context(), impl_->desc,
                                                    pango_language_from_string("en"));
    if (!set)
        return file;
    PangoFont* font = pango_fontset_get_font(set, guint(ch));
    if (font && PANGO_IS_FC_FONT(font)) {
        FcPattern* pattern = nullptr;
        g_object_get(font, "pattern", &pattern, nullptr);
        FcChar8* name = nullptr;
        // The name points into the font's pattern, so it is copied before the font is released.
        if (pattern && FcPatternGetString(pattern, FC_FILE, 0, &name) == FcResultMatch)
            file = reinterpret_cast<const char*>(name);
    }
    if (font)
        g_object_unref(font);
    g_object_unref(set);
    return file;
}

// --- Lines ---

PreparedLine prepare_line(std::wstring_view line, bool prefix) {
    std::wstring shown;
    shown.reserve(line.size());
    // Index into shown, not into line, because hidden "&" characters shift the two apart. It stays
    // -1 without a marked character, and a later mark replaces an earlier one.
    int underline_char = -1;
    for (size_t i = 0; i < line.size(); ++i) {
        wchar_t c = line[i];
        if (prefix && c == L'&') {
            if (i + 1 < line.size() && line[i + 1] == L'&') {
                shown.push_back(L'&');
                ++i;
                continue;
            }
            // A single "&" is hidden and marks the next character (a trailing one just
            // disappears).
            if (i + 1 < line.size())
                underline_char = int(shown.size());
            continue;
        }
        // Replaced one for one, so a stray line break or other control character cannot split the
        // line.
        if (c < 0x20 && c != L'\t')
            c = L' ';
        shown.push_back(c);
    }
    PreparedLine out;
    if (underline_char >= 0) {
        // Pango counts attribute positions in UTF-8 bytes, so the text before and through the
        // marked character is converted to get them. "é&x" shows "éx" with the underline on bytes
        // 2 to 3.
        out.underline_start =
            int(platform::to_utf8(shown.substr(0, size_t(underline_char))).size());
        out.underline_end =
            int(platform::to_utf8(shown.substr(0, size_t(underline_char) + 1)).size());
    }
    out.utf8 = platform::to_utf8(shown);
    return out;
}

namespace {

void set_line(PangoLayout* layout, const PreparedLine& p) {
    pango_layout_set_text(layout, p.utf8.data(), int(p.utf8.size()));
    if (p.underline_start >= 0) {
        // An attribute, never markup: markup would read "<" in the text.
        PangoAttrList* attrs = pango_attr_list_new();
        PangoAttribute* u = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        u->start_index = guint(p.underline_start);
        u->end_index = guint(p.underline_end);
        // The list takes ownership of the attribute, and the layout takes its own reference to the
        // list, so only the local reference is dropped.
        pango_attr_list_insert(attrs, u);
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    } else {
        // Without this the underline of the previous line would remain on the shared layout.
        pango_layout_set_attributes(layout, nullptr);
    }
}

}  // namespace

int line_width(const Font& font, std::wstring_view line, bool prefix) {
    if (line.empty())
        return 0;
    std::lock_guard<std::recursive_mutex> hold(text_lock());
    Font::Impl& d = font.impl();
    std::wstring key(line);
    // The flag is part of the key because "&File" has different widths with and without prefix
    // handling.
    key.push_back(prefix ? L'\1' : L'\0');
    auto it = d.index.find(key);
    if (it != d.index.end()) {
        d.lru.splice(d.lru.begin(), d.lru, it->second);
        return it->second->second;
    }
    const PreparedLine p = prepare_line(line, prefix);
    set_line(d.layout, p);
    PangoRectangle logical;
    pango_layout_get_extents(d.layout, nullptr, &logical);
    const int width = PANGO_PIXELS(logical.width);
    // The list node must exist before the index can point at it. The key is copied here and moved
    // only in the next step.
    d.lru.emplace_front(key, width);
    d.index.emplace(std::move(key), d.lru.begin());
    if (d.lru.size() > kMeasureCacheSize) {
        // The index entry goes first, as its key is read from the node about to be removed. One
        // removal is enough, since each call adds at most one entry.
        d.index.erase(d.lru.back().first);
        d.lru.pop_back();
    }
    return width;
}

int Font::UnknownGlyphs(std::wstring_view text) const {
    std::lock_guard<std::recursive_mutex> hold(text_lock());
    // Bypasses the width cache, because the count comes from the glyphs laid out and not from a
    // stored width.
    set_line(impl_->layout, prepare_line(text, false));
    return pango_layout_get_unknown_glyphs_count(impl_->layout);
}

void show_line(cairo_t* cr, const Font& font, std::wstring_view line, bool prefix, double x,
               double baseline) {
    if (line.empty())
        return;
    std::lock_guard<std::recursive_mutex> hold(text_lock());
    Font::Impl& d = font.impl();
    set_line(d.layout, prepare_line(line, prefix));
    // The line belongs to the layout and is not released here; it is valid only until the layout's
    // text changes, which the lock prevents.
    PangoLayoutLine* l = pango_layout_get_line_readonly(d.layout, 0);
    if (!l)
        return;
    // Pango draws the line with its baseline at the current point, so y is the baseline and not
    // the top of the cell.
    cairo_move_to(cr, x, baseline);
    pango_cairo_show_layout_line(cr, l);
}

std::vector<std::wstring> split_text_lines(const Font& font, std::wstring_view text,
                                           bool single_line, bool word_break, int max_width,
                                           bool prefix) {
    // At least one line is returned, even for empty text.
    std::vector<std::wstring> lines;
    if (single_line) {
        std::wstring one(text);
        for (wchar_t& c : one) {
            if (c == L'\r' || c == L'\n')
                c = L' ';
        }
        lines.push_back(std::move(one));
        return lines;
    }
    // Paragraphs at "\r\n", "\n" or "\r".
    std::vector<std::wstring_view> paragraphs;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' || text[i] == L'\n') {
            paragraphs.push_back(text.substr(start, i - start));
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
            start = i + 1;
        }
    }
    // Added even when empty, so "a\n" gives "a" and an empty line.
    paragraphs.push_back(text.substr(start));
    for (std::wstring_view para : paragraphs) {
        if (!word_break) {
            lines.emplace_back(para);
            continue;
        }
        // Greedy breaking at spaces: a line takes words while it fits; a word that does not
        // fit starts the next line; a word wider than the width stands alone.
        size_t pos = 0;
        // Lets an empty paragraph through the loop once, so that it yields one empty line.
        bool any = false;
        while (pos < para.size() || !any) {
            any = true;
            size_t line_end = pos;  // end of the last word that fits
            size_t scan = pos;
            while (scan < para.size()) {
                size_t word_start = scan;
                while (word_start < para.size() && para[word_start] == L' ')
                    ++word_start;
                size_t word_end = word_start;
                while (word_end < para.size() && para[word_end] != L' ')
                    ++word_end;
                if (word_start == para.size()) {
                    // Trailing spaces stay on the line.
                    line_end = para.size();
                    scan = para.size();
                    break;
                }
                // Measures the whole candidate from the line's start, so the spaces between words
                // count. At 10 pixels per character and a width of 50, "aa bb cc" takes "aa bb"
                // (50), rejects the full 80 and starts the next line at "cc".
                const int w = line_width(font, para.substr(pos, word_end - pos), prefix);
                // line_end > pos means the line already has a word. The first word is accepted at
                // any width, so each pass moves forward and the loop ends.
                if (w > max_width && line_end > pos)
                    break;
                line_end = word_end;
                scan = word_end;
                if (w > max_width)
                    break;  // a lone over-wide word
            }
            lines.emplace_back(para.substr(pos, line_end - pos));
            pos = line_end;
            // The spaces at a break are dropped.
            while (pos < para.size() && para[pos] == L' ')
                ++pos;
            if (pos >= para.size())
                break;
        }
    }
    return lines;
}

}  // namespace gfx
