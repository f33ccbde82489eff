/*
 * Exercises reading, writing and converting text files whose encoding is told by a byte order
 * mark, by a given code page or by the content itself. Most tests put exact bytes into a scratch
 * directory, run them through TextFile or the conversion functions and compare the text or the
 * resulting bytes. Python serves as an independent decoder, so an error shared by reader and
 * writer can't hide. Writing goes through a temporary file that takes the final name at Close,
 * which is why several checks look at what exists on disk and when.
 */
#include "system/text_file.h"

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "test_files.h"

namespace {

using test::TempDir;
namespace fs = std::filesystem;

// One input file and what reading it must give; code_page is the argument to OpenRead, where 0
// leaves the choice to the mark and the content, and mark is 0 when the file has none.
struct ReadCase {
    const char* name;
    std::string bytes;
    uint32_t code_page;
    uint16_t mark;
    std::wstring text;
};

TEST(TextFile, ReadsMarksSizesAndEncodings) {
    // Strings holding NUL bytes are built with an explicit length, since a plain literal would end
    // at the first NUL. In the surrogate case 3D D8 00 DE is the pair D83D DE00, read as U+1F600;
    // the following 00 D8 is a high surrogate without a partner and becomes U+FFFD, and 41 00 is
    // still read as "A".
    const ReadCase cases[] = {
        {"empty file keeps the text", "", 0, 0, L"unchanged"},
        {"one byte", "A", 0, 0, L"A"},
        {"only FF FE", "\xFF\xFE", 0, TextFile::kMarkLittleEndian, L""},
        {"FE FF 00 41", std::string("\xFE\xFF\x00\x41", 4), 0, TextFile::kMarkBigEndian, L"A"},
        {"odd size loses its last byte", std::string("\xFF\xFE\x41\x00\x42", 5), 0,
         TextFile::kMarkLittleEndian, L"A"},
        {"UTF-16 ends at NUL", std::string("\xFF\xFE\x41\x00\x00\x00\x42\x00", 8), 0,
         TextFile::kMarkLittleEndian, L"A"},
        {"surrogate pair and lone surrogate",
         std::string("\xFF\xFE\x3D\xD8\x00\xDE\x00\xD8\x41\x00", 10), 0,
         TextFile::kMarkLittleEndian, L"\U0001F600\uFFFDA"},
        {"8-bit ends at NUL", std::string("ab\0c", 4), 0, 0, L"ab"},
        {"UTF-8", "\xC5\x99\x41", 0, 0, L"\u0159A"},
        {"UTF-8 as 65001", "\xC5\x99\x41", 65001, 0, L"\u0159A"},
        {"UTF-8 mark dropped", "\xEF\xBB\xBF[s]", 0, 0, L"[s]"},
        {"invalid UTF-8 read as ANSI", "\xC3\x28", 0, 0, L"\u00C3("},
        {"code page 1250", "\xF8\x9E", 1250, 0, L"\u0159\u017E"},
        {"unknown code page falls back to ANSI", "\xE9", 12345, 0, L"\u00E9"},
    };
    TempDir dir;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::write_bytes(dir / "t.txt", c.bytes);
        TextFile file;
        ASSERT_TRUE(file.OpenRead(dir.Wide("t.txt"), c.code_page));
        EXPECT_EQ(file.Mark(), c.mark);
        // The preset text shows the difference between an empty file, which leaves it alone, and a
        // file holding only a mark, which sets it to empty.
        std::wstring text = L"unchanged";
        EXPECT_TRUE(file.ReadAll(text));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(file.LastError(), r6600::NoError);
    }
}

