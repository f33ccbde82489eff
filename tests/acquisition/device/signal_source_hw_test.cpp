#include "acquisition/device/signal_source_hw.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "device_test_fixture.h"
#include "engine/board/ftdi_api.h"
#include "platform/clock.h"
#include "support/simulated_kt7_board.h"

namespace {

using Board = test::SimulatedKt7Board;
namespace fs = std::filesystem;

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

    platform::ManualClock clock_;
    std::unique_ptr<Board> board_;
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

}  // namespace
