// The stored form of the measurement definition, checked against an independent reader
// (python3 struct) and against chunks of older writers made by hand.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/record_bytes.h"
#include "core/stream_file.h"
#include "core/stream_mem.h"
#include "params/data_cell_type_param.h"
#include "system/test_files.h"

namespace {

using namespace r6600;
using record_test::Bytes;

// A definition of the type with its settings' (and wrapper's) defaults.
DataCellTypeParam make(int32_t type, int32_t inner = 1) {
    // The type and, for a wrapper, the inner type have to be in place before the two load calls.
    // Those calls take no arguments, so the type fields are what tells them which settings to
    // create.
    DataCellTypeParam p;
    p.type = static_cast<DataType>(type);
    p.innerType = static_cast<DataType>(inner);
    p.LoadDefaultSettings();
    p.LoadWrapperDefaults();
    return p;
}

// Every data type with settings (26 and 27 hold none but are stored all the same).
const std::vector<int32_t> kStoredTypes = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                           14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                           27, 28, 29, 30, 31, 32, 33, 47, 48, 49, 50, 51, 52};

// Takes the definition by value because Write refreshes legacy members and extension blocks in the
// object it is given. The caller's definition stays as it was. A test that wants to see those
// changes calls record_test::written on its own object instead.
std::vector<uint8_t> bytes_of(DataCellTypeParam p) {
    return record_test::written(p);
}

// Returns whether the read succeeded and leaves the reason for a refusal in code. Callers start
// code at NoError, so an unexpected failure can print it.
bool read_back(DataCellTypeParam& p, const std::vector<uint8_t>& bytes, Ret& code) {
    return record_test::read_from(p, bytes, code);
}

