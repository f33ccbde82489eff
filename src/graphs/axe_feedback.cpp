/*
 * Turns a range proposed by one axis into new ranges for the axes linked to it. Linking fills the
 * list and points each axis back at its feedback object; a later proposal then arrives in
 * OnNewRange, which sets views, sample indices or a graph's time range.
 */
#include "graphs/axe_feedback.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "storage/sample_window.h"

void AxeFeedbackI::AddAxes(Axe* a0, Axe* a1, Axe* a2, Axe* a3, Axe* a4, Axe* a5) {
    for (Axe* a : {a0, a1, a2, a3, a4, a5}) {
        if (a == nullptr)
            continue;
        axes_.push_back(a);
        a->SetFeedback(this);
    }
}

void AxeFeedbackI::SetAxes(Axe* a0, Axe* a1, Axe* a2, Axe* a3, Axe* a4, Axe* a5) {
    axes_.clear();
    AddAxes(a0, a1, a2, a3, a4, a5);
}

void AxeFeedback::OnNewRange(Axe&, double low, double high) {
    for (Axe* a : axes_)
        a->SetView(low, high);
}

namespace {

// Rounded half away from zero and limited to the int32 range (NaN gives 0).
int32_t to_index(double v) {
    if (!(v == v))
        return 0;
    // The limit comes before the cast because a chain's inverse can be huge or infinite, and
    // converting that to int32 is undefined; 2.5 gives 3.
    v = std::round(v);
    return int32_t(std::clamp(v, double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

}  // namespace

void AxeFeedbackAbscissa::SetCursor(r6600::SampleWindow* sampleWindow, bool roundMax) {
    sampleWindow_ = sampleWindow;
    roundMax_ = roundMax;
}

void AxeFeedbackAbscissa::OnNewRange(Axe& axis, double low, double high) {
    if (sampleWindow_ == nullptr)
        return;
    const Transform* chain = axis.GetDisplayChain();
    r6600::SampleWindow& w = *sampleWindow_;
    w.first = to_index(chain->Invert(low));
    w.last = to_index(chain->Invert(high));
    w.Clamp();
    // Tested after Clamp, so a proposal reaching past both ends counts as whole: with valid
    // indices 0 .. 1023, -5 .. 2000 becomes 0 .. 1023.
    const bool whole = w.first == w.lowest && w.last == w.highest;
    for (Axe* a : axes_) {
        a->SetRoundFixedMax(roundMax_ && whole);
        a->SetFixedRange(double(w.first), double(w.last));
    }
}

// The linked axes are not touched here; the graph receives the range unchanged.
void AxeFeedbackTrend::OnNewRange(Axe&, double low, double high) {
    if (graph_ != nullptr)
        graph_->SetTimeRange(low, high);
}
