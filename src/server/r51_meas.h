#pragma once
// A measurement of the unit script as the online server keeps it (its definition and its
// latest actual data from the engine), and the maps from measurement name to measurement.
//
// Map keys are names compared as sequences of UTF-16 code units, so the order is the one of
// the names' UTF-16 form also for characters beyond U+FFFF (which sort between U+D7FF and
// U+E000 there).

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class IR51Meas {
  public:
    virtual ~IR51Meas() = default;
};

// Orders names as their UTF-16 code units compare.
struct Utf16Less {
    static uint32_t Rank(wchar_t c) {
        const auto u = static_cast<uint32_t>(c);
        // Units from U+D800 up sort after every surrogate pair, whose first unit is below
        // U+DC00; characters beyond U+FFFF keep their order among themselves.
        if (u < 0xD800)
            return u;
        return u > 0xFFFF ? u : u + 0x300000;
    }
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return Rank(a[i]) < Rank(b[i]);
        }
        return a.size() < b.size();
    }
};

// Measurement name to measurement (owned or borrowed, as the map's owner says).
using MeasurementMap = std::map<std::wstring, IR51Meas*, Utf16Less>;
