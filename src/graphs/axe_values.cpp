#include "graphs/axe_values.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "graphs/axis_rounding.h"
#include "system/gui/round_clamped.h"
#include "texts/datetime_texts.h"
#include "texts/number_texts.h"
#include "texts/printf_number.h"
#include "texts/value_formats.h"
#include "value_display/transform.h"

namespace {

// The elapsed-time steps between 1 s and an hour.
constexpr std::array<double, 13> kElapsedSteps = {1,   2,   5,   10,  20,   30,  60,
                                                  120, 300, 600, 900, 1800, 3600};

// One row of the date-time step table: raw steps up to up_to seconds take the smallest of
// base x multiplier not below the raw step; the first tick is the minimum's time truncated to
// the quantum; the labels are of the class.
struct DateTimeRow {
    double up_to;
    double base;
    std::array<double, 4> multipliers;
    int count;
    double quantum;
    int32_t label_class;
};

constexpr double kDay = 86400.0;

constexpr std::array<DateTimeRow, 14> kDateTimeRows = {{
    {0.005, 0.001, {1, 2, 5}, 3, 1, 0},
    {0.05, 0.01, {1, 2, 5}, 3, 1, 0},
    {0.5, 0.1, {1, 2, 5}, 3, 1, 0},
    {5, 1, {1, 2, 5}, 3, 60, 1},
    {30, 10, {1, 2, 3}, 3, 60, 1},
    {300, 60, {1, 2, 5}, 3, 3600, 2},
    {1800, 600, {1, 2, 3}, 3, 3600, 2},
    {12 * 3600, 3600, {1, 2, 6, 12}, 4, kDay, 2},
    {kDay, kDay, {1}, 1, kDay, 4},
    {21 * kDay, 7 * kDay, {1, 2, 3}, 3, kDay, 4},
    {71 * kDay, 71 * kDay, {1}, 1, kDay, 4},
    {183 * kDay, 183 * kDay, {1}, 1, kDay, 5},
    {1825 * kDay, 365 * kDay, {1, 2, 5}, 3, kDay, 6},
    {18250 * kDay, 3650 * kDay, {1, 2, 5}, 3, kDay, 6},
}};

struct DateTimeStep {
    double step;
    double quantum;
    int32_t label_class;
};

DateTimeStep date_time_step(double raw) {
    for (const DateTimeRow& row : kDateTimeRows) {
        if (raw > row.up_to)
            continue;
        double step = row.base * row.multipliers[size_t(row.count - 1)];
        for (int i = 0; i < row.count; ++i) {
            if (row.base * row.multipliers[size_t(i)] >= raw) {
                step = row.base * row.multipliers[size_t(i)];
                break;
            }
        }
        return {step, row.quantum, row.label_class};
    }
    return {raw, kDay, 6};
}

double elapsed_step(double raw) {
    if (raw < 1.0)
        return round_up_125(raw);
    if (raw >= 3600.0)
        return round_up_125(raw / 3600.0) * 3600.0;
    for (double s : kElapsedSteps) {
        if (s > raw)
            return s;
    }
    return 3600.0;
}

// Seconds as FILETIME units; 0 when they do not fit a signed 64-bit count.
int64_t filetime_units(double seconds) {
    const double units = std::round(seconds * double(r6600::kFiletimeUnitsPerSecond));
    if (!(units >= 0.0) || units >= 9.0e18)
        return 0;
    return static_cast<int64_t>(units);
}

}  // namespace

AxeValues::AxeValues() : min_(INVALID_VALUE) {}

AxeValues::~AxeValues() = default;

void AxeValues::SetCreator(std::unique_ptr<AxeValuesCreator> creator) {
    creator_ = std::move(creator);
}

void AxeValues::Invalidate() {
    min_ = INVALID_VALUE;
    ticks_.clear();
}

bool AxeValues::IsCached(int32_t first, int32_t last, double min, double max, int32_t kind) const {
    return first == first_ && last == last_ && min == min_ && max == max_ && kind == kind_;
}

double AxeValues::ToAxisValue(double x) const {
    if (x == INVALID_VALUE || creator_ == nullptr)
        return x;
    return creator_->ToAxisValue(x);
}

