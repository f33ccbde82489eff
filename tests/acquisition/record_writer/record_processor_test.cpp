// The record writer on the measuring road: a demo source feeds the frame pipeline and the
// signal hub block by block, the writer records into a recorder folder, and python3's
// struct reads the folder back: header version, frame headers (letters, counter,
// checksum), preview rows and tail. The trigger modes with and without pre-trigger
// history, the restart marker, and a failing write that ends the recording.

#include "acquisition/record_writer/record_processor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/device/device_frame_pipeline.h"
#include "acquisition/device/device_test_fixture.h"
#include "acquisition/device/signal_source_demo.h"
#include "acquisition/hub/module_signal_hub.h"
#include "storage/data_buffer_record.h"
#include "storage/project_recorder.h"
#include "support/test_support.h"

namespace {

constexpr int64_t kBlockTicks = 1250000;  // 8192 samples at 65536 Hz
constexpr int32_t kFrameBytes = 25 * 1024 + 16;

class RecordWriterTest : public test::DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        init_app_paths(dir_.Wide("work"),
                       test::wide(test::fs::path(R6600_SOURCE_DIR) / "data" / "vantri"));
        test::fs::create_directories(Narrow(demo_dir()));
        recordDir = dir_.Wide("records");
        test::fs::create_directories(Narrow(recordDir));
    }
    void TearDown() override {
        hub.Clear();
        if (source)
            source->Disconnect();
        DeviceTest::TearDown();
    }

    // A connected demo source of the text signal at 65536 Hz on channel 0, the pipeline and
    // the hub over it, and an open recorder folder whose trigger is the settings'.
    void Start(const std::string& text, const r6600::RecordTrigger& trigger) {
        test::write_bytes(Narrow(demo_dir()) / "rec.txt", text);
        // 1000 mV per unit: a demo amplitude a peaks at 1.414 a units.
        module->setup.acSensors[0].sensitivity = 1000.0f;
        module->SetDemoSource(L"rec.txt");
        source = std::make_unique<SignalSourceDemo>();
        ASSERT_TRUE(source->Init(module));
        r6600::BoardChannelSelection s;
        s.sampleRate = 65536;
        s.acEnabled = {1, 0, 0, 0};
        source->SetSettings(s);
        ASSERT_TRUE(source->Connect());
        ASSERT_TRUE(source->Setup());
        ASSERT_TRUE(source->StartTransfer(0));
        pipeline.Setup(*source, options, false);
        pipeline.ResetForStart();
        hub.Setup(pipeline, source->GetFormat(), 0, 0);

        ASSERT_EQ(r6600::ProjectRecorder::Create(recordDir, L"rec"), r6600::NoError);
        ASSERT_EQ(recorder.Open(recordDir, L"rec"), r6600::NoError);
        recorder.SetTrigger(&trigger);
        settings.source = s;
        settings.trigger = trigger;
        writer.SetRecorder(&recorder);
        ASSERT_TRUE(writer.Setup(&buffer, &pipeline, &hub, settings));
    }
    // Feeds source blocks until n hub cycles have passed the writer (or the source ends);
    // the cycles run.
    int Run(int count) {
        int done = 0;
        while (done < count) {
            const uint8_t* block = nullptr;
            uint32_t length = 0;
            if (!source->GetNextBlock(block, length))
                break;
            while (done < count && pipeline.AssembleFrame(block, length)) {
                uint8_t counter = 0;
                bool valid = false;
                pipeline.CheckHeader(false, counter, valid);
                pipeline.DecodeFrame();
                if (pipeline.IsBlockComplete()) {
                    hub.Cycle();
                    writer.ProcessBlock(time + static_cast<uint64_t>(cycles) * kBlockTicks);
                    ++cycles;
                    ++done;
                }
            }
        }
        return done;
    }
    std::string Folder() const { return Narrow(recordDir).string() + "/rec"; }

    std::wstring recordDir;
    std::unique_ptr<SignalSource> source;
    PipelineOptions options;
    DeviceFramePipeline pipeline;
    ModuleSignalHub hub;
    r6600::ProjectRecorder recorder;
    r6600::DataBufferRecord buffer;
    r6600::RecordingSettings settings;
    RecordProcessor writer;
    r6600::FILETIME time = 133000000000000000ULL;  // of the first block
    int cycles = 0;                                // blocks so far
};

