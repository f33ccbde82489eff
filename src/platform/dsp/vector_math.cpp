#include "platform/dsp/vector_math.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/dsp/vector_unit.h"

// The C library's vector variants (libmvec), by their vector-ABI names: four and eight
// lanes of sin, atan2 and log10.
// Declared with the units they need, so that every compiler passes the vectors in registers.
extern "C" __attribute__((target("avx2"))) __m256d _ZGVdN4v_sin(__m256d);
extern "C" __attribute__((target("avx512f"))) __m512d _ZGVeN8v_sin(__m512d);
extern "C" __attribute__((target("avx2"))) __m256d _ZGVdN4v_cos(__m256d);
extern "C" __attribute__((target("avx512f"))) __m512d _ZGVeN8v_cos(__m512d);
extern "C" __attribute__((target("avx2"))) __m256d _ZGVdN4vv_atan2(__m256d, __m256d);
extern "C" __attribute__((target("avx512f"))) __m512d _ZGVeN8vv_atan2(__m512d, __m512d);
extern "C" __attribute__((target("avx2"))) __m256d _ZGVdN4v_log10(__m256d);
extern "C" __attribute__((target("avx512f"))) __m512d _ZGVeN8v_log10(__m512d);

namespace platform {

namespace {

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

__attribute__((target("avx2"))) size_t cosine_avx2(const double* in, double* out, size_t count) {
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm256_storeu_pd(out + i, _ZGVdN4v_cos(_mm256_loadu_pd(in + i)));
    return i;
}

__attribute__((target("avx512f"))) size_t cosine_avx512(const double* in, double* out,
                                                        size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        _mm512_storeu_pd(out + i, _ZGVeN8v_cos(_mm512_loadu_pd(in + i)));
    return i;
}

// atan2 of the scalar function; two zeros (the silent lines of a spectrum, often whole
// blocks of them) by the sign rules it follows, without the call.
inline double scalar_angle(double y, double x) {
    if (y == 0.0 && x == 0.0)
        return std::signbit(x) ? std::copysign(3.141592653589793, y) : y;
    return std::atan2(y, x);
}

// Lanes of pairs: the vector form when every member is finite and not zero (its handling of
// the special cases is slow and not always the scalar function's). Lanes with a zero member
// among finite ones (the silent lines of a spectrum, or sums of lines that cancel) take the
// scalar function's sign rules in the vector too, computed beside the vector form called
// with ones there, so that one zero does not send all the lanes through the scalar
// function: atan2(+-0, x) is +-0 for x above 0 or +0 and +-pi for x below 0 or -0, and
// atan2(y, +-0) is +-pi / 2 for y not zero. Lanes with an infinite or NaN member take the
// scalar function for each pair of the lanes.
__attribute__((target("avx2"))) size_t angle_avx2(const double* y, const double* x, double* out,
                                                  size_t count) {
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d pi = _mm256_set1_pd(3.141592653589793);
    const __m256d half_pi = _mm256_set1_pd(1.5707963267948966);
    const __m256d inf = _mm256_set1_pd(std::numeric_limits<double>::infinity());
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d yv = _mm256_loadu_pd(y + i);
        const __m256d xv = _mm256_loadu_pd(x + i);
        const __m256d ay = _mm256_andnot_pd(sign, yv);
        const __m256d ax = _mm256_andnot_pd(sign, xv);
        const __m256d finite =
            _mm256_and_pd(_mm256_cmp_pd(ay, inf, _CMP_LT_OQ), _mm256_cmp_pd(ax, inf, _CMP_LT_OQ));
        if (_mm256_movemask_pd(finite) != 0xF) {
            for (size_t k = i; k < i + 4; ++k)
                out[k] = scalar_angle(y[k], x[k]);
            continue;
        }
        const __m256d zero_y = _mm256_cmp_pd(ay, zero, _CMP_EQ_OQ);
        const __m256d zero_x = _mm256_cmp_pd(ax, zero, _CMP_EQ_OQ);
        const __m256d special = _mm256_or_pd(zero_y, zero_x);
        if (_mm256_movemask_pd(special) == 0) {
            _mm256_storeu_pd(out + i, _ZGVdN4vv_atan2(yv, xv));
            continue;
        }
        __m256d angle =
            _ZGVdN4vv_atan2(_mm256_blendv_pd(yv, one, special), _mm256_blendv_pd(xv, one, special));
        const __m256d y_sign = _mm256_and_pd(sign, yv);
        // The sign bit of x as a full-lane mask: negative x, -0 included, turns +-0 into +-pi.
        const __m256d x_negative = _mm256_castsi256_pd(
            _mm256_cmpgt_epi64(_mm256_setzero_si256(), _mm256_castpd_si256(xv)));
        const __m256d on_x_axis = _mm256_blendv_pd(yv, _mm256_or_pd(pi, y_sign), x_negative);
        angle = _mm256_blendv_pd(angle, _mm256_or_pd(half_pi, y_sign), zero_x);
        angle = _mm256_blendv_pd(angle, on_x_axis, zero_y);
        _mm256_storeu_pd(out + i, angle);
    }
    return i;
}

__attribute__((target("avx512f"))) size_t angle_avx512(const double* y, const double* x,
                                                       double* out, size_t count) {
    const __m512d zero = _mm512_setzero_pd();
    const __m512d one = _mm512_set1_pd(1.0);
    const __m512i sign = _mm512_set1_epi64(std::numeric_limits<int64_t>::min());
    const __m512i pi = _mm512_castpd_si512(_mm512_set1_pd(3.141592653589793));
    const __m512i half_pi = _mm512_castpd_si512(_mm512_set1_pd(1.5707963267948966));
    const __m512d inf = _mm512_set1_pd(std::numeric_limits<double>::infinity());
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m512d yv = _mm512_loadu_pd(y + i);
        const __m512d xv = _mm512_loadu_pd(x + i);
        const __m512d ay = _mm512_abs_pd(yv);
        const __m512d ax = _mm512_abs_pd(xv);
        const __mmask8 finite =
            _mm512_cmp_pd_mask(ay, inf, _CMP_LT_OQ) & _mm512_cmp_pd_mask(ax, inf, _CMP_LT_OQ);
        if (finite != 0xFF) {
            for (size_t k = i; k < i + 8; ++k)
                out[k] = scalar_angle(y[k], x[k]);
            continue;
        }
        const __mmask8 zero_y = _mm512_cmp_pd_mask(ay, zero, _CMP_EQ_OQ);
        const __mmask8 zero_x = _mm512_cmp_pd_mask(ax, zero, _CMP_EQ_OQ);
        const __mmask8 special = zero_y | zero_x;
        if (special == 0) {
            _mm512_storeu_pd(out + i, _ZGVeN8vv_atan2(yv, xv));
            continue;
        }
        __m512d angle = _ZGVeN8vv_atan2(_mm512_mask_blend_pd(special, yv, one),
                                        _mm512_mask_blend_pd(special, xv, one));
        const __m512i yi = _mm512_castpd_si512(yv);
        const __m512i y_sign = _mm512_and_si512(yi, sign);
        // Negative x, -0 included, turns +-0 into +-pi.
        const __mmask8 x_negative =
            _mm512_cmplt_epi64_mask(_mm512_castpd_si512(xv), _mm512_setzero_si512());
        const __m512i on_x_axis =
            _mm512_mask_blend_epi64(x_negative, yi, _mm512_or_si512(pi, y_sign));
        angle = _mm512_mask_blend_pd(zero_x & ~zero_y, angle,
                                     _mm512_castsi512_pd(_mm512_or_si512(half_pi, y_sign)));
        angle = _mm512_mask_blend_pd(zero_y, angle, _mm512_castsi512_pd(on_x_axis));
        _mm512_storeu_pd(out + i, angle);
    }
    return i;
}

