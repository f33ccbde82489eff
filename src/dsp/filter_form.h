#pragma once
// How a decimating or interpolating stage computes its FIR: Fast computes only the outputs
// it keeps (decimation) or skips the inserted zeros (polyphase interpolation); Plain filters
// the whole high-rate stream and then down-samples, or up-samples into a buffer and then
// filters. Both give the same samples; Plain is the reference of Fast.

enum class FilterForm { Fast, Plain };
