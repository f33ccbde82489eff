#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/code_page.h"
#include "platform/file_replace.h"
#include "platform/last_error.h"
#include "platform/path_codec.h"
#include "platform/utf16.h"

namespace platform {

namespace {

// INI files are small; anything larger is not one.
constexpr std::size_t kMaxIniFileBytes = 64u << 20;

enum class Encoding { Utf16Le, Utf16Be, Utf8, Ansi };

// The file as its mark and its lines, each line's bytes with its own line end.
struct IniFile {
    Encoding encoding = Encoding::Utf8;
    std::string mark;
    std::vector<std::string> lines;
};

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::wstring name;   // section name or key, trimmed
    std::wstring value;  // key lines: the trimmed text after the first "="
};

bool is_blank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

std::wstring trim_blanks(std::wstring_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_blank(text[begin]))
        ++begin;
    while (end > begin && is_blank(text[end - 1]))
        --end;
    return std::wstring(text.substr(begin, end - begin));
}

// The letter-case fold of the names: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic
// capitals become small letters. Fixed, independent of the locale.
wchar_t fold(wchar_t c) {
    if (c < 0x80)
        return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 0x20) : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<wchar_t>(c + 0x20);
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return static_cast<wchar_t>(c | 1);  // even capital, odd small
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? static_cast<wchar_t>(c + 1) : c;  // odd capital, even small
    if (c == 0x178)
        return 0xFF;
    if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return static_cast<wchar_t>(c + 0x20);
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<wchar_t>(c + 0x50);
    return c;
}

bool equal_no_case(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

ParsedLine parse_line(std::wstring_view line) {
    ParsedLine parsed;
    const std::wstring text = trim_blanks(line);
    if (text.empty() || text[0] == L';')
        return parsed;
    if (text[0] == L'[') {
        const std::size_t close = text.rfind(L']');
        if (close != std::wstring::npos) {
            parsed.kind = LineKind::Section;
            parsed.name = trim_blanks(std::wstring_view(text).substr(1, close - 1));
            return parsed;
        }
    }
    const std::size_t equals = text.find(L'=');
    if (equals == std::wstring::npos)
        return parsed;
    parsed.kind = LineKind::Key;
    parsed.name = trim_blanks(std::wstring_view(text).substr(0, equals));
    parsed.value = trim_blanks(std::wstring_view(text).substr(equals + 1));
    return parsed;
}

// Reads the whole file. False (last error recorded) when it cannot be opened or read, or
// is too large to be an INI file.
bool read_bytes(const std::string& native, std::string& bytes, bool& missing) {
    missing = false;
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        record_last_error(false);
        return false;
    }
    bytes.clear();
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            record_last_error(false);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        if (bytes.size() + static_cast<std::size_t>(n) > kMaxIniFileBytes) {
            set_last_error(EFBIG, false);
            ::close(fd);
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

std::size_t unit_size(Encoding encoding) {
    return encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be ? 2 : 1;
}

bool is_line_feed(std::string_view bytes, std::size_t pos, Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf16Le:
            return bytes[pos] == '\n' && bytes[pos + 1] == '\0';
        case Encoding::Utf16Be:
            return bytes[pos] == '\0' && bytes[pos + 1] == '\n';
        default:
            return bytes[pos] == '\n';
    }
}

IniFile split_file(const std::string& bytes) {
    IniFile file;
    std::string_view rest(bytes);
    auto starts = [&](std::string_view mark) { return rest.substr(0, mark.size()) == mark; };
    if (starts("\xFF\xFE")) {
        file.encoding = Encoding::Utf16Le;
        file.mark = "\xFF\xFE";
    } else if (starts("\xFE\xFF")) {
        file.encoding = Encoding::Utf16Be;
        file.mark = "\xFE\xFF";
    } else if (starts("\xEF\xBB\xBF")) {
        file.encoding = Encoding::Utf8;
        file.mark = "\xEF\xBB\xBF";
    } else {
        file.encoding = is_valid_utf8(rest) ? Encoding::Utf8 : Encoding::Ansi;
    }
    rest.remove_prefix(file.mark.size());
    const std::size_t unit = unit_size(file.encoding);
    // An odd last byte of a UTF-16 file is no character; it is dropped.
    rest = rest.substr(0, rest.size() - rest.size() % unit);
    std::size_t begin = 0;
    for (std::size_t pos = 0; pos < rest.size(); pos += unit) {
        if (is_line_feed(rest, pos, file.encoding)) {
            file.lines.emplace_back(rest.substr(begin, pos + unit - begin));
            begin = pos + unit;
        }
    }
    if (begin < rest.size())
        file.lines.emplace_back(rest.substr(begin));
    return file;
}

std::wstring decode(std::string_view bytes, Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf16Le:
            return decode_utf16le(bytes.data(), bytes.size(), LoneSurrogate::Replace);
        case Encoding::Utf16Be:
            return decode_utf16be(bytes.data(), bytes.size(), LoneSurrogate::Replace);
        case Encoding::Utf8:
            return from_utf8(bytes);
        case Encoding::Ansi: {
            std::wstring text;
            if (!decode_code_page(bytes, ansi_code_page(), text))
                text = from_utf8(bytes);
            return text;
        }
    }
    return {};
}

