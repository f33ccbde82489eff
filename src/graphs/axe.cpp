/*
 * Maps raw cell values to axis values and pixels, and keeps track of the visible part of the range
 * while the user zooms and shifts. A build chains small transforms: raw value to display value, on
 * a dB axis on to decibels, and from there to a pixel. The full range is the chosen source range
 * sent through the same chain and then adjusted. Setters store a field and build again if it
 * changed: ResetView drops the zoom, while Rebuild keeps the same part of the data in view. Ticks
 * are made on request for the current view and cached.
 */
#include "graphs/axe.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "core/data_type_codes.h"
#include "core/unit_conversion.h"
#include "graphs/axis_rounding.h"
#include "graphs/label_measure.h"
#include "params/data_cell.h"
#include "system/gui/round_clamped.h"
#include "texts/number_texts.h"
#include "texts/unit_texts.h"
#include "texts/value_settings.h"

namespace {

// Ends at or beyond the largest float are no range.
bool beyond_float(double low, double high) {
    const double limit = static_cast<double>(FLT_MAX);
    return std::fabs(low) >= limit || std::fabs(high) >= limit;
}

// The graph-settings fields the axis set-ups read, named once: display unit, Y scale kind,
// Y range mode, fixed maximum, dB span, spectral scaling mode (0 amplitude, 1 power,
// 2 amplitude density, 3 power spectral density, 4 energy spectral density), the relative-dB
// flag and the detection mode.
struct AxisSettings {
    r6600::Unit displayUnit;
    int32_t scaleKind;
    int32_t rangeMode;
    double fixedMaximum;
    double dbSpan;
    int32_t spectralMode;
    bool relativeDb;
    int32_t detection;  // the effective mode: the stored one, else the spectrum settings'
};

AxisSettings axis_settings(const r6600::DataCellGraphSettings& s) {
    // A stored code outside 0..last counts as 0: a Y scale code of 7 reads as 0. The spectral mode
    // is passed on as stored and is checked in SetupAmplitudeAxis.
    const auto code = [](int32_t value, int32_t last) {
        return value >= 0 && value <= last ? value : 0;
    };
    return AxisSettings{s.graphUnit,
                        code(s.axeY, 2),
                        code(s.scaleMode, 2),
                        s.scaleValue,
                        s.rangeDb,
                        s.fftOutput,
                        // The settings hold no relative-dB choice of their own: the byte in
                        // that place is the "Bearing Faults" choice, which draws the bearing
                        // marks and must not take the reference off the axis.
                        false,
                        s.GetModeOr(texts::spectrum_detection_mode())};
}

std::wstring unit_text_of(const r6600::Unit& unit) {
    return unit_text_copy(&unit);
}

}  // namespace

// Creates a transform that the axis owns and returns a plain pointer for use as a link in a chain.
// The list holds unique_ptrs, so earlier links keep their addresses when it grows; the pointers
// end with ClearTransforms.
template <class T, class... Args>
T* Axe::Own(Args&&... args) {
    auto step = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = step.get();
    owned_.push_back(std::move(step));
    return raw;
}

// Builds at once, because methods such as ShowValue and StepWidth use the chain and pixel pointers
// without a null test.
Axe::Axe() {
    Rebuild();
}

Axe::~Axe() {
    ClearTransforms();
}

// --- Building -----------------------------------------------------------------------

void Axe::ClearTransforms() {
    // The pointers are reset together with the list that owns their targets, so that none outlives
    // its transform. The ticks go too, since they were computed for the old mapping.
    valueChain_ = nullptr;
    dbTransform_ = nullptr;
    displayChain_ = nullptr;
    axisPixel_ = nullptr;
    dataPixel_ = nullptr;
    owned_.clear();
    values_.Invalidate();
}

