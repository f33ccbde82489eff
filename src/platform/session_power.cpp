#include "platform/session_power.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace platform {
namespace {

constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";

class LogindSessionPower final : public SessionPowerWatch {
  public:
    explicit LogindSessionPower(const char* who) : who_(who ? who : "program") {}
    ~LogindSessionPower() override { Stop(); }

    bool Start(Handlers handlers) override {
        if (bus_ != nullptr)
            return true;
        handlers_ = std::move(handlers);
        if (sd_bus_open_system(&bus_) < 0) {
            bus_ = nullptr;
            return false;
        }
        sleepLock_ = Inhibit("sleep", "block");
        shutdownDelay_ = Inhibit("shutdown", "delay");
        if (sd_bus_match_signal(bus_, nullptr, kService, kPath, kManager, "PrepareForSleep",
                                &LogindSessionPower::OnSleep, this) < 0 ||
            sd_bus_match_signal(bus_, nullptr, kService, kPath, kManager, "PrepareForShutdown",
                                &LogindSessionPower::OnShutdown, this) < 0) {
            Release();
            return false;
        }
        stop_ = false;
        thread_ = std::thread([this] { Run(); });
        return true;
    }

    void Stop() override {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        Release();
    }

  private:
    int Inhibit(const char* what, const char* mode) {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        int fd = -1;
        if (sd_bus_call_method(bus_, kService, kPath, kManager, "Inhibit", &error, &reply, "ssss",
                               what, who_.c_str(), "measurement in progress", mode) >= 0) {
            int received = -1;
            if (sd_bus_message_read(reply, "h", &received) >= 0 && received >= 0)
                fd = fcntl_dup(received);
        }
        sd_bus_message_unref(reply);
        sd_bus_error_free(&error);
        return fd;
    }

    // The message owns the descriptor it carries; keep a copy of our own.
    static int fcntl_dup(int fd) { return ::dup(fd); }

    void Release() {
        if (sleepLock_ >= 0)
            ::close(sleepLock_);
        if (shutdownDelay_ >= 0)
            ::close(shutdownDelay_);
        sleepLock_ = shutdownDelay_ = -1;
        if (bus_ != nullptr)
            sd_bus_flush_close_unref(bus_);
        bus_ = nullptr;
    }

    void Run() {
        while (!stop_) {
            const int r = sd_bus_process(bus_, nullptr);
            if (r < 0)
                break;
            if (r == 0)
                sd_bus_wait(bus_, 200000);  // us: lets Stop be seen
        }
    }

    static int OnSleep(sd_bus_message* m, void* self, sd_bus_error*) {
        int starting = 0;
        auto* watch = static_cast<LogindSessionPower*>(self);
        if (sd_bus_message_read(m, "b", &starting) >= 0 && watch->handlers_.prepareForSleep)
            watch->handlers_.prepareForSleep(starting != 0);
        return 0;
    }

    static int OnShutdown(sd_bus_message* m, void* self, sd_bus_error*) {
        int starting = 0;
        auto* watch = static_cast<LogindSessionPower*>(self);
        if (sd_bus_message_read(m, "b", &starting) >= 0 && starting != 0 &&
            watch->handlers_.prepareForShutdown)
            watch->handlers_.prepareForShutdown();
        return 0;
    }

    std::string who_;
    Handlers handlers_;
    sd_bus* bus_ = nullptr;
    int sleepLock_ = -1;
    int shutdownDelay_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

std::unique_ptr<SessionPowerWatch> make_logind_session_power(const char* who) {
    return std::make_unique<LogindSessionPower>(who);
}

}  // namespace platform