// Frame count, frame headers, preview rows and tail of the folder, as python3 reads them.
const char* kReadFolder = R"PY(
import os, struct, sys
d = sys.argv[1]; F = int(sys.argv[2]); V = int(sys.argv[3])
h = open(d + "/header", "rb").read()
data = open(d + "/data", "rb").read()
prev = open(d + "/preview", "rb").read()
tail = open(d + "/tail", "rb").read() if os.path.exists(d + "/tail") else b""
n = len(data) // F
bad = []
for i in range(n):
    hd = data[(i + 1) * F - 16:(i + 1) * F]
    x = 0
    for b in hd[:15]: x ^= b
    if hd[0:3] != b"KT7" and i > 0: bad.append(("letters", i))
    if hd[15] != x: bad.append(("xor", i))
    if hd[3] != i % 256: bad.append(("counter", i, hd[3]))
rows = len(prev) // (4 * V)
for r in range(rows):
    v = struct.unpack_from("<%df" % V, prev, r * 4 * V)
    if v[0] > v[1]: bad.append(("minmax", r))
print(struct.unpack_from("<i", h, 0)[0], len(data), len(data) % F, n, rows, len(prev) % (4 * V),
      len(tail), tail[4:] == bytes(25) if tail else None, data[F - 16] if n else -1, len(bad),
      bad[:3])
)PY";

std::string read_folder(const std::string& folder, int32_t frameBytes, int32_t values) {
    const auto out =
        test::python_output(kReadFolder, test::quoted(folder) + " " + std::to_string(frameBytes) +
                                             " " + std::to_string(values));
    return out ? *out : std::string();
}

TEST_F(RecordWriterTest, OneMinuteFreeRunFinishesAfter480BlocksWithReadableFrames) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    r6600::RecordTrigger trigger;
    trigger.length = 1.0f;
    ASSERT_NO_FATAL_FAILURE(Start("0 1000 1", trigger));
    EXPECT_EQ(writer.GetRowsPerFrame(), 1024);
    EXPECT_EQ(writer.GetBlockDuration(), kBlockTicks);

    ASSERT_EQ(Run(479), 479);
    EXPECT_FALSE(writer.IsFinished());
    ASSERT_EQ(Run(1), 1);
    EXPECT_TRUE(writer.IsFinished());
    ASSERT_EQ(Run(5), 5);  // nothing more is written
    EXPECT_EQ(writer.GetRecordedTime(), 480 * kBlockTicks);
    EXPECT_FALSE(writer.HasWriteError());
    {
        buffer.Lock();
        EXPECT_TRUE(buffer.recordChannels[0].active);
        EXPECT_FALSE(buffer.recordChannels[1].active);
        EXPECT_EQ(buffer.recordChannels[0].samples.size(), 8192u);
        EXPECT_LT(buffer.recordChannels[0].minimum, 0.0);
        EXPECT_GT(buffer.recordChannels[0].maximum, 0.0);
        EXPECT_TRUE(buffer.recordState.finished);
        EXPECT_FALSE(buffer.recordState.waitingForTrigger);
        EXPECT_EQ(buffer.recordState.recordLength, 600000000);
        buffer.Unlock();
    }
    ASSERT_TRUE(writer.WriteTail());
    // Tail: size, then the status bytes, all clear for a clean run.
    EXPECT_EQ(read_folder(Folder(), kFrameBytes, 2),
              "5 12295680 0 480 480 0 29 True 75 0 []\n");  // 75 = 'K'

    // The reader of the record sees the header behind the rows.
    r6600::ProjectRecorder reader;
    ASSERT_EQ(reader.Open(recordDir, L"rec"), r6600::NoError);
    ASSERT_EQ(reader.ReopenData(), r6600::NoError);
    EXPECT_EQ(reader.GetFrameCount(), 480);
    EXPECT_FALSE(reader.HasLeadingFrameHeader());
}