// Builds the chain from raw to display value in a fixed order: unit factor and offset, phase wrap,
// square, spectral factor. Steps that would change nothing are left out, and an identity stands in
// for an empty chain, so valueChain_ is set afterwards. Raw 3 with factor 2, squaring and spectral
// factor 0.5 runs 6, 36, 18.
void Axe::BuildValueTransforms() {
    const Transform* chain = nullptr;
    if (factor_ != 1.0 || offset_ != 0.0)
        chain = Own<TransformLin2>(chain, factor_, offset_);
    if (phaseWrap_)
        chain = Own<TransformPhase>(chain);
    if (squared_)
        chain = Own<TransformSqr>(chain);
    if (spectralFactor_ != 1.0)
        chain = Own<TransformLin1>(chain, spectralFactor_, 0.0);
    if (chain == nullptr)
        chain = Own<TransformIdentity>();
    valueChain_ = chain;
    const double a = squared_ ? 10.0 : 20.0;
    // GetDbReference sends the reference through valueChain_, so the chain must be complete before
    // this line.
    const double reference = GetDbReference();
    // Two logarithms are kept: dbTransform_ starts from a display value and serves AdjustRange,
    // while displayChain_ on a dB axis starts from the raw value. Squared values take 10 instead
    // of 20 per decade, so the decibels come out as for the amplitude.
    dbTransform_ = Own<TransformLog1>(nullptr, a, reference);
    displayChain_ = scaleKind_ == kDb ? Own<TransformLog1>(valueChain_, a, reference) : valueChain_;

    const Range source = GetSourceRange();
    double low = valueChain_->Apply(source.first);
    double high = valueChain_->Apply(source.second);
    AdjustRange(low, high);
    full_ = {low, high};
}

// Turns the converted ends of the source range into the ends of the full axis, in place. It relies
// on valueChain_ and dbTransform_, so it runs after both are built. On a dB axis the ends arrive
// as display values and leave as decibels; on a logarithmic axis they stay display values.
void Axe::AdjustRange(double& low, double& high) const {
    // A negative factor reverses the order: 0..5 with factor -1 arrives as 0 and -5 and becomes
    // -5..0. With a positive factor a reversed range is left as it is, which SetIndexRange uses
    // for descending axes.
    if (high < low && factor_ < 0.0)
        std::swap(low, high);
    const double span = dbSpan_ > 0.0 ? dbSpan_ : 40.0;
    // The values are decibels already, so the bottom is simply the top less the span: a top of -12
    // with a span of 60 gives -72..-12. A span of zero or less counts as 40.
    if (dbLabels_) {
        if (rangeMode_ != kFixedRange && roundRange_)
            high = round_db_step(high, dbSpan_);
        low = high - span;
        return;
    }
    if (scaleKind_ == kLinear) {
        if (rangeMode_ == kFixedRange) {
            if (roundFixedMax_)
                high = round_up_fixed_max(high);
        } else if (roundRange_) {
            // Rounding and the ceiling work on values without the offset, which is added back
            // below. An axis with a unit offset is thus rounded as if it had none.
            low -= offset_;
            high -= offset_;
            // A symmetric axis includes zero: -3..5 becomes -5..5, -8..-2 becomes -8..0, and 3..7
            // becomes 0..7.
            if (symmetric_) {
                if (low < 0.0 && high > 0.0) {
                    const double m = std::max(std::fabs(low), std::fabs(high));
                    low = -m;
                    high = m;
                } else if (low < 0.0 && high <= 0.0) {
                    high = 0.0;
                } else if (low >= 0.0) {
                    low = 0.0;
                }
            }
            expand_and_round_range(low, high);
            if (high > ceiling_)
                high = ceiling_;
            low += offset_;
            high += offset_;
        }
        if (rangeFactor_ != 1.0) {
            // Widens or narrows the range about its middle: 0..10 with a factor of 1.2 has middle
            // 5 and half width 6, giving -1..11.
            const double m = (low + high) / 2.0;
            const double half = std::fabs(high - low) * rangeFactor_ / 2.0;
            low = m - half;
            high = m + half;
        }
        return;
    }
    // Logarithmic and dB axes. A top without a logarithm (an all-zero spectrum in automatic
    // range has the top 0) becomes the reference.
    if (high <= 0.0)
        high = GetDbReference();
    // From here t is the top in decibels and u the bottom. With reference 1 and factor 20, a top
    // of 10 is 20 dB; a span of 60 puts the bottom at -40 dB, which a logarithmic axis stores as
    // 0.01.
    double t = dbTransform_->Apply(high);
    if (rangeMode_ != kFixedRange && roundRange_) {
        t = round_db_step(t, dbSpan_);
        if (scaleKind_ == kLogarithmic)
            high = dbTransform_->Invert(t);
    }
    double u;
    if (dbSpan_ > 0.0) {
        u = t - dbSpan_;
        if (scaleKind_ == kLogarithmic)
            low = dbTransform_->Invert(u);
    } else {
        if (low <= 0.0) {
            // Tenths of the unit value until below the top; bounded, as a top that is no
            // positive number would never be reached.
            low = valueChain_->Apply(1.0);
            // With a unit value of 1 and a top of 0.05 the bottom goes 1, 0.1, 0.01 and stops
            // there. With a top of 50 it stays at 1.
            for (int i = 0; i < 700 && low >= high; ++i)
                low /= 10.0;
            // Written as a negated test so that a bottom that is not a number also falls back to a
            // tenth of the top.
            if (!(low > 0.0 && low < high))
                low = high / 10.0;
        }
        u = dbTransform_->Apply(low);
    }
    if (scaleKind_ == kDb) {
        low = u;
        high = t;
    }
}

