// Throughput of the hardware source on the USB simulator: one board at 196608 Hz with all
// four channels (99,344-byte frames, 2.38 MB/s of board data) through the source's reading
// loop into its ring, and on the taking side the frame assembly, the header check and the
// decoding of the device's frame pipeline. The counter signal_s_per_s is seconds of signal
// per CPU second of the whole process (reader, taker and the simulated board that queues
// the frames); the goal is at least 20.
//
// The frame decoder alone: board frames of 8192 samples at 65536 Hz on two or four channels
// with a tacho pulse every 2048 samples, decoded with the built-in speed estimate as the
// measuring roads decode them; the counter is signal seconds per CPU second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/device/device_frame_pipeline.h"
#include "acquisition/device/signal_source_hw.h"
#include "acquisition/device/simulated_frame.h"
#include "instrument/instrument.h"
#include "acquisition/board/board_frame_decoder.h"
#include "acquisition/board/ftdi_api.h"
#include "params/block_header.h"
#include "platform/usb_link/usb_simulator.h"
#include "support/simulated_kt7_board.h"
#include "system/app_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kRate = 196608;
constexpr int32_t kGroups = 1024;
constexpr int32_t kFramesPerSecond = kRate / (8 * kGroups);  // 24

// Four sines in every frame; the counter and check byte are set per frame.
std::vector<uint8_t> make_frame() {
    std::vector<uint8_t> frame(static_cast<std::size_t>(kGroups) * (8 * 4 * 3 + 1) + 16);
    uint8_t* out = frame.data();
    for (int32_t g = 0; g < kGroups; ++g) {
        for (int32_t i = 0; i < 8; ++i) {
            const double t = (g * 8 + i) / static_cast<double>(kRate);
            for (int32_t c = 0; c < 4; ++c)
                put_sample_code(out, simulated_sample_code(1000.0 * (c + 1) *
                                                           std::sin(2 * M_PI * 100.0 * (c + 1) * t)));
        }
        *out++ = static_cast<uint8_t>(g & 1 ? 0xFF : 0x00);
    }
    FrameHeader header{};
    r6600::init_block_header(header);
    close_frame(header, out);
    return frame;
}

