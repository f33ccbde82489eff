#pragma once
// Small free functions of the user interface: centring, the time-field corrections of the
// date and time dialog, disk-usage figures for the information pages, key and window-class
// tests, a line through two points, angle normalisation and text splitting.
//
// Stateless; the key and window tests read the event loop and belong to the UI thread,
// the rest may run anywhere.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/calendar.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/message.h"

namespace widgets {

// (to - from) / 2 + from - length / 2, halves truncated: the start that centres a length
// in the interval [from, to].
int centre_start(int from, int to, int length);
// left + (right - left) / 2 and top + (bottom - top) / 2.
int rect_centre_x(const gfx::Rect& r);
int rect_centre_y(const gfx::Rect& r);

// The hour field read as a 12-hour value (0 taken as 1, above 12 as 12) turned into a
// 24-hour value: 12 am is 0, 12 pm stays 12, other pm hours get 12 more.
void hour12_to_hour24(platform::SystemTime& time, bool pm);
// The hour as a 12-hour value (0 shown as 12); hours from 12 on set pm (never clear it),
// hours above 23 count as 23.
void hour24_to_hour12(platform::SystemTime& time, bool& pm);
// Puts the fields of a time being edited back into range: a month outside 1 to 12 takes
// the reference's month; the day lies between 1 and the month's length (a month still
// outside 1 to 12 has 30 days); the hour is at most 23 with the 24-hour flag, else between
// 1 and 12; minutes and seconds are at most 59.
void clamp_date_time(platform::SystemTime& time, const platform::SystemTime& reference,
                     bool hours24);

// The used share of the path's volume in whole percent: 100 - trunc(free / total x 100),
// free being what the caller may still write. A volume that cannot be read (total 0)
// gives 0.
int disk_used_percent(std::wstring_view path);
// The volume's sizes in GiB (2^30 bytes) and its free and used shares in percent; with a
// total of 0 every figure is 0.
void disk_usage(std::wstring_view path, double& total_gib, double& free_gib, double& used_gib,
                double& free_percent, double& used_percent);

// The number of decimal digits of a positive value; 1 for values at most 0.
int decimal_digits(int value);

// The toggle state of a key (Caps Lock and the like); false without an event loop.
bool is_key_toggled(uint32_t vk);
// Whether the window is an edit control (class name "Edit" exactly).
bool is_edit_window(ui::WindowHandle window);

// The line y = slope x + offset through (x1, y1) and (x2, y2).
void line_through_points(double x1, double x2, double y1, double y2, double& slope, double& offset);

// The angle in degrees moved into (-180, 180]; the missing value (at least the largest
// double) comes back as the largest double.
double normalize_angle_180(double degrees);

// Cuts the text at every occurrence of the separator. A piece before a separator is
// appended when it is not empty, or always with keep_empty. The rest after the last
// separator loses its leading white space and is appended when something is left (with
// keep_empty: when the rest was not empty before trimming). A null or empty separator
// makes the whole text the rest. This is the splitter of the user-interface texts; the
// core's r6600::split_text follows other rules.
void split_text(std::wstring_view text, const wchar_t* separator, std::vector<std::wstring>& out,
                bool keep_empty);

}  // namespace widgets
