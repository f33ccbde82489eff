// The lists every screen can open and the shortcuts: settings profiles (new names, loading,
// deleting), the signal-source list and its choices, the update list, the user shortcuts and
// the language toggle, with the real dialogs answered from scripts in a scratch work
// directory.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "platform/ui/virtual_keys.h"
#include "screen_support.h"
#include "shell/screen_lists.h"
#include "shell/shortcut_editor.h"
#include "system/app_paths.h"
#include "system/config.h"
#include "system/flash_transfer.h"
#include "system/settings_store.h"
#include "texts/interface_error_texts.h"
#include "texts/text_registry.h"
#include "widgets/dialog_support.h"
#include "widgets/list_box.h"
#include "widgets/msg_dlg.h"
#include "widgets/select_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace {

namespace fs = std::filesystem;

// Counts what a list choice tells the screen.
class ListScreen : public test::StubScreen {
  public:
    int sourceChanges = 0;
    int settingsChanges = 0;
    // RunToolFunction asks these two permissions before it opens a list, so a test can withdraw an
    // offer by clearing a flag.
    bool canChooseSource = true;
    bool canUpdate = true;
    void OnRecordSourceChanged() override { ++sourceChanges; }
    void OnSettingsChanged() override { ++settingsChanges; }
    bool CanChooseSignalSource() override { return canChooseSource; }
    bool CanUpdateSoftware() override { return canUpdate; }
};

// Update files of a directory of its own.
class FakeTransfer : public FlashTransfer {
  public:
    std::wstring directory;
    // Handed out in exactly this order, which lets a test see that the sorting is done by the
    // screen.
    std::vector<std::wstring> names;
    void ImportFromFlash(const std::wstring&, const std::wstring&) override {}
    r6600::Ret CopyToFlashWithProgress(const std::wstring&, const std::wstring&,
                                       const std::vector<std::wstring>&) override {
        return r6600::NoError;
    }
    void PrepareFlashDirectory(const std::wstring&, const std::wstring&) override {}
    std::wstring UpdateDirectory() override { return directory; }
    void ListUpdateFiles(std::vector<std::wstring>& out) override { out = names; }
};

