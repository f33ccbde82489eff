/*
 * Checks the demo signal source from its text input to the recorded dump. Points of duration,
 * frequency and amplitude drive a TextSignal; SignalSourceDemo sums such signals as oscillators,
 * turns the sum into clipped 24-bit codes with a tacho bit at each rise through 0, and packs them
 * into frames with a header. Fast forms (runs, vector conversion, packing) are compared with slow
 * references that go value by value. A source needs its demo file set on the module, then Init,
 * SetSettings, Connect, Setup and StartTransfer before frames are read. Whole measurements through
 * the device are judged by python3.
 */
#include "acquisition/device/signal_source_demo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "device_test_fixture.h"
#include "platform/dsp/vector_math.h"
#include "support/test_device.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::vector<TextSignal::Value> play(const std::string& text, int32_t rate, int64_t count) {
    std::istringstream in(text);
    TextSignal signal(rate, in);
    std::vector<TextSignal::Value> values;
    for (int64_t i = 0; i < count; ++i)
        values.push_back(signal.NextValue());
    return values;
}

std::string read_error(const std::string& text) {
    std::istringstream in(text);
    try {
        TextSignal signal(32768, in);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// 1000 ms at 32768 Hz is 32768 samples, and the glide starts from frequency 0 and amplitude 0, so
// sample k has 50 * k / 32768: 25 at k = 16384 and one step short of 50 at k = 32767. When the
// list starts again, the glide runs from the point to itself, which is why the value stays at 50.
TEST(TextSignal, APointIsReachedByAGlideOfItsDuration) {
    const std::vector<TextSignal::Value> v = play("1000 50 1", 32768, 40000);
    EXPECT_EQ(v[0].frequency, 0.0);
    EXPECT_EQ(v[0].amplitude, 0.0);
    EXPECT_DOUBLE_EQ(v[16384].frequency, 25.0);
    EXPECT_DOUBLE_EQ(v[16384].amplitude, 0.5);
    EXPECT_DOUBLE_EQ(v[32767].frequency, 50.0 * 32767 / 32768);
    for (int64_t k : {32768, 32769, 39999}) {
        EXPECT_EQ(v[static_cast<std::size_t>(k)].frequency, 50.0) << k;  // the point repeats
        EXPECT_EQ(v[static_cast<std::size_t>(k)].amplitude, 1.0) << k;
    }
}

TEST(TextSignal, PointsWithoutDurationAreReachedAtOnceAndHeldWhenNoneHasOne) {
    struct Case {
        const char* text;
        int64_t at;
        double frequency, amplitude;
    };
    // 500 ms is 16384 samples. In the three-point rows sample 16383 is one step short of (10, 1);
    // at 16384 the point without duration takes over, giving (40, 3) and not (10, 1). The last
    // point then glides from there, and half-way, 8192 samples on, the value is (25, 2).
    const Case cases[] = {
        {"0 50 1", 0, 50.0, 1.0},
        {"0 50 1", 100000, 50.0, 1.0},
        {"0 10 1\n0 20 2", 0, 20.0, 2.0},  // once round the list, then the value holds
        {"0 10 1\n0 20 2", 5000, 20.0, 2.0},
        {"-5 30 2", 3, 30.0, 2.0},  // a negative duration counts as none
        {"500 10 1\n0 40 3\n500 10 1", 16383, 10.0 * 16383 / 16384, 16383.0 / 16384},
        {"500 10 1\n0 40 3\n500 10 1", 16384, 40.0, 3.0},  // no glide up to it
        {"500 10 1\n0 40 3\n500 10 1", 16384 + 8192, 25.0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<TextSignal::Value> v = play(c.text, 32768, c.at + 1);
        EXPECT_DOUBLE_EQ(v.back().frequency, c.frequency) << c.at;
        EXPECT_DOUBLE_EQ(v.back().amplitude, c.amplitude) << c.at;
    }
}

TEST(TextSignal, ValuesInRunsAreThoseOfSampleBySample) {
    // Glides, points without one, a negative duration, a held value and no points; runs that
    // end inside segments and on their ends.
    const char* texts[] = {"1000 50 1",
                           "0 50 1",
                           "0 10 1\n0 20 2",
                           "-5 30 2",
                           "500 10 1\n0 40 3\n500 10 1",
                           "3 7 2\n1 -4 0.5\n0 9 9\n2 1 1"};
    // Together 64686 samples, almost two seconds at 32768 Hz, so the one-second glide and most of
    // its repetition both fall inside.
    const std::size_t runs[] = {1, 7, 98, 16384, 3, 40000, 8192, 1};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::istringstream in(text);
        TextSignal signal(32768, in);
        std::size_t total = 0;
        for (std::size_t run : runs)
            total += run;
        const std::vector<TextSignal::Value> expected = play(text, 32768, total);
        std::vector<double> frequencies(total), amplitudes(total);
        std::size_t at = 0;
        for (std::size_t run : runs) {
            // The signal isn't restarted between runs: each call has to go on from where the last
            // one stopped, in the middle of a glide if need be. The results are compared for exact
            // equality, so a run may not round differently from single steps.
            signal.NextValues(frequencies.data() + at, amplitudes.data() + at, run);
            at += run;
        }
        for (std::size_t i = 0; i < total; ++i) {
            ASSERT_EQ(frequencies[i], expected[i].frequency) << i;
            ASSERT_EQ(amplitudes[i], expected[i].amplitude) << i;
        }
    }
    std::istringstream none("");
    EXPECT_THROW(TextSignal(32768, none), std::runtime_error);
}

// Lines are counted from 1. A newline at the end opens another, empty line, which is an error too,
// so a file must end right after its last point.
TEST(TextSignal, ALineThatIsNoPointNamesItsNumber) {
    EXPECT_EQ(read_error("1000 50 1\n"), "error reading line 2");  // the empty last line
    EXPECT_EQ(read_error("1000 50 1\r\n500 abc 1"), "error reading line 2");
    EXPECT_EQ(read_error(""), "error reading line 1");
    EXPECT_EQ(read_error("1000 50,5 1"), "error reading line 1");  // no decimal comma
    EXPECT_EQ(read_error("99999999999 50 1"), "error reading line 1");
    std::istringstream in("1000 50 1\r\n500 60.5 2 extra");
    TextSignal signal(32768, in);
    ASSERT_EQ(signal.GetPoints().size(), 2u);
    EXPECT_EQ(signal.GetPoints()[1].durationMs, 500);
    EXPECT_EQ(signal.GetPoints()[1].frequency, 60.5);
}

class SignalSourceDemoTest : public test::DeviceTest {
  protected:
    void WriteDemo(const std::string& name, const std::string& text) {
        test::write_bytes(Narrow(demo_dir()) / name, text);
    }
    static r6600::BoardChannelSelection Selection(int32_t rate, std::array<uint8_t, 4> ac) {
        r6600::BoardChannelSelection s;
        s.sampleRate = rate;
        s.acEnabled = ac;
        return s;
    }
    // A bound, connected and set-up demo source of the module.
    std::unique_ptr<SignalSourceDemo> Make(const std::wstring& file,
                                           r6600::BoardChannelSelection selection) {
        // The name has to be set before Connect, which is the step that opens and parses the file.
        // The steps use EXPECT because ASSERT can't be used in a function that returns a value.
        module->SetDemoSource(file);
        auto source = std::make_unique<SignalSourceDemo>();
        EXPECT_TRUE(source->Init(module));
        source->SetSettings(selection);
        EXPECT_TRUE(source->Connect());
        EXPECT_TRUE(source->Setup());
        return source;
    }
    // The channel codes (sample by sample) and tacho bytes of the source's next frame.
    static void NextFrame(SignalSourceDemo& source, std::vector<int32_t>& codes,
                          std::vector<uint8_t>& tacho) {
        // Codes and tacho bytes are appended to the vectors, so a caller who wants one frame alone
        // has to clear them first.
        const uint8_t* block = nullptr;
        uint32_t length = 0;
        ASSERT_TRUE(source.GetNextBlock(block, length));
        const int32_t channels = source.GetFormat().GetChannelCount();
        // A group is 8 instants of 3 bytes for each channel plus one tacho byte: 25 bytes for one
        // channel. A frame of 1024 groups and a 16-byte header is then 25616 bytes and holds 8192
        // codes per channel.
        const uint32_t group = static_cast<uint32_t>(24 * channels + 1);
        ASSERT_EQ(length, group * 1024 + 16);
        for (uint32_t g = 0; g < 1024; ++g) {
            const uint8_t* p = block + g * group;
            // Puts the three little-endian bytes in the top of a 32-bit word and shifts back down,
            // so that the sign of the 24-bit code is kept: FF FF FF becomes 0xFFFFFF00 and then
            // -1. After the loop p is at the group's tacho byte.
            for (int32_t i = 0; i < 8 * channels; ++i, p += 3)
                codes.push_back(static_cast<int32_t>((p[0] | p[1] << 8 | p[2] << 16) << 8) >> 8);
            tacho.push_back(*p);
        }
    }
};

TEST_F(SignalSourceDemoTest, SetupRaisesTheRateAndTakesTheModulesSensors) {
    WriteDemo("d.txt", "1000 50 1");
    module->setup.acSensors[0].sensitivity = 50.0f;
    struct Case {
        int32_t asked, got;
    };
    // The first five rates end on the lowest of 32768, 65536 and 196608 that isn't below the asked
    // one; 300000 is above these and stays as asked.
    for (const Case& c : {Case{1, 32768}, Case{32768, 32768}, Case{40000, 65536},
                          Case{65536, 65536}, Case{100000, 196608}, Case{300000, 300000}}) {
        auto source = Make(L"d.txt", Selection(c.asked, {0, 0, 0, 0}));
        const r6600::RecordingFormat& f = source->GetFormat();
        EXPECT_EQ(f.GetSampleRate(), c.got) << c.asked;
        EXPECT_EQ(f.selection.acEnabled, (std::array<uint8_t, 4>{1, 0, 0, 0}));  // channel 0
        EXPECT_EQ(f.blockLength, 1024);
        EXPECT_EQ(f.frameHeaderBytes, 16);
        EXPECT_EQ(f.acSensors[0].sensitivity, 50.0f);
        EXPECT_EQ(f.channelOrder, (std::array<int32_t, 4>{0, 1, 2, 3}));
    }
    EXPECT_EQ(Make(L"d.txt", Selection(65536, {1, 0, 0, 0}))->GetName(), L"KT7_0");
}

TEST_F(SignalSourceDemoTest, ConnectNeedsAPlainNameOfAReadableFile) {
    WriteDemo("bad.txt", "1000 50 1\n");
    // This file exists and holds a good point, so its name alone can make Connect refuse it.
    test::write_bytes(Narrow(app_paths().data_dir) / "secret.txt", "1000 50 1");
    struct Case {
        std::wstring name;
        const char* line;
    };
    const Case cases[] = {
        {L"", "demo file not entered"},
        {L"../secret.txt", "demo file error the name is not a plain file name"},
        {L"missing.txt", "demo file error cannot open the file"},
        {L"bad.txt", "demo file error error reading line 2"},
    };
    for (const Case& c : cases) {
        module->SetDemoSource(c.name);
        SignalSourceDemo source;
        ASSERT_TRUE(source.Init(module));
        EXPECT_FALSE(source.Connect());
        EXPECT_EQ(Count(c.line), 1) << c.line;
    }
    // demo1.txt and demo2.txt may be missing or bad: those oscillators are silent.
    WriteDemo("good.txt", "0 50 1");
    test::write_bytes(Narrow(app_paths().data_dir) / "demo1.txt", "oops");
    module->SetDemoSource(L"good.txt");
    SignalSourceDemo source;
    ASSERT_TRUE(source.Init(module));
    EXPECT_TRUE(source.Connect());
}

TEST_F(SignalSourceDemoTest, FramesCarryClippedCodesOnChannelZeroOnly) {
    // Amplitude 9 gives peaks of about 9 * 1414.2 = 12728, beyond the limit of 12000 on both
    // sides.
    WriteDemo("loud.txt", "0 50 9");
    auto loud = Make(L"loud.txt", Selection(65536, {1, 0, 0, 0}));
    ASSERT_TRUE(loud->StartTransfer(0));
    std::vector<int32_t> codes;
    std::vector<uint8_t> tacho;
    NextFrame(*loud, codes, tacho);
    EXPECT_EQ(*std::max_element(codes.begin(), codes.end()), kSimulatedMaxCode);
    EXPECT_EQ(*std::min_element(codes.begin(), codes.end()), kSimulatedMinCode);
    loud->Disconnect();

    // Channel 0 off, channel 1 on: zeros and no tacho bits.
    WriteDemo("d.txt", "0 50 1");
    // Only channel 0 carries the signal. With channel 1 as the one enabled input the frame still
    // holds 1024 * 8 = 8192 codes, all 0, and the tacho bytes stay 0 too.
    auto quiet = Make(L"d.txt", Selection(65536, {0, 1, 0, 0}));
    ASSERT_TRUE(quiet->StartTransfer(0));
    codes.clear();
    tacho.clear();
    NextFrame(*quiet, codes, tacho);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 8192);
    EXPECT_EQ(std::count(tacho.begin(), tacho.end(), 0), 1024);

    struct Case {
        double value;
        int32_t code;
    };
    std::vector<double> values;
    // The code is value * 2^22 / 6900 cut towards 0: -1.0 gives -607.87 and so -607. The limits
    // aren't symmetrical: below -12000 the code stays at that of -12000, while above 12000 it
    // jumps to the largest 24-bit value, 8388607. NaN, which lies neither inside nor outside the
    // limits, gives 0.
    for (const Case& c : {Case{12000.5, 8388607}, Case{-12000.5, -7294441}, Case{12000.0, 7294441},
                          Case{-1.0, -607}, Case{std::nan(""), 0}}) {
        EXPECT_EQ(simulated_sample_code(c.value), c.code) << c.value;
        values.push_back(c.value);
    }
    // The frame form gives the same codes, in the vector lanes and at the end.
    for (double v : {-0.0, 1e-300, -0.0017, 6899.99, -12000.0, 1e308, -HUGE_VAL, HUGE_VAL})
        values.push_back(v);
    // From -13000 up to 12246.8, so both limits are crossed. With the values above there are 50,
    // no multiple of 4 or 8, which leaves a remainder after full vector lanes.
    for (int i = 0; i < 37; ++i)
        values.push_back(-13000.0 + 701.3 * i);
    std::vector<int32_t> frameCodes(values.size());
    simulated_sample_codes(values.data(), frameCodes.data(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(frameCodes[i], simulated_sample_code(values[i])) << values[i];
}

// Every choice of enabled inputs and of inputs with codes (the others silent), with and
// without tacho bytes, against a group-by-group packing of put_sample_code.
TEST(SimulatedFrame, DataPartsAreThoseCodedSampleBySample) {
    constexpr int32_t kGroups = 5;
    std::array<std::vector<int32_t>, 4> codes;
    uint32_t seed = 7;
    for (std::vector<int32_t>& input : codes) {
        for (int32_t i = 0; i < 8 * kGroups; ++i) {
            seed = seed * 1664525u + 1013904223u;
            input.push_back(static_cast<int32_t>(seed) >> 8);
        }
    }
    std::vector<uint8_t> tacho;
    // Gives 0x35, 0x6A, 0x9F, 0xD4 and, cut to a byte, 0x09: all different and none 0, so a byte
    // left out or put in the wrong group shows.
    for (int32_t g = 0; g < kGroups; ++g)
        tacho.push_back(static_cast<uint8_t>(0x35 * (g + 1)));
    // The two numbers are bit masks, bit c for input c. Starting at 1 leaves out frames without
    // inputs, and pairs where a disabled input has codes are skipped, so 80 pairs remain, each run
    // with and without tacho bytes.
    for (uint32_t on = 1; on < 16; ++on) {
        for (uint32_t coded = 0; coded < 16; ++coded) {
            if ((coded & ~on) != 0)
                continue;
            for (const bool withTacho : {true, false}) {
                SCOPED_TRACE(testing::Message() << on << " " << coded << " " << withTacho);
                std::array<bool, 4> enabled{};
                std::array<const int32_t*, 4> sources{};
                std::vector<uint8_t> expected;
                for (int32_t g = 0; g < kGroups; ++g) {
                    for (int32_t t = 0; t < 8; ++t) {
                        // Within one instant the enabled inputs follow each other in rising order.
                        // A disabled one takes no bytes, whereas an enabled one without codes
                        // takes three bytes of code 0.
                        for (std::size_t c = 0; c < 4; ++c) {
                            if ((on >> c & 1u) == 0)
                                continue;
                            uint8_t bytes[3];
                            uint8_t* p = bytes;
                            put_sample_code(p, (coded >> c & 1u) != 0 ? codes[c][8 * g + t] : 0);
                            expected.insert(expected.end(), bytes, bytes + 3);
                        }
                    }
                    expected.push_back(withTacho ? tacho[static_cast<std::size_t>(g)] : 0);
                }
                for (std::size_t c = 0; c < 4; ++c) {
                    enabled[c] = (on >> c & 1u) != 0;
                    sources[c] = (coded >> c & 1u) != 0 ? codes[c].data() : nullptr;
                }
                // A guard after the data part: the header's place, which the packing leaves.
                std::vector<uint8_t> frame(expected.size() + 16, 0xA5);
                const uint8_t* end = put_frame_data(frame.data(), sources, enabled,
                                                    withTacho ? tacho.data() : nullptr, kGroups);
                ASSERT_EQ(end, frame.data() + expected.size());
                EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + expected.size()),
                          expected);
                EXPECT_EQ(std::count(frame.begin() + expected.size(), frame.end(), 0xA5), 16);
            }
        }
    }
}

// The frames of three oscillators (glides, clipping, rises through 0 across frames) on
// inputs 0, 1 and 3, against the frames built instant by instant as the source's
// description says, with the same sine function.
TEST_F(SignalSourceDemoTest, FramesAreThoseMadeInstantByInstant) {
    const std::string texts[] = {"300 700 3\n200 40 9\n0 1500 0.5", "50 3000 0.7\n500 20 2",
                                 "0 11 0.25"};
    WriteDemo("main.txt", texts[0]);
    test::write_bytes(Narrow(app_paths().data_dir) / "demo1.txt", texts[1]);
    test::write_bytes(Narrow(app_paths().data_dir) / "demo2.txt", texts[2]);
    auto source = Make(L"main.txt", Selection(65536, {1, 1, 0, 1}));
    ASSERT_TRUE(source->StartTransfer(0));

    std::vector<std::unique_ptr<TextSignal>> signals;
    for (const std::string& text : texts) {
        std::istringstream in(text);
        signals.push_back(std::make_unique<TextSignal>(65536, in));
    }
    constexpr double kTwoPi = 2.0 * 3.141592653589793;
    std::array<double, 3> phases{};
    // Starting below 0 makes the very first code, 0 for a phase of 0, count as a rise, so the
    // first tacho bit is set.
    double previous = -1.0;
    uint8_t counter = 0;
    int clipped = 0;
    int rises = 0;
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        std::vector<std::vector<double>> sines(3, std::vector<double>(8192));
        std::vector<std::vector<double>> amplitudes(3, std::vector<double>(8192));
        for (std::size_t k = 0; k < 3; ++k) {
            for (std::size_t n = 0; n < 8192; ++n) {
                const TextSignal::Value v = signals[k]->NextValue();
                // The phase goes in before it is advanced, so instant 0 has phase 0. The vector
                // holds phases until sine_values replaces them in place below.
                sines[k][n] = phases[k];
                amplitudes[k][n] = v.amplitude;
                // The frames are compared byte for byte, so the phase has to be added and wrapped
                // just as the source does it: a different rounding could build up over the 98304
                // instants and change a code.
                phases[k] += v.frequency * kTwoPi / 65536.0;
                if (phases[k] > kTwoPi)
                    phases[k] -= kTwoPi;
            }
            platform::sine_values(sines[k].data(), sines[k].data(), 8192);
        }
        std::vector<uint8_t> expected;
        std::size_t n = 0;
        for (int g = 0; g < 1024; ++g) {
            uint8_t tacho = 0;
            for (int t = 0; t < 8; ++t, ++n) {
                double value = 0.0;
                for (std::size_t k = 0; k < 3; ++k)
                    value += sines[k][n] * amplitudes[k][n] * SignalSourceDemo::kAmplitudeScale;
                const int32_t code = simulated_sample_code(value);
                clipped += code == kSimulatedMaxCode || code == kSimulatedMinCode ? 1 : 0;
                // Three inputs are enabled, 0, 1 and 3, so an instant takes 9 bytes. The code
                // fills the first three; the other two inputs keep their zeros.
                uint8_t bytes[9] = {};
                uint8_t* p = bytes;
                put_sample_code(p, code);
                expected.insert(expected.end(), bytes, bytes + 9);
                // A rise is judged by the codes and not by the values: -0.001 is cut to code 0 and
                // already counts as risen. The previous code isn't reset between frames, so a rise
                // at the border sets bit 0 of the next frame's first group.
                if (previous < 0.0 && code >= 0) {
                    tacho = static_cast<uint8_t>(tacho | (1u << t));
                    ++rises;
                }
                previous = code;
            }
            expected.push_back(tacho);
        }
        const uint8_t* block = nullptr;
        uint32_t length = 0;
        ASSERT_TRUE(source->GetNextBlock(block, length));
        ASSERT_EQ(length, expected.size() + 16);
        const std::vector<uint8_t> data(block, block + expected.size());
        ASSERT_EQ(data, expected);
        // The header: the fixed DC words, the counter and the check byte.
        FrameHeader header{};
        r6600::init_block_header(header);
        header[3] = counter++;
        for (int32_t i = 0; i < 4; ++i)
            put_dc_word(header, i, kSimulatedDcWords[static_cast<std::size_t>(i)]);
        // The check byte goes in last, as it covers the 15 bytes before it, the counter and DC
        // words included.
        header[15] = r6600::xor_checksum(header.data(), 15);
        EXPECT_TRUE(std::equal(header.begin(), header.end(), block + expected.size()));
    }
    // The signals clipped at times and rose through 0 often.
    EXPECT_GT(clipped, 0);
    EXPECT_GT(rises, 100);
    source->Disconnect();
}