std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
    const std::string s = test::read_bytes(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Sets each member the layout table names to its own byte offset in the settings chunk (codes
// that must stay below a count and bools to 1), so that an independent reader can tell by the
// value whether each member stands where the table says.
void fill_with_offsets(DataCellTypeParam& p) {
    auto f = [](int v) { return static_cast<float>(v); };
    // The unit code carries the offset. The script reads it as the int32 directly after the unit
    // chunk's own length, which is also where it looks for a window's type.
    auto unit = [](int v) { return Unit::Sized(v, PrefixNone); };
    auto window = [](int v) {
        TimeWindow w;
        w.type = static_cast<TimeWindowType>(v);
        return w;
    };
    // An orders block is 6 bytes: length, a bool and a byte. The script accepts the byte as the
    // offset only if the bool before it is stored as 1, so halfOrders has to be true here.
    auto orders = [](int v) {
        OrdersParam o;
        o.halfOrders = true;
        o.highestOrder = static_cast<uint8_t>(v);
        return o;
    };
    // Two members carry the offset: the script wants it in the int32 after the length and again in
    // the double at byte 8 of the block. This ties down the order of the first two members, not
    // just the 40-byte length.
    auto severity = [](int v) {
        SeverityLimits s;
        s.severityType = static_cast<SeverityType>(v);
        s.warning = v;
        return s;
    };
    // A spectrum nested in a point is a complete 110-byte spectrum chunk. Its highpass is the
    // first member after the length and stands for the whole block, while the other members keep
    // their defaults.
    auto spectrum = [f](int v) {
        SpectrumSettings s;
        s.highpass = f(v);
        return s;
    };
    // The effective type is the inner one for a wrapper. A density around type 1 therefore fills
    // OverallSettings, and a min/max around type 4 fills SpectrumSettings.
    switch (p.GetEffectiveType()) {
        case 1: {
            auto& s = *p.GetSettings<OverallSettings>();
            // Offsets count from the start of the settings chunk, whose length takes bytes 0 to 3.
            // The unit at 22 takes 36 bytes, trigControl is at 58, an empty 4-byte extension block
            // at 59, statAvg at 63, and lowpass at 75 ends the chunk at 79. The legacy float at 12
            // and legacy byte at 21 are left alone because Write fills them in.
            s.detectType = DetectTypes(4), s.highpass = f(8), s.channel = 16, s.numSamples = 17;
            s.unit = unit(22), s.trigControl = true, s.statAvg = StatAveragingTypes(63);
            s.numAvg = 67, s.fs = f(71), s.lowpass = f(75);
            break;
        }
        case 2: {
            auto& s = *p.GetSettings<TimeSettings>();
            s.highpass = f(4), s.channel = 12, s.numSamples = 13, s.unit = unit(18);
            s.trigControl = true, s.numAvg = 55, s.fs = f(59), s.lowpass = f(63);
            break;
        }
        case 3: {
            auto& s = *p.GetSettings<OrbitSettings>();
            // The first stored member is a legacy float at 4, which is why the channels begin at 8
            // here.
            s.channel = 8, s.channel2 = 9, s.numSamples = 10, s.unit = unit(15);
            s.trigControl = true, s.highpass = f(52), s.numAvg = 56, s.fs = f(60);
            s.lowpass = f(64);
            break;
        }
        case 4: {
            auto& s = *p.GetSettings<SpectrumSettings>();
            // Two 20-byte window chunks appear here, at 19 and at 86. The second ends at 106,
            // where the full-width numAvg closes the 110-byte chunk.
            s.highpass = f(4), s.range = f(8), s.channel = 12, s.lines = 13, s.overlap = 18;
            s.window = window(19), s.unit = unit(39), s.specAvgEx = SpecAveragingTypesEx(75);
            s.zoomSpectrum = true, s.centerFreq = f(80), s.fullSpectrum = true, s.channel2 = 85;
            s.window2 = window(86), s.numAvg = 106;
            break;
        }
        case 5: {
            auto& s = *p.GetSettings<Spectrum2Settings>();
            s.highpass = f(4), s.range = f(8), s.channel = 12, s.channel2 = 13, s.lines = 14;
            s.overlap = 19, s.window = window(20), s.unit = unit(40), s.numAvg = 76;
            break;
        }
        case 6: {
            auto& s = *p.GetSettings<SpeedSettings>();
            s.channel = 4, s.unit = unit(6), s.statAvg = StatAveragingTypes(46), s.numAvg = 50;
            break;
        }
        case 15: {
            auto& s = *p.GetSettings<DcSettings>();
            s.channel = 4, s.unit = unit(6), s.statAvg = StatAveragingTypes(46), s.numAvg = 50;
            break;
        }
        case 7:
        case 47: {
            auto& s = *p.GetSettings<QvmxTimeSettings>();
            // Both types use this struct, but the layout of 47 ends at 53. The reservedCode set
            // below is thus stored for type 7 alone, which makes its chunk 57 bytes long.
            s.highpass = f(4), s.fs = f(8), s.channel = 12, s.numSamples = 13, s.unit = unit(17);
            s.reservedCode = 53;
            break;
        }
        case 8: {
            auto& s = *p.GetSettings<Qvmx2Settings>();
            s.highpass = f(4), s.fs = f(8), s.channel = 12, s.channel2 = 13, s.numSamples = 14;
            s.unit = unit(18);
            break;
        }
        case 9: {
            auto& s = *p.GetSettings<OrdersSettings>();
            // The 6-byte orders block at 10 puts the unit at 16, and the 36-byte unit puts specAvg
            // at 52.
            s.reservedCode = 4, s.channel = 8, s.orders = orders(10), s.unit = unit(16);
            s.specAvg = SpecAveragingTypes(52), s.numAvg = 56, s.resolutionOrders = 60;
            break;
        }
        case 10: {
            auto& s = *p.GetSettings<ApsSettings>();
            // The unit ends at 46, where the one-byte legacy resolution code sits. That byte is
            // why specAvg falls on the odd offset 47. The frequency at 63 is stored as a double,
            // so sampling follows at 71.
            s.reservedCode = 4, s.channel = 8, s.unit = unit(10);
            s.specAvg = SpecAveragingTypes(47), s.numAvg = 51, s.order = f(55);
            s.resolutionAps = 59, s.frequency = 63, s.sampling = Sampling(71);
            break;
        }
        case 11: {
            auto& s = *p.GetSettings<FrespSettings>();
            s.channel = 4, s.channel2 = 5, s.range = f(6), s.lines = 10, s.overlap = 15;
            s.frespResult = FrespResult(16), s.window = window(20), s.window2 = window(40);
            s.numAvg = 60;
            break;
        }
        case 12: {
            auto& s = *p.GetSettings<DemodOverallSettings>();
            s.detectType = DetectTypes(4), s.highpassEnv = f(8), s.lowpassEnv = f(12);
            s.channel = 16, s.numSamples = 17, s.unit = unit(21);
            s.statAvg = StatAveragingTypes(62), s.numAvg = 66;
            break;
        }
        case 13: {
            auto& s = *p.GetSettings<DemodSpectrumSettings>();
            s.highpassEnv = f(4), s.lowpassEnv = f(8), s.highpass = f(12), s.range = f(16);
            s.channel = 20, s.lines = 21, s.window = window(25), s.unit = unit(45);
            s.overlap = 82, s.specAvg = SpecAveragingTypes(83), s.numAvg = 87;
            break;
        }
        case 14: {
            auto& s = *p.GetSettings<DemodTimeSettings>();
            s.highpassEnv = f(4), s.lowpassEnv = f(8), s.channel = 12, s.numSamples = 13;
            s.unit = unit(17);
            break;
        }
        case 16: {
            auto& s = *p.GetSettings<CenterLineSettings>();
            s.channel = 4, s.channel2 = 5, s.unit = unit(7), s.numAvg = 43;
            break;
        }
        case 17:
        case 33: {
            auto& s = *p.GetSettings<SmaxSettings>();
            // As in the orbit settings, a legacy float at 4 comes before the channels. Types 17
            // and 33 share one layout of 76 bytes.
            s.channel = 8, s.channel2 = 9, s.numSamples = 10, s.unit = unit(15);
            s.trigControl = true, s.statAvg = StatAveragingTypes(56), s.highpass = f(60);
            s.numAvg = 64, s.fs = f(68), s.lowpass = f(72);
            break;
        }
        case 18:
            p.GetSettings<BinaryInputSettings>()->channel = 4;
            break;
        case 19:
        case 20: {
            auto& s = *p.GetSettings<OctaveSettings>();
            // These codes are set to 1 instead of their offsets 5, 9, 13 and 17. A code at or
            // above its count is stored as 0, so an offset would be lost. The script expects 1
            // wherever its table says K.
            s.channel = 4, s.octResolution = OctResolutions(1), s.octRange = OctRanges(1);
            s.octWeighting = OctWeightings(1), s.specAvg = SpecAveragingTypes(1);
            s.unit = unit(22), s.numAvg = 58;
            break;
        }
        case 21: {
            auto& s = *p.GetSettings<EqLevelSettings>();
            // This has the same 62 bytes as the octave settings, but without a range code: specAvg
            // moves up to 13, a legacy byte follows at 17, and time fills 18 to 21, so the unit is
            // again at 22.
            s.channel = 4, s.octResolution = OctResolutions(1), s.octWeighting = OctWeightings(1);
            s.specAvg = SpecAveragingTypes(1), s.time = 18, s.unit = unit(22), s.numAvg = 58;
            break;
        }
        case 22: {
            auto& s = *p.GetSettings<CepstrumSettings>();
            s.highpass = f(4), s.range = f(8), s.channel = 12, s.lines = 13, s.overlap = 18;
            s.window = window(19), s.unit = unit(39), s.numAvg = 75;
            break;
        }
        case 23: {
            auto& s = *p.GetSettings<TevraSettings>();
            s.channel = 4, s.reservedCode = 5, s.velFmin = f(9), s.velLimitsMultiplier = f(13);
            s.accFmin = f(17), s.accLimitsMultiplier = f(21);
            break;
        }
        case 24: {
            auto& s = *p.GetSettings<PhaseShiftSettings>();
            // Bytes 6 and 7 are the legacy average count and resolution code. Write fills them, so
            // nothing is set for them here, and the double frequency starts at 8.
            s.channel = 4, s.channel2 = 5, s.frequency = 8, s.numAvg = 16, s.order = f(20);
            s.resolutionAps = 24, s.sampling = Sampling(28);
            break;
        }
        case 25: {
            auto& s = *p.GetSettings<RecordingSettings>();
            // The sample rate is the first member of the 34-byte source block at 4. The trigger
            // block follows at 38, and startKind is its second int32, which the script reads 8
            // bytes into the block.
            s.source.sampleRate = 4;
            s.trigger.startKind = static_cast<RecordStartKind>(38);
            break;
        }
        case 28: {
            auto& s = *p.GetSettings<FilteredOrbitSettings>();
            s.channel = 4, s.channel2 = 5, s.orders = orders(7), s.unit = unit(13);
            s.specAvg = SpecAveragingTypes(49), s.numAvg = 53;
            break;
        }
        case 29: {
            auto& s = *p.GetSettings<OrderSpectrumSettings>();
            s.channel = 4, s.unit = unit(6), s.specAvg = SpecAveragingTypes(42), s.lines = 46;
            s.numOrders = f(50), s.lowpassOrdSpec = f(54), s.fullSpectrum = true;
            s.channel2 = 59, s.numAvg = 60, s.window = window(64);
            break;
        }
        case 32: {
            auto& s = *p.GetSettings<McsaSettings>();
            // The two words are 16-bit, at 8 and 10, so the float value1 starts at 12.
            s.threePhase = true, s.channel = 5, s.channel2 = 6, s.channel3 = 7, s.word1 = 8;
            s.word2 = 10, s.value1 = f(12), s.value2 = f(16);
            break;
        }
        case 48:
        case 49: {
            // There is no sample count between channel and unit in this layout, so the unit starts
            // at 13, directly after the channel byte.
            auto& s = *p.GetSettings<QvmxSpectrumSettings>();
            s.highpass = f(4), s.fs = f(8), s.channel = 12, s.unit = unit(13), s.lines = 49;
            s.overlap = 53, s.window = window(54), s.specAvg = SpecAveragingTypes(74);
            s.numAvg = 78;
            break;
        }
        case 50:
        case 51: {
            auto& s = *p.GetSettings<QvmxOverallSettings>();
            s.highpass = f(4), s.fs = f(8), s.channel = 12, s.numSamples = 13, s.unit = unit(17);
            s.detectType = DetectTypes(53), s.statAvg = StatAveragingTypes(57), s.numAvg = 61;
            break;
        }
        case 52: {
            auto& s = *p.GetSettings<UlmexPointSettings>();
            // The nested blocks follow one another without gaps: severities of 40 bytes at 25 and
            // 65, spectra of 110 bytes at 105 and 215, then diagnosticType at 325. A change in the
            // stored size of SpectrumSettings would move everything behind it and alter this
            // layout too.
            s.machineId = 4, s.machinePartId = 8, s.channel = 12;
            s.pointDirection = PointDirection(13), s.bearingType = 17, s.machineType = 21;
            s.machineSeverity = severity(25), s.bearingSeverity = severity(65);
            s.velSpec = spectrum(105), s.accSpec = spectrum(215), s.diagnosticType = 325;
            s.velThreshold = f(329), s.accThreshold = f(333);
            break;
        }
        default:
            // Types 26 and 27 store no settings chunk, and 30 and 31 store one that is just its
            // 4-byte length, so there are no members to fill.
            break;
    }
}

// The independent reader: the settings layout of each type as offsets and codes (B byte,
// ? bool, H uint16, i int32, f float, d double, U unit, W window, O orders, S severity,
// P spectrum, R recorder selection, T recorder trigger: the value must equal the offset;
// K a code of value 1; E an empty block; l and F legacy byte and float, not checked).
const char* kLayoutScript = R"PY(
import struct, sys
L = {
 1: (79, "4i 8f 12F 16B 17i 21l 22U 58? 59E 63i 67i 71f 75f"),
 2: (67, "4f 8F 12B 13i 17l 18U 54? 55i 59f 63f"),
 3: (68, "4F 8B 9B 10i 14l 15U 51? 52f 56i 60f 64f"),
 4: (110, "4f 8f 12B 13i 17l 18B 19W 39U 75i 79? 80f 84? 85B 86W 106i"),
 5: (80, "4f 8f 12B 13B 14i 18l 19B 20W 40U 76i"),
 6: (54, "4B 5l 6U 42E 46i 50i"),
 7: (57, "4f 8f 12B 13i 17U 53i"),
 8: (54, "4f 8f 12B 13B 14i 18U"),
 9: (64, "4i 8B 9l 10O 16U 52i 56i 60i"),
 10: (75, "4i 8B 9l 10U 46l 47i 51i 55f 59i 63d 71i"),
 11: (64, "4B 5B 6f 10i 14l 15B 16i 20W 40W 60i"),
 12: (70, "4i 8f 12f 16B 17i 21U 57l 58E 62i 66i"),
 13: (91, "4f 8f 12f 16f 20B 21i 25W 45U 81l 82B 83i 87i"),
 14: (53, "4f 8f 12B 13i 17U"),
 16: (47, "4B 5B 6l 7U 43i"),
 17: (76, "4F 8B 9B 10i 14l 15U 51? 52E 56i 60f 64i 68f 72f"),
 18: (5, "4B"),
 19: (62, "4B 5K 9K 13K 17K 21l 22U 58i"),
 21: (62, "4B 5K 9K 13K 17l 18i 22U 58i"),
 22: (79, "4f 8f 12B 13i 17l 18B 19W 39U 75i"),
 23: (25, "4B 5i 9f 13f 17f 21f"),
 24: (32, "4B 5B 6l 7l 8d 16i 20f 24i 28i"),
 25: (67, "4R 38T"),
 28: (57, "4B 5B 6l 7O 13U 49i 53i"),
 29: (84, "4B 5l 6U 42i 46i 50f 54f 58? 59B 60i 64W"),
 30: (4, ""),
 32: (20, "4? 5B 6B 7B 8H 10H 12f 16f"),
 47: (53, "4f 8f 12B 13i 17U"),
 48: (82, "4f 8f 12B 13U 49i 53B 54W 74i 78i"),
 50: (65, "4f 8f 12B 13i 17U 53i 57i 61i"),
 52: (337, "4I 8I 12B 13i 17i 21i 25S 65S 105P 215P 325i 329f 333f"),
}
for a, b in ((15, 6), (20, 19), (31, 30), (33, 17), (49, 48), (51, 50)):
    L[a] = L[b]
W = {'B': 1, '?': 1, 'l': 1, 'H': 2, 'i': 4, 'I': 4, 'f': 4, 'F': 4, 'K': 4, 'E': 4,
     'd': 8, 'U': 36, 'W': 20, 'O': 6, 'S': 40, 'P': 110, 'R': 34, 'T': 29}
def i32(b, o): return struct.unpack_from('<i', b, o)[0]
def check(t, s, base):
    size, layout = L[t]
    errors = []
    if i32(s, base) != size: errors.append("size %d" % i32(s, base))
    pos = 4
    for item in layout.split():
        off, code = int(item[:-1]), item[-1]
        if off != pos: errors.append("gap before %d" % off)
        pos = off + W[code]
        o = base + off
        if code in 'B': v = s[o]
        elif code == '?': v = s[o] * 1000
        elif code == 'H': v = struct.unpack_from('<H', s, o)[0]
        elif code in 'iK': v = i32(s, o)
        elif code == 'I': v = struct.unpack_from('<I', s, o)[0]
        elif code == 'f': v = struct.unpack_from('<f', s, o)[0]
        elif code == 'd': v = struct.unpack_from('<d', s, o)[0]
        elif code == 'E': v = i32(s, o) * 1000
        elif code in 'UWOSPRT':
            if i32(s, o) != W[code]: errors.append("chunk %d at %d" % (i32(s, o), off))
            if code == 'O': v = s[o + 5] if s[o + 4] == 1 else -1
            elif code == 'S': v = i32(s, o + 4) if struct.unpack_from('<d', s, o + 8)[0] == off else -1
            elif code == 'P': v = struct.unpack_from('<f', s, o + 4)[0]
            elif code == 'T': v = i32(s, o + 8)
            else: v = i32(s, o + 4)
        else: continue
        want = {'?': 1000, 'K': 1, 'E': 4000}.get(code, off)
        if v != want: errors.append("%s at %d: %r" % (code, off, v))
    if pos != size: errors.append("ends at %d" % pos)
    return errors
data = open(sys.argv[1], 'rb').read()
p = 0
while p < len(data):
    size, t, sub = struct.unpack_from('<iii', data, p)
    inner, head = (i32(data, p + 12), 16) if t in (34, 35) else (t, 12)
    e = check(inner, data, p + head) if inner not in (26, 27) else []
    if t == 34 and struct.unpack_from('<iIiI', data, p + size - 16) != (16, 1000, 10, 7):
        e.append("density wrapper")
    if t == 35 and struct.unpack_from('<iI', data, p + size - 8) != (8, 1000):
        e.append("min/max wrapper")
    for x in e: print("type %d: %s" % (inner, x))
    p += size
print("checked", p == len(data))
)PY";

// The 91 bytes are a 12-byte header (size, type, sub) and the 79-byte settings chunk of a default
// overall value. The file is written through StreamFile so that python can check it without any of
// the code under test.
TEST(DefinitionStoredForm, FreshDefinitionIs91Bytes) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    test::TempDir dir;
    // A rate of 0 leaves the standard rate in force. The second rate, 8192, differs from the
    // standard 4096 and changes what Write puts in the legacy upper limit.
    for (float fs : {0.0f, 8192.0f}) {
        DataCellTypeParam p;
        p.GetSettings<OverallSettings>()->fs = fs;
        StreamFile file;
        ASSERT_TRUE(file.Create(dir.Wide("definition").c_str()));
        ASSERT_TRUE(p.Write(file));
        // The file is closed before its size is taken and python opens it, so no buffered bytes
        // can be absent from what they see.
        file.Close();
        EXPECT_EQ(std::filesystem::file_size(dir / "definition"), 91u);
        // File offsets are the settings offsets plus the 12-byte header: 29 is the sample count
        // (17), 24 the legacy upper limit (12) and 87 the full lowpass (75). At 8192 just the
        // legacy limit turns to 0.0, while the lowpass stays 1000.0.
        const std::string out = test::run_python(R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
print(struct.unpack_from('<iii', b, 0), struct.unpack_from('<i', b, 12)[0],
      struct.unpack_from('<i', b, 29)[0], struct.unpack_from('<f', b, 24)[0],
      struct.unpack_from('<f', b, 87)[0]))PY",
                                                 dir / "definition");
        // The standard rate of 1000 Hz is 4096: with 8192 older readers get no upper limit.
        EXPECT_EQ(
            out, fs == 0.0f ? "(91, 1, 0) 79 4096 1000.0 1000.0" : "(91, 1, 0) 79 4096 0.0 1000.0");
    }
}