// Lays low..high, given in display values, onto the pixels. axisPixel_ starts from a display value
// and serves ticks and pixel lookups; dataPixel_ starts from a raw value. On a logarithmic axis
// both pass through the logarithm first, and the ends are converted likewise so that the line
// between them is straight in decibels.
void Axe::BuildPixelTransforms(double low, double high) {
    const double p0 = firstPixel_ + pixelOffset_;
    const double p1 = lastPixel_ + pixelOffset_;
    const Transform* axis_inner = nullptr;
    const Transform* data_inner = displayChain_;
    if (scaleKind_ == kLogarithmic) {
        const double a = squared_ ? 10.0 : 20.0;
        const double reference = GetDbReference();
        axis_inner = Own<TransformLog1>(nullptr, a, reference);
        data_inner = Own<TransformLog1>(displayChain_, a, reference);
        low = axis_inner->Forward(low);
        high = axis_inner->Forward(high);
    }
    // Values 0..10 on pixels 100..500 give slope 40 and intercept 100, so 5 lands on 300. An empty
    // range gets slope 0, which puts its values on the first pixel instead of dividing by zero.
    const double slope = high == low ? 0.0 : (p1 - p0) / (high - low);
    const double intercept = p0 - slope * low;
    axisPixel_ = Own<TransformLin3>(axis_inner, slope, intercept);
    dataPixel_ = Own<TransformLin3>(data_inner, slope, intercept);
}

void Axe::Rebuild() {
    // Both are taken before the build, because BuildValueTransforms overwrites full_. An axis that
    // showed everything goes on showing everything.
    const Range old_full = full_;
    const bool whole = view_ == full_;
    ClearTransforms();
    BuildValueTransforms();
    if (whole) {
        view_ = full_;
    } else if (full_ != old_full) {
        // The same part of the data stays in view.
        const double old_span = old_full.second - old_full.first;
        // A view of 2..4 in 0..10 becomes 20..40 when the full range grows to 0..100. If the old
        // range was empty, the scale is 0 and both ends move to the new bottom.
        const double d = old_span == 0.0 ? 0.0 : (full_.second - full_.first) / old_span;
        for (double* v : {&view_.first, &view_.second}) {
            if (*v != INVALID_VALUE)
                *v = full_.first + d * (*v - old_full.first);
        }
    }
    BuildPixelTransforms(view_.first, view_.second);
}

// Used when a setting changes the meaning or choice of the range, as from linear to dB: the old
// view's ends would then be no guide, so the whole range is shown.
void Axe::ResetView() {
    ClearTransforms();
    BuildValueTransforms();
    view_ = full_;
    BuildPixelTransforms(view_.first, view_.second);
}

// --- Setters ------------------------------------------------------------------------

