// The balancing job file: its byte layout read by python, damaged and old files, the safe
// save and the operations on job files.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "balancing_test_util.h"
#include "core/record_bytes.h"
#include "core/stream_mem.h"
#include "storage/project_balancer.h"
#include "system/test_files.h"

namespace {

using namespace r6600;
using namespace balancing_test;
using C = std::complex<double>;
namespace fs = std::filesystem;

// Widens byte by byte, which is exact for ASCII paths.
std::wstring wide(const fs::path& path) {
    const std::string s = path.string();
    return std::wstring(s.begin(), s.end());
}

// Two planes, runs 0 and 1 measured, run 2 waiting; 300 averages.
void two_plane_job(ProjectBalancer& b, bool slidingBlocks) {
    BalancingSetup s = setup_for(2);
    // More than one byte can hold. The layout test finds 255 in a one-byte field of the setup and
    // the full 300 in a later 32-bit field.
    s.averages = 300;
    if (slidingBlocks) {
        s.correctionWeightMode = 2;
        s.slidingBlocks = 3;
    }
    b.ApplySetup(&s);
    b.AddRun();
    // Block angles belong to the entries of a run, so run 0 has to be added first. They are set
    // before measuring because completing run 0 creates run 1, which starts from these blocks.
    if (slidingBlocks) {
        b.SetBlockAngles(0, 0, {0, 120, 240});
        b.SetBlockAngles(0, 1, {10, 130, 250});
    }
    measure(b, 0, 0, C(10, 0));
    measure(b, 0, 1, C(4, 3));
    // Entering a trial weight empties the trial run it belongs to, so both weights have to be in
    // place before run 1 is measured.
    b.SetTrialWeight(0, 10, 0);
    b.SetTrialWeight(1, 10, 90);
    measure(b, 1, 0, C(12, 9));
    measure(b, 1, 1, C(5, 7));
    // A failed ASSERT returns from the function it stands in and needs a void return type, so the
    // job is passed in by reference.
    ASSERT_EQ(b.RunCount(), 3);
    ASSERT_EQ(b.LastCompleteRun(), 1);
}

std::vector<uint8_t> saved_bytes(ProjectBalancer& b) {
    std::vector<uint8_t> bytes;
    StreamMem mem;
    mem.AttachVector(&bytes);
    EXPECT_EQ(b.SaveTo(mem), NoError);
    return bytes;
}

// Takes the bytes by value: the stream works on a private copy, and the caller can load the same
// vector again.
Ret load_bytes(ProjectBalancer& b, std::vector<uint8_t> bytes) {
    StreamMem mem;
    mem.AttachVector(&bytes);
    return b.Load(mem);
}

// Walks the file by the size that starts each record and counts itself in: version, setup, two
// plane records, then run entries. An entry is 275 fixed bytes, the last four being the block
// count, plus 8 bytes per block. The walk stops at the first record that does not fit this, so off
// == len(b) proves that nothing unexplained is left.
const char* kLayout = R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
version, size = struct.unpack_from('<ii', b, 0)
out = [version, size, b[4 + 34], struct.unpack_from('<i', b, 4 + 304)[0]]
off = 4 + size
for i in range(2):
    s, channel = struct.unpack_from('<iB', b, off)
    out += [s, channel]
    off += s
runs = []
while off + 4 <= len(b):
    s = struct.unpack_from('<i', b, off)[0]
    n = struct.unpack_from('<i', b, off + 271)[0]
    df = struct.unpack_from('<i', b, off + 193)[0]
    if s != 275 + 8 * n or df != 60:
        break
    runs.append('%d/%d/%g' % (b[off + 27], n, struct.unpack_from('<d', b, off + 137)[0]))
    off += s
out += [len(runs), off == len(b)] + runs
print(' '.join(str(x) for x in out))
)PY";