// Every test works on a fresh screen with one module. Dialogs are modal, so their answers are
// queued with Script before the call that opens them; that call returns only after the queued
// answer has closed the dialog.
class ScreenListsTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        UseSoftKeys();
        Modules(1);
        // The pending command is global. One left by an earlier test would make the checks for an
        // empty command fail.
        pending_update_command().clear();
        screen_ = std::make_unique<ListScreen>();
        ASSERT_TRUE(screen_->CreateScreen(&recMain_));
        harness_.RunUntilIdle();
    }
    void TearDown() override {
        // The screen goes first, while the transfer, the editor and the modules it may use are
        // still in place.
        screen_.reset();
        set_record_playlist(nullptr);
        // Tests register an editor that captures their local variables and a transfer that lives
        // on their stack. Both globals must let go of them before the next test.
        set_shortcut_editor(nullptr);
        set_flash_transfer(previousTransfer_);
        pending_update_command().clear();
        instrument().CloseRecordSources();
        Modules(1);
        test::DialogTest::TearDown();
    }
    void Modules(uint32_t n) {
        // The count goes through zero before it becomes n, so a test does not merely grow or
        // shrink the set of modules left by the one before.
        instrument().InitCnt(1, 0);
        instrument().InitCnt(1, n);
    }
    fs::path Data() const { return dir_ / "work/data"; }
    fs::path Profiles() const { return Data() / "Profiles"; }

    // The next box is answered with the flag; its title and message are noted.
    void AnswerBox(uint32_t answer = widgets::kMsgOk) {
        Script([this, answer] {
            auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost());
            ASSERT_NE(box, nullptr);
            // Noted as "title|message". A box without a message leaves the bar at the end, as in
            // "Settings saved|".
            boxes.push_back(box->Title() + L"|" + box->Message());
            // The value given here becomes the result of the modal call, so the screen sees it as
            // the button that was pressed.
            box->EndModalLoop(int(answer));
        });
    }
    // The next text entry gets the text and Enter (or Esc without a text); its title and
    // initial text are noted.
    void Type(std::optional<std::wstring> text) {
        Script([this, text] {
            auto* entry = dynamic_cast<widgets::CTextEditDlg*>(Innermost());
            ASSERT_NE(entry, nullptr);
            // Read before the field is changed, so the note holds the text the dialog offered and
            // not the answer.
            entries.push_back(entry->Title() + L"|" + entry->GetText());
            if (text) {
                // Replaces the whole initial text; the answer is not appended to it. Enter then
                // goes through the normal key handling, including the dialog's own checks.
                entry->Field().SetWindowText(*text);
                harness_.Key(ui::VK_RETURN);
            } else {
                harness_.Key(ui::VK_ESCAPE);
            }
        });
    }
    // "text #id" of every row of the list.
    static std::vector<std::wstring> Rows(const MyListBox* list) {
        std::vector<std::wstring> rows;
        // A closed list gives no rows, so a comparison fails with a readable difference instead of
        // reading through null.
        if (list == nullptr)
            return rows;
        for (unsigned i = 0; i < list->Count(); ++i) {
            std::wstring text;
            list->GetTextInto(i, text);
            rows.push_back(text + L" #" + std::to_wstring(list->GetId(i)));
        }
        return rows;
    }
    // Unlike Rows, this needs an open list, since the pointer is used unchecked.
    static std::wstring Selected(const MyListBox* list) {
        return list->GetSelectedText() + L" #" + std::to_wstring(list->GetSelectedId());
    }
    // A value of the main settings file as the file holds it.
    std::wstring Stored(const std::wstring& section, const std::wstring& key) {
        Tools::Config file(app_paths().config_file);
        return file.GetValue(section, key, L"<none>");
    }
    // Page switches (to the launcher: both parameters 0) posted to the main window.
    int SwitchRequests() const {
        int n = 0;
        for (size_t i = 0; i < recMain_.appMessages.size(); ++i) {
            if (recMain_.appMessages[i] == Screen::kSwitchPageMessage) {
                // appMessages and appParams run in parallel, so entry i of one belongs to entry i
                // of the other. A test that clears one has to clear the other too.
                EXPECT_EQ(recMain_.appParams[i], (std::pair<uintptr_t, intptr_t>{0, 0}));
                ++n;
            }
        }
        return n;
    }
    // Gives 0 when no second list is open, which the tests use as the sign that a list has closed.
    int SecondListId() const {
        return screen_->SecondList() ? screen_->SecondList()->GetDlgCtrlID() : 0;
    }

    std::unique_ptr<ListScreen> screen_;
    // Both notes grow through the whole test. A test that wants to judge a later step alone clears
    // them first.
    std::vector<std::wstring> boxes;
    std::vector<std::wstring> entries;
    // Taken when the fixture is constructed, before a test can register its own transfer, so
    // TearDown can put the former one back.
    FlashTransfer* previousTransfer_ = flash_transfer();
};

// --- Profiles ------------------------------------------------------------------------------

