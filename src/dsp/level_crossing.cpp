/*
 * Compares neighbouring samples with a level to report crossings in one direction; an Init or
 * Rearm sets the previous sample to the level itself, so the first sample after it cannot complete
 * a crossing.
 */
#include "dsp/level_crossing.h"

void LevelCrossing::Init(double new_level) {
    InitDirected(new_level, !(new_level >= 0.0));
}

void LevelCrossing::InitDirected(double new_level, bool falling) {
    rising = !falling;
    rearm_immediately = true;
    armed = true;
    level = new_level;
    rearm_level = 0.0;
    previous = new_level;
}

void LevelCrossing::InitWithHysteresis(double new_level, double hysteresis) {
    rising = new_level >= 0.0;
    armed = true;
    level = new_level;
    previous = new_level;
    SetHysteresis(hysteresis);
}

void LevelCrossing::SetHysteresis(double h) {
    rearm_immediately = false;
    rearm_level = rising ? level - h : level + h;
}

void LevelCrossing::Rearm() {
    previous = level;
    armed = true;
}

bool LevelCrossing::Test(double x) {
    bool crossed = false;
    if (armed) {
        // One side is strict: rising at level 5, the samples 4, 5, 6 cross at 5 and not again at
        // 6.
        crossed = rising ? previous < level && level <= x : previous > level && level >= x;
        if (crossed)
            armed = rearm_immediately;
    } else if (rising ? x < rearm_level : x > rearm_level) {
        armed = true;
    }
    previous = x;
    return crossed;
}
