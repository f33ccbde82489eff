// WAV exports: records through RecordConverter and time waveforms and orbits through
// WavConvertor, each file read back with python3's struct; the overwrite question and the
// error report go through Processor::Ask to a stand-in owner.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/record_converter.h"
#include "acquisition/records/record_fixture.h"
#include "engine/wav_convertor.h"
#include "params/data_cell_type_param.h"
#include "platform/ui_poster.h"
#include "storage/data_buffer_orbit.h"
#include "storage/data_buffer_ptr.h"
#include "storage/data_buffer_time.h"
#include "system/processor.h"
#include "texts/interface_error_texts.h"

namespace {

using test::RecordShape;

// Stands in for the window layer: every question posted is answered at once with the
// preset answer and kept.
class AnsweringOwner : public platform::UiPoster {
  public:
    // Registration is global: this object becomes the poster for the whole process until the
    // destructor clears it, so two owners must not overlap. Declare it after the job it refers to.
    // It is then destroyed first, while the job_ reference is still valid.
    explicit AnsweringOwner(Processor& job, int32_t answer) : job_(job), answer_(answer) {
        platform::set_ui_poster(this);
        job_.SetOwner(7, kProcessorQuestionMessage);
    }
    ~AnsweringOwner() override { platform::set_ui_poster(nullptr); }

    // The reply is given inside the post, so the answer is already there when Post returns to the
    // asking code. Text and style are copied before Answer lets the question go. The lock covers
    // both vectors because a WavConvertor posts while its job runs; the tests read them once the
    // job has finished.
    bool Post(uint32_t, uint32_t, uintptr_t, intptr_t) override {
        std::lock_guard<std::mutex> guard(mutex_);
        texts.push_back(job_.QuestionText());
        styles.push_back(job_.QuestionStyle());
        job_.Answer(answer_);
        return true;
    }
    std::vector<std::wstring> texts;
    std::vector<uint32_t> styles;

  private:
    std::mutex mutex_;
    Processor& job_;
    int32_t answer_;
};

// A job that only asks: the record converter runs on the test's thread.
class Questioner : public Processor {
  protected:
    // The tests do not start this job. It is handed to the converter purely as the object through
    // which a question is asked and answered.
    void Run() override { ClearRunning(); }
};

// Reads a WAV written by us: the header fields, the channel entries and every sample.
constexpr const char* kWavReader = R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
riff, size, wave, fmt, fsize, tag, ch, rate, bps, align, bits = struct.unpack('<4sI4s4sIHHIIHH', b[:36])
assert (riff, wave, fmt, fsize) == (b'RIFF', b'WAVE', b'fmt ', 40) and size == len(b) - 8
print(hex(tag), ch, rate, bits, align)
assert b[60:64] == b'vlch' and struct.unpack('<I', b[64:68])[0] == 56 * ch
for i in range(ch):
    e = b[68 + 56 * i:124 + 56 * i]
    print(struct.unpack('<dd', e[:16]), e[16:56].decode('utf-16-le').split('\0')[0])
o = 68 + 56 * ch
assert b[o:o + 4] == b'data'
n = struct.unpack('<I', b[o + 4:o + 8])[0]
print(n, len(b) - o - 8)
w = bits // 8
s = b[o + 8:]
print(' '.join(str(int.from_bytes(s[k:k + w], 'little', signed=True)) for k in range(0, len(s), w)))
)PY";

// After read_wav, lines holds the format line, one line per channel and the data size line, so a
// file with 3 channels gives 5 lines. The samples are interleaved: channel c of sample s is at
// index s * channels + c.
struct WavFile {
    std::vector<std::string> lines;  // header lines, then the samples line
    std::vector<int64_t> samples;
};

// A missing interpreter counts as a failure here, not as a skip, so callers check have_python
// first.
WavFile read_wav(const test::fs::path& path) {
    WavFile wav;
    const std::optional<std::string> out = test::python_output(kWavReader, test::quoted(path));
    if (!out) {
        ADD_FAILURE() << "no python3";
        return wav;
    }
    std::istringstream in(*out);
    for (std::string line; std::getline(in, line);)
        wav.lines.push_back(line);
    // The script prints the sample values last. That line is parsed into numbers and removed,
    // which leaves just the header lines for the tests to count.
    if (!wav.lines.empty()) {
        std::istringstream values(wav.lines.back());
        for (int64_t v = 0; values >> v;)
            wav.samples.push_back(v);
        wav.lines.pop_back();
    }
    return wav;
}

