/*
 * Moves the calibration settings between their records and a sectioned text file, and builds and
 * appends the lines of the run report. Loading groups the file's lines by section and reads each
 * record from its own section; saving builds the same sections in memory and writes them in one
 * go. The report takes a separate path: calib_report_line makes the bytes and append_to_file adds
 * them to the end of a file.
 */
#include "modules/calib_config_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/printf.h>

#include "core/filesystem.h"
#include "core/text_utils.h"
#include "engine/remote/calib_stats.h"
#include "platform/path_codec.h"
#include "system/text_helpers.h"
#include "system/text_lines.h"

namespace {

constexpr const wchar_t* kConnection = L"[connection]";
constexpr const wchar_t* kDevice = L"[device]";
constexpr const wchar_t* kOutput = L"[output]";
constexpr const wchar_t* kView = L"[kt7]";

KeyPathTree section(const SectionMap& map, const wchar_t* name) {
    return ParseItems(SectionLines(map, name), L"=");
}

}  // namespace

bool load_calib_config(const std::wstring& path, KpConnection& connection, KpConfig& config) {
    if (!r6600::path_exists(path))
        return true;
    std::vector<std::wstring> lines;
    if (!ReadTextLines(path, lines))
        return false;
    // Hand-edited files may indent their lines.
    for (std::wstring& line : lines)
        line = utils::trim(line);
    const SectionMap map = GroupSections(lines);
    // Section names, the empty prefix and "=" must match those in save_calib_config, or saved
    // values are not found again.
    ReadRecord(section(map, kConnection), L"", connection);
    ReadRecord(section(map, kDevice), L"", config.meas);
    ReadRecord(section(map, kOutput), L"", config.output);
    ReadRecord(section(map, kView), L"", config.kt7);
    return true;
}

bool save_calib_config(const std::wstring& path, const KpConnection& connection,
                       const KpConfig& config) {
    std::vector<std::wstring> lines;
    // Copies the record's lines behind the header, so the caller can clear the record and use it
    // for the next section.
    auto put = [&lines](const wchar_t* header, const KeyValueLines& record) {
        lines.push_back(header);
        lines.insert(lines.end(), record.begin(), record.end());
    };
    KeyValueLines record;
    WriteRecord(record, L"", L"=", connection);
    put(kConnection, record);
    // Emptied before reuse, so that connection lines cannot turn up under the next header.
    record.clear();
    WriteRecord(record, L"", L"=", config.meas);
    put(kDevice, record);
    record.clear();
    WriteRecord(record, L"", L"=", config.output);
    put(kOutput, record);
    record.clear();
    WriteRecord(record, L"", L"=", config.kt7);
    put(kView, record);
    return WriteTextLines(path, lines);
}

// Frequencies 10, 20, 30 with values 1.5 and 2 give "10;20;30;" in view 1 and "20;1.5;2;" in any
// other view. "%g" keeps six significant digits.
std::string calib_report_line(const KpResults& results, int32_t view) {
    const std::vector<double>& values = results.series[0];
    const std::vector<double>& frequencies = results.series[1];
    std::string line;
    if (view == 1) {
        for (double f : frequencies)
            line += fmt::sprintf("%g;", f);
    } else {
        line += fmt::sprintf("%g;", SeriesMedian(frequencies));
        for (double v : values)
            line += fmt::sprintf("%g;", v);
    }
    return line + "\r\n";
}

bool append_to_file(const std::wstring& path, const std::string& bytes) {
    std::string native;
    if (path.empty() || !platform::path_to_native(path, native))
        return false;
    // O_APPEND puts each write at the current end of the file, so earlier report lines are kept.
    const int fd = ::open(native.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    bool ok = true;
    // write may take fewer bytes than asked, so the loop goes on from the first byte not yet
    // written. A result of 0 or less ends it; what was written before stays in the file.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // close stands first so that the descriptor is released after a failed write too; an error
    // from close also counts as failure.
    return ::close(fd) == 0 && ok;
}
