/*
 * Connects the replay base to the module's WAV reader: Init looks it up and takes its format, and
 * the hooks then fetch frames from it.
 */
#include "acquisition/device/signal_source_wav.h"

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/wav_file_reader_port.h"

std::wstring SignalSourceWav::GetTypeText() const {
    return reader != nullptr ? reader->GetFileName() : std::wstring();
}

void SignalSourceWav::GetTimeStamps(r6600::FILETIME& startTime, int32_t& startBias,
                                    r6600::FILETIME& nowTime, int32_t& nowBias) {
    // A replayed file keeps its own recording time: "current time in records" is the
    // record source's option, not the WAV file's.
    r6600::local_time_now_bias(nowTime, nowBias);
    // Both values come from the format that Init copied, so this never touches the reader while
    // its thread may be reading.
    startTime = format.startTime;
    startBias = format.biasMinutes;
}

bool SignalSourceWav::Init(InstrumentModule* newModule) {
    if (!SignalSource::Init(newModule))
        return false;
    reader = newModule->wavReader;
    if (reader == nullptr)
        return false;
    TakeFormat(reader->GetFormat());
    name = L"Wav";
    return true;
}

bool SignalSourceWav::StartReplay(uint32_t /*settleBlocks*/) {
    return reader->Rewind();
}

bool SignalSourceWav::ReadNextFrame(uint8_t* block, uint32_t length) {
    return reader->ReadFrame(std::span<uint8_t>(block, length));
}

// Called on the reader thread when the data run out under `repeat`, whereas StartReplay runs with
// that thread stopped.
bool SignalSourceWav::RewindReplay() {
    return reader->SeekDataStart();
}
