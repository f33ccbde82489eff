// The notices editors of the page base over a temporary project: the notices file of an
// item (read, written as JSON that python3 reads, deleted, its directory created) and the
// predefined notices text written back in its own encoding.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/calendar.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/virtual_keys.h"
#include "shell/screen.h"
#include "storage/notes_file.h"
#include "texts/message_texts.h"
#include "widgets/dialog_support.h"
#include "widgets/msg_dlg.h"
#include "widgets/notes_dlg.h"
#include "widgets/notices_dlg.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t ENTER = ui::VK_RETURN;
constexpr uint32_t ESC = ui::VK_ESCAPE;
const uint32_t F2 = ui::vk_f(2);
const uint32_t F3 = ui::vk_f(3);
const uint32_t F4 = ui::vk_f(4);

class NoticesEditingTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        UseSoftKeys();
        folder_ = dir_ / "proj";
        fs::create_directories(folder_);
    }

    template <typename T>
    T* Open() {
        return dynamic_cast<T*>(Innermost());
    }
    // The box open now: its title and message; answered with the key.
    void AnswerBox(uint32_t key, std::wstring* title = nullptr, std::wstring* message = nullptr) {
        Script([this, key, title, message] {
            if (auto* box = Open<widgets::CMsgDlg>()) {
                if (title)
                    *title = box->Title();
                if (message)
                    *message = box->Message();
            }
            harness_.Key(key);
        });
    }
    // Runs the item's notices editor for item 7; inDialog runs in the notes dialog.
    bool EditItem(bool& changed, std::function<void(widgets::MyDialogNotes&)> inDialog,
                  uint64_t newNoteTime = 0) {
        Script([this, inDialog] {
            auto* d = Open<widgets::MyDialogNotes>();
            ASSERT_NE(d, nullptr) << "the notes dialog is open";
            inDialog(*d);
        });
        return Screen::EditItemNotices(test::wide(folder_), 7, L"Pump", changed,
                                       uint32_t(newNoteTime), uint32_t(newNoteTime >> 32));
    }
    // Adds the first factory note in the open notes dialog.
    void AddNote() {
        Script([this] {
            harness_.Key(ENTER);  // appends the selected factory note
            harness_.Key(ESC);    // started empty: closes with 1
        });
        harness_.Key(F2);
    }
    fs::path NoticesFile() const { return folder_ / "notices/Notices_00007.txt"; }
    void WriteNotes(const std::vector<r6600::NoteEntry>& notes) {
        fs::create_directories(folder_ / "notices");
        r6600::NotesFile writer;
        ASSERT_TRUE(writer.Save(test::wide(NoticesFile()), notes));
    }

    fs::path folder_;
};

TEST_F(NoticesEditingTest, ItemNoticesAreReadOnlyWhenTheyCanExistAndWrittenOnlyWhenChanged) {
    const texts::MessagesSection& m = texts::Messages();
    bool changed = true;

    // Folder without a notices file: an empty list, no box; unchanged, nothing written.
    size_t rows = 99;
    EXPECT_TRUE(EditItem(changed, [&](widgets::MyDialogNotes& d) {
        rows = d.Notes().size();
        harness_.Key(ESC);
    }));
    EXPECT_EQ(rows, 0u);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(fs::exists(folder_ / "notices"));

    // Folder missing: the read is tried and its failure offered with OK and Cancel.
    fs::remove_all(folder_);
    std::wstring title;
    AnswerBox(F3, &title);  // Cancel
    EXPECT_FALSE(Screen::EditItemNotices(test::wide(folder_), 7, L"Pump", changed, 0, 0));
    EXPECT_EQ(title, m.NoticesNotOpened);
    title.clear();
    AnswerBox(F2, &title);  // OK: on with the empty list
    EXPECT_TRUE(EditItem(changed, [&](widgets::MyDialogNotes&) { harness_.Key(ESC); }));
    EXPECT_EQ(title, m.NoticesNotOpened);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(fs::exists(folder_));
}

