#pragma once
// WavFileReader replays a 24-bit WAV file as board frames, so that a file can be measured
// like a record: it opens the file, checks its header, describes it as a RecordingFormat
// and hands out one frame per call in the record layout: B rows of 8 sample instants (3
// bytes per channel, in the file's channel order) and a mark byte 0, then a made-up board
// header ("KT7", the frame counter in byte 3, the XOR of bytes 0 to 14 in byte 15).
//
// The samples are not resampled: the file's rate is raised to the first board rate not
// below it (32768, 65536, 196608; a higher rate stays), so a file of 48000 samples per
// second plays as 65536. Only whole frames are delivered, and only from the "data" chunk:
// bytes behind it (another chunk) are never replayed. Files with 1 to 4 channels of 24 bits
// are accepted.
//
// Threads: one at a time; the user-interface thread opens it, the WAV source's reader
// thread reads it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "instrument/wav_file_reader_port.h"
#include "core/stream_file.h"
#include "storage/recording_format.h"

namespace records {

class WavFileReader : public ::WavFileReader {
  public:
    // Empty name, the default format, nothing open.
    WavFileReader();
    ~WavFileReader() override;
    WavFileReader(const WavFileReader&) = delete;
    WavFileReader& operator=(const WavFileReader&) = delete;

    // Opens the file at path; name is the text the WAV source shows. Every refusal is one
    // line in the program log and false: "Error while opening file" (with the system
    // error), "Error while reading header", "Wav header format error %d" (the header
    // reader's code), "Wav header format error (not 24bit wav)", "Wav header format error
    // (channels %d)" for 0 or more than 4 channels, "Wav header format error (rate %u)" for
    // a rate beyond what a format holds.
    bool Open(const std::wstring& path, const std::wstring& name);
    // Builds the next frame into frame (at least GetFrameBytes() bytes); false at the end of
    // the data, on a short read or a stream failure (nothing is logged).
    bool ReadFrame(std::span<uint8_t> frame) override;
    // Frame counter 0 and the stream at the first sample; true when the stream is good.
    // The WAV source calls it when its transfer starts.
    bool Rewind() override;
    // The stream at the first sample (the counter goes on); true when the stream is good.
    // The WAV source uses it to loop at the end of the file.
    bool SeekDataStart() override;

    void Close() override;
    // The file name of the opened path.
    std::wstring GetFileName() const override;
    const std::wstring& GetName() const { return name_; }
    const r6600::RecordingFormat& GetFormat() const override { return format_; }
    int64_t GetFrameBytes() const { return format_.GetFrameBytes(); }
    int64_t GetDataStart() const { return dataStart_; }
    int64_t GetDataEnd() const { return dataEnd_; }

  private:
    void ResetHeader();

    std::wstring path_;
    std::wstring name_;
    r6600::StreamFile stream_;
    int64_t dataStart_ = 0;
    int64_t dataEnd_ = 0;
    r6600::RecordingFormat format_;
    std::vector<uint8_t> samples_;  // one frame's samples as the file holds them
    uint8_t header_[16] = {};
};

}  // namespace records
