// The user skin taken from the instrument disc: the first "SKIN*" directory in
// case-insensitive order replaces "Bmp" whole, and a copy that fails anywhere keeps both
// the old skin and the disc's directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/disc_imports.h"
#include "support/kill_during_replace.h"
#include "support/test_support.h"
#include "widgets/dialog_support.h"
#include "widgets/msg_dlg.h"

namespace {

namespace fs = std::filesystem;

class SkinImportTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        UseSoftKeys();
        fs::create_directories(Data() / "Bmp");
        test::write_bytes(Data() / "Bmp/skin.cfg", "old");
        test::write_bytes(Data() / "Bmp/only_old.png", "o");
        for (const char* name : {"SKIN2", "Skin1"}) {
            fs::create_directories(Disc() / name / "icons");
            test::write_bytes(Disc() / name / "skin.cfg", name);
            test::write_bytes(Disc() / name / "icons/a.png", std::string(name) + "-icon");
        }
    }
    fs::path Disc() const { return dir_ / "disc"; }
    fs::path Data() const { return dir_ / "data"; }
    bool Import(const SkinFileCopy& copy = {}) {
        return import_skin_from_disc(dir_.Wide("disc"), dir_.Wide("data"), copy);
    }
    // Runs the import, answering the one box it must show; its title and message.
    std::pair<std::wstring, std::wstring> ImportFailing(const SkinFileCopy& copy = {}) {
        std::pair<std::wstring, std::wstring> shown;
        Script([&] {
            if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
                shown = {box->Title(), box->Message()};
                harness_.Key(ui::VK_RETURN);
            }
        });
        EXPECT_FALSE(Import(copy));
        return shown;
    }
    void ExpectNothingChanged() {
        EXPECT_EQ(test::read_bytes(Data() / "Bmp/skin.cfg"), "old");
        EXPECT_TRUE(fs::exists(Data() / "Bmp/only_old.png"));
        EXPECT_EQ(test::read_bytes(Disc() / "Skin1/icons/a.png"), "Skin1-icon");
        EXPECT_FALSE(fs::exists(Data() / "Bmp.new")) << "no half copy left";
    }
};

TEST_F(SkinImportTest, FirstSkinInCaseInsensitiveOrderReplacesBmpAndLeavesTheDisc) {
    EXPECT_TRUE(Import());
    EXPECT_EQ(test::read_bytes(Data() / "Bmp/skin.cfg"), "Skin1");
    EXPECT_EQ(test::read_bytes(Data() / "Bmp/icons/a.png"), "Skin1-icon");
    EXPECT_FALSE(fs::exists(Data() / "Bmp/only_old.png")) << "the old skin goes whole";
    EXPECT_FALSE(fs::exists(Disc() / "Skin1"));
    EXPECT_TRUE(fs::exists(Disc() / "SKIN2/skin.cfg")) << "the other waits for the next start";
    EXPECT_FALSE(fs::exists(Data() / "Bmp.new"));
    EXPECT_FALSE(fs::exists(Data() / "Bmp.old"));

    // The next start takes the other one.
    EXPECT_TRUE(Import());
    EXPECT_EQ(test::read_bytes(Data() / "Bmp/skin.cfg"), "SKIN2");
    EXPECT_FALSE(Import()) << "nothing left to take";
}

TEST_F(SkinImportTest, FailedCopyKeepsTheOldSkinAndTheDiscDirectory) {
    // A file that cannot be copied (the suite runs as root: a seam, not file modes).
    const auto [title, message] =
        ImportFailing([](const std::wstring& source, const std::wstring& target) {
            if (source.ends_with(L"/icons/a.png"))
                return r6600::Ret(24);
            fs::copy_file(fs::path(source), fs::path(target));
            return r6600::NoError;
        });
    EXPECT_EQ(title, L"Error");
    EXPECT_EQ(message.rfind(L"Could not copy file\n" + dir_.Wide("disc") + L"/Skin1/icons/a.png", 0),
              0u);
    ExpectNothingChanged();

    // A link in the disc's skin is not taken.
    fs::create_symlink("/etc", Disc() / "Skin1/icons/outside");
    const auto [linkTitle, linkMessage] = ImportFailing();
    EXPECT_EQ(linkTitle, L"Error");
    EXPECT_NE(linkMessage.find(L"outside"), std::wstring::npos);
    ExpectNothingChanged();
}

