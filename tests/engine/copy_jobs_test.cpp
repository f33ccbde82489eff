// The copy and export jobs with scripted answers: copying whole projects (locked, structured,
// existing targets, cancelling), copying places as projects (refused names, the empty list)
// and exporting one measured buffer as a project.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <thread>

#include "core/ret.h"
#include "engine/analyzer_buf_exporter.h"
#include "engine/analyzer_copier.h"
#include "engine/set_copier.h"
#include "engine_test_util.h"
#include "holder_test_util.h"
#include "platform/clock.h"
#include "platform/ui_poster.h"
#include "texts/interface_error_texts.h"

namespace {

namespace fs = std::filesystem;
using holder_test::give_reading;
using test::wide;

// A fixed record time for each measurement lets the export test state the stored record exactly
// and keeps the tests independent of the current time.
constexpr r6600::FILETIME kReadingTime = 133000000000000000ULL;

// The window of the job: each question is kept with the job's position at the time and
// answered by the script (which may hand back a name).
class ScriptedOwner : public platform::UiPoster {
  public:
    struct Question {
        std::wstring text;
        uint32_t style = 0;
        int64_t position = 0;
    };
    using Script = std::function<int32_t(const std::wstring& text, std::wstring& reply)>;

    // Registers the window before the job can start, so that even the first question finds it. The
    // job is held by reference, so a test declares the job first and the owner after it.
    ScriptedOwner(Processor& job, Script script) : job_(job), script_(std::move(script)) {
        platform::set_ui_poster(this);
        job_.SetOwner(7, kProcessorQuestionMessage);
    }
    // Unregisters itself, so no later post can reach an owner that has gone.
    ~ScriptedOwner() override { platform::set_ui_poster(nullptr); }

    // Takes nothing from the message itself: text, style and progress are fetched from the job.
    // The answer is given before Post returns, so a script that blocks also holds back the answer.
    bool Post(uint32_t, uint32_t, uintptr_t, intptr_t) override {
        int64_t position = 0;
        int64_t total = 0;
        job_.GetProgress(position, total);
        std::wstring reply;
        const std::wstring text = job_.QuestionText();
        const int32_t answer = script_(text, reply);
        {
            // Guards only the append. The script has already run, so a slow one does not hold the
            // lock, and the tests read the list once Run has seen the job end.
            std::lock_guard<std::mutex> guard(lock_);
            questions.push_back({text, job_.QuestionStyle(), position});
        }
        // An empty reply means that the script hands back no name. A name is set ahead of the
        // answer, so that it is in place when the job goes on.
        if (!reply.empty())
            job_.SetReplyText(reply);
        job_.Answer(answer);
        return true;
    }
    // Starts the job and waits until it has ended.
    void Run() {
        job_.Start();
        // The limit is real time, because wait_until uses the steady clock and not the fixture's
        // manual one. A fatal failure here leaves only Run, and the test body continues.
        ASSERT_TRUE(engine_test::wait_until([&] { return !job_.IsRunning(); }, std::chrono::seconds(30)));
    }

    std::vector<Question> questions;

