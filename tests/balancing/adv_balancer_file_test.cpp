// The advanced balancing job file "script": its layout against a python reader and writer,
// damaged and hostile files, and the safe save.

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <sstream>
#include <string>

#include "balancing/adv_balancer_project.h"
#include "balancing_test_util.h"
#include "support/test_support.h"

namespace {

using namespace r6600;
using balancing_test::saved_bytes;
namespace fs = std::filesystem;

// Prints every field of a job file, following the layout; "end=True" when the file was
// consumed exactly.
const char* kReader = R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
o = 0
def take(fmt):
    global o
    v = struct.unpack_from('<' + fmt, b, o)
    o += struct.calcsize('<' + fmt)
    return v if len(v) > 1 else v[0]
def unit():
    size, t, p = take('iii'); take('20s'); take('i')
    assert size == 36
    return '%d/%d' % (t, p)
out = ['version=%d' % take('i')]
start = o
size = take('i'); planes = take('i'); points = take('i')
channels = [take('i') for _ in range(take('i'))]
vib = unit(); det = take('i'); mass = unit(); speed = unit()
mode, avg, res = take('iii')
remove = [take('B') for _ in range(take('i'))]
conv = take('B')
keep = [take('B') for _ in range(take('i'))]
sampling = take('i')
assert o - start == size
out += ['settings=%d' % size, 'planes=%d' % planes, 'points=%d' % points,
        'channels=%s' % channels, 'vib=' + vib, 'det=%d' % det, 'mass=' + mass,
        'speed=' + speed, 'mode=%d avg=%d res=%d' % (mode, avg, res), 'remove=%s' % remove,
        'conv=%d' % conv, 'keep=%s' % keep, 'sampling=%d' % sampling]
out += ['errors=%d warnings=%d' % take('ii')]
runs = []
for _ in range(take('i')):
    n = take('i')
    for _ in range(n):
        assert take('i') == 28
        take('ddd')
    runs.append(n)
out.append('runs=%s' % runs)
weights = take('i')
for _ in range(weights):
    assert take('i') == 20
    take('dd')
out.append('weights=%d' % weights)
def tables(record):
    t = []
    for _ in range(take('i')):
        run = []
        for _ in range(take('i')):
            n = take('i')
            for _ in range(n):
                record()
            run.append(n)
        t.append(run)
    return t
def chunk20():
    assert take('i') == 20
    take('dd')
out.append('corrections=%s' % tables(chunk20))
out.append('residuals=%s' % tables(lambda: take('i4sdd')))
sens = []
for _ in range(take('i')):
    run = []
    for _ in range(take('i')):
        size = take('i'); entries = take('i')
        total = 8
        for _ in range(entries):
            esize, pct, n = take('ifi')
            assert esize == 12 + 8 * n
            take('%dd' % n)
            total += esize
        assert total == size
        run.append(entries)
    sens.append(run)
out.append('sensitivity=%s' % sens)
out.append('end=%s' % (o == len(b)))
print(' '.join(out))
)PY";

// Writes a job file of planes 2, points 3 with the given number of runs (3 readings each),
// two trial weights, results for run 2 and a sensitivity table of three entries; the residual
// padding is 0xFF. "compare" says whether a file holds the same with zero padding. "write"
// prints the offsets of the planes field, of the run count and of run 2's second reading.
const char* kWriter = R"PY(
import struct, sys
DBL_MAX = 1.7976931348623157e308
def chunk(fmt, *v):
    body = struct.pack('<' + fmt, *v)
    return struct.pack('<i', 4 + len(body)) + body
def unit(t, p):
    return struct.pack('<iii', 36, t, p) + b'\0' * 20 + struct.pack('<i', 0)
