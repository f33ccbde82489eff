// The serial packet link on a simulated USB serial converter that plays the calibration
// station, with the calibration engine on a demo module.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "acquisition/device/comm_dev.h"
#include "core/paths.h"
#include "acquisition/board/ftdi_api.h"
#include "engine/engine_test_util.h"
#include "engine/remote/kp_engine.h"
#include "engine/remote/kp_thread.h"
#include "platform/usb_link/usb_simulator.h"

namespace {

using engine_test::wait_until;
using namespace std::chrono_literals;

constexpr const char* kDescriptor = "USB Serial Converter";

class KpLinkTest : public engine_test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DemoModules(1, 1, "1000 50 1");
        // The simulator is one instance shared by all tests, so devices and planned failures of an
        // earlier test are removed first.
        usb_link::UsbSimulator::Instance().Clear();
        station_ = usb_link::UsbSimulator::Instance().AddDevice(kDescriptor, "S1");
        LoadFtdiDriver({FtdiBackend::Simulator});
        connection_.descriptor = kDescriptor;
        connection_.baud = 115200;
    }
    // The link holds the addresses of the device and the engine and therefore goes first. The
    // device is closed while the driver is still loaded.
    void TearDown() override {
        link_.reset();
        engine_.reset();
        device_.Close();
        UnloadFtdiDriver();
        usb_link::UsbSimulator::Instance().Clear();
        EngineTest::TearDown();
    }
    // Opens the converter and starts the link; false when opening reported an error.
    bool Connect() {
        // Every call builds a fresh engine and link, so a test can try to connect several times.
        // After a failed opening link_ stays in place and its error text can be read.
        engine_ = std::make_unique<KpEngine>();
        link_ = std::make_unique<KpThread>(&device_, engine_.get());
        if (!OpenKpConnection(device_, *link_, connection_, 500, 500))
            return false;
        return link_->Start();
    }
    // The station sends the bytes and waits for `replies` answers; the new bytes written.
    std::string Exchange(const std::string& request, int replies = 1) {
        // Written() returns everything since the device was added, so the old length marks where
        // the answers to this request begin.
        const std::size_t before = station_->Written().size();
        station_->QueueInput(std::vector<uint8_t>(request.begin(), request.end()));
        std::string answer;
        // The outcome of the wait is not used: after a timeout the caller gets whatever has
        // arrived, and its comparison shows the difference.
        wait_until(
            [&] {
                const std::vector<uint8_t> all = station_->Written();
                answer.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
                int n = 0;
                // Each answer ends with a semicolon, so counting them counts answers; "1:3;0;" is
                // two.
                for (char c : answer)
                    n += c == ';' ? 1 : 0;
                return n >= replies;
            },
            5000ms);
        return answer;
    }
    // Asks the engine and not the link, so the tests see what a packet really changed there.
    KpConfig EngineConfig() {
        KpConfig copy(0xFFFFFFFFu);
        KpResults results;
        engine_->GetState(copy, results);
        return copy;
    }

    std::shared_ptr<usb_link::SimulatedDevice> station_;
    KpConnection connection_;
    // Declared before link_, which keeps its address, so that it is destroyed after it.
    CommDevFtdi device_;
    std::unique_ptr<KpEngine> engine_;
    std::unique_ptr<KpThread> link_;
};

