// The instrument's calibration dates ("calibration.txt" in the data directory), read as the
// program checks them at start and shows them on its information page. Whatever the file
// holds, the check ends in one of its states, and dates it read are shown.

#include <string>

#include "fuzz_target.h"
#include "system/app_paths.h"
#include "system/calibration_dates.h"

namespace r6600::fuzz {

namespace {

using namespace std::string_literals;

// The program's paths in the scratch directory, set once as the program sets them.
void init_paths() {
    static const bool done = [] {
        init_app_paths(scratch_folder("work"), scratch_file_path("program/bin/prog"));
        return true;
    }();
    (void)done;
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("valid", "2024-03-05\n2099-01-01\n");
    out.Add("windows-line-ends", "2024-03-05\r\n2099-1-1 anything\r\n");
    out.Add("expired", "2020-01-01\n2021-01-01");
    out.Add("one-line", "2024-03-05");
    out.Add("out-of-range", "65536-13-32\n0-0-0\n");
    out.Add("signs-and-blanks", " -1 - +2 -  3\n\t2024--05\n");
    out.Add("nul", "2024-03-05\0\n2099-01-01"s);
    for (const char* token : {"-", "\n", "\r\n", "65535", "65536", "2024", "-0", "+", " "})
        out.Token(token);
}

void Input(Bytes data) {
    init_paths();
    (void)scratch_file("work/data/calibration.txt", data);
    reset_calibration_dates();
    (void)check_calibration_dates();
    const CalibrationState state = calibration_state();
    fuzz_check(state == CalibrationNoFile || state == CalibrationFailed || state == CalibrationRead,
               "a check ends in no state of its own");
    const std::wstring calibration = calibration_date_text();
    const std::wstring expiration = expiration_date_text();
    fuzz_check(state != CalibrationRead || (!calibration.empty() && !expiration.empty()),
               "a calibration file that was read shows no dates");
}

}  // namespace r6600::fuzz
