// Units and data types, texts of the duration, window, trigger and identification
// parameters, and the graph settings list kept under its settings keys.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/param_texts.h"
#include "core/text_utils.h"
#include "param_test_util.h"
#include "params/param_dst_alarm_levels.h"
#include "params/param_dst_averaging.h"
#include "params/param_dst_channel.h"
#include "params/param_dst_data_type.h"
#include "params/param_dst_display.h"
#include "params/param_dst_duration.h"
#include "params/param_dst_identification.h"
#include "params/param_dst_lower_edges.h"
#include "params/param_dst_orders.h"
#include "params/param_dst_trigger.h"
#include "params/param_dst_unit.h"
#include "params/variable_time_unit.h"
#include "support/test_support.h"

namespace {

using namespace r6600;
using param_test::kFormat;
using param_test::kHzUnit;
using param_test::message_of;

// A unit choice of a group, with sensor units and the first compatibility mode.
UnitChoice unit_choice(int32_t group, std::vector<const Unit*> sensors = {},
                       uint8_t compatMode1 = 0) {
    // The remaining fields (allowMilliVolt, measurementSystem, preferredDefault) keep their
    // defaults; tests that need them set them on the returned copy before building a parameter.
    UnitChoice choice;
    choice.unitGroup = group;
    // Only pointers to the sensor units are held, so the Unit objects must outlive every parameter
    // built from this choice.
    choice.filterUnits = std::move(sensors);
    choice.compatMode1 = compatMode1;
    return choice;
}

// A data-type choice of a context.
DataTypeChoice data_type_choice(int32_t context, std::wstring hint = {}, bool shortNames = false) {
    DataTypeChoice choice;
    choice.context = context;
    choice.hint = std::move(hint);
    choice.shortNames = shortNames;
    return choice;
}

// Renders each entry in the order GetChoices gives, so comparisons against the result check both
// the set of choices and their order. An exception from GetChoices passes through to the caller.
std::vector<std::wstring> choice_texts(const Param& param) {
    std::vector<std::wstring> texts;
    for (const auto& choice : param.GetChoices())
        texts.push_back(param.ToText(*choice));
    return texts;
}

// --- Units ---------------------------------------------------------------------------------------

TEST(UnitParam, ConfigTextIsOneLineOfJsonThatSetsTheUnitBack) {
    // The parameter works on this variable through its address: a successful set shows up in unit
    // at once, and a value assigned to unit directly is what the parameter shows next.
    Unit unit = kUnitMmPerS;
    auto param = std::make_shared<ParamDstUnit>(&unit, UnitChoice{});
    const std::wstring text = param->GetConfigText();
    EXPECT_EQ(text.find(L'\n'), std::wstring::npos);
    EXPECT_EQ(param->GetConfigKey(), L"unit");
    EXPECT_EQ(param->GetSymbol(), L"eu");

    // An independent JSON parser judges the text. Comparing the parsed object rather than the
    // string leaves key order and spacing free, while the line count must still be 1. For mm/s the
    // object carries id 5 and prefix 5 with an empty user text.
    const auto parsed = test::run_python_on(
        "import json, sys\n"
        "text = open(sys.argv[1], encoding='utf-8').read()\n"
        "print(len(text.splitlines()), json.loads(text) == {'id': 5, 'prefix': 5, 'user': ''})\n",
        to_utf8(text));
    // An empty result means the interpreter could not be used. GTEST_SKIP returns from the test
    // body, so the round trip below runs only where Python was found.
    if (!parsed)
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    EXPECT_EQ(*parsed, "1 True\n");

    // The variable is moved to another unit first, so that mm/s can come back only through
    // SetConfigText.
    unit = kUnitGAcceleration;
    param->SetConfigText(text);
    EXPECT_EQ(unit, kUnitMmPerS);
    EXPECT_EQ(param->GetValueText(), L"mm/s");
}

TEST(UnitParam, ConfigTextThatIsNoUnitObjectIsValidatedAsTheEmptyUnit) {
    Unit unit = kUnitMmPerS;
    auto param = std::make_shared<ParamDstUnit>(&unit, unit_choice(1));
    // These cover JSON of the wrong kind (number, array), text that does not parse, no text, and
    // an object whose id has the wrong type. Each ends in InvalidValue from validation, not in a
    // parser error, and the stored unit stays mm/s because nothing is written before the check
    // passes.
    for (const wchar_t* text : {L"42", L"[1, 2]", L"not json", L"", L"{\"id\": \"x\"}"}) {
        EXPECT_THROW(param->SetConfigText(text), Exceptions::InvalidValue) << text;
        EXPECT_EQ(unit, kUnitMmPerS);
    }
    // With id 1 the user text becomes the unit's own text. Group 1 has no sensor filter here, so
    // the unit is accepted, and the hint marks it as a user unit.
    param->SetConfigText(L"{\"id\": 1, \"prefix\": 4, \"user\": \"bar\"}");
    EXPECT_TRUE(unit.IsUser());
    EXPECT_EQ(param->GetValueText(), L"bar");
    EXPECT_EQ(param->GetHint(), L"user");
    // Typing is refused even for the text of a unit that could be set by value, so a unit changes
    // through SetValue or SetConfigText here.
    EXPECT_THROW(param->SetText(L"mm/s"), Exceptions::InvalidText);
}

TEST(UnitParam, AnAccelerationSensorAdmitsMillivoltOnlyWhenAllowed) {
    const Unit sensor = kUnitGAcceleration;
    Unit unit = kUnitGAcceleration;
    // The sensor filter narrows group 5 to the sensor's own quantity, which leaves g and m/s² of a
    // list that also holds mV and V.
    UnitChoice choice = unit_choice(5, {&sensor});
    auto strict = std::make_shared<ParamDstUnit>(&unit, choice);
    EXPECT_THROW(strict->SetValue(kUnitMillivolt), Exceptions::InvalidValue);
    EXPECT_EQ(choice_texts(*strict), (std::vector<std::wstring>{L"g", L"m/s²"}));

    // The flag widens the filter but not the group: mV and V now appear after the acceleration
    // units, while milliampere is still refused because group 5 does not hold it.
    choice.allowMilliVolt = true;
    auto lenient = std::make_shared<ParamDstUnit>(&unit, choice);
    EXPECT_NO_THROW(lenient->SetValue(kUnitMillivolt));
    EXPECT_EQ(choice_texts(*lenient), (std::vector<std::wstring>{L"g", L"m/s²", L"mV", L"V"}));
    EXPECT_THROW(lenient->SetValue(kUnitMilliampere), Exceptions::InvalidValue);  // not in group

    // Integrals of the sensor unit pass with the first compatibility mode.
    UnitChoice integrating = unit_choice(1, {&sensor}, 1);
    // The sensor measures g and group 1 holds velocity, so the units differ by one integration.
    // The 1 passed as compatMode1 is what lets mm/s through the filter.
    auto velocity = std::make_shared<ParamDstUnit>(&unit, integrating);
    EXPECT_NO_THROW(velocity->SetValue(kUnitMmPerS));
    // Id 5 is the id of mm/s, here with no prefix. The check looks at the quantity, so a size that
    // differs from the usual one still passes.
    EXPECT_NO_THROW(velocity->SetValue(Unit::Sized(5, PrefixNone)));  // any prefix of a quantity
}

TEST(UnitParam, DefaultsByGroupSystemAndPreference) {
    Unit unit;
    // Group 9 is the length group. Its default follows the measurement system: inch for imperial,
    // millimetre when the choice leaves the system alone.
    UnitChoice imperial = unit_choice(9);
    imperial.measurementSystem = SystemImperial;
    EXPECT_EQ(std::make_shared<ParamDstUnit>(&unit, imperial)->GetDefault(), kUnitInch);
    EXPECT_EQ(std::make_shared<ParamDstUnit>(&unit, unit_choice(9))->GetDefault(), kUnitMillimetre);

    // A preferred unit goes before the group's usual default, so metre is returned where the line
    // above gave millimetre.
    UnitChoice preferred = unit_choice(9);
    preferred.preferredDefault = kUnitMetre;
    EXPECT_EQ(std::make_shared<ParamDstUnit>(&unit, preferred)->GetDefault(), kUnitMetre);

    // Nothing of the group passes the filter: the group's first unit.
    const Unit sensor = kUnitPascal;
    EXPECT_EQ(std::make_shared<ParamDstUnit>(&unit, unit_choice(5, {&sensor}))->GetDefault(),
              kUnitGAcceleration);

    // An unknown group does not disturb construction; the error comes when the default or the list
    // is asked for. Callers must therefore expect UnknownConstrain from these getters.
    auto missing = std::make_shared<ParamDstUnit>(&unit, unit_choice(12));
    EXPECT_THROW(missing->GetDefault(), Exceptions::UnknownConstrain);
    EXPECT_THROW(missing->GetChoices(), Exceptions::UnknownConstrain);
}

// Group 4 offers Pa, but the filter holds only the user unit bar, which does not match it. The
// list is then just the sensor's own unit, added after the filtered group.
TEST(UnitParam, AUserSensorUnitIsOfferedAfterTheGroup) {
    Unit sensor;
    sensor.SetUser(L"bar");
    Unit unit = sensor;
    auto param = std::make_shared<ParamDstUnit>(&unit, unit_choice(4, {&sensor}));
    EXPECT_EQ(choice_texts(*param), (std::vector<std::wstring>{L"bar"}));  // Pa is refused
    // User units are told apart by their text: psi2 and bar are both user units, yet only the
    // sensor's text is admitted.
    Unit other;
    other.SetUser(L"psi2");
    EXPECT_THROW(param->SetValue(other), Exceptions::InvalidValue);  // another user text
}

TEST(UnitParam, LowerEdgeAtZeroNamesTheIntegratorOfAnIntegratedUnit) {
    const Unit sensor = kUnitGAcceleration;
    Unit unit = kUnitMmPerS;
    // Velocity from an acceleration sensor needs one integration, which is the situation the hint
    // below reports.
    auto unitParam = std::make_shared<ParamDstUnit>(&unit, unit_choice(1, {&sensor}, 1));
    float lower = 0.0f;
    // The high-pass edge receives the unit parameter itself and asks it again at each GetHint, so
    // a later unit change alters the hint without touching the edge.
    auto fmin = std::make_shared<ParamDstHighpass>(&lower, kFormat, kHzUnit, false, unitParam);
    EXPECT_EQ(fmin->GetHint(), L"1 Hz (integrator)");
    unitParam->SetValue(kUnitMPerS2);  // the sensor's own quantity: nothing integrates
    EXPECT_EQ(fmin->GetHint(), L"");
    unitParam->SetValue(kUnitMmPerS);
    // The unit is integrated again, but the edge is no longer zero. Both conditions must hold for
    // the hint, so 10 Hz gives an empty one.
    fmin->SetValue(10.0f);
    EXPECT_EQ(fmin->GetHint(), L"");
}

// --- Data, detection and value types -------------------------------------------------------------

TEST(DataTypeParams, ContextsLabelsAndLists) {
    DataType type = DataTypeSpec;
    // The context number selects the default, the label and the list together: context 6 gives
    // spectrum, Subtype and five entries.
    auto inner = std::make_shared<ParamDstDataType>(&type, data_type_choice(6), nullptr);
    EXPECT_EQ(inner->GetDefault(), DataTypeSpec);
    EXPECT_EQ(inner->GetLabel(), L"Subtype");
    EXPECT_EQ(inner->GetChoices().size(), 5u);
    EXPECT_EQ(inner->GetSymbol(), L"type");

    // Context 7 has a label but no default, so GetDefault throws although the parameter is
    // otherwise usable.
    auto all = std::make_shared<ParamDstDataType>(&type, data_type_choice(7), nullptr);
    EXPECT_EQ(all->GetLabel(), L"Type");
    EXPECT_THROW(all->GetDefault(), Exceptions::UnknownConstrain);
    EXPECT_NO_THROW(all->SetValue(DataTypeMcsa));  // allowed, not offered

    // As with unit groups, an unknown context passes construction and throws on the first query
    // that needs it, validation included.
    auto unknown = std::make_shared<ParamDstDataType>(&type, data_type_choice(9), nullptr);
    EXPECT_THROW(unknown->GetAllowedValues(), Exceptions::UnknownConstrain);
    EXPECT_THROW(unknown->GetChoices(), Exceptions::UnknownConstrain);
    EXPECT_THROW(unknown->Validate(), Exceptions::UnknownConstrain);

    // All parameters in this test share the one variable. After this assignment the short-name
    // parameter shows an empty text for the wideband type and the long-name one shows "overall".
    type = DataTypeWideband;
    auto shortNames =
        std::make_shared<ParamDstDataType>(&type, data_type_choice(1, L"", true), nullptr);
    EXPECT_EQ(shortNames->GetValueText(), L"");
    EXPECT_EQ(inner->GetValueText(), L"overall");
}

TEST(DataTypeParams, DetectionValueTypeAndResultChoices) {
    // Kurtosis is stored on purpose: the default checked below is RMS and so cannot have been read
    // from the current value.
    DetectTypes detect = DetectKurtosis;
    auto detection = std::make_shared<ParamDstDetectType>(&detect);
    const std::vector<std::wstring> texts = choice_texts(*detection);
    // ASSERT stops the test on a wrong size, which protects the begin() + 4 range below from
    // running past the end of a shorter list.
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(std::vector<std::wstring>(texts.begin(), texts.begin() + 4),
              (std::vector<std::wstring>{L"RMS", L"Scaled 0-P", L"Scaled P-P", L"True 0-P"}));
    EXPECT_EQ(detection->GetSymbol(), L"detect");
    EXPECT_EQ(detection->GetDefault(), DetectRMS);

    ValueTypes value = ValueTypeRMS;
    // The flag decides whether "undef" is part of the list. It also moves the default, from RMS
    // without it to undefined with it.
    auto graphValue = std::make_shared<ParamDstValueType>(&value, false);
    EXPECT_EQ(graphValue->GetDefault(), ValueTypeRMS);
    EXPECT_EQ(graphValue->GetConfigKey(), L"detect");
    EXPECT_EQ(choice_texts(*graphValue), (std::vector<std::wstring>{L"RMS", L"0-P", L"P-P"}));
    auto withUndefined = std::make_shared<ParamDstValueType>(&value, true);
    EXPECT_EQ(withUndefined->GetDefault(), ValueTypeUndefined);
    EXPECT_NO_THROW(withUndefined->SetValue(ValueTypeUndefined));
    EXPECT_EQ(choice_texts(*withUndefined),
              (std::vector<std::wstring>{L"RMS", L"0-P", L"P-P", L"undef"}));

    QvmxDetectType qvmx = QvmxDetectRMS;
    EXPECT_EQ(choice_texts(*std::make_shared<ParamDstDetectTypeQvmx>(&qvmx)),
              (std::vector<std::wstring>{L"RMS", L"PEAK"}));
    FrespResult result = FrespResultH1;
    auto fresp = std::make_shared<ParamDstFrespResult>(&result);
    EXPECT_EQ(fresp->GetLabel(), L"Result Type");
    // The typed text is matched against the choice texts and the matching enumerator is stored.
    fresp->SetText(L"PAS");
    EXPECT_EQ(result, FrespResultPAS);
}

// --- Durations -----------------------------------------------------------------------------------

TEST(DurationParams, SecondsShowAsHoursMinutesAndSeconds) {
    uint32_t seconds = 3600;
    auto param = std::make_shared<ParamDstDurationSeconds>(&seconds);
    EXPECT_EQ(param->GetInputKind(), 5);
    // Seconds are dropped when they are zero, and the label follows the same rule: 3600 gives
    // 01:00 with [hh:mm], while 7205 (2 × 3600 + 5) gives 02:00:05 with [hh:mm:ss].
    EXPECT_EQ(param->GetValueText(), L"01:00");
    EXPECT_EQ(param->GetLabel(), L"Duration [hh:mm]");
    // The range is 10 to 3600000 seconds, both ends included. The limit is written in the duration
    // format, so 3600000 / 3600 appears as 1000:00. The stored 3600 survives both refusals.
    EXPECT_EQ(message_of<Exceptions::MustBeGreaterOrEq>([&] { param->SetValue(9u); }),
              L"Duration [hh:mm]: must be greater or equal to 00:00:10");
    EXPECT_EQ(message_of<Exceptions::MustBeLessOrEq>([&] { param->SetValue(3600001u); }),
              L"Duration [hh:mm]: must be less or equal to 1000:00");
    EXPECT_EQ(seconds, 3600u);

    param->SetValue(7205u);
    EXPECT_EQ(param->GetValueText(), L"02:00:05");
    EXPECT_EQ(param->GetLabel(), L"Duration [hh:mm:ss]");
    EXPECT_EQ(param->ToText(5415u), L"01:30:15");

    // Fields are read from the hours on, and leading zeros are optional: "1:2" is 3600 + 120 =
    // 3720 and a lone "2" is two hours. The refused "1193047:0:0" below would be 4294969200
    // seconds; wrapped to 32 bits it would become 1904, a value inside the allowed range.
    EXPECT_EQ(param->FromText(L"1:2"), 3720u);
    EXPECT_EQ(param->FromText(L"01:30:15"), 5415u);
    EXPECT_EQ(param->FromText(L"2"), 7200u);
    // Totals beyond 32 bits, and texts that are no duration, are refused, never wrapped.
    for (const wchar_t* text :
         {L"1193047:0:0", L"4294967296", L"0:0:-1", L"1:2:3:4", L"h", L"1::2"})
        EXPECT_THROW(param->FromText(text), Exceptions::InvalidText) << text;
    EXPECT_EQ(choice_texts(*param),
              (std::vector<std::wstring>{L"01:00", L"03:00", L"06:00", L"user"}));
}

TEST(DurationParams, MinutesAreShownAndTypedInTheChosenUnit) {
    float minutes = 0.0f;
    // The stored value stays in minutes whatever this says; 0 shows and reads it in minutes, 1 in
    // seconds.
    int32_t unit = 0;
    auto param = std::make_shared<ParamDstPretrig>(&minutes, kFormat, &unit, nullptr);
    EXPECT_TRUE(param->IsShown());
    EXPECT_EQ(param->GetLabel(), L"Pretrig [minutes]");
    // The list mixes two kinds of entry: first the default value, then one entry for each unit.
    // That is why two entries can be current at the same time.
    const VariableList choices = param->GetChoices();
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_TRUE(param->IsCurrent(*choices[0]));  // the default value 0
    EXPECT_TRUE(param->IsCurrent(*choices[1]));  // minutes
    EXPECT_FALSE(param->IsCurrent(*choices[2]));
    EXPECT_EQ(param->GetEntryLabel(*choices[2]), L"Pretrig [seconds]");
    // The value entry names no unit of its own, so its label uses the unit in force, here minutes.
    EXPECT_EQ(param->GetEntryLabel(*choices[0]), L"Pretrig [minutes]");

    // The order matters: with seconds stored first, 90 is read as 90 / 60 = 1.5 minutes. Read
    // under the old unit it would be stored as 90 minutes.
    param->SetEntryText(L"90", *choices[2]);  // seconds: the unit is stored first
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(minutes, 1.5f);
    EXPECT_EQ(param->GetValueText(), L"90");
    EXPECT_TRUE(param->IsCurrent(*choices[2]));
    param->SetEntryText(L"2", *choices[1]);
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(minutes, 2.0f);

    // The stem is the label without its bracketed unit and without the blanks before it, even when
    // the translation has two of them.
    param_test::Translation german(param_text::RecordDlg::Pretrig(), L"Vorlauf  [Minuten]");
    EXPECT_EQ(param->GetLabelStem(), L"Vorlauf");
}

// --- Window, trigger and identification ----------------------------------------------------------

TEST(WindowParam, TransientAndExponentialWindowsShowShiftAndLength) {
    TimeWindow window;
    window.type = WindowRectangular;
    // The callback supplies the time limit, 0.5 s. It is an exclusive limit for the length, so
    // typing 500 ms below throws MustBeLess while 40 ms is accepted.
    auto param = std::make_shared<ParamDstWindow>(&window, kFormat, [] { return 0.5; });
    EXPECT_TRUE(param->GetSubParams().empty());
    param->SetValue(WindowExponential);
    // The list is fetched after the type change because it depends on the current window; the
    // rectangular window had none. Its entries write straight into window.shift and window.length,
    // in milliseconds.
    const ParamList subs = param->GetSubParams();
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0]->GetLabel(), L"Shift [ms]");
    EXPECT_EQ(subs[1]->GetLabel(), L"Length [ms]");
    subs[0]->SetText(L"12.5");
    subs[1]->SetText(L"40");
    EXPECT_EQ(window.shift, 12.5f);
    EXPECT_EQ(window.length, 40.0f);
    EXPECT_THROW(subs[1]->SetText(L"500"), Exceptions::MustBeLess);
    EXPECT_EQ(param->GetValueText(), L"exponential");

    // Written past the parameter to get a value outside the named windows. The list then ends with
    // "undef", so the current value still has an entry to stand for it.
    window.type = static_cast<SpecWindows>(7);
    EXPECT_EQ(choice_texts(*param),
              (std::vector<std::wstring>{L"hanning", L"rectangular", L"transient", L"exponential",
                                         L"flat top", L"undef"}));
}

