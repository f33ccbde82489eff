#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/fs_test_util.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "platform/utf16.h"

namespace {

using platform::read_ini_string;
using platform::write_ini_string;

std::string utf16le(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    platform::append_utf16le(bytes, text);
    return bytes;
}

std::string utf16be(const std::wstring& text) {
    std::string bytes = "\xFE\xFF";
    for (char16_t unit : platform::to_utf16(text)) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

TEST(IniFile, ReadsKeysAsTheWindowsReaderDid) {
    fs_test::TempDir dir;
    fs_test::write_file(dir.p("a.ini"),
                        "stray=before any section\r\n"
                        "[Paths]\r\n"
                        "; workdir=commented out\r\n"
                        "  WorkDir  =   /data/w  \r\n"
                        "workdir=second occurrence\r\n"
                        "Empty=\r\n"
                        "Quoted=\"  in quotes  \"\r\n"
                        "Single='x'\r\n"
                        "Mismatched=\"x'\r\n"
                        "Inner=a\"b\"c\r\n"
                        "noequals\r\n"
                        "eq=a=b\r\n"
                        "[ other ]\r\n"
                        "key=other section\r\n"
                        "[PATHS]\r\n"
                        "late=in a repeated section");
    const std::wstring file = dir.w("a.ini");
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* expected;
    };
    const std::vector<Case> cases = {
        {L"PATHS", L"workdir", L"/data/w"},  // letter case, blanks, first occurrence
        {L"paths", L"EMPTY", L""},           // an empty value is no default
        {L"Paths", L"Quoted", L"  in quotes  "},
        {L"Paths", L"Single", L"x"},
        {L"Paths", L"Mismatched", L"\"x'"},
        {L"Paths", L"Inner", L"a\"b\"c"},
        {L"Paths", L"eq", L"a=b"},
        {L"Paths", L"noequals", L"(default)"},
        {L"Paths", L"stray", L"(default)"},    // keys before the first section belong to none
        {L"Other", L"key", L"other section"},  // blanks inside the brackets
        {L"Other", L"workdir", L"(default)"},
        {L"Missing", L"workdir", L"(default)"},
        {L"PATHS", L"late", L"in a repeated section"},
        {L" paths ", L" workdir ", L"/data/w"},  // the names asked for are trimmed too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_ini_string(c.section, c.key, L"(default)", file), c.expected)
            << "[" << testing::PrintToString(std::wstring(c.section)) << "] " << c.key;
    }
    EXPECT_EQ(read_ini_string(L"PATHS", L"workdir", L"(default)", dir.w("missing.ini")),
              L"(default)");
    EXPECT_EQ(read_ini_string(L"PATHS", L"workdir", L"(default)", dir.w()), L"(default)");
}

TEST(IniFile, DetectsEncodingsByMarkThenUtf8ThenAnsi) {
    fs_test::TempDir dir;
    const std::wstring content = L"[Sektion]\r\nName=L\u00FCfter \u00B5m \u0158\u00EDzen\u00ED\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring expected;
    };
    std::string ansi;
    ASSERT_TRUE(
        platform::encode_code_page(L"[Sektion]\r\nName=L\u00FCfter \u00B5m\r\n", 1252, ansi));
    const std::vector<Case> cases = {
        {"le.ini", utf16le(content), L"L\u00FCfter \u00B5m \u0158\u00EDzen\u00ED"},
        {"be.ini", utf16be(content), L"L\u00FCfter \u00B5m \u0158\u00EDzen\u00ED"},
        {"bom8.ini", "\xEF\xBB\xBF" + platform::to_utf8(content),
         L"L\u00FCfter \u00B5m \u0158\u00EDzen\u00ED"},
        {"utf8.ini", platform::to_utf8(content), L"L\u00FCfter \u00B5m \u0158\u00EDzen\u00ED"},
        {"ansi.ini", ansi, L"L\u00FCfter \u00B5m"},
    };
    for (const Case& c : cases) {
        fs_test::write_file(dir.p(c.name), c.bytes);
        EXPECT_EQ(read_ini_string(L"SEKTION", L"name", L"", dir.w(c.name)), c.expected) << c.name;
    }
}

TEST(IniFile, LongValuesAreCutTo1023Utf16Units) {
    fs_test::TempDir dir;
    const std::wstring long_value(2000, L'v');
    fs_test::write_file(dir.p("long.ini"), platform::to_utf8(L"[s]\nk=" + long_value + L"\n"));
    EXPECT_EQ(read_ini_string(L"s", L"k", L"", dir.w("long.ini")), long_value.substr(0, 1023));

    // A character outside the BMP takes two units and is never split.
    const std::wstring pair_at_end = std::wstring(1022, L'a') + L"\U0001F600";
    fs_test::write_file(dir.p("pair.ini"), utf16le(L"[s]\r\nk=" + pair_at_end + L"\r\n"));
    EXPECT_EQ(read_ini_string(L"s", L"k", L"", dir.w("pair.ini")), std::wstring(1022, L'a'));
    const std::wstring pair_fits = std::wstring(1021, L'a') + L"\U0001F600";
    fs_test::write_file(dir.p("fits.ini"), utf16le(L"[s]\r\nk=" + pair_fits + L"\r\n"));
    EXPECT_EQ(read_ini_string(L"s", L"k", L"", dir.w("fits.ini")), pair_fits);
}