TEST(BalancingFile, LayoutReadByPython) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    // Amplitudes 10, 5, 15, |5 + 7j| and none yet in run 2. The trial runs start from the
    // blocks of the initial run; entering the trial weights emptied those of run 1.
    const std::string none = fmt::format("{:g}", 1.7976931348623157e308);
    // One item per entry, as plane/blocks/amplitude. {0} stands for the block count, 3 or 0. The
    // amplitudes follow from the readings, such as |12+9i| = 15 and |5+7i| = 8.60233; the largest
    // double marks an entry without a reading.
    const std::string runs =
        " 0/{0}/10 1/{0}/5 0/0/15 1/0/8.60233 0/{0}/" + none + " 1/{0}/" + none;
    for (bool sliding : {false, true}) {
        SCOPED_TRACE(sliding ? "sliding blocks" : "add mode");
        test::TempDir dir;
        ProjectBalancer b;
        two_plane_job(b, sliding);
        b.directory = wide(dir.path());
        b.name = L"rotor";
        ASSERT_EQ(b.Save(), NoError);
        // The save goes through a temporary file, which must be gone once the save has succeeded.
        EXPECT_FALSE(fs::exists(dir / "rotor.tmp"));
        // Version 5 is written only for the sliding block job, version 4 otherwise. Then come the
        // setup size 316, both averages fields, size and channel of each plane record (5 0, 5 1),
        // and 6 entries for three runs on two planes.
        const std::string expected = std::string(sliding ? "5" : "4") +
                                     " 316 255 300 5 0 5 1 6 True" +
                                     fmt::format(fmt::runtime(runs), sliding ? 3 : 0);
        EXPECT_EQ(test::run_python(kLayout, dir / "rotor"), expected);

        ProjectBalancer back;
        ASSERT_EQ(back.Open(b.directory, L"rotor"), NoError);
        EXPECT_TRUE(back.IsOpen());
        EXPECT_EQ(back.name, L"rotor");
        EXPECT_EQ(back.GetSetup().averages, 300);
        // Reading the file back must restore the whole job, including the waiting run.
        EXPECT_TRUE(back.Equals(b));
        EXPECT_EQ(back.DistinctChannelCount(), 2);
    }
}

// Checks two ways of spoiling a good file: a different version number in front of unchanged data,
// and an early end.
TEST(BalancingFile, VersionsAndDamagedFiles) {
    ProjectBalancer good;
    two_plane_job(good, false);
    const std::vector<uint8_t> bytes = saved_bytes(good);

    struct VersionCase {
        int32_t version;
        Ret expected;
    };
    for (const auto& c :
         {VersionCase{2, BadVersionConvertable}, VersionCase{0, BadVersionConvertable},
          VersionCase{6, BadVersion}, VersionCase{-1, BadVersion}, VersionCase{3, NoError},
          VersionCase{5, NoError}}) {
        SCOPED_TRACE(c.version);
        std::vector<uint8_t> v = bytes;
        // The version is the first four bytes. The rest fits versions 3 to 5, so those load; lower
        // ones down to 0 are reported as convertible, while negative or newer ones are refused
        // outright.
        std::memcpy(v.data(), &c.version, 4);
        ProjectBalancer b;
        EXPECT_EQ(load_bytes(b, v), c.expected);
        EXPECT_EQ(b.RunCount(), c.expected == NoError ? 3 : 0);
    }

    // Where the file ends decides: before the version 2, inside a run record 20, and a
    // project that failed to load is empty.
    const size_t runsStart = 4 + 316 + 10;
    struct CutCase {
        size_t size;
        Ret expected;
    };
    // Runs start at byte 330. Ending exactly there is a valid job without runs, and two stray
    // bytes are too few for a size field, so they count as the end. Byte 100 lies inside the setup
    // record.
    for (const auto& c :
         {CutCase{0, Eof}, CutCase{100, StructSizeError}, CutCase{runsStart, NoError},
          CutCase{runsStart + 2, NoError}, CutCase{runsStart + 100, StructSizeError},
          CutCase{bytes.size() - 1, StructSizeError}}) {
        SCOPED_TRACE(c.size);
        ProjectBalancer b;
        // Loading from a stream has no file name to offer, so an earlier name must be cleared on
        // success as well as on failure.
        b.name = L"left over";
        EXPECT_EQ(load_bytes(b, std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.size)),
                  c.expected);
        // Also holds for the file that lacks only its last byte: the complete runs in front of the
        // damage are not kept.
        EXPECT_EQ(b.RunCount(), 0);
        EXPECT_EQ(b.IsOpen(), c.expected == NoError);
        EXPECT_EQ(b.PlaneTable() != nullptr, c.expected == NoError);
        EXPECT_TRUE(b.name.empty());
    }
}

