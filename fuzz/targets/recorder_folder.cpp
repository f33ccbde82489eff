// A recording folder as the recorder and the player open it: "header" and "tail"
// (ProjectRecorder::Open, read_recorder_header, RecorderTail::Read), then "data" and
// "preview" read frame by frame and entry by entry, the record player with its preview
// (RecordPlayer::Open, StartReading, ReadFrame, AdvanceFrame, Seek, the channel scales and
// the preview's loads), and the speed change, which rewrites the tacho bits of "data" and
// the speeds of "preview" from the header's frame layout. The input holds the four files,
// cut at a separator line; an empty piece is a missing file.
//
// A header and a tail that read must write, read back and write the same bytes again. The
// player opens only records whose frame the decoder takes, reads no more frames than
// "data" holds, keeps its position within the record, and its preview never reports more
// points than it loads.

#include <algorithm>
#include <string>
#include <vector>

#include <chrono>
#include <thread>

#include "core/stream_mem.h"
#include "acquisition/board/board_frame_decoder.h"
#include "acquisition/records/record_player.h"
#include "fuzz_target.h"
#include "storage/project_recorder.h"
#include "storage/recorder_header.h"
#include "storage/recording_format.h"

namespace r6600::fuzz {

namespace {

constexpr char kSeparator[] = "\n==file==\n";
constexpr const char* kFiles[] = {"header", "tail", "data", "preview"};
constexpr wchar_t kName[] = L"R";
// Frames and preview entries read per input; the program's player reads on to the end.
constexpr int64_t kMaxFrames = 4;
constexpr int64_t kMaxPreviewEntries = 64;
// Frames larger than this are counted and checked but not read whole.
constexpr int64_t kMaxFrameRead = 1 << 20;

template <typename Record>
std::vector<uint8_t> bytes_of(const Record& record) {
    return written_bytes([&](StreamMem& stream) { return record.Write(stream); });
}

template <typename Record>
void check_round_trip(const Record& record, const char* what) {
    std::vector<uint8_t> first = bytes_of(record);
    StreamMem stream;
    stream.AttachVector(&first);
    Record reread;
    fuzz_check(reread.Read(stream), what);
    fuzz_check(bytes_of(reread) == first, what);
}

// One frame of sample units with the board header in front.
std::string frame_bytes(const RecordingFormat& format, uint8_t seed) {
    std::string frame(static_cast<size_t>(format.GetFrameBytes()), '\0');
    for (size_t i = 16; i < frame.size(); ++i)
        frame[i] = static_cast<char>(seed + i * 7);
    frame[0] = 'K';
    frame[1] = 'T';
    frame[2] = '7';
    frame[3] = static_cast<char>(seed);
    uint8_t x = 0;
    for (int i = 0; i < 15; ++i)
        x ^= static_cast<uint8_t>(frame[static_cast<size_t>(i)]);
    frame[15] = static_cast<char>(x);
    return frame;
}

// A recording of three frames as the recorder writes it.
std::vector<std::string> sample_recording(bool tacho, int32_t channels) {
    const std::wstring dir = scratch_folder("write");
    fuzz_check(ProjectRecorder::Create(dir, L"S") == NoError, "a recording folder cannot be made");
    ProjectRecorder recorder;
    fuzz_check(recorder.Open(dir, L"S") == NoError, "a new recording does not open");
    RecordingFormat format = default_recording_format();
    format.blockLength = 8;
    format.selection.tachoEnabled = tacho ? 1 : 0;
    for (int32_t n = 0; n < 4; ++n)
        format.selection.acEnabled[static_cast<size_t>(n)] = n < channels ? 1 : 0;
    format.selection.dcEnabled = {1, 0, 0, 0};
    fuzz_check(recorder.StartRecording(format, 133000000000000000, -60) == NoError,
               "a recording does not start");
    for (uint8_t n = 0; n < 3; ++n) {
        const std::string frame = frame_bytes(format, n);
        fuzz_check(recorder.WriteData(frame.data(), static_cast<int32_t>(frame.size())),
                   "a frame does not write");
        std::vector<float> entry(static_cast<size_t>(format.GetPreviewValues()), 1.5f + n);
        fuzz_check(recorder.WritePreview(entry.data(), format.GetPreviewBytes()),
                   "a preview entry does not write");
    }
    RecorderTail tail;
    tail.flag = 1;
    tail.acStatus1 = {1, 0, 2, 0};
    recorder.WriteTail(tail);
    std::vector<std::string> files;
    for (const char* file : kFiles)
        files.push_back(scratch_file_bytes(std::string("write/S/") + file));
    return files;
}

// Waits for the preview's worker and checks what it reports.
void check_preview(records::RecordPreview& preview) {
    while (preview.IsLoading())
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    const int64_t loaded = preview.GetLoaded();
    fuzz_check(loaded >= 0 && loaded <= preview.GetPoints(),
               "the preview reports more points than it loads");
}

// The record as the player replays it: a reading of a few frames from one frame back, the
// position through seeks, the scales of every preview row and a zoomed preview load.
void ReplayRecord(const std::wstring& dir, int64_t frames) {
    records::RecordPlayer player;
    if (!player.Open(dir, kName, true))
        return;
    const RecordingFormat& format = player.GetFormat();
    fuzz_check(BoardFrameDecoder::CanDecode(format),
               "a record opened with a frame that cannot be decoded");
    fuzz_check(player.GetFrameCount() == frames, "the player counts other frames");
    check_preview(player.GetPreview());
    for (int32_t row = 0; row <= player.GetPreview().GetChannelCount(); ++row) {
        double factor = 0.0;
        double offset = 0.0;
        std::wstring unit;
        (void)player.GetChannelScale(row, factor, offset, unit);
    }
    if (player.GetPreview().Load(3, 700))
        check_preview(player.GetPreview());

    player.Seek(frames + 5);
    fuzz_check(player.GetPosition() == frames - 1, "a seek left the record");
    player.Seek(-3);
    fuzz_check(player.GetPosition() == std::min<int64_t>(0, frames - 1), "a seek left the record");
    if (!player.StartReading(1))
        return;
    const int64_t frameBytes = format.GetFrameBytes();
    int64_t read = 0;
    if (frameBytes <= kMaxFrameRead) {
        std::vector<uint8_t> frame(static_cast<size_t>(frameBytes));
        for (int64_t n = 0; n < kMaxFrames; ++n) {
            if (!player.ReadFrame(frame.data(), static_cast<int32_t>(frameBytes)))
                break;
            ++read;
            player.AdvanceFrame();
            fuzz_check(player.GetPosition() >= 0 && player.GetPosition() < frames,
                       "the replay position left the record");
        }
    }
    fuzz_check(read <= frames, "the player read more frames than the record holds");
    player.StopReading();
}

}  // namespace

void Seeds(SeedSet& out) {
    const std::vector<std::string> files = sample_recording(true, 1);
    out.Add("tacho-one-channel", join_parts(files, kSeparator));
    out.Add("four-channels", join_parts(sample_recording(false, 4), kSeparator));
    out.Add("tacho-two-channels", join_parts(sample_recording(true, 2), kSeparator));

    // Hand-made edges: a header of another version, a header cut short, data cut inside a
    // frame, no tail, a preview of half an entry.
    std::vector<std::string> edge = files;
    edge[0] = LeBytes().i32(4).raw(files[0].substr(4)).str();
    out.Add("version-4", join_parts(edge, kSeparator));
    edge = files;
    edge[0].resize(edge[0].size() / 2);
    out.Add("header-cut", join_parts(edge, kSeparator));
    edge = files;
    edge[2].resize(edge[2].size() - 5);
    edge[1].clear();
    out.Add("data-cut-no-tail", join_parts(edge, kSeparator));
    edge = files;
    edge[3].resize(6);
    out.Add("preview-half", join_parts(edge, kSeparator));
    out.Token(kSeparator);
    out.Token("KT7");
}

void Input(Bytes data) {
    const std::vector<Bytes> parts = split_input(data, kSeparator, 4);
    const std::wstring dir = scratch_folder("recordings");
    (void)scratch_folder("recordings/R");
    for (std::size_t i = 0; i < 4; ++i) {
        if (!parts[i].empty())
            (void)scratch_file(std::string("recordings/R/") + kFiles[i], parts[i]);
    }

    ProjectRecorder recorder;
    if (recorder.Open(dir, kName) != NoError)
        return;
    check_round_trip(recorder.GetHeader(), "a recorder header read does not read back the same");
    check_round_trip(recorder.GetTail(), "a recorder tail read does not read back the same");

    const RecordingFormat& format = recorder.GetHeader().format;
    (void)recorder.GetDurationTicks();
    (void)format.SecondsToFrames(60.0);
    const int64_t frames = recorder.GetFrameCount();
    const int64_t frameBytes = format.GetFrameBytes();
    if (recorder.ReopenData() == NoError) {
        (void)recorder.HasLeadingFrameHeader();
        if (frames > 0 && frameBytes <= kMaxFrameRead) {
            std::vector<uint8_t> frame(static_cast<size_t>(frameBytes));
            for (int64_t n = 0; n < std::min(frames, kMaxFrames); ++n) {
                fuzz_check(recorder.SeekFrame(n), "a counted frame cannot be sought");
                fuzz_check(
                    recorder.ReadData(frame.data(), static_cast<int32_t>(frameBytes)) == NoError,
                    "a counted frame cannot be read");
                (void)recorder.GetCurrentTime();
            }
        }
        recorder.CloseData();
    }
    const int64_t entries = recorder.GetPreviewCount();
    if (recorder.ReopenPreview() == NoError) {
        std::vector<uint8_t> entry(static_cast<size_t>(std::max(format.GetPreviewBytes(), 0)));
        for (int64_t n = 0; n < std::min(entries, kMaxPreviewEntries); ++n) {
            fuzz_check(recorder.SeekPreview(n), "a counted preview entry cannot be sought");
            fuzz_check(recorder.ReadPreview(entry.data(), static_cast<int32_t>(entry.size())),
                       "a counted preview entry cannot be read");
        }
        recorder.ClosePreview();
    }

    ReplayRecord(dir, frames);

    double actual = 0.0;
    if (recorder.SetConstantSpeed(25.0, actual) == NoError)
        fuzz_check(actual > 0.0, "a constant speed was set without a frequency");
    (void)recorder.SetPreviewSpeed(24.0f);
}

}  // namespace r6600::fuzz
