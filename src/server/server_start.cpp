/*
 * Brings the online server up in dependency order and takes it down again. StartServer derives the
 * paths from the program file, names the settings file, opens the logs, and creates the controller
 * last, so its threads start with all of that in place. The controller pointer is the state shared
 * by start, stop, pause and resume, and g_lock is held for the whole of each controller call. The
 * address resolver has a lock of its own, and the power-off flag is atomic, so neither waits for a
 * running stop.
 */
#include "server/server_start.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "core/filesystem.h"
#include "core/log_sink.h"
#include "platform/crash_report.h"
#include "platform/path_codec.h"
#include "server/server_log.h"
#include "server/server_paths.h"
#include "server/server_settings.h"
#include "system/app_paths.h"
#include "system/program_log.h"

namespace {

std::mutex g_lock;  // the controller's pointer
std::unique_ptr<CCmdServer> g_controller;
std::atomic<bool> g_power_off{false};

// Appends to addresses without clearing it. The null service leaves the ports at zero, and
// SOCK_STREAM keeps an address from being listed once per socket type.
bool resolve_directly(const std::string& host, std::vector<sockaddr_storage>& addresses) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* results = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &results) != 0)
        return false;
    for (const addrinfo* a = results; a != nullptr; a = a->ai_next) {
        // The size check keeps the copy below within sockaddr_storage; such an entry is dropped
        // and the rest still count.
        if (a->ai_addr == nullptr || a->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        sockaddr_storage address{};
        std::memcpy(&address, a->ai_addr, a->ai_addrlen);
        addresses.push_back(address);
    }
    ::freeaddrinfo(results);
    return true;
}

std::mutex g_resolver_lock;
AddressResolver g_resolver = resolve_directly;

// The host name as gethostname gives it into 128 bytes.
std::string host_name() {
    // The zeroed buffer and the size less one keep the last byte zero, so a name cut off at 127
    // characters is still terminated.
    char name[128] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

}  // namespace

void set_power_off(bool on) {
    g_power_off.store(on);
}

bool is_power_off() {
    return g_power_off.load();
}

AddressResolver set_address_resolver(AddressResolver resolver) {
    std::lock_guard<std::mutex> guard(g_resolver_lock);
    AddressResolver previous = std::move(g_resolver);
    // Calling an empty std::function throws, so an empty argument is replaced by the direct
    // resolver and g_resolver can be called at any time.
    g_resolver = resolver ? std::move(resolver) : AddressResolver(resolve_directly);
    return previous;
}

std::string GetLocalIpAddresses() {
    AddressResolver resolver;
    {
        // Only the copy is made under the lock. The lookup can take seconds, and a resolver that
        // itself calls set_address_resolver would otherwise deadlock.
        std::lock_guard<std::mutex> guard(g_resolver_lock);
        resolver = g_resolver;
    }
    std::vector<sockaddr_storage> addresses;
    std::string text;
    if (!resolver(host_name(), addresses))
        return text;
    for (const sockaddr_storage& address : addresses) {
        char buffer[INET6_ADDRSTRLEN] = {};
        const void* bytes = nullptr;
        if (address.ss_family == AF_INET)
            bytes = &reinterpret_cast<const sockaddr_in&>(address).sin_addr;
        else if (address.ss_family == AF_INET6)
            bytes = &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
        // Families other than IPv4 and IPv6 leave bytes null and are left out of the text.
        if (bytes == nullptr ||
            ::inet_ntop(address.ss_family, bytes, buffer, sizeof buffer) == nullptr)
            continue;
        if (!text.empty())
            text += " // ";
        text += buffer;
    }
    return text;
}

std::string version_banner(const std::optional<BuildVersion>& version, const char* date,
                           const char* time) {
    if (!version)
        return "Service is running...";
    return fmt::sprintf("Service v %d.%d.%d.%d build(%s - %s)  is running...", version->major,
                        version->minor, version->third, version->fourth, date, time);
}

void StartServer(const ServerStart& start) {
    const std::wstring programFile =
        start.programFile.empty() ? running_program_file() : start.programFile;
    set_server_paths(build_server_paths(programFile));
    const ServerPaths& paths = server_paths();
    // Has to come before the first settings reader below; until a file is named the readers give
    // the defaults.
    use_server_settings_file(platform::path_from_native(paths.settings_file));

    // A fresh installation logs from its first start; only when the directory cannot be
    // made are the lines dropped.
    if (!paths.log_dir.empty())
        (void)r6600::ensure_dir(platform::path_from_native(paths.log_dir));
    open_server_logs(paths.server_log, paths.opc_log);
    // The shared libraries write through the utility layer's sink; the program log would
    // take it over on its first use, so it is made first.
    (void)ProgramLog();
    utils::set_log_sink(&server_log_sink);

    ServerLog("===============");
    ServerLog("%s", version_banner(build_version(), __DATE__, __TIME__));
    ServerLog("IP:%s", GetLocalIpAddresses());
    ServerLog("HostName:%s", host_name());
    if (IsRestartEnabled())
        ServerLog("Restart : enabled - %d minutes", GetRestartMin());
    else
        ServerLog("Restart : not enabled");
    ServerLog("CrashDump enabled...");
    platform::install_crash_report({});
    platform::set_crash_report_file(paths.crash_dump);
    platform::set_crash_report_log(&write_crash_log_line);
    if (IsRestartOnConfig())
        ServerLog("RestartOnCfg enabled...");
    ServerLog("MinimalTimeDiffMSec to settime : %d", GetMinimalTimeDiffMSec());

    // Taken only now, so the preparation above runs without the lock.
    std::lock_guard<std::mutex> guard(g_lock);
    g_controller = std::make_unique<CCmdServer>(start.bodies);
    g_controller->Start();
}

void StopServer() {
    std::lock_guard<std::mutex> guard(g_lock);
    // A second stop finds the pointer already reset and ends here, before it writes to logs that
    // are closed.
    if (!g_controller)
        return;
    ServerLog(is_power_off() ? "Service stop rq - power off..." : "Service stop rq - soft stop...");
    // The threads are stopped before the controller is destroyed, and the logs close last because
    // the lines below still go through them.
    g_controller->Stop();
    ServerLog("threads stopped....");
    g_controller.reset();
    ServerLog("Service stop");
    ServerLog("===============");
    close_server_logs();
}

void PauseServer() {
    std::lock_guard<std::mutex> guard(g_lock);
    // The controller is kept, not reset, so ResumeServer can start the same object with the same
    // bodies; the logs stay open meanwhile.
    if (g_controller)
        g_controller->Stop();
}

void ResumeServer() {
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_controller)
        g_controller->Start();
}
