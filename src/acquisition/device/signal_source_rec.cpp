/*
 * Connects the replay base to the module's record player, which Init looks up and the hooks then
 * call. The reader thread fetches frames ahead into the ring, while the playback position advances
 * through FrameTaken, as the device takes blocks. The hooks use `player` without a null test,
 * because the base checks HasReader before it starts a replay.
 */
#include "acquisition/device/signal_source_rec.h"

#include <limits>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/record_player_port.h"

SignalSourceRec::~SignalSourceRec() {
    // The reader thread calls into the player, so it ends first.
    StopReading();
    // A device may outlive a run and the record it played: the instrument frees a player it
    // replaces, so only the module's present player is stopped.
    if (player != nullptr && module != nullptr && module->recordPlayer.get() == player)
        player->StopReading();
}

bool SignalSourceRec::GetDecoderOption() const {
    return player != nullptr && player->IsHeaderInFront();
}

std::wstring SignalSourceRec::GetTypeText() const {
    return player != nullptr ? player->GetFileName() : std::wstring();
}

void SignalSourceRec::GetTimeStamps(r6600::FILETIME& startTime, int32_t& startBias,
                                    r6600::FILETIME& nowTime, int32_t& nowBias) {
    r6600::local_time_now_bias(nowTime, nowBias);
    if (player == nullptr || instrument_globals().currentTimeInRecords) {
        startTime = nowTime;
        startBias = nowBias;
        return;
    }
    startTime = player->GetPositionTime();
    startBias = player->GetTimeZoneBias();
}

bool SignalSourceRec::Init(InstrumentModule* newModule) {
    if (!SignalSource::Init(newModule))
        return false;
    player = newModule->recordPlayer.get();
    if (player == nullptr)
        return false;
    // Follows the base Init because TakeFormat needs the bound module to replace the sensor
    // records.
    TakeFormat(player->GetFormat());
    name = L"Rec";
    return true;
}

bool SignalSourceRec::StartReplay(uint32_t settleBlocks) {
    return player->StartReading(settleBlocks);
}

void SignalSourceRec::StopReplay() {
    player->StopReading();
}

bool SignalSourceRec::ReadNextFrame(uint8_t* block, uint32_t length) {
    // The range test comes before the cast, which would turn a larger length negative.
    return length <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) &&
           player->ReadFrame(block, static_cast<int32_t>(length));
}

bool SignalSourceRec::RewindReplay() {
    return player->Rewind();
}

void SignalSourceRec::FrameTaken() {
    player->AdvanceFrame();
}
