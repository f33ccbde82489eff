// COM ports over a pseudo-terminal (the test plays the board on the master side), the
// port pool, and the device restart over a fake device list.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "acquisition/device/devcon.h"
#include "acquisition/device/serial_com.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/device_restart/device_restart.h"
#include "platform/serial_port/serial_port.h"
#include "support/pseudo_terminal.h"
#include "system/program_log_fixture.h"
#include "system/settings_store.h"
#include "system/system_queries.h"
#include "system/utils_error.h"

namespace {

// The launcher is a free function and can't reach the fixture, so the count sits in a static that
// the fixture sets to 0 before each test.
std::atomic<int>& reboots() {
    static std::atomic<int> count{0};
    return count;
}

// Stands in for the real shutdown and runs nothing. A call counts when one argument is exactly
// "reboot"; other commands also get 0 back but leave the count alone.
int record_shutdown(const std::string&, const std::vector<std::string>& argv) {
    if (std::find(argv.begin(), argv.end(), "reboot") != argv.end())
        ++reboots();
    return 0;
}

bool contains(const std::vector<std::string>& lines, const std::string& piece) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(piece) != std::string::npos;
    });
}

// Wires COM5 to a pseudo-terminal through a settings file, and replaces the device restart and the
// shutdown launcher with recorders, so a restart or reboot asked for by the code is only noted.
class SerialComTest : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        test::ProgramLogTest::SetUp();
        ASSERT_TRUE(pty_.ok());
        // COM5 leads to the pseudo-terminal. COM6 and COM7 have entries too, but to paths that
        // PortsThatMustNotOpen expects to be refused.
        test::write_bytes(dir_ / "KT7.cfg", "[SERIAL PORTS]\r\nCOM5=" + pty_.slave() +
                                                "\r\nCOM6=/tmp/port\r\nCOM7=/dev/null\r\n");
        settings_store().Init(dir_.Wide("KT7.cfg"), dir_.Wide("profiles"));
        // Each of these setters hands back the value it replaces. TearDown puts them back in
        // reverse order, or the timeouts and a pointer to this fixture's restart_ would outlive
        // the test.
        previous_timeouts_ = serial_port::set_timeouts({300, 300});
        previous_launcher_ = utils::set_shutdown_launcher(&record_shutdown);
        previous_restart_ = device_restart::set_device_restart(&restart_);
        device_restart::SerialDevice com5;
        com5.node = pty_.slave();
        com5.port_name = "COM5";
        restart_.devices = {com5};
        reboots() = 0;
        init_serial_port_registry();
    }
    void TearDown() override {
        free_serial_port_registry();
        device_restart::set_device_restart(previous_restart_);
        utils::set_shutdown_launcher(previous_launcher_);
        serial_port::set_timeouts(previous_timeouts_);
        settings_store().Init(L"", L"");
        test::ProgramLogTest::TearDown();
    }
    static PortSettings Com(int32_t port) {
        PortSettings settings;
        settings.port = port;
        return settings;
    }
    // Answers the next command with the answer (nothing for an empty one) on a thread.
    std::thread Board(std::string answer) {
        // The thread takes one command and ends. It writes received_ with no lock, so a test has
        // to join it before reading that field. Destroying the std::thread without a join would
        // end the program.
        return std::thread([this, answer] {
            received_ = pty_.Receive();
            if (!answer.empty())
                pty_.Send(answer);
        });
    }

    test::PseudoTerminal pty_;
    std::string received_;
    device_restart::FakeDeviceRestart restart_;
    device_restart::DeviceRestart* previous_restart_ = nullptr;
    serial_port::Timeouts previous_timeouts_;
    utils::ShutdownLauncher previous_launcher_ = nullptr;
};

TEST_F(SerialComTest, AcknowledgedAndRefusedCommands) {
    // In these tests result 1 is success, 2 is no connection or no answer, and 3 is an answer that
    // isn't an acknowledgement. An errorCode of -1 in a row with result 3 means that the answer
    // carried no code.
    struct Case {
        std::string answer;
        bool ignoreErr1;
        bool ok;
        int32_t result;
        int32_t errorCode;
        bool stillHeld;
    };
    const Case cases[] = {
        {"ACK;", false, true, 1, -1, true},
        {"ERR:4;", false, false, 3, 4, true},  // code 4 keeps the port
        {"ERR:1;", true, true, 1, -1, true},   // ignored
        {"ERR:1;", false, false, 3, 1, false},
        {"NAK;", false, false, 3, -1, false},
        {"ABCDEFGHIJKLMNO", false, false, 3, -1, false},  // 15 bytes, no ";"
        {"", false, false, 2, -1, false},                 // silence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        SerialComUser user;
        user.SetName(L"BOARD", Com(5));
        ASSERT_TRUE(user.Reserve(false, true, false));
        std::thread board = Board(c.answer);
        EXPECT_EQ(user.SendCommandAck("SET;", 4, true, false, c.ignoreErr1), c.ok);
        board.join();
        EXPECT_EQ(received_, "SET;");  // one exchange
        EXPECT_EQ(user.GetResult(), c.result);
        if (c.result == 3) {
            EXPECT_EQ(user.GetErrorCode(), c.errorCode);
        }
        EXPECT_EQ(user.HoldsPort(), c.stillHeld);
        user.ReturnIf(false);
    }
    const auto lines = ProgramMessages();
    EXPECT_TRUE(
        contains(lines, "BOARD (COM5): Error while reading / cmd = SET; / reading timeout"));
    EXPECT_TRUE(contains(lines, "BOARD (COM5): UNEXPECTED ANSWER SET; -> NAK;"));
}

