#pragma once
// Turns device input into window messages: key routing and key data, the layer's own
// auto-repeat, double clicks and pointer routing. Part of the event loop (UI thread).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/display_backend.h"
#include "platform/ui/message.h"

namespace ui {

class EventLoop;
class KeyState;

class InputRouter {
  public:
    static constexpr int kDoubleClickMs = 500;
    static constexpr int kDoubleClickDistance = 4;
    static constexpr int kDefaultRepeatDelayMs = 500;
    static constexpr int kDefaultRepeatRateMs = 30;

    void SetRepeat(int delay_ms, int rate_ms);

    // Auto-repeat follows the last key that went down, until it goes up.
    void StartRepeat(const DeviceEvent& key_down);
    void StopRepeat(uint32_t key);
    void StopRepeat() { repeat_active_ = false; }
    std::optional<int64_t> RepeatDeadline() const;
    // The repeat due at now, when there is one (a late repeat comes once).
    bool TakeDueRepeat(int64_t now_ms, const KeyState& keys, DeviceEvent& out);

    // The messages a device event becomes, addressed to their windows (nothing for input
    // that no window may receive).
    void Route(EventLoop& loop, const DeviceEvent& event, std::vector<Message>& out);
    // Where an event would go and as what, without changing any state (for peeking).
    bool Preview(EventLoop& loop, const DeviceEvent& event, WindowHandle& target,
                 uint32_t& message) const;

  private:
    WindowHandle KeyTarget(EventLoop& loop, bool& has_focus) const;
    WindowHandle PointerTarget(EventLoop& loop, gfx::Point screen) const;
    bool IsDoubleClick(WindowHandle target, const DeviceEvent& press) const;

    int repeat_delay_ms_ = kDefaultRepeatDelayMs;
    int repeat_rate_ms_ = kDefaultRepeatRateMs;
    bool repeat_active_ = false;
    DeviceEvent repeat_event_;
    int64_t next_repeat_ms_ = 0;

    // The last press that counts towards a double click.
    bool last_press_valid_ = false;
    WindowHandle last_press_window_ = 0;
    gfx::Point last_press_point_;
    int64_t last_press_ms_ = 0;
};

}  // namespace ui
