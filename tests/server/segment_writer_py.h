#pragma once
// Writes the engine's shared-memory segments as another program does: python3 with mmap,
// holding the segment's lock (flock on its mutex object) while it writes. Tests of the fixed
// segment names ("R5100_...") run in suites named FixedSegment*, which CTest runs one at a
// time.

#include <sys/mman.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace test {

inline const char* const kSegmentWriterScript = R"PY(
import fcntl, mmap, os, struct, sys
name, capacity, alive, payload = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), bytes.fromhex(sys.argv[4])
data = '/dev/shm/SharedVorlaData-' + name
lockpath = '/dev/shm/SharedVorlaMutex-' + name
lfd = os.open(lockpath, os.O_RDWR | os.O_CREAT, 0o660)
fcntl.flock(lfd, fcntl.LOCK_EX)
fd = os.open(data, os.O_RDWR | os.O_CREAT, 0o660)
if os.fstat(fd).st_size != capacity + 12:
    os.ftruncate(fd, capacity + 12)
m = mmap.mmap(fd, capacity + 12)
struct.pack_into('<iii', m, 0, alive, capacity, len(payload))
m[12:12 + len(payload)] = payload
m.close()
os.close(fd)
fcntl.flock(lfd, fcntl.LOCK_UN)
os.close(lfd)
print('ok')
)PY";

inline std::string hex_of(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out.empty() ? "''" : out;
}

// Writes the payload into the segment (created with the capacity when missing); true when
// python did it.
inline bool write_segment(const std::string& name, int32_t capacity,
                          const std::vector<uint8_t>& payload, int32_t alive = 1) {
    const auto out =
        python_output(kSegmentWriterScript, name + " " + std::to_string(capacity) + " " +
                                                std::to_string(alive) + " " + hex_of(payload));
    return out && *out == "ok\n";
}

inline void remove_segment(const std::string& name) {
    ::shm_unlink(("/SharedVorlaData-" + name).c_str());
    ::shm_unlink(("/SharedVorlaMutex-" + name).c_str());
}

// Little-endian builders.
inline void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void set32(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace test
