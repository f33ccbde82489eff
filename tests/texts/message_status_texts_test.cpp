#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/data_record_header.h"
#include "core/definitions.h"
#include "core/unit.h"
#include "texts/message_status_texts.h"
#include "texts/message_texts.h"
#include "value_settings_fixture.h"

namespace {

using namespace r6600;

using MessageTexts = ValueSettingsTest;

TEST_F(MessageTexts, ValidationMessages) {
    // The entered value, here "-3", does not appear in the message; the label and the limit do.
    EXPECT_EQ(must_be_greater_message(L"Speed", L"-3", L"0"), L"Speed: must be greater than 0");
    EXPECT_EQ(must_be_greater_or_equal_message(L"Lines", L"", L"400"),
              L"Lines: must be greater or equal to 400");
    EXPECT_EQ(must_be_less_message(L"Order", L"", L"6400"), L"Order: must be less than 6400");
    EXPECT_EQ(must_be_less_or_equal_message(L"Overlap", L"", L"100%"),
              L"Overlap: must be less or equal to 100%");
    EXPECT_EQ(invalid_value_message(L"Lines", L"7"), L"Lines: invalid value");
    // Without a label, or without a limit, there is no message.
    EXPECT_EQ(must_be_greater_message(L"Speed", L"1", L""), L"");
    EXPECT_EQ(must_be_less_message(L"", L"1", L"5"), L"");
    EXPECT_EQ(invalid_value_message(L"", L"7"), L"");
}

TEST_F(MessageTexts, UnitAndSensorMessages) {
    EXPECT_EQ(inadmissible_unit_message(DataTypeSpec, kUnitMmPerS),
              L"spectrum in mm/s is not available");
    // The last argument is a channel counted from 0, so 1 is shown as "ch2".
    EXPECT_EQ(unrelated_units_message(DataTypeTime, kUnitMmPerS, kUnitGAcceleration, 1),
              L"time in mm/s is not available for sensor unit (g-ch2)");
    EXPECT_EQ(inadmissible_unit_message(40, kUnitMmPerS), L"??? in mm/s is not available");

    EXPECT_EQ(sensor_positions_message(45.9f, 135.0f),
              L"Positions of sensors A = 45° and B = 135° do not enable orbit graph.");
    // Angles lose their fraction toward zero: -45.9 becomes -45, where rounding down would give
    // -46. Values beyond the 32-bit range, as below, stop at its ends.
    EXPECT_EQ(sensor_positions_message(-45.9f, 0.0f),
              L"Positions of sensors A = -45° and B = 0° do not enable orbit graph.");
    // Angles no sensor holds still give a message.
    EXPECT_EQ(sensor_positions_message(1e20f, -1e20f),
              L"Positions of sensors A = 2147483647° and B = -2147483648° do not enable orbit "
              L"graph.");
}

TEST_F(MessageTexts, MessageLists) {
    const std::vector<std::wstring> two = {L"first", L"second"};
    const std::vector<std::wstring> none;
    // Plain joining puts the line break between entries, so the last one has none. The indented
    // form below ends every entry with a break.
    EXPECT_EQ(join_lines(&two), L"first\nsecond");
    EXPECT_EQ(join_lines(&none), L"");
    EXPECT_EQ(join_lines(nullptr), L"???");
    EXPECT_EQ(join_indented_lines(&two), L"\tfirst\n\tsecond\n");
    EXPECT_EQ(join_indented_lines(&none), L"");
    EXPECT_EQ(join_indented_lines(nullptr), L"???");
}

TEST_F(MessageTexts, ValueStatusPrecedence) {
    struct Case {
        int32_t status;
        double speed;
        const wchar_t* value_text;
        const wchar_t* word_text;
    };
    const int32_t missing = status_bit(7), high = status_bit(8);
    // The order of precedence is missing speed, high speed, ICP error, overload. The speed only
    // splits the first case: 0 reads "No speed", 12.5 reads "Low speed". The status word alone has
    // no speed to decide with, so it stays empty there and does not fall through to the ICP error.
    const Case cases[] = {
        {0, 0.0, L"", L""},
        {missing, 0.0, L"No speed", L""},
        {missing, 12.5, L"Low speed", L""},
        // The missing speed comes before everything else, also for the word alone.
        {missing | kStatusIcp1 | kStatusOverload1, 12.5, L"Low speed", L""},
        {high | kStatusIcp2, 0.0, L"High speed", L"High speed"},
        {kStatusIcp3 | kStatusOverload2, 0.0, L"ICP error", L"ICP error"},
        {kStatusOverload3, 0.0, L"overload", L"overload"},
        {status_bit(9), 0.0, L"", L""},
    };
    for (const Case& c : cases) {
        DataRecordHeader record;
        record.SetStatus(c.status);
        record.SetSpeed(c.speed);
        EXPECT_EQ(value_status_text(&record), c.value_text) << c.status;
        EXPECT_EQ(status_word_text(c.status), c.word_text) << c.status;
    }
    EXPECT_EQ(value_status_text(nullptr), L"???");
}

TEST_F(MessageTexts, EngineAndSetupErrors) {
    struct Case {
        int32_t code;
        const wchar_t* text;
    };
    // Code 0 is an error here, unlike in the buffer table below, where 0 means "No Error". The two
    // code sets must not be mixed.
    const Case cases[] = {{17, L"Device Initialisation (1)"},
                          {5, L"Device Initialisation (2)"},
                          {0, L"Device Initialisation (2)"},
                          {-1, L"Device Initialisation (2)"},
                          {4, L"Setup Error"},
                          {19, L"Memory Error"},
                          {20, L"Unknown Error"},
                          {25, L"Unknown Error"}};
    for (const Case& c : cases)
        EXPECT_EQ(meas_error_text(c.code), c.text) << c.code;

    const Case buffer_cases[] = {{0, L"No Error"},       {9, L"Signal source error"},
                                 {10, L"Unknown Error"}, {11, L"Unknown Error"},
                                 {12, L"Unknown Error"}, {-1, L"Unknown Error"}};
    // The buffer code is passed by address, which is what allows the null case after the loop.
    for (const Case& c : buffer_cases)
        EXPECT_EQ(buffer_error_text(&c.code), c.text) << c.code;
    EXPECT_EQ(buffer_error_text(nullptr), L"???");
}

TEST_F(MessageTexts, QuickTemplateNames) {
    // The stored name is UTF-8 in a narrow string. The blank before the A matters: a hex escape
    // takes every hex digit that follows, and A is one.
    EXPECT_EQ(quick_template_name(0, "Lüfter \xE2\x86\x92 A"), L"Lüfter → A");
    EXPECT_EQ(quick_template_name(1, "SPEED"), L"SPEED");
    // Here the stored name is not copied as it is: "0P" is shown as "0-P".
    EXPECT_EQ(quick_template_name(6, "ISO 0P"), L"ISO 0-P");
    EXPECT_EQ(quick_template_name(15, ""), L"OVERALL SPECTRUM");
    EXPECT_EQ(quick_template_name(16, "x"), L"???");
    EXPECT_EQ(quick_template_name(-1, "x"), L"???");
}

TEST_F(MessageTexts, MessagesFollowTheLanguage) {
    Translate(texts::Messages().MustBeGreater, L"muss größer sein als");
    // The translation is itself the format, so it keeps two integer conversions for the angles A
    // and B, in that order.
    Translate(texts::Messages().SensorPositionsError, L"A = %d°, B = %d°");
    EXPECT_EQ(must_be_greater_message(L"Drehzahl", L"", L"0"), L"Drehzahl: muss größer sein als 0");
    EXPECT_EQ(sensor_positions_message(10.5f, 20.0f), L"A = 10°, B = 20°");
}

}  // namespace
