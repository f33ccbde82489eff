#pragma once
// Small chunk helpers shared by the records of a project tree (items, data cells, sensor
// blocks, balancing records): the "is the reader still inside its chunk" test, the begin of a
// nested chunk that is itself a field of the enclosing one, and int32-counted lists of doubles.

#include <cstdint>
#include <vector>

namespace r6600 {

class ChunkReader;
class ChunkWriter;
class Stream;

// Whether the stream stands before the reader's chunk end. False with 25 (the stream's
// lastError) when the position cannot be taken; inside then says nothing.
bool chunk_position_inside(ChunkReader& reader, bool& inside);

// Begins a nested chunk at the stream's position. Its size is a field of the enclosing
// record, so an end of data while reading it is reported as 20, not 2.
bool begin_nested_chunk(ChunkReader& nested, Stream& stream);
// The result of a nested record's own Read, called as a field of an enclosing record: an end
// of data becomes 20 there too.
bool nested_read_result(Stream& stream, bool ok);

// Reads a nested record through its own reader when the stream still stands inside the
// enclosing chunk; otherwise the record keeps its default.
template <typename Record>
bool read_if_inside(ChunkReader& reader, Stream& stream, Record& record) {
    bool inside = false;
    if (!chunk_position_inside(reader, inside))
        return false;
    return !inside || nested_read_result(stream, record.Read(stream));
}

// Whether count elements of at least elementBytes each fit before end (a chunk's end, or the
// data's end when that comes first), counted from the stream's position: a count read from
// outside is checked so before anything is allocated for it. False with 20 otherwise (also
// for a negative count), with 25 when the position cannot be taken.
bool count_fits_before(Stream& stream, int64_t end, int32_t count, int64_t elementBytes);

// An int32 count, then that many doubles. The reader empties the list, reads the count by the
// field rule (an absent count leaves the list empty) and refuses, with 20, a negative count or
// one whose doubles need more bytes than the chunk or the data has left, before anything is
// allocated.
bool read_double_list(ChunkReader& reader, std::vector<double>& list);
// False with 28 (InvalidArgument) for a list too long for an int32 count in a chunk.
bool write_double_list(ChunkWriter& writer, const std::vector<double>& list);

}  // namespace r6600