// All definitions go back to back into one file, which is checked twice: by the python script and
// by Read. A wrong length in one of them would misplace the header of the next, so the shared file
// also tests the sizes.
TEST(DefinitionStoredForm, LayoutOfEveryTypeMatchesTheIndependentReader) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    test::TempDir dir;
    StreamFile file;
    ASSERT_TRUE(file.Create(dir.Wide("all").c_str()));
    std::vector<DataCellTypeParam> written;
    std::vector<std::pair<int32_t, int32_t>> kinds;
    for (int32_t t : kStoredTypes)
        kinds.emplace_back(t, 1);
    // One wrapper of each kind is added around a different inner type. The script then expects the
    // inner type at byte 12, the settings at 16, and the wrapper block at the very end of the
    // definition.
    kinds.emplace_back(34, 1);
    kinds.emplace_back(35, 4);
    int64_t total = 0;
    for (auto [type, inner] : kinds) {
        DataCellTypeParam p = make(type, inner);
        fill_with_offsets(p);
        // This is set on plain types too, but the stored form has a wrapper block just for 34 and
        // 35. Density stores 16 bytes (length, 1000, 10, 7), while min/max stores 8 (length and
        // the duration 1000).
        p.wrapper = {1000, DensityDecade, 7};
        const int64_t before = file.Tell();
        ASSERT_TRUE(p.Write(file)) << type;
        // GetSerializedSize computes the length without writing, so it has to agree with how far
        // the file position really moved.
        EXPECT_EQ(file.Tell() - before, p.GetSerializedSize()) << type;
        total += p.GetSerializedSize();
        // The copy is taken after Write, which updates legacy members and extension blocks in p.
        // It therefore holds the values that went into the file.
        written.push_back(p);
    }
    file.Close();
    EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(dir / "all")), total);
    // The script prints one line per mismatch before its last line. Exactly this text means that
    // no layout error was found and that the declared sizes led precisely to the end of the file.
    EXPECT_EQ(test::run_python(kLayoutScript, dir / "all"), "checked True");

    // Read back in order: every definition equals what was written.
    ASSERT_TRUE(file.OpenRead(dir.Wide("all").c_str()));
    // The file position carries over from one Read to the next, so the loop depends on the order
    // of writing. A fresh p for each round keeps the values of the previous type out of the
    // comparison.
    for (const DataCellTypeParam& expected : written) {
        DataCellTypeParam p;
        ASSERT_TRUE(p.Read(file)) << expected.type;
        EXPECT_TRUE(p.Equals(expected)) << expected.type;
    }
    EXPECT_EQ(file.Tell(), total);
}

