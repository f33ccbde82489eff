#pragma once
// The instrument's calibration dates, read from "calibration.txt" in the data directory.
//
// The file is 8-bit text: line 1 the calibration date, line 2 the expiration date, each as
// year-month-day (unsigned decimal numbers of at most 65535). Windows line ends are read
// as plain ones. The user interface checks the file once at start
// (check_calibration_dates) and shows a non-empty result; the information page shows the
// two date texts. A missing file is silent. The check keeps its state and the dates for
// the process; a later check reads the file again.
//
// The date display follows the user's date format, which the texts library (above this
// one) provides through set_date_fields_formatter; without it dates show as
// "day.month.year" (two digits, two digits, four digits).
//
// UI thread only; the state is not locked.

#include <cstdint>
#include <istream>
#include <string>

struct CalibrationDate {
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
};

enum CalibrationState : int32_t {
    CalibrationNotChecked = 0,
    CalibrationNoFile = 1,
    CalibrationFailed = 2,  // also while a check runs
    CalibrationRead = 3,
};

// Reads year, skips up to and including the next "-", reads month, skips likewise, reads
// day. A number that cannot be read fails the stream; fields not read keep their value.
void read_calibration_date(std::istream& in, CalibrationDate& date);

// Reads the file and returns the message for the user; empty when there is nothing to
// report (valid calibration, or no file).
std::wstring check_calibration_dates();

// The display texts of the two dates: empty without a file, "???" for a date not read.
// Run the check first when it has not run yet.
std::wstring calibration_date_text();
std::wstring expiration_date_text();

CalibrationState calibration_state();
CalibrationDate calibration_date();
CalibrationDate expiration_date();
// Back to "not checked" with both dates 0 (tests, and a change of the data directory).
void reset_calibration_dates();

// The user's date format for a date record (year, month, day).
using DateFieldsFormatter = std::wstring (*)(uint16_t year, uint16_t month, uint16_t day);
// Installs the formatter (null removes it) and returns the previous one.
DateFieldsFormatter set_date_fields_formatter(DateFieldsFormatter formatter);
