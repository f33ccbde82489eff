/*
 * Checks the conversion between native path bytes and wide strings against Python's own decoder,
 * for lossless round trips and for the wide strings it must refuse.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/fs_test_util.h"
#include "platform/path_codec.h"

namespace {

TEST(PathCodec, AgreesWithPythonsSurrogateEscape) {
    // Valid UTF-8 of every length, stray continuation bytes, overlong forms, encoded
    // surrogates, a truncated sequence and bytes above F4.
    const std::string bytes =
        "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80|\x80\xBF|\xC0\xAF|\xE0\x80\xAF|"
        "\xED\xA0\x80|\xE2\x82|\xF5\xFF|\xF4\x90\x80\x80|\xC3";
    std::wstring decoded = platform::path_from_native(bytes);
    // Both sides are compared as decimal code points, since lone surrogates cannot be printed as
    // UTF-8. The bytes C3 A9 give "233 ", and a stray 80 becomes DC80, so "56448 ".
    std::string ours;
    for (wchar_t c : decoded)
        ours += std::to_string(static_cast<uint32_t>(c)) + " ";

    fs_test::TempDir t;
    fs_test::write_file(t.p("bytes"), bytes);
    std::string python = fs_test::run_python(
        "import sys\n"
        "s = open(sys.argv[1], 'rb').read().decode('utf-8', 'surrogateescape')\n"
        "print(''.join(str(ord(c)) + ' ' for c in s), end='')\n",
        fs_test::quoted(t.p("bytes")));
    EXPECT_EQ(ours, python);

    std::string back;
    ASSERT_TRUE(platform::path_to_native(decoded, back));
    EXPECT_EQ(back, bytes);
}

TEST(PathCodec, EveryByteStringSurvivesTheRoundTrip) {
    std::string all;
    // Zero is left out because no path can hold it. In rising order no lead byte is followed by a
    // continuation byte, so 128 to 255 are all invalid UTF-8.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    std::string back;
    ASSERT_TRUE(platform::path_to_native(platform::path_from_native(all), back));
    EXPECT_EQ(back, all);
}

TEST(PathCodec, TextNoNameCanHoldDoesNotConvert) {
    std::string out;
    EXPECT_FALSE(platform::path_to_native(std::wstring(L"a\0b", 3), out));
    EXPECT_FALSE(platform::path_to_native(std::wstring(1, wchar_t(0xD800)), out));
    // DC7F lies just below the escape range DC80 to DCFF.
    EXPECT_FALSE(platform::path_to_native(std::wstring(1, wchar_t(0xDC7F)), out));
    EXPECT_FALSE(platform::path_to_native(std::wstring(1, wchar_t(0x110000)), out));
    ASSERT_TRUE(platform::path_to_native(L"/m\u00FCnchen/\U0001F600", out));
    EXPECT_EQ(out, "/m\xC3\xBCnchen/\xF0\x9F\x98\x80");
}

}  // namespace
