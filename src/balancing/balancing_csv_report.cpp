/*
 * Builds the balancing report in memory, converts its line ends and saves it under the project's
 * name. The public writer checks project and directory first and returns without a message if
 * either is lacking; after that, success and failure both end in a message box.
 */
#include "balancing/balancing_csv_report.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <cstdint>
#include <vector>

#include "core/app_constants.h"
#include "core/filesystem.h"
#include "core/filetime.h"
#include "core/paths.h"
#include "core/stream_mem.h"
#include "storage/safe_save.h"
#include "system/app_paths.h"
#include "system/message_box.h"
#include "texts/balancer_settings_texts.h"
#include "texts/menu_texts.h"
#include "texts/translated_format.h"
#include "tools/disc_tasks.h"

// If the time cannot be split into fields, the text becomes "0000-00-00 -1:-1:-1".
std::string balancing_report_date_text(const std::wstring& path) {
    r6600::FILETIME local = 0;
    utils::get_file_local_time(path, local);
    r6600::DateTimeFields f;
    if (!r6600::filetime_to_fields(local, f))
        f = r6600::DateTimeFields{0, 0, 0, -1, -1, -1};
    return fmt::sprintf("%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                        f.second);
}

namespace {

// The writer's "\n" line ends as the instrument's text files have them.
std::string with_crlf(const std::vector<uint8_t>& lf) {
    // Expects bare LF: "a\nb" becomes "a\r\nb", while an existing CR would be doubled. The reserve
    // is only an estimate, 1600 bytes reserving 1700; more line ends just make the string grow.
    std::string out;
    out.reserve(lf.size() + lf.size() / 16);
    for (uint8_t c : lf) {
        if (c == '\n')
            out += '\r';
        out += char(c);
    }
    return out;
}

// The whole report is produced before the disc is touched, so a failing writer leaves the old file
// as it was.
bool write_report_file(const r6600::ProjectBalancer& project, const std::wstring& path) {
    r6600::StreamMem stream;
    std::vector<uint8_t> bytes;
    stream.AttachVector(&bytes);
    const std::string date = balancing_report_date_text(project.GetPath());
    if (!project.WriteCsvReport(stream, date, r6600::BalancingCsvLabels()))
        return false;
    return r6600::save_file_replacing(path, with_crlf(bytes)) == r6600::NoError;
}

}  // namespace

bool write_balancing_csv_report(const r6600::ProjectBalancer& project) {
    if (!project.IsOpen())
        return false;
    const std::wstring directory = FlashSubdirectory(r6600::kBalancerProtocolDir);
    if (directory.empty())
        return false;
    // The name becomes a path component on the disc: anything but one plain name is refused.
    const bool saved = is_plain_name_component(project.name) &&
                       write_report_file(project, r6600::path_join(directory, project.name + L".csv"));
    const std::wstring& what = texts::MenuBalancer().BalancingReport;
    // A refused name and a failed write both give the NotSaved text; the && above keeps a refused
    // name from ever reaching path_join.
    const std::wstring& format =
        saved ? texts::BalancerProtocol().Saved : texts::BalancerProtocol().NotSaved;
    show_message(texts::format_translated(format, what), L"", 0);
    return saved;
}