TEST_F(KpLinkTest, ExchangesWithTheStation) {
    ASSERT_TRUE(Connect());
    // The baud rate comes from the fixture's connection; the 8 bits are not set by the fixture.
    EXPECT_EQ(station_->Settings().baud, 115200);
    EXPECT_EQ(station_->Settings().bits, 8);

    struct Step {
        std::string request;
        int replies;
        std::string answer;
    };
    // The steps share one connection and run in order. "v;g;" puts two packets into one write and
    // expects both answers, in the order of the requests.
    const Step steps[] = {
        {"g;", 1, "0;"},
        {"q;", 1, "?;"},
        {"v;g;", 2, "1:3;0;"},
        {"n;", 1, "1;"},  // no brand configured: no name
        {"s:meas.board.fsc=65536,meas.board.icp=1;", 1, "1;"},
    };
    for (const Step& s : steps)
        EXPECT_EQ(Exchange(s.request, s.replies), s.answer) << s.request;
    KpConfig expected(0);
    expected.meas.board.fsc = 65536;
    expected.meas.board.icp = true;
    KpConfig held = EngineConfig();
    KeyValueLines a;
    KeyValueLines b;
    // Comparing the written records covers every field that WriteRecord puts out, so a field the
    // packet did not name must still have its default.
    WriteRecord(a, L"", L"=", held);
    WriteRecord(b, L"", L"=", expected);
    EXPECT_EQ(a, b);

    // A packet in two writes is one packet.
    station_->QueueInput({'s', ':', 'm', 'e', 'a', 's', '.', 'p', 'r', 'o', 'c', '.', 'm'});
    // Gives the link time to read the first part alone; without the pause both writes could arrive
    // as one.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(Exchange("easCnt=2;"), "1;");
    EXPECT_EQ(EngineConfig().meas.proc.measCnt, 2u);

    // The station cannot name files outside the data directory.
    EXPECT_EQ(Exchange("s:kt7.csvPath=../out.csv,meas.sensor.file=../x;"), "1;");
    // The answer is "1;" although the paths were not taken over, so just the configuration tells
    // whether a name was accepted.
    EXPECT_EQ(EngineConfig().kt7.csvPath, L"");
    EXPECT_EQ(EngineConfig().meas.sensor.file, L"");
    EXPECT_EQ(Exchange("s:kt7.exportCsv=1,kt7.csvPath=out.csv;"), "1;");
    EXPECT_TRUE(EngineConfig().kt7.exportCsv);
    // A plain name is stored joined to the data directory, not as it was sent.
    EXPECT_EQ(EngineConfig().kt7.csvPath, r6600::path_join(app_paths().data_dir, L"out.csv"));
    EXPECT_EQ(Exchange("s:kt7.csvPath=C:\\a.csv;"), "1;");
    // The absolute path is answered with "1;" as well and leaves the earlier value standing.
    EXPECT_EQ(EngineConfig().kt7.csvPath, r6600::path_join(app_paths().data_dir, L"out.csv"));
    test::write_bytes(Narrow(app_paths().data_dir) / "sens.txt", "0;0;1\n");
    EXPECT_EQ(Exchange("s:meas.sensor.file=sens.txt;"), "1;");
    EXPECT_EQ(EngineConfig().meas.sensor.file, r6600::path_join(app_paths().data_dir, L"sens.txt"));

    EXPECT_EQ(Exchange("X;"), "1;");
    EXPECT_TRUE(wait_until([&] { return engine_->IsRunning(); }, 5000ms));
    // Values arrive while the engine runs.
    std::string reply;
    EXPECT_TRUE(wait_until(
        [&] {
            // Each poll sends a new request. "1:0 " is the answer of a running engine without
            // values yet, so the wait goes on until the number after the colon is no longer zero.
            reply = Exchange("g;");
            return reply.rfind("1:", 0) == 0 && reply.rfind("1:0 ", 0) != 0;
        },
        20000ms))
        << reply;
    EXPECT_TRUE(engine_->GetMessage().empty());

    // One packet ends both sides: it is answered first, then the link and the engine loop stop.
    EXPECT_EQ(Exchange("x;"), "1;");
    EXPECT_TRUE(wait_until([&] { return !link_->IsRunning(); }, 5000ms));
    EXPECT_TRUE(wait_until([&] { return !engine_->IsLoopAlive(); }, 5000ms));
    // Still armed after a regular end, unlike after a failed opening.
    EXPECT_TRUE(link_->IsErrorArmed());
    EXPECT_TRUE(Logged("KpThread: end"));
}

TEST_F(KpLinkTest, LocalChangeEndsTheLink) {
    ASSERT_TRUE(Connect());
    EXPECT_EQ(Exchange("s:meas.proc.measCnt=3;"), "1;");
    // Starts from the configuration the engine holds, so that just the stamp and the count differ
    // from what the station set.
    KpConfig local = EngineConfig();
    local.timeStamp = NextStamp(local.timeStamp);
    local.meas.proc.measCnt = 9;
    engine_->SetConfiguration(local);
    // A request sent after the local change is still answered; the link ends after that.
    EXPECT_EQ(Exchange("g;"), "0;");
    EXPECT_TRUE(wait_until([&] { return !link_->IsRunning(); }, 5000ms));
    EXPECT_EQ(link_->GetErrorText(), L"Unexpected cfg");
}

TEST_F(KpLinkTest, EndlessPacketEndsTheLink) {
    ASSERT_TRUE(Connect());
    // No semicolon is among the bytes, so no packet is ever complete and the buffer keeps growing.
    station_->QueueInput(std::vector<uint8_t>(4096, 'a'));
    // The link must have had time to read the bytes, or the check below would pass without testing
    // the limit.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(link_->IsRunning());  // 4096 bytes are still a packet in the making
    station_->QueueInput({'a'});
    // Byte 4097 goes over the limit.
    EXPECT_TRUE(wait_until([&] { return !link_->IsRunning(); }, 5000ms));
    EXPECT_EQ(link_->GetErrorText(), L"Packet too long");
    EXPECT_TRUE(station_->Written().empty());
}

TEST_F(KpLinkTest, OpeningErrorsKeepTheLinkFromStarting) {
    struct Case {
        usb_link::D2xxOp op;
        std::wstring text;
    };
    const Case cases[] = {
        {usb_link::D2xxOp::OpenEx, L"Error open\nFT_IO_ERROR"},
        {usb_link::D2xxOp::SetTimeouts, L"Error set timeouts\nFT_IO_ERROR"},
        {usb_link::D2xxOp::SetDataCharacteristics, L"Error set data characteristics\nFT_IO_ERROR"},
        {usb_link::D2xxOp::SetBaudRate, L"Error set baud rate\nFT_IO_ERROR"},
    };
    for (const Case& c : cases) {
        // The failure hits one call of the named operation, so each case stops the opening at a
        // different step. The text expected is that step's message, a line break and the name of
        // the status.
        usb_link::UsbSimulator::Instance().FailNextCall(c.op, FT_IO_ERROR);
        EXPECT_FALSE(Connect());
        EXPECT_EQ(link_->GetErrorText(), c.text);
        EXPECT_FALSE(link_->IsErrorArmed());
        EXPECT_FALSE(link_->IsRunning());
        // In all cases but the first the device was already open when the step failed, so it is
        // closed before the next attempt.
        device_.Close();
    }
    // Removes the converter itself, so that opening fails because no device matches and not
    // through a planned error.
    usb_link::UsbSimulator::Instance().Clear();
    EXPECT_FALSE(Connect());
    EXPECT_EQ(link_->GetErrorText(), L"Error open\nFT_DEVICE_NOT_FOUND");
}

}  // namespace
