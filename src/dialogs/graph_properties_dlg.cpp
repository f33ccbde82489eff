// The graph properties dialog: loading, the option lists, typed values, chosen options and
// the scale conversions. The row sets by graph kind are in graph_properties_rows.cpp.

#include "dialogs/graph_properties_dlg.h"

#include <fmt/format.h>
#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "instrument/instrument.h"
#include "core/definitions.h"
#include "dialogs/ac_point_dialog.h"
#include "graphs/graph_settings_dialog.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_frf.h"
#include "system/stream_number.h"
#include "texts/common_texts.h"
#include "texts/composite_names.h"
#include "texts/enum_setting_texts.h"
#include "texts/graph_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/number_texts.h"
#include "texts/setting_texts.h"
#include "texts/unit_texts.h"
#include "texts/value_settings.h"
#include "texts/view_setting_texts.h"
#include "widgets/msg_dlg.h"

namespace {

// The number a typed text starts with; 0 when it starts with none.
double leading_number(const std::wstring& text) {
    return read_stream_float<double>(text).value_or(0.0);
}

// A finite coordinate clamped in double to [low, high] (high below low counts as low), then
// rounded half away from zero; none for NaN and the infinities.
std::optional<int32_t> clamped_index(double v, double low, double high) {
    // This test has to come first: std::clamp passes a NaN through, and converting it to int32_t
    // would be undefined.
    if (!std::isfinite(v))
        return std::nullopt;
    // std::clamp requires low <= high, hence the inner max. The limits are whole numbers, so
    // rounding afterwards can't leave them: 7.5 within 0 to 10 gives 8, and 12.3 gives 10.
    v = std::clamp(v, low, std::max(low, high));
    return int32_t(std::round(v));
}

// The units the graph unit can be switched to, in the order offered.
constexpr r6600::Unit kGraphUnits[] = {
    r6600::kUnitRpm,        r6600::kUnitHz,          r6600::kUnitCpm,
    r6600::kUnitCps,        r6600::kUnitGAcceleration, r6600::kUnitMPerS2,
    r6600::kUnitMmPerS,     r6600::kUnitMPerS,       r6600::kUnitIps,
    r6600::kUnitMicrometre, r6600::kUnitMillimetre,  r6600::kUnitMil,
    r6600::kUnitCelsius,    r6600::kUnitFahrenheit,  r6600::kUnitKelvin,
    r6600::kUnitNewton,     r6600::kUnitPascal,      r6600::kUnitWatt,
    r6600::kUnitMilliampere, r6600::kUnitAmpere,     r6600::kUnitMillivolt,
    r6600::kUnitVolt,
};

}  // namespace

GraphPropertiesDlg::GraphPropertiesDlg() = default;
GraphPropertiesDlg::~GraphPropertiesDlg() = default;

// --- Loading -------------------------------------------------------------------------------

