#include "widgets/skin.h"

#include "core/display_settings.h"
#include "core/paths.h"
#include "system/ini_values.h"
#include "widgets/layout_record.h"
#include "widgets/skin_keys.h"

namespace {

// Colours written as 0xRRGGBB.
constexpr auto hex = gfx::Colour::FromPixel;

// The picture from the first directory that has it.
bool load_picture_either(PictureFile& picture, const std::wstring& first,
                         const std::wstring& second, const std::wstring& name) {
    picture = PictureFile();
    return find_picture_file(picture, first, name) || find_picture_file(picture, second, name);
}

// The name with "2" appended in the soft-key layout.
std::wstring layout_name(std::wstring_view name) {
    std::wstring out(name);
    if (layout_record().IsSoftKeyLayout())
        out += L'2';
    return out;
}

gfx::Colour read_colour(const wchar_t* section, const wchar_t* key, gfx::Colour value,
                        const IniSource& file) {
    return gfx::Colour::FromColorRef(ini_read_colour(section, key, value.ToColorRef(), file));
}

}  // namespace

void Skin::SetDefaults() {
    const LayoutRecord& layout = layout_record();
    const bool soft = layout.IsSoftKeyLayout();
    transparentColour = hex(0x967B15);
    mainScreenColour = soft ? hex(0x282828) : hex(0x193776);
    textColour = soft ? hex(0x48A9C5) : hex(0xFFFFFF);
    keyboardColour = soft ? hex(0x282828) : hex(0x193776);
    keyboardTextColour = soft ? hex(0x48A9C5) : hex(0xFFFFFF);
    keyboardBorderColour = hex(0xD9D9D6);
    iconTop = layout.iconGridTop;
    iconWidth = layout.iconWidth;
    iconHeight = layout.iconHeight;
    iconSpacingX = layout.iconSpacingX;
    iconSpacingY = layout.iconSpacingY;
    iconTextColourSelected = hex(0xFFFFFF);
    iconTextColour = soft ? hex(0x6E6E6E) : hex(0xFFFFFF);
    iconFontHeight = soft ? 15 : 11;
    iconTextX = soft ? layout.iconWidth / 2 : 100;
    iconTextY = soft ? 104 : 32;
    iconTextVerticalAlignment = soft ? 0 : 1;
    iconTextHorizontalAlignment = soft ? 1 : 0;
    iconPictureTop = 2;
    iconPictureLeft = soft ? layout.iconWidth / 2 - 50 : 19;
    iconPictureBottom = soft ? 102 : 63;
    iconPictureRight = soft ? layout.iconWidth / 2 + 50 : 80;
    snPrefix.clear();
    routeModificationEnabled = true;
    structuredAnalyzerEnabled = true;
}

void Skin::ReadSettings(const std::wstring& path) {
    // Every key from one reading of the file.
    platform::IniSnapshot file;
    file.Load(path);
    transparentColour =
        read_colour(kSkinMainSection, L"transparent color", transparentColour, file);
    mainScreenColour = read_colour(kSkinMainScreenSection, L"color", mainScreenColour, file);
    textColour = read_colour(kSkinMainScreenSection, L"text color", textColour, file);
    keyboardColour = read_colour(kSkinMainScreenSection, L"keyboard color", keyboardColour, file);
    keyboardTextColour =
        read_colour(kSkinMainScreenSection, L"keyboard text color", keyboardTextColour, file);
    keyboardBorderColour =
        read_colour(kSkinMainScreenSection, L"keyboard border color", keyboardBorderColour, file);
    iconTop = ini_read_int(kSkinIconSection, L"top", iconTop, file);
    iconWidth = ini_read_int(kSkinIconSection, L"px", iconWidth, file);
    iconHeight = ini_read_int(kSkinIconSection, L"py", iconHeight, file);
    iconSpacingX = ini_read_int(kSkinIconSection, L"space px", iconSpacingX, file);
    iconSpacingY = ini_read_int(kSkinIconSection, L"space py", iconSpacingY, file);
    // A skin that sets only the icon text colour colours the selected text too, as long as
    // the two had the same default.
    const bool selectedFollows = iconTextColour == iconTextColourSelected;
    iconTextColour = read_colour(kSkinIconTextSection, L"color", iconTextColour, file);
    iconTextColourSelected =
        read_colour(kSkinIconTextSection, L"color sel",
                    selectedFollows ? iconTextColour : iconTextColourSelected, file);
    iconFontHeight = ini_read_int(kSkinIconTextSection, L"font height", iconFontHeight, file);
    iconTextX = ini_read_int(kSkinIconTextSection, L"x", iconTextX, file);
    iconTextY = ini_read_int(kSkinIconTextSection, L"y", iconTextY, file);
    iconTextVerticalAlignment = ini_read_enum(kSkinIconTextSection, L"vertical alignment",
                                              iconTextVerticalAlignment, 3, file);
    iconTextHorizontalAlignment = ini_read_enum(kSkinIconTextSection, L"horizontal alignment",
                                                iconTextHorizontalAlignment, 3, file);
    iconPictureTop = ini_read_int(kSkinIconPictureSection, L"top", iconPictureTop, file);
    iconPictureLeft = ini_read_int(kSkinIconPictureSection, L"left", iconPictureLeft, file);
    iconPictureBottom = ini_read_int(kSkinIconPictureSection, L"bottom", iconPictureBottom, file);
    iconPictureRight = ini_read_int(kSkinIconPictureSection, L"right", iconPictureRight, file);
    snPrefix = ini_read_text(kSkinOtherSection, L"sn prefix", snPrefix, file);
    routeModificationEnabled = ini_read_bool(kSkinOtherSection, L"route modification enabled",
                                             routeModificationEnabled, file);
    structuredAnalyzerEnabled = ini_read_bool(kSkinOtherSection, L"structured analyzer enabled",
                                              structuredAnalyzerEnabled, file);
}