TEST(TriggerParams, LabelsTextsAndVisibility) {
    float threshold = std::numeric_limits<float>::infinity();
    // The threshold is stored in the first unit, m/s, and shown in the second, mm/s. Typing 4.5
    // therefore stores 0.0045, compared with a float tolerance because of the conversion.
    auto treshold =
        std::make_shared<ParamDstTreshold>(&threshold, kFormat, kUnitMPerS, kUnitMmPerS);
    EXPECT_EQ(treshold->GetLabel(), L"Threshold [mm/s]");
    EXPECT_EQ(treshold->GetValueText(), L"inf");
    treshold->SetText(L"4.5");
    EXPECT_FLOAT_EQ(threshold, 0.0045f);
    EXPECT_EQ(treshold->GetValueText(), L"4.5");

    bool trigger = true;
    auto control = std::make_shared<ParamDstTrigControl>(&trigger, false);
    EXPECT_TRUE(control->IsShown());  // a stored trigger stays visible to be switched off
    control->SetValue(false);
    EXPECT_FALSE(control->IsShown());

    int32_t groupValue = 0;
    // The second argument is the highest group index: 0 means a single group, which leaves nothing
    // to choose and hides the parameter, and 1 gives the groups A and B.
    auto group = std::make_shared<ParamDstGroup>(&groupValue, 0);
    EXPECT_FALSE(group->IsShown());
    auto twoGroups = std::make_shared<ParamDstGroup>(&groupValue, 1);
    EXPECT_EQ(choice_texts(*twoGroups), (std::vector<std::wstring>{L"A", L"B"}));

    uint8_t recorded = 0;
    groupValue = 0;
    // The label is built from the kind, the group letter and the channel index plus one: kind 0
    // with group value 0 and index 0 reads "AC A1". With the single-group parameter below, index 2
    // reads "DC3" with no letter.
    auto ac = std::make_shared<ParamDstRecordChannel>(&recorded, RecordChannelChoice{0, 0, true},
                                                      twoGroups);
    EXPECT_EQ(ac->GetLabel(), L"AC A1");
    auto dc =
        std::make_shared<ParamDstRecordChannel>(&recorded, RecordChannelChoice{1, 2, true}, group);
    EXPECT_EQ(dc->GetLabel(), L"DC3");
    auto speed = std::make_shared<ParamDstRecordChannel>(&recorded,
                                                         RecordChannelChoice{2, 0, false}, nullptr);
    EXPECT_EQ(speed->GetLabel(), L"Speed");
    auto unknown = std::make_shared<ParamDstRecordChannel>(
        &recorded, RecordChannelChoice{3, 0, false}, nullptr);
    EXPECT_THROW(unknown->GetLabel(), Exceptions::UnknownConstrain);

    uint32_t averages = 0;
    // Counts 0 and 1 both mean no averaging and show as "off". The total time in the hint comes
    // from the callback; the blank before its unit is a thin space, U+2009, so an ordinary space
    // would not compare equal.
    auto avg = std::make_shared<ParamDstNumAvg>(
        &averages, AveragingContext{[] { return 2.0; }, false}, nullptr);
    EXPECT_EQ(avg->GetValueText(), L"off");
    EXPECT_EQ(avg->ToText(1u), L"off");
    EXPECT_EQ(avg->GetHint(), L"total t = 2\u2009s");
    // With the flag set, a count of 0 is shown as "1" instead of "off". No callback means no total
    // time, hence the empty hint.
    auto plain =
        std::make_shared<ParamDstNumAvg>(&averages, AveragingContext{nullptr, true}, nullptr);
    EXPECT_EQ(plain->GetValueText(), L"1");
    EXPECT_EQ(plain->ToText(16u), L"16");
    EXPECT_EQ(plain->GetHint(), L"");
}