TEST(DefinitionStoredForm, SerializedSizes) {
    struct Row {
        int32_t type, inner, size;
    };
    // A size is 12 for the header, plus the settings chunk, plus 4 for an inner type and the
    // wrapper block if there is one. Density around type 1 gives 12 + 4 + 79 + 16 = 111, and
    // min/max around type 4 gives 12 + 4 + 110 + 8 = 134. Type 26 has no settings and stays at 12.
    // Density around 26 or around another density has none either, giving 12 + 4 + 16 = 32.
    const Row rows[] = {{1, 1, 91},   {4, 1, 122},  {7, 1, 69},   {47, 1, 65},
                        {25, 1, 79},  {26, 1, 12},  {30, 1, 16},  {52, 1, 349},
                        {34, 1, 111}, {35, 4, 134}, {34, 26, 32}, {34, 34, 32}};
    for (const Row& row : rows)
        EXPECT_EQ(make(row.type, row.inner).GetSerializedSize(), row.size)
            << row.type << "/" << row.inner;
}

TEST(DefinitionStoredForm, LegacyMembersAreRefreshedOnWrite) {
    // numAvg above 255: the legacy byte saturates, the full value survives.
    DataCellTypeParam p;
    p.GetSettings<OverallSettings>()->numAvg = 300;
    std::vector<uint8_t> bytes = bytes_of(p);
    ASSERT_EQ(bytes.size(), 91u);
    // Byte 21 of the overall settings is the legacy average count. It has to stop at 255, since
    // plain truncation of 300 would store 44.
    EXPECT_EQ(bytes[12 + 21], 255);
    DataCellTypeParam back;
    Ret code = NoError;
    ASSERT_TRUE(read_back(back, bytes, code));
    EXPECT_EQ(back.GetSettings<OverallSettings>()->numAvg, 300u);

    // The resolution's legacy code: halvings of resolution / 4.
    for (auto [resolution, legacy] : std::vector<std::pair<uint32_t, uint8_t>>{
             {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 1}, {64, 4}, {0x80000000u, 29}}) {
        // Examples of the code: 8 / 4 = 2 is one halving, 64 / 4 = 16 is four, and 0x80000000 / 4
        // is 2 to the 29th, so 29. Resolutions 5 to 7 divide to 1 and give 0, the same code as 4.
        DataCellTypeParam aps = make(DataTypeAps);
        aps.GetSettings<ApsSettings>()->resolutionAps = resolution;
        bytes = bytes_of(aps);
        EXPECT_EQ(bytes[12 + 46], legacy) << resolution;
        ASSERT_TRUE(read_back(back, bytes, code));
        // The code alone would turn a resolution of 5 into 4. Getting 5 back shows that a stored
        // nonzero resolution takes precedence over the legacy code.
        EXPECT_EQ(back.GetSettings<ApsSettings>()->resolutionAps, resolution);
    }

    // Write changes the definition itself: legacy members and extension blocks.
    DataCellTypeParam speed = make(DataTypeSpeed);
    // The object is passed directly to record_test::written, not through bytes_of, because the
    // effect of Write on it is what gets checked. The size is 12 + 54 = 66. An empty extension
    // block counts its own length field, hence 4 and not 0.
    speed.GetSettings<SpeedSettings>()->numAvg = 9;
    ASSERT_TRUE(record_test::written(speed).size() == 66u);
    EXPECT_EQ(speed.GetSettings<SpeedSettings>()->legacyNumAvg, 9);
    EXPECT_EQ(speed.GetSettings<SpeedSettings>()->extension, 4);
}

