// The record conversion to CSV: a 60-second record of four AC channels at 65,536 Hz, made
// here frame by frame, converted whole per iteration. Items are the values written (samples x
// channels). bench/record_csv_python.py measures Debian's python3 csv writer on the same
// decoded values for comparison.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/stream_file.h"
#include "storage/project_recorder.h"
#include "storage/recording_format.h"
#include "tools/record_csv_converter.h"

namespace {

namespace fs = std::filesystem;

// Builds a synthetic recording and times its conversion to CSV. Record lets ProjectRecorder set up
// the project, then writes the data file itself and keeps the number of values for the throughput.
// The benchmark holds one static Record, so the recording is made once per process and its
// directory is removed at exit.
constexpr int32_t kRate = 65536;
constexpr int32_t kSeconds = 60;
constexpr int32_t kBlock = 1024;  // eight-sample units per frame

struct Record {
    fs::path dir;
    int64_t values = 0;

    Record() {
        dir = fs::temp_directory_path() / ("r6600-bench-csv-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        r6600::RecordingFormat format = r6600::default_recording_format();
        format.selection.sampleRate = kRate;
        format.selection.acEnabled = {1, 1, 1, 1};
        format.selection.dcEnabled = {0, 0, 0, 0};
        format.selection.tachoEnabled = 0;
        format.blockLength = kBlock;
        const std::wstring wdir = dir.wstring();
        r6600::ProjectRecorder::Create(wdir, L"rec");
        r6600::ProjectRecorder recorder;
        recorder.Open(wdir, L"rec");
        recorder.StartRecording(format, 133000000000000000, 0);
        // The recorder is closed before the data file is opened for writing below.
        recorder.Close();
        // Frames as the board writes them: the sample units, then the 16-byte header.
        const int64_t frames = int64_t{kRate} * kSeconds / (8 * kBlock);
        // The loops fill 1024 units of 8 x 4 x 3 + 1 = 97 bytes and then a 16-byte header, 99,344
        // bytes in all, so the frame must be at least that long. 60 s make 480 such frames.
        std::vector<uint8_t> frame(static_cast<size_t>(format.GetFrameBytes()));
        std::FILE* out = std::fopen((dir / "rec" / "data").c_str(), "wb");
        uint32_t s = 0;
        for (int64_t n = 0; n < frames; ++n) {
            size_t p = 0;
            for (int g = 0; g < kBlock; ++g) {
                for (int i = 0; i < 8; ++i, ++s) {
                    for (int c = 0; c < 4; ++c) {
                        // Each channel climbs by its own step (977, 1108, 1239, 1370) and wraps at
                        // 24 bits. The 32-bit product may overflow as well, which leaves the low
                        // 24 bits unchanged.
                        const uint32_t code = (s * (977u + 131u * c)) & 0xFFFFFFu;
                        frame[p++] = uint8_t(code);
                        frame[p++] = uint8_t(code >> 8);
                        frame[p++] = uint8_t(code >> 16);
                    }
                }
                frame[p++] = 0;  // tacho byte
            }
            // The fourth byte is the frame number modulo 256, so frame 256 carries 0 again.
            const uint8_t head[15] = {'K', 'T', '7', uint8_t(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            uint8_t x = 0;
            for (uint8_t b : head)
                x ^= b;
            std::copy(std::begin(head), std::end(head), frame.begin() + static_cast<long>(p));
            // The last byte is the XOR of the 15 before it, so all 16 together give 0. For frame 0
            // it is 0x28.
            frame[p + 15] = x;
            std::fwrite(frame.data(), 1, frame.size(), out);
        }
        std::fclose(out);
        // 480 x 8192 x 4 = 15,728,640 values.
        values = frames * 8 * kBlock * 4;
    }
    ~Record() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_RecordToCsv(benchmark::State& state) {
    static Record record;
    Tools::RecordConverterCreator creator(std::make_shared<Tools::EcoderCsvCreator>(), nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        // Done with the timer stopped, so every iteration starts without an earlier result and
        // deleting it is not measured.
        fs::remove(record.dir / "out.csv");
        auto converter = creator.Create((record.dir / "rec").wstring(),
                                        (record.dir / "out").wstring(), nullptr);
        state.ResumeTiming();
        const r6600::Ret r = converter->Run();
        if (r != r6600::NoError)
            state.SkipWithError("conversion failed");
    }
    state.SetItemsProcessed(state.iterations() * record.values);
}
BENCHMARK(BM_RecordToCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