TEST(IdentificationParams, DefaultsChoicesAndHints) {
    uint32_t source = 0;
    auto sourceId = std::make_shared<ParamDstSourceId>(&source);
    // The default is the largest 32-bit value, so it must be stored and printed as unsigned.
    sourceId->SetDefault();
    EXPECT_EQ(source, 4294967295u);
    EXPECT_EQ(sourceId->GetValueText(), L"4294967295");

    float maxSpeed = 0.0f;
    // Infinity stands for no speed limit and is offered as "inf" next to "user".
    auto max = std::make_shared<ParamDstMaxSpeed>(&maxSpeed, kFormat, kHzUnit);
    max->SetDefault();
    EXPECT_EQ(max->GetValueText(), L"inf");
    EXPECT_EQ(max->GetLabel(), L"Maximum Speed [Hz]");
    EXPECT_EQ(choice_texts(*max), (std::vector<std::wstring>{L"inf", L"user"}));

    uint32_t machine = 7;
    EXPECT_EQ(choice_texts(*std::make_shared<ParamDstMachineId>(&machine)),
              (std::vector<std::wstring>{L"0", L"user"}));

    float order = 0.333333f;
    // The callback returns the order that can actually be reached. The hint appears only while the
    // stored order differs from it: 0.333333 against 0.5 gives the hint, and 0.5, exact in binary,
    // gives none.
    auto orderParam = std::make_shared<ParamDstOrder>(&order, kFormat, [] { return 0.5; });
    EXPECT_EQ(orderParam->GetHint(), L"nearest possible = 0.5");
    order = 0.5f;
    EXPECT_EQ(orderParam->GetHint(), L"");
    EXPECT_EQ(orderParam->GetSymbol(), L"order");

    OrdersParam orders;
    // A default-constructed set of orders prints as "1-10", which is also the last choice in the
    // list.
    auto ordersParam = std::make_shared<ParamDstOrders>(&orders);
    EXPECT_EQ(ordersParam->GetValueText(), L"1-10");
    EXPECT_EQ(choice_texts(*ordersParam),
              (std::vector<std::wstring>{L"1/2, 1-5", L"1-5", L"1/2, 1-10", L"1-10"}));
}