TEST(BalancingFile, BlockCountsBeyondTheRecordAreRefused) {
    ProjectBalancer good;
    two_plane_job(good, true);
    std::vector<uint8_t> bytes = saved_bytes(good);
    // Entries of runs 0 and 2 hold 3 block angles, those of run 1 none.
    const size_t entry4 = 4 + 316 + 10 + 2 * (275 + 24) + 2 * 275;
    // The last entry is 275 bytes plus 3 angles of 8 bytes, 299 in all.
    const size_t lastRun = bytes.size() - (275 + 24);
    // The record has room for 3 angles. 4 would read past its end, -1 is negative, and with
    // 0x7fffffff the size 275 + 8n no longer fits in 32 bits.
    for (int32_t n : {-1, 4, 0x7fffffff}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> v = bytes;
        // Only the count is changed, so it contradicts the record's own size, which stays at 299.
        std::memcpy(&v[entry4 + 271], &n, 4);
        ProjectBalancer b;
        EXPECT_EQ(load_bytes(b, v), StructSizeError);
        EXPECT_EQ(b.RunCount(), 0);
    }
    // A record claiming more bytes than the file holds is cut short.
    for (int32_t size : {0x7fffffff, -8}) {
        std::vector<uint8_t> v = bytes;
        // Overwrites the size field at the start of the last entry. The negative size must give
        // the same error as the oversized one.
        std::memcpy(&v[lastRun], &size, 4);
        ProjectBalancer b;
        EXPECT_EQ(load_bytes(b, v), StructSizeError);
    }
}

TEST(BalancingFile, ShortOldSetupKeepsDefaults) {
    // Version 3, a setup record that ends after the detection, one plane record, no runs.
    record_test::Bytes file;
    // The record size 24 covers the size field itself and five values: 6 x 4 bytes. Fields beyond
    // it are missing from the file.
    file.i32(3).i32(24).i32(1).i32(5).i32(7).i32(0).i32(2);
    // Balancing type 1 means one plane, so a single plane record follows: its size 5 and channel
    // 4.
    file.i32(5).u8(4);
    ProjectBalancer b;
    ASSERT_EQ(load_bytes(b, file.v), NoError);
    const BalancingSetup& s = b.GetSetup();
    EXPECT_EQ(s.balancingType, 1);
    EXPECT_EQ(s.rotation, 0);  // 5 is no direction
    EXPECT_EQ(s.viewSide, 0);  // 7 is no side
    EXPECT_EQ(s.detection, 2);
    // From here on the fields lie past the 24 bytes, so they must hold their defaults rather than
    // zeros or leftovers.
    EXPECT_EQ(s.averages, 1);
    EXPECT_EQ(s.slidingBlocks, 3);
    EXPECT_TRUE(s.vibrationUnit == kUnitMmPerS);
    EXPECT_EQ(b.PlaneChannel(0), 4);
    EXPECT_EQ(b.RunCount(), 0);
    EXPECT_TRUE(b.IsOpen());
}

