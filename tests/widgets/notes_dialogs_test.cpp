// The notices editor (pick list of factory or user notes, list and edit modes, the closing
// rules of both layouts) and the notes dialog (dated notes added, edited, deleted).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialog_support.h"
#include "platform/calendar.h"
#include "platform/ui/virtual_keys.h"
#include "system/app_paths.h"
#include "system/instrument_disc.h"
#include "texts/datetime_texts.h"
#include "texts/message_texts.h"
#include "texts/notes_texts.h"
#include "widgets/msg_dlg.h"
#include "widgets/notes_dlg.h"
#include "widgets/notices_dlg.h"

namespace {

namespace fs = std::filesystem;

using widgets::MyDialogNotes;
using widgets::MyDialogNotices;

constexpr uint32_t ENTER = ui::VK_RETURN;
constexpr uint32_t ESC = ui::VK_ESCAPE;
constexpr uint32_t TAB = ui::VK_TAB;
constexpr uint32_t DOWN = ui::VK_DOWN;
const uint32_t F2 = ui::vk_f(2);
const uint32_t F3 = ui::vk_f(3);
const uint32_t F4 = ui::vk_f(4);
const uint32_t F5 = ui::vk_f(5);
const uint32_t F6 = ui::vk_f(6);
const uint32_t F7 = ui::vk_f(7);
const uint32_t F10 = ui::vk_f(10);

std::wstring& disc_root() {
    static std::wstring root;
    return root;
}

class NotesDialogsTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        disc_root() = dir_.Wide("disc");
        fs::create_directories(dir_ / "disc");
        previousWait_ = set_instrument_disc_wait([] { return disc_root(); });
    }
    void TearDown() override {
        set_instrument_disc_wait(previousWait_);
        test::DialogTest::TearDown();
    }

    void Use(bool soft) {
        if (soft)
            UseSoftKeys();
        else
            UseClassic();
    }
    // Takes the layout down, so that the other one can be built.
    void EndLayout() {
        widgets::release_soft_key_panels();
        test::remove_side_buttons();
        soft_key_mode() = false;
    }
    void WriteDiscNotes(const std::string& language, const std::string& utf8) {
        fs::create_directories(dir_ / "disc/notes");
        test::write_bytes(dir_ / ("disc/notes/notes." + language + ".txt"), utf8);
    }
    // The dialog of the innermost modal loop, when it is of the type.
    template <typename T>
    T* Open() {
        return dynamic_cast<T*>(Innermost());
    }
    // Runs the notices editor on text; body runs inside it and must close it.
    int RunNotices(const std::wstring& text, std::function<void(MyDialogNotices&)> body,
                   std::wstring* result = nullptr) {
        MyDialogNotices dialog(text, L"Notice", L"item", true);
        bool ran = false;
        Script([&] {
            body(dialog);
            ran = true;
        });
        const int code = dialog.DoModal();
        EXPECT_TRUE(ran);
        if (result)
            *result = dialog.GetText();
        return code;
    }
    // Whether the side button or soft key of the key shows the caption, enabled.
    static bool KeyShows(bool soft, uint32_t key, const std::wstring& caption) {
        if (soft) {
            const int n = SoftKeyManager::KeyIndexOf(key);
            return soft_key_manager().IsKeyEnabledAt(n) &&
                   soft_key_manager().GetKeyCaption(n) == caption;
        }
        const KeyFace& face =
            BtnBar::Active().Button(side_button_index(key), BtnBar::Active().CurrentPage());
        return face.enabled != 0 && face.ShownCaption() == caption;
    }
    static std::vector<std::wstring> Rows(MyListBox& list) {
        std::vector<std::wstring> rows;
        for (unsigned i = 0; i < list.Count(); ++i)
            rows.push_back(list.GetCell(i)->Text());
        return rows;
    }

    InstrumentDiscWait previousWait_ = nullptr;
};

