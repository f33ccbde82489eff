// The SDL2 display under X11 (the test command runs the tests under Xvfb): a window shown
// at its size, presented pixels read back through the renderer, the wake from another
// thread; and the translation of SDL's events into device events.

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/gfx/pen.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui_sdl/sdl_backend.h"
#include "platform/ui_sdl/sdl_keymap.h"

// Last: Xlib's macros (None, Bool, Status) must not meet the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ui {
namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<SdlBackend> open_x11(std::string& why) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        why = "no X display (DISPLAY is not set)";
        return nullptr;
    }
    // Xvfb has no GPU: Mesa's software GL would stand in for the accelerated renderer
    // (and for the window surface of the software one), and its driver, unloaded when the
    // display closes, leaves allocations that LeakSanitizer cannot attribute to a library.
    // SDL's own software renderer on a plain X11 surface shows the same pixels.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    auto backend = SdlBackend::Open("x11", &why);
    if (!backend)
        why = "the x11 driver does not start: " + why;
    return backend;
}

class PatternWindow : public TopLevelWindow {
  public:
    std::atomic<int64_t> received_at_us{0};

  protected:
    void OnPaint(gfx::DrawContext& dc) override {
        const gfx::Rect c = GetClientRect();
        dc.FillSolidRect({0, 0, c.right / 2, c.bottom / 2}, gfx::Colour(255, 0, 0));
        dc.FillSolidRect({c.right / 2, 0, c.right, c.bottom / 2}, gfx::Colour(0, 255, 0));
        dc.FillSolidRect({0, c.bottom / 2, c.right / 2, c.bottom}, gfx::Colour(0, 0, 255));
        dc.FillSolidRect({c.right / 2, c.bottom / 2, c.right, c.bottom},
                         gfx::Colour(250, 250, 250));
        dc.SelectPen(gfx::Pen::Black());
        dc.MoveTo(0, 0);
        dc.LineTo(c.right, c.bottom);
        for (int x = 0; x < c.right; x += 7)
            dc.SetPixel(x, 3, gfx::Colour(uint8_t(x), 17, 200));
    }
    intptr_t OnMessage(Message& m) override {
        if (m.id == WM_APP + 1) {
            received_at_us = std::chrono::duration_cast<std::chrono::microseconds>(
                                 Clock::now().time_since_epoch())
                                 .count();
            EndModalLoop(1);
        }
        return 0;
    }
    void OnTimer(uint32_t) override { EndModalLoop(-5); }  // a safety net, never a hang
};

TEST(SdlDisplay, ShowsAWindowPresentsPixelsAndWakesFromAnotherThread) {
    std::string why;
    std::unique_ptr<SdlBackend> backend = open_x11(why);
    if (!backend)
        GTEST_SKIP() << why;
    EXPECT_EQ(backend->DriverName(), "x11");
    EventLoop loop(*backend);
    PatternWindow w;
    ASSERT_TRUE(w.CreateTopLevel(L"sdl test", {40, 30, 200, 150}, true));
    loop.RunPending();

    EXPECT_TRUE(backend->IsShown(w.Handle()));
    EXPECT_EQ(backend->ClientSize(w.Handle()), (gfx::Size{160, 120}));

    const gfx::Image& frame = w.FrameBuffer();
    EXPECT_EQ(frame.GetPixel(10, 10), gfx::Colour(255, 0, 0));
    const gfx::Image shown = backend->ReadBack(w.Handle(), {0, 0, 160, 120});
    ASSERT_EQ(shown.GetSize(), (gfx::Size{160, 120}));
    size_t differ = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            differ += shown.GetPixel(x, y) != frame.GetPixel(x, y);
    EXPECT_EQ(differ, 0u);
    EXPECT_EQ(shown.GetPixel(100, 100), gfx::Colour(250, 250, 250));
    EXPECT_EQ(shown.GetPixel(40, 30), gfx::Colour(0, 0, 0));  // on the diagonal

    // A post from another thread wakes the loop waiting in SDL_WaitEvent. Without the
    // wake-up the loop would sleep until the 30 s safety-net timer; the bound on the delay
    // lies far between that and anything a loaded machine adds.
    w.SetTimer(1, 30000);
    std::atomic<int64_t> posted_at_us{0};
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        posted_at_us =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
                .count();
        loop.Post(w.Handle(), WM_APP + 1);
    });
    const int code = w.RunModalLoop();
    poster.join();
    ASSERT_EQ(code, 1);
    EXPECT_LT(w.received_at_us - posted_at_us, int64_t{10} * 1000 * 1000);
}

