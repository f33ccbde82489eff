#pragma once
// A time of day or a duration in whole milliseconds, as the clock texts show it.

#include <cstdint>
#include <string>
#include <string_view>

class ClockTime {
  public:
    ClockTime() = default;
    // hours x 3600000 + minutes x 60000 + seconds x 1000 + milliseconds, clamped to
    // 0 ... 4294967295 ms (negative pieces or more than about 1193 hours do not wrap).
    ClockTime(int64_t hours, int64_t minutes, int64_t seconds, int64_t milliseconds);
    // See Parse.
    explicit ClockTime(std::wstring_view text);

    // Reads "h:m:s": the text is cut at every ":" (empty pieces kept); the first piece
    // is hours, the second minutes, the third seconds, further pieces are ignored. Each
    // piece is a decimal number with a point as separator (fractions allowed, "1.5"
    // hours is 90 minutes; an empty or unreadable piece is 0), rounded to the nearest
    // millisecond. Two pieces are hours and minutes, never minutes and seconds.
    void Parse(std::wstring_view text);

    // "hh:mm" when omit_zero_seconds is set and the seconds are 0; else "mm:ss" when
    // omit_zero_hours is set and the hours are 0; else "hh:mm:ss".
    std::wstring Format(bool omit_zero_hours, bool omit_zero_seconds) const;

    uint32_t Seconds() const { return ms_ / 1000; }
    uint32_t Milliseconds() const { return ms_; }

  private:
    uint32_t ms_ = 0;
};