TEST_F(NoticesEditingTest, NewNoteIsWrittenAsJsonAndDeletingAllRemovesTheFile) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 reads the notices file";
    uint64_t stamp = 0;
    ASSERT_TRUE(platform::calendar_to_filetime(2021, 3, 5, 14, 7, 9, 0, stamp));
    bool changed = false;
    EXPECT_TRUE(EditItem(
        changed,
        [&](widgets::MyDialogNotes&) {
            AddNote();
            harness_.Key(ESC);  // only added: closes with 1
        },
        stamp));
    EXPECT_TRUE(changed);
    const std::optional<std::string> read = test::python_output(
        "import json, sys\n"
        "notes = json.load(open(sys.argv[1], encoding='utf-8'))['notes']\n"
        "print(len(notes), notes[0]['time'], notes[0]['text'])\n",
        test::quoted(NoticesFile()));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, "1 2021-03-05-14-07-09 Machine is not running\n");

    // Unchanged: the file stays as it is.
    const std::string identity = test::file_identity(NoticesFile());
    EXPECT_TRUE(EditItem(changed, [&](widgets::MyDialogNotes&) { harness_.Key(ESC); }));
    EXPECT_FALSE(changed);
    EXPECT_EQ(test::file_identity(NoticesFile()), identity);

    // Every note deleted: the question, Yes, and the file is gone.
    std::wstring question;
    EXPECT_TRUE(EditItem(changed, [&](widgets::MyDialogNotes& d) {
        d.List().Select(0, true);
        harness_.Key(F4);
        AnswerBox(F2, &question);
        harness_.Key(ESC);
    }));
    EXPECT_EQ(question, texts::Messages().SaveChangesQuestion);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(fs::exists(NoticesFile()));
}

