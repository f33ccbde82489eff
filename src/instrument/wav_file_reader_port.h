#pragma once
// The instrument-wide reader of a WAV file that feeds module 0, as the instrument and the
// WAV source see it. Readers are made by the source factory (instrument/source_factory.h)
// that the program registers at start; the instrument owns the one reader, the module that
// plays it only refers to it.
//
// Threads: the user-interface thread opens and closes it while no measurement runs; during
// a run the WAV source reads it, Rewind on the device thread while the source's reader
// thread is stopped, ReadFrame and SeekDataStart on that reader thread.

#include <cstdint>
#include <span>
#include <string>

namespace r6600 {
struct RecordingFormat;  // storage/recording_format.h; only its users need the definition
}

class WavFileReader {
  public:
    virtual ~WavFileReader() = default;

    // Closes the file; the reader is freed next.
    virtual void Close() = 0;
    // The name of the file being read.
    virtual std::wstring GetFileName() const = 0;

    // --- Replay by the WAV source ---

    // The file described as board frames: rate, channels, frame layout, and the recording
    // time and time-zone bias taken from the file.
    virtual const r6600::RecordingFormat& GetFormat() const = 0;
    // Frame counter 0 and the stream at the first sample; true when the stream is good.
    virtual bool Rewind() = 0;
    // The stream at the first sample, the frame counter going on; true when it is good.
    virtual bool SeekDataStart() = 0;
    // The next whole frame into frame; false at the end of the samples or on a failure.
    virtual bool ReadFrame(std::span<uint8_t> frame) = 0;
};
