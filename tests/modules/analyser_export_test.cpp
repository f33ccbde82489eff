// The analyser screen's exports to the instrument disc (the work directory's "KT9_DISC"):
// the names proposed and refused, CSV of one graph and of the page, the WAV full scale, UFF
// of all records without any, the record folders; and the trend list of the history
// entries with its deletion and its copy to the disc.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "analyser_support.h"
#include "core/data_record_header.h"
#include "core/data_type_codes.h"
#include "core/filetime.h"
#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "graphs/trend_state.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_spec.h"
#include "storage/data_buffer_time.h"
#include "storage/notes_file.h"
#include "support/regex.h"
#include "support/test_support.h"
#include "system/app_paths.h"
#include "texts/data_type_names.h"
#include "texts/datetime_texts.h"
#include "widgets/processors_dlg.h"

namespace {

namespace fs = std::filesystem;
using r6600::DataBuffer;

// The type is set first because LoadDefaultSettings takes no argument: the object itself is the
// only way it can learn which type to fill in.
r6600::DataCellTypeParam cell_of(r6600::DataType type) {
    r6600::DataCellTypeParam p;
    p.type = type;
    p.LoadDefaultSettings();
    return p;
}

// Collects names into a set, so a comparison does not depend on the order in which the file system
// lists them. A missing folder gives an empty set, where directory_iterator alone would throw.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir))
            names.insert(entry.path().filename().string());
    return names;
}

// Base for the export tests. A test first queues the user's answers with TypeName, AnswerBox or
// When, then calls the export, lets the harness run until idle, and compares proposals_ and boxes_
// with what the dialogs should have shown. The queue must be filled before the export starts, as
// its dialogs are answered while they are open.
class AnalyserExport : public test::AnalyserTest {
  protected:
    void SetUp() override {
        test::AnalyserTest::SetUp();
        instrument().InitCnt(1, 0);
        instrument().InitCnt(1, 1);
        // trend_state() outlives a single test, so the mode is reset both here and in TearDown.
        // Left at 1 by one test, it would change what the next one exports.
        trend_state().trendMode = 0;
        fs::create_directories(Disc());
    }
    void TearDown() override {
        trend_state().trendMode = 0;
        instrument_globals().wavEncoding = 0;
        test::AnalyserTest::TearDown();
    }

