// The server's start and stop in the test process: the banner, the host's addresses, the
// stop lines, and the service control's notices and choice of stop.

#include "server/server_start.h"

#include <arpa/inet.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/service_manager.h"
#include "server/server_log.h"
#include "server/server_paths.h"
#include "server/service_control.h"
#include "server_log_fixture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Builds a socket address from its text form. A colon occurs in IPv6 texts but not in dotted IPv4
// ones, so it decides the family. sockaddr_storage is large enough and aligned for either, which
// is what allows the casts.
sockaddr_storage address_of(const char* text) {
    sockaddr_storage address{};
    if (std::string(text).find(':') == std::string::npos) {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        v4.sin_family = AF_INET;
        EXPECT_EQ(::inet_pton(AF_INET, text, &v4.sin_addr), 1);
    } else {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
        v6.sin6_family = AF_INET6;
        EXPECT_EQ(::inet_pton(AF_INET6, text, &v6.sin6_addr), 1);
    }
    return address;
}

// Resolves every name into the given addresses, or fails when there are none.
AddressResolver resolver_of(std::vector<sockaddr_storage> addresses, bool resolves = true) {
    // The list is captured by value because the resolver is kept and called after this function
    // has returned. It fills `out` even when it reports failure, so a test can show that the
    // addresses of a failed lookup are not used.
    return [addresses, resolves](const std::string&, std::vector<sockaddr_storage>& out) {
        out = addresses;
        return resolves;
    };
}

// Runs the server inside the test process, where the resolver, the notifier, the service mode and
// the power-off flag are shared state. Whatever a test changes here has to be put back in
// TearDown.
class ServerStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed address from the documentation range replaces the real lookup, so the tests
        // depend on neither the network nor the host. The old resolver is kept for TearDown.
        previousResolver_ = set_address_resolver(resolver_of({address_of("192.0.2.7")}));
        ClearRecentLogLines();
        set_power_off(false);
    }
    void TearDown() override {
        // The server has to stop before its hooks are reset. Without a running controller this
        // call does nothing and leaves the logs open, so they are closed separately.
        StopServer();
        close_server_logs();
        set_address_resolver(previousResolver_);
        set_service_mode(false);
        platform::set_service_notifier({});
        platform::set_system_state_query({});
        set_power_off(false);
        ClearRecentLogLines();
    }
    // The path only tells the server where its installation lies; no program file is created
    // there.
    void Start() { StartServer(ServerStart{dir_.Wide("Serfin"), {}}); }
    static std::vector<std::string> Messages() { return test::recent_messages(); }
    static bool Has(const std::string& message) { return test::recent_index(message) >= 0; }

    test::TempDir dir_;
    AddressResolver previousResolver_;
};

TEST_F(ServerStartTest, HostAddressesAreJoinedAndUnusableOnesSkipped) {
    // An address of a family other than IPv4 and IPv6 must be left out without a stray separator
    // and without ending the list, as the second case below shows.
    sockaddr_storage unknown_family{};
    unknown_family.ss_family = AF_UNIX;
    const struct {
        std::vector<sockaddr_storage> addresses;
        bool resolves;
        const char* text;
    } cases[] = {
        {{address_of("192.0.2.7"), address_of("2001:db8::7")}, true, "192.0.2.7 // 2001:db8::7"},
        {{unknown_family, address_of("192.0.2.8")}, true, "192.0.2.8"},
        {{}, true, ""},
        {{address_of("192.0.2.7")}, false, ""},
    };
    for (const auto& c : cases) {
        set_address_resolver(resolver_of(c.addresses, c.resolves));
        EXPECT_EQ(GetLocalIpAddresses(), c.text);
    }
}

TEST_F(ServerStartTest, StartWritesTheAddressLineOfItsResolver) {
    set_address_resolver(resolver_of({address_of("192.0.2.7"), address_of("2001:db8::7")}));
    Start();
    EXPECT_TRUE(Has("IP:192.0.2.7 // 2001:db8::7"));
    StopServer();
    ClearRecentLogLines();
    // A failed lookup does not stop the start; the line is still written, with nothing after
    // "IP:".
    set_address_resolver(resolver_of({}, false));
    Start();
    EXPECT_TRUE(Has("IP:"));
}

TEST_F(ServerStartTest, StartPreparesAFreshInstallation) {
    Start();
    EXPECT_TRUE(fs::is_directory(dir_ / "data/KT7log"));
    EXPECT_TRUE(fs::exists(dir_ / "data/KT7log/Serfin.log"));
    // Only a fault makes the crash report.
    EXPECT_FALSE(fs::exists(dir_ / "data/KT7log/Serfin.dmp"));
    const std::vector<std::string> m = Messages();
    // Guards the indexes up to 6. Messages 1 to 3 depend on the build and the host, so they are
    // not compared here.
    ASSERT_GE(m.size(), 7u);
    EXPECT_EQ(m[0], "===============");
    EXPECT_EQ(m[4], "Restart : not enabled");
    EXPECT_EQ(m[5], "CrashDump enabled...");
    EXPECT_EQ(m[6], "MinimalTimeDiffMSec to settime : 500");
}

