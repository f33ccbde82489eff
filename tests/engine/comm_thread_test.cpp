// The FTDI communication device and the link thread's error reporting, on the simulator.

#include <gtest/gtest.h>

#include <string>

#include "acquisition/device/comm_dev.h"
#include "acquisition/board/ftdi_api.h"
#include "engine/comm_thread.h"
#include "platform/usb_link/usb_simulator.h"

namespace {

class CommDevTest : public ::testing::Test {
  protected:
    void SetUp() override {
        usb_link::UsbSimulator::Instance().Clear();
        adapter_ = usb_link::UsbSimulator::Instance().AddDevice("REMOTE", "R1");
        LoadFtdiDriver({FtdiBackend::Simulator});
        ASSERT_TRUE(device_.Open("REMOTE"));
    }
    void TearDown() override {
        device_.Close();
        UnloadFtdiDriver();
        usb_link::UsbSimulator::Instance().Clear();
    }
    static void FailNext(usb_link::D2xxOp op, FT_STATUS status) {
        usb_link::UsbSimulator::Instance().FailNextCall(op, status);
    }

    std::shared_ptr<usb_link::SimulatedDevice> adapter_;
    CommDevFtdi device_;
};

TEST_F(CommDevTest, OpensByDescriptionAndMovesBytes) {
    EXPECT_TRUE(device_.SetTimeouts(100, 100));
    EXPECT_TRUE(device_.SetDataCharacteristics(FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE));
    EXPECT_TRUE(device_.SetBaudRate(57600));
    EXPECT_EQ(adapter_->Settings().baud, 57600);
    uint32_t count = 0;
    ASSERT_TRUE(device_.Write("AB", 2, count));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(adapter_->Written(), (std::vector<uint8_t>{'A', 'B'}));
    adapter_->QueueInput({'x', 'y'});
    char in[4] = {};
    ASSERT_TRUE(device_.Read(in, 2, count));
    EXPECT_EQ(std::string(in, count), "xy");

    CommDevFtdi missing;
    EXPECT_FALSE(missing.Open("NO SUCH ADAPTER"));
    EXPECT_EQ(missing.GetStatusText(), "FT_DEVICE_NOT_FOUND");
}

TEST_F(CommDevTest, AFailedCallIsStickyUntilTheNextOpen) {
    FailNext(usb_link::D2xxOp::Write, FT_IO_ERROR);
    uint32_t count = 0;
    EXPECT_FALSE(device_.Write("A", 1, count));
    // The pending read failure stays unused: the refused read never reached the driver.
    FailNext(usb_link::D2xxOp::Read, FT_OTHER_ERROR);
    char in[1];
    EXPECT_FALSE(device_.Read(in, 1, count));
    EXPECT_FALSE(device_.SetBaudRate(9600));
    EXPECT_EQ(device_.GetStatus(), FT_IO_ERROR);
    ASSERT_TRUE(device_.Open("REMOTE"));
    EXPECT_FALSE(device_.Read(in, 1, count));
    EXPECT_EQ(device_.GetStatusText(), "FT_OTHER_ERROR");
}

TEST_F(CommDevTest, ReportsKeepTheFirstErrorWithTheStatusName) {
    struct Case {
        FT_STATUS status;
        std::wstring stored;
    };
    for (const Case& c : {Case{FT_IO_ERROR, L"Error read\nFT_IO_ERROR"},
                          Case{25, L"Error read\nUnknown ftdi status"}}) {
        ASSERT_TRUE(device_.Open("REMOTE"));
        CommThread thread(&device_);
        EXPECT_TRUE(thread.IsErrorArmed());
        FailNext(usb_link::D2xxOp::Read, c.status);
        char in[1];
        uint32_t count = 0;
        EXPECT_FALSE(thread.Read(in, 1, count));
        EXPECT_FALSE(thread.IsErrorArmed());
        EXPECT_EQ(thread.GetErrorText(), c.stored);
        // A second report after the one arming changes nothing.
        EXPECT_FALSE(thread.WriteString("TEMP;"));
        EXPECT_EQ(thread.GetErrorText(), c.stored);
    }
}

// A device that takes fewer bytes than it was given, without a failing status.
class ShortWriteDevice final : public CommDev {
  public:
    int32_t GetStatus() const override { return 0; }
    std::string GetStatusText() const override { return "FT_OK"; }
    bool Open(const std::string& n) override {
        name = n;
        return true;
    }
    bool Close() override { return true; }
    bool Read(void*, uint32_t, uint32_t& read) override {
        read = 0;
        return true;
    }
    bool Write(const void*, uint32_t count, uint32_t& written) override {
        written = count / 2;
        return true;
    }
};

TEST(CommThread, AShortWriteIsAWriteTimeoutWithoutStatusLine) {
    ShortWriteDevice device;
    CommThread thread(&device);
    EXPECT_FALSE(thread.WriteString("ABCD"));
    EXPECT_EQ(thread.GetErrorText(), L"Error write timeout");
}

}  // namespace
