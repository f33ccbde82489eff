/*
 * Shows one value per reading, as a trend with alarm limits and optional statistics or as a value
 * panel with alarm texts. ConfigureFromMeasurement sorts the value by type and prepares reference_
 * and checker_; BuildViews then sets up the axis and legend, and PullNewData evaluates the current
 * reading into limitState_. DrawPlot chooses between trend and panel. Values stay raw until
 * Displayed converts them with the plot's y axis for texts, so raw and displayed members must not
 * be mixed.
 */
#include "graphs/graph_static_wideband.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <cmath>
#include <stdexcept>

#include "core/app_constants.h"
#include "core/definitions.h"
#include "core/unit.h"
#include "core/unit_conversion.h"
#include "graphs/plot_style.h"
#include "instrument/instrument.h"
#include "params/data_cell_type_param.h"
#include "params/ex_rows.h"
#include "params/iso_machine_class.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_static.h"
#include "storage/project_analyser.h"
#include "storage/reference.h"
#include "storage/trend_row_store.h"
#include "system/current_module.h"
#include "texts/value_formats.h"
#include "texts/view_setting_texts.h"

namespace {

constexpr uint32_t kOverloadBits = 0x1 | 0x2 | 0x10;
// Header int32 of a record written natively; 0 in older records, which held levels in dB.
constexpr size_t kOffsetNative = r6600::DataRecordHeader::kOffsetNative;

// NaN is tested separately, so that a missing value is recognised in either form.
bool has_value(double v) {
    return !r6600::is_invalid(v) && !std::isnan(v);
}

// The alarm limits as a trajectory's limit lines and marker brushes, in the colours of
// the graph's alarm levels.
class LimitsClassifier final : public TrajectoryClassifier {
  public:
    // Stores references, so graph, checker and style have to outlive the object; DrawTrendView
    // makes it as a local for one drawing. The speed is fixed here, so each trend point is judged
    // at the loaded reading's speed.
    LimitsClassifier(CGraphStaticWideband& graph, const LimitsChecker& checker,
                     const ColorSet& style, double speed)
        : graph_(graph), checker_(checker), style_(style), speed_(speed) {}
    std::vector<std::pair<double, gfx::PenPtr>> LimitLines() override {
        std::vector<std::pair<double, gfx::PenPtr>> lines;
        // A limit whose alarm has no level gets no line, as there is no colour for it. The band
        // merely carries the alarm, the one field LevelOf reads.
        for (const LimitLine& line : checker_.GetLimitLines()) {
            LimitBand band;
            band.alarm = line.alarm;
            if (const widgets::AlarmLevel* level = graph_.LevelOf(band))
                lines.emplace_back(line.value,
                                   gfx::Pen::Create(gfx::PenStyle::Dot, 1, level->colour));
        }
        return lines;
    }
    gfx::BrushPtr BrushFor(double y, double) override {
        if (has_value(y)) {
            if (const widgets::AlarmLevel* level = graph_.LevelOf(checker_.Evaluate(y, speed_, {})))
                return level->brush;
        }
        return style_.brush;
    }

  private:
    CGraphStaticWideband& graph_;
    const LimitsChecker& checker_;
    const ColorSet& style_;
    double speed_;
};

}  // namespace

// Gives the signed deviation from the level in whole percent: 120 against 100 gives +20%, 80 gives
// -20%. A level of 0 would divide by zero, so it is treated like a missing value and yields the
// invalid text with a percent sign.
std::wstring percent_of_level(double value, double level) {
    if (level == 0.0 || !has_value(level) || !has_value(value))
        return format_value_precision(INVALID_VALUE) + r6600::kPercentSign;
    return fmt::sprintf(L"%+.0f%%", (value - level) * 100.0 / level);
}

// Null means there is no alarm to show: the band has none, its id is not an unsigned integer, or
// the list lacks that id. Callers then fall back to their ordinary style.
const widgets::AlarmLevel* CGraphStaticWideband::LevelOf(const LimitBand& band) {
    if (!band.alarm || !band.alarm->isObject())
        return nullptr;
    const Json::Value& id = (*band.alarm)[r6600::Ex::kId];
    if (!id.isUInt())
        return nullptr;
    try {
        return &widgets::alarm_level_lookup(levels_, id.asUInt(), alarms_);
    } catch (const std::out_of_range&) {
        return nullptr;  // an alarm the list does not hold: drawn as no alarm
    }
}