TEST(DefinitionStoredForm, TypesWithoutSettingsAreRefused) {
    // Writing: the first 12 bytes stay written.
    DataCellTypeParam p;
    // Type 40 has no settings layout. Write puts out size, type and sub before it finds that out,
    // and it does not take those 12 bytes back, so a caller that writes on after a failure has to
    // deal with them.
    p.type = static_cast<DataType>(40);
    std::vector<uint8_t> bytes;
    StreamMem stream;
    stream.AttachVector(&bytes);
    EXPECT_FALSE(p.Write(stream));
    EXPECT_EQ(stream.lastError, UnknownDatacell);
    EXPECT_EQ(bytes.size(), 12u);

    // Settings that are not the type's (a type code set directly) are not written as if
    // they were.
    DataCellTypeParam mismatch;
    // A new definition holds OverallSettings. Changing the type without LoadDefaultSettings leaves
    // them in place, so type and settings disagree, and Write has to notice this instead of
    // trusting the type code.
    mismatch.type = DataTypeSpec;
    bytes.clear();
    stream.AttachVector(&bytes);
    EXPECT_FALSE(mismatch.Write(stream));
    EXPECT_EQ(stream.lastError, UnknownDatacell);

    // Reading: type 40, and a density wrapper around a wrapper.
    Ret code = NoError;
    // The declared sizes, 12 and 16, match the data exactly. The refusal can therefore come from
    // the type alone and not from a length check.
    for (const Bytes& chunk :
         {Bytes().i32(12).i32(40).i32(0), Bytes().i32(16).i32(34).i32(0).i32(35)}) {
        DataCellTypeParam back;
        EXPECT_FALSE(read_back(back, chunk.v, code));
        EXPECT_EQ(code, UnknownDatacell);
    }
}

