/*
 * Converts text between byte code pages, UTF-8 and wide strings. UTF-8 is coded by hand here; the
 * other pages go through iconv, with UTF-32LE as the wide side. Page numbers are looked up in a
 * fixed table, and the opened descriptors are cached per thread, so conversions need no lock. The
 * page conversions return false only when the page has no converter. Bad input does not stop them:
 * it becomes U+FFFD when decoding and '?' when encoding to a page.
 */
#include "platform/code_page.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <utility>

namespace platform {

namespace {

std::atomic<int> g_ansi_code_page{kDefaultAnsiCodePage};

// Gives the iconv name of a page number, or nullptr for a number outside the table. UTF-8 is
// missing because the public functions handle it before they ask for a converter.
const char* iconv_name(int cp) {
    switch (cp) {
        case 437:
            return "CP437";
        case 737:
            return "CP737";
        case 775:
            return "CP775";
        case 850:
            return "CP850";
        case 852:
            return "CP852";
        case 855:
            return "CP855";
        case 857:
            return "CP857";
        case 860:
            return "CP860";
        case 861:
            return "CP861";
        case 862:
            return "CP862";
        case 863:
            return "CP863";
        case 865:
            return "CP865";
        case 866:
            return "CP866";
        case 869:
            return "CP869";
        case 874:
            return "CP874";
        case 932:
            return "CP932";
        case 936:
            return "CP936";
        case 949:
            return "CP949";
        case 950:
            return "CP950";
        case 1250:
            return "CP1250";
        case 1251:
            return "CP1251";
        case 1252:
            return "CP1252";
        case 1253:
            return "CP1253";
        case 1254:
            return "CP1254";
        case 1255:
            return "CP1255";
        case 1256:
            return "CP1256";
        case 1257:
            return "CP1257";
        case 1258:
            return "CP1258";
        case 20127:
            return "ASCII";
        case 20866:
            return "KOI8-R";
        case 21866:
            return "KOI8-U";
        case 28591:
            return "ISO-8859-1";
        case 28592:
            return "ISO-8859-2";
        case 28593:
            return "ISO-8859-3";
        case 28594:
            return "ISO-8859-4";
        case 28595:
            return "ISO-8859-5";
        case 28596:
            return "ISO-8859-6";
        case 28597:
            return "ISO-8859-7";
        case 28598:
            return "ISO-8859-8";
        case 28599:
            return "ISO-8859-9";
        case 28603:
            return "ISO-8859-13";
        case 28605:
            return "ISO-8859-15";
        case 54936:
            return "GB18030";
        default:
            return nullptr;
    }
}

// iconv descriptors are costly to open; each thread keeps its own (they hold state).
class Converters {
  public:
    // Runs when the owning thread ends. Failed opens are in the map too and have nothing to close.
    ~Converters() {
        for (auto& [key, cd] : open_)
            if (cd != reinterpret_cast<iconv_t>(-1))
                iconv_close(cd);
    }
    // to_wide: page -> UTF-32LE; otherwise UTF-32LE -> page.
    iconv_t Get(int cp, bool to_wide) {
        // The direction belongs to the key, as a page needs one descriptor for decoding and
        // another for encoding.
        auto key = std::make_pair(cp, to_wide);
        auto it = open_.find(key);
        if (it == open_.end()) {
            // Page numbers come from files: only pages of the fixed table are remembered, so
            // damaged numbers cannot grow the cache.
            const char* name = iconv_name(cp);
            if (name == nullptr)
                return reinterpret_cast<iconv_t>(-1);
            iconv_t cd = to_wide ? iconv_open("UTF-32LE", name) : iconv_open(name, "UTF-32LE");
            // A failed open is stored as well, so a page that iconv lacks is not tried again on
            // this thread.
            it = open_.emplace(key, cd).first;
        }
        if (it->second != reinterpret_cast<iconv_t>(-1))
            iconv(it->second, nullptr, nullptr, nullptr, nullptr);  // reset shift state
        return it->second;
    }

  private:
    std::map<std::pair<int, bool>, iconv_t> open_;
};

// The descriptor stays owned by the calling thread's cache: do not close it or hand it to another
// thread. A later call for the same page and direction resets it, so finish one conversion before
// starting the next.
iconv_t converter(int cp, bool to_wide) {
    thread_local Converters converters;
    return converters.Get(cp, to_wide);
}

// Joins four bytes, lowest first, into one character: 41 00 00 00 gives U+0041. A tail shorter
// than four bytes is ignored.
void append_utf32le(std::wstring& out, const char* data, std::size_t bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i + 4 <= bytes; i += 4)
        out.push_back(static_cast<wchar_t>(b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) |
                                           (uint32_t(b[i + 3]) << 24)));
}

}  // namespace