TEST(IniFile, WriteChangesOnlyTheKeyLineAndKeepsTheEncoding) {
    fs_test::TempDir dir;
    const std::wstring before =
        L"; settings\r\n[PATHS]\r\nWorkDir=/old\r\nother = kept \"as is\"\r\n\r\n[Next]\nx=1\n";
    fs_test::write_file(dir.p("u16.ini"), utf16le(before));
    ASSERT_TRUE(write_ini_string(L"paths", L"workdir", L"/n\u00FCw", dir.w("u16.ini")));
    EXPECT_EQ(fs_test::read_file(dir.p("u16.ini")),
              utf16le(L"; settings\r\n[PATHS]\r\nWorkDir=/n\u00FCw\r\nother = kept \"as is\"\r\n"
                      L"\r\n[Next]\nx=1\n"));

    // A new key goes behind the last key of its section, a new section to the end.
    ASSERT_TRUE(write_ini_string(L"PATHS", L"added", L"1", dir.w("u16.ini")));
    ASSERT_TRUE(write_ini_string(L"New", L"k", L"v", dir.w("u16.ini")));
    EXPECT_EQ(fs_test::read_file(dir.p("u16.ini")),
              utf16le(L"; settings\r\n[PATHS]\r\nWorkDir=/n\u00FCw\r\nother = kept \"as is\"\r\n"
                      L"added=1\r\n\r\n[Next]\nx=1\n[New]\r\nk=v\r\n"));
    EXPECT_EQ(read_ini_string(L"paths", L"WORKDIR", L"", dir.w("u16.ini")), L"/n\u00FCw");

    // A big-endian file stays big-endian; a last line without a line end gets one.
    fs_test::write_file(dir.p("be.ini"), utf16be(L"[a]\r\nk=1"));
    ASSERT_TRUE(write_ini_string(L"a", L"j", L"2", dir.w("be.ini")));
    EXPECT_EQ(fs_test::read_file(dir.p("be.ini")), utf16be(L"[a]\r\nk=1\r\nj=2\r\n"));

    // An independent reader agrees on the UTF-16 file.
    EXPECT_EQ(fs_test::run_python("import sys\n"
                                  "t = open(sys.argv[1], encoding='utf-16', newline='').read()\n"
                                  "print(repr(t.split('\\r\\n')[2]))\n",
                                  dir.p("u16.ini").native()),
              "'WorkDir=/nüw'\n");
}

TEST(IniFile, WriteCreatesAMissingFileAndLeavesNoTemporaryFile) {
    fs_test::TempDir dir;
    ASSERT_TRUE(write_ini_string(L"PATHS", L"workdir", L"/w", dir.w("new.ini")));
    EXPECT_EQ(fs_test::read_file(dir.p("new.ini")), "[PATHS]\r\nworkdir=/w\r\n");
    ASSERT_TRUE(write_ini_string(L"PATHS", L"workdir", L"", dir.w("new.ini")));
    EXPECT_EQ(read_ini_string(L"PATHS", L"workdir", L"(default)", dir.w("new.ini")), L"");

    ::chmod(dir.p("new.ini").c_str(), 0640);
    ASSERT_TRUE(write_ini_string(L"PATHS", L"workdir", L"/x", dir.w("new.ini")));
    struct stat status;
    ASSERT_EQ(::stat(dir.p("new.ini").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    // A missing directory is a failure, not a crash.
    EXPECT_FALSE(write_ini_string(L"s", L"k", L"v", dir.w("no/such/dir.ini")));
}

TEST(IniFile, WriteRefusesWhatWouldBreakTheFile) {
    fs_test::TempDir dir;
    const std::string content = "[s]\r\nk=1\r\n";
    fs_test::write_file(dir.p("a.ini"), content);
    const std::wstring file = dir.w("a.ini");
    EXPECT_FALSE(write_ini_string(L"s", L"k", L"1\r\n[evil]", file));
    EXPECT_FALSE(write_ini_string(L"s", L"k=x", L"1", file));
    EXPECT_FALSE(write_ini_string(L"s", L"", L"1", file));
    EXPECT_FALSE(write_ini_string(L"s", L";k", L"1", file));
    EXPECT_FALSE(write_ini_string(L"s]x", L"k", L"1", file));
    EXPECT_FALSE(write_ini_string(L"s", std::wstring(L"k\0x", 3), L"1", file));
    EXPECT_EQ(fs_test::read_file(dir.p("a.ini")), content);

    // An ANSI file cannot hold every character: refused rather than written as "?".
    std::string ansi =
        "[s]\r\nname=M\xFC"
        "ller\r\n";
    fs_test::write_file(dir.p("ansi.ini"), ansi);
    EXPECT_FALSE(write_ini_string(L"s", L"name", L"\u0158ehoř", dir.w("ansi.ini")));
    EXPECT_EQ(fs_test::read_file(dir.p("ansi.ini")), ansi);
    ASSERT_TRUE(write_ini_string(L"s", L"other", L"\u00E9t\u00E9", dir.w("ansi.ini")));
    EXPECT_EQ(fs_test::read_file(dir.p("ansi.ini")), ansi + "other=\xE9t\xE9\r\n");
}

}  // namespace