    // A flat analyser project "Proj": its root a place with one measurement per cell.
    void MakeSet(const std::vector<r6600::DataCellTypeParam>& cells) {
        // Creates the project in the data directory and fills it through a model of its own. It
        // has to run before OpenSet, which opens the screen on the same project name.
        MakeProject("KT7analyser", L"Proj", r6600::NodePlace);
        r6600::ProjectAnalyser p;
        ASSERT_EQ(p.Open(W(Data() / "KT7analyser"), L"Proj", false), r6600::NoError);
        int n = 0;
        for (const r6600::DataCellTypeParam& cell : cells) {
            r6600::ProjectItem* out = nullptr;
            // Parent 1 is the root. The counter is raised before use, so the names run m1, m2 and
            // so on in the order of the cells.
            ASSERT_EQ(p.AddItem(out, 1, 0, "m" + std::to_string(++n), true), r6600::NoError);
            // The item is changed in a copy and handed back through UpdateItem, so the model
            // itself takes over the new definition.
            r6600::ProjectItem copy = *out;
            copy.body.cell.typeParam = cell;
            ASSERT_EQ(p.UpdateItem(copy, true), r6600::NoError);
        }
        // The local model ends with this method. The items have to be saved by then for the screen
        // to find them when it opens the project.
        ASSERT_EQ(p.Save(), r6600::NoError);
    }
    ScreenModulAnalyser& OpenSet() {
        ScreenModulAnalyser& s = Open(1, L"Proj");
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_NE(s.GraphPage(), nullptr);
        return s;
    }
    // Needs an open screen. The pointers refer to buffers of the screen's project, so they must
    // not be used after it is closed.
    std::vector<DataBuffer*> Buffers() const { return screen_->Project().GetActualSetItems(); }
    // A final reading of n values in the buffer, taken at the time.
    static void Measure(DataBuffer& buffer, int32_t n, r6600::FILETIME time,
                        const std::function<void()>& fill = {}) {
        // The header carries the buffer's own item id, the length n and one time for both start
        // and record, so the reading has no duration of its own.
        r6600::DataRecordHeader header;
        header.SetItemId(buffer.GetItemId());
        header.SetDataLength(n);
        header.SetRecordTime(time);
        header.SetStartTime(time);
        buffer.Lock();
        // The length is set before fill runs, so the samples that fill writes are not touched by a
        // later resize. All of it, up to the append, happens under the buffer's lock.
        buffer.SetLength(n);
        if (fill)
            fill();
        ASSERT_TRUE(buffer.AppendRecord(header, true, false));
        buffer.Unlock();
    }
    // The writer's progress dialog: its job runs on its own thread, and the dialog notices
    // the end on its timer, which moves with the program clock only.
    void FinishWriter() {
        When<widgets::ProcessorsDlg>([this](widgets::ProcessorsDlg&) {
            // The real wait comes before the clock step. With the order turned round, the one tick
            // given here could find the job still running, and this handler gives no second one.
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            harness_.Advance(widgets::ProcessorsDlg::kTickMs);
        });
    }
    // The type name in file names, as the texts give it.
    static std::string SpectrumName() {
        const int32_t type = r6600::DataTypeSpec;
        const std::wstring name = data_type_name_text(&type);
        // Narrows character by character, which keeps a name intact as long as it consists of
        // ASCII characters.
        return std::string(name.begin(), name.end());
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
    // recorded.
    void SelectGraph(int index) { ASSERT_TRUE(screen_->GraphPage()->SelectGraph(index)); }
};

// --- CSV -----------------------------------------------------------------------------------

TEST_F(AnalyserExport, CsvProposesTheRecordNameAndRefusesNamesThatAreNoFileNames) {
    MakeSet({cell_of(r6600::DataTypeSpec)});
    ScreenModulAnalyser& s = OpenSet();
    Measure(*Buffers().at(0), 64, r6600::local_time_now());
    SelectGraph(0);
    // Three names are queued for one export. The first two are refused, and each refusal opens a
    // message that needs its own Ok; the third is accepted. This gives three proposals and two
    // boxes.
    TypeName(L".x");
    AnswerBox(widgets::kMsgOk);
    TypeName(L"a:b");
    AnswerBox(widgets::kMsgOk);
    TypeName(L"one");
    s.Exports().ExportGraphCsv();
    harness_.RunUntilIdle();
    ASSERT_EQ(proposals_.size(), 3u);
    const std::string proposal(proposals_[0].begin(), proposals_[0].end());
    // After the type name come "_1_", a four-digit year, five two-digit fields and three digits,
    // as in "_1_2024_01_02_03_04_05_000". The time is that of the call, so only the form can be
    // checked.
    EXPECT_TRUE(std::regex_match(
        proposal, std::regex("^" + SpectrumName() + R"(_1_\d{4}(_\d{2}){5}_\d{3}$)")))
        << proposal;
    EXPECT_EQ(proposals_[1], L".x") << "the refused name is shown again";
    // A box is recorded as its title, a bar and its text. The bar in front shows that this message
    // has no title.
    EXPECT_EQ(boxes_, (std::vector<std::wstring>(2, L"|Invalid name.")));
    EXPECT_TRUE(fs::exists(Disc() / "csv/one.csv"));
}

TEST_F(AnalyserExport, CsvOfThePageWritesTheGraphsWithDataAndReplacesTheOldFolderWhole) {
    MakeSet(
        {cell_of(r6600::DataTypeSpec), cell_of(r6600::DataTypeSpec), cell_of(r6600::DataTypeSpec)});
    ScreenModulAnalyser& s = OpenSet();
    const std::vector<DataBuffer*> buffers = Buffers();
    ASSERT_EQ(buffers.size(), 3u);
    // Only the first and third graphs get a reading. The gap in the middle shows whether a file is
    // numbered by its place on the page or by a running count.
    Measure(*buffers[0], 64, r6600::local_time_now());
    Measure(*buffers[2], 64, r6600::local_time_now());
    SelectGraph(0);
    // A folder with the name typed below already exists and holds a foreign file, so a mere merge
    // of old and new files would leave three of them.
    fs::create_directories(Disc() / "csv/Export");
    test::write_bytes(Disc() / "csv/Export/old.csv", "old");
    TypeName(L"Export");
    s.Exports().ExportAllGraphsCsv();
    harness_.RunUntilIdle();
    ASSERT_EQ(proposals_, std::vector<std::wstring>{L"Proj"});
    const std::set<std::string> files = names_in(Disc() / "csv/Export");
    ASSERT_EQ(files.size(), 2u) << "the old file goes with its folder, the empty graph is left out";
    // The digit in the second group is the graph's position, 1 or 3. The first group is the
    // optional "and" with a second three-digit number, which is why the position is read from
    // m[2].
    const std::regex job(R"(^.+_\d{3}(and\d{3})?_)" + SpectrumName() + R"(_00([13])\.csv$)");
    std::set<std::string> positions;
    for (const std::string& f : files) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(f, m, job)) << f;
        // A failed match leaves m without groups. The size check then keeps an empty string out of
        // the set, so the comparison below reports the missing position.
        if (m.size() > 2)
            positions.insert(m[2]);
    }
    EXPECT_EQ(positions, (std::set<std::string>{"1", "3"}));
    // No folder with the suffix .tmp may stay beside the finished one.
    EXPECT_FALSE(fs::exists(Disc() / "csv/Export.tmp"));
}

