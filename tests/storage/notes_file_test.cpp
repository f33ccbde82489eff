// Measurement notes files: the JSON form read by an independent parser, the older UTF-16
// text form made by iconv, date lines, times, and failures that keep the old file.

#include <gtest/gtest.h>

#include <cstdlib>

#include "storage/analyser_test_util.h"
#include "storage/notes_file.h"

namespace {

using namespace r6600;
using namespace analyser_test;

// Saves two notes, lets Python read the file where it is available, and loads them again in either
// case. The first time has no clock part, which ParseNoteTime fills with zeros.
TEST(NotesFile, SavedNotesAreJson) {
    test::TempDir dir;
    const std::wstring path = wide(dir / "Notices_00004.txt");
    std::vector<NoteEntry> notes = {
        {ParseNoteTime("2021-3-5"), "first line\nsecond \xc3\xa9"},
        {{2019, 12, 31, 23, 59, 7}, "late"},
    };
    NotesFile file;
    ASSERT_TRUE(file.Save(path, notes));
    EXPECT_EQ(file.SaveErrorText(), "no error");
    // Save goes through a file with .tmp added to the name; after a successful save it must be
    // gone.
    EXPECT_FALSE(fs::exists(dir / "Notices_00004.txt.tmp"));
    if (have_python()) {
        const std::string out = test::run_python(R"PY(
import json, sys
d = json.load(open(sys.argv[1], encoding='utf-8'))
print([(n['time'], n['text']) for n in d['notes']] == [('2021-03-05-00-00-00', 'first line\nsecond \u00e9'), ('2019-12-31-23-59-07', 'late')])
)PY",
                                                 dir / "Notices_00004.txt");
        EXPECT_EQ(out, "True");
    }
    // An entry already in the list shows that Load adds to it: the result is 1 + 2 = 3 notes, the
    // old one first. A caller who wants only the file's notes has to clear the list before.
    std::vector<NoteEntry> back = {{{1, 1, 1, 1, 1, 1}, "kept"}};
    ASSERT_TRUE(file.Load(path, back));
    ASSERT_EQ(back.size(), 3u);  // appended
    EXPECT_EQ(back[1].time, (NoteTime{2021, 3, 5, 0, 0, 0}));
    EXPECT_EQ(back[1].text, notes[0].text);
    EXPECT_EQ(back[2].time, notes[1].time);

    // No notes: "notes" is null and loads as nothing.
    ASSERT_TRUE(file.Save(path, {}));
    EXPECT_NE(test::read_bytes(dir / "Notices_00004.txt").find("\"notes\" : null"),
              std::string::npos);
    back.clear();
    ASSERT_TRUE(file.Load(path, back));
    EXPECT_TRUE(back.empty());
    EXPECT_EQ(file.GetStatus(), NotesFile::NoError);
}

// The input mixes both line endings and three date forms. A date line opens a note and the lines
// up to the next date become its text, joined by a line feed without carriage returns.
TEST(NotesFile, OlderTextFormFromIconv) {
    test::TempDir dir;
    const fs::path file = dir / "old.txt";
    const std::string command =
        "printf 'loose\\r\\n15.03.2019 14:22:10\\r\\nfirst\\nsecond\\n"
        "2019/03/16 08:00:00\\n\\n03/17/2019 12:30:00 a.m.\\nthird\\n' "
        "| iconv -t UTF-16 > '" +
        file.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // iconv chooses the byte order for UTF-16 itself. The test goes on only if the file begins
    // with the little-endian mark.
    ASSERT_EQ(test::read_bytes(file).substr(0, 2), "\xff\xfe");
    std::vector<NoteEntry> notes;
    NotesFile notesFile;
    ASSERT_TRUE(notesFile.Load(wide(file), notes));
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].time, (NoteTime{2000, 1, 1, 0, 0, 0}));  // lines before any date
    EXPECT_EQ(notes[0].text, "loose");
    EXPECT_EQ(notes[1].time, (NoteTime{2019, 3, 15, 14, 22, 10}));
    EXPECT_EQ(notes[1].text, "first\nsecond");
    // The note of 2019/03/16 has only an empty line: not stored.
    EXPECT_EQ(notes[2].time, (NoteTime{2019, 3, 17, 0, 30, 0}));
    EXPECT_EQ(notes[2].text, "third");
}

