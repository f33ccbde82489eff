// The application's constant tables and their bounded lookups.

#include <gtest/gtest.h>

#include <string>

#include "core/app_constants.h"
#include "core/feature_tables.h"

namespace r6600 {
namespace {

TEST(AppTables, KeyNamesAndBatteryPicturesKeepTheirOrder) {
    ASSERT_EQ(kKeyNames.size(), 19u);
    EXPECT_EQ(key_name(0), L"F2");
    EXPECT_EQ(key_name(10), L"ESC");
    EXPECT_EQ(key_name(18), L"HOME");
    EXPECT_EQ(key_name(19), L"");  // beyond the table: no name, no read past it
    EXPECT_EQ(key_name(static_cast<std::size_t>(-1)), L"");

    const std::pair<int, const wchar_t*> expected[] = {
        {0, L"10!.bmp"}, {0, L"10.bmp"},  {7, L"25!.bmp"}, {8, L"25.bmp"},
        {20, L"50.bmp"}, {50, L"75.bmp"}, {75, L"100.bmp"}};
    ASSERT_EQ(kBatteryPictures.size(), std::size(expected));
    for (std::size_t i = 0; i < kBatteryPictures.size(); ++i) {
        EXPECT_EQ(kBatteryPictures[i].thresholdPercent, expected[i].first) << i;
        EXPECT_EQ(kBatteryPictures[i].file, expected[i].second) << i;
    }
}

TEST(AppTables, BrandNamesAreComparedWhole) {
    EXPECT_EQ(brand_id_of("XB"), 2);
    EXPECT_EQ(brand_id_of("ZQB"), 3);
    EXPECT_EQ(brand_id_of("RovozUv"), 6);
    EXPECT_EQ(brand_id_of("xb"), 0);   // case counts
    EXPECT_EQ(brand_id_of("XB "), 0);  // so do blanks
    EXPECT_EQ(brand_id_of("X"), 0);
    EXPECT_EQ(brand_id_of(""), 0);
}

TEST(AppTables, ErrorLookupsFallBackOutsideTheirTables) {
    EXPECT_EQ(buffer_error_name(0), L"BUFFER_ERROR_OK");
    EXPECT_EQ(buffer_error_name(9), L"BUFFER_ERROR_SIGNAL_SOURCE");
    EXPECT_EQ(buffer_error_name(10), L"BUFFER_ERROR_UNKNOWN");
    EXPECT_EQ(buffer_error_name(11), L"BUFFER_ERROR_UNKNOWN");
    EXPECT_EQ(buffer_error_name(0xFFFFFFFFu), L"BUFFER_ERROR_UNKNOWN");

    EXPECT_EQ(audio_error_text(6), L"Play error");
    EXPECT_EQ(audio_error_text(7), L"Unknown");
    EXPECT_EQ(audio_error_text(-1), L"Unknown");

    EXPECT_EQ(bearing_database_error_text(8), L"Verification error (reading)");
    EXPECT_EQ(bearing_database_error_text(9), L"Unknown error in bearing database");
    EXPECT_EQ(bearing_database_error_text(-5), L"Unknown error in bearing database");
}

TEST(AppTables, SensitivityUnitsAreFoundByTheWholeName) {
    const SensitivityUnit* velocity = find_sensitivity_unit(L"mm/s");
    ASSERT_NE(velocity, nullptr);
    EXPECT_EQ(velocity->convertedTo, L"m/s2");
    EXPECT_DOUBLE_EQ(velocity->factor, 0.001);
    EXPECT_EQ(velocity->order, -1);

    EXPECT_EQ(find_sensitivity_unit(L"mm"), nullptr);
    EXPECT_EQ(find_sensitivity_unit(L"mm/s2"), nullptr);
    EXPECT_EQ(find_sensitivity_unit(L""), nullptr);

    for (const wchar_t* name : {L"um", L"\u00B5m"}) {
        const SensitivityUnit* displacement = find_sensitivity_unit(name);
        ASSERT_NE(displacement, nullptr) << "name " << static_cast<int>(name[0]);
        EXPECT_DOUBLE_EQ(displacement->factor, 0.000001);
        EXPECT_EQ(displacement->order, -2);
    }
}

TEST(AppTables, JoinedCalculatorSymbolsAreMadeOfTheSingleOnes) {
    EXPECT_EQ(std::wstring(kCubeRootSign), std::wstring(kSuperscriptThree) + kRadicalSign);
    EXPECT_EQ(std::wstring(kAnyRootSign), std::wstring(kModifierSmallX) + kRadicalSign);
    EXPECT_EQ(std::wstring(kInverseSign), std::wstring(kSuperscriptMinus) + kSuperscriptOne);
    for (const DisplayToken& token : kCalculatorDisplayTokens) {
        if (token.internal.size() == 4 && token.internal[0] == L'a') {  // asin ... acot
            EXPECT_EQ(std::wstring(token.shown),
                      std::wstring(token.internal.substr(1)) + kInverseSign);
        }
    }
}

}  // namespace
}  // namespace r6600
