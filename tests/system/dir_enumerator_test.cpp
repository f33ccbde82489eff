#include "system/dir_enumerator.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_files.h"

namespace {

using test::TempDir;
namespace fs = std::filesystem;

// "name" for a file, "name/" for a directory.
std::vector<std::wstring> names(DirEnumerator& e) {
    std::vector<std::wstring> out;
    for (; e.IsValid(); e.Next())
        out.push_back(e.Name() + (e.IsDirectory() ? L"/" : L""));
    return out;
}

class DirEnumeratorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::write_bytes(dir_ / "b.txt", "12345");
        test::write_bytes(dir_ / "A.TXT", "");
        test::write_bytes(dir_ / "_c.txt", "1");
        test::write_bytes(dir_ / "d.dat", "12");
        test::write_bytes(dir_ / "...", "");
        test::write_bytes(dir_ / "a.txt", "");
        fs::create_directory(dir_ / "Sub.txt");
        // A link to a directory is not a directory of the tree.
        fs::create_directory_symlink(dir_ / "Sub.txt", dir_ / "link.txt");
    }
    std::wstring Dir() const { return dir_.path().wstring(); }
    TempDir dir_;
};

TEST_F(DirEnumeratorTest, ListsMatchesInCaseInsensitiveOrder) {
    DirEnumerator txt(Dir(), L"*.TXT");
    // "_" folds below the letters; names that fold equal keep an exact order.
    EXPECT_EQ(names(txt), (std::vector<std::wstring>{L"_c.txt", L"A.TXT", L"a.txt", L"b.txt",
                                                     L"link.txt", L"Sub.txt/"}));

    DirEnumerator all(Dir(), L"*");
    EXPECT_EQ(names(all),
              (std::vector<std::wstring>{L"...", L"_c.txt", L"A.TXT", L"a.txt", L"b.txt", L"d.dat",
                                         L"link.txt", L"Sub.txt/"}));

    DirEnumerator one(Dir(), L"?.txt");
    EXPECT_EQ(names(one), (std::vector<std::wstring>{L"A.TXT", L"a.txt", L"b.txt"}));
}

TEST_F(DirEnumeratorTest, GivesSizeAndPath) {
    DirEnumerator e(Dir() + L"/", L"b*");
    ASSERT_TRUE(e.IsValid());
    EXPECT_EQ(e.Size(), 5u);
    EXPECT_EQ(e.Path(), Dir() + L"/b.txt");
    e.Next();
    EXPECT_FALSE(e.IsValid());

    DirEnumerator d(Dir(), L"d.dat");
    ASSERT_TRUE(d.IsValid());
    EXPECT_EQ(d.Size(), 2u);
    EXPECT_EQ(d.Path(), Dir() + L"/d.dat");
    d.Close();
    EXPECT_FALSE(d.IsValid());
}

TEST_F(DirEnumeratorTest, SearchPathFormLeavesNothingOut) {
    DirEnumerator e(Dir() + L"/.*");
    EXPECT_EQ(names(e), (std::vector<std::wstring>{L"./", L"../", L"..."}));
    DirEnumerator f(Dir() + L"/d.*");
    ASSERT_TRUE(f.IsValid());
    EXPECT_EQ(f.Path(), L"d.dat");  // no directory is kept
}

TEST_F(DirEnumeratorTest, MissingDirectoryIsNotValid) {
    DirEnumerator e(Dir() + L"/missing", L"*");
    EXPECT_FALSE(e.IsValid());
    DirEnumerator none(Dir(), L"*.none");
    EXPECT_FALSE(none.IsValid());
}

}  // namespace
