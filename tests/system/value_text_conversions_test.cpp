#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "system/value_text_conversions.h"

namespace {

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(ValueTextConversions, SmallIntReadsTheLowByteOfTheNumber) {
    struct Case {
        std::wstring text;
        int8_t value;
    };
    const std::vector<Case>
        cases{
            {L"300", 44},         {L"abc", 0},    {L"", 0},        {L"-1", -1},
            {L"  12x", 12},       {L"+127", 127}, {L"-128", -128}, {L"255", -1},
            {L"99999999999", -1},  // saturates to INT_MAX, low byte 0xFF
            {L"-99999999999", 0},  // INT_MIN, low byte 0x00
        };
    for (const Case& c : cases) {
        int8_t out = 99;
        utils::text_to_small_int(c.text, out);
        EXPECT_EQ(out, c.value) << testing::PrintToString(c.text);
    }
    std::wstring text = L"old";
    utils::small_unsigned_to_text(7, text);
    EXPECT_EQ(text, L"7");
    utils::small_unsigned_to_text(255, text);
    EXPECT_EQ(text, L"255");
    std::wstring copy;
    utils::text_copy_in(L"a\0b", copy);
    utils::text_copy_out(copy, text);
    EXPECT_EQ(text, copy);
}

TEST(ValueTextConversions, AnsiReplacesWhatThePageCannotHoldAsPythonDoes) {
    const std::vector<std::wstring> texts{L"€ř", L"Příliš žluťoučký kůň", L"plain ASCII", L"日本"};
    std::string utf8;
    for (const std::wstring& t : texts) {
        std::string line;
        utils::wide_to_utf8_string(t, line);
        utf8 += line + "\n";
    }
    const auto expected = test::run_python_on(
        "import sys\n"
        "for line in open(sys.argv[1], encoding='utf-8').read().splitlines():\n"
        "    print(line.encode('cp1252', 'replace').hex())\n",
        utf8);
    if (!expected)
        GTEST_SKIP() << "no python3";
    std::string ours;
    for (const std::wstring& t : texts) {
        std::string narrow = "old";
        utils::wide_to_ansi_string(t, narrow);
        ours += hex(narrow) + "\n";
    }
    EXPECT_EQ(ours, *expected);
    EXPECT_EQ(expected->substr(0, 4), "803f");

    // Back from the page: the characters it holds come back.
    std::wstring wide = L"old";
    utils::ansi_to_wide_text("\x80 \xe8", wide);
    EXPECT_EQ(wide, L"€ è");
    utils::ansi_to_wide_text(nullptr, wide);
    EXPECT_EQ(wide, L"");
    wide = L"old";
    utils::ansi_to_wide_text("", wide);
    EXPECT_EQ(wide, L"");
}

TEST(ValueTextConversions, Utf8RoundTripStopsAtTheFirstZero) {
    std::string utf8;
    utils::wide_to_utf8_string(L"Příliš", utf8);
    EXPECT_EQ(utf8, "P\xc5\x99\xc3\xadli\xc5\xa1");
    std::wstring back = L"old";
    utils::utf8_to_wide_text(utf8, back);
    EXPECT_EQ(back, L"Příliš");

    utils::wide_to_utf8_string(std::wstring(L"ab\0cd", 5), utf8);
    EXPECT_EQ(utf8, "ab");
    utils::utf8_to_wide_text(std::string("x\0y", 3), back);
    EXPECT_EQ(back, L"x");
    utils::utf8_to_wide_text("", back);
    EXPECT_EQ(back, L"");
    utils::wide_to_utf8_string(L"", utf8);
    EXPECT_EQ(utf8, "");
}

}  // namespace
