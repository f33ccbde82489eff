/*
 * Holds independent calculations and queries, with no state kept between calls. The hour
 * conversions and clamp_date_time change the caller's time in place. Both disk functions get their
 * bytes from volume_bytes, which turns a failed query into a total of 0, the one case they must
 * test before dividing. split_text appends to the caller's vector and leaves its earlier elements
 * alone.
 */
#include "widgets/gui_utilities.h"

#include <cfloat>
#include <cwctype>

#include "core/drives.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/window.h"
#include "system/gui/angle_helpers.h"
#include "system/gui/rect_helpers.h"

namespace widgets {

// From 10 to 21 with length 5: 5 + 10 - 2 = 13. A length greater than the interval gives a start
// before from: 0, 10 and 20 give -5.
int centre_start(int from, int to, int length) {
    return (to - from) / 2 + from - length / 2;
}

int rect_centre_x(const gfx::Rect& r) {
    return utils::center_x(r);
}

int rect_centre_y(const gfx::Rect& r) {
    return utils::center_y(r);
}

// The hour is limited to 1 to 12 before pm is looked at, so 15 pm is read as 12 pm and stays 12,
// while 0 pm is read as 1 pm and becomes 13.
void hour12_to_hour24(platform::SystemTime& time, bool pm) {
    int hour = time.hour;
    if (hour == 0)
        hour = 1;
    if (hour > 12)
        hour = 12;
    if (hour == 12) {
        hour = pm ? 12 : 0;
    } else if (pm) {
        hour += 12;
    }
    time.hour = uint16_t(hour);
}

// The caller must set pm to false beforehand if a morning hour is to read as am. 0 becomes 12, 13
// becomes 1 with pm, and 30 becomes 11 with pm.
void hour24_to_hour12(platform::SystemTime& time, bool& pm) {
    int hour = time.hour;
    if (hour > 23) {
        hour = 23;
        pm = true;
    }
    if (hour >= 12)
        pm = true;
    hour %= 12;
    time.hour = uint16_t(hour == 0 ? 12 : hour);
}

void clamp_date_time(platform::SystemTime& time, const platform::SystemTime& reference,
                     bool hours24) {
    if (time.month < 1 || time.month > 12)
        time.month = reference.month;
    // The month is settled before the day because it sets the day's limit: 31 in month 4 becomes
    // 30. The range is tested again since the reference's month may be out of range too.
    const int days =
        time.month >= 1 && time.month <= 12 ? platform::days_in_month(time.year, time.month) : 30;
    if (time.day == 0)
        time.day = 1;
    if (time.day > days)
        time.day = uint16_t(days);
    if (hours24) {
        if (time.hour > 23)
            time.hour = 23;
    } else {
        if (time.hour == 0)
            time.hour = 1;
        if (time.hour > 12)
            time.hour = 12;
    }
    if (time.minute > 59)
        time.minute = 59;
    if (time.second > 59)
        time.second = 59;
}

namespace {

// Free and total bytes of the path's volume; both 0 when it cannot be read.
void volume_bytes(std::wstring_view path, double& free_bytes, double& total_bytes) {
    uint64_t free_space = 0, total_space = 0;
    if (!r6600::disk_space(path, free_space, total_space))
        free_space = total_space = 0;
    free_bytes = double(free_space);
    total_bytes = double(total_space);
}

}  // namespace

int disk_used_percent(std::wstring_view path) {
    double free_bytes = 0, total_bytes = 0;
    volume_bytes(path, free_bytes, total_bytes);
    if (total_bytes <= 0)
        return 0;
    // Truncating the free share rounds the used share up: one third free gives 100 - 33 = 67, and
    // less than 1 percent free gives 100.
    return 100 - int(free_bytes / total_bytes * 100.0);
}

void disk_usage(std::wstring_view path, double& total_gib, double& free_gib, double& used_gib,
                double& free_percent, double& used_percent) {
    constexpr double kGib = 1024.0 * 1024.0 * 1024.0;
    double free_bytes = 0, total_bytes = 0;
    volume_bytes(path, free_bytes, total_bytes);
    total_gib = total_bytes / kGib;
    free_gib = free_bytes / kGib;
    used_gib = (total_bytes - free_bytes) / kGib;
    if (total_bytes <= 0) {
        free_percent = used_percent = 0;
        return;
    }
    free_percent = free_bytes / total_bytes * 100.0;
    used_percent = 100.0 - free_percent;
}

int decimal_digits(int value) {
    if (value <= 0)
        return 1;
    int digits = 0;
    // 305 goes to 30, 3 and 0, which makes three digits.
    for (; value > 0; value /= 10)
        ++digits;
    return digits;
}

bool is_key_toggled(uint32_t vk) {
    const ui::EventLoop* loop = ui::EventLoop::Current();
    return loop && loop->Keys().IsToggled(vk);
}

bool is_edit_window(ui::WindowHandle window) {
    const ui::Window* w = ui::Window::FromHandle(window);
    return w && w->GetClassName() == ui::kEditClass;
}

// Both x values come before both y values. The points (1, 3) and (3, 7) are passed as 1, 3, 3, 7
// and give slope 2 and offset 1. x1 and x2 must differ, as the slope divides by their difference.
void line_through_points(double x1, double x2, double y1, double y2, double& slope,
                         double& offset) {
    slope = (y2 - y1) / (x2 - x1);
    offset = y1 - slope * x1;
}

double normalize_angle_180(double degrees) {
    // Tested first so that the missing value is passed on and not wrapped into an ordinary angle.
    if (degrees >= DBL_MAX)
        return DBL_MAX;
    if (degrees > -180.0 && degrees <= 180.0)
        return degrees;
    return utils::wrap_angle_180(degrees);
}

void split_text(std::wstring_view text, const wchar_t* separator, std::vector<std::wstring>& out,
                bool keep_empty) {
    const std::wstring_view sep = separator ? std::wstring_view(separator) : std::wstring_view();
    std::wstring_view rest = text;
    // An empty separator would be found at position 0 each time and nothing would be removed, so
    // the loop would never end.
    if (!sep.empty()) {
        for (size_t at = rest.find(sep); at != std::wstring_view::npos; at = rest.find(sep)) {
            if (at > 0 || keep_empty)
                out.emplace_back(rest.substr(0, at));
            rest.remove_prefix(at + sep.size());
        }
    }
    // Taken before trimming to tell two endings apart: with keep_empty and separator ";", "a;"
    // gives only "a", while "a; " gives "a" and an empty piece.
    const bool was_empty = rest.empty();
    size_t start = 0;
    while (start < rest.size() && std::iswspace(wint_t(rest[start])))
        ++start;
    rest.remove_prefix(start);
    if (!rest.empty() || (keep_empty && !was_empty))
        out.emplace_back(rest);
}

}  // namespace widgets
