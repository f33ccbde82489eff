#include "system/text_lines.h"

#include <cerrno>

#include "platform/code_page.h"
#include "system/text_file.h"

namespace {

constexpr wchar_t kReadMode[] = L"rt,ccs=UNICODE";
constexpr wchar_t kAnsiMode[] = L"wt";
constexpr wchar_t kUtf8Mode[] = L"wt,ccs=UTF-8";

// The page's bytes of the text; false when a character has no place in the page (the
// conversion would put '?' for it).
bool encode_exactly(const std::wstring& text, int codePage, std::string& bytes) {
    std::wstring back;
    return platform::encode_code_page(text, codePage, bytes) &&
           platform::decode_code_page(bytes, codePage, back) && back == text;
}

}  // namespace

bool ReadLinesWithMode(const std::wstring& path, const std::wstring& mode,
                       std::vector<std::wstring>& lines) {
    if (mode != kReadMode) {
        errno = EINVAL;
        return false;
    }
    TextFile file;
    std::wstring text;
    if (!file.OpenRead(path, 0) || !file.ReadAll(text))
        return false;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find(L'\n', begin);
        if (end == std::wstring::npos) {
            lines.push_back(text.substr(begin));
            break;
        }
        size_t stop = end;
        if (stop > begin && text[stop - 1] == L'\r')
            --stop;
        lines.push_back(text.substr(begin, stop - begin));
        begin = end + 1;
    }
    return file.Close();
}

bool WriteLinesWithMode(const std::wstring& path, const std::wstring& mode,
                        const std::vector<std::wstring>& lines) {
    const bool ansi = mode == kAnsiMode;
    if (!ansi && mode != kUtf8Mode) {
        errno = EINVAL;
        return false;
    }
    std::wstring text;
    for (const std::wstring& line : lines)
        text += line + L"\r\n";
    std::string bytes;
    if (ansi) {
        // Nothing is written when one character does not fit: the caller may try UTF-8.
        if (!encode_exactly(text, platform::ansi_code_page(), bytes)) {
            errno = EILSEQ;
            return false;
        }
    } else {
        bytes = "\xEF\xBB\xBF" + platform::to_utf8(text);
    }
    TextFile file;
    if (!file.OpenWrite(path, 0))
        return false;
    const bool written = file.WriteNarrow(bytes);
    return file.Close() && written;
}

bool ReadTextLines(const std::wstring& path, std::vector<std::wstring>& lines) {
    if (ReadLinesWithMode(path, kReadMode, lines))
        return true;
    lines.clear();
    return false;
}

bool WriteTextLines(const std::wstring& path, const std::vector<std::wstring>& lines) {
    errno = 0;
    if (WriteLinesWithMode(path, kAnsiMode, lines))
        return true;
    if (errno != EILSEQ)
        return false;
    return WriteLinesWithMode(path, kUtf8Mode, lines);
}
