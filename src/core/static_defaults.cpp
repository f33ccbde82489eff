/*
 * Builds two shared constants at their first use; one local_time_now_bias call fills both stamp
 * fields, so time and bias belong together.
 */
#include "core/static_defaults.h"

namespace r6600 {

const ProgramStartTime& program_start_time() {
    static const ProgramStartTime stamp = [] {
        ProgramStartTime start;
        local_time_now_bias(start.localTime, start.biasMinutes);
        return start;
    }();
    return stamp;
}

const std::string& csv_date_time_title() {
    static const std::string title = "date / time";
    return title;
}

}  // namespace r6600
