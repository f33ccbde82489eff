#pragma once
// The program-wide trend state: the reading moment every graph shows and the time range the
// trend graphs lay their readings out over, while a history set is shown.
//
// A plain record: readers read the fields, the named writers assign them (the graph page
// through its set loading and reading-time navigation, the analyser module the
// relative-time flag, a graph's trend view the trend-selected time before it posts its
// message to the page). Times are FILETIME values; the trend start is the base of every
// "seconds" value of a trend. UI thread only; no lock.

#include <cstdint>

#include "core/filetime.h"

struct TrendState {
    int32_t trendMode = 0;  // 0 the actual set, 1 a history set by reading time
    r6600::FILETIME currentReadingTime = 0;
    // The empty range: start all bits set, end 0.
    r6600::FILETIME trendStart = ~r6600::FILETIME(0);
    r6600::FILETIME trendEnd = 0;
    r6600::FILETIME viewStart = 0;
    r6600::FILETIME viewEnd = 0;
    bool relativeTime = false;
    r6600::FILETIME trendSelectedTime = 0;  // chosen by a graph's trend view
};

TrendState& trend_state();
