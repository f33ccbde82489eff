#pragma once
// The stream of a measurement buffer's data file: an unbuffered file that keeps its own
// position and reads and writes at it (pread, pwrite), so that several streams can share one
// open file without moving each other's positions. A buffer's clone shares the file of the
// buffer it was cloned from this way; the file stays open until the last stream that shares
// it lets go.
//
// Positions and sizes are 64-bit. A failed open leaves the stream closed with 26; a failed
// write sets 24, a failed read 25, a short read 2 (the position has moved by what was read or
// written). One thread at a time per stream; streams sharing a file are used under their own
// buffers' locks, so a writer and a reader of one file must not overlap in a record (the
// buffers append only through the stream that opened the file).

#include <cstdint>
#include <memory>

#include "core/stream.h"

namespace r6600 {

class DataFileStream : public Stream {
  public:
    DataFileStream() = default;
    ~DataFileStream() override;

    // An existing file, read and write, position 0. missing (when given) tells whether the
    // failure was a file that does not exist.
    bool OpenReadWrite(const wchar_t* path, bool* missing = nullptr);
    // Opens, or creates an empty file; read and write, position 0.
    bool OpenOrCreate(const wchar_t* path);
    // Lets go of the file (closed when no other stream shares it); always true.
    bool Close();
    bool IsOpen() const { return file_ != nullptr; }
    // Shares the other stream's open file (closed when the other is closed) at position 0.
    void ShareFrom(const DataFileStream& other);
    // Whether another stream holds the same open file.
    bool IsShared() const { return file_ != nullptr && file_.use_count() > 1; }
    // Writes the file's data to the disk (fsync).
    bool Flush();

    bool Write(const void* data, int32_t count) override;
    bool Read(void* data, int32_t count) override;
    int64_t GetSize() const override;
    bool Seek(uint64_t position) override;
    bool SeekCur(int64_t offset) override;
    bool SeekEnd(int64_t offset) override;
    bool Rewind() override;
    int64_t Tell() const override;
    // Cuts or extends the file; a failure sets 24.
    bool SetSize(int64_t size) override;

  private:
    // An open descriptor, closed with its last holder.
    struct Descriptor {
        explicit Descriptor(int fd) : fd(fd) {}
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        ~Descriptor();
        const int fd;
    };

    bool Open(const wchar_t* path, int flags, bool creates, bool* missing);

    std::shared_ptr<const Descriptor> file_;
    int64_t position_ = 0;
};

}  // namespace r6600
