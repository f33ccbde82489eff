#include "platform/keyboard_leds.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/clock.h"

namespace platform {

namespace {

constexpr int kLeds[] = {LED_NUML, LED_CAPSL, LED_SCROLLL};
constexpr int kBits[] = {kLedNumLock, kLedCapsLock, kLedScrollLock};

bool bit_set(const unsigned char* bits, int index) {
    return (bits[index / 8] >> (index % 8)) & 1;
}

class EventDeviceLeds final : public KeyboardLeds {
  public:
    explicit EventDeviceLeds(int fd) : fd_(fd) {}
    ~EventDeviceLeds() override { ::close(fd_); }

    bool Read(int& mask) override {
        unsigned char bits[(LED_MAX + 7) / 8 + 1] = {};
        if (::ioctl(fd_, EVIOCGLED(sizeof bits), bits) < 0) {
            last_error_ = std::string("EVIOCGLED: ") + std::strerror(errno);
            return false;
        }
        int m = 0;
        for (int i = 0; i < 3; ++i)
            if (bit_set(bits, kLeds[i]))
                m |= kBits[i];
        mask = m;
        return true;
    }

    bool Toggle(int mask) override {
        int lit = 0;
        if (!Read(lit))
            return false;
        for (int i = 0; i < 3; ++i) {
            if ((mask & kBits[i]) == 0)
                continue;
            // One LED change and its report per key, as a key press would give.
            input_event events[2] = {};
            events[0].type = EV_LED;
            events[0].code = uint16_t(kLeds[i]);
            events[0].value = (lit & kBits[i]) ? 0 : 1;
            events[1].type = EV_SYN;
            events[1].code = SYN_REPORT;
            if (!WriteAll(events, sizeof events))
                return false;
        }
        return true;
    }

    std::string LastError() const override { return last_error_; }

  private:
    bool WriteAll(const void* data, size_t size) {
        ssize_t n;
        do
            n = ::write(fd_, data, size);
        while (n < 0 && errno == EINTR);
        if (n != ssize_t(size)) {
            last_error_ = n < 0 ? std::string("write: ") + std::strerror(errno) : "short write";
            return false;
        }
        return true;
    }

    int fd_;
    std::string last_error_;
};

}  // namespace

std::unique_ptr<KeyboardLeds> open_keyboard_leds(const std::string& path, std::string* why) {
    auto fail = [why](const std::string& text) -> std::unique_ptr<KeyboardLeds> {
        if (why != nullptr)
            *why = text;
        return nullptr;
    };
    // The setting names the device; it may only lead to an input device, whatever links
    // it passes through.
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    if (ec)
        return fail(path + ": " + ec.message());
    const std::string name = real.string();
    if (name.rfind("/dev/input/", 0) != 0)
        return fail(path + ": not a device under /dev/input");
    const int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return fail(path + ": " + std::strerror(errno));
    struct stat st {};
    unsigned char types[(EV_MAX + 7) / 8 + 1] = {};
    unsigned char leds[(LED_MAX + 7) / 8 + 1] = {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
    if (!ok) {
        ::close(fd);
        return fail(path + ": not a character device");
    }
    ok = ::ioctl(fd, EVIOCGBIT(0, sizeof types), types) >= 0 && bit_set(types, EV_LED) &&
         ::ioctl(fd, EVIOCGBIT(EV_LED, sizeof leds), leds) >= 0;
    for (int led : kLeds)
        ok = ok && bit_set(leds, led);
    if (!ok) {
        ::close(fd);
        return fail(path + ": no lock-key LEDs");
    }
    return std::make_unique<EventDeviceLeds>(fd);
}

bool FakeKeyboardLeds::Read(int& mask) {
    mask = lit_;
    return true;
}

bool FakeKeyboardLeds::Toggle(int mask) {
    if (fail_)
        return false;
    lit_ ^= mask & 7;
    writes_.push_back({mask, clock().monotonic_ms()});
    return true;
}

}  // namespace platform
