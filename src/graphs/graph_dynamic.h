#pragma once
// CGraphDynamic: the base of the graphs that show one signal block per reading (time
// waveform, orbit, spectrum and the like) and move a sample cursor over it. It keeps the
// buffer's SampleWindow in step with the block length: the first configuration rescales the
// window to the block, later ones only when the length changes, so the user's zoom and cursor
// survive readings of the same length.
//
// Also the shared drawing and set-up helpers of those graphs: the time axis (ms up to 5 s,
// s beyond), the pre-trigger offset and tick, and the speed and bearing period marks.
// UI thread, under the buffer lock like every graph.

#include <string>

#include "graphs/graph.h"

class Axe;
namespace r6600 {
struct TimeWindow;
}

class CGraphDynamic : public CGraph {
  public:
    bool CanMoveCursorRight() override;
    bool CanMoveCursorLeft() override;
    bool CanZoomInX() override;
    bool CanZoomOutX() override;
    bool CanMoveXLeft() override;
    bool CanMoveXRight() override;
    void ConfigureFromMeasurement() override;

    // Rescales the sample window when the current record's length differs from its count.
    void UpdateSampleWindow();
    // The next UpdateSampleWindow rescales whatever the length.
    void ForceSampleWindowRebuild();

    // The time-axis rule for an acquisition time of t seconds and a step of d seconds per
    // sample: t = 0 factor d and no unit; t <= 5 factor d x 1000 and "ms"; else d and "s".
    static void SetupTimeAxisFor(Axe& axis, double step, double acquisitionSeconds,
                                 std::wstring& unitText);
    void SetupTimeAxis(SignalWindow2D& area);
    // x = 0 on the trigger; a new trigger position moves the cursor onto it (clamped) and is
    // remembered in the window, the same one again leaves the cursor alone.
    void ApplyTriggerOffset(SignalWindow2D& area, r6600::SampleWindow& window, int32_t lowest,
                            int32_t highest);
    void DrawTriggerTick(gfx::DrawContext& dc, const SignalWindow2D& area);
    void DrawSpeedPeriodMarks(gfx::DrawContext& dc, const SignalWindow2D& area);
    void DrawBearingPeriodMarks(gfx::DrawContext& dc, const SignalWindow2D& area);
    void DrawPeriodMarks(gfx::DrawContext& dc, const SignalWindow2D& area, double factor);
    // The time-weighting window of one channel's record (mode 2 rectangular, 3 exponential).
    void DrawWeightingWindow(gfx::DrawContext& dc, const SignalWindow2D& area,
                             const r6600::TimeWindow* window, int32_t end);

    // The pre-trigger of the current record: whether it has one and its sample count.
    bool HasPreTrigger() const;
    int32_t PreTriggerSamples() const;
    // The bearing factor of the first set period flag (FTF, BSF2, BPFO, BPFI) of the first
    // channel's bearing; 0 when none is set or the channel has no record.
    double BearingPeriodFactor() const;
};