// The counterpart of the 15-byte row above: the same length is accepted when byte 15 is the
// semicolon, which GetAnswer returns with the rest.
TEST_F(SerialComTest, AnAnswerEndingAtTheFifteenthByteIsWhole) {
    SerialComUser user;
    user.SetName(L"BOARD", Com(5));
    ASSERT_TRUE(user.Reserve(false, true, false));
    std::thread board = Board("ABCDEFGHIJKLMN;");
    EXPECT_TRUE(user.SendCommand("TEMP;", 5, false));
    board.join();
    EXPECT_STREQ(user.GetAnswer(), "ABCDEFGHIJKLMN;");
    EXPECT_EQ(user.ResultText(), L"ok");
}

// The caller sees the same result for all three ports. Port -1 leaves no opening line in the log,
// whereas 6 and 7 each log an error from the opening.
TEST_F(SerialComTest, PortsThatMustNotOpen) {
    for (int32_t port : {-1, 6, 7}) {
        SerialComUser user;
        user.SetName(L"BOARD", Com(port));
        EXPECT_FALSE(user.Reserve(true, true, false)) << port;
        EXPECT_EQ(user.GetResult(), 2);
        EXPECT_EQ(user.ResultText(), L"connection error");
    }
    const auto lines = ProgramMessages();
    EXPECT_FALSE(contains(lines, "BOARD (COM-1): opening..."));
    EXPECT_TRUE(contains(lines, "BOARD (COM6): error while opening port"));
    EXPECT_TRUE(contains(lines, "BOARD (COM7): error while opening port"));
}

TEST_F(SerialComTest, ASecondUserGetsThePortSoonAfterItsRelease) {
    SerialComUser first;
    first.SetName(L"FIRST", Com(5));
    ASSERT_TRUE(first.Reserve(false, true, false));
    std::atomic<bool> released{false};
    std::chrono::steady_clock::time_point releasedAt;
    std::chrono::steady_clock::time_point gotAt;
    std::thread second([&] {
        SerialComUser user;
        user.SetName(L"SECOND", Com(5));
        EXPECT_TRUE(user.Reserve(false, true, false));
        gotAt = std::chrono::steady_clock::now();
        EXPECT_TRUE(released.load());
        user.ReturnIf(false);
    });
    // Long enough for the waiter to be refused and go through several 100 ms waits, yet far below
    // the six seconds after which the holder's port would be restarted.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    releasedAt = std::chrono::steady_clock::now();
    // Set before the release: the other way round, the second thread could get the port and still
    // load false.
    released = true;
    EXPECT_TRUE(first.ReturnIf(false));
    second.join();
    EXPECT_LT(gotAt - releasedAt, std::chrono::milliseconds(100 + 150));  // one retry step
    EXPECT_TRUE(restart_.reset_nodes.empty());
}

TEST_F(SerialComTest, AHolderBeyondSixSecondsGetsItsPortRestarted) {
    // Waiting advances this clock instead of sleeping, so six seconds pass at once and the whole
    // test can run on one thread, with nobody there to release the port.
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    SerialComUser first;
    first.SetName(L"FIRST", Com(5));
    ASSERT_TRUE(first.Reserve(false, true, false));
    SerialComUser second;
    second.SetName(L"SECOND", Com(5));
    EXPECT_FALSE(second.Reserve(false, true, false));  // each 100 ms wait moves the clock
    EXPECT_GE(clock.monotonic_ms(), 6000);
    // One reset in all. It doesn't take the port from its holder, so the second user still goes
    // away without it.
    EXPECT_EQ(restart_.reset_nodes, std::vector<std::string>{pty_.slave()});
    EXPECT_TRUE(first.HoldsPort());  // the holder keeps its open port
    const auto lines = ProgramMessages();
    EXPECT_TRUE(contains(lines, "FIRST (COM5): restarting port (access error SECOND (COM5))"));
    EXPECT_TRUE(contains(lines, "FIRST (COM5): port restarted"));
    EXPECT_EQ(reboots(), 0);
}