TEST_F(NoticesEditingTest, NoticesDirectoryThatCannotBeCreatedLeavesTheNotesUnsaved) {
    struct Case {
        const char* name;
        std::function<void()> block;  // makes "notices" impossible to create
        std::wstring reason;
    };
    std::vector<Case> cases{
        {"a file in the way", [&] { test::write_bytes(folder_ / "notices", "x"); }, L"File exists"},
    };
    if (::geteuid() != 0) {  // root writes into a read-only folder
        cases.push_back(
            {"a read-only folder",
             [&] { fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec); },
             L"Permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(folder_, fs::perms::owner_all);
        fs::remove_all(folder_ / "notices");
        c.block();
        bool changed = true;
        std::wstring title, message;
        EXPECT_FALSE(EditItem(changed, [&](widgets::MyDialogNotes&) {
            AddNote();
            AnswerBox(ENTER, &title, &message);
            harness_.Key(ESC);
        }));
        fs::permissions(folder_, fs::perms::owner_all);
        EXPECT_EQ(title, texts::Messages().ErrCreatDir);
        EXPECT_EQ(message, c.reason);
        EXPECT_FALSE(changed);
        EXPECT_FALSE(fs::exists(NoticesFile()));
    }
}

// A file that cannot be read may still be replaced after OK, but closing the dialog
// without OK never touches it.
TEST_F(NoticesEditingTest, ClosingWithoutOkNeverTouchesTheFile) {
    widgets::release_soft_key_panels();
    soft_key_mode() = false;
    UseClassic();
    fs::create_directories(folder_ / "notices");
    test::write_bytes(NoticesFile(), "{ not json");
    const std::string identity = test::file_identity(NoticesFile());
    bool changed = true;
    std::wstring title;
    AnswerBox(ENTER, &title);  // OK
    EXPECT_TRUE(EditItem(changed, [&](widgets::MyDialogNotes& d) {
        EXPECT_TRUE(d.Notes().empty());
        Script([this] {
            if (auto* editor = Open<widgets::MyDialogNotices>())
                editor->Field().SetText(L"new");
            harness_.Key(ENTER);
        });
        harness_.Key(ui::vk_f(5));  // add
        EXPECT_EQ(d.Notes().size(), 1u);
        harness_.Key(ESC);  // cancel
    }));
    EXPECT_EQ(title, texts::Messages().NoticesNotOpened);
    EXPECT_FALSE(changed);
    EXPECT_EQ(test::file_identity(NoticesFile()), identity);
    EXPECT_EQ(test::read_bytes(NoticesFile()), "{ not json");
}

// --- Predefined notices --------------------------------------------------------------

class PredefinedNoticesTest : public NoticesEditingTest {
  protected:
    // Writes the file with python3: text encoded as the codec names it.
    void WriteWithPython(const std::string& text, const std::string& codec) {
        ASSERT_EQ(test::run_python("import sys\nopen(sys.argv[1], 'wb').write('" + text +
                                       "'.encode('" + codec + "'))\nprint('ok')\n",
                                   file_),
                  "ok");
    }
    // Opens the editor; inDialog runs in it and closes it.
    bool Edit(std::function<void(widgets::MyDialogNotices&)> inDialog) {
        Script([this, inDialog] {
            auto* d = Open<widgets::MyDialogNotices>();
            ASSERT_NE(d, nullptr);
            inDialog(*d);
        });
        return Screen::EditPredefinedNotices(test::wide(file_), L"Instrument");
    }
    // Replaces the text and closes with Yes to "Save changes?".
    void Replace(widgets::MyDialogNotices& d, const std::wstring& text) {
        d.Field().SetText(text);
        AnswerBox(F2);
        harness_.Key(ESC);
    }

    fs::path file_ = dir_ / "predefined.txt";
};

TEST_F(PredefinedNoticesTest, UnchangedTextComesBackByteForByteInItsEncoding) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 writes the files";
    for (const char* codec : {"cp1252", "utf-16"}) {
        SCOPED_TRACE(codec);
        WriteWithPython("Lager d\\u00e9fekt\\r\\nRiemen", codec);
        const std::string before = test::read_bytes(file_);
        std::wstring shown;
        EXPECT_TRUE(Edit([&](widgets::MyDialogNotices& d) {
            shown = d.Field().GetWindowText();
            harness_.Key(ESC);
        }));
        EXPECT_EQ(shown, L"Lager d\u00e9fekt\r\nRiemen");
        EXPECT_EQ(test::read_bytes(file_), before);
    }
}

// A notice typed as one long line wraps at words into lines that fit the field: no line of
// it reaches past the text's right edge, and the lines show every character in order.
TEST_F(PredefinedNoticesTest, AThreeHundredCharacterLineWrapsWithinTheField) {
    std::string line;
    for (int i = 0; line.size() < 300; ++i)
        line += "bearing" + std::to_string(i) + " ";
    line.resize(300);
    test::write_bytes(file_, line);
    int lines = 0;
    int widest = 0;
    int room = 0;
    std::wstring shown;
    std::wstring text;
    int inkRows = 0;
    EXPECT_TRUE(Edit([&](widgets::MyDialogNotices& d) {
        MyDisplay& field = d.Field();
        harness_.RunUntilIdle();
        text = field.GetWindowText();
        // The text's room: the client less the scroll bar and the two margins.
        const gfx::Rect client = field.GetClientRect();
        room = client.Width() - ui::EditControl::kScrollBarWidth - 2 * ui::EditControl::kTextMargin;
        gfx::DrawContext dc;
        dc.SelectFont(field.GetFont());
        lines = field.GetLineCount();
        for (int l = 0; l < lines; ++l) {
            std::wstring part = field.GetLine(l);
            shown += part;
            while (!part.empty() && part.back() == L' ')
                part.pop_back();
            widest = std::max(widest, dc.GetTextExtent(part).cx);
        }
        // What is drawn: ink (the text colour) on as many text rows as there are lines.
        const gfx::Rect onFrame = recMain_.ScreenToClient(field.ClientToScreen(client));
        const gfx::Image& frame = recMain_.FrameBuffer();
        const int lineHeight = dc.GetTextMetrics().height;
        for (int row = 0; row < lines && row * lineHeight < client.Height(); ++row) {
            bool ink = false;
            for (int y = onFrame.top + row * lineHeight; y < onFrame.top + (row + 1) * lineHeight;
                 ++y)
                for (int x = onFrame.left; x < onFrame.right - ui::EditControl::kScrollBarWidth;
                     ++x)
                    ink = ink || frame.GetPixel(x, y) == gfx::Colour(0, 0, 0);
            inkRows += ink;
        }
        harness_.Key(ESC);
    }));
    EXPECT_GE(lines, 3);
    EXPECT_LE(widest, room);
    EXPECT_GE(text.size(), 299u);
    EXPECT_EQ(shown, text);
    EXPECT_GE(inkRows, std::min(lines, 3));
}

