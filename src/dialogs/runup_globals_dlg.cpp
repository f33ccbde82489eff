/*
 * Edits a private copy of the run-up settings in five rows. Load fills the copy before the dialog
 * runs and GetSettings hands it out afterwards. BuildRows formats the current values, FillOptions
 * lists the choices, and a change comes back either as a chosen option, through ApplyOptionBytes,
 * or as typed text, through ApplyText, which also bounds the memory size.
 */
#include "dialogs/runup_globals_dlg.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "dialogs/value_entry.h"
#include "texts/meas_setup_texts.h"
#include "texts/recording_texts.h"
#include "texts/setting_texts.h"
#include "texts/view_setting_texts.h"
#include "widgets/msg_dlg.h"

namespace {

}  // namespace

void RunupGlobalsDlg::BuildRows() {
    const texts::RunupGlobalsSection& t = texts::RunupGlobals();
    RunupGlobalSettings& s = settings_;
    AddFieldRow(t.MaxMemorySizeMB, fmt::sprintf(L"%d", s.max_memory_size), kMaxMemory,
                s.max_memory_size);
    // The unit also stands in the label of the length row below, so the two rows are built from
    // the same field. Changing the unit does not convert the length: 5 days becomes 5 of the new
    // unit.
    AddFieldRow(t.TimeUnit, runup_time_unit_text(&s.time_unit), kTimeUnit, s.time_unit);
    AddFieldRow(fmt::sprintf(L"%s[%s]", t.Length, runup_time_unit_text(&s.time_unit)),
                length_or_undef_text(&s.length), kLength, s.length);
    AddFieldRow(t.TrendTimeAxe, trend_time_axis_text(&s.trend_axe), kTrendAxis, s.trend_axe);
    AddFieldRow(t.TrendLengthMinutes, trend_length_text(&s.online_trend_minutes), kTrendMinutes,
                s.online_trend_minutes);
}

void RunupGlobalsDlg::FillOptions(int rowId) {
    const texts::RunupGlobalsSection& t = texts::RunupGlobals();
    switch (rowId) {
        case kTimeUnit:
            // Relies on the unit constants being consecutive, with kDays the lowest and kMinutes
            // the highest.
            for (int32_t unit = RunupGlobalSettings::kDays; unit <= RunupGlobalSettings::kMinutes;
                 ++unit)
                AddOption(runup_time_unit_text(&unit), unit);
            break;
        case kLength:
            // 0 is the stored form of an undefined length; any other length comes in through the
            // user entry.
            AddOption(t.LengthUndef, int32_t(0));
            AddUserOption(texts::MeasDlg().user);
            break;
        case kTrendAxis:
            for (int32_t axis = 0; axis <= 1; ++axis)
                AddOption(trend_time_axis_text(&axis), axis);
            break;
        case kTrendMinutes:
        {
            // A named variable is needed because the text function takes the value's address. 0
            // stands for the automatic length.
            const int32_t automatic = 0;
            AddOption(trend_length_text(&automatic), automatic);
        }
            AddUserOption(texts::MeasDlg().user);
            break;
        default:
            break;
    }
}

void RunupGlobalsDlg::ApplyText(const std::wstring& text, int rowId) {
    // A text without a number counts as 0.
    const int32_t typed = read_int32_text(text).value_or(0);
    switch (rowId) {
        case kMaxMemory:
            // 0 would be no budget at all; the run-up counts a negative budget as 1 MB.
            if (typed > kLargestMemoryMb) {
                // The limit itself is accepted: 10000 is stored silently, while 12000 brings up
                // the message and is stored as 10000.
                widgets::show_must_be_less_or_equal(texts::RunupGlobals().MaxMemorySizeMB, text,
                                                    fmt::sprintf(L"%d", kLargestMemoryMb));
                settings_.max_memory_size = kLargestMemoryMb;
            } else {
                // A text without a number has become 0 by now, so it too ends as 1 MB.
                settings_.max_memory_size = typed == 0 ? 1 : typed;
            }
            break;
        case kLength:
            // Stored as typed: the run-up takes a length of 0 or less as no limit.
            settings_.length = typed;
            break;
        case kTrendMinutes:
            // Parsed anew from the text, not taken from typed. Text that cannot be read gives 0,
            // the automatic length.
            settings_.online_trend_minutes = read_magnitude_text(text).value_or(0);
            break;
        default:
            break;
    }
}
