#include "modules/calib_config_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/printf.h>

#include "core/filesystem.h"
#include "core/text_utils.h"
#include "engine/remote/calib_stats.h"
#include "platform/path_codec.h"
#include "system/text_file.h"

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
    TextFile file;
    std::vector<std::wstring> lines;
    if (!file.OpenRead(path, 0) || !file.ReadLines(lines))
        return false;
    const SectionMap map = GroupSections(lines);
    ReadRecord(section(map, kConnection), L"", connection);
    ReadRecord(section(map, kDevice), L"", config.meas);
    ReadRecord(section(map, kOutput), L"", config.output);
    ReadRecord(section(map, kView), L"", config.kt7);
    return true;
}

bool save_calib_config(const std::wstring& path, const KpConnection& connection,
                       const KpConfig& config) {
    std::wstring text;
    auto put = [&text](const wchar_t* header, const KeyValueLines& lines) {
        text += header;
        text += L"\r\n";
        for (const std::wstring& line : lines)
            text += line + L"\r\n";
    };
    KeyValueLines lines;
    WriteRecord(lines, L"", L"=", connection);
    put(kConnection, lines);
    lines.clear();
    WriteRecord(lines, L"", L"=", config.meas);
    put(kDevice, lines);
    lines.clear();
    WriteRecord(lines, L"", L"=", config.output);
    put(kOutput, lines);
    lines.clear();
    WriteRecord(lines, L"", L"=", config.kt7);
    put(kView, lines);

    // The ANSI page when the text survives it unchanged, else UTF-8 with its mark.
    std::string bytes;
    std::wstring back;
    if (!r6600::to_narrow(text.c_str(), 0, bytes) || !r6600::to_wide(bytes.c_str(), 0, back) ||
        back != text)
        bytes = "\xEF\xBB\xBF" + r6600::to_utf8(text);
    TextFile file;
    if (!file.OpenWrite(path, 0))
        return false;
    const bool written = file.WriteNarrow(bytes);
    return file.Close() && written;
}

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
    const int fd = ::open(native.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && ok;
}
