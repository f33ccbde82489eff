#pragma once
// A measuring device and a scripted signal source for tests of everything that runs on a
// device's measurement loop.
//
// TestDevice: a KT7Device whose hooks count what the loop calls (passes, settling and data
// blocks, stops) and hand every completed data block to a callback, with the settling of a
// pass chosen by the test (none by default, so data flow at once).
//
// ScriptedSource: a SignalSource whose reader makes board frames (header last) from a
// script: the rate, the channels, the frame length, how many frames there are before the
// data end (endOfData), a sample code per channel and sample (or a frame's codes of a
// channel per call), the tacho bits, the DC words of each frame, the frame counter, and an
// edit applied to a finished frame (to damage it). Its blocks hold a whole number of
// frames, made straight into the ring's block; it waits while the ring is full.

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "acquisition/device/kt7_device.h"
#include "acquisition/device/signal_source.h"
#include "acquisition/device/simulated_frame.h"
#include "params/block_header.h"

namespace test {

class TestDevice : public KT7Device {
  public:
    ~TestDevice() override { StopMeasLoop(); }

    using KT7Device::AttachSource;

    // The settling of every pass (AfterSetup).
    uint32_t passSettleBlocks = 0;
    uint32_t passSettleSeconds = 0;
    // Called on the loop thread for every completed data block.
    std::function<void(TestDevice&)> onCycle;
    std::function<void(TestDevice&)> onInitBlock;
    // Called on the loop thread before every pass.
    std::function<void(TestDevice&)> onBeforePass;

    std::atomic<int32_t> passes{0};
    std::atomic<int32_t> cycles{0};
    std::atomic<int32_t> initBlocks{0};
    std::atomic<int32_t> stops{0};
    std::atomic<bool> lastStopEnded{false};
    std::atomic<int32_t> loopEnds{0};

    bool RestartFlag() const { return restart.load(); }
    // The block time and bias the device gives its processors.
    r6600::FILETIME BlockTime() const { return startTime; }
    int32_t BlockBias() const { return startBias; }
    uint32_t SettleBlocks() const { return settleBlocks; }
    void SetKeepRunning(bool on) { keepRunning.store(on); }

    // Waits until the loop thread has ended by itself; false when the time ran out.
    bool WaitForLoopEnd(std::chrono::milliseconds limit) {
        return WaitUntil([this] { return !IsLoopAlive(); }, limit);
    }
    // Waits until at least n data blocks were processed; false when the time ran out.
    bool WaitForCycles(int32_t n, std::chrono::milliseconds limit) {
        return WaitUntil([this, n] { return cycles.load() >= n; }, limit);
    }

    template <typename Condition>
    static bool WaitUntil(Condition condition, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

  protected:
    void BeforePass() override {
        ++passes;
        if (onBeforePass)
            onBeforePass(*this);
    }
    void AfterSetup() override {
        settleBlocks = passSettleBlocks;
        settleSeconds = passSettleSeconds;
    }
    void OnStopped(bool ended) override {
        lastStopEnded.store(ended);
        ++stops;
    }
    void ProcessCycle() override {
        ++cycles;
        if (onCycle)
            onCycle(*this);
    }
    void ProcessInitBlock() override {
        ++initBlocks;
        if (onInitBlock)
            onInitBlock(*this);
    }
    void OnLoopEnd() override { ++loopEnds; }
};

class ScriptedSource : public SignalSource {
  public:
    struct Script {
        int32_t rate = 65536;
        std::array<uint8_t, 4> acEnabled{1, 0, 0, 0};
        int32_t blockLength8 = 4;  // 32 samples per frame and channel
        int64_t frames = -1;       // frames before the data end; -1 for no end
        uint32_t framesPerBlock = 1;
        uint32_t ringFrames = 15;  // AllocBlocks over this many frames
        uint32_t rtMinFrames = 0;
        uint32_t rtMaxFrames = 0;  // 0: the default
        bool hardware = false;
        bool repeatsPasses = true;
        bool connects = true;
        bool setsUp = true;
        bool stopsAtFullRing = false;  // OnRingFull answers false
        // The 24-bit code of a channel at a sample (counted over the transfer).
        std::function<int32_t(int64_t sample, int32_t channel)> code;
        // In place of `code`, one call per frame and channel: the codes of count samples
        // from sample first on. Saves the per-sample call where the reader's time counts.
        std::function<void(int64_t first, int32_t channel, int32_t* codes, int32_t count)> codes;
        // The tacho byte of a group of eight samples (counted over the transfer).
        std::function<uint8_t(int64_t group)> tacho;
        // The DC word of a channel in frame n (the header's status words; none: 0).
        std::function<int16_t(int64_t frame, int32_t channel)> dc;
        // The counter byte of frame n.
        std::function<uint8_t(int64_t frame)> counter;
        // Changes frame n after it was made (header last, checksum set).
        std::function<void(int64_t frame, std::vector<uint8_t>& bytes)> edit;
    };

    explicit ScriptedSource(Script s) : script(std::move(s)) {
        name = L"TEST";
        refillsWhenHalfFree = true;  // as the simulated sources
    }
    ~ScriptedSource() override { StopReading(); }

