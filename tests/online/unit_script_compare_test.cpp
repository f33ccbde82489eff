// Comparison and copies of unit scripts: one field changed at a time makes two scripts differ,
// NaN equals NaN, and a copy is deep.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "online/unit_script.h"
#include "script_fixture.h"

namespace {

using namespace r6600;
using online_test::full_script;

// Each entry changes one field or one list of a freshly built script, and the result must differ
// from the reference. A field that Equals leaves out fails under its entry's name. The two count
// entries change the number while the list behind it keeps its size, so the count has to be
// compared by itself.
TEST(UnitScriptCompare, OneChangedFieldMakesScriptsDiffer) {
    // The loop tests just what this table lists, so a field added to the script needs an entry of
    // its own. The value set must differ from the one in full_script(): the interval goes from 15
    // to 16, the first relay's alarm delay from 5 to 0. An entry that sets the value already there
    // fails the test.
    const struct {
        const char* what;
        std::function<void(UnitScript&)> change;
    } changes[] = {
        {"board count", [](UnitScript& s) { ++s.boardCount; }},
        {"measurement count", [](UnitScript& s) { --s.measurementCount; }},
        {"interval", [](UnitScript& s) { s.SetMeasInterval(16); }},
        {"reserved word", [](UnitScript& s) { s.reservedWord[3] = 9; }},
        {"reserved block", [](UnitScript& s) { s.reservedBlock[0] = 1; }},
        {"info record id", [](UnitScript& s) { s.unitInfo.recordId = 8; }},
        {"info value 1", [](UnitScript& s) { s.unitInfo.value1 = 0; }},
        {"info flag 1", [](UnitScript& s) { s.unitInfo.flag1 = 0; }},
        {"info value 2", [](UnitScript& s) { s.unitInfo.value2 = 0; }},
        {"info flag 2", [](UnitScript& s) { s.unitInfo.flag2 = 0; }},
        {"info flag 3", [](UnitScript& s) { s.unitInfo.flag3 = 0; }},
        {"info text length", [](UnitScript& s) { s.unitInfo.textLength = 199; }},
        {"info text", [](UnitScript& s) { s.unitInfo.text[100] = 1; }},
        {"relay number", [](UnitScript& s) { s.relays[1].relayNumber = 5; }},
        {"relay alarm delay", [](UnitScript& s) { s.relays[0].alarmDelay = 0; }},
        {"relay dealarm delay", [](UnitScript& s) { s.relays[0].dealarmDelay = 0; }},
        {"relay hold", [](UnitScript& s) { s.relays[0].hold = 0; }},
        {"relay mode", [](UnitScript& s) { s.relays[0].mode = 1; }},
        {"relay polarity", [](UnitScript& s) { s.relays[0].polarity = 0; }},
        {"relay name", [](UnitScript& s) { s.relays[1].name = L"Lamp \U0001F601"; }},
        {"relay list", [](UnitScript& s) { s.relays.pop_back(); }},
        {"loop enabled", [](UnitScript& s) { s.loops[0].enabled = 0; }},
        {"loop index", [](UnitScript& s) { s.loops[0].loopIndex = 1; }},
        {"loop measurement", [](UnitScript& s) { s.loops[0].measurementId = 13; }},
        {"loop range low", [](UnitScript& s) { s.loops[0].rangeLow = std::nan(""); }},
        {"loop range high", [](UnitScript& s) { s.loops[0].rangeHigh = 12.0; }},
        {"loop below", [](UnitScript& s) { s.loops[0].currentBelow = 3.9; }},
        {"loop above", [](UnitScript& s) { s.loops[0].currentAbove = 20.1; }},
        {"loop error 1", [](UnitScript& s) { s.loops[0].currentError1 = 3.6; }},
        {"loop error 2", [](UnitScript& s) { s.loops[0].currentError2 = 23.0; }},
        {"loop name", [](UnitScript& s) { s.loops[0].name = L"Flow"; }},
        {"loop list", [](UnitScript& s) { s.loops.emplace_back(); }},
        {"condition low limit", [](UnitScript& s) { s.conditions[0].condition.lowLimit = 11.0; }},
        {"condition high limit", [](UnitScript& s) { s.conditions[0].condition.highLimit = 0.0; }},
        {"condition item", [](UnitScript& s) { s.conditions[0].item.id = 41; }},
        {"reserved flag", [](UnitScript& s) { s.SetReservedFlag(1); }},
        {"project name", [](UnitScript& s) { s.projectName = L"Pump station 2"; }},
        {"data-logger flag", [](UnitScript& s) { s.dataLogger = 0; }},
        {"board AC enable", [](UnitScript& s) { s.boards[0].acEnabled[3] = 2; }},
        {"board DC enable", [](UnitScript& s) { s.boards[1].dcEnabled[0] = 1; }},
        {"board tacho enable", [](UnitScript& s) { s.boards[0].tachoEnabled = 0; }},
        {"board reserved", [](UnitScript& s) { s.boards[1].reserved[31] = 1; }},
        {"board sensitivity",
         [](UnitScript& s) { s.boards[0].sensorSetup.acSensors[1].sensitivity = 99.0f; }},
        {"measurement name", [](UnitScript& s) { s.measurements[2].item.SetName("other", 1252); }},
    };
    const UnitScript reference = full_script();
    // Two separately built scripts have to be equal first. If full_script() varied between calls,
    // the checks below would pass without their changes having any effect.
    ASSERT_TRUE(full_script().Equals(reference));
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // Built anew in each round so that changes do not add up and hide a field that is not
        // compared.
        UnitScript changed = full_script();
        c.change(changed);
        EXPECT_FALSE(changed.Equals(reference));
        // The reverse order catches a comparison that walks just one side's list, for example when
        // the relay list is one shorter than the reference's or the loop list one longer.
        EXPECT_FALSE(reference.Equals(changed));
    }
}