// The code the record fixture holds for channel c at sample s.
int64_t fixture_code(int64_t s, int c) {
    // A ramp with its own slope per channel, wrapped to signed 24 bits. Channel 0 climbs by 977
    // per sample: sample 8586 is 8388522, and sample 8587 would be 8389499, which wraps to
    // -8387717. The tests here stay at or below 1536 samples, so they do not reach the wrap.
    const int64_t code = (s * (977 + 131 * c)) % (int64_t{1} << 24);
    return code >= (int64_t{1} << 23) ? code - (int64_t{1} << 24) : code;
}

class RecordConverterTest : public ::testing::Test {
  protected:
    // Skipping leaves SetUp at once and the test body does not run. The wav directory has to be
    // made here because the converter reports an error when its target directory does not exist.
    void SetUp() override {
        if (!test::have_python())
            GTEST_SKIP() << "no python3";
        test::fs::create_directories(dir_ / "wav");
    }
    // Records are read from the temporary directory itself and the files go to its wav
    // subdirectory. Run is called directly on this thread, so its result is final on return and
    // the overload flag is read after it. Without a questioner, nobody can be asked about an
    // existing file.
    r6600::Ret Export(std::vector<std::wstring> names, const WavExportSettings& settings,
                      Processor* questioner = nullptr, bool* overload = nullptr,
                      int32_t encoding = 0) {
        RecordConverter converter(dir_.Wide(""), dir_.Wide("wav"), std::move(names), nullptr,
                                  settings, encoding);
        converter.SetQuestioner(questioner);
        const r6600::Ret result = converter.Run();
        if (overload != nullptr)
            *overload = converter.HasOverload();
        return result;
    }

    test::TempDir dir_;
};

// Four ways to have no work: no names, a record with zero frames, a name without a record, and a
// name that climbs out of the directory. They end in the same code, and the directory check shows
// that no partly written file stays behind.
TEST_F(RecordConverterTest, NothingToConvertIsAnUnknownError) {
    EXPECT_EQ(Export({}, {}), r6600::Unknown);
    RecordShape shape;
    shape.frames = 0;
    ASSERT_TRUE(test::make_record(dir_.path(), "empty", shape));
    EXPECT_EQ(Export({L"empty", L"missing", L"../wav"}, {}), r6600::Unknown);
    EXPECT_TRUE(test::fs::is_empty(dir_ / "wav"));
}