TEST_F(ScreenListsTest, NewProfileNameIsAskedUntilValidAndNewThenSavedAndSelected) {
    ListScreen& s = *screen_;
    ASSERT_TRUE(settings_store().SaveToProfile(L"Old"));
    s.OpenProfileList();
    ASSERT_EQ(SecondListId(), Screen::kProfileListControlId);
    // The ids name the kind of row: 2 saves under a new name, 3 is the factory set and 4 is shared
    // by all named profiles. The id alone therefore does not tell which profile is meant; the
    // row's text does.
    EXPECT_EQ(Rows(s.SecondList()), (std::vector<std::wstring>{
                                         L"Save settings as new profile #2", L"Factory #3",
                                         L"Old #4"}));
    EXPECT_EQ(Selected(s.SecondList()), L"Factory #3") << "no current profile";

    // The answers are used in order. "A/B" is refused as a wrong name and "Old" because it exists,
    // each with a box followed by a new entry; "Pump  " is accepted without its trailing spaces,
    // as the file Pump.cfg below shows.
    Type(L"A/B");
    AnswerBox();
    Type(L"Old");
    AnswerBox();
    Type(L"Pump  ");
    AnswerBox();
    // The arguments are the kind of event (1 chooses, 2 leaves), the list's control id, the row's
    // id, its index and its text. Here row 0 with id 2 was chosen.
    s.OnSecondListEvent(1, Screen::kProfileListControlId, 2, 0, L"Save settings as new profile");
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"Profile could not be created|Wrong name",
                                                L"Profile could not be created|Profile already exists",
                                                L"Settings saved|"}));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], L"Enter the profile name|");

    const fs::path pump = Profiles() / "Pump.cfg";
    ASSERT_TRUE(fs::is_regular_file(pump));
    // The byte order mark of little-endian UTF-16, by which the script below finds the encoding.
    EXPECT_EQ(test::read_bytes(pump).substr(0, 2), "\xFF\xFE");
    // The file is read by Python's own parser, so an error shared by the program's writer and
    // reader would still show. Keys keep their case through optionxform, and strict=False accepts
    // repeated sections or keys.
    const std::string parsed = test::run_python(
        "import sys, configparser\n"
        "cp = configparser.ConfigParser(delimiters=('=',), comment_prefixes=(),\n"
        "                               interpolation=None, strict=False)\n"
        "cp.optionxform = str\n"
        "cp.read_string(open(sys.argv[1], 'rb').read().decode('utf-16'))\n"
        "print(cp.get('globals', 'language'))\n",
        pump);
    EXPECT_EQ(parsed, "ENG");
    ASSERT_EQ(SecondListId(), Screen::kProfileListControlId) << "the list stays open";
    // The list was filled again after the save: the new profile is in it and selected.
    EXPECT_EQ(Selected(s.SecondList()), L"Pump #4");

    // Cancel gives no profile.
    Type(std::nullopt);
    // The empty name is how a caller learns that the entry was cancelled.
    EXPECT_EQ(s.AskNewProfileName(), L"");
}

TEST_F(ScreenListsTest, ProfileListedUnderAShortenedNameLoadsNothing) {
    ListScreen& s = *screen_;
    // The list shows a name only up to its first dot, so the profile "a.b" appears as "a".
    // Choosing that row looks for a profile "a", which does not exist.
    ASSERT_TRUE(settings_store().SaveToProfile(L"a.b"));
    // Has the ending of a profile but is a directory, so it must not appear as a row.
    fs::create_directories(Profiles() / "dir.cfg");
    s.OpenProfileList();
    EXPECT_EQ(Rows(s.SecondList()), (std::vector<std::wstring>{
                                         L"Save settings as new profile #2", L"Factory #3",
                                         L"a #4"}))
        << "a directory is no profile";
    // The exact bytes are kept, because a failed load must not even rewrite the settings file.
    const std::string before = test::read_bytes(Data() / "KT7.cfg");

    AnswerBox();
    s.OnSecondListEvent(1, Screen::kProfileListControlId, 4, 2, L"a");
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"Error|" + fs_error_text(11)}));
    // The failed load must not create the missing profile either.
    EXPECT_FALSE(fs::exists(Profiles() / "a.cfg"));
    EXPECT_EQ(test::read_bytes(Data() / "KT7.cfg"), before);
    EXPECT_EQ(SecondListId(), Screen::kProfileListControlId) << "the list stays open";
    EXPECT_EQ(s.settingsChanges, 0);

    // The factory settings load; the list closes.
    boxes.clear();
    AnswerBox();
    s.OnSecondListEvent(1, Screen::kProfileListControlId, 3, 1, L"Factory");
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"Settings loaded|"}));
    EXPECT_EQ(SecondListId(), 0);
    EXPECT_EQ(s.settingsChanges, 1);
}

