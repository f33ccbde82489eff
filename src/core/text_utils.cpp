/*
 * Parses numbers, converts text between code pages and handles bounded buffers, mostly as free
 * functions without shared state. The parsers run through one template that turns the C library's
 * end pointer and errno into exceptions, under a fixed locale. Conversions between pages go
 * through wide text and first settle on a page the platform supports. The templates in the header
 * format their text and leave the bounds check and the copy to put_text.
 */
#include "core/text_utils.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <limits>
#include <stdexcept>

#include <locale.h>
#include <wchar.h>

#include "platform/code_page.h"

namespace r6600 {

namespace {

// The "C" locale, so that parsing reads "." and ASCII white space whatever the process
// locale is. Created once, kept for the program's lifetime.
locale_t c_locale() {
    // Initialising a local static is thread-safe, so the first parsers may run at the same time.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Runs a wcsto* conversion and throws what std::stoi and its kin throw, which the callers
// catch: nothing read gives invalid_argument, ERANGE out_of_range.
template <typename Convert>
auto parse(const std::wstring& text, Convert convert, const char* invalid, const char* range) {
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    const int saved = errno;
    // The conversions set errno on failure but do not clear it on success, so an old ERANGE would
    // look like a new one. The caller's value is put back afterwards.
    errno = 0;
    auto value = convert(begin, &end);
    const int error = errno;
    errno = saved;
    if (end == begin)
        throw std::invalid_argument(invalid);
    if (error == ERANGE)
        throw std::out_of_range(range);
    return value;
}

// A fixed list instead of iswspace, whose answer depends on the process locale.
bool is_scanf_space(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

bool is_digit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Reads what swscanf's "%d" reads: white space, a sign, one or more digits.
bool scan_int(const wchar_t*& p) {
    // The pointer is the caller's own and stays advanced, even on failure. No value is built, so a
    // long run of digits cannot overflow.
    while (is_scanf_space(*p))
        ++p;
    if (*p == L'+' || *p == L'-')
        ++p;
    if (!is_digit(*p))
        return false;
    while (is_digit(*p))
        ++p;
    return true;
}

// The page a conversion uses: 0 is the ANSI page, an unknown page falls back to the ANSI
// page; 0 when neither is known.
int32_t usable_code_page(int32_t codePage) {
    // With 1252 as the ANSI page, a request for an unsupported page gives 1252, and a request for
    // 0 gives 1252 directly. The second check skips the ANSI page when it has just been refused.
    const int32_t ansi = platform::ansi_code_page();
    if (codePage == 0)
        codePage = ansi;
    if (platform::code_page_supported(codePage))
        return codePage;
    if (codePage != ansi && platform::code_page_supported(ansi))
        return ansi;
    return 0;
}

// Callers keep max_length below size, which leaves a cell for the terminator. With size 8 and
// max_length 6, six characters fill cells 0 to 5, the terminator goes to cell 6 and cell 7 stays
// untouched. Text that is too long is dropped whole, not cut.
template <typename Char>
int32_t put_text(Char* buffer, int32_t size, const std::basic_string<Char>* text,
                 int32_t max_length) {
    if (buffer == nullptr || size <= 0 || max_length < 0)
        return -1;  // no usable cell
    if (text == nullptr || text->size() > static_cast<std::size_t>(max_length)) {
        buffer[0] = Char{};
        return -1;
    }
    std::memcpy(buffer, text->data(), text->size() * sizeof(Char));
    buffer[text->size()] = Char{};
    return static_cast<int32_t>(text->size());
}

}  // namespace

// --- Parsing -----------------------------------------------------------------------------

int32_t to_int(const std::wstring& text) {
    static constexpr const char* kRange = "stoi argument out of range";
    // Parsing stops at the first character that does not belong to the number, so "12abc" gives
    // 12. The text "2147483648" fits a long but is refused by the range check below.
    long value = parse(
        text, [](const wchar_t* s, wchar_t** end) { return wcstol_l(s, end, 10, c_locale()); },
        "invalid stoi argument", kRange);
    // long is 64 bits here: a value beyond int32 is out of range for an int as well.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw std::out_of_range(kRange);
    return static_cast<int32_t>(value);
}

uint8_t to_uint8(const std::wstring& text) {
    int32_t value = to_int(text);
    if (value < 0 || value > 255)
        throw std::out_of_range("");
    return static_cast<uint8_t>(value);
}

int64_t to_int64(const std::wstring& text) {
    return parse(
        text, [](const wchar_t* s, wchar_t** end) { return wcstoll_l(s, end, 10, c_locale()); },
        "invalid stoll argument", "stoll argument out of range");
}

uint32_t to_uint32(const std::wstring& text) {
    // Goes through 64 bits because the upper half of the range, such as 4294967295, does not fit
    // an int32. A negative number arrives as negative and is refused instead of wrapping.
    int64_t value = to_int64(text);
    if (value < 0 || value > 4294967295LL)
        throw std::out_of_range("");
    return static_cast<uint32_t>(value);
}

float to_float(const std::wstring& text) {
    return parse(
        text, [](const wchar_t* s, wchar_t** end) { return wcstof_l(s, end, c_locale()); },
        "invalid stof argument", "stof argument out of range");
}

double to_double(const std::wstring& text) {
    // The fixed locale makes the point the decimal sign, so "1,5" gives 1.0, with the comma and
    // the rest ignored.
    return parse(
        text, [](const wchar_t* s, wchar_t** end) { return wcstod_l(s, end, c_locale()); },
        "invalid stod argument", "stod argument out of range");
}

// "2024_1_5_10_20_30.dat" passes and so does "1_ 2_3_4_5_6", but "1 _2_3_4_5_6" fails because
// white space is skipped only before a number. A text that ends early fails at its terminator, so
// the scan does not run past it.
bool is_time_stamp_name(const wchar_t* text) {
    if (text == nullptr)
        return false;
    const wchar_t* p = text;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            if (*p != L'_')
                return false;  // a literal in the format matches exactly
            ++p;
        }
        if (!scan_int(p))
            return false;
    }
    return true;
}

// --- Code pages ----------------------------------------------------------------------------

bool to_wide(const char* text, int32_t codePage, std::wstring& out) {
    if (text == nullptr)
        return false;
    const int32_t page = usable_code_page(codePage);
    if (page == 0)
        return false;
    // The conversion fills a local string that is moved out only on success, which keeps the
    // caller's text intact on failure.
    std::wstring result;
    if (!platform::decode_code_page(std::string_view(text), page, result))
        return false;
    out = std::move(result);
    return true;
}

bool to_narrow(const wchar_t* text, int32_t codePage, std::string& out) {
    if (text == nullptr)
        return false;
    const int32_t page = usable_code_page(codePage);
    if (page == 0)
        return false;
    std::string result;
    if (!platform::encode_code_page(std::wstring_view(text), page, result))
        return false;
    out = std::move(result);
    return true;
}

bool recode(const char* text, int32_t fromCodePage, std::string& out, int32_t toCodePage) {
    if (text == nullptr)
        return false;
    // The numbers are compared as given, before any fallback. Equal pages copy the bytes
    // unchecked, even for an unsupported page, while 0 and the ANSI page's own number count as
    // different and take the way through wide text.
    if (fromCodePage == toCodePage) {
        out = text;
        return true;
    }
    std::wstring wide;
    return to_wide(text, fromCodePage, wide) && to_narrow(wide.c_str(), toCodePage, out);
}

std::string to_utf8(const std::wstring& text) {
    return platform::to_utf8(text);
}

std::wstring from_utf8(const std::string& text) {
    // Every byte gives a character (U+FFFD for an invalid sequence), so nothing is lost.
    return platform::from_utf8(text);
}

std::string to_utf8_text(const CodePageText& text) {
    if (text.codePage == platform::kCodePageUtf8)
        return std::string(text.text.c_str());
    std::string utf8;
    if (recode(text.text.c_str(), text.codePage, utf8, platform::kCodePageUtf8))
        return utf8;
    return text.text;
}

bool to_code_page_text(const wchar_t* text, int32_t codePage, CodePageText& out) {
    // The page is set before the conversion, so after a failure the structure holds the new page
    // with the old text.
    out.codePage = codePage;
    return to_narrow(text, codePage, out.text);
}

// --- Buffers, prints, comparisons ------------------------------------------------------------

void copy_text(char* buffer, int32_t n, const char* source) {
    if (buffer == nullptr || n <= 0)
        return;
    // With n 4, "abcdef" becomes "abc" and a terminator. The cut counts bytes and takes no account
    // of characters that span several.
    std::size_t length = source ? std::strlen(source) : 0;
    if (length > static_cast<std::size_t>(n - 1))
        length = static_cast<std::size_t>(n - 1);
    if (length > 0)
        std::memcpy(buffer, source, length);
    buffer[length] = '\0';
}

namespace detail {
int32_t put_formatted(char* buffer, int32_t size, const std::string* text, int32_t max_length) {
    return put_text(buffer, size, text, max_length);
}
int32_t put_formatted(wchar_t* buffer, int32_t size, const std::wstring* text, int32_t max_length) {
    return put_text(buffer, size, text, max_length);
}
}  // namespace detail

bool text_equal(const char* a, const char* b) {
    // Once one pointer is null, comparing them is true only if both are, and strcmp does not see a
    // null.
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

bool wtext_equal(const wchar_t* a, const wchar_t* b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::wcscmp(a, b) == 0;
}

bool is_empty_text(const wchar_t* text) {
    return text == nullptr || text[0] == L'\0';
}

std::vector<std::wstring> split_text(const std::wstring& text, const std::wstring& separator) {
    std::vector<std::wstring> pieces;
    // An empty separator would be found at the start position each time, and the loop would never
    // advance.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t found = text.find(separator, start);
        if (found == std::wstring::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        // With ";" as separator, "a;;b" gives "a", an empty piece and "b". Matches do not overlap:
        // "aaa" split at "aa" gives an empty piece and "a".
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

void cut_text(std::string& text, std::size_t maxBytes, bool utf8) {
    if (text.size() <= maxBytes)
        return;
    // The byte at the cut is the first one dropped, and it exists because the text is longer than
    // maxBytes. For "a" followed by the bytes C3 A9 and a limit of 2, that byte is A9, a
    // continuation, so the cut moves to 1 and only "a" remains.
    std::size_t cut = maxBytes;
    // Step back over continuation bytes to the lead byte of the character that would be split.
    if (utf8) {
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
    }
    text.resize(cut);
}

void append_bytes(const char* data, int32_t n, std::vector<char>& out) {
    if (data == nullptr || n <= 0)
        return;
    // The data must not lie inside the vector itself, since growing it may move the bytes being
    // copied.
    out.insert(out.end(), data, data + n);
}

// With ; and the quote as specials, a;"b" becomes "a;""b""". Quotes are doubled whenever the field
// is quoted, but a quote causes quoting only if it is among the specials.
std::string csv_quoted(std::string_view text, std::string_view specials) {
    if (text.find_first_of(specials) == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace r6600