bool encode(std::wstring_view text, Encoding encoding, std::string& out) {
    out.clear();
    switch (encoding) {
        case Encoding::Utf16Le:
            append_utf16le(out, text);
            return true;
        case Encoding::Utf16Be:
            for (char16_t unit : to_utf16(text)) {
                out += static_cast<char>(unit >> 8);
                out += static_cast<char>(unit & 0xFF);
            }
            return true;
        case Encoding::Utf8:
            out = to_utf8(text);
            return true;
        case Encoding::Ansi: {
            // A character the page cannot hold would come back as "?": refuse instead.
            if (!encode_code_page(text, ansi_code_page(), out))
                return false;
            std::wstring back;
            return decode_code_page(out, ansi_code_page(), back) && back == text;
        }
    }
    return false;
}

// The line's text without its line end.
std::wstring line_text(const std::string& raw, Encoding encoding) {
    std::wstring text = decode(raw, encoding);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r'))
        text.pop_back();
    return text;
}

// Cuts the text to the first max_units UTF-16 units, never between the two units of one
// character.
void cut_utf16(std::wstring& text, std::size_t max_units) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t width = static_cast<uint32_t>(text[i]) > 0xFFFF ? 2 : 1;
        if (units + width > max_units) {
            text.resize(i);
            return;
        }
        units += width;
    }
}

bool has_control_break(std::wstring_view text) {
    for (wchar_t c : text) {
        if (c == L'\n' || c == L'\r' || c == L'\0')
            return true;
    }
    return false;
}

// Writes the bytes into a temporary file beside the target and puts it in place of the
// target (replace_file); the target's permission bits are kept (a new file gets rw-r--r--).
bool write_replacing(const std::string& native, const std::string& bytes) {
    struct stat old_status;
    mode_t mode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    if (::stat(native.c_str(), &old_status) == 0)
        mode = old_status.st_mode & 07777;
    std::string temp = native + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        record_last_error(true);
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    ok = ok && ::fchmod(fd, mode) == 0;
    if (!ok)
        record_last_error(false);
    if (::close(fd) != 0 && ok) {
        record_last_error(false);
        ok = false;
    }
    if (ok && replace_file(temp, native) != Replaced::Done)
        ok = false;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

std::wstring folded(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out)
        c = fold(c);
    return out;
}

}  // namespace

bool IniSnapshot::Load(const std::wstring& path) {
    values_.clear();
    std::string native;
    std::string bytes;
    bool missing = false;
    if (!path_to_native(path, native) || !read_bytes(native, bytes, missing))
        return false;
    const IniFile file = split_file(bytes);
    // Key lines before the first section header belong to no section.
    bool in_section = false;
    std::wstring section;
    for (const std::string& raw : file.lines) {
        ParsedLine line = parse_line(line_text(raw, file.encoding));
        if (line.kind == LineKind::Section) {
            in_section = true;
            section = folded(line.name);
        } else if (line.kind == LineKind::Key && in_section) {
            std::wstring& value = line.value;
            if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
                value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            cut_utf16(value, kIniValueMaxUnits);
            // A key repeated, in its section or in a later one of the same name: the first
            // occurrence counts.
            values_.try_emplace({section, folded(line.name)}, std::move(value));
        }
    }
    return true;
}