    bool IsHardware() const override { return script.hardware; }
    bool RepeatsPasses() const override { return script.repeatsPasses; }
    bool Connect() override {
        ++connects;
        return script.connects;
    }
    bool Disconnect() override {
        StopReading();
        return true;
    }
    bool SetSettings(const r6600::BoardChannelSelection& s) override {
        settings = s;
        format.selection = s;
        return true;
    }
    // The format that Setup makes, for changes before the pipeline reads it.
    r6600::RecordingFormat& Format() { return format; }
    bool Setup() override {
        format.selection.sampleRate = script.rate;
        format.selection.acEnabled = script.acEnabled;
        settings = format.selection;
        format.blockLength = script.blockLength8;
        return script.setsUp;
    }
    bool StartTransfer(uint32_t) override {
        StopReading();
        made = 0;
        const uint32_t frame = static_cast<uint32_t>(format.GetFrameBytes());
        const uint32_t blockBytes = frame * script.framesPerBlock;
        if (!AllocBlocks(blockBytes, blockBytes * (script.ringFrames / script.framesPerBlock),
                         frame * script.rtMinFrames, frame * script.rtMaxFrames))
            return false;
        return StartReading();
    }
    bool StopTransfer() override {
        reading.store(false);
        stopRequested.store(true);
        return true;
    }
    bool GetNextBlock(const uint8_t*& block, uint32_t& length) override {
        return TakeBlock(block, length);
    }

    // The ring's sizing and the stop, for tests of the base alone.
    bool Alloc(uint32_t length, uint32_t total, uint32_t rtMin, uint32_t rtMax) {
        return AllocBlocks(length, total, rtMin, rtMax);
    }
    void Stop() { StopReading(); }

    std::atomic<int32_t> connects{0};
    std::atomic<int32_t> ringFullCalls{0};
    std::atomic<int64_t> made{0};  // frames made in this transfer

  protected:
    bool FillBlock(uint8_t* block, uint32_t length) override {
        const std::size_t frame = static_cast<std::size_t>(format.GetFrameBytes());
        for (uint32_t f = 0; f < script.framesPerBlock; ++f) {
            if (script.frames >= 0 && made.load() >= script.frames) {
                endOfData.store(true);
                return false;
            }
            if (length < frame * (f + 1))
                return false;
            MakeFrame(made.load(), block + f * frame, frame);
            ++made;
        }
        return length == frame * script.framesPerBlock;
    }
    bool OnReadingStart() override { return true; }
    bool OnReadingStop() override { return true; }
    bool OnRingFull() override {
        ++ringFullCalls;
        return !script.stopsAtFullRing;
    }

  private:
    // Frame n into the frame's bytes at frame (frameBytes of them), straight into the block
    // (the benchmarks count this thread's time too).
    void MakeFrame(int64_t n, uint8_t* frame, std::size_t frameBytes) {
        const int64_t samples = 8 * static_cast<int64_t>(format.blockLength);
        std::array<int32_t, 4> enabled{};
        int32_t channels = 0;
        for (int32_t c = 0; c < 4; ++c) {
            if (format.IsAcEnabled(c))
                enabled[static_cast<std::size_t>(channels++)] = c;
        }
        const std::size_t groupBytes = static_cast<std::size_t>(24 * channels + 1);
        if (static_cast<std::size_t>(format.blockLength) * groupBytes + 16 > frameBytes)
            return;  // a format changed by the test that has no room for the 16-byte header
        // Each channel's codes first, in one array per channel, then the data part packed
        // from them.
        const std::size_t count = static_cast<std::size_t>(samples);
        for (int32_t i = 0; i < channels; ++i)
            channelCodes[static_cast<std::size_t>(i)].resize(count);
        if (script.codes) {
            for (int32_t i = 0; i < channels; ++i)
                script.codes(n * samples, enabled[static_cast<std::size_t>(i)],
                             channelCodes[static_cast<std::size_t>(i)].data(),
                             static_cast<int32_t>(samples));
        } else {
            // Sample by sample, channels in frame order: the calls come in the order a
            // script with state may rely on.
            for (std::size_t s = 0; s < count; ++s) {
                for (int32_t i = 0; i < channels; ++i) {
                    const std::size_t k = static_cast<std::size_t>(i);
                    channelCodes[k][s] =
                        script.code ? script.code(n * samples + static_cast<int64_t>(s), enabled[k])
                                    : 0;
                }
            }
        }
        std::array<const int32_t*, 4> codes{};
        std::array<bool, 4> inputs{};
        for (int32_t i = 0; i < channels; ++i) {
            const auto input = static_cast<std::size_t>(enabled[static_cast<std::size_t>(i)]);
            codes[input] = channelCodes[static_cast<std::size_t>(i)].data();
            inputs[input] = true;
        }
        tachoBytes.resize(static_cast<std::size_t>(format.blockLength));
        for (int64_t g = 0; g < format.blockLength; ++g)
            tachoBytes[static_cast<std::size_t>(g)] =
                script.tacho ? script.tacho(n * format.blockLength + g) : 0;
        uint8_t* out = put_frame_data(frame, codes, inputs, tachoBytes.data(), format.blockLength);
        std::array<uint8_t, 16> header{};
        r6600::init_block_header(header);
        header[3] = script.counter ? script.counter(n) : static_cast<uint8_t>(n);
        if (script.dc) {
            for (int32_t c = 0; c < 4; ++c) {
                const uint16_t word = static_cast<uint16_t>(script.dc(n, c));
                header[7 + 2 * c] = static_cast<uint8_t>(word >> 8);
                header[8 + 2 * c] = static_cast<uint8_t>(word);
            }
        }
        header[15] = r6600::xor_checksum(header.data(), 15);
        std::copy(header.begin(), header.end(), out);
        if (script.edit) {
            bytes.assign(frame, frame + frameBytes);
            script.edit(n, bytes);
            std::copy_n(bytes.begin(), std::min(bytes.size(), frameBytes), frame);
        }
    }

    Script script;
    std::vector<uint8_t> bytes;  // a frame for the edit
    // The codes of the frame being made, one array per enabled channel in frame order.
    std::array<std::vector<int32_t>, 4> channelCodes;
    std::vector<uint8_t> tachoBytes;
};

}  // namespace test
