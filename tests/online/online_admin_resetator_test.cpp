// The supervision loop with the board reset device it makes itself (the Resetator of the
// main settings file), played by the pseudo-terminal board on the manual clock: the watchdog
// armed at the start, a ready signal a minute with its line in "rdy.log", given up after two
// failures, and the watchdog disarmed by a stop request of 1 only, or by every one with
// "always disable wd".

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "instrument/instrument_globals.h"
#include "online/online_admin.h"
#include "online/reset_device.h"
#include "online/unit_script.h"
#include "serial_board_fixture.h"
#include "server/segment_writer_py.h"
#include "system/app_paths.h"
#include "system/shared_memory_segment.h"

namespace {

namespace fs = std::filesystem;
using namespace online_test;

const char* const kSegments[] = {"R5100_WATCHDOG", "R5100_STOP_RQ", "R5100_GLOBAL"};

class NoSetup : public online::OnlineSetupSource {
  public:
    bool Load(std::vector<std::wstring>*, bool) override { return false; }
    const r6600::UnitScript& GetScript() const override { return script; }
    const r6600::UlmexTreeItem* GetUlmexTree() const override { return nullptr; }
    std::shared_ptr<const ItemNames> GetItemNames() const override { return nullptr; }
    r6600::UnitScript script;
};

class FixedSegmentAdminResetator : public SerialBoardTest {
  protected:
    std::string Settings() const override {
        return "[RESETATOR]\r\nport=" + std::to_string(kPort) + "\r\n";
    }
    void SetUp() override {
        SerialBoardTest::SetUp();
        for (const char* name : kSegments)
            test::remove_segment(name);
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/mestro"));
        logDir = fs::path(std::string(app_paths().log_dir.begin(), app_paths().log_dir.end()));
        fs::create_directories(logDir);
        online::set_reset_device_creator(nullptr);  // the Resetator
    }
    void TearDown() override {
        for (const char* name : kSegments)
            test::remove_segment(name);
        SerialBoardTest::TearDown();
    }

    fs::path logDir;
};

TEST_F(FixedSegmentAdminResetator, ArmedReadiedAndDisarmedByRequestOneOrEveryRequestWhenAsked) {
    struct Case {
        bool answersReady;
        uint8_t stop;
        std::size_t readies;
        const char* line;  // the start of each line of "rdy.log"
        bool alwaysDisableWd = false;
    } cases[] = {
        // Stopped by the third acknowledged ready signal.
        {true, 1, 3, "ACK;total memory load: "},
        // A silent device: two failed ready signals end its use; a stop before a power-off
        // leaves its watchdog armed.
        {false, 2, 2, "COM ERRORtotal memory load: "},
        // Unless "always disable wd" is on.
        {true, 2, 1, "ACK;total memory load: ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        SCOPED_TRACE(c.alwaysDisableWd);
        instrument_globals().alwaysDisableWd = c.alwaysDisableWd;
        fs::remove_all(logDir);
        fs::create_directories(logDir);
        test::remove_segment("R5100_STOP_RQ");
        SharedMemorySegment stopRequest("R5100_STOP_RQ");
        ASSERT_TRUE(stopRequest.Create(4));
        const uint8_t none[4] = {0, 0, 0, 0};
        ASSERT_TRUE(stopRequest.Write(none, 4));
        const uint8_t stop[4] = {c.stop, 0, 0, 0};
        peer.Clear();
        std::size_t readies = 0;
        peer.SetAnswer([&](const std::string& command) -> std::string {
            if (command != "RDY;")
                return "ACK;";
            if (!c.answersReady)
                return "";
            if (++readies == c.readies)
                stopRequest.Write(stop, 4);
            return "ACK;";
        });
        auto admin = std::make_unique<online::OnlineAdmin>(std::make_unique<NoSetup>());
        std::thread loop([&] { admin->MeasLoop(); });
        if (!c.answersReady) {
            // Three minutes after the second failure no third ready signal has come.
            ASSERT_TRUE(peer.WaitForCount("RDY;", 2));
            const int64_t until = clock.monotonic_ms() + 3 * online::OnlineAdmin::kResourcePeriodMs;
            ASSERT_TRUE(peer.WaitFor(
                [&](const std::vector<std::string>&) { return clock.monotonic_ms() > until; }));
            stopRequest.Write(stop, 4);
        }
        loop.join();
        admin.reset();

        const std::vector<std::string> texts = peer.Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), "WDT:0258;");
        EXPECT_EQ(static_cast<std::size_t>(std::count(texts.begin(), texts.end(), "RDY;")),
                  c.readies);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "WDT:F5A0;"),
                  c.stop == 1 || c.alwaysDisableWd ? 1 : 0);
        std::size_t lines = 0;
        for (const std::string& line : test::file_lines(logDir / "rdy_(1).log")) {
            EXPECT_EQ(test::message_of(line).rfind(c.line, 0), 0u) << line;
            ++lines;
        }
        EXPECT_EQ(lines, c.readies);
    }
    instrument_globals().alwaysDisableWd = false;
}

}  // namespace