// What the X server shows at a rectangle of the screen, read back from the root window
// through Xlib: the pixels a user sees, not the renderer's idea of them.
gfx::Image x_screen(const gfx::Rect& r) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    gfx::Image out(r.Width(), r.Height(), gfx::PixelFormat::Rgb24);
    XImage* image = XGetImage(display, DefaultRootWindow(display), r.left, r.top,
                              unsigned(r.Width()), unsigned(r.Height()), AllPlanes, ZPixmap);
    if (image != nullptr) {
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                out.SetPixel(x, y,
                             gfx::Colour(uint8_t((p & image->red_mask) >> 16),
                                         uint8_t((p & image->green_mask) >> 8),
                                         uint8_t(p & image->blue_mask)));
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return out;
}

// The main dialog starts at one size and takes the screen's at once, while shown: the
// window must then show its whole new frame, down to the bottom rows. The window surface
// is made as a program gets it by default, through SDL's accelerated framebuffer (the case
// that kept the old height): on Xvfb that is Mesa's software GL, whose driver leaves
// allocations LeakSanitizer cannot attribute when it is unloaded, so the check runs in a
// child process that ends without the leak check. 0 when the whole frame is shown.
int resized_window_shows_its_whole_frame() {
    std::string why;
    // The parent reached the display a moment ago; an X server busy with the other tests'
    // clients can refuse a new connection for a while, so the child asks again.
    std::unique_ptr<SdlBackend> backend = open_x11(why);
    for (auto end = Clock::now() + std::chrono::seconds(10); !backend && Clock::now() < end;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        backend = open_x11(why);
    }
    if (!backend) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1", SDL_HINT_OVERRIDE);
    EventLoop loop(*backend);
    PatternWindow w;
    if (!w.CreateTopLevel(L"resized", {0, 0, 300, 200}, false))
        return 2;
    // Before anything was presented, as the main dialog does in its creation.
    w.MoveWindow({20, 10, 520, 410});
    if (backend->ClientSize(w.Handle()) != gfx::Size{500, 400})
        return 3;
    // The X server maps and draws in its own time: wait for the frame's bottom-right
    // quarter, with a bound far beyond what a loaded machine needs.
    const gfx::Colour bottomRight(250, 250, 250);
    gfx::Image shown;
    for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
        loop.RunPending();
        shown = x_screen({20, 10, 520, 410});
        if (!shown.IsEmpty() && shown.GetPixel(450, 380) == bottomRight)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (shown.IsEmpty())
        return 4;
    // The four quarters where the window paints them, the bottom rows included.
    const struct {
        gfx::Point p;
        gfx::Colour c;
    } expected[] = {{{100, 50}, gfx::Colour(255, 0, 0)},
                    {{100, 300}, gfx::Colour(0, 0, 255)},
                    {{100, 395}, gfx::Colour(0, 0, 255)},
                    {{450, 380}, bottomRight},
                    {{495, 398}, bottomRight}};
    int wrong = 0;
    for (const auto& e : expected) {
        const gfx::Colour got = shown.GetPixel(e.p.x, e.p.y);
        if (got != e.c) {
            std::fprintf(stderr, "(%d, %d) shows %d %d %d\n", e.p.x, e.p.y, got.r, got.g, got.b);
            ++wrong;
        }
    }
    return wrong == 0 ? 0 : 10 + wrong;
}

TEST(SdlDisplay, AWindowGivenAnotherSizeShowsItsWholeFrame) {
    std::string why;
    if (!open_x11(why))
        GTEST_SKIP() << why;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(resized_window_shows_its_whole_frame()), testing::ExitedWithCode(0),
                "");
}

