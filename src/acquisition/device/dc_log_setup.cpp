/*
 * Works out from ini files which of a module's channels are logged, how often, and how many lines
 * each file gets. Each StringPair names a file path in first and a section in second, and later
 * files override earlier ones. Entries that do not parse are passed over or replaced by the
 * fallback value, so the exception of text_to_int_stream stays inside this code's own callers.
 */
#include "acquisition/device/dc_log_setup.h"

#include <algorithm>
#include <ios>
#include <limits>

#include "platform/ini_file.h"
#include "system/ini_values.h"
#include "system/program_log.h"
#include "system/stream_number.h"

namespace {

constexpr int64_t kTicksPerSecond = 10000000;

// The text of the key: the last file that has it wins.
std::wstring read_text(const std::vector<StringPair>& files, const std::wstring& key) {
    // The text found so far goes in as the default, so a file without the key leaves it standing.
    std::wstring text;
    for (const StringPair& file : files)
        text = platform::read_ini_string(file.second, key, text, file.first);
    return text;
}

// The int of the key: each file's value, when it has a number, replaces the one before.
int32_t read_int(const std::vector<StringPair>& files, const std::wstring& key,
                 int32_t defaultValue) {
    int32_t value = defaultValue;
    for (const StringPair& file : files)
        value = ini_read_int_stream(file.first, file.second, key, value);
    return value;
}

int32_t clamp_to_int(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t text_to_int_stream(const std::wstring& text) {
    const std::optional<int32_t> value = read_stream_integer<int32_t>(text);
    if (!value)
        throw std::ios_base::failure("not a number");
    return *value;
}

int32_t ini_read_int_stream(const std::wstring& path, const std::wstring& section,
                            const std::wstring& key, int32_t defaultValue) {
    const std::wstring text = platform::read_ini_string(section, key, L"", path);
    // Missing, empty and unreadable text all give the default, which in read_int is the value of
    // the files before.
    if (text.empty())
        return defaultValue;
    try {
        return text_to_int_stream(text);
    } catch (const std::ios_base::failure&) {
        return defaultValue;
    }
}

std::optional<DcLogPlan> plan_dc_log(const std::vector<StringPair>& files, int32_t moduleIndex,
                                     int32_t channelsPerModule, int32_t blockSamples,
                                     int32_t rateHz) {
    const std::wstring list = read_text(files, L"channels");
    if (list.empty() || channelsPerModule <= 0)
        return std::nullopt;

    DcLogPlan plan;
    std::size_t begin = 0;
    while (begin <= list.size()) {
        std::size_t end = list.find(L',', begin);
        if (end == std::wstring::npos)
            end = list.size();
        const std::wstring item = list.substr(begin, end - begin);
        // Moves on before parsing, so the continue statements below cannot loop on the same item.
        begin = end + 1;
        int32_t n = 0;
        try {
            n = text_to_int_stream(item);
        } catch (const std::ios_base::failure&) {
            ProgramLog().Log(0, L"Error while parsing %s / %s", std::wstring(L"channels"), item);
            continue;
        }
        // The sign test is needed because division truncates toward zero: -1 / 4 is 0 and would
        // match module 0.
        if (n < 0 || n / channelsPerModule != moduleIndex)
            continue;
        // With 4 channels per module and module 1, the list 0,5,6 skips 0, then gives channels 1
        // and 2 and the name _ch06&07. The name must grow before push_back, since an empty list
        // selects the first format.
        plan.channelName += fmt::sprintf(plan.channels.empty() ? L"_ch%02d" : L"&%02d", n + 1);
        plan.channels.push_back(n % channelsPerModule);
    }
    if (plan.channels.empty())
        return std::nullopt;

    plan.files = std::max(1, read_int(files, L"files", 2));
    // 4096 samples at 51200 Hz last 800000 ticks, which gives 12 whole blocks per second. An
    // interval of 10 s then becomes 120 blocks, and a history of 3600 s gives 360 lines. The
    // product needs 64 bits.
    const int64_t blockTicks =
        rateHz > 0 ? static_cast<int64_t>(blockSamples) * kTicksPerSecond / rateHz : 0;
    const int64_t blocksPerSecond = blockTicks > 0 ? kTicksPerSecond / blockTicks : 1;
    const int64_t interval = std::max(0, read_int(files, L"interval sec", 0));
    const int64_t history = std::max(0, read_int(files, L"history sec", 3600));
    plan.interval = clamp_to_int(interval * blocksPerSecond);
    // Interval 0 counts one line per block instead, which also avoids dividing by zero.
    const int64_t lines = interval != 0 ? history / interval : history * blocksPerSecond;
    // An interval longer than the history still gives each file a line.
    plan.linesPerFile = std::max(1, clamp_to_int(lines));
    return plan;
}

void StringPair::ReadString(const std::wstring& key, std::wstring& value) const {
    value = ini_read_text(second, key, value, first);
}
