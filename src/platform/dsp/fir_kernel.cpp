#include "platform/dsp/fir_kernel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/dsp/vector_unit.h"

namespace platform::detail {

namespace {

// A tile of outputs as one vector value of W lanes: the lanes are the outputs, each summing
// its own products in tap order (no fused multiply-adds in this file). Every unit's form
// takes tiles as wide as its registers (wider ones would go through memory), G of them side
// by side: each tile's sum is one chain of dependent additions, so a single tile waits on
// the adder's latency at every tap; independent tiles fill that wait.
template <size_t W>
struct TileOf {
    typedef double type __attribute__((vector_size(W * sizeof(double))));
};

// acc += h x (the tile at p), lane by lane.
template <typename Tile>
__attribute__((always_inline)) inline void add_products(Tile& acc, double h, const double* p) {
    Tile x;
    std::memcpy(&x, p, sizeof x);
    acc += h * x;
}

// The most doubles of the phase rows of a strided call (kept on the stack).
constexpr size_t kRowCapacity = 4096;

// out[j] for j < count in tiles, tap k of output j reading base[j + offset(k)], then the
// plain sums of the outputs that fill no tile (from `plain_newest` with `plain_stride`).
template <size_t W, size_t G, typename Offset>
__attribute__((always_inline)) inline void tiled_outputs(const double* taps, size_t tap_count,
                                                         const double* base, Offset offset,
                                                         const double* plain_newest,
                                                         size_t plain_stride, double* out,
                                                         size_t count) {
    using Tile = typename TileOf<W>::type;
    size_t j = 0;
    for (; j + G * W <= count; j += G * W) {
        Tile acc[G] = {};
        const double* b = base + j;
        for (size_t k = 0; k < tap_count; ++k) {
            const double* p = b + offset(k);
            for (size_t g = 0; g < G; ++g)
                add_products(acc[g], taps[k], p + g * W);
        }
        std::memcpy(out + j, acc, sizeof acc);
    }
    for (; j + W <= count; j += W) {
        Tile acc = {};
        const double* b = base + j;
        for (size_t k = 0; k < tap_count; ++k)
            add_products(acc, taps[k], b + offset(k));
        std::memcpy(out + j, &acc, sizeof acc);
    }
    for (; j < count; ++j) {
        double acc = 0.0;
        const double* x = plain_newest + j * plain_stride;
        for (size_t k = 0; k < tap_count; ++k)
            acc += taps[k] * x[-static_cast<std::ptrdiff_t>(k)];
        out[j] = acc;
    }
}

// Strided outputs read every stride-th input, which vector units load badly. The inputs are
// first split into stride rows, row p holding newest[i x stride - p], so that tap
// k = q x stride + p of output j reads row p at j - q: contiguous for neighbouring outputs.
// The products and their order are those of the plain form.
template <size_t W, size_t G>
__attribute__((always_inline)) inline void strided_tiles(const double* taps, size_t tap_count,
                                                         const double* newest, size_t stride,
                                                         double* out, size_t count) {
    const size_t reach = (tap_count - 1) / stride;  // the most rows back an output reaches
    const size_t row = count + reach;
    double rows[kRowCapacity];
    const auto oldest = -static_cast<std::ptrdiff_t>(tap_count - 1);
    const auto step = static_cast<std::ptrdiff_t>(stride);
    for (size_t p = 0; p < stride; ++p) {
        double* dst = rows + p * row;
        // Where entry 0 of the row reads; entries before the oldest readable input are never
        // read by a tap.
        const std::ptrdiff_t first =
            -static_cast<std::ptrdiff_t>(reach) * step - static_cast<std::ptrdiff_t>(p);
        size_t i = 0;
        for (; i < row && first + static_cast<std::ptrdiff_t>(i) * step < oldest; ++i)
            dst[i] = 0.0;
        for (; i < row; ++i)
            dst[i] = newest[first + static_cast<std::ptrdiff_t>(i) * step];
    }
    // Where tap k of output 0 reads in the rows.
    uint32_t start[kRowCapacity];
    for (size_t k = 0, p = 0, q = 0; k < tap_count; ++k) {
        start[k] = static_cast<uint32_t>(p * row + reach - q);
        if (++p == stride) {
            p = 0;
            ++q;
        }
    }
    tiled_outputs<W, G>(
        taps, tap_count, rows, [&start](size_t k) { return start[k]; }, newest, stride, out,
        count);
}

template <size_t W, size_t G>
__attribute__((always_inline)) inline void unit_tiles(const double* taps, size_t tap_count,
                                                      const double* newest, double* out,
                                                      size_t count) {
    tiled_outputs<W, G>(
        taps, tap_count, newest, [](size_t k) { return -static_cast<std::ptrdiff_t>(k); },
        newest, 1, out, count);
}

// The plain strided form: the reference of every other, and the form for calls whose rows
// or tap offsets would not fit.
void plain_outputs(const double* taps, size_t tap_count, const double* newest, size_t stride,
                   double* out, size_t count) {
    for (size_t j = 0; j < count; ++j) {
        double acc = 0.0;
        const double* x = newest + j * stride;
        for (size_t k = 0; k < tap_count; ++k)
            acc += taps[k] * x[-static_cast<std::ptrdiff_t>(k)];
        out[j] = acc;
    }
}

// Each unit's form: unit stride, or the split rows (the caller checks that they fit).
__attribute__((target("avx512f"))) void unit_avx512(const double* taps, size_t tap_count,
                                                    const double* newest, double* out,
                                                    size_t count) {
    unit_tiles<8, 4>(taps, tap_count, newest, out, count);
}
__attribute__((target("avx512f"))) void strided_avx512(const double* taps, size_t tap_count,
                                                       const double* newest, size_t stride,
                                                       double* out, size_t count) {
    strided_tiles<8, 4>(taps, tap_count, newest, stride, out, count);
}
__attribute__((target("avx2"))) void unit_avx2(const double* taps, size_t tap_count,
                                               const double* newest, double* out, size_t count) {
    unit_tiles<4, 8>(taps, tap_count, newest, out, count);
}
__attribute__((target("avx2"))) void strided_avx2(const double* taps, size_t tap_count,
                                                  const double* newest, size_t stride, double* out,
                                                  size_t count) {
    strided_tiles<4, 8>(taps, tap_count, newest, stride, out, count);
}
void unit_sse2(const double* taps, size_t tap_count, const double* newest, double* out,
               size_t count) {
    unit_tiles<2, 8>(taps, tap_count, newest, out, count);
}
void strided_sse2(const double* taps, size_t tap_count, const double* newest, size_t stride,
                  double* out, size_t count) {
    strided_tiles<2, 8>(taps, tap_count, newest, stride, out, count);
}

FirUnit widest_fir_unit() {
    switch (widest_vector_unit()) {
        case VectorUnit::Avx512:
            return FirUnit::Avx512;
        case VectorUnit::Avx2:
            return FirUnit::Avx2;
        case VectorUnit::Baseline:
            break;
    }
    return FirUnit::Sse2;
}

void unit_stride_outputs(FirUnit unit, const double* taps, size_t tap_count,
                         const double* newest, double* out, size_t count) {
    switch (unit) {
        case FirUnit::Avx512:
            return unit_avx512(taps, tap_count, newest, out, count);
        case FirUnit::Avx2:
            return unit_avx2(taps, tap_count, newest, out, count);
        case FirUnit::Sse2:
            return unit_sse2(taps, tap_count, newest, out, count);
        case FirUnit::Plain:
            break;
    }
    plain_outputs(taps, tap_count, newest, 1, out, count);
}

}  // namespace

bool fir_unit_available(FirUnit unit) {
    return static_cast<int>(unit) <= static_cast<int>(widest_fir_unit());
}

void fir_outputs_on(FirUnit unit, const double* taps, size_t tap_count, const double* newest,
                    size_t stride, double* out, size_t count) {
    if (count == 0 || tap_count == 0) {
        for (size_t j = 0; j < count; ++j)
            out[j] = 0.0;
        return;
    }
    if (stride <= 1) {
        unit_stride_outputs(unit, taps, tap_count, newest, out, count);
        return;
    }
    if (tap_count > kRowCapacity || stride * (count + (tap_count - 1) / stride) > kRowCapacity)
        unit = FirUnit::Plain;
    switch (unit) {
        case FirUnit::Avx512:
            return strided_avx512(taps, tap_count, newest, stride, out, count);
        case FirUnit::Avx2:
            return strided_avx2(taps, tap_count, newest, stride, out, count);
        case FirUnit::Sse2:
            return strided_sse2(taps, tap_count, newest, stride, out, count);
        case FirUnit::Plain:
            break;
    }
    plain_outputs(taps, tap_count, newest, stride, out, count);
}

void fir_outputs(const double* taps, size_t tap_count, const double* newest, size_t stride,
                 double* out, size_t count) {
    fir_outputs_on(widest_fir_unit(), taps, tap_count, newest, stride, out, count);
}

void polyphase_outputs(const double* taps, size_t tap_stride, size_t terms, const double* newest,
                       double* out, size_t out_stride, size_t count) {
    // The phase's taps side by side and the outputs into a row of their own, so the sums run
    // in the unit-stride kernel; the products and their order stay the same.
    double phase_taps[kRowCapacity];
    double sums[kFirChunk];
    if (terms > kRowCapacity) {
        for (size_t i = 0; i < count; ++i) {
            double acc = 0.0;
            const double* x = newest + i;
            for (size_t j = 0; j < terms; ++j)
                acc += taps[j * tap_stride] * x[-static_cast<std::ptrdiff_t>(j)];
            out[i * out_stride] = acc;
        }
        return;
    }
    for (size_t j = 0; j < terms; ++j)
        phase_taps[j] = taps[j * tap_stride];
    for (size_t done = 0; done < count;) {
        const size_t m = std::min(kFirChunk, count - done);
        if (terms == 0)
            std::fill_n(sums, m, 0.0);
        else
            unit_stride_outputs(widest_fir_unit(), phase_taps, terms, newest + done, sums, m);
        for (size_t i = 0; i < m; ++i)
            out[(done + i) * out_stride] = sums[i];
        done += m;
    }
}

}  // namespace platform::detail