// --- WAV and UFF ---------------------------------------------------------------------------

// The WAV header read back by python3: rate and bits per sample, then the first sample.
constexpr const char* kWavHeader = R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
rate, bits = struct.unpack('<I', b[24:28])[0], struct.unpack('<H', b[34:36])[0]
o = b.index(b'data') + 8
w = bits // 8
print(rate, bits, int.from_bytes(b[o:o + w], 'little', signed=True))
)PY";

TEST_F(AnalyserExport, WavProposesTheRoundedPeakAndTakesOnlyAFiniteFullScaleAboveZero) {
    // The written file is checked by a Python script, independent of the program's own reader, so
    // the test is skipped where there is no interpreter.
    if (!test::have_python())
        GTEST_SKIP() << "python3 is missing";
    MakeSet({cell_of(r6600::DataTypeTime)});
    ScreenModulAnalyser& s = OpenSet();
    auto& time = dynamic_cast<r6600::DataBufferTime&>(*Buffers().at(0));
    // The largest magnitude is on the negative side: 3.7 from the sample -3.7, not 1.25. The
    // proposed full scale has to come from the absolute peak.
    Measure(time, 3, r6600::local_time_now(), [&time] {
        time.samples = {1.25, -3.7, 0.0};
        time.flags = {0, 0, 0};
    });
    time.Lock();
    time.OnPayloadLoaded();  // the range, as a processor leaves it
    time.Unlock();
    SelectGraph(0);
    // 1.25 is half of 2.5, so the first sample is half of the largest positive value: 32767 / 2 =
    // 16383.5 for 16 bits and 8388607 / 2 = 4194303.5 for 24 bits. The check allows a difference
    // of 1, which covers either rounding.
    struct Case {
        int32_t encoding;
        int bits;
        int64_t firstSample;  // 1.25 of a full scale of 2.5
    };
    for (const Case& c : {Case{1, 16, 16383}, Case{0, 24, 4194303}}) {
        SCOPED_TRACE(c.encoding);
        instrument_globals().wavEncoding = c.encoding;
        // The lists are emptied in each pass, since the counts below are those of a single export.
        proposals_.clear();
        boxes_.clear();
        // The encoding is part of the name, so the second pass writes w0.wav and does not meet the
        // w1.wav of the first.
        const std::wstring file = L"w" + std::to_wstring(c.encoding) + L".wav";
        TypeName(file);
        // The file name is asked for first, then the full scale. Zero, infinity and plain text are
        // each refused with a box before -2.5 is taken: one name and four values make the five
        // proposals.
        for (const wchar_t* refused : {L"0", L"inf", L"abc"}) {
            TypeName(refused);
            AnswerBox(widgets::kMsgOk);
        }
        TypeName(L"-2.5");
        // The handler for the progress dialog has to be in place before the export opens it;
        // otherwise nothing would move the clock on and end the dialog.
        FinishWriter();
        s.Exports().ExportGraphWav();
        harness_.RunUntilIdle();
        ASSERT_EQ(proposals_.size(), 5u);
        // Entry 0 is the proposed file name, so entry 1 is the first full scale shown, before
        // anything was typed into that field.
        EXPECT_EQ(proposals_[1], L"4") << "3.7 is rounded up to a round step";
        EXPECT_EQ(boxes_, (std::vector<std::wstring>(3, L"|invalid value")));
        // The script takes the rate and the bits from their fixed places in the header, but
        // searches for the "data" tag and skips eight bytes, the tag and its size, to reach the
        // first sample.
        const std::optional<std::string> out =
            test::python_output(kWavHeader, test::quoted(Disc() / "wav" / fs::path(file)));
        ASSERT_TRUE(out.has_value());
        std::istringstream in(*out);
        int rate = 0, bits = 0;
        int64_t first = 0;
        in >> rate >> bits >> first;
        EXPECT_EQ(rate, time.GetItemTypeParam().GetSampleRate());
        EXPECT_EQ(bits, c.bits);
        EXPECT_NEAR(double(first), double(c.firstSample), 1.0) << "-2.5 is used as 2.5";
    }
}