def build(runs, pad):
    channels, remove, keep = [0, 1, -1], [0, 1], [1, 0]
    body = struct.pack('<iii', 2, 3, 3) + struct.pack('<3i', *channels)
    body += unit(5, 5) + struct.pack('<i', 2) + unit(18, 3) + unit(14, 4)
    body += struct.pack('<iiii', 0, 8, 2, 2) + bytes(remove) + struct.pack('<Bi', 1, 2)
    body += bytes(keep) + struct.pack('<i', 1)
    out = struct.pack('<i', 1) + struct.pack('<i', 4 + len(body)) + body
    out += struct.pack('<ii', 0x40, 8)
    offsets = [8, len(out)]
    out += struct.pack('<i', runs)
    for n in range(runs):
        out += struct.pack('<i', 3)
        for p in range(3):
            if (n, p) == (2, 1):
                offsets.append(len(out))
            speed = DBL_MAX if (n, p) == (1, 2) else 25.0 + n
            out += chunk('ddd', 1.5 + n + 0.25 * p, 10.0 * n + p, speed)
    out += struct.pack('<i', 2) + chunk('dd', 10.0, 45.0) + chunk('dd', 20.0, DBL_MAX)
    out += struct.pack('<iiii', 3, 0, 0, 2)
    for s in range(2):
        out += struct.pack('<i', 2)
        for k in range(2):
            out += chunk('dd', 3.0 + s + k, 100.0 + 10 * k)
    out += struct.pack('<iiii', 3, 0, 0, 2)
    for s in range(2):
        out += struct.pack('<i', 3)
        for p in range(3):
            out += struct.pack('<i', 0) + pad * 4 + struct.pack('<dd', 0.5 + s + p, 200.0 + p)
    out += struct.pack('<iiii', 3, 0, 0, 1)
    entries = b''
    for e, pct in enumerate((5.0, 10.0, 20.0)):
        entries += struct.pack('<ifi', 12 + 8 * 3, pct, 3)
        entries += struct.pack('<3d', *[0.1 * (e + 1) + p for p in range(3)])
    out += struct.pack('<ii', 8 + len(entries), 3) + entries
    return out, offsets
mode, path, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
if mode == 'write':
    data, offsets = build(runs, b'\xff')
    open(path, 'wb').write(data)
    print(' '.join(str(x) for x in offsets))
else:
    print('same' if open(path, 'rb').read() == build(runs, b'\0')[0] else 'differs')
)PY";

// Writes the python file into the directory's "script"; the printed offsets.
std::vector<long> write_python_job(const test::TempDir& dir, int runs) {
    // The arguments reach the script as sys.argv: the mode, the quoted path and the run count. The
    // quotes keep a directory name with spaces in one piece.
    auto out = test::python_output(
        kWriter, "write " + test::quoted(dir / "script") + " " + std::to_string(runs));
    // An empty list means python failed. Otherwise there are two offsets, or three once runs is at
    // least 3, because the writer notes the last one only when it reaches run index 2. Callers
    // assert the size before they index, so a failed writer stops the test there. With the
    // writer's fixed settings the offsets are 8 (version and size words), 181 (8 + 165 bytes of
    // settings + 8 for errors and warnings) and 393.
    std::vector<long> offsets;
    if (!out)
        return offsets;
    std::istringstream in(*out);
    for (long x; in >> x;)
        offsets.push_back(x);
    return offsets;
}

// Overwrites four bytes in place, low byte first as the format stores them, so the file keeps its
// length and the other fields keep their offsets. The offset must leave four bytes in the file.
// The cast to unsigned makes the shift well defined for negative values: -1 becomes FF FF FF FF,
// and 0x7FFFFFFF becomes FF FF FF 7F.
void patch_int32(const fs::path& file, long offset, int32_t value) {
    std::string bytes = test::read_bytes(file);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(offset + i)] =
            static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
    test::write_bytes(file, bytes);
}

