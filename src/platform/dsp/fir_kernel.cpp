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
// The lane indices of a tile's shuffles.
template <size_t W>
struct LanesOf {
    typedef int64_t type __attribute__((vector_size(W * sizeof(int64_t))));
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

// Splits the inputs of a strided call into its rows: entry i of row p is
// newest[(i - reach) x stride - p], for the rows p < min(stride, tap_count) that a tap reads.
// Entries whose input lies before the oldest readable one are never read by a tap and set to
// +0. From the first entry whose inputs all lie in reach on, entry i of every row comes from
// the stride inputs that end at newest[(i - reach) x stride]: those are read in one pass, and
// for stride 2 a tile at a time, split into its even and odd lanes. S is the stride when
// known at compile time, else 0.
template <size_t W, size_t S>
__attribute__((always_inline)) inline void split_rows(const double* newest, size_t tap_count,
                                                      size_t stride, size_t reach, size_t row,
                                                      double* rows) {
    if (S != 0)
        stride = S;
    const size_t used_rows = std::min(stride, tap_count);
    const auto step = static_cast<std::ptrdiff_t>(stride);
    const auto oldest = -static_cast<std::ptrdiff_t>(tap_count - 1);
    // Every input of entry 1 on is readable (reach x stride <= tap_count - 1), and those of
    // entry 0 unless a row's first reaches past the oldest: only entry 0 needs the check.
    const std::ptrdiff_t entry0_oldest =
        -static_cast<std::ptrdiff_t>(reach) * step - static_cast<std::ptrdiff_t>(used_rows - 1);
    const size_t checked = std::min<size_t>(row, entry0_oldest < oldest ? 1 : 0);
    for (size_t p = 0; p < used_rows; ++p) {
        for (size_t i = 0; i < checked; ++i) {
            const std::ptrdiff_t at =
                (static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(reach)) * step -
                static_cast<std::ptrdiff_t>(p);
            rows[p * row + i] = at < oldest ? 0.0 : newest[at];
        }
    }
    size_t i = checked;
#if !defined(__clang__)
    // GCC's two-vector shuffle; other compilers (the fuzz build's clang) take the plain
    // split below, which gives the same rows.
    if (S == 2 && used_rows == 2) {
        // Inputs newest[2m - 1], newest[2m], ... go to row 1, row 0, row 1, ... entry i.
        using Tile = typename TileOf<W>::type;
        using Lanes = typename LanesOf<W>::type;
        Lanes to_row0, to_row1;
        for (size_t l = 0; l < W; ++l) {
            to_row0[l] = static_cast<int64_t>(2 * l + 1);
            to_row1[l] = static_cast<int64_t>(2 * l);
        }
        double* row0 = rows;
        double* row1 = rows + row;
        for (; i + W <= row; i += W) {
            const double* x =
                newest + 2 * (static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(reach)) -
                1;
            Tile a, b;
            std::memcpy(&a, x, sizeof a);
            std::memcpy(&b, x + W, sizeof b);
            const Tile r0 = __builtin_shuffle(a, b, to_row0);
            const Tile r1 = __builtin_shuffle(a, b, to_row1);
            std::memcpy(row0 + i, &r0, sizeof r0);
            std::memcpy(row1 + i, &r1, sizeof r1);
        }
    }
#endif
    if (S != 0 && used_rows == S) {
        for (; i < row; ++i) {
            const double* x =
                newest +
                (static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(reach)) * step;
            for (size_t p = 0; p < S; ++p)
                rows[p * row + i] = x[-static_cast<std::ptrdiff_t>(p)];
        }
    }
    for (; i < row; ++i) {
        const double* x =
            newest + (static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(reach)) * step;
        for (size_t p = 0; p < used_rows; ++p)
            rows[p * row + i] = x[-static_cast<std::ptrdiff_t>(p)];
    }
}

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

// The whole groups of tiles of a strided call whose stride S is known when compiling: tap
// q x S + p of the outputs from j reads row p from entry reach + j - q on. One pointer per
// row steps back an entry per q, so every load is a pointer and a constant displacement
// (a looked-up offset per tap costs an index register in each load, which the wide units
// issue as two operations). Returns the outputs done.
template <size_t W, size_t G, size_t S>
__attribute__((always_inline)) inline size_t row_groups(const double* taps, size_t tap_count,
                                                        const double* rows, size_t row,
                                                        size_t reach, double* out, size_t count) {
    using Tile = typename TileOf<W>::type;
    const size_t whole = tap_count / S;
    const size_t rest = tap_count % S;
    size_t j = 0;
    for (; j + G * W <= count; j += G * W) {
        Tile acc[G] = {};
        const double* r[S];
        for (size_t p = 0; p < S; ++p)
            r[p] = rows + p * row + reach + j;
        const double* h = taps;
        for (size_t q = 0; q < whole; ++q, h += S) {
            for (size_t p = 0; p < S; ++p) {
                for (size_t g = 0; g < G; ++g)
                    add_products(acc[g], h[p], r[p] + g * W);
                --r[p];
            }
        }
        for (size_t p = 0; p < rest; ++p)
            for (size_t g = 0; g < G; ++g)
                add_products(acc[g], h[p], r[p] + g * W);
        std::memcpy(out + j, acc, sizeof acc);
    }
    return j;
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
    if (stride == 2)
        split_rows<W, 2>(newest, tap_count, stride, reach, row, rows);
    else if (stride == 3)
        split_rows<W, 3>(newest, tap_count, stride, reach, row, rows);
    else
        split_rows<W, 0>(newest, tap_count, stride, reach, row, rows);
    size_t j = 0;
    if (stride == 2)
        j = row_groups<W, G, 2>(taps, tap_count, rows, row, reach, out, count);
    else if (stride == 3)
        j = row_groups<W, G, 3>(taps, tap_count, rows, row, reach, out, count);
    if (j == count)
        return;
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
        taps, tap_count, rows + j, [&start](size_t k) { return start[k]; }, newest + j * stride,
        stride, out + j, count - j);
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

// interleave_rows in tiles of W outputs per row: for two rows, each pair of tiles becomes two
// tiles of the output by two shuffles, in place of 2 x W single stores.
template <size_t W>
__attribute__((always_inline)) inline void interleave_tiles(const double* rows, size_t row_stride,
                                                            size_t ways, double* out,
                                                            size_t count) {
    size_t i = 0;
#if !defined(__clang__)
    // GCC's two-vector shuffle; other compilers (the fuzz build's clang) take the plain loop.
    if (ways == 2) {
        using Tile = typename TileOf<W>::type;
        using Lanes = typename LanesOf<W>::type;
        Lanes low, high;
        for (size_t l = 0; l < W; ++l) {
            low[l] = static_cast<int64_t>(l / 2 + (l % 2) * W);
            high[l] = static_cast<int64_t>(W / 2 + l / 2 + (l % 2) * W);
        }
        for (; i + W <= count; i += W) {
            Tile a, b;
            std::memcpy(&a, rows + i, sizeof a);
            std::memcpy(&b, rows + row_stride + i, sizeof b);
            const Tile first = __builtin_shuffle(a, b, low);
            const Tile second = __builtin_shuffle(a, b, high);
            std::memcpy(out + 2 * i, &first, sizeof first);
            std::memcpy(out + 2 * i + W, &second, sizeof second);
        }
    }
#endif
    for (; i < count; ++i)
        for (size_t r = 0; r < ways; ++r)
            out[i * ways + r] = rows[r * row_stride + i];
}

__attribute__((target("avx512f"))) void interleave_avx512(const double* rows, size_t row_stride,
                                                          size_t ways, double* out, size_t count) {
    interleave_tiles<8>(rows, row_stride, ways, out, count);
}
__attribute__((target("avx2"))) void interleave_avx2(const double* rows, size_t row_stride,
                                                     size_t ways, double* out, size_t count) {
    interleave_tiles<4>(rows, row_stride, ways, out, count);
}
void interleave_sse2(const double* rows, size_t row_stride, size_t ways, double* out,
                     size_t count) {
    interleave_tiles<2>(rows, row_stride, ways, out, count);
}

// True when a strided call's rows and tap offsets fit on the stack.
bool rows_fit(size_t tap_count, size_t stride, size_t count) {
    return tap_count <= kRowCapacity && count <= kRowCapacity &&
           stride * (count + (tap_count - 1) / stride) <= kRowCapacity;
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

void unit_stride_outputs(FirUnit unit, const double* taps, size_t tap_count, const double* newest,
                         double* out, size_t count) {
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

size_t fir_strided_chunk(size_t tap_count, size_t stride) {
    if (stride > 1 && tap_count > 0 && stride <= kRowCapacity / kFirChunk &&
        rows_fit(tap_count, stride, kFirChunk))
        return stride * kFirChunk;
    return kFirChunk;
}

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
    if (!rows_fit(tap_count, stride, count))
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

void interleave_rows(const double* rows, size_t row_stride, size_t ways, double* out,
                     size_t count) {
    switch (widest_fir_unit()) {
        case FirUnit::Avx512:
            return interleave_avx512(rows, row_stride, ways, out, count);
        case FirUnit::Avx2:
            return interleave_avx2(rows, row_stride, ways, out, count);
        case FirUnit::Sse2:
        case FirUnit::Plain:
            break;
    }
    interleave_sse2(rows, row_stride, ways, out, count);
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
    if (out_stride == 1) {
        // Adjacent outputs go straight to out.
        if (terms == 0)
            std::fill_n(out, count, 0.0);
        else
            unit_stride_outputs(widest_fir_unit(), phase_taps, terms, newest, out, count);
        return;
    }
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