TEST(TextFile, ReadsLinesAndNarrowForms) {
    TempDir dir;
    // Lines are trimmed, and a piece with nothing before its line feed is dropped: "\r\n" still
    // holds a CR and so yields an empty line, while the bare "\n" at the end yields none.
    test::write_bytes(dir / "lines.txt", " one \r\n\r\ntwo\n\n");
    TextFile file;
    // The old element must be gone afterwards: ReadLines replaces the list and doesn't append to
    // it.
    std::vector<std::wstring> lines = {L"old"};
    ASSERT_TRUE(file.OpenRead(dir.Wide("lines.txt"), 0));
    ASSERT_TRUE(file.ReadLines(lines));
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"one", L"", L"two"}));

    // Without a mark the bytes come unchanged, UTF-8 mark included.
    test::write_bytes(dir / "n.txt", "\xEF\xBB\xBF\xE9x");
    std::string narrow;
    ASSERT_TRUE(file.OpenRead(dir.Wide("n.txt"), 0));
    ASSERT_TRUE(file.ReadAllNarrow(narrow));
    EXPECT_EQ(narrow, "\xEF\xBB\xBF\xE9x");

    // With a mark the text is converted to the code page.
    test::write_bytes(dir / "w.txt", std::string("\xFF\xFE\x59\x01\x41\x00", 6));
    ASSERT_TRUE(file.OpenRead(dir.Wide("w.txt"), 1250));
    ASSERT_TRUE(file.ReadAllNarrow(narrow));
    // The literal is split because "A" is a hexadecimal digit and would otherwise be taken into
    // the escape. U+0159 is F8 in page 1250 and, with code page 0 below, the UTF-8 bytes C5 99.
    EXPECT_EQ(narrow,
              "\xF8"
              "A");
    ASSERT_TRUE(file.OpenRead(dir.Wide("w.txt"), 0));
    ASSERT_TRUE(file.ReadAllNarrow(narrow));
    EXPECT_EQ(narrow,
              "\xC5\x99"
              "A");
}

TEST(TextFile, MissingFileFailsWithFileDescriptor) {
    TempDir dir;
    TextFile file;
    EXPECT_FALSE(file.OpenRead(dir.Wide("missing.txt"), 1250));
    EXPECT_EQ(file.LastError(), r6600::FileDescriptor);
    // A failed open doesn't keep the requested 1250; the code page reads as 0.
    EXPECT_EQ(file.CodePage(), 0u);
    std::vector<std::wstring> lines = {L"old"};
    // Reading after a failed open fails too, yet still empties the list, so a caller can't mistake
    // old lines for file content.
    EXPECT_FALSE(file.ReadLines(lines));
    EXPECT_TRUE(lines.empty());
}

// Decodes a file that must be FF FE + UTF-16LE and prints its text as escapes.
const char kDecodeUtf16[] = R"(
import sys
d = open(sys.argv[1], 'rb').read()
assert d[:2] == b'\xff\xfe', d[:2]
print(d[2:].decode('utf-16-le').encode('unicode_escape').decode('ascii'))
)";

TEST(TextFile, WritesUtf16AndNarrow) {
    TempDir dir;
    TextFile file;
    ASSERT_TRUE(file.OpenWrite(dir.Wide("w.txt"), 0));
    ASSERT_TRUE(file.WriteUtf16(L"a\u0159\U0001F600\r\nb"));
    // Nothing is in place before the file is closed.
    EXPECT_FALSE(fs::exists(dir / "w.txt"));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(test::run_python(kDecodeUtf16, dir / "w.txt"), "a\\u0159\\U0001f600\\r\\nb");
    // The temporary name is the target name plus ".tmp", and it's gone once Close has succeeded.
    EXPECT_FALSE(fs::exists(dir / "w.txt.tmp"));

    ASSERT_TRUE(file.OpenWrite(dir.Wide("n.txt"), 0));
    // Narrow bytes are written as they are, with no mark and no conversion: E9 alone isn't valid
    // UTF-8 and still arrives unchanged.
    ASSERT_TRUE(file.WriteNarrow("raw\xE9"));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(test::read_bytes(dir / "n.txt"), "raw\xE9");
}

TEST(TextFile, EnsureUtf16CreatesConvertsAndLeavesAlone) {
    TempDir dir;
    // A missing file becomes FF FE alone.
    ASSERT_TRUE(ensure_utf16_file(dir.Wide("new.cfg")));
    EXPECT_EQ(test::read_bytes(dir / "new.cfg"), "\xFF\xFE");

    // A file with FF FE is not touched at all.
    test::write_bytes(dir / "le.cfg", std::string("\xFF\xFE\x41\x00", 4));
    // Equal content wouldn't prove that the file was left alone, so its identity is compared
    // before and after the call.
    const std::string identity = test::file_identity(dir / "le.cfg");
    ASSERT_TRUE(ensure_utf16_file(dir.Wide("le.cfg")));
    EXPECT_EQ(test::file_identity(dir / "le.cfg"), identity);

    // UTF-8 (with its mark dropped), ANSI and big-endian files are rewritten.
    test::write_bytes(dir / "utf8.cfg", "\xEF\xBB\xBF[s]\nk=\xC5\x99");
    test::write_bytes(dir / "ansi.cfg", "[s]\nk=\xE9");
    // In big-endian order 00 41 01 59 is "A" and U+0159; after the rewrite the same text must
    // decode as little-endian.
    test::write_bytes(dir / "be.cfg", std::string("\xFE\xFF\x00\x41\x01\x59", 6));
    test::write_bytes(dir / "empty.cfg", "");
    for (const char* name : {"utf8.cfg", "ansi.cfg", "be.cfg", "empty.cfg"})
        ASSERT_TRUE(ensure_utf16_file(dir.Wide(name))) << name;
    EXPECT_EQ(test::run_python(kDecodeUtf16, dir / "utf8.cfg"), "[s]\\nk=\\u0159");
    EXPECT_EQ(test::run_python(kDecodeUtf16, dir / "ansi.cfg"), "[s]\\nk=\\xe9");
    EXPECT_EQ(test::run_python(kDecodeUtf16, dir / "be.cfg"), "A\\u0159");
    EXPECT_EQ(test::read_bytes(dir / "empty.cfg"), "\xFF\xFE");
}

