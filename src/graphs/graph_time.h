#pragma once
// The graphs of sampled time signals. CGraphDynamicTimeOrbit is their common base: the
// cursor-step keys of the periodic and delta cursors and the drawing and read-out of the time
// cursor in a time plot area. CGraphTime shows one time waveform, linear (samples against
// time or degrees) or circular (sample i at the angle of its place in the revolution);
// CGraphOrbit shows the two probe signals of a shaft as an orbit, as A and B against time, or
// as the shaft coordinates X and Y against time.
//
// UI thread, under the buffer lock like every graph. Each graph owns its plot areas, links,
// caches and probe pictures; the degree tick generators belong to the axes that show them.

#include <vector>

#include "graphs/axe_feedback.h"
#include "graphs/graph_dynamic.h"
#include "graphs/probe_geometry.h"

class AxeValuesCreatorDegrees;

// Time cursor types of the graph settings.
enum TimeCursorType {
    kTimeCursorSingle = 0,
    kTimeCursorPeriodic = 1,
    kTimeCursorDelta = 2,
};

class CGraphDynamicTimeOrbit : public CGraphDynamic {
  public:
    bool CanDecreaseCursorStep() override;
    bool CanIncreaseCursorStep() override;
    void DecreaseCursorStep(int32_t repeat) override;
    void IncreaseCursorStep(int32_t repeat) override;
    void BuildViews() override {}
    virtual bool HasCursorStep() { return false; }

    // The cursor marks and the read-out of one time area: single (any type but 1 and 2),
    // periodic (harmonic lines every step) or delta (RMS and 0-peak over cursor .. cursor +
    // step). Nothing when the cursor lies outside the valid samples.
    void DrawTimeCursor(gfx::DrawContext& dc, SignalWindow2D& area, const double* samples,
                        double totalRms, double total0P, const std::wstring& name);

  protected:
    int32_t TimeCursorType() const;
    int32_t RepeatStep(int32_t repeat);
};

class CGraphTime : public CGraphDynamicTimeOrbit {
  public:
    CGraphTime();
    ~CGraphTime() override;

    bool HasCursorStep() override { return true; }
    SignalWindow2D* GetCursorPlotArea() override { return &linearArea; }
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanMoveYUp() override;
    bool CanMoveYDown() override;
    void ZoomInY() override;
    void ZoomOutY() override;
    void MoveYUp(int32_t repeat) override;
    void MoveYDown(int32_t repeat) override;
    void OnXWindowChanged() override;
    void ConfigureFromMeasurement() override;
    void BuildViews() override;
    void PullNewData() override;
    void DrawPlot(gfx::DrawContext& dc) override;
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;
    virtual void ResetOrdinateRange() { linearArea.yAxis.ResetAutoRange(); }

    bool IsCircular() const;
    void ComputeAngles();
    const std::vector<double>& Angles() const { return angles; }
    const SignalWindowProporcional& LinearArea() const { return linearArea; }

  protected:
    void ComputeTotals();

    SignalWindowProporcional linearArea;
    SignalWindowCircular circularArea;
    std::vector<double> angles;
    double totalRms;
    double total0P;
    double valueOffset = 0.0;
    AxeValuesCreatorDegrees* degrees = nullptr;  // owned by the linear abscissa's tick values
    AxeFeedbackAbscissa abscissaLink;
    AxeFeedbackOrdinate ordinateLink;
    bool anglesStale = true;
};

class CGraphOrbit : public CGraphDynamicTimeOrbit {
  public:
    CGraphOrbit();
    ~CGraphOrbit() override;

    bool HasCursorStep() override { return OrbitView() != 0; }
    SignalWindow2D* GetCursorPlotArea() override { return &upperArea; }
    const double* GetCursorData() override;
    bool CanZoomInX() override;
    bool CanZoomOutX() override;
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanMoveXLeft() override;
    bool CanMoveXRight() override;
    bool CanMoveYUp() override;
    bool CanMoveYDown() override;
    void ZoomInX() override;
    void ZoomOutX() override;
    void ZoomInY() override;
    void ZoomOutY() override;
    void MoveXLeft(int32_t repeat) override;
    void MoveXRight(int32_t repeat) override;
    void MoveYUp(int32_t repeat) override;
    void MoveYDown(int32_t repeat) override;
    void OnXWindowChanged() override;
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;
    void PullNewData() override;
    void ConfigureFromMeasurement() override;
    void BuildViews() override;
    void DrawPlot(gfx::DrawContext& dc) override;

    int32_t OrbitView() const;
    const ProbeGeometry& Geometry() const { return geometry; }
    const SensorAngleMarker& ProbeA() const { return probeA; }
    const SensorAngleMarker& ProbeB() const { return probeB; }
    const SignalWindowProporcional& UpperArea() const { return upperArea; }
    const SignalWindowProporcional& LowerArea() const { return lowerArea; }
    // The totals of signal k (0 A, 1 B, 2 X, 3 Y): computed on first use after a pull.

  protected:
    const double* Signal(int k) const;
    double SignalOffset(int k) const;
    void ComputeTotal(int k);
    const Axe& CursorYAxis() const;
    Axe& CursorYAxis();
    void DrawTimeViews(gfx::DrawContext& dc);
    void DrawOrbitView(gfx::DrawContext& dc);
    void SetProbeLabels();

    SignalWindowProporcional upperArea;
    SignalWindowProporcional lowerArea;
    SignalWindowPolar orbitArea;
    SensorAngleMarker probeA;
    SensorAngleMarker probeB;
    ProbeGeometry geometry;
    AxeValuesCreatorDegrees* upperDegrees = nullptr;  // owned by the upper abscissa's values
    AxeValuesCreatorDegrees* lowerDegrees = nullptr;  // owned by the lower abscissa's values
    AxeFeedbackAbscissa abscissaLink;
    AxeFeedbackOrdinate ordinateLinkX;
    AxeFeedbackOrdinate ordinateLinkY;
    double gapA = 0.0;
    double gapB = 0.0;
    double centreX = 0.0;
    double centreY = 0.0;
    double totals[8];
};