// The demo measured end to end: the settings choose the source, the device decodes the
// frames, the raw dump keeps them; python3 reads both.
class DemoMeasurementTest : public SignalSourceDemoTest {
  protected:
    // Runs the demo module with the file through the device for `cycles` blocks and
    // returns channel 0 as the device received it.
    std::vector<double> Measure(const std::string& text, int32_t cycles) {
        WriteDemo("d.txt", text);
        SignalSourceSettings settings;
        settings.modules.push_back({2, L"d.txt", -1});
        instrument.ConfigureSignalSources(settings);
        EXPECT_EQ(module->sourceType, InstrumentModule::kSourceDemo);

        test::TestDevice device;
        EXPECT_TRUE(device.CreateSignalSource(module, false));
        device.GetSource()->SetSettings(Selection(65536, {1, 0, 0, 0}));
        std::vector<double> samples;
        // The callback holds a reference to the local vector, so the loop has to be stopped before
        // the function returns. Blocks may go on arriving after the wait, so there can be more
        // samples than the asked cycles give.
        device.onCycle = [&samples](test::TestDevice& d) {
            const double* s = d.GetPipeline().GetChannelSamples(0);
            samples.insert(samples.end(), s, s + d.GetPipeline().GetSamplesPerBlock());
        };
        EXPECT_TRUE(device.StartMeasLoop());
        EXPECT_TRUE(device.WaitForCycles(cycles, 60s));
        device.StopMeasLoop();
        return samples;
    }
    fs::path WriteSamples(const std::vector<double>& samples) {
        const fs::path path = dir_ / "channel0.f64";
        test::write_bytes(path, std::string(reinterpret_cast<const char*>(samples.data()),
                                            samples.size() * sizeof(double)));
        return path;
    }
    // "<bin> <amplitude>" of the strongest line of one second from the offset.
    std::string Sine(const fs::path& path, int64_t offset) {
        const std::optional<std::string> out = test::python_output(
            "import sys, numpy as np\n"
            "x = np.fromfile(sys.argv[1], dtype='<f8')[int(sys.argv[2]):][:65536]\n"
            "assert len(x) == 65536\n"
            "X = np.abs(np.fft.rfft(x)) / len(x)\n"
            "k = int(np.argmax(X[1:])) + 1\n"
            "print(k, '%.5f' % (2 * X[k]))\n",
            test::quoted(path) + " " + std::to_string(offset));
        return out.value_or("");
    }
};