void CGraphStaticWideband::UseLimits(const Json::Value& setup, const Json::Value& alarms,
                                     const r6600::IsoMachineClass* machineClass) {
    // Assigned before the checker is made, since the checker is given the address of alarms_.
    // Anything but an array, such as the null value passed without a project, selects the
    // defaults. levels_ belongs to the former list and is emptied with it. The buffer must not be
    // null here.
    alarms_ = alarms.isArray() ? alarms : r6600::make_default_alarms();
    levels_.clear();
    checker_ = make_limits_checker(&setup, 0, buffer->GetTypeParam(), machineClass, &alarms_);
}

CGraphStaticWideband::CGraphStaticWideband() : checker_(std::make_unique<LimitsCheckerNone>()) {
    plot.yAxis.SetRoundRange(true);
}

CGraphStaticWideband::~CGraphStaticWideband() = default;

bool CGraphStaticWideband::HasSettingsDialog() {
    // An overall value brings scale settings that BuildViews applies, so its dialog is offered
    // even without history or time mode.
    return CGraph::HasSettingsDialog() && (historyAllowed || timeMode || overallValue_);
}

bool CGraphStaticWideband::CanZoomInY() {
    return viewValid && plot.yAxis.CanZoom();
}

bool CGraphStaticWideband::CanZoomOutY() {
    return viewValid && CanZoomOutAxis(plot.yAxis);
}

bool CGraphStaticWideband::CanMoveYUp() {
    return viewValid && CanShiftAxisUp(plot.yAxis);
}

bool CGraphStaticWideband::CanMoveYDown() {
    return viewValid && CanShiftAxisDown(plot.yAxis);
}

void CGraphStaticWideband::ZoomInY() {
    plot.yAxis.ZoomInAt(atReadingTime_.nearest);
}

void CGraphStaticWideband::ZoomOutY() {
    plot.yAxis.ZoomOutAt(atReadingTime_.nearest);
}

void CGraphStaticWideband::MoveYUp(int32_t) {
    plot.yAxis.ShiftUp();
}

void CGraphStaticWideband::MoveYDown(int32_t) {
    plot.yAxis.ShiftDown();
}

void CGraphStaticWideband::ClearLinks() {
    CGraphStatic::ClearLinks();
    // Left set, it would let DrawValueView lock and read a graph that is no longer linked.
    partner_ = nullptr;
}

double CGraphStaticWideband::CurrentValue() const {
    const auto* b = dynamic_cast<const r6600::DataBufferStatic*>(buffer);
    return b != nullptr ? b->value : INVALID_VALUE;
}

double CGraphStaticWideband::CurrentMinimum() const {
    const auto* b = dynamic_cast<const r6600::DataBufferStatic*>(buffer);
    // For this graph spare1 carries the minimum and spare2, read in CurrentMaximum, the maximum.
    return b != nullptr ? b->spare1 : INVALID_VALUE;
}

double CGraphStaticWideband::CurrentMaximum() const {
    const auto* b = dynamic_cast<const r6600::DataBufferStatic*>(buffer);
    return b != nullptr ? b->spare2 : INVALID_VALUE;
}

// --- Configuration ------------------------------------------------------------------------

void CGraphStaticWideband::ConfigureFromMeasurement() {
    CGraphStatic::ConfigureFromMeasurement();
    if (buffer == nullptr)
        return;
    const int32_t type = buffer->GetTypeParam().GetEffectiveType();
    // Types 20 and 21 set both flags, type 1 only the first, other types neither. BuildViews
    // chooses axis scale, factor and reference conversion by them.
    overallValue_ = type == 1 || type == 20 || type == 21;
    soundLevel_ = type == 20 || type == 21;
    reference_ = dynamic_cast<const r6600::ReferenceValue*>(buffer->GetLoadedReference());
    if (GetHost() != nullptr) {
        // The cell's limits name the alarm levels of its project (the defaults without one);
        // ISO zones follow the machine class of the measured channel when it has one (group
        // 0 is "not defined": the limits' own class then applies).
        const r6600::ProjectAnalyser* project = buffer->GetProject();
        r6600::IsoMachineClass machineClass;
        const bool known =
            instrument().GetIsoClassOfDefinition(buffer->GetTypeParam(), machineClass) &&
            machineClass.IsValid();
        UseLimits(buffer->GetReference(), project != nullptr ? project->GetAlarms() : Json::Value(),
                  known ? &machineClass : nullptr);
    } else {
        checker_ = std::make_unique<LimitsCheckerNone>();
    }
}

