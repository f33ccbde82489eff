#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "texts/enum_setting_texts.h"
#include "texts/graph_texts.h"
#include "texts/sensor_texts.h"
#include "value_settings_fixture.h"

namespace {

using EnumSettingTexts = ValueSettingsTest;

using Words = std::function<std::wstring(const int32_t*)>;

// Every code of the list gives its word; the codes just outside it the unknown text, null the
// missing text (both "???").
void expect_list(const char* name, const Words& words, const std::vector<std::wstring>& expected) {
    // The length of the expected list is also the claimed number of codes, so a word added to the
    // code under test fails below until it is listed here.
    for (int32_t code = 0; code < static_cast<int32_t>(expected.size()); ++code)
        EXPECT_EQ(words(&code), expected[static_cast<std::size_t>(code)]) << name << " " << code;
    // The largest integer is included so that a bounds check which adds to the code before
    // comparing would be caught.
    for (int32_t code : {-1, static_cast<int32_t>(expected.size()), INT32_MAX})
        EXPECT_EQ(words(&code), L"???") << name << " " << code;
    EXPECT_EQ(words(nullptr), L"???") << name;
}

TEST_F(EnumSettingTexts, CodesGiveTheirWords) {
    expect_list("graph lines", enum2_param_text, {L"continuous", L"discrete"});
    // Shares its first two words with the list above but knows a third, so code 2 is "both" here
    // and unknown there.
    expect_list("graph lines 3", graph_lines_text, {L"continuous", L"discrete", L"both"});
    expect_list("axis", enum3_param_text, {L"lin", L"log", L"dB"});
    expect_list("scale", scale_mode_text, {L"max", L"auto", L"user"});
    expect_list("cursor", cursor_type_text, {L"single", L"harmonic", L"sideband", L"delta"});
    expect_list("averaging", averaging_text, {L"linear", L"peak hold", L"exponential"});
    expect_list("statistic", averaging_statistic_text,
                {L"linear", L"maximum", L"minimum", L"median"});
    expect_list("window", window_text,
                {L"hanning", L"rectangular", L"transient", L"exponential", L"flat top"});
    expect_list("octave bands", octave_bands_text, {L"1/1", L"1/3", L"1/12", L"1/24"});
    expect_list("weighting", frequency_weighting_text, {L"none", L"A", L"B", L"C", L"D"});
    expect_list("trigger mode", trigger_mode_text,
                {L"single", L"retrig", L"asap", L"time", L"speed", L"manual", L"synchronized",
                 L"time or speed"});
    // Uses nearly the same words as the trigger mode under other numbers: speed is 2 here and 4
    // there, manual 1 here and 5 there. The two codes cannot be exchanged.
    expect_list("runup mode", runup_mode_text,
                {L"asap", L"manual", L"speed", L"time", L"time or speed", L"asap all"});
    expect_list("play speed", rec_play_speed_text, {L"fast", L"real time"});
    expect_list("analysis start", rec_analysis_start_text,
                {L"continue", L"begin", L"again", L"ask"});
    expect_list("route start", route_start_button_text, {L"start", L"start next"});

    std::wstring out = L"old";
    int32_t code = 6;
    trigger_mode_text_into(out, &code);
    EXPECT_EQ(out, L"synchronized");
}

TEST_F(EnumSettingTexts, SamplingTreatsNullAsUnknown) {
    int32_t code = 1;
    // Same code range as enum2_param_text but other words: 1 is "fast" here and "discrete" there.
    EXPECT_EQ(enum2_param_text2(&code), L"fast");
    code = 0;
    EXPECT_EQ(enum2_param_text2(&code), L"standard");
    code = 2;
    EXPECT_EQ(enum2_param_text2(&code), L"???");
    EXPECT_EQ(enum2_param_text2(nullptr), L"???");
}

TEST_F(EnumSettingTexts, ByteFlagsAndCursorReadouts) {
    const uint8_t zero = 0, one = 1, two = 2, seven = 7;
    EXPECT_EQ(scale_fixed_text(&zero), L"auto");
    // The byte is a flag and not a list code, so a value such as 7 reads as "user" and is not
    // unknown.
    EXPECT_EQ(scale_fixed_text(&seven), L"user");
    EXPECT_EQ(scale_fixed_text(nullptr), L"???");

    // Coherence wins over the complex flag; "complex" means exactly 1.
    EXPECT_EQ(primary_cursor_value_text(&two, 1), L"coherence");
    EXPECT_EQ(primary_cursor_value_text(&one, 1), L"imag");
    EXPECT_EQ(primary_cursor_value_text(&zero, 1), L"real");
    EXPECT_EQ(primary_cursor_value_text(&one, 0), L"phase");
    EXPECT_EQ(primary_cursor_value_text(&seven, 2), L"amplitude");
    EXPECT_EQ(primary_cursor_value_text(nullptr, 1), L"???");
    // The second argument picks the pair of letters, A and B or X and Y. The first picks the
    // second letter when it is 1; other values such as 2 and 7 fall to the first letter.
    EXPECT_EQ(primary_cursor_axis_text(&one, 1), L"B");
    EXPECT_EQ(primary_cursor_axis_text(&seven, 1), L"A");
    EXPECT_EQ(primary_cursor_axis_text(&one, 0), L"Y");
    EXPECT_EQ(primary_cursor_axis_text(&two, 0), L"X");
}

TEST_F(EnumSettingTexts, AveragingModeConvertsOldCodesFirst) {
    int32_t code = 3;
    // With true the code is already in the newer numbering and is looked up as it is; with false
    // it is converted first. The same 3 therefore reads "time synchro" here and "linear" below.
    EXPECT_EQ(averaging_mode_text(&code, true), L"time synchro");
    // The old field's 3 is the newer 0.
    EXPECT_EQ(averaging_mode_text(&code, false), L"linear");
    code = 2;
    EXPECT_EQ(averaging_mode_text(&code, false), L"exponential");
    // Unknown old codes become the newer 3, which the old set has no word for.
    code = 9;
    EXPECT_EQ(averaging_mode_text(&code, false), L"???");
    EXPECT_EQ(averaging_mode_text(&code, true), L"???");
    EXPECT_EQ(averaging_mode_text(nullptr, false), L"???");
}

TEST_F(EnumSettingTexts, OctaveRangeInTheFrequencyUnit) {
    int32_t code = 0;
    EXPECT_EQ(octave_range_text(&code), L"16-16000");
    code = 8;
    EXPECT_EQ(octave_range_text(&code), L"1-63");
    code = 9;
    EXPECT_EQ(octave_range_text(&code), L"???");
    code = -1;
    EXPECT_EQ(octave_range_text(&code), L"???");
    EXPECT_EQ(octave_range_text(nullptr), L"???");
    globals().frequencyUnit = 24;  // CPM
    code = 1;
    // Both ends are converted: 1 to 1000 Hz times 60 gives 60 to 60000.
    EXPECT_EQ(octave_range_text(&code), L"60-60000");
}

TEST_F(EnumSettingTexts, IsoClassGroupAndFoundation) {
    struct Case {
        uint8_t value;
        const wchar_t* text;
    };
    // The low bits hold the group, 1 to 4, and 0x40 the flexible foundation. The top bit 0x80 is
    // ignored: 0xC3 is 0x80 + 0x40 + 3 and reads as group 3, flexible. A group of 0 or above 4
    // makes the whole class "not used", even with the foundation bit set as in 0x40.
    const Case cases[] = {{0x42, L"Group2, Flexible"}, {0x05, L"not used"},
                          {0x00, L"not used"},         {0x40, L"not used"},
                          {0x01, L"Group1, Rigid"},    {0x84, L"Group4, Rigid"},
                          {0x3F, L"not used"},         {0xC3, L"Group3, Flexible"}};
    for (const Case& c : cases)
        EXPECT_EQ(iso_class_text(&c.value), c.text) << int{c.value};
    EXPECT_EQ(iso_class_text(nullptr), L"???");

    const uint8_t zero = 0, one = 1, four = 4, five = 5;
    EXPECT_EQ(foundation_text(&zero), L"rigid");
    EXPECT_EQ(foundation_text(&one), L"flexible");
    EXPECT_EQ(foundation_text(&five), L"???");
    EXPECT_EQ(iso_group_text(&zero), L"undef");
    EXPECT_EQ(iso_group_text(&four), L"4");
    EXPECT_EQ(iso_group_text(&five), L"???");
    EXPECT_EQ(iso_group_text(nullptr), L"???");
}

TEST_F(EnumSettingTexts, SubtypeAndQuantityNames) {
    EXPECT_EQ(subtype_text(0), L"GENERAL");
    EXPECT_EQ(subtype_text(6), L"ISO 0-P");
    // 15 is the last of the sixteen names, so 16 and -1 test both sides of the range.
    EXPECT_EQ(subtype_text(15), L"OVERALL SPECTRUM");
    EXPECT_EQ(subtype_text(16), L"???");
    EXPECT_EQ(subtype_text(-1), L"???");

    struct Case {
        int32_t code;
        const wchar_t* text;
    };
    // The codes have gaps: 15 and 21 lie between known quantities and must not take the name of a
    // neighbour. Codes 0 and 1 share the dash.
    const Case cases[] = {{0, L"-"},
                          {1, L"-"},
                          {2, L"Displacement / Length"},
                          {7, L"Speed"},
                          {14, L"Angle"},
                          {15, L"???"},
                          {18, L"Volumetric flow"},
                          {21, L"???"},
                          {22, L"Unbalance"},
                          {23, L"???"},
                          {-3, L"???"}};
    for (const Case& c : cases) {
        // Filled anew in each round to show that the text is replaced for unknown codes as well.
        std::wstring out = L"old";
        quantity_name_text(out, &c.code);
        EXPECT_EQ(out, c.text) << c.code;
    }
    std::wstring out;
    quantity_name_text(out, nullptr);
    EXPECT_EQ(out, L"???");
}

TEST_F(EnumSettingTexts, LabelsAndWordsFollowTheLanguage) {
    EXPECT_EQ(icp_label(), L"ICP");
    EXPECT_EQ(pretrigger_percent_label(), L"Pretrig[%]");
    EXPECT_EQ(pulses_per_rotation_label(), L"Pulses per Rotation");
    EXPECT_EQ(runup_time_label(), L"Time Change[s]");

    globals().speedUnit = 14;  // RPM
    // The unit is put into the text at each call, so the label follows a change of the speed unit
    // at once.
    EXPECT_EQ(runup_speed_label(), L"Speed Change[RPM]");

    // A translation puts the unit where its placeholder stands.
    Translate(texts::TrigDlg().RunupSpeed, L"[%s] Drehzahl");
    // The word is looked up when it is asked for, so code 1, "harmonic" in the list test, now
    // reads in the new language.
    Translate(texts::GraphPropertiesDlg().CursorTypeHarm, L"Harmonische");
    EXPECT_EQ(runup_speed_label(), L"[RPM] Drehzahl");
    int32_t code = 1;
    EXPECT_EQ(cursor_type_text(&code), L"Harmonische");
    // A text whose conversions do not fit is shown as it stands instead of failing.
    Translate(texts::TrigDlg().RunupSpeed, L"Speed %d");
    EXPECT_EQ(runup_speed_label(), L"Speed %d");
}

}  // namespace
