/*
 * Holds one reading and a borrowed spectrum and paints them as markers on a polar grid. The
 * setters only store values; DrawBuffer does the work, rebuilding the painter from the current
 * skin, drawing the frame and then adding the markers. ScaleMaximum looks at the same stored
 * values but leaves scale_ alone, so its result takes effect only when a caller hands it to
 * SetScale.
 */
#include "balancing/balancer_polar_graph.h"

#include <algorithm>
#include <cmath>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument_globals.h"
#include "core/definitions.h"
#include "texts/number_texts.h"
#include "widgets/drawing_style.h"

namespace {

bool is_drawable(double x) {
    return r6600::is_valid_value(x) && std::isfinite(x);
}

}  // namespace

// Both halves of the vector start invalid, so no reading is marked until SetVector supplies one.
BalancerPolarGraph::BalancerPolarGraph() : painter_(program_skin_resources()) {
    r6600::set_invalid(amplitude_);
    r6600::set_invalid(phase_);
}

BalancerPolarGraph::~BalancerPolarGraph() = default;

void BalancerPolarGraph::SetVector(double amplitude, double phase) {
    amplitude_ = amplitude;
    phase_ = phase;
}

// An amplitude of 3.0 with a spectrum maximum of 4.5 gives 4.5; an invalid amplitude without a
// spectrum gives 0.
double BalancerPolarGraph::ScaleMaximum() const {
    double max = is_drawable(amplitude_) && amplitude_ > 0 ? amplitude_ : 0.0;
    if (spectrum_ != nullptr)
        max = std::max(max, spectrum_->maxDisplayAmplitude);
    return max;
}

void BalancerPolarGraph::DrawBuffer(gfx::DrawContext* dc) {
    const gfx::Rect& rect = ClientRect();
    if (dc == nullptr || rect.IsEmpty())
        return;
    painter_ = PolarPainter(program_skin_resources());
    dc->FillSolidRect(rect, gfx::Colour::FromColorRef(painter_.Skin().backgroundColour));
    const std::wstring number =
        format_number_text(scale_, instrument_globals().precisionGraph, true, false, false, false);
    const std::wstring label = fmt::sprintf(L"%s %s", number, unitText_);
    // The painter was just replaced, so zero angle and direction must be set again before the
    // frame is drawn.
    painter_.SetZeroAngle(0.0);
    painter_.SetClockwise(false);
    painter_.DrawFrame(*dc, rect, scale_ > 0 ? scale_ : 0.0, label,
                       instrument_globals().phaseRange == 1);
    // Written as a negation so that a NaN scale also stops here.
    if (!(scale_ > 0))
        return;
    if (spectrum_ != nullptr) {
        const std::vector<double>& amplitudes = spectrum_->lists[3];
        const std::vector<double>& phases = spectrum_->lists[4];
        for (size_t i = 0; i < amplitudes.size() && i < phases.size(); ++i)
            if (is_drawable(amplitudes[i]) && is_drawable(phases[i]))
                painter_.DrawVectorMarker(*dc, amplitudes[i], phases[i]);
    }
    // Drawn last, so the reading lies on top of the spectrum's markers.
    if (is_drawable(amplitude_) && is_drawable(phase_))
        painter_.DrawVectorMarker(*dc, amplitude_, phase_);
}
