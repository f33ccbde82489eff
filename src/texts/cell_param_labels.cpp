/*
 * Turns the parameter ids of the measurement and recorder settings into row labels, bound texts
 * and messages about refused settings. For a cell, the id passes through four label groups until
 * one recognises it, while bounds come from a single switch over the limits table. The recorder
 * ids have their own small switches. Both sides meet in check_message, which receives finished
 * labels plus two callables that produce the minimum or maximum on demand. Nothing is kept between
 * calls: words, unit names and digit counts are fetched again each time, so a text built earlier
 * does not follow a later change of language or unit.
 */
#include "texts/cell_param_labels.h"

#include <fmt/format.h>
#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "core/meas_param_limits.h"
#include "core/number_format.h"
#include "core/param_violation.h"
#include "params/board_channel_selection.h"
#include "params/data_cell_type_param.h"
#include "params/meas_enums.h"
#include "params/record_trigger.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/datetime_texts.h"
#include "texts/frequency_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_status_texts.h"
#include "texts/message_texts.h"
#include "texts/motor_current_texts.h"
#include "texts/number_texts.h"
#include "texts/recording_texts.h"
#include "texts/sensor_texts.h"
#include "texts/tevra_settings_texts.h"
#include "texts/unit_factors.h"
#include "texts/value_formats.h"
#include "texts/value_settings.h"

using namespace r6600;