TEST_F(RecordConverterTest, ChannelsCarryTheRawValuesAtTheBoardRange) {
    RecordShape shape;
    shape.frames = 3;
    ASSERT_TRUE(test::make_record(dir_.path(), "rec", shape));
    WavExportSettings settings;
    // With the board range as level, a factor of 1.0 leaves the recorded codes as they are, which
    // makes the output comparable with fixture_code sample by sample.
    settings.rangeType = RecordConverter::kLevelBoardRange;
    settings.tacho = true;
    settings.ac = {1.0, 0.5, 1.0, 1.0};
    ASSERT_EQ(Export({L"rec"}, settings), r6600::NoError);

    const WavFile wav = read_wav(dir_ / "wav" / "rec.wav");
    const int64_t samples = 3 * 512;
    // Format line, two measuring channels, the tacho channel and the data size line.
    ASSERT_EQ(wav.lines.size(), 5u);
    // Encoding 0 gives 24-bit samples, so one sample of three channels takes 3 * 3 = 9 bytes.
    EXPECT_EQ(wav.lines[0], "0xfffe 3 65536 24 9");
    EXPECT_EQ(wav.lines[1], "(13800.0, 1.0) g");
    EXPECT_EQ(wav.lines[2], "(13800.0, 1.0) g");
    EXPECT_EQ(wav.lines[3], "(13800.0, 1.0) V");
    // The first number is the size the data chunk declares, the second the bytes that really
    // follow it. Both must be 1536 * 9 = 13824.
    EXPECT_EQ(wav.lines[4], std::to_string(samples * 9) + " " + std::to_string(samples * 9));
    ASSERT_EQ(wav.samples.size(), static_cast<size_t>(samples * 3));
    // The WAV's step and the raw value's scale differ only in the last digits: a sample
    // is its code (times the export factor).
    const double k = RecordConverter::kSampleMillivolts;
    // Millivolts per WAV code: 13800 mV is spread over the largest positive 24-bit value, 8388607.
    const double step = 13800.0 / 8388607;
    int pulses = 0;
    for (int64_t s = 0; s < samples; ++s) {
        const size_t i = static_cast<size_t>(3 * s);
        ASSERT_EQ(wav.samples[i], fixture_code(s, 0)) << s;
        ASSERT_EQ(wav.samples[i], std::llround(fixture_code(s, 0) * k * 1.0 * 1.0 / step)) << s;
        // The factor 0.5 of channel 1 halves its codes: sample 1 has code 1108 and is written as
        // 554.
        ASSERT_EQ(wav.samples[i + 1], std::llround(fixture_code(s, 1) * k * 1.0 * 0.5 / step)) << s;
        // The tacho channel has two levels, zero and positive full scale. Counting the high
        // samples makes sure that a channel of zeros would not pass.
        ASSERT_TRUE(wav.samples[i + 2] == 0 || wav.samples[i + 2] == 8388607) << s;
        pulses += wav.samples[i + 2] != 0;
    }
    EXPECT_GT(pulses, 20);
}

TEST_F(RecordConverterTest, MixerSumsTheExportedChannelsAtAFixedLevel) {
    RecordShape shape;
    shape.frames = 2;
    // Channels 0, 1 and 2 are recorded. Channel 1 then gets the export factor 0.0, which takes it
    // out of the sum, so the expected values below use channels 0 and 2.
    shape.ac = {1, 1, 1, 0};
    ASSERT_TRUE(test::make_record(dir_.path(), "rec", shape));
    WavExportSettings settings;
    settings.rangeType = RecordConverter::kLevelFixed;
    settings.rangeValue = 2.0;  // V
    settings.mixer = true;
    settings.tacho = true;  // no tacho channel beside the mixer
    settings.ac = {1.0, 0.0, 1.0, 1.0};
    bool overload = false;
    ASSERT_EQ(Export({L"rec"}, settings, nullptr, &overload, 1), r6600::NoError);
    EXPECT_TRUE(overload);  // codes up to 8 V at a 2 V level

    const WavFile wav = read_wav(dir_ / "wav" / "rec.wav");
    // Three lines mean one channel entry: the mixer replaces the single channels and the tacho
    // setting adds nothing. Encoding 1 gives 16 bits, hence the block size 2.
    ASSERT_EQ(wav.lines.size(), 3u);
    EXPECT_EQ(wav.lines[0], "0xfffe 1 65536 16 2");
    EXPECT_EQ(wav.lines[1], "(2000.0, 1.0) mV");
    ASSERT_EQ(wav.samples.size(), 1024u);
    const double k = RecordConverter::kSampleMillivolts;
    for (int64_t s = 0; s < 1024; ++s) {
        // The gain 6.9 is 13800 / 2000: it stretches the 2 V level to full scale, and dividing by
        // 13800 / 32767 turns millivolts into 16-bit codes. The two ramps add up to 2216 codes per
        // sample, about 3.65 mV, so the sum passes 2000 mV near sample 549 and is clipped from
        // there on.
        const double v =
            (fixture_code(s, 0) * k * 6.9 + fixture_code(s, 2) * k * 6.9) / (13800.0 / 32767.0);
        // Values beyond the 16-bit range stick to its ends instead of wrapping. The ramps are
        // still positive over these 1024 samples, so it is the upper end that gets exercised.
        const int64_t expected = v >= 32767 ? 32767 : v <= -32768 ? -32768 : std::llround(v);
        ASSERT_EQ(wav.samples[static_cast<size_t>(s)], expected) << s;
    }
}

