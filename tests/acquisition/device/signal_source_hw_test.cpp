#include "acquisition/device/signal_source_hw.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "acquisition/device/board_channel_query.h"
#include "acquisition/device/board_status.h"
#include "instrument/instrument_globals.h"
#include "instrument/port_settings.h"
#include "device_test_fixture.h"
#include "acquisition/board/ftdi_api.h"
#include "platform/clock.h"
#include "support/simulated_kt7_board.h"
#include "support/test_device.h"
#include "support/test_support.h"
#include "system/program_log.h"

namespace {

using Board = test::SimulatedKt7Board;
using Reply = test::SimulatedKt7Board::SetupReply;
namespace fs = std::filesystem;

const fs::path kBoardScript = fs::path(R6600_SOURCE_DIR) / "tests/acquisition/device/kt7_board_packets.py";

std::string hex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

class SignalSourceHwTest : public test::DeviceTest {
  protected:
    void SetUp() override {
        test::DeviceTest::SetUp();
        platform::set_clock(&clock_);
        usb_link::UsbSimulator::Instance().Clear();
        fs::create_directories(Narrow(app_paths().data_dir));
    }
    void TearDown() override {
        UnloadFtdiDriver();
        usb_link::UsbSimulator::Instance().Clear();
        platform::set_clock(nullptr);
        test::DeviceTest::TearDown();
    }
    // The board plugged in, then the driver loaded (it counts devices when it loads).
    Board& Plug(const std::string& description = "KT7") {
        board_ = std::make_unique<Board>(description);
        LoadFtdiDriver({FtdiBackend::Simulator});
        return *board_;
    }
    void WriteSettings(const std::string& text) {
        std::ofstream(Narrow(app_paths().config_file)) << text;
    }
    void WriteAccessCode() {
        WriteSettings("[TESTS]\nflash access code = 0123456789abcd\n");
    }

    // A source of the fixture's module, initialised and connected to the plugged board.
    std::unique_ptr<SignalSourceHw> Connected() {
        auto source = std::make_unique<SignalSourceHw>();
        source->Init(module);
        EXPECT_TRUE(source->Connect());
        return source;
    }