TEST_F(AnalyserExport, UffOfAllRecordsWithoutStoredRecordsShowsNoData) {
    MakeSet({cell_of(r6600::DataTypeSpec)});
    ScreenModulAnalyser& s = OpenSet();
    // The reading exists in the buffer only and is not a stored record. It must not be taken in
    // place of the stored records that are asked for.
    Measure(*Buffers().at(0), 64, r6600::local_time_now());
    SelectGraph(0);
    trend_state().trendMode = 1;
    // The first box needs the choice "all", so it has a handler of its own. This one records the
    // title alone, which is why its entry below has no bar. The error that follows is answered by
    // the queued Ok.
    When<widgets::CMsgDlg>([this](widgets::CMsgDlg& box) {
        boxes_.push_back(box.Title());
        box.EndModalLoop(int(widgets::kMsgExportAll));
    });
    AnswerBox(widgets::kMsgOk);
    s.Exports().ExportGraphUff();
    harness_.RunUntilIdle();
    EXPECT_EQ(boxes_, (std::vector<std::wstring>{L"Export (All/One)?", L"Error|No Data"}));
    // The missing records are noticed before a name is asked for and before the target folder is
    // created.
    EXPECT_TRUE(proposals_.empty());
    EXPECT_FALSE(fs::exists(Disc() / "uff"));
}

// --- Record folders ------------------------------------------------------------------------

TEST_F(AnalyserExport, OneRecordFolderIsNamedByTheUserSeveralAreCopiedUnasked) {
    MakeSet({cell_of(r6600::DataTypeRecord)});
    // The folder name ends in the item id with five digits. Id 2 belongs to the first measurement,
    // as the root has 1; the assertion below guards this assumption.
    const fs::path records = Data() / "KT7analyser/Proj/records/Records_00002";
    fs::create_directories(records / "2024_01_02_03_04_05_000");
    test::write_bytes(records / "2024_01_02_03_04_05_000/rec.bin", "samples");
    ScreenModulAnalyser& s = OpenSet();
    SelectGraph(0);
    ASSERT_EQ(Buffers().at(0)->GetItemId(), 2) << "the fixture's records folder";

    // The slash would lead into another folder, so the name is refused with a box. The second name
    // is then used for the folder on the disc.
    TypeName(L"x/y");
    AnswerBox(widgets::kMsgOk);
    TypeName(L"taken");
    s.Exports().ShowRecordList(AnalyserExports::RecordTarget::Disc);
    harness_.RunUntilIdle();
    ASSERT_FALSE(proposals_.empty());
    // The proposal joins the project's name and the name of the record folder, so records of
    // different projects stay apart in the common target.
    EXPECT_EQ(proposals_[0], L"Proj_2024_01_02_03_04_05_000");
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"|Invalid name."});
    EXPECT_TRUE(fs::exists(Disc() / "KT7recorder/taken/rec.bin"));
    EXPECT_EQ(s.SecondList(), nullptr) << "one record needs no list";

    // A second folder, one second later and left empty, changes the course: with two records a
    // list is opened instead of a name dialog.
    fs::create_directories(records / "2024_01_02_03_04_06_000");
    proposals_.clear();
    s.Exports().ShowRecordList(AnalyserExports::RecordTarget::Recorder);
    harness_.RunUntilIdle();
    ASSERT_NE(s.SecondList(), nullptr);
    ASSERT_EQ(s.SecondList()->Count(), 2u);
    // Both rows checked as the user does: "Multi" on, and the selection moved over them.
    s.SecondList()->ToggleMultiCheck();
    // One step for each of the two rows. The loop below makes sure that both are checked before
    // the copy relies on it.
    s.SecondList()->Down();
    s.SecondList()->Down();
    for (unsigned i = 0; i < 2; ++i)
        ASSERT_TRUE(s.SecondList()->GetRow(i)->checked) << "row " << i;
    s.Exports().ExportCheckedRecords(AnalyserExports::RecordTarget::Recorder);
    harness_.RunUntilIdle();
    EXPECT_TRUE(proposals_.empty()) << "several records are not asked for";
    const fs::path recorder = Data() / "KT7recorder";
    EXPECT_TRUE(fs::exists(recorder / "Proj_2024_01_02_03_04_05_000/rec.bin"));
    // A record folder without files is copied too, under the same kind of name.
    EXPECT_TRUE(fs::is_directory(recorder / "Proj_2024_01_02_03_04_06_000"));
    EXPECT_EQ(s.SecondList(), nullptr);
}

