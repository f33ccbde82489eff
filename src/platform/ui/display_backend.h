#pragma once
// What the window layer needs from a display: SDL2 on a real screen, or the headless back
// end of the tests.
//
// The event loop owns no thread of its own: it asks the back end for device events (with
// a time-out up to the next timer deadline) and hands it the dirty rectangles of top-level
// frame buffers after each pass. Only Wake() may be called from another thread.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"
#include "platform/ui/message.h"

namespace ui {

class TopLevelWindow;

// One piece of device input, or a request of the display about a top-level window.
struct DeviceEvent {
    enum class Kind {
        KeyDown,       // key, text typed with it, alt
        KeyUp,         // key, alt
        Text,          // text typed without a key-down of its own
        ButtonDown,    // primary button pressed at point
        ButtonUp,      // primary button released at point
        MouseMove,     // pointer at point
        Wheel,         // notches (positive away from the user) at point
        FocusLost,     // the display took the input focus away from the program
        CloseRequest,  // the user asked to close the window (title bar, window manager)
        Expose,        // the display lost the window's pixels: present the whole frame again
    };
    Kind kind = Kind::KeyDown;
    // The top-level window concerned; 0 lets the layer choose the active one.
    WindowHandle window = 0;
    uint32_t key = 0;
    std::wstring text;
    bool alt = false;
    // Pointer position in screen coordinates.
    gfx::Point point;
    int notches = 0;
    // Key events: the lock toggles as the device reports them after the key (when known;
    // otherwise a lock key's press flips its toggle).
    bool locks_known = false;
    bool caps_lock = false;
    bool num_lock = false;
    bool scroll_lock = false;
    // Set by the loop: the arrival time (program clock, ms) and, for key-downs, whether
    // the loop's own auto-repeat made it.
    int64_t time_ms = 0;
    bool repeat = false;
};

class DisplayBackend {
  public:
    virtual ~DisplayBackend() = default;

    virtual gfx::Size DisplaySize() = 0;

    // A top-level window came to exist or changed: create or update its surface (position,
    // client size, title, decoration, visibility).
    virtual void UpdateSurface(TopLevelWindow& window) = 0;
    // The top-level window is going away.
    virtual void DestroySurface(WindowHandle window) = 0;
    // Raises the window and asks for the input focus.
    virtual void RaiseSurface(TopLevelWindow& window) = 0;
    // Sets the window's icon (an empty image removes it).
    virtual void SetIcon(TopLevelWindow& window, const gfx::Image& icon) = 0;

    // Shows these rectangles (frame-buffer coordinates) of the window's frame buffer.
    virtual void Present(TopLevelWindow& window, std::span<const gfx::Rect> dirty) = 0;

    // Appends the device events that are waiting; when there are none, waits up to
    // timeout_ms (0: do not wait; negative: no limit) for one or for Wake().
    virtual void WaitEvents(int timeout_ms, std::vector<DeviceEvent>& out) = 0;
    // Makes a wait return at once, or the next one when none is running. Any thread.
    virtual void Wake() = 0;
    // Drops key and pointer input that the display holds and has not delivered yet.
    virtual void DropPendingInput() = 0;

    virtual void SetCursorVisible(bool visible) = 0;
    // Keeps the display from blanking (screen saver) while on.
    virtual void KeepDisplayOn(bool on) = 0;
};

}  // namespace ui
