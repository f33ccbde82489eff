#include "platform/gfx/font_system.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cwctype>

namespace gfx {

const char* const kFontDirectories[] = {
    "/usr/share/fonts/truetype/liberation2",      // Liberation Sans (Arial's metrics)
    "/usr/share/fonts/truetype/crosextra",        // Carlito (Calibri's metrics)
    "/usr/share/fonts/truetype/roboto/unhinted",  // Roboto Condensed
    "/usr/share/fonts/truetype/dejavu",           // DejaVu Sans, the symbol fallback
    "/usr/share/fonts/truetype/ancient-scripts",  // Symbola: pictographs DejaVu lacks
    nullptr,
};

namespace {

constexpr const char* kFallbackFamily = "DejaVu Sans";

struct TextSystem {
    FcConfig* config = nullptr;
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;

    TextSystem() {
        config = FcConfigCreate();
        // Only cache locations: the caches that fc-cache wrote for the font packages are
        // read, so start-up does not scan the font files. No font rules are loaded.
        static const char kCacheOnly[] =
            "<?xml version=\"1.0\"?><fontconfig>"
            "<cachedir>/var/cache/fontconfig</cachedir>"
            "<cachedir prefix=\"xdg\">fontconfig</cachedir>"
            "</fontconfig>";
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kCacheOnly),
                                       FcFalse);
        for (int i = 0; kFontDirectories[i]; ++i) {
            FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(kFontDirectories[i]));
        }
        map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 96.0);
        context = pango_font_map_create_context(map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(context, 96.0);
        pango_context_set_round_glyph_positions(context, TRUE);
        pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
    }
};

TextSystem& text_system() {
    // Lives until the process ends: Pango's caches are shared by every font.
    static TextSystem* system = new TextSystem();
    return *system;
}

std::wstring lower(std::wstring_view s) {
    std::wstring out(s);
    for (wchar_t& c : out)
        c = wchar_t(std::towlower(wint_t(c)));
    return out;
}

}  // namespace

std::recursive_mutex& text_lock() {
    static std::recursive_mutex lock;
    return lock;
}

PangoContext* text_context() {
    return text_system().context;
}
PangoFontMap* text_font_map() {
    return text_system().map;
}

std::string pango_family_for(const std::wstring& face) {
    const std::wstring f = lower(face);
    std::string family;
    if (f == L"calibri" || f == L"carlito") {
        family = "Carlito";
    } else if (f == L"roboto condensed") {
        family = "Roboto Condensed";
    } else if (f == L"dejavu sans") {
        family = "DejaVu Sans";
    } else {
        // "Arial", "MS Sans Serif", the system font and any face the program does not
        // ship: Liberation Sans, which keeps Arial's metrics.
        family = "Liberation Sans";
    }
    if (family != kFallbackFamily)
        family += std::string(",") + kFallbackFamily;
    return family;
}

}  // namespace gfx