TEST(SdlDisplay, TranslatesKeysTextRepeatsAndTheWheel) {
    std::string why;
    std::unique_ptr<SdlBackend> backend = open_x11(why);
    if (!backend)
        GTEST_SKIP() << why;
    std::vector<DeviceEvent> drained;
    backend->WaitEvents(0, drained);

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    e.key.keysym.mod = KMOD_NONE;
    SDL_PushEvent(&e);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::strcpy(t.text.text, "\xC3\xA4");  // the text typed with it
    SDL_PushEvent(&t);
    e.key.repeat = 1;  // SDL's own repeat: dropped
    SDL_PushEvent(&e);
    SDL_Event f{};
    f.type = SDL_KEYDOWN;
    f.key.keysym.scancode = SDL_SCANCODE_F14;
    f.key.keysym.mod = KMOD_LALT | KMOD_CAPS;
    SDL_PushEvent(&f);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = -2;
    w.wheel.mouseX = 5;
    w.wheel.mouseY = 6;
    SDL_PushEvent(&w);

    std::vector<DeviceEvent> out;
    backend->WaitEvents(0, out);
    std::vector<DeviceEvent> keys, wheels;
    for (DeviceEvent& d : out) {
        if (d.kind == DeviceEvent::Kind::KeyDown)
            keys.push_back(d);
        if (d.kind == DeviceEvent::Kind::Wheel)
            wheels.push_back(d);
    }
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key, uint32_t('A'));
    EXPECT_EQ(keys[0].text, L"\u00E4");
    EXPECT_TRUE(keys[0].locks_known);
    EXPECT_EQ(keys[1].key, VK_F13 + 1);
    EXPECT_TRUE(keys[1].alt);
    EXPECT_TRUE(keys[1].caps_lock);
    EXPECT_FALSE(keys[0].caps_lock);
    EXPECT_TRUE(keys[1].text.empty());
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_EQ(wheels[0].notches, -2);
    EXPECT_EQ(wheels[0].point, (gfx::Point{5, 6}));
}

TEST(SdlKeymap, ScancodesGiveTheLayersKeyCodes) {
    const std::vector<std::pair<int, uint32_t>> cases = {
        {SDL_SCANCODE_F1, VK_F1},
        {SDL_SCANCODE_F12, VK_F12},
        {SDL_SCANCODE_F13, VK_F13},
        {SDL_SCANCODE_F24, VK_F24},
        {SDL_SCANCODE_RETURN, VK_RETURN},
        {SDL_SCANCODE_KP_ENTER, VK_RETURN},
        {SDL_SCANCODE_A, 'A'},
        {SDL_SCANCODE_Z, 'Z'},
        {SDL_SCANCODE_1, '1'},
        {SDL_SCANCODE_0, '0'},
        {SDL_SCANCODE_KP_0, 96},
        {SDL_SCANCODE_KP_9, 105},
        {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
        {SDL_SCANCODE_KP_PLUS, 0x6B},
        {SDL_SCANCODE_KP_MINUS, 0x6D},
        {SDL_SCANCODE_KP_PERIOD, 0x6E},
        {SDL_SCANCODE_KP_DIVIDE, 0x6F},
        {SDL_SCANCODE_HOME, 36},
        {SDL_SCANCODE_PAGEUP, 33},
        {SDL_SCANCODE_LEFT, 37},
        {SDL_SCANCODE_DOWN, 40},
        {SDL_SCANCODE_RSHIFT, 16},
        {SDL_SCANCODE_LCTRL, 17},
        {SDL_SCANCODE_RALT, 18},
        {SDL_SCANCODE_PRINTSCREEN, 44},
        {SDL_SCANCODE_NUMLOCKCLEAR, 144},
        {SDL_SCANCODE_SCROLLLOCK, 145},
        {SDL_SCANCODE_CAPSLOCK, 20},
        {SDL_SCANCODE_PAUSE, 19},
        {SDL_SCANCODE_BACKSPACE, 8},
        {SDL_SCANCODE_TAB, 9},
        {SDL_SCANCODE_ESCAPE, 27},
        {SDL_SCANCODE_SPACE, 32},
        {SDL_SCANCODE_INSERT, 45},
        {SDL_SCANCODE_DELETE, 46},
        {SDL_SCANCODE_SEMICOLON, 0},
        {SDL_SCANCODE_LGUI, 0},
    };
    for (const auto& [scancode, vk] : cases) {
        EXPECT_EQ(vk_from_scancode(scancode), vk) << "scancode " << scancode;
        if (vk) {
            EXPECT_TRUE(is_delivered_key(vk)) << vk;
        }
    }
}

}  // namespace
}  // namespace ui
