/*
 * Supplies the HTML engine with fonts, text, pictures, style sheets and drawing for one page at a
 * time. SetPlace fixes the root and the page first. Parsing then reports the title and base
 * address and pulls in style sheets, and layout asks for text widths and picture sizes. Drawing
 * calls come last, carrying a draw context as an opaque handle. Addresses of pictures and style
 * sheets pass through ResourceFile and then read_resource, so the root and size rules hold in one
 * place. Font records and decoded pictures are kept between calls, because the engine holds font
 * handles and asks for the same pictures repeatedly.
 */
#include "platform/html_view/page_container.h"

#include <glib.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/code_page.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/picture.h"
#include "platform/html_view/html_address.h"

namespace html {

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultFontSize = 16;

// Alpha is dropped here, so a half-transparent colour draws solid. Callers test for alpha 0
// themselves where the colour must not be drawn.
gfx::Colour colour_of(const litehtml::web_color& c) {
    return gfx::Colour(c.red, c.green, c.blue);
}

// The handle must be a live gfx::DrawContext pointer that was cast to uint_ptr when drawing began;
// null is not checked.
gfx::DrawContext& context_of(litehtml::uint_ptr hdc) {
    return *reinterpret_cast<gfx::DrawContext*>(hdc);
}

gfx::Rect rect_of(const litehtml::position& p) {
    return gfx::Rect(p.x, p.y, p.right(), p.bottom());
}

// The first family of a CSS font-family list, without quotes; the generic families and
// faces the drawing layer does not ship resolve in the layer itself.
std::wstring face_of(const char* families) {
    std::string list = families ? families : "";
    // With no comma, find gives npos and substr takes the whole list. For example, "'Open Sans',
    // Arial" is cut to "'Open Sans'" and then loses its quotes.
    std::string first = list.substr(0, list.find(','));
    first.erase(std::remove(first.begin(), first.end(), '"'), first.end());
    first.erase(std::remove(first.begin(), first.end(), '\''), first.end());
    const size_t b = first.find_first_not_of(" \t");
    const size_t e = first.find_last_not_of(" \t");
    first = b == std::string::npos ? std::string() : first.substr(b, e - b + 1);
    if (first.empty() || first == "sans-serif" || first == "serif" || first == "monospace")
        first = "Arial";
    return platform::from_utf8(first);
}

// A file URL ("file:///p") as a path; anything else as empty.
fs::path file_of_url(const std::string& url) {
    return url.rfind("file://", 0) == 0 ? fs::path(url.substr(7)) : fs::path();
}

// The text of a numbered or lettered marker, with its full stop. Numbering styles without a case
// of their own fall back to plain decimal.
std::string marker_text(const litehtml::list_marker& m) {
    const int n = m.index;
    switch (m.marker_type) {
        case litehtml::list_style_type_decimal:
            return std::to_string(n) + ".";
        // One zero is put before numbers below 10: 7 gives "07." and 12 gives "12.".
        case litehtml::list_style_type_decimal_leading_zero: {
            std::string text = n < 10 ? "0" : "";
            return text.append(std::to_string(n)).append(".");
        }
        case litehtml::list_style_type_lower_alpha:
        case litehtml::list_style_type_lower_latin:
            // One letter covers 1 to 26, so 3 gives "c."; 27 and numbers below 1 are written as
            // decimals.
            return n >= 1 && n <= 26 ? std::string(1, char('a' + n - 1)) + "."
                                     : std::to_string(n) + ".";
        case litehtml::list_style_type_upper_alpha:
        case litehtml::list_style_type_upper_latin:
            return n >= 1 && n <= 26 ? std::string(1, char('A' + n - 1)) + "."
                                     : std::to_string(n) + ".";
        default:
            return std::to_string(n) + ".";
    }
}

}  // namespace

// The checks run from cheap to costly: the type before opening, so that a pipe or device is never
// opened, and the size before the buffer is allocated. The reason may be null when the caller has
// no use for it. After a failed read the output may hold partial data, so callers must go by the
// result.
bool read_resource(const fs::path& file, std::string& out, std::string* reason) {
    auto fail = [&](const char* why) {
        if (reason)
            *reason = why;
        return false;
    };
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (ec || !fs::exists(st))
        return fail("the file does not exist");
    if (!fs::is_regular_file(st))
        return fail("it is not a regular file");
    const uintmax_t size = fs::file_size(file, ec);
    if (ec)
        return fail("its size cannot be read");
    // The limit itself is allowed: a file of exactly 8388608 bytes is still read.
    if (size > kMaxResourceBytes)
        return fail("the file is too large");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return fail("the file cannot be opened");
    out.assign(size_t(size), '\0');
    in.read(out.data(), std::streamsize(size));
    // A file that shrank after its size was taken ends early, which sets both the fail and the
    // end-of-file flag. That is accepted as a short read; other failures are not.
    if (!in && !in.eof())
        return fail("the file cannot be read");
    // Cuts off the zero bytes left over when fewer bytes arrived than were measured.
    out.resize(size_t(in.gcount()));
    return true;
}

