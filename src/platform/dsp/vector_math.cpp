#include "platform/dsp/vector_math.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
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
// the special cases is slow and not always the scalar function's), else the scalar function
// for each pair of the lanes.
__attribute__((target("avx2"))) size_t angle_avx2(const double* y, const double* x, double* out,
                                                  size_t count) {
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d inf = _mm256_set1_pd(std::numeric_limits<double>::infinity());
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d yv = _mm256_loadu_pd(y + i);
        const __m256d xv = _mm256_loadu_pd(x + i);
        const __m256d ay = _mm256_andnot_pd(sign, yv);
        const __m256d ax = _mm256_andnot_pd(sign, xv);
        const __m256d ordinary = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(ay, zero, _CMP_GT_OQ), _mm256_cmp_pd(ay, inf, _CMP_LT_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(ax, zero, _CMP_GT_OQ), _mm256_cmp_pd(ax, inf, _CMP_LT_OQ)));
        if (_mm256_movemask_pd(ordinary) == 0xF) {
            _mm256_storeu_pd(out + i, _ZGVdN4vv_atan2(yv, xv));
        } else {
            for (size_t k = i; k < i + 4; ++k)
                out[k] = scalar_angle(y[k], x[k]);
        }
    }
    return i;
}

__attribute__((target("avx512f"))) size_t angle_avx512(const double* y, const double* x,
                                                       double* out, size_t count) {
    const __m512d zero = _mm512_setzero_pd();
    const __m512d inf = _mm512_set1_pd(std::numeric_limits<double>::infinity());
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m512d yv = _mm512_loadu_pd(y + i);
        const __m512d xv = _mm512_loadu_pd(x + i);
        const __m512d ay = _mm512_abs_pd(yv);
        const __m512d ax = _mm512_abs_pd(xv);
        const __mmask8 ordinary =
            _mm512_cmp_pd_mask(ay, zero, _CMP_GT_OQ) & _mm512_cmp_pd_mask(ay, inf, _CMP_LT_OQ) &
            _mm512_cmp_pd_mask(ax, zero, _CMP_GT_OQ) & _mm512_cmp_pd_mask(ax, inf, _CMP_LT_OQ);
        if (ordinary == 0xFF) {
            _mm512_storeu_pd(out + i, _ZGVeN8vv_atan2(yv, xv));
        } else {
            for (size_t k = i; k < i + 8; ++k)
                out[k] = scalar_angle(y[k], x[k]);
        }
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