TEST_F(ScreenListsTest, F3DeletesOnlyANamedProfileAndForgetsTheCurrentOne) {
    ListScreen& s = *screen_;
    ASSERT_TRUE(settings_store().SaveToProfile(L"P1"));
    ASSERT_TRUE(settings_store().SaveToProfile(L"P2"));
    // Makes P2 the current profile, which adds the row with id 1 at the top and selects P2 when
    // the list opens.
    settings_store().SetProfileName(L"P2");
    s.OpenProfileList();
    EXPECT_EQ(Rows(s.SecondList()),
              (std::vector<std::wstring>{L"Save settings to P2 #1", L"Save settings as new profile #2",
                                         L"Factory #3", L"P1 #4", L"P2 #4"}));
    EXPECT_EQ(Selected(s.SecondList()), L"P2 #4");

    // No answer is queued for this step, because F3 on a row that is not a named profile must open
    // no box. It still returns true: the key belongs to this list even when it does nothing.
    s.SecondList()->SelectById(3);
    EXPECT_TRUE(s.OnSecondListF3()) << "no question on Factory";
    EXPECT_EQ(s.SecondList()->Count(), 5u);

    // Selected by text, since P1 and P2 share the id 4 and an id could not tell them apart.
    s.SecondList()->SelectByText(L"P2");
    AnswerBox(widgets::kMsgYes);
    EXPECT_TRUE(s.OnSecondListF3());
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"Delete P2?|"}));
    EXPECT_FALSE(fs::exists(Profiles() / "P2.cfg"));
    EXPECT_TRUE(fs::exists(Profiles() / "P1.cfg"));
    // Deleting the current profile clears its name both in memory and in the settings file. The
    // row "Save settings to P2" goes with it, so five rows become three.
    EXPECT_EQ(settings_store().GetProfileName(), L"");
    EXPECT_EQ(Stored(L"PROFILE", L"name"), L"");
    EXPECT_EQ(Rows(s.SecondList()), (std::vector<std::wstring>{
                                         L"Save settings as new profile #2", L"Factory #3",
                                         L"P1 #4"}));
    // P2 was at index 4, which no longer exists among three rows, so the selection moves to index
    // 2.
    EXPECT_EQ(Selected(s.SecondList()), L"P1 #4") << "the last row once the list is shorter";

    // Another list's F3 is not the profiles'.
    s.OpenSignalSourceList();
    // The result false says that the key was not handled, which keeps F3 on the source list from
    // deleting a profile.
    EXPECT_FALSE(s.OnSecondListF3());
}

TEST_F(ScreenListsTest, SavingWritesTheCurrentProfileAndSaysWhetherTheFileIsWritten) {
    ListScreen& s = *screen_;
    ASSERT_TRUE(settings_store().SaveToProfile(L"P1"));
    settings_store().SetProfileName(L"P1");
    s.OpenProfileList();
    // Changed only in memory after the profile was saved, so finding DEU in the files proves that
    // this choice wrote them.
    instrument_globals().language = L"DEU";
    AnswerBox();
    s.OnSecondListEvent(1, Screen::kProfileListControlId, 1, 0, L"Save settings to P1");
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"Settings saved|"}));
    EXPECT_EQ(SecondListId(), 0);
    Tools::Config profile(dir_.Wide("work/data/Profiles/P1.cfg"));
    EXPECT_EQ(profile.GetValue(L"globals", L"language", L""), L"DEU");
    // Saving to a profile also writes the main settings file, not just the profile.
    EXPECT_EQ(Stored(L"globals", L"language"), L"DEU");

    boxes.clear();
    AnswerBox();
    EXPECT_TRUE(save_settings_now());
    settings_store().Init(L"", L"");  // no file to write
    AnswerBox();
    // The result follows the write: the user sees a box either way, but the caller gets false when
    // no file was written.
    EXPECT_FALSE(save_settings_now());
    EXPECT_EQ(boxes, (std::vector<std::wstring>{
                         L"Settings saved|", L"Profile could not be created|" + fs_error_text(24)}));
}

// --- Signal source ----------------------------------------------------------------------------