void CGraphStaticWideband::BuildViews() {
    CGraphStatic::BuildViews();
    // Clearing the flag makes the next trend drawing compute the table anew; its old cells were
    // formatted with the former axis settings.
    statistics_.Clear();
    statisticsFilled_ = false;
    if (buffer == nullptr)
        return;
    const r6600::DataCellTypeParam& p = buffer->GetTypeParam();
    const r6600::DataCellGraphSettings& s = Settings();
    Axe& y = plot.yAxis;
    y.SetRangeMode(s.scaleMode == Axe::kFixedRange ? Axe::kFixedRange : Axe::kDefaultRange);
    // The axis is set up before the legend, whose values pass through Displayed with it. A value
    // that is not an overall one gets a linear axis with factor 1, whatever the settings' scale
    // is.
    if (!overallValue_) {
        y.SetFactor(1.0);
        y.SetDbSpan(100.0);
        y.SetScale(Axe::kLinear, false);
    } else {
        double factor = 1.0;
        if (!soundLevel_ && p.IsDetectType3or4())
            yUnitText.clear();
        if (soundLevel_)
            factor = r6600::detection_factor(s.GetModeOr(0), 3);
        y.SetFactor(factor);
        y.SetDbSpan(s.rangeDb);
        y.SetScale(s.axeY, false);
        if (const r6600::Unit* unit = p.GetUnitPtr(); unit != nullptr && unit->GetType() != 0)
            y.SetDbReference(r6600::db_reference(*unit));
    }

    statisticsTable.Clear();
    // Cleared so that the percentages and the reference line of a former measurement do not
    // survive when the rows below are skipped.
    limitDisplay_ = INVALID_VALUE;
    referenceLevel_ = INVALID_VALUE;
    referenceDisplay_ = INVALID_VALUE;
    // Outside the route module, the limit's row appears only together with a reference.
    if (CurrentModuleId.load() == kModuleRoute || reference_ != nullptr) {
        const r6600::LimitRecord& limit = buffer->GetLimitRecord();
        if (limit.IsActive()) {
            limitDisplay_ = Displayed(y, limit.level);
            AddLegendRow(L"L", format_value_precision(limitDisplay_), yUnitText, limit.status);
        }
        if (reference_ != nullptr) {
            double level = reference_->value;
            const r6600::Unit* refUnit = reference_->typeParam.GetUnitPtr();
            // An older sound level record holds dB and is first made linear in the reference's own
            // unit: 40 dB gives 10^(40/20) = 100 times the dB reference. This has to precede the
            // unit conversion, which would otherwise be given a logarithmic number.
            if (reference_->header.Get<int32_t>(kOffsetNative) == 0 && soundLevel_ &&
                refUnit != nullptr)
                level = std::pow(10.0, level / 20.0) * r6600::db_reference(*refUnit);
            r6600::convert_value_in_place(level, refUnit, p.GetUnitPtr());
            // The raw level feeds the trend's range and reference line, the displayed one the
            // legend and the percentages.
            referenceLevel_ = level;
            referenceDisplay_ = Displayed(y, level);
            AddLegendRow(L"R", format_value_precision(referenceDisplay_), yUnitText,
                         uint32_t(reference_->header.GetStatus()));
        }
    }
    statisticsTable.Layout();
    trendFeedback.SetAxes(&plot.xAxis);
    ordinateFeedback.SetAxes(&plot.yAxis);
}

void CGraphStaticWideband::PullNewData() {
    // Reset before the early return, so that an invalid reading does not keep the alarm of the
    // previous one.
    limitState_ = LimitBand();
    RefreshReadingTexts();
    if (buffer == nullptr || !buffer->IsDataValid())
        return;
    const double v = CurrentValue();
    if (has_value(v))
        limitState_ = checker_->Evaluate(v, buffer->GetHeader().GetSpeed(), {});
}

void CGraphStaticWideband::UpdateHeaderValue() {
    if (buffer == nullptr)
        return;
    if ((uint32_t(buffer->GetHeader().GetStatus()) & kOverloadBits) != 0) {
        valueText = fmt::sprintf(L"- %s", yUnitText);
        // Cleared along with the number, or the panel would show the previous reading's
        // percentages beside the dash.
        limitPercentText_.clear();
        return;
    }
    // Displayed values are compared with displayed levels, which BuildViews converted with the
    // same axis. With v = 12, a limit of 10 and a reference of 8 the text becomes [L+20%, R+50%]
    // after a leading space; a missing level drops its part.
    const double v = Displayed(plot.yAxis, CurrentValue());
    std::wstring parts;
    const auto add = [&](const wchar_t* label, double level) {
        if (!has_value(level))
            return;
        if (!parts.empty())
            parts += L", ";
        parts += label + percent_of_level(v, level);
    };
    add(L"L", limitDisplay_);
    add(L"R", referenceDisplay_);
    limitPercentText_ = parts.empty() ? std::wstring() : L" [" + parts + L"]";
    valueText = JoinWithSpace(format_value_precision(v), yUnitText);
}