namespace {

// The unit name is asked for at each call and put into the shared label format, so labels built
// here name the unit selected at that moment.
std::wstring with_frequency_unit(const std::wstring& label) {
    return fmt::sprintf(r6600::kLabelWithUnitFormat, label, FreqUnitName());
}

// The unit is a fixed literal, independent of the selected frequency unit. It has to agree with
// the window bounds in cell_param_bound, which are given in milliseconds.
std::wstring with_ms(const std::wstring& label) {
    return fmt::sprintf(L"%s [ms]", label);
}

// Plain "{}" formatting ignores the locale, so counts get no digit grouping: 1200 becomes "1200".
template <typename T>
std::wstring decimal(T value) {
    return fmt::format(L"{}", value);
}

// A parameter value at the "precision params" digits, trimmed, with both small-value options.
std::wstring params_number(double value) {
    // Values and bounds that pass through here share one digit setting, so a pretrigger value and
    // its minimum, for example, are written in the same style.
    return format_number_text(value, texts::precision_params(), true, true, true, false);
}

// A frequency bound of the table in the frequency unit; 0 shows as a number.
std::wstring frequency_bound(const float* hz) {
    // A null pointer means that there is no bound for the cell's type, which is different from a
    // bound of 0. The pointer has to be tested before it is read.
    return hz == nullptr ? std::wstring(kMissingText) : format_fmin(*hz, true);
}

// The bound of a cell parameter: the maximum with `max`, else the minimum.
std::wstring cell_param_bound(int32_t id, const DataCellTypeParam& cell,
                              const MeasParamLimits& limits, bool max) {
    // The per-type getters below are all asked with the effective type, so one lookup serves the
    // whole switch. Bounds read directly from members of limits are the same for every type.
    const int32_t type = cell.GetEffectiveType();
    switch (id) {
        case kParamIdDuration:
            return format_clock_seconds(max ? limits.durationMax : limits.durationMin);
        case kParamIdFmin:
            return frequency_bound(max ? limits.GetFminMax(type) : limits.GetFminMin(type));
        case kParamIdQvmxFmin:
            return frequency_bound(max ? limits.GetQvmxFminMax(type) : limits.GetQvmxFminMin(type));
        case kParamIdDemodFmin:
            return frequency_bound(max ? limits.GetDemodFminMax(type)
                                       : limits.GetDemodFminMin(type));
        case kParamIdDemodSpecFmin:
            return frequency_bound(max ? limits.GetDemodSpecFminMax(type)
                                       : limits.GetDemodSpecFminMin(type));
        case kParamIdFmax:
            return frequency_bound(max ? limits.GetFmaxMax(type) : limits.GetFmaxMin(type));
        case kParamIdDemodFmax:
            return frequency_bound(max ? limits.GetDemodFmaxMax(type)
                                       : limits.GetDemodFmaxMin(type));
        case kParamIdDemodRange:
            // The demodulated range is chosen from a list; the table holds no bound for it.
            return kMissingText;
        case kParamIdCenterFreq:
            // The address of a member is never null, so this row, unlike those using the per-type
            // getters, cannot end in the missing text. The same holds for the two rows after it.
            return frequency_bound(max ? &limits.centerFreqMax : &limits.centerFreqMin);
        case kParamIdVelFmin:
            return frequency_bound(max ? &limits.velFminMax : &limits.velFminMin);
        case kParamIdAccFmin:
            // This row reads the plain fminMin and fminMax members and not the per-type getters
            // that serve kParamIdFmin.
            return frequency_bound(max ? &limits.fminMax : &limits.fminMin);
        case kParamIdSamples:
            // Only the trigger count of a triggered cell is checked against bounds; sample
            // counts come from a list.
            return decimal(max ? limits.maxTriggers : limits.minTriggers);
        case kParamIdResolution:
            return decimal(max ? limits.resolutionMax : limits.resolutionMin);
        case kParamIdBandsPerInterval:
            return decimal(max ? limits.bandsMax : limits.bandsMin);
        case kParamIdOverlap: {
            // Only an upper bound is looked up. For the minimum, format_percent receives a null
            // pointer, so it has to keep accepting one.
            const uint8_t* overlap = max ? limits.GetMaxOverlap(type) : nullptr;
            return format_percent(overlap);
        }
        case kParamIdOrder:
            // The order is written with 6 digits whatever the "precision params" setting says, and
            // without the small-value options that params_number switches on.
            return format_number_text(max ? limits.orderMax : limits.orderMin, 6, true, false,
                                      false, false);
        case kParamIdWindowShift:
        case kParamIdWindowLength:
        case kParamIdWindow2Shift:
        case kParamIdWindow2Length:
            // The upper bound is computed from the cell and not read from the table: an
            // acquisition time of 0.4 s gives 400 ms. The table's minimum is already in
            // milliseconds and must not be scaled. Shift and length of both windows share these
            // two bounds.
            return params_number(max ? cell.GetAcquisitionTime() * 1000.0
                                     : static_cast<double>(limits.windowLengthMin));
        case kParamIdFrequency:
            return format_fixed_frequency_param(max ? &limits.frequencyMax : &limits.frequencyMin);
        case kParamIdPoles:
            return format_double_ushort(max ? &limits.polesMax : &limits.polesMin);
        case kParamIdRotorBars:
            return format_ushort_or_undef(max ? &limits.rotorBarsMax : &limits.rotorBarsMin);
        case kParamIdLineFreq:
            // Only the maximum is taken from the table here and in the next row. A request for the
            // minimum passes null to the formatter.
            return format_line_frequency(max ? &limits.lineFreqMax : nullptr);
        case kParamIdSpeedFreq:
            return format_rotor_speed(max ? &limits.speedFreqMax : nullptr);
        default:
            return kUnknownText;
    }
}

// The message of a refused setting by its kind; false for the kinds without a message, which
// leave the text as it was.
template <typename MinText, typename MaxText>
bool check_message(std::wstring& out, int32_t kind, const std::wstring& label,
                   const std::wstring& second_label, MinText min_text, MaxText max_text) {
    // The bounds arrive as callables so that a bound is formatted only for a kind that prints it.
    // ViolationMustBeGreater, for example, calls min_text and never touches max_text.
    const texts::MessagesSection& m = texts::Messages();
    switch (kind) {
        case ViolationNotAllowed:
            out = invalid_value_message(label, {});
            return true;
        case ViolationMustBeGreater:
            out = must_be_greater_message(label, {}, min_text());
            return true;
        case ViolationMustBeLess:
            out = must_be_less_message(label, {}, max_text());
            return true;
        case ViolationMustBeLessOrEq:
            out = must_be_less_or_equal_message(label, {}, max_text());
            return true;
        case ViolationMustBeGreaterOrEq:
            out = must_be_greater_or_equal_message(label, {}, min_text());
            return true;
        case ViolationLessThanSecond:
            // This sentence compares two settings, so it is put together from both labels and the
            // bare comparison words, without asking for a bound.
            out = fmt::sprintf(L"%s %s %s", label, m.MustBeLess, second_label);
            return true;
        case ViolationMustBePositive:
            // The bound is the literal "0" and not min_text(), so the message does not depend on
            // what the limits hold for this row. The non-negative kind below does the same.
            out = must_be_greater_message(label, {}, L"0");
            return true;
        case ViolationMustBeNonNegative:
            out = must_be_greater_or_equal_message(label, {}, L"0");
            return true;
        case ViolationAtLeastSecond:
            // The label of the other setting takes the place where the kinds above pass a bound.
            out = must_be_greater_or_equal_message(label, {}, second_label);
            return true;
        default:
            // Nothing has been written to out at this point. Both callers ignore the result, so
            // for such a kind the caller's previous text stays in place.
            return false;
    }
}

// The rows of the type and its inputs. False for another row.
bool type_and_input_label(std::wstring& out, int32_t id, const DataCellTypeParam& cell) {
    // This and the three label functions after it follow one contract: true means that the id
    // belongs to the group and the search ends, even if out was not changed; false means that out
    // is untouched and the next group may try.
    const texts::MeasDlgSection& s = texts::MeasDlg();
    const texts::CommonSection& common = texts::Common();
    switch (id) {
        case kParamIdDataType:
            out = s.DataType;
            return true;
        case kParamIdDataSubtype:
            out = s.DataSubtype;
            return true;
        // Each shortcut is inserted twice to form the pattern: with the shortcuts "h" and "m" the
        // label ends in "[hh:mm]".
        case kParamIdDuration:
            // Durations are entered as hours and minutes.
            out = fmt::sprintf(L"%s [%s%s:%s%s]", s.Duration, common.hourShortcut,
                               common.hourShortcut, common.minuteShortcut, common.minuteShortcut);
            return true;
        case kParamIdDetect:
        case kParamIdDetect2:
            out = s.Detect;
            return true;
        case kParamIdChannel1:
            out = first_input_caption(cell);
            return true;
        case kParamIdChannel2:
            out = second_input_caption(cell);
            return true;
        case kParamIdChannel3:
            // The caption function gets out itself because it may leave the text alone. Returning
            // true regardless keeps the later groups, and finally the unknown text, from
            // overwriting it.
            third_input_caption(cell, out);
            return true;
        case kParamIdTriggerControl:
            out = s.TriggerControled;
            return true;
        case kParamIdManualEntry:
            out = s.ManualEntry;
            return true;
        default:
            return false;
    }
}

// The rows of the band, the analysis frequency and the rates, in the frequency unit. False for
// another row.
bool band_label(std::wstring& out, int32_t id, const DataCellTypeParam& cell) {
    const texts::MeasDlgSection& s = texts::MeasDlg();
    // The captions of the lower and upper band limit are chosen by effective type, the same key
    // that cell_param_bound uses for the bounds of these rows.
    const int32_t type = cell.GetEffectiveType();
    switch (id) {
        case kParamIdFmin:
        case kParamIdQvmxFmin:
        case kParamIdDemodFmin:
            out = band_fmin_caption(type);
            return true;
        case kParamIdDemodSpecFmin:
            // The word for this lower limit is the same for every data type, so it does not go
            // through band_fmin_caption as the three ids above do.
            out = with_frequency_unit(s.Fmin);
            return true;
        case kParamIdFmax:
        case kParamIdDemodFmax:
            out = band_fmax_caption(type);
            return true;
        case kParamIdDemodRange:
            out = with_frequency_unit(s.Range);
            return true;
        case kParamIdZoomSpec:
            out = s.ZoomSpec;
            return true;
        case kParamIdCenterFreq:
            out = with_frequency_unit(s.CenterFreq);
            return true;
        case kParamIdQvmxSampling:
            out = with_frequency_unit(s.QvmxSampling);
            return true;
        case kParamIdOctFreqRange:
            out = with_frequency_unit(s.OctFreqRange);
            return true;
        case kParamIdFrequency:
            // The unit is added only when the cell has a fixed frequency. Otherwise the row does
            // not stand for a number in that unit, and a label such as "Frequency [Hz]" would
            // mislead.
            out = cell.HasFixedFrequency() ? with_frequency_unit(s.Frequency) : s.Frequency;
            return true;
        case kParamIdSamplingFreq:
            out = with_frequency_unit(s.SamplingFreq);
            return true;
        default:
            return false;
    }
}

// The rows of the block, the averaging, the window and the wrappers. False for another row.
bool block_label(std::wstring& out, int32_t id, const DataCellTypeParam& cell) {
    const texts::MeasDlgSection& s = texts::MeasDlg();
    switch (id) {
        case kParamIdSamples:
            // The same id counts triggers in a revolution-based cell and samples in any other, so
            // the wording has to be asked from the cell.
            out = cell.IsRevolutionBased() ? s.Triggers : s.Samples;
            return true;
        case kParamIdLines:
            out = s.Lines;
            return true;
        case kParamIdAvgType:
        case kParamIdAvgType2:
            out = s.AvgType;
            return true;
        case kParamIdAverages:
            out = s.Avg;
            return true;
        case kParamIdOverlap:
            out = s.Overlap;
            return true;
        case kParamIdUnit:
            out = s.Unit;
            return true;
        case kParamIdOrderRange:
        case kParamIdOrders:
            out = s.Orders;
            return true;
        case kParamIdOrder:
            out = s.Order;
            return true;
        case kParamIdResolution:
        case kParamIdResolution2:
            out = s.Resolution;
            return true;
        case kParamIdFrespResultType:
            out = s.FrespResultType;
            return true;
        case kParamIdWindow:
        case kParamIdWindow2:
            out = s.Win;
            return true;
        case kParamIdWindowShift:
        case kParamIdWindow2Shift:
            out = with_ms(s.WinShift);
            return true;
        case kParamIdWindowLength:
        case kParamIdWindow2Length:
            out = with_ms(s.WinLength);
            return true;
        case kParamIdOctResolution:
            out = s.OctResolution;
            return true;
        case kParamIdOctWeighting:
            out = s.OctFrequencyWeighting;
            return true;
        case kParamIdEqLevelTime:
            // The word for seconds is borrowed from the run-up texts, so a change of that entry
            // also changes this label.
            out = label_with_unit(s.EqLevelTime, texts::RunupGlobalsTimeUnits().seconds);
            return true;
        case kParamIdFullSpectrum:
            out = s.FullSpectrum;
            return true;
        // A known row that has no label: out stays as the caller passed it. Returning false here
        // would make cell_param_label_text_into write the unknown text instead.
        case kParamIdUnlabelled:
            return true;
        case kParamIdInterval:
            out = s.Interval;
            return true;
        case kParamIdBandsPerInterval: {
            DensityInterval interval{};
            // The interval counts only if the call reports one. A cell without an interval, or
            // with one that is neither octave nor decade, gets the general wording in the last
            // branch.
            const bool has_interval = cell.GetDensityInterval(interval);
            if (has_interval && interval == DensityOctave)
                out = s.BandsPerOctave;
            else if (has_interval && interval == DensityDecade)
                out = s.BandsPerDecade;
            else
                out = s.BandsPerInterval;
            return true;
        }
        default:
            return false;
    }
}

// The rows of the motor-current and Tevra settings, worded by their own dialogs. False for another
// row.
bool module_label(std::wstring& out, int32_t id) {
    // No cell is passed in, because these labels do not depend on the data type or on any other
    // setting of the cell.
    const texts::MCADlgSection& mca = texts::MCADlg();
    const texts::TevraDlgSection& tevra = texts::TevraDlg();
    switch (id) {
        case kParamIdPoles:
            out = mca.Poles;
            return true;
        case kParamIdRotorBars:
            out = mca.RotorBars;
            return true;
        case kParamIdLineFreq:
            out = with_frequency_unit(mca.LineFreq);
            return true;
        case kParamIdSpeedFreq:
            // The speed row uses the speed unit, while the line frequency above it uses the
            // frequency unit. The two units come from separate functions and may differ.
            out = fmt::sprintf(r6600::kLabelWithUnitFormat, mca.SpeedFreq, SpeedUnitName());
            return true;
        case kParamIdThreePhases:
            out = mca._3Phases;
            return true;
        case kParamIdVelFmin:
            out = with_frequency_unit(tevra.Velfmin);
            return true;
        case kParamIdAccFmin:
            out = with_frequency_unit(tevra.Accfmin);
            return true;
        case kParamIdVelLimitsMultiplier:
            out = tevra.VelLimitsMultiplier;
            return true;
        case kParamIdAccLimitsMultiplier:
            out = tevra.AccLimitsMultiplier;
            return true;
        default:
            return false;
    }
}

}  // namespace

