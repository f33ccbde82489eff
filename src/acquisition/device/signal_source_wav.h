#pragma once
// SignalSourceWav: the source of a module that replays a WAV file (source type 4). The
// frames come from the instrument's WAV reader (instrument/wav_file_reader_port.h), which the
// module refers to; every transfer starts at the first sample (the settling blocks are the
// file's first frames). The measurement gets the recording time and time-zone bias taken
// from the file, or the current time when the instrument setting "current time in
// records" is on.
//
// Threads: as SignalSourceReplay; the reader stays owned by the instrument.

#include <string>

#include "acquisition/device/signal_source_replay.h"

class WavFileReader;

class SignalSourceWav : public SignalSourceReplay {
  public:
    // The reader thread stops; the WAV reader stays open.
    ~SignalSourceWav() override { StopReading(); }

    // The file name of the reader.
    std::wstring GetTypeText() const override;
    void GetTimeStamps(r6600::FILETIME& startTime, int32_t& startBias, r6600::FILETIME& nowTime,
                       int32_t& nowBias) override;
    // The base binding; false when the module has no WAV reader. Takes the reader's format
    // with the module's AC sensor records; the name "Wav".
    bool Init(InstrumentModule* module) override;

  protected:
    bool HasReader() const override { return reader != nullptr; }
    bool StartReplay(uint32_t settleBlocks) override;
    void StopReplay() override {}  // the reader keeps nothing open for a transfer
    bool ReadNextFrame(uint8_t* block, uint32_t length) override;
    bool RewindReplay() override;

  private:
    WavFileReader* reader = nullptr;  // the instrument's; not owned
};