// A NaN is unequal to itself under ==, so a plain comparison would call a script with a NaN loop
// value different from its own copy.
TEST(UnitScriptCompare, NanLoopCurrentsCompareEqual) {
    UnitScript a = full_script();
    a.loops[0].currentError1 = std::nan("");
    // The minus sign flips the NaN's sign bit, so the two scripts hold different bytes here and a
    // bytewise comparison would fail as well.
    a.loops[0].rangeHigh = -std::nan("");
    UnitScript b = full_script();
    b.loops[0].currentError1 = std::nan("");
    b.loops[0].rangeHigh = std::nan("");
    EXPECT_TRUE(a.Equals(b));
}

TEST(UnitScriptCompare, CopyIsDeepAndStaysEqual) {
    UnitScript original = full_script();
    // The chained block is held by a unique_ptr, which cannot be copied, so copying the script has
    // to create a block of its own for the copy.
    original.boards[0].sensorSetup.next = std::make_unique<SensorSetupBlock>();
    const UnitScript copy = original;
    EXPECT_TRUE(copy.Equals(original));

    // The four changes reach into different nested parts: a chained block, the second board's own
    // block, a measurement's item and a condition.
    original.boards[0].sensorSetup.next->acSensors[0].sensitivity = 1.0f;
    original.boards[1].sensorSetup.acSensors[2].sensitivity = 2.0f;
    original.measurements[0].item.body.cell.valid = 0;
    original.conditions[0].condition.name = L"changed";
    // This shows just that the original has moved away from the copy; it would hold even if some
    // of the changed parts were shared.
    EXPECT_FALSE(copy.Equals(original));

    // The copy is therefore held against a script built from scratch with the same chained block,
    // which shows that none of the changes to the original reached it.
    UnitScript expected = full_script();
    expected.boards[0].sensorSetup.next = std::make_unique<SensorSetupBlock>();
    EXPECT_TRUE(copy.Equals(expected));
}

}  // namespace
