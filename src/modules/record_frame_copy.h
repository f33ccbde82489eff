#pragma once
// Copying a stretch of a recording into another record: the saved selection of the
// recorder's preview.

#include <cstdint>

namespace r6600 {
class ProjectRecorder;
}

// Copies frames first..last (inclusive) of source into target, both open: the target gets
// the source's header with the start time moved to frame first, the frames' data bytes and
// preview entries, then the source's tail. False when either is not open, the range is
// empty or outside the recording, or a read or write fails; the target is then left as the
// failure left it (the caller deletes it).
bool copy_record_frames(r6600::ProjectRecorder& source, r6600::ProjectRecorder& target,
                        int64_t first, int64_t last);
