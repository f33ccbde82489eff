// Conversion of older analyser projects: a version-4 project made by python is converted in
// place and read back with python and through the project and the buffers; cancel, failed
// moves, names and the older settings mapping.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/data_tree_names.h"
#include "core/long_process_listener.h"
#include "params/project_item.h"
#include "params/sensor_setup_block.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_time.h"
#include "storage/le_bytes.h"
#include "storage/project_analyser.h"
#include "storage/script_converter.h"
#include "support/test_support.h"

namespace r6600 {
namespace {

namespace fs = std::filesystem;
using test::wide;

// The empty folders "old" and "new" of a conversion in the directory.
void make_old_and_new(const test::TempDir& dir) {
    fs::create_directories(dir / "old");
    fs::create_directories(dir / "new");
}

// Every file below a folder with its bytes, to see that a folder did not change.
std::vector<std::pair<std::string, std::string>> snapshot(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    // Names are taken relative to the folder, so the snapshot of a project can be compared with
    // one of its backup under another name.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        out.emplace_back(fs::relative(entry.path(), folder).string(),
                         entry.is_regular_file() ? test::read_bytes(entry.path()) : "<dir>");
    // Directory iteration has no fixed order, so two snapshots compare equal only after sorting.
    std::sort(out.begin(), out.end());
    return out;
}

// Passes each progress call on to the test while Run is still working, so that a test can look at
// the disk in the middle of a conversion or set the cancel flag.
class Listener : public ILongProcessListener {
  public:
    std::function<void(Listener&)> onProgress;
    int calls = 0;
    void OnProgress() override {
        ++calls;
        if (onProgress)
            onProgress(*this);
    }
};

// A converter whose moves fail on the way chosen by the test.
class FailingMoves : public ScriptConverter {
  public:
    using ScriptConverter::ScriptConverter;
    // Gets the source and the target of a move and answers true to make it fail; while it is
    // empty, all moves are carried out.
    std::function<bool(std::wstring_view, std::wstring_view)> refuse;

