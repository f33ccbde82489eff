/*
 * Checks texts that are put together from several parts: names decoded from their stored code
 * page, labels with units, word and number pairs, board and input numbers, tacho trigger summaries
 * and sensor axis names. Stored names are bytes with a code page, while the results are wide
 * strings. Many results also depend on shared state, namely the registered language words, the
 * instrument and multiplexer settings, the module setup and the module offset. Tests that
 * overwrite a registered word through a reference put it back themselves before they end.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>
#include <utility>

#include "core/tacho_sensor_settings.h"
#include "core/text_utils.h"
#include "core/unit.h"
#include "params/project_item.h"
#include "platform/code_page.h"
#include "texts/common_texts.h"
#include "texts/channel_texts.h"
#include "texts/composite_names.h"
#include "texts/enum_setting_texts.h"
#include "texts/frequency_texts.h"
#include "texts/limits_texts.h"
#include "texts/value_formats.h"
#include "value_settings_fixture.h"

namespace {

using namespace r6600;

using CompositeNames = ValueSettingsTest;

TEST_F(CompositeNames, ItemNamesInTheirCodePage) {
    ProjectItem item;
    item.id = 12;
    item.parentId = 3;
    item.body.nodeType = NodeMachine;
    // In code page 1250 the bytes 9E and 8A are ž and Š. The UTF-8 name further down needs two
    // bytes for ä, so decoding with the wrong page would show at once.
    item.SetName("Lo\x9Eisko \x8A", 1250);
    EXPECT_EQ(item_name_text(&item), L"Ložisko Š");
    // The second part joins the id, padded to three digits, with the word of the node type: 12 and
    // machine give 012_machine.
    EXPECT_EQ(node_name_text(&item), L"name: Ložisko Š, opcname: 012_machine");
    EXPECT_EQ(item_debug_text(&item), L"id: 12;prnt: 3;lvl: 1");

    item.SetName("Pump \xC3\xA4", 65001);
    EXPECT_EQ(item_name_text(&item), L"Pump ä");

    EXPECT_EQ(item_name_text(nullptr), L"???");
    EXPECT_EQ(node_name_text(nullptr), L"name: ???, opcname: ");
    EXPECT_EQ(item_debug_text(nullptr), L"???");
}

TEST_F(CompositeNames, NameRecords) {
    const CodePageText record = to_utf8_name_record(L"Čerpadlo 2");
    // The literal is split after \x8C because the following e is a hex digit and would be read as
    // part of the escape. The same holds for \xDF below.
    EXPECT_EQ(record.text,
              "\xC4\x8C"
              "erpadlo 2");
    EXPECT_EQ(record.codePage, 65001);
    EXPECT_EQ(name_record_text(&record), L"Čerpadlo 2");
    const CodePageText latin{
        "Gr\xFC\xDF"
        "e",
        1252};
    // The record is decoded by its own code page, so a 1252 record reads as well as the UTF-8 one
    // that to_utf8_name_record makes.
    EXPECT_EQ(name_record_text(&latin), L"Grüße");
    EXPECT_EQ(name_record_text(nullptr), L"???");

    EXPECT_EQ(utf8_or_undef_text("Motor \xC3\xA9"), L"Motor é");
    EXPECT_EQ(utf8_or_undef_text(""), L"undef");
    EXPECT_EQ(utf8_or_undef_text(nullptr), L"undef");
}

TEST_F(CompositeNames, LabelsAndPairs) {
    const Unit same = kUnitEmpty, mms = kUnitMmPerS;
    EXPECT_EQ(same_or_unit_text(&same), L"same as meas");
    EXPECT_EQ(same_or_unit_text(&mms), L"mm/s");
    EXPECT_EQ(same_or_unit_text(nullptr), L"???");

    std::wstring text;
    // A null unit is no error for a label: it shows as a dash in the brackets. The second call
    // reuses the same string and replaces its content.
    label_with_unit_text(text, L"Offset", nullptr);
    EXPECT_EQ(text, L"Offset [-]");
    label_with_unit_text(text, L"Threshold", &mms);
    EXPECT_EQ(text, L"Threshold [mm/s]");

    instrument().dcInputInMilliamps = false;
    EXPECT_EQ(dc_offset_label(), L"Offset [mV]");
    instrument().dcInputInMilliamps = true;
    EXPECT_EQ(dc_offset_label(), L"Offset [mA]");

    EXPECT_EQ(format_text_pair(L"Hz", true), L"frequency / Hz");
    EXPECT_EQ(format_text_pair(L"RPM", false), L"speed / RPM");
    const int32_t four = 4;
    EXPECT_EQ(format_text_number_pair(&four, false), L"speed / 4");
    EXPECT_EQ(format_text_number_pair(nullptr, true), L"???");
    EXPECT_EQ(text_in_parentheses(L"a", L"b"), L"a (b)");
}

// The words turned to lower case whatever their language, with no locale set: capitals
// beyond ASCII (Latin, Greek, Cyrillic) become their small letters, the rest stays. Every
// text that lowers a word takes the same rule: the pair words of the measurement settings
// and the fixed frequency 0 of the measurement dialog's Frequency row.
TEST_F(CompositeNames, WordsInLowerCaseBeyondAscii) {
    // A null argument asks for the locale without changing it. The check comes first because under
    // another locale the C library might lower these letters itself, and the cases would prove
    // nothing. It also stands before any change of the shared word, since a failed ASSERT leaves
    // the test at once.
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    std::wstring& speed = texts::Common().Speed;
    // This must be a copy, since speed refers to the shared text that the loop overwrites. A
    // failed EXPECT does not leave the test, so the assignment at the end still puts the word
    // back.
    const std::wstring registered = speed;
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"ÚČINNÁ RYCHLOST", L"účinná rychlost"},
        {L"ŁÓDŹ ŻÓŁW ŇŤ", L"łódź żółw ňť"},
        {L"ΤΑΧΎΤΗΤΑ", L"ταχύτητα"},
        {L"СКОРОСТЬ ЁЇ", L"скорость ёї"},
        {L"Öl 1×2 ß", L"öl 1×2 ß"},
    };
    const uint8_t code = 2;
    const double fixedZero = 0.0;
    for (const auto& [word, lower] : cases) {
        speed = word;
        EXPECT_EQ(format_text_pair(L"RPM", false), std::wstring(lower) + L" / RPM")
            << platform::to_utf8(word);
        // The flag runs the other way from format_text_pair: here true picks the speed word. Code
        // 2 is shown as 16, so the code itself is not what gets printed.
        EXPECT_EQ(format_param_number_pair(&code, true), std::wstring(lower) + L" / 16")
            << platform::to_utf8(word);
        EXPECT_EQ(format_fixed_frequency_param(&fixedZero), lower) << platform::to_utf8(word);
    }
    speed = registered;
}

// The ISO class's foundation word begins with a capital in every language.
TEST_F(CompositeNames, IsoFoundationCapitalisedBeyondAscii) {
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    std::wstring& flexible = texts::IsoSettingsDlg().FoundationFlexible;
    const std::wstring registered = flexible;
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"élastique", L"Élastique"},
        {L"гибкий", L"Гибкий"},
        {L"flexible", L"Flexible"},
    };
    // The group sits in the low bits and 0x40 marks the flexible foundation, so 0x42 reads as
    // group 2, flexible.
    const uint8_t groupTwoFlexible = 2 | 0x40;
    for (const auto& [word, shown] : cases) {
        flexible = word;
        EXPECT_EQ(iso_class_text(&groupTwoFlexible), texts::IsoSettingsDlg().Group + L"2, " + shown)
            << platform::to_utf8(word);
    }
    flexible = registered;
}

TEST_F(CompositeNames, BoardsAndInputsCountTheOffsetOnce) {
    const uint16_t board = 1;
    const uint8_t channel = 0;
    EXPECT_EQ(board_letter_text(&board), L"B");
    EXPECT_EQ(channel_number_plain(&channel, 1), L"1");
    globals().modulOffset = 1;
    EXPECT_EQ(board_letter_text(&board), L"C");
    // The second argument is the least number of digits. Channel 0 with offset 1 is 0 + 1 + 1 = 2,
    // padded to "02"; the plain number counts one per module of the offset.
    EXPECT_EQ(channel_number_plain(&channel, 2), L"02");
    // The measuring inputs count four channels per module of the offset.
    EXPECT_EQ(format_channel_number(&channel, 1), L"5");
    EXPECT_EQ(board_letter_text(nullptr), L"???");
    EXPECT_EQ(channel_number_plain(nullptr, 1), L"???");
}

TEST_F(CompositeNames, TachoInputsNumberedOrLettered) {
    multiplexer_settings().dcAndTachoMultiplexed = true;
    SetModules(1, 1);
    EXPECT_EQ(tacho_input_label(0), L"Tacho / External 1");
    SetModules(2, 1);
    EXPECT_EQ(tacho_input_label(0), L"Tacho / External A");
    EXPECT_EQ(tacho_input_label(1), L"Tacho / External B");
    // Without multiplexing one tacho input serves a group of modules.
    multiplexer_settings().dcAndTachoMultiplexed = false;
    // The module setup is the one that gave letters above, so the choice between digits and
    // letters also depends on multiplexing. SetModules(4, 2) brings the letters back.
    EXPECT_EQ(tacho_input_label(1), L"Tacho / External 2");
    SetModules(4, 2);
    EXPECT_EQ(tacho_input_label(1), L"Tacho / External B");
    globals().modulOffset = 1;
    // The offset moves letters and digits alike: B becomes C here, and 1 becomes 2 below.
    EXPECT_EQ(tacho_input_label(1), L"Tacho / External C");
    SetModules(1, 1);
    EXPECT_EQ(tacho_input_label(0), L"Tacho / External 2");
}

TEST_F(CompositeNames, TachoTrigger) {
    TachoSensorSettings tacho;
    tacho.triggerThreshold = 0.5f;
    tacho.triggerEdge = 0;
    tacho.minimumSpeed = 60.0;
    tacho.pulsesPerRevolution = 1.0;
    EXPECT_EQ(tacho_trigger_text(&tacho), L"th: 0.5, edge: rising, min speed: 60, ppr: 1");
    // The minimum speed is shown as stored, whatever the speed unit.
    globals().speedUnit = 14;  // RPM
    tacho.triggerThreshold = 1.25f;
    tacho.triggerEdge = 1;
    tacho.minimumSpeed = 0.5;
    tacho.pulsesPerRevolution = 60.0;
    // Converting to RPM would have turned the 0.5 into 30.
    EXPECT_EQ(tacho_trigger_text(&tacho), L"th: 1.25, edge: falling, min speed: 0.5, ppr: 60");
    tacho.triggerEdge = 2;
    tacho.pulsesPerRevolution = 2.5;
    // An unknown edge code spoils its own part of the text and leaves the other three readable.
    EXPECT_EQ(tacho_trigger_text(&tacho), L"th: 1.25, edge: ???, min speed: 0.5, ppr: 2.5");
    EXPECT_EQ(tacho_trigger_text(nullptr), L"???");
}

TEST_F(CompositeNames, SensorAxisNames) {
    struct Case {
        const char* name;
        int32_t axis;
        const wchar_t* text;
    };
    // Axis codes 1 and 2 add A and B; 3, 4 and 5 add X, Y and Z, with "triax" put before the
    // letter unless the name already says it in whatever letter case. Codes 0 and 6 add nothing,
    // and an empty or null name stays empty even with a valid axis.
    const Case cases[] = {
        {"Sensor 3", 4, L"Sensor 3 triax Y"},
        {"Triax 7", 3, L"Triax 7 X"},
        {"TRIAX", 5, L"TRIAX Z"},
        {"Sensor", 1, L"Sensor A"},
        {"Sensor", 2, L"Sensor B"},
        {"Sensor", 0, L"Sensor"},
        {"Sensor", 6, L"Sensor"},
        {"", 4, L""},
        {nullptr, 1, L""},
        {"Mot\xC3\xB6r", 2, L"Motör B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sensor_axis_name(c.name, c.axis), c.text) << c.axis;
        // The second function differs in one point, so its expectation is derived from the same
        // table: an empty result becomes "undef".
        const std::wstring or_undef = *c.text == L'\0' ? L"undef" : c.text;
        EXPECT_EQ(sensor_axis_name_or_undef(c.name, c.axis), or_undef) << c.axis;
    }
}

}  // namespace
