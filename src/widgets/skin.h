#pragma once
// Skin: the look of the main screen, the launcher and the soft keys. A handful of colours
// and launcher-icon metrics read from the skin file "skin.cfg" (keys in skin_keys.h), and
// 68 pictures: the main background, the logo, the launcher icon frames, a normal and a
// selected icon per measurement module, and the key, navigation and arrow pictures.
//
// Load reads the skin directory (the data directory's "Bmp") with every picture falling
// back to the default directory (the program's "Bmp"). The defaults depend on the layout
// record's layout (2 the soft keys, 0 and 1 classic) and its icon metrics, so the record
// is applied and the main window placed first. Nothing is reported: a missing file or key
// keeps its default, a malformed value keeps the default, a picture found nowhere stays
// empty. Only ".bmp" pictures are drawn with the transparent colour as their colour key
// (the artwork ships as PNG with real transparency).
//
// One global instance (skin()). UI thread only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gfx/colour.h"
#include "system/gui/picture_holder.h"

// The selected and the normal picture of a launcher icon.
struct SkinIconPair {
    PictureFile selected;
    PictureFile normal;
};

class Skin {
  public:
    // The module icons, in this order; the selected picture adds "Sel" to the name.
    static constexpr std::array<std::wstring_view, 18> kModuleIconNames{
        L"analyzer",   L"route",       L"runup",  L"recorder", L"balancer", L"advbalancer",
        L"tevra",      L"stethoscope", L"pomur",  L"octave",   L"bumptest", L"zep",
        L"ultrasound", L"thermo",      L"camera", L"galery",   L"mcsa",     L"wavanimation"};
    // The key pictures (side-button and soft-key backgrounds, arrows, start, stop, power).
    static constexpr std::array<std::wstring_view, 11> kKeyPictureNames{
        L"empty-b", L"empty-l", L"empty-r", L"empty-sel-l", L"up",      L"down",
        L"left",    L"right",   L"start",   L"stop",        L"poweroff"};
    // The navigation keys of the right soft-key panel.
    static constexpr std::array<std::wstring_view, 9> kNavigationPictureNames{
        L"butReturn", L"butUp",   L"butDown", L"butLeft",     L"butRight",
        L"butEscape", L"butHome", L"butTab",  L"butBackspace"};
    // The pair arrows of the left (L) and bottom (B) panels: up, down, left, right.
    static constexpr std::array<std::wstring_view, 8> kArrowPictureNames{
        L"Arrow_LU", L"Arrow_LD", L"Arrow_LL", L"Arrow_LR",
        L"Arrow_BU", L"Arrow_BD", L"Arrow_BL", L"Arrow_BR"};

    // Defaults, then the skin file of the skin directory, then the pictures.
    void Load(const std::wstring& skinDirectory, const std::wstring& defaultDirectory);
    // Every field except the pictures and the directories to its layout's default.
    void SetDefaults();
    // The keys of a skin file over the current values, each missing or malformed one
    // keeping its value ("color sel" follows "color" when both had the same default).
    void ReadSettings(const std::wstring& skinFile);
    // The icon frames and the module icons.
    void LoadIcons();
    // The normal picture from the icon directory, else the default icon directory; then
    // the selected one ("Sel" appended) the same way. Brand directories come first
    // (load_picture_branded).
    void LoadIconPair(const std::wstring& iconDirectory, const std::wstring& defaultIconDirectory,
                      std::wstring_view name, SkinIconPair& pair);

    // --- Colours ---
    gfx::Colour transparentColour;  // the colour key of ".bmp" pictures
    gfx::Colour mainScreenColour;
    gfx::Colour textColour;
    gfx::Colour keyboardColour;
    gfx::Colour keyboardTextColour;
    gfx::Colour keyboardBorderColour;
    // --- Launcher icons ---
    int32_t iconTop = 0;
    int32_t iconWidth = 0;
    int32_t iconHeight = 0;
    int32_t iconSpacingX = 0;
    int32_t iconSpacingY = 0;
    gfx::Colour iconTextColourSelected;
    gfx::Colour iconTextColour;
    int32_t iconFontHeight = 0;  // points
    int32_t iconTextX = 0;
    int32_t iconTextY = 0;
    int32_t iconTextVerticalAlignment = 0;    // 0 top, 1 centre, 2 bottom
    int32_t iconTextHorizontalAlignment = 0;  // 0 left, 1 centre, 2 right
    int32_t iconPictureTop = 0;
    int32_t iconPictureLeft = 0;
    int32_t iconPictureBottom = 0;
    int32_t iconPictureRight = 0;
    // --- Pictures ---
    PictureFile mainBackground;
    PictureFile iconFrameSelected;
    PictureFile iconFrameNormal;
    PictureFile logo;
    std::array<SkinIconPair, 18> moduleIcons;
    std::array<PictureFile, 11> keyPictures;
    std::array<PictureFile, 9> navigationPictures;
    std::array<PictureFile, 8> arrowPictures;
    // --- Other ---
    std::wstring snPrefix;
    bool routeModificationEnabled = true;
    bool structuredAnalyzerEnabled = true;
    std::wstring defaultDirectory;
    std::wstring skinDirectory;
};

// With a brand edition (the brand text of the display record, display_settings.h), the
// picture from the directory followed by "_" and the brand's name first; then from the
// directory itself. True when found.
bool load_picture_branded(PictureFile& picture, const std::wstring& directory,
                          const std::wstring& name);

Skin& skin();
