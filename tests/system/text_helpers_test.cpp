/*
 * Pins down the small text functions that other text code builds on: white space and trimming,
 * splitting, joining, sorting and digit counting. Each test feeds literals and compares exact
 * results, with most of the weight on edge cases such as empty input, repeated separators and
 * characters beyond ASCII.
 */
#include "system/text_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TextHelpers, WhiteSpaceIsOneFixedSet) {
    const std::vector<wchar_t> white = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,
                                        0x85,   0xA0,   0x1680, 0x2000, 0x2005, 0x200A,
                                        0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (wchar_t c : white)
        EXPECT_TRUE(utils::is_white_space(c)) << int(c);
    // The neighbours of the white characters are listed to catch range errors; U+180E, U+200B and
    // U+FEFF are not white space here, so trim leaves a leading U+FEFF in place.
    const std::vector<wchar_t> other = {0x00,   0x08,   0x0E,   0x1F,   0x21,
                                        0x84,   0x86,   0x180E, 0x200B, 0x2027,
                                        0x202A, 0x205E, 0x2060, 0xFEFF, L'a'};
    for (wchar_t c : other)
        EXPECT_FALSE(utils::is_white_space(c)) << int(c);

    EXPECT_EQ(utils::trim(L"\u3000\t a b \r\u00A0"), L"a b");
    EXPECT_EQ(utils::trim(L"\uFEFF[s]"), L"\uFEFF[s]");
    EXPECT_EQ(utils::trim(L" \r\n "), L"");
}

TEST(TextHelpers, SplitsAndJoins) {
    std::vector<std::wstring> pieces = {L"kept"};
    // Each character of the second argument separates, runs give no empty pieces, and results are
    // appended after what the list already holds.
    utils::split_tokens(L";a;;b,c;", L";,", pieces);
    EXPECT_EQ(pieces, (std::vector<std::wstring>{L"kept", L"a", L"b", L"c"}));

    std::vector<std::wstring> lf;
    utils::split_lines_trimmed(L"one\n\ntwo\n", lf);
    EXPECT_EQ(lf, (std::vector<std::wstring>{L"one", L"two"}));
    std::vector<std::wstring> crlf;
    // Empty pieces are dropped before trimming: the "\r" between two line feeds isn't empty yet
    // and turns into an empty line, unlike the bare "\n\n" above.
    utils::split_lines_trimmed(L"one\r\n\r\ntwo\r\n", crlf);
    EXPECT_EQ(crlf, (std::vector<std::wstring>{L"one", L"", L"two"}));

    std::wstring text;
    utils::append_line(text, L"a");
    utils::append_line(text, L"b");
    EXPECT_EQ(text, L"a\nb");
    EXPECT_EQ(utils::quoted(L"x y"), L"\"x y\"");
    EXPECT_TRUE(utils::starts_with(L"abc", L""));
    EXPECT_TRUE(utils::starts_with(L"abc", L"ab"));
    EXPECT_FALSE(utils::starts_with(L"abc", L"Ab"));
    EXPECT_FALSE(utils::starts_with(L"ab", L"abc"));
    EXPECT_TRUE(utils::has_line_feed(L"a\nb"));
    EXPECT_FALSE(utils::has_line_feed(L"a\rb"));
}

TEST(TextHelpers, MultiStringIsUtf16LinesWithNuls) {
    EXPECT_EQ(utils::to_multi_string(L""), std::string(2, '\0'));
    // Blank lines are left out, as an empty entry would read as the end of the list. What remains
    // is "a" and U+0159, each with a two-byte NUL, plus a closing one: 4 + 4 + 2 = 10 bytes.
    EXPECT_EQ(utils::to_multi_string(L"a\r\n\r\n \n\u0159"),
              std::string("a\0\0\0\x59\x01\0\0\0\0", 10));
}

TEST(TextHelpers, SortsWithoutRegardToCase) {
    std::vector<std::wstring> list = {L"b", L"_a", L"A"};
    utils::sort_texts(list);
    // "_" (5F) sorts before "A" only because letters are compared in lower case (61).
    EXPECT_EQ(list, (std::vector<std::wstring>{L"_a", L"A", L"b"}));

    // Folding reaches beyond ASCII; texts that fold equal stay together in exact order.
    std::vector<std::wstring> names = {L"\u0159b", L"a",      L"\u0158a", L"Ab",
                                       L"aB",      L"\u0416", L"\u0436a", L"AB"};
    utils::sort_texts(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"AB", L"Ab", L"aB", L"\u0158a", L"\u0159b",
                                                L"\u0416", L"\u0436a"}));
}

TEST(TextHelpers, CountsLeadingDigits) {
    // Signs and the decimal point are passed over without being counted, and another character
    // ends the count: 1, 2 and 5 give 3, and "e" stops it.
    EXPECT_EQ(count_leading_digits(L"+12.5e3"), 3u);
    EXPECT_EQ(count_leading_digits(L"--1-2x3"), 2u);
    EXPECT_EQ(count_leading_digits(L"x12"), 0u);
    EXPECT_EQ(count_leading_digits(L""), 0u);
}

}  // namespace