// Where the pick list comes from: the disc file in UTF-8, else the template file in the
// language's code page (written by python3 as cp1252), else the 26 factory notes. A
// language that is no plain file name never reaches the disc.
TEST_F(NotesDialogsTest, PickListComesFromTheDiscTheTemplateOrTheFactory) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 writes the cp1252 template file";
    const texts::NotesDlgSection& t = texts::NotesDlg();
    struct Case {
        const char* name;
        std::string language;
        bool discFile;
        bool templateFile;
        std::vector<std::wstring> firstRows;  // empty: the factory notes
    };
    const std::vector<Case> cases{
        {"no user files", "ENG", false, false, {}},
        {"disc file in UTF-8", "ENG", true, false, {L"Ölstand prüfen", L"Riemen"}},
        {"template file in cp1252", "ENG", false, true, {L"Lager défectueux"}},
        {"disc file before the template", "ENG", true, true, {L"Ölstand prüfen", L"Riemen"}},
        {"a language with a path", "../x", false, false, {}},
    };
    // Where "../x" would lead: notes/notes.../x.txt on the disc.
    fs::create_directories(dir_ / "disc/notes/notes...");
    test::write_bytes(dir_ / "disc/notes/notes.../x.txt", "escaped\r\n");
    const fs::path templateFile = dir_ / "work/data/KT7template/user_notices.txt";
    for (const bool soft : {true, false}) {
        Use(soft);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(soft ? "soft keys: " : "classic: ") + c.name);
            fs::remove_all(dir_ / "disc/notes/notes.ENG.txt");
            fs::remove_all(templateFile);
            test::change_display_settings([&c](r6600::DisplaySettings& s) {
                s.language = std::wstring(c.language.begin(), c.language.end());
            });
            if (c.discFile)
                WriteDiscNotes("ENG",
                               "\xC3\x96lstand pr\xC3\xBC"
                               "fen\r\n  Riemen  \r\n");
            if (c.templateFile) {
                ASSERT_EQ(
                    test::run_python("import sys, os\n"
                                     "os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)\n"
                                     "open(sys.argv[1], 'wb').write('Lager d\\u00e9fectueux\\r\\n'"
                                     ".encode('cp1252'))\nprint('ok')\n",
                                     templateFile),
                    "ok");
            }
            const bool user = !c.firstRows.empty();
            RunNotices(L"", [&](MyDialogNotices& d) {
                EXPECT_EQ(d.HasUserList(), user);
                const std::vector<std::wstring> rows = Rows(d.List());
                if (user) {
                    EXPECT_EQ(rows, c.firstRows);
                    EXPECT_EQ(d.ListLabel().GetStoredText(), t.UserNotesList);
                    EXPECT_TRUE(KeyShows(soft, soft ? F4 : F7, t.UserFactory));
                    // The key switches to the factory list and back.
                    harness_.Key(soft ? F4 : F7);
                    EXPECT_EQ(d.List().Count(), 26u);
                    EXPECT_EQ(d.ListLabel().GetStoredText(), t.FactoryNotesList);
                    harness_.Key(soft ? F4 : F7);
                    EXPECT_EQ(Rows(d.List()), c.firstRows);
                } else {
                    ASSERT_EQ(rows.size(), 26u);
                    EXPECT_EQ(rows.front(), L"Machine is not running");
                    EXPECT_EQ(rows.back(), L"Oil/Grease flows from bearing");
                    EXPECT_EQ(d.ListLabel().GetStoredText(), t.FactoryNotesList);
                    EXPECT_FALSE(KeyShows(soft, soft ? F4 : F7, t.UserFactory));
                    // The key without a list does nothing.
                    harness_.Key(soft ? F4 : F7);
                    EXPECT_EQ(d.List().Count(), 26u);
                }
                harness_.Key(ESC);
            });
        }
        EndLayout();
    }
}

