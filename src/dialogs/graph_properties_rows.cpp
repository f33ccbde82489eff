// The row sets of the graph properties dialog by graph kind. BuildRows runs on every rebuild,
// so the adjustments it makes to the copy (view synchronisation, the aps view, the order
// spectrum's output, the width-cursor delta and the cursor clamp) apply again after each
// change.

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <array>

#include "core/app_constants.h"
#include "dialogs/graph_properties_dlg.h"
#include "texts/bearing_texts.h"
#include "texts/common_texts.h"
#include "texts/enum_setting_texts.h"
#include "texts/global_settings_texts.h"
#include "texts/graph_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/number_texts.h"
#include "texts/setting_texts.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "texts/view_setting_texts.h"

using r6600::DataType;

namespace {

// Units of row 160's dB text (GraphPropertiesDlg::AxeYUnitText).
constexpr int kValueUnitReference = 0;
constexpr int kOwnAxeReference = 1;
constexpr int kNoReference = 2;

}  // namespace

void GraphPropertiesDlg::BuildRows() {
    scaleDetect_ = nullptr;
    scaleAxeY_ = nullptr;
    if (dataType_ == r6600::DataTypeDensity) {
        AddScaleRows(false, nullptr, nullptr, false);
        AddScaleRows(false, nullptr, nullptr, true);
        return;
    }
    switch (effectiveType_) {
        case r6600::DataTypeWideband:
            AddOverallRows();
            break;
        case r6600::DataTypeTime:
        case r6600::DataTypeQvmxTime:
        case r6600::DataTypeDemodTime:
        case r6600::DataTypeQvmxDemodTime:
            AddTimeRows(true);
            AddPeriodRows(true, true);
            break;
        case r6600::DataTypeOrbit:
            AddTimeRows(false);
            AddFieldRow(texts::GraphPropertiesDlg().View,
                        orbit_view_text(dataType_, &settings_.orbitView), kOrbitView,
                        settings_.orbitView);
            AddFieldRow(texts::GraphPropertiesDlg().PrimaryCursor,
                        primary_cursor_axis_text(&settings_.primaryCursor,
                                                 settings_.orbitView == 1 ? 1 : 0),
                        kPrimaryCursor, settings_.primaryCursor);
            AddPeriodRows(true, false);
            break;
        case r6600::DataTypeSpec:
        case r6600::DataTypeDemodSpec:
        case r6600::DataTypeOrderSpectrum:
        case r6600::DataTypeQvmxSpec:
        case r6600::DataTypeQvmxDemodSpec:
            AddSpectrumRows();
            break;
        case r6600::DataTypeSpeed:
        case r6600::DataTypeDemodWideband:
        case r6600::DataTypeDc:
        case r6600::DataTypeSmax:
        case r6600::DataTypeIrTemperature:
        case r6600::DataTypeUltrasound:
        case r6600::DataTypeQvmxWideband:
        case r6600::DataTypeQvmxDemodWideband:
            AddScalarRows();
            break;
        case r6600::DataTypeOrders:
            AddOrdersRows();
            break;
        case r6600::DataTypeAps:
            AddApsRows(true);
            break;
        case r6600::DataTypeComplexSmax:
            AddApsRows(false);
            break;
        case r6600::DataTypeFresp:
            AddFrespRows();
            break;
        case r6600::DataTypeCenterLine:
            AddCentreLineRows();
            break;
        case r6600::DataTypeOctaveSpectrum:
            AddOctaveRows();
            break;
        case r6600::DataTypeSoundLevel:
        case r6600::DataTypeEqSoundLevel:
            AddSoundLevelRows();
            break;
        case r6600::DataTypeCepstrum:
            AddCepstrumRows();
            break;
        case r6600::DataTypePhaseShift:
            AddPhaseShiftRows();
            break;
        case r6600::DataTypeFilteredOrbit:
            AddFilteredOrbitRows();
            break;
        default:
            break;  // only "Save"
    }
}

// --- Single rows and row groups ---------------------------------------------------------------

void GraphPropertiesDlg::AddScaleRows(bool trendOnly, int32_t* detect, int32_t* axeY,
                                      bool xScale) {
    scaleDetect_ = detect;
    scaleAxeY_ = axeY;
    if (trendOnly && !trendView_)
        return;
    const auto value = [this](int32_t mode, double v) {
        return mode == 2 ? FormatScaleValue(v) : scale_mode_text(&mode);
    };
    if (!xScale) {
        AddFieldRow(ScaleLabel(false, false), value(settings_.scaleMode, settings_.scaleValue),
                    kScale, settings_.scaleMode);
        return;
    }
    AddFieldRow(ScaleLabel(true, false), value(settings_.xScaleMinMode, settings_.xScaleMin),
                kXScaleMin, settings_.xScaleMinMode);
    AddFieldRow(ScaleLabel(true, true), value(settings_.xScaleMaxMode, settings_.xScaleMax),
                kXScaleMax, settings_.xScaleMaxMode);
}

