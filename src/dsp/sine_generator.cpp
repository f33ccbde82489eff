#include "dsp/sine_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/dsp/dsp_vector.h"
#include "platform/dsp/vector_math.h"

SineGenerator::SineGenerator(double amplitude_, double start_phase, double frequency,
                             double sample_rate)
    : amplitude(amplitude_),
      step(2.0 * std::numbers::pi * frequency / sample_rate),
      phase(start_phase - step) {}

double SineGenerator::Next() {
    phase += step;
    return amplitude * std::sin(phase);
}

namespace {

// Below this magnitude the vector sine keeps to its fast path; above it, it computes lane by
// lane and is many times slower.
constexpr double kVectorSineRange = 8388608.0;  // 2^23
// The chunk whose phases are taken relative to its first one.
constexpr std::size_t kChunk = 256;

// The element-wise loops are compiled for the wider vector units too (each element meets
// the same operations: this library takes no fused multiply-adds, so every form gives the
// same bits).
#define R6600_SINE_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))

// out[i] = p + (i + 1) d for i < n.
R6600_SINE_CLONES void steps_from(double p, double d, double* out, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        out[i] = p + static_cast<double>(i + 1) * d;
}

// v[i] = sin_b cos[i] + cos_b v[i]: the sines of b + d from those of the offsets d.
R6600_SINE_CLONES void angle_sums(double* v, const double* cosines, std::size_t n, double sin_b,
                                  double cos_b) {
    for (std::size_t i = 0; i < n; ++i)
        v[i] = sin_b * cosines[i] + cos_b * v[i];
}

// The phases p + step, p + 2 step, ... as repeated additions round them. Where they stay
// within p's binade (the doubles of one spacing u), each addition rounds step to the same
// multiple of u, unless step / u lies halfway between two: then phase k is p + k d exactly,
// d = round(step / u) u, with no chain of dependent additions.
void accumulate_phases(double p, double step, double* out, std::size_t count) {
    int exponent = 0;
    const double mantissa = std::frexp(p, &exponent);  // p = mantissa x 2^exponent
    const double u = std::ldexp(1.0, exponent - 53);     // p's spacing
    const double units = step / u;                      // exact: u is a power of two
    const double m = std::nearbyint(units);
    const double top = std::ldexp(1.0, exponent);  // the end of p's binade
    const double last = p + static_cast<double>(count) * m * u;
    if (count > 0 && mantissa >= 0.5 && step > 0.0 && std::isfinite(units) &&
        std::fabs(units - m) != 0.5 && m * static_cast<double>(count) < 9007199254740992.0 &&
        last + step < top) {
        // The counts fit an int32 (count <= kChunk), whose conversion vectorises.
        steps_from(p, m * u, out, static_cast<int32_t>(count));
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        p += step;
        out[i] = p;
    }
}

}  // namespace

void SineGenerator::NextValues(double* out, std::size_t count) {
    for (std::size_t at = 0; at < count; at += kChunk) {
        const std::size_t n = std::min(kChunk, count - at);
        accumulate_phases(phase, step, out + at, n);
        phase = out[at + n - 1];
    }
    for (std::size_t at = 0; at < count; at += kChunk) {
        double* v = out + at;
        const std::size_t n = std::min(kChunk, count - at);
        const double first = v[0];
        const double last = v[n - 1];
        if (std::abs(first) < kVectorSineRange && std::abs(last) < kVectorSineRange) {
            platform::sine_values(v, v, n);
        } else if (std::isfinite(first) && std::isfinite(last) && first * last > 0.0 &&
                   std::abs(last) <= 2.0 * std::abs(first) &&
                   std::abs(first) <= 2.0 * std::abs(last)) {
            // A long run: sin(b + d) = sin b cos d + cos b sin d, with b the chunk's first
            // phase (the scalar function) and the offsets d, exact differences of phases
            // within a factor 2 of each other, small enough for the vector unit.
            // v - first, as v + (-first) gives it exactly.
            platform::add_constant(v, -first, v, n);
            double cosines[kChunk];
            platform::cosine_values(v, cosines, n);
            platform::sine_values(v, v, n);
            const double sin_b = std::sin(first);
            const double cos_b = std::cos(first);
            angle_sums(v, cosines, n, sin_b, cos_b);
        } else {
            for (std::size_t i = 0; i < n; ++i)
                v[i] = std::sin(v[i]);
        }
    }
    // An amplitude of 1 changes no bits.
    if (amplitude != 1.0)
        platform::multiply_constant(out, amplitude, out, count);
}
