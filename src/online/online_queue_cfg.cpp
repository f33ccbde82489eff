/*
 * Reads the queue settings and the per-id regulator settings from ini files, and writes the queue
 * settings back. The readers of online_cfg_text change their target only on success, so a key that
 * is absent or unreadable leaves the field as it was. Everything builds on that: Load sets the
 * defaults and overlays the file, and loadIds copies the default regulator for each section and
 * overlays that section. Load therefore has to run before loadIds, because entries already made
 * keep the defaults they were copied from.
 */
#include "online/online_queue_cfg.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "platform/ini_file.h"
#include "platform/last_error.h"
#include "system/program_log.h"
#include "system/system_error_texts.h"

namespace {

constexpr int32_t kLevelDefault = -1;
// What one read of a line of the per-id file takes, as the line reader of the wide text
// stream read it into its buffer of 1024 characters.
constexpr std::size_t kLineUnits = 1023;

bool is_stream_blank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

bool is_digit(wchar_t c) {
    // Only ASCII digits count, which keeps the subtraction of L'0' in read_integer within 0 to 9.
    return c >= L'0' && c <= L'9';
}

// The text after its leading blanks.
std::wstring_view after_blanks(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_stream_blank(text[i]))
        ++i;
    // The result is a view into the caller's text and must not outlive it.
    return text.substr(i);
}

// The signed decimal integer at the start of the text (after blanks): false when there are
// no digits or the number leaves the range.
bool read_integer(std::wstring_view text, int64_t low, int64_t high, bool allowMinus,
                  int64_t& value) {
    // Text after the digits is ignored, so "12abc" gives 12 and "1.5" gives 1. On failure value is
    // left untouched, which the callers rely on.
    std::wstring_view rest = after_blanks(text);
    bool negative = false;
    if (!rest.empty() && (rest[0] == L'+' || rest[0] == L'-')) {
        negative = rest[0] == L'-';
        // Where no minus is allowed the text is refused outright, so "-1" does not wrap to a large
        // unsigned number; "-0" is refused as well.
        if (negative && !allowMinus)
            return false;
        rest.remove_prefix(1);
    }
    if (rest.empty() || !is_digit(rest[0]))
        return false;
    // Accumulated as a negative number, so that the lowest int64 fits.
    int64_t magnitude = 0;
    for (wchar_t c : rest) {
        if (!is_digit(c))
            break;
        const int digit = c - L'0';
        // Tests for overflow before it can happen. With 922337203685477580 already read, a next
        // digit 8 just reaches the lowest int64 and passes, while for 9 the limit is one smaller
        // in size and the number is refused.
        if (magnitude < (std::numeric_limits<int64_t>::min() + digit) / 10)
            return false;
        magnitude = magnitude * 10 - digit;
    }
    // 9223372036854775808 without a minus has no positive int64, and negating it below would
    // overflow.
    if (!negative && magnitude == std::numeric_limits<int64_t>::min())
        return false;
    const int64_t number = negative ? magnitude : -magnitude;
    if (number < low || number > high)
        return false;
    value = number;
    return true;
}

std::wstring trim(std::wstring_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_stream_blank(text[begin]))
        ++begin;
    while (end > begin && is_stream_blank(text[end - 1]))
        --end;
    // Text of blanks only leaves begin equal to end and gives an empty string.
    return std::wstring(text.substr(begin, end - begin));
}

// The UTF-16 units of one character.
std::size_t units_of(wchar_t c) {
    // A character above 0xFFFF is a surrogate pair in UTF-16, though it is a single element where
    // wchar_t has 32 bits.
    return static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
}

// The pieces in which the line reader took a line: at most kLineUnits units each.
std::vector<std::wstring> line_pieces(const std::wstring& line) {
    // A line of 2500 one-unit characters gives pieces of 1023, 1023 and 454. An empty line gives
    // one empty piece.
    std::vector<std::wstring> pieces;
    std::size_t begin = 0;
    std::size_t units = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const std::size_t width = units_of(line[i]);
        // Checked before the character is added, so a two-unit character is not split: after 1022
        // units it starts the next piece, and the current one stays a unit short.
        if (units + width > kLineUnits) {
            pieces.push_back(line.substr(begin, i - begin));
            begin = i;
            units = 0;
        }
        units += width;
    }
    pieces.push_back(line.substr(begin));
    return pieces;
}