TEST(SettingsKeys, FixedKeysDoNotFollowTheLanguage) {
    // The translation is in place before any key is read, so a key derived from the label would
    // come out as "Kanal B".
    param_test::Translation german(param_text::MeasDlg::ChannelB(), L"Kanal B");
    uint8_t channel = 0;
    SeverityType severity = SeverityAbsolute;
    uint32_t hits = 4;
    PointDirection direction = PointDirectionRadial;
    bool all = false;
    const ParamList params{std::make_shared<ParamDstChannel>(
                               &channel, ChannelChoice{2, 3, 4, false}, nullptr, nullptr, nullptr),
                           std::make_shared<ParamDstChannel>(
                               &channel, ChannelChoice{5, 3, 4, false}, nullptr, nullptr, nullptr),
                           std::make_shared<ParamDstSeverityType>(&severity),
                           std::make_shared<ParamDstHits>(&hits),
                           std::make_shared<ParamDstPointDirection>(&direction),
                           std::make_shared<ParamDstAllChannels>(&all)};
    std::vector<std::wstring> keys;
    for (const auto& param : params)
        keys.push_back(param->GetConfigKey());
    // Keys are literals with mixed spelling: underscores, spaces and capitals all count, because
    // the lookup by key is exact. Changing one would leave values saved under the old key unfound.
    // The first channel kind has a key of its own, so both can live in one section.
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"channel_2", L"channel", L"severity_type", L"hits",
                                               L"point direction", L"All Channels"}));
    // The label, unlike the key, does follow the translation.
    EXPECT_EQ(params[0]->GetLabel(), L"Kanal B");
    EXPECT_EQ(params[1]->GetLabel(), L"Ampl Trig Channel");
}