// --- Measurement parameters ----------------------------------------------------------------

void cell_param_label_text_into(std::wstring& out, int32_t id, const DataCellTypeParam& cell) {
    // The && chain stops at the first group that returns true, so the unknown text is written only
    // after all four have declined. A new id needs a case in one of the groups, or it ends up
    // here.
    if (!type_and_input_label(out, id, cell) && !band_label(out, id, cell) &&
        !block_label(out, id, cell) && !module_label(out, id))
        out = kUnknownText;
}

std::wstring cell_param_label_text(int32_t id, const DataCellTypeParam& cell) {
    std::wstring text;
    cell_param_label_text_into(text, id, cell);
    return text;
}

std::wstring cell_param_max_text(int32_t id, const DataCellTypeParam& cell,
                                 const MeasParamLimits& limits) {
    return cell_param_bound(id, cell, limits, true);
}

// Unlike the label form, this one and its minimum counterpart replace out for every id, because
// cell_param_bound returns a text on each path.
void cell_param_max_text_into(std::wstring& out, int32_t id, const DataCellTypeParam& cell,
                              const MeasParamLimits& limits) {
    out = cell_param_max_text(id, cell, limits);
}

std::wstring cell_param_min_text(int32_t id, const DataCellTypeParam& cell,
                                 const MeasParamLimits& limits) {
    return cell_param_bound(id, cell, limits, false);
}

