/*
 * Walks the revolution marks pair by pair and turns each gap between two marks into axis labels
 * or, for a single sample, into an angle. Create compares the pixel ends and the visible window
 * with those of the last build and calls Rebuild only on a difference. Rebuild and ToAxisValue
 * share the two mark searches, which keep to the window's valid indices and report -1 when no mark
 * is found.
 */
#include "graphs/axe_values_creator_degrees.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "graphs/axe.h"
#include "storage/data_buffer.h"
#include "storage/sample_window.h"
#include "system/gui/round_clamped.h"
#include "texts/value_formats.h"
#include "value_display/transform.h"

namespace {

// Must stay ascending, because Rebuild takes the first entry that is large enough. Each entry
// divides 360, so the last angle lies one full step before the next mark.
constexpr std::array<int32_t, 9> kAngleSteps = {1, 5, 10, 15, 30, 45, 90, 180, 360};

}  // namespace

AxeValuesCreatorDegrees::AxeValuesCreatorDegrees(const uint8_t* marks,
                                                 const r6600::SampleWindow* window,
                                                 const r6600::DataBuffer* buffer)
    : marks_(marks), window_(window), buffer_(buffer) {}

// An index below the valid range skips the loop, and NextMark then starts at the lowest valid
// sample.
int32_t AxeValuesCreatorDegrees::MarkAtOrBefore(int32_t index) const {
    index = std::min(index, window_->highest);
    for (int32_t i = index; i >= window_->lowest; --i) {
        if (marks_[i] != 0)
            return i;
    }
    return NextMark(index);
}

int32_t AxeValuesCreatorDegrees::NextMark(int32_t index) const {
    for (int32_t i = std::max(index + 1, window_->lowest); i <= window_->highest; ++i) {
        if (marks_[i] != 0)
            return i;
    }
    return -1;
}

std::vector<AxeValue> AxeValuesCreatorDegrees::Create(LabelMeasure& dc, const Axe& axis,
                                                      double /*min*/, double /*max*/) {
    const int32_t p0 = axis.GetFirstPixel() + axis.GetPixelOffset();
    const int32_t p1 = axis.GetLastPixel() + axis.GetPixelOffset();
    // The null test precedes the window reads; without a window every call rebuilds, to an empty
    // list.
    if (rebuild_ || p0 != firstPixel_ || p1 != lastPixel_ || window_ == nullptr ||
        window_->first != firstVisible_ || window_->last != lastVisible_) {
        firstPixel_ = p0;
        lastPixel_ = p1;
        Rebuild(dc, axis);
    }
    return ticks_;
}

void AxeValuesCreatorDegrees::Rebuild(LabelMeasure& dc, const Axe& axis) {
    width8888_ = dc.Measure(L"8888").cx;
    widthZero_ = dc.Measure(L"0 ").cx;
    rebuild_ = false;
    ticks_.clear();
    if (marks_ == nullptr || window_ == nullptr)
        return;
    firstVisible_ = window_->first;
    lastVisible_ = window_->last;
    const Transform* to_pixel = axis.GetDataPixelTransform();
    const bool negative = buffer_ == nullptr || !buffer_->GetHeader().IsAgainstRotation();

    // Labels with their pixels as computed; the span check comes last, so a label outside
    // still keeps its neighbours apart.
    struct Label {
        std::wstring text;
        double pixel;
        bool major;
    };
    std::vector<Label> labels;
    const auto too_close = [&](double pixel) {
        return !labels.empty() && pixel - labels.back().pixel < widthZero_;
    };

    // Starting at or before the first visible sample gives a revolution cut by the window's start
    // its angles too.
    int32_t a = MarkAtOrBefore(window_->first);
    if (a < 0)
        return;
    double pa = to_pixel->Apply(a);
    while (a <= window_->last) {
        const int32_t b = NextMark(a);
        if (b < 0)
            break;
        const double pb = to_pixel->Apply(b);
        if (pb - pa < width8888_) {
            if (!too_close(pa))
                labels.push_back({L"0", pa, true});
        } else {
            // A wide revolution needs its own "0" as the origin of its angles, so the earlier
            // label gives way; in the narrow case above the earlier one stays.
            if (too_close(pa))
                labels.pop_back();
            labels.push_back({L"0", pa, true});
            const double u = (pb - pa) / width8888_;
            if (u > 1.0) {
                // With "8888" 40 pixels wide and a revolution of 200, u is 5 and wanted 72, so the
                // step is 90: labels at 90, 180 and 270, 50 pixels apart.
                const double wanted = std::ceil(360.0 / u);
                int32_t step = 360;
                for (int32_t s : kAngleSteps) {
                    if (s >= wanted) {
                        step = s;
                        break;
                    }
                }
                // Stops short of 360, where the next mark puts its own "0".
                for (int32_t angle = step; angle < 360; angle += step)
                    labels.push_back({format_int(negative ? -angle : angle),
                                      pa + angle * (pb - pa) / 360.0, false});
            }
        }
        a = b;
        pa = pb;
    }
    // Labels the last mark, which has no successor and so left the loop by the break.
    if (a <= window_->last && !too_close(pa))
        labels.push_back({L"0", pa, true});

    const int32_t lo = std::min(firstPixel_, lastPixel_);
    const int32_t hi = std::max(firstPixel_, lastPixel_);
    for (const Label& label : labels) {
        const int32_t pixel = RoundClamped(label.pixel);
        if (pixel < lo || pixel > hi)
            continue;
        const int32_t width = dc.Measure(label.text).cx;
        ticks_.push_back(AxeValue{label.text, pixel - width / 2, pixel, label.major});
    }
}

double AxeValuesCreatorDegrees::ToAxisValue(double x) {
    if (x == INVALID_VALUE || marks_ == nullptr || window_ == nullptr || !std::isfinite(x))
        return INVALID_VALUE;
    // Clamping as a double keeps the cast to int32_t in range.
    const double clamped =
        std::clamp(std::floor(x), double(window_->lowest), double(window_->highest));
    const int32_t a = MarkAtOrBefore(static_cast<int32_t>(clamped));
    if (a < 0)
        return INVALID_VALUE;
    const int32_t b = NextMark(a);
    if (b < 0)
        return INVALID_VALUE;
    // Uses the unclamped x, so fractions count: marks at 100 and 300 turn 150.5 into 90.9. Before
    // the first mark the result is negative. NextMark searches from a + 1, so the divisor is at
    // least 1.
    return 360.0 * (x - a) / (b - a);
}