  protected:
    // A refused move reports failure without touching the disk, as if the file system had turned
    // it down; the others go through the real implementation.
    bool MoveFolder(std::wstring_view from, std::wstring_view to) override {
        if (refuse && refuse(from, to))
            return false;
        return ScriptConverter::MoveFolder(from, to);
    }
};

// The older project P in argv[1], with an empty sibling P_tmp01:
//   1 root, 2 machine (a name of 50 bytes without terminator), 3 place, an empty slot,
//   4 overall value with two records, 5 speed with two records (Hz), 6 older type 5 with a
//   data file, 7 time waveform of 4 samples with two records and a cut third one, 8 overall
//   value without data file.
// Older headers are filled with 0x5A outside the fields that are taken over.
constexpr char kMakeProject[] = R"(
import os, struct, sys
root = sys.argv[1]
P = os.path.join(root, 'P')
os.makedirs(os.path.join(P, 'data'))
os.makedirs(os.path.join(root, 'P_tmp01'))

def item(id, name, parent, node, cell=0):
    b = bytearray(1024)
    struct.pack_into('<i', b, 0, id)
    b[4:4 + len(name)] = name
    struct.pack_into('<iiiii', b, 54, parent, node, 11, cell, 12)
    return b

def meas(id, code, keep=1, check=0, avg=1, utype=0, uprefix=4, sub=0):
    b = item(id, b'm%d' % id, 3, 3, 100 + id)
    b[74] = keep
    b[75] = check
    struct.pack_into('<iBii', b, 76, code, avg, utype, uprefix)
    struct.pack_into('<i', b, 229, sub)
    return b

place = item(3, b'place', 2, 2)
for k in range(4):
    struct.pack_into('<iBfii', place, 74 + 21 * k, 7, 1, 10.0 + k, 8, 4)
    struct.pack_into('<f', place, 216 + 4 * k, [0.0, 90.0, 45.0, 135.0][k])
    struct.pack_into('<ii4xff20sf4x', place, 232 + 48 * k, 2, 5, 8.0, 1.5, b'gap', 30.0 + k)
struct.pack_into('<d', place, 158, 2.5)
struct.pack_into('<iiiiBiii', place, 166, 2, 3, 10, 5, 1, 2, 100, 30)

m4 = meas(4, 1, check=1, avg=3, utype=5, uprefix=5, sub=2)
struct.pack_into('<i', m4, 89, 3)
struct.pack_into('<ii', m4, 101, 10, 1000)
m4[109] = 1
struct.pack_into('<i', m4, 110, 2048)
m7 = meas(7, 2, utype=5, uprefix=5, sub=-1)
struct.pack_into('<ii', m7, 101, 2, 500)
struct.pack_into('<i', m7, 110, 4)
items = [item(1, b'plant', 1, 0), item(2, b'M' * 50, 1, 1), place, bytearray(1024), m4,
         meas(5, 6, utype=14), meas(6, 5), m7, meas(8, 1, utype=5, uprefix=5)]
open(os.path.join(P, 'script'), 'wb').write(struct.pack('<ii', 4, 0) + b''.join(items))

def header(id, t, speed, status, avg=1):
    h = bytearray(b'\x5a' * 131)
    struct.pack_into('<iqqiB', h, 0, id, t, t, 0, avg)
    struct.pack_into('<diiiI', h, 41, speed, 13, 4, 0, status)
    return bytes(h)

def write(id, data):
    open(os.path.join(P, 'data', 'Data_%05d.bin' % id), 'wb').write(data)

write(4, header(4, 1000, 25.0, 0x80, avg=3) + struct.pack('<d', 1.25) +
         header(4, 2000, 25.0, 0) + struct.pack('<d', 2.5))
write(5, header(5, 1000, 25.0, 0) + header(5, 2000, 10.0, 0))
write(6, header(6, 1000, 0.0, 0) + struct.pack('<d', 9.0))
samples = lambda base: b''.join(struct.pack('<Bd', i, base + i) for i in range(4))
write(7, header(7, 1000, 0.0, 0) + samples(1.0) + header(7, 2000, 0.0, 0) + samples(5.0) +
         header(7, 3000, 0.0, 0) + samples(9.0)[:10])
print('made')
)";

// The converted project in argv[1]/P: every record file walked by its own flags and sizes.
constexpr char kCheckProject[] = R"(
import os, struct, sys
P = os.path.join(sys.argv[1], 'P')
s = open(os.path.join(P, 'script'), 'rb').read()
print('script %d %d' % struct.unpack_from('<ii', s, 0))

def walk(name):
    b = open(os.path.join(P, 'data', name), 'rb').read()
    pos, records = 0, []
    while pos < len(b):
        h = b[pos:pos + 131]
        pos += 131
        chunks = 0
        for flag in (29, 30, 31):
            if h[flag]:
                pos += struct.unpack_from('<i', b, pos)[0]
                chunks += 1
        n, length = struct.unpack_from('<ii', h, 53)
        records.append((h, chunks, n, length, b[pos:pos + length]))
        pos += length
    assert pos == len(b), name
    return records

for id, fmt in ((4, '<d'), (5, '<d'), (7, '<dddd4B')):
    out = []
    for h, chunks, n, length, payload in walk('Data_%05d.bin' % id):
        native, = struct.unpack_from('<i', h, 127)
        # Fields the older header does not give stay 0 (the chunk flags 29-31 aside).
        rest = sum(h[25:29]) + sum(h[32:41]) + sum(h[65:87]) + sum(h[91:127])
        t, = struct.unpack_from('<q', h, 4)
        speed, unit = struct.unpack_from('<di', h, 41)
        values = struct.unpack(fmt, payload)
        out.append('t=%d native=%d head=%d chunks=%d n=%d len=%d rest=%d avg=%d/%d '
                   'status=%#x speed=%g/%d values=%s' % (
                       t, native, h[29], chunks, n, length, rest, h[24],
                       struct.unpack_from('<i', h, 87)[0], struct.unpack_from('<I', h, 61)[0],
                       speed, unit, ','.join('%g' % v for v in values)))
    print(id, '; '.join(out))
