#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/meas_param_limits.h"
#include "core/param_violation.h"
#include "params/board_channel_selection.h"
#include "params/data_cell_type_param.h"
#include "params/meas_enums.h"
#include "params/record_trigger.h"
#include "texts/cell_param_labels.h"
#include "texts/channel_texts.h"
#include "value_settings_fixture.h"

namespace {

using namespace r6600;

std::wstring label(int32_t id, const DataCellTypeParam& cell) {
    return cell_param_label_text(id, cell);
}

ParamViolation violation(int32_t kind, int32_t id, int32_t second = 0) {
    return ParamViolation{kind, id, second, nullptr};
}

using CellParamLabels = ValueSettingsTest;

TEST_F(CellParamLabels, LabelsThatDependOnTheCell) {
    DataCellTypeParam time = cell_of(DataTypeTime);
    EXPECT_EQ(label(21, time), L"Samples");
    *time.GetRevolutionFlagPtr() = true;
    EXPECT_EQ(label(21, time), L"Number of Triggers");

    DataCellTypeParam spectrum = cell_of(DataTypeSpec);
    EXPECT_EQ(label(7, spectrum), L"Channel");
    *spectrum.GetFullSpectrumFlagPtr() = true;
    EXPECT_EQ(label(7, spectrum), L"Channel A");
    EXPECT_EQ(label(7, cell_of(DataTypeMcsa)), L"Phase 1");
    EXPECT_EQ(label(7, cell_of(DataTypeOrbit)), L"Channel A");
    EXPECT_EQ(label(7, cell_of(DataTypeFresp)), L"Input");
    EXPECT_EQ(label(8, cell_of(DataTypeFresp)), L"Output");
    EXPECT_EQ(label(8, cell_of(DataTypeMcsa)), L"Phase 2");
    EXPECT_EQ(label(8, cell_of(DataTypeOrbit)), L"Channel B");

    EXPECT_EQ(label(15, cell_of(DataTypeSpec)), L"Range [Hz]");
    EXPECT_EQ(label(15, cell_of(DataTypeDemodTime)), L"DEMOD fmax [Hz]");
    EXPECT_EQ(label(15, cell_of(DataTypeTime)), L"Band fmax [Hz]");
    EXPECT_EQ(label(11, cell_of(DataTypeDemodSpec)), L"DEMOD fmin [Hz]");
    EXPECT_EQ(label(14, cell_of(DataTypeDemodSpec)), L"Band fmin [Hz]");

    // The density wrapper answers for its inner type; its bands follow its interval.
    DataCellTypeParam density = wrapper_of(DataTypeDensity, DataTypeDemodTime);
    EXPECT_EQ(label(15, density), L"DEMOD fmax [Hz]");
    *density.GetDensityIntervalPtr() = DensityOctave;
    EXPECT_EQ(label(61, density), L"Bands per Octave");
    *density.GetDensityIntervalPtr() = DensityDecade;
    EXPECT_EQ(label(61, density), L"Bands per Decade");
    *density.GetDensityIntervalPtr() = static_cast<DensityInterval>(3);
    EXPECT_EQ(label(61, density), L"Bands per Interval");
    EXPECT_EQ(label(61, time), L"Bands per Interval");

    DataCellTypeParam aps = cell_of(DataTypeAps);
    *aps.GetFixedFrequencyPtr() = 0.0;
    EXPECT_EQ(label(47, aps), L"Frequency");
    *aps.GetFixedFrequencyPtr() = 50.0;
    EXPECT_EQ(label(47, aps), L"Frequency [Hz]");
}

TEST_F(CellParamLabels, FixedLabelsAndUnits) {
    const DataCellTypeParam time = cell_of(DataTypeTime);
    // Only the hours-and-minutes form of the duration is offered.
    EXPECT_EQ(label(3, time), L"Duration [hh:mm]");
    EXPECT_EQ(label(35, time), L"Shift [ms]");
    EXPECT_EQ(label(46, time), L"Time [seconds]");
    EXPECT_EQ(label(62, time), L"Sampling Freq [Hz]");
    EXPECT_EQ(label(57, time), L"Acc fmin [Hz]");
    globals().frequencyUnit = 24;  // CPM
    globals().speedUnit = 14;      // RPM
    EXPECT_EQ(label(53, time), L"Line Frequency [CPM]");
    EXPECT_EQ(label(54, time), L"Speed Frequency [RPM]");
    for (int32_t id : {-1, 0, 4, 10, 24, 50, 63, 101})
        EXPECT_EQ(label(id, time), L"???") << id;

    // Id 49, and id 9 of a type without a third input, leave the text as it was.
    std::wstring text = L"kept";
    cell_param_label_text_into(text, 49, time);
    EXPECT_EQ(text, L"kept");
    cell_param_label_text_into(text, 9, time);
    EXPECT_EQ(text, L"kept");
    cell_param_label_text_into(text, 9, cell_of(DataTypeMcsa));
    EXPECT_EQ(text, L"Phase 3");
    EXPECT_EQ(label(49, time), L"");
}

TEST_F(CellParamLabels, BoundsFromTheTable) {
    const MeasParamLimits& limits = meas_param_limits();
    const DataCellTypeParam time = cell_of(DataTypeTime);
    const DataCellTypeParam spectrum = cell_of(DataTypeSpec);
    struct Case {
        int32_t id;
        const DataCellTypeParam* cell;
        const wchar_t* min;
        const wchar_t* max;
    };
    const Case cases[] = {
        {3, &time, L"00:00:01", L"1000:00"},
        {11, &time, L"1", L"12800"},
        // A spectrum's range is chosen from a list: no bounds for it.
        {15, &spectrum, L"???", L"???"},
        {15, &time, L"25", L"90000"},
        {21, &time, L"1", L"16"},
        {27, &spectrum, L"???", L"100%"},
        {27, &time, L"???", L"???"},
        {31, &time, L"0", L"6400"},
        {32, &time, L"4", L"100000"},
        {47, &time, L"0.1", L"2000"},
        {51, &time, L"2", L"200"},
        {52, &time, L"undef", L"500"},
        {53, &time, L"???", L"1000"},
        {61, &time, L"1", L"10000"},
        {22, &time, L"???", L"???"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cell_param_min_text(c.id, *c.cell, limits), c.min) << c.id;
        EXPECT_EQ(cell_param_max_text(c.id, *c.cell, limits), c.max) << c.id;
    }
    EXPECT_EQ(cell_param_max_text(100, time, limits), L"???");

    // Frequencies in the selected unit.
    globals().frequencyUnit = 24;  // CPM
    EXPECT_EQ(cell_param_min_text(11, time, limits), L"60");
    EXPECT_EQ(cell_param_max_text(11, time, limits), L"768000");

    // The longest window is the time one record of the cell covers, in milliseconds.
    DataCellTypeParam short_spectrum = cell_of(DataTypeSpec);
    *short_spectrum.GetFrequencyRangePtr() = 1000.0f;
    *short_spectrum.GetLinesPtr() = 400;
    ASSERT_DOUBLE_EQ(short_spectrum.GetAcquisitionTime(), 0.25);
    EXPECT_EQ(cell_param_max_text(36, short_spectrum, limits), L"250");
    EXPECT_EQ(cell_param_min_text(39, short_spectrum, limits), L"0");
}

TEST_F(CellParamLabels, CheckMessagesByKind) {
    const MeasParamLimits& limits = meas_param_limits();
    const DataCellTypeParam time = cell_of(DataTypeTime);
    const DataCellTypeParam tevra = cell_of(DataTypeTevra);
    struct Case {
        ParamViolation violation;
        const DataCellTypeParam* cell;
        const wchar_t* text;
    };
    const Case cases[] = {
        {violation(ViolationNotAllowed, 22), &time, L"Lines: invalid value"},
        {violation(ViolationMustBeGreater, 36), &time, L"Length [ms]: must be greater than 0"},
        {violation(ViolationMustBeLess, 11), &time, L"Band fmin [Hz]: must be less than 12800"},
        {violation(ViolationMustBeLessOrEq, 15), &time,
         L"Band fmax [Hz]: must be less or equal to 90000"},
        {violation(ViolationMustBeGreaterOrEq, 11), &time,
         L"Band fmin [Hz]: must be greater or equal to 1"},
        // No colon when two settings are compared.
        {violation(ViolationLessThanSecond, 11, 15), &time,
         L"Band fmin [Hz] must be less than Band fmax [Hz]"},
        {violation(ViolationMustBePositive, 58), &tevra,
         L"Vel Limits Multiplier: must be greater than 0"},
        {violation(ViolationMustBeNonNegative, 58), &tevra,
         L"Vel Limits Multiplier: must be greater or equal to 0"},
        {violation(ViolationAtLeastSecond, 15, 11), &time,
         L"Band fmax [Hz]: must be greater or equal to Band fmin [Hz]"},
        // The second setting (samples) must hold four times the first (lines).
        {violation(ViolationFourTimes, 22, 21), &time,
         L"Samples must be greater or equal to 4 * Lines"},
        // A message with a colon and no label is no message.
        {violation(ViolationMustBeLess, 49), &time, L""},
        {violation(ViolationNotAllowed, 49), &time, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cell_check_message_text(c.violation, *c.cell, limits), c.text)
            << c.violation.kind << " " << c.violation.paramId;
    }

    // Kinds without a message leave the text.
    const int32_t silent_kinds[] = {ViolationNoLimits, ViolationMustDiffer, 10, 13};
    for (int32_t kind : silent_kinds) {
        std::wstring text = L"kept";
        cell_check_message_text_into(text, violation(kind, 7, 8), time, limits);
        EXPECT_EQ(text, L"kept") << kind;
    }

    const std::vector<ParamViolation> list = {violation(ViolationNotAllowed, 22),
                                              violation(ViolationMustDiffer, 7, 8),
                                              violation(ViolationMustBePositive, 26)};
    const std::vector<std::wstring> messages = cell_check_messages(list, time, limits);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], L"Lines: invalid value");
    EXPECT_EQ(messages[1], L"");
    EXPECT_EQ(messages[2], L"Avg: must be greater than 0");
}

