#pragma once
// WAV files for the tests, written by Debian's python3 (the wave module, or struct for the
// shapes it cannot make). Sample i of channel c holds the code (i x 1237 + c x 99991) mod
// 2^(8 width).

#include <cstdint>
#include <string>

#include "support/test_support.h"

namespace test {

inline const char* const kWavWriterScript = R"PY(
import struct, sys, wave
path, kind, rate, chans, count, width = sys.argv[1:7]
rate = int(rate); chans = int(chans); count = int(count); width = int(width)
frames = b''.join(struct.pack('<I', (i * 1237 + c * 99991) % (1 << (8 * width)))[:width]
                  for i in range(count) for c in range(chans))
if kind == 'list':
    fmt = struct.pack('<HHIIHH', 1, chans, rate, rate * chans * width, chans * width, 8 * width)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', 16) + fmt + b'LIST' + struct.pack('<I', 4) + \
        b'INFO' + b'data' + struct.pack('<I', len(frames)) + frames
    open(path, 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)
else:
    w = wave.open(path, 'wb')
    w.setnchannels(chans); w.setsampwidth(width); w.setframerate(rate)
    w.writeframes(frames)
    w.close()
    if kind == 'trailing':
        extra = b'LIST' + struct.pack('<I', len(frames)) + frames
        b = bytearray(open(path, 'rb').read()) + extra
        b[4:8] = struct.pack('<I', len(b) - 8)
        open(path, 'wb').write(bytes(b))
)PY";

// Writes the file: kind "plain" (the wave module's 44-byte header), "list" (a "LIST" chunk
// between "fmt " and "data") or "trailing" (a chunk behind "data"). False when python3 is
// missing or failed.
inline bool write_wav(const fs::path& path, const std::string& kind, int rate, int channels,
                      int count, int width = 3) {
    const std::optional<std::string> out =
        python_output(kWavWriterScript, quoted(path) + " " + kind + " " + std::to_string(rate) +
                                            " " + std::to_string(channels) + " " +
                                            std::to_string(count) + " " + std::to_string(width));
    return out && out->empty();
}

// The signed 24-bit code of sample i of channel c in a file of write_wav.
inline int32_t wav_code(int64_t i, int32_t c) {
    const int64_t code = (i * 1237 + c * 99991) % (1 << 24);
    return static_cast<int32_t>(code >= (1 << 23) ? code - (1 << 24) : code);
}

}  // namespace test