void cell_param_min_text_into(std::wstring& out, int32_t id, const DataCellTypeParam& cell,
                              const MeasParamLimits& limits) {
    out = cell_param_min_text(id, cell, limits);
}

void cell_check_message_text_into(std::wstring& out, const ParamViolation& violation,
                                  const DataCellTypeParam& cell, const MeasParamLimits& limits) {
    // The label is built into a local string before out is written, and it serves both the special
    // case below and the general messages.
    const std::wstring label = cell_param_label_text(violation.paramId, cell);
    // Handled ahead of check_message because the sentence starts with the second setting, while
    // the others start with the label of paramId. With 100 orders, for instance, at least 400
    // lines are needed. The recorder check has no such branch, so there this kind leaves the text
    // alone.
    if (violation.kind == ViolationFourTimes) {
        // The second setting must be at least four times the first: the lines at least four
        // times the orders, "Lines must be greater or equal to 4 * Orders".
        out = fmt::sprintf(L"%s %s 4 * %s", cell_param_label_text(violation.secondParamId, cell),
                           texts::Messages().MustBeGreaterOrEq, label);
        return;
    }
    // Bounds are always those of paramId; the second id contributes only its label. For
    // ViolationMustBeGreaterOrEq on a window length, min_text leads through cell_param_min_text to
    // windowLengthMin, in the same milliseconds that the label names. The lambdas capture by
    // reference, which holds because check_message calls them before it returns and does not keep
    // them.
    const int32_t id = violation.paramId;
    check_message(
        out, violation.kind, label, cell_param_label_text(violation.secondParamId, cell),
        [&] { return cell_param_min_text(id, cell, limits); },
        [&] { return cell_param_max_text(id, cell, limits); });
}

