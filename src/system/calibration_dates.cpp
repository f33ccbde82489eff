/*
 * Reads the calibration and expiration dates from the first two lines of a text file and tells
 * whether the calibration has run out. The state and both dates live in one process-wide record.
 * check_calibration_dates fills it and returns a message for the user, empty when there is nothing
 * to report. The two text functions run that check themselves when none has been made, while the
 * plain getters return the record as it stands.
 */
#include "system/calibration_dates.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <sstream>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/filesystem.h"
#include "core/filetime.h"
#include "core/paths.h"
#include "platform/code_page.h"
#include "platform/last_error.h"
#include "system/app_paths.h"
#include "core/log_sink.h"
#include "system/section_texts.h"
#include "system/system_error_texts.h"

namespace {

struct CalibrationInfo {
    CalibrationState state = CalibrationNotChecked;
    CalibrationDate calibration;
    CalibrationDate expiration;
};

CalibrationInfo& info() {
    static CalibrationInfo instance;
    return instance;
}

DateFieldsFormatter& formatter() {
    static DateFieldsFormatter hook = nullptr;
    return hook;
}

const wchar_t kCheckError[] = L"Error while checkig calibration info:\n";

// Reads one number into the field only when the stream gives one.
void read_number(std::istream& in, uint16_t& field) {
    // A failed extraction still writes to its target, so a local value takes it and the field
    // keeps what it had. The stream then stays failed, and all later reads and skips on it do
    // nothing.
    unsigned short value = 0;
    if (in >> value)
        field = value;
}

void skip_past(std::istream& in, char delimiter) {
    in.ignore(std::numeric_limits<std::streamsize>::max(), delimiter);
}

// The whole file as bytes with every CR dropped; false (last error recorded) when it
// cannot be opened or read.
bool read_file(const std::wstring& path, std::string& text) {
    const std::string name = platform::to_utf8(path);
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Recorded at once, and in the read loop before the close, because a later system call may
        // overwrite errno.
        platform::record_last_error(false);
        return false;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any byte arrived, so it is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            platform::record_last_error(false);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] != '\r')
                text.push_back(buffer[i]);
        }
    }
    ::close(fd);
    return true;
}

std::wstring date_text(const CalibrationDate& date) {
    // date refers to a field of the shared record, so the values set by this check are the ones
    // used below.
    if (info().state == CalibrationNotChecked)
        check_calibration_dates();
    if (info().state == CalibrationNoFile)
        return std::wstring();
    // A day of 0 marks a date that was not read.
    if (date.day == 0)
        return L"???";
    if (formatter() != nullptr)
        return formatter()(date.year, date.month, date.day);
    // Only the built-in form widens short years: 24 is shown as 2024. An installed formatter gets
    // the year as it was read.
    const int year = date.year < 100 ? date.year + 2000 : date.year;
    return fmt::sprintf(L"%02d.%02d.%04d", date.day, date.month, year);
}

}  // namespace

// For "2024-03-05" the first read takes 2024 and stops at "-", the skip passes it, and the month
// and day follow as 3 and 5. Text after the day is left in the stream.
void read_calibration_date(std::istream& in, CalibrationDate& date) {
    read_number(in, date.year);
    skip_past(in, '-');
    read_number(in, date.month);
    skip_past(in, '-');
    read_number(in, date.day);
}

std::wstring check_calibration_dates() {
    CalibrationInfo& state = info();
    // Set first, so each early return below counts as failed unless it sets another state. It also
    // ends the not-checked state, so the text functions do not repeat a failed check.
    state.state = CalibrationFailed;
    // A failure reason must come from this check, never from an earlier call.
    platform::clear_last_error();
    const std::wstring path = r6600::path_join(app_paths().data_dir, L"calibration.txt");
    utils::log_format(L"Calibchecker: path = %s", path);

    std::string bytes;
    if (!read_file(path, bytes)) {
        // A failed read is an error only when the file is there; a missing file is a normal state
        // with an empty message.
        if (r6600::path_exists(path)) {
            const std::wstring reason = utils::last_error_text();
            utils::log_format(L"Calibchecker: error while opening calibration info (%s)", reason);
            return L"Error while opening calibration info:\n" + reason;
        }
        state.state = CalibrationNoFile;
        utils::log_line(L"Calibchecker: file doesn't exist");
        return std::wstring();
    }

    std::istringstream in(bytes);
    // Both dates are reset because read_number leaves a field alone when it finds no number, and
    // an earlier check's value would otherwise remain.
    state.calibration = CalibrationDate();
    state.expiration = CalibrationDate();
    read_calibration_date(in, state.calibration);
    utils::log_format(L"Calibchecker: calibration date = %d-%d-%d", state.calibration.year,
                      state.calibration.month, state.calibration.day);
    // Drops what is left of the first line, so the second date starts on its own line.
    skip_past(in, '\n');
    read_calibration_date(in, state.expiration);
    utils::log_format(L"Calibchecker: expiration date = %d-%d-%d", state.expiration.year,
                      state.expiration.month, state.expiration.day);

    // A bad first line ends up here as well: the failed stream leaves the expiration date unread.
    if (state.expiration.day == 0) {
        const int code = platform::last_error().errno_value;
        const std::wstring reason = code != 0 ? utils::last_error_text() : L"bad format";
        utils::log_format(L"Calibchecker: failed (%s)", reason);
        return kCheckError + reason;
    }

    r6600::DateTimeFields fields;
    fields.year = state.expiration.year;
    fields.month = state.expiration.month;
    fields.day = state.expiration.day;
    r6600::FILETIME expires{};
    if (!r6600::fields_to_filetime(fields, expires)) {
        utils::log_line(L"Calibchecker: unvalid date");
        return std::wstring(kCheckError) + L"Unvalid date";
    }

    // The state tells that the dates were read, not that they are still good: an expired
    // calibration is also CalibrationRead and differs only in the returned message.
    state.state = CalibrationRead;
    // Both sides are local time, as the date in the file carries no time zone.
    if (r6600::filetime_greater(r6600::local_time_now(), expires)) {
        utils::log_line(L"Calibchecker: : calibration is out of date");
        return utils::section_text(L"Messages", L"CalibrationOutOfDate",
                                   L"Calibration is out of date");
    }
    utils::log_line(L"Calibchecker: : calibration is valid");
    return std::wstring();
}

std::wstring calibration_date_text() {
    return date_text(info().calibration);
}

std::wstring expiration_date_text() {
    // The check may run first and replace the dates, so read them only afterwards.
    if (info().state == CalibrationNotChecked)
        check_calibration_dates();
    return date_text(info().expiration);
}

CalibrationState calibration_state() {
    return info().state;
}

CalibrationDate calibration_date() {
    return info().calibration;
}

CalibrationDate expiration_date() {
    return info().expiration;
}

void reset_calibration_dates() {
    // Back to not checked, so the next text request reads the file again. The installed formatter
    // is kept.
    info() = CalibrationInfo();
}

// The previous hook is returned so that a caller can put it back; null restores the built-in form.
DateFieldsFormatter set_date_fields_formatter(DateFieldsFormatter hook) {
    DateFieldsFormatter previous = formatter();
    formatter() = hook;
    return previous;
}