print('exists', [os.path.exists(os.path.join(P, 'data', 'Data_%05d.bin' % id))
                 for id in (6, 8)])
)";

class ScriptConversion : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::have_python())
            GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
        // The project is built anew in a directory of its own for each test, so tests may rename
        // or damage it freely.
        ASSERT_EQ(test::run_python(kMakeProject, dir.path()), "made");
    }
    std::wstring Dir() const { return wide(dir.path()); }
    fs::path P() const { return dir / "P"; }

    test::TempDir dir;
};

TEST_F(ScriptConversion, OlderProjectBecomesCurrentProject) {
    Listener listener;
    bool workMarked = false;
    // The marker file exists in the work folder just while the conversion runs, so it has to be
    // looked for from inside the progress calls; the "or" keeps an earlier sighting. P_tmp01 is
    // already taken by the fixture, which makes P_tmp02 the work folder.
    listener.onProgress = [&](Listener&) {
        workMarked = workMarked || fs::exists(dir / "P_tmp02" / "error.kt7");
    };
    const auto before = snapshot(P());
    ScriptConverter converter(Dir(), L"P", &listener);
    ASSERT_EQ(converter.Run(), NoError);

    // Converted in the first free work folder, the older folder kept as the backup.
    EXPECT_TRUE(workMarked);
    EXPECT_FALSE(fs::exists(dir / "P_tmp02"));
    EXPECT_TRUE(fs::exists(dir / "P_tmp01"));
    // The backup must match the older project byte for byte, file names included.
    EXPECT_EQ(snapshot(dir / "P_back01"), before);
    EXPECT_FALSE(fs::exists(P() / "error.kt7"));
    // Every byte of the project counts but the speed records (no progress), the data file of
    // the item that could not be converted and the cut last record of the waveform.
    EXPECT_EQ(listener.done.load(), listener.total.load() - 2 * 131 - (131 + 8) - (131 + 10));

    // The first record of each file carries the chunks and later ones have none, hence head=1 and
    // then head=0. Older speed records are headers without a payload, so their value is made from
    // the header's speed: 25 Hz * 60 = 1500 and 10 Hz * 60 = 600. Older waveform samples are 9
    // bytes, a flag byte followed by a double; the converted payload holds the 4 doubles first and
    // then the 4 flags, 4 * 8 + 4 = 36 bytes. The cut third record does not appear.
    EXPECT_EQ(test::run_python(kCheckProject, dir.path()),
              "script 5 0\n"
              "4 t=1000 native=0 head=1 chunks=2 n=1 len=8 rest=0 avg=3/3 status=0x80 "
              "speed=25/13 values=1.25; "
              "t=2000 native=0 head=0 chunks=0 n=1 len=8 rest=0 avg=1/1 status=0x0 "
              "speed=25/13 values=2.5\n"
              "5 t=1000 native=0 head=1 chunks=1 n=1 len=8 rest=0 avg=1/1 status=0x0 "
              "speed=25/13 values=1500; "
              "t=2000 native=0 head=0 chunks=0 n=1 len=8 rest=0 avg=1/1 status=0x0 "
              "speed=10/13 values=600\n"
              "7 t=1000 native=0 head=1 chunks=2 n=4 len=36 rest=0 avg=1/1 status=0x0 "
              "speed=0/13 values=1,2,3,4,0,1,2,3; "
              "t=2000 native=0 head=0 chunks=0 n=4 len=36 rest=0 avg=1/1 status=0x0 "
              "speed=0/13 values=5,6,7,8,0,1,2,3\n"
              "exists [False, False]");

    ProjectAnalyser project;
    ASSERT_EQ(project.Open(Dir(), L"P", false), NoError);
    std::vector<int32_t> ids;
    for (const auto& item : project.GetItems())
        ids.push_back(item->id);
    // The older script has nine slots; the empty one between place and item 4 yields no item, and
    // the other ids are taken over unchanged.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    const ProjectItem* machine = project.GetItem(2);
    // The older name field spans bytes 4 to 53 and is completely filled, with no terminator. The
    // conversion must stop at the field's end instead of running on into the parent id at byte 54,
    // and it keeps 49 characters.
    EXPECT_EQ(machine->GetName(), std::string(49, 'M'));
    // The two references are not adjacent in the older record: 11 is at byte 62 and 12 at byte 70,
    // with the cell number between them.
    EXPECT_EQ(machine->referenceA, 11);
    EXPECT_EQ(machine->referenceB, 12u);

    const SensorSetupBlock& block = project.GetItem(3)->body.sensorBlock;
    // Sensor k has the sensitivity 10 + k, so index 1 must show 11; a wrong stride in the 21-byte
    // entries would show here. The angle comes from a separate table at byte 216.
    EXPECT_EQ(block.acSensors[1].sensitivity, 11.0f);
    EXPECT_EQ(block.acSensors[1].positionAngle, 90.0f);
    EXPECT_EQ(block.acSensors[1].reserved, 7);
    EXPECT_EQ(block.dcSensors[2].unit.GetUserText(), "gap");
    EXPECT_EQ(block.dcSensors[2].unit.GetPrefix(), 5);
    EXPECT_EQ(block.dcSensors[2].offset, 1.5f);
    // The angles of these 48-byte entries are 30 + k, so index 2 gives 32.
    EXPECT_EQ(block.dcSensors[2].positionAngle, 32.0f);
    EXPECT_EQ(block.tacho.triggerThreshold, 2.5f);
    EXPECT_EQ(block.trigger.pretrigger, 10u);
    // The older record stores this level and the run-up time as integers, 5 and 30, and they
    // become floats here.
    EXPECT_EQ(block.trigger.thresholdLevel, 5.0f);
    EXPECT_EQ(block.trigger.thresholdChannel, 1);
    EXPECT_EQ(block.trigger.runupTime, 30.0f);

    const ProjectItem* overall = project.GetItem(4);
    EXPECT_EQ(overall->body.cell.valid, 1);
    EXPECT_EQ(overall->body.cell.stateFlags, 1);
    const DataCellTypeParam& params = overall->body.cell.typeParam;
    EXPECT_EQ(params.subtype, 2);
    const OverallSettings* s = params.GetSettings<OverallSettings>();
    ASSERT_NE(s, nullptr);
    // The settings are collected from scattered bytes of the older record: detection 3 at byte 89,
    // the frequencies at 101 and 105, the channel at 109, the sample count at 110 and the averages
    // at 80.
    EXPECT_EQ(s->detectType, DetectTruePP);
    EXPECT_EQ(s->highpass, 10.0f);
    EXPECT_EQ(s->lowpass, 1000.0f);
    EXPECT_EQ(s->channel, 1);
    EXPECT_EQ(s->numSamples, 2048);
    EXPECT_EQ(s->numAvg, 3u);
    // The unit is built from two older codes, type 5 at byte 81 and prefix 5 at byte 85.
    EXPECT_EQ(s->unit, kUnitMmPerS);
    // A negative sub-type is none.
    EXPECT_EQ(project.GetItem(7)->body.cell.typeParam.subtype, SubtypeMeasured);
    // Older type 5 has no counterpart: written with the default definition.
    EXPECT_TRUE(project.GetItem(6)->body.cell.typeParam.Equals(DataCellTypeParam()));

    // The converted waveform reads back through its buffer.
    OwnedDataBuffer buffer = DataBuffer::CreateForItem(project.GetItem(7), &project);
    ASSERT_NE(buffer, nullptr);
    const std::wstring data = wide(P() / "data");
    ASSERT_TRUE(buffer->OpenDataFile(data, wide(P())));
    ASSERT_EQ(buffer->GetRecordCount(), 2);
    // Record 1 is the one without chunks of its own, so this also shows that the buffer can read a
    // record that depends on what came before it.
    ASSERT_TRUE(buffer->SelectRecord(1));
    // The cast is unchecked and holds because item 7 is a time waveform; for another measurement
    // type it would be undefined behaviour.
    const auto& time = static_cast<const DataBufferTime&>(*buffer);
    EXPECT_EQ(std::vector<double>(time.samples.begin(), time.samples.begin() + 4),
              (std::vector<double>{5.0, 6.0, 7.0, 8.0}));
    EXPECT_EQ(buffer->GetAcSensor(0).positionAngle, -90.0f);
    buffer->CommitAndClose();
}

