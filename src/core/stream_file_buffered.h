#pragma once
// File stream over the C library's buffered files: the stream of files written and read
// field by field from start to end (script and info files, reference files, the bearing
// database).
//
// Every open first closes a file that is still open, then opens; a failed open sets 26
// and leaves the stream closed. No share locks are taken. GetSize counts only the bytes
// that have reached the file, not those still in the buffer. One thread at a time.

#include <cstdint>
#include <cstdio>

#include "core/stream.h"

namespace r6600 {

class StreamFileBuffered : public Stream {
  public:
    StreamFileBuffered() = default;
    ~StreamFileBuffered() override;

    // "rb": an existing file, read only.
    bool OpenRead(const wchar_t* path);
    // "r+b": an existing file, read and write, position 0.
    bool OpenReadWrite(const wchar_t* path);
    // "ab": opens or creates; every write lands at the end.
    bool OpenAppend(const wchar_t* path);
    // "wb": creates, or empties an existing file; write only.
    bool Create(const wchar_t* path);

    // Closes when open; always true.
    bool Close();
    // True when open; otherwise sets 26.
    bool IsOpen();
    // Hands the buffer to the system (fflush); true on success. Sets no error.
    bool Flush();

    // A failure sets 24.
    bool Write(const void* data, int32_t count) override;
    // A short read sets 2 at the end of the file, otherwise 25.
    bool Read(void* data, int32_t count) override;
    int64_t GetSize() const override;
    // Seeks set 25 on failure.
    bool Seek(uint64_t position) override;
    bool SeekCur(int64_t offset) override;
    bool SeekEnd(int64_t offset) override;
    bool Rewind() override;
    int64_t Tell() const override;
    // Cuts or extends the file under the buffer; a failure sets no error.
    bool SetSize(int64_t size) override;

  private:
    // What the file did last: the C library needs a seek between a read and a write.
    enum class Direction { None, Reading, Writing };

    bool Open(const wchar_t* path, const char* mode, bool creates);
    bool SeekTo(int64_t offset, int whence);
    void Turn(Direction next);

    FILE* file_ = nullptr;  // owned, null when closed
    Direction direction_ = Direction::None;
};

}  // namespace r6600