    platform::ManualClock clock_;
    std::unique_ptr<Board> board_;
    MultiplexerSettings multiplexer_ = multiplexer_settings();
    InstrumentGlobals globals_ = instrument_globals();
    uint32_t wake_ = wake_tick().load();
};

class SignalSourceHwSetupTest : public SignalSourceHwTest {
  protected:
    void TearDown() override {
        multiplexer_settings() = multiplexer_;
        instrument_globals().alwaysAllChannels = globals_.alwaysAllChannels;
        instrument_globals().fastMultipleChannels = globals_.fastMultipleChannels;
        wake_tick().store(wake_);
        set_engine_build(false);
        SignalSourceHwTest::TearDown();
    }
};

TEST_F(SignalSourceHwTest, InitNamesTheSourceAfterTheBoardAndConnectOpensItsDescription) {
    Board& board = Plug("KT7_3");
    module->index = 3;
    SignalSourceHw source;
    EXPECT_EQ(source.GetBoardIndex(), -1);
    EXPECT_FALSE(source.IsConnected());
    EXPECT_TRUE(source.Init(module));
    EXPECT_EQ(source.GetName(), L"KT7_3");
    ASSERT_TRUE(source.Connect());
    EXPECT_TRUE(board.Device()->IsOpen());
    const usb_link::SimulatedSettings s = board.Device()->Settings();
    EXPECT_EQ(s.latency_ms, 2);
    EXPECT_EQ(s.usb_read_timeout_ms, 1000);
    EXPECT_EQ(s.usb_write_timeout_ms, 1000);
    EXPECT_EQ(Count("KT7_3: connecting by descriptor KT7_3..."), 1);
    source.Disconnect();
    EXPECT_FALSE(board.Device()->IsOpen());
    EXPECT_EQ(Count("KT7_3: disconnect - FT_CLOSE OK"), 1);
}

TEST_F(SignalSourceHwTest, BoardZeroOpensPlainKt7AndAMissingOrOutOfRangeBoardFails) {
    Plug("KT7");
    SignalSourceHw zero;
    zero.Init(module);  // module 0
    EXPECT_TRUE(zero.Connect());

    SignalSourceHw absent;
    module->index = 5;
    absent.Init(module);
    EXPECT_FALSE(absent.Connect());
    EXPECT_EQ(Starting("KT7_5: connect ERROR Cannot Open (Status = ").size(), 1u);

    SignalSourceHw beyond;
    module->index = 8;
    beyond.Init(module);
    EXPECT_FALSE(beyond.Connect());
    EXPECT_EQ(Count("KT7_8: index error"), 1);
}

TEST_F(SignalSourceHwTest, AFailingConfigurationStepClosesTheHandle) {
    Board& board = Plug();
    usb_link::UsbSimulator::Instance().FailNextCall(usb_link::D2xxOp::SetUSBParameters, FT_IO_ERROR);
    SignalSourceHw source;
    source.Init(module);
    EXPECT_FALSE(source.Connect());
    EXPECT_FALSE(source.IsConnected());
    EXPECT_FALSE(board.Device()->IsOpen());
    EXPECT_EQ(Count("KT7_0: connect ERROR FT_SetUSBParameters = 4"), 1);
}

TEST_F(SignalSourceHwTest, FlashWriteThenReadRoundTripsThroughTheBoard) {
    Board& board = Plug();
    WriteAccessCode();
    SignalSourceHw::FlashBlock block{};
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(255 - i % 251);
    {
        SignalSourceHw writer;
        ASSERT_TRUE(writer.WriteFlash(block));
        EXPECT_EQ(writer.GetName(), L"KT7_0");
    }
    EXPECT_EQ(board.Flash(), block);
    // Two pauses of 2000 ms around the data.
    EXPECT_EQ(clock_.monotonic_ms(), 4000);

    SignalSourceHw reader;
    SignalSourceHw::FlashBlock read{};
    ASSERT_TRUE(reader.ReadFlash(read));
    EXPECT_EQ(read, block);

    const auto unlock = board.CommandsWithCode(0xAE);
    ASSERT_EQ(unlock.size(), 1u);
    const std::vector<uint8_t> code(unlock[0].begin() + 3, unlock[0].begin() + 10);
    EXPECT_EQ(code, (std::vector<uint8_t>{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD}));
    EXPECT_EQ(unlock[0][1], 0xFF);
    EXPECT_EQ(unlock[0][2], 10);
    EXPECT_EQ(unlock[0][10], r6600::xor_checksum(unlock[0].data(), 10));
    for (uint8_t c : {uint8_t(0xFD), uint8_t(0xFE)}) {
        const auto command = board.CommandsWithCode(c);
        ASSERT_EQ(command.size(), 1u);
        EXPECT_EQ(command[0][2], 5);
        EXPECT_EQ(command[0][3], 0x10);
        EXPECT_EQ(command[0][4], 0x00);
        EXPECT_EQ(command[0][5], r6600::xor_checksum(command[0].data(), 5));
        EXPECT_TRUE(std::all_of(command[0].begin() + 6, command[0].end(), [](uint8_t b) { return b == 0; }));
    }
}

TEST_F(SignalSourceHwTest, ReadFlashFailsWithoutAValidCodeOnARefusedUnlockAndOnSilence) {
    struct Case {
        const char* settings;
        bool silent;
        bool unlockSent;
    };
    const Case cases[] = {
        {"", false, false},                                          // no code at all
        {"[TESTS]\nflash access code=0123456789ABC\n", false, false},  // 13 digits
        {"[TESTS]\nflash access code=0123456789ABCG\n", false, false}, // not hexadecimal
        {"[TESTS]\nflash access code=FFFFFFFFFFFFFF\n", false, true},  // refused by the board
        {"[TESTS]\nflash access code=0123456789ABCD\n", true, true},   // nothing read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        usb_link::UsbSimulator::Instance().Clear();
        UnloadFtdiDriver();
        Board& board = Plug();
        if (c.silent)
            board.SilenceReads();
        WriteSettings(c.settings);
        SignalSourceHw source;
        SignalSourceHw::FlashBlock read{};
        read.fill(0x5A);
        EXPECT_FALSE(source.ReadFlash(read));
        EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](uint8_t b) { return b == 0x5A; }));
        EXPECT_EQ(board.CommandsWithCode(0xAE).size(), c.unlockSent ? 1u : 0u);
    }
}

