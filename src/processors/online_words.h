#pragma once
// The two process-wide words of the online data server: the control-button word (a bit mask
// of the operator's control buttons, set by the server's button command, read by the start
// gate of the processors and by the binary-input processors) and the all-readings word (set
// by the server, read by the save regulators). Both start at 0 and live for the whole
// process.
//
// Threads: any thread; each word has its own lock, held only while it is read or written.

#include <cstdint>

uint32_t control_button_word();
void set_control_button_word(uint32_t word);
uint32_t all_readings_word();
void set_all_readings_word(uint32_t word);