TEST(DefinitionStoredForm, DamagedChunksFail) {
    struct Row {
        const char* what;
        Bytes chunk;
        Ret code;
    };
    const Bytes unit = Bytes().i32(36).i32(5).i32(5).append(std::vector<uint8_t>(20)).i32(0);
    // A speed settings chunk up to its extension block, then that block's length.
    auto speed = [&](int32_t extension) {
        // The lengths 66 and 54 are those of a complete speed definition, but the data stops at
        // byte 58, behind the extension length. The rows with a bad length expect Ret::Read and
        // not StructSizeError, so the length itself has to be rejected.
        return Bytes().i32(66).i32(6).i32(0).i32(54).u8(0).u8(1).append(unit.v).i32(extension);
    };
    // The first row declares 91 bytes and supplies 20. The second has two of the four bytes of the
    // settings length. In the third, the settings claim 5 bytes from offset 12 and would end at
    // 17, past the declared 16, although the data goes on to 18: the limit is the declared size,
    // not the end of the data.
    const Row rows[] = {
        {"declared beyond the data", Bytes().i32(91).i32(1).i32(0).i32(79).i32(0), StructSizeError},
        {"settings size cut off", Bytes().i32(91).i32(1).i32(0).u8(79).u8(0), StructSizeError},
        {"settings beyond the definition", Bytes().i32(16).i32(18).i32(0).i32(5).u8(1).u8(9),
         StructSizeError},
        {"extension length 2", speed(2), Ret::Read},
        {"extension length -8", speed(-8), Ret::Read},
    };
    for (const Row& row : rows) {
        DataCellTypeParam p;
        Ret code = NoError;
        EXPECT_FALSE(read_back(p, row.chunk.v, code)) << row.what;
        EXPECT_EQ(code, row.code) << row.what;
    }
    // A non-empty extension block is skipped by its length.
    Bytes skipped = speed(12).i32(-1).i32(-1).i32(2).i32(7);
    // Four more int32 make the chunk 58 + 16 = 74 bytes and its settings 62, so both lengths are
    // corrected. Changing the lowest byte is enough because the lengths are little-endian and
    // below 256.
    skipped.v[0] = static_cast<uint8_t>(skipped.v.size());
    skipped.v[12] = static_cast<uint8_t>(skipped.v.size() - 12);
    DataCellTypeParam p;
    Ret code = NoError;
    ASSERT_TRUE(read_back(p, skipped.v, code)) << code;
    // The length 12 covers the field itself and the two -1 values, and it is kept as read. If
    // those 8 bytes were not skipped, statAvg would come out as -1 instead of 2.
    EXPECT_EQ(p.GetSettings<SpeedSettings>()->extension, 12);
    EXPECT_EQ(p.GetSettings<SpeedSettings>()->statAvg, 2);
    EXPECT_EQ(p.GetSettings<SpeedSettings>()->numAvg, 7u);
}