// --- The graph settings list ---------------------------------------------------------------------

// The instrument's graph-wide display settings, as one record.
struct GraphSettings {
    ValueTypes valueType = ValueTypeRMS;
    AxeMetrics metricX = AxeMetricLinear;
    AxeMetrics metricY = AxeMetricLinear;
    bool peaksList = false;
    GraphLines graphLines = GraphLineContinuous;
    // The three line counts start at 8, the same value their parameters fall back to as default.
    uint32_t harmonicLines = 8;
    uint32_t sidebandLines = 8;
    uint32_t periodicLines = 8;
};

// The parameters point into g, so g must outlive the list. A list is cheap to rebuild, and each
// call gives a new one over the same record.
ParamList graph_settings_list(GraphSettings& g) {
    return {std::make_shared<ParamDstValueType>(&g.valueType, false),
            std::make_shared<ParamDstAxeX>(&g.metricX),
            std::make_shared<ParamDstAxeY>(&g.metricY),
            std::make_shared<ParamDstUsePeaksList>(&g.peaksList),
            std::make_shared<ParamDstGraphLines>(&g.graphLines),
            std::make_shared<ParamDstHarmonicLines>(&g.harmonicLines),
            std::make_shared<ParamDstSidebandLines>(&g.sidebandLines),
            std::make_shared<ParamDstPeriodicLines>(&g.periodicLines)};
}

