#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "platform/utf16.h"

namespace {

TEST(Utf16, AstralCharacterIsOneSurrogatePair) {
    std::wstring text = L"a\U0001F600";
    EXPECT_EQ(platform::utf16_length(text), 3u);
    std::string bytes;
    platform::append_utf16le(bytes, text);
    ASSERT_EQ(bytes, std::string("a\0\x3D\xD8\x00\xDE", 6));
    EXPECT_EQ(platform::decode_utf16le(bytes.data(), bytes.size()), text);
}

TEST(Utf16, LoneSurrogateKeptOrReplacedAndOddByteDropped) {
    const unsigned char bytes[] = {0x00, 0xD8, 0x41, 0x00, 0x42};
    std::wstring kept = platform::decode_utf16le(bytes, sizeof bytes);
    EXPECT_EQ(kept, std::wstring({wchar_t(0xD800), L'A'}));
    std::string again;
    platform::append_utf16le(again, kept);
    EXPECT_EQ(again, std::string(reinterpret_cast<const char*>(bytes), 4));
    EXPECT_EQ(platform::decode_utf16le(bytes, 4, platform::LoneSurrogate::Replace), L"\uFFFDA");
    const unsigned char be[] = {0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00};
    EXPECT_EQ(platform::decode_utf16be(be, sizeof be), L"A\U0001F600");
}

TEST(CodePage, InvalidUtf8BecomesReplacementCharacter) {
    EXPECT_EQ(platform::from_utf8("a\xFF" "b"), L"a\uFFFDb");
    EXPECT_EQ(platform::from_utf8("\xE2\x82"), L"\uFFFD");  // cut sequence: one replacement
    EXPECT_EQ(platform::from_utf8("\xED\xA0\x80"), L"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
    EXPECT_FALSE(platform::is_valid_utf8("\xC0\xAF"));
    EXPECT_EQ(platform::to_utf8(L"\u017E\U0001F600"), "\xC5\xBE\xF0\x9F\x98\x80");
}

TEST(CodePage, SingleByteRoundTripAndSubstitution) {
    std::wstring text;
    ASSERT_TRUE(platform::decode_code_page("P\xF8\xEDli\x9A", 1250, text));
    EXPECT_EQ(text, L"P\u0159\u00EDli\u0161");
    std::string back;
    ASSERT_TRUE(platform::encode_code_page(text, 1250, back));
    EXPECT_EQ(back, "P\xF8\xEDli\x9A");
    // No best-fit letters: a character the page lacks is '?'.
    ASSERT_TRUE(platform::encode_code_page(L"\u0159\u4E2D", 1252, back));
    EXPECT_EQ(back, "??");
    // 0x81 is undefined in 1252.
    ASSERT_TRUE(platform::decode_code_page("a\x81", 1252, text));
    EXPECT_EQ(text, L"a\uFFFD");
    EXPECT_FALSE(platform::decode_code_page("a", 12345, text));
    EXPECT_FALSE(platform::code_page_supported(12345));
}

}  // namespace
