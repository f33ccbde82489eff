/*
 * Drives the sound card source against a scripted fake card, so no hardware is needed. After
 * StartTransfer() a reader thread fills a ring with blocks, and the tests take them with
 * GetNextBlock(). The script supplies the samples, injects failures and records the card's steps,
 * while the source's own steps are read back from the log. The reader shares the script, so what
 * it records is read under script->lock.
 */
#include "acquisition/device/signal_source_mic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "device_test_fixture.h"
#include "platform/audio_capture/fake_capture.h"
#include "support/test_device.h"

namespace {

using namespace std::chrono_literals;
using audio_capture::FakeScript;

class SignalSourceMicTest : public test::DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        script = std::make_shared<FakeScript>();
        // A sample that tells its frame and channel apart, negative ones included.
        script->sample = [](uint64_t frame, uint32_t channel) {
            // Steps of 8 leave room for channel numbers below 8: frame 5 of channel 2 gives 40 -
            // 400000 + 2 = -399958, which no other pair shares until the frames wrap at 100000.
            // The values fit in 24 bits.
            return static_cast<int32_t>(frame % 100000) * 8 - 400000 +
                   static_cast<int32_t>(channel);
        };
        audio_capture::use_fake_capture(script);
    }
    void TearDown() override {
        audio_capture::set_capture_factory(nullptr);
        DeviceTest::TearDown();
    }
    std::unique_ptr<SignalSourceMic> Make(std::array<uint8_t, 4> ac) {
        module->SetSoundCardSource();
        auto source = std::make_unique<SignalSourceMic>();
        EXPECT_TRUE(source->Init(module));
        r6600::BoardChannelSelection s;
        // Differs from the card's 65536 Hz, which lets a test show that SetSettings() leaves the
        // rate alone.
        s.sampleRate = 8192;
        s.acEnabled = ac;
        source->SetSettings(s);
        EXPECT_TRUE(source->Connect());
        EXPECT_TRUE(source->Setup());
        return source;
    }
    // Returns a copy taken under the lock. The mutex is not recursive, so a caller must not hold
    // it.
    std::vector<std::string> Steps() {
        std::lock_guard<std::mutex> guard(script->lock);
        return script->steps;
    }
    // Waits until the fake was closed (the reader's last act on the card).
    // Until the card is closed and the source has logged its last step ("msg close" comes
    // after the card's close, on the reader thread).
    bool WaitForClose(std::chrono::milliseconds limit) {
        return test::TestDevice::WaitUntil(
            [this] {
                // The whole lists are searched, so a close recorded earlier in the same test also
                // ends the wait.
                const std::vector<std::string> s = Steps();
                const std::vector<std::string> m = MicSteps();
                return std::find(s.begin(), s.end(), "close") != s.end() &&
                       std::find(m.begin(), m.end(), "msg close") != m.end();
            },
            limit);
    }
    // The messages of the source's "Mic (<thread>): <step>" lines, without the thread.
    std::vector<std::string> MicSteps() const {
        std::vector<std::string> found;
        for (const std::string& line : Starting("Mic (")) {
            // "Mic (12): msg open" becomes "msg open". The "Mic error:" lines lack the prefix and
            // are checked with Count() instead.
            const std::size_t colon = line.find("): ");
            if (colon != std::string::npos)
                found.push_back(line.substr(colon + 3));
        }
        return found;
    }
    // Reads a 24-bit little-endian code. The shift left puts its sign bit at the top of the
    // int32_t and the shift right spreads it: bytes 80 E5 F9 become F9E58000 and then -400000.
    static int32_t Code(const uint8_t* p) {
        return static_cast<int32_t>((p[0] | p[1] << 8 | p[2] << 16) << 8) >> 8;
    }

    std::shared_ptr<FakeScript> script;
};

TEST_F(SignalSourceMicTest, RatesAndChannelsOfASoundCard) {
    SignalSourceMic source;
    EXPECT_EQ(source.GetFormat().GetSampleRate(), 65536);
    EXPECT_EQ(source.GetTypeText(), L"SOUND CARD");
    for (int32_t rate : {65536, 32768, 8192, 256, 1})
        EXPECT_TRUE(source.IsRateCompatible(rate)) << rate;
    // 13107 and 21845 are close to a fifth and a third of 65536 but leave a remainder of 1, so a
    // whole quotient alone would not reject them.
    for (int32_t rate : {13107, 21845, 0, -8192, 131072})
        EXPECT_FALSE(source.IsRateCompatible(rate)) << rate;
    EXPECT_TRUE(source.IsRateAvailable(65536));
    EXPECT_FALSE(source.IsRateAvailable(32768));
    EXPECT_FALSE(source.HasDcChannel(0));
    EXPECT_FALSE(source.HasTachoChannel(0));
    EXPECT_EQ(SignalSourceMic::DeviceName(-1), "default");
    EXPECT_EQ(SignalSourceMic::DeviceName(2), "plughw:2");
    EXPECT_FALSE(source.Setup());  // no module
}