// The settings store's load of one parameter, with defaults requested.
void load(Param& param, const std::map<std::wstring, std::wstring>& section) {
    try {
        const auto it = section.find(param.GetConfigKey());
        // The end check must come first, since it guards the dereference. An empty text counts as
        // a missing one and leads to the default.
        if (it != section.end() && !it->second.empty())
            param.SetConfigText(it->second);
        else
            param.SetDefault();
    } catch (...) {
        // Any refusal, whether of the format or of the range, ends here, so one bad entry resets
        // its own parameter and does not stop the rest from loading.
        param.SetDefault();
    }
}

TEST(GraphSettingsList, SavesAndReloadsUnderFixedKeys) {
    GraphSettings saved;
    // Each field is set away from its initial value, so a field that the reload missed would show
    // up in the checks below.
    saved.valueType = ValueTypePP;
    saved.metricX = AxeMetricLogarithmic;
    saved.metricY = AxeMetricDb;
    saved.peaksList = true;
    saved.graphLines = GraphLineDiscrete;
    saved.harmonicLines = 12;
    saved.sidebandLines = 3;
    saved.periodicLines = 1000;

    std::map<std::wstring, std::wstring> section;
    {
        // Keys do not follow the language.
        param_test::Translation german(param_text::GraphPropertiesDlg::HarmonicLines(),
                                       L"Harmonische");
        for (const auto& param : graph_settings_list(saved))
            section[param->GetConfigKey()] = param->GetConfigText();
    }
    // Enumerations are written as their numbers, for example peak-to-peak as 2, and the switch as
    // "on". Comparing the whole map also finds a missing entry, or two parameters that share a key
    // and overwrite each other.
    const std::map<std::wstring, std::wstring> expected{
        {L"detect", L"2"},         {L"metric x", L"1"},         {L"metric y", L"2"},
        {L"use peak list", L"on"}, {L"graph lines", L"1"},      {L"harmonic lines", L"12"},
        {L"sideband lines", L"3"}, {L"periodic lines", L"1000"}};
    EXPECT_EQ(section, expected);

    GraphSettings loaded;
    loaded.valueType = ValueTypeRMS;
    loaded.periodicLines = 5;
    for (const auto& param : graph_settings_list(loaded))
        load(*param, section);
    EXPECT_EQ(loaded.valueType, ValueTypePP);
    EXPECT_EQ(loaded.metricX, AxeMetricLogarithmic);
    EXPECT_EQ(loaded.metricY, AxeMetricDb);
    EXPECT_TRUE(loaded.peaksList);
    EXPECT_EQ(loaded.graphLines, GraphLineDiscrete);
    EXPECT_EQ(loaded.harmonicLines, 12u);
    EXPECT_EQ(loaded.sidebandLines, 3u);
    EXPECT_EQ(loaded.periodicLines, 1000u);

    // The first pass left 1000 periodic and 3 sideband lines in loaded. Seeing 8 afterwards proves
    // that a missing key and a refused text actively set the default instead of keeping the old
    // value, while the intact harmonic entry still gives 12.
    section.erase(L"periodic lines");
    section[L"sideband lines"] = L"0";  // refused: falls back to the default
    for (const auto& param : graph_settings_list(loaded))
        load(*param, section);
    EXPECT_EQ(loaded.periodicLines, 8u);
    EXPECT_EQ(loaded.sidebandLines, 8u);
    EXPECT_EQ(loaded.harmonicLines, 12u);
}

}  // namespace