TEST_F(SkinImportTest, WithoutADiscOrASkinDirectoryNothingHappens) {
    EXPECT_FALSE(import_skin_from_disc(L"", dir_.Wide("data")));
    fs::remove_all(Disc());
    fs::create_directories(Disc() / "other");
    EXPECT_FALSE(Import());
    EXPECT_EQ(test::read_bytes(Data() / "Bmp/skin.cfg"), "old");
}

}  // namespace

namespace {

// The single-file and the multi-file imports: what arrives, what leaves the disc and the
// "Import OK" box that names it.
class DiscFilesTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        UseSoftKeys();
        fs::create_directories(Disc());
    }
    fs::path Disc() const { return dir_ / "disc"; }
    fs::path Target() const { return dir_ / "target"; }
    // Answers the expected number of boxes the body shows; their titles and messages (a
    // list's lines joined by newlines).
    std::vector<std::pair<std::wstring, std::wstring>> Boxes(const std::function<void()>& body,
                                                             int expected) {
        std::vector<std::pair<std::wstring, std::wstring>> boxes;
        for (int i = 0; i < expected; ++i) {
            Script([&] {
                if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
                    boxes.emplace_back(box->Title(), box->Message());
                    harness_.Key(ui::VK_RETURN);
                }
            });
        }
        body();
        EXPECT_EQ(harness_.PendingScripts(), 0u) << "fewer boxes than expected";
        return boxes;
    }
};

TEST_F(DiscFilesTest, ColourSchemesArriveWholeLeaveTheDiscAndShowInOneBox) {
    const std::string blue = std::string("\x00\x01\xff\r\n", 5) + "blue";
    test::write_bytes(Disc() / "b.col", blue);
    test::write_bytes(dir_ / "b.orig", blue);
    test::write_bytes(Disc() / "A.COL", "red");
    test::write_bytes(Disc() / "notes.txt", "stays");
    int count = 0;
    const auto boxes = Boxes([&] {
        count = import_from_disc(dir_.Wide("disc"), L".col", dir_.Wide("target"), true, false);
    }, 1);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], (std::pair<std::wstring, std::wstring>{L"Import OK", L"A.COL\nb.col"}));
    EXPECT_EQ(test::run_command("cmp " + (dir_ / "b.orig").string() + " " +
                                (Target() / "b.col").string())
                  .status,
              0);
    EXPECT_EQ(test::read_bytes(Target() / "A.COL"), "red");
    EXPECT_FALSE(fs::exists(Disc() / "b.col"));
    EXPECT_FALSE(fs::exists(Disc() / "A.COL"));
    EXPECT_TRUE(fs::exists(Disc() / "notes.txt"));
}

TEST_F(DiscFilesTest, LinksFailAndStayWhileTheOtherFilesAreTaken) {
    test::write_bytes(dir_ / "secret.col", "outside");
    fs::create_symlink(dir_ / "secret.col", Disc() / "a.col");
    test::write_bytes(Disc() / "b.col", "b");
    int count = 0;
    const auto boxes = Boxes([&] {
        count = import_from_disc(dir_.Wide("disc"), L".col", dir_.Wide("target"), true, false);
    }, 2);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].first, L"Error while importing file a.col");
    EXPECT_EQ(boxes[1], (std::pair<std::wstring, std::wstring>{L"Import OK", L"b.col"}));
    EXPECT_FALSE(fs::exists(Target() / "a.col"));
    EXPECT_TRUE(fs::is_symlink(Disc() / "a.col")) << "a failed file stays on the disc";
}

