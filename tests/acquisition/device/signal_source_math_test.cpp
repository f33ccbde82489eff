/*
 * Checks the math source's frames against an independent calculation. Each test makes a source
 * with chosen inputs, notes the noise state, starts the transfer and takes whole frames. The
 * layout, the tacho bits and the restart are checked here, while the codes and the captured words
 * are recomputed by the Python script, which has to begin from the same noise state. The Python
 * part comes last, so a machine without python3 still runs the other checks.
 */
#include "acquisition/device/signal_source_math.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device_test_fixture.h"

namespace {

namespace fs = std::filesystem;

// Python's own synthesis of the machine's input k (1 to 4) over the first n instants from
// the noise generator's state: the table's cosines with the same phase steps, and the
// noise of the 15-bit generator drawn 44 times per instant. Prints nothing when the
// frames (and the capture file, when given) agree within one code; else the first misfit.
const char* kSynthesis = R"(
import math, struct, sys
frames_path, state, k, n, F, inputs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
capture = open(sys.argv[7], 'rb').read() if len(sys.argv) > 7 else None
machine = {1: [(141.4213562373095, 30, 2, 0), (0.25144717138993633, 29.8, 0, 0),
               (0.07947880220536796, 30.2, 0, 0), (2.8284271247461903, 450, 0, 0), (0.008, 745, 0, 10)],
           4: [(141.4213562373095, 14.9, 0, 0)]}[k]
comps = machine + [(0, 0, 0, 0)] * (11 - len(machine))
running = [0.0] * 11
data = open(frames_path, 'rb').read()
G = 24 * inputs + 1
x = state
for i in range(n):
    draws = []
    for d in range(44):
        x = (x * 214013 + 2531011) & 0xFFFFFFFF
        draws.append((x >> 16) & 0x7FFF)
    v = 0.0
    for c, (a, f, p, noise) in enumerate(comps):
        v += a * math.cos(p * math.pi / 180 + running[c]) + draws[(k - 1) * 11 + c] * (noise / 32767.0)
        running[c] += f * 2 * math.pi / 32768
        if running[c] >= 2 * math.pi:
            running[c] -= 2 * math.pi
    frame, within = divmod(i, 8192)
    g, t = divmod(within, 8)
    at = frame * F + g * G + t * 3 * inputs + 3 * (k - 1 if inputs == 4 else 0)
    code = struct.unpack('<i', data[at:at + 3] + (b'\xff' if data[at + 2] & 0x80 else b'\x00'))[0]
    if abs(code - math.trunc(v * 2 ** 22 / 6900)) > 1:
        print('code', i, code, v)
        break
    if capture is not None:
        word = struct.unpack('<h', capture[(i * inputs + k - 1) * 2:(i * inputs + k) * 2])[0]
        want = math.trunc(v * 2427.185185185185) & 0xFFFF
        want = want - 65536 if want >= 32768 else want
        if abs(word - want) > 1:
            print('capture', i, word, want)
            break
)";

class SignalSourceMathTest : public test::DeviceTest {
  protected:
    // Gives a source ready for StartTransfer(): the module is switched to the math source before
    // Init() receives it, and the settings go in before Setup(). The checks are EXPECT because
    // gtest's ASSERT needs a function returning void.
    std::unique_ptr<SignalSourceMath> Make(std::array<uint8_t, 4> ac) {
        module->SetMathSource();
        auto source = std::make_unique<SignalSourceMath>();
        EXPECT_TRUE(source->Init(module));
        r6600::BoardChannelSelection s;
        s.sampleRate = 32768;
        s.acEnabled = ac;
        source->SetSettings(s);
        EXPECT_TRUE(source->Setup());
        return source;
    }
    fs::path Capture() const { return Narrow(app_paths().data_dir) / "signal.wav"; }
};