TEST(NotesFile, DateLines) {
    struct Case {
        const char* line;
        bool date;
        NoteTime time;
    };
    // Dots mean day first, a four-digit start means year first, and month first counts as a date
    // only with a.m. or p.m. behind it. p.m. adds 12 to the hour except at 12: 02:22 becomes
    // 14:22, while 12:30 stays. A year of 1500 is refused although its form fits.
    const Case cases[] = {
        {"15.03.2019 14:22:10", true, {2019, 3, 15, 14, 22, 10}},
        {"2019/03/15 14:22:10", true, {2019, 3, 15, 14, 22, 10}},
        {"1500/03/15 14:22:10", false, {}},
        {"03/15/2019 02:22:10 p.m.", true, {2019, 3, 15, 14, 22, 10}},
        {"03/15/2019 02:22:10 a.m.", true, {2019, 3, 15, 2, 22, 10}},
        {"03/15/2019 12:30:00 p.m.", true, {2019, 3, 15, 12, 30, 0}},
        {"03/15/2019 12:30:00 a.m.", true, {2019, 3, 15, 0, 30, 0}},
        {"03/15/2019 02:22:10", false, {}},
        {"first", false, {}},
        {"", false, {}},
        {"3 apples", false, {}},
    };
    for (const Case& c : cases) {
        // Starts with a time that no row expects, so an accepted line that left it unset would be
        // noticed.
        NoteTime t{1, 1, 1, 1, 1, 1};
        EXPECT_EQ(ParseNoteDateLine(c.line, t), c.date) << c.line;
        if (c.date) {
            EXPECT_EQ(t, c.time) << c.line;
        }
    }
    EXPECT_EQ(ParseNoteTime("2021-3-5"), (NoteTime{2021, 3, 5, 0, 0, 0}));
    // Text that is no time gives the same default as note lines that stand before any date.
    EXPECT_EQ(ParseNoteTime("x"), (NoteTime{2000, 1, 1, 0, 0, 0}));
    EXPECT_EQ(NoteTimeText({2021, 3, 5, 14, 7, 9}), "2021-03-05-14-07-09");
}

TEST(NotesFile, FailuresKeepTheOldNotes) {
    test::TempDir dir;
    NotesFile file;
    std::vector<NoteEntry> notes;
    EXPECT_FALSE(file.Load(wide(dir / "missing.txt"), notes));
    EXPECT_EQ(file.GetStatus(), NotesFile::FileError);
    EXPECT_EQ(file.LoadErrorText(), "No such file or directory");

    // The JSON ends inside the array. Load fails with a status of its own, apart from that of a
    // missing file, and adds nothing to the list.
    test::write_bytes(dir / "bad.txt", "{\"notes\": [");
    EXPECT_FALSE(file.Load(wide(dir / "bad.txt"), notes));
    EXPECT_EQ(file.GetStatus(), NotesFile::JsonError);
    EXPECT_NE(file.LoadErrorText(), "no error");
    EXPECT_TRUE(notes.empty());

    test::write_bytes(dir / "odd.txt",
                      R"({"notes": [{"time": 5, "text": "x"}, {"time": "2020-1-2", "text": 7}]})");
    ASSERT_TRUE(file.Load(wide(dir / "odd.txt"), notes));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].text, "???");

    // The temporary name is taken: the save fails and the old file stays.
    const fs::path path = dir / "Notices_00001.txt";
    test::write_bytes(path, "old");
    // A directory under the temporary name cannot be opened for writing. Save meets this before it
    // touches the notes file, so the old contents survive.
    fs::create_directories(dir / "Notices_00001.txt.tmp");
    EXPECT_FALSE(file.Save(wide(path), notes));
    EXPECT_EQ(file.GetStatus(), NotesFile::FileError);
    EXPECT_EQ(file.SaveErrorText(), "Is a directory");
    EXPECT_EQ(test::read_bytes(path), "old");
}

}  // namespace