std::wstring read_raw(const platform::IniSnapshot& file, const std::wstring& section,
                      const wchar_t* key, const std::wstring& fallback = {}) {
    return file.Read(section, key, fallback);
}

template <typename T, typename Reader>
void read_key(const platform::IniSnapshot& file, const std::wstring& section, const wchar_t* key,
              T& field, Reader reader) {
    // An absent key reads as the empty fallback, in which the readers find no digits, so the field
    // keeps its present value. The reader's result is dropped for that reason.
    reader(read_raw(file, section, key), field);
}

}  // namespace

namespace online_cfg_text {

bool read_bool(const std::wstring& text, bool& value) {
    int64_t n = 0;
    // Only the numbers 0 and 1 are taken; "2" and "true" fail and leave value as it was.
    if (!read_integer(text, 0, 1, true, n))
        return false;
    value = n == 1;
    return true;
}

bool read_int32(const std::wstring& text, int32_t& value) {
    int64_t n = 0;
    if (!read_integer(text, std::numeric_limits<int32_t>::min(),
                      std::numeric_limits<int32_t>::max(), true, n))
        return false;
    value = static_cast<int32_t>(n);
    return true;
}

bool read_int64(const std::wstring& text, int64_t& value) {
    return read_integer(text, std::numeric_limits<int64_t>::min(),
                        std::numeric_limits<int64_t>::max(), true, value);
}

bool read_uint32(const std::wstring& text, uint32_t& value) {
    int64_t n = 0;
    // The range is checked in 64 bits, so 4294967295 is accepted and 4294967296 is refused rather
    // than cut off.
    if (!read_integer(text, 0, std::numeric_limits<uint32_t>::max(), false, n))
        return false;
    value = static_cast<uint32_t>(n);
    return true;
}

bool read_double(const std::wstring& text, double& value) {
    // The number is picked out by hand and parsed with from_chars, so the decimal sign is a point
    // whatever the locale, and words such as "inf" or "nan" are refused.
    const std::wstring_view rest = after_blanks(text);
    // The longest prefix in decimal notation: sign, digits, point, digits, exponent.
    std::string number;
    std::size_t i = 0;
    // Copies a run of digits, moves i past it and returns its length, so that the digits on both
    // sides of the point can be counted together.
    auto take_digits = [&] {
        std::size_t n = 0;
        while (i < rest.size() && is_digit(rest[i])) {
            number += static_cast<char>(rest[i++]);
            ++n;
        }
        return n;
    };
    // A plus is skipped without being copied, because from_chars does not accept a leading one.
    if (i < rest.size() && (rest[i] == L'+' || rest[i] == L'-')) {
        if (rest[i] == L'-')
            number += '-';
        ++i;
    }
    std::size_t digits = take_digits();
    if (i < rest.size() && rest[i] == L'.') {
        number += '.';
        ++i;
        digits += take_digits();
    }
    // One digit on either side of the point is enough: "5." and ".5" are numbers, "." and "-" are
    // not.
    if (digits == 0)
        return false;
    if (i < rest.size() && (rest[i] == L'e' || rest[i] == L'E')) {
        std::size_t j = i + 1;
        if (j < rest.size() && (rest[j] == L'+' || rest[j] == L'-'))
            ++j;
        // The exponent is taken only when a digit follows; otherwise the number ends before the
        // "e". So "2e+" gives 2, and "1.5e-3x" gives 0.0015.
        if (j < rest.size() && is_digit(rest[j])) {
            number += 'e';
            if (rest[i + 1] == L'-')
                number += '-';
            i = j;
            take_digits();
        }
    }
    double parsed = 0.0;
    const char* begin = number.data();
    // The sign is left out of the parse and put back at the end. The text cannot be empty here, as
    // at least one digit was found.
    if (*begin == '-')
        ++begin;
    const auto result = std::from_chars(begin, number.data() + number.size(), parsed);
    // A number too large for a double, such as 1e999, ends here and leaves value unchanged.
    if (result.ec != std::errc())
        return false;
    value = number[0] == '-' ? -parsed : parsed;
    return true;
}

}  // namespace online_cfg_text

