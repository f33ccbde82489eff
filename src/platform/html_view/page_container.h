#pragma once
// PageContainer: what the HTML engine needs of its surroundings to lay out and draw one
// page: fonts and text (the drawing layer's Pango fonts; every face resolves as the layer's
// font configuration does, italics are drawn upright), colours, borders and backgrounds
// on a gfx::DrawContext, pictures through the layer's own decoders (with their size
// limits), style sheets, and the page's title and links.
//
// Pictures and style sheets are resolved like pages (html_address.h): only files below
// the root are read; anything else is left out. Files larger than kMaxResourceBytes are
// not read.
//
// The engine calls the container from HtmlView's layout and drawing, on the UI thread.
// hdc values are gfx::DrawContext pointers.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <litehtml/litehtml.h>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/image.h"

namespace html {

constexpr uintmax_t kMaxResourceBytes = 8u * 1024 * 1024;

// Reads a regular file of at most kMaxResourceBytes; false with a reason otherwise.
bool read_resource(const std::filesystem::path& file, std::string& out, std::string* reason);

class PageContainer final : public litehtml::document_container {
  public:
    PageContainer();
    ~PageContainer();

    // The page directory and the page being shown (empty for "about:blank"); the base of
    // relative addresses.
    void SetPlace(std::filesystem::path root, std::filesystem::path page);
    // The viewport, for layout and media queries.
    void SetViewport(int width, int height);
    // Told when a link is clicked (the href as written, UTF-8).
    std::function<void(const std::string&)> on_anchor;

    const std::string& Caption() const { return caption_; }

    // --- litehtml::document_container ---
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                    bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                        litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& draw_pos, bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc,
              const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius,
                  bool valid_x, bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(
        const litehtml::tchar_t* tag_name, const litehtml::string_map& attributes,
        const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

  private:
    struct FontRecord {
        gfx::FontPtr font;
        int ascent = 0;
        int descent = 0;
        unsigned decoration = 0;
    };
    // The file an address of the page (or of a style sheet at base) names, or empty.
    std::filesystem::path ResourceFile(const std::string& src, const std::string& base) const;
    const gfx::Image* Picture(const std::string& src, const std::string& base);

    std::filesystem::path root_;
    std::filesystem::path page_;
    std::filesystem::path base_;  // <base href>, when the page gives one
    int width_ = 0;
    int height_ = 0;
    std::string caption_;
    std::vector<std::unique_ptr<FontRecord>> fonts_;
    // Decoded pictures by file (an empty image for one that failed).
    std::map<std::filesystem::path, gfx::Image> pictures_;
};

}  // namespace html
