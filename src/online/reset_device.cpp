/*
 * Supplies the supervision loop with its reset device: the one a registered creator makes, or else
 * an adapter that forwards its calls to a Resetator it owns. The creator sits in a single
 * process-wide slot guarded by a mutex.
 */
#include "online/reset_device.h"

#include <mutex>
#include <utility>

#include "online/resetator.h"

namespace online {
namespace {

// The Resetator as the supervision loop's reset device.
class ResetatorDevice final : public ResetDevice {
  public:
    explicit ResetatorDevice(const std::wstring& name) : device(name) {}

    bool IsConfigured() const override { return device.IsConfigured(); }
    bool EnableWatchdog() override { return device.EnableWatchdog(); }
    bool DisableWatchdog() override { return device.DisableWatchdog(); }
    bool Ready(bool log) override { return device.Ready(log); }
    std::string GetAnswer() const override { return device.GetAnswer(); }
    int32_t GetState() const override {
        int32_t state = 0;
        int32_t code = 0;
        device.GetState(state, code);
        return state;
    }
    void Release() override { device.Release(); }

  private:
    Resetator device;
};

struct Hooks {
    std::mutex lock;
    ResetDeviceCreator creator;
};

// Built on first use, so the slot is ready however early a creator is registered.
Hooks& hooks() {
    static Hooks h;
    return h;
}

}  // namespace

void set_reset_device_creator(ResetDeviceCreator creator) {
    std::lock_guard<std::mutex> hold(hooks().lock);
    hooks().creator = std::move(creator);
}

std::unique_ptr<ResetDevice> create_reset_device(const std::wstring& name) {
    ResetDeviceCreator creator;
    {
        std::lock_guard<std::mutex> hold(hooks().lock);
        // The creator is copied under the lock and called after it is released, so a creator that
        // registers another one does not deadlock.
        creator = hooks().creator;
    }
    if (creator)
        return creator(name);
    return std::make_unique<ResetatorDevice>(name);
}

}  // namespace online