// Appending puts the note on a line of its own (or alone into an empty text); the note
// added is the selected row's.
TEST_F(NotesDialogsTest, AppendingANotePutsItOnALineOfItsOwn) {
    struct Case {
        std::wstring text;
        std::wstring expected;
    };
    const std::vector<Case> cases{
        {L"", L"New bearing"},
        {L"a", L"a\r\nNew bearing"},
        {L"  a \r\n", L"a\r\nNew bearing"},
    };
    for (const bool soft : {true, false}) {
        Use(soft);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(soft ? "soft keys" : "classic"));
            std::wstring result;
            RunNotices(
                c.text,
                [&](MyDialogNotices& d) {
                    EXPECT_TRUE(d.InListMode());
                    harness_.Key(DOWN);
                    harness_.Key(soft ? F2 : F5);
                    EXPECT_EQ(d.Field().GetWindowText(), c.expected);
                    if (soft && c.text.empty()) {
                        harness_.Key(ESC);  // started empty: no question
                    } else if (soft) {
                        Script({}, F2);  // "Save changes?" Yes
                        harness_.Key(ESC);
                    } else {
                        harness_.Key(ENTER);
                    }
                },
                &result);
            EXPECT_EQ(result, c.expected);
        }
        EndLayout();
    }
}

// Soft keys: Esc in list mode closes by the rule: an empty start never asks, a changed
// text asks "Save changes?" (Yes 1, No 2, Cancel stays), an unchanged one does not.
TEST_F(NotesDialogsTest, SoftKeyCloseAsksOnlyForAChangedNotice) {
    UseSoftKeys();
    // Empty at the start: typed text and Esc give 1 at once.
    std::wstring result;
    EXPECT_EQ(RunNotices(
                  L"",
                  [&](MyDialogNotices& d) {
                      harness_.Key(F3);
                      EXPECT_FALSE(d.InListMode());
                      harness_.Chars(L"typed");
                      harness_.Key(ESC);  // back to list mode
                      EXPECT_TRUE(d.InListMode());
                      // A question here would find no answer and stall the loop.
                      harness_.Key(ESC);
                  },
                  &result),
              1);
    EXPECT_EQ(result, L"typed");

    // Unchanged (white space at the ends does not count): no question.
    EXPECT_EQ(RunNotices(L"old\r\n", [&](MyDialogNotices&) { harness_.Key(ESC); }), 1);

    struct Case {
        const char* name;
        uint32_t answer;  // key in the "Save changes?" box
        int code;
    };
    const std::vector<Case> cases{{"yes", F2, 1}, {"no", F4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunNotices(L"old",
                             [&](MyDialogNotices& d) {
                                 harness_.Key(F3);
                                 harness_.Chars(L"er");
                                 harness_.Key(ESC);
                                 const std::wstring typed = d.Field().GetWindowText();
                                 EXPECT_EQ(typed.size(), 5u);
                                 // Cancel keeps the dialog open, with its text.
                                 std::wstring question;
                                 Script([&] {
                                     if (auto* box = Open<widgets::CMsgDlg>())
                                         question = box->Title();
                                     harness_.Key(F3);
                                 });
                                 harness_.Key(ESC);
                                 EXPECT_EQ(question, texts::Messages().SaveChangesQuestion);
                                 EXPECT_EQ(Innermost(), &d);
                                 EXPECT_EQ(d.Field().GetWindowText(), typed);
                                 Script({}, c.answer);
                                 harness_.Key(ESC);
                             }),
                  c.code);
    }
}