void GraphPropertiesDlg::Init(const GraphSettingsInput& in) {
    // Both point into settings_, which is replaced below. While they are null, scale values are
    // treated as linear and without a detection factor.
    scaleDetect_ = nullptr;
    scaleAxeY_ = nullptr;
    buffer_ = in.buffer;
    // The definition is fetched first because the channel, both units, the copied cell and the two
    // data types below are taken from it.
    params_ = buffer_->GetTypeParam();
    const uint8_t* first = params_.GetFirstChannelPtr();
    channel_ = first ? *first : 0;
    // Cleared so that a repeated Init can't keep the units of an earlier graph. An empty
    // valueUnit_ makes DbReference return 1.
    xUnit_.reset();
    valueUnit_.reset();
    if (params_.type == r6600::DataTypeDensity) {
        if (const r6600::Unit* u = params_.GetDensityUnitPtr())
            xUnit_ = *u;
    }
    if (const r6600::Unit* u = params_.GetDisplayUnit())
        valueUnit_ = *u;

    statisticsAllowed_ = in.statisticsTableEditable;
    trendView_ = in.trendView;
    allowMax_ = in.arrayPerReading;
    trendCapable_ = in.keepsHistory;
    cell_ = buffer_->GetDataCell();
    // The cell copy is given the same definition the dialog works with, and settings_ is then a
    // separate copy of its graph settings: later edits of settings_ don't change cell_.
    cell_.typeParam = params_;
    settings_ = cell_.graphSettings;
    dataType_ = params_.type;
    effectiveType_ = params_.GetEffectiveType();

    cursor_ = in.cursorIndex;
    cursorMin_ = in.cursorFirst;
    cursorMax_ = in.cursorLast;
    delta_ = std::max(in.cursorStep, 0);
    deltaMax_ = in.validSpan;
    xUnitText_ = in.xUnitText;
    xAxe_ = in.xAxis;
    // Copied: the graph may rebuild its tables when new data arrives.
    positions_ = in.xValues ? PositionTable(*in.xValues) : PositionTable();
    labels_ = in.xLabels ? *in.xLabels : std::vector<std::wstring>();
    second_ = in.bandCursor;
    secondMin_ = in.bandFirst;
    secondMax_ = in.bandLast;
    secondUnitText_ = in.bandUnitText;
    secondAxe_ = in.bandAxis;

    // Mode 0, the maximum, is offered by FillOptions only when allowMax_ is set. Otherwise a
    // stored 0 is turned into automatic scaling, so the current mode is found in the list.
    if (!allowMax_ && settings_.scaleMode == 0)
        settings_.scaleMode = 1;
    // A graph that holds its cursor at the maximum takes a cursor back only after the user types a
    // position, which sets cursorTyped_ in ApplyText. Other graphs take it back in any case.
    keepCursor_ = in.cursorAtMax;
    cursorTyped_ = !keepCursor_;

    // What the rows would otherwise read from the buffer while the dialog runs unlocked.
    samplesPerPeriod_ = buffer_->GetSamplesPerPeriod();
    frfBuffer_ = dynamic_cast<r6600::DataBufferFrf*>(buffer_) != nullptr;
    // The sensor test is asked only of a frequency-response buffer. FrfRelatesMotionToForce later
    // uses this stored answer instead of the buffer.
    frfBufferPair_ = frfBuffer_ && buffer_->HasForceAndMotionSensors();
}

// --- Texts ---------------------------------------------------------------------------------

int32_t GraphPropertiesDlg::ShownDetection() const {
    if (settings_.detectType >= 1 && settings_.detectType <= 3)
        return settings_.detectType;
    const int32_t fallback = texts::spectrum_detection_mode();
    // The fallback is range-checked like the stored value, so the result is 1, 2 or 3 whatever the
    // settings hold. The detection factors below rely on that.
    return fallback >= 1 && fallback <= 3 ? fallback : 3;
}

double GraphPropertiesDlg::DbReference() const {
    return valueUnit_ ? r6600::db_reference(*valueUnit_) : 1.0;
}

std::wstring GraphPropertiesDlg::ScaleLabel(bool xScale, bool maximum) const {
    const texts::GraphPropertiesDlgSection& t = texts::GraphPropertiesDlg();
    std::wstring label = !xScale ? t.Scale : maximum ? t.XScaleMaximum : t.XScaleMinimum;
    // The x scale uses the density unit and the value scale the display unit; either may be
    // missing. Without a unit text the label gets no brackets.
    const r6600::Unit* unit = xScale ? (xUnit_ ? &*xUnit_ : nullptr) : ValueUnit();
    std::wstring unitLabel;
    format_unit_label(unitLabel, unit, scaleDetect_, scaleAxeY_, params_.IsDetectType3or4(),
                      params_.IsCepstrum(), !params_.IsCepstrum(), nullptr);
    if (!unitLabel.empty())
        label += L" [" + unitLabel + L"]";
    return label;
}