TEST_F(SignalSourceHwTest, StatisticsModeCommandsByFlagAndFrequency) {
    Board& board = Plug();
    SignalSourceHw source;
    source.Init(module);
    ASSERT_TRUE(source.Connect());
    struct Case {
        bool tacho;
        float frequency;
        uint8_t mode;
        float value;
    };
    const Case cases[] = {
        {true, 25.0f, 129, 0.0f}, {false, 12.5f, 65, 12.5f}, {false, 0.0f, 1, 0.0f}, {false, -3.0f, 1, 0.0f}};
    for (const Case& c : cases)
        ASSERT_TRUE(source.SendStatisticsMode(c.tacho, c.frequency, true));
    const auto sent = board.CommandsWithCode(0x09);
    ASSERT_EQ(sent.size(), std::size(cases));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i][2], 61);
        EXPECT_EQ(sent[i][4], cases[i].mode);
        const uint32_t bits = uint32_t{sent[i][5]} << 24 | uint32_t{sent[i][6]} << 16 |
                              uint32_t{sent[i][7]} << 8 | sent[i][8];
        EXPECT_EQ(std::bit_cast<float>(bits), cases[i].value);
        EXPECT_EQ(sent[i][9], 1);
        EXPECT_EQ(sent[i][61], r6600::xor_checksum(sent[i].data(), 61));
    }
    // The direct variant logs nothing on success.
    const std::size_t logged = Starting("KT7_0: send command OK").size();
    ASSERT_TRUE(source.SendStatisticsMode(false, 2.0f, false));
    EXPECT_EQ(Starting("KT7_0: send command OK").size(), logged);
    EXPECT_EQ(board.CommandsWithCode(0x09).size(), std::size(cases) + 1);
}

TEST_F(SignalSourceHwTest, ReadStatisticsTakesBigEndianValuesAndRejectsABadReply) {
    Board& board = Plug();
    SignalSourceHw source;
    source.Init(module);
    ASSERT_TRUE(source.Connect());
    board.PushStatus(52000, 14658, 0xE12C, 125829);
    SignalSourceHw::Statistics s;
    ASSERT_TRUE(source.ReadStatistics(s));
    EXPECT_EQ(s.battery, 52000);
    EXPECT_EQ(s.insideTemperature, 14658);
    EXPECT_EQ(s.outsideTemperature, 0xE12C);
    EXPECT_EQ(s.tachoPeriod, 125829u);

    std::vector<uint8_t> corrupt = Board::StatusReply(1, 2, 3, 4);
    corrupt[20] ^= 0x40;  // the XOR no longer matches
    board.Device()->QueueInput(corrupt);
    EXPECT_FALSE(source.ReadStatistics(s));
    EXPECT_EQ(Count("KT7_0: error response xor"), 1);
    // Nothing to read: the read time-out passes.
    EXPECT_FALSE(source.ReadStatistics(s));
}