std::wstring cell_check_message_text(const ParamViolation& violation, const DataCellTypeParam& cell,
                                     const MeasParamLimits& limits) {
    std::wstring text;
    cell_check_message_text_into(text, violation, cell, limits);
    return text;
}

// The result has exactly one entry per violation, so index i in one list belongs to index i in the
// other. A kind without a message gives an empty string and is not dropped; a caller that shows
// the list has to expect such entries.
std::vector<std::wstring> cell_check_messages(const std::vector<ParamViolation>& violations,
                                              const DataCellTypeParam& cell,
                                              const MeasParamLimits& limits) {
    std::vector<std::wstring> messages;
    messages.reserve(violations.size());
    for (const ParamViolation& violation : violations)
        messages.push_back(cell_check_message_text(violation, cell, limits));
    return messages;
}

// --- Recorder settings -----------------------------------------------------------------------

std::wstring rec_param_label_text(int32_t id) {
    switch (id) {
        case kRecParamSamplingFreq:
            // The wording is shared with the sampling frequency row of the measurement dialog, so
            // both change together.
            return with_frequency_unit(texts::MeasDlg().SamplingFreq);
        case kRecParamAc:
            return texts::MenuSensors().Ac;
        case kRecParamDc:
            return texts::MenuSensors().Dc;
        case kRecParamSpeed:
            return texts::Common().Speed;
        case kRecParamTime:
            return texts::RecordDlg().RequiredTime;
        case kRecParamTrigger:
            return texts::RecordDlg().RecTrigger;
        case kRecParamTriggerLevel:
            return texts::TrigDlg().TresholdLevel;
        case kRecParamTriggerChannel:
            return texts::TrigDlg().TresholdChannel;
        case kRecParamPretrigger:
            return texts::RecordDlg().Pretrig;
        default:
            return kUnknownText;
    }
}

