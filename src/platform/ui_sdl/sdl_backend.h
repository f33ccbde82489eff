#pragma once
// The SDL2 display: one SDL window per top-level window, on X11 (development, the Xvfb
// test), KMSDRM (the instrument without a desktop) or the offscreen driver.
//
// Each window has one renderer (accelerated, else software) and one streaming XRGB8888
// texture of the client size, which is Cairo's RGB24 layout on little-endian machines:
// presenting uploads each dirty rectangle of the frame buffer as it is (the whole frame
// into a new texture), copies the texture and presents. Windows are fixed-size, borderless
// on the instrument and decorated on a PC, without high-DPI scaling; a window given
// another size is made anew at it.
//
// Input: scancodes become the layer's key codes (sdl_keymap.h); SDL's key repeats are
// dropped (the layer repeats held keys itself); the text of SDL_TEXTINPUT is attached to
// the key-down before it; lock toggles come from SDL's modifier state. Touch arrives as
// SDL's touch-to-mouse events; finger events are ignored. An expose presents the frame
// again; a close request becomes WM_CLOSE unless close is disabled.
//
// SDL's rule: the UI thread is the thread that opened the display (the main thread).
// Wake() may be called from any thread (it pushes an SDL user event).

#include <map>
#include <memory>
#include <string>

#include "platform/gfx/image.h"
#include "platform/ui/display_backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace ui {

class SdlBackend final : public DisplayBackend {
  public:
    // Starts SDL's video with a driver ("x11", "kmsdrm", "offscreen"; null or empty: the one
    // SDL_VIDEODRIVER names, else the first of SDL's drivers that shows something: x11,
    // wayland, KMSDRM, never the offscreen or dummy ones). Null when there is no display,
    // with *error naming each driver tried and why it did not start.
    static std::unique_ptr<SdlBackend> Open(const char* driver = nullptr,
                                            std::string* error = nullptr);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // --- DisplayBackend ---
    gfx::Size DisplaySize() override;
    void UpdateSurface(TopLevelWindow& window) override;
    void DestroySurface(WindowHandle window) override;
    void RaiseSurface(TopLevelWindow& window) override;
    void SetIcon(TopLevelWindow& window, const gfx::Image& icon) override;
    void Present(TopLevelWindow& window, std::span<const gfx::Rect> dirty) override;
    void WaitEvents(int timeout_ms, std::vector<DeviceEvent>& out) override;
    void Wake() override;
    void DropPendingInput() override;
    void SetCursorVisible(bool visible) override;
    void KeepDisplayOn(bool on) override;

    // --- Inspection (tests) ---
    // The window is shown and its client size on the display.
    bool IsShown(WindowHandle window) const;
    gfx::Size ClientSize(WindowHandle window) const;
    // The pixels of a rectangle as the renderer shows them after the last upload.
    gfx::Image ReadBack(WindowHandle window, const gfx::Rect& rect);
    const std::string& DriverName() const { return driver_; }

  private:
    SdlBackend() = default;

    struct Surface {
        SDL_Window* window = nullptr;
        SDL_Renderer* renderer = nullptr;
        SDL_Texture* texture = nullptr;
        gfx::Rect rect;  // client area on the screen
        bool decorated = true;
        bool shown = false;
        bool whole = false;  // the next present uploads the whole frame
        uint32_t sdl_id = 0;
        gfx::Image icon;
    };
    // Destroys the SDL window with its renderer and texture (the surface entry stays).
    static void Release(Surface& s);
    static void ApplyIcon(Surface& s);
    void Translate(const SDL_Event& event, std::vector<DeviceEvent>& out);
    void FlushKeyDown(std::vector<DeviceEvent>& out);
    WindowHandle HandleOf(uint32_t sdl_window_id) const;
    gfx::Point ToScreen(uint32_t sdl_window_id, int x, int y) const;
    // The lock toggles of SDL's modifier state, as they are with the key.
    static void AddLockState(DeviceEvent& key, uint16_t mod);
    void Upload(Surface& s, const gfx::Image& frame, const gfx::Rect& r);

    std::string driver_;
    uint32_t wake_event_ = 0;
    std::map<WindowHandle, Surface> surfaces_;
    // A key-down waits for the SDL_TEXTINPUT that may follow it.
    bool key_down_pending_ = false;
    DeviceEvent key_down_;
};

// Shows a notice before any window exists: an SDL message box when a display is there;
// otherwise the text goes to standard error and false is returned (the caller logs it).
bool show_startup_notice(const std::wstring& title, const std::wstring& text);

}  // namespace ui