TEST_F(ScriptConversion, CancelLeavesTheProjectAsItWas) {
    const auto before = snapshot(P());
    Listener listener;
    listener.onProgress = [](Listener& l) {
        // 8 + 2 * 1024 is the script's head and two item records, so the request to cancel comes
        // after some work has been done but long before the total is reached.
        if (l.done.load() >= 8 + 2 * 1024)
            l.cancel = true;
    };
    ScriptConverter converter(Dir(), L"P", &listener);
    // Cancelling is no error: Run answers NoError as it does after a full conversion, so the
    // result alone does not tell the two apart.
    EXPECT_EQ(converter.Run(), NoError);
    EXPECT_EQ(snapshot(P()), before);
    // The half-filled work folder is removed, and since the project was not replaced there is no
    // backup either.
    EXPECT_FALSE(fs::exists(dir / "P_tmp02"));
    EXPECT_FALSE(fs::exists(dir / "P_back01"));
}

TEST_F(ScriptConversion, FailedMoveKeepsTheProjectUnderItsName) {
    const auto before = snapshot(P());
    const std::wstring source = wide(P());
    const std::wstring work = wide(dir / "P_tmp02");
    struct Case {
        const char* what;
        std::function<bool(std::wstring_view, std::wstring_view)> refuse;
    } cases[] = {
        {"work folder to the name",
         [&](auto from, auto to) { return from == work && to == source; }},
        {"project to the backup", [&](auto from, auto) { return from == source; }},
    };
    // All cases share one project folder, so each must leave it intact and free the names P_tmp02
    // and P_back01 for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailingMoves converter(Dir(), L"P", nullptr);
        converter.refuse = c.refuse;
        // Unlike a cancelled run, a failed move is reported, even though the project is unchanged
        // in both situations.
        EXPECT_EQ(converter.Run(), Conversion);
        EXPECT_EQ(snapshot(P()), before);
        EXPECT_FALSE(fs::exists(dir / "P_tmp02"));
        EXPECT_FALSE(fs::exists(dir / "P_back01"));
    }
}