void rec_param_label_text_into(std::wstring& out, int32_t id) {
    out = rec_param_label_text(id);
}

std::wstring rec_time_text(const float* minutes) {
    // Null has to be handled first, since the next test reads the value.
    if (minutes == nullptr)
        return kMissingText;
    // The comparison is exact on purpose of meaning: only zero stands for a recording without a
    // set length. A tiny value such as 0.001 is still a time and goes on to the number format.
    if (*minutes == 0.0f)
        return texts::RecordDlg().RequiredTimeManuallyStopped;
    return params_number(*minutes);
}

void rec_time_text_into(std::wstring& out, const float* minutes) {
    out = rec_time_text(minutes);
}

std::wstring rec_trigger_text(const int32_t* kind) {
    // An absent kind and an unrecognised code are kept apart: null gives the missing text here,
    // while a code outside the three cases reaches the default below.
    if (kind == nullptr)
        return kMissingText;
    const texts::RecordDlgSection& s = texts::RecordDlg();
    switch (*kind) {
        case RecordStartFreerun:
            return s.RecTriggerFreerun;
        case RecordStartExternal:
            return s.RecTriggerExternal;
        case RecordStartAmplitude:
            return s.RecTriggerAmplitude;
        default:
            return kUnknownText;
    }
}

void rec_trigger_text_into(std::wstring& out, const int32_t* kind) {
    out = rec_trigger_text(kind);
}

