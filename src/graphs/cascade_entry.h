#pragma once
// CascadeEntry: one stored spectrum of a cascade or spectrograph list: its values after the
// amplitude conversion (owned by the entry) and what places it along the depth axis (its
// time in seconds after the trend start, its speed, its record index). The two-coordinate
// cursors report an entry by its time.

#include <cstdint>
#include <vector>

struct CascadeEntry {
    int32_t count = 0;      // number of values (the record's data length)
    double time = 0.0;      // seconds from the trend start to the record's time
    double speed = 0.0;     // Hz, from the record header
    int32_t record = 0;     // index in the buffer's record index
    std::vector<double> values;
};
