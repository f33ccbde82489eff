/*
 * Collects queue items into a packet, in memory or in a file, and hands the whole packet back with
 * its CRC-32, either as copied bytes or, for a file, as a descriptor to send from. Open starts an
 * empty packet, Write appends until it answers 0, the packet can then be read repeatedly, and
 * Release empties it for reuse. A file packet moves its size and checksum on after each complete
 * write, so sending a file it wrote itself needs no read. It closes its descriptor when full, and
 * the next read opens the file again by name.
 */
#include "online/online_queue_packet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <limits>
#include <memory>
#include <new>

#include "core/crc32.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
#include "platform/path_codec.h"
#include "system/program_log.h"
#include "system/system_error_texts.h"

namespace {

constexpr int32_t kLevelError = 0;
constexpr int32_t kLevelTrace = 1;
// A file packet is read in pieces that stay in the processor's cache while their checksum is
// taken and they are appended: the bytes cross memory once, not three times (zero-filled,
// read, summed).
constexpr std::size_t kReadPiece = 64 * 1024;

std::wstring error_text(int code) {
    return utils::system_error_text(static_cast<uint32_t>(code));
}

}  // namespace

void OnlineQueueBlock::Clear() {
    file.Close();
    bytes.clear();
    size = 0;
    crc = 0;
}

// An empty packet succeeds too and gives an empty block, so a caller has to ask empty() as well as
// the result.
bool OnlineQueuePacket::ReadForSending(OnlineQueueBlock& out) {
    out.Clear();
    if (!Read(out.bytes, out.crc)) {
        // A failed Read empties the bytes but may leave the checksum of a part of them; Clear
        // resets both.
        out.Clear();
        return false;
    }
    out.size = out.bytes.size();
    return true;
}

// --- Memory ----------------------------------------------------------------------------

bool OnlineQueuePacketMem::Open(uint32_t newCapacity) {
    capacity = newCapacity;
    try {
        // clear keeps the room of an earlier use, so reopening with the same capacity allocates
        // nothing.
        bytes.clear();
        bytes.reserve(capacity);
    } catch (const std::exception& e) {
        ProgramLog().Log(kLevelError, L"OnlineQueue: %s error - could not open %u bytes (%s)", name,
                         capacity, platform::from_utf8(e.what()));
        return false;
    }
    ProgramLog().Log(kLevelTrace, L"OnlineQueue: %s opened", name);
    return true;
}

int64_t OnlineQueuePacketMem::Write(const std::vector<uint8_t>& item) {
    // An item that would exactly reach the capacity is refused too: with capacity 100 and 60 bytes
    // held, 39 more fit and 40 do not. An item as large as the capacity does not fit even into an
    // empty packet, so a 0 does not mean that the next memory packet will take it.
    if (uint64_t{bytes.size()} + item.size() >= capacity)
        return 0;
    try {
        bytes.insert(bytes.end(), item.begin(), item.end());
    } catch (const std::exception& e) {
        ProgramLog().Log(kLevelError, L"OnlineQueue: %s error - could not write %u bytes (%s)",
                         name, item.size(), platform::from_utf8(e.what()));
        return -1;
    }
    return static_cast<int64_t>(item.size());
}

bool OnlineQueuePacketMem::Read(std::vector<uint8_t>& out, uint32_t& crc) {
    crc = 0;
    try {
        out.clear();
        out.reserve(bytes.size());
        for (std::size_t done = 0; done < bytes.size(); done += kReadPiece) {
            const std::size_t n = std::min(kReadPiece, bytes.size() - done);
            // The checksum is carried from piece to piece, so it covers the bytes as if taken in
            // one go.
            crc = r6600::crc32_update(crc, bytes.data() + done, n);
            out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(done),
                       bytes.begin() + static_cast<std::ptrdiff_t>(done + n));
        }
    } catch (const std::exception& e) {
        out.clear();
        ProgramLog().Log(kLevelError, L"OnlineQueue: %s error - could not read %u bytes (%s)", name,
                         bytes.size(), platform::from_utf8(e.what()));
        return false;
    }
    return true;
}

void OnlineQueuePacketMem::SetSize(uint32_t size) {
    bytes.resize(size, 0);
}

// --- File ------------------------------------------------------------------------------