TEST_F(SignalSourceMathTest, InputFourIsTheVibrationWithItsTachoAndTheFixedDcWords) {
    auto source = Make({0, 0, 0, 1});
    EXPECT_EQ(source->GetTypeText(), L"MATH");
    // Taken before the start, because Python must begin with the state that precedes the first
    // draw.
    const uint32_t state = SignalSourceMath::NoiseState();
    ASSERT_TRUE(source->StartTransfer(0));
    const std::string frames = TakeBlocks(*source, 3);
    // With one input a frame is 1024 groups of eight 3-byte codes and a tacho byte, then a 16-byte
    // header: 1024 * 25 + 16 = 25616.
    ASSERT_EQ(frames.size(), 3u * 25616);
    std::vector<int> bits;
    for (int f = 0; f < 3; ++f) {
        const std::string head = frames.substr(f * 25616 + 25600, 16);
        // The fourth byte is the frame counter; for frame 0 it is a NUL, which the std::string
        // comparison still sees.
        EXPECT_EQ(head.substr(0, 4), std::string("KT7") + static_cast<char>(f));
        EXPECT_EQ(head.substr(7, 8), std::string("\x05\x4F\x0A\x9F\x0F\xEF\x15\x3E", 8));
        for (int g = 0; g < 1024; ++g) {
            const auto tacho = static_cast<uint8_t>(frames[f * 25616 + g * 25 + 24]);
            for (int t = 0; t < 8; ++t) {
                // The lowest bit belongs to the group's first instant. Bit 7 of group 274 in frame
                // 0 gives 274 * 8 + 7 + 1 = 2200.
                if ((tacho >> t) & 1)
                    bits.push_back(f * 8192 + g * 8 + t + 1);  // counted from 1
            }
        }
    }
    ASSERT_GE(bits.size(), 2u);
    // One turn at 14.9 Hz takes about 2199.2 instants, so the first whole instant past it is 2200.
    EXPECT_EQ(bits[0], 2200);
    EXPECT_NEAR(bits[1] - bits[0], 32768 / 14.9, 1.0);

    // A second start: the machine from phase 0, the counter from 0.
    source->StopTransfer();
    ASSERT_TRUE(source->StartTransfer(0));
    // Input 4 has no noise in the Python model, so its frame can repeat byte for byte wherever the
    // noise generator stands.
    EXPECT_EQ(TakeBlocks(*source, 1), frames.substr(0, 25616));
    source->StopTransfer();

    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    const fs::path path = dir_ / "frames.bin";
    test::write_bytes(path, frames);
    const std::optional<std::string> out = test::python_output(
        kSynthesis, test::quoted(path) + " " + std::to_string(state) + " 4 24576 25616 1");
    // A script that could not run must not pass for one that found no misfit, hence the fallback
    // text.
    EXPECT_EQ(out.value_or("no python"), "");
}

TEST_F(SignalSourceMathTest, AllInputsWithTheCaptureOfTheFirst120Frames) {
    auto source = Make({1, 1, 1, 1});
    const uint32_t state = SignalSourceMath::NoiseState();
    ASSERT_TRUE(source->StartTransfer(0));
    const std::string frames = TakeBlocks(*source, 122);
    source->Disconnect();
    ASSERT_EQ(frames.size(), 122u * 99344);
    // Two more frames are taken than the capture keeps. The size is exactly that of the 16-bit
    // samples, so the file has no header despite its name, and sox must be told the format.
    ASSERT_EQ(fs::file_size(Capture()), 120u * 8192 * 4 * 2);

    const test::CommandOutput sox = test::run_command("sox -t raw -r 32768 -e signed -b 16 -c 4 " +
                                                      test::quoted(Capture()) + " -n stats 2>&1");
    // A shell exits with 127 for an unknown command, and the wait status holds the exit code in
    // its second byte.
    if (sox.status == 127 << 8) {
        ADD_FAILURE() << "sox is not installed (the test command installs it)";
    } else {
        EXPECT_EQ(sox.status, 0) << sox.output;
        // 120 frames of 8192 instants, four channels each.
        const std::size_t line = sox.output.find("Num samples");
        ASSERT_NE(line, std::string::npos) << sox.output;
        // sox shortens 120 * 8192 = 983040 to 983k. The line must end with it, so the five
        // characters of " 983k" begin at the line's length less 5.
        EXPECT_EQ(sox.output.substr(line, sox.output.find('\n', line) - line).find(" 983k"),
                  sox.output.find('\n', line) - line - 5)
            << sox.output;
    }
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    const fs::path path = dir_ / "frames.bin";
    test::write_bytes(path, frames.substr(0, 3 * 99344));
    // Two frames of input 1, which carries the noisy 745 Hz line.
    const std::optional<std::string> out =
        test::python_output(kSynthesis, test::quoted(path) + " " + std::to_string(state) +
                                            " 1 16384 99344 4 " + test::quoted(Capture()));
    EXPECT_EQ(out.value_or("no python"), "");
}

}  // namespace