TEST_F(DemoMeasurementTest, TheDumpHoldsWholeBoardFramesOfTheDemoSignal) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    log_switches().logData.store(true);
    const std::vector<double> samples = Measure("1000 50 1", 24);

    std::vector<fs::path> dumps;
    for (const auto& entry : fs::directory_iterator(Narrow(app_paths().log_dir)))
        dumps.push_back(entry.path());
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].filename().string().rfind("Data_", 0), 0u);
    EXPECT_NE(dumps[0].filename().string().find("_KT7_0.bin"), std::string::npos);

    // Decodes the dump without the program's own decoder. 25616 is the one-channel frame: 25600
    // data bytes and the header. The glide lasts 65536 samples, eight frames, so the peak has to
    // grow from each of these to the next; after that it stays within 2 codes of 1414.2136 * 2^22
    // / 6900, about 859658. A failed assert ends the script before it prints ok.
    const std::optional<std::string> out = test::python_output(R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
F = 25616
assert len(data) % F == 0 and len(data) // F >= 20, len(data)
codes, tacho = [], []
for i in range(len(data) // F):
    frame = data[i * F:(i + 1) * F]
    head = frame[25600:]
    assert head[:3] == b'KT7' and head[3] == i % 256, (i, head)
    x = 0
    for b in head[:15]:
        x ^= b
    assert head[15] == x, i
    assert head[7:15] == bytes.fromhex('054F0A9F0FEF153E'), head.hex()
    for g in range(1024):
        group = frame[g * 25:(g + 1) * 25]
        for t in range(8):
            codes.append(struct.unpack('<i', group[3 * t:3 * t + 3] + (b'\xff' if group[3 * t + 2] & 0x80 else b'\x00'))[0])
        tacho.append(group[24])
previous = -1
for k, c in enumerate(codes):
    assert ((tacho[k // 8] >> (k % 8)) & 1) == (1 if previous < 0 <= c else 0), k
    previous = c
peaks = [max(abs(c) for c in codes[j * 8192:(j + 1) * 8192]) for j in range(8)]
assert all(a < b for a, b in zip(peaks, peaks[1:])), peaks
peak = int(1414.2136 * 2 ** 22 / 6900)
rest = codes[65536:]
assert abs(max(rest) - peak) <= 2 and abs(min(rest) + peak) <= 2, (max(rest), min(rest), peak)
print('ok')
)",
                                                               test::quoted(dumps[0]));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, "ok\n");

    // What the device decoded: after the first second a 50 Hz sine of 1414.21 / 100.
    ASSERT_GE(samples.size(), 2u * 65536u);
    const std::string sine = Sine(WriteSamples(samples), 65536);
    ASSERT_EQ(sine.substr(0, 3), "50 ") << sine;
    EXPECT_NEAR(std::stod(sine.substr(3)), 14.1421356, 1e-4) << sine;
}

TEST_F(DemoMeasurementTest, AnAmplitudeFromTheFirstSampleAndAnOverloadedOne) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    // There is no glide here, so the very first second can be measured: 10 blocks are 81920
    // samples, more than the 65536 needed.
    const std::vector<double> steady = Measure("0 50 1", 10);
    ASSERT_GE(steady.size(), 65536u);
    const std::string sine = Sine(WriteSamples(steady), 0);
    ASSERT_EQ(sine.substr(0, 3), "50 ") << sine;
    EXPECT_NEAR(std::stod(sine.substr(3)), 14.1421356, 1e-4) << sine;
    EXPECT_EQ(Count("Board_0: overload ac 0"), 0);

    // At 50 Hz a block of an eighth of a second has more than six periods, so each of the 4 blocks
    // clips, yet the overload is logged once.
    const std::vector<double> loud = Measure("0 50 9", 4);
    const double factor = BoardFrameDecoder::kSampleScale / 100.0;
    EXPECT_EQ(*std::max_element(loud.begin(), loud.end()), kSimulatedMaxCode * factor);
    EXPECT_EQ(*std::min_element(loud.begin(), loud.end()), kSimulatedMinCode * factor);
    EXPECT_EQ(Count("Board_0: overload ac 0"), 1);
}

}  // namespace
