// The copy task with a stand-in owner window that answers its questions from a script.

#include "tools/fs_task_copy.h"

#include <gtest/gtest.h>

#include "job_owner.h"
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

}  // namespace
