// The bearing finder's provider after the program's installation: the program's database
// file, loaded on first use, renewed after an import into it.

#include "shell/bearing_database_view.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"
#include "system/app_paths.h"
#include "system/bearing_database.h"

namespace {

namespace fs = std::filesystem;

TEST(BearingDatabaseView, FinderReadsTheProgramsDatabase) {
    test::TempDir dir;
    fs::create_directories(dir / "prog/bin");
    init_app_paths(dir.Wide("work"), dir.Wide("prog/bin/vantri"));
    fs::create_directories(dir / "work/data/Dtb");
    BearingDatabase db;
    for (const wchar_t* name : {L"beta", L"Alpha"}) {
        r6600::BearingDefinition b;
        b.SetName(name);
        db.Add(b);
    }
    ASSERT_TRUE(db.Save(dir.Wide("source.kt7")));
    // The import also drops a copy that an earlier test may have loaded.
    ASSERT_TRUE(BearingDatabase().Import(dir.Wide("source.kt7"), app_paths().bearing_db_file));

    install_bearing_database_view();
    widgets::BearingDatabaseProvider provider = widgets::set_bearing_database_provider({});
    ASSERT_TRUE(provider);
    widgets::BearingDatabaseView* view = provider();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ErrorCode(), 0);
    ASSERT_EQ(view->Count(), 2u);
    EXPECT_EQ(view->At(0).GetName(), L"Alpha");
    EXPECT_EQ(view->FindByName(L"BETA"), &view->At(1));

    // A renewal of the file is what the finder reads next.
    BearingDatabase one;
    one.Add(db.At(0));
    ASSERT_TRUE(one.Save(dir.Wide("one.kt7")));
    ASSERT_TRUE(BearingDatabase().Import(dir.Wide("one.kt7"), app_paths().bearing_db_file));
    ASSERT_EQ(view->Count(), 1u);
    EXPECT_EQ(view->At(0).GetName(), L"beta");
}

}  // namespace
