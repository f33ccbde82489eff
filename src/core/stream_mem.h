#pragma once
// Memory stream over a caller's fixed buffer or growable byte vector: the stream of the
// in-memory messages and of records built in memory.
//
// The stream never owns its memory; the caller keeps the buffer or vector alive while it
// is attached. Size and position are 32-bit, position <= size. Reads and writes stay
// inside the memory; only a write that starts at the end of an attached vector grows it,
// by exactly the bytes written. A write that starts inside the memory and runs past its
// end is cut at the end (2), even with a vector. Any seek outside the bytes sets 2 and
// leaves the position at the end. One thread at a time.

#include <cstdint>
#include <vector>

#include "core/stream.h"

namespace r6600 {

class StreamMem : public Stream {
  public:
    StreamMem() = default;
    ~StreamMem() override = default;

    // A fixed buffer of size bytes, position 0. Null or size 0 sets 26 (then detached).
    bool Attach(void* buffer, uint32_t size);
    // The vector's bytes, position 0; writes at the end grow it. Null, or a vector
    // beyond 32-bit sizes, sets 26 (then detached).
    bool AttachVector(std::vector<uint8_t>* vector);
    // Forgets the memory; always true.
    bool Detach();

    // Without memory 24; at the end of a fixed buffer, or cut at the end, 2.
    bool Write(const void* data, int32_t count) override;
    // Without memory 24; at or running past the end 2 (what remains is copied).
    bool Read(void* data, int32_t count) override;
    int64_t GetSize() const override { return size_; }
    // Valid targets are 0 to the size.
    bool Seek(uint64_t position) override;
    bool SeekCur(int64_t offset) override;
    bool SeekEnd(int64_t offset) override;
    bool Rewind() override;
    int64_t Tell() const override { return position_; }
    // Changes nothing; always true.
    bool SetSize(int64_t size) override;

  private:
    bool HasMemory() const { return data_ != nullptr || vector_ != nullptr; }
    // Moves to base + offset when that lies within 0 to the size; otherwise to the end, 2.
    bool MoveTo(int64_t base, int64_t offset);

    uint8_t* data_ = nullptr;                 // first byte, not owned; null when detached
    uint32_t size_ = 0;                       // bytes in the memory
    std::vector<uint8_t>* vector_ = nullptr;  // not owned; null for a fixed buffer
    uint32_t position_ = 0;                   // offset from data_
};

}  // namespace r6600
