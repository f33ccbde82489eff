#pragma once
// BalancerPlaneColumn: one plane's column of the classic balancer's measurement window. In
// the values view it shows the plane's reading of the current run (amplitude, phase, speed),
// the dynamic factors on a trial run, the effect on a complete correction run, the
// sliding-block angles, the polar graph and the rotor picture of the run; in the result view
// the correction weight (single, two angles, two components or sliding blocks) as fields and
// as a picture. The window owns the columns and lays them out; the column's child windows
// sit in it and take its theme. The window, the theme and the data are borrowed.
//
// UI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "balancing/balancer_picture_player.h"
#include "balancing/balancer_polar_graph.h"
#include "balancing/balancer_result.h"
#include "core/unit.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"
#include "widgets/display3.h"
#include "widgets/my_static_display.h"

class BalancerData;
namespace ui {
class Window;
}

// The look the columns share with their window (BalancerMeasWnd): fonts, colours, the
// background and the row height. The window fills it when it is created and owns it.
struct BalancerColumnTheme {
    gfx::FontPtr labelFont, valueFont, statusFont;
    gfx::ColorRef textColour = 0;
    gfx::ColorRef warningColour = gfx::rgb(255, 0, 0);
    gfx::BrushPtr background;
    int rowHeight = 0;
};

// The length of the arc from angle 0 to a correction angle (degrees, taken into
// (-180, 180]) on a radius given in millimetres, in the radius unit (millimetres when the
// unit does not convert).
double correction_arc_length(double angle, double radiusMm, const r6600::Unit& radiusUnit);

class BalancerPlaneColumn {
  public:
    static constexpr int kBlockFields = 4;
    static constexpr int kResultFields = 4;
    // The picture's base period of the animation.
    static constexpr int kPicturePeriodMs = 100;

    BalancerPlaneColumn(ui::Window& window, const BalancerColumnTheme& theme, BalancerData& data,
                        int32_t plane);
    ~BalancerPlaneColumn();
    BalancerPlaneColumn(const BalancerPlaneColumn&) = delete;
    BalancerPlaneColumn& operator=(const BalancerPlaneColumn&) = delete;

    // Creates the child windows and fields (values fields join valuesGroup, result fields
    // resultGroup).
    void Create(Display3Group* valuesGroup, Display3Group* resultGroup);
    // The rows of the column between left and right; angleBottom is the bottom of the trial
    // group's angle field, qualityBottom that of the result group's quality field.
    void Layout(int left, int right, int height, int rowHeight, int angleBottom, int qualityBottom);

    void ShowValues();
    void ShowResults();
    // A live reading: amplitude, phase and speed fields, polar vector and spectrum.
    void ShowLive(double amplitude, double phase, double speed);
    // Shows the picture of the run again (started) or stops the one shown.
    void ShowPicture();
    void StopPicture();
    // The polar graph's scale, with the current run's spectrum of the plane taken again, and
    // the graph redrawn.
    void SetScale(double scale);

    // The values typed into the fields.
    double TypedAmplitude() const;
    double TypedPhase() const;  // wrapped into (-180, 180]
    double TypedSpeed() const;
    double TypedAmplitudeFactor() const;
    double TypedPhaseFactor() const;  // wrapped
    std::vector<double> TypedBlockAngles(int count) const;

    int32_t Plane() const { return plane_; }
    bool IsEnabled() const { return enabled_; }
    Display3& Amplitude() { return *amplitude_; }
    Display3& Phase() { return *phase_; }
    Display3& Speed() { return *speed_; }
    Display3& AmplitudeFactor() { return *amplitudeFactor_; }
    Display3& PhaseFactor() { return *phaseFactor_; }
    Display3& Effect() { return *effect_; }
    Display3& Block(int i) { return *blocks_[static_cast<size_t>(i)]; }
    Display3& Result(int i) { return *results_[static_cast<size_t>(i)]; }
    widgets::MyStaticDisplay& PointLabel() { return pointLabel_; }
    widgets::MyStaticDisplay& PlaneTitle() { return planeTitle_; }
    widgets::MyStaticDisplay& TrialNote() { return trialNote_; }
    widgets::MyStaticDisplay& CorrectionTitle() { return correctionTitle_; }
    BalancerPolarGraph& Polar() { return polar_; }
    // The picture shown at present, or null.
    const BalancerPicturePlayer* ShownPicture() const { return shown_; }

  private:
    std::shared_ptr<Display3> NewField(Display3Group* group, const wchar_t* label);
    void ShowValueFields(bool show);
    void ShowResultFields(bool show);
    void HidePictures();
    void LayoutPictures();
    void FillReading(double amplitude, double phase, double speed, bool marks);
    // Text colour, or the warning colour for a marked valid value.
    void Colour(Display3& field, bool marked, double value);
    std::wstring AmplitudeUnit() const;
    std::wstring AngleUnit() const;

    ui::Window& window_;
    const BalancerColumnTheme& theme_;
    BalancerData& data_;
    int32_t plane_;
    BalancerPicturePlayer main_;
    BalancerPicturePlayer correction_;
    std::vector<std::unique_ptr<BalancerPicturePlayer>> trials_;
    BalancerPicturePlayer* shown_ = nullptr;
    BalancerResult result_;
    BalancerPolarGraph polar_;
    widgets::MyStaticDisplay pointLabel_;
    std::shared_ptr<Display3> amplitude_, phase_, speed_, amplitudeFactor_, phaseFactor_, initial_,
        effect_;
    widgets::MyStaticDisplay planeTitle_;
    widgets::MyStaticDisplay trialNote_;
    widgets::MyStaticDisplay correctionTitle_;
    std::array<std::shared_ptr<Display3>, kBlockFields> blocks_;
    uint32_t blocksInUse_ = 0;
    std::array<std::shared_ptr<Display3>, kResultFields> results_;
    std::vector<std::shared_ptr<Display3>> fields_;
    int left_ = 0, right_ = 0, rowHeight_ = 0, pointBottom_ = 0;
    bool enabled_ = true;
};