// --- Trend list ----------------------------------------------------------------------------

class AnalyserTrendList : public AnalyserExport {
  protected:
    // History entries of "Proj": small projects of their own, plus a folder that is none.
    void MakeHistory(const std::vector<std::wstring>& entries) {
        // Entries are projects inside the folder of "Proj", so MakeSet must have created that
        // folder before.
        const std::wstring project = W(Data() / "KT7analyser/Proj");
        for (const std::wstring& name : entries) {
            r6600::ProjectItem root = r6600::default_project_item();
            root.MakeDefaultPlace();
            root.id = 1;
            ASSERT_EQ(r6600::ProjectAnalyser::CreateProject(project, name, root), r6600::NoError);
        }
    }
    // Reads the labels from the second list. Without an open list the result is empty rather than
    // a failure.
    std::vector<std::wstring> TrendRows() const {
        std::vector<std::wstring> rows;
        MyListBox* list = screen_->SecondList();
        for (unsigned i = 0; list != nullptr && i < list->Count(); ++i)
            rows.push_back(list->GetRow(i)->label);
        return rows;
    }
};

TEST_F(AnalyserTrendList, ListsDateNamesPreselectsTheShownEntryAndLeavesItBeforeDeletingIt) {
    MakeSet({cell_of(r6600::DataTypeSpec)});
    const std::wstring one = L"2024_1_2_3_4_5";
    // Two dates in one name: six fields for the first, then seven for the second, whose last field
    // is the milliseconds.
    const std::wstring two = L"2024_1_2_3_4_5_2024_1_3_3_4_5_000";
    MakeHistory({one, two});
    fs::create_directories(Data() / "KT7analyser/Proj/data");
    ScreenModulAnalyser& s = OpenSet();
    // The history folders are listed before one is opened by name and before the trend list is
    // shown.
    s.Project().ListHistoryFolders();
    ASSERT_TRUE(s.Project().OpenHistory(two));
    s.ShowTrendPage();
    s.TrendList().ShowTrendList();
    const std::vector<std::wstring> rows = TrendRows();
    ASSERT_EQ(rows.size(), 2u) << "\"data\" is no date";
    EXPECT_EQ(rows[0], format_datetime(2024, 1, 2, 3, 4, 5));
    EXPECT_EQ(rows[1], rows[0] + L" (" + format_datetime(2024, 1, 3, 3, 4, 5) + L")")
        << "the millisecond field after the second date is ignored";
    ASSERT_TRUE(s.TrendList().IsTrendListShown());
    EXPECT_EQ(s.SecondList()->CurrentIndex(), 1u) << "the shown entry is selected";

    // No row is checked, so the question and the deletion concern the selected row alone, which is
    // the entry on show.
    AnswerBox(widgets::kMsgYes);
    s.TrendList().DeleteHistoryEntries();
    harness_.RunUntilIdle();
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"Delete (1 items)?|"});
    EXPECT_TRUE(s.Project().GetHistoryName().empty()) << "the actual data are shown first";
    // Only the folder of the deleted entry goes. Its neighbour, whose name is the beginning of the
    // deleted one, has to stay.
    EXPECT_FALSE(fs::exists(Data() / "KT7analyser/Proj" / fs::path(two)));
    EXPECT_TRUE(fs::exists(Data() / "KT7analyser/Proj" / fs::path(one)));
    EXPECT_EQ(TrendRows().size(), 1u);
}

