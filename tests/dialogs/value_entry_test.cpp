// The typed-value conversions of the settings dialogs and the named-sensor list.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "core/text_utils.h"
#include "core/unit.h"
#include "dialogs/sensor_list.h"
#include "dialogs/value_entry.h"
#include "dialogs_fixture.h"
#include "system/app_paths.h"

namespace {

using r6600::kUnitCelsius;
using r6600::kUnitFahrenheit;
using r6600::kUnitIps;
using r6600::kUnitMmPerS;

// Names the suite only; the message box scripts and their harness_ come from the shared dialog
// fixture.
class ValueEntryTest : public test::SettingsDialogTest {};

// One table drives both parsers. A refused case queues an answer for the message box before the
// call, and the final count of pending scripts proves that each queued answer was used.
TEST_F(ValueEntryTest, TypedNumbersAreTakenOrRefusedWithTheirMessage) {
    UseSoftKeys();
    struct Case {
        const char* name;
        std::wstring text;
        bool asDouble;
        double minimum;
        double maximum;
        // The limits and the stored value are in the target unit, while the typed text is in the
        // source unit. With both null, nothing is converted.
        const r6600::Unit* target;
        const r6600::Unit* source;
        std::optional<double> stored;  // none: refused with the message
        std::wstring message;
    };
    // The limits themselves are accepted, although the message says "less than": 100 passes and
    // 101 does not. A typed -5 turns into a huge unsigned number, so it fails the maximum and not
    // the minimum. 0 F is about -17.8 C and falls below 0. 2 in/s is 50.8 mm/s, and the unsigned
    // form drops the fraction and stores 50. In the last case the limit 12.345 is shown with three
    // significant digits, as 12.3.
    const std::vector<Case> cases{
        {"leading number", L"12abc", false, 1, 100, nullptr, nullptr, 12, L""},
        {"no number", L"abc", false, 1, 100, nullptr, nullptr, {}, L"Label: invalid value"},
        {"empty", L"", false, 1, 100, nullptr, nullptr, {}, L"Label: invalid value"},
        {"the maximum", L"100", false, 1, 100, nullptr, nullptr, 100, L""},
        {"above", L"101", false, 1, 100, nullptr, nullptr, {}, L"Label: must be less than 100"},
        {"below", L"0", false, 1, 100, nullptr, nullptr, {}, L"Label: must be greater than 1"},
        {"minus wraps",
         L"-5",
         false,
         1,
         100,
         nullptr,
         nullptr,
         {},
         L"Label: must be less than 100"},
        {"huge in in/s",
         L"4000000000",
         false,
         0,
         100,
         &kUnitMmPerS,
         &kUnitIps,
         {},
         L"Label: must be less than 100"},
        {"0 F below 0 C",
         L"0",
         false,
         0,
         100,
         &kUnitCelsius,
         &kUnitFahrenheit,
         {},
         L"Label: must be greater than 0"},
        {"unsigned converted", L"2", false, 0, 100, &kUnitMmPerS, &kUnitIps, 50, L""},
        {"1 in/s above 20 mm/s",
         L"1",
         true,
         0,
         20,
         &kUnitMmPerS,
         &kUnitIps,
         {},
         L"Label: must be less than 20"},
        {"0.5 in/s", L"0.5", true, 0, 20, &kUnitMmPerS, &kUnitIps, 12.7, L""},
        {"inf", L"inf", true, 0, 20, nullptr, nullptr, {}, L"Label: invalid value"},
        {"nan", L"nan", true, 0, 20, nullptr, nullptr, {}, L"Label: invalid value"},
        {"three digits",
         L"13",
         true,
         0,
         12.345,
         nullptr,
         nullptr,
         {},
         L"Label: must be less than 12.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ShownBox box;
        // An accepted value must show no box, so nothing is queued for it; a queued answer would
        // stay unused and fail the check at the end.
        if (!c.stored)
            AnswerNext(box);
        bool taken = false;
        double stored = -1;
        if (c.asDouble) {
            taken = parse_double_in_range(stored, L"Label", c.text, c.minimum, c.maximum, c.target,
                                          c.source);
        } else {
            // 7 is a marker that no case expects as a result. If a refusal leaves it in place,
            // stored becomes -1 as in the double branch; if the parser wrote to it anyway, stored
            // becomes -2 and the check below fails.
            uint32_t value = 7;
            taken = parse_unsigned_in_range(value, L"Label", c.text, uint32_t(c.minimum),
                                            uint32_t(c.maximum), c.target, c.source);
            stored = taken ? double(value) : (value == 7 ? -1 : -2);
        }
        EXPECT_EQ(taken, c.stored.has_value());
        if (c.stored) {
            // The tolerance absorbs rounding in the unit factor, as in 0.5 in/s * 25.4 = 12.7
            // mm/s.
            EXPECT_NEAR(stored, *c.stored, 1e-9);
            EXPECT_FALSE(box.shown);
        } else {
            EXPECT_EQ(stored, -1) << "a refused value leaves the output alone";
            EXPECT_EQ(box.title, L"Error");
            EXPECT_EQ(box.message, c.message);
        }
    }
    // Catches a refusal that returned false without showing its box.
    EXPECT_EQ(harness_.PendingScripts(), 0u);
}

// The text is read in the selected speed unit, but the limits and the result are in Hz: "600" rpm
// is stored as 600 / 60 = 10 Hz. The messages convert the limits back, so 100 Hz is shown as 6000.
TEST_F(ValueEntryTest, TypedSpeedsAreKeptInHzAndRefusedWithInclusiveLimits) {
    UseSoftKeys();
    // The instrument globals outlive this test, so they are copied here and put back at the end.
    // The checks in between are EXPECT and not ASSERT, because an ASSERT would return before the
    // restore.
    const InstrumentGlobals saved = instrument_globals();
    instrument_globals().speedUnit = r6600::kUnitRpm.GetType();
    struct Case {
        std::wstring text;
        std::optional<float> stored;  // Hz; none: refused with the message
        std::wstring message;
    };
    // Both limits are inclusive. 6001 rpm is about 100.02 Hz and is refused, as is -6 rpm, which
    // is -0.1 Hz.
    const std::vector<Case> cases{
        {L"600", 10.0f, L""},
        {L"6000", 100.0f, L""},  // the maximum itself is taken
        {L"0", 0.0f, L""},
        {L"6001", {}, L"Speed: must be less or equal to 6000"},
        {L"-6", {}, L"Speed: must be greater or equal to 0"},
        {L"rpm", {}, L"Speed: invalid value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(r6600::to_utf8(c.text));
        test::ShownBox box;
        if (!c.stored)
            AnswerNext(box);
        float value = -1.0f;
        EXPECT_EQ(parse_float_in_range(value, L"Speed", c.text, 0.0f, 100.0f),
                  c.stored.has_value());
        if (c.stored) {
            EXPECT_FLOAT_EQ(value, *c.stored);
            EXPECT_FALSE(box.shown);
        } else {
            EXPECT_EQ(value, -1.0f) << "a refused value leaves the output alone";
            EXPECT_EQ(box.message, c.message);
        }
    }
    instrument_globals() = saved;
    EXPECT_EQ(harness_.PendingScripts(), 0u);
}

// No answers are queued here: these helpers report nothing and signal a failure only by leaving
// the field as it was.
TEST_F(ValueEntryTest, SilentStoresKeepTheFieldOnErrors) {
    float f = 3.0f;
    // Only the leading number counts, so the trailing x is ignored.
    store_float_text(&f, L"2.5x");
    EXPECT_FLOAT_EQ(f, 2.5f);
    store_float_text(&f, L"x");
    store_float_text(&f, L"1e40");  // beyond a float
    store_float_text(nullptr, L"1");
    EXPECT_FLOAT_EQ(f, 2.5f);
    // The typed number is divided by the scale: 600 / 60 = 10.
    store_float_text_scaled(&f, 60.0f, L"600");
    EXPECT_FLOAT_EQ(f, 10.0f);
    // A scale of zero would mean a division by zero, so the field keeps its 10.
    store_float_text_scaled(&f, 0.0f, L"600");
    store_float_text_scaled(&f, 60.0f, L"none");
    EXPECT_FLOAT_EQ(f, 10.0f);

    int16_t s = 4;
    store_short_from(
        &s, [](const std::wstring& t) { return std::stoi(t); }, std::wstring(L"12"));
    EXPECT_EQ(s, 12);
    // std::stoi throws on "x". The helper has to absorb that exception and leave the 12 from the
    // call before.
    store_short_from(
        &s, [](const std::wstring& t) { return std::stoi(t); }, std::wstring(L"x"));
    EXPECT_EQ(s, 12);

    // Leading blanks and an exponent are accepted, and reading stops at the x. Unlike the store
    // helpers, this function lets its exception reach the caller.
    EXPECT_DOUBLE_EQ(parse_float_text(L" -2e3x"), -2000.0);
    EXPECT_THROW(parse_float_text(L"nan"), std::invalid_argument);
    EXPECT_EQ(unsigned_to_text(4294967295u), L"4294967295");
    // The list counts from 0 to n - 1; a negative count gives an empty list, not a huge
    // allocation.
    EXPECT_EQ(make_index_list(3), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(make_index_list(-1).empty());
}

// --- Named sensors ---------------------------------------------------------------------

r6600::AcSensorSettings ac_sensor(const std::string& name, float sensitivity) {
    r6600::AcSensorSettings s;
    s.sensitivity = sensitivity;
    r6600::set_sensor_name(s.name, name);
    return s;
}

// These helpers look at the file on disk, so a test sees what was really saved and not just what
// the list holds in memory.
class SensorListTest : public test::SettingsDialogTest {
  protected:
    std::string FileBytes() const {
        return test::read_bytes(std::filesystem::path(sensors_json_path()));
    }
    // The names of the file in their order, as python3's json reads them.
    std::string NamesByPython() const {
        // A second JSON parser reads the file, which also proves that the output is valid JSON and
        // not merely readable by the code that wrote it.
        return test::run_python(R"(
import json, sys
doc = json.load(open(sys.argv[1], encoding='utf-8'))
print(','.join(s['name'] for s in doc['sensors']))
)",
                                std::filesystem::path(sensors_json_path()));
    }
};

TEST_F(SensorListTest, SavingANameWritesTheFileAndAsksBeforeRewritingIt) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    UseSoftKeys();
    SensorList list;
    list.Load();
    list.SaveCurrent(ac_sensor("pump", 100.0f));
    list.SaveCurrent(ac_sensor("fan", 10.0f));
    list.SaveCurrent(ac_sensor("", 1.0f));  // no name: nothing
    // The names come out sorted, not in the order of saving: pump was saved first.
    EXPECT_EQ(NamesByPython(), "fan,pump");
    const std::string written = FileBytes();

    // The same values again: nothing asked, the file stays.
    list.SaveCurrent(ac_sensor("pump", 100.0f));
    EXPECT_EQ(FileBytes(), written);

    // Other values under a known name: asked; No keeps the file, Yes rewrites it.
    test::ShownBox box;
    AnswerNext(box, widgets::kMsgNo);
    list.SaveCurrent(ac_sensor("pump", 50.0f));
    EXPECT_EQ(box.title, L"Sensor \"pump\" has been already defined.");
    EXPECT_EQ(box.message, L"Rewrite its parameters?");
    EXPECT_EQ(FileBytes(), written);
    // Each queued answer serves one box, so the second question needs its own.
    AnswerNext(box, widgets::kMsgYes);
    list.SaveCurrent(ac_sensor("pump", 50.0f));
    EXPECT_NE(FileBytes(), written);

    // A fresh list has to get the new sensitivity from the file, as it shares nothing with the
    // first one.
    SensorList again;
    again.Load();
    // ASSERT stops the test here if the entry is absent, as at() on the next line would throw.
    ASSERT_EQ(again.Catalogue().entries.count("pump"), 1u);
    EXPECT_FLOAT_EQ(again.Catalogue().entries.at("pump").sensitivity, 50.0f);
    EXPECT_TRUE(again.Remove("fan"));
    EXPECT_FALSE(again.Remove("fan"));
    // Remove updates the file by itself; no save is called in between.
    EXPECT_EQ(NamesByPython(), "pump");
}

TEST_F(SensorListTest, LoadingANameAsksOnlyWhenTheRecordWouldChange) {
    UseSoftKeys();
    SensorList list;
    r6600::SensorCatalogueEntry pump;
    // The entry goes straight into the catalogue, so this test needs no sensor file.
    pump.FromAc(ac_sensor("pump", 100.0f));
    pump.icp = false;
    list.Catalogue().entries.emplace("pump", pump);

    // An unknown name changes nothing.
    r6600::AcSensorSettings record = ac_sensor("other", 7.0f);
    record.icp = true;
    EXPECT_FALSE(list.LoadInto(record, true, nullptr));
    EXPECT_FLOAT_EQ(record.sensitivity, 7.0f);

    // Equal values: nothing asked; an edit-state list gets every row marked.
    record = ac_sensor("pump", 100.0f);
    // The icp flag has to match the entry too, or the records would differ and a question would
    // come up.
    record.icp = false;
    MultiEditMarks marks;
    marks.Resize(5);
    EXPECT_TRUE(list.LoadInto(record, true, &marks));
    for (uint32_t id = 0; id < 5; ++id)
        EXPECT_TRUE(marks.IsChanged(id)) << id;

    // Different values: asked; No keeps the record, Yes loads the entry's fields only.
    record = ac_sensor("pump", 3.0f);
    // The catalogue entry does not carry the position angle, so 45 must survive the load below.
    record.positionAngle = 45.0f;
    test::ShownBox box;
    AnswerNext(box, widgets::kMsgNo);
    EXPECT_FALSE(list.LoadInto(record, true, nullptr));
    EXPECT_EQ(box.title, L"Sensor \"pump\" has been already defined.");
    EXPECT_EQ(box.message, L"Load its parameters?");
    EXPECT_FLOAT_EQ(record.sensitivity, 3.0f);
    AnswerNext(box, widgets::kMsgYes);
    // This sets the name and then loads the entry through the same question, so the queued Yes is
    // used here and the sensitivity goes from 3 to 100.
    EXPECT_TRUE(set_sensor_name_and_load(L"pump", record, list, true, nullptr));
    EXPECT_FLOAT_EQ(record.sensitivity, 100.0f);
    EXPECT_FALSE(record.icp);
    EXPECT_FLOAT_EQ(record.positionAngle, 45.0f);
    EXPECT_EQ(harness_.PendingScripts(), 0u);
}

// The 70 characters take 140 bytes in UTF-8. The stored name holds 63 of them, 126 bytes, and a
// cut inside a character would leave an odd number.
TEST_F(SensorListTest, ALongNameIsCutAtAWholeCharacter) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    UseSoftKeys();
    SensorList list;
    r6600::DcSensorSettings record;
    const std::wstring name(70, L'\u00e9');  // two UTF-8 bytes each
    // False because the list has no entry of that name; the name itself is still set.
    EXPECT_FALSE(set_sensor_name_and_load(name, record, list, false, nullptr));
    EXPECT_EQ(record.GetName().size(), 126u);
    list.SaveCurrent(record);
    // Strict decoding makes Python fail on half a character, so a broken cut cannot pass
    // unnoticed.
    const std::string decoded = test::run_python(R"(
import json, sys
data = open(sys.argv[1], 'rb').read()
name = json.loads(data.decode('utf-8', errors='strict'))['sensors'][0]['name']
print(len(name.encode('utf-8')), name == '\u00e9' * 63)
)",
                                                 std::filesystem::path(sensors_json_path()));
    EXPECT_EQ(decoded, "126 True");
}

}  // namespace