TEST_F(ScreenListsTest, SourceListShowsDirectoryEntriesByCodeUnitsAndSavesTheChoice) {
    ListScreen& s = *screen_;
    // One directory and one file, since both count as recordings to choose from.
    fs::create_directories(Data() / "demo/a");
    test::write_bytes(Data() / "demo/B.txt", "x");
    s.OpenSignalSourceList();
    ASSERT_EQ(SecondListId(), Screen::kRecordListControlId);
    // Upper case sorts before lower case by code unit: "B" is 0x42 and "a" is 0x61. An order by
    // language would put "a" first. "Live" stays on top with id 0.
    EXPECT_EQ(Rows(s.SecondList()),
              (std::vector<std::wstring>{L"Live #0", L"B.txt #2", L"a #2"}));
    EXPECT_EQ(Selected(s.SecondList()), L"Live #0");

    s.OnSecondListEvent(1, Screen::kRecordListControlId, 2, 1, L"B.txt");
    EXPECT_EQ(instrument().GetModule(0)->sourceType, InstrumentModule::kSourceDemo);
    // The choice reaches the settings file at once, under a section numbered by module from 0.
    EXPECT_EQ(Stored(L"SIGNAL SOURCE 0", L"type"), L"2");
    EXPECT_EQ(Stored(L"SIGNAL SOURCE 0", L"name"), L"B.txt");
    EXPECT_EQ(s.sourceChanges, 1);
    EXPECT_EQ(SecondListId(), 0);

    // The current source is listed; one that is not gives "Live".
    s.OpenSignalSourceList();
    EXPECT_EQ(Selected(s.SecondList()), L"B.txt #2");
    // The instrument now has a source that the directory does not hold. The list falls back to
    // "Live" as its selection only; the source itself is not switched.
    instrument().SetAllDemo(L"gone.txt");
    s.OpenSignalSourceList();
    EXPECT_EQ(Selected(s.SecondList()), L"Live #0");
    // Event 2 leaves the list. The arguments still name the "Live" row, but it must not be taken
    // as chosen.
    s.OnSecondListEvent(2, Screen::kRecordListControlId, 0, 0, L"Live");
    EXPECT_EQ(SecondListId(), 0);
    EXPECT_EQ(s.sourceChanges, 1) << "leaving changes nothing";
}

TEST_F(ScreenListsTest, SoundCardIdsAreAskedPerModuleAndACancelChangesNothing) {
    Modules(2);
    ListScreen& s = *screen_;
    s.OpenSignalSourceList();
    // The row with id 5 asks for one id per module. The first is typed and the second cancelled,
    // so a valid answer for module 0 is already known when the whole choice is dropped.
    Type(L"12abc");
    Type(std::nullopt);
    s.OnSecondListEvent(1, Screen::kRecordListControlId, 5, 0, L"");
    EXPECT_EQ(entries, (std::vector<std::wstring>{L"Sound Card 1 ID|-1", L"Sound Card 2 ID|-1"}));
    EXPECT_EQ(instrument().GetModule(0)->sourceType, InstrumentModule::kSourceHardware);
    // Still -1 and not 12: the ids are set only after every module has an answer.
    EXPECT_EQ(instrument().GetModule(0)->soundCardId, -1);
    EXPECT_EQ(SecondListId(), Screen::kRecordListControlId) << "the list stays open";
    EXPECT_EQ(s.sourceChanges, 0);

    Type(L"12abc");
    Type(L"7");
    s.OnSecondListEvent(1, Screen::kRecordListControlId, 5, 0, L"");
    for (uint32_t m = 0; m < 2; ++m)
        EXPECT_EQ(instrument().GetModule(m)->sourceType, InstrumentModule::kSourceSoundCard);
    // The number is read from the leading digits, so "12abc" gives 12.
    EXPECT_EQ(instrument().GetModule(0)->soundCardId, 12);
    EXPECT_EQ(instrument().GetModule(1)->soundCardId, 7);
    // Sections count modules from 0 while the titles count from 1, so "Sound Card 2 ID" is stored
    // under source 1.
    EXPECT_EQ(Stored(L"SIGNAL SOURCE 1", L"id"), L"7");
    EXPECT_EQ(SecondListId(), 0);

    Modules(1);
    entries.clear();
    s.OpenSignalSourceList();
    Type(L"3");
    s.OnSecondListEvent(1, Screen::kRecordListControlId, 5, 0, L"");
    // With a single module the title carries no number.
    EXPECT_EQ(entries, (std::vector<std::wstring>{L"Sound Card ID|-1"}));
}

