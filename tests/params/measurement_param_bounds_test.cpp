// Bounds, refusals and their messages of the channel, unit, window, averaging, order,
// octave, display-line, trigger, alarm-level and identification parameters, as one table.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "param_test_util.h"
#include "params/param_dst_alarm_levels.h"
#include "params/param_dst_averaging.h"
#include "params/param_dst_channel.h"
#include "params/param_dst_data_type.h"
#include "params/param_dst_display.h"
#include "params/param_dst_duration.h"
#include "params/param_dst_identification.h"
#include "params/param_dst_octave.h"
#include "params/param_dst_orders.h"
#include "params/param_dst_trigger.h"

namespace {

using namespace r6600;
using param_test::kFormat;
using param_test::kHzUnit;

// The fields every parameter of the table is bound to.
struct Record {
    TimeWindow window;
    // The three time-window rows see this field in milliseconds, while their source of T answers
    // in seconds.
    float shift = 0.0f;
    float length = 0.0f;
    SpecAveragingTypesEx specAvgEx = SpecAvgExLinear;
    // Bound by both the spectrum and the statistics averaging rows. Each of these parameters takes
    // its own enum but writes the same stored code.
    AveragingCode averaging = AvgLinear;
    QvmxDetectType qvmxDetect = QvmxDetectRMS;
    SeverityType severity = SeverityAbsolute;
    PointDirection direction = PointDirectionRadial;
    // One byte wide, so the typed text 256 cannot be held: cut to a byte it would become 0, a
    // legal overlap. The row therefore expects the text itself to be refused, not a bound.
    uint8_t overlap = 0;
    uint32_t averages = 1;
    OrdersParam orders;
    float numOrders = 400.0f;
    float order = 1.0f;
    OctRanges octRange = OctRangeFull;
    // The bands parameter reads this field for its label, so the default here is why the row with
    // 0 bands expects "Bands per Octave" in its message.
    DensityInterval interval = DensityOctave;
    uint32_t bands = 5;
    uint32_t harmonicLines = 8;
    GraphLines graphLines = GraphLineContinuous;
    // The two axes accept different metrics: dB is refused for X and accepted for Y, although both
    // fields have the same type.
    AxeMetrics axeX = AxeMetricLinear;
    AxeMetrics axeY = AxeMetricLinear;
    // The upper bound is exclusive, so 999 is the largest count accepted and 1000 is refused with
    // "less than 1000".
    uint32_t hits = 4;
    // In whole seconds. The lower bound is inclusive at 1 and the upper one exclusive at 100000,
    // hence two different exception classes for the two ends.
    int32_t time = 1;
    KT7_Subtype subtype = SubtypeMeasured;
    double warning = 1.0;
    float multiplier = 1.0f;
    bool trigger = false;
    float level = 1.0f;
    ValueTypes valueType = ValueTypeRMS;
    // Counted from 0 but shown as a letter: with a highest index of 1 the bound reads "B" in the
    // message, and the value 2 is refused.
    int32_t group = 0;  // the board index of a recording
    float pretrig = 0.0f;
    // Selects the unit in which the pre-trigger is labelled and entered; 0 means minutes here.
    int32_t pretrigUnit = 0;
    // Counted from 0, while texts and messages count from 1. Rows with a channel number in their
    // message depend on that shift.
    uint8_t channel = 0;
};

// What a row expects: nothing raised, or an exception of one class whose message is given
// (empty: not checked).
struct Row {
    // Goes into the failure trace, so it has to identify the row without the help of a line
    // number.
    const char* name;
    // Builds a parameter on a field of the given record and performs the operation under test. The
    // parameter dies inside the call and the record outlives it, so the raw pointer into the
    // record stays valid.
    std::function<void(Record&)> action;
    const std::type_info* raised;  // null: passes
    std::wstring message;
};

// A typed null pointer, so that passing rows fill the same column as the refusing ones.
const std::type_info* const kPasses = nullptr;
// The type_info objects behind these pointers live until the program ends, so rows can keep plain
// addresses.
const std::type_info* const kInvalidValue = &typeid(Exceptions::InvalidValue);
const std::type_info* const kInvalidText = &typeid(Exceptions::InvalidText);
const std::type_info* const kGreater = &typeid(Exceptions::MustBeGreater);
// Inclusive and exclusive bounds raise different classes. A row with the wrong one of the pair
// fails even when the value is rightly refused, which pins down whether the limit itself is
// allowed.
const std::type_info* const kGreaterOrEq = &typeid(Exceptions::MustBeGreaterOrEq);
const std::type_info* const kLess = &typeid(Exceptions::MustBeLess);
const std::type_info* const kLessOrEq = &typeid(Exceptions::MustBeLessOrEq);

// The source of T, in seconds. The parameters bound to it work in milliseconds, so 0.5 becomes the
// limit 500 in their messages.
const auto kHalfSecond = [] { return 0.5; };

// Runs the rows one after another against the same checks. To cover a new bound, add a row with
// the last accepted value and one with the first refused value.
TEST(MeasurementParamBounds, TableOfBoundsAndMessages) {
    const std::vector<Row> rows{
        {"shift just inside +T",
         [](Record& r) {
             // The limit is exclusive, so the test stops just short of it: 499.9 passes and 500
             // does not.
             std::make_shared<ParamDstShift>(&r.shift, kFormat, kHalfSecond)->SetValue(499.9f);
         },
         kPasses, L""},
        {"shift just inside -T",
         [](Record& r) {
             std::make_shared<ParamDstShift>(&r.shift, kFormat, kHalfSecond)->SetValue(-499.9f);
         },
         kPasses, L""},
        {"shift at +T",
         [](Record& r) {
             std::make_shared<ParamDstShift>(&r.shift, kFormat, kHalfSecond)->SetValue(500.0f);
         },
         kLess, L"Shift [ms]: must be less than 500"},
        {"shift at -T",
         [](Record& r) {
             // The lower limit mirrors the upper one: T = 0.5 s gives -500 ms, itself refused.
             std::make_shared<ParamDstShift>(&r.shift, kFormat, kHalfSecond)->SetValue(-500.0f);
         },
         kGreater, L"Shift [ms]: must be greater than -500"},
        {"shift without a source",
         [](Record& r) {
             // With no source there is no T to compare with, so even a million seconds is
             // accepted.
             std::make_shared<ParamDstShift>(&r.shift, kFormat, nullptr)->SetValue(1e9f);
         },
         kPasses, L""},
        {"length 0",
         [](Record& r) {
             // The field starts at 0, so it is moved away first: setting 0 is then a real change
             // and not the stored value over again.
             r.length = 1.0f;
             std::make_shared<ParamDstLength>(&r.length, kFormat, kHalfSecond)->SetValue(0.0f);
         },
         kGreater, L"Length [ms]: must be greater than 0"},
        {"length inside",
         [](Record& r) {
             // Length shares the upper limit of the shift but has 0 as its exclusive lower limit
             // instead of -T.
             std::make_shared<ParamDstLength>(&r.length, kFormat, kHalfSecond)->SetValue(499.9f);
         },
         kPasses, L""},
        {"averaging ex 2 without exponential",
         [](Record& r) {
             // The flag is passed by address. It outlives the parameter, which is a temporary gone
             // at the end of the next statement.
             const bool exponential = false;
             std::make_shared<ParamDstSpecAvgEx>(&r.specAvgEx, &exponential)
                 ->SetValue(SpecAvgExExponential);
         },
         kInvalidValue, L"Averaging: invalid value"},
        {"averaging ex 3 without exponential",
         [](Record& r) {
             // The flag rules out just the exponential entry. Time-synchronous averaging, the
             // value after it, stays allowed, so the check cannot be a simple upper bound on the
             // enum.
             const bool exponential = false;
             std::make_shared<ParamDstSpecAvgEx>(&r.specAvgEx, &exponential)
                 ->SetValue(SpecAvgExTimeSynchro);
         },
         kPasses, L""},
        {"averaging ex 2 with exponential",
         [](Record& r) {
             const bool exponential = true;
             std::make_shared<ParamDstSpecAvgEx>(&r.specAvgEx, &exponential)
                 ->SetValue(SpecAvgExExponential);
         },
         kPasses, L""},
        {"spectrum averaging 2 without exponential",
         [](Record& r) {
             // The plain spectrum averaging follows the same rule as the extended one: the value 2
             // needs the exponential flag.
             const bool exponential = false;
             std::make_shared<ParamDstSpecAvg>(&r.averaging, &exponential)
                 ->SetValue(static_cast<SpecAveragingTypes>(2));
         },
         kInvalidValue, L"Averaging: invalid value"},
        {"statistics averaging median",
         [](Record& r) {
             // The value 3 is the last one accepted and 4, in the next row, the first one refused.
             // No exponential flag is involved for statistics.
             std::make_shared<ParamDstStatAvg>(&r.averaging)
                 ->SetValue(static_cast<StatAveragingTypes>(3));
         },
         kPasses, L""},
        {"statistics averaging 4",
         [](Record& r) {
             std::make_shared<ParamDstStatAvg>(&r.averaging)
                 ->SetValue(static_cast<StatAveragingTypes>(4));
         },
         kInvalidValue, L""},
        {"low-speed detection 2",
         [](Record& r) {
             // The cast makes a value just past the accepted ones, as a damaged record could hold.
             // The rows for severity type and point direction use the same 2.
             std::make_shared<ParamDstDetectTypeQvmx>(&r.qvmxDetect)
                 ->SetValue(static_cast<QvmxDetectType>(2));
         },
         kInvalidValue, L"Detect Type: invalid value"},
        {"severity type 2",
         [](Record& r) {
             std::make_shared<ParamDstSeverityType>(&r.severity)
                 ->SetValue(static_cast<SeverityType>(2));
         },
         kInvalidValue, L"Severity Type: invalid value"},
        {"point direction 2",
         [](Record& r) {
             std::make_shared<ParamDstPointDirection>(&r.direction)
                 ->SetValue(static_cast<PointDirection>(2));
         },
         kInvalidValue, L"Point Direction: invalid value"},
        {"overlap between the offered values",
         [](Record& r) {
             // The value is checked against the range and not against the list of choices, so 30
             // passes although it is not offered.
             std::make_shared<ParamDstOverlap>(&r.overlap, true)->SetValue(uint8_t{30});
         },
         kPasses, L""},
        {"overlap above 75",
         [](Record& r) {
             // The bound carries its percent sign into the message because it is formatted like a
             // value of the parameter.
             std::make_shared<ParamDstOverlap>(&r.overlap, true)->SetValue(uint8_t{80});
         },
         kLessOrEq, L"Overlap: must be less or equal to 75%"},
        {"overlap text above a byte",
         [](Record& r) { std::make_shared<ParamDstOverlap>(&r.overlap, true)->SetText(L"256"); },
         kInvalidText, L""},
        {"averages 9999999",
         [](Record& r) {
             // A default context and no trigger switch are enough here, since the bound depends on
             // neither. The limit is exclusive, which keeps the count to seven digits.
             std::make_shared<ParamDstNumAvg>(&r.averages, AveragingContext{}, nullptr)
                 ->SetValue(9999999u);
         },
         kPasses, L""},
        {"averages 10000000",
         [](Record& r) {
             std::make_shared<ParamDstNumAvg>(&r.averages, AveragingContext{}, nullptr)
                 ->SetValue(10000000u);
         },
         kLess, L"Avg: must be less than 10000000"},
        {"orders n = 0",
         [](Record& r) {
             // The other members keep their defaults, so the highest order alone causes the
             // refusal. The accepted range is 1 to 10, both included.
             OrdersParam none;
             none.highestOrder = 0;
             std::make_shared<ParamDstOrders>(&r.orders)->SetValue(none);
         },
         kGreaterOrEq, L"Orders: must be greater or equal to 1"},
        {"orders n = 11",
         [](Record& r) {
             OrdersParam eleven;
             eleven.highestOrder = 11;
             std::make_shared<ParamDstOrders>(&r.orders)->SetValue(eleven);
         },
         kLessOrEq, L"Orders: must be less or equal to 10"},
        {"orders typed",
         [](Record& r) { std::make_shared<ParamDstOrders>(&r.orders)->SetText(L"1-5"); },
         kInvalidText, L"Orders: invalid text"},
        {"number of orders between the choices",
         [](Record& r) {
             // Like the overlap, the number of orders is held to a range and not to its choices.
             // The stored 7 is later shown as 5, see the second test.
             std::make_shared<ParamDstNumOrders>(&r.numOrders, kFormat, nullptr, nullptr)
                 ->SetValue(7.0f);
         },
         kPasses, L""},
        {"number of orders 4",
         [](Record& r) {
             std::make_shared<ParamDstNumOrders>(&r.numOrders, kFormat, nullptr, nullptr)
                 ->SetValue(4.0f);
         },
         kGreaterOrEq, L"Orders: must be greater or equal to 5"},
        {"number of orders 6401",
         [](Record& r) {
             // Both ends are inclusive: 5 and 6400 are the limits named in the messages, so 4 and
             // 6401 are the nearest whole numbers outside.
             std::make_shared<ParamDstNumOrders>(&r.numOrders, kFormat, nullptr, nullptr)
                 ->SetValue(6401.0f);
         },
         kLessOrEq, L"Orders: must be less or equal to 6400"},
        {"order 0",
         [](Record& r) {
             // A single order may be any fraction above 0, so its lower limit is exclusive, unlike
             // the 5 required of the number of orders.
             std::make_shared<ParamDstOrder>(&r.order, kFormat, nullptr)->SetValue(0.0f);
         },
         kGreater, L"Order: must be greater than 0"},
        {"order 6400",
         [](Record& r) {
             std::make_shared<ParamDstOrder>(&r.order, kFormat, nullptr)->SetValue(6400.0f);
         },
         kPasses, L""},
        {"octave range 9",
         [](Record& r) {
             // The unit appears in the label and so in the message. The value 9 is the first one
             // past the ranges, as 8 still has a text in the second test.
             std::make_shared<ParamDstOctRange>(&r.octRange, kHzUnit)
                 ->SetValue(static_cast<OctRanges>(9));
         },
         kInvalidValue, L"Frequency Range [Hz]: invalid value"},
        {"density interval 3",
         [](Record& r) {
             std::make_shared<ParamDstDensityInterval>(&r.interval)
                 ->SetValue(static_cast<DensityInterval>(3));
         },
         kInvalidValue, L""},
        {"bands per interval 0",
         [](Record& r) {
             std::make_shared<ParamDstBandsPerInterval>(&r.bands, &r.interval)->SetValue(0u);
         },
         kGreaterOrEq, L"Bands per Octave: must be greater or equal to 1"},
        {"bands per interval 1001",
         [](Record& r) {
             // The range is 1 to 1000, both ends included. The message is left open here because
             // the label in it was checked by the row above.
             std::make_shared<ParamDstBandsPerInterval>(&r.bands, &r.interval)->SetValue(1001u);
         },
         kLessOrEq, L""},
        {"harmonic lines 0",
         [](Record& r) { std::make_shared<ParamDstHarmonicLines>(&r.harmonicLines)->SetValue(0u); },
         kGreater, L"Harmonic Lines: must be greater than 0"},
        {"harmonic lines 1000",
         [](Record& r) {
             std::make_shared<ParamDstHarmonicLines>(&r.harmonicLines)->SetValue(1000u);
         },
         kPasses, L""},
        {"harmonic lines 1001",
         [](Record& r) {
             // The upper limit is inclusive while the lower one is exclusive: 1000 passes, 1001
             // raises "less or equal" and 0 raises "greater than".
             std::make_shared<ParamDstHarmonicLines>(&r.harmonicLines)->SetValue(1001u);
         },
         kLessOrEq, L"Harmonic Lines: must be less or equal to 1000"},
        {"graph lines both",
         [](Record& r) {
             // A record may hold this value, and the second test shows that it is then displayed,
             // but it cannot be set.
             std::make_shared<ParamDstGraphLines>(&r.graphLines)->SetValue(GraphLineBoth);
         },
         kInvalidValue, L"Graph Lines: invalid value"},
        {"x axis in dB",
         [](Record& r) { std::make_shared<ParamDstAxeX>(&r.axeX)->SetValue(AxeMetricDb); },
         kInvalidValue, L"Axe X: invalid value"},
        {"y axis in dB",
         [](Record& r) { std::make_shared<ParamDstAxeY>(&r.axeY)->SetValue(AxeMetricDb); }, kPasses,
         L""},
        {"hits 999", [](Record& r) { std::make_shared<ParamDstHits>(&r.hits)->SetValue(999u); },
         kPasses, L""},
        {"hits 1000", [](Record& r) { std::make_shared<ParamDstHits>(&r.hits)->SetValue(1000u); },
         kLess, L"Hits: must be less than 1000"},
        {"time 0", [](Record& r) { std::make_shared<ParamDstTime>(&r.time)->SetValue(0); },
         kGreaterOrEq, L"Time [seconds]: must be greater or equal to 1"},
        {"time 99999", [](Record& r) { std::make_shared<ParamDstTime>(&r.time)->SetValue(99999); },
         kPasses, L""},
        {"time 100000",
         [](Record& r) { std::make_shared<ParamDstTime>(&r.time)->SetValue(100000); }, kLess,
         L"Time [seconds]: must be less than 100000"},
        {"manual entry 5",
         [](Record& r) {
             std::make_shared<ParamDstManualEntry>(&r.subtype, nullptr)
                 ->SetValue(static_cast<KT7_Subtype>(5));
         },
         kInvalidValue, L"Manual Entry: invalid value"},
        {"manual entry typed",
         [](Record& r) {
             // "yes" is a text the parameter shows for one of its choices, yet typing it is
             // refused: the entry can be picked and not written.
             std::make_shared<ParamDstManualEntry>(&r.subtype, nullptr)->SetText(L"yes");
         },
         kInvalidText, L""},
        {"warning 0",
         [](Record& r) { std::make_shared<ParamDstWarning>(&r.warning, kFormat)->SetValue(0.0); },
         kGreater, L"Warning: must be greater than 0"},
        {"warning NaN",
         [](Record& r) {
             // NaN compares false with everything, so a check written as "value <= 0" would let it
             // pass. The row holds the check to refusing whatever is not greater than 0.
             std::make_shared<ParamDstWarning>(&r.warning, kFormat)
                 ->SetValue(std::numeric_limits<double>::quiet_NaN());
         },
         kGreater, L""},
        {"warning 0.001",
         [](Record& r) { std::make_shared<ParamDstWarning>(&r.warning, kFormat)->SetValue(0.001); },
         kPasses, L""},
        {"velocity limits multiplier negative",
         [](Record& r) {
             std::make_shared<ParamDstVelLimitsMultiplier>(&r.multiplier, kFormat)->SetValue(-1.0f);
         },
         kGreater, L"Vel Limits Multiplier: must be greater than 0"},
        {"trigger on when not allowed",
         [](Record& r) {
             // The second argument tells whether triggering is allowed. When it is false,
             // switching on is an invalid value and not a bound.
             std::make_shared<ParamDstTrigControl>(&r.trigger, false)->SetValue(true);
         },
         kInvalidValue, L"Trigger Control: invalid value"},
        {"trigger level 0",
         [](Record& r) {
             // Zero is refused but -0.5 passes in the next row, so 0 is a single forbidden value
             // and not a lower limit. That is why the class is InvalidValue.
             std::make_shared<ParamDstTrigLevel>(&r.level, kFormat, kUnitVolt)->SetValue(0.0f);
         },
         kInvalidValue, L"Ampl Trig Level [V]: invalid value"},
        {"trigger level negative",
         [](Record& r) {
             std::make_shared<ParamDstTrigLevel>(&r.level, kFormat, kUnitVolt)->SetValue(-0.5f);
         },
         kPasses, L""},
        {"graph value type undefined",
         [](Record& r) {
             // The false passed here makes the undefined value type unacceptable.
             std::make_shared<ParamDstValueType>(&r.valueType, false)->SetValue(ValueTypeUndefined);
         },
         kInvalidValue, L"Detect Type: invalid value"},
        {"group above the highest",
         [](Record& r) { std::make_shared<ParamDstGroup>(&r.group, 1)->SetValue(2); }, kLessOrEq,
         L"Group: must be less or equal to B"},
        {"pre-trigger 11 minutes",
         [](Record& r) {
             // The record's unit is 0, so 11 is compared and reported in minutes.
             std::make_shared<ParamDstPretrig>(&r.pretrig, kFormat, &r.pretrigUnit, nullptr)
                 ->SetValue(11.0f);
         },
         kLessOrEq, L"Pretrig [minutes]: must be less or equal to 10"},
        {"channel above the highest",
         [](Record& r) {
             // The highest index is 3, which the message shows as channel 4. The refused index 4
             // would be the fifth channel.
             std::make_shared<ParamDstChannel>(&r.channel, ChannelChoice{0, 3, 4, false}, nullptr,
                                               nullptr, nullptr)
                 ->SetValue(uint8_t{4});
         },
         kLessOrEq, L"Channel: must be less or equal to 4"},
        {"channel typed 0",
         [](Record& r) {
             // Typed channels count from 1, so 0 names none. Taking 1 from it in a byte would wrap
             // to 255, which is the highest index of this choice, so the text must be refused
             // before any conversion.
             std::make_shared<ParamDstChannel>(&r.channel, ChannelChoice{0, 255, 1, false}, nullptr,
                                               nullptr, nullptr)
                 ->SetText(L"0");
         },
         kInvalidText, L""},
        {"channel typed 257",
         [](Record& r) {
             // 257 would be index 256, one more than a byte can hold. The largest text that
             // converts is 256, giving index 255.
             std::make_shared<ParamDstChannel>(&r.channel, ChannelChoice{0, 255, 1, false}, nullptr,
                                               nullptr, nullptr)
                 ->SetText(L"257");
         },
         kInvalidText, L""},
        {"channel role without a label",
         [](Record& r) {
             (void)std::make_shared<ParamDstChannel>(&r.channel, ChannelChoice{9, 3, 4, false},
                                                     nullptr, nullptr, nullptr)
                 ->GetLabel();
         },
         &typeid(Exceptions::UnknownConstrain), L""},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh record for each row keeps a value stored by one row from reaching the next, so
        // rows can be added, moved or removed freely.
        Record record;
        // The whole action is guarded and not just a setter, because the last row raises from
        // GetLabel.
        try {
            row.action(record);
            // Reached when the action returned normally, so a row that names an exception class
            // fails here.
            EXPECT_EQ(row.raised, nullptr) << "nothing raised";
        } catch (const Exceptions::Exception& e) {
            // An assertion and not an expectation, because the next line dereferences the pointer.
            // It leaves the test at once, so the rows after an unexpected exception are not run.
            ASSERT_NE(row.raised, nullptr) << testing::PrintToString(e.GetMessage());
            // Compares the class of the thrown object itself: an exception of a derived or a
            // sibling class does not count as a match. The message is wide, hence the printing
            // helper for the narrow stream.
            EXPECT_EQ(typeid(e), *row.raised) << testing::PrintToString(e.GetMessage());
            if (!row.message.empty()) {
                EXPECT_EQ(e.GetMessage(), row.message);
            }
        }
    }
}

// Checks what the table cannot: the field after a refusal, and the texts of values that are stored
// but not among the choices. The parameters share one record but use separate fields, so the
// blocks do not disturb each other.
TEST(MeasurementParamBounds, RefusedValuesLeaveTheFieldAndShowTheirTexts) {
    Record r;
    auto length = std::make_shared<ParamDstLength>(&r.length, kFormat, kHalfSecond);
    // With T at 500 ms the default is 50 ms. Without a source it is a fixed 10 ms.
    EXPECT_EQ(length->GetDefault(), 50.0f);
    EXPECT_EQ(std::make_shared<ParamDstLength>(&r.length, kFormat, nullptr)->GetDefault(), 10.0f);

    auto numOrders = std::make_shared<ParamDstNumOrders>(&r.numOrders, kFormat, nullptr, nullptr);
    numOrders->SetValue(7.0f);
    // The text is rounded down to a multiple of 5 and the field keeps its 7. Down and not to the
    // nearest: 6399 gives 6395, where the nearest would be 6400.
    EXPECT_EQ(numOrders->GetValueText(), L"5");
    EXPECT_EQ(numOrders->ToText(6399.0f), L"6395");
    // A damaged record shows its number rather than a converted one.
    EXPECT_EQ(numOrders->ToText(std::numeric_limits<float>::quiet_NaN()), L"nan");
    // Such a number fits no integer type, and converting a float out of range is undefined in C++,
    // so it has to be recognised before the rounding.
    EXPECT_EQ(numOrders->ToText(3e30f), L"3e+30");

    auto hits = std::make_shared<ParamDstHits>(&r.hits);
    EXPECT_NO_THROW(hits->SetValue(0u));
    // Zero hits can be stored but read as 1 on the display.
    EXPECT_EQ(hits->GetValueText(), L"1");
    EXPECT_THROW(hits->SetValue(1000u), Exceptions::MustBeLess);
    // Still the 0 from before the refusal, neither the refused 1000 nor the displayed 1.
    EXPECT_EQ(r.hits, 0u);

    auto octRange = std::make_shared<ParamDstOctRange>(&r.octRange, kHzUnit);
    EXPECT_EQ(octRange->ToText(static_cast<OctRanges>(8)), L"1-63");
    const FrequencyDisplayUnit perMinute{60.0, std::make_shared<const std::wstring>(L"CPM")};
    auto octRangeCpm = std::make_shared<ParamDstOctRange>(&r.octRange, perMinute);
    // The ends of the range are multiplied by the unit's factor: 1 x 60 = 60 and 63 x 60 = 3780.
    // In the same way 480-480000 stands for 8-8000 Hz.
    EXPECT_EQ(octRangeCpm->ToText(static_cast<OctRanges>(8)), L"60-3780");
    EXPECT_EQ(octRangeCpm->ToText(static_cast<OctRanges>(4)), L"480-480000");
    EXPECT_EQ(octRangeCpm->GetLabel(), L"Frequency Range [CPM]");
    EXPECT_EQ(octRange->FromText(L"1-63"), static_cast<OctRanges>(8));
    EXPECT_THROW(octRange->SetValue(static_cast<OctRanges>(9)), Exceptions::InvalidValue);
    // Converting to and from text did not store anything either, so the field still has its
    // initial value.
    EXPECT_EQ(r.octRange, OctRangeFull);

    auto bands = std::make_shared<ParamDstBandsPerInterval>(&r.bands, &r.interval);
    EXPECT_EQ(bands->GetLabel(), L"Bands per Octave");
    // The label follows the interval at the moment of the call, so the same parameter object
    // changes its wording without being rebuilt.
    r.interval = DensityDecade;
    EXPECT_EQ(bands->GetLabel(), L"Bands per Decade");
    // An unknown interval falls back to a neutral word, as does a missing pointer below, instead
    // of raising.
    r.interval = static_cast<DensityInterval>(3);
    EXPECT_EQ(bands->GetLabel(), L"Bands per Interval");
    EXPECT_EQ(std::make_shared<ParamDstBandsPerInterval>(&r.bands, nullptr)->GetLabel(),
              L"Bands per Interval");

    auto graphLines = std::make_shared<ParamDstGraphLines>(&r.graphLines);
    // Written straight into the field because SetValue refuses this value; it stands for a record
    // that already contains it.
    r.graphLines = GraphLineBoth;
    EXPECT_EQ(graphLines->GetValueText(), L"both");
    EXPECT_EQ(graphLines->GetChoices().size(), 3u);  // continuous, discrete, the stored both

    auto overlap = std::make_shared<ParamDstOverlap>(&r.overlap, true);
    EXPECT_EQ(overlap->GetChoices().size(), 4u);
    overlap->SetValue(uint8_t{50});
    EXPECT_EQ(overlap->GetValueText(), L"50%");
    // When overlap is not available the display says 0% whatever is stored: the field still holds
    // the 50 set above.
    EXPECT_EQ(std::make_shared<ParamDstOverlap>(&r.overlap, false)->GetValueText(), L"0%");
    EXPECT_FALSE(std::make_shared<ParamDstOverlap>(&r.overlap, false)->IsEditable());
}

}  // namespace
