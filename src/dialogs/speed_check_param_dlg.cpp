/*
 * Edits the speed check's settings in a copy: the first two rows take options, the last two typed
 * text. ApplyText drops the sign of a number and, for unreadable text, sets keepState without a
 * message, so the old value stays. The expected speed is held in Hz and converted with
 * SpeedUnitFactor.
 */
#include "dialogs/speed_check_param_dlg.h"

#include <cmath>
#include <optional>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "dialogs/value_entry.h"
#include "system/stream_number.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/setting_texts.h"
#include "texts/unit_factors.h"
#include "texts/value_formats.h"
#include "texts/value_settings.h"

void SpeedCheckParamDlg::BuildRows() {
    SpeedCheckSettings& s = settings_;
    AddFieldRow(L"Use", yes_no_text(&s.enabled), kUse, s.enabled);
    AddFieldRow(L"Channel", format_channel_number(&s.channel, 1), kChannel, s.channel);
    AddFieldRow(fmt::sprintf(L"Expected Speed [%s]", SpeedUnitName()),
                format_speed(s.expected_speed, texts::precision_params(), true), kExpectedSpeed,
                s.expected_speed);
    AddFieldRow(L"Tolerance [%]", fmt::sprintf(L"%d", s.tolerance_percent), kTolerance,
                s.tolerance_percent);
}

void SpeedCheckParamDlg::FillOptions(int rowId) {
    switch (rowId) {
        case kUse:
            AddOption(texts::Common().yes, uint8_t(1));
            AddOption(texts::Common().no, uint8_t(0));
            break;
        case kChannel:
            // The channels of the whole instrument are offered: 3 modules with 4 AC inputs each
            // give 12.
            AddChannelOptions(instrument().moduleCount * instrument().acPerModule);
            break;
        default:
            break;
    }
}

void SpeedCheckParamDlg::ApplyText(const std::wstring& text, int rowId) {
    if (rowId == kExpectedSpeed) {
        // With a factor of 60, "-1500" is stored as 25 Hz. The optional keeps unreadable text
        // apart from a typed 0, which is accepted.
        const std::optional<double> read = read_stream_float<double>(text);
        if (read)
            settings_.expected_speed = std::fabs(*read) / SpeedUnitFactor();
        else
            keepState = true;
        return;
    }
    if (rowId == kTolerance) {
        // An optional here as well, so that a tolerance of 0 can be entered.
        const std::optional<int32_t> read = read_magnitude_text(text);
        if (read)
            settings_.tolerance_percent = *read;
        else
            keepState = true;
    }
}
