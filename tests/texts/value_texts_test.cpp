/*
 * Checks the functions that turn units, channels, frequency bands, codes and settings into the
 * texts shown to the user. Most cases are direct calls with fixed expectations, often through a
 * pointer, where null stands for a setting that does not apply. Many of the functions also read
 * instrument-wide settings such as the frequency unit, the module count or the unit system, so the
 * tests change those between calls and the order of statements matters. The groups are aliases of
 * one fixture that resets these settings before each test and restores them afterwards. The last
 * case loads a language file and needs the text registry as well.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/signal_unit.h"
#include "core/unit.h"
#include "params/bearing_definition.h"
#include "params/data_cell_type_param.h"
#include "params/meas_enums.h"
#include "params/sensor_setup_block.h"
#include "platform/utf16.h"
#include "support/test_support.h"
#include "texts/balancing_value_texts.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/frequency_texts.h"
#include "texts/graph_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/number_texts.h"
#include "texts/result_code_texts.h"
#include "texts/sensor_texts.h"
#include "texts/sensor_value_texts.h"
#include "texts/setting_texts.h"
#include "texts/text_registry.h"
#include "texts/unit_factors.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "texts/view_setting_texts.h"
#include "value_settings_fixture.h"

namespace {

using namespace r6600;

// --- Units and labels --------------------------------------------------------------------

using UnitLabels = ValueSettingsTest;

TEST_F(UnitLabels, DetectionAndDecibelLabels) {
    const Unit mms = kUnitMmPerS;
    // Mode 3 is RMS, and mode 0 tells the label to take the mode from the default graph settings.
    const int32_t rms = 3, fromSettings = 0, db = kScaleDb;
    EXPECT_EQ(format_unit_label_text(&mms, &rms, nullptr, false, false, false, nullptr),
              L"mm/s RMS");
    // The next call passes the same arguments but mode 0, so the "0-P" can only come from this
    // record.
    default_graph_record().valueType = ValueType0P;
    EXPECT_EQ(format_unit_label_text(&mms, &fromSettings, nullptr, false, false, false, nullptr),
              L"mm/s 0-P");
    // A mode the settings do not hold either counts as RMS in the label...
    default_graph_record().valueType = ValueTypeUndefined;
    EXPECT_EQ(format_unit_label_text(&mms, &fromSettings, nullptr, false, false, false, nullptr),
              L"mm/s RMS");
    // ...but as a mode of its own it is unknown.
    EXPECT_EQ(detection_mode_text(0), L"???");
    EXPECT_EQ(detection_mode_text(4), L"???");
    EXPECT_EQ(detection_mode_text(nullptr), L"???");
    EXPECT_EQ(detection_mode_text(2), L"P-P");

    // The 0 dB reference of mm/s is 1e-9 m/s in mm/s.
    EXPECT_EQ(format_unit_label_text(&mms, &rms, nullptr, false, true, true, nullptr),
              L"dB (mm/s / 1e-06)");
    // A dB scale without the reference gives the bare "dB", which is also why the next call can do
    // without a unit.
    EXPECT_EQ(format_unit_label_text(&mms, &rms, &db, false, false, false, nullptr), L"dB");
    EXPECT_EQ(format_unit_label_text(nullptr, &rms, &db, false, false, true, nullptr), L"dB");
    // The first flag suppresses the whole label, even with the other two set.
    EXPECT_EQ(format_unit_label_text(&mms, &rms, nullptr, true, true, true, nullptr), L"");
    EXPECT_EQ(format_unit_label_text(nullptr, &rms, nullptr, false, false, false, nullptr), L"");
    const std::wstring given = L"velocity";
    // A given text replaces the label as it stands: neither the unit nor a detection word is
    // added.
    EXPECT_EQ(format_unit_label_text(&mms, nullptr, nullptr, false, false, false, &given),
              L"velocity");
    // The same reference as in the label above: 1e-9 m/s is 1e-6 mm/s.
    EXPECT_EQ(db_reference_label(&mms), L"mm/s / 1e-06");
    EXPECT_EQ(db_reference_label(nullptr), L"");
}

TEST_F(UnitLabels, ShortTextsAndLongNames) {
    Unit digits;
    // This user text comes back from unit_text_copy with a blank in front, while user_text_of_unit
    // further down gives it bare.
    digits.SetUser(L"1x");
    Unit empty;
    empty.SetUser(L"");
    EXPECT_EQ(unit_text_copy(&digits), L" 1x");
    EXPECT_EQ(unit_text_copy(&empty), L"-");
    EXPECT_EQ(unit_text_copy(&kUnitEmpty), L"-");
    EXPECT_EQ(unit_text_copy(nullptr), L"???");
    std::wstring text;
    unit_text(text, &kUnitMicrometre);
    EXPECT_EQ(text, L"\u00B5m");

    const Unit kilometre(2, PrefixKilo);
    EXPECT_EQ(long_unit_name(&kilometre), L"kilometer");
    EXPECT_EQ(long_unit_name(&kUnitEmpty), L"");
    EXPECT_EQ(long_unit_name(nullptr), L"???");
    const Unit badPrefix(2, 13);
    EXPECT_EQ(long_unit_name(&badPrefix), L"???meter");
    // The long names follow the loaded language; "^2" and "^3" become superscripts.
    Translate(texts::Common().UnitNameTexts[7], L"metre/s^2 (x^3)");
    EXPECT_EQ(long_unit_name(&kUnitMPerS2), L"metre/s\u00B2 (x\u00B3)");
    // Restored here instead of at the end of the test because the expectations below are for the
    // English names.
    RestoreTexts();

    EXPECT_EQ(long_unit_name_with_symbol(kUnitMmPerS), L"milimeters per second [mm/s]");
    // A user unit has no long name, so its text stands alone, without a symbol in brackets.
    EXPECT_EQ(long_unit_name_with_symbol(digits), L" 1x");
    const int32_t acceleration = 7, outside = 200;
    EXPECT_EQ(symbol_of_unit_type(&acceleration), L"m/s\u00B2");
    EXPECT_EQ(symbol_of_unit_type(&outside), L"");
    EXPECT_EQ(symbol_of_unit_type(nullptr), L"???");
    EXPECT_EQ(user_text_of_unit(&digits), L"1x");
    EXPECT_EQ(user_text_of_unit(nullptr), L"???");

    const int32_t scaled0p = 6;
    const std::wstring given = L"v";
    EXPECT_EQ(text_with_value_type(&kUnitMmPerS, &scaled0p, nullptr), L"mm/s Scaled 0-P");
    EXPECT_EQ(text_with_value_type(&kUnitMmPerS, nullptr, &given), L"v");
    // A missing unit wins over the given text, unlike the call before it, where the text replaced
    // unit and value type.
    EXPECT_EQ(text_with_value_type(nullptr, &scaled0p, &given), L"");
}

TEST_F(UnitLabels, SignalUnitLabels) {
    // The unit of the excitation is passed first but shown last, as the divisor.
    EXPECT_EQ(signal_unit_label(SignalUnitFrf(kUnitNewton, kUnitGAcceleration)), L"g / N");
    EXPECT_EQ(signal_unit_label(SignalUnitFrf(kUnitNewton, kUnitGAcceleration, kScaleDb)),
              L"dB (g / N)");
    EXPECT_EQ(signal_unit_label(SignalUnitAmpl(kUnitMmPerS)), L"mm/s RMS");
    // With a dB scale the detection word moves inside the brackets, between the unit and its
    // reference.
    EXPECT_EQ(signal_unit_label(SignalUnitAmpl(kUnitMmPerS, kDetectionPeak, kScaleDb, 1e-6)),
              L"dB (mm/s 0-P / 1e-06)");
    EXPECT_EQ(signal_unit_label(SignalUnitCommon(kUnitDegree)), L"\u00B0");
}

// --- Channels and bands ------------------------------------------------------------------

using ChannelTexts = ValueSettingsTest;

TEST_F(ChannelTexts, LabelsNamesAndCodes) {
    EXPECT_EQ(format_channel_label(2), L"AC 3");
    // Channel and module count from 0 and the shown number from 1. With one module there is no
    // letter, and the name has no blank before the number.
    EXPECT_EQ(format_ac_channel_name(2, 0), L"AC3");
    EXPECT_EQ(format_ac_channel_code(2, 0), L"3");

    SetModules(2, 2);
    // Each module has four inputs, so channel 5 lies in the second module, "B". The number runs on
    // over the modules and does not start again at 1, which makes it 6.
    EXPECT_EQ(format_channel_label(5), L"AC B6");
    EXPECT_EQ(format_ac_channel_name(1, 1), L"AC B6");
    EXPECT_EQ(format_ac_channel_code(1, 1), L"B6");

    // The offset shifts numbering by whole modules: channel 0 becomes 1 * 4 + 1 = 5. With a single
    // module the letter is still left out.
    globals().modulOffset = 1;
    SetModules(1, 1);
    EXPECT_EQ(format_channel_label(0), L"AC 5");
    SetModules(2, 2);
    EXPECT_EQ(format_channel_label(0), L"AC B5");
    // Input 0 of module 1 with the offset of 1 is module 2 overall: letter "C" and number 2 * 4 +
    // 1 = 9.
    EXPECT_EQ(format_dc_channel_name(0, 1), L"DC C9");

    // Letters run on past "Z" with the following character codes.
    globals().modulOffset = 25;
    // Channel 4 is in module 1, with the offset module 26. 'A' + 26 is "[", and the number is 26 *
    // 4 + 1 = 105.
    EXPECT_EQ(format_channel_label(4), L"AC [105");
}

TEST_F(ChannelTexts, DcInputsCountTheirOwnModules) {
    SetModules(2, 1);
    // Two modules are present in both halves of this test; this flag alone decides whether a DC
    // input gets a module letter.
    multiplexer_settings().dcAndTachoMultiplexed = false;
    EXPECT_EQ(format_dc_channel_label(1), L"DC 2");
    EXPECT_EQ(format_dc_channel_code(1, 0), L"2");
    multiplexer_settings().dcAndTachoMultiplexed = true;
    EXPECT_EQ(format_dc_channel_label(1), L"DC A2");
    EXPECT_EQ(format_dc_channel_code(1, 0), L"A2");
}

TEST_F(ChannelTexts, InputNumbers) {
    const uint8_t zero = 0, three = 3, gapNone = 255;
    // The second argument is the least width, filled with zeros: input 0 becomes 1 and then "01".
    EXPECT_EQ(format_channel_number(&zero, 2), L"01");
    EXPECT_EQ(format_channel_number(nullptr, 2), L"???");
    // The low byte of -1 is 255, the value for no channel. For 258 the low byte is 2, shown as 3.
    EXPECT_EQ(format_channel_or_off(-1), L"off");
    EXPECT_EQ(format_channel_or_off(258), L"3");  // the low byte
    EXPECT_EQ(format_dc_gap_channel(&gapNone), L"undef");
    EXPECT_EQ(format_dc_gap_channel(&three), L"4");
    EXPECT_EQ(format_input_number(&three, DataTypeDc, 1), L"4");
    // This type has no numbered input, so a valid number still gives the missing text.
    EXPECT_EQ(format_input_number(&three, DataTypeIrTemperature, 1), L"???");
    globals().modulOffset = 2;
    // The offset counts in inputs of the kind shown. There is one speed input to a module, so 0 +
    // 2 + 1 = 3.
    EXPECT_EQ(format_input_number(&zero, DataTypeSpeed, 1), L"3");
    globals().modulOffset = 1;
    // Binary inputs come eight to a module, so input 3 behind one module is 3 + 8 + 1 = 12.
    EXPECT_EQ(format_input_number(&three, DataTypeBinaryInput, 1), L"12");
    EXPECT_EQ(format_binary_input_number(&three, 3), L"012");
}

TEST_F(ChannelTexts, CellInputsAndCaptions) {
    DataCellTypeParam orbit;
    orbit.type = DataTypeOrbit;
    orbit.LoadDefaultSettings();
    *orbit.GetFirstChannelPtr() = 0;
    *orbit.GetSecondChannelPtr() = 1;
    EXPECT_EQ(format_cell_channels(orbit, 1, L"/"), L"1/2");
    EXPECT_EQ(first_input_caption(orbit), L"Channel A");
    EXPECT_EQ(second_input_caption(orbit), L"Channel B");

    DataCellTypeParam overall;
    *overall.GetFirstChannelPtr() = 2;
    // A definition with one input shows just that one, and the separator is not used.
    EXPECT_EQ(format_cell_channels(overall, 1, L"/"), L"3");
    EXPECT_EQ(first_input_caption(overall), L"Channel");

    DataCellTypeParam fresp;
    fresp.type = DataTypeFresp;
    fresp.LoadDefaultSettings();
    EXPECT_EQ(first_input_caption(fresp), L"Input");
    EXPECT_EQ(second_input_caption(fresp), L"Output");

    DataCellTypeParam mcsa;
    mcsa.type = DataTypeMcsa;
    mcsa.LoadDefaultSettings();
    EXPECT_EQ(first_input_caption(mcsa), L"Phase 1");
    EXPECT_EQ(second_input_caption(mcsa), L"Phase 2");
    // Filled beforehand to show that a definition without a third input leaves the text alone
    // instead of clearing it.
    std::wstring third = L"kept";
    third_input_caption(overall, third);
    EXPECT_EQ(third, L"kept");
    third_input_caption(mcsa, third);
    EXPECT_EQ(third, L"Phase 3");
}

using BandTexts = ValueSettingsTest;

TEST_F(BandTexts, LimitsAndCaptions) {
    // Zero means no lower limit. The flag selects whether that is worded as "none" or shown as the
    // number.
    EXPECT_EQ(format_fmin(0.0, false), L"none");
    EXPECT_EQ(format_fmin(0.0, true), L"0");
    EXPECT_EQ(format_fmin(12.5, false), L"12.5");
    EXPECT_EQ(format_fmin(1000.0, false), L"1000");
    EXPECT_EQ(format_fmax(0.0, false), L"by fmax");
    EXPECT_EQ(format_fmax_param(nullptr, false), L"???");
    // The unit is appended even to the missing text.
    EXPECT_EQ(format_frequency_with_unit(nullptr), L"???Hz");
    EXPECT_EQ(sampling_freq_caption(), L"Sampling Freq [Hz]");
    EXPECT_EQ(band_fmax_caption(DataTypeSpec), L"Range [Hz]");
    EXPECT_EQ(band_fmax_caption(DataTypeDemodSpec), L"DEMOD fmax [Hz]");
    EXPECT_EQ(band_fmax_caption(DataTypeWideband), L"Band fmax [Hz]");
    EXPECT_EQ(band_fmin_caption(DataTypeDemodWideband), L"DEMOD fmin [Hz]");
    EXPECT_EQ(band_fmin_caption(DataTypeWideband), L"Band fmin [Hz]");
    const uint8_t two = 2, zero = 0, big = 28, tooBig = 29;
    EXPECT_EQ(format_param_number_pair(&two, true), L"speed / 16");
    EXPECT_EQ(format_param_number_pair(&zero, false), L"frequency / 4");
    EXPECT_EQ(format_param_number_pair(&big, false), L"frequency / 1073741824");
    EXPECT_EQ(format_param_number_pair(&tooBig, false), L"???");
    const int32_t frequency = 1, other = 2;
    EXPECT_EQ(amplitude_frequency_text(&frequency), L"frequency");
    EXPECT_EQ(amplitude_frequency_text(&other), L"???");
}

TEST_F(BandTexts, BandSummaries) {
    DataCellTypeParam cell;  // an overall value
    *cell.GetLowerFrequencyPtr() = 10.0f;
    *cell.GetFrequencyRangePtr() = 1000.0f;
    // The rate is asserted before the text, so a change in how it is derived is not mistaken for a
    // formatting error.
    ASSERT_EQ(cell.GetSampleRate(), 4096);
    EXPECT_EQ(format_band_summary(cell), L" B:10-1000Hz FS:4096Hz");
    // A sampling-rate setting above the range's rate is the rate shown.
    *cell.GetFrequencyRangePtr() = 800.0f;
    *cell.GetFsSettingPtr() = 2560.0f;
    ASSERT_EQ(cell.GetSampleRate(), 2560);
    EXPECT_EQ(format_band_summary(cell), L" B:10-800Hz FS:2560Hz");

    *cell.GetLowerFrequencyPtr() = 2.0f;
    *cell.GetFrequencyRangePtr() = 0.0f;
    ASSERT_EQ(cell.GetSampleRate(), 2560);
    // With a lower limit but no range the summary turns to "Bmin"; with both at zero, as in the
    // next step, it says "none".
    EXPECT_EQ(format_band_summary(cell), L" Bmin:2Hz FS:2560Hz");
    *cell.GetLowerFrequencyPtr() = 0.0f;
    EXPECT_EQ(format_band_summary(cell), L" B:none FS:2560Hz");

    DataCellTypeParam speed;  // no band limits at all
    speed.type = DataTypeSpeed;
    speed.LoadDefaultSettings();
    ASSERT_EQ(speed.GetSampleRate(), 65536);
    EXPECT_EQ(format_band_summary(speed), L" B:none FS:65536Hz");
    globals().frequencyUnit = 24;  // CPM
    // The rate is scaled along with its unit: 65536 Hz * 60 is 3932160 CPM.
    EXPECT_EQ(format_band_summary(speed), L" B:none FS:3932160CPM");
    // Back to Hz, since the notes below are expected in Hz.
    globals().frequencyUnit = 13;

    // The note exists for the demodulated types; for an overall value it is empty.
    EXPECT_EQ(format_min_frequency_note(cell), L"");
    DataCellTypeParam demod;
    demod.type = DataTypeDemodWideband;
    demod.LoadDefaultSettings();
    *demod.GetEnvelopeHighpassPtr() = 0.0f;
    // The trailing blank is part of the note, so text can be put directly behind it.
    EXPECT_EQ(format_min_frequency_note(demod), L"Bmin:none ");
    *demod.GetEnvelopeHighpassPtr() = 500.0f;
    EXPECT_EQ(format_min_frequency_note(demod), L"Bmin:500Hz ");
}

TEST_F(BandTexts, SelectedUnitsScaleAndParse) {
    const int32_t ten = 10;
    const float twelveAndHalf = 12.5f;
    EXPECT_EQ(format_int_frequency(&ten), L"10");
    // The decimals depend on the size of the shown number: 12.5 gets two, but the same value shown
    // as 750 CPM gets none.
    EXPECT_EQ(format_frequency_auto(&twelveAndHalf), L"12.50");
    // Frequency and speed have separate settings. Both units have a factor of 60, so only the
    // names CPM and RPM show which setting a function reads.
    globals().frequencyUnit = 24;  // CPM
    globals().speedUnit = 14;      // RPM
    EXPECT_EQ(FreqUnitFactor(), 60.0);
    EXPECT_EQ(FreqUnitName(), L"CPM");
    EXPECT_EQ(format_fmin(10.0, false), L"600");
    EXPECT_EQ(format_int_frequency(&ten), L"600");
    EXPECT_EQ(format_frequency_auto(&twelveAndHalf), L"750");
    EXPECT_EQ(format_speed_auto(&twelveAndHalf), L"750");
    const std::wstring typed = L"750";
    // Parsing is the way back: the typed 750 is divided by 60 and gives 12.5 Hz.
    EXPECT_EQ(parse_frequency(&typed), 12.5);
    EXPECT_EQ(parse_speed(&typed), 12.5);
    EXPECT_EQ(parse_frequency(nullptr), 0.0);
    // All three can be read as numbers, the last one overflowing to minus infinity, but a value
    // that is not finite is taken as 0.
    for (const wchar_t* notFinite : {L"nan", L"inf", L"-1e400"}) {
        const std::wstring text = notFinite;
        EXPECT_EQ(parse_frequency(&text), 0.0) << text;
        EXPECT_EQ(parse_speed(&text), 0.0) << text;
    }
    EXPECT_EQ(sampling_freq_caption(), L"Sampling Freq [CPM]");
    EXPECT_EQ(append_speed_unit(L"Speed"), L"Speed [RPM]");
    EXPECT_EQ(power_frequency_label_in_unit(), L"Power/Line Frequency[CPM]");
    // A speed of 0 or below is a dash; a missing one the missing text, as without the dash.
    const float zero = 0.0f, negative = -3.0f;
    EXPECT_EQ(format_speed_auto_or_dash(&twelveAndHalf), L"750");
    EXPECT_EQ(format_speed_auto_or_dash(&zero), L"-");
    EXPECT_EQ(format_speed_auto_or_dash(&negative), L"-");
    EXPECT_EQ(format_speed_auto_or_dash(nullptr), format_speed_auto(nullptr));
    // Changing the setting back is seen at once.
    globals().frequencyUnit = 13;
    EXPECT_EQ(format_fmin(10.0, false), L"10");
    EXPECT_EQ(power_frequency_label_in_unit(), L"Power/Line Frequency[Hz]");
    globals().speedUnit = 13;
    EXPECT_EQ(format_speed_auto_or_dash(&twelveAndHalf), L"12.50");
}

TEST_F(BandTexts, UnitSystem) {
    EXPECT_EQ(unit_of_system(kUnitMmPerS, kUnitIps), L"mm/s");
    // With the fixture's fresh settings the first of the two units is chosen, and since the value
    // is given in that unit it comes back unchanged.
    EXPECT_EQ(value_in_unit_system(25.4, kUnitMmPerS, kUnitIps), 25.4);
    globals().unitsType = 1;
    EXPECT_EQ(unit_of_system(kUnitMmPerS, kUnitIps), L"ips");
    // 25.4 mm/s is one inch per second. The conversion goes through floating-point factors, hence
    // the tolerance.
    EXPECT_NEAR(value_in_unit_system(25.4, kUnitMmPerS, kUnitIps), 1.0, 1e-9);
}

// --- Codes and words ---------------------------------------------------------------------

using CodesAndWords = ValueSettingsTest;

TEST_F(CodesAndWords, ResultCodesAndStatus) {
    // Codes on both sides of the known range give the same fallback text.
    EXPECT_EQ(fs_error_default_text(34), L"Unknown error");
    EXPECT_EQ(fs_error_default_text(-1), L"Unknown error");

    struct Case {
        int32_t status;
        const wchar_t* text;
    } cases[] = {
        {0, L""},
        {0x1 | 0x4, L"ICP error"},
        {0x10 | 0x100, L"overload"},
        {(1 << 8) | (1 << 7), L"High speed"},
        {(1 << 7) | (1 << 12), L"Low speed"},
        {(1 << 12) | (1 << 14), L"Line frequency error"},
        {(1 << 14) | (1 << 9), L"Unstable line frequency"},
        {(1 << 9) | (1 << 10), L"Unstable amplitude"},
        {(1 << 10) | (1 << 11), L"Unstable phase"},
        {1 << 11, L"Unstable speed"},
        {1 << 6, L"???"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(meas_status_text(c.status), c.text) << c.status;

    // For codes from 0x80040201 to 0x8004FFFF the number shown is the low word less 0x200: 0x205
    // gives 5, and 0xFFFF gives 65535 - 512 = 65023. The 0x200 itself, lower codes and other
    // facilities are shown in hex.
    struct HResult {
        uint32_t code;
        const wchar_t* text;
    } codes[] = {
        {0x80040205u, L"IDispatch error #5"},       {0x80040200u, L"Unknown error 0x80040200"},
        {0x8004FFFFu, L"IDispatch error #65023"},   {0x800401FFu, L"Unknown error 0x800401FF"},
        {0x80070000u, L"Unknown error 0x80070000"}, {0x5u, L"Unknown error 0x5"},
    };
    for (const HResult& c : codes) {
        // Old contents make sure that the function replaces the text and does not append to it.
        std::wstring text = L"old";
        hresult_text(text, c.code);
        EXPECT_EQ(text, c.text) << c.code;
    }
}

TEST_F(CodesAndWords, BalancingTexts) {
    const wchar_t* twoTrials[] = {L"Initial Run", L"Trial Run 1", L"Trial Run 2",
                                  L"Correction Run 1"};
    for (int32_t run = 0; run < 4; ++run)
        EXPECT_EQ(run_name(run, 2), twoTrials[run]);
    // A single trial run is not numbered. With one trial, run 2 is already the first correction,
    // while with two trials it was still a trial.
    EXPECT_EQ(run_name(1, 1), L"Trial Run");
    EXPECT_EQ(run_name(2, 1), L"Correction Run 1");
    // The second argument is the number of the first correction run, so 3 gives weight 1 and an
    // earlier run has no correction weight.
    EXPECT_EQ(correction_weight_name(3, 3), L"Correction Weight 1");
    EXPECT_EQ(correction_weight_name(2, 3), L"???");
    EXPECT_EQ(point_message(L"Speed error", true, 1), L"Point B: Speed error");
    EXPECT_EQ(speed_error_message(true, 1), L"Point B: Speed error");
    EXPECT_EQ(trial_low_effect_message(true, 0), L"Plane 1: The effect of trial weight is low.");
    // Without the flag for several planes the prefix is dropped and the index is ignored.
    EXPECT_EQ(trial_low_effect_message(false, 0), L"The effect of trial weight is low.");
    EXPECT_EQ(
        balancer_warning_texts((1u << 3) | 1u),
        (std::vector<std::wstring>{L"Undefined values", L"The effect of trial weight is low."}));
    // Three bits are set and three texts come back: a bit without a wording of its own is not lost
    // but reported as "Unknown Error".
    EXPECT_EQ(balancer_warning_texts((1u << 31) | (1u << 4) | (1u << 1)),
              (std::vector<std::wstring>{L"Unacceptable speed change", L"Speed error",
                                         L"Unknown Error"}));
    // Small values keep two decimals, larger ones are rounded to whole numbers.
    EXPECT_EQ(format_balancing_value(0.456), L"0.46");
    EXPECT_EQ(format_balancing_value(12.6), L"13");
    // Zero stands for no separate speed and is put into words.
    EXPECT_EQ(format_balancing_speed(0.0), L"same as balancing speed");
    EXPECT_EQ(format_balancing_speed(1480.0), L"1480");
    EXPECT_EQ(norm_name(1), L"L\u221E");
    EXPECT_EQ(norm_name_ascii(1), L"Linf");
    EXPECT_EQ(norm_name(2), L"L?");

    // Several codes share a text: 0 and 2, 1 and 6, and 4 and 5 as undefined. Codes outside 0 to 6
    // give the missing text, as null does.
    const int32_t images[] = {0, 1, 2, 3, 4, 5, 6, 7, -1};
    const wchar_t* imageTexts[] = {L"intermediate rotor",
                                   L"overhung rotor",
                                   L"intermediate rotor",
                                   L"2 outside rotors",
                                   L"undef",
                                   L"undef",
                                   L"overhung rotor",
                                   L"???",
                                   L"???"};
    for (std::size_t i = 0; i < std::size(images); ++i)
        EXPECT_EQ(rotor_image_text(&images[i]), imageTexts[i]) << images[i];
    EXPECT_EQ(rotor_image_text(nullptr), L"???");
    // Small numbers are special values here: 0 refers to plane 1 and 2 means not used. From 3 on,
    // the number itself is shown.
    EXPECT_EQ(components_text(0), L"as plane 1");
    EXPECT_EQ(components_text(2), L"not used");
    EXPECT_EQ(components_text(4), L"4");
    EXPECT_EQ(components_count_text(2), L"not used");
    EXPECT_EQ(components_count_text(3), L"3");
    EXPECT_EQ(plane_count_text(3), L"???");
    const bool against = true;
    // The direction is written with raised letters. The ascii form further down carries plain ones
    // for places that cannot show them; both keep the degree sign.
    EXPECT_EQ(angle_counting_text(&against), L"against rotation (\u00B0\u1D2C\u1D3F)");
    EXPECT_EQ(degree_direction_marker(false), L"\u00B0\u1D42\u1D3F");
    EXPECT_EQ(degree_direction_marker_ascii(true), L"\u00B0ar");
    EXPECT_EQ(angle_counting_text(nullptr), L"???");
}

TEST_F(CodesAndWords, ValueFormats) {
    // Brought into the range around zero: 190 - 360 = -170.
    EXPECT_EQ(format_phase(190.0), L"-170.0");
    // FLT_MAX marks a value that was not measured and is shown as a dash, not wrapped as an angle.
    EXPECT_EQ(format_phase(FLT_MAX), L"-");
    // The other range runs from 0 to 360, so -10 becomes 350, and the sign is still written.
    globals().phaseRange = 1;
    EXPECT_EQ(format_phase(190.0), L"+190.0");
    EXPECT_EQ(format_phase(-10.0), L"+350.0");

    // A grade must be above zero to be shown; DBL_MAX, the mark for no value, gives a dash too.
    const double grades[] = {6.3, 16.0, 0.0, -1.0, DBL_MAX};
    const wchar_t* gradeTexts[] = {L"G 6.3", L"G 16", L"-", L"-", L"-"};
    for (std::size_t i = 0; i < std::size(grades); ++i)
        EXPECT_EQ(format_balance_grade(&grades[i]), gradeTexts[i]);
    EXPECT_EQ(format_balance_grade(nullptr), L"???");

    // Only an exact zero is undefined. 0.0004 is rounded to "0" but still counts as a frequency.
    const double mains[] = {50.0, 59.94, 0.0004, 0.0};
    const wchar_t* mainsTexts[] = {L"50", L"59.94", L"0", L"undef"};
    for (std::size_t i = 0; i < std::size(mains); ++i)
        EXPECT_EQ(power_frequency_text(&mains[i], 1.0), mainsTexts[i]);

    // The dash depends on the value before rounding, so 0.001 is shown while 0 and negative values
    // are not.
    const struct {
        double value;
        int32_t decimals;
        const wchar_t* text;
    } dashed[] = {{2.346, 2, L"2.35"}, {2.346, 0, L"2"}, {0.001, 3, L"0.001"},
                  {0.0, 2, L"-"},      {-1.5, 1, L"-"}};
    for (const auto& c : dashed)
        EXPECT_EQ(format_decimals_or_dash(c.value, c.decimals), c.text) << c.value;

    // Zero encodes one half, since an integer cannot hold it.
    EXPECT_EQ(format_int_or_half(0), L"1/2");
    EXPECT_EQ(format_int_or_half(3), L"3");
    const uint8_t percent = 75;
    EXPECT_EQ(format_percent(&percent), L"75%");
    EXPECT_EQ(format_seconds(12), L"12 s");
    // Cut towards zero, not rounded: 12.9 gives 10 and -7.5 gives -5. 1e30 is first limited to
    // 2147483647, whose next multiple of 5 below is 2147483645.
    const float cuts[] = {12.9f, -7.5f, 1e30f};
    const wchar_t* cutTexts[] = {L"10", L"-5", L"2147483645"};
    for (std::size_t i = 0; i < std::size(cuts); ++i)
        EXPECT_EQ(format_multiple_of_5(&cuts[i]), cutTexts[i]);
    const int32_t negative = -1, zero = 0;
    EXPECT_EQ(format_int_or_default(&negative), L"???");
    EXPECT_EQ(format_int_or_default(&zero), L"default");
    // The same zero means something else in each setting: detection for the line frequency, the
    // tacho for the rotor speed.
    const float noLine = 0.0f, fifty = 50.0f;
    EXPECT_EQ(format_line_frequency(&noLine), L"detect");
    EXPECT_EQ(format_line_frequency(&fifty), L"50");
    EXPECT_EQ(format_rotor_speed(&noLine), L"tacho");
    const std::wstring mms = L"mm/s";
    EXPECT_EQ(format_over_value(4.5, &mms), L"over 4.5mm/s");
    // Without a limit or a unit there is nothing to state, so the text is empty and not a dash.
    EXPECT_EQ(format_over_value(0.0, &mms), L"");
    EXPECT_EQ(format_over_value(4.5, nullptr), L"");
    const double fixedZero = 0.0;
    EXPECT_EQ(format_fixed_frequency_param(&fixedZero), L"speed");
    EXPECT_EQ(phase_range_text(&zero), L"-180\u00B0;180\u00B0");
}

TEST_F(CodesAndWords, SensorTexts) {
    AcSensorSettings ac;  // 100 mV/g, ICP on, no position
    EXPECT_EQ(format_ac_sensor(&ac), L"100 mV / g, ICP on");
    // The angle is appended once a position is set; the default settings leave it out.
    ac.positionAngle = 90.0f;
    EXPECT_EQ(format_ac_sensor(&ac), L"100 mV / g, ICP on, 90\u00B0");
    // At most four decimals are shown, without trailing zeros: 1.23456 becomes 1.2346.
    ac.sensitivity = 1.23456f;
    ac.icp = false;
    EXPECT_EQ(format_ac_sensor(&ac), L"1.2346 mV / g, ICP off, 90\u00B0");
    // 10.2 has no exact float form, so the text has to be rounded to come out as 10.2.
    ac.sensitivity = 10.2f;
    EXPECT_EQ(format_ac_sensor(&ac).substr(0, 4), L"10.2");
    EXPECT_EQ(format_ac_sensor(nullptr), L"???");

    DcSensorSettings dc;
    dc.sensitivity = 7.87f;
    dc.offset = -10.0f;
    dc.unit = kUnitMicrometre;
    EXPECT_EQ(format_dc_sensor(&dc), L"7.87 mV / \u00B5m, -10 mV");

    const std::wstring um = L"\u00B5m";
    EXPECT_EQ(dc_sensitivity_caption(&um), L"Sensitivity [mV / \u00B5m]");
    // The cast picks the overload: a plain nullptr would fit both the text and the unit pointer.
    EXPECT_EQ(dc_sensitivity_caption(static_cast<const std::wstring*>(nullptr)),
              L"Sensitivity [mV / -]");
    // DC inputs may measure a current, and the caption then asks for mA. The flag is still set for
    // the AC caption at the end, which stays with mV.
    instrument().dcInputInMilliamps = true;
    EXPECT_EQ(dc_sensitivity_caption(&um), L"Sensitivity [mA / \u00B5m]");
    EXPECT_EQ(dc_sensitivity_caption(&kUnitMicrometre), L"Sensitivity [mA / \u00B5m]");
    EXPECT_EQ(ac_sensitivity_caption(&kUnitGAcceleration), L"Sensitivity [mV / g]");
}

TEST_F(CodesAndWords, SettingWords) {
    const uint8_t byteOne = 1, byteZero = 0, byteTwo = 2;
    const int32_t one = 1, four = 4, minusOne = -1, six = 6, eight = 8, three = 3, ten = 10;
    // A count of 1 has no effect and is therefore worded as "off".
    EXPECT_EQ(off_or_count_text(&byteOne), L"off");
    EXPECT_EQ(off_or_count_text(&four), L"4");
    EXPECT_EQ(off_or_count_text(&minusOne), L"-1");  // compared unsigned
    EXPECT_EQ(detection_text(&six), L"Scaled 0-P");
    EXPECT_EQ(detection_text(&eight), L"???");
    EXPECT_EQ(band_division_text(&three), L"3");
    EXPECT_EQ(band_division_text(&ten), L"decade");
    // Only 1 is the outer race; any other value tested, also 2, reads as the inner one.
    EXPECT_EQ(bearing_race_text(&byteZero), L"inner");
    EXPECT_EQ(bearing_race_text(&byteTwo), L"inner");
    EXPECT_EQ(bearing_race_text(&byteOne), L"outer");
    EXPECT_EQ(interface_style_text(&one), L"Old (KT7 II)");
    EXPECT_EQ(button_text_color_text(0x808080), L"???");
    EXPECT_EQ(button_text_color_text(0xFFFFFF), L"white");
    EXPECT_EQ(display_turnoff_text(0), L"never");
    // The custom name belongs to scheme 2. For an unknown number it is not used as a substitute.
    EXPECT_EQ(color_scheme_text(&ten, L"mine"), L"???");
    const int32_t two = 2;
    EXPECT_EQ(color_scheme_text(&two, L"mine"), L"mine");
    EXPECT_EQ(notices_marker(true), L"(N)");
    EXPECT_EQ(notices_marker(false), L"");
    // A setting that does not apply.
    EXPECT_EQ(on_off_text(static_cast<const uint8_t*>(nullptr)), L"???");
    EXPECT_EQ(detection_text(nullptr), L"???");
    EXPECT_EQ(trig_edge_text(nullptr), L"???");
    EXPECT_EQ(spectrum_kind_text(nullptr), L"???");

    const int32_t accelerance = 1, compliance = 3, defaultKind = 0, unknownKind = 7;
    EXPECT_EQ(frf_kind_text(&accelerance), L"accelerance [g / N]");
    EXPECT_EQ(frf_kind_text(&defaultKind), L"default");
    EXPECT_EQ(frf_kind_text(&unknownKind), L"???");
    // The unit system changes the unit inside the text, here to mil, not the kind itself.
    globals().unitsType = 1;
    EXPECT_EQ(frf_kind_text(&compliance), L"compliance [mil / N]");

    BearingDefinition bearing;  // the default geometry counts as defined
    bearing.SetName(L"6205");
    EXPECT_EQ(bearing_definition_text(&bearing), L"6205");
    // The name is still set, but a user-defined bearing is shown as "user" and not by name.
    bearing.kind = 1;
    EXPECT_EQ(bearing_definition_text(&bearing), L"user");
    // Without geometry and without user frequencies nothing can be calculated, so the effective
    // kind becomes 2, undefined, although the stored kind is still 1.
    bearing.rollingElements = bearing.elementDiameter = bearing.pitchDiameter = 0.0;
    EXPECT_EQ(bearing.GetEffectiveKind(), 2);
    EXPECT_EQ(bearing_definition_text(&bearing), L"undef");
    // One user frequency is enough to make the bearing count as defined again, even with the
    // geometry at zero.
    bearing.userBpfi = 5.4;
    EXPECT_EQ(bearing.GetEffectiveKind(), 1);
}

TEST_F(CodesAndWords, ViewSettingWords) {
    MeasTriggerSettings trigger;
    trigger.trigger = 4;
    const int32_t synchronized = 6, zero = 0, fifteen = 15;
    EXPECT_EQ(trigger_setup_text(&trigger, &synchronized), L"tacho, synchronized");
    EXPECT_EQ(trigger_setup_text(nullptr, nullptr), L"???, ???");
    EXPECT_EQ(analyzer_trigger_mode_text(&zero), L"single");
    EXPECT_EQ(orbit_view_text(DataTypeCenterLine, &zero),
              texts::GraphPropertiesDlg().CenterLineViewCenterline);
    // The same view number 0 has a different text for each data type, so the type must be passed
    // along.
    EXPECT_EQ(orbit_view_text(DataTypeOrbit, &zero), texts::GraphPropertiesDlg().OrbitViewOrbit);
    EXPECT_EQ(trend_length_text(&zero), L"auto");
    EXPECT_EQ(trend_length_text(&fifteen), L"15");
    // A name that already contains the word, in whatever case, gets no prefix, which avoids saying
    // it twice.
    EXPECT_EQ(triax_prefix(L"My TRIAX sensor"), L"");
    EXPECT_EQ(triax_prefix(L"acc"), L"triax ");
    // These two show the unknown text, not the missing one, for an absent value.
    EXPECT_EQ(time_axis_unit_text(nullptr), kUnknownText);
    std::wstring text;
    balancing_weight_mode_text(text, nullptr);
    EXPECT_EQ(text, kUnknownText);
    const int32_t sliding = 2;
    balancing_weight_mode_text(text, &sliding);
    EXPECT_EQ(text, L"sliding blocks");
    EXPECT_EQ(power_frequency_label(L"Hz"), L"Power/Line Frequency[Hz]");
    EXPECT_EQ(trigger_level_label(nullptr), texts::TrigDlg().TresholdLevel + L" [-]");
    // With a precision of 2 this gives "123e-06": three significant digits and an exponent in
    // steps of three. The double version further down shows no exponent, and the same small value
    // ends up as "0".
    const float param = 0.000123456f;
    globals().precisionParams = 2;
    EXPECT_EQ(float_param_text(&param), L"123e-06");
    const double doubleParam = 0.000123456;
    EXPECT_EQ(double_param_text(&doubleParam), L"0");
}

// --- Translations ------------------------------------------------------------------------

class TranslatedTexts : public ValueSettingsTest {
  protected:
    void SetUp() override {
        ValueSettingsTest::SetUp();
        // The sections must be registered before a language is loaded, since loading fills the
        // registered texts.
        text_registry().RegisterAll();
    }
    void TearDown() override {
        // The base class restores only texts changed through Translate. Those loaded from a file
        // have to be reset here, or the next test would see the translation.
        text_registry().ResetAll();
        ValueSettingsTest::TearDown();
    }
    test::TempDir dir;
};

TEST_F(TranslatedTexts, FormattersShowTheLoadedLanguage) {
    // Written by hand as the mark, the section headers in brackets and a blank line to close each
    // section. Both words differ from the English ones, so a fallback would be noticed.
    std::string bytes = "\xFF\xFE";
    platform::append_utf16le(bytes,
                             L"[Common]\r\non=zap\r\n\r\n[MeasDlg]\r\nundef=neur\u010Deno\r\n\r\n");
    test::write_bytes(dir / "CZE.txt", bytes);
    text_registry().LoadLanguage(dir.Wide("CZE.txt"), L"");

    const uint8_t on = 1;
    EXPECT_EQ(on_off_text(&on), L"zap");
    // A speed of zero takes its word from the MeasDlg section, so the second section of the file
    // was reached too.
    EXPECT_EQ(format_speed_or_none(0.0f, 0.0f), L"neur\u010Deno");
    // Numbers keep the point whatever the language.
    EXPECT_EQ(format_speed_or_none(12.5f, 0.0f), L"12.5");
    EXPECT_EQ(format_fixed2(0.5), L"0.50");
}

}  // namespace
