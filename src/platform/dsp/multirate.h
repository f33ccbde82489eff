#pragma once
// Rate changes of sample streams by whole factors: keeping every factor-th sample and
// inserting zeros. No scaling: up_sample keeps the values it copies (the filter that follows
// restores the amplitude). Units are those of the input.
//
// The phase says where the kept or copied sample sits among each group of factor samples.
// down_sample carries it from block to block, so a stream cut into blocks of any sizes gives
// the same samples as one long call. Plain loops; no allocation, logging or locks.

#include <cstddef>

namespace platform {

// How many samples down_sample keeps from n samples at this phase (phase < factor):
// ceil((n - phase) / factor) when phase < n, else 0.
size_t down_sampled_count(size_t n, size_t factor, size_t phase);

// Keeps in[phase], in[phase + factor], ... of the n samples in out and sets written to
// their number; phase becomes the place of the next kept sample in the next block. False,
// with nothing written and phase unchanged, for factor 0, phase >= factor or more samples
// to keep than the capacity. out must not overlap in.
bool down_sample(const double* in, size_t n, double* out, size_t capacity, size_t factor,
                 size_t& phase, size_t& written);

// out[i x factor + phase] = in[i] and 0 for the other factor - 1 places of each group:
// n x factor samples. False, with nothing written, for factor 0, phase >= factor or
// n x factor above the capacity. out must not overlap in.
bool up_sample(const double* in, size_t n, double* out, size_t capacity, size_t factor,
               size_t phase);

}  // namespace platform
