// Text files as lines: what is written byte for byte, what python3 reads of it, and what
// comes back.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "system/text_lines.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::wstring>;

// python3 prints the file decoded by the encoding, its lines as their code points.
constexpr char kDecode[] = R"(import sys
data = open(sys.argv[1], 'rb').read()
enc = 'utf-8-sig' if data.startswith(b'\xef\xbb\xbf') else 'cp1252'
text = data.decode(enc)
assert text.endswith('\r\n'), text
print(enc, [[ord(c) for c in l] for l in text[:-2].split('\r\n')])
)";

// The encoding is chosen for the whole file: one character outside the ANSI page switches
// everything to UTF-8 with a mark.
TEST(TextLines, WrittenInTheAnsiPageOrUtf8WhenACharacterDoesNotFit) {
    ASSERT_EQ(platform::ansi_code_page(), 1252);
    test::TempDir dir;
    struct Case {
        Lines lines;
        std::string bytes;
        std::string python;
    };
    // U+00E9 fits cp1252 as the single byte E9, while U+0159 doesn't and forces UTF-8. The mark
    // stands in a literal of its own because the "a" after it would be read as part of the
    // hexadecimal escape.
    const Case cases[] = {
        {{L"a", L"", L"\u00e9"}, "a\r\n\r\n\xE9\r\n", "cp1252 [[97], [], [233]]"},
        {{L"a", L"\u0159"}, "\xEF\xBB\xBF" "a\r\n\xC5\x99\r\n", "utf-8-sig [[97], [345]]"},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / "calib.cfg";
        ASSERT_TRUE(WriteTextLines(test::wide(file), c.lines));
        EXPECT_EQ(test::read_bytes(file), c.bytes);
        // The byte comparison above already stands alone; Python, where present, confirms that
        // another reader sees the same lines and that the last one ends in CR LF.
        if (test::have_python()) {
            EXPECT_EQ(test::run_python(kDecode, file), c.python);
        }
        Lines back;
        ASSERT_TRUE(ReadTextLines(test::wide(file), back));
        EXPECT_EQ(back, c.lines);
    }
}

TEST(TextLines, AnsiModeRefusesACharacterOutsideThePageAndKeepsTheOldFile) {
    test::TempDir dir;
    const fs::path file = dir / "lines.txt";
    test::write_bytes(file, "old\r\n");
    // Cleared first, so that EILSEQ can only come from the call below.
    errno = 0;
    EXPECT_FALSE(WriteLinesWithMode(test::wide(file), L"wt", {L"\u0159"}));
    EXPECT_EQ(errno, EILSEQ);
    // A mode without "t" is refused even though the line itself would fit, and the old content
    // survives both failures.
    EXPECT_FALSE(WriteLinesWithMode(test::wide(file), L"w", {L"a"}));
    EXPECT_EQ(test::read_bytes(file), "old\r\n");
    // With no lines to write, the UTF-8 mode still replaces the file and leaves the mark alone in
    // it.
    ASSERT_TRUE(WriteLinesWithMode(test::wide(file), L"wt,ccs=UTF-8", {}));
    EXPECT_EQ(test::read_bytes(file), "\xEF\xBB\xBF");
}

TEST(TextLines, ReadKeepsEmptyLinesAndSpacesAndDecodesByMark) {
    test::TempDir dir;
    struct Case {
        std::string bytes;
        Lines lines;
    };
    // A line feed ends a line rather than starting a new one, so "a\r\n\r\n" gives two lines, not
    // three. A CR is removed only directly before a line feed; in "x\ry\n" it stays part of the
    // text. Spaces are kept, unlike in TextFile::ReadLines.
    const Case cases[] = {
        {"  a \r\n\nb\r\n", {L"  a ", L"", L"b"}},
        {"a\r\n\r\n", {L"a", L""}},
        {"last", {L"last"}},
        {"x\ry\n", {L"x\ry"}},
        {"\xEF\xBB\xBF\xC5\x99\n", {L"\u0159"}},
        {std::string("\xFF\xFE" "a\0\r\0\n\0", 8), {L"a"}},
        {"\xE9t\xE9\n", {L"\u00e9t\u00e9"}},  // not UTF-8: the ANSI page
        {"", {}},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / "in.txt";
        test::write_bytes(file, c.bytes);
        Lines lines;
        EXPECT_TRUE(ReadTextLines(test::wide(file), lines));
        EXPECT_EQ(lines, c.lines) << c.bytes;
    }
    Lines lines{L"stale"};
    EXPECT_FALSE(ReadTextLines(test::wide(dir / "missing.txt"), lines));
    EXPECT_TRUE(lines.empty());
    // in.txt exists, so the failure comes from the mode "rb" and not from the file.
    EXPECT_FALSE(ReadLinesWithMode(test::wide(dir / "in.txt"), L"rb", lines));
}

}  // namespace
