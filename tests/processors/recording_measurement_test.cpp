// The recording measurement on the measuring road: the record folder's place and name
// under the analyser's measurement directory (the cycle time, the next free millisecond, a
// run's name), python3 reading whole frames from its "data", the directory errors of the
// run set-up, a folder that cannot be opened ending the reading at once with a level-0 log
// line, and a recorder handed in from outside.

#include <gtest/gtest.h>

#include <fmt/printf.h>

#include "instrument/analyser_measurement_directory.h"
#include "instrument/continuous_saving_stamp.h"
#include "acquisition/record_writer/record_processor.h"
#include "core/filetime.h"
#include "processors/data_processor_record.h"
#include "storage/data_buffer_record.h"
#include "storage/project_recorder.h"
#include "system/program_log.h"
#include "waveform_road.h"

namespace {

// Turns each wide character into one char by plain conversion, so it is right only for ASCII; the
// folder names and stamps compared here are all ASCII.
std::string narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// Gives every test its own measurement directory and a fixed clock, so that a folder name can be
// written out in advance. The directory and the run's name are static settings that outlive a
// fixture, which is why both set-up and tear-down clear the name.
class RecordRoad : public test::WaveformRoad {
  protected:
    void SetUp() override {
        WaveformRoad::SetUp();
        measurementDir = dir_.path() / "meas";
        test::fs::create_directories(measurementDir);
        AnalyserMeasurementDirectory::Set(test::wide(measurementDir));
        // A name left set would replace the time name that most tests expect.
        ContinuousSavingStamp::Clear();
        r6600::DateTimeFields f;
        f.year = 2024;
        f.month = 5;
        f.day = 6;
        f.hour = 7;
        f.minute = 8;
        f.second = 9;
        ASSERT_TRUE(r6600::fields_to_filetime(f, rig.time));
        // FILETIME counts units of 100 ns, so 10000 of them are one millisecond and the time names
        // end in _010.
        rig.time += 10 * 10000;  // .010
    }
    void TearDown() override {
        AnalyserMeasurementDirectory::Clear();
        ContinuousSavingStamp::Clear();
        WaveformRoad::TearDown();
    }
    // A recording of item 7 on channel 0 lasting `minutes`.
    r6600::OwnedDataBuffer RecordBuffer(float minutes) {
        auto d = test::definition_of(r6600::DataTypeRecord);
        auto* s = d.GetSettings<r6600::RecordingSettings>();
        s->source.sampleRate = 65536;
        // Only input 1 is recorded; the DC inputs stay out.
        s->source.acEnabled = {1, 0, 0, 0};
        s->source.dcEnabled = {0, 0, 0, 0};
        // A free-running start needs no trigger, so the recording begins with the road's first
        // cycles.
        s->trigger.startKind = r6600::RecordStartFreerun;
        // The length is in minutes: 0.005 gives 0.3 s, and 0 gives a recording that does not end
        // by itself.
        s->trigger.length = minutes;
        return test::item_buffer(7, d);
    }
    // Item id 7, padded to five digits, names the folder. This only builds the path and creates
    // nothing.
    test::fs::path Records() const { return measurementDir / "records" / "Records_00007"; }

