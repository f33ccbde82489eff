#pragma once
// The records of a recorder folder's "header" and "tail" files.
//
// "header": int32 version 5, then one chunk: the selection chosen for the recording, the
// acquisition format and two triggers (the one set by the recorder module, and the copy made
// when a recording starts). "tail": one 29-byte chunk of status bytes written when a
// recording ends.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/ret.h"
#include "params/board_channel_selection.h"
#include "params/record_trigger.h"
#include "storage/recording_format.h"

namespace r6600 {

class Stream;

inline constexpr int32_t kRecorderHeaderVersion = 5;

struct RecorderHeader {
    // The default selection with the tacho set, the default format and default triggers.
    RecorderHeader();

    BoardChannelSelection selection;
    RecordingFormat format;
    RecordTrigger trigger;         // set by the recorder module
    RecordTrigger startedTrigger;  // made equal to the first when a recording starts

    int32_t GetSerializedSize() const { return format.GetSerializedSize() + 96; }
    bool Equals(const RecorderHeader& other) const;
    // Starts from the program's default header; the selection, format and the two triggers
    // are read only while inside the chunk.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
};

const RecorderHeader& default_recorder_header();

struct RecorderTail {
    uint8_t flag = 0;
    // Carried and stored; the recording writer leaves them zero.
    std::array<uint8_t, 4> reserved1{};
    std::array<uint8_t, 4> reserved2{};
    std::array<uint8_t, 4> reserved3{};
    std::array<uint8_t, 4> acStatus1{};  // first latched status of AC 1-4
    std::array<uint8_t, 4> acStatus2{};  // second latched status of AC 1-4
    std::array<uint8_t, 4> dcStatus{};   // latched status of DC 1-4

    static constexpr int32_t kSerializedSize = 29;
    // The flag and the latched status bytes only.
    bool Equals(const RecorderTail& other) const {
        return flag == other.flag && acStatus1 == other.acStatus1 && acStatus2 == other.acStatus2 &&
               dcStatus == other.dcStatus;
    }
    // Starts from all zeros.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
};

// The values an older recorder header (versions 2, 3 and 4) holds, as its reader takes them
// from the older layout.
struct OlderRecorderValues {
    std::array<uint8_t, 4> acEnabled{};
    std::array<std::array<uint8_t, 21>, 4> acSensors{};  // older AC sensor records
    std::array<float, 4> acFactors = {1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t tachoEnabled = 0;
    double tachoValue = 1.0;  // becomes the tacho record's trigger threshold
    int32_t formatWord = 2;
    std::array<float, 2> extraFactors = {1.0f, 1.0f};
    float length = 0.0f;
    int32_t startKind = 0;
    float level = 1.0f;
    uint8_t channel = 0;
    float pretrigger = 0.0f;
    FILETIME startTime = 0;  // taken by the second and third variant only
};

// Today's header of an older recording: the default header with a 65536 Hz, mode 0 selection
// of the older channels, block length 1024, 16 frame header bytes, tacho delay 9, channel
// order 0, 2, 1, 3, both triggers from the older values and the header's selection equal to
// the format's. Variant 1 (version 2) keeps the default start time and sets the AC angles to
// 0, 90, 0 and 90; variants 2 and 3 take the start time. False for another variant.
bool convert_recorder_header_old(int32_t variant, const OlderRecorderValues& older,
                                 RecorderHeader& header);

// The "header" file of <directory>/<name>: 26 when it cannot be opened, 3 for a version
// other than 5, else the reading's Ret. The header first receives the default header.
Ret read_recorder_header(std::wstring_view directory, std::wstring_view name,
                         RecorderHeader& header);
// Creates or truncates the "header" file (the folder must exist).
Ret write_recorder_header(std::wstring_view directory, std::wstring_view name,
                          const RecorderHeader& header);

}  // namespace r6600