std::wstring GraphPropertiesDlg::AxisScaleLabel() const {
    std::wstring label = texts::GraphPropertiesDlg().Scale;
    if (!ownAxe_.GetTitle().empty())
        label += L" [" + ownAxe_.GetTitle() + L"]";
    return label;
}

// Turns a stored scale into the text shown for it; ParseScaleValue is the way back. Both must use
// the same dB reference and opposite detection factors, or a value would drift each time it is
// opened and confirmed.
std::wstring GraphPropertiesDlg::FormatScaleValue(double v) const {
    if (InDbMode()) {
        // A stored 10 with reference 1 shows as 20 dB. Zero and negative values have no logarithm
        // and are shown as 0.
        const double db = v > 0.0 ? 20.0 * std::log10(v / DbReference()) : 0.0;
        return format_number_text(db, 3, true, false, false, false);
    }
    // Stored scales are RMS, which is detection 3, so the factor goes from 3 to the shown
    // detection. The dB branch returns before this and applies no factor.
    if (scaleDetect_ != nullptr)
        v *= r6600::detection_factor(3, ShownDetection());
    return double_param_text(&v);
}

std::optional<double> GraphPropertiesDlg::ParseScaleValue(const std::wstring& text,
                                                          bool isSigned,
                                                          const std::wstring& label) {
    double x = leading_number(text);
    if (InDbMode()) {
        // With reference 1, a typed 60 gives 1000 and -20 gives 0.1, so the sign is meaningful
        // here and is kept. A typed 7000 would be 10 to the power 350, too large for a double, and
        // is refused below as infinite.
        x = std::pow(10.0, x / 20.0) * DbReference();
    } else {
        // On an unsigned scale -5 is taken as 5. Callers ask for the sign only where the axis can
        // hold negative values.
        if (!isSigned)
            x = std::fabs(x);
        if (scaleDetect_ != nullptr)
            x *= r6600::detection_factor(ShownDetection(), 3);
    }
    // A large dB value overflows: an infinite scale would break every axis of the graph.
    if (!std::isfinite(x)) {
        widgets::show_invalid_value(label, text);
        return std::nullopt;
    }
    return x;
}

std::wstring GraphPropertiesDlg::AxeYUnitText(int kind) const {
    if (settings_.axeY != 2)
        return {};
    if (kind == 0)
        return db_reference_label(ValueUnit());
    if (kind == 1)
        return ownAxe_.GetReferenceText();
    return {};
}

std::wstring GraphPropertiesDlg::AxeValueText(const Axe* axe, int32_t index) const {
    // Without an axis the raw index is shown, with the same four-decimal format as a real
    // coordinate.
    if (axe == nullptr)
        return format_fixed4(double(index));
    return format_fixed4(axis_display_value(*axe, double(index)));
}

std::wstring GraphPropertiesDlg::CursorValueText() const {
    if (!labels_.empty()) {
        // Labels take the place of axis values when there are any. A cursor outside the list shows
        // the first label: cursor 12 with 10 labels shows labels_[0], which exists because the
        // list isn't empty.
        const size_t i = cursor_ >= 0 && size_t(cursor_) < labels_.size() ? size_t(cursor_) : 0;
        return labels_[i];
    }
    return AxeValueText(xAxe_, cursor_);
}

std::wstring GraphPropertiesDlg::GraphUnitText() const {
    return same_or_unit_text(&settings_.graphUnit);
}

bool GraphPropertiesDlg::BearingDefined() const {
    // Read from the instrument at each call, unlike the buffer values copied by Init. A missing
    // record counts as an undefined bearing.
    const r6600::ChannelBearing* record = instrument().GetChannelRecord(channel_);
    return record != nullptr &&
           AcPointDialog::EffectiveBearingKind(*record) != AcPointDialog::kBearingUndef;
}

