#pragma once
// The text layer's private set-up: a fontconfig configuration built from the program's
// font packages only (no user or system configuration), a Pango font map over it, and one
// Pango context with the fixed rendering options (96 dpi, grey anti-aliasing, no outline
// hinting, hinted metrics with whole-pixel glyph positions, no subpixel order).
//
// Pango and fontconfig objects are not thread-safe: every use holds text_lock().

#include <mutex>
#include <string>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;

namespace gfx {

// The font directories the configuration is built from.
extern const char* const kFontDirectories[];

std::recursive_mutex& text_lock();
// The shared Pango context (created on first use; caller holds text_lock()).
PangoContext* text_context();
PangoFontMap* text_font_map();

// The Pango family list for a face: the face's resolved family, then the one fallback.
std::string pango_family_for(const std::wstring& face);

}  // namespace gfx
