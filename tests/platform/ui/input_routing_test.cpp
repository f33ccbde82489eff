// Key routing through the pre_translate walk, pointer routing, double clicks and the
// layer's own key repeat.

#include <gtest/gtest.h>

#include "platform/ui/top_level_window.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui_headless/harness.h"
#include "recording_window.h"

namespace ui {
namespace {

using test::Log;
using test::RecordingWindow;

bool is_controller_key(uint32_t vk) {
    return vk >= VK_F13 && vk <= VK_F24;
}

class RecordingTop : public TopLevelWindow {
  public:
    explicit RecordingTop(Log* log) : log_(log) {}
    std::function<bool(const Message&)> consume;
    bool PreTranslateMessage(Message& m) override {
        if (!is_key_message(m.id) && !is_mouse_message(m.id))
            return false;
        log_->push_back("main:pre");
        if (consume && consume(m)) {
            log_->push_back("main:consumed");
            return true;
        }
        return false;
    }

  protected:
    void OnKeyDown(const Message& m) override {
        log_->push_back("main:" + test::message_name(m.id));
    }
    void OnKeyUp(const Message& m) override { log_->push_back("main:" + test::message_name(m.id)); }
    void OnChar(const Message& m) override {
        log_->push_back(fmt::format("main:{}({})", test::message_name(m.id), int(m.character)));
    }

  private:
    Log* log_;
};

// A main window that routes keys as the program's main dialog does (controller keys and
// key-ups are its own), a dialog that passes keys only to edit windows, an edit window in
// the dialog and a plain window beside the dialog.
struct KeyScene {
    Harness h;
    Log log;
    RecordingTop main{&log};
    RecordingWindow dialog{"dialog", &log};
    RecordingWindow edit{"edit", &log};
    RecordingWindow plain{"plain", &log};

