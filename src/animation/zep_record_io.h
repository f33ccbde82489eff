#pragma once
// Reading and writing one record of a deflection-shape data file (used by zep::Project):
//   the 131-byte header | the definition chunk when header byte 29 is set | a 54-byte
//   sensor chunk for each of header bytes 30 and 31 that is set | the values, block after
//   block (BlockCount x PointCount float64)
// The sensor chunk holds the first fields of the AC sensor record (size 54, reserved, ICP,
// sensitivity, angle, the unit, the gap byte); reading it keeps the name at its default.
// Every failure raises zep::Exception.

#include <cstdint>

#include "animation/zep_project.h"
#include "core/stream.h"

namespace zep {

// Reads the record at the entry's offsets (known entry) or at the stream's position (new
// entry, which then gets the offsets and gives the key). 30 for a damaged entry, 27 for a
// record that does not fit the record object's shape or definition. A record whose parts
// run past end_of_data raises 2 (r6600::EndOfFile) before anything of it is read: the file
// ends inside it.
void read_record(r6600::Stream& stream, int64_t end_of_data, int32_t& key, IRecord& record,
                 RecordIndexEntry& entry);

// Writes the record under the key: a known entry in place at its offsets (the definition
// is never written again), a new one at append_at, where the stream is cut first. A
// failure marks the entry damaged; a failed append also cuts the stream back to the
// record's offset, so no partial record stays behind it. Returns the end of the record.
int64_t write_record(r6600::Stream& stream, int64_t append_at, int32_t key, IRecord& record,
                     RecordIndexEntry& entry);

// Raises the stream's last error (25 when it holds none) as from the line.
[[noreturn]] void raise_stream(const r6600::Stream& stream, int line);

// The 54-byte sensor chunk.
bool write_sensor_chunk(r6600::Stream& stream, const r6600::AcSensorSettings& sensor);

}  // namespace zep