  private:
    std::mutex lock_;
    Processor& job_;
    Script script_;
};

bool starts_with(const std::wstring& text, const std::wstring& prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

// The stored projects the jobs read; every measurement holds one stored record.
class CopyJobs : public ::testing::Test {
  protected:
    // A flat project: a measurement place as its root, one measurement below it.
    void Flat(const fs::path& dir, const std::string& name) {
        r6600::ProjectAnalyser p;
        Begin(p, dir, name, r6600::NodePlace);
        AddMeasurement(p, 1);
        ASSERT_EQ(p.Save(), r6600::NoError);
    }
    // A structured one: root, machine, place, measurement.
    void Structured(const fs::path& dir, const std::string& name) {
        r6600::ProjectAnalyser p;
        Begin(p, dir, name, r6600::NodeRoot);
        // The inner call runs first: it adds the machine below root 1, and the id it returns
        // becomes the parent of the place.
        const uint32_t place = holder_test::PlantProject::Add(
            p, holder_test::PlantProject::Add(p, 1, "M1"), "P1");
        AddMeasurement(p, place);
        ASSERT_EQ(p.Save(), r6600::NoError);
    }
    // Must come before AddMeasurement, which builds its data folder from the directory and name
    // set here. The project exists only in memory until the caller saves it.
    static void Begin(r6600::ProjectAnalyser& p, const fs::path& dir, const std::string& name,
                      int32_t rootType) {
        fs::create_directories(dir / name);
        p.directory = wide(dir);
        p.name = wide(name);
        auto root = std::make_unique<r6600::ProjectItem>();
        if (rootType == r6600::NodePlace)
            root->MakeDefaultPlace();
        // The root is its own parent, and its id of 1 is what the callers pass as the parent of
        // the first item below it.
        root->id = 1;
        root->parentId = 1;
        root->SetName(name, 65001);
        p.AppendItem(std::move(root));
    }
    // Writes a real data file next to the project, so that a copy without readings shows that the
    // job left them out and not that there were none.
    static void AddMeasurement(r6600::ProjectAnalyser& p, uint32_t parent) {
        const uint32_t id = holder_test::PlantProject::Add(p, parent, "m");
        const std::wstring folder = p.GetPath();
        fs::create_directories(fs::path(std::string(folder.begin(), folder.end())) / "data");
        r6600::OwnedDataBuffer buffer = r6600::DataBuffer::CreateForItem(p.GetItem(id), &p);
        // give_reading locks and unlocks the buffer itself, so the guard for saving is taken only
        // after it.
        give_reading(*buffer, kReadingTime);
        r6600::BufferLock guard(*buffer);
        ASSERT_TRUE(buffer->SaveCurrentRecord(r6600::data_dir(p.GetPath()), kReadingTime,
                                              p.GetPath()));
    }
    // Searches all levels below the directory, which has to exist, since the iterator throws
    // otherwise.
    static std::vector<std::string> DataFiles(const fs::path& dir) {
        std::vector<std::string> found;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
            if (e.path().filename().string().rfind("Data_", 0) == 0)
                found.push_back(e.path().string());
        return found;
    }
    // A bare directory does not count. This tells a copied project from a target folder that was
    // merely there before.
    static bool IsProject(const fs::path& folder) { return fs::exists(folder / "script"); }

    test::TempDir dir_;
    // Declared ahead of the scoped clock that refers to it, so it is also destroyed after it.
    platform::ManualClock clock_;
    platform::ScopedClock scoped_{clock_};
};

TEST_F(CopyJobs, AnalyzerCopierAsksAboutLockedStructuredAndExistingProjects) {
    const fs::path src = dir_ / "src";
    const fs::path dst = dir_ / "dst";
    Flat(src, "A");
    // The lock is set once A has been saved, so the project itself is complete and only the lock
    // keeps the job from opening it.
    ASSERT_EQ(r6600::ProjectAnalyser::CreateLock(wide(src), L"A"), r6600::NoError);
    Structured(src, "B");
    for (const char* name : {"C", "D", "E"}) {
        Flat(src, name);
        fs::create_directories(dst / name);
    }
    // Leftover content that has to vanish if C is really replaced and not merged.
    test::write_bytes(dst / "C" / "old", "x");

    const std::vector<std::wstring> names = {L"A", L"B", L"C", L"D", L"E"};
    const std::wstring source = wide(src);
    const std::wstring target = wide(dst);
    AnalyzerCopier job;
    // Setup takes addresses, and the list and both paths live in this scope until the run is over.
    job.Setup(&names, &source, &target);
    bool otherNameChecked = false;
    // Three outcomes are scripted: 4096 has C replaced, 8192 with a reply sends D to D2, and 5
    // passes over A, B and E.
    ScriptedOwner owner(job, [&](const std::wstring& text, std::wstring& reply) -> int32_t {
        if (text == L"C exists")
            return 4096;
        if (text == L"D exists") {
            // The window accepts a new name through the job's check.
            otherNameChecked = job.IsNameFree(L"D2") && !job.IsNameFree(L"C") &&
                               !job.IsNameFree(L"..") && !job.IsNameFree(L"x/y");
            reply = L"D2";
            return 8192;
        }
        return 5;
    });
    owner.Run();

    // Fatal, because the loop below indexes the list by the expected texts.
    ASSERT_EQ(owner.questions.size(), 5u);
    const std::vector<std::wstring> texts = {
        L"Cannot open A\n" + fs_error_text(r6600::ProjectLocked),
        L"Cannot export B\nProject is structured", L"C exists", L"D exists", L"E exists"};
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(owner.questions[i].text, texts[i]);
        EXPECT_EQ(owner.questions[i].style, i < 2 ? 2049u : 14337u);
        // Question i comes when i projects are behind the job. D exists is asked at position 3,
        // although A and B were not copied.
        EXPECT_EQ(owner.questions[i].position, static_cast<int64_t>(i));  // skips advance too
    }
    EXPECT_EQ(job.Percent(), 100);
    EXPECT_TRUE(otherNameChecked);
    // The expected texts above are built with the same function and would agree with any wording,
    // so the wording itself is pinned here.
    EXPECT_EQ(fs_error_text(r6600::ProjectLocked), L"The project is locked");

    EXPECT_FALSE(fs::exists(dst / "A"));
    EXPECT_FALSE(fs::exists(dst / "B"));
    EXPECT_TRUE(IsProject(dst / "C"));  // replaced
    EXPECT_FALSE(fs::exists(dst / "C" / "old"));
    EXPECT_TRUE(IsProject(dst / "D2"));
    EXPECT_FALSE(IsProject(dst / "D"));  // left as it was
    EXPECT_FALSE(IsProject(dst / "E"));
    EXPECT_TRUE(DataFiles(dst).empty());  // the structure only, no readings
    // One file for each of the five sources is still there, so copying did not move or delete the
    // readings.
    EXPECT_EQ(DataFiles(src).size(), 5u);

    r6600::ProjectAnalyser copy;
    ASSERT_EQ(copy.Open(target, L"C", false), r6600::NoError);
    // The place as root and its one measurement.
    ASSERT_EQ(copy.GetCount(), 2u);
    EXPECT_EQ(copy.GetRootLevel(), r6600::NodePlace);
}

// Its flag is visible to the test's owner.
class WatchedCopier : public AnalyzerCopier {
  public:
    using AnalyzerCopier::KeepRunning;
};

// P1 and P2 are copied without a question. P3 asks, and the stop request arrives while that
// question is open, so the test shows where a cancelled job ends.
TEST_F(CopyJobs, CancellingDuringTheThirdOfFiveKeepsThreeCopies) {
    const fs::path src = dir_ / "src";
    const fs::path dst = dir_ / "dst";
    std::vector<std::wstring> names;
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "P" + std::to_string(i);
        Flat(src, name);
        names.push_back(wide(name));
    }
    fs::create_directories(dst / "P3");  // the third asks: the user cancels meanwhile