TEST_F(ScriptConversion, WorkFolderOfATmpName) {
    // The fixture's empty sibling has to go, so that the first work folder number is free.
    fs::remove(dir / "P_tmp01");
    fs::rename(P(), dir / "P_tmp");
    Listener listener;
    bool marked = false;
    listener.onProgress = [&](Listener&) {
        // For a name that already ends in _tmp the number is added directly, giving P_tmp01 and
        // not P_tmp_tmp01. The backup below still gets its whole suffix, P_tmp_back01.
        marked = marked || fs::exists(dir / "P_tmp01" / "error.kt7");
    };
    ScriptConverter converter(Dir(), L"P_tmp", &listener);
    ASSERT_EQ(converter.Run(), NoError);
    EXPECT_TRUE(marked);
    EXPECT_TRUE(fs::exists(dir / "P_tmp_back01" / "script"));
    ProjectAnalyser project;
    EXPECT_EQ(project.Open(Dir(), L"P_tmp", false), NoError);
}

TEST_F(ScriptConversion, RefusesNamesThatAreNoPlainComponent) {
    // The whole parent directory is recorded and not just P, because names such as ".." or "../P"
    // would lead outside the project folder.
    const auto before = snapshot(dir.path());
    for (const wchar_t* name : {L"", L".", L"..", L"P/data", L"../P"}) {
        ScriptConverter converter(Dir(), name, nullptr);
        EXPECT_EQ(converter.Run(), InvalidName);
    }
    // An empty directory is refused in the same way as a bad name, with an otherwise valid project
    // name.
    ScriptConverter noDirectory(L"", L"P", nullptr);
    EXPECT_EQ(noDirectory.Run(), InvalidName);
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST_F(ScriptConversion, ProjectWithoutReadableScriptIsNotConverted) {
    // A missing script is no project; one that is there but cannot be read (here a folder
    // in its place, whose reading fails) may be whole: its failure is answered.
    const std::pair<bool, Ret> cases[] = {{false, Conversion}, {true, Ret::Read}};
    for (const auto& [unreadable, result] : cases) {
        // This has to cope with a file in the first round and with nothing in the second, and
        // remove_all accepts both.
        fs::remove_all(P() / "script");
        if (unreadable)
            fs::create_directory(P() / "script");
        // Taken after the script has been removed or replaced, so the comparison shows what Run
        // changes and not the test's own preparation.
        const auto before = snapshot(P());
        ScriptConverter converter(Dir(), L"P", nullptr);
        EXPECT_EQ(converter.Run(), result);
        EXPECT_EQ(snapshot(P()), before);
        EXPECT_FALSE(fs::exists(dir / "P_tmp02"));
        EXPECT_FALSE(fs::exists(dir / "P_back01"));
    }
}

// --- Single steps on records made here ----------------------------------------------------

std::vector<uint8_t> older_measurement(int32_t code) {
    std::vector<uint8_t> r(ScriptConverter::kOlderItemBytes);
    store_le<int32_t>(r.data(), 9);
    store_le<int32_t>(r.data() + 58, 3);
    r[74] = 1;
    store_le<int32_t>(r.data() + 76, code);
    r[80] = 4;
    store_le<int32_t>(r.data() + 81, 2);  // metre
    store_le<int32_t>(r.data() + 85, 6);  // micro
    return r;
}

TEST(ScriptConverterSteps, SettingsOfTheOlderTypes) {
    // The steps called here work on records in memory, so the folder does not need to exist.
    ScriptConverter converter(L"/nowhere", L"P", nullptr);
    DataCellTypeParam params;

    std::vector<uint8_t> spectrum = older_measurement(4);
    store_le<int32_t>(spectrum.data() + 101, 5);
    store_le<int32_t>(spectrum.data() + 105, 400);
    spectrum[109] = 2;
    store_le<int32_t>(spectrum.data() + 110, 800);
    spectrum[122] = 50;
    store_le<int32_t>(spectrum.data() + 123, 1);
    ASSERT_TRUE(converter.ConvertCellParams(spectrum.data(), params));
    const SpectrumSettings* s = params.GetSettings<SpectrumSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->highpass, 5.0f);
    // The frequencies are integers in the older record and floats in the settings.
    EXPECT_EQ(s->range, 400.0f);
    EXPECT_EQ(s->channel, 2);
    EXPECT_EQ(s->lines, 800);
    EXPECT_EQ(s->overlap, 50);
    EXPECT_EQ(s->window.type, WindowRectangular);
    EXPECT_EQ(s->numAvg, 4u);
    EXPECT_EQ(s->unit, kUnitMicrometre);

    std::vector<uint8_t> fresp = older_measurement(11);
    // This type packs its two channels as single bytes at 101 and 102, so its range starts at byte
    // 103 and its lines at 107, where the spectrum has them at 105 and 110. The layout from byte
    // 101 on depends on the type code.
    fresp[101] = 1;
    fresp[102] = 3;
    store_le<int32_t>(fresp.data() + 103, 200);
    store_le<int32_t>(fresp.data() + 107, 400);
    store_le<int32_t>(fresp.data() + 112, 2);
    store_le<int32_t>(fresp.data() + 116, 3);
    store_le<int32_t>(fresp.data() + 120, 2);
    // params still holds the spectrum settings from the call above; the conversion must replace
    // them by the type that the new record asks for.
    ASSERT_TRUE(converter.ConvertCellParams(fresp.data(), params));
    const FrespSettings* f = params.GetSettings<FrespSettings>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->channel2, 3);
    EXPECT_EQ(f->range, 200.0f);
    EXPECT_EQ(f->lines, 400);
    EXPECT_EQ(f->frespResult, FrespResultH3);
    EXPECT_EQ(f->window.type, 3);
    EXPECT_EQ(f->window2.type, 2);
    EXPECT_EQ(f->window2.length, 0.0f);
    EXPECT_EQ(f->numAvg, 4u);

    std::vector<uint8_t> orders = older_measurement(9);
    orders[101] = 1;
    orders[102] = 1;
    orders[115] = 20;
    // 1000 lies outside 0 to 15 but is accepted, and it stands for a manual entry.
    store_le<int32_t>(orders.data() + 229, 1000);
    ASSERT_TRUE(converter.ConvertCellParams(orders.data(), params));
    const OrdersSettings* o = params.GetSettings<OrdersSettings>();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->orders.halfOrders);
    EXPECT_EQ(o->orders.highestOrder, 20);
    EXPECT_EQ(params.subtype, SubtypeManualEntry);

    // Sub-types outside 0 to 15 and 1000 are none.
    store_le<int32_t>(orders.data() + 229, 16);
    ASSERT_TRUE(converter.ConvertCellParams(orders.data(), params));
    EXPECT_EQ(params.subtype, SubtypeMeasured);

    // These codes have no counterpart. Besides answering false, the call must reset params to the
    // defaults, since it still holds the orders settings from above.
    for (int32_t code : {5, 8, 17, 0, -1}) {
        std::vector<uint8_t> other = older_measurement(code);
        EXPECT_FALSE(converter.ConvertCellParams(other.data(), params)) << code;
        EXPECT_TRUE(params.Equals(DataCellTypeParam())) << code;
    }

    // An unknown node type builds no item.
    std::vector<uint8_t> unknown = older_measurement(1);
    // Node types 0 to 3 are root, machine, place and measurement, which makes 4 the first unknown
    // one.
    store_le<int32_t>(unknown.data() + 58, 4);
    ProjectItem item;
    EXPECT_FALSE(converter.ConvertItemRecord(unknown.data(), item));
}