TEST_F(SignalSourceHwTest, ResetStatisticsSendsZeroDataThenStopAndDrains) {
    Board& board = Plug();
    SignalSourceHw source;
    source.Init(module);
    ASSERT_TRUE(source.Connect());
    board.PushStatus(1, 2, 3, 4);
    board.PushStatus(1, 2, 3, 4);
    ASSERT_TRUE(source.ResetStatistics());
    const auto commands = board.Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0][0], 0x09);
    EXPECT_TRUE(std::all_of(commands[0].begin() + 3, commands[0].begin() + 61, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(commands[1][0], 0xDD);
    EXPECT_EQ(commands[1][2], 3);
    // The waiting replies were drained and the time-outs set back.
    SignalSourceHw::Statistics s;
    EXPECT_FALSE(source.ReadStatistics(s));
    EXPECT_EQ(board.Device()->Settings().usb_read_timeout_ms, 1000);
}

TEST_F(SignalSourceHwSetupTest, SetupCommandsCarryRateChannelsSupplyAndTachoLevel) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 missing";
    struct Case {
        const char* what;
        int32_t rate;
        uint8_t mode;  // AC coupling
        std::array<uint8_t, 4> ac;
        std::array<uint8_t, 4> dc;
        std::array<bool, 4> icp;
        bool always;
        bool fast;
        int32_t multiplexerPort;
        bool setIcp;
        float level;
        int32_t edge;
        uint8_t b3, b4, b7;
    };
    const std::array<bool, 4> icp0 = {true, false, false, false};
    const std::array<bool, 4> none = {};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"ac coupled, channel 0 with supply", 65536, 1, {1, 0, 0, 0}, {}, icp0, false, false, -1, true, 5.0f, 0, 0x4B, 0x88, 0x7F},
        {"falling edge", 65536, 1, {1, 0, 0, 0}, {}, icp0, false, false, -1, true, 5.0f, 1, 0x4B, 0x88, 0x7E},
        {"dc coupled, 32768 Hz", 32768, 0, {0, 1, 0, 0}, {}, none, false, false, -1, true, 5.0f, 0, 0x00, 0x40, 0x7F},
        {"fast rate keeps only the flagged", 196608, 0, {1, 0, 1, 0}, {}, none, true, false, -1, true, 5.0f, 0, 0x90, 0xA0, 0x7F},
        {"fast rate with fast multiple", 196608, 0, {1, 0, 0, 0}, {}, none, true, true, -1, true, 5.0f, 0, 0x90, 0xF0, 0x7F},
        {"always all channels", 65536, 0, {0, 0, 1, 0}, {}, icp0, true, false, -1, true, 5.0f, 0, 0x48, 0xF8, 0x7F},
        {"a dc flag streams its channel", 65536, 0, {1, 0, 0, 0}, {0, 0, 0, 1}, none, false, false, -1, true, 5.0f, 0, 0x48, 0x90, 0x7F},
        {"nothing flagged: channel 0", 65536, 0, {0, 0, 0, 0}, {}, icp0, false, false, -1, true, 5.0f, 0, 0x48, 0x88, 0x7F},
        {"multiplexer without set icp", 65536, 0, {1, 0, 0, 0}, {}, icp0, false, false, 3, false, 5.0f, 0, 0x48, 0x80, 0x7F},
        {"multiplexer with set icp", 65536, 0, {1, 0, 0, 0}, {}, icp0, false, false, 3, true, 5.0f, 0, 0x48, 0x88, 0x7F},
        {"level above 10", 65536, 0, {1, 0, 0, 0}, {}, none, false, false, -1, true, 12.0f, 0, 0x48, 0x80, 0xFF},
        {"level below the lowest code", 65536, 0, {1, 0, 0, 0}, {}, none, false, false, -1, true, 0.05f, 0, 0x48, 0x80, 0x03},
        {"level NaN", 65536, 0, {1, 0, 0, 0}, {}, none, false, false, -1, true, nan, 0, 0x48, 0x80, 0x03},
        {"level negative", 65536, 0, {1, 0, 0, 0}, {}, none, false, false, -1, true, -4.0f, 1, 0x48, 0x80, 0x02},
    };
    std::string arguments = "setup";
    for (const Case& c : cases) {
        char bytes[16];
        std::snprintf(bytes, sizeof bytes, " %02x,%02x,%02x", c.b3, c.b4, c.b7);
        arguments += bytes;
    }
    const auto expected = test::python_output(test::read_bytes(kBoardScript), arguments);
    ASSERT_TRUE(expected.has_value());
    std::istringstream lines(*expected);

    Board& board = Plug();
    std::unique_ptr<SignalSourceHw> source = Connected();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r6600::BoardChannelSelection selection;
        selection.sampleRate = c.rate;
        selection.mode = c.mode;
        selection.acEnabled = c.ac;
        selection.dcEnabled = c.dc;
        for (std::size_t j = 0; j < 4; ++j)
            module->setup.acSensors[j].icp = c.icp[j];
        module->setup.tacho.triggerThreshold = c.level;
        module->setup.tacho.triggerEdge = c.edge;
        instrument_globals().alwaysAllChannels = c.always;
        instrument_globals().fastMultipleChannels = c.fast;
        multiplexer_settings().port.port = c.multiplexerPort;
        multiplexer_settings().setIcp = c.setIcp;
        ASSERT_TRUE(source->SetSettings(selection));
        ASSERT_TRUE(source->Setup());
        std::string line;
        std::getline(lines, line);
        const auto sent = board.CommandsWithCode(0x05);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(hex(sent.back()), line);
        // The frames are sized by the channels the board streams.
        for (std::size_t j = 0; j < 4; ++j)
            EXPECT_EQ(source->GetFormat().selection.acEnabled[j] != 0, (c.b4 & (0x80 >> j)) != 0) << j;
        EXPECT_EQ(source->NeedsSettling(), c.mode != 0);
        EXPECT_EQ(source->GetFormat().tachoDelay, c.rate == 32768 ? 12 : (c.rate == 65536 ? 9 : 5));
        EXPECT_EQ(source->GetFormat().blockLength, 1024);
    }
}

