#pragma once
// Whole transfers on an open file descriptor, in place of the Win32 file calls that moved a
// whole block or failed: a call interrupted by a signal is repeated, a short read or write
// goes on from where it stopped. Shared by the file streams of the core and storage
// libraries.
//
// Reads and writes move at the descriptor's own position, or, given an offset, at that
// offset without moving it (pread, pwrite), advancing the offset by what was moved, also
// when the transfer stops early. errno tells the cause of a failure. Any thread; one
// transfer per descriptor position at a time.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// How a whole transfer ended.
enum class Transfer {
    Done,
    Failed,     // the system refused (errno), or a write moved nothing
    EndOfFile,  // a read found the end of the file before count bytes
};

// open(2) with close-on-exec and mode 0666 (less the umask), repeated while interrupted;
// the descriptor, or -1 with errno.
int open_file(const std::string& native_path, int flags);
Transfer read_fully(int fd, void* data, std::size_t count, int64_t* offset = nullptr);
Transfer write_fully(int fd, const void* data, std::size_t count, int64_t* offset = nullptr);
// Cuts or extends the file, repeated while interrupted.
bool set_file_size(int fd, int64_t size);
// The size of the open file; -1 when it cannot be read.
int64_t file_size(int fd);

}  // namespace platform
