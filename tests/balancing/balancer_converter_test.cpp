// The converter of old balancing job files, over old files built by python, with the
// converted file read back by python and by the balancing job.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "balancing/balancer_converter.h"
#include "core/long_process_listener.h"
#include "storage/project_balancer.h"
#include "support/file_size_limit.h"
#include "support/test_support.h"

namespace {

using namespace r6600;
namespace fs = std::filesystem;

// build PATH VERSION IMAGE ROTATION LOOK DETECTION RUNS TRAILING: an old job file of a
// 155-byte header and 128-byte runs. read PATH: the fields of a converted file.
const char* kOldFiles = R"PY(
import struct, sys
def old_unit(t, p, det):
    return struct.pack('<iii', t, p, det)
def header(image, rotation, look, det):
    h = bytearray(b'\xaa' * 155)
    struct.pack_into('<iii', h, 50, image, rotation, look)
    h[62:98] = old_unit(5, 5, det) + old_unit(14, 4, 0) + old_unit(18, 3, 0)
    struct.pack_into('<i', h, 98, 0)
    h[110] = 7
    struct.pack_into('<f', h, 119, 24.75)
    h[123] = 3
    return bytes(h)
def run(n):
    r = bytearray(b'\xbb' * 128)
    r[0] = 1
    r[1] = 1
    struct.pack_into('<Qii', r, 2, 132000000000000000 + n, n % 2, 7 + n)
    r[18] = n % 2
    r[19] = 2 + n
    r[20:56] = old_unit(5, 6, 2) + old_unit(13, 4, 0) + old_unit(18, 4, 0)
    struct.pack_into('<5d', r, 56, 10.5 + n, 30.0 + n, 25.0, 3.0 + n, 45.0 + n)
    return bytes(r)
if sys.argv[1] == 'build':
    path, version, image, rotation, look, det, runs, trailing = sys.argv[2:]
    data = struct.pack('<i', int(version)) + header(int(image), int(rotation), int(look), int(det))
    data += b''.join(run(n) for n in range(int(runs))) + b'\xcc' * int(trailing)
    open(path, 'wb').write(data)
else:
    b = open(sys.argv[2], 'rb').read()
    def unit(o):
        size, t, p = struct.unpack_from('<iii', b, o)
        assert size == 36
        return '%d/%d' % (t, p)
    version, size, btype, rot, look, mode, det = struct.unpack_from('<7i', b, 0)
    s = 4
    speed = struct.unpack_from('<d', b, s + 25)[0]
    out = ['version=%d setup=%d type=%d rotation=%d look=%d mode=%d det=%d' %
           (version, size, btype, rot, look, mode, det),
           'speed=%r comp=%d avg=%d/%d' % (speed, b[s + 33], b[s + 34],
                                           struct.unpack_from('<i', b, s + 304)[0]),
           'units=%s,%s,%s' % (unit(s + 35), unit(s + 71), unit(s + 107))]
    o = 4 + size
    planes = []
    while o + 5 <= len(b) and struct.unpack_from('<i', b, o)[0] == 5:
        planes.append(b[o:o + 5].hex())
        o += 5
    out.append('planes=' + ','.join(planes))
    while o < len(b):
        size = struct.unpack_from('<i', b, o)[0]
        time, trim, kind, rdet = struct.unpack_from('<Qiii', b, o + 7)
        a, ph, sp, m, ma = struct.unpack_from('<5d', b, o + 137)
        out.append('run=%d flags=%d/%d source=%d time=%d trim=%d kind=%d det=%d plane=%d '
                   'channel=%d units=%s,%s,%s values=%r,%r,%r,%r,%r' %
                   (size, b[o + 4], b[o + 5], b[o + 6], time - 132000000000000000, trim, kind,
                    rdet, b[o + 27], b[o + 28], unit(o + 29), unit(o + 65), unit(o + 101),
                    a, ph, sp, m, ma))
        o += size
    out.append('end=%s' % (o == len(b)))
    print('\n'.join(out))
)PY";

const char kName[] = "rotor 1";

struct OldFile {
    int version = 2;
    int image = 2;
    int rotation = 1;
    int look = 1;
    int detection = 1;
    int runs = 2;
    int trailing = 50;
};

bool build(const test::TempDir& dir, const OldFile& f) {
    const std::string args = "build " + test::quoted(dir / kName) + " " +
                             std::to_string(f.version) + " " + std::to_string(f.image) + " " +
                             std::to_string(f.rotation) + " " + std::to_string(f.look) + " " +
                             std::to_string(f.detection) + " " + std::to_string(f.runs) + " " +
                             std::to_string(f.trailing);
    auto out = test::python_output(kOldFiles, args);
    return out && out->empty();
}

std::string read_converted(const test::TempDir& dir) {
    auto out = test::python_output(kOldFiles, "read " + test::quoted(dir / kName));
    return out ? *out : "";
}

std::set<std::string> names_in(const test::TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    return names;
}

class CountingListener : public ILongProcessListener {
  public:
    void OnProgress() override {
        ++reports;
        if (cancelAt != 0 && done.load() >= cancelAt)
            cancel = true;
    }
    int reports = 0;
    uint64_t cancelAt = 0;
};

Ret convert(const test::TempDir& dir, ILongProcessListener* listener = nullptr) {
    BalancerConverter converter(test::wide(dir.path()), L"rotor 1", listener);
    return converter.Run();
}

