/*
 * Turns the sample bytes of a WAV file into frames by copying them row by row, without converting
 * a value. Open checks the header and derives from it the data bounds, the format and the size of
 * samples_. ReadFrame relies on all three and moves the stream on by one frame's samples per call.
 * Once it returns false at the end of the data, SeekDataStart lets the counter run on, while
 * Rewind restarts it too.
 */
#include "acquisition/records/wav_file_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/paths.h"
#include "acquisition/records/wav_header.h"
#include "params/block_header.h"
#include "system/file_time.h"
#include "system/program_log.h"

namespace records {

namespace {

// ReadFrame copies 3 bytes per sample as they stand, so Open has to refuse other widths.
constexpr int32_t kBitsPerSample = 24;
constexpr int32_t kMaxChannels = 4;
constexpr std::size_t kCounterIndex = 3;
constexpr std::size_t kChecksumIndex = 15;

}  // namespace

WavFileReader::WavFileReader() : format_(r6600::default_recording_format()) {
    ResetHeader();
}

WavFileReader::~WavFileReader() {
    stream_.Close();
}

bool WavFileReader::Open(const std::wstring& path, const std::wstring& name) {
    stream_.Close();
    name_ = name;
    path_ = path;
    if (!stream_.OpenRead(path.c_str())) {
        log_last_error(L"Error while opening file");
        return false;
    }
    WavHeader header;
    const int32_t result = header.Read(stream_);
    // The stream error is tested before the result: for channel entries larger than the rest of
    // the file, WavHeader::Read sets Eof and also returns kNoData, and that is logged here rather
    // than as a format code.
    if (stream_.lastError != r6600::NoError) {
        log_last_error(L"Error while reading header");
        stream_.Close();
        return false;
    }
    if (result > 0) {
        ProgramLog().Log(0, L"Wav header format error %d", result);
        stream_.Close();
        return false;
    }
    if (header.bitsPerSample != kBitsPerSample) {
        ProgramLog().Log(0, L"Wav header format error (not 24bit wav)");
        stream_.Close();
        return false;
    }
    // A format holds four signal channels; a file without any has nothing to replay.
    if (header.channelCount == 0 || header.channelCount > kMaxChannels) {
        ProgramLog().Log(0, L"Wav header format error (channels %d)",
                         static_cast<int>(header.channelCount));
        stream_.Close();
        return false;
    }
    // Above 2147483647 the cast to int32_t further down would give a negative rate.
    if (header.samplesPerSec > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        ProgramLog().Log(0, L"Wav header format error (rate %u)", header.samplesPerSec);
        stream_.Close();
        return false;
    }
    dataStart_ = stream_.Tell();
    dataEnd_ = dataStart_ + header.subchunk2Size;

    format_ = r6600::default_recording_format();
    for (std::size_t c = 0; c < 4; ++c) {
        format_.acSensors[c].sensitivity = 1.0f;
        format_.selection.acEnabled[c] = c < header.channelCount ? 1 : 0;
    }
    r6600::FILETIME written = 0;
    // If the write time cannot be read, the start time of the default format stays.
    if (file_write_time_local(path, written))
        format_.startTime = written;
    int32_t rate = static_cast<int32_t>(header.samplesPerSec);
    r6600::round_up_board_rate(rate);
    format_.selection.sampleRate = rate;
    samples_.assign(static_cast<std::size_t>(header.channelCount) * 8 *
                        static_cast<std::size_t>(format_.blockLength) * 3,
                    0);
    ResetHeader();
    return true;
}

bool WavFileReader::ReadFrame(std::span<uint8_t> frame) {
    const int64_t frameBytes = format_.GetFrameBytes();
    const int32_t count = static_cast<int32_t>(samples_.size());
    if (count == 0 || static_cast<int64_t>(frame.size()) < frameBytes)
        return false;
    const int64_t position = stream_.Tell();
    // A rest shorter than one frame counts as the end: with 4800 sample bytes per frame, 10000
    // bytes of data give two frames and the last 400 are dropped.
    if (position < 0 || position + count > dataEnd_)
        return false;
    if (!stream_.Read(samples_.data(), count))
        return false;
    // 8 instants of 3 bytes per channel: 48 bytes for two channels, which become 49 in the frame
    // with the mark byte.
    const std::size_t rowSamples = static_cast<std::size_t>(format_.GetChannelCount()) * 24;
    const uint8_t* in = samples_.data();
    uint8_t* out = frame.data();
    for (int32_t row = 0; row < format_.blockLength; ++row) {
        std::memcpy(out, in, rowSamples);
        in += rowSamples;
        out += rowSamples;
        *out++ = 0;  // no marks
    }
    // The checksum covers the counter, so it is computed anew for each frame. The counter moves on
    // only after the copy, so the first frame after a reset carries the reset value; being one
    // byte, it goes from 255 to 0.
    header_[kChecksumIndex] = r6600::xor_checksum(header_, kChecksumIndex);
    std::memcpy(out, header_, sizeof header_);
    ++header_[kCounterIndex];
    return true;
}

bool WavFileReader::Rewind() {
    ResetHeader();
    return SeekDataStart();
}

bool WavFileReader::SeekDataStart() {
    // Clears an error left by an earlier read before the stream is used again.
    stream_.lastError = r6600::NoError;
    return stream_.Seek(static_cast<uint64_t>(dataStart_));
}

void WavFileReader::Close() {
    stream_.Close();
}

std::wstring WavFileReader::GetFileName() const {
    return r6600::file_name(path_);
}

void WavFileReader::ResetHeader() {
    r6600::init_block_header(std::span<uint8_t, 16>(header_, 16));
}

}  // namespace records
