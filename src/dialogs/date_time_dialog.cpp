#include "dialogs/date_time_dialog.h"

#include <algorithm>
#include <optional>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/log_sink.h"
#include "platform/clock.h"
#include "platform/wall_clock_setter.h"
#include "system/stream_number.h"
#include "texts/date_texts.h"
#include "texts/datetime_texts.h"
#include "texts/global_settings_texts.h"
#include "texts/message_texts.h"
#include "widgets/gui_utilities.h"
#include "widgets/layout_record.h"
#include "widgets/msg_dlg.h"

namespace {

constexpr int32_t kTwelveHourFormat = 2;
constexpr int64_t kFirstYear = 1601;
constexpr int64_t kLastYear = 30827;

std::wstring two_digits(uint16_t value) {
    return fmt::sprintf(L"%02d", int(value));
}

}  // namespace

void CDateTimeDialog::Load(const InstrumentGlobals& globals) {
    globals_ = globals;
    platform::filetime_to_system_time(platform::clock().local_filetime(), time_);
    halfDay_ = 0;
    twelveHours_ = false;
}

void CDateTimeDialog::BuildRows() {
    if (globals_.dateFormat == kTwelveHourFormat && !twelveHours_) {
        // The conversion never clears its flag: it starts from a.m.
        bool pm = false;
        widgets::hour24_to_hour12(time_, pm);
        halfDay_ = pm ? 1 : 0;
        twelveHours_ = true;
    }
    if (layout_record().IsSoftKeyLayout())
        AddFieldRow(texts::GlobalDlg().DateFormat, date_format_pattern_text(&globals_.dateFormat),
                    kDateFormat, globals_.dateFormat);
    const texts::DateTimeDlgSection& t = texts::DateTimeDlg();
    AddFieldRow(t.Year, fmt::sprintf(L"%d", int(time_.year)), kTimeField, time_.year);
    AddFieldRow(t.Month, two_digits(time_.month), kTimeField, time_.month);
    AddFieldRow(t.Day, two_digits(time_.day), kTimeField, time_.day);
    AddFieldRow(t.Hour, two_digits(time_.hour), kTimeField, time_.hour);
    AddFieldRow(t.Minute, two_digits(time_.minute), kTimeField, time_.minute);
    AddFieldRow(t.Second, two_digits(time_.second), kTimeField, time_.second);
    if (globals_.dateFormat == kTwelveHourFormat)
        AddFieldRow(L"", half_day_text(&halfDay_), kHalfDay, halfDay_);
}

void CDateTimeDialog::FillOptions(int rowId) {
    switch (rowId) {
        case kDateFormat:
            for (int32_t format = 0; format <= 2; ++format)
                AddOption(date_format_pattern_text(&format), format);
            break;
        case kHalfDay:
            for (int32_t half = 0; half <= 1; ++half)
                AddOption(half_day_text(&half), half);
            break;
        default:
            break;
    }
}

void CDateTimeDialog::ApplyText(const std::wstring& text, int rowId) {
    auto* field = static_cast<uint16_t*>(GetSelectedBoundValue());
    if (rowId != kTimeField || field == nullptr)
        return;
    const platform::SystemTime before = time_;
    // Read wide, judged before it is narrowed: a month of 65537 is no month 1.
    const int64_t typed = read_stream_integer<int64_t>(text).value_or(0);
    if (field == &time_.year) {
        if (typed >= kFirstYear && typed <= kLastYear)
            time_.year = uint16_t(typed);
    } else {
        *field = uint16_t(std::clamp<int64_t>(typed, 0, 0xFFFF));
    }
    widgets::clamp_date_time(time_, before, globals_.dateFormat != kTwelveHourFormat);
}

bool CDateTimeDialog::SetTime() {
    instrument_globals().dateFormat = globals_.dateFormat;
    // Back to the 24-hour clock whenever the dialog turned it, also when the format was
    // changed afterwards: the clock is set with the hour the user saw.
    if (twelveHours_)
        widgets::hour12_to_hour24(time_, halfDay_ != 0);
    const int code = platform::set_local_wall_clock(time_);
    if (code == 0)
        return true;
    const std::wstring line = fmt::sprintf(L"set time failed with error code %d", code);
    utils::log_line(line);
    widgets::show_message(texts::Messages().Error, line);
    return false;
}