    const std::wstring source = wide(src);
    const std::wstring target = wide(dst);
    WatchedCopier job;
    job.Setup(&names, &source, &target);
    // Declared outside the script, so that the thread outlives the call that starts it and can be
    // joined after the run.
    std::thread cancel;
    ScriptedOwner owner(job, [&](const std::wstring&, std::wstring&) -> int32_t {
        // StopAndWait needs a thread of its own: the answer is given only after this script
        // returns, so waiting here for the job to end could block both sides.
        cancel = std::thread([&] { job.StopAndWait(); });
        // Holding the answer back until the flag has dropped fixes the order: the stop comes
        // first, then the answer for P3.
        EXPECT_TRUE(engine_test::wait_until([&] { return !job.KeepRunning(); },
                                            std::chrono::seconds(10)));
        return 4096;
    });
    owner.Run();
    cancel.join();

    ASSERT_EQ(owner.questions.size(), 1u);
    EXPECT_EQ(owner.questions[0].text, L"P3 exists");
    for (const char* name : {"P1", "P2", "P3"})
        EXPECT_TRUE(IsProject(dst / name)) << name;
    EXPECT_FALSE(fs::exists(dst / "P4"));
    EXPECT_FALSE(fs::exists(dst / "P5"));
    int64_t position = 0;
    int64_t total = 0;
    job.GetProgress(position, total);
    // The project that was under way is finished and counted, and the two after it are not begun.
    EXPECT_EQ(position, 3);
    EXPECT_EQ(total, 5);
}

