// The user skin taken from the instrument disc: the first "SKIN*" directory in
// case-insensitive order replaces "Bmp" whole, and a copy that fails anywhere keeps both
// the old skin and the disc's directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/skin_import.h"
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