bool GraphPropertiesDlg::FrfRelatesMotionToForce() const {
    // The buffer's own answer comes first and holds for both views. Failing that, the actual view
    // compares the sensors now set on the definition's first two channels, while the trend view
    // answers no.
    if (frfBufferPair_)
        return true;
    if (trendView_)
        return false;
    const uint8_t* a = params_.GetChannelPtr(0);
    const uint8_t* b = params_.GetChannelPtr(1);
    if (a == nullptr || b == nullptr)
        return false;
    return r6600::DataBuffer::HasForceAndMotionSensors(instrument().GetInputRecord(uint32_t(*a)),
                                                       instrument().GetInputRecord(uint32_t(*b)));
}

// --- Option lists --------------------------------------------------------------------------

void GraphPropertiesDlg::FillOptions(int rowId) {
    const texts::GraphPropertiesDlgSection& t = texts::GraphPropertiesDlg();
    // Adds the options 0 to count - 1 with the number itself as the stored value. The text
    // function gets a pointer to the loop variable, so it must use the value during the call.
    const auto add_range = [this](int32_t count, std::wstring (*text)(const int32_t*)) {
        for (int32_t v = 0; v < count; ++v)
            AddOption(text(&v), v);
    };
    // Table rows have open-ended ids from kTableRow upwards and so can't be switch cases. The
    // value -1 stands for off; ApplyOption then shortens the list of positions.
    if (rowId >= kTableRow) {
        AddOption(texts::Common().off, int32_t(-1));
        AddUserOption(texts::MeasDlg().user);
        return;
    }
    switch (rowId) {
        case kFrespView:
            // In the trend view, views 6 and 7 are passed with a false flag rather than skipped,
            // so all eight entries keep their place in the list.
            for (int32_t v = 0; v < 8; ++v)
                AddOption(fresp_view_text(&v), v, !(trendView_ && v >= 6));
            break;
        case kOrbitView:
            for (int32_t v = 0; v < 3; ++v)
                AddOption(orbit_view_text(dataType_, &v), v);
            break;
        case kApsView:
            // With a data length of 1, view 0 is left out and the list starts at view 1.
            for (int32_t v = params_.GetDataLength() == 1 ? 1 : 0; v < 6; ++v)
                AddOption(aps_view_text(&v), v);
            break;
        case kFOrbitView:
            add_range(2, orbit_or_orders_view_text);
            break;
        case kPhaseShiftView:
            add_range(2, phase_shift_view_text);
            break;
        case kTrendView:
            add_range(4, spectrum_view_text);
            break;
        case kActualView: {
            // The time view, number 1, is offered for spectra that are neither two-sided nor order
            // spectra. Outside the trend view it is also offered when already chosen, so the
            // current setting doesn't vanish from its own list.
            const bool time = (!params_.IsTwoSided() && !params_.IsOrderSpectrum()) ||
                              (!trendView_ && settings_.actualView == 1);
            for (int32_t v = 0; v < 3; ++v)
                if (v != 1 || time)
                    AddOption(spectrum_view_short_text(&v), v);
            break;
        }
        case kTimeView:
            add_range(2, time_view_text);
            break;
        case kScale:
        case kAxisScale:
        case kXScaleMin:
        case kXScaleMax:
            if (allowMax_)
                AddOption(t.ScaleMax, int32_t(0));
            AddOption(t.ScaleAuto, int32_t(1));
            // The fixed scale carries both the value 2 and the user option's id. Mode 2 is also
            // what ApplyText stores together with a typed number.
            AddOption(t.ScaleFix, int32_t(2), true, kUserOptionId);
            break;
        case kAxeX:
            add_range(2, enum3_param_text);
            break;
        case kAxeY:
            add_range(3, enum3_param_text);
            break;
        case kAxeZ:
            add_range(3, axis_z_text);
            break;
        case kOrderZ:
            add_range(2, order_z_text);
            break;
        case kRangeDb:
            for (double v : {120.0, 100.0, 80.0, 60.0, 40.0, 20.0})
                AddOption(double_param_text(&v), v);
            AddUserOption(texts::MeasDlg().user);
            break;
        case kOrdaTable:
        case kBearingFaults:
        case kPeakList:
        case kSynchTable:
        case kStatisticsTable:
        case kSpeedPeriod:
        case kFtfPeriod:
        case kBsf2Period:
        case kBpfoPeriod:
        case kBpfiPeriod:
        case kOrder:
            AddOption(texts::Common().on, uint8_t(1));
            AddOption(texts::Common().off, uint8_t(0));
            break;
        case kPrimaryCursor:
            // The stored numbers are the same in every view, but their texts depend on whether
            // view 1 is chosen. A frequency response has three choices and an orbit two; other
            // data types get none.
            if (dataType_ == r6600::DataTypeFresp) {
                const int32_t complex = settings_.frespView == 1 ? 1 : 0;
                for (uint8_t v = 0; v < 3; ++v)
                    AddOption(primary_cursor_value_text(&v, complex), v);
            } else if (dataType_ == r6600::DataTypeOrbit) {
                const int32_t complex = settings_.orbitView == 1 ? 1 : 0;
                for (uint8_t v = 0; v < 2; ++v)
                    AddOption(primary_cursor_axis_text(&v, complex), v);
            }
            break;
        case kSpectrumCursor:
            add_range(params_.IsTwoSided() ? 3 : 4, cursor_type_text);
            break;
        case kTimeCursor:
            add_range(dataType_ == r6600::DataTypeQvmxTime ? 2 : 3, graph_cursor_type_text);
            break;
        case kDetectType:
            // RMS, number 3, is listed first. The option stores the number and not its place in
            // the list, so the order can change without touching saved settings.
            for (int32_t v : {3, 1, 2})
                AddOption(detection_mode_text(&v), v);
            break;
        case kDisplay:
            add_range(2, display_mode_text);
            break;
        case kGraphLines:
            add_range(2, enum2_param_text);
            break;
        case kFrfGraphLines:
            add_range(3, graph_lines_text);
            break;
        case kFftOutput:
            add_range(dataType_ == r6600::DataTypeOrderSpectrum ? 2 : 5, spectrum_kind_text);
            break;
        case kGraphUnit: {
            AddOption(same_or_unit_text(&r6600::kUnitEmpty), r6600::kUnitEmpty);
            // For spectra and order spectra the compatibility test gets both related flags, so it
            // may accept more than an exact match of quantity. Units outside the chosen unit
            // system are dropped before that test.
            const bool related = effectiveType_ == r6600::DataTypeSpec ||
                                 effectiveType_ == r6600::DataTypeOrderSpectrum;
            const int32_t system = texts::units_type();
            for (const r6600::Unit& u : kGraphUnits)
                if (u.IsInSystem(system) &&
                    r6600::units_compatible(ValueUnit(), &u, related, related))
                    AddOption(same_or_unit_text(&u), u);
            break;
        }
        case kFrfFormat:
            add_range(7, frf_kind_text);
            break;
        case kTimeAxeUnit:
            add_range(2, time_axis_unit_text);
            break;
        default:
            break;
    }
}

