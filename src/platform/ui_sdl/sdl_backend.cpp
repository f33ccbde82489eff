/*
 * Shows the program's top-level windows through SDL and turns SDL's events into device events.
 * Open starts a video driver and must succeed before there is a backend; after that UpdateSurface
 * makes or adjusts the SDL window, renderer and texture of a window, and Present copies changed
 * parts of its frame buffer to the texture and shows it. WaitEvents fetches SDL events and passes
 * them through Translate, which holds a key-down back briefly so that its text can join it. The
 * surface map ties both directions together: drawing looks a window up by handle, input by SDL
 * window id.
 */
#include "platform/ui_sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui_sdl/sdl_keymap.h"

namespace ui {

namespace {

// Drivers that show nothing: used only when named.
bool is_invisible_driver(const std::string& name) {
    return name == "offscreen" || name == "dummy" || name == "evdev";
}

// The variable a desktop driver connects through, with its state when that is the reason
// the driver cannot start; empty otherwise.
std::string missing_display_variable(const std::string& driver) {
    // Drivers other than these two give an empty answer, which callers take as no known obstacle.
    const char* variable = driver == "x11"       ? "DISPLAY"
                           : driver == "wayland" ? "WAYLAND_DISPLAY"
                                                 : nullptr;
    if (variable == nullptr)
        return {};
    const char* value = std::getenv(variable);
    // An empty value counts as unset, so DISPLAY="" also yields "DISPLAY is not set".
    return value == nullptr || *value == '\0' ? std::string(variable) + " is not set"
                                              : std::string();
}

// Tries one driver, or SDL's choice when the name is empty. Each failure is appended to tried, so
// after several attempts the text lists them all, separated by commas, each with its reason in
// brackets.
bool start_video(const std::string& driver, std::string& tried) {
    if (!driver.empty())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0)
        return true;
    const std::string reason = SDL_GetError();
    const std::string variable = missing_display_variable(driver);
    if (!tried.empty())
        tried += ", ";
    tried += (driver.empty() ? std::string("SDL's choice") : driver) + " (" + reason +
             (variable.empty() ? "" : "; " + variable) + ")";
    return false;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Open(const char* driver, std::string* error) {
    // Touch comes as mouse events (finger events are not used); closing goes through the
    // window's close request, never through SDL's quit.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SIGINT and SIGTERM belong to the program (platform/termination_signals.h), not to
    // SDL's quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A driver named by the caller or by SDL_VIDEODRIVER is the only one tried. Otherwise
    // the drivers that show something, in SDL's order: SDL's own choice would end on its
    // offscreen driver, and the program would run on where nobody sees it. A desktop
    // driver whose display variable is unset is not started (the Wayland library would
    // complain about the runtime directory on its own).
    std::string tried;
    bool started = false;
    // An empty driver argument counts as none, and the hint is asked instead; SDL also reads that
    // hint from the environment variable of the same name.
    const char* named =
        driver != nullptr && *driver != '\0' ? driver : SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (named != nullptr && *named != '\0') {
        started = start_video(named, tried);
    } else {
        for (int i = 0; !started && i < SDL_GetNumVideoDrivers(); ++i) {
            // SDL may return null for a name, and a std::string must not be built from null.
            const std::string name = SDL_GetVideoDriver(i) ? SDL_GetVideoDriver(i) : "";
            if (name.empty() || is_invisible_driver(name))
                continue;
            const std::string variable = missing_display_variable(name);
            if (!variable.empty()) {
                tried += (tried.empty() ? "" : ", ") + name + " (" + variable + ")";
                continue;
            }
            started = start_video(name, tried);
        }
        // Each attempt left its driver's name in the hint. Without the reset, a later start of SDL
        // video, such as the one in show_startup_notice, would be tied to the last driver that
        // failed.
        if (!started)
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (!started) {
        if (error)
            *error = tried.empty() ? "SDL has no display driver" : "tried " + tried;
        return nullptr;
    }
    const uint32_t wake = SDL_RegisterEvents(1);
    // SDL reports that no event number is free with the largest 32-bit value. Video is already
    // running but no backend object exists whose destructor would stop it, so it is stopped here.
    if (wake == uint32_t(-1)) {
        if (error)
            *error = "no SDL user event left";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->wake_event_ = wake;
    const char* name = SDL_GetCurrentVideoDriver();
    b->driver_ = name ? name : "";
    // SDL sends SDL_TEXTINPUT only while text input is on; Translate relies on it for typed
    // characters.
    SDL_StartTextInput();
    return b;
}

// The windows, renderers and textures go first, because they belong to the video subsystem that is
// shut down last.
SdlBackend::~SdlBackend() {
    for (auto& [h, s] : surfaces_)
        Release(s);
    surfaces_.clear();
    SDL_StopTextInput();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

gfx::Size SdlBackend::DisplaySize() {
    SDL_Rect r;
    // Only the first display counts; when SDL cannot tell its bounds the size is empty.
    if (SDL_GetDisplayBounds(0, &r) != 0)
        return {};
    return {r.w, r.h};
}

// Brings the SDL window in line with the program's window, and may be called again after any
// change. A first call, or one after a size change, builds everything anew; otherwise only a
// changed title, border or position is passed on. Going from 800x600 to 1140x800, for example,
// releases the old window, creates a hidden one, gives it the kept icon and a new texture, and
// shows it again at the end.
void SdlBackend::UpdateSurface(TopLevelWindow& window) {
    Surface& s = surfaces_[window.Handle()];
    const gfx::Rect rect = window.GetNormalRect();
    const std::string title = platform::to_utf8(window.GetWindowText());
    // SDL gets at least 1x1 even for an empty rectangle. The stored rectangle keeps the real size,
    // so the comparison below still sees changes correctly.
    const int w = std::max(1, rect.Width()), h = std::max(1, rect.Height());
    if (s.window && rect.GetSize() != s.rect.GetSize()) {
        // A new size gets a new window: an X11 window resized after it was shown keeps
        // showing its renderer's picture at the old height (the rows below stay black, and
        // presenting again does not mend it) until something else happens to redraw it.
        Release(s);
    }
    if (!s.window) {
        uint32_t flags = SDL_WINDOW_HIDDEN;
        if (!window.IsDecorated())
            flags |= SDL_WINDOW_BORDERLESS;
        s.window = SDL_CreateWindow(title.c_str(), rect.left, rect.top, w, h, flags);
        if (!s.window) {
            std::fprintf(stderr, "SDL: cannot create a window: %s\n", SDL_GetError());
            // Dropping the record makes the other methods treat the window as unknown, and the
            // next update tries again. The reference s is dead after this, hence the immediate
            // return.
            surfaces_.erase(window.Handle());
            return;
        }
        s.sdl_id = SDL_GetWindowID(s.window);
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
        // If the software renderer fails too, the window exists without a texture, and Present and
        // ReadBack do nothing for it.
        if (!s.renderer)
            s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
        s.rect = rect;
        s.decorated = window.IsDecorated();
        // The new window starts hidden, so this must be false for the visibility step at the end
        // to show it, also when it replaces one that was on the screen.
        s.shown = false;
        if (!s.icon.IsEmpty())
            ApplyIcon(s);
    } else {
        if (SDL_GetWindowTitle(s.window) != title)
            SDL_SetWindowTitle(s.window, title.c_str());
        if (s.decorated != window.IsDecorated()) {
            s.decorated = window.IsDecorated();
            SDL_SetWindowBordered(s.window, s.decorated ? SDL_TRUE : SDL_FALSE);
        }
        if (rect.TopLeft() != s.rect.TopLeft())
            SDL_SetWindowPosition(s.window, rect.left, rect.top);
        // ToScreen adds this corner to mouse positions, so it must follow each move.
        s.rect = rect;
    }
    if (!s.texture && s.renderer) {
        s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_XRGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, w, h);
        // A new texture holds nothing: the next present uploads the whole frame.
        s.whole = true;
    }
    const bool visible = window.IsWindowVisible();
    // Comes last, so that the window has its final place, title and icon before it appears.
    if (visible != s.shown) {
        s.shown = visible;
        if (visible)
            SDL_ShowWindow(s.window);
        else
            SDL_HideWindow(s.window);
    }
}

// Frees the SDL objects from the inside out: the texture belongs to the renderer, the renderer to
// the window. The cleared pointers tell UpdateSurface to build anew and make a second call
// harmless. Icon and rectangle stay in the record.
void SdlBackend::Release(Surface& s) {
    if (s.texture)
        SDL_DestroyTexture(s.texture);
    if (s.renderer)
        SDL_DestroyRenderer(s.renderer);
    if (s.window)
        SDL_DestroyWindow(s.window);
    s.texture = nullptr;
    s.renderer = nullptr;
    s.window = nullptr;
    s.sdl_id = 0;
}

void SdlBackend::DestroySurface(WindowHandle window) {
    auto it = surfaces_.find(window);
    if (it == surfaces_.end())
        return;
    Release(it->second);
    surfaces_.erase(it);
}

void SdlBackend::RaiseSurface(TopLevelWindow& window) {
    auto it = surfaces_.find(window.Handle());
    if (it != surfaces_.end() && it->second.window)
        SDL_RaiseWindow(it->second.window);
}

// Has an effect only once UpdateSurface has made a record for the window. An empty image leaves
// the current icon in place.
void SdlBackend::SetIcon(TopLevelWindow& window, const gfx::Image& icon) {
    auto it = surfaces_.find(window.Handle());
    if (it == surfaces_.end() || icon.IsEmpty())
        return;
    // Kept for a window made anew at another size.
    it->second.icon = icon.Clone();
    ApplyIcon(it->second);
}

void SdlBackend::ApplyIcon(Surface& s) {
    const gfx::Image& icon = s.icon;
    if (!s.window || icon.IsEmpty())
        return;
    // SDL wants straight (not premultiplied) alpha.
    std::vector<uint32_t> pixels(size_t(icon.Width()) * size_t(icon.Height()));
    for (int y = 0; y < icon.Height(); ++y) {
        const uint32_t* row = icon.Row(y);
        for (int x = 0; x < icon.Width(); ++x) {
            uint32_t p = row[x];
            // Formats other than Argb32 are taken as fully opaque, whatever their top byte holds.
            uint32_t a = icon.Format() == gfx::PixelFormat::Argb32 ? p >> 24 : 255;
            uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Zero alpha would divide by zero, and full alpha needs no change. For a pixel with
            // alpha 128 and red 64, red becomes 64 * 255 / 128 = 127. The cap at 255 catches a
            // colour larger than its alpha, which would spill into the neighbouring channel.
            if (a != 0 && a != 255) {
                r = std::min<uint32_t>(255, r * 255 / a);
                g = std::min<uint32_t>(255, g * 255 / a);
                b = std::min<uint32_t>(255, b * 255 / a);
            }
            pixels[size_t(y) * size_t(icon.Width()) + size_t(x)] =
                (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // The surface uses the memory of pixels without copying it, so the vector must outlive it.
    // SDL_SetWindowIcon makes its own copy, so both may go afterwards.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), icon.Width(), icon.Height(), 32, icon.Width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return;
    SDL_SetWindowIcon(s.window, surface);
    SDL_FreeSurface(surface);
}

void SdlBackend::Upload(Surface& s, const gfx::Image& frame, const gfx::Rect& r) {
    // Clipping keeps the source pointer and the texture area inside the frame: a rectangle from x
    // 790 to 810 in a frame 800 wide uploads 10 columns.
    const gfx::Rect c = r.Intersect(frame.Bounds());
    if (c.IsEmpty())
        return;
    SDL_Rect sr{c.left, c.top, c.Width(), c.Height()};
    // The pointer is moved on by whole pixels to the first one of the area, while the stride leads
    // from row to row of the full frame.
    SDL_UpdateTexture(s.texture, &sr, frame.Row(c.top) + c.left, frame.Stride());
}

void SdlBackend::Present(TopLevelWindow& window, std::span<const gfx::Rect> dirty) {
    auto it = surfaces_.find(window.Handle());
    if (it == surfaces_.end() || !it->second.texture)
        return;
    Surface& s = it->second;
    const gfx::Image& frame = window.FrameBuffer();
    // The dirty list covers only what changed since the last present, which is not enough for a
    // texture that has never been filled.
    if (s.whole) {
        s.whole = false;
        Upload(s, frame, frame.Bounds());
    } else {
        for (const gfx::Rect& r : dirty)
            Upload(s, frame, r);
    }
    // The whole texture is drawn even for a small change, because SDL does not promise that the
    // renderer's target keeps its content after a present.
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
}

// Zero polls, a negative time-out waits without limit, and a positive one waits that many
// milliseconds. After the first event the rest of the queue is drained without waiting. The output
// may stay empty, after a time-out or a wake.
void SdlBackend::WaitEvents(int timeout_ms, std::vector<DeviceEvent>& out) {
    SDL_Event e;
    int got;
    if (timeout_ms == 0)
        got = SDL_PollEvent(&e);
    else if (timeout_ms < 0)
        got = SDL_WaitEvent(&e);
    else
        got = SDL_WaitEventTimeout(&e, timeout_ms);
    if (got) {
        Translate(e, out);
        while (SDL_PollEvent(&e))
            Translate(e, out);
    }
    // A key-down whose text has not come by now is delivered without it, so no key press stays
    // behind until the next wait.
    FlushKeyDown(out);
}

// Pushing an event ends a blocked SDL_WaitEvent, and SDL allows it from any thread. Translate
// makes no device event of it.
void SdlBackend::Wake() {
    SDL_Event e{};
    e.type = wake_event_;
    SDL_PushEvent(&e);
}

void SdlBackend::DropPendingInput() {
    // Pumping first brings input that the system still holds into SDL's queue; otherwise it would
    // turn up after the flush. The flushed range covers keyboard, text and mouse events, while
    // window events and wake-ups lie outside it and stay.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    key_down_pending_ = false;
}

void SdlBackend::SetCursorVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::KeepDisplayOn(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

// Gives 0 when no surface has the id, for instance for a late event of a window that was replaced
// at a new size.
WindowHandle SdlBackend::HandleOf(uint32_t sdl_window_id) const {
    for (const auto& [h, s] : surfaces_)
        if (s.sdl_id == sdl_window_id)
            return h;
    return 0;
}

// Turns a position inside a window into screen coordinates: with the window at (100, 50), the
// point (10, 20) becomes (110, 70). For an unknown window the point is returned unchanged.
gfx::Point SdlBackend::ToScreen(uint32_t sdl_window_id, int x, int y) const {
    for (const auto& [h, s] : surfaces_)
        if (s.sdl_id == sdl_window_id)
            return {s.rect.left + x, s.rect.top + y};
    return {x, y};
}

void SdlBackend::AddLockState(DeviceEvent& key, uint16_t mod) {
    // The lock states come from the key event itself, so they are those of the moment of the key
    // press, not of its later handling.
    key.locks_known = true;
    key.caps_lock = mod & KMOD_CAPS;
    key.num_lock = mod & KMOD_NUM;
    key.scroll_lock = mod & KMOD_SCROLL;
}

void SdlBackend::FlushKeyDown(std::vector<DeviceEvent>& out) {
    if (!key_down_pending_)
        return;
    key_down_pending_ = false;
    out.push_back(std::move(key_down_));
    // A moved-from event has unspecified content; the reset keeps old text from being added to the
    // next key.
    key_down_ = {};
}

// Turns one SDL event into at most one new device event, after delivering a waiting key-down if
// there is one. Pressing the A key gives SDL_KEYDOWN, which is held back, then SDL_TEXTINPUT with
// "a", and the two leave as one key-down with the text "a". An arrow key brings no text, so its
// key-down leaves when the next event arrives or the wait ends.
void SdlBackend::Translate(const SDL_Event& e, std::vector<DeviceEvent>& out) {
    if (e.type == SDL_TEXTINPUT) {
        std::wstring text = platform::from_utf8(e.text.text);
        if (key_down_pending_) {
            key_down_.text += text;
            FlushKeyDown(out);
        } else {
            // Text without a waiting key-down, such as a second piece after the first was joined
            // to its key, becomes an event of its own.
            DeviceEvent t;
            t.kind = DeviceEvent::Kind::Text;
            t.window = HandleOf(e.text.windowID);
            t.text = std::move(text);
            out.push_back(std::move(t));
        }
        return;
    }
    // Anything else ends the wait for the text of a pending key-down.
    FlushKeyDown(out);
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The display's own key repeats are dropped, as the event loop makes the repeats of a
            // held key.
            if (e.key.repeat)
                return;
            const uint32_t vk = vk_from_scancode(e.key.keysym.scancode);
            // Zero means that the key map has no virtual key for this scancode.
            if (!vk)
                return;
            DeviceEvent k;
            k.kind = e.type == SDL_KEYDOWN ? DeviceEvent::Kind::KeyDown : DeviceEvent::Kind::KeyUp;
            k.window = HandleOf(e.key.windowID);
            k.key = vk;
            k.alt = e.key.keysym.mod & KMOD_ALT;
            AddLockState(k, e.key.keysym.mod);
            // Only a key-down waits for text. A key-up can go out at once, since the flush above
            // has already delivered its key-down and the order holds.
            if (e.type == SDL_KEYDOWN) {
                key_down_pending_ = true;
                key_down_ = std::move(k);
            } else {
                out.push_back(std::move(k));
            }
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touch passes this test too, because SDL reports it as the left mouse button.
            if (e.button.button != SDL_BUTTON_LEFT)
                return;
            DeviceEvent b;
            b.kind = e.type == SDL_MOUSEBUTTONDOWN ? DeviceEvent::Kind::ButtonDown
                                                   : DeviceEvent::Kind::ButtonUp;
            b.window = HandleOf(e.button.windowID);
            b.point = ToScreen(e.button.windowID, e.button.x, e.button.y);
            out.push_back(b);
            return;
        }
        case SDL_MOUSEMOTION: {
            DeviceEvent m;
            m.kind = DeviceEvent::Kind::MouseMove;
            m.window = HandleOf(e.motion.windowID);
            m.point = ToScreen(e.motion.windowID, e.motion.x, e.motion.y);
            out.push_back(m);
            return;
        }
        case SDL_MOUSEWHEEL: {
            int notches = e.wheel.y;
            // With a flipped direction SDL gives the opposite sign, so -1 becomes 1. Purely
            // sideways scrolling has a y of 0 and is dropped.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                notches = -notches;
            if (notches == 0)
                return;
            DeviceEvent w;
            w.kind = DeviceEvent::Kind::Wheel;
            w.window = HandleOf(e.wheel.windowID);
            w.point = ToScreen(e.wheel.windowID, e.wheel.mouseX, e.wheel.mouseY);
            w.notches = notches;
            out.push_back(w);
            return;
        }
        case SDL_WINDOWEVENT: {
            DeviceEvent d;
            d.window = HandleOf(e.window.windowID);
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    d.kind = DeviceEvent::Kind::FocusLost;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    d.kind = DeviceEvent::Kind::CloseRequest;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    d.kind = DeviceEvent::Kind::Expose;
                    break;
                // Moves, size changes and other window events produce nothing; the stored
                // rectangle comes from UpdateSurface alone.
                default:
                    return;
            }
            out.push_back(d);
            return;
        }
        default:
            // Wake-ups, SDL_QUIT (closing goes through the window's close request), finger
            // events (touch comes as mouse events) and the rest.
            return;
    }
}

bool SdlBackend::IsShown(WindowHandle window) const {
    auto it = surfaces_.find(window);
    if (it == surfaces_.end() || !it->second.window)
        return false;
    // Asks SDL for the real state instead of the shown flag, which only records what was last
    // requested.
    return (SDL_GetWindowFlags(it->second.window) & SDL_WINDOW_SHOWN) != 0;
}

gfx::Size SdlBackend::ClientSize(WindowHandle window) const {
    auto it = surfaces_.find(window);
    if (it == surfaces_.end() || !it->second.window)
        return {};
    int w = 0, h = 0;
    SDL_GetWindowSize(it->second.window, &w, &h);
    return {w, h};
}

// Reads pixels back from the renderer, with rect counted from the window's top left corner. An
// unknown window, a missing texture or a failed read gives an empty image. The texture is drawn
// again first because the target's content is not defined after a present.
gfx::Image SdlBackend::ReadBack(WindowHandle window, const gfx::Rect& rect) {
    auto it = surfaces_.find(window);
    if (it == surfaces_.end() || !it->second.renderer || !it->second.texture)
        return {};
    Surface& s = it->second;
    gfx::Image out(rect.Width(), rect.Height(), gfx::PixelFormat::Rgb24);
    if (out.IsEmpty())
        return out;
    // What a present shows: the texture copied to the renderer's target.
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_Rect r{rect.left, rect.top, rect.Width(), rect.Height()};
    if (SDL_RenderReadPixels(s.renderer, &r, SDL_PIXELFORMAT_XRGB8888, out.Data(), out.Stride()) !=
        0)
        return {};
    out.MarkDirty();
    return out;
}

// Shows a message box and blocks until it is closed. It works with or without a running backend:
// video is started only when it is not yet running, and only then stopped again, so an open
// backend keeps its windows. If no box can be shown, the text goes to stderr and the result is
// false.
bool show_startup_notice(const std::wstring& title, const std::wstring& text) {
    const std::string t = platform::to_utf8(title);
    const std::string m = platform::to_utf8(text);
    const bool had_video = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!had_video && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
        return false;
    }
    const bool shown =
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), nullptr) == 0;
    if (!had_video)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!shown)
        std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
    return shown;
}

}  // namespace ui