// The engine's directories are found as the engine finds them: below "KT7.ini" [PATHS]
// workdir beside the program when it names one, else below the program directory; what ships
// with the program stays beside it.
TEST_F(ServerStartTest, PathsFollowTheEnginesWorkDirectory) {
    const std::string prog = (dir_ / "prog").string();
    const std::string work = (dir_ / "work").string();
    fs::create_directories(dir_ / "prog/Bin");
    // The order matters: KT7.ini is written in the second pass and would stay for any pass after
    // it.
    for (const bool withWorkDir : {false, true}) {
        SCOPED_TRACE(withWorkDir ? "workdir set" : "no KT7.ini");
        if (withWorkDir)
            test::write_bytes(dir_ / "prog/KT7.ini", "[PATHS]\r\nworkdir=" + work + "\r\n");
        // Only this root moves with `workdir`. The expected paths that start with `prog` are the
        // same in both passes.
        const std::string data = (withWorkDir ? work : prog) + "/data/";
        const ServerPaths p = build_server_paths(dir_.Wide("prog/Serfin"));
        EXPECT_EQ(p.program_dir, prog + "/");
        EXPECT_EQ(p.settings_file, prog + "/Serfin.ini");
        EXPECT_EQ(p.serial_number_file, prog + "/R5180_SN.TXT");
        EXPECT_EQ(p.engine_executable, prog + "/Bin/Mestro");
        EXPECT_EQ(p.server_log, data + "KT7log/Serfin.log");
        EXPECT_EQ(p.opc_log, data + "KT7log/R5180_OPC.log");
        EXPECT_EQ(p.crash_dump, data + "KT7log/Serfin.dmp");
        EXPECT_EQ(p.unit_script, data + "script.r51");
        EXPECT_EQ(p.tree_script, data + "script.ulmex");
        EXPECT_EQ(p.limits_file, data + "limits.json");
        EXPECT_EQ(p.queue_dir, data + "queue/");
        EXPECT_EQ(p.regulator_dir, prog + "/regulator/");
    }
}

TEST_F(ServerStartTest, StopServerWithoutAControllerWritesNothingAndKeepsTheLogs) {
    // The test opens the logs itself, so that a StopServer that closed them or wrote a line would
    // be noticed.
    open_server_logs((dir_ / "Serfin.log").string(), (dir_ / "R5180_OPC.log").string());
    StopServer();
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(server_logs_open());
}

TEST_F(ServerStartTest, StopLinesNameTheKindOfStopAndCloseTheLogs) {
    for (const bool powerOff : {false, true}) {
        Start();
        // Drops the start's lines, so that the comparison below covers the whole stop sequence and
        // nothing else.
        ClearRecentLogLines();
        set_power_off(powerOff);
        StopServer();
        // The recent list can still be read after the stop has closed the log files.
        EXPECT_EQ(Messages(),
                  (std::vector<std::string>{powerOff ? "Service stop rq - power off..."
                                                     : "Service stop rq - soft stop...",
                                            "Stop threads..", "threads stopped....",
                                            "Stop threads..", "Service stop", "==============="}));
        EXPECT_FALSE(server_logs_open());
        ClearRecentLogLines();
    }
}

TEST_F(ServerStartTest, VersionBannerHasTheFourNumbersOrSaysOnlyThatItRuns) {
    // The date is passed through as it comes, with the two spaces before a one-digit day.
    EXPECT_EQ(version_banner(BuildVersion{1, 2, 3, 4}, "Jan  5 2024", "10:11:12"),
              "Service v 1.2.3.4 build(Jan  5 2024 - 10:11:12)  is running...");
    EXPECT_EQ(version_banner(std::nullopt, "Jan  5 2024", "10:11:12"), "Service is running...");
}

TEST_F(ServerStartTest, TerminationSignalStopsAsShutdownOnlyWhileTheSystemStops) {
    std::vector<std::string> notices;
    // Records the notices instead of sending them, and returns true as for a delivered one.
    platform::set_service_notifier([&](const std::string& state) {
        notices.push_back(state);
        return true;
    });
    // The system state alone picks the kind of stop: "stopping" means power off, anything else, an
    // empty answer included, a soft stop. The service mode alone decides whether STOPPING=1 is
    // sent, so the third case powers off without a notice.
    const struct {
        bool service;
        const char* systemState;
        const char* stopLine;
        std::vector<std::string> notices;
    } cases[] = {
        {true, "stopping", "Service stop rq - power off...", {"STOPPING=1"}},
        {true, "running", "Service stop rq - soft stop...", {"STOPPING=1"}},
        {false, "stopping", "Service stop rq - power off...", {}},
        {true, "", "Service stop rq - soft stop...", {"STOPPING=1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.systemState);
        set_service_mode(c.service);
        // Must be set before the handler call, since the termination signal is turned into a
        // control by the state of the system at that moment.
        platform::set_system_state_query([&c] { return std::string(c.systemState); });
        notices.clear();
        Start();
        // True means that the control has stopped the server, so the next case can start a new
        // one.
        EXPECT_TRUE(ServiceCtrlHandler(static_cast<int32_t>(control_of_termination_signal())));
        EXPECT_TRUE(Has(c.stopLine));
        EXPECT_EQ(notices, c.notices);
        ClearRecentLogLines();
    }
}

TEST_F(ServerStartTest, OtherControlsKeepTheServerRunning) {
    Start();
    EXPECT_FALSE(ServiceCtrlHandler(static_cast<int32_t>(ServiceControl::Interrogate)));
    EXPECT_FALSE(ServiceCtrlHandler(static_cast<int32_t>(ServiceControl::Pause)));
    EXPECT_FALSE(ServiceCtrlHandler(static_cast<int32_t>(ServiceControl::Continue)));
    // A number that names no control is treated like the ones above: it returns false and the
    // server stays up.
    EXPECT_FALSE(ServiceCtrlHandler(99));
    // A stop closes the logs, so open logs show that none of the four calls has stopped the
    // server.
    EXPECT_TRUE(server_logs_open());
}

}  // namespace