std::wstring IniSnapshot::Read(const std::wstring& section, const std::wstring& key,
                               const std::wstring& default_value) const {
    const auto found = values_.find({folded(trim_blanks(section)), folded(trim_blanks(key))});
    return found != values_.end() ? found->second : default_value;
}

std::wstring read_ini_string(const std::wstring& section, const std::wstring& key,
                             const std::wstring& default_value, const std::wstring& path) {
    IniSnapshot file;
    if (!file.Load(path))
        return default_value;
    return file.Read(section, key, default_value);
}

bool read_ini_lines(const std::wstring& path, std::vector<std::wstring>& lines) {
    lines.clear();
    std::string native;
    std::string bytes;
    bool missing = false;
    if (!path_to_native(path, native)) {
        set_last_error(EINVAL, false);
        return false;
    }
    if (!read_bytes(native, bytes, missing))
        return false;
    const IniFile file = split_file(bytes);
    lines.reserve(file.lines.size());
    for (const std::string& raw : file.lines)
        lines.push_back(line_text(raw, file.encoding));
    return true;
}

bool write_ini_string(const std::wstring& section, const std::wstring& key,
                      const std::wstring& value, const std::wstring& path) {
    const std::wstring trimmed_key = trim_blanks(key);
    if (trimmed_key.empty() || has_control_break(section) || has_control_break(key) ||
        has_control_break(value) || key.find(L'=') != std::wstring::npos ||
        section.find(L']') != std::wstring::npos || trimmed_key[0] == L';' ||
        trimmed_key[0] == L'[') {
        set_last_error(EINVAL, false);
        return false;
    }
    const std::wstring trimmed_section = trim_blanks(section);
    if (!trimmed_section.empty() && trimmed_section[0] == L';') {
        set_last_error(EINVAL, false);
        return false;
    }
    std::string native;
    if (!path_to_native(path, native)) {
        set_last_error(EINVAL, false);
        return false;
    }
    std::string bytes;
    bool missing = false;
    if (!read_bytes(native, bytes, missing)) {
        if (!missing)
            return false;
        bytes.clear();  // a new file
    }
    IniFile file = split_file(bytes);

    std::string line_end;
    if (!encode(L"\r\n", file.encoding, line_end))
        return false;
    // Ends a line that has no line end before something is put behind it.
    auto terminate = [&](std::string& raw) {
        if (raw.size() < line_end.size() ||
            !is_line_feed(raw, raw.size() - unit_size(file.encoding), file.encoding)) {
            raw += line_end;
        }
    };

    // The first section of that name and its last key line; the key's own line is
    // replaced where it stands.
    std::size_t section_line = std::string::npos;
    std::size_t last_in_section = std::string::npos;
    bool in_section = false;
    bool replaced = false;
    for (std::size_t i = 0; i < file.lines.size() && !replaced; ++i) {
        const ParsedLine line = parse_line(line_text(file.lines[i], file.encoding));
        if (line.kind == LineKind::Section) {
            if (section_line != std::string::npos)
                break;  // the end of the first matching section
            in_section = equal_no_case(line.name, trimmed_section);
            if (in_section)
                section_line = last_in_section = i;
        } else if (line.kind == LineKind::Key && in_section) {
            last_in_section = i;
            if (equal_no_case(line.name, trimmed_key)) {
                std::string text;
                if (!encode(line.name + L"=" + value, file.encoding, text)) {
                    set_last_error(EILSEQ, false);
                    return false;
                }
                text += line_end;
                file.lines[i] = text;
                replaced = true;
            }
        }
    }
    if (!replaced) {
        std::string key_line;
        if (!encode(trimmed_key + L"=" + value, file.encoding, key_line)) {
            set_last_error(EILSEQ, false);
            return false;
        }
        key_line += line_end;
        if (section_line != std::string::npos) {
            terminate(file.lines[last_in_section]);
            file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(last_in_section) + 1,
                              key_line);
        } else {
            std::string header;
            if (!encode(L"[" + section + L"]", file.encoding, header)) {
                set_last_error(EILSEQ, false);
                return false;
            }
            if (!file.lines.empty())
                terminate(file.lines.back());
            file.lines.push_back(header + line_end);
            file.lines.push_back(key_line);
        }
    }
    std::string content = file.mark;
    for (const std::string& raw : file.lines)
        content += raw;
    return write_replacing(native, content);
}

}  // namespace platform