TEST(TextFile, FailedRewriteKeepsTheOldFile) {
    TempDir dir;
    test::write_bytes(dir / "a.cfg", "[s]\nk=v\n");
    // The temporary file cannot be created.
    fs::create_directory(dir / "a.cfg.tmp");
    EXPECT_FALSE(ensure_utf16_file(dir.Wide("a.cfg")));
    EXPECT_EQ(test::read_bytes(dir / "a.cfg"), "[s]\nk=v\n");
    EXPECT_FALSE(convert_text_file_to_utf16(dir.Wide("missing.cfg"), 1250));
    EXPECT_FALSE(fs::exists(dir / "missing.cfg"));

    // A file that cannot be read is not replaced: a directory opens but does not read.
    fs::create_directory(dir / "d.cfg");
    EXPECT_FALSE(ensure_utf16_file(dir.Wide("d.cfg")));
    EXPECT_TRUE(fs::is_directory(dir / "d.cfg"));
}

TEST(TextFile, ConvertsBetweenCodePageAndUtf16) {
    TempDir dir;
    test::write_bytes(dir / "c.txt", "\xF8\x9E");
    ASSERT_TRUE(convert_text_file_to_utf16(dir.Wide("c.txt"), 1250));
    EXPECT_EQ(test::run_python(kDecodeUtf16, dir / "c.txt"), "\\u0159\\u017e");
    // Back to page 1250, the round trip must restore the two original bytes exactly; this also
    // leaves c.txt without a mark for the next step.
    ASSERT_TRUE(convert_text_file_to_narrow(dir.Wide("c.txt"), 1250));
    EXPECT_EQ(test::read_bytes(dir / "c.txt"), "\xF8\x9E");

    // A file without a mark is left alone.
    const std::string identity = test::file_identity(dir / "c.txt");
    ASSERT_TRUE(convert_text_file_to_narrow(dir.Wide("c.txt"), 0));
    EXPECT_EQ(test::file_identity(dir / "c.txt"), identity);

    test::write_bytes(dir / "e.txt", "old");
    ASSERT_TRUE(create_empty_file(dir.Wide("e.txt")));
    EXPECT_EQ(test::read_bytes(dir / "e.txt"), "");
    ASSERT_TRUE(create_empty_utf16_file(dir.Wide("e.txt")));
    EXPECT_EQ(test::read_bytes(dir / "e.txt"), "\xFF\xFE");
}

TEST(TextFile, InvalidUtf8MatchesPythonsAnsiDecoding) {
    // Without a mark, text that is not UTF-8 is the ANSI page's: python's cp1252 agrees.
    TempDir dir;
    std::string bytes;
    // The five skipped bytes have no character in Python's cp1252, whose decoder would raise an
    // error on them. The rest can't pass as UTF-8, because 0x80 follows 0x7F as a continuation
    // byte without a lead byte, so the ANSI fallback is certain to run.
    for (int b = 0x20; b < 0x100; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            bytes.push_back(static_cast<char>(b));
    test::write_bytes(dir / "a.txt", bytes);
    ASSERT_EQ(platform::ansi_code_page(), 1252);
    TextFile file;
    std::wstring text;
    ASSERT_TRUE(file.OpenRead(dir.Wide("a.txt"), 0));
    ASSERT_TRUE(file.ReadAll(text));
    std::string escaped;
    for (wchar_t c : text)
        escaped += c < 0x80 ? std::string(1, char(c)) : "\\u" + std::to_string(c);
    const std::string expected = test::run_python(R"(
import sys
t = open(sys.argv[1], 'rb').read().decode('cp1252')
print(''.join(c if ord(c) < 0x80 else '\\u' + str(ord(c)) for c in t))
)",
                                                  dir / "a.txt");
    EXPECT_EQ(escaped, expected);
}

}  // namespace
