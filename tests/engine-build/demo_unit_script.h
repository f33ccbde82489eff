#pragma once
// The unit script of the shipped online work directory (workdirs/online/data/script.r51):
// one board with input 0 and its tacho input as the speed (free running, as the analyser's
// demo measures), measurement 1 an overall value and measurement 2 a 400-line spectrum to
// 1000 Hz, both on input 0 with the save regulator.

#include "online/unit_script.h"

r6600::UnitScript demo_unit_script();
