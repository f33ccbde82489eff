// The simulator behind the adapter's entry points: in-memory devices with an input queue
// and a responder, read time-outs on the manual clock, forced failures, unplugging.

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/usb_link/d2xx_adapter.h"
#include "platform/usb_link/usb_simulator.h"

namespace {

using usb_link::D2xxOp;
using usb_link::UsbSimulator;

// Each test gets an installed adapter over the shared simulator and a manual clock that replaces
// the platform clock. The member order matters: clock_ must exist before scope_ takes it. The
// simulator is a singleton, so the destructor removes the adapter first and then clears the
// devices, or they would leak into the next test.
class UsbSimulatorTest : public ::testing::Test {
  protected:
    UsbSimulatorTest() : scope_(clock_), api_(usb_link::install_d2xx_adapter(UsbSimulator::Instance().Bus())) {}
    ~UsbSimulatorTest() override {
        usb_link::remove_d2xx_adapter();
        UsbSimulator::Instance().Clear();
    }

    // Opens by description, which the entry point takes as a non-const pointer. A failed open is
    // recorded but does not stop the test, because ASSERT_EQ cannot be used in a function that
    // returns a value.
    FT_HANDLE Open(const char* description) {
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(api_.FT_OpenEx(const_cast<char*>(description), FT_OPEN_BY_DESCRIPTION, &handle), FT_OK);
        return handle;
    }

    platform::ManualClock clock_;
    platform::ScopedClock scope_;
    const usb_link::D2xxEntryPoints& api_;
};

TEST_F(UsbSimulatorTest, TheResponderAnswersEveryWriteThroughTheInputQueue) {
    auto board = UsbSimulator::Instance().AddDevice("KT7", "S0");
    // The responder receives the bytes of one write, and what it returns waits as input for the
    // next read. The at(1) call throws if a write is shorter than two bytes.
    board->SetResponder([](const std::vector<uint8_t>& written) {
        std::vector<uint8_t> answer(62, 0);
        answer[1] = written.at(1);  // echo the command code
        return answer;
    });
    FT_HANDLE h = Open("KT7");
    EXPECT_TRUE(board->IsOpen());
    ASSERT_EQ(api_.FT_SetTimeouts(h, 1000, 1000), FT_OK);

    std::vector<uint8_t> command(62, 0);
    command[1] = 0x05;
    DWORD n = 0;
    ASSERT_EQ(api_.FT_Write(h, command.data(), 62, &n), FT_OK);
    EXPECT_EQ(n, 62u);
    EXPECT_EQ(board->Written(), command);

    // Filled with 0xFF so that the 0x05 checked below can only come from the read.
    std::vector<uint8_t> answer(62, 0xFF);
    const int64_t start = clock_.monotonic_ms();
    ASSERT_EQ(api_.FT_Read(h, answer.data(), 62, &n), FT_OK);
    EXPECT_EQ(n, 62u);
    EXPECT_EQ(answer[1], 0x05);
    EXPECT_EQ(clock_.monotonic_ms(), start);  // it was there: no waiting

    // Nothing more to read: the read time-out passes on the manual clock.
    ASSERT_EQ(api_.FT_Read(h, answer.data(), 62, &n), FT_OK);
    // A read that times out still returns FT_OK, so only the count of 0 tells it from a read with
    // data.
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(clock_.monotonic_ms() - start, 1000);

    // The settings the program made are visible to the test.
    ASSERT_EQ(api_.FT_SetBaudRate(h, 921600), FT_OK);
    ASSERT_EQ(api_.FT_SetLatencyTimer(h, 2), FT_OK);
    ASSERT_EQ(api_.FT_SetUSBParameters(h, 32768, 4096), FT_OK);
    // The read chunk is the first size given to FT_SetUSBParameters, and the time-out of 1000
    // comes from the FT_SetTimeouts call near the start.
    const usb_link::SimulatedSettings settings = board->Settings();
    EXPECT_EQ(settings.baud, 921600);
    EXPECT_EQ(settings.latency_ms, 2);
    EXPECT_EQ(settings.read_chunk_bytes, 32768u);
    EXPECT_EQ(settings.usb_read_timeout_ms, 1000);

    ASSERT_EQ(api_.FT_Close(h), FT_OK);
    EXPECT_FALSE(board->IsOpen());
}

TEST_F(UsbSimulatorTest, AForcedFailureHitsOnlyTheNextCallOfItsOperation) {
    auto board = UsbSimulator::Instance().AddDevice("KT7", "S0");
    UsbSimulator::Instance().FailNextCall(D2xxOp::OpenEx, FT_DEVICE_NOT_OPENED);
    FT_HANDLE h = nullptr;
    EXPECT_EQ(api_.FT_OpenEx(const_cast<char*>("KT7"), FT_OPEN_BY_DESCRIPTION, &h), FT_DEVICE_NOT_OPENED);
    EXPECT_FALSE(board->IsOpen());
    h = Open("KT7");

    UsbSimulator::Instance().FailNextCall(D2xxOp::Write, FT_IO_ERROR);
    uint8_t packet[4] = {1, 2, 3, 4};
    // Preset to 99 so that the 0 below proves the failed write set the count itself.
    DWORD n = 99;
    EXPECT_EQ(api_.FT_SetBaudRate(h, 9600), FT_OK);  // other operations are not affected
    EXPECT_EQ(api_.FT_Write(h, packet, 4, &n), FT_IO_ERROR);
    EXPECT_EQ(n, 0u);
    // A write that is forced to fail leaves no bytes in the device's record.
    EXPECT_TRUE(board->Written().empty());
    EXPECT_EQ(api_.FT_Write(h, packet, 4, &n), FT_OK);
    EXPECT_EQ(n, 4u);
}

TEST_F(UsbSimulatorTest, UnpluggingAndDoubleOpeningFailAsTheBusDoes) {
    auto board = UsbSimulator::Instance().AddDevice("KT7", "S0");
    FT_HANDLE h = Open("KT7");
    FT_HANDLE second = nullptr;
    EXPECT_EQ(api_.FT_OpenEx(const_cast<char*>("KT7"), FT_OPEN_BY_DESCRIPTION, &second), FT_DEVICE_NOT_OPENED);

    // Three bytes are waiting when the device goes, yet the read reports the missing device
    // instead of delivering them.
    board->QueueInput({1, 2, 3});
    board->Unplug();
    uint8_t buffer[8];
    DWORD n = 0;
    EXPECT_EQ(api_.FT_Read(h, buffer, 8, &n), FT_DEVICE_NOT_FOUND);
    DWORD count = 9;
    EXPECT_EQ(api_.FT_CreateDeviceInfoList(&count), FT_OK);
    EXPECT_EQ(count, 0u);
    // The handle outlives the device and can still be closed.
    EXPECT_EQ(api_.FT_Close(h), FT_OK);
}

TEST_F(UsbSimulatorTest, WithoutAnAdapterTheEntryPointsRefuse) {
    // The reference api_ stays usable after the removal, and its functions answer with an error.
    // The fixture's destructor removes the adapter a second time.
    usb_link::remove_d2xx_adapter();
    DWORD count = 7;
    EXPECT_EQ(api_.FT_CreateDeviceInfoList(&count), FT_INVALID_HANDLE);
    EXPECT_EQ(api_.FT_Close(reinterpret_cast<FT_HANDLE>(1)), FT_INVALID_HANDLE);
}

}  // namespace
