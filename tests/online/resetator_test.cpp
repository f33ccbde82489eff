// The board reset device over the pseudo-terminal board on the manual clock: its settings,
// the reset command, the 30 s between resets of one address, the computer restart after
// too many counted reopenings (through the recording shutdown launcher), the ready and
// watchdog acknowledgements and the disabled device.

#include <gtest/gtest.h>

#include "acquisition/device/device_hooks.h"
#include "instrument/port_settings.h"
#include "online/online_device_hooks.h"
#include "online/resetator.h"
#include "serial_board_fixture.h"
#include "system/ini_values.h"

namespace {

using namespace online_test;

class ResetatorTest : public SerialBoardTest {
  protected:
    // A device with the section's lines (CRLF joined by the caller) in a file of its own.
    Resetator Make(const std::string& section, const std::wstring& name = L"Resetator (test)") {
        const std::string file = "resetator" + std::to_string(++files) + ".cfg";
        test::write_bytes(dir_ / file, "[RESETATOR]\r\n" + section);
        return Resetator(name, dir_.Wide(file));
    }
    std::string Port() const { return "port=" + std::to_string(kPort) + "\r\n"; }

    int files = 0;
};

TEST_F(ResetatorTest, HoldTimeIsLimitedAndCarriedByTheReset) {
    struct Case {
        const char* hold;
        int32_t ms;
    };
    for (const Case& c :
         {Case{"hold[ms]=20000\r\n", 10000}, Case{"hold[ms]=-5\r\n", 0}, Case{"", 5000}}) {
        SCOPED_TRACE(c.hold);
        EXPECT_EQ(Make(c.hold).GetHoldTime(), c.ms);
    }
    Resetator device = Make(Port());
    EXPECT_TRUE(device.IsConfigured());
    ASSERT_TRUE(device.Reopen(true, false));
    EXPECT_TRUE(device.Reset(3));
    device.Release();
    EXPECT_EQ(peer.Texts(), std::vector<std::string>{"RST:3,1388;"});
    EXPECT_TRUE(Logged("Resetator (test) (COM5) reseting 3 ..."));
}

TEST_F(ResetatorTest, OneAddressIsNotResetTwiceWithinThirtySeconds) {
    Resetator device = Make(Port());
    ASSERT_TRUE(device.Reopen(false, false));
    EXPECT_TRUE(device.CanReset(13));
    EXPECT_TRUE(device.Reset(13));
    clock.Advance(10000);
    EXPECT_FALSE(device.CanReset(13));
    EXPECT_FALSE(device.Reset(13));
    EXPECT_EQ(CountLogged("Resetator: short time passed for addr 13 (10000 ms)"), 2);
    EXPECT_TRUE(device.CanReset(14));
    EXPECT_TRUE(device.Reset(14));
    clock.Advance(20000);
    EXPECT_TRUE(device.CanReset(13));
    // A marked failure counts as a reset.
    device.MarkReset(15);
    EXPECT_FALSE(device.CanReset(15));
    EXPECT_EQ(peer.Texts(), (std::vector<std::string>{"RST:13,1388;", "RST:14,1388;"}));
}

TEST_F(ResetatorTest, TooManyCountedReopensRestartTheComputer) {
    // The count is process-wide: bring it to its start with a device that may not restart.
    Resetator quiet = Make("enable system reset=0\r\n");
    Resetator restarting = Make("");
    for (int i = 0; i < 21 && !Logged("system restart disabled"); ++i)
        quiet.Reopen(false, true);
    ASSERT_TRUE(Logged("Too many resetator calls, system restart disabled"));

    for (int i = 1; i <= 20; ++i)
        EXPECT_FALSE(restarting.Reopen(false, true));  // no port: refused, but counted
    EXPECT_FALSE(Logged("Too many resetator calls -> system restart"));
    EXPECT_EQ(recorded_reboots().load(), 0);
    EXPECT_FALSE(restarting.Reopen(false, true));
    EXPECT_TRUE(Logged("Resetator counter: 21"));
    EXPECT_TRUE(Logged("Too many resetator calls -> system restart"));
    EXPECT_EQ(recorded_reboots().load(), 1);
    EXPECT_TRUE(Logged("Resetator: port is not configured"));

    // Disabled restarts only start the count again.
    for (int i = 1; i <= 21; ++i)
        quiet.Reopen(false, true);
    EXPECT_EQ(CountLogged("Too many resetator calls, system restart disabled"), 2);
    EXPECT_EQ(recorded_reboots().load(), 1);
    quiet.Reopen(false, true);
    const auto lines = ProgramMessages();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Resetator counter: 1");
}

TEST_F(ResetatorTest, ReadyTakesAnyAcknowledgementTheWatchdogOnlyAnExactOne) {
    Resetator device = Make(Port());
    peer.SetAnswer([](const std::string&) { return "ACK12;"; });
    EXPECT_TRUE(device.Ready(false));
    EXPECT_FALSE(device.EnableWatchdog());
    int32_t state = 0, code = 0;
    device.GetState(state, code);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(device.GetAnswer(), "ACK12;");
    peer.SetAnswer(BoardPeer::DefaultAnswer());
    EXPECT_TRUE(device.EnableWatchdog());
    EXPECT_TRUE(device.DisableWatchdog());
    EXPECT_EQ(peer.Texts(),
              (std::vector<std::string>{"RDY;", "WDT:0258;", "WDT:0258;", "WDT:F5A0;"}));
    EXPECT_TRUE(Logged("UNEXPECTED ANSWER WDT:0258; -> ACK12;"));
    EXPECT_FALSE(device.GetSerial().HoldsPort());  // every exchange gives the port back
}

TEST_F(ResetatorTest, DisabledDeviceSucceedsWithoutSending) {
    Resetator device = Make(Port() + "disable=on\r\n");
    EXPECT_TRUE(device.IsDisabled());
    EXPECT_FALSE(device.IsConfigured());
    EXPECT_EQ(device.GetSerial().GetSettings().port, -1);
    EXPECT_TRUE(device.Reopen(true, true));
    EXPECT_TRUE(device.Reset(21));
    EXPECT_TRUE(device.Reset(21));
    EXPECT_TRUE(device.CanReset(21));
    EXPECT_TRUE(device.Ready(true));
    EXPECT_TRUE(device.EnableWatchdog());
    EXPECT_TRUE(device.DisableWatchdog());
    device.Release();
    EXPECT_TRUE(peer.Texts().empty());
    EXPECT_FALSE(Logged("Resetator counter"));
}

TEST_F(ResetatorTest, DeviceHooksMakeTheBoardsOfTheSettings) {
    const MultiplexerSettings saved = multiplexer_settings();
    install_online_device_hooks();
    multiplexer_settings().port.port = 0;
    EXPECT_EQ(make_input_multiplexer(), nullptr);
    multiplexer_settings().port.port = kPort;
    EXPECT_NE(make_input_multiplexer(), nullptr);
    // No reset device, no resetter: its failed reopenings would count towards a restart.
    EXPECT_EQ(make_board_resetter(L"Resetator (board 0)"), nullptr);
    ASSERT_TRUE(ini_write_int(L"RESETATOR", L"port", kSecondPort, SettingsFile()));
    auto resetter = make_board_resetter(L"Resetator (board 0)");
    ASSERT_NE(resetter, nullptr);
    EXPECT_EQ(dynamic_cast<Resetator&>(*resetter).GetSerial().GetName(),
              L"Resetator (board 0) (COM6)");
    set_input_multiplexer_factory(nullptr);
    set_board_resetter_factory(nullptr);
    multiplexer_settings() = saved;
}

}  // namespace