TEST_F(CellParamLabels, RecorderTexts) {
    struct Case {
        int32_t id;
        const wchar_t* text;
    };
    const Case labels[] = {{101, L"Sampling Freq [Hz]"},
                           {103, L"AC"},
                           {104, L"DC"},
                           {105, L"Speed"},
                           {107, L"Time [minutes]"},
                           {108, L"Start of Rec"},
                           {109, L"Ampl Trig Level"},
                           {110, L"Ampl Trig Channel"},
                           {111, L"Pretrig[minutes]"},
                           {102, L"???"},
                           {7, L"???"}};
    for (const Case& c : labels)
        EXPECT_EQ(rec_param_label_text(c.id), c.text) << c.id;

    const float zero = 0.0f, minutes = 2.5f;
    EXPECT_EQ(rec_time_text(&zero), L"manually stopped");
    EXPECT_EQ(rec_time_text(&minutes), L"2.5");
    EXPECT_EQ(rec_time_text(nullptr), L"???");
    for (int32_t kind : {0, 1, 2, 3}) {
        const wchar_t* words[] = {L"freerun", L"external", L"amplitude", L"???"};
        EXPECT_EQ(rec_trigger_text(&kind), words[kind]);
    }
    EXPECT_EQ(rec_trigger_text(nullptr), L"???");

    RecordTrigger trigger;
    trigger.length = 0.0f;
    trigger.startKind = RecordStartAmplitude;
    trigger.level = 0.125f;
    trigger.channel = 2;
    trigger.pretrigger = 1.5f;
    globals().modulOffset = 1;
    const Case values[] = {{107, L"manually stopped"},
                           {108, L"amplitude"},
                           {109, L"0.125"},
                           {110, L"7"},
                           {111, L"1.5"},
                           {101, L"???"}};
    for (const Case& c : values)
        EXPECT_EQ(rec_param_value_text(&trigger, c.id), c.text) << c.id;
    EXPECT_EQ(rec_param_value_text(nullptr, 107), L"???");

    BoardChannelSelection selection;
    selection.sampleRate = 65536;
    EXPECT_EQ(rec_sampling_rate_text(&selection, 101), L"65536");
    EXPECT_EQ(rec_sampling_rate_text(&selection, 107), L"???");
    EXPECT_EQ(rec_sampling_rate_text(nullptr, 101), L"???");
}