// --- Update ---------------------------------------------------------------------------------

TEST_F(ScreenListsTest, UpdateListPreparesTheUpdateWithoutRunningOrCopyingToARoot) {
    ListScreen& s = *screen_;
    // Without a registered transfer the screen reports that there are no files, and opens no list.
    set_flash_transfer(nullptr);
    AnswerBox();
    s.ShowUpdateList();
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"No Update File Found.|"}));
    EXPECT_EQ(s.MainList(), nullptr);

    FakeTransfer transfer;
    transfer.directory = dir_.Wide("upd");
    // Given in reverse, so the order "a", "b" in the list shows that it was sorted.
    transfer.names = {L"b.up3", L"a.up3"};
    set_flash_transfer(&transfer);
    s.ShowUpdateList();
    ASSERT_NE(s.MainList(), nullptr);
    EXPECT_EQ(s.MainList()->GetDlgCtrlID(), Screen::kUpdateListControlId);
    EXPECT_EQ(s.MainList()->title, L"Select update file");
    EXPECT_EQ(Rows(s.MainList()), (std::vector<std::wstring>{L"a.up3 #0", L"b.up3 #0"}));

    // Escape clears a pending update.
    pending_update_command() = {L"x"};
    s.OnMainListEvent(2, Screen::kUpdateListControlId, 0, 0, L"a.up3");
    EXPECT_EQ(s.MainList(), nullptr);
    EXPECT_TRUE(pending_update_command().empty());

    // The batch is missing beside the program: it comes from "old" first.
    fs::create_directories(dir_ / "prog/old");
    test::write_bytes(dir_ / "prog/old/u45.bat", "update");
    recMain_.appMessages.clear();
    recMain_.appParams.clear();
    // A name that leads out of the update directory and an empty one are both refused without a
    // command or a page switch.
    for (const wchar_t* bad : {L"../a.up3", L""}) {
        s.ShowUpdateList();
        s.OnMainListEvent(1, Screen::kUpdateListControlId, 0, 0, bad);
        // The page switch is posted, not called, so the queue has to run before the requests are
        // counted.
        harness_.RunUntilIdle();
        EXPECT_TRUE(pending_update_command().empty()) << bad;
    }
    EXPECT_EQ(SwitchRequests(), 0);
    s.ShowUpdateList();
    s.OnMainListEvent(1, Screen::kUpdateListControlId, 0, 0, L"a.up3");
    harness_.RunUntilIdle();
    const std::wstring batch = app_paths().program_dir + L"/u45.bat";
    EXPECT_EQ(test::read_bytes(dir_ / "prog/bin/u45.bat"), "update");
    // The command holds the batch, the full path of the chosen file and the program directory with
    // its closing slash. It is only stored: the switch to the launcher is requested, and nothing
    // is started here.
    EXPECT_EQ(pending_update_command(),
              (std::vector<std::wstring>{batch, dir_.Wide("upd") + L"/a.up3",
                                         app_paths().program_dir + L"/"}));
    EXPECT_EQ(SwitchRequests(), 1);

    // No batch at all: the failure is shown and nothing is prepared.
    fs::remove(dir_ / "prog/bin/u45.bat");
    fs::remove(dir_ / "prog/old/u45.bat");
    boxes.clear();
    AnswerBox();
    s.ShowUpdateList();
    s.OnMainListEvent(1, Screen::kUpdateListControlId, 0, 0, L"a.up3");
    ASSERT_EQ(boxes.size(), 1u);
    // Only the beginning is compared, up to the bar; the message after it depends on the cause of
    // the failure.
    EXPECT_EQ(boxes[0].rfind(L"File u45.bat could not be copied.|", 0), 0u) << boxes[0];
    // The command prepared by the successful choice is gone as well, so a failed preparation
    // cannot leave an older one waiting.
    EXPECT_TRUE(pending_update_command().empty());
}