// Picks the length by value and spreads the bits over the bytes, six in each continuation byte:
// U+00E9 becomes C3 A9. Surrogates and values above U+10FFFF are not checked here; to_utf8
// replaces them beforehand.
void append_utf8_char(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes the character at i, which must be inside s, and returns how many bytes to step over.
// That is at least 1 even on failure, so the callers' loops always move on. When ok is false, c
// must not be used.
std::size_t decode_utf8_char(std::string_view s, std::size_t i, char32_t& c, bool& ok) {
    auto b0 = static_cast<unsigned char>(s[i]);
    ok = true;
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    int need;
    // Bounds for the next continuation byte. The first one is narrowed after some lead bytes: E0
    // and F0 raise the low bound to refuse overlong forms, and F4 lowers the high one to stop at
    // U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        c = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0;
        if (b0 == 0xED)
            hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        c = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;
        if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        // A stray continuation byte, or a lead byte that no valid sequence has (C0, C1, F5 to FF).
        ok = false;
        return 1;
    }
    std::size_t k = 1;
    for (int n = 0; n < need; ++n, ++k) {
        // The text ends inside the sequence. The bytes read so far count as one error: E2 82 at
        // the end returns 2 and gives a single U+FFFD.
        if (i + k >= s.size()) {
            ok = false;
            return k;
        }
        auto b = static_cast<unsigned char>(s[i + k]);
        // The offending byte is not consumed, since it may start a character itself: E2 41 gives
        // U+FFFD and then 'A'.
        if (b < lo || b > hi) {
            ok = false;
            return k;
        }
        // The narrowed bounds hold for the first continuation byte only.
        lo = 0x80;
        hi = 0xBF;
        c = (c << 6) | (b & 0x3F);
    }
    return k;
}

int ansi_code_page() {
    return g_ansi_code_page.load(std::memory_order_relaxed);
}

// The number is stored unchecked; code_page_supported tells whether a page can be converted.
void set_ansi_code_page(int code_page) {
    g_ansi_code_page.store(code_page, std::memory_order_relaxed);
}

bool code_page_supported(int code_page) {
    if (code_page == kCodePageUtf8)
        return true;
    // Tries the decoding direction by really opening the converter, which then stays cached for
    // this thread.
    return converter(code_page, true) != reinterpret_cast<iconv_t>(-1);
}

bool decode_code_page(std::string_view bytes, int code_page, std::wstring& out) {
    if (code_page == kCodePageUtf8) {
        out = from_utf8(bytes);
        return true;
    }
    iconv_t cd = converter(code_page, true);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // Built apart from out, which is replaced only at the end.
    std::wstring result;
    result.reserve(bytes.size());
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char buffer[1024];
    while (in_left > 0) {
        char* o = buffer;
        std::size_t o_left = sizeof buffer;
        // iconv moves in and o forward and lowers both counts, so a stop partway still leaves the
        // good output in the buffer. It is appended before the error is looked at.
        std::size_t r = iconv(cd, &in, &in_left, &o, &o_left);
        append_utf32le(result, buffer, sizeof buffer - o_left);
        if (r == static_cast<std::size_t>(-1)) {
            // The buffer was full, at 256 characters of four bytes. Its content is already saved,
            // so the loop goes on from the new input position.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (cut sequence): one replacement per offending byte.
            result.push_back(L'\uFFFD');
            ++in;
            --in_left;
            // The skipped byte may have left a shift state behind, so decoding restarts from the
            // initial one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    out = std::move(result);
    return true;
}

bool encode_code_page(std::wstring_view text, int code_page, std::string& out) {
    if (code_page == kCodePageUtf8) {
        out = to_utf8(text);
        return true;
    }
    iconv_t cd = converter(code_page, false);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string result;
    result.reserve(text.size());
    char buffer[64];
    for (wchar_t wc : text) {
        // Character by character, so an unmappable one becomes exactly one '?'.
        auto c = static_cast<uint32_t>(wc);
        // Lowest byte first, to match the UTF-32LE input side of the descriptor on any host.
        char in_bytes[4] = {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF),
                            char((c >> 24) & 0xFF)};
        char* in = in_bytes;
        std::size_t in_left = 4;
        char* o = buffer;
        std::size_t o_left = sizeof buffer;
        std::size_t r = iconv(cd, &in, &in_left, &o, &o_left);
        if (r == static_cast<std::size_t>(-1) || r > 0) {
            // r > 0 counts irreversible (approximate) conversions: refuse best fit.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            result.push_back('?');
        } else {
            result.append(buffer, sizeof buffer - o_left);
        }
    }
    // Flush any shift state back to the initial one (stateful pages).
    char* o = buffer;
    // Without this step a stateful page could end in a shifted state, and text appended later
    // would be misread.
    std::size_t o_left = sizeof buffer;
    iconv(cd, nullptr, nullptr, &o, &o_left);
    result.append(buffer, sizeof buffer - o_left);
    out = std::move(result);
    return true;
}

std::string to_utf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<char32_t>(text[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            // A surrogate pair held as two units (text that came from UTF-16 unjoined).
            auto lo = static_cast<char32_t>(text[i + 1]);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600 in hexadecimal.
                append_utf8_char(out, 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00));
                ++i;
                continue;
            }
        }
        // Lone surrogates and values beyond Unicode have no valid UTF-8 form.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD;
        append_utf8_char(out, c);
    }
    return out;
}

// Never fails: each malformed stretch that decode_utf8_char steps over becomes one U+FFFD.
std::wstring from_utf8(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        bool ok;
        std::size_t n = decode_utf8_char(bytes, i, c, ok);
        out.push_back(ok ? static_cast<wchar_t>(c) : L'\uFFFD');
        i += n;
    }
    return out;
}

// Stops at the first malformed sequence; empty input is valid.
bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        bool ok;
        i += decode_utf8_char(bytes, i, c, ok);
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace platform
