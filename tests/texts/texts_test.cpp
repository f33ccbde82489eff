/*
 * Checks the conversions between wide text and byte strings, the XOR checksum and two small header
 * helpers. Decoding is compared with python's codecs by printing both results as lists of code
 * point numbers; the other cases use fixed expectations. The conversions come in forms that return
 * a string and forms that fill one, and the two treat null input differently.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "support/test_support.h"
#include "texts/check_bytes.h"
#include "texts/text_conversions.h"

namespace {

using test::run_python;

// Code points as decimal numbers separated by blanks, for comparing with python.
std::string code_points(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out += (out.empty() ? "" : " ") + std::to_string(c);
    return out;
}

TEST(TextConversions, DecodesLikePython) {
    // Invalid UTF-8 becomes U+FFFD, as python's 'replace' does, and pages 0 and 65001 agree.
    const char* invalid =
        "\xC3\x28"
        "a\xE2\x82"
        "b\xF0\x9F\x98\x80";
    // The expected list is 65533 40 97 65533 98 128512: the lone C3 and the cut-off E2 82 give one
    // replacement each. The C++ literal is split into pieces because a hex escape there swallows
    // every hex digit that follows, so "\x82b" would be one escape; python's takes exactly two.
    const std::string expected = run_python(
        "d = b'\\xc3\\x28a\\xe2\\x82b\\xf0\\x9f\\x98\\x80'.decode('utf-8', 'replace')\n"
        "print(' '.join(str(ord(c)) for c in d))\n");
    EXPECT_EQ(code_points(narrow_to_text(invalid, 0)), expected);
    EXPECT_EQ(code_points(narrow_to_text(invalid, 65001)), expected);
    EXPECT_EQ(code_points(utf8_to_text(invalid)), expected);

    // Every byte of code page 1250 that python's codec maps.
    std::string bytes;
    // Starts at 1 because the bytes are passed as a C string, which a zero would end.
    for (int b = 1; b < 0x100; ++b)
        if (b != 0x81 && b != 0x83 && b != 0x88 && b != 0x90 && b != 0x98)
            bytes.push_back(static_cast<char>(b));
    EXPECT_EQ(code_points(narrow_to_text(bytes.c_str(), 1250)),
              run_python("d = bytes(b for b in range(1, 256) if b not in (0x81, 0x83, 0x88, "
                         "0x90, 0x98)).decode('cp1250')\n"
                         "print(' '.join(str(ord(c)) for c in d))\n"));
}

TEST(TextConversions, EncodesAndFallsBack) {
    EXPECT_EQ(text_to_utf8(L"\u0159\U0001F600"), "\xC5\x99\xF0\x9F\x98\x80");
    EXPECT_EQ(text_to_narrow(L"\u0159\u20AC", 1250), "\xF8\x80");
    EXPECT_EQ(text_to_narrow(L"\u0159", 0), "\xC5\x99");
    EXPECT_EQ(text_to_narrow(L"\u4E00a", 1252), "?a");  // not in the page

    // An unknown page falls back to the ANSI page (1252).
    ASSERT_EQ(platform::ansi_code_page(), 1252);
    EXPECT_EQ(narrow_to_text("\xE9", 4242), L"\u00E9");
    EXPECT_EQ(text_to_narrow(L"\u00E9", 4242), "\xE9");

    // Empty and null inputs.
    std::wstring wide = L"kept";
    EXPECT_TRUE(narrow_to_text_into("", 0, wide));
    EXPECT_EQ(wide, L"");
    wide = L"kept";
    // Null is a failure that leaves the target as it was, while an empty string succeeds and
    // clears it. The returning form cannot tell the two apart and gives an empty text for both.
    EXPECT_FALSE(narrow_to_text_into(nullptr, 0, wide));
    EXPECT_EQ(wide, L"kept");
    EXPECT_EQ(narrow_to_text(nullptr, 1250), L"");
    std::string narrow = "kept";
    EXPECT_FALSE(text_to_narrow_into(nullptr, 0, narrow));
    EXPECT_EQ(narrow, "kept");
    EXPECT_TRUE(text_to_narrow_into(L"", 1250, narrow));
    EXPECT_EQ(narrow, "");
    EXPECT_EQ(wide_to_text(nullptr), L"");
    EXPECT_EQ(wide_to_text(L"ab"), L"ab");
}

TEST(TextConversions, Utf8BufferCutsAtSizeMinusOne) {
    char buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    // A size of 3 leaves two bytes for text and one for the terminator, so the cut may fall inside
    // a character.
    text_to_utf8_buffer(L"a\u0159\u0159", buffer, 3);  // "a" and half of the first ř
    EXPECT_EQ(std::string(buffer, 3), std::string("a\xC5\0", 3));
    EXPECT_EQ(buffer[3], 'x');
    text_to_utf8_buffer(L"ab", buffer, 8);
    EXPECT_STREQ(buffer, "ab");
    // With size 0 not even the terminator is written, so the earlier "ab" survives.
    text_to_utf8_buffer(L"ab", buffer, 0);  // nothing written
    EXPECT_STREQ(buffer, "ab");
}

TEST(TextConversions, AppendsBlankOnlyToText) {
    std::wstring empty;
    append_blank_if_not_empty(empty);
    EXPECT_EQ(empty, L"");
    std::wstring a = L"a";
    append_blank_if_not_empty(a);
    EXPECT_EQ(a, L"a ");
}

TEST(CheckBytes, XorChecksum) {
    std::vector<uint8_t> block;
    for (int i = 0; i < 100; ++i)
        block.push_back(static_cast<uint8_t>(i * 37 + 11));
    // Lengths on both sides of 32 and 64 as well as zero, so a version working in blocks would
    // also have its remainder checked.
    for (std::size_t length : {0u, 1u, 15u, 31u, 32u, 33u, 64u, 99u}) {
        uint8_t expected = 0;
        for (std::size_t i = 0; i < length; ++i)
            expected ^= block[i];
        EXPECT_EQ(xor_checksum(block.data(), length), expected) << length;
        std::vector<uint8_t> framed(block.begin(), block.begin() + length);
        // A value XORed with itself is 0, so a block followed by its own checksum must sum to 0.
        framed.push_back(xor_checksum(block.data(), length));
        EXPECT_EQ(xor_checksum(framed.data(), framed.size()), 0) << length;
    }
    EXPECT_EQ(xor_checksum(nullptr, 10), 0);
    EXPECT_EQ(xor_checksum(block.data(), 1), block[0]);
}

TEST(CheckBytes, ProductLettersAndWavRates) {
    uint8_t header[16];
    // Filled with a value other than zero, so the comparison also proves that the 13 bytes after
    // the letters are cleared.
    std::fill(std::begin(header), std::end(header), 0xAA);
    set_product_letters(header);
    const uint8_t expected[16] = {'K', 'T', '7'};
    EXPECT_TRUE(std::equal(std::begin(header), std::end(header), std::begin(expected)));

    // A rate goes up to the next of 32768, 65536 and 196608; one exactly on a step stays, and so
    // does one above the last.
    const std::pair<int32_t, int32_t> rates[] = {{8000, 32768},   {32768, 32768},  {44100, 65536},
                                                 {65537, 196608}, {96000, 196608}, {196608, 196608},
                                                 {200000, 200000}};
    for (auto [rate, raised] : rates) {
        int32_t r = rate;
        raise_wav_rate(r);
        EXPECT_EQ(r, raised) << rate;
    }
}

}  // namespace