TEST(BalancingFile, LoadingEndsAtTheFirstIncompleteRun) {
    // Runs 0 and 1 complete, run 2 waiting, then a run 3 and half a run more that no edit
    // could have left.
    ProjectBalancer job;
    build(job, setup_for(1), {C(10, 0)}, {C(10, 0), C(10, 10)});
    ASSERT_EQ(job.RunCount(), 3);
    std::vector<uint8_t> bytes = saved_bytes(job);
    StreamMem mem;
    mem.AttachVector(&bytes);
    // Attaching does not place the stream at the end. Without the seek, the extra entry would not
    // be appended after the saved job.
    mem.SeekEnd(0);
    ASSERT_TRUE(job.Entry(1, 0)->Write(mem));
    ProjectBalancer b;
    ASSERT_EQ(load_bytes(b, bytes), NoError);
    // Run 2 is the first incomplete run. It is kept as the waiting one, and whatever follows it is
    // ignored.
    EXPECT_EQ(b.RunCount(), 3);
    EXPECT_EQ(b.LastCompleteRun(), 1);
    // Equal sizes show that the surplus entry was dropped from the job and does not return with
    // the next save.
    EXPECT_EQ(saved_bytes(b).size(), saved_bytes(job).size());

    // Two planes: a trailing entry without its partner is dropped.
    ProjectBalancer two;
    two_plane_job(two, false);
    bytes = saved_bytes(two);
    mem.AttachVector(&bytes);
    mem.SeekEnd(0);
    ASSERT_TRUE(two.Entry(0, 0)->Write(mem));
    // b still holds the previous job here; loading replaces it entirely.
    ASSERT_EQ(load_bytes(b, bytes), NoError);
    // The file has seven entries, but only whole runs count: three runs on two planes give 6.
    EXPECT_EQ(b.GetEntries().size(), 6u);
    // An entry of run 1 stored with errors: run 1 is not recomputed and ends the job.
    two.Entry(1, 0)->errorFlags = ProjectBalancer::kBadPhase;
    ASSERT_EQ(load_bytes(b, saved_bytes(two)), NoError);
    // Run 1 stays as the unfinished last run, and the waiting run 2 behind it is dropped.
    EXPECT_EQ(b.RunCount(), 2);
}

