/*
 * Turns a device event into messages addressed to windows, and remembers two things between
 * events: the running auto-repeat and the last press that can begin a double click. Route picks a
 * target through KeyTarget or PointerTarget, then works out the message id and packs its
 * parameters; Preview uses the same helpers but leaves the state alone. StartRepeat arms a
 * deadline, and TakeDueRepeat later hands out a key-down in the form Route accepts. Modifier state
 * is read from the loop's KeyState, so what that table holds during the call shapes the result.
 */
#include "platform/ui/input_router.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/event_loop.h"
#include "platform/ui/key_state.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"

namespace ui {

void InputRouter::SetRepeat(int delay_ms, int rate_ms) {
    // At least 1 ms each: with a rate of 0 the next deadline could never move past now, and
    // TakeDueRepeat would report a repeat on every call.
    repeat_delay_ms_ = std::max(1, delay_ms);
    repeat_rate_ms_ = std::max(1, rate_ms);
}

void InputRouter::StartRepeat(const DeviceEvent& key_down) {
    repeat_active_ = true;
    // The whole event is kept, typed text included, so each repeat types again. A newer key-down
    // simply replaces it. With the default delay, a press at 1000 ms first repeats at 1500.
    repeat_event_ = key_down;
    repeat_event_.repeat = true;
    next_repeat_ms_ = key_down.time_ms + repeat_delay_ms_;
}

void InputRouter::StopRepeat(uint32_t key) {
    // Only the repeating key ends the repeat: with A held and then B, B repeats, and letting go of
    // A changes nothing.
    if (repeat_active_ && repeat_event_.key == key)
        repeat_active_ = false;
}

std::optional<int64_t> InputRouter::RepeatDeadline() const {
    if (!repeat_active_)
        return std::nullopt;
    return next_repeat_ms_;
}

bool InputRouter::TakeDueRepeat(int64_t now_ms, const KeyState& keys, DeviceEvent& out) {
    if (!repeat_active_ || now_ms < next_repeat_ms_)
        return false;
    // Ends a repeat whose key-up never reached StopRepeat, for instance after
    // KeyState::ReleaseAll. The table must therefore show the key as down for as long as it should
    // repeat.
    if (!keys.IsDown(repeat_event_.key)) {
        repeat_active_ = false;
        return false;
    }
    out = repeat_event_;
    out.time_ms = now_ms;
    // Alt is read afresh because Route also honours event.alt; a stale value would keep sending
    // WM_SYSKEYDOWN after Alt was let go.
    out.alt = keys.IsDown(VK_MENU);
    // Stepping from the old deadline keeps the rhythm: due at 1500, taken at 1510, next at 1530.
    // Taken at 1600, 1530 has already passed, so the next is 1630 and the missed ones are dropped.
    next_repeat_ms_ += repeat_rate_ms_;
    if (next_repeat_ms_ <= now_ms)
        next_repeat_ms_ = now_ms + repeat_rate_ms_;
    return true;
}

// Falls back to the active top-level window when nothing usable has the focus. Callers must look
// at has_focus as well as the handle, since it turns key and char messages into their SYS
// variants.
WindowHandle InputRouter::KeyTarget(EventLoop& loop, bool& has_focus) const {
    Window* focus = loop.GetFocus();
    if (focus && focus->CanTakeInput()) {
        has_focus = true;
        return focus->Handle();
    }
    has_focus = false;
    TopLevelWindow* top = loop.ActiveTopLevel();
    return top && top->CanTakeInput() ? top->Handle() : 0;
}

WindowHandle InputRouter::PointerTarget(EventLoop& loop, gfx::Point screen) const {
    // Capture wins wherever the pointer is, so a drag that leaves the window still sends it the
    // moves and the release.
    if (Window* capture = loop.GetCapture())
        return capture->Handle();
    Window* w = loop.WindowFromPoint(screen);
    return w ? w->Handle() : 0;
}

// Both limits are inclusive and the distance is checked per axis: after a press at (100, 100), one
// at (104, 96) within 500 ms counts, one at (105, 100) does not.
bool InputRouter::IsDoubleClick(WindowHandle target, const DeviceEvent& press) const {
    return last_press_valid_ && last_press_window_ == target &&
           press.time_ms - last_press_ms_ <= kDoubleClickMs &&
           std::abs(press.point.x - last_press_point_.x) <= kDoubleClickDistance &&
           std::abs(press.point.y - last_press_point_.y) <= kDoubleClickDistance;
}

// Returns false when no window would receive the event. The message may already be written by
// then, so use the outputs only on true.
bool InputRouter::Preview(EventLoop& loop, const DeviceEvent& event, WindowHandle& target,
                          uint32_t& message) const {
    using Kind = DeviceEvent::Kind;
    bool has_focus = false;
    switch (event.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp: {
            target = KeyTarget(loop, has_focus);
            const bool system =
                event.key == VK_F10 || event.alt || loop.Keys().IsDown(VK_MENU) || !has_focus;
            if (event.kind == Kind::KeyDown)
                message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
            else
                message = system ? WM_SYSKEYUP : WM_KEYUP;
            return target != 0;
        }
        case Kind::Text:
            target = KeyTarget(loop, has_focus);
            message = has_focus ? WM_CHAR : WM_SYSCHAR;
            return target != 0;
        case Kind::ButtonDown:
            target = PointerTarget(loop, event.point);
            // IsDoubleClick only reads the remembered press, so peeking does not use up the pair
            // that Route will judge later.
            message = IsDoubleClick(target, event) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
            return target != 0;
        case Kind::ButtonUp:
            target = PointerTarget(loop, event.point);
            message = WM_LBUTTONUP;
            return target != 0;
        case Kind::MouseMove:
            target = PointerTarget(loop, event.point);
            message = WM_MOUSEMOVE;
            return target != 0;
        case Kind::Wheel:
            target = PointerTarget(loop, event.point);
            message = WM_MOUSEWHEEL;
            return target != 0;
        case Kind::CloseRequest: {
            Window* w = event.window ? loop.FromHandle(event.window) : loop.ActiveTopLevel();
            target = w ? w->Handle() : 0;
            message = WM_CLOSE;
            return target != 0;
        }
        default:
            return false;
    }
}

void InputRouter::Route(EventLoop& loop, const DeviceEvent& event, std::vector<Message>& out) {
    using Kind = DeviceEvent::Kind;
    const KeyState& keys = loop.Keys();
    uint32_t modifiers = 0;
    if (keys.IsDown(VK_SHIFT))
        modifiers |= MK_SHIFT;
    if (keys.IsDown(VK_CONTROL))
        modifiers |= MK_CONTROL;

    switch (event.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp: {
            bool has_focus = false;
            const WindowHandle target = KeyTarget(loop, has_focus);
            if (!target)
                return;
            const bool down = event.kind == Kind::KeyDown;
            const bool alt = event.alt || keys.IsDown(VK_MENU);
            // Alt's own key counts as a system key by itself, so its release is WM_SYSKEYUP even
            // if the table already shows Alt as up.
            const bool system = event.key == VK_F10 || alt || event.key == VK_MENU || !has_focus;
            // Starts from a repeat count of 1. A key-up always sets the already-down bit too, so
            // without Alt it carries 0xC0000001 (bits 31 and 30, and the count).
            uint32_t data = 1;
            if (alt)
                data |= kKeyDataAlt;
            if (!down || event.repeat)
                data |= kKeyDataPrevDown;
            if (!down)
                data |= kKeyDataUp;
            const uint32_t id =
                down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
            Message m = Message::Make(target, id, event.key, intptr_t(data));
            m.from_device = true;
            if (down)
                m.text = event.text;
            out.push_back(std::move(m));
            return;
        }
        case Kind::Text: {
            bool has_focus = false;
            const WindowHandle target = KeyTarget(loop, has_focus);
            if (!target)
                return;
            // One message per wchar_t, in typing order; empty text yields none.
            for (wchar_t c : event.text) {
                Message m =
                    Message::Make(target, has_focus ? WM_CHAR : WM_SYSCHAR, uintptr_t(c), 1);
                m.from_device = true;
                out.push_back(std::move(m));
            }
            return;
        }
        case Kind::ButtonDown:
        case Kind::ButtonUp:
        case Kind::MouseMove: {
            const WindowHandle target = PointerTarget(loop, event.point);
            Window* w = loop.FromHandle(target);
            if (!w)
                return;
            uint32_t id = WM_MOUSEMOVE;
            uint32_t flags = modifiers;
            if (event.kind == Kind::ButtonDown) {
                // Set outright, so the flags of a press do not depend on whether the key table has
                // been updated yet. A release leaves the button out, and a move asks the table.
                flags |= MK_LBUTTON;
                if (IsDoubleClick(target, event)) {
                    id = WM_LBUTTONDBLCLK;
                    // A third press starts a new pair.
                    last_press_valid_ = false;
                } else {
                    id = WM_LBUTTONDOWN;
                    last_press_valid_ = true;
                    last_press_window_ = target;
                    last_press_point_ = event.point;
                    last_press_ms_ = event.time_ms;
                }
            } else if (event.kind == Kind::ButtonUp) {
                id = WM_LBUTTONUP;
            } else if (keys.IsDown(VK_LBUTTON)) {
                flags |= MK_LBUTTON;
            }
            Message m =
                Message::Make(target, id, flags, point_to_lparam(w->ScreenToClient(event.point)));
            m.from_device = true;
            out.push_back(std::move(m));
            return;
        }
        case Kind::Wheel: {
            const WindowHandle target = PointerTarget(loop, event.point);
            if (!target)
                return;
            uint32_t flags = modifiers | (keys.IsDown(VK_LBUTTON) ? MK_LBUTTON : 0);
            // Goes through int16_t to keep the sign: one notch back is -120, stored as 0xFF88 in
            // the high word. Unlike the other pointer messages, the point stays in screen
            // coordinates.
            const int delta = event.notches * WHEEL_DELTA;
            Message m = Message::Make(target, WM_MOUSEWHEEL,
                                      make_long(uint16_t(flags), uint16_t(int16_t(delta))),
                                      point_to_lparam(event.point));
            m.from_device = true;
            out.push_back(std::move(m));
            return;
        }
        case Kind::CloseRequest: {
            Window* w = event.window ? loop.FromHandle(event.window) : loop.ActiveTopLevel();
            // The top-level check must come before the cast below, which does no checking of its
            // own.
            if (!w || !w->IsTopLevel())
                return;
            if (!static_cast<TopLevelWindow*>(w)->IsCloseEnabled())
                return;
            out.push_back(Message::Make(w->Handle(), WM_CLOSE, 0, 0));
            return;
        }
        default:
            return;
    }
}

}  // namespace ui
