// The copy task with a stand-in owner window that answers its questions from a script.

#include "tools/fs_task_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "job_owner.h"
#include "platform/disk_space.h"
#include "texts/interface_error_texts.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

using tools_test::Owner;

TEST(FsTaskCopy, ExistingTargetIsRenamedSkippedOrOverwritten) {
    test::TempDir dir;
    test::write_bytes(dir / "a", "aaa");
    test::write_bytes(dir / "b", "bbb");
    test::write_bytes(dir / "taken", "old");
    fstask::Copy job(false, false, false,
                     {{dir.Wide("missing"), dir.Wide("m")},
                      {dir.Wide("a"), dir.Wide("taken")},
                      {dir.Wide("b"), dir.Wide("taken")}});
    ASSERT_TRUE(job.HasItems());
    Owner owner;
    // a: renamed to a name that is taken too, then to a free one; b: skipped.
    const auto asked = owner.Run(job, {{fstask::kAnswerRename, L"taken"},
                                       {fstask::kAnswerRename, L"free"},
                                       {fstask::kAnswerSkip, L""}});
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].text, L"taken exists");
    EXPECT_EQ(asked[0].style, 0x3801u);
    EXPECT_EQ(test::read_bytes(dir / "free"), "aaa");
    EXPECT_EQ(test::read_bytes(dir / "taken"), "old");
    EXPECT_FALSE(fs::exists(dir / "m"));
    int64_t position = 0, total = 0;
    job.GetProgress(position, total);
    EXPECT_EQ(total, 6);  // the missing source adds nothing
    EXPECT_EQ(position, 6);

    // Overwrite wins over skip, without a question.
    fstask::Copy overwrite(false, true, true, {{dir.Wide("b"), dir.Wide("taken")}});
    EXPECT_TRUE(owner.Run(overwrite, {}).empty());
    EXPECT_EQ(test::read_bytes(dir / "taken"), "bbb");
}

TEST(FsTaskCopy, CancelStopsBeforeTheNextItem) {
    test::TempDir dir;
    test::write_bytes(dir / "a", "aaa");
    test::write_bytes(dir / "b", "bbb");
    fstask::Copy job(false, false, false,
                     {{dir.Wide("a"), dir.Wide("no/such/dir/a")}, {dir.Wide("b"), dir.Wide("b2")}});
    Owner owner;
    const auto asked = owner.Run(job, {{fstask::kAnswerCancel, L""}});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text.rfind(L"Cannot copy item (a)\n", 0), 0u);
    EXPECT_EQ(asked[0].style, 0x801u);
    EXPECT_FALSE(fs::exists(dir / "b2"));
}

// Stops every item right after the checks, with code 5: the question then tells whether the
// checks passed (5) or refused the item (23), without copying gigabytes.
class StopAfterChecks : public fstask::Copy {
  public:
    using fstask::Copy::Copy;

  protected:
    void BeforeCopy(const std::wstring&, const std::wstring&) override { Raise(r6600::BadArg); }
};

TEST(FsTaskCopy, SizeLimitAndFreeSpaceBoundaries) {
    test::TempDir dir;
    fs::create_directories(dir / "out");
    // Sparse files: their size counts, not their blocks.
    test::write_bytes(dir / "small", std::string(1000, 's'));
    test::write_bytes(dir / "limit", "");
    fs::resize_file(dir / "limit", 3999999999ULL);
    test::write_bytes(dir / "over", "");
    fs::resize_file(dir / "over", 4000000000ULL);
    platform::FixedDiskSpace space;
    platform::ScopedDiskSpaceSource scoped(space);
    struct Case {
        const char* source;
        uint64_t free;
        int code;  // of the question
    };
    const uint64_t plenty = uint64_t{1} << 50;
    const Case cases[] = {
        {"limit", plenty, r6600::BadArg},  // 3,999,999,999 bytes pass the limit
        {"over", plenty, r6600::NoSpace},  // one byte more does not
        // Free space must exceed the size plus 100,000,000 bytes.
        {"small", 1000 + 100000000, r6600::NoSpace},
        {"small", 1000 + 100000001, r6600::BadArg},
    };
    Owner owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " " << c.free);
        space.Set(c.free, c.free * 2);
        StopAfterChecks job(true, false, false,
                            {{dir.Wide(c.source), dir.Wide(std::string("out/") + c.source)}});
        const auto asked = owner.Run(job, {{fstask::kAnswerSkip, L""}});
        ASSERT_EQ(asked.size(), 1u);
        const std::wstring name(c.source, c.source + std::strlen(c.source));
        EXPECT_EQ(asked[0].text, L"Cannot copy item (" + name + L")\n" + fs_error_text(c.code));
    }
}

// A copy whose own step fails unexpectedly.
class Throwing : public fstask::Copy {
  public:
    using fstask::Copy::Copy;

  protected:
    void BeforeCopy(const std::wstring& source, const std::wstring&) override {
        if (source.ends_with(L"a"))
            throw std::runtime_error("unexpected");
    }
};

TEST(FsTaskCopy, AnUnexpectedFailureIsShownAndTheCopyGoesOn) {
    test::TempDir dir;
    test::write_bytes(dir / "a", "a");
    test::write_bytes(dir / "b", "b");
    Throwing job(false, false, false, {{dir.Wide("a"), dir.Wide("a2")}, {dir.Wide("b"), dir.Wide("b2")}});
    Owner owner;
    const auto asked = owner.Run(job, {{fstask::kAnswerCancel, L""}});  // answer not used
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, L"Cannot copy item (a2)\n" + fs_error_text(13));
    EXPECT_EQ(test::read_bytes(dir / "b2"), "b");
}

TEST(FsTaskCopy, ARenameToAnythingButAPlainNameCancels) {
    test::TempDir dir;
    fs::create_directories(dir / "sub");
    test::write_bytes(dir / "a", "a");
    test::write_bytes(dir / "b", "b");
    test::write_bytes(dir / "sub" / "taken", "old");
    fstask::Copy job(false, false, false,
                     {{dir.Wide("a"), dir.Wide("sub/taken")}, {dir.Wide("b"), dir.Wide("sub/b")}});
    Owner owner;
    const auto asked = owner.Run(job, {{fstask::kAnswerRename, L"../escaped"}});
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(fs::exists(dir / "escaped"));
    EXPECT_FALSE(fs::exists(dir / "sub" / "b"));  // cancelled before the next item
}

}  // namespace
