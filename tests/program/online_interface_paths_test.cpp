// The online interface of the handheld: "use queue" of "online.cfg" above 1 gives the
// analyser's run the online interface (its queue, a cell for each measurement and the two
// data servers); 1, the default, and 0 give none.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/screen_modul_analyser.h"
#include "online/online_server.h"
#include "platform/tcp_stream.h"
#include "program/main_paths.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;

// The data servers on ports the system gives out, never the unit's own, while a row runs.
class EphemeralDataPorts {
  public:
    EphemeralDataPorts() : saved_(online::online_server_ports()) {
        online::online_server_ports().queue = "0";
        online::online_server_ports().actual = "0";
    }
    ~EphemeralDataPorts() { online::online_server_ports() = saved_; }
    EphemeralDataPorts(const EphemeralDataPorts&) = delete;
    EphemeralDataPorts& operator=(const EphemeralDataPorts&) = delete;

  private:
    online::OnlineServerPorts saved_;
};

// Whether a log line after the mark holds the text and, when given, the second text after it.
bool logged_since(const std::vector<std::wstring>& lines, size_t mark, const std::wstring& text,
                  const std::wstring& then = L"") {
    for (size_t i = mark; i < lines.size(); ++i) {
        const size_t at = lines[i].find(text);
        if (at != std::wstring::npos && lines[i].find(then, at + text.size()) != std::wstring::npos)
            return true;
    }
    return false;
}

// The analyser's graph page of "Demo", then one run of it; the log lines from its START on.
void measure_demo(ProgramWalker& w, size_t& mark) {
    ASSERT_TRUE(test::open_from_launcher(w, 1));
    ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // "Demo"
    ASSERT_TRUE(w.WaitFor(
        [](const ProgramView&) {
            auto* a = dynamic_cast<ScreenModulAnalyser*>(ProgramWalker::TopScreen());
            return a != nullptr && a->GraphPage() != nullptr;
        },
        "the page of Demo"));
    mark = w.LogMark();
    ASSERT_TRUE(w.Key(ui::vk_f(2)));  // START
    ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
}

void write_use_queue(const fs::path& work, const char* value) {
    test::write_bytes(work / "data/online.cfg", std::string("[Queue]\r\nuse queue=") + value + "\r\n");
}

// The analyser's "Demo" measured once with "use queue" set to the value (none: no file).
MainPath use_queue_row(const char* name, const char* useQueue, bool interface) {
    MainPath row;
    row.name = name;
    row.module = 0;
    row.prepare = [useQueue](const fs::path& work) {
        if (useQueue != nullptr)
            write_use_queue(work, useQueue);
    };
    row.run = [interface](ProgramWalker& w) {
        EphemeralDataPorts ports;
        size_t mark = 0;
        ASSERT_NO_FATAL_FAILURE(measure_demo(w, mark));
        const std::vector<std::wstring> lines = w.LogLines();
        EXPECT_EQ(logged_since(lines, mark, L"MeasEngine: registering OnlineInterface"), interface);
        EXPECT_EQ(logged_since(lines, mark, L"OnlineInterface: creating OnlineQueue"), interface);
        // The analyser's own measurements are published.
        EXPECT_EQ(logged_since(lines, mark, L"OnlineInterface: cell ", L" created"), interface);
        EXPECT_EQ(logged_since(lines, mark, L"OnlineServer (0): running"), interface);
        EXPECT_FALSE(logged_since(lines, mark, L"OnlineServer not created"));
        // The run's end ends the servers with it.
        EXPECT_EQ(logged_since(lines, mark, L"OnlineServer (0): destroyed"), interface);
    };
    return row;
}

const int kRows = test::add_main_paths({
    use_queue_row("AnalyserRunWithUseQueueTwoServesTheOnlineInterface", "2", true),
    use_queue_row("AnalyserRunWithTheDefaultUseQueueHasNoOnlineInterface", nullptr, false),
    use_queue_row("AnalyserRunWithUseQueueZeroHasNoOnlineInterface", "0", false),
    // A data port that another program holds leaves the run unserved; the run itself goes on
    // and ends (the handheld does not wait for the port as the online unit does).
    {"AnalyserRunMeasuresWhenADataPortIsTaken", 0, L"",
     [](ProgramWalker& w) {
         platform::TcpListener holder;
         ASSERT_TRUE(holder.Listen("127.0.0.1", 0));
         EphemeralDataPorts ports;
         online::online_server_ports().actual = std::to_string(holder.Port());
         size_t mark = 0;
         ASSERT_NO_FATAL_FAILURE(measure_demo(w, mark));
         const std::vector<std::wstring> lines = w.LogLines();
         EXPECT_TRUE(logged_since(lines, mark, L"OnlineInterface: cell ", L" created"));
         EXPECT_TRUE(logged_since(lines, mark, L"OnlineServer not created"));
         EXPECT_TRUE(w.View().running);
     },
     [](const fs::path& work) { write_use_queue(work, "2"); }},
});

}  // namespace