TEST_F(RecordConverterTest, AutomaticLevelFillsTheRangeAndKeepsSilenceSilent) {
    RecordShape shape;
    shape.frames = 2;
    // A single channel is recorded, so the automatic level depends on the peak of channel 1 alone.
    shape.ac = {0, 1, 0, 0};
    ASSERT_TRUE(test::make_record(dir_.path(), "loud", shape));
    shape.silent = true;
    ASSERT_TRUE(test::make_record(dir_.path(), "quiet", shape));
    WavExportSettings settings;
    settings.rangeType = 2;
    ASSERT_EQ(Export({L"loud", L"quiet"}, settings), r6600::NoError);

    const WavFile loud = read_wav(dir_ / "wav" / "loud.wav");
    ASSERT_EQ(loud.samples.size(), 1024u);
    int64_t peak = 0;
    int64_t peakCode = 0;
    for (int64_t s = 0; s < 1024; ++s) {
        peak = std::max<int64_t>(peak, std::llabs(loud.samples[static_cast<size_t>(s)]));
        peakCode = std::max<int64_t>(peakCode, std::llabs(fixture_code(s, 1)));
    }
    // The largest value becomes 12000 mV of the 13800 mV full scale.
    EXPECT_NEAR(peak, 12000.0 / 13800.0 * 8388607, 1.0);
    // The range in the header undoes the gain. The peak code is 1108 * 1023 = 1133484, about 1865
    // mV; raising it to 12000 mV makes full scale stand for 1865 * 13800 / 12000, about 2144 mV.
    const double range = 13800.0 * peakCode * RecordConverter::kSampleMillivolts / 12000.0;
    ASSERT_EQ(loud.lines.size(), 3u);
    double written = 0.0;
    ASSERT_EQ(std::sscanf(loud.lines[1].c_str(), "(%lf", &written), 1);
    EXPECT_NEAR(written, range, 1e-9 * range);

    const WavFile quiet = read_wav(dir_ / "wav" / "quiet.wav");
    ASSERT_EQ(quiet.lines.size(), 3u);
    // Silence has a peak of zero, from which no gain can be formed. The level then stays at the
    // full 13800, and the file is still written with its full number of samples.
    EXPECT_EQ(quiet.lines[1], "(13800.0, 1.0) g");
    ASSERT_EQ(quiet.samples.size(), 1024u);
    for (int64_t v : quiet.samples)
        ASSERT_EQ(v, 0);
}

TEST_F(RecordConverterTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    RecordShape shape;
    shape.frames = 1;
    ASSERT_TRUE(test::make_record(dir_.path(), "rec", shape));
    const test::fs::path target = dir_ / "wav" / "rec.wav";
    WavExportSettings settings;
    settings.rangeType = RecordConverter::kLevelBoardRange;

    // No questioner is passed, so the existing file wins: it keeps its content, and the run still
    // counts as a success.
    test::write_bytes(target, "keep me");
    EXPECT_EQ(Export({L"rec"}, settings), r6600::NoError);
    EXPECT_EQ(test::read_bytes(target), "keep me");

    // No has to come before Yes. The first round must leave the old bytes in place, while the
    // second overwrites them and the "keep me" check could not hold afterwards.
    for (int32_t answer : {kAnswerNo, kAnswerYes}) {
        SCOPED_TRACE(answer);
        Questioner job;
        AnsweringOwner owner(job, answer);
        EXPECT_EQ(Export({L"rec"}, settings, &job), r6600::NoError);
        // One question per existing file, and its text names the full path of the target.
        ASSERT_EQ(owner.texts.size(), 1u);
        EXPECT_NE(owner.texts[0].find(test::wide(target)), std::wstring::npos);
        EXPECT_EQ(owner.styles[0], 12u);
        if (answer == kAnswerNo)
            EXPECT_EQ(test::read_bytes(target), "keep me");
        else
            EXPECT_EQ(test::fs::file_size(target), 76u + 2 * 56 + 512 * 2 * 3);
    }
}

// A directory that does not exist gives its own error code, distinct from the Unknown that a run
// with nothing to convert returns.
TEST_F(RecordConverterTest, ATargetThatCannotBeCreatedStopsTheRun) {
    RecordShape shape;
    shape.frames = 1;
    ASSERT_TRUE(test::make_record(dir_.path(), "rec", shape));
    RecordConverter converter(dir_.Wide(""), dir_.Wide("missing"), {L"rec"}, nullptr, {}, 0);
    EXPECT_EQ(converter.Run(), r6600::FileDescriptor);
}

