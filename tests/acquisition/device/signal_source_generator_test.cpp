#include "acquisition/device/signal_source_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "device_test_fixture.h"

namespace {

namespace fs = std::filesystem;

class SignalSourceGeneratorTest : public test::DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        fs::create_directories(Narrow(generator_dir()));
    }
    void WriteFile(const std::string& name, const std::string& text) {
        test::write_bytes(Narrow(generator_dir()) / name, text);
    }
    static r6600::BoardChannelSelection Selection(int32_t rate, std::array<uint8_t, 4> ac) {
        r6600::BoardChannelSelection s;
        s.sampleRate = rate;
        s.acEnabled = ac;
        return s;
    }
    // A bound and set-up source of the module playing the named file.
    std::unique_ptr<SignalSourceGenerator> Make(const std::wstring& file,
                                                r6600::BoardChannelSelection selection) {
        module->SetGeneratorSource(file);
        auto source = std::make_unique<SignalSourceGenerator>();
        EXPECT_TRUE(source->Init(module));
        source->SetSettings(selection);
        EXPECT_TRUE(source->Connect());
        EXPECT_TRUE(source->Setup());
        return source;
    }
    static int32_t Code(const std::string& frame, std::size_t at) {
        const auto* p = reinterpret_cast<const uint8_t*>(frame.data()) + at;
        return static_cast<int32_t>((p[0] | p[1] << 8 | p[2] << 16) << 8) >> 8;
    }
    int32_t StatusError() { return board_status(*module).GetErrorCode(); }
};

TEST_F(SignalSourceGeneratorTest, SetupRaisesTheRateEnablesInputOneAndArmsTheTacho) {
    WriteFile("g.json", "{}");
    struct Case {
        int32_t asked, got;
    };
    for (const Case& c : {Case{40000, 65536}, Case{20000, 32768}, Case{196608, 196608}}) {
        auto source = Make(L"g.json", Selection(c.asked, {0, 0, 0, 0}));
        EXPECT_EQ(source->GetFormat().GetSampleRate(), c.got) << c.asked;
        EXPECT_EQ(source->GetFormat().selection.acEnabled, (std::array<uint8_t, 4>{1, 0, 0, 0}));
        EXPECT_EQ(source->GetFormat().GetFrameBytes(), 25616);
    }
    module->positionInGroup = 3;
    EXPECT_EQ(Make(L"g.json", Selection(32768, {1, 0, 0, 0}))->GetName(), L"KT7_3");
    EXPECT_EQ(Make(L"g.json", Selection(32768, {1, 0, 0, 0}))->GetTypeText(), L"DEMO");
}

// Frames read by python's struct: the header, the counter wrapping after 255, the check
// byte, and the codes of a sine against python's own synthesis with the same phase steps.
TEST_F(SignalSourceGeneratorTest, ASineComesAsBoardFramesWithACountingHeader) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    WriteFile("sine.json", R"({"AC1": {"type": "sine", "ampl": 2, "freq": 1000}})");
    auto source = Make(L"sine.json", Selection(32768, {0, 0, 0, 0}));
    ASSERT_TRUE(source->StartTransfer(0));
    const fs::path path = dir_ / "frames.bin";
    test::write_bytes(path, TakeBlocks(*source, 258));
    source->StopTransfer();
    const std::optional<std::string> out = test::python_output(R"(
import math, struct, sys
data = open(sys.argv[1], 'rb').read()
F = 25616
assert len(data) == 258 * F, len(data)
step = 2 * math.pi * 1000 / 32768
phase, worst = 0.0, 0
for i in range(258):
    frame = data[i * F:(i + 1) * F]
    head = frame[25600:]
    assert head[:3] == b'KT7' and head[3] == i % 256 and head[4:15] == bytes(11), (i, head)
    x = 0
    for b in head[:15]:
        x ^= b
    assert head[15] == x, i
    if i >= 3:
        continue
    for g in range(1024):
        group = frame[g * 25:(g + 1) * 25]
        assert group[24] == 0
        for t in range(8):
            code = struct.unpack('<i', group[3 * t:3 * t + 3] + (b'\xff' if group[3 * t + 2] & 0x80 else b'\x00'))[0]
            want = math.trunc(2 * math.sin(phase) * 2 ** 22 / 6900)
            worst = max(worst, abs(code - want))
            phase += step
            if phase > 2 * math.pi:
                phase -= 2 * math.pi
print('worst', worst)
)",
                                                               test::quoted(path));
    ASSERT_TRUE(out.has_value());
    EXPECT_TRUE(*out == "worst 0\n" || *out == "worst 1\n") << *out;
}

