#pragma once
// KeyPicture: a skin picture rendered once at a fixed size in memory, ready to be copied
// onto a button: the arrow, Enter and Escape pictures of the side buttons, the pair and
// navigation pictures of the soft keys. Rendered over a background brush, optionally
// mirrored left to right; drawn 1:1 when the key has its size, otherwise stretched
// (classic layout) or centred on the keyboard colour (soft-key layout).
//
// TextLines: a few lines of text stacked vertically centred in a rectangle, each drawn
// centred in its own row.
//
// The owner (the side-button bar or the soft-key panels) keeps its pictures for the life
// of the program. UI thread only.

#include <string>
#include <vector>

#include "platform/gfx/brush.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/image.h"
#include "system/gui/picture_holder.h"

class KeyPicture {
  public:
    // Replaces the picture: the file loaded (nothing more when that fails, the picture
    // stays empty), at its own size for a raster picture or at width x height for a vector
    // one, over the background (none: black), drawn with the skin's transparent colour as
    // the colour key of ".bmp" pictures, mirrored left to right when asked.
    void Render(const PictureFile& picture, int width, int height, const gfx::BrushPtr& background,
                bool mirrored);
    // Copies the picture into the rectangle (see the file comment). An empty picture
    // shows nothing.
    void Draw(gfx::DrawContext& dc, const gfx::Rect& rect) const;
    void Release();

    bool IsEmpty() const { return image_.IsEmpty(); }
    int Width() const { return image_.Width(); }
    int Height() const { return image_.Height(); }
    const gfx::Image& Image() const { return image_; }

  private:
    gfx::Image image_;
};

class TextLines {
  public:
    struct Line {
        gfx::Rect rect;
        std::wstring text;
    };

    // n lines with empty rectangles and texts (the previous ones dropped).
    void Resize(size_t n);
    void ClearTexts();
    // The rows of height lineHeight stacked vertically centred in the rectangle:
    // y = (top + bottom) / 2 - lineHeight x n / 2, each row (left, y, right, y + lineHeight).
    void Layout(const gfx::Rect& rect, int lineHeight);
    // Each text on one line, centred both ways in its row, without prefix processing, in
    // the context's font and colours.
    void Draw(gfx::DrawContext& dc) const;

    size_t Count() const { return lines_.size(); }
    Line& At(size_t i) { return lines_.at(i); }
    const Line& At(size_t i) const { return lines_.at(i); }

  private:
    std::vector<Line> lines_;
};
