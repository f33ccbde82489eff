#pragma once
// CGraphStaticWideband: the graph of one overall value per reading (vibration overall
// values, speed, demodulated values, DC values, Smax, sound levels L and Leq, IR
// temperature, the low-speed method's values). Two faces, chosen on every drawing pass:
// - the trend view: the values against the reading time (or reading number) with the
//   alarm limits, the reference line, the current-value markers, the "Y" read-out and, on
//   request, a statistics table over all readings;
// - the value view, when there is no trend to draw: the current value as a big number with
//   its unit, the alarm band, the percentages of the limit and the reference, the legend,
//   and the minimum and maximum of an averaged reading.
//
// Owns its plot area, its feedbacks, its limits checker and its statistics table; borrows
// the buffer, the buffer's reference and the partner graph (never set by the program: a page
// that wants the vector-sum line sets it; ClearLinks clears it). UI thread, under the buffer
// lock.

#include <json/value.h>

#include <memory>
#include <string>

#include "dsp/limits_checker.h"
#include "graphs/graph_static.h"
#include "widgets/alarm_level.h"
#include "widgets/drawing_style.h"

namespace r6600 {
struct IsoMachineClass;
class ReferenceValue;
}

class CGraphStaticWideband : public CGraphStatic {
  public:
    CGraphStaticWideband();
    ~CGraphStaticWideband() override;

    SignalWindow2D* GetHistoryPlotArea() override { return abscissaSet ? &plot : nullptr; }
    bool SupportsLimits() override { return true; }
    bool HasSettingsDialog() override;
    bool CanShowStatisticsTable() override { return viewValid && timeMode; }
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanMoveYUp() override;
    bool CanMoveYDown() override;
    void ZoomInY() override;
    void ZoomOutY() override;
    void MoveYUp(int32_t repeat) override;
    void MoveYDown(int32_t repeat) override;
    void ClearLinks() override;
    void ConfigureFromMeasurement() override;
    void BuildViews() override;
    void PullNewData() override;
    void DrawPlot(gfx::DrawContext& dc) override;
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;
    // The header value: "- unit" for an overloaded reading (no percentages), else the
    // current value in display units with the unit, and the limit percentage text.
    virtual void UpdateHeaderValue();

    void SetPartner(CGraphStaticWideband* partner) { partner_ = partner; }
    CGraphStaticWideband* Partner() const { return partner_; }

    // --- State the tests and the page read ---
    const std::wstring& LimitPercentText() const { return limitPercentText_; }
    const ReadingTimeValues& AtReadingTime() const { return atReadingTime_; }
    const LimitBand& LimitState() const { return limitState_; }
    const DrawableTextGrid& Statistics() const { return statistics_; }
    const SignalWindowProporcional& Plot() const { return plot; }
    const LimitsChecker* Checker() const { return checker_.get(); }
    // The alarm level (name, severity, colour) of a band of the checker; null without an
    // alarm.
    const widgets::AlarmLevel* LevelOf(const LimitBand& band);

  protected:
    // The checker of limit 0 of the setup, whose bands name the alarms of the list (not an
    // array: the default alarms); ISO zones of the machine class when one is given.
    void UseLimits(const Json::Value& setup, const Json::Value& alarms,
                   const r6600::IsoMachineClass* machineClass = nullptr);
    void DrawTrendView(gfx::DrawContext& dc, const r6600::TrendRowStore& store);
    void DrawValueView(gfx::DrawContext& dc);
    // The statistics of all readings of the store's first series.
    void FillStatistics(const r6600::TrendRowStore& store);
    // The current value, its minimum and maximum (INVALID_VALUE without).
    double CurrentValue() const;
    double CurrentMinimum() const;
    double CurrentMaximum() const;

    SignalWindowProporcional plot;
    AxeFeedbackOrdinate ordinateFeedback;

  private:
    CGraphStaticWideband* partner_ = nullptr;  // not owned
    bool overallValue_ = false;
    bool soundLevel_ = false;
    std::wstring limitPercentText_;
    ReadingTimeValues atReadingTime_{INVALID_VALUE, INVALID_VALUE};
    DrawableTextGrid statistics_;
    bool statisticsFilled_ = false;
    const r6600::ReferenceValue* reference_ = nullptr;  // the buffer's
    double referenceLevel_ = INVALID_VALUE;             // in the graph's unit
    double referenceDisplay_ = INVALID_VALUE;
    double limitDisplay_ = INVALID_VALUE;
    std::unique_ptr<LimitsChecker> checker_;
    Json::Value alarms_;               // the alarms the checker's bands name
    widgets::AlarmLevelTable levels_;  // their levels, read on first use
    LimitBand limitState_;
    ColorSet limitStyle_;  // the colour of the limit state's alarm
};

// The percentage a value lies above a level: (value - level) x 100 / level as a signed
// whole number and "%" ("+10%"); a level of 0 gives the invalid-value text and "%".
std::wstring percent_of_level(double value, double level);
