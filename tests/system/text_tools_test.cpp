/*
 * Covers joining, cutting, testing, formatting and parsing of wide texts, plus the text form of a
 * GUID. The tests are tables of literals that fix the edge behaviour callers depend on: what
 * happens to empty parts, missing separators, leftover characters and numbers out of range.
 * Similar functions differ in exactly these points, so their cases stand side by side. The GUID
 * result is checked against Python's uuid module.
 */
#include "system/text_tools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "system/text_helpers.h"
#include "test_files.h"

namespace {

using Texts = std::vector<std::wstring>;

TEST(TextTools, JoiningEdges) {
    EXPECT_EQ(utils::join_with_space(L"", L"B"), L"B");
    EXPECT_EQ(utils::join_with_space(L"A", L""), L"A");
    EXPECT_EQ(utils::join_with_space(L"A", L"B"), L"A B");
    // The join_with_ functions skip empty parts together with their separator, whereas join keeps
    // them: "A", "" and "C" give "A--C" below.
    EXPECT_EQ(utils::join_with_space5(L"A", L"", L"C", L"", L"E"), L"A C E");
    EXPECT_EQ(utils::join_with_separator4(L", ", L"", L"b", L"c", L""), L"b, c");
    EXPECT_EQ(utils::join_with_separator5(L"/", L"a", L"", L"", L"d", L"e"), L"a/d/e");
    EXPECT_EQ(utils::join_with_separator5(L"/", L"", L"", L"", L"", L"e"), L"e");
    EXPECT_EQ(utils::join_with_separator5(L" - ", L"a", L"b", L"c", L"d", L""), L"a - b - c - d");
    EXPECT_EQ(utils::join({L"A", L"", L"C"}, L"-"), L"A--C");
    EXPECT_EQ(utils::join({}, L"-"), L"");
    EXPECT_EQ(utils::with_colon(L""), L"");
    EXPECT_EQ(utils::with_colon(L"Name:"), L"Name:");
    EXPECT_EQ(utils::with_colon(L"Name"), L"Name:");
}

TEST(TextTools, CuttingEdges) {
    EXPECT_EQ(utils::text_before(L"key=value=x", L"="), L"key");
    // Without the separator both text_before and text_after give an empty text, but
    // text_after_last returns the whole input.
    EXPECT_EQ(utils::text_before(L"key", L"="), L"");
    EXPECT_EQ(utils::text_after(L"key=value=x", L"="), L"value=x");
    EXPECT_EQ(utils::text_after(L"key", L"="), L"");
    EXPECT_EQ(utils::text_between(L"a[b]c", L"[", L"]"), L"b");
    EXPECT_EQ(utils::text_between(L"a[bc", L"[", L"]"), L"");
    EXPECT_EQ(utils::text_after_last(L"a/b/c", L'/'), L"c");
    EXPECT_EQ(utils::text_after_last(L"abc", L'/'), L"abc");

    struct SplitCase {
        std::wstring text;
        std::wstring separator;
        Texts pieces;
    };
    // Unlike split_tokens, split keeps empty pieces, even a trailing one. Matching runs from the
    // left without overlap, so ":::" cut at "::" leaves "" and ":". An empty separator never cuts.
    const SplitCase splits[] = {
        {L"a:b:", L":", {L"a", L"b", L""}}, {L"", L":", {L""}},      {L"a::b", L"::", {L"a", L"b"}},
        {L":::", L"::", {L"", L":"}},       {L"a:b", L"", {L"a:b"}},
    };
    for (const SplitCase& c : splits)
        EXPECT_EQ(utils::split(c.text, c.separator), c.pieces) << c.text;

    // Only full pieces are returned: the "g" left over from seven characters is dropped, and a
    // width of zero or less gives nothing.
    EXPECT_EQ(utils::split_fixed(L"abcdefg", 3), (Texts{L"abc", L"def"}));
    EXPECT_EQ(utils::split_fixed(L"abcdef", 3), (Texts{L"abc", L"def"}));
    EXPECT_EQ(utils::split_fixed(L"ab", 3), Texts{});
    EXPECT_EQ(utils::split_fixed(L"abc", 0), Texts{});
    EXPECT_EQ(utils::split_fixed(L"abc", -2), Texts{});

    std::wstring text = L"a-b_c-d";
    utils::remove_chars(text, L"-_");
    EXPECT_EQ(text, L"abcd");
    EXPECT_EQ(utils::without_char(L"1,000,000", L','), L"1000000");
    std::wstring padded = L" \t\r\n x y\u3000\n";
    utils::trim_in_place(padded);
    EXPECT_EQ(padded, L"x y");
    EXPECT_EQ(utils::trimmed(L"\u00A0a "), L"a");
}

TEST(TextTools, Tests) {
    EXPECT_TRUE(utils::starts_with(L"abc", L""));
    EXPECT_FALSE(utils::starts_with(L"xabc", L"abc"));
    // An empty text counts as ending with any character, which agrees with with_colon leaving an
    // empty text empty.
    EXPECT_TRUE(utils::ends_with_char(L"", L':'));
    EXPECT_TRUE(utils::ends_with_char(L"a:b:", L':'));
    EXPECT_FALSE(utils::ends_with_char(L"a:b", L':'));
    // An empty list of words is satisfied by any text, and the order of the words doesn't matter.
    EXPECT_TRUE(utils::contains_all(L"anything", {}));
    EXPECT_TRUE(utils::contains_all(L"speed and phase", {L"phase", L"speed"}));
    EXPECT_FALSE(utils::contains_all(L"speed and phase", {L"phase", L"rpm"}));
}

TEST(TextTools, FormatTextRejectsNullAndBadFormats) {
    // A std::wstring can be passed directly to %s; width 5 pads "ab" on the left, and %-3d pads 7
    // on the right.
    EXPECT_EQ(utils::format_text(L"%s: %d %.2f %5s|%-3d|", L"Ch", 3, 2.345, std::wstring(L"ab"), 7),
              L"Ch: 3 2.35    ab|7  |");
    EXPECT_EQ(utils::format_text(L"100%%"), L"100%");
    EXPECT_THROW(utils::format_text(nullptr, 1), std::invalid_argument);
    // Too few arguments and an unknown conversion raise the same exception as a null format.
    EXPECT_THROW(utils::format_text(L"%d %d", 1), std::invalid_argument);
    EXPECT_THROW(utils::format_text(L"%y", 1), std::invalid_argument);
}

TEST(TextTools, ParseIntList) {
    struct Case {
        std::wstring text;
        std::wstring separators;
        std::vector<int32_t> numbers;
    };
    // A number is read from the start of its piece, so "7abc" gives 7, while a lone sign gives
    // nothing. 2147483648 is one above the 32-bit maximum and is dropped rather than clamped, and
    // the 5 after it is still read.
    const Case cases[] = {
        // Empty pieces, pieces that are no number and values beyond 32 bits are left out.
        {L"1;x;3", L";", {1, 3}},
        {L"90,x,222,354,486,618", L",", {90, 222, 354, 486, 618}},
        {L";;1;;2;", L";", {1, 2}},
        {L"1;2;", L";", {1, 2}},
        {L" 12,-4 ;+5", L",;", {12, -4, 5}},
        {L"7abc;-;+;", L";", {7}},
        {L"2147483647;-2147483648;2147483648;5", L";", {2147483647, INT32_MIN, 5}},
        {L"", L";", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utils::parse_int_list(c.text, c.separators), c.numbers) << c.text;
}

TEST(TextTools, GuidTextMatchesPythonsUuid) {
    const uint8_t bytes[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                               0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0x0f};
    utils::Guid guid;
    // The first three fields are little-endian in the byte form, so 33 22 11 00 becomes
    // 0x00112233, while the last eight bytes keep their order. The top byte is widened to unsigned
    // before the shift by 24, which could otherwise reach the sign bit of int.
    guid.Data1 = static_cast<uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                       static_cast<uint32_t>(bytes[3]) << 24);
    guid.Data2 = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
    guid.Data3 = static_cast<uint16_t>(bytes[6] | bytes[7] << 8);
    std::memcpy(guid.Data4, bytes + 8, 8);

    const std::string expected = test::run_python(
        "import uuid\n"
        "b = bytes([0x33,0x22,0x11,0x00,0x55,0x44,0x77,0x66,"
        "0x88,0x99,0xaa,0xbb,0xcc,0xdd,0xee,0x0f])\n"
        "print('{' + str(uuid.UUID(bytes_le=b)).upper() + '}')\n");
    const std::wstring text = utils::guid_text(guid);
    EXPECT_EQ(std::string(text.begin(), text.end()), expected);
    // 32 hexadecimal digits, four hyphens and two braces make 38 characters, with no terminating
    // NUL counted.
    EXPECT_EQ(text.size(), 38u);
}

}  // namespace