// Uses the pool directly to get at SerialCom::Restart. The reboot count tells the stages apart: 0
// after a good restart, 1 once an opening fails too long after it, 2 after a reset that fails.
TEST_F(SerialComTest, AFailedRestartOrLongFailingOpeningRebootsTheMachine) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    SerialPortPool& pool = *serial_port_pool();
    SerialCom* com = pool.Acquire(L"BOARD", Com(5), false, true, false);
    ASSERT_NE(com, nullptr);
    com->Restart(L"");
    EXPECT_EQ(com->GetState(), 2);
    EXPECT_EQ(reboots(), 0);
    ASSERT_TRUE(pool.Release(com, true));

    // The port is taken elsewhere: openings fail; past 5 s after the restart they reboot.
    serial_port::SerialPort other;
    ASSERT_TRUE(other.Open(pty_.slave()));
    // 4000 ms is inside the five-second limit, so the failed opening gives nullptr and no reboot;
    // 1500 ms more makes 5500, and the same failure asks for one. The log shows the two as elapsed
    // = 0 and elapsed = 1.
    clock.Advance(4000);
    EXPECT_EQ(pool.Acquire(L"BOARD", Com(5), false, true, false), nullptr);
    EXPECT_EQ(reboots(), 0);
    clock.Advance(1500);
    EXPECT_EQ(pool.Acquire(L"BOARD", Com(5), false, true, false), nullptr);
    EXPECT_EQ(reboots(), 1);
    other.Close();

    // Now the reset itself fails, and Restart asks for a reboot at once, with no waiting period.
    restart_.reset_error = EIO;
    com = pool.Acquire(L"BOARD", Com(5), false, true, false);
    ASSERT_NE(com, nullptr);
    com->Restart(L"test");
    EXPECT_EQ(reboots(), 2);
    pool.Release(com, true);
    const auto lines = ProgramMessages();
    EXPECT_TRUE(contains(lines, "BOARD: Couldn't open after restarting port (timeout elapsed = 0"));
    EXPECT_TRUE(contains(lines, "BOARD: Couldn't open after restarting port (timeout elapsed = 1"));
    EXPECT_TRUE(contains(lines, "BOARD: Error while reseting port"));
    EXPECT_TRUE(contains(lines, "Devcon::RestartCom Error: port = 5"));
}

// --- Devcon over a fake device list ------------------------------------------------------

device_restart::SerialDevice fake_device(const std::string& node, const std::string& portName,
                                         std::optional<std::string> friendly) {
    device_restart::SerialDevice device;
    device.node = node;
    device.port_name = portName;
    device.friendly_name = std::move(friendly);
    return device;
}

class DevconTest : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        test::ProgramLogTest::SetUp();
        previous_ = device_restart::set_device_restart(&fake_);
    }
    void TearDown() override {
        device_restart::set_device_restart(previous_);
        test::ProgramLogTest::TearDown();
    }
    // The outermost message of the restart's error, or "" when it succeeded.
    std::string Restart(int32_t port) {
        // Failures arrive as a UtilsError. Its messages are joined from the outermost inwards, so
        // the tests can compare a prefix; an exception of another type passes through and fails
        // the test.
        try {
            Devcon::RestartCom(port);
            return "";
        } catch (const utils::UtilsError& error) {
            return platform::to_utf8(error.Join(L" | "));
        }
    }

    device_restart::FakeDeviceRestart fake_;
    device_restart::DeviceRestart* previous_ = nullptr;
};

// Port 7 is found by its name in lower case. The device of port 9 has no port name, so it is found
// by the "(COM9)" in its friendly name. LPT1 and the empty name contain no COM; such a value
// brings a warning and the search goes on.
TEST_F(DevconTest, FindsThePortByNameOrFriendlyName) {
    fake_.devices = {fake_device("/dev/lp0", "LPT1", std::string("Printer Port (LPT1)")),
                     fake_device("/dev/ttyUSB0", "com7", std::string("FT232R (com7)")),
                     fake_device("/dev/ttyUSB1", "", std::string("CP2102 (COM9)"))};
    EXPECT_EQ(Restart(7), "");
    EXPECT_EQ(Restart(9), "");
    EXPECT_EQ(fake_.reset_nodes, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
    EXPECT_TRUE(contains(ProgramMessages(),
                         "Devcon::GetDeviceByComPort Warning: reg value doesn't contain COM"));
}

TEST_F(DevconTest, FailuresNameThePort) {
    // A device without a friendly name met first ends the second search.
    fake_.devices = {fake_device("/dev/ttyS0", "COM1", std::nullopt),
                     fake_device("/dev/ttyUSB1", "", std::string("CP2102 (COM9)"))};
    std::string error = Restart(9);
    // rfind with position 0 looks at the start alone, so a result of 0 means that the text begins
    // with the piece.
    EXPECT_EQ(
        error.rfind("Devcon::RestartCom Error: port = 9 | "
                    "Devcon::GetDeviceRegistryProperty Error: error while getting property 12",
                    0),
        0u)
        << error;
    // A refused reset.
    fake_.devices = {fake_device("/dev/ttyUSB1", "COM9", std::string("CP2102 (COM9)"))};
    // The device is found this time, so the second message comes from RestartDevice and not from
    // the search.
    fake_.reset_error = EACCES;
    error = Restart(9);
    EXPECT_EQ(error.rfind("Devcon::RestartCom Error: port = 9 | Devcon::RestartDevice Error", 0),
              0u)
        << error;
    fake_.devices.clear();
    error = Restart(3);
    EXPECT_NE(error.find("Devcon::GetDeviceBySubstring: device not found (substring = COM3))"),
              std::string::npos)
        << error;
}

}  // namespace