void GraphPropertiesDlg::SelectCurrentOption(int rowId) {
    if (rowId == kGraphUnit)
        SelectUnitOption(settings_.graphUnit);
    else
        ModalParamDlg::SelectCurrentOption(rowId);
}

// --- Chosen options ------------------------------------------------------------------------

void GraphPropertiesDlg::ApplyOption() {
    // The chosen value must be stored first, because the cases below read the new settings to
    // decide what else has to change.
    ApplyOptionBytes();
    const int row = GetSelectedId();
    switch (row) {
        case kPeakList:
            // The peak list and the synchronous table exclude each other. Switching one on clears
            // the other; switching one off changes nothing else.
            if (settings_.peakList != 0)
                settings_.synchTable = 0;
            break;
        case kSynchTable:
            if (settings_.synchTable != 0)
                settings_.peakList = 0;
            break;
        case kSpeedPeriod:
        case kFtfPeriod:
        case kBsf2Period:
        case kBpfoPeriod:
        case kBpfiPeriod: {
            // The five period rows have consecutive ids, 174 to 178, in the order of periodLines.
            // kBpfoPeriod is 177 and gives index 3; a new id between them would shift the mapping.
            const size_t k = size_t(row - kSpeedPeriod);
            if (settings_.periodLines[k] != 0) {
                // Only one period line stays on. The chosen line is set again after ClearMarkers,
                // so this order has to be kept.
                settings_.ClearMarkers();
                settings_.periodLines[k] = 1;
            }
            break;
        }
        default:
            if (row >= kTableRow) {
                const size_t n = size_t(row - kTableRow);
                // Off on table row n removes that position and all after it. With five positions,
                // off on row kTableRow + 2 leaves the first two; a row past the end of the list
                // changes nothing.
                if (n < settings_.tablePositions.size())
                    settings_.tablePositions.resize(n);
            }
            break;
    }
}

