#include "dsp/spectral_units.h"

#include <cmath>
#include <new>
#include <numbers>

#include "core/phasor.h"
#include "platform/dsp/dsp_vector.h"

namespace SpectralUnits {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Calls line(i, w) with w accumulated from 2 pi start by 2 pi step per line.
template <typename Line>
void for_each_line(const AmplitudeConversion& c, int32_t count, Line line) {
    double w = kTwoPi * c.start_frequency;
    const double dw = kTwoPi * c.frequency_step;
    for (int32_t i = 0; i < count; ++i) {
        line(i, w);
        w += dw;
    }
}

}  // namespace

void NullProc::Apply(const double* source, double* destination, int32_t count) const {
    // A negative count cast to size_t would become a huge length, so it is stopped here.
    if (count > 0)
        platform::copy_values(source, destination, static_cast<size_t>(count));
}

void AmplIntegral1::Apply(const double* source, double* destination, int32_t count) const {
    for_each_line(conversion_, count, [&](int32_t i, double w) {
        destination[i] = w == 0.0 ? 0.0 : source[i] / std::fabs(w);
    });
}

void AmplIntegral2::Apply(const double* source, double* destination, int32_t count) const {
    for_each_line(conversion_, count, [&](int32_t i, double w) {
        destination[i] = w == 0.0 ? 0.0 : source[i] / (w * w);
    });
}

void AmplDeriv1::Apply(const double* source, double* destination, int32_t count) const {
    for_each_line(conversion_, count,
                  [&](int32_t i, double w) { destination[i] = source[i] * std::fabs(w); });
}

void AmplDeriv2::Apply(const double* source, double* destination, int32_t count) const {
    for_each_line(conversion_, count,
                  [&](int32_t i, double w) { destination[i] = source[i] * (w * w); });
}

PhaseIntegral::PhaseIntegral(const PhaseConversion& conversion)
    : conversion_(conversion),
      offset_(r6600::phase_shift_of_order(conversion.order, conversion.phase_sign_reversed != 0)) {}

void PhaseIntegral::Apply(const double* source, double* destination, int32_t count) const {
    if (count > 0)
        platform::add_constant(source, offset_, destination, static_cast<size_t>(count));
}

std::unique_ptr<Proc> create_amplitude_proc(const AmplitudeConversion& conversion) {
    switch (conversion.order) {
        case 1:
            return std::unique_ptr<Proc>(new (std::nothrow) AmplIntegral1(conversion));
        case 2:
            return std::unique_ptr<Proc>(new (std::nothrow) AmplIntegral2(conversion));
        case -1:
            return std::unique_ptr<Proc>(new (std::nothrow) AmplDeriv1(conversion));
        case -2:
            return std::unique_ptr<Proc>(new (std::nothrow) AmplDeriv2(conversion));
        default:
            // Order 3, for instance, ends here: the amplitudes are copied, not refused.
            return std::unique_ptr<Proc>(new (std::nothrow) NullProc);
    }
}

std::unique_ptr<Proc> create_phase_proc(const PhaseConversion& conversion) {
    if (conversion.order == 0)
        return std::unique_ptr<Proc>(new (std::nothrow) NullProc);
    return std::unique_ptr<Proc>(new (std::nothrow) PhaseIntegral(conversion));
}

}  // namespace SpectralUnits
