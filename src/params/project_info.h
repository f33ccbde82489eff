#pragma once
// The small record an analyser project writes into its "info" file on every save and reads
// back when projects are listed or opened (the project owns the file, its tag and version).
// A plain value.
//
// Chunk, 17 bytes (little-endian): int32 size 17, flags (1 byte), value (int32), saved at
// (FILETIME, local time).

#include <cstdint>

#include "core/filetime.h"

namespace r6600 {

class Stream;

class ProjectInfo {
  public:
    static constexpr int32_t kSerializedSize = 17;

    int32_t recordSize = kSerializedSize;  // in memory only
    uint8_t flags = 0;
    int32_t value = 0;
    FILETIME savedAt = 0;

    // Stamps savedAt with the current local time, then writes the chunk.
    bool Write(Stream& stream);
    // Starts from the defaults; each field only while inside the chunk (an older, shorter
    // chunk keeps the defaults of what it lacks), then moves to the chunk's declared end.
    bool Read(Stream& stream);
};

// The program's default record (readers start from it).
const ProjectInfo& default_project_info();

}  // namespace r6600