// --- Typed values --------------------------------------------------------------------------

std::optional<int32_t> GraphPropertiesDlg::TypedIndex(double number, int32_t low,
                                                      int32_t high) const {
    // The position table wins over the axis when both exist. Its nearest entry is always an index,
    // so only the axis branch can fail for a number without a finite coordinate.
    if (!positions_.Empty())
        return std::clamp(positions_.NearestIndex(number), low, std::max(low, high));
    if (xAxe_ != nullptr)
        return clamped_index(xAxe_->Inverse(number), double(low), double(high));
    return std::nullopt;
}

void GraphPropertiesDlg::ApplyText(const std::wstring& text, int rowId) {
    const double number = leading_number(text);
    if (rowId >= kTableRow) {
        const size_t n = size_t(rowId - kTableRow);
        // With neither table nor axis a table row takes index 0 instead of being refused. The
        // cursor row below has no such default.
        std::optional<int32_t> index = 0;
        // The limits are the whole int32_t range: they guard the conversion only, and a table
        // position isn't held within the cursor's range.
        if (!positions_.Empty() || xAxe_ != nullptr)
            index = TypedIndex(number, std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max());
        if (!index) {
            keepState = true;
            return;
        }
        std::vector<int32_t>& list = settings_.tablePositions;
        // Skipped positions are filled with 0. Typing into position 3 of a list with one entry
        // creates entries 1 and 2 as 0 before entry 3 is set.
        if (n >= list.size())
            list.resize(n + 1, 0);
        list[n] = *index;
        return;
    }
    switch (rowId) {
        case kCursorPosition: {
            const std::optional<int32_t> index = TypedIndex(number, cursorMin_, cursorMax_);
            if (!index) {
                keepState = true;
                return;
            }
            // Set only after the number has become an index, so a refused text can't make the
            // graph take the cursor back.
            cursorTyped_ = true;
            cursor_ = *index;
            return;
        }
        case kSecondCursor: {
            // Without a second axis there is nothing to convert with, and the text is ignored
            // without setting keepState.
            if (secondAxe_ == nullptr)
                return;
            const std::optional<int32_t> index =
                clamped_index(secondAxe_->Inverse(number), double(secondMin_), double(secondMax_));
            if (index)
                second_ = *index;
            else
                keepState = true;
            return;
        }
        case kDeltaX: {
            if (xAxe_ == nullptr)
                return;
            const double step = xAxe_->GetFactor();
            // The factor is the width of one index step and is divided by below. Written as a
            // negated comparison, the test also catches NaN, which a plain step <= 0.0 would let
            // through.
            if (!(step > 0.0) || !std::isfinite(step)) {
                keepState = true;
                return;
            }
            // The typed width becomes a number of steps and its sign is dropped: -3 with a step of
            // 0.5 gives 6. The result is at least 1, even when deltaMax_ is smaller.
            const std::optional<int32_t> d =
                clamped_index(std::fabs(number) / step, 1.0, double(std::max(deltaMax_, 1)));
            if (d)
                delta_ = *d;
            else
                keepState = true;
            return;
        }
        case kScale: {
            const std::optional<double> v = ParseScaleValue(text, false, ScaleLabel(false, false));
            if (!v) {
                keepState = true;
            } else if (*v == 0.0) {
                // A linear 0, also from a text without a number, selects mode 0 and leaves
                // scaleValue as it was. In dB mode a typed 0 means the reference value and so
                // becomes a fixed scale.
                settings_.scaleMode = 0;
            } else {
                settings_.scaleValue = *v;
                settings_.scaleMode = 2;
            }
            return;
        }
        case kAxisScale: {
            // This row converts through the dialog's own axis instead of ParseScaleValue. Both a
            // non-finite result and the INVALID_VALUE marker count as failure and are reported
            // under the row's own label.
            const double v = ownAxe_.Inverse(number);
            if (!std::isfinite(v) || v == INVALID_VALUE) {
                widgets::show_invalid_value(AxisScaleLabel(), text);
                keepState = true;
            } else if (v == 0.0) {
                settings_.scaleMode = 0;
            } else {
                settings_.scaleValue = v;
                settings_.scaleMode = 2;
            }
            return;
        }
        case kXScaleMin:
        case kXScaleMax: {
            const bool maximum = rowId == kXScaleMax;
            // Negative limits are kept only for the density of a DC quantity; elsewhere
            // ParseScaleValue drops the sign.
            const bool isSigned = dataType_ == r6600::DataTypeDensity &&
                                  params_.innerType == r6600::DataTypeDc;
            const std::optional<double> v = ParseScaleValue(text, isSigned, ScaleLabel(true, maximum));
            if (!v) {
                keepState = true;
                return;
            }
            // Each end of the x scale has its own mode, so one can be fixed while the other stays
            // automatic. A typed 0 resets only the end being edited.
            int32_t& mode = maximum ? settings_.xScaleMaxMode : settings_.xScaleMinMode;
            if (*v == 0.0) {
                mode = 0;
            } else {
                (maximum ? settings_.xScaleMax : settings_.xScaleMin) = *v;
                mode = 2;
            }
            return;
        }
        case kRangeDb: {
            const double v = std::fabs(number);
            // The sign is dropped, so -60 is stored as 60. Zero is refused with a message, and a
            // text without a number ends here too because it reads as 0.
            if (v == 0.0) {
                widgets::show_invalid_value(texts::GraphPropertiesDlg().RangeDb, text);
                keepState = true;
                return;
            }
            settings_.rangeDb = v;
            return;
        }
        default:
            keepState = true;
            return;
    }
}

// The scale rows use the same labels here as in their error messages, with the current unit in
// brackets. Other rows keep the base title.
std::wstring GraphPropertiesDlg::GetEditTitle() {
    switch (GetSelectedId()) {
        case kScale:
            return ScaleLabel(false, false);
        case kAxisScale:
            return AxisScaleLabel();
        case kXScaleMin:
            return ScaleLabel(true, false);
        case kXScaleMax:
            return ScaleLabel(true, true);
        default:
            return ModalParamDlg::GetEditTitle();
    }
}

std::wstring GraphPropertiesDlg::GetEditText() {
    switch (GetSelectedId()) {
        case kScale:
            // The edit field starts from the stored scale in the form ParseScaleValue reads, dB or
            // linear with the shown detection. This holds in every scale mode, not just the fixed
            // one.
            return FormatScaleValue(settings_.scaleValue);
        case kAxisScale: {
            // The counterpart of ownAxe_.Inverse in ApplyText: the stored value is converted to
            // the own axis's display value before it is offered for editing.
            const double shown = axis_display_value(ownAxe_, settings_.scaleValue);
            return double_param_text(&shown);
        }
        default:
            return ModalParamDlg::GetEditText();
    }
}
