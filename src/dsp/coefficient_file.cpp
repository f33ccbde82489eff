/*
 * Picks one section of a coefficient text in a single forward pass and converts it to numbers.
 * Lines are filtered by next_content_line and collected as text by read_section; parse_section
 * converts only the section that was chosen. The pass keeps just the section before the one at
 * hand, which is enough to choose the nearer of two neighbours. The caller's coefficients are
 * written only when the status is Ok.
 */
#include "dsp/coefficient_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <fstream>
#include <istream>

#include "platform/last_error.h"
#include "platform/path_codec.h"

namespace {

bool starts_number(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+';
}

bool continues_number(char c) {
    return starts_number(c) || c == '.';
}

// The next line without its LF and one trailing CR; false at the end of the stream.
bool next_line(std::istream& in, std::string& line) {
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool is_blank(const std::string& line) {
    return line.empty() || line[0] == ' ' || line[0] == '\t';
}

enum class LineResult { Line, End, TooLong };

// The next non-blank line; every line passed over counts against the length limit too.
LineResult next_content_line(std::istream& in, std::string& line) {
    while (next_line(in, line)) {
        if (line.size() > kCoefficientLineMax)
            return LineResult::TooLong;
        if (!is_blank(line))
            return LineResult::Line;
    }
    return LineResult::End;
}

using Section = std::array<std::string, 8>;

// Reads the eight lines of a section; Format when the stream ends first or a line is too
// long.
CoefficientReadStatus read_section(std::istream& in, Section& section) {
    for (std::string& line : section) {
        const LineResult r = next_content_line(in, line);
        if (r != LineResult::Line)
            return CoefficientReadStatus::Format;
    }
    return CoefficientReadStatus::Ok;
}

// Works on a local copy, so a line short of numbers leaves out unchanged. Index 5, the sixth line,
// is skipped on purpose: the format ignores it.
CoefficientReadStatus parse_section(const Section& section, FilterCoefficients& out) {
    FilterCoefficients parsed;
    for (int32_t s = 0; s < 5; ++s)
        if (scan_coefficient_numbers(section[static_cast<std::size_t>(s)],
                                     parsed.taps.data() + 6 * s, 6) < 6)
            return CoefficientReadStatus::Format;
    if (scan_coefficient_numbers(section[6], &parsed.input_gain, 1) < 1 ||
        scan_coefficient_numbers(section[7], &parsed.output_gain, 1) < 1)
        return CoefficientReadStatus::Format;
    out = parsed;
    return CoefficientReadStatus::Ok;
}

}  // namespace

// For "1.5, -2 x+3" and a max_count of 3 it stores 1.5, -2 and 3 and returns 3. Entries of values
// from the returned count on are not touched, so callers compare the count with what they need.
int32_t scan_coefficient_numbers(const std::string& line, double* values, int32_t max_count) {
    int32_t count = 0;
    std::size_t i = 0;
    while (i < line.size() && count < max_count) {
        if (!starts_number(line[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && continues_number(line[end]))
            ++end;
        // from_chars takes no leading '+'.
        const char* first = line.data() + i;
        if (*first == '+')
            ++first;
        double value = 0.0;
        const auto [ptr, ec] = std::from_chars(first, line.data() + end, value);
        // A number beyond the range of doubles (over 300 digits) still counts, as 0.
        if (ptr != first && (ec == std::errc() || ec == std::errc::result_out_of_range))
            values[count++] = ec == std::errc() ? value : 0.0;
        // Moves past the whole run, not just the part that was converted: "1-2" gives the single
        // number 1, and its tail is not read as -2.
        i = end;
    }
    return count;
}

CoefficientReadStatus read_filter_coefficients(std::istream& in, float key, bool accept_above_last,
                                               FilterCoefficients& out) {
    Section current;  // the last section read
    bool have_section = false;
    float previous = 0.0f;
    std::string line;
    for (;;) {
        const LineResult r = next_content_line(in, line);
        if (r == LineResult::TooLong)
            return CoefficientReadStatus::Format;
        if (r == LineResult::End)
            break;
        double key_value = 0.0;
        if (scan_coefficient_numbers(line, &key_value, 1) < 1)
            return CoefficientReadStatus::Format;
        // A key too large for a float becomes an infinity of the same sign, since converting it
        // directly would be undefined.
        const float k = std::fabs(key_value) <= std::numeric_limits<float>::max()
                            ? static_cast<float>(key_value)
                            : std::copysign(std::numeric_limits<float>::infinity(), key_value);

        bool take_this = false;
        if (k == key) {
            take_this = true;
        } else if (previous <= key && key <= k) {
            // Between keys 10 and 20, a key of 14 is nearer to 10 and takes the previous section,
            // while 15 is a tie and takes this one. A previous of 0 stands for no earlier section,
            // when current would still be empty text.
            if (previous == 0.0f || !(k - key > key - previous))
                take_this = true;
            else
                return parse_section(current, out);  // the previous section is nearer
        }
        // Read even if it is not wanted, because its eight lines have to be consumed before the
        // next key line can be found.
        Section section;
        if (read_section(in, section) != CoefficientReadStatus::Ok)
            return CoefficientReadStatus::Format;
        if (take_this)
            return parse_section(section, out);
        current = std::move(section);
        have_section = true;
        previous = k;
    }
    // A stream without any section is a format error, whatever accept_above_last says.
    if (!have_section)
        return CoefficientReadStatus::Format;
    if (!accept_above_last)
        return CoefficientReadStatus::KeyAboveLast;
    // The key lies above every key passed, and current holds the last section.
    return parse_section(current, out);
}

CoefficientReadStatus read_filter_coefficients(const std::wstring& path, float key,
                                               bool accept_above_last, FilterCoefficients& out) {
    std::string native;
    if (!platform::path_to_native(path, native)) {
        platform::set_last_error(EINVAL, false);
        return CoefficientReadStatus::OpenFailed;
    }
    // Cleared so that an old error is not reported as the reason; if opening sets none, EIO is
    // recorded.
    errno = 0;
    // Binary mode leaves line ends as they are in the file; next_line drops the CR itself.
    std::ifstream in(native, std::ios::in | std::ios::binary);
    if (!in.is_open()) {
        platform::set_last_error(errno != 0 ? errno : EIO, false);
        return CoefficientReadStatus::OpenFailed;
    }
    return read_filter_coefficients(in, key, accept_above_last, out);
}
