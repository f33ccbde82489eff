#pragma once
// The signal request of the processors that work on the channel's waveform (time signal,
// overall value, orbit): the cell's sampling rate and band edges with the channel's
// integration; a Qvmx cell asks for the hub's base rate reduced by the Qvmx stage to the
// cell's Qvmx rate FS, an envelope cell for the envelope stage at the cell's rate (FS for a
// Qvmx envelope).

#include <cstdint>
#include <vector>

#include "dsp/signal_request.h"

namespace r6600 {
class DataCellTypeParam;
}
class ModuleSignalHub;
struct SignalTap;

// hub may be null (base rate 0).
SignalRequest waveform_request(const r6600::DataCellTypeParam& params, const ModuleSignalHub* hub,
                               uint8_t channel, int32_t integration);

// The revolutions a speed-controlled cell records: its length field clamped to the trigger
// count range of the parameter limits (1 to 16).
int32_t revolution_target(const r6600::DataCellTypeParam& params);
// The longest block of a speed-controlled overall value: two seconds at `rate` per
// revolution asked for, at most 819200 samples (0 for no revolutions).
int32_t revolution_length_limit(int32_t revolutions, int32_t rate);
// The waveform requests of the first two channels in one hub call (orbit, Smax), each with
// its channel's integration order (negative: none); false without a tap for both.
bool request_channel_pair(ModuleSignalHub* hub, const r6600::DataCellTypeParam& params,
                          const std::vector<uint8_t>& channels, const std::vector<int32_t>& orders,
                          const SignalTap*& tap);
