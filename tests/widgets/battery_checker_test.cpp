/*
 * Drives a battery indicator widget with made-up charge readings and checks the picture, gauge,
 * log, blinking and questions that result. The fixture installs a settable status source; a test
 * changes the reading, then usually calls Update() to carry it into the widget. Layout mode,
 * bitmap files and the first reading are set before Create(), and blinking advances on the harness
 * clock. Two further tests work without the widget: one reads power files from a temporary
 * directory, the other loads the shipped bitmaps.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "dialog_support.h"
#include "platform/power_status.h"
#include "widgets/battery_checker.h"

namespace {

namespace fs = std::filesystem;

using platform::PowerStatus;
using widgets::BatteryChecker;

constexpr uint32_t ENTER = ui::VK_RETURN;
constexpr uint32_t ESC = ui::VK_ESCAPE;

// A bottom-up 24-bit BMP of one colour.
void write_bmp(const fs::path& path, int width, int height, uint8_t shade) {
    // BMP rows are padded to a multiple of 4 bytes: width 48 gives 144, while 49 would give 147
    // and be padded to 148.
    const int stride = (width * 3 + 3) & ~3;
    const uint32_t size = uint32_t(54 + stride * height);
    std::vector<uint8_t> b(size, 0);
    // Header numbers are little-endian whatever the host: size 3510 (0x0DB6) is stored as B6 0D 00
    // 00.
    auto put32 = [&b](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    b[26] = 1;
    b[28] = 24;
    put32(34, uint32_t(stride * height));
    // One value in all three channels makes the picture grey; row padding is filled too.
    std::fill(b.begin() + 54, b.end(), shade);
    // An ofstream does not create missing directories, so they must exist before the file is
    // opened.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), long(b.size()));
}

class BatteryTest : public test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        platform::set_power_status_source(&power_);
    }
    // The window goes first, while its source is still installed. The pointer is then cleared
    // because power_ dies with the fixture.
    void TearDown() override {
        battery_.DestroyWindow();
        platform::set_power_status_source(nullptr);
        DialogTest::TearDown();
    }
    // Gives neighbouring pictures different shades (10, 40, 70 and so on), so a change of picture
    // also changes the pixels. The cast wraps modulo 256: after 250 comes 24.
    void Pictures(const char* folder) {
        uint8_t shade = 10;
        for (const auto& p : r6600::kBatteryPictures) {
            write_bmp(dir_ / "prog/bin/Bmp" / folder / std::wstring(p.file), 48, 24, shade);
            shade = uint8_t(shade + 30);
        }
    }
    void Set(int percent, bool charging, bool plugged = false) {
        power_.Set(PowerStatus{percent, charging, plugged, true});
    }
    // The negative index is caught before the cast to size_t, which would turn -1 into a huge
    // subscript.
    std::wstring Shown() const {
        const int i = battery_.ShownPictureIndex();
        return i < 0 ? L"" : std::wstring(r6600::kBatteryPictures[size_t(i)].file);
    }
    // rfind with position 0 can match only at the start of a line, so "battery:" does not count
    // the "battery low" line.
    size_t LogCount(const std::wstring& start) const {
        return size_t(std::count_if(test::caught_log_lines().begin(),
                                    test::caught_log_lines().end(),
                                    [&](const std::wstring& l) { return l.rfind(start, 0) == 0; }));
    }

    // Declared before battery_ so that it is destroyed after it.
    platform::FixedPowerStatus power_;
    BatteryChecker battery_;
};

TEST_F(BatteryTest, ChargeChoosesThePicture) {
    UseSoftKeys();
    Pictures("battery2");
    Set(74, false);
    ASSERT_TRUE(battery_.Create(&recMain_));
    EXPECT_TRUE(battery_.PictureMode());
    EXPECT_EQ(battery_.GetClientRect().Width(), 48) << "the size of the first picture";
    struct Case {
        int percent;
        const wchar_t* picture;
    };
    // A limit belongs to the next picture: 74 shows 75.bmp, but 75 already shows 100.bmp. The
    // unknown value 255 must stay last, since the Percent() check after the loop reads its result.
    for (const Case c : {Case{74, L"75.bmp"}, Case{75, L"100.bmp"}, Case{100, L"100.bmp"},
                         Case{7, L"25!.bmp"}, Case{8, L"25.bmp"}, Case{255, L"100.bmp"}}) {
        // Charging keeps the low-battery blink from swapping pictures at 7 and 8.
        Set(c.percent, true);
        battery_.Update();
        EXPECT_EQ(Shown(), c.picture) << c.percent;
    }
    EXPECT_EQ(battery_.Percent(), 100) << "unknown reads 100";
}

TEST_F(BatteryTest, LowChargeBlinksOnlyWhileNotCharging) {
    UseSoftKeys();
    Pictures("battery2");
    Set(5, true);
    ASSERT_TRUE(battery_.Create(&recMain_));
    EXPECT_FALSE(battery_.LowWarningActive()) << "charging starts nothing";
    EXPECT_EQ(Shown(), L"10.bmp");

    // Unplugged at the same charge: the next update starts the warning.
    Set(5, false);
    battery_.Update();
    EXPECT_TRUE(battery_.LowWarningActive());
    EXPECT_TRUE(LogHas(L"battery low"));
    EXPECT_TRUE(LogHas(L"battery: 5%, charging: no, plugged: no, battery: yes"));
    std::vector<std::wstring> seen;
    for (int i = 0; i < 4; ++i) {
        harness_.Advance(BatteryChecker::kBlinkIntervalMs);
        seen.push_back(Shown());
    }
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"10!.bmp", L"10.bmp", L"10!.bmp", L"10.bmp"}));

    // An unchanged status logs and draws nothing: a marker in the back buffer survives it,
    // while the next blink paints over it.
    const size_t lines = LogCount(L"battery:");
    // Unequal channels cannot match a pixel of the grey test bitmaps, so the marker shows reliably
    // whether they were painted over it.
    const gfx::Colour marker(1, 2, 3);
    battery_.MemDC().SetPixel(0, 0, marker);
    battery_.Update();
    EXPECT_EQ(LogCount(L"battery:"), lines);
    EXPECT_EQ(battery_.MemDC().GetPixel(0, 0), marker) << "not drawn again";
    harness_.Advance(BatteryChecker::kBlinkIntervalMs);
    EXPECT_NE(battery_.MemDC().GetPixel(0, 0), marker);

    // Charging ends the warning.
    Set(5, true, true);
    battery_.Update();
    EXPECT_FALSE(battery_.LowWarningActive());
    EXPECT_FALSE(battery_.BlinkPhase());
}

TEST_F(BatteryTest, GaugeKeepsAFivePixelLevel) {
    SetGlobal(L"facelift", L"0");
    layout_settings().facelift = 0;
    StartLayout();
    Set(1, true);
    ASSERT_TRUE(battery_.Create(&recMain_));
    EXPECT_FALSE(battery_.PictureMode());
    // Without a body wider than 5, the next check could not tell the minimum level from a full
    // gauge.
    ASSERT_GT(battery_.BodyRect().Width(), 5);
    EXPECT_EQ(battery_.LevelRect().Width(), 5);
    EXPECT_EQ(battery_.LevelRect().right, battery_.BodyRect().right);
    EXPECT_EQ(battery_.PercentText(), L"1");
    EXPECT_EQ(battery_.ShownPictureIndex(), -1);
}

TEST_F(BatteryTest, WarnIfLowAsksOnlyOnALowBattery) {
    UseSoftKeys();
    Set(50, false);
    ASSERT_TRUE(battery_.Create(&recMain_));
    EXPECT_FALSE(battery_.WarnIfLow(true)) << "no warning, no question";
    // No Update() follows, so the drop from 50 to 5 has to reach WarnIfLow without one.
    Set(5, false);
    // The key is queued before the call because the result depends on the answer. True means stop:
    // with argument true, Enter continues and Escape stops; with false, Enter gives true.
    Script({}, ENTER);
    EXPECT_FALSE(battery_.WarnIfLow(true)) << "Continue";
    Script({}, ESC);
    EXPECT_TRUE(battery_.WarnIfLow(true)) << "Stop Meas";
    Script({}, ENTER);
    EXPECT_TRUE(battery_.WarnIfLow(false)) << "OK";
}

TEST_F(BatteryTest, DoubleClickAsksForAScreenshotOnlyWhenSet) {
    UseSoftKeys();
    Pictures("battery2");
    Set(50, false);
    ASSERT_TRUE(battery_.Create(&recMain_));
    battery_.ShowWindow(true);
    // The harness takes screen coordinates, so the client point is converted.
    const gfx::Point centre = battery_.ClientToScreen(gfx::Point{2, 2});
    for (const int setting : {0, 1}) {
        test::change_display_settings(
            [setting](r6600::DisplaySettings& s) { s.screenshotOnBattery = setting; });
        // Drops messages from the previous pass, which would otherwise be counted again.
        recMain_.appMessages.clear();
        harness_.DoubleTap(centre);
        harness_.RunUntilIdle();
        const bool posted = std::count(recMain_.appMessages.begin(), recMain_.appMessages.end(),
                                       BatteryChecker::kScreenshotMessage) > 0;
        EXPECT_EQ(posted, setting > 0) << setting;
        // Moves the clock on so that the next double tap is not joined to this one.
        harness_.Advance(1000);
    }
}

TEST(PowerStatusTest, SystemSourceReadsThePowerSupplyClass) {
    test::TempDir dir;
    // The temporary stream closes at the end of its statement, so the text is on disk before
    // Read() runs. The added newline means the reader must accept values that end in one.
    auto write = [&dir](const std::string& file, const std::string& text) {
        fs::create_directories((dir / file).parent_path());
        std::ofstream(dir / file) << text << "\n";
    };
    platform::SystemPowerStatus none(dir.path().string() + "/missing");
    EXPECT_EQ(none.Read(), (PowerStatus{100, false, false, false}));

    write("AC/type", "Mains");
    write("AC/online", "1");
    write("BAT0/type", "Battery");
    write("BAT0/capacity", "42");
    write("BAT0/status", "Charging");
    platform::SystemPowerStatus system(dir.path().string());
    EXPECT_EQ(system.Read(), (PowerStatus{42, true, true, true}));

    // The same reader object is used again, so Read() must pick up changed files and not keep its
    // first result.
    write("BAT0/status", "Discharging");
    write("AC/online", "0");
    // A capacity that is not a number reads as 255, the unknown value, while the battery still
    // counts as present.
    write("BAT0/capacity", "x");
    EXPECT_EQ(system.Read(), (PowerStatus{255, false, false, true}));
}

}  // namespace

namespace {

TEST(BatteryPicturesTest, ShippedPicturesLoadWithOneSizePerSet) {
    for (const char* folder : {"battery", "battery2"}) {
        // Reset for each folder: sizes must agree within a set, but the two sets may differ. Width
        // 0 marks that no picture has been measured yet.
        gfx::Size first{};
        for (const auto& p : r6600::kBatteryPictures) {
            widgets::MemBitmap picture;
            ASSERT_TRUE(picture.LoadBmp(fs::path(R6600_SOURCE_DIR) / "data/Bmp" / folder /
                                        std::wstring(p.file)))
                << folder;
            if (first.cx == 0)
                first = picture.GetSize();
            EXPECT_EQ(picture.GetSize(), first) << folder;
            EXPECT_EQ(picture.GetPixel(0, 0), BatteryChecker::kTransparentColour)
                << "the corner is transparent";
        }
    }
}

}  // namespace
