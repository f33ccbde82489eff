#pragma once
// CMyButton: the touch button of the side-button bar and of the soft keys. It draws a
// picture, a caption and an optional small second line, and turns touches into key
// presses of its own key: a press posts WM_KEYDOWN of the key (lParam 0) to the window
// with the focus, the release posts WM_KEYUP. Held for 500 ms, a repeating button posts
// a key-down with the key-was-down bit (0x40000000) every 30 ms until released; a
// non-repeating one posts its key-up at 500 ms and another one at the release, so the
// receiver must not rely on paired key-ups. The button never carries commands itself.
//
// The window's control id is the key's virtual-key code. What the button shows is a
// KeyFace; the default face and the disabled face are its two picture slots (the shared
// pictures below, not owned).
//
// The fourteen shared pictures of the side buttons are rendered at start-up by
// create_shared_bitmaps and emptied by free_shared_bitmaps; the objects stay for the
// process, so a pointer to one never dangles.
//
// UI thread only.

#include <cstdint>
#include <string>

#include "platform/gfx/font.h"
#include "platform/ui/window.h"
#include "widgets/key_picture.h"
#include "widgets/soft_key_manager.h"

class CMyButton : public ui::Window {
  public:
    enum Position : int32_t { LeftColumn = 0, RightColumn = 1, BottomRow = 2 };
    static constexpr int kHoldDelayMs = 500;
    static constexpr int kRepeatMs = 30;
    static constexpr uint32_t kRepeatBit = 0x40000000;

    // Enabled, both picture slots the face of the position, a visible child with the key
    // code as control id.
    bool Create(ui::Window* parent, int32_t position, const gfx::Rect& rect, uint32_t key);
    // Takes the face: enables or disables the window when that changed, refits the caption
    // when its text or font changed, repaints.
    void SetFace(const KeyFace& face);
    // Wraps the caption to the space beside the picture; falls back to the small key font
    // (once) when it does not fit.
    void FitCaption(const std::wstring& caption, const gfx::FontPtr& font);
    // The two picture slots (not owned; null: none).
    void SetPictures(const KeyPicture* defaultFace, const KeyPicture* disabledFace);

    const KeyFace& Face() const { return face_; }
    uint32_t Key() const { return uint32_t(GetDlgCtrlID()); }
    const gfx::FontPtr& CaptionFont() const { return captionFont_; }
    const gfx::Rect& CaptionRect() const { return captionRect_; }

  protected:
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnPaint(gfx::DrawContext& dc) override;
    void OnLButtonDown(const ui::Message& m) override;
    void OnLButtonDblClk(const ui::Message& m) override;
    void OnLButtonUp(const ui::Message& m) override;
    void OnTimer(uint32_t id) override;
    void OnCaptureChanged(ui::WindowHandle next) override;

  private:
    void PostKey(uint32_t message, intptr_t lparam) const;
    void EndPress();

    KeyFace face_;
    int32_t position_ = LeftColumn;
    gfx::Rect captionRect_;
    const KeyPicture* defaultFace_ = nullptr;   // not owned
    const KeyPicture* disabledFace_ = nullptr;  // not owned
    std::wstring fittedCaption_;
    std::wstring captionSource_;  // the caption the fitting was made for
    gfx::FontPtr captionFont_;    // the font in use
    gfx::FontPtr requestedFont_;  // the font the fitting was asked for
};

// The shared pictures, in the order they are built; null until built (or when the memory
// for one could not be had).
struct SharedButtonPictures {
    KeyPicture* faceLeft = nullptr;
    KeyPicture* faceRight = nullptr;
    KeyPicture* faceBottom = nullptr;
    KeyPicture* up = nullptr;
    KeyPicture* down = nullptr;
    KeyPicture* left = nullptr;
    KeyPicture* right = nullptr;
    KeyPicture* start = nullptr;
    KeyPicture* stop = nullptr;
    KeyPicture* upMirrored = nullptr;
    KeyPicture* downMirrored = nullptr;
    KeyPicture* stopMirrored = nullptr;
    KeyPicture* faceSelectedMirrored = nullptr;
    KeyPicture* powerOff = nullptr;
};
const SharedButtonPictures& shared_button_pictures();
// Empties the pictures held, then renders the fourteen from the skin at the sizes of the
// first classic button of their column, on the main background brush.
void create_shared_bitmaps();
// Empties the pictures (the run's end); shared_button_pictures() names none until the next
// create_shared_bitmaps.
void free_shared_bitmaps();
// The face picture of a button position.
const KeyPicture* face_picture_of(int32_t position);