// --- Layout and drawing -------------------------------------------------------------------

void CGraphStaticWideband::LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                                      int32_t headerHeight) {
    CGraphStatic::LayoutPlot(left, right, top, bottom, headerHeight);
    plot.SetArea(gfx::Rect(left, top, right, dateLine), 1, true);
}

void CGraphStaticWideband::DrawPlot(gfx::DrawContext& dc) {
    CGraphStatic::DrawPlot(dc);
    if (const r6600::TrendRowStore* store = VisibleTrend())
        DrawTrendView(dc, *store);
    else
        DrawValueView(dc);
}

void CGraphStaticWideband::DrawTrendView(gfx::DrawContext& dc, const r6600::TrendRowStore& store) {
    InstallTrendClickView(&plot);
    viewValid = true;
    const double* values = store.GetRowValues(0);
    atReadingTime_ = ValueAtReadingTime(values, &store);
    ApplyTimeAxisRange(plot);
    ApplyValueRange(plot, store.GetRowMinimum(0), store.GetRowMaximum(0), reference_ != nullptr,
                    referenceLevel_);
    const ColorSet& style = channelColours.empty() ? plot::signal_general_style()
                                                   : *channelColours[0];
    // The curve gets only a pointer to this local, so it has to live until DrawTimeTrend returns.
    LimitsClassifier limits(*this, *checker_, style, buffer->GetHeader().GetSpeed());
    TrendCurve curve;
    curve.seconds = store.GetSecondsValues();
    curve.values = values;
    curve.marks = store.GetMarkValues();
    curve.note = store.text;
    curve.base = store.GetReferenceTime();
    curve.style = &style;
    curve.unitText = yUnitText;
    curve.currentValue = atReadingTime_.nearest;
    // A loaded reference can still lack a usable level; no line is requested then.
    curve.hasReference = reference_ != nullptr && has_value(referenceLevel_);
    curve.referenceValue = referenceLevel_;
    curve.limits = &limits;
    DrawTimeTrend(dc, plot, curve);
    ShowReadoutValue(dc, plot, atReadingTime_.exact, L"Y");
    if (Settings().statisticsTable != 0 && CanShowStatisticsTable()) {
        // Filled once and kept until BuildViews clears it, so repeated drawings do not walk the
        // row again. An empty store leaves the flag false: no table is drawn and the next drawing
        // tries again.
        if (!statisticsFilled_)
            FillStatistics(store);
        if (statisticsFilled_) {
            gfx::Rect r = plot.plotRect;
            r.top = plot.areaRect.top + plot.lineHeight + 1;
            r.bottom = plot.plotRect.bottom - plot::AxisTextHeight();
            // The previous pen and brush are put back after the table, because the status and date
            // texts are drawn with the same context.
            const gfx::PenPtr oldPen = dc.SelectPen(plot::axes_pen());
            const gfx::BrushPtr oldBrush =
                dc.SelectBrush(gfx::Brush::Create(plot::background_colour()));
            statistics_.Draw(dc, r);
            dc.SelectBrush(oldBrush);
            dc.SelectPen(oldPen);
        }
    }
    DrawStatusMessageBelow(dc, plot);
    DrawDateTexts(dc, plot);
}