void BM_BoardStreamFourChannels196608(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "r6600-bench-XXXXXX").string();
    const fs::path root(::mkdtemp(pattern.data()));
    const std::string work = (root / "work").string();
    const std::string program = (root / "program/bin/prog").string();
    init_app_paths(std::wstring(work.begin(), work.end()), std::wstring(program.begin(), program.end()));
    Instrument instrument;
    instrument.InitCnt(1, 1);
    InstrumentModule* module = instrument.GetModule(0);

    usb_link::UsbSimulator::Instance().Clear();
    test::SimulatedKt7Board board("KT7");
    LoadFtdiDriver({FtdiBackend::Simulator});

    SignalSourceHw source;
    r6600::BoardChannelSelection selection;
    selection.sampleRate = kRate;
    selection.mode = 0;
    selection.acEnabled = {1, 1, 1, 1};
    DeviceFramePipeline pipeline;
    PipelineOptions options;
    bool started = source.Init(module) && source.Connect() && source.SetSettings(selection) &&
                   source.Setup();
    if (started) {
        pipeline.Setup(source, options, true);
        pipeline.ResetForStart();
    }
    std::vector<uint8_t> frame = make_frame();
    const std::size_t headerAt = frame.size() - 16;
    uint64_t frames = 0;
    // The frame with the next counter.
    const auto next_frame = [&]() -> const std::vector<uint8_t>& {
        frame[headerAt + 3] = static_cast<uint8_t>(frames++);
        frame[headerAt + 15] = r6600::xor_checksum(frame.data() + headerAt, 15);
        return frame;
    };
    // The first second and a frame go out behind the start answer (so the board streams
    // only after the reader's start command); the loop queues the rest.
    std::vector<uint8_t> first;
    while (frames <= static_cast<uint64_t>(kFramesPerSecond)) {
        const std::vector<uint8_t>& f = next_frame();
        first.insert(first.end(), f.begin(), f.end());
    }
    uint64_t queued = first.size();
    board.SetStream(std::move(first));
    if (started)
        started = source.StartTransfer(0);
    if (!started) {
        state.SkipWithError("the source did not start");
    } else {
        const uint64_t block = source.GetBlockLength();
        uint64_t decoded = 0;
        uint8_t expectedCounter = 0;
        bool counterValid = false;
        const uint8_t* data = nullptr;
        uint32_t remaining = 0;
        for (auto _ : state) {
            const uint64_t target = decoded + kFramesPerSecond;
            // The board's frames up to the block that holds the last one's end.
            const uint64_t needed = (target * frame.size() + block - 1) / block * block;
            while (queued < needed) {
                board.Device()->QueueInput(next_frame());
                queued += frame.size();
            }
            const char* problem = nullptr;
            while (problem == nullptr && decoded < target) {
                if (remaining == 0 && !source.GetNextBlock(data, remaining)) {
                    problem = "the stream ended";
                    break;
                }
                while (pipeline.AssembleFrame(data, remaining)) {
                    if (pipeline.CheckHeader(true, expectedCounter, counterValid) !=
                        DeviceFramePipeline::kHeaderGood) {
                        problem = "bad frame header";
                        break;
                    }
                    pipeline.DecodeFrame();
                    ++decoded;
                }
            }
            if (problem != nullptr) {
                state.SkipWithError(problem);
                break;
            }
        }
        state.counters["signal_s_per_s"] = benchmark::Counter(
            static_cast<double>(decoded) / kFramesPerSecond, benchmark::Counter::kIsRate);
        source.StopTransfer();
    }
    source.Disconnect();
    UnloadFtdiDriver();
    usb_link::UsbSimulator::Instance().Clear();
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_BoardStreamFourChannels196608)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_DecodeFrames(benchmark::State& state) {
    const int32_t channels = static_cast<int32_t>(state.range(0));
    r6600::RecordingFormat format = r6600::default_recording_format();
    format.selection.sampleRate = 65536;
    format.blockLength = kGroups;
    for (int32_t c = 0; c < 4; ++c)
        format.selection.acEnabled[static_cast<std::size_t>(c)] = c < channels ? 1 : 0;
    BoardFrameDecoder decoder;
    if (!decoder.Setup(format, false, true, false)) {
        state.SkipWithError("the decoder refused the format");
        return;
    }
    // Eight different frames (one second) of sines, decoded in turn.
    constexpr int32_t kFrames = 8;
    std::vector<std::vector<uint8_t>> frames;
    for (int32_t f = 0; f < kFrames; ++f) {
        std::vector<uint8_t> frame(static_cast<std::size_t>(decoder.GetFrameBytes()));
        uint8_t* out = frame.data();
        for (int32_t g = 0; g < kGroups; ++g) {
            for (int32_t i = 0; i < 8; ++i) {
                const double t = ((f * kGroups + g) * 8 + i) / 65536.0;
                for (int32_t c = 0; c < channels; ++c) {
                    const double value = 1000.0 * (c + 1) * std::sin(2 * M_PI * 50.0 * (c + 1) * t);
                    put_sample_code(out, simulated_sample_code(value));
                }
            }
            *out++ = static_cast<uint8_t>(g % 256 == 0 ? 1 : 0);
        }
        FrameHeader header{};
        r6600::init_block_header(header);
        close_frame(header, out);
        frames.push_back(std::move(frame));
    }
    int64_t decoded = 0;
    for (auto _ : state) {
        for (const std::vector<uint8_t>& frame : frames) {
            decoder.DecodeFrame(frame);
            benchmark::DoNotOptimize(decoder.GetChannelSamples(0));
        }
        decoded += kFrames;
    }
    state.counters["signal_s_per_cpu_s"] =
        benchmark::Counter(static_cast<double>(decoded) * 8 * kGroups / 65536.0,
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeFrames)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