TEST_F(CellParamLabels, RecorderBoundsAndMessages) {
    EXPECT_EQ(rec_param_min_text(107), L"manually stopped");
    EXPECT_EQ(rec_param_min_text(111), L"0");
    EXPECT_EQ(rec_param_min_text(109), L"???");
    EXPECT_EQ(rec_param_max_text(111, 5.0f), L"5");
    EXPECT_EQ(rec_param_max_text(107, 5.0f), L"???");

    EXPECT_EQ(rec_check_message_text(violation(ViolationMustBeLessOrEq, 111), 5.0f),
              L"Pretrig[minutes]: must be less or equal to 5");
    EXPECT_EQ(rec_check_message_text(violation(ViolationMustBeNonNegative, 107), 5.0f),
              L"Time [minutes]: must be greater or equal to 0");
    EXPECT_EQ(rec_check_message_text(violation(ViolationNotAllowed, 108), 5.0f),
              L"Start of Rec: invalid value");
    EXPECT_EQ(rec_check_message_text(violation(ViolationMustBeGreater, 107), 5.0f),
              L"Time [minutes]: must be greater than manually stopped");
    EXPECT_EQ(rec_check_message_text(violation(ViolationLessThanSecond, 111, 107), 5.0f),
              L"Pretrig[minutes] must be less than Time [minutes]");
    // The level check of kind 10 has no message.
    std::wstring text = L"kept";
    rec_check_message_text_into(text, violation(10, 109), 5.0f);
    EXPECT_EQ(text, L"kept");

    EXPECT_EQ(rec_invalid_message_text(1, 110), L"Ampl Trig Channel: invalid value");
    rec_invalid_message_text_into(text, 2, 110);
    EXPECT_EQ(text, L"kept");
}

}  // namespace