TEST_F(AnalyserTrendList, ExportStopsAtAFailedCopyAndUnchecksOnlyTheRowsCopied) {
    MakeSet({cell_of(r6600::DataTypeSpec)});
    const std::vector<std::wstring> entries = {L"2024_1_2_3_4_5", L"2024_1_2_3_4_6",
                                               L"2024_1_2_3_4_7"};
    MakeHistory(entries);
    ScreenModulAnalyser& s = OpenSet();
    s.Project().ListHistoryFolders();
    s.TrendList().ShowTrendList();
    ASSERT_EQ(TrendRows().size(), 3u);
    // All three rows are checked, so that a row found unchecked afterwards must have been cleared
    // by the export.
    for (unsigned i = 0; i < 3; ++i)
        s.SecondList()->GetRow(i)->checked = true;
    // The second entry cannot be copied: a file holds its name on the disc.
    const fs::path target = Disc() / "KT7analyser/Proj";
    // A regular file where the entry's folder should go makes the copy fail, since a directory
    // cannot be created under a name already held by a file.
    fs::create_directories(target);
    test::write_bytes(target / fs::path(entries[1]), "in the way");
    AnswerBox(widgets::kMsgOk);
    s.TrendList().ExportHistoryToDisc();
    harness_.RunUntilIdle();
    // The first entry comes before the obstacle and is copied with its "script" file. The third
    // comes after it and is not copied at all.
    EXPECT_TRUE(fs::exists(target / fs::path(entries[0]) / "script"));
    EXPECT_FALSE(fs::exists(target / fs::path(entries[2])));
    ASSERT_TRUE(s.TrendList().IsTrendListShown());
    // The list stays open with the checks on what is still to be copied: row 0 is done, row 1
    // failed, and row 2 was not reached.
    EXPECT_FALSE(s.SecondList()->GetRow(0)->checked);
    EXPECT_TRUE(s.SecondList()->GetRow(1)->checked);
    EXPECT_TRUE(s.SecondList()->GetRow(2)->checked);
}

// --- The exports alone ---------------------------------------------------------------------

// The exports over the screen's project but a page of their own: none, or the screen's.
class AnalyserExportsAlone : public AnalyserExport {
  protected:
    // Stays null. A unique_ptr cannot be copied, so the exports are given a reference to this one;
    // as a member it outlives every exports object made in a test.
    std::unique_ptr<CGraphWnd> noPage_;
};

TEST_F(AnalyserExportsAlone, NotesOfTheReadingBecomeOneLineOfThatTimeOnly) {
    MakeSet({cell_of(r6600::DataTypeSpec)});
    ScreenModulAnalyser& s = OpenSet();
    r6600::DateTimeFields f;
    f.year = 2024;
    f.month = 3;
    f.day = 5;
    f.hour = 14;
    f.minute = 7;
    f.second = 9;
    r6600::FILETIME time = 0;
    // The reading's time is built from the same fields as the note time below, 14:07:09 on 5 March
    // 2024, so the match does not depend on the clock.
    ASSERT_TRUE(r6600::fields_to_filetime(f, time));
    AnalyserExports exports(s, s.Project(), noPage_);
    EXPECT_EQ(exports.GetRecordNotes(), "") << "no reading yet";

    Measure(*Buffers().at(0), 8, time);
    const r6600::NoteTime at{2024, 3, 5, 14, 7, 9};
    // One second later than the reading, the smallest difference a note time can have, and enough
    // to leave the note out.
    const r6600::NoteTime other{2024, 3, 5, 14, 7, 10};
    // The notes file carries id 1, that of the root place, and not the id of the measurement.
    const fs::path notes = Data() / "KT7analyser/Proj/notices/Notices_00001.txt";
    fs::create_directories(notes.parent_path());
    r6600::NotesFile file;
    // The line break inside the first note becomes one space, the space and tab at its end are
    // dropped, and so is the break after "third". The two notes of the right time are then joined
    // by a space.
    ASSERT_TRUE(
        file.Save(W(notes), {{at, "first\r\nsecond \t"}, {other, "other"}, {at, "third\n"}}));
    EXPECT_EQ(exports.GetRecordNotes(), "first second third");

    // The trend view shows stored readings: their notes are not the current one's.
    trend_state().trendMode = 1;
    // Same screen and project, but with a page. Only then does the trend mode count, so the two
    // objects give different answers at the same moment.
    AnalyserExports onPage(s, s.Project(), s.GraphPage());
    EXPECT_EQ(onPage.GetRecordNotes(), "");
    EXPECT_EQ(exports.GetRecordNotes(), "first second third") << "without a page no trend view";
}