void GraphPropertiesDlg::AddAxisScaleRow() {
    std::wstring value;
    if (settings_.scaleMode == 2) {
        const double shown = axis_display_value(ownAxe_, settings_.scaleValue);
        value = double_param_text(&shown);
    } else {
        value = scale_mode_text(&settings_.scaleMode);
    }
    AddFieldRow(AxisScaleLabel(), value, kAxisScale, settings_.scaleMode);
}

void GraphPropertiesDlg::AddCursorPositionRow() {
    if (labels_.empty() && xAxe_ == nullptr)
        return;
    AddFieldRow(fmt::sprintf(r6600::kLabelWithUnitFormat,
                             texts::GraphPropertiesDlg().CursorPosition, xUnitText_),
                CursorValueText(), kCursorPosition, cursor_);
}

void GraphPropertiesDlg::AddDeltaXRow(bool enabled) {
    if (xAxe_ == nullptr)
        return;
    AddFieldRow(fmt::sprintf(r6600::kLabelWithUnitFormat, texts::Graph().DeltaX, xUnitText_),
                format_fixed4(double(delta_) * xAxe_->GetFactor()), kDeltaX, delta_, enabled);
}

void GraphPropertiesDlg::AddSecondCursorRow() {
    if (secondAxe_ == nullptr)
        return;
    AddFieldRow(fmt::sprintf(r6600::kLabelWithUnitFormat,
                             texts::GraphPropertiesDlg().CursorPosition, secondUnitText_),
                AxeValueText(secondAxe_, second_), kSecondCursor, second_);
}

void GraphPropertiesDlg::AddDisplayRow() {
    if (trendView_)
        return;
    AddFieldRow(texts::GraphPropertiesDlg().Display, display_mode_text(&settings_.display),
                kDisplay, settings_.display);
}

void GraphPropertiesDlg::AddDetectRow() {
    AddFieldRow(texts::MeasDlg().Detect, detection_mode_text(&settings_.detectType), kDetectType,
                settings_.detectType);
}

void GraphPropertiesDlg::AddGraphUnitRow() {
    const bool same = settings_.graphUnit.GetType() == r6600::kUnitTypeEmpty;
    const std::wstring unit = same && valueUnit_ ? valueUnit_->GetText() : std::wstring();
    AddFieldRow(texts::GraphPropertiesDlg().GraphUnit, GraphUnitText(), kGraphUnit,
                settings_.graphUnit, true, unit);
}

void GraphPropertiesDlg::AddStatisticsTableRow() {
    if (!trendView_)
        return;
    switch (dataType_) {
        case r6600::DataTypeWideband:
        case r6600::DataTypeSpeed:
        case r6600::DataTypeDemodWideband:
        case r6600::DataTypeDc:
        case r6600::DataTypeSmax:
            AddOnOffRow(texts::GraphPropertiesDlg().StatisticsTable, kStatisticsTable,
                        settings_.statisticsTable, statisticsAllowed_);
            break;
        default:
            break;
    }
}

void GraphPropertiesDlg::AddOnOffRow(const std::wstring& label, int id, uint8_t& field,
                                     bool enabled) {
    AddFieldRow(label, on_off_text(&field), id, field, enabled);
}

void GraphPropertiesDlg::AddPeriodRows(bool speed, bool bearings) {
    const texts::GraphPropertiesDlgSection& t = texts::GraphPropertiesDlg();
    std::array<uint8_t, 5>& lines = settings_.periodLines;
    if (speed)
        AddOnOffRow(t.SpeedPeriod, kSpeedPeriod, lines[0]);
    if (!bearings)
        return;
    const bool defined = BearingDefined();
    const std::wstring* labels[] = {&t.FTFPeriod, &t.BSF2Period, &t.BPFOPeriod, &t.BPFIPeriod};
    for (size_t k = 1; k < 5; ++k)
        AddOnOffRow(*labels[k - 1], kSpeedPeriod + int(k), lines[k], defined || lines[k] != 0);
}