TEST(BalancingFile, SaveNeedsAPlainNameAndKeepsTheOldFileOnFailure) {
    test::TempDir dir;
    const std::wstring d = wide(dir.path());
    ProjectBalancer b;
    build(b, setup_for(1), {C(10, 0)}, {C(10, 0)});
    b.directory = d;
    // Directory and name are both required; lacking either one gives the same error and writes
    // nothing.
    EXPECT_EQ(b.Save(), FileNotSpecified);
    b.directory.clear();
    b.name = L"rotor";
    EXPECT_EQ(b.Save(), FileNotSpecified);
    EXPECT_TRUE(fs::is_empty(dir.path()));

    // Path separators and dot names would lead outside the project directory or to the directory
    // itself.
    for (const wchar_t* bad : {L"a/b", L"a\\b", L".", L".."}) {
        SCOPED_TRACE(std::string(bad, bad + std::wcslen(bad)));
        b.directory = d;
        b.name = bad;
        EXPECT_EQ(b.Save(), InvalidName);
        ProjectBalancer other;
        EXPECT_EQ(other.Open(d, bad), InvalidName);
        EXPECT_EQ(ProjectBalancer::CreateProject(d, bad, BalancingSetup()), InvalidName);
        // The second argument is the new project and the third the source. No "rotor" exists yet,
        // so InvalidName shows that the name is checked before the source is opened.
        EXPECT_EQ(ProjectBalancer::CopyProjectSetup(d, bad, L"rotor"), InvalidName);
        EXPECT_EQ(ProjectBalancer::DeleteProjectFile(d, bad), InvalidName);
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
    ProjectBalancer other;
    EXPECT_EQ(other.Open(d, L""), InvalidName);
    // A valid name without a file is a different error from a bad name, and the failed Open must
    // not leave its name behind.
    EXPECT_EQ(other.Open(d, L"missing"), FileDescriptor);
    EXPECT_TRUE(other.name.empty());

    b.name = L"rotor";
    ASSERT_EQ(b.Save(), NoError);
    const std::string before = test::read_bytes(dir / "rotor");
    // The temporary file cannot be made: the save fails and the file stays as it was.
    fs::create_directory(dir / "rotor.tmp");
    // Changes the job, so its file contents would differ from the old ones if the save went
    // through.
    measure(b, 1, 0, C(10, 10));
    EXPECT_NE(b.Save(), NoError);
    EXPECT_EQ(test::read_bytes(dir / "rotor"), before);
}

TEST(BalancingFile, ProjectFileOperations) {
    test::TempDir dir;
    const std::wstring d = wide(dir.path());
    BalancingSetup s = setup_for(2, 2);
    s.rotorMass = 12.5;
    ASSERT_EQ(ProjectBalancer::CreateProject(d, L"new", s), NoError);
    EXPECT_EQ(ProjectBalancer::CreateProject(d, L"new", s), ItemExists);
    // "No data" covers both an empty project and a missing file; the caller cannot tell them apart
    // from this result.
    EXPECT_FALSE(ProjectBalancer::ProjectHasData(d, L"new"));
    EXPECT_FALSE(ProjectBalancer::ProjectHasData(d, L"missing"));

    ProjectBalancer b;
    ASSERT_EQ(b.Open(d, L"new"), NoError);
    EXPECT_EQ(b.GetPlaneCount(), 2);
    EXPECT_EQ(b.GetSetup().rotorMass, 12.5);
    // Both planes on channel 3: two planes, but one distinct channel.
    const BalancingPlane channels[2] = {{3}, {3}};
    ASSERT_TRUE(b.SetPlaneChannels(channels));
    EXPECT_EQ(b.DistinctChannelCount(), 1);
    b.AddRun();
    // Only one of two planes is measured. The run is incomplete, yet the project already counts as
    // having data.
    measure(b, 0, 0, C(10, 0));
    ASSERT_EQ(b.Save(), NoError);
    EXPECT_TRUE(ProjectBalancer::ProjectHasData(d, L"new"));

    // A copy takes the setup and channels, not the runs, and never overwrites.
    const std::string original = test::read_bytes(dir / "new");
    // Copying a project onto itself is refused as an existing target, before its own file could be
    // replaced by a copy without runs.
    EXPECT_EQ(ProjectBalancer::CopyProjectSetup(d, L"new", L"new"), ItemExists);
    EXPECT_EQ(test::read_bytes(dir / "new"), original);
    ASSERT_EQ(ProjectBalancer::CopyProjectSetup(d, L"copy", L"new"), NoError);
    ProjectBalancer copy;
    ASSERT_EQ(copy.Open(d, L"copy"), NoError);
    EXPECT_EQ(copy.GetSetup().keepTrialBits, 2);
    EXPECT_EQ(copy.PlaneChannel(1), 3);
    EXPECT_EQ(copy.RunCount(), 0);

    // Removes the runs but leaves the project file, which the delete below still finds.
    ASSERT_EQ(ProjectBalancer::ClearProjectRuns(d, L"new"), NoError);
    EXPECT_FALSE(ProjectBalancer::ProjectHasData(d, L"new"));
    ASSERT_EQ(ProjectBalancer::DeleteProjectFile(d, L"new"), NoError);
    EXPECT_FALSE(fs::exists(dir / "new"));
    // A missing file is reported differently by each operation: Write when deleting,
    // FileDescriptor when it first has to be opened.
    EXPECT_EQ(ProjectBalancer::DeleteProjectFile(d, L"new"), Write);
    EXPECT_EQ(ProjectBalancer::ClearProjectRuns(d, L"new"), FileDescriptor);
}

}  // namespace