// The state a refused load must leave behind, measured against freshly constructed settings. The
// checks are EXPECTs, so a mismatch is reported and the caller goes on to its next case.
void expect_default(const AdvBalancerProject& project) {
    EXPECT_FALSE(project.GetSettings().Differs(AdvBalancerSettings{}));
    EXPECT_TRUE(project.GetName().empty());
    EXPECT_EQ(project.GetRunCount(), 0);
    EXPECT_EQ(project.GetErrors(), 0);
}

// Pins the smallest file the project writes, as an independent reader sees it, then loads it and
// requires the same bytes again. Comparing only the project's writer with its own reader would
// miss a layout error that both share.
TEST(AdvBalancerFile, NewProjectLayoutAndRoundTrip) {
    // The skip returns from the test body at once, so nothing below it runs without an
    // interpreter.
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    test::TempDir dir;
    AdvBalancerProject project;
    // A project without a name has nowhere to save to. The first SaveAs gives it one, and it has
    // to create both the "jobs" and the "rotor" level in the fresh temporary directory.
    EXPECT_EQ(project.Save(), FileNotSpecified);
    const std::wstring folder = test::wide(dir / "jobs" / "rotor");
    ASSERT_EQ(project.SaveAs(folder), NoError);
    EXPECT_EQ(project.FilePath(), folder + L"/script");
    // The size of 159 counts its own field: 4 for the size, 12 for planes, points and channel
    // count, 4 for one channel, 108 for three units, 4 for detection, 12 for mode, averages and
    // resolution, 5 for the remove list, 1 for the convention, 5 for the keep list and 4 for
    // sampling. The correction and residual sections hold planes + 1 lists even with no runs,
    // hence two empty ones for one plane.
    EXPECT_EQ(test::run_python(kReader, dir / "jobs" / "rotor" / "script"),
              "version=1 settings=159 planes=1 points=1 channels=[0] vib=5/5 det=0 mass=18/4 "
              "speed=13/4 mode=1 avg=1 res=4 remove=[1] conv=0 keep=[0] sampling=0 errors=0 "
              "warnings=0 runs=[] weights=0 corrections=[[], []] residuals=[[], []] "
              "sensitivity=[] end=True");

    AdvBalancerProject back;
    ASSERT_EQ(back.Load(folder), NoError);
    EXPECT_EQ(back.GetName(), folder);
    EXPECT_FALSE(back.GetSettings().Differs(project.GetSettings()));
    EXPECT_EQ(back.GetRunCount(), 0);
    // The byte comparison also covers stored fields that no getter above was asked for.
    EXPECT_EQ(saved_bytes(back), test::read_bytes(dir / "jobs" / "rotor" / "script"));
    // Saving into an existing project directory works as into a new one.
    EXPECT_EQ(back.SaveAs(folder), NoError);
}