PageContainer::PageContainer() = default;
PageContainer::~PageContainer() = default;

// Call this before the engine parses the page: parsing fills the caption and the base, and a later
// call would wipe them. Dropping the pictures also ends the life of the pointers Picture has
// returned. Fonts stay, since their handles belong to the engine until delete_font.
void PageContainer::SetPlace(fs::path root, fs::path page) {
    root_ = std::move(root);
    page_ = std::move(page);
    base_.clear();
    caption_.clear();
    pictures_.clear();
}

void PageContainer::SetViewport(int width, int height) {
    width_ = width;
    height_ = height;
}

litehtml::uint_ptr PageContainer::create_font(const litehtml::tchar_t* faceName, int size,
                                              int weight, litehtml::font_style,
                                              unsigned int decoration, litehtml::font_metrics* fm) {
    auto record = std::make_unique<FontRecord>();
    // The size is raised to at least 1 before it is negated, so a CSS size of 0 asks for -1 and
    // not for 0.
    record->font = gfx::Font::Create(face_of(faceName), -std::max(1, size), weight);
    record->decoration = decoration;
    const gfx::TextMetrics tm = record->font->Metrics();
    record->ascent = tm.ascent;
    record->descent = tm.descent;
    if (fm) {
        fm->height = tm.height;
        fm->ascent = tm.ascent;
        fm->descent = tm.descent;
        fm->x_height = std::max(1, tm.ascent / 2);
        // Decorated text needs its spaces drawn too, or an underline would break between words.
        fm->draw_spaces = decoration != 0;
    }
    fonts_.push_back(std::move(record));
    // The handle is the record's own address. Each record is allocated separately, so the address
    // holds when the vector grows.
    return reinterpret_cast<litehtml::uint_ptr>(fonts_.back().get());
}

void PageContainer::delete_font(litehtml::uint_ptr hFont) {
    auto* record = reinterpret_cast<FontRecord*>(hFont);
    // A handle that is null or unknown matches no record and changes nothing.
    std::erase_if(fonts_, [record](const auto& f) { return f.get() == record; });
}

// Layout relies on this width, so it must measure with the same font and text conversion as
// draw_text.
int PageContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
    const auto* record = reinterpret_cast<const FontRecord*>(hFont);
    if (!record || !text)
        return 0;
    return record->font->Measure(platform::from_utf8(text)).cx;
}

void PageContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text,
                              litehtml::uint_ptr hFont, litehtml::web_color color,
                              const litehtml::position& pos) {
    const auto* record = reinterpret_cast<const FontRecord*>(hFont);
    if (!record || !text || color.alpha == 0)
        return;
    gfx::DrawContext& dc = context_of(hdc);
    gfx::SavedState saved(dc);
    dc.SelectFont(record->font);
    dc.SetTextColor(colour_of(color));
    dc.SetBkMode(gfx::BkMode::Transparent);
    dc.SetTextAlign(gfx::TA_LEFT | gfx::TA_BASELINE);
    // The box's bottom less the descent gives the baseline: a box ending at 30 with a descent of 4
    // puts it at 26, and the underline then fills the row from 27 to 28.
    const int baseline = pos.bottom() - record->descent;
    const std::wstring wide = platform::from_utf8(text);
    dc.TextOut(pos.x, baseline, wide);
    if (!(record->decoration &
          (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough)))
        return;
    const int width = record->font->Measure(wide).cx;
    if (record->decoration & litehtml::font_decoration_underline)
        dc.FillSolidRect(gfx::Rect(pos.x, baseline + 1, pos.x + width, baseline + 2),
                         colour_of(color));
    if (record->decoration & litehtml::font_decoration_linethrough) {
        // A third of the ascent above the baseline: with baseline 26 and ascent 15 the line lies
        // at 21.
        const int y = baseline - record->ascent / 3;
        dc.FillSolidRect(gfx::Rect(pos.x, y, pos.x + width, y + 1), colour_of(color));
    }
}

int PageContainer::pt_to_px(int pt) const {
    // There are 72 points to an inch, so at 96 dots per inch 12 points would make 16 pixels.
    return gfx::mul_div(pt, gfx::kScreenDpi, 72);
}

int PageContainer::get_default_font_size() const {
    return kDefaultFontSize;
}

