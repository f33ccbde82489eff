#include "platform/dsp/biquad_filter.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/dsp/dsp_vector.h"
#include "platform/dsp/vector_unit.h"

namespace platform {

namespace {

// The most sections that run as one pipeline.
constexpr size_t kMaxGroup = 6;

// The five coefficients of a section divided by its a0; false for a0 == 0.
bool normalise(const double* taps, double* out) {
    const double a0 = taps[3];
    if (a0 == 0.0)
        return false;
    out[0] = taps[0] / a0;
    out[1] = taps[1] / a0;
    out[2] = taps[2] / a0;
    out[3] = taps[4] / a0;
    out[4] = taps[5] / a0;
    return true;
}

// One sample through one section; the same expression in the reference and the block loop,
// so both give the same bits. T is a double or a vector of doubles (one section of several
// cascades side by side, lane by lane the same operations).
template <typename T>
inline void section_step(const T* c, T& s1, T& s2, const T& x, T& y) {
    y = c[0] * x + s1;
    s1 = c[1] * x - c[3] * y + s2;
    s2 = c[2] * x - c[4] * y;
}

inline double section_step(const double* c, double& s1, double& s2, double x) {
    double y;
    section_step<double>(c, s1, s2, x, y);
    return y;
}

// A section's recursion is a chain of dependent operations, so one section alone runs at
// the latency of that chain. A group of G sections runs as a pipeline instead: in each step
// section k takes the output that section k - 1 gave in the step before, so the G chains
// are independent and overlap. Every section still meets its input samples in order with
// the same operations, so the outputs equal the section-by-section loop bit for bit.
// load(t, x) gives input t, store(t, y) takes output t; n >= G.
template <size_t G, typename T, typename Load, typename Store>
void cascade_pipelined(const T* c, T* state, Load load, Store store, size_t n) {
    T s1[G];
    T s2[G];
    T carry[G] = {};  // carry[k]: the output section k gave in the step before
    for (size_t k = 0; k < G; ++k) {
        s1[k] = state[2 * k];
        s2[k] = state[2 * k + 1];
    }
    // One step at time t: section k (first <= k <= last) works on sample t - k. Sections run
    // from the last to the first so each reads its predecessor's previous output.
    auto step = [&](size_t t, size_t first, size_t last) {
        for (size_t k = last + 1; k-- > first;) {
            T x;
            if (k == 0)
                load(t, x);
            else
                x = carry[k - 1];
            section_step(c + 5 * k, s1[k], s2[k], x, carry[k]);
        }
        if (last == G - 1)
            store(t - (G - 1), carry[G - 1]);
    };
    // Fill: steps 0 .. G - 2 start the later sections one by one.
    for (size_t t = 0; t + 1 < G; ++t)
        step(t, 0, t);
    // The steady steps, unrolled over the sections so the states stay in registers.
    const auto section = [&]<size_t k>(size_t t) {
        T x;
        if constexpr (k == 0)
            load(t, x);
        else
            x = carry[k - 1];
        section_step(c + 5 * k, s1[k], s2[k], x, carry[k]);
    };
    const auto all_sections = [&]<size_t... K>(size_t t, std::index_sequence<K...>) {
        (section.template operator()<G - 1 - K>(t), ...);
    };
    for (size_t t = G - 1; t < n; ++t) {
        all_sections(t, std::make_index_sequence<G>());
        store(t - (G - 1), carry[G - 1]);
    }
    // Drain: the later sections finish the last samples.
    for (size_t t = n; t < n + G - 1; ++t)
        step(t, t - n + 1, G - 1);
    for (size_t k = 0; k < G; ++k) {
        state[2 * k] = s1[k];
        state[2 * k + 1] = s2[k];
    }
}

// The pipeline over one stream of doubles.
template <size_t G>
void cascade_pipelined(const double* c, double* state, const double* in, double* out, size_t n) {
    cascade_pipelined<G>(
        c, state, [in](size_t t, double& x) { x = in[t]; },
        [out](size_t t, const double& y) { out[t] = y; }, n);
}

// Sections one after the other over the block (short blocks and single sections).
void cascade_sequential(const double* c, double* state, size_t sections, const double* in,
                        double* out, size_t n) {
    const double* src = in;
    for (size_t s = 0; s < sections; ++s) {
        double s1 = state[2 * s];
        double s2 = state[2 * s + 1];
        for (size_t t = 0; t < n; ++t)
            out[t] = section_step(c + 5 * s, s1, s2, src[t]);
        state[2 * s] = s1;
        state[2 * s + 1] = s2;
        src = out;
    }
}

void run_group(size_t g, const double* c, double* state, const double* in, double* out, size_t n) {
    if (n < 2 * g) {
        cascade_sequential(c, state, g, in, out, n);
        return;
    }
    switch (g) {
        case 2:
            cascade_pipelined<2>(c, state, in, out, n);
            return;
        case 3:
            cascade_pipelined<3>(c, state, in, out, n);
            return;
        case 4:
            cascade_pipelined<4>(c, state, in, out, n);
            return;
        case 5:
            cascade_pipelined<5>(c, state, in, out, n);
            return;
        case 6:
            cascade_pipelined<6>(c, state, in, out, n);
            return;
        default:
            cascade_sequential(c, state, g, in, out, n);
            return;
    }
}

// Side by side: up to kLanes cascades of G sections over the same input, one per lane.
constexpr size_t kLanes = 4;
using Lanes = double __attribute__((vector_size(kLanes * sizeof(double))));

template <size_t G>
void lanes_pipelined(const Lanes* c, Lanes* state, const double* in, double* const* out,
                     size_t lanes, size_t n, Lanes& squares) {
    Lanes sum = {};
    cascade_pipelined<G>(
        c, state,
        [in](size_t t, Lanes& x) {
            const double v = in[t];
            x = Lanes{v, v, v, v};
        },
        [out, lanes, &sum](size_t t, const Lanes& y) {
            for (size_t l = 0; l < lanes; ++l)
                out[l][t] = y[l];
            // Lane by lane in index order from 0: the sum that sum_of_squares gives.
            sum += y * y;
        },
        n);
    squares = sum;
}

// Built for AVX2 too (four lanes in one register), everything inlined into each build
// (clang does not take `flatten` beside `target_clones`; its builds are the fuzz builds).
#if defined(__clang__)
#define R6600_LANE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define R6600_LANE_CLONES __attribute__((target_clones("avx2", "default"), flatten))
#endif
R6600_LANE_CLONES void run_lanes(size_t g, const Lanes* c, Lanes* state, const double* in,
                                 double* const* out, size_t lanes, size_t n, Lanes& squares) {
    switch (g) {
        case 1:
            lanes_pipelined<1>(c, state, in, out, lanes, n, squares);
            return;
        case 2:
            lanes_pipelined<2>(c, state, in, out, lanes, n, squares);
            return;
        case 3:
            lanes_pipelined<3>(c, state, in, out, lanes, n, squares);
            return;
        case 4:
            lanes_pipelined<4>(c, state, in, out, lanes, n, squares);
            return;
        case 5:
            lanes_pipelined<5>(c, state, in, out, lanes, n, squares);
            return;
        case 6:
            lanes_pipelined<6>(c, state, in, out, lanes, n, squares);
            return;
        default:
            return;
    }
}

// A chain of sections in vector lanes, L lanes to a vector: section j runs in lane
// position p = j + offset (vector p / L, lane p % L), on sample t - j at step t. Each step
// shifts the outputs up by one lane, so a section takes the output its predecessor gave one
// step before, with the gains between two cascades on the lane that starts a cascade (1
// elsewhere, which changes no bits); the first section's lane takes the block's sample. The
// lanes' recursions are independent within a step, so the whole chain runs at the latency of
// one section. The sections end in the top lane of the last vector, so the chain's output
// leaves a register at a fixed place (a lane chosen at run time would go through memory,
// and a store with a load from it in every step holds up the pipeline). The offset lanes
// below the first section carry zero coefficients; their outputs are never read and their
// states not kept. Eight lanes (AVX-512) take a chain of up to 16 sections in two vectors
// where four lanes need four: fewer operations for the same steps.
template <size_t L>
struct LaneVector;
template <>
struct LaneVector<4> {
    using type = Lanes;
    typedef long long mask __attribute__((vector_size(4 * sizeof(long long))));
};
template <>
struct LaneVector<8> {
    typedef double type __attribute__((vector_size(8 * sizeof(double))));
    typedef long long mask __attribute__((vector_size(8 * sizeof(long long))));
};

template <size_t L>
struct ChainLanes {
    using Vec = typename LaneVector<L>::type;
    using Mask = typename LaneVector<L>::mask;
    static constexpr size_t kVectors = BiquadCascade::kMaxChainSections / L;
    Vec c[5 * kVectors] = {};
    Vec state[2 * kVectors] = {};
    // The lane's input is (shifted output x gain_a) x gain_b; the first section's lane takes
    // the block's sample with in_a and in_b instead.
    Vec gain_a[kVectors] = {};
    Vec gain_b[kVectors] = {};
    bool has_gain[kVectors] = {};
    // All ones in the first section's lane of vector 0, else zero.
    Mask first_lane = {};
    double in_a = 1.0;
    double in_b = 1.0;
    double out_gain = 1.0;
    size_t sections = 0;
    size_t offset = 0;  // vectors x L - sections
    BiquadCascade::OutputStats stats;  // of the outputs, set by the run
};

// UnitEnds: the gains before the first section and after the last are 1, and the
// multiplications by them (which change no bits) are left out of the steady steps.
template <size_t V, size_t L, bool UnitEnds>
void chain_pipelined(ChainLanes<L>& k, const double* in, double* out, size_t n) {
    using Vec = typename ChainLanes<L>::Vec;
    using Mask = typename ChainLanes<L>::Mask;
    Vec s1[V];
    Vec s2[V];
    Vec y[V] = {};  // y[v][l]: the output lane L v + l gave in the step before
    for (size_t v = 0; v < V; ++v) {
        s1[v] = k.state[2 * v];
        s2[v] = k.state[2 * v + 1];
    }
    const size_t last = k.sections - 1;
    const size_t offset = k.offset;
    // An output of the last section, with the chain's output gain, into out and the stats.
    // The sums take the time that the lanes' recursions leave over.
    double squares = 0.0;
    double peak = 0.0;
    const auto emit = [&](size_t i, double y) {
        const double o = UnitEnds ? y : y * k.out_gain;
        out[i] = o;
        squares += o * o;
        const double magnitude = std::fabs(o);
        peak = magnitude > peak ? magnitude : peak;
    };
    // The start and end steps, lane by lane: only the sections whose sample lies in the
    // block move. From the last to the first, so each reads its predecessor's previous output.
    const auto partial_step = [&](size_t t) {
        for (size_t j = k.sections; j-- > 0;) {
            if (j > t || t - j >= n)
                continue;
            const size_t v = (j + offset) / L;
            const size_t l = (j + offset) % L;
            const size_t from = j + offset - 1;
            const double x = j == 0 ? (in[t] * k.in_a) * k.in_b
                                    : (y[from / L][from % L] * k.gain_a[v][l]) * k.gain_b[v][l];
            double c[5];
            for (size_t i = 0; i < 5; ++i)
                c[i] = k.c[5 * v + i][l];
            double a = s1[v][l];
            double b = s2[v][l];
            double o;
            section_step<double>(c, a, b, x, o);
            s1[v][l] = a;
            s2[v][l] = b;
            y[v][l] = o;
        }
        if (t >= last && t - last < n)
            emit(t - last, y[V - 1][L - 1]);
    };
    const Mask first = k.first_lane;
    const auto full_step = [&](size_t t) {
        const double u = UnitEnds ? in[t] : (in[t] * k.in_a) * k.in_b;
        // Each vector's lanes move up by one, lane 0 taking the top lane of the vector below;
        // the first section's lane takes u.
        Vec x[V];
        Vec broadcast;
        if constexpr (L == 4) {
            broadcast = Vec{u, u, u, u};
            x[0] = __builtin_shufflevector(broadcast, y[0], 3, 4, 5, 6);
            for (size_t v = 1; v < V; ++v)
                x[v] = __builtin_shufflevector(y[v - 1], y[v], 3, 4, 5, 6);
        } else {
            broadcast = Vec{u, u, u, u, u, u, u, u};
            x[0] = __builtin_shufflevector(broadcast, y[0], 7, 8, 9, 10, 11, 12, 13, 14);
            for (size_t v = 1; v < V; ++v)
                x[v] = __builtin_shufflevector(y[v - 1], y[v], 7, 8, 9, 10, 11, 12, 13, 14);
        }
        x[0] = first != 0 ? broadcast : x[0];
        for (size_t v = 0; v < V; ++v)
            if (k.has_gain[v])
                x[v] = (x[v] * k.gain_a[v]) * k.gain_b[v];
        for (size_t v = 0; v < V; ++v)
            section_step(k.c + 5 * v, s1[v], s2[v], x[v], y[v]);
        emit(t - last, y[V - 1][L - 1]);
    };
    size_t t = 0;
    for (; t < last; ++t)
        partial_step(t);
    for (; t < n; ++t)
        full_step(t);
    for (; t < n + last; ++t)
        partial_step(t);
    for (size_t v = 0; v < V; ++v) {
        k.state[2 * v] = s1[v];
        k.state[2 * v + 1] = s2[v];
    }
    k.stats.sum_of_squares = squares;
    k.stats.peak = peak;
}

// The steady steps with or without the end gains.
template <size_t V, size_t L>
inline void chain_with_ends(ChainLanes<L>& k, const double* in, double* out, size_t n) {
    if (k.in_a == 1.0 && k.in_b == 1.0 && k.out_gain == 1.0)
        chain_pipelined<V, L, true>(k, in, out, n);
    else
        chain_pipelined<V, L, false>(k, in, out, n);
}

// The form for the chain's count of vectors (one to kVectors).
template <size_t L, size_t V = 1>
inline void chain_of_vectors(ChainLanes<L>& k, const double* in, double* out, size_t n) {
    if constexpr (V <= ChainLanes<L>::kVectors) {
        if ((k.sections + L - 1) / L == V)
            chain_with_ends<V>(k, in, out, n);
        else
            chain_of_vectors<L, V + 1>(k, in, out, n);
    }
}

R6600_LANE_CLONES void run_chain(ChainLanes<4>& k, const double* in, double* out, size_t n) {
    chain_of_vectors<4>(k, in, out, n);
}

#if defined(__clang__)
#define R6600_WIDE_LANES __attribute__((target("avx512f")))
#else
#define R6600_WIDE_LANES __attribute__((target("avx512f"), flatten))
#endif
R6600_WIDE_LANES void run_chain_wide(ChainLanes<8>& k, const double* in, double* out, size_t n) {
    chain_of_vectors<8>(k, in, out, n);
}

// Cascades side by side as chains in the lanes of 512-bit vectors (V of them): section j
// of cascade b (count cascades of S sections) runs in lane position j count + b, the last
// sections in the top positions 8 V - count + b, on sample t - j at step t. The first
// sections of all cascades fill the lowest lanes and take the block's sample; every other
// lane takes the output its cascade's section j - 1 gave in the step before. So each
// vector's inputs come from two registers (the sample and vector 0, or vector 0 and vector
// 1): one two-source permute per vector, and nothing else between one step's outputs and the
// next step's multiplications; and the cascades' outputs leave side by side in the top lanes
// of the last vector. Three band-pass sets of five sections fill two vectors, where one
// cascade to a lane needs a vector per section (five). Each lane does what its section does
// alone, so every cascade's outputs, state and sum of squares are those of its own Filter
// call bit for bit.
struct BandLanes {
    using Vec = LaneVector<8>::type;
    using Index = LaneVector<8>::mask;
    static constexpr size_t kVectors = BiquadCascade::kMaxChainSections / 8;
    Vec c[5 * kVectors] = {};
    Vec state[2 * kVectors] = {};
    // The lanes of the permutes' register pairs, 0 .. 7 in the first of a pair and 8 .. 15 in
    // the second: vector 0 takes its inputs from (the sample, vector 0), vector 1 from
    // (vector 0, vector 1).
    Index from[kVectors] = {};
    // Each lane's section j: in the start and end steps only the lanes whose section has a
    // sample of the block move.
    Vec section[kVectors] = {};
    size_t sections = 0;  // per cascade
    size_t count = 0;
    double squares[BiquadCascade::kMaxChainSections] = {};  // per cascade, set by the run
};

R6600_WIDE_LANES inline BandLanes::Vec pick(const BandLanes::Vec& a, const BandLanes::Index& from,
                                            const BandLanes::Vec& b) {
    return reinterpret_cast<BandLanes::Vec>(_mm512_permutex2var_pd(
        reinterpret_cast<__m512d>(a), reinterpret_cast<__m512i>(from),
        reinterpret_cast<__m512d>(b)));
}

// The registers of a run of bands_pipelined: V vectors of lanes.
template <size_t V>
struct BandRegisters {
    using Vec = BandLanes::Vec;
    Vec s1[V];
    Vec s2[V];
    Vec y[V] = {};
};

// One step at time t: every lane's section over its input. With Some, only the lanes whose
// section has a sample of the block at this step (t - n < j <= t) move; the others keep
// their states. Their outputs need no care: a section that does not move has a successor
// that does not move either.
template <size_t V, bool Some>
R6600_WIDE_LANES inline void band_step(const BandLanes& k, BandRegisters<V>& g, const double* in,
                                       size_t t, size_t n) {
    using Vec = BandLanes::Vec;
    // The steady steps load the sample straight into all lanes.
    const double u = !Some || t < n ? in[t] : 0.0;
    const Vec sample = Vec{u, u, u, u, u, u, u, u};
    Vec x[V];
    x[0] = pick(sample, k.from[0], g.y[0]);
    for (size_t v = 1; v < V; ++v)
        x[v] = pick(g.y[v - 1], k.from[v], g.y[v]);
    for (size_t v = 0; v < V; ++v) {
        if constexpr (Some) {
            const double now = static_cast<double>(t);
            const double oldest = now - static_cast<double>(n);
            const BandLanes::Index moves =
                (k.section[v] <= Vec{now, now, now, now, now, now, now, now}) &
                (k.section[v] > Vec{oldest, oldest, oldest, oldest, oldest, oldest, oldest, oldest});
            Vec a = g.s1[v];
            Vec b = g.s2[v];
            section_step(k.c + 5 * v, a, b, x[v], g.y[v]);
            g.s1[v] = moves != 0 ? a : g.s1[v];
            g.s2[v] = moves != 0 ? b : g.s2[v];
        } else {
            section_step(k.c + 5 * v, g.s1[v], g.s2[v], x[v], g.y[v]);
        }
    }
}

// Keep: the outputs are written to out; without it only their sums of squares are kept.
template <size_t V, bool Keep>
R6600_WIDE_LANES void bands_pipelined(BandLanes& k, const double* in, double* const* out,
                                      size_t n) {
    using Vec = BandLanes::Vec;
    const size_t last = k.sections - 1;
    BandRegisters<V> g;
    for (size_t v = 0; v < V; ++v) {
        g.s1[v] = k.state[2 * v];
        g.s2[v] = k.state[2 * v + 1];
    }
    Vec squares = {};
    const size_t top = 8 - k.count;  // cascade b's output in lane top + b of the last vector
    size_t t = 0;
    // Start: the later sections join one by one (none of them has an output yet).
    for (; t < last; ++t)
        band_step<V, true>(k, g, in, t, n);
    // The steady steps in runs whose outputs go through a small buffer: one vector is stored
    // whole in each step, and the cascades' lanes are read from it after the run (a lane read
    // in the step itself would wait for the store).
    constexpr size_t kRun = 128;
    Vec kept[kRun];
    while (t < n) {
        const size_t run = std::min(kRun, n - t);
        for (size_t r = 0; r < run; ++r) {
            band_step<V, false>(k, g, in, t + r, n);
            const Vec& o = g.y[V - 1];
            // Lane by lane in index order from 0: the sum that sum_of_squares gives.
            squares += o * o;
            if constexpr (Keep)
                kept[r] = o;
        }
        if constexpr (Keep)
            for (size_t b = 0; b < k.count; ++b) {
                double* o = out[b] + (t - last);
                for (size_t r = 0; r < run; ++r)
                    o[r] = kept[r][top + b];
            }
        t += run;
    }
    // End: the later sections finish the last samples.
    for (; t < n + last; ++t) {
        band_step<V, true>(k, g, in, t, n);
        const Vec& o = g.y[V - 1];
        squares += o * o;
        if constexpr (Keep)
            for (size_t b = 0; b < k.count; ++b)
                out[b][t - last] = o[top + b];
    }
    for (size_t b = 0; b < k.count; ++b)
        k.squares[b] = squares[top + b];
    for (size_t v = 0; v < V; ++v) {
        k.state[2 * v] = g.s1[v];
        k.state[2 * v + 1] = g.s2[v];
    }
}

R6600_WIDE_LANES void run_bands_wide(BandLanes& k, const double* in, double* const* out,
                                     size_t n) {
    const bool keep = out != nullptr;
    if (k.sections * k.count <= 8)
        keep ? bands_pipelined<1, true>(k, in, out, n) : bands_pipelined<1, false>(k, in, out, n);
    else
        keep ? bands_pipelined<2, true>(k, in, out, n) : bands_pipelined<2, false>(k, in, out, n);
}

// One cascade of a chain: its coefficients and state (BiquadCascade's own arrays).
struct ChainPart {
    const double* coefficients;
    double* state;
    size_t sections;
};

// The chain's lanes from the cascades (their coefficients, states and the gains between
// them), run, and the states back into the cascades.
template <size_t L, typename Run>
BiquadCascade::OutputStats run_chain_lanes(const ChainPart* parts, size_t count, size_t sections,
                                           const double* gains_in, const double* gains_out,
                                           const double* in, double* out, size_t n, Run run) {
    ChainLanes<L> k;
    k.sections = sections;
    k.offset = (sections + L - 1) / L * L - sections;
    k.first_lane[k.offset] = -1;
    size_t j = 0;
    for (size_t i = 0; i < count; ++i) {
        for (size_t s = 0; s < parts[i].sections; ++s, ++j) {
            const size_t v = (j + k.offset) / L;
            const size_t l = (j + k.offset) % L;
            for (size_t q = 0; q < 5; ++q)
                k.c[5 * v + q][l] = parts[i].coefficients[5 * s + q];
            k.state[2 * v][l] = parts[i].state[2 * s];
            k.state[2 * v + 1][l] = parts[i].state[2 * s + 1];
            const double a = s > 0 ? 1.0 : i > 0 ? gains_out[i - 1] : 1.0;
            const double b = s > 0 ? 1.0 : gains_in[i];
            if (j == 0) {
                k.in_a = a;
                k.in_b = b;
                k.gain_a[v][l] = 1.0;
                k.gain_b[v][l] = 1.0;
            } else {
                k.gain_a[v][l] = a;
                k.gain_b[v][l] = b;
                if (a != 1.0 || b != 1.0)
                    k.has_gain[v] = true;
            }
        }
    }
    k.out_gain = gains_out[count - 1];
    run(k, in, out, n);
    j = 0;
    for (size_t i = 0; i < count; ++i) {
        for (size_t s = 0; s < parts[i].sections; ++s, ++j) {
            const size_t v = (j + k.offset) / L;
            const size_t l = (j + k.offset) % L;
            parts[i].state[2 * s] = k.state[2 * v][l];
            parts[i].state[2 * s + 1] = k.state[2 * v + 1][l];
        }
    }
    return k.stats;
}

}  // namespace

bool biquad_cascade_reference(const double* taps, size_t sections, const double* in, double* out,
                              size_t n) {
    std::vector<double> c(5 * sections);
    for (size_t s = 0; s < sections; ++s)
        if (!normalise(taps + 6 * s, c.data() + 5 * s))
            return false;
    std::vector<double> state(2 * sections, 0.0);
    for (size_t t = 0; t < n; ++t) {
        double x = in[t];
        for (size_t s = 0; s < sections; ++s)
            x = section_step(c.data() + 5 * s, state[2 * s], state[2 * s + 1], x);
        out[t] = x;
    }
    return true;
}

BiquadCascade BiquadCascade::Clone() const {
    BiquadCascade copy;
    copy.coefficients_ = coefficients_;
    copy.state_ = state_;
    copy.sections_ = sections_;
    return copy;
}

bool BiquadCascade::Init(const double* taps, size_t sections) {
    Free();
    if (taps == nullptr || sections == 0)
        return false;
    std::vector<double> c(5 * sections);
    for (size_t s = 0; s < sections; ++s)
        if (!normalise(taps + 6 * s, c.data() + 5 * s))
            return false;
    coefficients_ = std::move(c);
    state_.assign(2 * sections, 0.0);
    sections_ = sections;
    return true;
}

void BiquadCascade::Free() {
    coefficients_.clear();
    coefficients_.shrink_to_fit();
    state_.clear();
    state_.shrink_to_fit();
    sections_ = 0;
}

void BiquadCascade::Filter(const double* in, double* out, size_t n) {
    if (sections_ == 0 || n == 0)
        return;
    // Sections in groups that run pipelined; each group reads the previous group's output.
    // Groups of even sizes keep the work per iteration balanced (7 sections: 4 and 3).
    const double* src = in;
    size_t s = 0;
    while (s < sections_) {
        const size_t left = sections_ - s;
        const size_t groups = (left + kMaxGroup - 1) / kMaxGroup;
        const size_t g = (left + groups - 1) / groups;
        run_group(g, coefficients_.data() + 5 * s, state_.data() + 2 * s, src, out, n);
        src = out;
        s += g;
    }
}

namespace {

// All the cascades' sections in one or two 512-bit vectors, where that takes fewer vectors
// than a vector per section of every four cascades (and the first sections and the outputs
// fit in one vector); a single cascade too, whose sections then run at the latency of one
// section instead of as a pipeline of scalar operations.
bool runs_in_band_lanes(size_t sections, size_t count) {
    const size_t lane_sections = sections * count;
    return count <= 8 && lane_sections <= BiquadCascade::kMaxChainSections &&
           widest_vector_unit() == VectorUnit::Avx512 &&
           (lane_sections + 7) / 8 < sections * ((count + kLanes - 1) / kLanes);
}

}  // namespace

size_t BiquadCascade::SideBySideCount(size_t sections) {
    // The most that fit in the 512-bit lanes where they run there, else four lanes a vector.
    for (size_t count = kMaxSideBySide; count > 0; --count)
        if (runs_in_band_lanes(sections, count))
            return count;
    return kLanes;
}

bool BiquadCascade::FilterSideBySide(BiquadCascade* const* cascades, size_t count, const double* in,
                                     double* const* out, size_t n, double* squares) {
    if (count == 0)
        return true;
    const size_t sections = cascades[0]->sections_;
    for (size_t k = 1; k < count; ++k)
        if (cascades[k]->sections_ != sections)
            return false;
    if (out == nullptr && (sections == 0 || n == 0)) {
        if (squares != nullptr)
            std::fill(squares, squares + count, 0.0);
        return true;
    }
    // The outputs' sums of squares where the lanes did not give them.
    const auto square_sums = [&](size_t first, size_t last) {
        if (squares != nullptr)
            for (size_t k = first; k < last; ++k)
                squares[k] = sum_of_squares(out[k], n);
    };
    if (sections == 0 || n == 0) {
        square_sums(0, count);
        return true;
    }
    if (runs_in_band_lanes(sections, count)) {
        const size_t lane_sections = sections * count;
        BandLanes k;
        k.sections = sections;
        k.count = count;
        const size_t vectors = (lane_sections + 7) / 8;
        const auto position = [&](size_t j, size_t b) {
            return j + 1 == sections ? 8 * vectors - count + b : j * count + b;
        };
        // Lanes without a section carry zero coefficients; nothing reads their outputs.
        for (size_t v = 0; v < BandLanes::kVectors; ++v)
            for (size_t l = 0; l < 8; ++l)
                k.section[v][l] = static_cast<double>(sections);
        for (size_t b = 0; b < count; ++b) {
            const BiquadCascade& cascade = *cascades[b];
            for (size_t j = 0; j < sections; ++j) {
                const size_t p = position(j, b);
                const size_t v = p / 8;
                const size_t l = p % 8;
                for (size_t q = 0; q < 5; ++q)
                    k.c[5 * v + q][l] = cascade.coefficients_[5 * j + q];
                k.state[2 * v][l] = cascade.state_[2 * j];
                k.state[2 * v + 1][l] = cascade.state_[2 * j + 1];
                k.section[v][l] = static_cast<double>(j);
                // The sample is lane 0 of the first register of vector 0's pair; a section's
                // predecessor in vector 0 is in its second register (vector 1's pair starts
                // with vector 0).
                const size_t from = j == 0 ? 0 : position(j - 1, b) + (v == 0 ? 8 : 0);
                k.from[v][l] = static_cast<long long>(from);
            }
        }
        run_bands_wide(k, in, out, n);
        for (size_t b = 0; b < count; ++b) {
            BiquadCascade& cascade = *cascades[b];
            for (size_t j = 0; j < sections; ++j) {
                const size_t p = position(j, b);
                cascade.state_[2 * j] = k.state[2 * (p / 8)][p % 8];
                cascade.state_[2 * j + 1] = k.state[2 * (p / 8) + 1][p % 8];
            }
            if (squares != nullptr)
                squares[b] = k.squares[b];
        }
        return true;
    }
    if (out == nullptr) {
        // The other forms write their outputs: through a small buffer, a few cascades and a
        // piece of the block at a time, the sums added up in index order as sum_of_squares
        // adds them.
        constexpr size_t kPiece = 256;
        double buffer[kLanes][kPiece];
        double* pieces[kLanes];
        for (size_t l = 0; l < kLanes; ++l)
            pieces[l] = buffer[l];
        for (size_t first = 0; first < count; first += kLanes) {
            const size_t lanes = std::min(kLanes, count - first);
            double sums[kLanes] = {};
            for (size_t at = 0; at < n; at += kPiece) {
                const size_t m = std::min(kPiece, n - at);
                FilterSideBySide(cascades + first, lanes, in + at, pieces, m);
                for (size_t l = 0; l < lanes; ++l)
                    for (size_t i = 0; i < m; ++i)
                        sums[l] += buffer[l][i] * buffer[l][i];
            }
            if (squares != nullptr)
                std::copy(sums, sums + lanes, squares + first);
        }
        return true;
    }
    if (sections > kMaxGroup || n < 2 * sections) {
        for (size_t k = 0; k < count; ++k)
            cascades[k]->Filter(in, out[k], n);
        square_sums(0, count);
        return true;
    }
    for (size_t first = 0; first < count; first += kLanes) {
        const size_t lanes = std::min(kLanes, count - first);
        if (lanes == 1) {
            // One cascade alone runs faster through its own pipeline.
            cascades[first]->Filter(in, out[first], n);
            square_sums(first, first + 1);
            continue;
        }
        // Lanes without a cascade get zero coefficients; their outputs are dropped.
        Lanes c[5 * kMaxGroup] = {};
        Lanes state[2 * kMaxGroup] = {};
        for (size_t l = 0; l < lanes; ++l) {
            const BiquadCascade& cascade = *cascades[first + l];
            for (size_t i = 0; i < 5 * sections; ++i)
                c[i][l] = cascade.coefficients_[i];
            for (size_t i = 0; i < 2 * sections; ++i)
                state[i][l] = cascade.state_[i];
        }
        Lanes lane_squares = {};
        run_lanes(sections, c, state, in, out + first, lanes, n, lane_squares);
        for (size_t l = 0; l < lanes; ++l) {
            if (squares != nullptr)
                squares[first + l] = lane_squares[l];
            BiquadCascade& cascade = *cascades[first + l];
            for (size_t i = 0; i < 2 * sections; ++i)
                cascade.state_[i] = state[i][l];
        }
    }
    return true;
}

bool BiquadCascade::FilterChain(BiquadCascade* const* cascades, const double* gains_in,
                                const double* gains_out, size_t count, const double* in,
                                double* out, size_t n, OutputStats* stats) {
    size_t sections = 0;
    for (size_t i = 0; i < count; ++i) {
        if (cascades[i]->sections_ == 0)
            return false;
        sections += cascades[i]->sections_;
    }
    if (sections == 0 || sections > kMaxChainSections)
        return false;
    if (n == 0) {
        if (stats != nullptr)
            *stats = OutputStats{};
        return true;
    }
    ChainPart parts[kMaxChainSections];
    for (size_t i = 0; i < count; ++i)
        parts[i] = {cascades[i]->coefficients_.data(), cascades[i]->state_.data(),
                    cascades[i]->sections_};
    // Eight lanes when they need fewer vectors than four do.
    const BiquadCascade::OutputStats result =
        sections > 4 && widest_vector_unit() == VectorUnit::Avx512
            ? run_chain_lanes<8>(parts, count, sections, gains_in, gains_out, in, out, n,
                                 run_chain_wide)
            : run_chain_lanes<4>(parts, count, sections, gains_in, gains_out, in, out, n,
                                 run_chain);
    if (stats != nullptr)
        *stats = result;
    return true;
}

double BiquadCascade::FilterOne(double x) {
    double y = x;
    Filter(&x, &y, 1);
    return y;
}

void BiquadCascade::Reset() {
    std::fill(state_.begin(), state_.end(), 0.0);
}

}  // namespace platform
