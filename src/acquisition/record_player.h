#pragma once
// The replay of one record file as a module's signal source, as the instrument sees it:
// the sensor records and channel lists the record carries, where its data stand, and the
// names it was opened under. The record players themselves are made by the source factory
// (acquisition/source_factory.h) that the program registers at start; the instrument owns
// each player through the module that plays it.
//
// Threads: the user-interface thread, while no measurement runs; during a run the device
// threads read the sensor records.

#include <cstdint>
#include <string>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/tacho_sensor_settings.h"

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
    // The playback position that the screens choose.
    virtual void SetPosition(int64_t value) = 0;
};