// The expected values repeat the formulas of kWriter, so a change to either side must be made in
// both. Exact comparison of doubles works because python and C++ carry out the same operations in
// the same order on the same 64-bit type.
TEST(AdvBalancerFile, PythonWrittenJobReadsBackValueForValue) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    test::TempDir dir;
    // Two runs have the indices 0 and 1, so the writer never reaches run index 2 and prints two
    // offsets.
    ASSERT_EQ(write_python_job(dir, 2).size(), 2u);
    AdvBalancerProject p;
    ASSERT_EQ(p.Load(test::wide(dir.path())), NoError);

    const AdvBalancerSettings& s = p.GetSettings();
    EXPECT_EQ(s.planes, 2);
    EXPECT_EQ(s.points, 3);
    EXPECT_EQ(s.channels, (std::vector<int32_t>{0, 1, -1}));
    EXPECT_TRUE(s.vibrationUnit.Is(5, PrefixMilli));
    EXPECT_EQ(s.detection, 2);
    EXPECT_TRUE(s.massUnit.Is(18, PrefixKilo));
    EXPECT_TRUE(s.speedUnit.Is(14, PrefixNone));
    EXPECT_EQ(s.measMode, 0);
    EXPECT_EQ(s.averages, 8);
    EXPECT_EQ(s.resolution, 2);
    EXPECT_EQ(s.removeTrialWeight, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(s.phaseConvention, 1);
    EXPECT_EQ(s.keepTrialWeightTemporarily, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(s.sampling, 1);
    EXPECT_EQ(p.GetErrors(), 0x40);
    EXPECT_EQ(p.GetWarnings(), 8);

    ASSERT_EQ(p.GetRunCount(), 2);
    for (int n = 0; n < 2; ++n) {
        for (int q = 0; q < 3; ++q) {
            // The raw getter passes the stored numbers on unchanged, including DBL_MAX, the mark
            // for a missing value, which the writer puts into the speed of run 1's last reading.
            const AdvReading r = p.GetReadingRaw(n, q);
            EXPECT_EQ(r.amplitude, 1.5 + n + 0.25 * q);
            EXPECT_EQ(r.phase, 10.0 * n + q);
            EXPECT_EQ(r.speed, n == 1 && q == 2 ? DBL_MAX : 25.0 + n);
        }
    }
    // Run 0 was written with speed 25.0 and run 1 with 26.0 where it has one, so the reference is
    // run 0's speed and not a mean over the runs.
    EXPECT_EQ(p.GetReferenceSpeed(), 25.0);
    EXPECT_EQ(p.GetTrialWeight(0).magnitude, 10.0);
    EXPECT_EQ(p.GetTrialWeight(0).angle, 45.0);
    // An angle that holds no value reads as 0.
    EXPECT_EQ(p.GetTrialWeight(1).magnitude, 20.0);
    EXPECT_EQ(p.GetTrialWeight(1).angle, 0.0);

    // The writer stores three solution lists with 0, 0 and 2 entries. The index is the number of
    // the run the solutions belong to, so run 2 can have results although only the readings of
    // runs 0 and 1 are in the file.
    EXPECT_EQ(p.GetSolutionCount(1), 0);
    ASSERT_EQ(p.GetSolutionCount(2), 2);
    const double pp = 2.8284271247461903;  // RMS to the stored P-P detection
    for (int sol = 0; sol < 2; ++sol) {
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(p.GetCorrection(2, sol, k).magnitude, 3.0 + sol + k);
            EXPECT_EQ(p.GetCorrection(2, sol, k).angle, 100.0 + 10 * k);
        }
        // GetResiduals gives the magnitudes as stored, while GetResidual converts them to the
        // detection of the settings. The first one is stored as 0.5 and read as 0.5 * 2.828 =
        // 1.414; the angle is not scaled.
        ASSERT_EQ(p.GetResiduals(2, sol).size(), 3u);
        for (int q = 0; q < 3; ++q) {
            EXPECT_EQ(p.GetResiduals(2, sol)[q].magnitude, 0.5 + sol + q);
            EXPECT_EQ(p.GetResidual(2, sol, q, 1).magnitude, (0.5 + sol + q) * pp);
            EXPECT_EQ(p.GetResidual(2, sol, q, 1).angle, 200.0 + q);
        }
    }
    // Sensitivity values are converted like the residuals. The sum is formed before the
    // multiplication, as the loader meets it; spreading the factor over the terms could change the
    // last bit and break the exact comparison.
    const AdvSensitivity table = p.GetSensitivity(2, 0, 1);
    ASSERT_EQ(table.entries.size(), 3u);
    const float percentages[] = {5.0f, 10.0f, 20.0f};
    for (int e = 0; e < 3; ++e) {
        EXPECT_EQ(table.entries[e].percentage, percentages[e]);
        ASSERT_EQ(table.entries[e].values.size(), 3u);
        for (int q = 0; q < 3; ++q)
            EXPECT_EQ(table.entries[e].values[q], (0.1 * (e + 1) + q) * pp);
    }
    // The file has one sensitivity table for run 2 but two solutions, so the second solution gets
    // an empty table rather than an access past the list.
    EXPECT_TRUE(p.GetSensitivity(2, 1, 1).entries.empty());

    // Saved again, it is python's file with the padding written as zeros.
    test::TempDir out;
    p.ClearName();
    ASSERT_EQ(p.SaveAs(test::wide(out.path())), NoError);
    // The run count must be the one the file was written with, since the script builds its
    // comparison data anew. The trial weight angle that reads as 0 above has to be saved as
    // DBL_MAX again for the files to match. The newline of python's print is part of the expected
    // text.
    EXPECT_EQ(test::python_output(kWriter, "compare " + test::quoted(out / "script") + " 2"),
              "same\n");
}

