/*
 * Checks wrappers around operating system services: error texts, power management, socket peers,
 * free file names and a disc directory. The tests share one fixture whose Log() collects the
 * messages that the called code emits, so a test can require a result together with its log lines,
 * or an empty log. Hooks and the current directory outlive a single test, so a test that swaps one
 * puts the previous value back.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "capture_hooks.h"
#include "platform/last_error.h"
#include "system/instrument_disc.h"
#include "system/power_management.h"
#include "system/socket_peer.h"
#include "system/system_error_texts.h"
#include "system/utils_error.h"
#include "test_files.h"

namespace {

using test::TempDir;
namespace fs = std::filesystem;

class SystemServices : public test::CaptureHooks {};

TEST_F(SystemServices, SystemErrorTexts) {
    EXPECT_EQ(utils::system_error_text(ENOENT), L"No such file or directory");
    EXPECT_EQ(utils::system_error_text(ENOSPC), L"No space left on device");
    EXPECT_EQ(utils::system_error_text(100000), L"");
    EXPECT_EQ(utils::system_error_text(0xFFFFFFFFu), L"");

    // The stored error and errno get different codes on purpose: the text must come from EACCES
    // (13), which shows that the stored error wins over errno.
    platform::set_last_error(EACCES, false);
    errno = ENOENT;
    EXPECT_EQ(utils::last_error_text(), L"Permission denied");
    EXPECT_EQ(utils::describe_last_error(L""), L"GetLastError / err code 13 / Permission denied");
    EXPECT_EQ(utils::describe_last_error(L"open"), L"open / err code 13 / Permission denied");
    platform::clear_last_error();
}

// Function-level storage lets the display hook in the next test record its calls without capturing
// anything.
std::vector<bool>& display_calls() {
    static std::vector<bool> calls;
    return calls;
}

TEST_F(SystemServices, PowerManagement) {
    SystemPowerManagement& power = system_power_management();
    EXPECT_TRUE(power.Init());
    struct utsname name {};
    ASSERT_EQ(::uname(&name), 0);
    int major = 0;
    int minor = 0;
    // Only the first two numbers of the release count: "5.15.0-x" gives 5 and 15, the pair
    // expected in the second log line.
    std::sscanf(name.release, "%d.%d", &major, &minor);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"Initializing power management",
                                                L"Kernel version: " + std::to_wstring(major) +
                                                    L"." + std::to_wstring(minor)}));

    Log().clear();
    EXPECT_FALSE(power.IsAvailable());
    // While brightness control is unavailable, both directions overwrite the argument with 100,
    // whatever it held (37 and 55 here), and log nothing.
    int value = 37;
    power.BrightnessUp(value);
    EXPECT_EQ(value, 100);
    value = 55;
    power.BrightnessDown(value);
    EXPECT_EQ(value, 100);
    EXPECT_TRUE(Log().empty());

    // Without a display hook nothing happens; with one the calls reach it.
    power.KeepDisplayOn();
    display_calls().clear();
    DisplayKeepOnHook previous =
        SystemPowerManagement::SetDisplayHook([](bool on) { display_calls().push_back(on); });
    power.KeepDisplayOn();
    power.AllowDisplayOff();
    SystemPowerManagement::SetDisplayHook(previous);
    EXPECT_EQ(display_calls(), (std::vector<bool>{true, false}));
}

TEST_F(SystemServices, PeerIpTextOverLoopback) {
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    // The port stays zero, so the kernel picks a free one at bind; getsockname then writes it back
    // into address, and connect needs it there.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The backlog lets connect complete before accept is called, so one thread can play both ends.
    ASSERT_EQ(::listen(server, 1), 0);
    socklen_t size = sizeof address;
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const int accepted = ::accept(server, nullptr, nullptr);
    ASSERT_GE(accepted, 0);

    EXPECT_EQ(utils::peer_ip_text(accepted), L"127.0.0.1");
    EXPECT_EQ(utils::peer_ip_text(client), L"127.0.0.1");
    EXPECT_TRUE(Log().empty());
    // A listening socket has no peer: the failure is logged and the text is "???".
    EXPECT_EQ(utils::peer_ip_text(server), L"???");
    ASSERT_EQ(Log().size(), 1u);
    // rfind with position 0 is a prefix test; the hexadecimal code after "0x" is left open.
    EXPECT_EQ(Log()[0].rfind(L"Error while getting socket ip address / 0x", 0), 0u);
    ::close(accepted);
    ::close(client);
    ::close(server);
}

TEST_F(SystemServices, UniqueFileNames) {
    TempDir dir;
    const std::wstring directory = dir.Wide("");
    std::wstring base = L"Report";
    utils::unique_file_name(directory, base, L".png");
    EXPECT_EQ(base, L"Report");

    test::write_bytes(dir / "Report.png", "");
    test::write_bytes(dir / "Report_(01).png", "");
    utils::unique_file_name(directory, base, L".png");
    EXPECT_EQ(base, L"Report_(02)");

    // Together with the two files above, every two-digit suffix is now taken, so the counter must
    // grow to three digits: _(100).
    for (int i = 2; i <= 99; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Report_(%02d).png", i);
        test::write_bytes(dir / name, "");
    }
    // base is both input and output and now holds "Report_(02)", so it has to be reset before the
    // next search.
    base = L"Report";
    utils::unique_file_name(directory, base, L".png");
    EXPECT_EQ(base, L"Report_(100)");
    EXPECT_TRUE(Log().empty());
}

TEST_F(SystemServices, UniqueFileNameWithoutDirectoryUsesTheCurrentOne) {
    TempDir dir;
    const fs::path previous = fs::current_path();
    // The current directory belongs to the whole process; it is restored before the expectation,
    // so a failed check can't leave it changed.
    fs::current_path(dir.path());
    test::write_bytes(dir / "x.txt", "");
    std::wstring base = L"x";
    utils::unique_file_name(L"", base, L".txt");
    fs::current_path(previous);
    EXPECT_EQ(base, L"x_(01)");
}

std::wstring& disc_root() {
    static std::wstring root;
    return root;
}

TEST_F(SystemServices, InstrumentDiscDirectory) {
    InstrumentDiscWait previous = set_instrument_disc_wait([] { return disc_root(); });
    disc_root() = L"/media/disc";
    std::wstring name = L"images";
    utils::instrument_disc_dir(name);
    EXPECT_EQ(name, L"/media/disc/images");

    disc_root().clear();
    // name goes in as a subdirectory and comes out as the full path; when no disc root is found,
    // it ends up empty and an exception is thrown.
    name = L"images";
    try {
        utils::instrument_disc_dir(name);
        ADD_FAILURE() << "nothing thrown";
    } catch (const utils::UtilsError& error) {
        EXPECT_EQ(error.First(), L"KT9_DISC not found");
    }
    set_instrument_disc_wait(previous);
    EXPECT_EQ(name, L"");
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"KT7_DISC not found"}));
}

}  // namespace