// --- Tools menu rows, shortcuts, language ---------------------------------------------------------

TEST_F(ScreenListsTest, ToolFunctionsOpenTheListsWhereTheScreenOffersThem) {
    ListScreen& s = *screen_;
    s.canChooseSource = false;
    // The qualified name calls the function of Screen itself; a plain call would reach the
    // override in the stub screen, which notes the call.
    s.Screen::RunToolFunction(0, 11, L"");
    EXPECT_EQ(SecondListId(), 0);
    s.canChooseSource = true;
    s.Screen::RunToolFunction(0, 11, L"");
    EXPECT_EQ(SecondListId(), Screen::kRecordListControlId);
    // The profile list takes the place of the source list: there is one second list at a time.
    s.Screen::RunToolFunction(0, 7, L"");
    EXPECT_EQ(SecondListId(), Screen::kProfileListControlId);

    s.canUpdate = false;
    s.Screen::RunToolFunction(0, 21, L"");  // no box: the function is not offered
    EXPECT_EQ(s.MainList(), nullptr);
}

TEST_F(ScreenListsTest, ShortcutWithoutFunctionAsksForOneThenRunsIt) {
    ListScreen& s = *screen_;
    std::vector<int> slots;
    size_t offered = 0;
    // This editor notes which slot it was opened for and puts function 23 into it, as a user's
    // choice would. A slot of -1 assigns nothing, so it must not be used as an index.
    set_shortcut_editor([&](const std::vector<ToolFunctionEntry>& functions, int slot) {
        slots.push_back(slot);
        offered = functions.size();
        if (slot >= 0)
            instrument_globals().shortcuts[size_t(slot)] = 23;
        return true;
    });
    // The value 0 marks a shortcut without a function. The third shortcut is index 2.
    instrument_globals().shortcuts[2] = 0;
    s.OnShortcut3();
    EXPECT_EQ(slots, (std::vector<int>{2}));
    EXPECT_EQ(offered, 32u);
    // The first press only assigns the function. It runs on the next press, which no longer opens
    // the editor.
    EXPECT_FALSE(s.Called(L"tool 0 23"));
    s.OnShortcut3();
    EXPECT_TRUE(s.Called(L"tool 0 23"));
    EXPECT_EQ(slots.size(), 1u);

    s.Screen::RunToolFunction(0, 10, L"");
    // Opened from the tools menu, the editor gets -1 because no particular shortcut was pressed.
    EXPECT_EQ(slots, (std::vector<int>{2, -1}));
}

TEST_F(ScreenListsTest, LanguageToggleAlternatesBetweenEnglishAndCzech) {
    ListScreen& s = *screen_;
    const fs::path lang = dir_ / "prog/bin/KT7lang";
    fs::create_directories(lang);
    // Empty files are enough: the toggle needs the language's file to exist, as the removal
    // further down shows.
    test::write_bytes(lang / "ENG.txt", "");
    test::write_bytes(lang / "CZE.txt", "");
    instrument_globals().language = L"CZE";
    s.ToggleLanguage();
    EXPECT_EQ(instrument_globals().language, L"ENG");
    EXPECT_EQ(Stored(L"globals", L"language"), L"ENG");
    s.ToggleLanguage();
    EXPECT_EQ(instrument_globals().language, L"CZE");
    EXPECT_EQ(s.settingsChanges, 2);

    // Without the other language's file nothing changes.
    fs::remove(lang / "ENG.txt");
    s.ToggleLanguage();
    // The language stays and no change is reported, so the screens are not told to redraw for a
    // switch that did not happen.
    EXPECT_EQ(instrument_globals().language, L"CZE");
    EXPECT_EQ(s.settingsChanges, 2);
    // The registry is shared by all tests, so the texts are put back after the language changes.
    text_registry().ResetAll();
}

}  // namespace