    KeyScene() {
        main.consume = [](const Message& m) {
            const bool down = m.id == WM_KEYDOWN || m.id == WM_SYSKEYDOWN;
            const bool up = m.id == WM_KEYUP || m.id == WM_SYSKEYUP;
            return (down && is_controller_key(m.key_code)) || up;
        };
        dialog.consume = [](const Message& m) {
            if (!is_key_message(m.id))
                return false;
            const bool down = m.id == WM_KEYDOWN || m.id == WM_SYSKEYDOWN;
            if (down && is_controller_key(m.key_code))
                return false;
            if (down && m.key_code == VK_RETURN)
                return true;
            Window* target = Window::FromHandle(m.target);
            return !(target && target->GetClassName() == kEditClass);
        };
        EXPECT_TRUE(main.CreateTopLevel(L"main", {0, 0, 400, 300}, false));
        EXPECT_TRUE(
            dialog.Create(L"Dialog", L"", WS_VISIBLE | WS_TABSTOP, {10, 10, 200, 200}, &main, 1));
        EXPECT_TRUE(edit.Create(kEditClass, L"", WS_VISIBLE, {5, 5, 100, 30}, &dialog, 2));
        EXPECT_TRUE(plain.Create(L"Plain", L"", WS_VISIBLE, {250, 10, 350, 100}, &main, 3));
        h.RunUntilIdle();
    }
};

struct KeyCase {
    const char* key;
    const char* target;
    std::vector<std::string> expected;
};

// Enter and Back post their control chars; letters come with their typed text.
void press(KeyScene& s, const std::string& key) {
    Window* focus = Window::GetFocus();
    WindowHandle to = focus ? focus->Handle() : s.main.Handle();
    if (key == "F13")
        s.h.ControllerKey(13);
    if (key == "Enter")
        s.h.KeyDown(VK_RETURN);
    if (key == "A")
        s.h.KeyDown('A', L"a");
    if (key == "F2 up")
        s.h.KeyUp(VK_F2);
    if (key == "posted Space") {
        s.h.Loop().Post(to, WM_KEYDOWN, VK_SPACE, 0);
        s.h.RunUntilIdle();
    }
    if (key == "posted Back") {
        s.h.Loop().Post(to, WM_KEYDOWN, VK_BACK, 0);
        s.h.RunUntilIdle();
    }
}

TEST(InputRouting, KeysWalkThePreTranslateChainOfTheirTarget) {
    // For each key and target: the pre_translate hooks that saw it in order, who consumed
    // it, the kind the handler got, and the char that followed.
    const std::vector<KeyCase> cases = {
        {"F13",
         "edit",
         {"edit:pre", "dialog:pre", "main:pre", "main:consumed", "edit:pre", "dialog:pre",
          "main:pre", "main:consumed"}},
        {"F13",
         "plain",
         {"plain:pre", "main:pre", "main:consumed", "plain:pre", "main:pre", "main:consumed"}},
        {"F13", "none", {"main:pre", "main:consumed", "main:pre", "main:consumed"}},
        {"Enter", "edit", {"edit:pre", "dialog:pre", "dialog:consumed"}},
        {"Enter",
         "plain",
         {"plain:pre", "main:pre", "plain:KEYDOWN", "plain:pre", "main:pre", "plain:CHAR(13)"}},
        {"Enter", "none", {"main:pre", "main:SYSKEYDOWN", "main:pre", "main:SYSCHAR(13)"}},
        {"A",
         "edit",
         {"edit:pre", "dialog:pre", "main:pre", "edit:KEYDOWN", "edit:pre", "dialog:pre",
          "main:pre", "edit:CHAR(97)"}},
        {"A",
         "plain",
         {"plain:pre", "main:pre", "plain:KEYDOWN", "plain:pre", "main:pre", "plain:CHAR(97)"}},
        {"A", "none", {"main:pre", "main:SYSKEYDOWN", "main:pre", "main:SYSCHAR(97)"}},
        {"F2 up", "edit", {"edit:pre", "dialog:pre", "main:pre", "main:consumed"}},
        {"F2 up", "plain", {"plain:pre", "main:pre", "main:consumed"}},
        {"F2 up", "none", {"main:pre", "main:consumed"}},
        {"posted Space",
         "edit",
         {"edit:pre", "dialog:pre", "main:pre", "edit:KEYDOWN", "edit:pre", "dialog:pre",
          "main:pre", "edit:CHAR(32)"}},
        {"posted Space",
         "plain",
         {"plain:pre", "main:pre", "plain:KEYDOWN", "plain:pre", "main:pre", "plain:CHAR(32)"}},
        {"posted Space", "none", {"main:pre", "main:KEYDOWN", "main:pre", "main:CHAR(32)"}},
        {"posted Back",
         "edit",
         {"edit:pre", "dialog:pre", "main:pre", "edit:KEYDOWN", "edit:pre", "dialog:pre",
          "main:pre", "edit:CHAR(8)"}},
        {"posted Back",
         "plain",
         {"plain:pre", "main:pre", "plain:KEYDOWN", "plain:pre", "main:pre", "plain:CHAR(8)"}},
        {"posted Back", "none", {"main:pre", "main:KEYDOWN", "main:pre", "main:CHAR(8)"}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " to " + c.target);
        KeyScene s;
        const std::string target = c.target;
        if (target == "edit") {
            ASSERT_TRUE(s.edit.SetFocus());
        }
        if (target == "plain") {
            ASSERT_TRUE(s.plain.SetFocus());
        }
        s.log.clear();
        // (The controller's F13 is a key-down and a key-up; the key-up is consumed at the
        // top like every other.)
        press(s, c.key);
        EXPECT_EQ(s.log, c.expected);
        s.h.KeyUp(VK_RETURN);
        s.h.KeyUp('A');
    }
}

TEST(InputRouting, SystemFlagForF10AndAlt) {
    KeyScene s;
    ASSERT_TRUE(s.plain.SetFocus());
    s.log.clear();
    s.h.KeyDown(VK_F10);
    s.h.KeyDown('X', L"", /*alt=*/true);
    ASSERT_EQ(s.plain.received.size(), 2u);
    EXPECT_EQ(s.plain.received[0].id, WM_SYSKEYDOWN);
    EXPECT_EQ(s.plain.received[1].id, WM_SYSKEYDOWN);
    EXPECT_TRUE(s.plain.received[1].key_data & kKeyDataAlt);
    EXPECT_FALSE(s.plain.received[0].key_data & kKeyDataAlt);
}

TEST(InputRouting, KeysWithoutFocusGoToTheTopLevelWhenFocusIsLostByDisabling) {
    KeyScene s;
    ASSERT_TRUE(s.edit.SetFocus());
    s.dialog.EnableWindow(false);
    EXPECT_EQ(Window::GetFocus(), nullptr);
    EXPECT_FALSE(s.edit.SetFocus());
    s.log.clear();
    s.h.KeyDown('B', L"b");
    EXPECT_EQ(s.log, (Log{"main:pre", "main:SYSKEYDOWN", "main:pre", "main:SYSCHAR(98)"}));
}

TEST(InputRouting, KeysNotOfTheLayerAreNotDelivered) {
    KeyScene s;
    ASSERT_TRUE(s.plain.SetFocus());
    s.log.clear();
    s.h.KeyDown(0xBA);  // a punctuation key
    s.h.KeyDown(0x5B);  // the Windows key
    EXPECT_TRUE(s.log.empty());
    EXPECT_FALSE(s.h.Loop().GetAsyncKeyState(0xBA));
}

TEST(InputRouting, CaptureWindowGetsMovesOutsideItself) {
    KeyScene s;
    s.plain.SetCapture();
    s.log.clear();
    s.h.PointerMove({20, 250});  // far outside the plain window, over the main window
    ASSERT_EQ(s.plain.received.size(), 1u);
    const Message& m = s.plain.received.back();
    EXPECT_EQ(m.id, WM_MOUSEMOVE);
    EXPECT_EQ(m.point, (gfx::Point{20 - 250, 250 - 10}));
    Window::ReleaseCapture();
    s.h.PointerMove({20, 250});
    EXPECT_EQ(s.plain.received.size(), 1u);
}

TEST(InputRouting, ClickOnADisabledWindowReachesTheOneBeneath) {
    KeyScene s;
    s.edit.EnableWindow(false);
    s.h.Tap({10 + 5 + 10, 10 + 5 + 10});  // inside the edit window
    EXPECT_TRUE(s.edit.received.empty());
    ASSERT_EQ(s.dialog.received.size(), 2u);
    EXPECT_EQ(s.dialog.received[0].id, WM_LBUTTONDOWN);
    EXPECT_EQ(s.dialog.received[0].point, (gfx::Point{15, 15}));
    // Hidden windows are passed through as well.
    s.dialog.ShowWindow(false);
    s.h.Tap({25, 25});
    EXPECT_EQ(s.dialog.received.size(), 2u);
}

TEST(InputRouting, SecondTapWithin500MsAnd4PixelsIsADoubleClick) {
    KeyScene s;
    const gfx::Point p{300, 50};
    s.h.Tap(p);
    s.h.Advance(500);
    s.h.Tap({p.x + 4, p.y - 4});
    // A third tap starts a new pair.
    s.h.Advance(100);
    s.h.Tap(p);
    std::vector<std::string> kinds;
    for (const Message& m : s.plain.received)
        kinds.push_back(test::message_name(m.id));
    EXPECT_EQ(kinds, (std::vector<std::string>{"DOWN", "UP", "DOUBLE", "UP", "DOWN", "UP"}));

    // Too late, too far or on another window: plain presses.
    s.plain.received.clear();
    s.h.Advance(1000);
    s.h.Tap(p);
    s.h.Advance(501);
    s.h.Tap(p);
    s.h.Advance(100);
    s.h.Tap({p.x + 5, p.y});
    EXPECT_EQ(s.plain.received.size(), 6u);
    for (const Message& m : s.plain.received)
        EXPECT_NE(m.id, WM_LBUTTONDBLCLK);
}

TEST(InputRouting, HeldKeyRepeatsAfter500MsEvery30MsWithBit30) {
    KeyScene s;
    s.main.consume = nullptr;
    ASSERT_TRUE(s.plain.SetFocus());
    std::vector<int64_t> times;
    std::vector<uint32_t> data;
    s.h.KeyDown(VK_DOWN);
    times.push_back(s.h.Now());
    size_t seen = s.plain.received.size();
    const int64_t start = s.h.Now();
    while (s.h.Now() < start + 700) {
        s.h.Advance(1);
        while (seen < s.plain.received.size()) {
            times.push_back(s.h.Now());
            ++seen;
        }
    }
    s.h.KeyUp(VK_DOWN);
    for (const Message& m : s.plain.received)
        data.push_back(m.key_data);
    const std::vector<int64_t> expected_times = {0, 500, 530, 560, 590, 620, 650, 680};
    EXPECT_EQ(times, expected_times);
    ASSERT_EQ(data.size(), expected_times.size() + 1);
    EXPECT_EQ(data[0], 1u);
    for (size_t i = 1; i < expected_times.size(); ++i)
        EXPECT_EQ(data[i], 1u | kKeyDataPrevDown);
    EXPECT_EQ(s.plain.received.back().id, WM_KEYUP);
    EXPECT_EQ(data.back(), 1u | kKeyDataPrevDown | kKeyDataUp);
    // Repeats stop with the key-up.
    s.h.Advance(200);
    EXPECT_EQ(s.plain.received.size(), data.size());
}

TEST(InputRouting, RepeatRateIsConfigurableAndOsRepeatsAreIgnored) {
    KeyScene s;
    s.main.consume = nullptr;
    ASSERT_TRUE(s.plain.SetFocus());
    s.h.Loop().SetKeyRepeat(200, 50);
    s.h.KeyDown(VK_UP);
    s.h.KeyDown(VK_UP);  // the display's own repeat of a held key
    s.h.Advance(300);
    s.h.KeyUp(VK_UP);
    std::vector<uint32_t> ids;
    for (const Message& m : s.plain.received)
        ids.push_back(m.id);
    EXPECT_EQ(ids,
              (std::vector<uint32_t>{WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP}));
}

// A screen that flushes input while a key is down (its release still waiting at the
// display) must take the key's next press as a press, and the dropped one must not repeat.
TEST(InputRouting, KeyWhoseReleaseWasFlushedIsPressedAfreshAndDoesNotRepeat) {
    KeyScene s;
    s.main.consume = nullptr;
    ASSERT_TRUE(s.plain.SetFocus());
    auto key_messages = [&] {
        std::vector<std::pair<uint32_t, uint32_t>> m;
        for (const Message& r : s.plain.received)
            if (r.id == WM_KEYDOWN || r.id == WM_KEYUP)
                m.emplace_back(r.id, r.key_data);
        return m;
    };
    s.h.KeyDown(VK_F2);
    DeviceEvent up;
    up.kind = DeviceEvent::Kind::KeyUp;
    up.key = VK_F2;
    s.h.Backend().Inject(up);
    s.h.Loop().FlushInput();
    EXPECT_EQ(s.h.Loop().GetKeyState(VK_F2) & 0x8000, 0);
    s.h.Advance(700);
    EXPECT_EQ(key_messages().size(), 1u);
    s.h.KeyDown(VK_F2);
    s.h.KeyUp(VK_F2);
    using P = std::pair<uint32_t, uint32_t>;
    EXPECT_EQ(key_messages(), (std::vector<P>{P{WM_KEYDOWN, 1u}, P{WM_KEYDOWN, 1u},
                                               P{WM_KEYUP, 1u | kKeyDataPrevDown | kKeyDataUp}}));
}

TEST(InputRouting, KeyStateFollowsDeviceInputOnAnyThread) {
    KeyScene s;
    s.h.KeyDown(VK_CAPITAL);
    EXPECT_EQ(uint16_t(s.h.Loop().GetKeyState(VK_CAPITAL)), 0x8001u);
    s.h.KeyUp(VK_CAPITAL);
    EXPECT_EQ(s.h.Loop().GetKeyState(VK_CAPITAL), 1);
    s.h.PointerDown({300, 50});
    int16_t from_thread = 0;
    std::thread t([&] { from_thread = s.h.Loop().GetAsyncKeyState(VK_LBUTTON); });
    t.join();
    EXPECT_EQ(uint16_t(from_thread), 0x8000u);
    s.h.PointerUp({300, 50});
    EXPECT_EQ(s.h.Loop().GetAsyncKeyState(VK_LBUTTON), 0);
    // A device that reports its lock toggles with the key is believed over the flip.
    DeviceEvent caps;
    caps.kind = DeviceEvent::Kind::KeyDown;
    caps.key = VK_CAPITAL;
    caps.locks_known = true;
    caps.caps_lock = false;
    caps.num_lock = true;
    s.h.Backend().Inject(caps);
    s.h.RunUntilIdle();
    EXPECT_EQ(uint16_t(s.h.Loop().GetKeyState(VK_CAPITAL)), 0x8000u);
    EXPECT_EQ(s.h.Loop().GetKeyState(VK_NUMLOCK), 1);
    s.h.KeyUp(VK_CAPITAL);
    // Posted keys do not change the key state.
    s.h.Loop().Post(s.main.Handle(), WM_KEYDOWN, VK_SHIFT, 0);
    s.h.RunUntilIdle();
    EXPECT_EQ(s.h.Loop().GetAsyncKeyState(VK_SHIFT), 0);
}

TEST(InputRouting, WheelComesOncePerNotchWithTheScreenPoint) {
    KeyScene s;
    s.h.Wheel({300, 50}, -3);
    ASSERT_EQ(s.plain.received.size(), 3u);
    for (const Message& m : s.plain.received) {
        EXPECT_EQ(m.id, WM_MOUSEWHEEL);
        EXPECT_EQ(m.wheel_delta, -120);
        EXPECT_EQ(m.point, (gfx::Point{300, 50}));
    }
}

TEST(InputRouting, LosingTheDisplayFocusReleasesTheCapture) {
    KeyScene s;
    struct CaptureWatch : RecordingWindow {
        using RecordingWindow::RecordingWindow;
        std::vector<WindowHandle> changes;
        void OnCaptureChanged(WindowHandle next) override { changes.push_back(next); }
    };
    CaptureWatch w("w", &s.log);
    ASSERT_TRUE(w.Create(L"W", L"", WS_VISIBLE, {0, 0, 10, 10}, &s.main, 9));
    w.SetCapture();
    s.h.LoseFocus();
    EXPECT_EQ(Window::GetCapture(), nullptr);
    EXPECT_EQ(w.changes, (std::vector<WindowHandle>{0}));
}

}  // namespace
}  // namespace ui
