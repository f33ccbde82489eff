#pragma once
// The count of the instrument's measuring boards at program start.
//
// Module n reads the board whose converter describes itself as "KT7" (n = 0) or "KT7_<n>",
// so only an unbroken run of boards from board 0 gives modules that can all be opened: a
// board after a gap is ignored. The modules form one group.
//
// The setting "num hw boards" is the smallest number of modules the instrument has (at
// least 1, at most the 8 boards that modules can open): fewer boards found keep that many
// modules (the missing ones fail to connect and say so), more found give one module per
// board. With no board at all, or no FTDI
// driver loaded, the instrument is marked as missing its hardware, so that the signal
// sources fall back to a record file.
//
// Threads: the user-interface thread, after the driver was loaded and before the settings
// are given to the modules; no device runs.

#include <cstdint>

class Instrument;

// The boards found: the length of the unbroken run from board 0.
uint32_t count_attached_boards();

// Sizes the instrument for the boards attached: Instrument::InitCnt with the minimum from
// numHwBoards for both counts, then with the group size and module count found; sets or
// clears hardwareMissing.
void discover_boards(Instrument& inst, int32_t numHwBoards);