double AxeValues::FromAxisValue(double x) const {
    if (x == INVALID_VALUE || creator_ == nullptr)
        return x;
    return creator_->FromAxisValue(x);
}

// --- Layout -------------------------------------------------------------------------

bool AxeValues::Prepare(int32_t kind, LabelMeasure& dc, int32_t first, int32_t last, double min,
                        double max) {
    kind_ = kind;
    ticks_.clear();
    dc_ = &dc;
    // The key is stored even for a range that gives no ticks: the empty list is the right
    // answer for it, and a later IsCached must not return an older list.
    first_ = first;
    last_ = last;
    min_ = min;
    max_ = max;
    generalFormat_ = true;
    exponentFormat_ = false;
    decimals_ = 0;
    if (first == last || !(min <= max)) {
        dc_ = nullptr;
        return false;
    }
    horizontal_ = first < last;
    gap_ = horizontal_ ? 5 : 0;
    const gfx::Size sample = dc.Measure(L"88888");
    width88888_ = sample.cx;
    textHeight_ = sample.cy;
    pitch_ = horizontal_ ? width88888_ : textHeight_ * 3 / 2;
    // A context that measures nothing still gets a finite number of attempts.
    if (pitch_ < 1)
        pitch_ = 1;
    Reset();
    return true;
}

void AxeValues::Reset() {
    lowEnd_ = EndLabel();
    highEnd_ = EndLabel();
    // The gap keeps labels apart from each other, not from the ends of the axis: a label may
    // start right at the interval start or end right at its end.
    placedEnd_ = std::min(first_, last_) - gap_;
    placedStart_ = std::max(first_, last_) + gap_;
    passUp_ = true;
    ticks_.clear();
    current_.major = false;
}

int32_t AxeValues::LabelSize(const std::wstring& text) {
    return horizontal_ ? dc_->Measure(text).cx : textHeight_;
}

bool AxeValues::HandToEnd(EndLabel& end) {
    if (!end.text.empty())
        return false;
    end.text = current_.text;
    end.pixel = current_.pixel;
    end.major = current_.major;
    return true;
}

bool AxeValues::PlaceLabel(bool forced, bool exempt) {
    const int32_t lo = std::min(first_, last_);
    const int32_t hi = std::max(first_, last_);
    const int32_t p = current_.pixel;
    if (p < lo || p > hi)
        return true;  // dropped, and counts as placed
    const int32_t s = LabelSize(current_.text);
    int32_t start = p - s / 2;
    if (start < lo && !exempt) {
        if (!forced)
            return HandToEnd(horizontal_ ? lowEnd_ : highEnd_);
        start = lo;
    } else if (start + s > hi) {
        if (!forced)
            return HandToEnd(horizontal_ ? highEnd_ : lowEnd_);
        if (keepInside_)
            start = hi - s;
    }
    // The upward value pass runs towards larger pixels on horizontal axes and towards
    // smaller ones on vertical axes. Each direction keeps the gap to everything placed so
    // far; keep-inside keeps the label within the interval.
    const bool towards_larger = passUp_ == horizontal_;
    const int32_t end = start + s;
    const bool fits = towards_larger ? start >= placedEnd_ + gap_ && (!keepInside_ || end <= hi)
                                     : (!keepInside_ || start >= lo) && end <= placedStart_ - gap_;
    if (!fits && !exempt)
        return false;
    placedEnd_ = std::max(placedEnd_, end);
    placedStart_ = std::min(placedStart_, start);
    current_.labelPos = start;
    ticks_.push_back(current_);
    return true;
}

void AxeValues::PlaceEndLabels(bool with_high_end) {
    passUp_ = false;
    if (!lowEnd_.text.empty()) {
        // On a horizontal axis the low end's label stays centred on its tick like every
        // other label, reaching out left of the axis: moved inside, "0" would stand under
        // a point a few pixels into the plot.
        current_ = AxeValue{lowEnd_.text, 0, lowEnd_.pixel, lowEnd_.major};
        PlaceLabel(true, horizontal_);
    } else if (!horizontal_) {
        current_ = AxeValue{LabelText(min_), 0, first_, min_ == 0.0};
        PlaceLabel(true);
    }
    if (!with_high_end)
        return;
    passUp_ = true;
    if (!highEnd_.text.empty()) {
        current_ = AxeValue{highEnd_.text, 0, highEnd_.pixel, highEnd_.major};
        PlaceLabel(true);
    } else if (!horizontal_) {
        current_ = AxeValue{LabelText(max_), 0, last_, max_ == 0.0};
        PlaceLabel(true);
    }
}

