#include "platform/dsp/vector_math.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

// The C library's vector variants (libmvec), by their vector-ABI names: four and eight
// lanes of sin.
extern "C" __m256d _ZGVdN4v_sin(__m256d);
extern "C" __m512d _ZGVeN8v_sin(__m512d);
extern "C" __m256d _ZGVdN4vv_atan2(__m256d, __m256d);
extern "C" __m512d _ZGVeN8vv_atan2(__m512d, __m512d);

namespace platform {

namespace {

enum class VectorUnit { None, Avx2, Avx512 };

VectorUnit detect_vector_unit() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return VectorUnit::Avx512;
    if (__builtin_cpu_supports("avx2"))
        return VectorUnit::Avx2;
    return VectorUnit::None;
}

VectorUnit vector_unit() {
    static const VectorUnit unit = detect_vector_unit();
    return unit;
}

__attribute__((target("avx2"))) size_t sine_avx2(const double* in, double* out, size_t count) {
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm256_storeu_pd(out + i, _ZGVdN4v_sin(_mm256_loadu_pd(in + i)));
    return i;
}

__attribute__((target("avx512f"))) size_t sine_avx512(const double* in, double* out, size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        _mm512_storeu_pd(out + i, _ZGVeN8v_sin(_mm512_loadu_pd(in + i)));
    return i;
}

// A pair whose angle the scalar function gives: a zero, infinite or NaN member.
inline bool special_pair(double y, double x) {
    return y == 0.0 || x == 0.0 || !std::isfinite(y) || !std::isfinite(x);
}

// atan2 of the scalar function; two zeros (the silent lines of a spectrum, often whole
// blocks of them) by the sign rules it follows, without the call.
inline double scalar_angle(double y, double x) {
    if (y == 0.0 && x == 0.0)
        return std::signbit(x) ? std::copysign(3.141592653589793, y) : y;
    return std::atan2(y, x);
}

// Lanes of W pairs: the vector form when none is special (its special-case handling is
// slow and not always the scalar function's), else the scalar function for each.
template <size_t W, typename VectorStep>
size_t angle_lanes(const double* y, const double* x, double* out, size_t count, VectorStep step) {
    size_t i = 0;
    for (; i + W <= count; i += W) {
        bool special = false;
        for (size_t k = 0; k < W; ++k)
            special = special || special_pair(y[i + k], x[i + k]);
        if (!special) {
            step(y + i, x + i, out + i);
        } else {
            for (size_t k = 0; k < W; ++k)
                out[i + k] = scalar_angle(y[i + k], x[i + k]);
        }
    }
    return i;
}

__attribute__((target("avx2"))) size_t angle_avx2(const double* y, const double* x, double* out,
                                                  size_t count) {
    return angle_lanes<4>(
        y, x, out, count,
        [](const double* ys, const double* xs, double* o) __attribute__((target("avx2"))) {
            _mm256_storeu_pd(o, _ZGVdN4vv_atan2(_mm256_loadu_pd(ys), _mm256_loadu_pd(xs)));
        });
}

__attribute__((target("avx512f"))) size_t angle_avx512(const double* y, const double* x,
                                                       double* out, size_t count) {
    return angle_lanes<8>(
        y, x, out, count,
        [](const double* ys, const double* xs, double* o) __attribute__((target("avx512f"))) {
            _mm512_storeu_pd(o, _ZGVeN8vv_atan2(_mm512_loadu_pd(ys), _mm512_loadu_pd(xs)));
        });
}

}  // namespace

void angle_values(const double* y, const double* x, double* out, size_t count) {
    size_t done = 0;
    switch (vector_unit()) {
        case VectorUnit::Avx512:
            done = angle_avx512(y, x, out, count);
            break;
        case VectorUnit::Avx2:
            done = angle_avx2(y, x, out, count);
            break;
        case VectorUnit::None:
            break;
    }
    for (size_t i = done; i < count; ++i)
        out[i] = scalar_angle(y[i], x[i]);
}

void sine_values(const double* in, double* out, size_t count) {
    size_t done = 0;
    switch (vector_unit()) {
        case VectorUnit::Avx512:
            done = sine_avx512(in, out, count);
            break;
        case VectorUnit::Avx2:
            done = sine_avx2(in, out, count);
            break;
        case VectorUnit::None:
            break;
    }
    for (size_t i = done; i < count; ++i)
        out[i] = std::sin(in[i]);
}

}  // namespace platform