// --- WavConvertor ----------------------------------------------------------------------

r6600::DataCellTypeParam definition(r6600::DataType type) {
    r6600::DataCellTypeParam params;
    // The type goes in first, since LoadDefaultSettings takes no argument that could tell it which
    // kind of cell the defaults are for.
    params.type = type;
    params.LoadDefaultSettings();
    return params;
}

// The length must agree with the SetLength call on the buffer that receives the record; the tests
// here pass the same n to both.
r6600::DataRecordHeader header_of(int32_t n) {
    r6600::DataRecordHeader h;
    h.SetItemId(1);
    h.SetDataLength(n);
    return h;
}

// The job's progress as (position, total).
std::pair<int64_t, int64_t> progress_of(const WavConvertor& job) {
    int64_t position = 0;
    int64_t total = 0;
    job.GetProgress(position, total);
    return {position, total};
}

// Polls until the job stops. After 20 seconds it simply returns without reporting a failure, so a
// job that hangs shows up in the checks the caller makes next.
void run_job(WavConvertor& job) {
    job.Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (job.IsRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

class WavConvertorTest : public ::testing::Test {
  protected:
    test::TempDir dir_;
};

TEST_F(WavConvertorTest, SixteenBitThreeSamplesMakeATwoHundredByteFile) {
    r6600::DataBufferPtr buffer(definition(r6600::DataTypeTime), 1);
    auto& time = dynamic_cast<r6600::DataBufferTime&>(*buffer.Get());
    // The type alone is not enough: before a record has been appended there is nothing to export.
    EXPECT_FALSE(WavConvertor::CanExport(&time));
    time.SetLength(3);
    // At the level 10.0 given to Setup, 15.0 lies above full scale and is clipped, -10.0 becomes
    // -32767 and 0.0 stays 0. For the flags the lowest bit decides: 1 and 3 are written as full
    // scale, 2 as zero.
    time.samples[0] = 15.0;
    time.samples[1] = -10.0;
    time.samples[2] = 0.0;
    time.flags[0] = 1;
    time.flags[1] = 2;
    time.flags[2] = 3;
    ASSERT_TRUE(time.AppendRecord(header_of(3), true, false));
    ASSERT_TRUE(WavConvertor::CanExport(&time));

    WavConvertor job;
    ASSERT_TRUE(job.Setup(&time, dir_.Wide("t.wav"), 10.0, 1));
    run_job(job);
    // Progress counts files, not samples, so a time waveform is one step of one.
    EXPECT_EQ(progress_of(job), std::make_pair(int64_t{1}, int64_t{1}));
    // 68 bytes up to the channel entries plus 8 for the data chunk's head, two entries of 56, and
    // 3 samples * 2 channels * 2 bytes: 200 in total. The size is checked before python3 is
    // needed.
    ASSERT_EQ(test::fs::file_size(dir_ / "t.wav"), 76u + 112 + 12);
    if (!test::have_python())
        return;
    const WavFile wav = read_wav(dir_ / "t.wav");
    const int32_t rate = definition(r6600::DataTypeTime).GetSampleRate();
    ASSERT_EQ(wav.lines.size(), 4u);
    EXPECT_EQ(wav.lines[0], "0xfffe 2 " + std::to_string(rate) + " 16 4");
    EXPECT_EQ(wav.lines[2], "(1.0, 1.0) V");
    EXPECT_EQ(wav.lines[3], "12 12");
    EXPECT_EQ(wav.samples, (std::vector<int64_t>{32767, 32767, -32767, 0, 0, 32767}));
}

TEST_F(WavConvertorTest, AnOrbitGivesTwoFilesNamedByTheirChannel) {
    r6600::DataBufferPtr buffer(definition(r6600::DataTypeOrbit), 1);
    auto& orbit = dynamic_cast<r6600::DataBufferOrbit&>(*buffer.Get());
    orbit.SetLength(2);
    orbit.channel1 = {1.0, 2.0};
    orbit.channel2 = {-1.0, -2.0};
    orbit.flags = {0, 1};
    ASSERT_TRUE(orbit.AppendRecord(header_of(2), true, false));
    // The second path has no extension, so the channel suffix goes at its end. The two rounds
    // write four different files, and none replaces another.
    for (const char* path : {"x.wav", "x"}) {
        SCOPED_TRACE(path);
        WavConvertor job;
        ASSERT_TRUE(job.Setup(&orbit, dir_.Wide(path), 2.0, 0));
        run_job(job);
        EXPECT_EQ(progress_of(job), std::make_pair(int64_t{2}, int64_t{2}));
    }
    for (const char* file : {"x_A.wav", "x_B.wav", "x_A", "x_B"})
        EXPECT_TRUE(test::fs::exists(dir_ / file)) << file;
    if (test::have_python()) {
        // Channel 2 and the flags are interleaved at level 2.0: -1.0 gives -4194303.5, which
        // rounds away from zero to -4194304, and -2.0 gives -8388607. The flags 0 and 1 become
        // zero and full scale.
        EXPECT_EQ(read_wav(dir_ / "x_B.wav").samples,
                  (std::vector<int64_t>{-4194304, 0, -8388607, 8388607}));
    }
}

TEST_F(WavConvertorTest, SuffixGoesBeforeTheFileNamesExtension) {
    // The suffix goes before the last dot of the file name. A dot in a directory name does not
    // count, and neither does one that starts the file name, so ".wav" is treated as a name
    // without an extension.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"x.wav", L"x_A.wav"},           {L"x", L"x_A"},       {L"/d.e/x", L"/d.e/x_A"},
        {L"/d/x.y.wav", L"/d/x.y_A.wav"}, {L".wav", L".wav_A"}, {L"/d/.wav", L"/d/.wav_A"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(WavConvertor::WithSuffix(path, L"_A"), expected);
}

TEST_F(WavConvertorTest, AFileThatCannotBeWrittenIsReportedAndEndsTheOrbit) {
    r6600::DataBufferPtr buffer(definition(r6600::DataTypeOrbit), 1);
    auto& orbit = dynamic_cast<r6600::DataBufferOrbit&>(*buffer.Get());
    orbit.SetLength(1);
    ASSERT_TRUE(orbit.AppendRecord(header_of(1), true, false));
    WavConvertor job;
    AnsweringOwner owner(job, 1);
    // Setup accepts the path; the missing directory is noticed when the job tries to write.
    ASSERT_TRUE(job.Setup(&orbit, dir_.Wide("missing/x.wav"), 1.0, 0));
    run_job(job);
    // An orbit has two files, but one message arrives and the position stays at 0: the first
    // failure ends the job before the second file is tried.
    ASSERT_EQ(owner.texts.size(), 1u);
    EXPECT_EQ(owner.texts[0], fs_error_text(r6600::Write));
    EXPECT_EQ(owner.styles[0], 33u);
    EXPECT_EQ(progress_of(job).first, 0);
}

TEST_F(WavConvertorTest, OnlyLoadedWaveformsAndOrbitsExport) {
    EXPECT_FALSE(WavConvertor::CanExport(nullptr));
    // The spectrum does hold a record, so the refusal comes from its type and not from missing
    // data.
    r6600::DataBufferPtr spectrum(definition(r6600::DataTypeSpec), 1);
    spectrum.Get()->SetLength(4);
    ASSERT_TRUE(spectrum.Get()->AppendRecord(header_of(4), true, false));
    EXPECT_FALSE(WavConvertor::CanExport(spectrum.Get()));

    r6600::DataBufferPtr buffer(definition(r6600::DataTypeTime), 1);
    auto& time = dynamic_cast<r6600::DataBufferTime&>(*buffer.Get());
    // The peak is the larger magnitude of the two extremes, here |-7| over 3. It comes from these
    // fields, without a record being appended, and no buffer gives 0.
    time.minimum = -7.0;
    time.maximum = 3.0;
    EXPECT_EQ(WavConvertor::PeakValue(&time), 7.0);
    EXPECT_EQ(WavConvertor::PeakValue(nullptr), 0.0);
}

}  // namespace
