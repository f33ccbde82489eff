// The vibration units page against the harmonic relations computed independently.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "instrument/instrument_globals.h"
#include "calculator/pages/vibrations_layer.h"
#include "page_test.h"

namespace {

class VibrationsLayerTest : public PageTest<VibrationsLayer> {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        instrument_globals().precisionParams = 6;
        test::change_display_settings([](r6600::DisplaySettings& s) { s.precisionParams = 6; });
    }
};

TEST_F(VibrationsLayerTest, SpeedAndAmplitudesFollowTheHarmonicRelations) {
    WithPage([&](VibrationsLayer& page) {
        page.RpmRow().number.SetText(L"6000", false);
        page.OnRpmChanged();
        EXPECT_EQ(page.HzRow().number.Text(), L"100");

        // 1 mm/s at 100 Hz, omega = 2 pi 100.
        const double w = 2 * M_PI * 100;
        page.AmplitudeRow(3).number.SetText(L"1", false);
        page.OnAmplitudeChanged(3);
        EXPECT_NEAR(Number(page.AmplitudeRow(1)), w * 1e-3, 1e-5);            // m/s²
        EXPECT_NEAR(Number(page.AmplitudeRow(2)), w, 1e-2);                   // mm/s²
        EXPECT_NEAR(Number(page.AmplitudeRow(5)), 1e3 / w, 1e-4);             // µm
        EXPECT_NEAR(Number(page.AmplitudeRow(0)), w * 1e-3 / 9.80665, 1e-6);  // g
        EXPECT_EQ(page.AmplitudeRow(0).number.Text(), page.AmplitudeRow(7).number.Text());
        EXPECT_NEAR(Number(page.AmplitudeRow(10)), 1 / 25.4, 1e-6);        // ips
        EXPECT_NEAR(Number(page.AmplitudeRow(12)), 1e3 / w / 25.4, 1e-4);  // mil

        // A new speed recomputes from the last edited row, which keeps its number.
        page.HzRow().number.SetText(L"50", false);
        page.OnHzChanged();
        EXPECT_EQ(page.RpmRow().number.Text(), L"3000");
        EXPECT_EQ(page.AmplitudeRow(3).number.Text(), L"1");
        EXPECT_NEAR(Number(page.AmplitudeRow(5)), 1e3 / (2 * M_PI * 50), 1e-4);

        // No speed: g still moves the acceleration rows, the others end empty.
        page.HzRow().Clear();
        page.AmplitudeRow(0).number.SetText(L"1", false);
        page.OnAmplitudeChanged(0);
        EXPECT_NEAR(Number(page.AmplitudeRow(1)), 9.80665, 1e-5);
        EXPECT_NEAR(Number(page.AmplitudeRow(2)), 9806.65, 1e-2);
        EXPECT_EQ(page.AmplitudeRow(7).number.Text(), L"1");
        EXPECT_FALSE(page.AmplitudeRow(8).IsEmpty());
        EXPECT_FALSE(page.AmplitudeRow(9).IsEmpty());
        for (int j : {3, 4, 5, 6, 10, 11, 12, 13})
            EXPECT_TRUE(page.AmplitudeRow(j).IsEmpty()) << j;
    });
}

TEST_F(VibrationsLayerTest, ASpeedBeforeAnyAmplitudeOnlyMovesTheOtherSpeed) {
    WithPage([&](VibrationsLayer& page) {
        page.HzRow().number.SetText(L"2", false);
        page.OnHzChanged();
        EXPECT_EQ(page.RpmRow().number.Text(), L"120");
        for (int j = 0; j < VibrationsLayer::kAmplitudeRows; ++j)
            EXPECT_TRUE(page.AmplitudeRow(j).IsEmpty()) << j;
    });
}

}  // namespace