// Overlays the section on the present fields and resets nothing, so the caller decides what an
// absent key means by what it puts in the object first.
void RegulatorCfg::ReadSection(const platform::IniSnapshot& file, const std::wstring& section) {
    using namespace online_cfg_text;
    read_key(file, section, L"all readings", allReadings, read_bool);
    read_key(file, section, L"check heads", checkHeads, read_bool);
    read_key(file, section, L"short dynamic max samples", shortDynamicMaxSamples, read_int32);
    read_key(file, section, L"statics interval save", staticsIntervalSave, read_int64);
    read_key(file, section, L"short dynamics interval save", shortDynamicsIntervalSave, read_int64);
    read_key(file, section, L"long dynamics interval save", longDynamicsIntervalSave, read_int64);
    read_key(file, section, L"interval check changes", intervalCheckChanges, read_int64);
    read_key(file, section, L"interval check runups", intervalCheckRunups, read_int64);
    read_key(file, section, L"min interval [sec]", minInterval, read_int64);
    read_key(file, section, L"adaptive", adaptive, read_bool);
    // The key is looked up as it is spelled here; with another spelling, existing files would lose
    // this setting.
    read_key(file, section, L"always save first after condtion", alwaysSaveFirstAfterCondition,
             read_bool);
    // Texts are not checked by a reader, so the present value itself is passed as the fallback to
    // survive an absent key.
    rel = read_raw(file, section, L"rel", rel);
    abs = read_raw(file, section, L"abs", abs);
    min = read_raw(file, section, L"min", min);
    read_key(file, section, L"n max abs", nMaxAbs, read_int32);
    read_key(file, section, L"n max rel", nMaxRel, read_double);
    read_key(file, section, L"n min rel", nMinRel, read_double);
    read_key(file, section, L"signs rel", signsRel, read_double);
    read_key(file, section, L"runups max", runupsMax, read_int32);
    read_key(file, section, L"runups min", runupsMin, read_int32);
    read_key(file, section, L"delay after min [sec]", delayAfterMin, read_int32);
    read_key(file, section, L"log", log, read_uint32);
    read_key(file, section, L"log lines", logLines, read_uint32);
    read_key(file, section, L"param", param, read_uint32);
    read_key(file, section, L"summary interval [sec]", summaryInterval, read_uint32);
}

void OnlineQueueCfg::Load(const std::wstring& path) {
    using namespace online_cfg_text;
    // Reset first, so that a key removed from the file returns to its default on a second Load
    // instead of keeping the old value. The ids of loadIds are not touched.
    default_ = RegulatorCfg();
    useQueue_ = kDefaultUseQueue;
    optimalPacket_ = kDefaultOptimalPacket;
    memoryPackets_ = kDefaultMemoryPackets;
    filePackets_ = kDefaultFilePackets;
    reportingInterval_ = kDefaultReportingInterval;
    const std::wstring queue = L"Queue";
    platform::IniSnapshot file;
    file.Load(path);
    // No ranges are checked here: a packet size of 0 is stored as it is, and the OnlineQueue
    // constructor replaces it.
    read_key(file, queue, L"use queue", useQueue_, read_uint32);
    read_key(file, queue, L"optimal packet", optimalPacket_, read_int32);
    read_key(file, queue, L"memory packets", memoryPackets_, read_int32);
    read_key(file, queue, L"file packets", filePackets_, read_int32);
    read_key(file, queue, L"reporting interval [sec]", reportingInterval_, read_int32);
    default_.ReadSection(file, L"Regulator");
}