TEST_F(DiscFilesTest, EmptyFileDeletesTheProgramsCopyAndItself) {
    fs::create_directories(Target());
    test::write_bytes(Target() / "sensors.json", "{\"old\": 1}");
    test::write_bytes(Disc() / "sensors.json", "");
    const auto boxes = Boxes([&] {
        import_file_from_disc(dir_.Wide("disc"), L"sensors.json", dir_.Wide("target"), true);
    }, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], (std::pair<std::wstring, std::wstring>{L"Import OK", L"sensors.json"}));
    EXPECT_FALSE(fs::exists(Target() / "sensors.json"));
    EXPECT_FALSE(fs::exists(Disc() / "sensors.json"));

    // A file with content replaces the copy; a missing one asks nothing.
    test::write_bytes(Disc() / "sensors.json", "{\"new\": 2}");
    Boxes([&] {
        import_file_from_disc(dir_.Wide("disc"), L"sensors.json", dir_.Wide("target"), true);
        import_file_from_disc(dir_.Wide("disc"), L"icons.json", dir_.Wide("target"), true);
    }, 1);
    EXPECT_EQ(test::read_bytes(Target() / "sensors.json"), "{\"new\": 2}");
    EXPECT_FALSE(fs::exists(Disc() / "sensors.json"));
}

// An import killed between its renames left the program's copy as ".bck" only; the disc's
// request to delete it then deletes that copy, which no later start brings back.
TEST_F(DiscFilesTest, DeletionAfterAnImportKilledBetweenTheRenamesLeavesNoCopy) {
    fs::create_directories(Target());
    test::write_bytes(Target() / "sensors.json", "{\"old\": 1}");
    test::write_bytes(dir_ / "fresh.json", "{\"new\": 2}");
    ASSERT_TRUE(test::kill_between_renames(dir_ / "fresh.json", Target() / "sensors.json"));
    ASSERT_TRUE(fs::exists(Target() / "sensors.json.bck"));
    test::write_bytes(Disc() / "sensors.json", "");
    Boxes([&] {
        import_file_from_disc(dir_.Wide("disc"), L"sensors.json", dir_.Wide("target"), true);
    }, 1);
    for (const char* name : {"sensors.json", "sensors.json.bck", "sensors.json.tmp"})
        EXPECT_FALSE(fs::exists(Target() / name)) << name;
}

// An import of colour schemes killed between the renames of "a.col": the next import brings
// the old file back whether the disc holds other schemes or none at all.
TEST_F(DiscFilesTest, SchemeReplacedWhenKilledComesBackAtTheNextImportWithoutItOnTheDisc) {
    for (const bool otherOnDisc : {true, false}) {
        SCOPED_TRACE(otherOnDisc);
        fs::remove_all(Target());
        fs::create_directories(Target());
        test::write_bytes(Target() / "a.col", "old");
        test::write_bytes(dir_ / "fresh.col", "new");
        ASSERT_TRUE(test::kill_between_renames(dir_ / "fresh.col", Target() / "a.col"));
        ASSERT_FALSE(fs::exists(Target() / "a.col"));
        ASSERT_TRUE(fs::exists(Target() / "a.col.bck"));
        if (otherOnDisc)
            test::write_bytes(Disc() / "b.col", "b");
        Boxes([&] {
            import_from_disc(dir_.Wide("disc"), L".col", dir_.Wide("target"), true, false);
        }, otherOnDisc ? 1 : 0);
        EXPECT_EQ(test::read_bytes(Target() / "a.col"), "old");
        EXPECT_FALSE(fs::exists(Target() / "a.col.bck"));
        EXPECT_FALSE(fs::exists(Target() / "a.col.tmp"));
        EXPECT_EQ(fs::exists(Target() / "b.col"), otherOnDisc);
    }
}

TEST_F(DiscFilesTest, FailedSingleCopyIsShownAndTheDiscFileStays) {
    fs::create_directories(Target() / "calibration.txt");  // a directory where the file goes
    test::write_bytes(Disc() / "calibration.txt", "cal");
    const auto boxes = Boxes([&] {
        import_file_from_disc(dir_.Wide("disc"), L"calibration.txt", dir_.Wide("target"), true);
    }, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, L"Error");
    EXPECT_EQ(boxes[0].second, L"Could not copy file\n" + dir_.Wide("disc/calibration.txt") +
                                   L"\nto\n" + dir_.Wide("target/calibration.txt"));
    EXPECT_EQ(test::read_bytes(Disc() / "calibration.txt"), "cal");
}

}  // namespace