// Chunks of older writers, made with python struct.
class OlderChunks : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so the tests of this
        // fixture need no python check of their own.
        if (!test::have_python())
            GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    }
    // The bytes that the python expression (struct imported, u = a mm/s unit chunk) gives.
    std::vector<uint8_t> Make(const std::string& expression) {
        // The helper chunk() puts a length in front that counts its own 4 bytes, as the stored
        // form does. In u, the empty 20-byte string is padded with zeros, which makes the unit
        // chunk 36 bytes. The expression is pasted in as source, so it has to be a single python
        // expression that yields bytes.
        const std::string script =
            "import struct, sys\n"
            "u = struct.pack('<iii20si', 36, 5, 5, b'', 0)\n"
            "def chunk(b): return struct.pack('<i', len(b) + 4) + b\n"
            "open(sys.argv[1], 'wb').write(" +
            expression + ")\n";
        EXPECT_EQ(test::run_python(script, dir_ / "chunk"), "");
        return file_bytes(dir_ / "chunk");
    }
    DataCellTypeParam Read(const std::vector<uint8_t>& bytes) {
        // A failed read is reported but does not stop the test, and p is returned as far as it was
        // filled. The checks after it may then fail as well, so the first message is the one to
        // look at.
        DataCellTypeParam p;
        Ret code = NoError;
        EXPECT_TRUE(read_back(p, bytes, code)) << code;
        return p;
    }
    // Google Test builds a new fixture for each test, so tests do not share this directory. Within
    // one test, successive Make calls overwrite the same file, which is why Make returns the bytes
    // and not a path.
    test::TempDir dir_;
};

TEST_F(OlderChunks, OverallEndingAfterTheUnit) {
    // The settings are 4 + 18 + 36 = 58 bytes and stop where trigControl would start. Everything
    // behind the unit has to come from a legacy member or a default.
    const DataCellTypeParam p = Read(Make(
        "chunk(struct.pack('<ii', 1, 0) + chunk(struct.pack('<iffBiB', 6, 10.0, 800.0, 2, 2048, "
        "7) + u))"));
    const OverallSettings& s = *p.GetSettings<OverallSettings>();
    // The missing full-width count is taken from the legacy byte 7, after which that byte itself
    // is back at 1. Likewise the lowpass gets the legacy limit of 800. The average type, rate and
    // trigger flag have no legacy counterpart in this chunk and keep their defaults.
    EXPECT_EQ(s.numAvg, 7u);
    EXPECT_EQ(s.legacyNumAvg, 1);
    EXPECT_EQ(s.lowpass, 800.0f);
    EXPECT_EQ(s.detectType, 6);
    EXPECT_EQ(s.channel, 2);
    EXPECT_EQ(s.numSamples, 2048);
    EXPECT_EQ(s.statAvg, 0);
    EXPECT_EQ(s.fs, 0.0f);
    EXPECT_FALSE(s.trigControl);
}

TEST_F(OlderChunks, AmplitudePhaseResolutionFromTheLegacyCode) {
    // Ending after legacyResolution 4; then one ending just before it (the code keeps its
    // default 255, which must not shift out of range); then one storing resolution 0.
    const std::string head = "struct.pack('<iBB', 3, 1, 6) + u";
    // The resolution is 4 shifted left by the code, so code 4 gives 64. The head fills offsets 4
    // to 45 and its last byte before the unit, 6, is the legacy average count.
    DataCellTypeParam p =
        Read(Make("chunk(struct.pack('<ii', 10, 0) + chunk(" + head + " + struct.pack('<B', 4)))"));
    EXPECT_EQ(p.GetSettings<ApsSettings>()->resolutionAps, 64u);
    EXPECT_EQ(p.GetSettings<ApsSettings>()->numAvg, 6u);
    p = Read(Make("chunk(struct.pack('<ii', 10, 0) + chunk(" + head + "))"));
    EXPECT_EQ(p.GetSettings<ApsSettings>()->legacyResolution, 255);
    EXPECT_EQ(p.GetSettings<ApsSettings>()->resolutionAps, 4u);
    // Here the full field at 59 is present but 0, which counts as not given. The code 2 decides
    // instead: 4 shifted left by 2 is 16.
    p = Read(Make("chunk(struct.pack('<ii', 10, 0) + chunk(" + head +
                  " + struct.pack('<BiIfI', 2, 0, 1, 1.0, 0)))"));
    EXPECT_EQ(p.GetSettings<ApsSettings>()->resolutionAps, 16u);
    // The phase shift keeps the same rule.
    p = Read(Make("chunk(struct.pack('<ii', 24, 0) + chunk(struct.pack('<BBBB', 0, 1, 3, 5)))"));
    // The four bytes are the two channels, the legacy count 3 and the legacy code 5, and 4 shifted
    // left by 5 is 128.
    EXPECT_EQ(p.GetSettings<PhaseShiftSettings>()->resolutionAps, 128u);
    EXPECT_EQ(p.GetSettings<PhaseShiftSettings>()->numAvg, 3u);
}