OnlineQueuePacketFile::~OnlineQueuePacketFile() {
    CloseFile();
}

void OnlineQueuePacketFile::CloseFile() {
    if (fd >= 0)
        ::close(fd);
    // With -1 Write can no longer append, and OpenForReading knows that it has to open the file
    // again.
    fd = -1;
}

bool OnlineQueuePacketFile::Open(uint32_t newCapacity) {
    CloseFile();
    capacity = newCapacity;
    size = 0;
    crc = 0;
    // The checksum of no bytes is 0 and Write carries it on from there, so it is known from the
    // start.
    crcKnown = true;
    std::string native;
    if (!platform::path_to_native(name, native)) {
        ProgramLog().Log(kLevelError, L"OnlineQueue: %s error - could not open (%d %s)", name,
                         EINVAL, error_text(EINVAL));
        return false;
    }
    fd = platform::open_file(native, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW);
    if (fd < 0) {
        // Kept before the log call, which may change errno.
        const int code = errno;
        ProgramLog().Log(kLevelError, L"OnlineQueue: %s error - could not open (%d %s)", name, code,
                         error_text(code));
        return false;
    }
    ProgramLog().Log(kLevelTrace, L"OnlineQueue: %s opened", name);
    return true;
}

// Only the bytes already held are compared with the capacity, so the last item may pass it: with
// capacity 100 and 99 bytes held, an item of 50 is written whole and gives 149, and the next call
// answers 0.
int64_t OnlineQueuePacketFile::Write(const std::vector<uint8_t>& item) {
    // Full, or the item would take the size beyond what the packet counts.
    if (size >= capacity ||
        (size > 0 && item.size() > std::numeric_limits<uint32_t>::max() - uint64_t{size})) {
        // A full packet waits for its sending without a descriptor. It takes no more items after
        // this.
        CloseFile();
        return 0;
    }
    if (fd < 0 || item.size() > std::numeric_limits<uint32_t>::max() - uint64_t{size}) {
        // An item too large for the 32-bit size gets here only when the packet is empty. That is
        // an error and not a 0, because a fresh packet could not take the item either.
        const int code = fd < 0 ? EBADF : EFBIG;
        ProgramLog().Log(kLevelError, L"OnlineQueue: %s error - could not write %u bytes (%d %s)",
                         name, item.size(), code, error_text(code));
        return -1;
    }
    // The write starts at the counted size. If it fails, size and checksum stay as they are, so
    // bytes it left behind do not count and a next item goes over them.
    int64_t offset = size;
    if (platform::write_fully(fd, item.data(), item.size(), &offset) != platform::Transfer::Done) {
        const int code = errno;
        ProgramLog().Log(kLevelError, L"OnlineQueue: %s error - could not write %u bytes (%d %s)",
                         name, item.size(), code, error_text(code));
        return -1;
    }
    size += static_cast<uint32_t>(item.size());
    crc = r6600::crc32_update(crc, item.data(), item.size());
    return static_cast<int64_t>(item.size());
}

// The parameter crc hides the field of the same name: the packet's kept checksum is neither used
// nor filled in here, and the bytes are summed anew on each call.
bool OnlineQueuePacketFile::Read(std::vector<uint8_t>& out, uint32_t& crc) {
    out.clear();
    crc = 0;
    if (size == 0)
        return true;
    if (!OpenForReading())
        return false;
    try {
        // ReadPieces appends outside its try block. With the room for the whole packet reserved
        // here, its inserts need no further memory.
        out.reserve(size);
    } catch (const std::bad_alloc&) {
        ProgramLog().Log(kLevelError, L"OnlineQueue: %s error - could not read %u bytes (%d %s)",
                         name, size, ENOMEM, error_text(ENOMEM));
        return false;
    }
    if (!ReadPieces(&out, crc)) {
        out.clear();
        crc = 0;
        return false;
    }
    ProgramLog().Log(kLevelTrace, L"OnlineQueue: %s %d bytes was read", name, out.size());
    return true;
}