void AxeValues::AddCentred(const std::wstring& text, int32_t pixel, bool major) {
    ticks_.push_back(AxeValue{text, pixel - LabelSize(text) / 2, pixel, major});
}

void AxeValues::RemoveOutside() {
    const int32_t lo = std::min(first_, last_);
    const int32_t hi = std::max(first_, last_);
    std::erase_if(ticks_, [&](const AxeValue& v) { return v.pixel < lo || v.pixel > hi; });
    dc_ = nullptr;
}

int32_t AxeValues::PixelOf(double v) const {
    // An empty range maps everything to the first pixel, as a value-to-pixel map of slope
    // 0 does.
    if (max_ == min_)
        return first_;
    return RoundClamped(first_ + (v - min_) * double(last_ - first_) / (max_ - min_));
}

// --- Number format ------------------------------------------------------------------

void AxeValues::SetNumberFormat(double min, double max, double step) {
    generalFormat_ = false;
    exponentFormat_ = false;
    decimals_ = 0;
    const double m = std::max(std::fabs(min), std::fabs(max));
    if (!(step > 0.0) || !std::isfinite(m) || !std::isfinite(step)) {
        generalFormat_ = true;
        return;
    }
    if (m >= 0.001 && m <= 1e8) {
        decimals_ = decimals_needed(step, 6);
        if (!horizontal_) {
            // Vertical axes show min and max as end labels: give them their own decimals.
            if (min > 0.0 && min != step)
                decimals_ = std::max(decimals_, decimals_needed(min, decimals_ + 1));
            if (max > 0.0 && max != step && max != min)
                decimals_ = std::max(decimals_, decimals_needed(max, decimals_ + 1));
        }
        return;
    }
    // Engineering exponent: the decade rounded down to a multiple of three (-4 and -5 give
    // -6, 4 and 5 give 3). m is positive and finite here, so the decade is within +-324.
    const double decade = std::floor(std::log10(m));
    const int32_t g = static_cast<int32_t>(std::floor(decade / 3.0) * 3.0);
    exponentFormat_ = true;
    exponentScale_ = 1.0 / std::pow(10.0, g);
    exponentText_ = fmt::sprintf(L"e%+03d", g);
    decimals_ = decimals_needed(step * exponentScale_, 2);
}

std::wstring AxeValues::LabelText(double x) const {
    if (generalFormat_)
        return format_number_text(x, 3, true, true, true, false);
    if (!exponentFormat_)
        return texts::printf_fixed(x, decimals_);
    if (x == 0.0)
        return L"0";
    return texts::printf_fixed(x * exponentScale_, decimals_) + exponentText_;
}

// --- Generators ---------------------------------------------------------------------

template <class StepOf, class Attempt>
void AxeValues::TryFewerLabels(StepOf step_of, Attempt attempt) {
    double previous = 0.0;
    for (int32_t n = std::abs(last_ - first_) / pitch_; n >= 1; --n) {
        Reset();
        const double step = step_of((max_ - min_) / n);
        // No step, or one the values cannot resolve any more: no attempt can succeed.
        if (!(step > 0.0) || max_ + step == max_)
            break;
        // A step tried before fails again.
        if (step == previous)
            continue;
        previous = step;
        if (attempt(step))
            return;
    }
    Reset();
}