TEST_F(CopyJobs, SetCopierWithAnEmptyListOnlyWaits) {
    Structured(dir_.path(), "Plant");
    r6600::ProjectAnalyser project;
    ASSERT_EQ(project.Open(dir_.Wide(""), L"Plant", false), r6600::NoError);
    const std::vector<uint32_t> ids;
    const std::wstring target = dir_.Wide("runup");
    SetCopier job;
    job.Setup(&ids, &project, &target);
    ScriptedOwner owner(job, [](const std::wstring&, std::wstring&) { return 1; });
    const int64_t start = clock_.monotonic_ms();
    owner.Run();
    // The clock is manual, so the difference is exactly the wait the job asked for, and no time of
    // the test's own gets into it.
    EXPECT_EQ(clock_.monotonic_ms() - start, SetCopier::kFinalWaitMs);
    EXPECT_TRUE(owner.questions.empty());
    EXPECT_FALSE(fs::exists(dir_ / "runup"));
}

TEST_F(CopyJobs, SetCopierRefusesPlaceNamesThatLeaveTheTargetDirectory) {
    // Places named from the project file, below one machine.
    r6600::ProjectAnalyser p;
    Begin(p, dir_.path(), "Plant", r6600::NodeRoot);
    const uint32_t machine = holder_test::PlantProject::Add(p, 1, "M1");
    std::vector<uint32_t> ids;
    // Two names that lead out of the target, one that is free, and two whose folders already
    // exist.
    for (const char* name : {"..", "../keep", "P", "Q", "R"}) {
        const uint32_t place = holder_test::PlantProject::Add(p, machine, "x");
        // The project has to accept these names, so the refusals seen later come from the copy
        // job.
        ASSERT_EQ(p.RenameItem(machine, place, name, false), r6600::NoError);
        AddMeasurement(p, place);
        ids.push_back(place);
    }
    ASSERT_EQ(p.Save(), r6600::NoError);
    // The target lies one level inside t, so a name with one step up would land in t, where the
    // test can list everything.
    const fs::path outer = dir_ / "t";
    const fs::path runup = outer / "runup";
    fs::create_directories(runup / "Q");
    fs::create_directories(runup / "R");
    test::write_bytes(outer / "keep", "keep");
    ASSERT_EQ(test::read_bytes(outer / "keep"), "keep");

    const std::wstring target = wide(runup);
    SetCopier job;
    job.Setup(&ids, &p, &target);
    // R gets a bad new name, each refusal gets 5, and the question left over, Q exists, gets 4096.
    ScriptedOwner owner(job, [](const std::wstring& text, std::wstring& reply) -> int32_t {
        if (text == L"R exists") {
            reply = L"../R";  // a name handed back must pass the same check
            return 8192;
        }
        return starts_with(text, L"Cannot save") ? 5 : 4096;
    });
    owner.Run();

    const std::wstring invalid = fs_error_text(r6600::InvalidName);
    // Five questions come from five places, but not one each: P is free and asks nothing, while R
    // asks twice, first for its folder and then for the refused reply.
    const std::vector<std::wstring> texts = {L"Cannot save ..\n" + invalid,
                                             L"Cannot save ../keep\n" + invalid, L"Q exists",
                                             L"R exists", L"Cannot save ../R\n" + invalid};
    ASSERT_EQ(owner.questions.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(owner.questions[i].text, texts[i]);
    EXPECT_EQ(test::read_bytes(outer / "keep"), "keep");
    EXPECT_FALSE(fs::exists(outer / "R"));
    EXPECT_TRUE(IsProject(runup / "P"));
    EXPECT_TRUE(IsProject(runup / "Q"));
    // A refused reply does not fall back to replacing the existing folder.
    EXPECT_FALSE(IsProject(runup / "R"));
    std::vector<std::string> entries;
    for (const fs::directory_entry& e : fs::directory_iterator(outer))
        entries.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before comparing.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"keep", "runup"}));

    r6600::ProjectAnalyser copy;
    ASSERT_EQ(copy.Open(target, L"P", false), r6600::NoError);
    // The place becomes the root of its own project, with its measurement below it. The machine
    // above it is not carried along.
    EXPECT_EQ(copy.GetRootLevel(), r6600::NodePlace);
    EXPECT_EQ(copy.GetCount(), 2u);
    EXPECT_TRUE(DataFiles(runup).empty());
}

