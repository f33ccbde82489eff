#pragma once
// Icon: one module button of the launcher screen. A child window of the launcher that shows
// the skin's icon frame over its piece of the launcher's background, the module's picture
// and its name. A tap takes the focus (the selected look); the release after a double tap
// runs the click event, which starts the focused module. Presses, releases and moves are
// also handed to the launcher in its own coordinates, so it can scroll its pages by drag.
//
// The control id is the module id. The launcher owns the click event, the background
// picture and the two frames, and keeps them alive while its icons exist; the icon holds
// plain pointers and owns only its two module pictures. UI thread only.

#include <string>

#include "system/gui/picture_holder.h"
#include "platform/ui/window.h"

class Ftion;
struct SkinIconPair;

namespace widgets {

class MemBitmap;

class Icon : public ui::Window {
  public:
    Icon() = default;
    ~Icon() override;

    // The window as a hidden child of the launcher with an empty rectangle.
    bool Create(ui::Window* launcher, int moduleId);

    void SetClickEvent(Ftion* event) { clickEvent_ = event; }
    // The caption (not owned; must outlive the icon); null shows no name.
    void SetText(const std::wstring* text) { text_ = text; }
    void SetFrames(const MemBitmap* backdrop, const PictureHolder* selectedFrame,
                   const PictureHolder* normalFrame);
    // Loads the two module pictures; without a selected picture the normal one serves for
    // both.
    void SetPictures(const SkinIconPair& pair);

    bool IsSelected() const { return GetFocus() == this; }

  protected:
    void OnPaint(gfx::DrawContext& paint) override;
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnSetFocus(ui::WindowHandle previous) override;
    void OnKillFocus(ui::WindowHandle next) override;
    void OnLButtonDown(const ui::Message& m) override;
    void OnLButtonDblClk(const ui::Message& m) override;
    void OnLButtonUp(const ui::Message& m) override;
    void OnMouseMove(const ui::Message& m) override;

  private:
    // The mouse message to the launcher with the point in the launcher's coordinates.
    void PassToParent(const ui::Message& m);
    void DrawName(gfx::DrawContext& dc, bool selected);

    Ftion* clickEvent_ = nullptr;             // not owned
    const MemBitmap* backdrop_ = nullptr;     // not owned
    const PictureHolder* selectedFrame_ = nullptr;  // not owned
    const PictureHolder* normalFrame_ = nullptr;    // not owned
    PictureHolder normalPicture_;
    PictureHolder selectedPicture_;
    const std::wstring* text_ = nullptr;  // not owned
    bool doubleTap_ = false;
};

}  // namespace widgets