void Skin::Load(const std::wstring& skinDir, const std::wstring& defaultDir) {
    SetDefaults();
    skinDirectory = skinDir;
    defaultDirectory = defaultDir;
    ReadSettings(r6600::path_join(skinDir, kSkinFileName));

    const LayoutRecord& layout = layout_record();
    const std::wstring background =
        layout.IsSoftKeyLayout() ? L"mainf" + std::to_wstring(layout.layout) : L"main_online";
    load_picture_either(mainBackground, skinDir, defaultDir, background);
    load_picture_either(logo, skinDir, defaultDir, L"logo");
    LoadIcons();

    const std::wstring keys = r6600::path_join(skinDir, L"keys");
    const std::wstring defaultKeys = r6600::path_join(defaultDir, L"keys");
    for (size_t i = 0; i < keyPictures.size(); ++i)
        load_picture_either(keyPictures[i], keys, defaultKeys, std::wstring(kKeyPictureNames[i]));
    for (size_t i = 0; i < navigationPictures.size(); ++i)
        load_picture_either(navigationPictures[i], keys, defaultKeys,
                            std::wstring(kNavigationPictureNames[i]));
    for (size_t i = 0; i < arrowPictures.size(); ++i)
        load_picture_either(arrowPictures[i], keys, defaultKeys,
                            std::wstring(kArrowPictureNames[i]));
}

void Skin::LoadIcons() {
    load_picture_either(iconFrameSelected, skinDirectory, defaultDirectory,
                        layout_name(L"icon_sel"));
    load_picture_either(iconFrameNormal, skinDirectory, defaultDirectory,
                        layout_name(L"icon_nsel"));
    const std::wstring icons = r6600::path_join(skinDirectory, layout_name(L"icons"));
    const std::wstring defaultIcons = r6600::path_join(defaultDirectory, layout_name(L"icons"));
    for (size_t i = 0; i < moduleIcons.size(); ++i)
        LoadIconPair(icons, defaultIcons, kModuleIconNames[i], moduleIcons[i]);
}

void Skin::LoadIconPair(const std::wstring& iconDir, const std::wstring& defaultIconDir,
                        std::wstring_view name, SkinIconPair& pair) {
    const std::wstring normal(name);
    const std::wstring selected = normal + L"Sel";
    load_picture_branded(pair.normal, iconDir, normal) ||
        load_picture_branded(pair.normal, defaultIconDir, normal);
    load_picture_branded(pair.selected, iconDir, selected) ||
        load_picture_branded(pair.selected, defaultIconDir, selected);
}

bool load_picture_branded(PictureFile& picture, const std::wstring& directory,
                          const std::wstring& name) {
    picture = PictureFile();
    // The brand's name comes from the fixed table of editions, never from a file, so it
    // is safe in a path.
    const std::wstring brand = r6600::display_settings().brandText;
    if (!brand.empty() && find_picture_file(picture, directory + L"_" + brand, name))
        return true;
    return find_picture_file(picture, directory, name);
}

Skin& skin() {
    static Skin s;
    return s;
}