// Lanes of values: the vector form when every one is a positive normal finite number, else
// the scalar function for each.
__attribute__((target("avx2"))) size_t log10_avx2(const double* in, double* out, size_t count) {
    const __m256d smallest = _mm256_set1_pd(std::numeric_limits<double>::min());
    const __m256d largest = _mm256_set1_pd(std::numeric_limits<double>::max());
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d v = _mm256_loadu_pd(in + i);
        const __m256d ordinary = _mm256_and_pd(_mm256_cmp_pd(v, smallest, _CMP_GE_OQ),
                                               _mm256_cmp_pd(v, largest, _CMP_LE_OQ));
        if (_mm256_movemask_pd(ordinary) == 0xF) {
            _mm256_storeu_pd(out + i, _ZGVdN4v_log10(v));
        } else {
            for (size_t k = i; k < i + 4; ++k)
                out[k] = std::log10(in[k]);
        }
    }
    return i;
}

__attribute__((target("avx512f"))) size_t log10_avx512(const double* in, double* out,
                                                       size_t count) {
    const __m512d smallest = _mm512_set1_pd(std::numeric_limits<double>::min());
    const __m512d largest = _mm512_set1_pd(std::numeric_limits<double>::max());
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m512d v = _mm512_loadu_pd(in + i);
        const __mmask8 ordinary = _mm512_cmp_pd_mask(v, smallest, _CMP_GE_OQ) &
                                  _mm512_cmp_pd_mask(v, largest, _CMP_LE_OQ);
        if (ordinary == 0xFF) {
            _mm512_storeu_pd(out + i, _ZGVeN8v_log10(v));
        } else {
            for (size_t k = i; k < i + 8; ++k)
                out[k] = std::log10(in[k]);
        }
    }
    return i;
}

// The widest unit's form over the whole lanes, the scalar function for the rest.
void values_on_widest_unit(size_t (*avx512)(const double*, double*, size_t),
                           size_t (*avx2)(const double*, double*, size_t), double (*scalar)(double),
                           const double* in, double* out, size_t count) {
    size_t done = 0;
    switch (widest_vector_unit()) {
        case VectorUnit::Avx512:
            done = avx512(in, out, count);
            break;
        case VectorUnit::Avx2:
            done = avx2(in, out, count);
            break;
        case VectorUnit::Baseline:
            break;
    }
    for (size_t i = done; i < count; ++i)
        out[i] = scalar(in[i]);
}

}  // namespace

void log10_values(const double* in, double* out, size_t count) {
    values_on_widest_unit(
        log10_avx512, log10_avx2, [](double v) { return std::log10(v); }, in, out, count);
}

void cosine_values(const double* in, double* out, size_t count) {
    values_on_widest_unit(
        cosine_avx512, cosine_avx2, [](double v) { return std::cos(v); }, in, out, count);
}

void angle_values(const double* y, const double* x, double* out, size_t count) {
    size_t done = 0;
    switch (widest_vector_unit()) {
        case VectorUnit::Avx512:
            done = angle_avx512(y, x, out, count);
            break;
        case VectorUnit::Avx2:
            done = angle_avx2(y, x, out, count);
            break;
        case VectorUnit::Baseline:
            break;
    }
    for (size_t i = done; i < count; ++i)
        out[i] = scalar_angle(y[i], x[i]);
}

void sine_values(const double* in, double* out, size_t count) {
    values_on_widest_unit(
        sine_avx512, sine_avx2, [](double v) { return std::sin(v); }, in, out, count);
}

}  // namespace platform
