#pragma once
// SignalSourceRec: the source of a module that replays a record (source type 1). The
// frames come from the module's record player (instrument/record_player_port.h), which the
// instrument attached when the record was opened; the source keeps the player's playback
// position in step with the frames the device takes and gives the measurement the record's
// time: the time of the playback position with the record's time-zone bias, or the current
// time when the instrument setting "current time in records" is on.
//
// A transfer starts the settling blocks' worth of frames (one block is one frame) before
// the player's start position, never before the first frame, so that the first data block
// after the settling is the frame at the start position.
//
// Threads: as SignalSourceReplay; the player stays owned by the module.

#include <string>

#include "acquisition/device/signal_source_replay.h"

class RecordPlayer;

class SignalSourceRec : public SignalSourceReplay {
  public:
    // The reader stops before the player is stopped; the player stays open.
    ~SignalSourceRec() override;

    // The player's: true when the record's frames carry their header first.
    bool GetDecoderOption() const override;
    // The record's name as the player holds it.
    std::wstring GetTypeText() const override;
    void GetTimeStamps(r6600::FILETIME& startTime, int32_t& startBias, r6600::FILETIME& nowTime,
                       int32_t& nowBias) override;
    // The base binding; false when the module has no player. Takes the record's format
    // with the module's AC sensor records; the name "Rec".
    bool Init(InstrumentModule* module) override;

  protected:
    bool HasReader() const override { return player != nullptr; }
    bool StartReplay(uint32_t settleBlocks) override;
    void StopReplay() override;
    bool ReadNextFrame(uint8_t* block, uint32_t length) override;
    bool RewindReplay() override;
    void FrameTaken() override;

  private:
    RecordPlayer* player = nullptr;  // the module's; not owned
};
