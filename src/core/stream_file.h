#pragma once
// File stream over an unbuffered descriptor: the stream of data files, recordings and
// engine scripts, which are read and written in blocks at explicit positions.
//
// Every open first closes a file that is still open, then opens; a failed open sets 26
// and leaves the stream closed. Files are opened close-on-exec and created with mode 0666
// (less the umask); no share locks are taken, so other streams and processes may have the
// same file open. Positions and sizes are 64-bit. One thread at a time.

#include <cstdint>
#include <string>

#include "core/stream.h"
#include "platform/file_io.h"

namespace r6600 {

// The on-disk name of a path (UTF-8, reversible for names that are not: see
// platform/path_codec.h). Both file streams open through this one function. False for
// null and for text no file name can hold; the thread's last error is then an invalid
// name.
bool native_path(const wchar_t* path, std::string& out);
// Opens the path for the descriptor of a file stream (open_file of platform/file_io.h): -1
// for a name no file can hold or a refused open, the thread's last error then telling why
// (ENOENT meaning a missing parent directory when the open creates the file). missing, when
// given, tells whether the file itself was not there.
int open_stream_file(const wchar_t* path, int flags, bool creates, bool* missing = nullptr);
// What a whole read of a file stream answers: 0 when done, 2 at the end of the file, 25 when
// the system refused.
Ret read_result(platform::Transfer transfer);

class StreamFile : public Stream {
  public:
    StreamFile() = default;
    ~StreamFile() override;

    // An existing file, read only.
    bool OpenRead(const wchar_t* path);
    // An existing file, read and write, position 0.
    bool OpenReadWrite(const wchar_t* path);
    // Opens, or creates an empty file; read and write, position 0.
    bool OpenOrCreate(const wchar_t* path);
    // As OpenOrCreate, then moves to the end (a failure of that move is ignored).
    bool OpenAppend(const wchar_t* path);
    // Creates, or empties an existing file; read and write.
    bool Create(const wchar_t* path);

    // Closes when open; always true.
    bool Close();
    // True when open; otherwise sets 26.
    bool IsOpen();
    // Writes the file's data to the disk (fsync); true on success. Sets no error.
    bool Flush();

    // Loops over partial transfers; a failure sets 24 and the position has moved by the
    // bytes written.
    bool Write(const void* data, int32_t count) override;
    // Loops over partial transfers; end of file first sets 2, an error 25. The position
    // has moved by the bytes read.
    bool Read(void* data, int32_t count) override;
    int64_t GetSize() const override;
    // True only when the file stands at exactly the requested position; otherwise 25.
    // Moving beyond the end is allowed (the file grows only when written).
    bool Seek(uint64_t position) override;
    // True when the resulting position is not negative; otherwise 25.
    bool SeekCur(int64_t offset) override;
    bool SeekEnd(int64_t offset) override;
    bool Rewind() override;
    int64_t Tell() const override;
    // Cuts or extends the file; a failure sets no error.
    bool SetSize(int64_t size) override;

  private:
    bool Open(const wchar_t* path, int flags, bool creates);

    int fd_ = -1;  // owned descriptor, -1 when closed
};

}  // namespace r6600