TEST_F(AnalyserExportsAlone, WithoutAPageNoExportIsOfferedOrRun) {
    MakeSet({cell_of(r6600::DataTypeSpec)});
    ScreenModulAnalyser& s = OpenSet();
    // A reading is present, so the refusals below come from the missing page and not from missing
    // data.
    Measure(*Buffers().at(0), 64, r6600::local_time_now());
    AnalyserExports exports(s, s.Project(), noPage_);
    AnalyserMenuState state;
    exports.FillExportMenuState(state);
    EXPECT_FALSE(state.canExportUff || state.canExportWav || state.canExportCsv ||
                 state.recordGraph || state.anyFlaggedCanExportCsv);
    struct Case {
        int32_t id;
        bool exportCommand;
    };
    // Ids 7 to 10, 14 and 15 are export commands; 6, 11, 13 and 16 lie beside them and are not.
    // Each one is run regardless, and none may open a dialog or a list.
    const Case cases[] = {{6, false},  {7, true},   {8, true},  {9, true},  {10, true},
                          {11, false}, {13, false}, {14, true}, {15, true}, {16, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(AnalyserExports::HasExportMenuOperation(c.id), c.exportCommand) << c.id;
        exports.RunExportMenuItem(c.id);
        harness_.RunUntilIdle();
        EXPECT_TRUE(proposals_.empty() && boxes_.empty()) << c.id;
        EXPECT_EQ(s.SecondList(), nullptr) << c.id;
    }
    // No target folder may appear either, not even an empty one.
    for (const char* folder : {"csv", "uff", "wav", "KT7recorder"})
        EXPECT_FALSE(fs::exists(Disc() / folder)) << folder;
}

TEST_F(AnalyserExportsAlone, EscOnARecordListClosesItAndCopiesNothing) {
    MakeSet({cell_of(r6600::DataTypeRecord)});
    // Two record folders are needed here, because a single one is copied without a list.
    const fs::path records = Data() / "KT7analyser/Proj/records/Records_00002";
    fs::create_directories(records / "2024_01_02_03_04_05_000");
    fs::create_directories(records / "2024_01_02_03_04_06_000");
    ScreenModulAnalyser& s = OpenSet();
    SelectGraph(0);
    AnalyserExports exports(s, s.Project(), s.GraphPage());
    AnalyserMenuState state;
    exports.FillExportMenuState(state);
    EXPECT_TRUE(state.recordGraph);
    EXPECT_TRUE(state.recordFolderNotEmpty);

    exports.ShowRecordList(AnalyserExports::RecordTarget::Disc);
    ASSERT_NE(s.SecondList(), nullptr);
    EXPECT_EQ(s.SecondList()->GetDlgCtrlID(), AnalyserExports::kRecordListDiscId);
    // With a row checked there would be something to copy, so the empty disc at the end is the
    // work of ESC and not of an empty choice.
    s.SecondList()->GetRow(0)->checked = true;
    // Event 2 is the ESC. With an id that belongs to neither record list the handler returns false
    // and leaves the list open, so the event can go to another owner.
    EXPECT_FALSE(exports.OnRecordListEvent(2, AnalyserExports::kRecordListRecorderId - 1))
        << "another list is not the exports'";
    ASSERT_NE(s.SecondList(), nullptr);
    EXPECT_TRUE(exports.OnRecordListEvent(2, AnalyserExports::kRecordListDiscId));
    harness_.RunUntilIdle();
    EXPECT_EQ(s.SecondList(), nullptr);
    EXPECT_FALSE(fs::exists(Disc() / "KT7recorder"));
    EXPECT_TRUE(proposals_.empty());
}

}  // namespace
