/*
 * Pins the exact results of the r6600 text helpers: number parsers, time-stamp names, splitting,
 * code-page conversion and writers into fixed-size buffers. The conversion tests share one piece
 * of state, the configured ANSI page, which one test changes and puts back through a guard.
 * Expected bytes for the Czech sample come from a Python process at run time, so that test needs a
 * working interpreter. Several buffer tests fill their array with 'x' first, so a cell that still
 * holds 'x' shows that the call left it alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text_utils.h"
#include "platform/code_page.h"
#include "support/test_support.h"

namespace {

// The exception type and exact message a parse throws.
template <typename Exception, typename Parse>
void expect_throw(Parse parse, const std::wstring& text, const char* message) {
    try {
        parse(text);
        // Reached only when the parse returns normally. By default the macro records the failure
        // without throwing, so the handlers below do not see it.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // This handler has to stand before the std::exception one, which would otherwise catch the
        // expected type too and report it as wrong.
        EXPECT_STREQ(e.what(), message);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "other exception: " << e.what();
    }
}

TEST(Parsers, ToUint8AsThePartSays) {
    // 256 and -1 are readable numbers outside 0 to 255 and carry an empty message. Text without a
    // number carries the stoi message instead, so the two failures stay distinguishable.
    expect_throw<std::out_of_range>(r6600::to_uint8, L"256", "");
    // Leading white space is skipped and reading stops at the first character that is not a digit,
    // so trailing text is no error.
    EXPECT_EQ(r6600::to_uint8(L" 42abc"), 42);
    expect_throw<std::invalid_argument>(r6600::to_uint8, L"abc", "invalid stoi argument");
    expect_throw<std::out_of_range>(r6600::to_uint8, L"-1", "");
    EXPECT_EQ(r6600::to_uint8(L"255"), 255);
}

TEST(Parsers, MessagesAreThoseOfThePart) {
    expect_throw<std::invalid_argument>(r6600::to_int, L"", "invalid stoi argument");
    // One above the int32_t maximum of 2147483647. Unlike the narrow unsigned parsers, the signed
    // ones do give a range message.
    expect_throw<std::out_of_range>(r6600::to_int, L"2147483648", "stoi argument out of range");
    expect_throw<std::out_of_range>(r6600::to_int, L"-99999999999999999999",
                                    "stoi argument out of range");
    EXPECT_EQ(r6600::to_int(L"\t-2147483648x"), std::numeric_limits<int32_t>::min());
    expect_throw<std::invalid_argument>(r6600::to_int64, L"x1", "invalid stoll argument");
    expect_throw<std::out_of_range>(r6600::to_int64, L"9223372036854775808",
                                    "stoll argument out of range");
    EXPECT_EQ(r6600::to_int64(L"  -9223372036854775808"), std::numeric_limits<int64_t>::min());
    // The stoll message for "-" shows that unsigned text goes through a 64-bit parse. 4294967296
    // and -1 both fit in 64 bits, so they fail only on the 32-bit range, with an empty message.
    EXPECT_EQ(r6600::to_uint32(L"4294967295"), 4294967295u);
    expect_throw<std::out_of_range>(r6600::to_uint32, L"4294967296", "");
    expect_throw<std::out_of_range>(r6600::to_uint32, L"-1", "");
    expect_throw<std::invalid_argument>(r6600::to_uint32, L"-", "invalid stoll argument");
    expect_throw<std::invalid_argument>(r6600::to_float, L".", "invalid stof argument");
    // 1e39 would fit a double but is above the float maximum of about 3.4e38; the double case
    // below needs 1e999 to overflow.
    expect_throw<std::out_of_range>(r6600::to_float, L"1e39", "stof argument out of range");
    EXPECT_FLOAT_EQ(r6600::to_float(L" 1.25kg"), 1.25f);
    expect_throw<std::invalid_argument>(r6600::to_double, L"abc", "invalid stod argument");
    expect_throw<std::out_of_range>(r6600::to_double, L"1e999", "stod argument out of range");
    EXPECT_DOUBLE_EQ(r6600::to_double(L"\n-2.5e3;"), -2500.0);
}

TEST(TimeStampName, ReadsSixIntegersAsSwscanfDoes) {
    struct Case {
        const wchar_t* text;
        bool expected;
    };
    // A row is true once six integers have been read, so the "x" after the sixth does not matter.
    // "2024_01_31" yields three, and a sign with no digit after it is not an integer.
    const Case cases[] = {
        {L"2024_01_31_12_00_05", true},
        {L"1_2_3_4_5_6x", true},
        {L"2024_01_31", false},
        {L" 2024_ 1_-3_+4_5_6", true},     // white space before a number, signs
        {L"2024 _01_31_12_00_05", false},  // no white space before a literal "_"
        {L"2024_01_31_12_00_", false},
        {L"2024_01_31_12_00_+", false},
        {L"99999999999_1_1_1_1_1", true},  // no range checks
        {L"", false},
        {L"project", false},
    };
    // The failure label narrows each wchar_t to a char, which keeps the text readable only while
    // the rows are plain ASCII.
    for (const Case& c : cases)
        EXPECT_EQ(r6600::is_time_stamp_name(c.text), c.expected)
            << std::string(c.text, c.text + std::wcslen(c.text));
    EXPECT_FALSE(r6600::is_time_stamp_name(nullptr));
}

TEST(SplitText, KeepsEmptyPieces) {
    using V = std::vector<std::wstring>;
    // The number of pieces is the number of separators plus one: "a;b;" has two separators and
    // gives three pieces, the last one empty. Empty text therefore gives one empty piece, not an
    // empty vector.
    EXPECT_EQ(r6600::split_text(L"a;b;", L";"), (V{L"a", L"b", L""}));
    EXPECT_EQ(r6600::split_text(L"", L";"), (V{L""}));
    EXPECT_EQ(r6600::split_text(L";;", L";"), (V{L"", L"", L""}));
    // The separator is matched as a whole string, so "->" is one cut and not two.
    EXPECT_EQ(r6600::split_text(L"a->b->c", L"->"), (V{L"a", L"b", L"c"}));
    EXPECT_EQ(r6600::split_text(L"abc", L";"), (V{L"abc"}));
}

// Turns two hex digits into one byte, so "c5" becomes 0xC5. A pair without hex digits makes
// std::stoi throw.
std::string from_hex(const std::string& hex) {
    std::string bytes;
    // The bound i + 1 < size ignores an odd last character, such as a newline that print leaves
    // behind the second field.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

TEST(CodePages, RecodeCp1250ToUtf8MatchesPython) {
    // "Příliš žluťoučký kůň", escaped so that no shell or locale touches it.
    const wchar_t* text = L"P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd k\u016f\u0148";
    // The doubled backslashes let Python, not the C++ compiler, resolve the escapes. It prints two
    // hex fields parted by one space: the cp1250 bytes, then the same text as UTF-8.
    const std::string out = test::run_python(
        "s = 'P\\u0159\\u00edli\\u0161 \\u017elu\\u0165ou\\u010dk\\u00fd k\\u016f\\u0148'; "
        "b = s.encode('cp1250'); print(b.hex(), b.decode('cp1250').encode('utf-8').hex())");
    const std::size_t space = out.find(' ');
    ASSERT_NE(space, std::string::npos) << "python3 gave: " << out;
    const std::string cp1250 = from_hex(out.substr(0, space));
    const std::string utf8 = from_hex(out.substr(space + 1));
    // The sample has 20 characters and cp1250 uses one byte for each. UTF-8 needs 29, since nine
    // of the letters take two bytes. A wrong size here means the Python output is unusable, so the
    // test stops.
    ASSERT_EQ(cp1250.size(), 20u);

    std::string narrow;
    ASSERT_TRUE(r6600::to_narrow(text, 1250, narrow));
    EXPECT_EQ(narrow, cp1250);

    std::string recoded;
    ASSERT_TRUE(r6600::recode(cp1250.c_str(), 1250, recoded, 65001));
    EXPECT_EQ(recoded, utf8);
    std::string back;
    // Going back from UTF-8 must give the original bytes, which shows that neither direction lost
    // a letter.
    ASSERT_TRUE(r6600::recode(recoded.c_str(), 65001, back, 1250));
    EXPECT_EQ(back, cp1250);

    EXPECT_EQ(r6600::to_utf8_text({cp1250, 1250}), utf8);
    EXPECT_EQ(r6600::from_utf8(utf8), text);
    EXPECT_EQ(r6600::to_utf8(text), utf8);
}

TEST(CodePages, FromUtf8ReplacesInvalidBytes) {
    // The literal is split because "\xFFb" would be read as one longer hex escape, "b" being a hex
    // digit. The one bad byte becomes one U+FFFD and the text after it survives.
    EXPECT_EQ(r6600::from_utf8(std::string("a\xFF"
                                           "b")),
              std::wstring(L"a\uFFFDb"));
    EXPECT_EQ(r6600::from_utf8(""), L"");
}

// Restores the configured ANSI page when a test ends.
struct AnsiPageGuard {
    // The page is read when the guard is constructed. The destructor also runs when an ASSERT
    // macro leaves the test early, so later tests do not inherit a changed page.
    int saved = platform::ansi_code_page();
    ~AnsiPageGuard() { platform::set_ansi_code_page(saved); }
};

TEST(CodePages, PageZeroUnknownPagesAndSubstitution) {
    AnsiPageGuard guard;
    std::wstring wide;
    ASSERT_TRUE(r6600::to_wide("\xB5m", 0, wide));  // page 0 is the ANSI page, 1252
    EXPECT_EQ(wide, L"\u00B5m");
    // Emptied so that the next check cannot pass on the text left by the call before.
    wide.clear();
    ASSERT_TRUE(r6600::to_wide("\xB5m", 12345, wide));  // unknown: the ANSI page
    EXPECT_EQ(wide, L"\u00B5m");

    // With page 0 the result follows the setting: byte 0xF8 is U+0159 in page 1250.
    platform::set_ansi_code_page(1250);
    ASSERT_TRUE(r6600::to_wide("\xF8", 0, wide));
    EXPECT_EQ(wide, L"\u0159");
    platform::set_ansi_code_page(99999);  // neither known: false, output as it was
    wide = L"keep";
    // 12345 falls back to the ANSI page, but that is now 99999 and unknown as well, so nothing is
    // left to convert with.
    EXPECT_FALSE(r6600::to_wide("x", 12345, wide));
    EXPECT_EQ(wide, L"keep");
    std::string narrow = "keep";
    EXPECT_FALSE(r6600::to_narrow(L"x", 0, narrow));
    EXPECT_EQ(narrow, "keep");
    EXPECT_FALSE(r6600::recode("x", 0, narrow, 65001));
    EXPECT_EQ(narrow, "keep");
    // to_utf8_text keeps the stored bytes when recoding fails.
    EXPECT_EQ(r6600::to_utf8_text({"\xB5", 0}), "\xB5");
    platform::set_ansi_code_page(guard.saved);

    // One character without a mapping gives one '?', so the length of three stays.
    ASSERT_TRUE(r6600::to_narrow(L"a\u4E00b", 1252, narrow));  // unmappable: '?'
    EXPECT_EQ(narrow, "a?b");
    ASSERT_TRUE(r6600::to_narrow(L"\u0159", 1252, narrow));  // no best-fit "r"
    EXPECT_EQ(narrow, "?");
    ASSERT_TRUE(r6600::recode("same", 7777, narrow, 7777));  // equal pages copy
    EXPECT_EQ(narrow, "same");
    EXPECT_FALSE(r6600::to_wide(nullptr, 1252, wide));
}

TEST(CodePages, CodePageTextRoundTrip) {
    r6600::CodePageText text;
    ASSERT_TRUE(r6600::to_code_page_text(L"\u00B5m", 1252, text));
    EXPECT_EQ(text.codePage, 1252);
    EXPECT_EQ(text.text, "\xB5m");
    // The page travels with the bytes, so no page argument is needed: 0xB5 in page 1252 is U+00B5,
    // which UTF-8 writes as C2 B5.
    EXPECT_EQ(r6600::to_utf8_text(text), "\xC2\xB5m");
    // UTF-8 texts are taken up to their first zero byte.
    EXPECT_EQ(r6600::to_utf8_text({std::string("ab\0cd", 5), 65001}), "ab");
}

TEST(Buffers, CopyTextAlwaysTerminates) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // The size counts the terminator: with 4, three characters and a zero are written, and cell 4
    // lies outside.
    r6600::copy_text(buffer, 4, "abcdef");
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'x');
    // Size 0 leaves no room even for a terminator, so the earlier "abc" must remain.
    r6600::copy_text(buffer, 0, "abc");
    EXPECT_STREQ(buffer, "abc");
    r6600::copy_text(buffer, 8, "ab");
    EXPECT_STREQ(buffer, "ab");
    r6600::copy_text(buffer, 8, nullptr);
    EXPECT_STREQ(buffer, "");
}

TEST(Buffers, PrintNeverWritesTheLastCell) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(r6600::print_narrow(buffer, 8, "%s-%d", "ab", 123), 6);  // size - 2 fits
    EXPECT_STREQ(buffer, "ab-123");
    EXPECT_EQ(buffer[7], 'x');
    // "ab-1234" has 7 characters and would need its terminator in cell 7, the one that is never
    // written. The call returns -1 and leaves an empty string, not a cut one.
    EXPECT_EQ(r6600::print_narrow(buffer, 8, "%s-%d", "ab", 1234), -1);  // size - 1 does not
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(buffer[7], 'x');
    EXPECT_EQ(r6600::print_narrow(buffer, 8, "%d", "not a number"), -1);  // format error
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(r6600::print_narrow(buffer, 8, "%d %d", 1), -1);  // missing argument
    // Width 5 pads "3.14" to " 3.14", and "%%" adds one character: 6, just the most that size 8
    // takes.
    EXPECT_EQ(r6600::print_narrow(buffer, 8, "%5.2f%%", 3.14159), 6);
    EXPECT_STREQ(buffer, " 3.14%");
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(r6600::print_narrow(buffer, 1, "%s", ""), -1);  // one cell: nothing written
    EXPECT_EQ(buffer[0], 'x');

    wchar_t wide[6];
    std::wmemset(wide, L'x', 6);
    EXPECT_EQ(r6600::print_wide(wide, 6, L"%s%s", L"\u00B5", std::wstring(L"ms")), 3);
    EXPECT_STREQ(wide, L"\u00B5ms");
    // Size 6 takes at most 4 characters here, so 5 are refused.
    EXPECT_EQ(r6600::print_wide(wide, 6, L"%s", L"abcde"), -1);
    EXPECT_STREQ(wide, L"");
    EXPECT_EQ(wide[5], L'x');
}

TEST(Buffers, FormatIntoFitsSizeMinusOne) {
    EXPECT_EQ(r6600::format_length(L"%s_%04d", L"rec", 7), 8);
    EXPECT_EQ(r6600::format_length(L"%d"), -1);
    wchar_t buffer[9];
    // Unlike the print functions, this one uses the last cell: 8 characters and the terminator
    // fill all 9 cells.
    EXPECT_EQ(r6600::format_into(buffer, 9, L"%s_%04d", L"rec", 7), 8);
    EXPECT_STREQ(buffer, L"rec_0007");
    EXPECT_EQ(r6600::format_into(buffer, 8, L"%s_%04d", L"rec", 7), -1);
    EXPECT_STREQ(buffer, L"");
    // Empty text fits in one cell, where print_narrow returns -1.
    EXPECT_EQ(r6600::format_into(buffer, 1, L""), 0);
    // Text from outside is an argument, never the format.
    EXPECT_EQ(r6600::format_into(buffer, 9, L"%s", L"%d%s%n"), 6);
    EXPECT_STREQ(buffer, L"%d%s%n");
}

TEST(Buffers, ComparisonsAndAppend) {
    EXPECT_TRUE(r6600::text_equal("abc", "abc"));
    EXPECT_FALSE(r6600::text_equal("abc", "ABC"));
    EXPECT_FALSE(r6600::text_equal("abc", nullptr));
    EXPECT_TRUE(r6600::text_equal(nullptr, nullptr));
    EXPECT_TRUE(r6600::wtext_equal(L"\u00B5m", L"\u00B5m"));
    EXPECT_FALSE(r6600::wtext_equal(L"ab", L"abc"));
    EXPECT_TRUE(r6600::is_empty_text(nullptr));
    EXPECT_TRUE(r6600::is_empty_text(L""));
    EXPECT_FALSE(r6600::is_empty_text(L" "));

    std::vector<char> bytes = {'a'};
    // The length decides, not the zero byte, so "d" after the zero is appended too. Lengths of 0
    // and below append nothing.
    r6600::append_bytes("bc\0d", 4, bytes);
    r6600::append_bytes("zz", 0, bytes);
    r6600::append_bytes("zz", -1, bytes);
    EXPECT_EQ(bytes, (std::vector<char>{'a', 'b', 'c', '\0', 'd'}));
}

TEST(Buffers, CutTextKeepsMaxBytesAndInUtf8OnlyWholeCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t maxBytes;
        bool utf8;
        std::string cut;
    };
    const std::string euro = "\xE2\x82\xAC";      // three bytes
    const std::string clef = "\xF0\x9D\x84\x9E";  // four bytes
    // In "ab" + euro + "c" the euro sign fills bytes 2 to 4. Limits 3 and 4 fall inside it and
    // give "ab", while limit 5 falls just behind it and keeps it.
    const Case cases[] = {
        {"shorter", "abc", 5, true, "abc"},
        {"exactly the limit", "abcde", 5, true, "abcde"},
        {"plain bytes", "abcdef", 4, false, "abcd"},
        {"limit 0", "abc", 0, true, ""},
        {"a lead byte at the cut stays out", "ab" + euro, 2, true, "ab"},
        {"after the lead byte", "ab" + euro + "c", 3, true, "ab"},
        {"after the second byte", "ab" + euro + "c", 4, true, "ab"},
        {"after the whole character", "ab" + euro + "c", 5, true, "ab" + euro},
        {"four bytes, cut after three", "a" + clef, 4, true, "a"},
        {"two bytes, cut after one", std::string(48, 'b') + "\xC3\xA9" + "c", 49, true,
         std::string(48, 'b')},
        // Not UTF-8: the bytes are characters of their own.
        {"a code page cuts anywhere", "ab" + euro + "c", 4, false, "ab\xE2\x82"},
        // Nothing but continuation bytes: no character start to step back to.
        {"stray continuation bytes", "\x80\x80\x80", 2, true, ""},
    };
    for (const Case& c : cases) {
        // cut_text shortens its argument in place, so it works on a copy of the constant row.
        std::string text = c.text;
        r6600::cut_text(text, c.maxBytes, c.utf8);
        EXPECT_EQ(text, c.cut) << c.name;
    }
}

}  // namespace
