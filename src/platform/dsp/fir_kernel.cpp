#include "platform/dsp/fir_kernel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::detail {

namespace {

// Outputs computed together: the accumulators stay in registers and the loop over them
// vectorises, while every output still sums its products in ascending tap order.
constexpr size_t kTile = 8;

// Tiles computed side by side: each tile's sum is one chain of dependent additions, so a
// single tile waits on the adder's latency at every tap; independent tiles fill that wait.
constexpr size_t kGroup = 4;

// A tile of outputs as one vector value: the lanes are the outputs, each summing its own
// products in tap order (no fused multiply-adds in this file), whatever the vector unit.
using Tile = double __attribute__((vector_size(kTile * sizeof(double))));

// acc += h x (the tile at p), lane by lane.
inline void add_products(Tile& acc, double h, const double* p) {
    Tile x;
    std::memcpy(&x, p, sizeof x);
    acc += h * x;
}

// Clones for the wider vector units; the program chooses one when it starts.
#define R6600_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))

// The most doubles of the phase rows of a strided call (kept on the stack).
constexpr size_t kRowCapacity = 4096;

// Strided outputs read every stride-th input, which vector units load badly. The inputs are
// first split into stride rows, row p holding newest[i x stride - p], so that tap
// k = q x stride + p of output j reads row p at j - q: contiguous for neighbouring outputs.
// The products and their order are those of the plain form.
R6600_VECTOR_CLONES
void strided_outputs(const double* taps, size_t tap_count, const double* newest, size_t stride,
                     double* out, size_t count) {
    const size_t reach = (tap_count - 1) / stride;  // the most rows back an output reaches
    const size_t row = count + reach;
    double rows[kRowCapacity];
    const auto oldest = -static_cast<std::ptrdiff_t>(tap_count - 1);
    for (size_t p = 0; p < stride; ++p) {
        for (size_t i = 0; i < row; ++i) {
            // Entries before the oldest readable input are never read by a tap.
            const std::ptrdiff_t at =
                (static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(reach)) *
                    static_cast<std::ptrdiff_t>(stride) -
                static_cast<std::ptrdiff_t>(p);
            rows[p * row + i] = at >= oldest ? newest[at] : 0.0;
        }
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
    size_t j = 0;
    for (; j + kGroup * kTile <= count; j += kGroup * kTile) {
        Tile acc[kGroup] = {};
        const double* base = rows + j;
        for (size_t k = 0; k < tap_count; ++k) {
            const double* p = base + start[k];
            for (size_t g = 0; g < kGroup; ++g)
                add_products(acc[g], taps[k], p + g * kTile);
        }
        std::memcpy(out + j, acc, sizeof acc);
    }
    for (; j + kTile <= count; j += kTile) {
        Tile acc = {};
        const double* base = rows + j;
        for (size_t k = 0; k < tap_count; ++k)
            add_products(acc, taps[k], base + start[k]);
        std::memcpy(out + j, &acc, sizeof acc);
    }
    for (; j < count; ++j) {
        double acc = 0.0;
        const double* x = newest + j * stride;
        for (size_t k = 0; k < tap_count; ++k)
            acc += taps[k] * x[-static_cast<std::ptrdiff_t>(k)];
        out[j] = acc;
    }
}

R6600_VECTOR_CLONES
void unit_stride_outputs(const double* taps, size_t tap_count, const double* newest, double* out,
                         size_t count) {
    size_t j = 0;
    for (; j + kGroup * kTile <= count; j += kGroup * kTile) {
        Tile acc[kGroup] = {};
        const double* base = newest + j;
        for (size_t k = 0; k < tap_count; ++k) {
            const double* p = base - k;
            for (size_t g = 0; g < kGroup; ++g)
                add_products(acc[g], taps[k], p + g * kTile);
        }
        std::memcpy(out + j, acc, sizeof acc);
    }
    for (; j + kTile <= count; j += kTile) {
        Tile acc = {};
        const double* base = newest + j;
        for (size_t k = 0; k < tap_count; ++k)
            add_products(acc, taps[k], base - k);
        std::memcpy(out + j, &acc, sizeof acc);
    }
    for (; j < count; ++j) {
        double acc = 0.0;
        const double* x = newest + j;
        for (size_t k = 0; k < tap_count; ++k)
            acc += taps[k] * x[-static_cast<std::ptrdiff_t>(k)];
        out[j] = acc;
    }
}

// The plain strided form, for calls whose rows would not fit.
void plain_strided_outputs(const double* taps, size_t tap_count, const double* newest,
                           size_t stride, double* out, size_t count) {
    for (size_t j = 0; j < count; ++j) {
        double acc = 0.0;
        const double* x = newest + j * stride;
        for (size_t k = 0; k < tap_count; ++k)
            acc += taps[k] * x[-static_cast<std::ptrdiff_t>(k)];
        out[j] = acc;
    }
}

}  // namespace

void fir_outputs(const double* taps, size_t tap_count, const double* newest, size_t stride,
                 double* out, size_t count) {
    if (count == 0 || tap_count == 0) {
        for (size_t j = 0; j < count; ++j)
            out[j] = 0.0;
        return;
    }
    if (stride <= 1)
        unit_stride_outputs(taps, tap_count, newest, out, count);
    else if (tap_count <= kRowCapacity &&
             stride * (count + (tap_count - 1) / stride) <= kRowCapacity)
        strided_outputs(taps, tap_count, newest, stride, out, count);
    else
        plain_strided_outputs(taps, tap_count, newest, stride, out, count);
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
            unit_stride_outputs(phase_taps, terms, newest + done, sums, m);
        for (size_t i = 0; i < m; ++i)
            out[(done + i) * out_stride] = sums[i];
        done += m;
    }
}

}  // namespace platform::detail