// Classic: TAB on the editing-keys page asks "Delete notices?" and Yes empties the field;
// F7 there breaks the line and goes to page 0; Esc cancels.
TEST_F(NotesDialogsTest, ClassicEditPageDeletesTheNoticeAfterAQuestion) {
    UseClassic();
    const texts::NotesDlgSection& t = texts::NotesDlg();
    EXPECT_EQ(RunNotices(L"some text",
                         [&](MyDialogNotices& d) {
                             harness_.Key(F6);
                             EXPECT_FALSE(d.InListMode());
                             EXPECT_EQ(active_current_page(), 2);
                             EXPECT_TRUE(KeyShows(false, F6, t.NotesList));
                             EXPECT_TRUE(KeyShows(false, F7, t.NewLine));
                             // No keeps the text.
                             Script({}, ESC);
                             harness_.Key(TAB);
                             EXPECT_EQ(d.Field().GetWindowText(), L"some text");
                             std::wstring question;
                             Script([&] {
                                 if (auto* box = Open<widgets::CMsgDlg>())
                                     question = box->Title();
                                 harness_.Key(ENTER);
                             });
                             harness_.Key(TAB);
                             EXPECT_EQ(question, texts::Messages().DeleteNotices);
                             EXPECT_EQ(d.Field().GetWindowText(), L"");
                             harness_.Key(F7);
                             EXPECT_EQ(d.Field().GetWindowText(), L"\r\n");
                             EXPECT_EQ(active_current_page(), 0);
                             // TAB off the editing page is no delete.
                             harness_.Chars(L"x");
                             harness_.Key(TAB);
                             EXPECT_EQ(Innermost(), &d);
                             harness_.Key(ESC);
                         }),
              2);
}

// Leaving the list for the edit field and coming back shows the user's list again, even
// after a switch to the factory notes, with the remembered row selected.
TEST_F(NotesDialogsTest, ReturningToTheListShowsTheUserNotesAgain) {
    WriteDiscNotes("ENG", "one\r\ntwo\r\nthree\r\n");
    const texts::NotesDlgSection& t = texts::NotesDlg();
    for (const bool soft : {true, false}) {
        SCOPED_TRACE(soft ? "soft keys" : "classic");
        Use(soft);
        RunNotices(L"", [&](MyDialogNotices& d) {
            harness_.Key(DOWN);
            harness_.Key(soft ? F4 : F7);
            EXPECT_EQ(d.ListSource(), MyDialogNotices::kFactoryNotes);
            harness_.Key(soft ? F3 : F6);
            EXPECT_FALSE(d.InListMode());
            EXPECT_EQ(ui::Window::GetFocus(), &d.Field());
            if (soft) {
                harness_.Key(ESC);
            } else {
                harness_.Key(F6);  // on the editing-keys page
            }
            EXPECT_TRUE(d.InListMode());
            EXPECT_EQ(ui::Window::GetFocus(), &d.List());
            EXPECT_EQ(d.ListSource(), MyDialogNotices::kUserNotes);
            EXPECT_EQ(Rows(d.List()), (std::vector<std::wstring>{L"one", L"two", L"three"}));
            EXPECT_EQ(d.ListLabel().GetStoredText(), t.UserNotesList);
            EXPECT_EQ(d.List().CurrentIndex(), 1u);
            // A tap on the edit field enters edit mode as well.
            const gfx::Rect field = d.Field().GetWindowRect();
            harness_.Tap({field.left + 5, field.top + 5});
            EXPECT_FALSE(d.InListMode());
            harness_.Key(ESC);
            if (soft)
                harness_.Key(ESC);
        });
        EndLayout();
    }
}

// --- Notes dialog ------------------------------------------------------------------

r6600::NoteEntry note(int day, const std::string& text) {
    return {{2020, 1, day, 10, 20, 30}, text};
}

class NotesListTest : public NotesDialogsTest {
  protected:
    // Adds a note in the notes dialog: F2 opens the editor, Enter there appends the
    // selected factory note (the first; F2 is still held), Esc closes it (it started
    // empty: no question).
    void AddFactoryNote() {
        Script([&] {
            harness_.Key(ENTER);
            harness_.Key(ESC);
        });
        harness_.Key(F2);
    }
    static bool Enabled(uint32_t key) {
        return soft_key_manager().IsKeyEnabledAt(SoftKeyManager::KeyIndexOf(key));
    }
};