TEST_F(OlderChunks, OctaveCodesAtOrAboveTheirCountBecomeZero) {
    // The values behind the channel byte are resolution 7, range 9, weighting -1 and averaging 3.
    // The three positive ones are not below their counts and are replaced by 0 without failing the
    // read.
    DataCellTypeParam p = Read(
        Make("chunk(struct.pack('<ii', 19, 0) + chunk(struct.pack('<Biiii', 0, 7, 9, -1, 3)))"));
    const OctaveSettings& s = *p.GetSettings<OctaveSettings>();
    EXPECT_EQ(s.octResolution, 0);
    EXPECT_EQ(s.octRange, 0);
    EXPECT_EQ(s.octWeighting, -1);  // compared as signed: passes
    EXPECT_EQ(s.specAvg, 0);
    // A negative range is simply not in the range maps.
    p.GetSettings<OctaveSettings>()->octRange = static_cast<OctRanges>(-1);
    // With a range that the maps do not contain, both getters return a fallback value and do not
    // fail, which matters because the reader lets negative codes through.
    EXPECT_EQ(p.GetSettings<OctaveSettings>()->GetSampleRate(), 65536);
    EXPECT_EQ(p.GetSettings<OctaveSettings>()->GetBandCount(), 11);
    // The writer writes 0 for such a code.
    p.GetSettings<OctaveSettings>()->octRange = static_cast<OctRanges>(12);
    // The range starts at byte 9 of the settings. Its lowest byte would be 12 if the code were
    // written unchanged.
    const std::vector<uint8_t> bytes = bytes_of(p);
    EXPECT_EQ(bytes[12 + 9], 0);
}

TEST_F(OlderChunks, LongerOrderSpectrumIsSkippedToItsEnd) {
    std::vector<uint8_t> bytes = Make(
        "chunk(struct.pack('<ii', 29, 0) + chunk(struct.pack('<BB', 3, 2) + u + "
        "struct.pack('<iiff?BI', 1, 800, 10.0, 1600.0, True, 4, 5) + "
        "struct.pack('<iiiff', 20, 2, 0, 1.5, 50.0) + b'newer fields'))"
        " + struct.pack('<i', 12345)");
    // The stream is used directly here, since the test needs its position after the read, which
    // read_back does not give.
    StreamMem stream;
    stream.AttachVector(&bytes);
    DataCellTypeParam p;
    ASSERT_TRUE(p.Read(stream)) << stream.lastError;
    const OrderSpectrumSettings& s = *p.GetSettings<OrderSpectrumSettings>();
    EXPECT_EQ(s.lines, 800);
    EXPECT_EQ(s.numAvg, 5u);
    EXPECT_EQ(s.window.type, 2);
    EXPECT_EQ(s.window.length, 50.0f);
    // The known members end at 84 of the 96 settings bytes. Read has to step over the 12 bytes of
    // newer fields but leave the trailing int32, which belongs to whatever comes next: the
    // position is 108 of 112. The full count 5 also wins over the legacy byte 2.
    EXPECT_EQ(stream.Tell(), static_cast<int64_t>(bytes.size()) - 4);
}

TEST_F(OlderChunks, WrapperWithHeaderOnly) {
    const DataCellTypeParam p = Read(Make("struct.pack('<iii', 12, 34, 0)"));
    EXPECT_EQ(p.type, DataTypeDensity);
    // The data ends before the inner type, so the wrapper falls back on a wideband value with its
    // default settings and on default wrapper values. The result is a complete definition, not one
    // with a null settings pointer.
    EXPECT_EQ(p.GetEffectiveType(), DataTypeWideband);
    EXPECT_TRUE(p.GetSettings<OverallSettings>() != nullptr);
    EXPECT_EQ(p.GetSettings<OverallSettings>()->lowpass, 1000.0f);
    EXPECT_EQ(p.wrapper.duration, 3600u);
    EXPECT_EQ(p.wrapper.densityInterval, DensityOctave);
    EXPECT_EQ(p.wrapper.bandsPerInterval, 5u);
}

TEST_F(OlderChunks, UlmexAccelerationSpectrumDefaults) {
    const std::string head =
        "struct.pack('<IIBiii', 1, 2, 3, 0, 0, 0) + struct.pack('<iidddd', 40, 0, 1, 2, 3, 1) * 2"
        " + chunk(b'')";
    // An acceleration spectrum chunk that holds only its size: the spectrum defaults.
    DataCellTypeParam p =
        Read(Make("chunk(struct.pack('<ii', 52, 0) + chunk(" + head + " + chunk(b'')))"));
    // The velocity spectrum in the head is also a bare length, so this one starts at 109 and not
    // at 215. Nested chunks are found by their own lengths, not at fixed offsets.
    const SpectrumSettings* acc = &p.GetSettings<UlmexPointSettings>()->accSpec;
    EXPECT_EQ(acc->highpass, 10.0f);
    EXPECT_EQ(acc->range, 1600.0f);
    EXPECT_EQ(acc->lines, 1600);
    EXPECT_TRUE(acc->unit == kUnitMmPerS);
    // A point chunk that ends before it: the point's own acceleration defaults.
    p = Read(Make("chunk(struct.pack('<ii', 52, 0) + chunk(" + head + "))"));
    // The pointer is fetched again because the assignment to p can replace the settings it pointed
    // into. The two cases differ by just four bytes, yet a present but empty chunk gives the
    // general spectrum defaults and an absent one those of the point.
    acc = &p.GetSettings<UlmexPointSettings>()->accSpec;
    EXPECT_EQ(p.GetSettings<UlmexPointSettings>()->machinePartId, 2u);
    EXPECT_EQ(acc->highpass, 500.0f);
    EXPECT_EQ(acc->range, 25600.0f);
    EXPECT_EQ(acc->lines, 6400);
    EXPECT_TRUE(acc->unit == kUnitGAcceleration);
}

}  // namespace