TEST_F(SignalSourceHwSetupTest, TheAnswerGivesFactorsChannelOrderAndTheSettlingNeed) {
    Board& board = Plug();
    std::unique_ptr<SignalSourceHw> source = Connected();
    board.SetSetupAnswer({1.25f, 0.5f, 2.0f, 0.0f, 3.5f, -1.0f}, 0x27, 0x00);
    module->setup.acSensors[0].icp = true;
    r6600::BoardChannelSelection selection;
    ASSERT_TRUE(source->SetSettings(selection));
    ASSERT_TRUE(source->Setup());
    const r6600::RecordingFormat& f = source->GetFormat();
    EXPECT_EQ(f.acFactors, (std::array<float, 4>{1.25f, 0.5f, 2.0f, 0.0f}));
    EXPECT_EQ(f.extraFactors, (std::array<float, 2>{3.5f, -1.0f}));
    EXPECT_EQ(f.channelOrder, (std::array<int32_t, 4>{0, 2, 1, 3}));
    // The supply of channel 0 was asked for and is not on yet.
    EXPECT_TRUE(source->GetSettleWait());

    board.SetSetupAnswer({1, 1, 1, 1, 1, 1}, 0x1B, 0x08);
    ASSERT_TRUE(source->Setup());
    EXPECT_FALSE(source->GetSettleWait());
    EXPECT_EQ(source->GetFormat().channelOrder, (std::array<int32_t, 4>{0, 1, 2, 3}));
}

TEST_F(SignalSourceHwSetupTest, NothingIsWrittenBefore5000MsSinceTheStartTick) {
    Board& board = Plug();
    std::unique_ptr<SignalSourceHw> source = Connected();
    // The start tick just before the 32-bit tick wraps: the wait spans the wrap.
    clock_.Advance(int64_t{0xFFFFFF00});
    const int64_t start = clock_.monotonic_ms();
    wake_tick().store(platform::tick_count());
    ASSERT_TRUE(source->Setup());
    const std::vector<int64_t> times = board.CommandTimes();
    ASSERT_EQ(times.size(), 1u);
    EXPECT_GE(times[0] - start, 5000);
    EXPECT_LT(times[0] - start, 5200);
}

TEST_F(SignalSourceHwSetupTest, ARejectedAnswerIsRecoveredBeforeTheNextAttempt) {
    Board& board = Plug();
    std::unique_ptr<SignalSourceHw> source = Connected();
    board.QueueSetupReplies({Reply::Rejected});
    ASSERT_TRUE(source->Setup());
    EXPECT_EQ(board.CommandCodes(), (std::vector<uint8_t>{0x05, 0xB4, 0x05}));
    const auto recovery = board.CommandsWithCode(0xB4);
    EXPECT_EQ(recovery[0][2], 3);
    EXPECT_EQ(recovery[0][3], r6600::xor_checksum(recovery[0].data(), 3));
    EXPECT_EQ(board_status(*module).GetErrorCode(), 0);
}