void GraphPropertiesDlg::AddAxeYRow(int unitTextKind) {
    AddFieldRow(texts::GraphPropertiesDlg().AxeY, enum3_param_text(&settings_.axeY), kAxeY,
                settings_.axeY, true, AxeYUnitText(unitTextKind));
}

void GraphPropertiesDlg::AddRangeDbRow() {
    AddFieldRow(texts::GraphPropertiesDlg().RangeDb, double_param_text(&settings_.rangeDb),
                kRangeDb, settings_.rangeDb);
}

void GraphPropertiesDlg::PrepareWidthCursor(bool widthCursor, bool deltaCursor) {
    if (widthCursor) {
        // Without a speed the samples per period may be 0: the width then starts at 1.
        if (delta_ < 1)
            delta_ = samplesPerPeriod_ >= 1 ? samplesPerPeriod_ : 1;
        delta_ = std::clamp(delta_, 1, std::max(deltaMax_, 1));
    }
    const int64_t top = int64_t(cursorMax_) - (deltaCursor ? int64_t(delta_) : 0);
    const int64_t high = std::max(int64_t(cursorMin_), top);
    cursor_ = int32_t(std::clamp(int64_t(cursor_), int64_t(cursorMin_), high));
}

void GraphPropertiesDlg::AddTimeRows(bool view) {
    const texts::GraphPropertiesDlgSection& t = texts::GraphPropertiesDlg();
    const bool width = settings_.IsSecondModeOneOrTwo();
    PrepareWidthCursor(width, settings_.timeCursor == 2);
    AddCursorPositionRow();
    AddDeltaXRow(width);
    AddScaleRows(false, nullptr, nullptr, false);
    AddFieldRow(t.CursorType, graph_cursor_type_text(&settings_.timeCursor), kTimeCursor,
                settings_.timeCursor);
    if (view)
        AddFieldRow(t.View, time_view_text(&settings_.timeView), kTimeView, settings_.timeView);
    AddFieldRow(t.TimeAxeUnit, time_axis_unit_text(&settings_.timeAxeUnit), kTimeAxeUnit,
                settings_.timeAxeUnit);
}

void GraphPropertiesDlg::AddApsRows(bool detect) {
    if (settings_.apsView == 0)
        settings_.apsView = 1;
    const auto view = [this] {
        AddFieldRow(texts::GraphPropertiesDlg().View, aps_view_text(&settings_.apsView), kApsView,
                    settings_.apsView);
    };
    if (!trendView_) {
        if (trendCapable_)
            AddDisplayRow();
        if (settings_.display == 1) {
            AddScaleRows(false, nullptr, nullptr, false);
            view();
        }
    } else {
        AddScaleRows(true, nullptr, nullptr, false);
        view();
    }
    if (detect)
        AddDetectRow();
}

// --- Row sets ------------------------------------------------------------------------------

void GraphPropertiesDlg::AddOverallRows() {
    if (!trendView_) {
        if (trendCapable_) {
            AddDisplayRow();
            if (settings_.display == 1)
                AddScaleRows(false, nullptr, &settings_.axeY, false);
        }
    } else {
        AddScaleRows(true, nullptr, &settings_.axeY, false);
        AddStatisticsTableRow();
    }
    AddAxeYRow(kValueUnitReference);
    if (trendView_ && settings_.axeY != 0)
        AddRangeDbRow();
}

