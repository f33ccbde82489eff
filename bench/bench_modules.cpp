// The recorder's saved selection: copy_record_frames over a whole record against `cp` of the
// same record's files on the same disk. The record is 1 GiB by default (R6600_BENCH_RECORD_MB
// sets another size in MiB); items are frames, bytes the data and preview bytes copied.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/record_frame_copy.h"
#include "storage/project_recorder.h"
#include "storage/recording_format.h"

namespace {

namespace fs = std::filesystem;

// Widens byte by byte without decoding, which is right for ASCII paths.
std::wstring wide(const fs::path& p) {
    const std::string s = p.string();
    return std::wstring(s.begin(), s.end());
}

// Writes the source recording to a temporary directory and removes it again on destruction. The
// frame and byte counts it keeps are what the benchmarks base their ranges and rates on.
struct Record {
    fs::path dir;
    int64_t frames = 0;
    int64_t bytes = 0;

    Record() {
        // The process id in the name keeps two runs at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("r6600-bench-rec-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const char* mb = std::getenv("R6600_BENCH_RECORD_MB");
        // The shift turns MiB into bytes: 1024 << 20 is 1,073,741,824. Text that is not a number
        // gives 0, which the minimum of one frame below takes care of.
        const int64_t size = (mb != nullptr ? std::atoll(mb) : 1024) << 20;
        r6600::RecordingFormat format = r6600::default_recording_format();
        // The channels and block length must be final before GetFrameBytes is asked, as the
        // buffers and the frame count are sized from it.
        format.selection.acEnabled = {1, 1, 1, 1};
        format.selection.tachoEnabled = 1;
        format.blockLength = 1024;
        r6600::ProjectRecorder::Create(wide(dir), L"src");
        r6600::ProjectRecorder record;
        record.Open(wide(dir), L"src");
        record.StartRecording(format, 0, 0);
        const int64_t frameBytes = format.GetFrameBytes();
        std::vector<uint8_t> frame(size_t(frameBytes), 0x5A);
        std::vector<uint8_t> preview(size_t(format.GetPreviewBytes()), 0x11);
        // Rounds down to whole frames: 1 GiB in frames of, say, 10,000 bytes makes 107,374. A size
        // below one frame still records one.
        frames = std::max<int64_t>(1, size / frameBytes);
        for (int64_t i = 0; i < frames; ++i) {
            // Numbers the frames by their low eight bits, so neighbours differ and the pattern
            // repeats after 256 frames. The previews are all alike.
            frame[0] = uint8_t(i);
            record.WriteData(frame.data(), int32_t(frame.size()));
            record.WritePreview(preview.data(), int32_t(preview.size()));
        }
        record.WriteTail(r6600::RecorderTail());
        // Counts frame and preview bytes only; whatever else the recording stores, such as the
        // tail, is left out.
        bytes = frames * (frameBytes + format.GetPreviewBytes());
    }
    ~Record() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Record& record() {
    // Recorded on first use and shared by both benchmarks, each of which asks for it before its
    // timed loop. The directory goes when the program exits.
    static Record r;
    return r;
}

void BM_CopyRecordFrames(benchmark::State& state) {
    Record& r = record();
    r6600::ProjectRecorder source;
    source.Open(wide(r.dir), L"src");
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass copies into a newly created target, and the deleting, creating and opening are
        // not timed. The target's destructor runs at the end of the pass with the clock on, so
        // closing it counts.
        r6600::ProjectRecorder::Delete(wide(r.dir), L"dst");
        r6600::ProjectRecorder::Create(wide(r.dir), L"dst");
        r6600::ProjectRecorder target;
        target.Open(wide(r.dir), L"dst");
        state.ResumeTiming();
        // The range includes its last frame, hence frames - 1.
        if (!copy_record_frames(source, target, 0, r.frames - 1))
            state.SkipWithError("copy failed");
    }
    state.SetItemsProcessed(state.iterations() * r.frames);
    state.SetBytesProcessed(state.iterations() * r.bytes);
}
BENCHMARK(BM_CopyRecordFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same files copied by cp, for the speed the copy should reach at least half of.
void BM_CpSameFiles(benchmark::State& state) {
    Record& r = record();
    const std::string from = (r.dir / "src").string();
    const std::string to = (r.dir / "cp").string();
    // Only the data and preview files are copied, matching the bytes counted in Record.
    const std::string command = "cp '" + from + "/data' '" + from + "/preview' '" + to + "/'";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(to);
        fs::create_directories(to);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(state.iterations() * r.bytes);
}
// Real time is needed here: cp runs in a child process, whose work does not show in this process's
// CPU time.
BENCHMARK(BM_CpSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
