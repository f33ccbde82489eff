// The termios port over a pseudo-terminal, and the COM table.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/serial_port/serial_port.h"
#include "support/pseudo_terminal.h"
#include "support/test_support.h"

namespace {

class SerialPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.ok());
        // The time-outs outlive a single port, so the old ones are kept for TearDown to put back.
        // Short ones keep the read that finds nothing from holding up the test.
        previous_ = serial_port::set_timeouts({200, 200});
    }
    void TearDown() override { serial_port::set_timeouts(previous_); }

    test::PseudoTerminal pty_;
    serial_port::Timeouts previous_;
};

TEST_F(SerialPortTest, ExchangesBytesInRawMode) {
    serial_port::SerialPort port;
    ASSERT_TRUE(port.Open(pty_.slave())) << port.Error();
    ASSERT_TRUE(port.GetState());
    ASSERT_TRUE(port.SetState(115200));
    ASSERT_TRUE(port.WriteBytes("TEMP;\n", 6));
    // Raw: the line feed is not turned into CR LF.
    EXPECT_EQ(pty_.Receive(2000, '\n'), "TEMP;\n");
    // A terminal in its usual input mode turns CR into LF and holds bytes back until a line ends.
    // Getting 'A' and then '\r' shows that neither happens.
    pty_.Send("A\r");
    uint8_t byte = 0;
    ASSERT_TRUE(port.ReadByte(byte));
    EXPECT_EQ(byte, 'A');
    ASSERT_TRUE(port.ReadByte(byte));
    EXPECT_EQ(byte, '\r');
    // Nothing more: a time-out leaves error 0.
    EXPECT_FALSE(port.ReadByte(byte));
    // The zero is how a caller tells a time-out from a failed read, as both return false.
    EXPECT_EQ(port.Error(), 0);
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(SerialPortTest, RefusesWhatIsNotAFreePortOrABaudWithoutConstant) {
    serial_port::SerialPort first;
    ASSERT_TRUE(first.Open(pty_.slave()));
    serial_port::SerialPort second;
    EXPECT_FALSE(second.Open(pty_.slave()));  // held exclusively
    EXPECT_NE(second.Error(), 0);

    ASSERT_TRUE(first.GetState());
    // termios has a constant for 115200 but none for 12345.
    EXPECT_FALSE(first.SetState(12345));
    EXPECT_EQ(first.Error(), EINVAL);

    test::TempDir dir;
    test::write_bytes(dir / "plain", "x");
    serial_port::SerialPort file;
    EXPECT_FALSE(file.Open((dir / "plain").string()));
    // A regular file can be opened, but terminal calls on it fail with ENOTTY.
    EXPECT_EQ(file.Error(), ENOTTY);
}

TEST(ComTable, MapsNumbersToNodesBelowDevOnly) {
    // Without a table the node is the COM number less one, so numbers below 1 have none.
    EXPECT_EQ(serial_port::com_device_path(1, L""), "/dev/ttyS0");
    EXPECT_EQ(serial_port::com_device_path(0, L""), "");
    EXPECT_EQ(serial_port::com_device_path(-1, L""), "");

    test::TempDir dir;
    // The lower-case com5 must match too. COM6 climbs out of /dev, COM7 lies outside it and COM8
    // is empty.
    test::write_bytes(dir / "KT7.cfg",
                      "[serial ports]\r\ncom5=/dev/serial/by-id/usb-FTDI-if00\r\n"
                      "COM6=/dev/../etc/passwd\r\nCOM7=/tmp/port\r\nCOM8=\r\n");
    const std::wstring cfg = dir.Wide("KT7.cfg");
    EXPECT_EQ(serial_port::com_device_path(5, cfg), "/dev/serial/by-id/usb-FTDI-if00");
    EXPECT_EQ(serial_port::com_device_path(6, cfg), "");
    EXPECT_EQ(serial_port::com_device_path(7, cfg), "");
    EXPECT_EQ(serial_port::com_device_path(8, cfg), "");
    // Only a number the table does not list falls back to the default; a listed but refused entry
    // gives an empty path.
    EXPECT_EQ(serial_port::com_device_path(9, cfg), "/dev/ttyS8");

    // In turn: no name after the slash, the directory itself, a relative path, a dot component, an
    // empty component, and a sibling that merely shares the prefix.
    for (const char* bad :
         {"/dev/", "/dev", "dev/ttyS0", "/dev/./ttyS0", "/dev//ttyS0", "/devx/ttyS0"})
        EXPECT_FALSE(serial_port::is_device_path_allowed(bad)) << bad;
}

}  // namespace
