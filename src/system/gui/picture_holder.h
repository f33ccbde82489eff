#pragma once
// Pictures of the skin, the icon buttons and the information windows: finding a named
// picture's file and holding one loaded picture to draw.
//
// find_picture_file tries the known extensions in a fixed order, ".bmp", ".emf", ".png",
// ".jpg", ".jpeg", ".gif"; for each, the exact name first and then a name that differs
// only in letter case (the first of the directory's entries in case-insensitive order), so
// "Logo.PNG" is found for "Logo" as the instrument's file system found it.
//
// PictureHolder holds a vector picture (the ".emf" slot: the layer reads SVG only, so a
// real enhanced metafile does not load) or a raster picture decoded by content (BMP, PNG,
// JPEG, GIF's first frame; size-limited). Picture files come from skins and project
// folders, so a file that cannot be read leaves the holder empty and writes one line to
// the program log, never more.
//
// UI thread.

#include <string>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/image.h"
#include "platform/gfx/picture.h"

struct PictureFile {
    static constexpr int kNone = 6;

    // Index into the extension list (0 ".bmp" ... 5 ".gif"); 6 when none was found.
    int index = kNone;
    // The full path; empty when none was found.
    std::wstring path;
};

// Looks for directory/base with each extension in turn; true with the first found, else
// false with index 6 and an empty path.
bool find_picture_file(PictureFile& file, const std::wstring& directory, const std::wstring& base);

class PictureHolder {
  public:
    PictureHolder() = default;
    PictureHolder(PictureHolder&&) noexcept = default;
    PictureHolder& operator=(PictureHolder&&) noexcept = default;

    // Releases what it holds, then loads the file: index 1 as a vector picture, any other
    // as a raster picture. A ".bmp" file (index 0) is drawn with a colour key. False at once,
    // logging nothing, for a file that was not found; false with "Error loading picture %s"
    // in the program log when the file cannot be read.
    bool Load(const PictureFile& file);
    void Clear();
    bool IsEmpty() const { return vector_.IsEmpty() && bitmap_.IsEmpty(); }

    // Draws the picture stretched (smoothly) into the rectangle. With the colour key (a
    // ".bmp" file) the pixels of the key colour are left out: they become fully
    // transparent before stretching, so no key-coloured fringe remains.
    void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, gfx::ColorRef key) const;
    // The same without the colour key.
    void DrawStretched(gfx::DrawContext& dc, const gfx::Rect& rect) const;
    // The raster picture at its own pixel size with its top-left corner at (x, y); nothing
    // without one.
    void DrawAt(gfx::DrawContext& dc, int x, int y) const;
    // The raster picture's size in pixels, or -1 without one (a vector picture too).
    int Width() const;
    int Height() const;
    bool HasColourKey() const { return colourKey_; }

  private:
    gfx::VectorPicture vector_;
    gfx::Image bitmap_;
    bool colourKey_ = false;
};