TEST_F(SignalSourceMicTest, InputsOneAndThreeCarryTheCardsChannelsZeroAndTwo) {
    module->soundCardId = 2;
    auto source = Make({1, 0, 1, 0});
    // Only the channel flags are taken; the rate stays the card's.
    EXPECT_EQ(source->GetFormat().GetSampleRate(), 65536);
    ASSERT_TRUE(source->StartTransfer(0));
    for (int f = 0; f < 3; ++f) {
        const uint8_t* block = nullptr;
        uint32_t length = 0;
        ASSERT_TRUE(source->GetNextBlock(block, length));
        ASSERT_EQ(length, 1024u * 49 + 16);
        for (int g = 0; g < 1024; ++g) {
            const uint8_t* p = block + g * 49;
            for (int t = 0; t < 8; ++t) {
                const int32_t frame = (f * 8192 + g * 8 + t) % 100000;
                // The codes of one instant lie side by side, 3 bytes each, so input 1 is at 6 * t
                // and input 3 right after it. Input 3 takes the card's channel 2, hence the + 2.
                ASSERT_EQ(Code(p + 6 * t), frame * 8 - 400000) << f << " " << g << " " << t;
                ASSERT_EQ(Code(p + 6 * t + 3), frame * 8 - 400000 + 2);
            }
            ASSERT_EQ(p[48], 0);  // no tacho
        }
        const uint8_t* head = block + 1024 * 49;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(head), 4),
                  std::string("KT7") + static_cast<char>(f));
        EXPECT_EQ(std::vector<uint8_t>(head + 4, head + 15), std::vector<uint8_t>(11, 0));
        // The last header byte is the XOR of the 15 before it, counter included, so it changes
        // with the frame number.
        EXPECT_EQ(head[15], r6600::xor_checksum(head, 15));
    }
    source->StopTransfer();
    ASSERT_TRUE(WaitForClose(5s));
    source->Disconnect();
    {
        std::lock_guard<std::mutex> guard(script->lock);
        EXPECT_EQ(script->opened.device, "plughw:2");
        EXPECT_EQ(script->opened.channels, 3u);  // up to input 3
        EXPECT_EQ(script->opened.rate_hz, 65536u);
        // One period fills one block: 1024 groups of 8 instants.
        EXPECT_EQ(script->opened.period_frames, 8192u);
    }
    const std::vector<std::string> steps = MicSteps();
    const std::vector<std::string> start = {"starting...", "msg open", "started..."};
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 3), start);
}

TEST_F(SignalSourceMicTest, AStopDuringCaptureResetsAndClosesTheCardWithinAPeriod) {
    script->period_ms = 125;  // 8192 frames at 65536 Hz
    auto source = Make({1, 0, 0, 0});
    ASSERT_TRUE(source->StartTransfer(0));
    const uint8_t* block = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(source->GetNextBlock(block, length));
    const auto stop = std::chrono::steady_clock::now();
    source->StopTransfer();
    ASSERT_TRUE(WaitForClose(5s));
    // The clock started before StopTransfer(), and the limit is a little over three periods of 125
    // ms.
    EXPECT_LT(std::chrono::steady_clock::now() - stop, 400ms);
    const std::vector<std::string> steps = MicSteps();
    const std::vector<std::string> end = {"stop transfer", "reset", "unprepare header", "close",
                                          "msg close"};
    ASSERT_GE(steps.size(), end.size());
    // Only the tail is compared, since the steps before the stop do not matter here; the order
    // within it does, with the reset before the card is closed.
    EXPECT_EQ(std::vector<std::string>(steps.end() - 5, steps.end()), end);
    EXPECT_EQ(Steps().back(), "close");
}

TEST_F(SignalSourceMicTest, ACardThatCannotOpenOrStartDeliversNothing) {
    struct Case {
        const char* step;
        const char* line;
    };
    for (const Case& c : {Case{"open", "Mic error: open (No such device)"},
                          Case{"configure", "Mic error: prepare header (No such device)"},
                          Case{"prepare", "Mic error: add buffer (No such device)"},
                          Case{"start", "Mic error: start (No such device)"}}) {
        {
            std::lock_guard<std::mutex> guard(script->lock);
            // Replaces all scripted failures, so one step fails in each round. Clearing the steps
            // makes the last one speak for this round's card alone.
            script->failures = {{c.step, "No such device"}};
            script->steps.clear();
        }
        auto source = Make({1, 0, 0, 0});
        // The start reports success although the card fails; the caller learns of it when
        // GetNextBlock() returns false.
        ASSERT_TRUE(source->StartTransfer(0));
        const uint8_t* block = nullptr;
        uint32_t length = 0;
        EXPECT_FALSE(source->GetNextBlock(block, length)) << c.step;
        EXPECT_EQ(Count(c.line), 1) << c.line;
        // A card that opened is closed again.
        const std::vector<std::string> steps = Steps();
        // A failed open leaves nothing to close, so it stays the last step.
        EXPECT_EQ(steps.back(), std::string(c.step) == "open" ? "open" : "close") << c.step;
    }
    // No input enabled: nothing to capture, so no card opens.
    {
        std::lock_guard<std::mutex> guard(script->lock);
        script->failures.clear();
    }
    auto none = Make({0, 0, 0, 0});
    ASSERT_TRUE(none->StartTransfer(0));
    const uint8_t* block = nullptr;
    uint32_t length = 0;
    EXPECT_FALSE(none->GetNextBlock(block, length));
    // With the scripted failures cleared, the text "Invalid argument" tells this refusal from the
    // failed open of the first round.
    EXPECT_EQ(Count("Mic error: open (Invalid argument)"), 1);
}