void GraphPropertiesDlg::AddSpectrumRows() {
    const texts::GraphPropertiesDlgSection& t = texts::GraphPropertiesDlg();
    const bool timeView = !trendView_ && settings_.actualView == 1;
    cell_.graphSettings = settings_;
    if (timeView)
        ownAxe_.SetupSymmetricAxis(cell_);
    else
        ownAxe_.SetupAmplitudeAxis(cell_);

    if (!trendView_) {
        if (settings_.actualView == 0)
            settings_.trendView = 0;
        else if (settings_.actualView == 2)
            settings_.trendView = 3;
    } else {
        if (settings_.trendView == 0)
            settings_.actualView = 0;
        else if (settings_.trendView == 3)
            settings_.actualView = 2;
    }

    if (timeView) {
        AddSecondCursorRow();
    } else {
        const bool width = settings_.IsFirstModeTwoOrThree();
        PrepareWidthCursor(width, settings_.spectrumCursor == 3);
        AddCursorPositionRow();
        AddDeltaXRow(width);
    }
    AddAxisScaleRow();
    if (!trendView_)
        AddFieldRow(t.View, spectrum_view_short_text(&settings_.actualView), kActualView,
                    settings_.actualView);
    else
        AddFieldRow(t.View, spectrum_view_text(&settings_.trendView), kTrendView,
                    settings_.trendView);
    if (!timeView)
        AddGraphUnitRow();

    const bool amplitude = trendView_ ? settings_.trendView != 3 : settings_.actualView == 0;
    if (amplitude) {
        if (dataType_ == r6600::DataTypeOrderSpectrum)
            settings_.NormaliseBinaryMode();
        AddFieldRow(t.FftOutput, spectrum_kind_text(&settings_.fftOutput), kFftOutput,
                    settings_.fftOutput);
        if (!IsTwoSided())
            AddFieldRow(t.AxeX, enum3_param_text(&settings_.axeX), kAxeX, settings_.axeX);
        if (!(trendView_ && settings_.trendView == 2))
            AddAxeYRow(kOwnAxeReference);
        if (settings_.axeY != 0 || (trendView_ && settings_.trendView == 2))
            AddRangeDbRow();
    }
    if (!timeView)
        AddFieldRow(t.CursorType, cursor_type_text(&settings_.spectrumCursor), kSpectrumCursor,
                    settings_.spectrumCursor);
    if (trendView_) {
        if (settings_.trendView == 1 || settings_.trendView == 2)
            AddFieldRow(t.AxeZ, axis_z_text(&settings_.axeZ), kAxeZ, settings_.axeZ);
        if (settings_.trendView == 1)
            AddFieldRow(t.OrderZ, order_z_text(&settings_.orderZ), kOrderZ, settings_.orderZ);
    }
    if (amplitude) {
        AddDetectRow();
        AddOnOffRow(texts::GlobalDlg().PeakList, kPeakList, settings_.peakList);
        if (!IsTwoSided()) {
            if (!params_.IsEnvelope() && params_.GetQvmxFsPtr() == nullptr)
                AddOnOffRow(t.SynchTable, kSynchTable, settings_.synchTable);
            AddOnOffRow(texts::BearingSettingsDlg().BearingFaults, kBearingFaults,
                        settings_.bearingFaults, BearingDefined() || settings_.bearingFaults != 0);
        }
        AddFieldRow(t.GraphLines, enum2_param_text(&settings_.graphLines), kGraphLines,
                    settings_.graphLines);
    }
}

void GraphPropertiesDlg::AddScalarRows() {
    if (!trendView_) {
        AddDisplayRow();
        if (settings_.display == 1)
            AddScaleRows(false, nullptr, nullptr, false);
    } else {
        AddScaleRows(true, nullptr, nullptr, false);
        AddStatisticsTableRow();
    }
}

void GraphPropertiesDlg::AddOrdersRows() {
    AddScaleRows(false, &settings_.detectType, nullptr, false);
    if (trendView_ || trendCapable_)
        AddFieldRow(texts::GraphPropertiesDlg().View, aps_view_text(&settings_.apsView), kApsView,
                    settings_.apsView);
    AddDetectRow();
    AddOnOffRow(texts::GraphPropertiesDlg().OrdaTable, kOrdaTable, settings_.ordaTable,
                !trendView_ || settings_.apsView == 0);
}

void GraphPropertiesDlg::AddFrespRows() {
    const texts::GraphPropertiesDlgSection& t = texts::GraphPropertiesDlg();
    const int32_t view = settings_.frespView;
    if (view == 6)
        AddSecondCursorRow();
    else
        AddCursorPositionRow();
    AddScaleRows(false, nullptr, &settings_.axeY, false);
    AddFieldRow(t.View, fresp_view_text(&settings_.frespView), kFrespView, settings_.frespView);
    if (view != 6) {
        AddFieldRow(t.AxeX, enum3_param_text(&settings_.axeX), kAxeX, settings_.axeX);
        AddAxeYRow(kNoReference);
        if (settings_.axeY != 0)
            AddRangeDbRow();
        AddFieldRow(t.PrimaryCursor,
                    primary_cursor_value_text(&settings_.primaryCursor, view == 1 ? 1 : 0),
                    kPrimaryCursor, settings_.primaryCursor);
    }
    if (view == 7)
        AddDetectRow();
    if (frfBuffer_ && FrfRelatesMotionToForce())
        AddFieldRow(t.FrfFormat, frf_kind_text(&settings_.frfFormat), kFrfFormat,
                    settings_.frfFormat);
    if (view == 0 || view == 3)
        AddFieldRow(t.GraphLines, graph_lines_text(&settings_.frfGraphLines), kFrfGraphLines,
                    settings_.frfGraphLines);
    else if (view == 7)
        AddFieldRow(t.GraphLines, enum2_param_text(&settings_.graphLines), kGraphLines,
                    settings_.graphLines);

    std::vector<int32_t>& list = settings_.tablePositions;
    for (size_t n = 0; n < list.size(); ++n)
        AddFieldRow(fmt::sprintf(L"Table %d [%s]", int(n + 1), xUnitText_),
                    AxeValueText(xAxe_, list[n]), kTableRow + int(n), list[n]);
    AddPlainRow(fmt::sprintf(L"Table %d [%s]", int(list.size() + 1), xUnitText_),
                texts::Common().off, kTableRow + int(list.size()));
}