// The samples of the frames decode to the signal the hub served: python3 decodes the
// first frame's samples and compares them with the pipeline's own encoding. The tacho byte
// of each row carries the demo's tacho (a pulse at every rise of its 1000 Hz sine), though
// the recorder's run marks no trigger events.
TEST_F(RecordWriterTest, FrameRowsCarryTheEncodedSamplesAndTheTachoByte) {
    r6600::RecordTrigger trigger;
    trigger.length = 0.0f;  // unlimited
    ASSERT_NO_FATAL_FAILURE(Start("0 1000 1", trigger));
    ASSERT_EQ(Run(2), 2);
    buffer.Lock();
    const std::vector<double> block = buffer.recordChannels[0].samples;  // the last block's
    buffer.Unlock();
    EXPECT_FALSE(writer.IsFinished());
    buffer.Lock();
    EXPECT_TRUE(buffer.recordState.finished);  // no length: the screen shows no progress
    buffer.Unlock();
    recorder.CloseData();
    const std::string data = test::read_bytes(test::fs::path(Folder()) / "data");
    ASSERT_EQ(data.size(), 2u * kFrameBytes);
    ASSERT_EQ(block.size(), 8192u);
    for (int s : {0, 1, 7, 8, 4095, 8191}) {
        const int row = s / 8, j = s % 8;
        const std::array<uint8_t, 3> code = pipeline.EncodeSample(0, block[s]);
        const std::size_t at = kFrameBytes + static_cast<std::size_t>(row) * 25 + j * 3;
        EXPECT_EQ(std::memcmp(data.data() + at, code.data(), 3), 0) << s;
    }
    // Frame 1 (0.125 s): 125 periods, one pulse each, 65.536 samples apart.
    std::vector<int> pulses;
    for (int row = 0; row < 1024; ++row) {
        const auto bits = static_cast<uint8_t>(data[kFrameBytes + row * 25 + 24]);
        for (int l = 0; l < 8; ++l)
            if (bits & (1u << l))
                pulses.push_back(row * 8 + l);
    }
    ASSERT_GE(pulses.size(), 124u);
    ASSERT_LE(pulses.size(), 126u);
    for (std::size_t i = 1; i < pulses.size(); ++i) {
        const int gap = pulses[i] - pulses[i - 1];
        EXPECT_TRUE(gap == 65 || gap == 66) << i << ": " << gap;
    }
}

// Level trigger: the signal first exceeds the level in a later block; without pre-trigger
// the record starts at that block with recorded time 0 and the rest follows.
TEST_F(RecordWriterTest, LevelTriggerWithoutPretriggerStartsAtTheCrossingBlock) {
    r6600::RecordTrigger trigger;
    trigger.length = 0.0f;
    trigger.startKind = r6600::RecordStartAmplitude;
    trigger.level = 3.0f;
    trigger.channel = 0;
    trigger.pretrigger = 0.0f;
    // Amplitude 1 for 1 s, then 5 (held).
    ASSERT_NO_FATAL_FAILURE(Start("0 100 1\n1000 100 1\n0 100 5\n100000 100 5", trigger));
    EXPECT_EQ(writer.GetPretriggerFrames(), 0);
    int first = -1;
    for (int i = 0; i < 16 && first < 0; ++i) {
        ASSERT_EQ(Run(1), 1);
        if (writer.IsTriggered()) {
            first = i;
            EXPECT_EQ(writer.GetRecordedTime(), kBlockTicks);  // 0 plus this block
        }
    }
    ASSERT_GE(first, 6);   // not in the quiet second
    ASSERT_LE(first, 10);  // but soon after
    ASSERT_EQ(Run(3), 3);
    recorder.CloseData();
    EXPECT_EQ(test::fs::file_size(test::fs::path(Folder()) / "data"), 4u * kFrameBytes);
    EXPECT_EQ(test::fs::file_size(test::fs::path(Folder()) / "preview"), 4u * 8);
    // The start is the triggering block's time.
    r6600::ProjectRecorder reader;
    ASSERT_EQ(reader.Open(recordDir, L"rec"), r6600::NoError);
    EXPECT_EQ(reader.GetStartTime(), time + static_cast<uint64_t>(first) * kBlockTicks);
}

// External trigger with pre-trigger history: blocks without tacho pulses (a silent demo:
// its tacho never rises) fill the rings and write nothing; the history is bounded by the
// pre-trigger length.
TEST_F(RecordWriterTest, ExternalTriggerWithoutMarksOnlyFillsThePretriggerRings) {
    r6600::RecordTrigger trigger;
    trigger.startKind = r6600::RecordStartExternal;
    trigger.pretrigger = 0.5f / 60.0f;  // 0.5 s: four blocks
    ASSERT_NO_FATAL_FAILURE(Start("0 1000 0", trigger));
    EXPECT_EQ(writer.GetPretriggerFrames(), 4);
    ASSERT_EQ(Run(10), 10);
    EXPECT_FALSE(writer.IsTriggered());
    EXPECT_FALSE(test::fs::exists(test::fs::path(Folder()) / "data"));
    buffer.Lock();
    EXPECT_TRUE(buffer.recordState.waitingForTrigger);
    EXPECT_EQ(buffer.recordState.recordedTime, 0);
    buffer.Unlock();
}