TEST_F(SignalSourceMicTest, AFullRingEndsReadingAndAReadErrorFailsWithStatus14) {
    auto idle = Make({1, 1, 1, 1});
    ASSERT_TRUE(idle->StartTransfer(0));
    ASSERT_TRUE(WaitForClose(60s));  // nobody takes: the ring fills
    const std::vector<std::string> steps = MicSteps();
    EXPECT_NE(std::find(steps.begin(), steps.end(), "input buffer full"), steps.end());
    EXPECT_EQ(board_status(*module).GetErrorCode(), 0);
    // The frames read stay there for the device: the ring held all but one block.
    uint32_t taken = 0;
    const uint8_t* block = nullptr;
    uint32_t length = 0;
    // The reader has ended, so the loop drains what is left and stops at the first false.
    while (idle->GetNextBlock(block, length))
        ++taken;
    EXPECT_EQ(taken, idle->GetBlockCount() - 1);
    idle->Disconnect();

    {
        std::lock_guard<std::mutex> guard(script->lock);
        script->steps.clear();
        // Periods count from 0: period 0 becomes frame 0, period 1 is lost, period 2 becomes frame
        // 1 and period 3 ends the transfer. The frame counter thus counts delivered blocks, not
        // periods.
        script->overruns = {1};
        script->failing_reads = {3};
    }
    auto failing = Make({1, 0, 0, 0});
    board_status(*module).Init(0);
    ASSERT_TRUE(failing->StartTransfer(0));
    std::vector<int> counters;
    // The header is the last 16 bytes and its counter has index 3, so it lies 13 bytes before the
    // end.
    while (failing->GetNextBlock(block, length))
        counters.push_back(block[length - 13]);
    // Period 1 was lost to the overrun, period 3 failed.
    EXPECT_EQ(counters, (std::vector<int>{0, 1}));
    EXPECT_EQ(Count("Mic error: overrun (Broken pipe)"), 1);
    EXPECT_EQ(Count("Mic error: reading data add buffer (read error)"), 1);
    EXPECT_EQ(board_status(*module).GetErrorCode(), 14);
}

// The card measured through a device: the device decodes the frames like the board's.
TEST_F(SignalSourceMicTest, ADeviceMeasuresTheCard) {
    // Only channel 1 carries a signal, so samples taken from another channel would show as zeros.
    script->sample = [](uint64_t frame, uint32_t channel) {
        return channel != 1 ? 0 : frame % 2 == 0 ? 1000 : -1000;
    };
    module->sourceType = InstrumentModule::kSourceSoundCard;
    module->setup.acSensors[1].sensitivity = 1.0f;
    test::TestDevice device;
    ASSERT_TRUE(device.CreateSignalSource(module, false));
    r6600::BoardChannelSelection s;
    s.sampleRate = 65536;
    s.acEnabled = {0, 1, 0, 0};
    device.GetSource()->SetSettings(s);
    std::vector<double> samples;
    device.onCycle = [&samples](test::TestDevice& d) {
        const double* x = d.GetPipeline().GetChannelSamples(1);
        // Each cycle replaces the copy, so the checks see the last cycle's block; they read it
        // only after StopMeasLoop().
        samples.assign(x, x + d.GetPipeline().GetSamplesPerBlock());
    };
    ASSERT_TRUE(device.StartMeasLoop());
    EXPECT_TRUE(device.WaitForCycles(2, 30s));
    device.StopMeasLoop();
    ASSERT_EQ(samples.size(), 8192u);
    // A block has an even number of frames, so an even index is an even frame whichever block came
    // last. With sensitivity 1 the factor 1725 / 2^20 equals the 6900 / 2^22 behind the math
    // source's codes, and 1000 becomes about 1.645.
    EXPECT_NEAR(samples[100], 1000 * 1725.0 / 1048576.0, 1e-9);
    EXPECT_NEAR(samples[101], -1000 * 1725.0 / 1048576.0, 1e-9);
}

}  // namespace
