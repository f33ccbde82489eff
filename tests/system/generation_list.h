#pragma once
// A list of 32-bit numbers (save generations) for the safe list file checks: stored as the
// safe list files store their records, read until the stream ends.

#include <cstdint>
#include <vector>

#include "core/stream.h"

namespace test {

struct GenerationList {
    std::vector<int32_t> items;

    void Load(r6600::Stream& stream) {
        int32_t value = 0;
        while (stream.Tell() < stream.GetSize() && stream.Read(&value, sizeof value))
            items.push_back(value);
    }
    void Save(r6600::Stream& stream) {
        for (int32_t value : items)
            stream.Write(&value, sizeof value);
    }
    void Clear() { items.clear(); }
};

}  // namespace test
