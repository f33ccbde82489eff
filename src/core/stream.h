#pragma once
// The byte stream under every persistent record and every in-memory message.
//
// A stream hides whether its bytes live in a file (StreamFile, StreamFileBuffered) or
// in memory (StreamMem). Operations never throw: they return false and leave the Ret of
// the failure in lastError, which the caller returns as its own result. Nothing resets
// lastError after a failure; a caller that goes on using the stream may clear it.
//
// Codes the streams set: 2 end of the data, 24 a write failed (or a memory stream has no
// memory), 25 a read or seek failed, 26 a file could not be opened or a memory buffer is
// missing. The chunk readers and writers (core/chunk.h) add 20.
//
// A stream is used by one thread at a time and is never copied; it is a local or a
// member of the object whose file or buffer it serves.

#include <cstdint>

#include "core/ret.h"

namespace r6600 {

class Stream {
  public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream();

    // Writes count bytes; true when all were written.
    virtual bool Write(const void* data, int32_t count) = 0;
    // Reads count bytes; true when all were read (a short read sets 2).
    virtual bool Read(void* data, int32_t count) = 0;
    // Size in bytes (0 for a closed file stream, -1 when it cannot be taken).
    virtual int64_t GetSize() const = 0;
    // Moves to an absolute position.
    virtual bool Seek(uint64_t position) = 0;
    // Moves relative to the current position.
    virtual bool SeekCur(int64_t offset) = 0;
    // Moves relative to the end.
    virtual bool SeekEnd(int64_t offset) = 0;
    // Seek to 0.
    virtual bool Rewind() = 0;
    // The current position; -1 when it cannot be taken (no error is set).
    virtual int64_t Tell() const = 0;
    // Cuts or extends the data; a memory stream changes nothing and returns true.
    virtual bool SetSize(int64_t size) = 0;

    // The code of the last failure; NoError after construction.
    Ret lastError = NoError;
};

}  // namespace r6600