TEST_F(SignalSourceGeneratorTest, CodesAtTheLimitsAndDcWords) {
    WriteFile("limits.json", R"({
        "AC1": {"type": "dc", "value": 12000}, "AC2": {"type": "dc", "value": 12000.001},
        "AC3": {"type": "dc", "value": -12000}, "AC4": {"type": "dc", "value": -12000.001},
        "DC1": {"type": "dc", "value": 1000}, "DC2": {"type": "dc", "value": 1e9},
        "DC3": {"type": "dc", "value": -1e300}, "DC4": {"type": "dc", "value": NaN}})");
    auto source = Make(L"limits.json", Selection(32768, {1, 1, 1, 1}));
    ASSERT_TRUE(source->StartTransfer(0));
    const std::string frame = TakeBlocks(*source, 1);
    ASSERT_EQ(frame.size(), 99344u);
    const std::string first(frame.substr(0, 12));
    EXPECT_EQ(first, std::string("\xE9\x4D\x6F\xFF\xFF\x7F\x17\xB2\x90\x17\xB2\x90", 12));
    const std::string head = frame.substr(99328);
    EXPECT_EQ(head.substr(7, 8),
              std::string("\x05\x4F\x7F\xFF\x80\x00\x00\x00", 8));  // 1359, 32767, -32768, 0

    // An infinite amplitude times sin 0 is NaN, coded 0; the rest of the sine clips.
    WriteFile("nan.json", R"({"AC2": {"type": "sine", "ampl": "Infinity", "freq": 100}})");
    auto nan = Make(L"nan.json", Selection(32768, {0, 1, 0, 0}));
    ASSERT_TRUE(nan->StartTransfer(0));
    const std::string nanFrame = TakeBlocks(*nan, 1);
    ASSERT_EQ(nanFrame.size(), 25616u);
    EXPECT_EQ(Code(nanFrame, 0), 0);
    EXPECT_EQ(Code(nanFrame, 3), 8388607);
}

TEST_F(SignalSourceGeneratorTest, TheTachoSetsOneBitAtTheFirstInstantAtOrAboveItsLevel) {
    module->setup.tacho.triggerThreshold = 0.5f;
    module->setup.tacho.triggerEdge = 0;  // rising
    WriteFile("tacho.json", R"({"TACHO": {"type": "sine", "ampl": 1000, "freq": 10}})");
    auto source = Make(L"tacho.json", Selection(32768, {1, 0, 0, 0}));
    ASSERT_TRUE(source->StartTransfer(0));
    const std::string frames = TakeBlocks(*source, 2);
    std::vector<int> bits;
    for (int f = 0; f < 2; ++f) {
        for (int g = 0; g < 1024; ++g) {
            const auto tacho = static_cast<uint8_t>(frames[f * 25616 + g * 25 + 24]);
            for (int t = 0; t < 8; ++t) {
                if ((tacho >> t) & 1)
                    bits.push_back(f * 8192 + g * 8 + t);
            }
        }
    }
    std::vector<int> expected;
    for (int k = 1; k < 16384; ++k) {
        const double before = 1000 * std::sin(2 * std::numbers::pi * 10 * (k - 1) / 32768);
        const double now = 1000 * std::sin(2 * std::numbers::pi * 10 * k / 32768);
        if (before < 500 && now >= 500)
            expected.push_back(k);
    }
    EXPECT_EQ(bits, expected);
    EXPECT_EQ(expected.size(), 5u);
}

