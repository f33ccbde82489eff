// Opening the keyboard LED device: the setting may only lead to an input device.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/keyboard_leds.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(KeyboardLeds, OnlyAnInputDeviceIsOpened) {
    test::TempDir dir;
    test::write_bytes(dir / "event3", "");
    std::filesystem::create_symlink("/dev/null", dir / "by-id-kbd");
    struct Case {
        std::string path;
        const char* why;
    };
    for (const Case& c : {Case{(dir / "event3").string(), "not a device under /dev/input"},
                          Case{(dir / "by-id-kbd").string(), "not a device under /dev/input"},
                          Case{(dir / "missing").string(), "No such file"}}) {
        std::string why;
        EXPECT_EQ(platform::open_keyboard_leds(c.path, &why), nullptr) << c.path;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(KeyboardLeds, FakeTogglesItsLedsByMask) {
    platform::FakeKeyboardLeds leds(platform::kLedCapsLock);
    ASSERT_TRUE(leds.Toggle(7));
    int lit = -1;
    ASSERT_TRUE(leds.Read(lit));
    EXPECT_EQ(lit, platform::kLedNumLock | platform::kLedScrollLock);
    leds.SetFailing(true);
    EXPECT_FALSE(leds.Toggle(1));
    EXPECT_EQ(leds.Lit(), lit);
}

}  // namespace