TEST(ScriptConverterSteps, VariantRecordsCountTheirOwnSizeTowardProgress) {
    test::TempDir dir;
    make_old_and_new(dir);
    std::string script(8, '\0');
    // The second number of the script's head is 1 here and 0 in the python project; together with
    // version 3 it marks the variant that this test is about.
    store_le<int32_t>(reinterpret_cast<uint8_t*>(script.data()), 3);
    store_le<int32_t>(reinterpret_cast<uint8_t*>(script.data()) + 4, 1);
    std::string root(1024, '\0');
    store_le<int32_t>(reinterpret_cast<uint8_t*>(root.data()), 1);
    store_le<int32_t>(reinterpret_cast<uint8_t*>(root.data()) + 54, 1);
    // The copy keeps parent 1 at byte 54, so the machine hangs below the root; just its id and its
    // node type are changed.
    std::string machine = root;
    store_le<int32_t>(reinterpret_cast<uint8_t*>(machine.data()), 2);
    store_le<int32_t>(reinterpret_cast<uint8_t*>(machine.data()) + 58, 1);
    test::write_bytes(dir / "old" / "script", script + root + machine + std::string(1024, '\0'));

    Listener listener;
    ScriptConverter converter(wide(dir.path()), L"old", &listener);
    // Calling this step directly fills "new" and leaves out the renaming and the backup that Run
    // adds around it.
    EXPECT_TRUE(converter.ConvertFolder(wide(dir / "old"), wide(dir / "new")));
    // The slots take 1024 bytes each in the file, but the progress counts 274 for each of them: 8
    // + 3 * 274 = 830, and not 3080. The empty slot is counted too, although it gives no item.
    EXPECT_EQ(listener.done.load(), 8u + 3u * 274u);
    // Two items: the empty slot is skipped.
    ProjectAnalyser project;
    ASSERT_EQ(project.Open(wide(dir.path()), L"new", false), NoError);
    EXPECT_EQ(project.GetItems().size(), 2u);
}