namespace {

// Stores the value and reports whether it changed.
template <class T>
bool store(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

}  // namespace

void Axe::SetRangeMode(int32_t mode) {
    if (store(rangeMode_, mode))
        ResetView();
}

void Axe::SetScale(int32_t kind, bool dbLabels) {
    if (dbLabels) {
        dbLabels_ = kind == kDb;
        // The values are decibels already. A linear scale with dbLabels_ set keeps the logarithm
        // from being applied a second time.
        if (kind == kDb)
            kind = kLinear;
    } else {
        dbLabels_ = false;
    }
    if (store(scaleKind_, kind))
        ResetView();
}

void Axe::SetRoundRange(bool on) {
    if (store(roundRange_, on))
        ResetView();
}

void Axe::SetRoundFixedMax(bool on) {
    if (store(roundFixedMax_, on))
        ResetView();
}

void Axe::SetSymmetric(bool on) {
    if (store(symmetric_, on))
        ResetView();
}

void Axe::EnableZoom(bool on) {
    if (store(zoomEnabled_, on))
        ResetView();
}

void Axe::SetPhaseWrap(bool on) {
    if (store(phaseWrap_, on))
        ResetView();
}

void Axe::SetSquared(bool on) {
    if (store(squared_, on))
        ResetView();
}

void Axe::SetDbReference(double reference) {
    if (store(dbReference_, reference))
        ResetView();
}

void Axe::SetDbSpan(double span) {
    if (store(dbSpan_, span))
        ResetView();
}

void Axe::SetCeiling(double ceiling) {
    if (store(ceiling_, ceiling))
        ResetView();
}

// The factor, offset, range factor and pixel setters call Rebuild, not ResetView: they stretch or
// move the same data, so a zoomed view can be carried over in proportion.
void Axe::SetFactor(double factor) {
    if (store(factor_, factor))
        Rebuild();
}

void Axe::SetOffset(double offset) {
    if (store(offset_, offset))
        Rebuild();
}

void Axe::SetRangeFactor(double factor) {
    if (store(rangeFactor_, factor))
        Rebuild();
}

void Axe::SetPixelRange(int32_t first, int32_t last) {
    if (first == firstPixel_ && last == lastPixel_)
        return;
    firstPixel_ = first;
    lastPixel_ = last;
    Rebuild();
}

void Axe::SetPixelOffset(int32_t offset) {
    if (store(pixelOffset_, offset))
        Rebuild();
}

void Axe::SetTickKind(int32_t kind) {
    // The tick cache is keyed by range and pixels only: a new label style needs new ticks.
    if (kind != tickKind_)
        values_.Invalidate();
    tickKind_ = kind;
}

void Axe::ResetAutoRange() {
    // An inverted, empty range: the first minimum and maximum taken with it in SetDataRange
    // replace both ends. Until then GetSourceRange recognises it by its first value and uses the
    // default range.
    auto_ = {INVALID_VALUE, -INVALID_VALUE};
}

void Axe::SetFixedRange(double low, double high) {
    if (beyond_float(low, high))
        return;
    high += maxMargin_;
    if (!store(fixed_, Range{low, high}))
        return;
    // Equal ends would leave the axis without a span. Without a margin, 0 and 0 become -1..1, and
    // 5 and 5 become 4.95..5.05.
    if (low == high) {
        if (high == 0.0)
            fixed_ = {-1.0, 1.0};
        else
            fixed_ = {low - std::fabs(high) / 100.0, high + std::fabs(high) / 100.0};
    }
    if (rangeMode_ == kFixedRange)
        Rebuild();
}

// Takes the default range low..high and, where they are not INVALID_VALUE, the data's own ends for
// the automatic range. A changed default also widens the automatic range: data 2..8 with a default
// of 0..5 gives 0..8.
void Axe::SetDataRange(double low, double high, double dataLow, double dataHigh) {
    if (dataLow != INVALID_VALUE)
        auto_.first = dataLow;
    if (dataHigh != INVALID_VALUE)
        auto_.second = dataHigh;
    if (beyond_float(low, high))
        return;
    if (store(default_, Range{low, high})) {
        auto_.first = std::min(auto_.first, low);
        auto_.second = std::max(auto_.second, high);
        if (rangeMode_ == kAutomatic || rangeMode_ == kDefaultRange)
            Rebuild();
    }
    // A relative-dB axis puts its maximum at 0 dB.
    if (relativeDb_ && dbReference_ != high) {
        dbReference_ = high;
        ResetView();
    }
}

// Sets up an axis of whole indices. The fields are written directly and built once at the end,
// which avoids a build for each setter.
void Axe::SetIndexRange(int32_t first, int32_t last) {
    factor_ = 1.0;
    offset_ = 0.0;
    rangeMode_ = kFixedRange;
    scaleKind_ = kLinear;
    phaseWrap_ = false;
    pixelOffset_ = 1;
    // The extra 1 gives the last index a full step of its own: 0 to 9 covers 0..10. A descending 9
    // to 0 covers 10..0, with the extra step on the first index.
    if (first < last)
        fixed_ = {double(first), double(last) + 1.0};
    else
        fixed_ = {double(first) + 1.0, double(last)};
    ResetView();
}

// Moves a wanted view inside the full range, keeping its width where it can. In 0..10, a view of
// 8..12 becomes 6..10. One of -2..12 is wider than the range: it is moved to 0..14 and then cut to
// 0..10.
Axe::Range Axe::FitView(double low, double high) const {
    const double span = high - low;
    if (high > full_.second) {
        high = full_.second;
        low = full_.second - span;
    }
    if (low < full_.first) {
        low = full_.first;
        high = full_.first + span;
    }
    high = std::min(high, full_.second);
    low = std::max(low, full_.first);
    return {low, high};
}

void Axe::SetView(double low, double high) {
    view_ = FitView(low, high);
    Rebuild();
}

void Axe::SetViewAround(double centre, double fraction) {
    // The fraction refers to the full range, not to the current view: 0.1 of 0..200 around 50
    // gives 40..60.
    const double span = std::fabs(full_.second - full_.first) * fraction;
    view_ = {centre - span / 2.0, centre + span / 2.0};
    Rebuild();
}

void Axe::ShowValue(double raw) {
    if (raw >= INVALID_VALUE)
        return;
    if (IsLogLike() && raw <= 0.0) {
        Rebuild();
        return;
    }
    const double v = displayChain_->Apply(raw);
    if (v < view_.first || v > view_.second) {
        const double span = view_.second - view_.first;
        view_ = FitView(v - span / 2.0, v + span / 2.0);
    }
    Rebuild();
}

// --- Zoom and shift -----------------------------------------------------------------

void Axe::DragTo(int32_t startPixel, int32_t currentPixel) {
    if (feedback_ == nullptr)
        return;
    // The shift is measured from the start pixel and added to dragOrigin_, which stays unchanged
    // here, so successive moves do not add up. The view is not changed either: the listener
    // receives the proposed range.
    const double d = axisPixel_->Invert(startPixel) - axisPixel_->Invert(currentPixel);
    feedback_->OnNewRange(*this, dragOrigin_.first + d, dragOrigin_.second + d);
}

void Axe::ZoomAtPixel(int32_t pixel, double factor) {
    if (feedback_ == nullptr)
        return;
    // The pixel ends the axis pixel transform maps to, so the value under the pixel stays.
    const double p0 = firstPixel_ + pixelOffset_;
    const double p1 = lastPixel_ + pixelOffset_;
    // With pixel ends 100 and 500, pixel 200 and factor 2, the new ends lie at pixels 150 and 350.
    // The pointer is a quarter of the way along before and after. A factor below 1 widens the
    // range; zero is not allowed.
    const double low = axisPixel_->Invert(pixel - (pixel - p0) / factor);
    const double high = axisPixel_->Invert(pixel + (p1 - pixel) / factor);
    feedback_->OnNewRange(*this, low, high);
}

// Limits how far the axis can be magnified: the ends of the full range, seen through the current
// mapping, must stay within 100000 pixels of the origin. On pixels 0..500, a view of the lowest
// 1/201 puts the top at 100500, so further zooming in is refused.
bool Axe::CanZoom() const {
    if (!zoomEnabled_)
        return false;
    const auto on_screen = [this](double v) {
        const int32_t p = RoundClamped(axisPixel_->Apply(v));
        return p >= -100000 && p <= 100000;
    };
    return on_screen(full_.first) && on_screen(full_.second);
}

void Axe::ZoomAbout(double anchor, double half_span) {
    const Range zoomed = FitView(anchor - half_span, anchor + half_span);
    if (zoomed != full_)
        view_ = zoomed;
}

// Chooses the value to zoom about. A linear view that starts or ends at the full range's zero
// keeps that zero, and a dB or logarithmic view at the bottom keeps the bottom; otherwise it is
// the middle.
double Axe::ZoomAnchor() const {
    const auto [low, high] = view_;
    if (IsLogLike()) {
        if (low == full_.first)
            return low;
    } else if (low == 0.0 && full_.first == 0.0) {
        return low;
    } else if (high == 0.0 && full_.second == 0.0) {
        return high;
    }
    return low + (high - low) * 0.5;
}

bool Axe::ZoomIn() {
    if (!CanZoom())
        return false;
    // A quarter of the span on both sides halves the view. 20..100 becomes 40..80. A view of
    // 0..100 anchored at 0 asks for -25..25, which FitView moves to 0..50, so zero stays in place.
    ZoomAbout(ZoomAnchor(), (view_.second - view_.first) * 0.25);
    Rebuild();
    return true;
}

bool Axe::ZoomInAt(double raw) {
    if (!CanZoom())
        return false;
    // Without a usable value, or with one that has no logarithm on such an axis, the zoom falls
    // back to the anchor chosen from the view.
    if (raw >= INVALID_VALUE || (IsLogLike() && raw <= 0.0))
        return ZoomIn();
    ZoomAbout(displayChain_->Apply(raw), (view_.second - view_.first) * 0.25);
    Rebuild();
    return true;
}

void Axe::ZoomOut() {
    // CanZoom is not asked here: its pixel limit concerns magnifying, and an axis at that limit
    // must still be able to widen. A view that already covers the full range is left alone.
    if (!zoomEnabled_ || !(view_.first > full_.first || view_.second < full_.second))
        return;
    const double span = view_.second - view_.first;
    const double anchor = ZoomAnchor();
    // A whole span on both sides doubles the view: 40..60 becomes 30..70, or as much as the full
    // range allows.
    view_ = FitView(anchor - span, anchor + span);
    Rebuild();
}

void Axe::ZoomOutAt(double raw) {
    if (!zoomEnabled_ || !(view_.first > full_.first || view_.second < full_.second))
        return;
    if (raw >= INVALID_VALUE || (IsLogLike() && raw <= 0.0)) {
        ZoomOut();
        return;
    }
    const double centre = displayChain_->Apply(raw);
    const double span = view_.second - view_.first;
    view_ = FitView(centre - span, centre + span);
    Rebuild();
}

void Axe::ShiftDown() {
    if (!(view_.first > full_.first))
        return;
    // One step is a fifth of the view: 40..60 moves to 36..56. FitView shortens the last step at
    // the end of the range without changing the zoom.
    const double d = (view_.second - view_.first) / 5.0;
    view_ = FitView(view_.first - d, view_.second - d);
    Rebuild();
}

void Axe::ShiftUp() {
    if (!(view_.second < full_.second))
        return;
    const double d = (view_.second - view_.first) / 5.0;
    view_ = FitView(view_.first + d, view_.second + d);
    Rebuild();
}

// --- Ticks --------------------------------------------------------------------------

void Axe::UpdateTicks(LabelMeasure& dc) {
    // A creator of its own ticks takes precedence over the scale and tick kinds, and is called on
    // every update without a cache test here.
    if (values_.GetCreator() != nullptr) {
        values_.GenerateByCreator(dc, *this, view_.first, view_.second);
        return;
    }
    const int32_t p0 = firstPixel_ + pixelOffset_;
    const int32_t p1 = lastPixel_ + pixelOffset_;
    const auto [low, high] = view_;
    // On a dB axis the view is in decibels already, so its ticks are evenly spaced and use the
    // linear generator with label style 4, as a linear axis with dbLabels_ does. tickKind_ matters
    // on the other linear axes.
    if (scaleKind_ == kDb) {
        if (!values_.IsCached(p0, p1, low, high, AxeValues::kLinear))
            values_.GenerateLinear(dc, p0, p1, low, high, 4);
    } else if (scaleKind_ == kLogarithmic) {
        if (!values_.IsCached(p0, p1, low, high, AxeValues::kLog))
            values_.GenerateLog(dc, p0, p1, low, high, axisPixel_);
    } else if (tickKind_ == 2) {
        if (!values_.IsCached(p0, p1, low, high, AxeValues::kOrderIndex))
            values_.GenerateOrderIndex(dc, p0, p1, low, high);
    } else if (!values_.IsCached(p0, p1, low, high, AxeValues::kLinear)) {
        values_.GenerateLinear(dc, p0, p1, low, high, dbLabels_ ? 4 : tickKind_);
    }
}

void Axe::UpdateTicks(gfx::DrawContext& dc) {
    DrawContextMeasure measure(dc);
    UpdateTicks(measure);
}

void Axe::UpdateDateTimeTicks(LabelMeasure& dc, r6600::FILETIME base) {
    const int32_t p0 = firstPixel_ + pixelOffset_;
    const int32_t p1 = lastPixel_ + pixelOffset_;
    // The base time is part of the key: the same seconds after another base are other ticks.
    if (values_.IsCached(p0, p1, view_.first, view_.second, AxeValues::kDateTime) &&
        values_.GetBaseTime() == base)
        return;
    values_.GenerateDateTime(dc, p0, p1, view_.first, view_.second, base);
}

void Axe::UpdateElapsedTimeTicks(LabelMeasure& dc) {
    const int32_t p0 = firstPixel_ + pixelOffset_;
    const int32_t p1 = lastPixel_ + pixelOffset_;
    if (!values_.IsCached(p0, p1, view_.first, view_.second, AxeValues::kElapsedTime))
        values_.GenerateElapsedTime(dc, p0, p1, view_.first, view_.second);
}

// --- Queries ------------------------------------------------------------------------

double Axe::StepWidth() const {
    // The distance in pixels between raw values 0 and 1, less one pixel: a range of 0..10 over 400
    // pixels gives 40 - 1 = 39.
    return dataPixel_->Apply(1.0) - dataPixel_->Apply(0.0) - 1.0;
}

Axe::Range Axe::GetSourceRange() const {
    switch (rangeMode_) {
        case kAutomatic:
            return auto_.first == INVALID_VALUE ? default_ : auto_;
        case kDefaultRange:
            return default_;
        default:
            return fixed_;
    }
}

double Axe::GetDbReference() const {
    // With factor 1000, spectral factor 0.5 and a stored reference of 0.001, the chain gives 0.5,
    // and the division restores 1.
    const double reference = valueChain_->Apply(dbReference_);
    // Spectral scaling does not move 0 dB; a relative axis has its maximum there.
    return relativeDb_ ? reference : reference / spectralFactor_;
}

std::wstring Axe::GetReferenceText() const {
    return displayUnitText_ + L" / " +
           format_number_text(GetDbReference(), 3, true, true, true, false);
}

// --- Set-ups ------------------------------------------------------------------------

namespace {

// The cell's unit and the display unit the settings choose (the cell's own when none is
// chosen or when the two do not convert), with the conversion between them; across the
// integral and derivative quantities only with `integrate`.
struct UnitChoice {
    r6600::Unit data;
    r6600::Unit display;
    double factor = 1.0;
    double offset = 0.0;
    int32_t order = 0;
};

UnitChoice choose_units(const r6600::DataCellTypeParam& type, const r6600::Unit& chosen,
                        bool integrate) {
    UnitChoice c;
    if (!type.CopyUnit(c.data))
        c.data = r6600::Unit();
    c.display = chosen.IsEmpty() ? c.data : chosen;
    const bool converts =
        integrate ? r6600::unit_conversion_ex(&c.data, &c.display, c.factor, c.offset, c.order)
                  : r6600::unit_conversion(&c.data, &c.display, c.factor, c.offset);
    // The whole result is set back to the identity, so a failed conversion cannot leave a factor
    // or offset behind that belongs to another unit.
    if (!converts) {
        c.display = c.data;
        c.factor = 1.0;
        c.offset = 0.0;
        c.order = 0;
    }
    return c;
}

}  // namespace

// Stores a complete set of axis fields and builds at most once. The |= operator evaluates every
// store, where a short-circuiting || would skip the fields after the first change. The spectral
// fields are stored before the decision, so ResetView sees them as well.
void Axe::Configure(const Configuration& c) {
    bool reset = false;
    reset |= store(relativeDb_, c.relativeDb);
    reset |= store(dataUnit_, c.dataUnit);
    reset |= store(displayUnit_, c.displayUnit);
    reset |= store(scaleKind_, c.scaleKind);
    reset |= store(rangeMode_, c.rangeMode);
    reset |= store(phaseWrap_, false);
    reset |= store(squared_, c.squared);
    reset |= store(factor_, c.factor);
    reset |= store(offset_, c.offset);
    reset |= store(conversionOrder_, c.order);
    reset |= store(dbReference_, c.dbReference);
    reset |= store(dbSpan_, c.dbSpan);
    // The spectral scaling alone keeps a zoomed view on the same part of the data.
    bool rebuild = store(spectralFactor_, c.spectralFactor);
    rebuild |= store(densityDivisor_, c.densityDivisor);
    if (reset)
        ResetView();
    else if (rebuild)
        Rebuild();
}

void Axe::SetupAmplitudeAxis(const r6600::DataCell& cell) {
    const r6600::DataCellTypeParam& type = cell.typeParam;
    const AxisSettings s = axis_settings(cell.graphSettings);
    const UnitChoice units = choose_units(type, s.displayUnit, true);
    // An automatic range gathered under another integration order does not fit the new quantity.
    // It is cleared before Configure, which stores the new order and builds from that range.
    if (units.order != conversionOrder_)
        ResetAutoRange();

    // Detection from RMS (the spectra's own) to the graph's; the density modes divide by
    // the noise bandwidth of the window at the line spacing.
    double k = r6600::detection_factor(3, s.detection);
    const int32_t mode = s.spectralMode >= 0 && s.spectralMode <= 4 ? s.spectralMode : 0;
    const double step = type.GetAbscissaStep();
    // A window noise bandwidth of 1.5 lines at a spacing of 2 Hz makes 3 Hz. Mode 2 then divides
    // by the square root of 3, modes 3 and 4 by 3, and mode 4 also divides by the spacing.
    const double bandwidth = mode != 0 ? type.GetWindowNoiseBandwidth() * step : 1.0;
    double divisor = 1.0;
    bool squared = false;
    std::wstring unit = unit_text_of(units.display);
    switch (mode) {
        case 1:
            squared = true;
            unit = L"(" + unit + L")\u00B2";
            break;
        case 2:
            divisor = std::sqrt(bandwidth);
            unit += L"/\u221AHz";
            break;
        case 3:
            squared = true;
            divisor = bandwidth;
            unit = L"(" + unit + L")\u00B2/Hz";
            break;
        case 4:
            squared = true;
            divisor = bandwidth;
            k /= step;
            unit = L"(" + unit + L")\u00B2s/Hz";
            break;
        default:
            break;
    }
    Configure(Configuration{s.relativeDb, units.data, units.display, s.scaleKind, s.rangeMode,
                            squared, units.factor, units.offset, units.order,
                            r6600::db_reference(units.display), s.dbSpan, k / divisor, divisor});

    dataUnitText_ = unit_text_of(units.data);
    displayUnitText_ = unit + L" " + detection_mode_text(s.detection);
    // The title comes after Configure because its reference text needs the new chain and the
    // display unit text set just above.
    if (scaleKind_ == kDb) {
        title_ = L"dB";
        if (!relativeDb_)
            title_ += L" (" + GetReferenceText() + L")";
    } else {
        title_ = displayUnitText_;
    }
    // The maximum is given as a raw value: BuildValueTransforms converts the fixed ends like the
    // data. It is stored in other range modes too, but causes a build in the fixed mode alone.
    SetFixedRange(0.0, s.fixedMaximum);
}

void Axe::SetupSymmetricAxis(const r6600::DataCell& cell) {
    const AxisSettings s = axis_settings(cell.graphSettings);
    r6600::Unit unit;
    if (!cell.typeParam.CopyUnit(unit))
        unit = r6600::Unit();
    // The relative-dB flag, the conversion order and the density divisor stay as they are.
    Configure(Configuration{relativeDb_, unit, unit, kLinear, s.rangeMode, false, 1.0, 0.0,
                            conversionOrder_, r6600::db_reference(unit), s.dbSpan, 1.0,
                            densityDivisor_});
    dataUnitText_ = unit_text_of(unit);
    displayUnitText_ = dataUnitText_;
    title_ = displayUnitText_;
    // The range runs to both sides of zero: a maximum of 5 asks for -5..5. No unit conversion,
    // detection or logarithm is applied on this axis.
    SetFixedRange(-s.fixedMaximum, s.fixedMaximum);
}

void Axe::SetupOrderAxis(const r6600::DataCell& cell) {
    const r6600::DataCellTypeParam& type = cell.typeParam;
    const AxisSettings s = axis_settings(cell.graphSettings);
    const UnitChoice units = choose_units(type, s.displayUnit, false);
    // The complex Smax values carry no detection; the wrappers answer for their inner type.
    const bool complex_smax = type.GetEffectiveType() == r6600::DataTypeComplexSmax;
    const double k = complex_smax ? 1.0 : r6600::detection_factor(3, s.detection);
    // This axis is linear whatever scale kind the settings hold, and its units convert without
    // integration, so the conversion order is 0.
    Configure(Configuration{s.relativeDb, units.data, units.display, kLinear, s.rangeMode, false,
                            units.factor, units.offset, 0, r6600::db_reference(units.display),
                            s.dbSpan, k, 1.0});
    dataUnitText_ = unit_text_of(units.data);
    displayUnitText_ = unit_text_of(units.display);
    if (!complex_smax)
        displayUnitText_ += L" " + detection_mode_text(s.detection);
    title_ = displayUnitText_;
    SetFixedRange(0.0, s.fixedMaximum);
}

// Leads from a display value, in decibels on a dB axis, back to the raw value; axis_display_value
// goes the other way. INVALID_VALUE passes through unchanged, so a missing value stays
// recognisable.
double Axe::Inverse(double value) const {
    if (value == INVALID_VALUE || displayChain_ == nullptr)
        return value;
    return displayChain_->Invert(value);
}

double axis_display_value(const Axe& axis, double raw) {
    const Transform* chain = axis.GetDisplayChain();
    return chain != nullptr ? chain->Apply(raw) : raw;
}