template <class TextOf>
bool AxeValues::PlaceTickPasses(double step, double top, TextOf text_of) {
    double t0 = 0.0;
    if (min_ > 0.0 || max_ < 0.0)
        t0 = std::ceil(min_ / step) * step;
    // ceil leaves t0 at or above min in exact arithmetic; rounding may need one more step.
    for (int i = 0; i < 4 && t0 < min_; ++i)
        t0 += step;
    t0 += 0.0;  // no "-0"
    // Ticks a rounding error beyond an end still belong to it (0.1 x 3 exceeds 0.3).
    const double tolerance = step * 1e-9;
    passUp_ = true;
    for (int64_t i = 0;; ++i) {
        const double t = t0 + double(i) * step;
        if (t > max_ + tolerance || t > top + tolerance)
            break;
        current_ = AxeValue{text_of(t), 0, PixelOf(t), t == 0.0};
        if (!PlaceLabel(false))
            return false;
    }
    passUp_ = false;
    for (int64_t i = 1;; ++i) {
        const double t = t0 - double(i) * step;
        if (t < min_ - tolerance)
            break;
        current_ = AxeValue{text_of(t), 0, PixelOf(t), t == 0.0};
        if (!PlaceLabel(false))
            return false;
    }
    return true;
}

void AxeValues::GenerateLinear(LabelMeasure& dc, int32_t first, int32_t last, double min,
                               double max, int32_t style) {
    if (!Prepare(kLinear, dc, first, last, min, max))
        return;
    const double top = style == 3 ? 1.0 : std::numeric_limits<double>::infinity();
    const auto step_of = [style](double raw) {
        return style == 1   ? round_degree_step(raw)
               : style == 4 ? round_up_to_ten(raw)
                            : round_up_125(raw);
    };
    TryFewerLabels(step_of, [&](double step) {
        SetNumberFormat(min, max, step);
        return PlaceTickPasses(step, top, [this](double t) { return LabelText(t); });
    });
    PlaceEndLabels(!(style == 3 && max > 1.0));
    if (fallback_ && ticks_.size() < 4) {
        ticks_.clear();
        SetNumberFormat(min, max, std::min(std::fabs(min), std::fabs(max)));
        AddCentred(LabelText(min), first, min == 0.0);
        if (min < 0.0 && max > 0.0)
            AddCentred(LabelText(0.0), PixelOf(0.0), true);
        AddCentred(LabelText(max), last, max == 0.0);
    }
    RemoveOutside();
}

void AxeValues::GenerateLog(LabelMeasure& dc, int32_t first, int32_t last, double min, double max,
                            const Transform* axisPixelTransform) {
    if (!Prepare(kLog, dc, first, last, min, max))
        return;
    // Less room than one label, or a minimum without a logarithm: no decade to step
    // through, so no ticks (not even end labels).
    const int32_t room = std::abs(last - first) / pitch_;
    const double w0 = std::pow(10.0, std::floor(std::log10(min)));
    if (room == 0 || axisPixelTransform == nullptr || !(min > 0.0) || !std::isfinite(max) ||
        !(w0 > 0.0) || !std::isfinite(w0)) {
        dc_ = nullptr;
        return;
    }
    const double decades_per_label = std::ceil((std::log10(max) - std::log10(min)) / room);
    bool three_mantissas = decades_per_label < 2.0;
    double multiplier = three_mantissas ? 10.0 : std::pow(10.0, decades_per_label);
    for (;;) {
        Reset();
        bool ok = true;
        for (double w = w0; ok && w <= max; w *= multiplier) {
            for (double k : {1.0, 2.0, 5.0}) {
                if (k != 1.0 && !three_mantissas)
                    break;
                const double v = w * k;
                if (v < min)
                    continue;
                if (v > max)
                    break;
                current_ =
                    AxeValue{LabelText(v), 0, RoundClamped(axisPixelTransform->Apply(v)), false};
                if (!PlaceLabel(false)) {
                    ok = false;
                    break;
                }
            }
        }
        if (ok)
            break;
        if (three_mantissas)
            three_mantissas = false;
        else
            multiplier *= 10.0;
        if (multiplier >= 1e8) {
            Reset();
            break;
        }
    }
    PlaceEndLabels(true);
    RemoveOutside();
}

