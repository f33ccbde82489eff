#pragma once
// ImageWnd: a double-buffered child window that shows one picture file scaled into its
// area with the aspect ratio kept (centred, or in the bottom-right corner), optionally
// under a one-line title, and that turns horizontal swipes into "previous" and "next"
// requests to a gallery. Pictures are scaled smoothly; a picture with an alpha channel is
// blended over the background, one with a transparent colour is drawn without it. When a
// picture cannot be loaded the window shows the system's error text instead.
//
// The owner creates the window (CreateChild), gives it its brush, colour and gallery, then
// feeds pictures with LoadPicture and places it with PlaceInRect. The gallery is not owned.
// UI thread only.

#include <optional>
#include <string>

#include "platform/gfx/brush.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"
#include "platform/gfx/image.h"
#include "widgets/window_bases.h"

namespace widgets {

class ImageWnd : public CWndDoubleBuffer {
  public:
    // What the window asks of its owner when the user swipes.
    class IGalery {
      public:
        virtual ~IGalery() = default;
        virtual void ShowPrevious() = 0;
        virtual void ShowNext() = 0;
    };

    // A swipe must be longer than this (pixels, horizontally).
    static constexpr int kSwipeDistance = 10;

    // Font Fonts[3], background GraphBrushes[0], text colour GraphColors[2] of the style.
    ImageWnd();
    ~ImageWnd() override;

    void SetBackgroundBrush(gfx::BrushPtr brush) { backgroundBrush_ = std::move(brush); }
    void SetTextColor(gfx::Colour colour) { textColour_ = colour; }
    void SetGallery(IGalery* gallery) { gallery_ = gallery; }

    // Releases the picture held and loads the file; a failure leaves no picture and the
    // error text to show. Places the window when a placement rectangle is set; repaints.
    void LoadPicture(const std::wstring& path, const std::wstring& title);
    // Moves and sizes the window to the picture's place in the rectangle (when a picture
    // is loaded and the rectangle is not empty); the rectangle is kept for later loads.
    void PlaceInRect(const gfx::Rect& rect);

    const std::wstring& Path() const { return path_; }
    const std::wstring& Title() const { return title_; }
    const std::wstring& ErrorText() const { return errorText_; }
    bool HasPicture() const { return !picture_.image.IsEmpty(); }
    // The client part below the title line, as the last drawing found it.
    const gfx::Rect& PictureArea() const { return pictureArea_; }

    bool pinToCorner = false;
    // A picture smaller than its area is enlarged to fit.
    bool enlarge = true;

  protected:
    virtual void Draw(gfx::DrawContext& dc);
    virtual void DrawErrorText(gfx::DrawContext& dc);
    virtual void DrawTitle(gfx::DrawContext& dc);
    virtual void DrawPicture(gfx::DrawContext& dc);

    void DrawBuffer(gfx::DrawContext* dc) override;
    void OnPaint(gfx::DrawContext& dc) override;
    void OnLButtonDown(const ui::Message& m) override;
    void OnLButtonDblClk(const ui::Message& m) override;
    void OnLButtonUp(const ui::Message& m) override;

  private:
    struct Picture {
        gfx::Image image;  // premultiplied ARGB32
        bool alpha = false;
        std::optional<gfx::Colour> transparent;
    };
    gfx::Rect PlacedRect(const gfx::Rect& area) const;

    std::wstring path_;
    std::wstring title_;
    std::wstring errorText_;
    gfx::FontPtr font_;              // shared with the style
    gfx::BrushPtr backgroundBrush_;  // shared with the style or the owner
    gfx::Colour textColour_;
    Picture picture_;
    gfx::Rect pictureArea_;
    gfx::Point pressPoint_;
    IGalery* gallery_ = nullptr;  // not owned
    gfx::Rect placement_;
};

}  // namespace widgets
