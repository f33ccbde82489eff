// The board count at start on the USB simulator: boards counted by their descriptions, the
// minimum from "num hw boards", the instrument marked as missing its hardware without boards.

#include "acquisition/device/board_discovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_test_fixture.h"
#include "acquisition/board/ftdi_api.h"
#include "platform/usb_link/usb_simulator.h"

namespace {

class BoardDiscoveryTest : public test::DeviceTest {
  protected:
    void SetUp() override {
        test::DeviceTest::SetUp();
        usb_link::UsbSimulator::Instance().Clear();
        instrument.hardwareMissing = false;
    }
    void TearDown() override {
        UnloadFtdiDriver();
        usb_link::UsbSimulator::Instance().Clear();
        test::DeviceTest::TearDown();
    }
    // The devices plugged in, then the driver loaded (it counts devices when it loads).
    void Plug(const std::vector<std::string>& descriptions) {
        int serial = 0;
        for (const std::string& description : descriptions)
            usb_link::UsbSimulator::Instance().AddDevice(description, "SIM" + std::to_string(serial++));
        LoadFtdiDriver({FtdiBackend::Simulator});
    }
    // The two InitCnt calls that the discovery made, as logged.
    std::vector<std::string> InitCntLines() const { return Starting("Instrument::InitCnt "); }
};

TEST_F(BoardDiscoveryTest, ModulesFollowTheUnbrokenRunOfBoardsAndTheMinimumFromTheSettings) {
    struct Case {
        std::vector<std::string> devices;
        int32_t numHwBoards;
        uint32_t modules;
        bool missing;
    };
    const Case cases[] = {
        {{}, -1, 1, true},                               // the driver finds nothing
        {{"KT7"}, -1, 1, false},                         // one board
        {{"KT7_2", "KT7", "KT7_1"}, -1, 3, false},       // three, in any order
        {{"KT7", "KT7_1", "KT7_2"}, 0, 3, false},        // 0 counts as 1
        {{"KT7", "KT7_2"}, -1, 1, false},                // board 2 after a gap is unusable
        {{"KT7_1", "KT7_2"}, -1, 1, true},               // without board 0 none is usable
        {{"KT7", "KT7", "USB Serial"}, -1, 1, false},    // a duplicate and another converter
        {{"KT7"}, 3, 3, false},                          // the setting above the boards found
        {{"KT7", "KT7_1", "KT7_2", "KT7_3"}, 2, 4, false},  // more found than the setting
        {{}, 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.devices.size() << " devices, num hw boards "
                                        << c.numHwBoards);
        Instrument inst;
        Plug(c.devices);
        discover_boards(inst, c.numHwBoards);
        EXPECT_EQ(inst.moduleCount, c.modules);
        EXPECT_EQ(inst.groupSize, c.modules);
        EXPECT_EQ(inst.hardwareMissing, c.missing);
        ASSERT_NE(inst.GetModule(c.modules - 1), nullptr);
        EXPECT_EQ(inst.GetModule(c.modules), nullptr);
        UnloadFtdiDriver();
        usb_link::UsbSimulator::Instance().Clear();
    }
}

TEST_F(BoardDiscoveryTest, InitCntTakesTheMinimumFirstThenTheCountFound) {
    Plug({"KT7", "KT7_1", "KT7_2"});
    Instrument inst;
    const std::size_t before = InitCntLines().size();  // the fixture's own instrument
    discover_boards(inst, 2);
    const std::vector<std::string> lines = InitCntLines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()), (std::vector<std::string>{"Instrument::InitCnt 2 2",
                                                        "Instrument::InitCnt 3 3"}));
    EXPECT_EQ(inst.GetModule(2)->index, 2u);
    EXPECT_EQ(inst.GetModule(2)->positionInGroup, 2u);
    EXPECT_EQ(inst.GetModule(2)->groupIndex, 0u);
}

TEST_F(BoardDiscoveryTest, WithoutTheDriverTheHardwareIsMissingAndOneModuleStays) {
    // A board is attached, but no back end is loaded to list it.
    usb_link::UsbSimulator::Instance().AddDevice("KT7", "SIM0");
    Instrument inst;
    discover_boards(inst, -1);
    EXPECT_TRUE(inst.hardwareMissing);
    EXPECT_EQ(inst.moduleCount, 1u);
}

TEST_F(BoardDiscoveryTest, AFailedDeviceListCountsNoBoardAndSaysWhy) {
    Plug({"KT7"});
    usb_link::UsbSimulator::Instance().FailNextCall(usb_link::D2xxOp::GetDeviceInfoList, FT_IO_ERROR);
    Instrument inst;
    inst.InitCnt(1, 1);
    discover_boards(inst, -1);
    EXPECT_TRUE(inst.hardwareMissing);
    EXPECT_EQ(inst.moduleCount, 1u);
    EXPECT_EQ(Count("Board discovery: device list failed: FT_IO_ERROR"), 1);
}

TEST_F(BoardDiscoveryTest, BoardsFoundLaterClearTheMissingMark) {
    Instrument inst;
    discover_boards(inst, -1);
    ASSERT_TRUE(inst.hardwareMissing);
    Plug({"KT7", "KT7_1"});
    discover_boards(inst, -1);
    EXPECT_FALSE(inst.hardwareMissing);
    EXPECT_EQ(inst.moduleCount, 2u);
}

TEST_F(BoardDiscoveryTest, AnOversizedSettingIsLimitedToTheBoardsThatCanBeOpened) {
    Plug({"KT7"});
    Instrument inst;
    discover_boards(inst, 2000000000);
    EXPECT_EQ(inst.moduleCount, 8u);
    EXPECT_FALSE(inst.hardwareMissing);
    EXPECT_EQ(Count("Board discovery: num hw boards 2000000000 above 8, 8 used"), 1);
}

}  // namespace