// Writes the "Queue" section only; changes to the default regulator are not saved.
bool OnlineQueueCfg::Save(const std::wstring& path) const {
    const std::wstring queue = L"Queue";
    const std::pair<const wchar_t*, std::wstring> values[] = {
        {L"use queue", std::to_wstring(useQueue_)},
        {L"optimal packet", std::to_wstring(optimalPacket_)},
        {L"memory packets", std::to_wstring(memoryPackets_)},
        {L"file packets", std::to_wstring(filePackets_)},
        {L"reporting interval [sec]", std::to_wstring(reportingInterval_)},
    };
    bool written = true;
    // The write stands before the && so that it still runs after an earlier key has failed; one
    // failure makes the result false without skipping the rest.
    for (const auto& [key, value] : values)
        written = platform::write_ini_string(queue, key, value, path) && written;
    if (!written)
        ProgramLog().Log(kLevelDefault, L"OnlineQueueCfg::Save: file %s not written", path);
    return written;
}

void OnlineQueueCfg::loadIds(const std::wstring& path) {
    // Cleared before the file is opened, so after a failure Find gives the default regulator for
    // every id, not entries of an earlier file.
    entries_.clear();
    std::vector<std::wstring> lines;
    // An empty path is a project name that may not name a file (it would leave the data
    // directory): no file is read.
    if (path.empty())
        platform::set_last_error(ENOENT, false);
    platform::IniSnapshot file;
    // The file is read in two ways: the plain lines give the section headers in file order, the
    // snapshot gives the keys of each section.
    if (path.empty() || !platform::read_ini_lines(path, lines) || !file.Load(path)) {
        ProgramLog().Log(kLevelDefault, L"OnlineQueueCfg::loadIds: file %s not opened (%s)", path,
                         utils::last_error_text());
        return;
    }
    ProgramLog().Log(kLevelDefault, L"OnlineQueueCfg::loadIds: file %s opened", path);
    for (const std::wstring& line : lines) {
        for (const std::wstring& piece : line_pieces(line)) {
            const std::wstring text = trim(piece);
            if (text.empty())
                continue;
            const std::size_t open = text.find(L'[');
            if (open == std::wstring::npos)
                continue;
            // Only the first bracket pair of a piece is used. A bracket that is not closed and an
            // empty "[]" are skipped.
            const std::size_t close = text.find(L']', open + 1);
            if (close == std::wstring::npos || close == open + 1)
                continue;
            // The whole text between the brackets is kept, because it is also the section name for
            // the key lookup below.
            const std::wstring section = text.substr(open + 1, close - open - 1);
            Entry entry;
            std::size_t begin = 0;
            // Splits the name at its commas: "[12, 13]" gives the ids 12 and 13, the blank being
            // skipped by read_int32. Both share one entry.
            for (;;) {
                const std::size_t comma = section.find(L',', begin);
                const std::wstring part = section.substr(
                    begin, comma == std::wstring::npos ? std::wstring::npos : comma - begin);
                // Stays 0 when the part holds no readable number, and that 0 is stored as an id.
                int32_t id = 0;
                online_cfg_text::read_int32(part, id);
                entry.ids.push_back(id);
                ProgramLog().Log(kLevelDefault,
                                 L"OnlineQueueCfg::loadIds: id %d found in section %s", id,
                                 section);
                if (comma == std::wstring::npos)
                    break;
                begin = comma + 1;
            }
            // Starting from the default regulator lets a section list only the settings in which
            // its ids differ.
            entry.cfg = default_;
            entry.cfg.ReadSection(file, section);
            entries_.push_back(std::move(entry));
        }
    }
}

const RegulatorCfg& OnlineQueueCfg::Find(int32_t id) const {
    // The entries are searched in file order, so an id named in two sections gets the settings of
    // the first. The reference points into entries_ and ends with the next loadIds.
    for (const Entry& entry : entries_) {
        for (int32_t candidate : entry.ids) {
            if (candidate == id)
                return entry.cfg;
        }
    }
    return default_;
}

bool OnlineQueueCfg::UseQueue() const {
    // The value acts as a level: 0 turns the queue off, 1 turns it on in the engine build only,
    // and 2 or more turns it on in both.
    return is_engine_build() ? useQueue_ > 0 : useQueue_ > 1;
}

OnlineQueueCfg& online_queue_cfg() {
    // Made on the first call, which C++ guarantees to happen once even with several threads.
    // Nothing is loaded here, so the owner has to call Load.
    static OnlineQueueCfg cfg;
    return cfg;
}
