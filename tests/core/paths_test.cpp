/*
 * Pins how paths and names are joined, split, checked and numbered. The joining, splitting and
 * name checks work on text alone, while unique_name, has_suffix and exists_in are tested against
 * real files in a temporary folder. The data tree names at the end use the same joining functions,
 * so a change to the handling of slashes shows up there too.
 */
#include <fmt/printf.h>
#include <fmt/xchar.h>
#include <gtest/gtest.h>

#include <string>

#include "core/data_tree_names.h"
#include "core/filesystem.h"
#include "core/fs_test_util.h"
#include "core/paths.h"

namespace {

using fs_test::TempDir;
using fs_test::write_file;

// Empty parts at the front or in the middle vanish together with their slash, so "x", "", "z"
// gives "x/z". An empty last part still leaves its slash: "x", "y", "" gives "x/y/".
TEST(Paths, JoinAndSplitUseSlashOnly) {
    EXPECT_EQ(r6600::path_join(L"", L"a"), L"a");
    EXPECT_EQ(r6600::path_join(L"/d", L"a"), L"/d/a");
    EXPECT_EQ(r6600::path_join3(L"x", L"", L"z"), L"x/z");
    EXPECT_EQ(r6600::path_join3(L"x", L"y", L""), L"x/y/");
    EXPECT_EQ(r6600::path_join4(L"", L"b", L"", L"d"), L"b/d");
    std::wstring p = L"/root";
    r6600::path_append(p, L"a", L"b");
    EXPECT_EQ(p, L"/root/a/b");
    // The old content must be replaced, not extended, as callers may reuse one string for many
    // joins.
    std::wstring into = L"old";
    r6600::path_join_into(L"dir", L"n", into);
    EXPECT_EQ(into, L"dir/n");

    // Only the last extension goes, and a dot in a folder's name does not count as one.
    EXPECT_EQ(r6600::base_name(L"/data/file.tar.gz"), L"file.tar");
    EXPECT_EQ(r6600::base_name(L"/data/file"), L"file");
    EXPECT_EQ(r6600::base_name(L"/da.ta/file"), L"file");
    EXPECT_EQ(r6600::parent_path(L"/data/file"), L"/data");
    EXPECT_EQ(r6600::parent_path(L"file"), L"");
    EXPECT_EQ(r6600::file_name(L"/data/file"), L"file");
    // A backslash is part of a name: a listed "..\..\x" never climbs out of its folder.
    EXPECT_EQ(r6600::file_name(L"/data/..\\..\\x"), L"..\\..\\x");
    EXPECT_EQ(r6600::parent_path(L"/data/..\\..\\x"), L"/data");

    EXPECT_EQ(r6600::recorder_dir_path(L"/data"), L"/data/KT7recorder");
    // With an empty root the result is a relative path without a leading slash.
    EXPECT_EQ(r6600::analyser_dir_path(L""), L"KT7analyser");
    EXPECT_EQ(r6600::balancer_dir_path(L"/data"), L"/data/KT7balancer");
    EXPECT_EQ(r6600::route_dir_path(L"/data"), L"/data/KT7route");
    EXPECT_EQ(r6600::runup_dir_path(L"/data"), L"/data/KT7runup");
}

// Applying the suffix twice changes nothing, so a copy of a copy does not grow to "_copy_copy".
// The cut is at the first suffix found, even in the middle: "a_copy_b" loses its "_b".
TEST(Paths, CopyNameCutsAfterTheFirstSuffix) {
    EXPECT_EQ(r6600::copy_name(L"report"), L"report_copy");
    EXPECT_EQ(r6600::copy_name(L"report_copy"), L"report_copy");
    EXPECT_EQ(r6600::copy_name(L"a_copy_b"), L"a_copy");
    EXPECT_EQ(r6600::with_suffix(L"x.err.old", L".err"), L"x.err");
}

TEST(Paths, NameChecks) {
    struct Case {
        const wchar_t* name;
        bool valid_name;
        bool valid_file_name;
    };
    // The two checks differ in one row only: a dot inside is allowed for a file name but not for a
    // plain name. A dot as the first character, even after blanks, fails both.
    const Case cases[] = {
        {L"a.b", false, true},   {L"   ", false, false},  {L"a b", true, true},
        {L".a", false, false},   {L" .a", false, false},  {L"", false, false},
        {L"a/b", false, false},  {L"a\\b", false, false}, {L"a:b", false, false},
        {L"a\"b", false, false}, {L"a|b", false, false},  {L"a?", false, false},
        {L"a*", false, false},   {L"<a>", false, false},  {L"Motor 1", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r6600::is_valid_name(c.name), c.valid_name) << c.name;
        EXPECT_EQ(r6600::is_valid_file_name(c.name), c.valid_file_name) << c.name;
    }
    EXPECT_TRUE(r6600::is_blank(L"", 0));
    // Leading blanks are skipped before the comparison, which is why a text of blanks alone does
    // not start with a blank.
    EXPECT_TRUE(r6600::starts_with_char(L"  x", 3, L'x'));
    EXPECT_FALSE(r6600::starts_with_char(L"  ", 2, L' '));
}

TEST(Paths, UniqueNameTakesTheFirstFreeNumberWhateverTheBaseLength) {
    TempDir t;
    write_file(t.p("Item01"), "");
    write_file(t.p("Item02"), "");
    // 01 and 02 are taken, so 03 is the first free number. The result carries the folder, except
    // when that is empty.
    EXPECT_EQ(r6600::unique_name(t.w(), L"Item"), t.w("Item03"));
    EXPECT_EQ(r6600::unique_name(L"", L"Item"), L"Item01");

    // A base too long for any name: candidates stay distinct, and the first is returned
    // (it cannot exist, so its creation fails there).
    const std::wstring base(300, L'n');
    EXPECT_EQ(r6600::unique_name(t.w(), base), t.w() + L"/" + base + L"01");
    // A base just short enough: the taken candidates are passed over.
    const std::string base250(250, 'm');
    // 250 characters and two digits make 252, within the usual limit of 255 bytes for a file name,
    // so these files can really be created and 04 is the first free one.
    for (int i = 1; i <= 3; ++i)
        write_file(t.p(base250 + fmt::format("{:02d}", i)), "");
    EXPECT_EQ(r6600::unique_name(t.w(), std::wstring(250, L'm')),
              t.w() + L"/" + std::wstring(250, L'm') + L"04");
}

// False therefore means that the path exists and lacks the suffix. Code that needs to know whether
// the file is there has to ask separately, for instance with exists_in.
TEST(Paths, HasSuffixIsTrueForAMissingPath) {
    TempDir t;
    write_file(t.p("x.err"), "");
    write_file(t.p("x"), "");
    EXPECT_TRUE(r6600::has_suffix(t.w("x.err"), L".err"));
    EXPECT_FALSE(r6600::has_suffix(t.w("x"), L".err"));
    EXPECT_TRUE(r6600::has_suffix(t.w("missing"), L".err"));
    EXPECT_TRUE(r6600::exists_in(t.w(), L"x"));
    EXPECT_FALSE(r6600::exists_in(t.w(), L"y"));
}

// The five digits are a minimum width: 7 is padded to 00007, while 123456 keeps all six. Sorting
// such names as text thus matches the number order only up to 99999.
TEST(DataTreeNames, NumberedNamesWidenAboveFiveDigits) {
    EXPECT_EQ(fmt::sprintf(r6600::kDataFileFormat, 7), L"Data_00007.bin");
    EXPECT_EQ(fmt::sprintf(r6600::kDataFileFormat, 123456), L"Data_123456.bin");
    EXPECT_EQ(fmt::sprintf(r6600::kNoticesFileFormat, 42), L"Notices_00042.txt");
    EXPECT_EQ(
        r6600::path_join3(r6600::recorder_dir_path(L"/data"), L"rec1", r6600::kRecorderNoticesFile),
        L"/data/KT7recorder/rec1/notices.txt");
    EXPECT_EQ(std::wstring(r6600::kDiscLabelPrefixSource), L"KT9_DISC");
}

}  // namespace
