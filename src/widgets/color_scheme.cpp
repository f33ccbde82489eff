/*
 * Holds the two built-in colour tables and moves a scheme between memory and an ini file. Loading
 * and saving both walk kSchemeKeys, and slot_of turns an entry's slot into a place in the graph or
 * the marker array, so one table fixes which value belongs to which key. Loading writes over a
 * scheme that the caller has already filled.
 */
#include "widgets/color_scheme.h"

#include "core/app_constants.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "system/app_paths.h"
#include "system/ini_values.h"
#include "widgets/skin_keys.h"

namespace {

// Colours written as 0xRRGGBB.
constexpr auto hex = gfx::Colour::FromPixel;

// The position in each list is the index into graph or markers, so an inserted or moved entry
// shifts the meaning of those after it; graph index 10, for example, is 0x505050 here and 0xDCDCDC
// in kLight.
const SchemeColours kDark{
    {hex(0x000000), hex(0x787878), hex(0xFFFFFF), hex(0xFF0000), hex(0xFFFF00), hex(0xFF0000),
     hex(0x787878), hex(0xFFFFFF), hex(0xFFFF00), hex(0xFFFFFF), hex(0x505050), hex(0xFFFF00),
     hex(0xFF8000), hex(0xFF8000), hex(0xFF8000), hex(0xFF8000), hex(0xFF0000), hex(0xFF0000),
     hex(0x00FF00), hex(0xC0C0C0), hex(0x000000), hex(0xFF7832), hex(0xFFFF00), hex(0x00FF00),
     hex(0x00FFFF), hex(0x0000FF), hex(0xFF00FF), hex(0xFFFFBE), hex(0xFFFFFF), hex(0xFF0000),
     hex(0xD2D200), hex(0xFFFFFF), hex(0x0096FF), hex(0x00BE00), hex(0xFF0000), hex(0x949494)},
    {hex(0x00FF00), hex(0x90EE90), hex(0x00AAFF), hex(0xFF0000), hex(0xAAFFFF), hex(0xFF00FF)},
};

const SchemeColours kLight{
    {hex(0xFFFFFF), hex(0xBEBEBE), hex(0x000000), hex(0xFF0000), hex(0xFFFF00), hex(0xFF0000),
     hex(0xBEBEBE), hex(0x000000), hex(0xFF00FF), hex(0x000000), hex(0xDCDCDC), hex(0xFFFF00),
     hex(0xFF8000), hex(0xFF8000), hex(0xFF8000), hex(0xFF8000), hex(0xFF0000), hex(0xFF0000),
     hex(0x00FF00), hex(0x505050), hex(0x000000), hex(0x9B0000), hex(0x9B9B00), hex(0x009B9B),
     hex(0x009B00), hex(0x0000FF), hex(0xFF00FF), hex(0x00009B), hex(0x000000), hex(0xFF0000),
     hex(0x808096), hex(0x323232), hex(0x3232C8), hex(0x00AA00), hex(0xFF0000), hex(0x646464)},
    {hex(0x5ABE5A), hex(0x00FF00), hex(0x0000FF), hex(0xFF0000), hex(0x008080), hex(0xFF00FF)},
};

gfx::Colour& slot_of(SchemeColours& colours, SchemeSlot slot) {
    return slot.marker ? colours.markers[slot.index] : colours.graph[slot.index];
}
gfx::Colour slot_of(const SchemeColours& colours, SchemeSlot slot) {
    return slot.marker ? colours.markers[slot.index] : colours.graph[slot.index];
}

}  // namespace

const SchemeColours& dark_scheme() {
    return kDark;
}

const SchemeColours& light_scheme() {
    return kLight;
}

std::wstring color_scheme_path(const std::wstring& name) {
    // The empty path of a refused name makes load_color_scheme_file return false.
    if (!is_plain_name_component(name))
        return {};
    return r6600::path_join(app_paths().colors_dir, name + r6600::kColourSchemeExtension);
}

bool load_color_scheme_file(const std::wstring& path, SchemeColours& colours) {
    if (path.empty() || !r6600::path_exists(path))
        return false;
    // Every key from one reading of the file.
    platform::IniSnapshot file;
    file.Load(path);
    for (const SchemeKey& k : kSchemeKeys) {
        gfx::Colour& colour = slot_of(colours, k.slot);
        // The colour already in the slot goes in as the default, which is how a key without a
        // usable value leaves it as it was.
        colour =
            gfx::Colour::FromColorRef(ini_read_colour(k.section, k.key, colour.ToColorRef(), file));
    }
    // Must follow the loop to copy the value just read; the 0x90EE90 of the dark scheme, for
    // example, gives way to the loaded colour.
    colours.markers[kSignalGeneralLightMarker] = colours.markers[kSignalGeneralMarker];
    return true;
}

bool save_color_scheme_file(const std::wstring& path, const SchemeColours& colours) {
    for (const SchemeKey& k : kSchemeKeys) {
        // Stops at the first failed key; the later ones are not tried.
        if (!ini_write_colour(k.section, k.key, slot_of(colours, k.slot).ToColorRef(), path))
            return false;
    }
    return true;
}
