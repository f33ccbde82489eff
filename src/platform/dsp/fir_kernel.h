#pragma once
// The inner loops shared by the FIR kernels of this folder (private to platform_dsp). They
// are built for the wide vector units too and pick them at run time; the sums keep their
// order and take no fused multiply-adds, so every build gives the same bits.

#include <cstddef>

namespace platform::detail {

// Samples per chunk that a FIR kernel moves through its delay line at a time.
inline constexpr size_t kFirChunk = 512;

// Inputs per chunk for a caller of strided fir_outputs: kFirChunk outputs' worth where the
// vector forms can take so many in one call (fewer outputs per call leave more of them to the
// slow ends of the tiles), else kFirChunk.
size_t fir_strided_chunk(size_t tap_count, size_t stride);

// out[j] = sum over k < tap_count, in ascending k, of taps[k] x newest[j x stride - k], for
// j < count; each sum starts from +0. newest points at the latest input of output 0; the
// tap_count - 1 values before it must be readable.
void fir_outputs(const double* taps, size_t tap_count, const double* newest, size_t stride,
                 double* out, size_t count);

// The forms of fir_outputs: the plain loop and one per vector unit, each with tiles as wide
// as the unit's registers. All give the same bits; fir_outputs takes the widest one the
// processor has.
enum class FirUnit { Plain, Sse2, Avx2, Avx512 };
// True when this processor runs the form (Plain and Sse2 always).
bool fir_unit_available(FirUnit unit);
// fir_outputs in the form of `unit`, which must be available (tests compare every form with
// the plain one). Calls that the tiled forms cannot take run the plain loop.
void fir_outputs_on(FirUnit unit, const double* taps, size_t tap_count, const double* newest,
                    size_t stride, double* out, size_t count);

// out[i x out_stride] = sum over j < terms, in ascending j, of taps[j x tap_stride] x
// newest[i - j], for i < count; each sum starts from +0 (one phase of a polyphase filter).
void polyphase_outputs(const double* taps, size_t tap_stride, size_t terms, const double* newest,
                       double* out, size_t out_stride, size_t count);

// out[i x ways + r] = rows[r x row_stride + i] for r < ways and i < count: the outputs of a
// polyphase filter's phases, each summed into a row of its own, interleaved.
void interleave_rows(const double* rows, size_t row_stride, size_t ways, double* out,
                     size_t count);

}  // namespace platform::detail