TEST_F(SignalSourceHwSetupTest, ThreeFailedAttemptsRecordTheErrorOfTheLastKind) {
    struct Case {
        Reply reply;  // Good stands for a write that fails (the board pulled out)
        int32_t code;
        const char* line;
    };
    const Case cases[] = {{Reply::Good, 5, "KT7_0: cmd setup ERROR (not sent)"},
                          {Reply::Silent, 6, "KT7_0: cmd setup ERROR (not received)"},
                          {Reply::BadChecksum, 7, "KT7_0: cmd setup ERROR (chsum)"},
                          {Reply::WrongCode, 8, "KT7_0: cmd setup ERROR (answer)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        usb_link::UsbSimulator::Instance().Clear();
        UnloadFtdiDriver();
        Board& board = Plug();
        std::unique_ptr<SignalSourceHw> source = Connected();
        board_status(*module).Init(0);
        if (c.reply == Reply::Good)
            board.Device()->Unplug();
        else
            board.QueueSetupReplies({c.reply, c.reply, c.reply});
        EXPECT_FALSE(source->Setup());
        EXPECT_EQ(board_status(*module).GetErrorCode(), c.code);
        EXPECT_EQ(Count(c.line), 1);
        EXPECT_EQ(board.CommandsWithCode(0x05).size(), c.reply == Reply::Good ? 0u : 3u);
    }
}

TEST_F(SignalSourceHwSetupTest, AnUnsupportedRateThrowsCode4AndSendsNothing) {
    Board& board = Plug();
    std::unique_ptr<SignalSourceHw> source = Connected();
    r6600::BoardChannelSelection selection;
    selection.sampleRate = 48000;
    source->SetSettings(selection);
    try {
        source->Setup();
        ADD_FAILURE() << "no error";
    } catch (const SignalSourceError& e) {
        EXPECT_EQ(e.Code(), 4);
    }
    EXPECT_EQ(Count("KT7_0 setup error: incompatible fs (48000 Hz)"), 1);
    EXPECT_TRUE(board.Commands().empty());
}

TEST_F(SignalSourceHwSetupTest, ADeviceStreamsTheBoardsFramesAndAStallEndsThePassWithoutAPartialBlock) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 missing";
    constexpr int kFrames = 6;
    constexpr float kFactor = 1.0123f;
    const float sensitivity = module->GetInputRecord(0)->sensitivity;
    test::TempDir dir;
    const fs::path frames = dir / "frames.bin";
    char arguments[128];
    std::snprintf(arguments, sizeof arguments, "frames %s %d %.9g %.9g", test::quoted(frames).c_str(),
                  kFrames, kFactor, sensitivity);
    ASSERT_EQ(test::python_output(test::read_bytes(kBoardScript), arguments), std::string());
    const std::string stream = test::read_bytes(frames);
    const std::string expectedBytes = test::read_bytes(fs::path(frames.string() + ".expected"));
    ASSERT_EQ(stream.size(), std::size_t(kFrames) * 25616);

    Board& board = Plug();
    board.SetStream(std::vector<uint8_t>(stream.begin(), stream.end()));
    board.SetSetupAnswer({kFactor, 1, 1, 1, 1, 1}, 0x1B, 0x08);
    instrument_globals().remeasuring = false;
    module->sourceType = InstrumentModule::kSourceHardware;
    test::TestDevice device;
    ASSERT_TRUE(device.CreateSignalSource(module, false));
    ASSERT_TRUE(device.GetSource()->IsHardware());
    EXPECT_NE(device.GetWatchdog(), nullptr);
    r6600::BoardChannelSelection selection;  // 65536 Hz, channel 0
    selection.mode = 0;                      // DC coupled: the samples stay as decoded
    device.GetSource()->SetSettings(selection);
    device.mayRepeat = false;
    std::vector<double> channel0;
    device.onCycle = [&channel0](test::TestDevice& d) {
        const BoardFrameDecoder& decoder = d.GetPipeline().GetDecoder();
        const double* samples = decoder.GetChannelSamples(0);
        channel0.insert(channel0.end(), samples, samples + decoder.GetSamplesPerBlock());
    };
    ASSERT_TRUE(device.StartMeasLoop());
    ASSERT_TRUE(device.WaitForLoopEnd(std::chrono::seconds(30)));

    // Six frames fill four whole blocks of 31744 bytes (four frames and most of the fifth);
    // the fifth block never fills: it is not delivered, so the fifth frame never completes.
    EXPECT_EQ(device.cycles.load(), 4);
    EXPECT_EQ(board_status(*module).GetErrorCode(), 14);
    EXPECT_FALSE(board_status(*module).IsEndOfData());
    EXPECT_EQ(Count("KT7_0: reading ERROR (dwReturned = 0)"), 1);
    const SignalSource& source = *device.GetSource();
    EXPECT_EQ(source.GetBlockLength(), 31744u);
    EXPECT_EQ(source.GetBlockCount(), 25000000u / 31744u + 3u);
    EXPECT_EQ(source.GetRtMin(), 9u * 25616u);
    EXPECT_EQ(source.GetRtMax(), 2u * 9u * 25616u);

    // Set-up, start, and at the stop: stop, the channel configuration again, stop.
    EXPECT_EQ(board.CommandCodes(), (std::vector<uint8_t>{0x05, 0xDE, 0xDD, 0x05, 0xDD}));
    const auto start = board.CommandsWithCode(0xDE);
    EXPECT_EQ(hex(std::vector<uint8_t>(start[0].begin(), start[0].begin() + 5)), "deff040025");
    EXPECT_TRUE(std::all_of(start[0].begin() + 5, start[0].end(), [](uint8_t b) { return b == 0; }));

    ASSERT_EQ(channel0.size(), 4u * 8192u);
    const double step = 6900.0 / 4194304.0 * kFactor / sensitivity;
    for (std::size_t i = 0; i < channel0.size(); ++i) {
        double expected;
        std::memcpy(&expected, expectedBytes.data() + 8 * i, sizeof expected);
        ASSERT_NEAR(channel0[i], expected, step) << i;
    }
}