TEST_F(SignalSourceGeneratorTest, AnEmptyFileGivesSilenceAndAFileThatCannotBeUsedStopsTheStart) {
    WriteFile("empty.json", "{}");
    auto quiet = Make(L"empty.json", Selection(32768, {1, 1, 0, 0}));
    ASSERT_TRUE(quiet->StartTransfer(0));
    const std::string frame = TakeBlocks(*quiet, 1);
    ASSERT_EQ(frame.size(), 49u * 1024 + 16);
    EXPECT_EQ(frame.substr(0, 49 * 1024), std::string(49 * 1024, '\0'));
    EXPECT_EQ(StatusError(), 0);

    WriteFile("broken.json", R"({"AC1": )");
    WriteFile("template.json", R"({"AC1": {"type": "from template", "file": "none.json"}})");
    test::write_bytes(Narrow(app_paths().data_dir) / "outside.json", "{}");
    struct Case {
        std::wstring name;
        std::string line;
    };
    const std::string dir = Narrow(generator_dir()).string();
    const Case cases[] = {
        {L"", "SignalSourceGenerator: Error Generator file not entered"},
        {L"../outside.json",
         "SignalSourceGenerator: Error while loading generator file " + dir + "/../outside.json"},
        {L"missing.json",
         "SignalSourceGenerator: Error while loading generator file " + dir + "/missing.json"},
        {L"broken.json",
         "SignalSourceGenerator: Error while loading generator file " + dir + "/broken.json"},
        {L"template.json", "Create Generator from template: Error while loading generator file " +
                               Narrow(generator_templates_dir()).string() + "/none.json"},
    };
    for (const Case& c : cases) {
        auto source = Make(c.name, Selection(32768, {1, 0, 0, 0}));
        board_status(*module).Init(0);
        EXPECT_FALSE(source->StartTransfer(0));
        EXPECT_EQ(StatusError(), 10);
        EXPECT_EQ(Count(c.line), 1) << c.line;
        const uint8_t* block = nullptr;
        uint32_t length = 0;
        EXPECT_FALSE(source->GetNextBlock(block, length));
    }
    EXPECT_EQ(Count("the name is not a plain file name"), 1);
}

TEST_F(SignalSourceGeneratorTest, AFileGeneratorPlaysItsEditedFileWhileRunning) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    const fs::path live = dir_ / "live.json";
    test::write_bytes(live, R"({"type": "dc", "value": 1000})");
    WriteFile("g.json", R"({"AC1": {"type": "from file", "path": ")" + live.string() + "\"}}");
    auto source = Make(L"g.json", Selection(32768, {1, 0, 0, 0}));
    ASSERT_TRUE(source->StartTransfer(0));
    const int32_t before = static_cast<int32_t>(std::trunc(1000 * 4194304.0 / 6900));
    const int32_t after = static_cast<int32_t>(std::trunc(2000 * 4194304.0 / 6900));
    const std::string first = TakeBlocks(*source, 1);
    ASSERT_EQ(first.size(), 25616u);
    EXPECT_EQ(Code(first, 0), before);

    test::write_bytes(live, R"({"type": "dc", "value": 2000})");
    const std::optional<std::string> touched = test::python_output(
        "import os, sys, time\nt = time.time() + 10\nos.utime(sys.argv[1], (t, t))\n",
        test::quoted(live));
    ASSERT_EQ(touched.value_or("x"), "");
    // The reader runs up to 17 frames ahead; after those, the change shows within 32768
    // samples (4 frames).
    int frames = 0;
    for (; frames < 40; ++frames) {
        const std::string frame = TakeBlocks(*source, 1);
        ASSERT_EQ(frame.size(), 25616u);
        if (Code(frame, 25600 - 25) == after)
            break;
    }
    EXPECT_LE(frames, 17 + 4);
}

}  // namespace
