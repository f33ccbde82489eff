#pragma once
// Record folders for the tests: "header" (and "tail") written by ProjectRecorder, "data" and
// "preview" written by Debian's python3 with struct from the same geometry, so that the frames
// are made independently of the code under test. The samples follow a formula that python3
// also decodes for the comparisons.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "storage/project_recorder.h"
#include "storage/recorder_header.h"
#include "support/test_support.h"

namespace test {

struct RecordShape {
    int32_t rate = 65536;
    int32_t blockLength = 64;
    std::array<uint8_t, 4> ac = {1, 1, 0, 0};
    std::array<uint8_t, 4> dc = {1, 0, 0, 0};
    bool tacho = true;
    int64_t frames = 6;
    bool headerFirst = false;
    bool previewRows = true;  // one "preview" row per frame
    int32_t board = 0;
    bool silent = false;  // every sample 0
    r6600::RecorderTail tail;
};

// The frames and rows, in python3. Sample s (counted from the record's start) of signal
// channel c holds the 24-bit code (s x (977 + 131 c)) mod 2^24, 0 in a silent record; a
// tacho mark on every 50th sample; DC word w of frame n is 1000 (w + 1) + n; the frame
// counter n mod 256. Preview row of frame n: speed 10 + n, each DC input 100 + n, each
// signal channel -1 - n and 1 + n.
inline const char* const kRecordWriterScript = R"PY(
import struct, sys
out, B, chans, dcs, tacho, frames, first, rows, silent = sys.argv[1:10]
B = int(B); frames = int(frames); first = first == '1'; rows = rows == '1'
silent = silent == '1'
chans = [int(c) for c in chans.split(',') if c != '']
dcs = int(dcs); tacho = tacho == '1'
spf = 8 * B
with open(out + '/data', 'wb') as f:
    for n in range(frames):
        body = bytearray()
        for g in range(B):
            mark = 0
            for i in range(8):
                s = n * spf + g * 8 + i
                for c in chans:
                    code = 0 if silent else (s * (977 + 131 * c)) % (1 << 24)
                    body += struct.pack('<I', code)[:3]
                if s % 50 == 0:
                    mark |= 1 << i
            body.append(mark)
        head = bytearray(b'KT7') + bytes([n % 256, 0, 0, 0])
        for w in range(4):
            head += struct.pack('>h', 1000 * (w + 1) + n)
        x = 0
        for b in head:
            x ^= b
        head.append(x)
        f.write(bytes(head + body) if first else bytes(body + head))
if rows:
    with open(out + '/preview', 'wb') as f:
        for n in range(frames):
            vals = ([10.0 + n] if tacho else []) + [100.0 + n] * dcs
            for c in chans:
                vals += [-1.0 - n, 1.0 + n]
            f.write(struct.pack('<%df' % len(vals), *vals))
)PY";

// Decodes samples start .. start + count - 1 of one frame: a line of channel values per
// sample (code x 1725 / 1048576 / 100), then "dc" and the value of DC input 0.
inline const char* const kDecodeScript = R"PY(
import struct, sys
path, B, chans, first, frame, start, count = sys.argv[1:8]
B = int(B); first = first == '1'; frame = int(frame); start = int(start); count = int(count)
chans = [int(c) for c in chans.split(',') if c != '']
C = len(chans); F = (C * 24 + 1) * B + 16
data = open(path, 'rb').read()[frame * F:(frame + 1) * F]
rows = data[16:] if first else data[:-16]
head = data[:16] if first else data[-16:]
scale = 1725.0 / 1048576.0 / 100.0
for l in range(start, start + count):
    g, i = divmod(l, 8)
    vals = []
    for k, c in enumerate(chans):
        o = g * (C * 24 + 1) + (i * C + k) * 3
        code = int.from_bytes(rows[o:o + 3], 'little', signed=True)
        vals.append(repr(code * scale))
    print(' '.join(vals))
print('dc', repr(struct.unpack('>h', head[7:9])[0] * 0.7354736328125))
)PY";

inline std::string channel_list(const RecordShape& shape) {
    std::string list;
    for (int c = 0; c < 4; ++c) {
        if (shape.ac[static_cast<size_t>(c)] == 0)
            continue;
        if (!list.empty())
            list += ',';
        list += std::to_string(c);
    }
    return list;
}

inline r6600::RecordingFormat format_of(const RecordShape& shape) {
    r6600::RecordingFormat format = r6600::default_recording_format();
    format.selection.sampleRate = shape.rate;
    format.selection.acEnabled = shape.ac;
    format.selection.dcEnabled = shape.dc;
    format.selection.tachoEnabled = shape.tacho ? 1 : 0;
    format.selection.board = shape.board;
    format.blockLength = shape.blockLength;
    return format;
}

// Writes the record directory/name; false (with a test failure) when it cannot be made.
inline bool make_record(const fs::path& directory, const std::string& name,
                        const RecordShape& shape) {
    const std::wstring dir = wide(directory);
    const std::wstring recordName(name.begin(), name.end());
    if (r6600::ProjectRecorder::Create(dir, recordName) != r6600::NoError) {
        ADD_FAILURE() << "record folder not made";
        return false;
    }
    r6600::ProjectRecorder recorder;
    if (recorder.Open(dir, recordName) != r6600::NoError ||
        recorder.StartRecording(format_of(shape), 133000000000000000, -60) != r6600::NoError) {
        ADD_FAILURE() << "recording not started";
        return false;
    }
    recorder.WriteTail(shape.tail);
    const int dcs = shape.dc[0] + shape.dc[1] + shape.dc[2] + shape.dc[3];
    const std::string args = quoted(directory / name) + " " + std::to_string(shape.blockLength) +
                             " '" + channel_list(shape) + "' " + std::to_string(dcs) + " " +
                             (shape.tacho ? "1" : "0") + " " + std::to_string(shape.frames) + " " +
                             (shape.headerFirst ? "1" : "0") + " " +
                             (shape.previewRows ? "1" : "0") + " " + (shape.silent ? "1" : "0");
    const std::optional<std::string> out = python_output(kRecordWriterScript, args);
    if (!out || !out->empty()) {
        ADD_FAILURE() << "python3 did not write the frames: " << out.value_or("no python3");
        return false;
    }
    if (!shape.previewRows)
        fs::remove(directory / name / "preview");
    return true;
}

// Replaces the header of a record with one whose format is edited.
template <typename Edit>
void edit_record_format(const fs::path& directory, const std::string& name, Edit edit) {
    const std::wstring dir = wide(directory);
    const std::wstring recordName(name.begin(), name.end());
    r6600::RecorderHeader header;
    ASSERT_EQ(r6600::read_recorder_header(dir, recordName, header), r6600::NoError);
    edit(header.format);
    ASSERT_EQ(r6600::write_recorder_header(dir, recordName, header), r6600::NoError);
}

}  // namespace test