TEST_F(NotesListTest, FirstNoteEnablesEditAndDeleteAndAddingNothingAddsNothing) {
    UseSoftKeys();
    const std::vector<r6600::NoteEntry> none;
    // 2021-03-05 14:07:09 as the time of new notes.
    uint64_t stamp = 0;
    ASSERT_TRUE(platform::calendar_to_filetime(2021, 3, 5, 14, 7, 9, 0, stamp));
    MyDialogNotes dialog(L"Notices", L"item", none, uint32_t(stamp), uint32_t(stamp >> 32));
    Script([&] {
        EXPECT_FALSE(Enabled(ENTER));
        EXPECT_FALSE(Enabled(F3));
        EXPECT_FALSE(Enabled(F4));
        // An editor closed with an empty text adds nothing.
        Script({}, ESC);
        harness_.Key(F2);
        EXPECT_TRUE(dialog.Notes().empty());
        EXPECT_FALSE(Enabled(ENTER));

        AddFactoryNote();
        ASSERT_EQ(dialog.Notes().size(), 1u);
        EXPECT_TRUE(Enabled(ENTER));
        EXPECT_TRUE(Enabled(F3));
        EXPECT_TRUE(Enabled(F4));
        EXPECT_EQ(soft_key_manager().GetKeyCaption(SoftKeyManager::KeyIndexOf(F4)),
                  texts::NotesDlg().Delete);
        // Only added: Esc closes without a question (one would stall the loop).
        harness_.Key(ESC);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    ASSERT_EQ(dialog.Notes().size(), 1u);
    EXPECT_EQ(dialog.Notes()[0].time, (r6600::NoteTime{2021, 3, 5, 14, 7, 9}));
    EXPECT_EQ(dialog.Notes()[0].text, "Machine is not running");
    EXPECT_EQ(dialog.List().GetCell(0)->Text(),
              format_datetime(2021, 3, 5, 14, 7, 9) + L"\nMachine is not running");
}

// Rows read "date time", a line break and the text; a deletion in a dialog that started
// with notes asks "Save changes?"; editing down to an empty text keeps the note.
TEST_F(NotesListTest, DeletionAsksBeforeClosingAndAnEmptiedNoteStays) {
    UseSoftKeys();
    const std::vector<r6600::NoteEntry> notes{note(1, "first"), note(2, "zwei \xC3\xBC")};
    struct Case {
        const char* name;
        uint32_t answer;
        int code;
    };
    for (const Case& c : std::vector<Case>{{"yes", F2, 1}, {"no", F4, 2}}) {
        SCOPED_TRACE(c.name);
        MyDialogNotes dialog(L"Notices", L"item", notes, 0, 0);
        std::wstring question;
        Script([&] {
            EXPECT_EQ(dialog.List().GetCell(1)->Text(),
                      format_datetime(2020, 1, 2, 10, 20, 30) + L"\nzwei \u00fc");
            // Edit the second note down to nothing: it stays, with an empty text.
            dialog.List().Select(1, true);
            Script([&] {
                if (auto* editor = Open<MyDialogNotices>())
                    editor->Field().SetText(L"");
                Script({}, F2);  // "Save changes?" of the editor: Yes
                harness_.Key(ESC);
            });
            harness_.Key(F3);
            ASSERT_EQ(dialog.Notes().size(), 2u);
            EXPECT_EQ(dialog.Notes()[1].text, "");
            // Delete the first.
            dialog.List().Select(0, true);
            harness_.Key(F4);
            ASSERT_EQ(dialog.Notes().size(), 1u);
            EXPECT_EQ(dialog.Notes()[0].text, "");
            Script([&] {
                if (auto* box = Open<widgets::CMsgDlg>())
                    question = box->Title();
                harness_.Key(c.answer);
            });
            harness_.Key(ESC);
        });
        EXPECT_EQ(dialog.DoModal(), c.code);
        EXPECT_EQ(question, texts::Messages().SaveChangesQuestion);
    }
}

}  // namespace