void AxeValues::GenerateOrderIndex(LabelMeasure& dc, int32_t first, int32_t last, double min,
                                   double max) {
    if (!Prepare(kOrderIndex, dc, first, last, min, max))
        return;
    passUp_ = true;
    if (std::isfinite(max)) {
        const double top = std::min(std::floor(max), double(std::numeric_limits<int32_t>::max()));
        for (double i = std::max(1.0, std::ceil(min)); i <= top; i += 1.0) {
            current_ = AxeValue{format_int(static_cast<int32_t>(i)), 0, PixelOf(i), false};
            PlaceLabel(true);
        }
    }
    if (min == 0.0) {
        // Below "1", placed towards the lower values.
        passUp_ = false;
        current_ = AxeValue{format_int_or_half(0), 0, PixelOf(0.5), false};
        PlaceLabel(true);
    }
    RemoveOutside();
}

void AxeValues::GenerateElapsedTime(LabelMeasure& dc, int32_t first, int32_t last, double min,
                                    double max) {
    if (!Prepare(kElapsedTime, dc, first, last, min, max))
        return;
    TryFewerLabels(elapsed_step, [&](double step) {
        // Vertical axes show their end values as numbers in this format.
        SetNumberFormat(min, max, step);
        const int32_t level = time_axis_level(max);
        const int32_t resolution = time_axis_level(step);
        return PlaceTickPasses(step, std::numeric_limits<double>::infinity(), [&](double t) {
            return format_time_axis_value(t, level, resolution);
        });
    });
    PlaceEndLabels(true);
    RemoveOutside();
}

void AxeValues::GenerateDateTime(LabelMeasure& dc, int32_t first, int32_t last, double min,
                                 double max, r6600::FILETIME baseTime) {
    baseTime_ = baseTime;
    if (!Prepare(kDateTime, dc, first, last, min, max))
        return;
    const int32_t h = textHeight_;
    // Vertical axes carry two lines at each end (date and time); the inner ticks stay
    // between these blocks, half a line away, so that their label boxes (from p - h / 2 for
    // h pixels) stay clear of them also for an odd h.
    int32_t band_lo = std::min(first, last);
    int32_t band_hi = std::max(first, last);
    if (!horizontal_) {
        band_lo = last + 2 * h + h / 2;
        band_hi = first - 2 * h - (h - h / 2);
    }
    const r6600::FILETIME t_min = r6600::filetime_add_seconds(min, baseTime);
    const r6600::FILETIME t_max = r6600::filetime_add_seconds(max, baseTime);
    DateTimeStep choice{};
    const auto step_of = [&](double raw) {
        choice = date_time_step(raw);
        return choice.step;
    };
    TryFewerLabels(step_of, [&](double step) {
        const int64_t step_units = filetime_units(step);
        if (step_units < 1)
            return false;
        // The first tick is the minimum's own count truncated to the quantum: FILETIMEs are
        // local time counted from a midnight, so a whole day of units is a local midnight.
        r6600::FILETIME t =
            r6600::filetime_floor_unsigned(t_min, r6600::FILETIME(filetime_units(choice.quantum)));
        while (r6600::filetime_less(t, t_max)) {
            const int32_t p = PixelOf(r6600::filetime_seconds_between(t, baseTime));
            if (p >= band_lo && p <= band_hi) {
                current_ = AxeValue{format_time_axis_label(t, choice.label_class), 0, p, false};
                if (!PlaceLabel(false))
                    return false;
            }
            const r6600::FILETIME next = t + r6600::FILETIME(step_units);
            if (next < t)
                break;  // the count would wrap
            t = next;
        }
        return true;
    });
    if (!horizontal_) {
        ticks_.push_back(AxeValue{format_filetime_date(t_min), first - h, first, false});
        ticks_.push_back(AxeValue{format_filetime_clock(t_min), first - 2 * h, first, false});
        ticks_.push_back(AxeValue{format_filetime_clock(t_max), last, last, false});
        ticks_.push_back(AxeValue{format_filetime_date(t_max), last + h, last, false});
    }
    RemoveOutside();
}

bool AxeValues::GenerateByCreator(LabelMeasure& dc, const Axe& axis, double min, double max) {
    kind_ = kCreator;
    if (creator_ == nullptr)
        return false;
    ticks_ = creator_->Create(dc, axis, min, max);
    return true;
}