TEST_F(SignalSourceHwSetupTest, AStopSendsTheStopCommandAndRestoresTheChannelsOnlyInTheAnalyser) {
    struct Case {
        bool engine;
        int32_t multiplexerPort;
        std::vector<uint8_t> codes;
    };
    const Case cases[] = {{false, -1, {0x05, 0xDE, 0xDD, 0x05, 0xDD}},
                          {true, -1, {0x05, 0xDE, 0xDD}},
                          {false, 0, {0x05, 0xDE, 0xDD}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine ? "engine" : "analyser");
        usb_link::UsbSimulator::Instance().Clear();
        UnloadFtdiDriver();
        Board& board = Plug();
        board.SetStream(std::vector<uint8_t>(40000, 0));
        set_engine_build(c.engine);
        multiplexer_settings().port.port = c.multiplexerPort;
        std::unique_ptr<SignalSourceHw> source = Connected();
        ASSERT_TRUE(source->Setup());
        ASSERT_TRUE(source->StartTransfer(0));
        EXPECT_EQ(TakeBlocks(*source, 5).size(), 31744u);  // then the board stalls
        EXPECT_EQ(board.Device()->Settings().latency_ms, 2);
        source->Disconnect();
        EXPECT_EQ(board.CommandCodes(), c.codes);
        if (c.codes.size() == 5) {
            // Every input asks for supply: all four with their supply bits.
            EXPECT_EQ(board.CommandsWithCode(0x05)[1][4], 0xFF);
        }
    }
}

TEST_F(SignalSourceHwTest, TheUnlockPacketNeverReachesTheLog) {
    Plug();
    WriteAccessCode();
    SignalSourceHw source;
    SignalSourceHw::FlashBlock block{};
    ASSERT_TRUE(source.ReadFlash(block));
    EXPECT_EQ(Count("KT7_0: unlock sent"), 1);
    for (const std::string& line : ProgramMessages()) {
        EXPECT_EQ(line.find("ae ff 0a"), std::string::npos) << line;
        EXPECT_EQ(line.find("01 23 45 67"), std::string::npos) << line;
    }
    // The other commands are still dumped.
    const auto sent = Starting("KT7_0: send command OK");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("fd ff 05 10 00"), std::string::npos) << sent[0];
}

TEST_F(SignalSourceHwSetupTest, TheStartUpQueryCountsTheFittedChannelsOfEveryAnsweringBoard) {
    // Without the driver nothing is asked.
    EXPECT_EQ(query_board_channel_count(instrument, 4), 4);
    EXPECT_TRUE(Starting("KT7_0: set channels").empty());

    instrument.InitCnt(1, 3);  // boards 0 and 1 answer, board 2 is not there
    Board zero("KT7");
    Board one("KT7_1");
    zero.SetSetupAnswer({1.1f, 0.9f, 1.0f, 0.0f, 1, 1}, 0x1B, 0);
    one.SetSetupAnswer({1.0f, 1.0f, 1.0f, 1.0f, 1, 1}, 0x1B, 0);
    LoadFtdiDriver({FtdiBackend::Simulator});
    EXPECT_EQ(query_board_channel_count(instrument, 4), 3);
    EXPECT_EQ(zero.CommandCodes(), (std::vector<uint8_t>{0x05, 0xDD}));
    EXPECT_EQ(one.CommandCodes(), (std::vector<uint8_t>{0x05, 0xDD}));
    EXPECT_EQ(Count("KT7_1: set moduls channels OK"), 1);
    EXPECT_EQ(Count("KT7_2: set channels not connect"), 1);
    EXPECT_FALSE(zero.Device()->IsOpen());
}

}  // namespace
