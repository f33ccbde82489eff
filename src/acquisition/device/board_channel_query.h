#pragma once
// The start-up query of the measuring boards: every module's board is sent its channel
// configuration through a temporary hardware source (SignalSourceHw::SetModuleChannels),
// and the board's answer tells how many of its four channels are fitted: the AC factors
// that are not 0. Nothing is queried without the USB driver.
//
// UI thread, at start, while no device runs.

#include <cstdint>

class Instrument;

// The smaller of count and every answering board's fitted channels; count itself without
// the driver or when no board answers.
int32_t query_board_channel_count(Instrument& instrument, int32_t count);