TEST(BalancerConverter, VersionTwoJobBecomesTheCurrentLayout) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    test::TempDir dir;
    ASSERT_TRUE(build(dir, OldFile{}));
    const std::string old = test::read_bytes(dir / kName);
    ASSERT_EQ(old.size(), 4u + 155 + 2 * 128 + 50);
    CountingListener listener;
    ASSERT_EQ(convert(dir, &listener), NoError);
    EXPECT_EQ(listener.total.load(), old.size());
    EXPECT_EQ(listener.done.load(), 159u + 2 * 128);
    EXPECT_EQ(listener.reports, 4);  // the start, the header, each run

    // Old detection code 1 is RMS (3), 2 is 0-P (1); the presence flag is not an error bit.
    EXPECT_EQ(read_converted(dir),
              "version=4 setup=316 type=2 rotation=1 look=1 mode=0 det=3\n"
              "speed=24.75 comp=3 avg=7/7\n"
              "units=5/5,14/4,18/3\n"
              "planes=0500000000,0500000001\n"
              "run=275 flags=0/0 source=1 time=0 trim=0 kind=7 det=1 plane=0 channel=2 "
              "units=5/6,13/4,18/4 values=10.5,30.0,25.0,3.0,45.0\n"
              "run=275 flags=0/0 source=1 time=1 trim=1 kind=8 det=1 plane=1 channel=3 "
              "units=5/6,13/4,18/4 values=11.5,31.0,25.0,4.0,46.0\n"
              "end=True\n");
    EXPECT_EQ(test::read_bytes(dir / "rotor 1_back01"), old);
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"rotor 1", "rotor 1_back01"}));

    ProjectBalancer job;
    ASSERT_EQ(job.Open(test::wide(dir.path()), L"rotor 1"), NoError);
    ASSERT_EQ(job.GetEntries().size(), 2u);
    EXPECT_EQ(job.GetEntries()[0].amplitude, 10.5);
    EXPECT_EQ(job.GetEntries()[1].amplitude, 11.5);
    EXPECT_EQ(job.GetEntries()[1].phase, 31.0);
}

TEST(BalancerConverter, HeaderCodesAndBackupNames) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    struct Case {
        const char* name;
        OldFile file;
        const char* firstLine;
    };
    const Case cases[] = {
        {"detection 2 is 0-P", {2, 0, 0, 0, 2, 1, 0}, "type=0 rotation=0 look=0 mode=0 det=1"},
        {"detection 3 is P-P", {1, 3, 2, 1, 3, 1, 0}, "type=3 rotation=2 look=1 mode=0 det=2"},
        {"rotation 5, look 2", {0, 1, 5, 2, 9, 0, 0}, "type=1 rotation=0 look=0 mode=0 det=3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ASSERT_TRUE(build(dir, c.file));
        const std::string old = test::read_bytes(dir / kName);
        test::write_bytes(dir / "rotor 1_back01", "older backup");
        ASSERT_EQ(convert(dir), NoError);
        EXPECT_EQ(read_converted(dir).find(std::string("version=4 setup=316 ") + c.firstLine), 0u);
        EXPECT_EQ(test::read_bytes(dir / "rotor 1_back01"), "older backup");
        EXPECT_EQ(test::read_bytes(dir / "rotor 1_back02"), old);
    }
}

TEST(BalancerConverter, FailuresAndCancellationLeaveTheOldFile) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    struct Case {
        const char* name;
        OldFile file;
        uint64_t cancelAt;
        Ret code;
        bool errFileStays;
    };
    const Case cases[] = {
        {"version 3", {3, 2, 0, 0, 1, 2, 0}, 0, Conversion, false},
        {"version -1", {-1, 2, 0, 0, 1, 2, 0}, 0, Conversion, false},
        {"image 4", {2, 4, 0, 0, 1, 2, 0}, 0, Conversion, true},
        {"header cut short", {2, 2, 0, 0, 1, 0, -100}, 0, Conversion, true},
        {"cancel after the first run", {2, 2, 0, 0, 1, 3, 0}, 159 + 128, NoError, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        if (c.file.trailing < 0) {
            test::write_bytes(dir / kName, std::string("\x02\0\0\0", 4) + std::string(100, 'x'));
        } else {
            ASSERT_TRUE(build(dir, c.file));
        }
        const std::string old = test::read_bytes(dir / kName);
        const std::string identity = test::file_identity(dir / kName);
        CountingListener listener;
        listener.cancelAt = c.cancelAt;
        EXPECT_EQ(convert(dir, &listener), c.code);
        EXPECT_EQ(test::read_bytes(dir / kName), old);
        EXPECT_EQ(test::file_identity(dir / kName), identity);
        std::set<std::string> expected{kName};
        if (c.errFileStays)
            expected.insert("rotor 1_tmp01.err");
        EXPECT_EQ(names_in(dir), expected);
    }
    test::TempDir empty;
    EXPECT_EQ(convert(empty), Conversion);
    EXPECT_TRUE(names_in(empty).empty());
}

TEST(BalancerConverter, RefusedRunWriteFailsAndKeepsTheOldFile) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    test::TempDir dir;
    ASSERT_TRUE(build(dir, OldFile{}));
    const std::string old = test::read_bytes(dir / kName);
    Ret code;
    {
        // Room for the version, the setup, both plane records and one run and a half.
        test::FileSizeLimit limit(4 + 316 + 10 + 275 + 100);
        code = convert(dir);
    }
    EXPECT_EQ(code, Conversion);
    EXPECT_EQ(test::read_bytes(dir / kName), old);
    EXPECT_EQ(names_in(dir), (std::set<std::string>{kName, "rotor 1_tmp01.err"}));
    // The next conversion starts over and succeeds.
    ASSERT_EQ(convert(dir), NoError);
    EXPECT_EQ(test::read_bytes(dir / "rotor 1_back01"), old);
}

}  // namespace