std::wstring rec_param_value_text(const RecordTrigger* trigger, int32_t id) {
    if (trigger == nullptr)
        return kMissingText;
    switch (id) {
        case kRecParamTime:
            return rec_time_text(&trigger->length);
        case kRecParamTrigger: {
            // rec_trigger_text takes a pointer to int32_t, so the kind is copied into a local of
            // exactly that type. The local outlives the call, and the result is an independent
            // string.
            const int32_t kind = trigger->startKind;
            return rec_trigger_text(&kind);
        }
        case kRecParamTriggerLevel:
            return params_number(trigger->level);
        case kRecParamTriggerChannel:
            return format_channel_number(&trigger->channel, 1);
        case kRecParamPretrigger:
            // A pretrigger of 0 is an ordinary number here. It does not go through rec_time_text,
            // which would turn 0 into the "manually stopped" wording used for the recording
            // length.
            return params_number(trigger->pretrigger);
        // The sampling frequency also lands here, because its value is held in the channel
        // selection and not in the trigger record; rec_sampling_rate_text writes it.
        default:
            return kUnknownText;
    }
}

void rec_param_value_text_into(std::wstring& out, const RecordTrigger* trigger, int32_t id) {
    out = rec_param_value_text(trigger, id);
}

std::wstring rec_sampling_rate_text(const BoardChannelSelection* selection, int32_t id) {
    // The id is tested before the selection, so a wrong id gives the unknown text even when the
    // selection is null.
    if (id != kRecParamSamplingFreq)
        return kUnknownText;
    // A null selection is passed on as a null pointer and never read here; format_int_frequency
    // chooses the text for it.
    return format_int_frequency(selection != nullptr ? &selection->sampleRate : nullptr);
}

void rec_sampling_rate_text_into(std::wstring& out, const BoardChannelSelection* selection,
                                 int32_t id) {
    out = rec_sampling_rate_text(selection, id);
}

std::wstring rec_param_max_text(int32_t id, float pretrigger_limit) {
    // The pretrigger is the one recorder setting with a maximum, and that limit comes from the
    // caller. A "must be less" message for another id would therefore show the unknown text as its
    // bound.
    if (id == kRecParamPretrigger)
        return rec_time_text(&pretrigger_limit);
    return kUnknownText;
}

void rec_param_max_text_into(std::wstring& out, int32_t id, float pretrigger_limit) {
    out = rec_param_max_text(id, pretrigger_limit);
}

std::wstring rec_param_min_text(int32_t id) {
    // The lowest recording time is 0, which has a meaning of its own, so the bound is given as the
    // same words that rec_time_text uses for it.
    if (id == kRecParamTime)
        return texts::RecordDlg().RequiredTimeManuallyStopped;
    if (id == kRecParamPretrigger)
        return params_number(0.0);
    return kUnknownText;
}

void rec_param_min_text_into(std::wstring& out, int32_t id) {
    out = rec_param_min_text(id);
}

void rec_invalid_message_text_into(std::wstring& out, int32_t kind, int32_t id) {
    // A plain "invalid value" message needs no bound, so this form works from the kind and id
    // alone, without a violation record or a pretrigger limit.
    if (kind == ViolationNotAllowed)
        out = invalid_value_message(rec_param_label_text(id), {});
}

std::wstring rec_invalid_message_text(int32_t kind, int32_t id) {
    std::wstring text;
    rec_invalid_message_text_into(text, kind, id);
    return text;
}

void rec_check_message_text_into(std::wstring& out, const ParamViolation& violation,
                                 float pretrigger_limit) {
    const int32_t id = violation.paramId;
    // With a pretrigger limit of 5 and ViolationMustBeLessOrEq on the pretrigger, max_text calls
    // rec_param_max_text, which formats 5 through rec_time_text, and the message ends with that
    // number. The second label is always built, but only the two kinds that compare settings print
    // it, so an unset second id does no harm to the others.
    check_message(
        out, violation.kind, rec_param_label_text(id),
        rec_param_label_text(violation.secondParamId), [&] { return rec_param_min_text(id); },
        [&] { return rec_param_max_text(id, pretrigger_limit); });
}

std::wstring rec_check_message_text(const ParamViolation& violation, float pretrigger_limit) {
    // Starting from an empty string makes an empty result the sign that the kind has no message.
    std::wstring text;
    rec_check_message_text_into(text, violation, pretrigger_limit);
    return text;
}