// Each case damages one word of a good file, so the returned code can come only from that word.
// The counts are tried on both sides of their range: 2^31-1 channels of four bytes would ask for
// about 8 GiB, and -1 would become a huge size if it were taken as unsigned.
TEST(AdvBalancerFile, RefusedFilesGiveTheirCodeAndADefaultProject) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    struct Case {
        const char* name;
        long field;  // offset from the planes field; -1: the version word
        int32_t value;
        Ret code;
    };
    const Case cases[] = {
        {"version 2", -1, 2, BadVersion},
        {"planes 1000", 0, 1000, StructSizeError},
        {"planes 0", 0, 0, StructSizeError},
        {"points 9", 4, 9, StructSizeError},
        {"channel count 2^31-1", 8, 0x7FFFFFFF, StructSizeError},
        {"channel count -1", 8, -1, StructSizeError},
    };
    // The directory and the file are made anew for every case, so the patches do not add up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::vector<long> offsets = write_python_job(dir, 2);
        ASSERT_EQ(offsets.size(), 2u);
        // The version word is the first in the file, at 0. The planes field is at 8, which puts
        // points at 12 and the channel count at 16.
        const long at = c.field < 0 ? 0 : offsets[0] + c.field;
        patch_int32(dir / "script", at, c.value);
        AdvBalancerProject p;
        // With a reading in the project beforehand, the run count of 0 afterwards shows that a
        // refused load also drops what was there before.
        p.SetReading(0, 0, balancing_test::reading(1, 2));
        EXPECT_EQ(p.Load(test::wide(dir.path())), c.code);
        expect_default(p);
    }
    AdvBalancerProject missing;
    EXPECT_EQ(missing.Load(L"/nonexistent/r6600"), FileDescriptor);
    expect_default(missing);
}