    test::fs::path measurementDir;
};

// 0.01 radian per sample is about 104 Hz at 65536 Hz. The input number is ignored.
int32_t tone(int64_t n, int32_t) {
    return static_cast<int32_t>(100000 * std::sin(0.01 * static_cast<double>(n)));
}

TEST_F(RecordRoad, TimeNamedFolderHoldsWholeFrames) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    auto buffer = RecordBuffer(0.005f);  // 0.3 s
    DataProcessorRecord processor;
    Attach(processor, buffer.get());
    StartSource(tone);
    ASSERT_TRUE(Prepare());
    // Set after Prepare and before the first Run, because the folder is named from the hub's time
    // when the recording opens.
    rig.hub.now_time = rig.time;  // the module's clock at the first cycle
    int cycles = 0;
    // 0.3 s is about 19661 samples, or ten blocks of 2048. The limit of 40 cycles lets a recording
    // that never ends fail below instead of hanging.
    while (!processor.IsDone() && cycles++ < 40)
        rig.Run(1);
    EXPECT_TRUE(processor.IsDone());
    const test::fs::path folder = Records() / "2024_05_06_07_08_09_010";
    ASSERT_TRUE(test::fs::is_directory(folder));
    // The frame size comes from the writer itself, so the script follows the recorded format and
    // not a copied number.
    const int32_t frameBytes = processor.Writer()->GetFormat().GetFrameBytes();
    // The script cuts the file into frames and looks at the last 16 bytes of each: byte 15 must be
    // the XOR of the 15 before it, in every frame, and the three-byte mark must stand at the start
    // in every frame but the first. It prints the bytes left over, whether there is a whole frame,
    // and the count of bad ones.
    const auto out = test::python_output(R"PY(
import sys
d = sys.argv[1]; F = int(sys.argv[2])
data = open(d + "/data", "rb").read()
n = len(data) // F
bad = 0
for i in range(n):
    hd = data[(i + 1) * F - 16:(i + 1) * F]
    x = 0
    for b in hd[:15]: x ^= b
    if (i > 0 and hd[0:3] != b"KT7") or hd[15] != x: bad += 1
print(len(data) % F, n > 0, bad)
)PY",
                                         test::quoted(folder) + " " + std::to_string(frameBytes));
    ASSERT_TRUE(out.has_value());
    // No partial frame at the end, at least one whole frame, and none with a wrong mark or
    // checksum.
    EXPECT_EQ(*out, "0 True 0\n");
}

