#include "platform/service_manager.h"

#include <systemd/sd-bus.h>
#include <systemd/sd-daemon.h>

#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

bool notify_directly(const std::string& state) {
    return ::sd_notify(0, state.c_str()) > 0;
}

std::string ask_system_state() {
    sd_bus* bus = nullptr;
    if (::sd_bus_open_system(&bus) < 0)
        return {};
    sd_bus_error error = SD_BUS_ERROR_NULL;
    char* state = nullptr;
    std::string result;
    if (::sd_bus_get_property_string(bus, "org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                                     "org.freedesktop.systemd1.Manager", "SystemState", &error,
                                     &state) >= 0 &&
        state != nullptr)
        result = state;
    std::free(state);
    ::sd_bus_error_free(&error);
    ::sd_bus_flush_close_unref(bus);
    return result;
}

std::mutex g_lock;
ServiceNotifier g_notifier = notify_directly;
SystemStateQuery g_state_query = ask_system_state;

}  // namespace

bool started_by_service_manager() {
    const char* socket = std::getenv("NOTIFY_SOCKET");
    return socket != nullptr && *socket != '\0';
}

bool notify_service_manager(const std::string& state) {
    ServiceNotifier notifier;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        notifier = g_notifier;
    }
    return notifier(state);
}

std::string service_manager_system_state() {
    SystemStateQuery query;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        query = g_state_query;
    }
    return query();
}

ServiceNotifier set_service_notifier(ServiceNotifier notifier) {
    std::lock_guard<std::mutex> guard(g_lock);
    ServiceNotifier previous = std::move(g_notifier);
    g_notifier = notifier ? std::move(notifier) : ServiceNotifier(notify_directly);
    return previous;
}

SystemStateQuery set_system_state_query(SystemStateQuery query) {
    std::lock_guard<std::mutex> guard(g_lock);
    SystemStateQuery previous = std::move(g_state_query);
    g_state_query = query ? std::move(query) : SystemStateQuery(ask_system_state);
    return previous;
}

}  // namespace platform
