#pragma once
// CGraphStaticFOrbit: the filtered orbit (data type 28, a DataBufferFOrbit). Per reading the
// amplitudes and phases of the orders of the running speed at two shaft probes A and B; the
// graph shows either the shaft orbit synthesised from the enabled orders, in the machine's
// x-y frame with the two probe pictures (view 0), or the order amplitudes and phases of both
// probes as bars (view 1). It never shows a time trend.
//
// The orbit's sample cursor and time step live in the buffer's second window (view2); the
// order cursor and the visible orders in its primary window, so both survive
// reconfiguration. UI thread, under the buffer lock like every graph.

#include <array>
#include <cstdint>
#include <vector>

#include "graphs/graph_static.h"
#include "graphs/probe_geometry.h"

class OrbitConverter;

// What the orbit is made of: per order slot (0 the half order, k order k) the amplitudes
// (RMS) and phases (degrees) at probes A and B and whether the order is enabled.
struct FilteredOrbitInput {
    const double* amplitudeA = nullptr;
    const double* phaseA = nullptr;
    const double* amplitudeB = nullptr;
    const double* phaseB = nullptr;
    const uint8_t* enabled = nullptr;
    int32_t firstOrder = 1;  // slot of the first and the last visible order
    int32_t lastOrder = 10;
    double speedHz = 0.0;
    bool againstRotation = false;
};

// 1024 points over two revolutions (dt = (1 / f) / 512): the probes' signals summed over the
// enabled visible orders (through the last one, as the bars show them), peak amplitudes
// (RMS x sqrt 2), turned into the shaft's x and y by the converter; INVALID_VALUE points when
// the geometry is not valid. A start flag marks the first point of each revolution. False,
// with the lists empty, when the speed is not a positive finite number.
bool synthesise_filtered_orbit(const FilteredOrbitInput& in, const ProbeGeometry& geometry,
                               const OrbitConverter& converter, std::vector<double>& xs,
                               std::vector<double>& ys, std::vector<uint8_t>& starts, double& dt);

class CGraphStaticFOrbit : public CGraphStatic {
  public:
    static constexpr int32_t kOrbitPoints = 1024;

    CGraphStaticFOrbit();
    ~CGraphStaticFOrbit() override;

    SignalWindow2D* GetHistoryPlotArea() override { return nullptr; }
    bool HasSettingsDialog() override { return CGraph::HasSettingsDialog(); }
    bool CanMoveCursorLeft() override;
    bool CanMoveCursorRight() override;
    void MoveCursorLeft(int32_t repeat) override;
    void MoveCursorRight(int32_t repeat) override;
    bool CanZoomInX() override;
    bool CanZoomOutX() override;
    bool CanMoveXLeft() override;
    bool CanMoveXRight() override;
    void ZoomInX() override;
    void ZoomOutX() override;
    void MoveXLeft(int32_t repeat) override;
    void MoveXRight(int32_t repeat) override;
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanMoveYUp() override;
    bool CanMoveYDown() override;
    void ZoomInY() override;
    void ZoomOutY() override;
    void MoveYUp(int32_t repeat) override;
    void MoveYDown(int32_t repeat) override;
    void ConfigureFromMeasurement() override;
    void BuildViews() override;
    void PullNewData() override;
    void DrawPlot(gfx::DrawContext& dc) override;
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;

    // 0 orbit, 1 order bars, anything else: no keys.
    int32_t OrbitView() const;
    const std::vector<double>& OrbitX() const { return xs_; }
    const std::vector<double>& OrbitY() const { return ys_; }
    const SignalWindowPolar& OrbitArea() const { return orbitArea; }
    const SignalWindowProporcional& AmplitudeA() const { return amplitudeA; }
    const ProbeGeometry& Geometry() const { return geometry; }
    // The text of the empty orbit view (a reading without speed), else empty.
    const std::wstring& EmptyText() const { return emptyText_; }

  protected:
    void RebuildOrbit();
    void DrawOrbit(gfx::DrawContext& dc);
    void DrawOrderBars(gfx::DrawContext& dc);
    bool HasReading() const;
    // The order cursor and visible orders.
    r6600::SampleWindow& Orders();
    r6600::SampleWindow& Samples();

    std::wstring amplitudeUnitText;
    SignalWindowProporcional amplitudeA, amplitudeB, phaseA, phaseB;
    SignalWindowPolar orbitArea;
    AxeFeedbackAbscissa orderFeedback;
    std::array<AxeFeedbackOrdinate, 6> ordinateFeedbacks;
    SensorAngleMarker probeA;
    SensorAngleMarker probeB;
    ProbeGeometry geometry;
    double currentX = 0.0;
    double currentY = 0.0;
    bool orbitStale = true;

  private:
    std::vector<double> xs_;
    std::vector<double> ys_;
    std::vector<uint8_t> starts_;
    std::wstring emptyText_;
};
