#pragma once
// zep::AnimationWnd: the window that plays an Animation in real time. It is the twin of
// zep::ZepWindow (the camera, drawing, navigation and mouse handling of WireView) with
// these differences: the model and the deflections come from the Animation, the clock
// runs on the program's tick count (timer 1, 50 ms, t += elapsed x speed), there is no
// blink timer and no cursor ring, the arrow keys act by a mode (zoom, move, rotate,
// parameters), an optional parameter panel shows the two playback parameters, and a
// callback hears every new time.
//
// The window registers with its Animation at Init and unregisters when destroyed; an
// Animation that goes first unregisters itself. Without a parent Init only attaches the
// animation (the view then works alone with its stored size). UI thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "animation/wire_view.h"
#include "platform/ui/window.h"
#include "widgets/ftion.h"

class Animation;

namespace zep {

class AnimationWnd : public WireView {
  public:
    static constexpr uint32_t kAnimationTimer = 1;
    static constexpr int kAnimationPeriodMs = 50;
    static constexpr int kActionCount = 17;
    enum Mode { ModeZoom = 0, ModeMove = 1, ModeRotate = 2, ModeParameters = 3 };

    AnimationWnd();
    ~AnimationWnd() override;

    // A visible child of the rectangle (with a parent), registered with the animation,
    // then Reset.
    bool Init(ui::Window* parent, const gfx::Rect& rect, Animation* animation);
    Animation* GetAnimation() const { return animation_; }
    // The animation is going away.
    void Detach(Animation* animation);

    // Stops the timer; t = 0; selection and reference 0; camera defaults, then the model's.
    void Reset();
    bool TogglePlay();
    void Play();
    // Stops the timer; a time other than 0 becomes 0 and is reported; repaint.
    void Stop();
    bool IsPlaying() const { return playing_; }
    void KillAnimationTimer();
    // A new time is stored, reported and shown.
    void SetTime(double t);
    double Time() const { return time_; }
    void SetTimeCallback(std::function<void(double)> callback);
    void SetShowParameters(bool on) { showParameters_ = on; }
    // Fits the deflected model's reach into the client area less a text margin; a client
    // too small for the margin keeps scale and shift.
    bool FitToWindow();
    bool NextMode();
    int GetMode() const { return mode_; }
    // Per mode; false for a key the mode does not use.
    bool ArrowUp();
    bool ArrowDown();
    bool ArrowLeft();
    bool ArrowRight();
    // The side buttons and hint lines of the view.
    void ShowSoftKeys();
    // The soft-key actions in their binding order: zoom in, zoom out, move up, down, right,
    // left, elevation -0.1, +0.1, azimuth +0.1, -0.1, vibration scale up, down, playback
    // speed up, down, Play, Stop, FitToWindow. The first fourteen repeat while held.
    Ftion& Action(int index) { return *actions_.at(size_t(index)); }

    // Per model vertex: the Animation's factor times its deflection at the view's time
    // (which Sample may move).
    std::vector<Vec3> VertexOffsets();
    void DrawTo(gfx::DrawContext& dc, gfx::Size client);

    // Window messages; public so that a window-less view can be driven as the window is.
    void OnTimer(uint32_t id) override;
    void OnSize(int cx, int cy) override;

  protected:
    const Model& ViewedModel() const override;
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    // The move step of a held key: 10 + 20 x (repeat count / 5).
    static int MoveStep();
    void ZoomIn();
    void ZoomOut();
    void MoveUp();
    void MoveDown();
    void MoveRight();
    void MoveLeft();
    void ElevationDown();
    void ElevationUp();
    void AzimuthUp();
    void AzimuthDown();
    void VibrationUp();
    void VibrationDown();
    void SpeedUp();
    void SpeedDown();
    void Fit();
    void Report();

    Animation* animation_ = nullptr;  // not owned
    Model empty_;
    double time_ = 0.0;
    bool playing_ = false;
    uint32_t lastTick_ = 0;
    int mode_ = ModeZoom;
    bool showParameters_ = false;
    std::function<void(double)> timeCallback_;
    std::array<std::unique_ptr<Ftion>, kActionCount> actions_;
};

}  // namespace zep
