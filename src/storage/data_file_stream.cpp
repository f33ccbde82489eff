/*
 * Reads and writes a shared descriptor at a position kept by each stream, so seeking only changes
 * a number and does not disturb other sharers. Opening or ShareFrom supplies the descriptor;
 * without one, transfers, seeks and Flush fail. Failed opens, transfers, seeks and resizes leave a
 * code in lastError, which a later success does not reset.
 */
#include "storage/data_file_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <limits>

#include "core/stream_file.h"
#include "platform/file_io.h"

namespace r6600 {

DataFileStream::Descriptor::~Descriptor() {
    // Not retried on EINTR: on Linux the descriptor is released either way.
    ::close(fd);
}

DataFileStream::~DataFileStream() = default;

bool DataFileStream::Open(const wchar_t* path, int flags, bool creates, bool* missing) {
    // Letting go of the old file first means a failed open leaves the stream closed, not on the
    // previous file.
    Close();
    const int fd = open_stream_file(path, flags, creates, missing);
    if (fd < 0) {
        lastError = FileDescriptor;
        return false;
    }
    file_ = std::make_shared<const Descriptor>(fd);
    position_ = 0;
    return true;
}

bool DataFileStream::OpenReadWrite(const wchar_t* path, bool* missing) {
    return Open(path, O_RDWR, false, missing);
}

bool DataFileStream::OpenOrCreate(const wchar_t* path) {
    // There is no O_TRUNC, so an existing file keeps its contents.
    return Open(path, O_RDWR | O_CREAT, true, nullptr);
}

bool DataFileStream::Close() {
    // Only the last holder's reset runs the Descriptor destructor and closes the file.
    file_.reset();
    position_ = 0;
    return true;
}

void DataFileStream::ShareFrom(const DataFileStream& other) {
    // Assigning also drops this stream's previous file. Sharing from a closed stream leaves this
    // one closed.
    file_ = other.file_;
    position_ = 0;
}

bool DataFileStream::Flush() {
    // fsync acts on the whole file, so it covers what sharing streams have written too.
    return file_ != nullptr && ::fsync(file_->fd) == 0;
}

bool DataFileStream::Write(const void* data, int32_t count) {
    // A negative count must be refused before the cast, where -1 would become an enormous size_t.
    if (file_ == nullptr || count < 0 ||
        platform::write_fully(file_->fd, data, static_cast<size_t>(count), &position_) !=
            platform::Transfer::Done) {
        lastError = Ret::Write;
        return false;
    }
    return true;
}

bool DataFileStream::Read(void* data, int32_t count) {
    if (file_ == nullptr || count < 0) {
        lastError = Ret::Read;
        return false;
    }
    const Ret r =
        read_result(platform::read_fully(file_->fd, data, static_cast<size_t>(count), &position_));
    if (r == NoError)
        return true;
    lastError = r;
    return false;
}

int64_t DataFileStream::GetSize() const {
    return file_ == nullptr ? 0 : platform::file_size(file_->fd);
}

bool DataFileStream::Seek(uint64_t position) {
    // Anything above the int64_t maximum would turn negative in the signed position_. A position
    // beyond the end of the file is accepted.
    if (file_ == nullptr || position > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        lastError = Ret::Read;
        return false;
    }
    position_ = static_cast<int64_t>(position);
    return true;
}

// A refused move leaves position_ as it was: from 10, an offset of -11 fails while -10 lands on 0.
bool DataFileStream::SeekCur(int64_t offset) {
    // Checked before adding: the sum of two large values must not overflow.
    if (file_ == nullptr || (offset < 0 && position_ + offset < 0) ||
        (offset > 0 && position_ > std::numeric_limits<int64_t>::max() - offset)) {
        lastError = Ret::Read;
        return false;
    }
    position_ += offset;
    return true;
}

bool DataFileStream::SeekEnd(int64_t offset) {
    const int64_t size = GetSize();
    // A closed stream reports size 0 like an empty file, so file_ is tested as well. With a size
    // of 100, offset -20 gives 80.
    if (file_ == nullptr || size < 0 || (offset < 0 && size + offset < 0) ||
        (offset > 0 && size > std::numeric_limits<int64_t>::max() - offset)) {
        lastError = Ret::Read;
        return false;
    }
    position_ = size + offset;
    return true;
}

bool DataFileStream::Rewind() {
    return Seek(0);
}

int64_t DataFileStream::Tell() const {
    // -1 tells a closed stream from an open one at position 0.
    return file_ == nullptr ? -1 : position_;
}

bool DataFileStream::SetSize(int64_t size) {
    if (file_ == nullptr || size < 0) {
        lastError = Ret::Write;
        return false;
    }
    // position_ is not adjusted, so after a cut it can lie beyond the new end.
    if (!platform::set_file_size(file_->fd, size)) {
        lastError = Ret::Write;
        return false;
    }
    return true;
}

}  // namespace r6600