bool OnlineQueuePacketFile::ReadPieces(std::vector<uint8_t>* out, uint32_t& crc) {
    std::unique_ptr<uint8_t[]> piece;
    try {
        // Plain new leaves the buffer unfilled, where make_unique would write zeros into it first.
        piece.reset(new uint8_t[std::min<std::size_t>(kReadPiece, size)]);
    } catch (const std::bad_alloc&) {
        ProgramLog().Log(kLevelError, L"OnlineQueue: %s error - could not read %u bytes (%d %s)",
                         name, size, ENOMEM, error_text(ENOMEM));
        return false;
    }
    // The offset counts from the start of the file, whatever was written through the descriptor
    // before. A packet of 200000 bytes comes as three pieces of 65536 and one of 3392.
    int64_t offset = 0;
    for (std::size_t done = 0; done < size;) {
        const std::size_t n = std::min<std::size_t>(kReadPiece, size - done);
        const platform::Transfer t = platform::read_fully(fd, piece.get(), n, &offset);
        if (t != platform::Transfer::Done) {
            // A file cut shorter than its size is an error of the read as well.
            const int code = t == platform::Transfer::EndOfFile ? EIO : errno;
            ProgramLog().Log(kLevelError,
                             L"OnlineQueue: %s error - could not read %u bytes (%d %s)", name, size,
                             code, error_text(code));
            return false;
        }
        // Continues the value passed in, so the caller has to start it at 0.
        crc = r6600::crc32_update(crc, piece.get(), n);
        if (out != nullptr)
            out->insert(out->end(), piece.get(), piece.get() + n);
        done += n;
    }
    return true;
}

bool OnlineQueuePacketFile::OpenForReading() {
    // A packet that is not yet full may still have the descriptor from Open, which can read as
    // well.
    if (fd < 0) {
        std::string native;
        if (platform::path_to_native(name, native))
            fd = platform::open_file(native, O_RDONLY | O_NOFOLLOW);
        else
            errno = EINVAL;
        if (fd < 0) {
            const int code = errno;
            ProgramLog().Log(kLevelError,
                             L"OnlineQueue: %s error - could not open for reading (%d %s)", name,
                             code, error_text(code));
            return false;
        }
        ProgramLog().Log(kLevelTrace, L"OnlineQueue: %s opened for reading", name);
    }
    return true;
}

bool OnlineQueuePacketFile::ReadForSending(OnlineQueueBlock& out) {
    out.Clear();
    if (size == 0)
        return true;
    if (!OpenForReading())
        return false;
    // The kernel sends the bytes from the file; only an adopted file is read here, for its
    // checksum. A file cut shorter than its size fails as a read does.
    if (!crcKnown) {
        // Summed apart from the field, so that a failed read leaves the checksum unknown and the
        // next attempt takes it again. Once it is kept, later sends compare only the file's
        // length.
        uint32_t sum = 0;
        if (!ReadPieces(nullptr, sum))
            return false;
        crc = sum;
        crcKnown = true;
    } else if (platform::file_size(fd) < static_cast<int64_t>(size)) {
        // Only a shorter file is refused. Bytes beyond size do not belong to the packet, for
        // example those of a write that failed halfway, and are not sent.
        ProgramLog().Log(kLevelError, L"OnlineQueue: %s error - could not read %u bytes (%d %s)",
                         name, size, EIO, error_text(EIO));
        return false;
    }
    // The block gets a duplicate that it owns, so Release may close the packet's descriptor and
    // delete the file while the block is still in use.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        const int code = errno;
        ProgramLog().Log(kLevelError, L"OnlineQueue: %s error - could not read %u bytes (%d %s)",
                         name, size, code, error_text(code));
        return false;
    }
    out.file.Attach(own);
    out.size = size;
    out.crc = crc;
    ProgramLog().Log(kLevelTrace, L"OnlineQueue: %s %d bytes was read", name, out.size);
    return true;
}

void OnlineQueuePacketFile::Release() {
    CloseFile();
    size = 0;
    crc = 0;
    crcKnown = true;
    std::string native;
    if (!platform::path_to_native(name, native) || ::unlink(native.c_str()) != 0) {
        const int code = errno;
        // A file that is already gone counts as deleted.
        if (code != ENOENT) {
            ProgramLog().Log(kLevelError, L"OnlineQueue: %s error - could not delete file (%d %s)",
                             name, code, error_text(code));
            return;
        }
    }
    ProgramLog().Log(kLevelTrace, L"OnlineQueue: %s deleted", name);
}
