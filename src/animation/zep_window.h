#pragma once
// zep::ZepWindow: the 3-D view of the deflection-shape module screen. It shows the wire
// model (vertices, edges, the measuring directions as arrows), animates the measured
// deflection shape as a sum of sine motions per direction, and keeps the selected direction
// and the blinking vertex cursor of the measuring walk (see WireView for the shared camera,
// navigation and drawing).
//
// The window owns no project data: the screen gives it the model file, the component table
// and the measured set. Timer 1 (50 ms) steps the animation while it runs; timer 2
// (250 ms) toggles the blink phase for the whole life of the window.
//
// A component takes part in the motion, in the largest amplitude and in the animation step
// only when its amplitude and phase are finite values and its frequency is a finite value
// above 0: an autopower record can carry the header speed, which may be the no-value
// marker, 0 or negative.
//
// Without a window (the default constructor) the view works alone with its stored size,
// for callers that only need its logic. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "animation/wire_view.h"
#include "animation/zep_model.h"
#include "animation/zep_project.h"
#include "platform/ui/window.h"

namespace zep {

class ZepWindow : public WireView {
  public:
    static constexpr uint32_t kAnimationTimer = 1;
    static constexpr uint32_t kBlinkTimer = 2;
    static constexpr int kAnimationPeriodMs = 50;
    static constexpr int kBlinkPeriodMs = 250;

    // No window; stored size 0 x 0.
    ZepWindow();
    // A visible child of the rectangle; the blink timer runs.
    ZepWindow(ui::Window* parent, const gfx::Rect& rect);
    ~ZepWindow() override;

    bool Create(ui::Window* parent, const gfx::Rect& rect);

    // Reads the model quietly (an unreadable file gives the empty model); selects the first
    // direction and its vertex; takes the file's camera when it has one.
    void LoadModel(const std::wstring& path);
    const Model& GetModel() const { return model_; }
    // Fits the model into the client area (nothing without vertices; scale kept for R 0).
    void FitToWindow();
    // The deflection fraction: min(max(x, 0), 1) x 0.2; no repaint.
    void SetDeflectionScale(double x);
    double DeflectionFraction() const { return fraction_; }

    // t = 0, then the table.
    void SetComponents(const ComponentTable& table);
    const ComponentTable& Components() const { return components_; }
    void StartAnimation();
    void StopAnimation();
    void KillAnimationTimer();
    bool IsAnimating() const { return animating_; }
    double Time() const { return time_; }
    // 1 / (2.5 G) with G the geometric mean of the components' frequencies; 1 without
    // components. One animation step is a twentieth of it.
    double TimeStep() const;
    bool BlinkPhase() const { return blink_; }

    // E = fraction x R / (largest amplitude); 0 without amplitudes.
    double DeflectionFactor() const;
    // Per model vertex: E times its deflection at the current time (all zero at t = 0).
    std::vector<Vec3> VertexOffsets() const;

    // Draws the current picture into a context of the client size.
    void DrawTo(gfx::DrawContext& dc, gfx::Size client) const;

    // Window messages; public so that a window-less view can be driven as the window is.
    void OnTimer(uint32_t id) override;
    void OnSize(int cx, int cy) override;

  protected:
    const Model& ViewedModel() const override { return model_; }
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    Model model_;
    ComponentTable components_;
    double fraction_ = 0.5;
    double time_ = 0.0;
    bool animating_ = false;
    bool blink_ = true;
};

// Whether a component can take part in the motion (finite amplitude and phase, a finite
// frequency above 0, neither amplitude nor frequency the no-value marker).
bool is_usable_component(const DeflectionComponent& c);

}  // namespace zep