TEST(ScriptConverterSteps, DefinitionLongerThanTheFileConvertsNothing) {
    // A waveform of 2^26 samples: the older file cannot hold one payload, so nothing is
    // allocated for it and no record is written.
    std::vector<uint8_t> record = older_measurement(2);
    // At 9 bytes a sample one payload would need 603979776 bytes, while the file below has 131 +
    // 900 = 1031. The size has to be compared with the file before any buffer is made from it.
    store_le<int32_t>(record.data() + 110, 1 << 26);
    ScriptConverter converter(L"/nowhere", L"P", nullptr);
    ProjectItem item;
    ASSERT_TRUE(converter.ConvertItemRecord(record.data(), item));

    test::TempDir dir;
    make_old_and_new(dir);
    test::write_bytes(dir / "old" / "Data_00009.bin", std::string(131 + 900, '\0'));
    // A file without one complete record is no failure: the step answers true and leaves an empty
    // data file under the same name.
    EXPECT_TRUE(
        converter.ConvertDataFile(record.data(), item, wide(dir / "old"), wide(dir / "new")));
    EXPECT_EQ(fs::file_size(dir / "new" / "Data_00009.bin"), 0u);
}

TEST(ScriptConverterSteps, LowSpeedWaveformReadsBackInTheSampleLayout) {
    std::vector<uint8_t> record = older_measurement(7);
    store_le<int32_t>(record.data() + 110, 2);
    ScriptConverter converter(L"/nowhere", L"P", nullptr);
    ProjectItem item;
    ASSERT_TRUE(converter.ConvertItemRecord(record.data(), item));

    test::TempDir dir;
    make_old_and_new(dir);
    // One header of 131 bytes and two samples of 9 bytes, each a flag byte followed by its double.
    std::string older(131 + 18, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(older.data());
    store_le<int32_t>(bytes, 9);
    store_le<uint64_t>(bytes + 4, 5000);
    // Sample 0 has its flag at byte 131 and its value at 132; sample 1 follows 9 bytes later, at
    // 140 and 141.
    bytes[131] = 1;
    store_le<double>(bytes + 132, -3.0);
    bytes[140] = 0;
    store_le<double>(bytes + 141, 2.0);
    test::write_bytes(dir / "old" / "Data_00009.bin", older);
    EXPECT_TRUE(
        converter.ConvertDataFile(record.data(), item, wide(dir / "old"), wide(dir / "new")));

    // The item is used without a project, so the buffer must get by with the item's own parameters
    // and the data file.
    OwnedDataBuffer buffer = DataBuffer::CreateForItem(&item, nullptr);
    ASSERT_TRUE(buffer->OpenDataFile(wide(dir / "new"), wide(dir.path())));
    ASSERT_EQ(buffer->GetRecordCount(), 1);
    ASSERT_TRUE(buffer->SelectRecord(0));
    const auto& time = static_cast<const DataBufferTime&>(*buffer);
    EXPECT_EQ(time.samples[0], -3.0);
    EXPECT_EQ(time.samples[1], 2.0);
    // The flag that stood in front of the first value is now kept apart from the samples, at the
    // same index.
    EXPECT_EQ(time.flags[0], 1);
}

}  // namespace
}  // namespace r6600