// Works in two passes, as the mean absolute deviation needs the finished mean. For the values 2, 4
// and 9 the mean is 5, the deviation (3 + 1 + 4) / 3 = 2.67 and the range 7.
void CGraphStaticWideband::FillStatistics(const r6600::TrendRowStore& store) {
    const uint32_t n = store.GetEntryCount();
    const double* x = store.GetRowValues(0);
    // Needed before x[0] seeds the extremes and before the divisions by n.
    if (n == 0 || x == nullptr)
        return;
    double sum = 0.0;
    double lo = x[0];
    double hi = x[0];
    for (uint32_t i = 0; i < n; ++i) {
        sum += x[i];
        lo = std::min(lo, x[i]);
        hi = std::max(hi, x[i]);
    }
    const double m = sum / n;
    double deviation = 0.0;
    for (uint32_t i = 0; i < n; ++i)
        deviation += std::fabs(x[i] - m);
    const double s = deviation / n;
    const double range = std::fabs(hi - lo);

    statistics_.Setup(6, 3, plot::axis_font().get());
    const wchar_t* labels[6] = {L"n", L"EX", L"\u03C3", L"Xmax", L"Xmin", L"Xmax-Xmin"};
    const double shown[5] = {m, s, hi, lo, range};
    const Axe& y = plot.yAxis;
    for (int row = 0; row < 6; ++row)
        statistics_.SetCell(labels[row], row, 0, true);
    // The count is an integer and bypasses the axis conversion, which is why shown starts at row 1
    // and is read with row - 1.
    statistics_.SetCell(format_int(int32_t(n)), 0, 1, true);
    for (int row = 1; row < 6; ++row)
        statistics_.SetCell(format_value_precision(Displayed(y, shown[row - 1])), row, 1, true);
    // Shares of the mean of the raw values; a mean of 0 has no shares.
    const double raw[3] = {hi, lo, range};
    // Rows 3 to 5 take their share in the third column, so raw has to keep the order of the last
    // three labels. With a mean of 5, the values 9, 2 and 7 give 180, 40 and 140 percent. Dividing
    // by the mean's magnitude keeps the sign of the value itself.
    for (int k = 0; k < 3; ++k) {
        const std::wstring share =
            m != 0.0 ? format_value_precision(raw[k] / std::fabs(m) * 100.0) + r6600::kPercentSign
                     : format_value_precision(INVALID_VALUE);
        statistics_.SetCell(share, 3 + k, 2, true);
    }
    statisticsFilled_ = true;
}

void CGraphStaticWideband::DrawValueView(gfx::DrawContext& dc) {
    if (!CheckValueReading(dc))
        return;
    UpdateHeaderValue();
    const bool overloaded = (uint32_t(buffer->GetHeader().GetStatus()) & kOverloadBits) != 0;
    const std::wstring number =
        overloaded ? std::wstring(L"-")
                   : format_value_precision(Displayed(plot.yAxis, CurrentValue()));
    ValuePanelStatus status;
    // limitState_ dates from PullNewData. Without a matching level the status keeps its defaults;
    // otherwise it points to limitStyle_, a member that outlives the panel call.
    if (const widgets::AlarmLevel* level = LevelOf(limitState_)) {
        limitStyle_.Set(level->colour);
        status.style = &limitStyle_;
        status.upperText = limitState_.rangeText;
        status.lowerText = limitState_.description;
    }
    const r6600::DataCellTypeParam& p = buffer->GetTypeParam();
    const uint32_t* averages = p.GetAveragesPtr();
    // Minimum and maximum are asked for when at least two averages are set, so a count of 1 does
    // not qualify, or when the type itself is a min/max one. The pointer is tested before it is
    // read.
    const bool minMax = (p.CanAverage() && averages != nullptr && *averages >= 2) || p.IsMinMax();
    plot.DrawValuePanel(dc, number, yUnitText, statisticsTable, status, limitPercentText_,
                        Displayed(plot.yAxis, CurrentMinimum()),
                        Displayed(plot.yAxis, CurrentMaximum()), timeMode, minMax);
    if (partner_ != nullptr && partner_->GetBuffer() != nullptr) {
        // The validity test and the read of the partner's value share this lock, so both see the
        // same reading.
        GraphBufferLock lock(*partner_);
        if (partner_->GetBuffer()->IsDataValid()) {
            // The root of the sum of squares is formed from raw values and converted afterwards: 3
            // and 4 give 5. On a dB axis, combining converted values would give a different
            // result. Both values must be in the same unit, as the partner's is used unconverted.
            const double a = CurrentValue();
            const double b = partner_->CurrentValue();
            const std::wstring sum = JoinWithSpace(
                format_value_precision(Displayed(plot.yAxis, std::sqrt(a * a + b * b))),
                yUnitText);
            const gfx::FontPtr oldFont = dc.SelectFont(plot::title_font());
            const gfx::Colour oldColour =
                dc.SetTextColor(plot_style().GraphColors[14]);  // the legend colour
            plot.DrawHeaderTextRight(dc, sum, 2);
            dc.SetTextColor(oldColour);
            dc.SelectFont(oldFont);
        }
    }
    DrawStatusMessageBelow(dc, plot);
}