TEST_F(PredefinedNoticesTest, CharacterTheCodePageLacksTurnsTheFileToUtf16) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 writes and reads the file";
    WriteWithPython("Lager d\\u00e9fekt", "cp1252");
    EXPECT_TRUE(Edit([&](widgets::MyDialogNotices& d) { Replace(d, L"Lager \u0159\u00e9"); }));
    const std::optional<std::string> read = test::python_output(
        "import sys\ndata = open(sys.argv[1], 'rb').read()\n"
        "print(data[:2] == b'\\xff\\xfe', data[2:].decode('utf-16-le') == 'Lager "
        "\\u0159\\u00e9')\n",
        test::quoted(file_));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, "True True\n");
    // Read back equal: the next edit shows the same text.
    std::wstring shown;
    EXPECT_TRUE(Edit([&](widgets::MyDialogNotices& d) {
        shown = d.Field().GetWindowText();
        harness_.Key(ESC);
    }));
    EXPECT_EQ(shown, L"Lager \u0159\u00e9");
}

TEST_F(PredefinedNoticesTest, EmptyTextDeletesTheFileAndCancelKeepsIt) {
    test::write_bytes(file_, "one");
    // No to "Save changes?" leaves the file.
    EXPECT_TRUE(Edit([&](widgets::MyDialogNotices& d) {
        d.Field().SetText(L"two");
        AnswerBox(F4);
        harness_.Key(ESC);
    }));
    EXPECT_EQ(test::read_bytes(file_), "one");
    EXPECT_TRUE(Edit([&](widgets::MyDialogNotices& d) { Replace(d, L""); }));
    EXPECT_FALSE(fs::exists(file_));
    // A missing file opens empty.
    std::wstring shown = L"?";
    EXPECT_TRUE(Edit([&](widgets::MyDialogNotices& d) {
        shown = d.Field().GetWindowText();
        harness_.Key(ESC);
    }));
    EXPECT_EQ(shown, L"");
    EXPECT_FALSE(fs::exists(file_));

    // No file name at all: the box, and false.
    std::wstring title;
    AnswerBox(ENTER, &title);
    EXPECT_FALSE(Screen::EditPredefinedNotices(L"", L"Instrument"));
    EXPECT_EQ(title, texts::Messages().NoticesNotOpened);
}

// What exists but cannot be read is never replaced by a text the user did not see.
TEST_F(PredefinedNoticesTest, UnreadableFileIsReportedAndKept) {
    fs::create_directories(file_ / "inside");
    std::wstring title, message;
    AnswerBox(ENTER, &title, &message);
    EXPECT_FALSE(Screen::EditPredefinedNotices(test::wide(file_), L"Instrument"));
    EXPECT_EQ(title, texts::Messages().NoticesNotOpened);
    EXPECT_FALSE(message.empty());
    EXPECT_TRUE(fs::exists(file_ / "inside"));
}

}  // namespace
