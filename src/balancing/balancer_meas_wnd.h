#pragma once
// BalancerMeasWnd: the content window of the classic balancer screen. For the current run
// of the screen data it shows one column per plane (BalancerPlaneColumn) and above them the
// trial weight of a trial run (values view, mode 0) or the unbalance and balance quality
// with their limits (result view, mode 1). During a measurement the screen calls
// OnMeasurementTick on every timer tick to show the live readings; the common scale of the
// polar graphs then only grows, and the next values-view refresh computes it again from the
// stored runs. The window changes runs and the project only through the navigation and
// commit calls below.
//
// UI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "balancing/balancer_plane_column.h"
#include "platform/gfx/colour.h"
#include "platform/ui/window.h"
#include "widgets/display3.h"
#include "widgets/my_static_display.h"

class BalancerData;

class BalancerMeasWnd : public ui::Window {
  public:
    static constexpr int kValuesView = 0;
    static constexpr int kResultView = 1;
    // The hues of a value above its limit (and of a marked reading) and of one within it;
    // drawn as light or dark as the screen's ground needs (balancing_style::screen_signal).
    static constexpr gfx::ColorRef kAboveLimit = gfx::rgb(255, 0, 0);
    static constexpr gfx::ColorRef kWithinLimit = gfx::rgb(0, 180, 0);

    BalancerMeasWnd();
    ~BalancerMeasWnd() override;

    // A visible child (clipping siblings and children) with control id 1 over the rectangle.
    bool Create(ui::Window* parent, BalancerData& data, const gfx::Rect& rect, int mode);

    // Every text of the current view anew.
    void Refresh();
    void OnMeasurementTick();
    bool StepForward();
    bool StepBack();
    void SetMode(int mode) { mode_ = mode; }
    int Mode() const { return mode_; }
    void SelectFirstPlane();
    void SelectSecondPlane();
    void UpdateScale();
    void UpdatePictures();
    void StopPictures();

    void CommitReadings();
    void CommitFactors();
    void CommitSlidingBlocks();
    void CommitTrialWeight();
    // The typed trial angle: with components the typed component number N gives the angle
    // of component N (0 without an integer), else the typed angle wrapped into (-180, 180].
    double TypedTrialAngle() const;
    double TypedTrialMass() const;

    BalancerData& Data() { return *data_; }
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    BalancerPlaneColumn& Column(int i) { return *columns_[static_cast<size_t>(i)]; }
    double Scale() const { return scale_; }
    widgets::MyStaticDisplay& StatusLabel() { return status_; }
    widgets::MyStaticDisplay& TitleLabel() { return title_; }
    Display3& MassField() { return mass_; }
    Display3& AngleField() { return angle_; }
    Display3& UnbalanceField() { return unbalance_; }
    bool IsTrialGroupShown() const { return trialShown_; }

  protected:
    int OnCreate() override;
    void OnSize(int cx, int cy) override;
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    void CreateField(Display3& field, Display3Group* group, bool minSixDigits);
    void ShowTrialGroup(bool show);
    void ShowResultGroup(bool show);
    void RefreshResults();
    void RefreshValues();
    // The larger of the largest reading amplitude and the largest spectrum amplitude,
    // rounded up on the balancer's steps.
    double StoredScale() const;
    void ApplyScale();
    // Whether the trial plane uses components, with their count.
    bool TrialUsesComponents(int32_t plane, int32_t& count) const;

    BalancerData* data_ = nullptr;  // borrowed
    std::vector<std::unique_ptr<BalancerPlaneColumn>> columns_;
    widgets::MyStaticDisplay status_;
    widgets::MyStaticDisplay title_;
    Display3 mass_, recommended_, angle_;
    Display3Group trialGroup_, trialGroup2_;
    Display3 unbalance_, unbalanceMax_, quality_, qualityMax_;
    Display3Group resultGroup_, resultGroup2_;
    BalancerColumnTheme theme_;  // the window's look, shared with its columns
    int mode_ = kValuesView;
    double scale_ = 0.0;
    bool trialShown_ = false;
    bool resultShown_ = false;
};
