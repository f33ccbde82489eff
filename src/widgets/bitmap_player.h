#pragma once
// BitmapPlayer shows the BMP pictures of a folder as an animation on a timer (the
// balancer's screens); BmpWnd shows one picture with a transparent colour over the main
// background (the main dialog's picture window).
//
// A player's folder holds size folders named "<width>x<height>" (read as "%dx%d"); Load
// takes the one with the largest height not above the caller's maximum (the first of equal
// heights) and loads its pictures in case-insensitive name order, skipping names that
// start with "."; a "Thumbs.db" file found there (any letter case) is removed, as the entry
// itself, never through a link. Failures go to the program log with the full path:
// "Loading bitmaps ERROR FindFirstFile %s", "Loading bitmaps ERROR path empty",
// "Loading bitmaps ERROR load from file %s", "Loading bitmaps ERROR exception occured %s",
// "Loading bitmaps ERROR no bitmaps", and "Deleting thumbs: %s" before a removal.
//
// Play runs timer 1 (backwards) or 2 (forwards); a total above 0 stretches the interval to
// interval x (total / frame count, integer division), and an interval of 0 runs at the
// window layer's shortest one (10 ms). While disabled the player shows its disabled
// picture, a softened grey copy of the first frame, or nothing when it has none.
//
// UI-thread windows.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/gfx/colour.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/window.h"
#include "widgets/mem_bitmap.h"

namespace widgets {

class BitmapPlayer : public ui::Window {
  public:
    static constexpr uint32_t kBackwardTimer = 1;
    static constexpr uint32_t kForwardTimer = 2;

    BitmapPlayer() = default;
    ~BitmapPlayer() override;

    // A hidden child (WS_CHILD | WS_CLIPSIBLINGS) with an empty rectangle and id 1.
    bool Create(ui::Window* parent);
    bool Load(const std::filesystem::path& folder, int max_height, bool make_disabled);
    void Play(bool backwards, int interval_ms, int total);
    void Stop();
    // Stops and drops every frame and the disabled picture.
    void Clear();
    // The first frame's size; 0 x 0 without frames.
    gfx::Size GetSize() const;
    // Moves the window to (x, y) (its bottom-right corner there) with the first frame's size
    // and shows it.
    void MoveTo(int x, int y);
    void MoveBottomRightTo(int x, int y);

    size_t FrameCount() const { return frames_.size(); }
    unsigned CurrentIndex() const { return index_; }
    bool IsPlaying() const { return playing_; }
    bool HasDisabledPicture() const { return disabledReady_; }
    const MemBitmap& DisabledPicture() const { return disabled_; }

  protected:
    void OnPaint(gfx::DrawContext& dc) override;
    void OnTimer(uint32_t id) override;
    void OnEnable(bool enabled) override;
    void OnDestroy() override;

  private:
    void StopTimers();
    void MakeDisabledPicture();

    std::vector<std::unique_ptr<MemBitmap>> frames_;
    bool disabledReady_ = false;
    MemBitmap disabled_;
    unsigned index_ = 0;
    bool playing_ = false;
};

class BmpWnd : public ui::Window {
  public:
    // The colour left out of the picture: RGB(150, 123, 21).
    static constexpr gfx::ColorRef kTransparentColour = gfx::rgb(150, 123, 21);

    MemBitmap& Picture() { return picture_; }

  protected:
    // The main background, then the picture stretched over the client area without its
    // transparent colour.
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    MemBitmap picture_;
};

}  // namespace widgets
