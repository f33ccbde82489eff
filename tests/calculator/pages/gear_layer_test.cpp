// The gearbox page: mesh frequencies and output speeds stage after stage.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "calculator/pages/gear_layer.h"
#include "page_test.h"

namespace {

// Checks the gearbox page by typing speeds and tooth counts, calling its change handlers directly
// and comparing the displayed text. Each stage takes the output speed of the one before it, so a
// change at the top must run down the chain. The digit count of the typed speed sets how precisely
// output speeds are shown.
class GearLayerTest : public PageTest<GearLayer> {};

TEST(GearDigits, OutputDigitsCountTheSpeedsLeadingDigits) {
    struct Case {
        const wchar_t* text;
        int digits;
    };
    // The count never drops below 3 here, even for empty text. In the fourth case the blank, sign
    // and point are skipped, leading zeros count, and x ends the scan: 0, 0, 0, 1, 2, 5 make 6.
    for (const Case& c : {Case{L"1500.25", 6}, Case{L"15", 3}, Case{L"1500", 4},
                          Case{L" -0.00125x9", 6}, Case{L"", 3}})
        EXPECT_EQ(output_speed_digits(c.text), c.digits) << std::wstring(c.text).size();
}

TEST_F(GearLayerTest, StagesChainTheirOutputSpeeds) {
    WithPage([&](GearLayer& page) {
        page.SpeedRow().SetUnit(r6600::kUnitRpm);
        // No speed yet: teeth alone give no results.
        page.FirstTeeth(0).number.SetText(L"20", false);
        page.SecondTeeth(0).number.SetText(L"60", false);
        page.OnSecondTeethChanged(0);
        EXPECT_TRUE(page.MeshFrequency(0).IsEmpty());

        page.SpeedRow().number.SetText(L"1500", false);
        page.OnSpeedChanged();
        // 1500 RPM is 25 turns per second, times 20 teeth gives 500 Hz. The output speed is 1500 *
        // 20 / 60 = 500 RPM, the same figure by coincidence.
        EXPECT_EQ(page.MeshFrequency(0).number.Text(), L"500");
        EXPECT_EQ(page.MeshFrequency(0).unit.Text(), L"Hz");
        EXPECT_EQ(page.OutputSpeed(0).number.Text(), L"500");
        EXPECT_EQ(page.OutputSpeed(0).unit.Text(), L"RPM");
        EXPECT_TRUE(page.OutputSpeed(1).IsEmpty());

        page.FirstTeeth(1).number.SetText(L"30", false);
        page.SecondTeeth(1).number.SetText(L"15", false);
        page.OnSecondTeethChanged(1);
        // Stage 2 starts from 500 RPM: 500 / 60 * 30 = 250 Hz, and 500 * 30 / 15 = 1000 RPM.
        EXPECT_EQ(page.MeshFrequency(1).number.Text(), L"250");
        EXPECT_EQ(page.OutputSpeed(1).number.Text(), L"1000");

        // 1500.25 RPM shows the output speeds with six significant digits.
        page.SpeedRow().number.SetText(L"1500.25", false);
        page.OnSpeedChanged();
        // 1500.25 / 3 = 500.0833 and twice that is 1000.1667, each rounded to six digits.
        EXPECT_EQ(page.OutputSpeed(0).number.Text(), L"500.083");
        EXPECT_EQ(page.OutputSpeed(1).number.Text(), L"1000.17");

        // Emptying stage 1 empties stage 2 in turn.
        page.FirstTeeth(0).Clear();
        page.OnSpeedChanged();
        EXPECT_TRUE(page.OutputSpeed(0).IsEmpty());
        EXPECT_TRUE(page.OutputSpeed(1).IsEmpty());
    });
}

}  // namespace