void GraphPropertiesDlg::AddCentreLineRows() {
    const auto view = [this] {
        AddFieldRow(texts::GraphPropertiesDlg().View,
                    orbit_view_text(dataType_, &settings_.orbitView), kOrbitView,
                    settings_.orbitView);
    };
    if (!trendView_) {
        AddDisplayRow();
        if (settings_.display == 1) {
            AddScaleRows(false, nullptr, nullptr, false);
            view();
        }
    } else {
        AddScaleRows(true, nullptr, nullptr, false);
        view();
    }
}

void GraphPropertiesDlg::AddOctaveRows() {
    AddCursorPositionRow();
    AddScaleRows(false, &settings_.detectType, &settings_.axeY, false);
    AddAxeYRow(kValueUnitReference);
    if (settings_.axeY != 0)
        AddRangeDbRow();
    if (settings_.axeY != 2)
        AddDetectRow();
}

void GraphPropertiesDlg::AddSoundLevelRows() {
    const auto scale = [this] {
        AddScaleRows(false, &settings_.detectType, &settings_.axeY, false);
    };
    if (trendView_) {
        scale();
        AddAxeYRow(kValueUnitReference);
        if (settings_.axeY != 0)
            AddRangeDbRow();
        if (settings_.axeY != 2)
            AddDetectRow();
        AddStatisticsTableRow();
        return;
    }
    if (trendCapable_) {
        AddDisplayRow();
        if (settings_.display == 1) {
            scale();
            AddAxeYRow(kValueUnitReference);
            if (settings_.axeY != 0)
                AddRangeDbRow();
        } else {
            AddAxeYRow(kValueUnitReference);
        }
    } else {
        AddAxeYRow(kValueUnitReference);
    }
    if (settings_.axeY != 2)
        AddDetectRow();
}

void GraphPropertiesDlg::AddCepstrumRows() {
    const bool width = settings_.IsSecondModeOneOrTwo();
    PrepareWidthCursor(width, settings_.timeCursor == 2);
    AddCursorPositionRow();
    AddDeltaXRow(width);
    AddScaleRows(false, nullptr, nullptr, false);
    AddFieldRow(texts::GraphPropertiesDlg().CursorType,
                graph_cursor_type_text(&settings_.timeCursor), kTimeCursor, settings_.timeCursor);
    AddPeriodRows(true, true);
}

void GraphPropertiesDlg::AddPhaseShiftRows() {
    const auto view = [this] {
        AddFieldRow(texts::GraphPropertiesDlg().View,
                    phase_shift_view_text(&settings_.phaseShiftView), kPhaseShiftView,
                    settings_.phaseShiftView);
    };
    if (!trendView_) {
        if (trendCapable_)
            AddDisplayRow();
        if (settings_.display == 1) {
            AddScaleRows(false, nullptr, nullptr, false);
            view();
        }
    } else {
        AddScaleRows(true, nullptr, nullptr, false);
        view();
    }
}

void GraphPropertiesDlg::AddFilteredOrbitRows() {
    const texts::GraphPropertiesDlgSection& t = texts::GraphPropertiesDlg();
    AddScaleRows(false, settings_.fOrbitView == 1 ? &settings_.detectType : nullptr, nullptr,
                 false);
    AddFieldRow(t.View, orbit_or_orders_view_text(&settings_.fOrbitView), kFOrbitView,
                settings_.fOrbitView);
    if (settings_.fOrbitView == 1) {
        AddDetectRow();
        return;
    }
    if (settings_.fOrbitView != 0)
        return;
    const r6600::OrdersParam* orders = params_.GetOrderParamsPtr();
    if (orders == nullptr)
        return;
    for (int k = 0; k <= 10; ++k) {
        const bool shown = k == 0 ? orders->halfOrders : k <= int(orders->highestOrder);
        if (!shown)
            continue;
        AddOnOffRow(t.Order + L" " + format_int_or_half(k), kOrder,
                    settings_.orderFlags[size_t(k)]);
    }
}