TEST(AdvBalancerFile, DamagedTailShortensTheLists) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    {
        SCOPED_TRACE("cut inside run 2");
        test::TempDir dir;
        const std::vector<long> offsets = write_python_job(dir, 3);
        ASSERT_EQ(offsets.size(), 3u);
        const std::string whole = test::read_bytes(dir / "script");
        // The cut leaves the size word and six of the eight amplitude bytes of run 2's second
        // reading. After that run's count only 28 + 10 = 38 bytes remain, where three readings
        // need 84.
        test::write_bytes(dir / "script", whole.substr(0, static_cast<size_t>(offsets[2] + 10)));
        AdvBalancerProject p;
        ASSERT_EQ(p.Load(test::wide(dir.path())), NoError);
        EXPECT_EQ(p.GetSettings().points, 3);
        EXPECT_EQ(p.GetErrors(), 0x40);
        // Run 2 announces more readings than the file holds: the list ends before it.
        ASSERT_EQ(p.GetRunCount(), 2);
        EXPECT_TRUE(p.IsRunComplete(0));
        EXPECT_TRUE(p.IsRunComplete(1));
        // The last reading before the cut run is intact: 1.5 + 1 + 0.25 * 2 = 3.0. The sections
        // behind the cut come back without values, a trial weight as DBL_MAX and the solution
        // lists as empty.
        EXPECT_EQ(p.GetReadingRaw(1, 2).amplitude, 3.0);
        EXPECT_EQ(p.GetTrialWeight(0).magnitude, DBL_MAX);
        EXPECT_EQ(p.GetSolutionCount(0), 0);
    }
    {
        SCOPED_TRACE("damaged reading chunk in run 2");
        test::TempDir dir;
        const std::vector<long> offsets = write_python_job(dir, 3);
        ASSERT_EQ(offsets.size(), 3u);
        // Here the count of run 2 fits the file and only a chunk inside it is bad, so the run
        // stays in the list. Its first reading has the amplitude 1.5 + 2 = 3.5, and the second one
        // has no valid value.
        patch_int32(dir / "script", offsets[2], 2);  // a chunk size below its own field
        AdvBalancerProject p;
        ASSERT_EQ(p.Load(test::wide(dir.path())), NoError);
        // The run that failed keeps the reading read before the damage.
        ASSERT_EQ(p.GetRunCount(), 3);
        EXPECT_TRUE(p.IsRunComplete(1));
        EXPECT_EQ(p.GetReadingRaw(2, 0).amplitude, 3.5);
        EXPECT_FALSE(is_valid_value(p.GetReadingRaw(2, 1).amplitude));
    }
    {
        // A reading count that no file can hold is refused before anything is allocated (the
        // sanitizer would fail the allocation); the load goes on.
        SCOPED_TRACE("reading count 2^31-1");
        test::TempDir dir;
        const std::vector<long> offsets = write_python_job(dir, 2);
        ASSERT_EQ(offsets.size(), 2u);
        // The word after the run count is the reading count of run 0. Refusing the first run
        // leaves no runs at all, yet the settings read before it are kept and the load still
        // reports success.
        patch_int32(dir / "script", offsets[1] + 4, 0x7FFFFFFF);
        AdvBalancerProject p;
        ASSERT_EQ(p.Load(test::wide(dir.path())), NoError);
        EXPECT_EQ(p.GetRunCount(), 0);
        EXPECT_EQ(p.GetSettings().planes, 2);
    }
    {
        SCOPED_TRACE("run count 2^31-1");
        test::TempDir dir;
        const std::vector<long> offsets = write_python_job(dir, 2);
        ASSERT_EQ(offsets.size(), 2u);
        // This time the run count itself is impossible, so no run is read, not even the two that
        // are whole.
        patch_int32(dir / "script", offsets[1], 0x7FFFFFFF);
        AdvBalancerProject p;
        ASSERT_EQ(p.Load(test::wide(dir.path())), NoError);
        EXPECT_EQ(p.GetRunCount(), 0);
    }
}

// Saving goes through "script.tmp", so an error while writing leaves the previous "script" as it
// was. No python is needed here, since the files are only compared with themselves.
TEST(AdvBalancerFile, FailedSaveKeepsTheOldFile) {
    test::TempDir dir;
    AdvBalancerProject p;
    ASSERT_EQ(p.SaveAs(test::wide(dir.path())), NoError);
    const std::string before = test::read_bytes(dir / "script");
    // The project now differs from the file. Without this change the byte comparison below would
    // hold even if the failing save had replaced the file.
    p.SetReading(0, 0, balancing_test::reading(1, 2));
    // The temporary file cannot be created where a folder of its name stands.
    fs::create_directory(dir / "script.tmp");
    EXPECT_NE(p.Save(), NoError);
    EXPECT_EQ(test::read_bytes(dir / "script"), before);
    // With the obstacle gone the same project saves without further preparation: the failed
    // attempt cost it neither its folder nor the new reading, which the reloaded run count of 1
    // confirms.
    fs::remove(dir / "script.tmp");
    ASSERT_EQ(p.Save(), NoError);
    AdvBalancerProject back;
    ASSERT_EQ(back.Load(test::wide(dir.path())), NoError);
    EXPECT_EQ(back.GetRunCount(), 1);
}

}  // namespace
