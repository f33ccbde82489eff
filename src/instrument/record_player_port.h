#pragma once
// The replay of one record file as a module's signal source, as the instrument and the
// record source see it: the sensor records and channel lists the record carries, where its
// data stand, the names it was opened under, and the frame-by-frame reading that the record
// source drives. The record players themselves are made by the source factory
// (instrument/source_factory.h) that the program registers at start; the instrument owns
// each player through the module that plays it.
//
// Threads: the user-interface thread, while no measurement runs; during a run the device
// threads read the sensor records, the format and the playback position, and the record
// source's threads do the reading (StartReading, AdvanceFrame and StopReading on the device
// thread, ReadFrame and Rewind on the source's reader thread, never both at once on the
// data).

#include <cstdint>
#include <string>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/filetime.h"
#include "core/tacho_sensor_settings.h"

namespace r6600 {
struct RecordingFormat;  // storage/recording_format.h; only its users need the definition
}

class RecordPlayer {
  public:
    virtual ~RecordPlayer() = default;

    // Closes the record's data; the player is freed next (a player freed without it
    // releases its data as well).
    virtual void Close() = 0;

    // Frames of board data in the record.
    virtual int64_t GetFrameCount() const = 0;
    // The module the record was made on.
    virtual int32_t GetModuleNumber() const = 0;
    // The directory and file name the record was opened with.
    virtual std::wstring GetDirectory() const = 0;
    virtual std::wstring GetFileName() const = 0;

    // The sensor records stored in the record, channel 0 to 3 (the tacho record is the
    // record's only one); null for a channel outside. Set stores a copy in the record.
    virtual r6600::AcSensorSettings* GetInputRecord(uint32_t channel) = 0;
    virtual r6600::DcSensorSettings* GetDcRecord(uint32_t channel) = 0;
    virtual r6600::TachoSensorSettings* GetTachoRecord() = 0;
    virtual void SetInputRecord(uint32_t channel, const r6600::AcSensorSettings& record) = 0;
    virtual void SetDcRecord(uint32_t channel, const r6600::DcSensorSettings& record) = 0;
    virtual void SetTachoRecord(const r6600::TachoSensorSettings& record) = 0;
    // The record's AC channel-enabled list and its channel-used list, channel 0 to 3.
    virtual bool IsChannelEnabled(uint32_t channel) const = 0;
    virtual bool IsChannelUsed(uint32_t channel) const = 0;

    // The read position and the start position of the data (frames).
    virtual int64_t GetReadPosition() const = 0;
    virtual int64_t GetStartPosition() const = 0;
    // True from the opening until the player is moved to another position.
    virtual bool IsAtOpenedPosition() const = 0;
    // True once a reading has run past the record's last frame, until the next reading
    // starts or the player is moved.
    virtual bool IsFinished() const = 0;
    // The playback position that the screens choose.
    virtual void SetPosition(int64_t value) = 0;

    // --- Replay by the record source ---

    // The record's format with the sensor records as the user set them.
    virtual const r6600::RecordingFormat& GetFormat() const = 0;
    // True when the record's frames carry the board header before the samples.
    virtual bool IsHeaderInFront() const = 0;
    // The local time of the playback position (the record's start plus the frames taken)
    // and the time-zone bias in minutes the record was made with.
    virtual r6600::FILETIME GetPositionTime() const = 0;
    virtual int32_t GetTimeZoneBias() const = 0;
    // Opens the data at the start position less framesBack frames (never below the first
    // frame); false when the data cannot be opened.
    virtual bool StartReading(int64_t framesBack) = 0;
    // The next frame of bytes bytes; false when it could not be read whole.
    virtual bool ReadFrame(uint8_t* buffer, int32_t bytes) = 0;
    // The data back at the first frame (the playback position stays).
    virtual bool Rewind() = 0;
    // The device took a frame: the playback position moves on, past the last frame to 0.
    virtual void AdvanceFrame() = 0;
    // Closes the data.
    virtual void StopReading() = 0;
};