const litehtml::tchar_t* PageContainer::get_default_font_name() const {
    return "Arial";
}

void PageContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    gfx::DrawContext& dc = context_of(hdc);
    const gfx::Rect r = rect_of(marker.pos);
    // A marker picture goes first, even when the type is none. If it cannot be loaded, control
    // falls through to the marker type, so the item still gets its bullet or number.
    if (!marker.image.empty()) {
        if (const gfx::Image* picture =
                Picture(marker.image, marker.baseurl ? marker.baseurl : "")) {
            dc.AlphaBlend(r, *picture, picture->Bounds());
            return;
        }
    }
    const gfx::Colour c = colour_of(marker.color);
    gfx::SavedState saved(dc);
    switch (marker.marker_type) {
        case litehtml::list_style_type_none:
            return;
        case litehtml::list_style_type_square:
            dc.FillSolidRect(r, c);
            return;
        case litehtml::list_style_type_disc:
        case litehtml::list_style_type_circle:
            dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, c));
            dc.SelectBrush(marker.marker_type == litehtml::list_style_type_disc
                               ? gfx::Brush::Create(c)
                               : gfx::Brush::Null());
            dc.Ellipse(r);
            return;
        default: {
            const auto* record = reinterpret_cast<const FontRecord*>(marker.font);
            if (!record)
                return;
            const std::wstring text = platform::from_utf8(marker_text(marker));
            dc.SelectFont(record->font);
            dc.SetTextColor(c);
            dc.SetBkMode(gfx::BkMode::Transparent);
            // Aligned right, so numbers of different lengths end at the same edge: "9." and "10."
            // line up at their full stops.
            dc.SetTextAlign(gfx::TA_RIGHT | gfx::TA_BASELINE);
            dc.TextOut(r.right, r.bottom, text);
            return;
        }
    }
}

fs::path PageContainer::ResourceFile(const std::string& src, const std::string& base) const {
    // An explicit base, such as a style sheet's URL, wins; then the page's own base address; then
    // the page file.
    fs::path from = base.empty() ? (base_.empty() ? page_ : base_) : file_of_url(base);
    if (from.empty() && !base.empty())
        return {};  // a base that is no file of ours
    const ResolvedAddress a = resolve_address(src, from, root_);
    return a.kind == ResolvedAddress::Kind::File ? a.file : fs::path();
}

// The pointer stays valid until SetPlace, because adding to a map does not move its other
// elements. Null means the address was refused or the file did not yield a picture.
const gfx::Image* PageContainer::Picture(const std::string& src, const std::string& base) {
    const fs::path file = ResourceFile(src, base);
    if (file.empty())
        return nullptr;
    auto it = pictures_.find(file);
    if (it == pictures_.end()) {
        std::string bytes;
        gfx::Image picture;
        if (read_resource(file, bytes, nullptr))
            picture = gfx::decode_picture(
                std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        // Failures are stored as well, as an empty image, so a missing or broken file is not read
        // again at each layout and paint.
        it = pictures_.emplace(file, std::move(picture)).first;
    }
    return it->second.IsEmpty() ? nullptr : &it->second;
}

void PageContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                               bool) {
    // Loading happens at once and the result is ignored; the call only fills the cache, so no
    // later redraw is needed.
    if (src)
        Picture(src, baseurl ? baseurl : "");
}

void PageContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                   litehtml::size& sz) {
    const gfx::Image* picture = src ? Picture(src, baseurl ? baseurl : "") : nullptr;
    // A missing picture reports 0 by 0.
    sz.width = picture ? picture->Width() : 0;
    sz.height = picture ? picture->Height() : 0;
}

void PageContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    gfx::DrawContext& dc = context_of(hdc);
    gfx::SavedState saved(dc);
    // The clip comes before the picture, which may be larger than the box or placed partly outside
    // it.
    dc.SelectClipRect(rect_of(bg.clip_box));
    if (bg.color.alpha != 0)
        dc.FillSolidRect(rect_of(bg.clip_box), colour_of(bg.color));
    if (bg.image.empty())
        return;
    const gfx::Image* picture = Picture(bg.image, bg.baseurl);
    if (!picture || bg.image_size.width <= 0 || bg.image_size.height <= 0)
        return;
    // Repeated backgrounds are drawn once, at their position.
    const gfx::Rect at(bg.position_x, bg.position_y, bg.position_x + bg.image_size.width,
                       bg.position_y + bg.image_size.height);
    dc.AlphaBlend(at, *picture, picture->Bounds());
}

void PageContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b,
                                 const litehtml::position& p, bool) {
    gfx::DrawContext& dc = context_of(hdc);
    // Each side is judged alone, and every visible style is filled as a solid bar, dotted and
    // dashed included. Left and right are filled last, so their colours win in the corners.
    auto visible = [](const litehtml::border& side) {
        return side.width > 0 && side.style != litehtml::border_style_none &&
               side.style != litehtml::border_style_hidden && side.color.alpha != 0;
    };
    if (visible(b.top))
        dc.FillSolidRect(gfx::Rect(p.x, p.y, p.right(), p.y + b.top.width), colour_of(b.top.color));
    if (visible(b.bottom))
        dc.FillSolidRect(gfx::Rect(p.x, p.bottom() - b.bottom.width, p.right(), p.bottom()),
                         colour_of(b.bottom.color));
    if (visible(b.left))
        dc.FillSolidRect(gfx::Rect(p.x, p.y, p.x + b.left.width, p.bottom()),
                         colour_of(b.left.color));
    if (visible(b.right))
        dc.FillSolidRect(gfx::Rect(p.right() - b.right.width, p.y, p.right(), p.bottom()),
                         colour_of(b.right.color));
}

void PageContainer::set_caption(const litehtml::tchar_t* caption) {
    caption_ = caption ? caption : "";
}

void PageContainer::set_base_url(const litehtml::tchar_t* base_url) {
    if (!base_url)
        return;
    // Resolved against the page and not against an earlier base. A refused address leaves base_
    // empty, and ResourceFile goes back to the page.
    const ResolvedAddress a = resolve_address(base_url, page_, root_);
    // A base names a directory or a file in it; only the directory matters.
    base_ = a.kind == ResolvedAddress::Kind::File
                ? (fs::is_directory(a.file) ? a.file / "index" : a.file)
                : fs::path();
}

void PageContainer::link(const std::shared_ptr<litehtml::document>&,
                         const litehtml::element::ptr&) {}

void PageContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) {
    // The address goes on unresolved; without a callback the click is dropped.
    if (url && on_anchor)
        on_anchor(url);
}

void PageContainer::set_cursor(const litehtml::tchar_t*) {}

void PageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    // Stepping to the next character of an empty string would pass its terminator.
    if (text.empty())
        return;
    gchar* changed = nullptr;
    switch (tt) {
        case litehtml::text_transform_uppercase:
            // GLib returns a new string, which may differ in length ("ß" becomes "SS"); it is
            // copied into text and then freed.
            changed = g_utf8_strup(text.c_str(), gssize(text.size()));
            break;
        case litehtml::text_transform_lowercase:
            changed = g_utf8_strdown(text.c_str(), gssize(text.size()));
            break;
        case litehtml::text_transform_capitalize: {
            // Steps over one whole UTF-8 character: in "élan" the rest starts at byte 2. The
            // pointer looks into text's own buffer, so the joined string must be complete before
            // text is replaced. Only the first character of the given text is changed.
            const gchar* rest = g_utf8_next_char(text.c_str());
            gchar* first = g_utf8_strup(text.c_str(), rest - text.c_str());
            text = std::string(first) + rest;
            g_free(first);
            return;
        }
        default:
            return;
    }
    if (changed) {
        text = changed;
        g_free(changed);
    }
}

void PageContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                               litehtml::tstring& baseurl) {
    text.clear();
    // The incoming base must be used before it is replaced below. The sheet's own file then
    // becomes the base, so pictures and imports named in it resolve from the sheet and not from
    // the page.
    const fs::path file = ResourceFile(url, baseurl);
    if (file.empty() || !read_resource(file, text, nullptr))
        text.clear();
    else
        baseurl = "file://" + file.string();
}

// Clipping of overflowing boxes is not drawn: every box shows whole.
void PageContainer::set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool,
                             bool) {}

void PageContainer::del_clip() {}

void PageContainer::get_client_rect(litehtml::position& client) const {
    // The origin is always 0,0; the scroll position plays no part here.
    client = litehtml::position(0, 0, width_, height_);
}

std::shared_ptr<litehtml::element> PageContainer::create_element(
    const litehtml::tchar_t*, const litehtml::string_map&,
    const std::shared_ptr<litehtml::document>&) {
    // Null leaves the engine to create its own element for the tag.
    return nullptr;
}

void PageContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    media.width = width_;
    media.height = height_;
    // The device size is given as the viewport, so device-width queries follow the view and not
    // the screen.
    media.device_width = width_;
    media.device_height = height_;
    media.color = 8;
    media.color_index = 0;
    media.monochrome = 0;
    media.resolution = gfx::kScreenDpi;
}

void PageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "en";
    culture.clear();
}

}  // namespace html