TEST_F(RecordRoad, FolderNames) {
    struct Case {
        const char* name;
        std::wstring runName;
        bool premade;  // a folder of the time name exists
        std::string expected;
    };
    const Case cases[] = {
        {"the cycle time", L"", false, "2024_05_06_07_08_09_010"},
        {"the next free millisecond", L"", true, "2024_05_06_07_08_09_011"},
        {"a run's name unchanged", L"2023_01_02_03_04_05_006", false, "2023_01_02_03_04_05_006"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder left by the first case would otherwise count as taken in a later case.
        test::fs::remove_all(measurementDir / "records");
        // An empty folder is enough to take the name: _010 exists, so the recording must move on
        // to _011.
        if (c.premade)
            test::fs::create_directories(Records() / "2024_05_06_07_08_09_010");
        // An empty name leaves the choice to the time.
        ContinuousSavingStamp::Set(c.runName);
        auto buffer = RecordBuffer(0.0f);
        DataProcessorRecord processor;
        Attach(processor, buffer.get());
        StartSource(tone);
        ASSERT_TRUE(Prepare());
        // The second case relies on rig.time still being at .010 after the first case's cycles.
        rig.hub.now_time = rig.time;
        rig.Run(2);
        EXPECT_FALSE(processor.IsDone());
        EXPECT_EQ(narrow(processor.RecordFolderName()), c.expected);
        EXPECT_TRUE(test::fs::exists(Records() / c.expected / "data"));
        processor.FreeRunData();
        // The rig keeps bare pointers and walks them in Setup and Cycle, so the list is emptied
        // before this case's processor goes out of scope. The hub is cleared before the source it
        // was set up over is destroyed.
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
}

TEST_F(RecordRoad, UnopenableRunNameEndsTheReadingAtOnce) {
    test::fs::create_directories(Records() / "taken");
    // While multiplexer positions cycle only lines of level 0 are written: the error is one.
    ProgramLog().SetDefaultLevel(999);
    struct Case {
        std::wstring name;
        int code;  // 12: not one plain name, 9: exists
    };
    // The first and last names would lead out of the item's folder or deeper into it; the middle
    // one is the folder made above.
    for (const Case& c : {Case{L"a/b", 12}, Case{L"taken", 9}, Case{L"..", 12}}) {
        const std::wstring& name = c.name;
        SCOPED_TRACE(narrow(name));
        ContinuousSavingStamp::Set(name);
        auto buffer = RecordBuffer(0.0f);
        DataProcessorRecord processor;
        Attach(processor, buffer.get());
        StartSource(tone);
        ASSERT_TRUE(Prepare());
        rig.Run(1);
        EXPECT_TRUE(processor.IsDone());
        EXPECT_EQ(Count(fmt::sprintf("DataProcessorRecord: record %s in %s not opened, error %d",
                                     narrow(name), Records().string(), c.code)),
                  1);
        // A refused name must leave nothing behind, not even the first part of its path, and an
        // existing folder must not gain a data file.
        EXPECT_FALSE(test::fs::exists(Records() / "a"));
        EXPECT_FALSE(test::fs::exists(Records() / "taken" / "data"));
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
    // Nothing was made beside the records directory.
    std::vector<std::string> entries;
    for (const auto& e : test::fs::directory_iterator(measurementDir))
        entries.push_back(e.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{"records"});
}

TEST_F(RecordRoad, MeasurementDirectoryErrors) {
    struct Case {
        const char* name;
        std::wstring directory;
        std::wstring message;
    };
    const std::wstring missing = test::wide(dir_.path() / "nowhere");
    const Case cases[] = {
        {"not set", L"", L"rec dir not specified"},
        {"missing", missing, missing + L" not exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyserMeasurementDirectory::Set(c.directory);
        auto buffer = RecordBuffer(0.0f);
        DataProcessorRecord processor;
        Attach(processor, buffer.get());
        StartSource(tone);
        EXPECT_FALSE(Prepare());
        // Asserted, since the next line reads the first message.
        ASSERT_EQ(processor.SetupErrors().size(), 1u);
        EXPECT_EQ(processor.SetupErrors()[0], c.message);
        // The set-up reports a missing directory and does not create it.
        EXPECT_FALSE(test::fs::exists(missing));
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
}

TEST_F(RecordRoad, ExternalRecorderCreatesNothing) {
    const test::fs::path outside = dir_.path() / "player";
    test::fs::create_directories(outside);
    ASSERT_EQ(r6600::ProjectRecorder::Create(test::wide(outside), L"rec"), r6600::NoError);
    // The buffer gets only a pointer to this recorder, so it is declared before the buffer and the
    // processor and is destroyed after both.
    r6600::ProjectRecorder recorder;
    ASSERT_EQ(recorder.Open(test::wide(outside), L"rec"), r6600::NoError);
    auto buffer = RecordBuffer(0.0f);
    // The cast holds because RecordBuffer makes an item of the record type.
    static_cast<r6600::DataBufferRecord&>(*buffer).externalRecorder = &recorder;
    DataProcessorRecord processor;
    Attach(processor, buffer.get());
    StartSource(tone);
    ASSERT_TRUE(Prepare());
    rig.Run(3);
    EXPECT_FALSE(test::fs::exists(measurementDir / "records"));
    EXPECT_TRUE(test::fs::exists(outside / "rec" / "data"));
    processor.FreeRunData();
}

TEST_F(RecordRoad, ARecordingStoppedBeforeItsEndKeepsItsChannelStates) {
    // A recording without a length runs until the user stops it; the engine then deletes its
    // processors (MeasEngine::Close). Its tail still tells that input 1 was overloaded.
    auto buffer = RecordBuffer(0.0f);
    std::wstring name;
    {
        DataProcessorRecord processor;
        Attach(processor, buffer.get());
        // 8388607 is 2^23 - 1, the top of the signed 24-bit range, so every sample counts as
        // overloaded.
        StartSource([](int64_t, int32_t) { return int32_t{8388607}; });  // the largest code
        ASSERT_TRUE(Prepare());
        rig.hub.now_time = rig.time;
        rig.Run(3);
        EXPECT_FALSE(processor.IsDone());
        // Read while the processor exists; the name is needed after this scope to open the record.
        name = processor.RecordFolderName();
        processor.RequestStop(false);
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
    r6600::ProjectRecorder record;
    // Opened only after the scope above has destroyed the processor, so the tail read here is what
    // a stopped recording leaves on disk.
    ASSERT_EQ(record.Open(test::wide(Records()), name), r6600::NoError);
    EXPECT_EQ(record.GetTail().acStatus1[0], 1);
}

}  // namespace