// Holds one reading that is in memory only, in a buffer without a project. A fatal failure in
// SetUp keeps the test body from running.
class BufExport : public CopyJobs {
  protected:
    void SetUp() override {
        r6600::ProjectItem item;
        item.MakeDefaultMeasurement();
        item.id = 7;
        buffer = r6600::DataBuffer::CreateForItem(&item, nullptr);
        ASSERT_TRUE(buffer);
        ASSERT_TRUE(give_reading(*buffer, kReadingTime));
    }
    r6600::OwnedDataBuffer buffer;
};

// The project needs a folder where a plain file of that name stands. Export is called directly, so
// the result code can be checked without a running job.
TEST_F(BufExport, AnExistingFileInTheWayGivesWritingErrorAndStays) {
    test::write_bytes(dir_ / "Bump", "mine");
    AnalyzerBufExporter job;
    job.Setup(dir_.Wide(""), L"Bump", buffer.get());
    EXPECT_EQ(job.Export(), r6600::Write);
    EXPECT_EQ(test::read_bytes(dir_ / "Bump"), "mine");
    // The failed export must not mark the reading as stored, or it could be lost.
    EXPECT_TRUE(buffer->IsUnsaved());
}

TEST_F(BufExport, AnExportLeavesOneRecordAndNoMarker) {
    AnalyzerBufExporter job;
    job.Setup(dir_.Wide(""), L"Bump", buffer.get());
    ScriptedOwner owner(job, [](const std::wstring&, std::wstring&) { return 1; });
    owner.Run();
    EXPECT_TRUE(owner.questions.empty());
    EXPECT_EQ(job.Percent(), 100);

    const fs::path folder = dir_ / "Bump";
    EXPECT_FALSE(fs::exists(folder / "error.kt7"));
    // The file name carries item id 7, and an independent reader has to print 7:133000000000000000
    // end, where end means that nothing follows the one record.
    EXPECT_EQ(holder_test::python_records(folder / "data" / "Data_00007.bin"),
              holder_test::records_text(7, {kReadingTime}));
    EXPECT_TRUE(buffer->IsUnsaved());  // its own project still stores the reading

    r6600::ProjectAnalyser project;
    ASSERT_EQ(project.Open(dir_.Wide(""), L"Bump", false), r6600::NoError);
    ASSERT_EQ(project.GetCount(), 2u);
    EXPECT_EQ(project.GetRootLevel(), r6600::NodePlace);
    // The measurement keeps its id in the new project. With another id it would no longer match
    // the number in the data file's name.
    EXPECT_EQ(project.GetItemAt(1)->id, 7);
}

}  // namespace
