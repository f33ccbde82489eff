#pragma once
// The acquisition format of a recording: the board's rate and channel selection, the frame
// layout, the sensors of every channel, calibration factors and the start time. A plain
// value, stored as a chunk (size, the selection chunk, format word, block length, frame
// header bytes, tacho delay, start FILETIME, channel order [4], four AC sensor chunks, four
// DC sensor chunks, the tacho chunk, AC factors [4], extra factors [2], time-zone bias).
//
// A frame of "data" is (AC channels x 24 + 1) x block length bytes of sample units plus the
// board header of frame-header bytes; a unit holds eight sample instants of every enabled
// AC channel (signed 24-bit little-endian) and one tacho byte.

#include <array>
#include <cstdint>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/filetime.h"
#include "core/tacho_sensor_settings.h"
#include "params/board_channel_selection.h"

namespace r6600 {

class Stream;

struct RecordingFormat {
    // The default selection and layout, the default sensors, and the current local time and
    // time-zone bias as start.
    RecordingFormat();

    BoardChannelSelection selection;
    int32_t formatWord = 2;         // stored, copied and compared
    int32_t blockLength = 1024;     // eight-sample units per frame
    int32_t frameHeaderBytes = 16;  // board header inside every frame
    int32_t tachoDelay = 0;         // sample instants the decoder delays the tacho bits by
    FILETIME startTime = 0;         // local time
    std::array<int32_t, 4> channelOrder = {0, 1, 2, 3};
    std::array<AcSensorSettings, 4> acSensors;
    std::array<DcSensorSettings, 4> dcSensors;
    TachoSensorSettings tacho;
    std::array<float, 4> acFactors = {1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 2> extraFactors = {1.0f, 1.0f};
    int32_t biasMinutes = 0;  // time-zone bias at the start

    int32_t GetSampleRate() const { return selection.sampleRate; }
    int32_t GetChannelCount() const;    // enabled AC channels, 0 to 4
    int32_t GetDcChannelCount() const;  // enabled DC channels, 0 to 4
    int32_t HasTacho() const { return selection.tachoEnabled != 0 ? 1 : 0; }
    bool IsAcEnabled(int32_t n) const;  // false outside 0..3
    bool IsDcEnabled(int32_t n) const;

    int32_t GetUnitBytes() const { return GetChannelCount() * 24 + 1; }
    int64_t GetFrameDataBytes() const { return static_cast<int64_t>(GetUnitBytes()) * blockLength; }
    int64_t GetFrameBytes() const { return GetFrameDataBytes() + frameHeaderBytes; }
    int64_t GetBlockBits() const { return static_cast<int64_t>(blockLength) * 8; }
    // Whether the block length (1 to 1,048,576) and frame header bytes (0 to 16) give a frame
    // that can be sized and divided by: the frame counting and the tacho rewrite need it,
    // since both fields come from the file.
    bool HasPlausibleFrame() const;
    // Frame duration in 100-ns units; 0 for rate 0 (or a negative rate or block length).
    uint64_t GetFrameTicks() const;
    // Frames covering x seconds; 0 for a rate or block length that is not positive.
    uint32_t SecondsToFrames(double seconds) const;
    int32_t GetPreviewValues() const {
        return HasTacho() + GetDcChannelCount() + 2 * GetChannelCount();
    }
    int32_t GetPreviewBytes() const { return 4 * GetPreviewValues(); }

    int32_t GetSerializedSize() const;  // 106 + the nine sensor chunks
    bool Equals(const RecordingFormat& other) const;
    // Starts from the program's default format; each field is read only while inside the
    // chunk.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
};

// The program's default format (start time and bias of the program's start).
const RecordingFormat& default_recording_format();

// minutes x 60 truncated to whole seconds, in 100-ns units.
int64_t minutes_to_ticks(double minutes);
// samples x 10,000,000 / rate; 0 for a rate that is not positive.
int64_t ticks_for_samples(int64_t samples, int32_t rate);
// Whether the 16-byte board header ("KT7", byte 15 = XOR of bytes 0-14) starts the frame:
// false when it ends the frame (tested first), when neither end holds one, and for a buffer
// shorter than 16 bytes.
bool check_board_frame_header(const uint8_t* frame, int64_t frameBytes);
// Element-wise equality; null arrays are equal only for count 0, and a null array never
// equals a non-null one.
bool equal_int_arrays(const int32_t* a, const int32_t* b, int32_t count);
bool equal_float_arrays(const float* a, const float* b, int32_t count);

}  // namespace r6600
