// The belt drive page against the open-belt formulas worked independently.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "instrument/instrument_globals.h"
#include "calculator/pages/belt_layer.h"
#include "page_test.h"

namespace {

// L = 2c cos(b) + pi/2 (Dl + Ds) + b (Dl - Ds), b = asin((Dl - Ds) / 2c).
double belt_length(double ds, double dl, double c) {
    const double b = std::asin((dl - ds) / (2 * c));
    return 2 * c * std::cos(b) + M_PI / 2 * (dl + ds) + b * (dl - ds);
}

class BeltLayerTest : public PageTest<BeltLayer> {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        instrument_globals().precisionParams = 7;
        test::change_display_settings([](r6600::DisplaySettings& s) { s.precisionParams = 7; });
    }
    static void Enter(BeltLayer& page, int row, const std::wstring& text) {
        page.Row(row).number.SetText(text, false);
        page.OnValueChanged(row);
    }
    static double Number(BeltLayer& page, int row) {
        return smart::parse_double_text(page.Row(row).number.Text());
    }
};

TEST_F(BeltLayerTest, SpeedsLengthAndFrequencyFollowTheGivenValues) {
    WithPage([&](BeltLayer& page) {
        page.Row(BeltLayer::A).SetUnit(r6600::kUnitRpm);
        page.Row(BeltLayer::B).SetUnit(r6600::kUnitRpm);
        page.Row(BeltLayer::G).SetUnit(r6600::kUnitHz);
        Enter(page, BeltLayer::A, L"1500");
        Enter(page, BeltLayer::C, L"100");
        Enter(page, BeltLayer::D, L"200");
        Enter(page, BeltLayer::F, L"500");
        const double length = belt_length(100, 200, 500);
        EXPECT_NEAR(Number(page, BeltLayer::B), 750, 1e-9);
        EXPECT_NEAR(Number(page, BeltLayer::E), length, 1e-3);
        EXPECT_NEAR(Number(page, BeltLayer::G), M_PI * 100 * 1500 / length / 60, 1e-4);

        // B given: A follows, the frequency uses B's sheave.
        Enter(page, BeltLayer::B, L"1000");
        EXPECT_NEAR(Number(page, BeltLayer::A), 2000, 1e-9);
        EXPECT_NEAR(Number(page, BeltLayer::G), M_PI * 200 * 1000 / length / 60, 1e-4);

        // The belt length given: the centre distance is emptied.
        Enter(page, BeltLayer::E, L"2000");
        EXPECT_TRUE(page.Row(BeltLayer::F).IsEmpty());
        EXPECT_NEAR(Number(page, BeltLayer::G), M_PI * 200 * 1000 / 2000.0 / 60, 1e-4);
    });
}

TEST_F(BeltLayerTest, ADiameterIsBoundByTheOtherRowsAndUnitsPassToEmptyRows) {
    WithPage([&](BeltLayer& page) {
        Enter(page, BeltLayer::C, L"100");
        page.Row(BeltLayer::F).number.SetText(L"900", false);
        try {
            page.Row(BeltLayer::D).number.Checks().Check(2100);
            ADD_FAILURE() << "2100 passed";
        } catch (const ValueCheckerException& e) {
            EXPECT_EQ(e.Message(),
                      L"must be less than \"Sheave centers distance - Driving sheave diameter\"");
        }
        EXPECT_NO_THROW(page.Row(BeltLayer::D).number.Checks().Check(799));

        // A unit change reaches the empty rows of its group only. (F is made long enough
        // that C, now read in cm, still passes its checks: a refusal would show a box.)
        page.Row(BeltLayer::F).number.SetText(L"9000", false);
        page.Row(BeltLayer::C).SetUnit(r6600::Unit(2, r6600::PrefixCenti));
        page.OnUnitChanged(BeltLayer::C);
        EXPECT_EQ(page.Row(BeltLayer::D).unit.Text(), L"cm");
        EXPECT_EQ(page.Row(BeltLayer::E).unit.Text(), L"cm");
        EXPECT_EQ(page.Row(BeltLayer::F).unit.Text(), L"mm");
        EXPECT_EQ(page.Row(BeltLayer::A).unit.Text(), page.Row(BeltLayer::B).unit.Text());
    });
}

}  // namespace