// External trigger: the first block with a tacho pulse starts the record, on the
// recorder's run that marks no trigger events of its own.
TEST_F(RecordWriterTest, ExternalTriggerStartsAtTheFirstTachoPulse) {
    r6600::RecordTrigger trigger;
    trigger.startKind = r6600::RecordStartExternal;
    trigger.pretrigger = 0.0f;
    // Silent for 0.5 s (four blocks), then the 1000 Hz sine.
    ASSERT_NO_FATAL_FAILURE(Start("0 1000 0\n500 1000 0\n0 1000 1\n100000 1000 1", trigger));
    int first = -1;
    for (int i = 0; i < 8 && first < 0; ++i) {
        ASSERT_EQ(Run(1), 1);
        if (writer.IsTriggered())
            first = i;
    }
    EXPECT_GE(first, 3);
    EXPECT_LE(first, 5);
}

// Pre-trigger history written oldest first when the trigger comes: a level trigger after
// ten blocks with four blocks of history gives the four blocks before it, counters running.
TEST_F(RecordWriterTest, PretriggerHistoryIsWrittenOldestFirst) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    r6600::RecordTrigger trigger;
    trigger.startKind = r6600::RecordStartAmplitude;
    trigger.level = 3.0f;
    trigger.pretrigger = 0.5f / 60.0f;
    ASSERT_NO_FATAL_FAILURE(Start("0 100 1\n1000 100 1\n0 100 5\n100000 100 5", trigger));
    int first = -1;
    for (int i = 0; i < 16 && first < 0; ++i) {
        ASSERT_EQ(Run(1), 1);
        if (writer.IsTriggered())
            first = i;
    }
    ASSERT_GE(first, 6);
    EXPECT_EQ(writer.GetRecordedTime(), 5 * kBlockTicks);
    r6600::ProjectRecorder reader;
    ASSERT_EQ(reader.Open(recordDir, L"rec"), r6600::NoError);
    EXPECT_EQ(reader.GetStartTime(), time + static_cast<uint64_t>(first - 4) * kBlockTicks);
    recorder.CloseData();
    recorder.ClosePreview();
    // Frame counters run from the first kept block: first - 4 .. first.
    const std::string data = test::read_bytes(test::fs::path(Folder()) / "data");
    ASSERT_EQ(data.size(), 5u * kFrameBytes);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<uint8_t>(data[(i + 1) * kFrameBytes - 16 + 3]), first - 4 + i);
}

// A second set-up of the same writer: counters restart at 0 and the first frame's byte 0
// is cleared behind its checksum.
TEST_F(RecordWriterTest, RestartedRunMarksItsFirstFrame) {
    r6600::RecordTrigger trigger;
    ASSERT_NO_FATAL_FAILURE(Start("0 1000 1", trigger));
    ASSERT_EQ(Run(3), 3);
    ASSERT_TRUE(writer.Setup(&buffer, &pipeline, &hub, settings));
    ASSERT_EQ(Run(2), 2);
    recorder.CloseData();
    const std::string data = test::read_bytes(test::fs::path(Folder()) / "data");
    ASSERT_EQ(data.size(), 2u * kFrameBytes);  // the new run started the record anew
    const auto header = [&](int frame, int byte) {
        return static_cast<uint8_t>(data[(frame + 1) * kFrameBytes - 16 + byte]);
    };
    EXPECT_EQ(header(0, 0), 0);
    EXPECT_EQ(header(0, 3), 0);
    EXPECT_EQ(header(1, 0), 'K');
    EXPECT_EQ(header(1, 3), 1);
    uint8_t x = 'K';  // the checksum was taken with the letter
    for (int i = 1; i < 15; ++i)
        x ^= header(0, i);
    EXPECT_EQ(header(0, 15), x);
}

// A write that fails (the recorder's folder is gone) ends the recording without retries.
TEST_F(RecordWriterTest, FailedWriteFinishesTheRecording) {
    r6600::RecordTrigger trigger;
    ASSERT_NO_FATAL_FAILURE(Start("0 1000 1", trigger));
    recorder.Close();  // nothing can be started or written any more
    ASSERT_EQ(Run(2), 2);
    EXPECT_TRUE(writer.HasWriteError());
    EXPECT_TRUE(writer.IsFinished());
    EXPECT_FALSE(writer.WriteTail());
}

}  // namespace
