// Output blocks, the tacho chain, holds, outside sources, the sample encoder and the
// refusal of formats that describe no decodable frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "dsp/pulse_rate.h"
#include "acquisition/board/board_frame_decoder.h"
#include "acquisition/board/dc_value_holder.h"
#include "acquisition/board/pulse_rate_object.h"
#include "params/block_header.h"
#include "system/program_log_fixture.h"

namespace {

using r6600::RecordingFormat;

// Bit c of the mask enables AC channel c, so 0b0110 switches on channels 1 and 2. Everything not
// set here, such as channel order, sensitivities and tacho delay, comes from the default format,
// and several expectations below depend on those defaults.
RecordingFormat small_format(int32_t rate, int32_t blockLength, int mask = 1) {
    RecordingFormat f = r6600::default_recording_format();
    f.selection.sampleRate = rate;
    f.blockLength = blockLength;
    for (size_t c = 0; c < 4; ++c)
        f.selection.acEnabled[c] = (mask >> c) & 1;
    return f;
}

// The defaults describe a quiet frame: zero codes, no pulses, no fault bits. A test passes {} for
// a clean frame and sets only the fields it is about.
struct FrameContent {
    std::function<int32_t(int32_t channel, int32_t n)> code = [](int32_t, int32_t) { return 0; };
    std::function<bool(int32_t n)> pulse = [](int32_t) { return false; };
    uint8_t counter = 0;
    uint8_t icpBits = 0;
    std::array<uint16_t, 4> words = {0, 0, 0, 0};
};

// A header-last frame of the format; n is the sample index within the frame.
std::vector<uint8_t> make_frame(const RecordingFormat& f, const FrameContent& content) {
    // The frame is a run of groups followed by the 16 header bytes. A group holds eight samples of
    // the enabled channels, three bytes each, and one tacho byte. One channel makes 25 bytes per
    // group and four make 97, so four channels with a block length of 4 give 97 * 4 + 16 = 404
    // bytes.
    std::vector<uint8_t> frame;
    for (int32_t g = 0; g < f.blockLength; ++g) {
        uint8_t tacho = 0;
        for (int32_t i = 0; i < 8; ++i) {
            const int32_t n = 8 * g + i;
            // Channels are interleaved within a sample in the format's own order, not by number,
            // and a disabled channel takes no bytes at all.
            for (int32_t c : f.channelOrder) {
                if (!f.IsAcEnabled(c))
                    continue;
                // The conversion to unsigned keeps the two's complement bits, of which the low 24
                // are stored, lowest byte first: -2 becomes FE FF FF.
                const uint32_t code = static_cast<uint32_t>(content.code(c, n));
                frame.push_back(static_cast<uint8_t>(code));
                frame.push_back(static_cast<uint8_t>(code >> 8));
                frame.push_back(static_cast<uint8_t>(code >> 16));
            }
            // The first sample of the group is bit 0 of the tacho byte, the eighth is bit 7.
            if (content.pulse(n))
                tacho |= static_cast<uint8_t>(1u << i);
        }
        frame.push_back(tacho);
    }
    std::array<uint8_t, 16> header{};
    r6600::init_block_header(header);
    header[3] = content.counter;
    header[6] = content.icpBits;
    for (size_t w = 0; w < 4; ++w) {
        // The DC words are stored high byte first, the opposite of the samples: 0x0100 is written
        // as 01 00.
        header[7 + 2 * w] = static_cast<uint8_t>(content.words[w] >> 8);
        header[8 + 2 * w] = static_cast<uint8_t>(content.words[w]);
    }
    // The checksum has to come last, as it covers the 15 bytes before it, including the counter,
    // fault bits and words just filled in.
    header[15] = r6600::xor_checksum(header.data(), 15);
    frame.insert(frame.end(), header.begin(), header.end());
    return frame;
}

// Records what an AC consumer is told. The sizes of all blocks are kept but only the samples of
// the latest one, so a test that looks at values sees the final block.
struct AcProbe : SignalAnalysis::AcSignalListener {
    using AcSignalListener::AcSignalListener;
    void Setup(const RecordingFormat& format) override { setups.push_back(format.blockLength); }
    void Reset() override { ++resets; }
    void OnData(const double* samples, int32_t count) override {
        counts.push_back(count);
        last = std::vector<double>(samples, samples + count);
    }
    std::vector<int32_t> setups;
    int resets = 0;
    std::vector<int32_t> counts;
    std::vector<double> last;
};

// Unlike the AC probe, it appends the pulses and speeds of all blocks, so that an index into them
// is the sample number since the start of the run.
struct TachoProbe : SignalAnalysis::TachoSignalListener {
    using TachoSignalListener::TachoSignalListener;
    void Setup(const RecordingFormat&) override {}
    void Reset() override { ++resets; }
    void OnData(const double* speeds, const uint8_t* flags, int32_t count) override {
        counts.push_back(count);
        for (int32_t i = 0; i < count; ++i) {
            pulses.push_back(flags[i]);
            // The parameter hides the member of the same name, hence the explicit this.
            this->speeds.push_back(speeds[i]);
        }
    }
    int resets = 0;
    std::vector<int32_t> counts;
    std::vector<uint8_t> pulses;
    std::vector<double> speeds;
};

TEST(BoardFrameDecoder, OutputBlocksOfOneOrThreeFrames) {
    struct Case {
        int32_t rate;
        int32_t blockLength;
        bool triple;
        int32_t samples;          // per output block
        std::vector<int> callsAfter;  // AC calls after each of six frames
    };
    // Three frames are joined only when the flag is set, the rate is 196608 and a frame's sample
    // count is not already a multiple of 3. A block length of 1024 gives 8192 samples, which 3
    // does not divide, so the block grows to 24576. The second row changes only the rate and the
    // third only the flag, and both stay at one frame.
    const Case cases[] = {
        {196608, 1024, true, 24576, {0, 0, 1, 1, 1, 2}},
        {65536, 1024, true, 8192, {1, 2, 3, 4, 5, 6}},
        {196608, 1024, false, 8192, {1, 2, 3, 4, 5, 6}},
        {196608, 3, true, 24, {1, 2, 3, 4, 5, 6}},  // 24 samples divide by 3 already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.blockLength << " " << c.triple);
        BoardFrameDecoder d;
        auto ac = std::make_shared<AcProbe>(0);
        auto tacho = std::make_shared<TachoProbe>();
        ASSERT_TRUE(d.AddAcConsumer(ac, 0));
        ASSERT_TRUE(d.AddTachoConsumer(tacho, 0));
        const RecordingFormat f = small_format(c.rate, c.blockLength);
        ASSERT_TRUE(d.Setup(f, false, false, c.triple));
        // Consumers are told of the format once, during Setup, with its own block length and not
        // the joined sample count.
        EXPECT_EQ(ac->setups, std::vector<int32_t>{c.blockLength});
        EXPECT_EQ(d.GetSamplesPerBlock(), c.samples);
        std::vector<int> calls;
        for (int frame = 0; frame < 6; ++frame) {
            FrameContent content;
            // The code names both frame and sample, so a block put together in the wrong order
            // would show. The largest, 508191, stays far below the overload range.
            content.code = [frame](int32_t, int32_t n) { return frame * 100000 + n; };
            ASSERT_TRUE(d.DecodeFrame(make_frame(f, content)));
            calls.push_back(static_cast<int>(ac->counts.size()));
        }
        EXPECT_EQ(calls, c.callsAfter);
        // AC and tacho consumers receive blocks of the same size and equally often.
        EXPECT_EQ(tacho->counts, ac->counts);
        for (int32_t count : ac->counts)
            EXPECT_EQ(count, c.samples);
        // The last block holds the last frames in order.
        const double factor = d.GetFactor(0);
        const int32_t frameSamples = 8 * c.blockLength;
        // For joined frames this is 6 - 24576 / 8192 = 3. Sample k = 8197 then belongs to frame 3
        // + 1 = 4 and must carry the code 400005.
        const int firstFrame = 6 - c.samples / frameSamples;
        for (int32_t k = 0; k < c.samples; k += 7) {
            const int frame = firstFrame + k / frameSamples;
            ASSERT_EQ(ac->last[static_cast<size_t>(k)],
                      (frame * 100000 + k % frameSamples) * factor)
                << k;
        }
        // Time counts samples per channel, not bytes or blocks: six frames of 8192 at 196608 per
        // second make 0.25 s.
        EXPECT_DOUBLE_EQ(d.GetDecodedTime(), 6.0 * frameSamples / c.rate);
    }
}

TEST(BoardFrameDecoder, SetupAndResetStartANewBlock) {
    const RecordingFormat f = small_format(196608, 1024);
    const std::vector<uint8_t> frame = make_frame(f, {});
    for (bool viaReset : {true, false}) {
        BoardFrameDecoder d;
        auto ac = std::make_shared<AcProbe>(0);
        d.AddAcConsumer(ac, 0);
        ASSERT_TRUE(d.Setup(f, false, false, true));
        // A position at the end of the block means that no block is open. The next frame therefore
        // starts at 0 and leaves the position at 8192.
        EXPECT_EQ(d.GetWritePosition(), d.GetSamplesPerBlock());
        d.DecodeFrame(frame);
        EXPECT_EQ(d.GetWritePosition(), 8192);
        if (viaReset) {
            d.Reset();
            EXPECT_EQ(d.GetDecodedTime(), 0.0);
        } else {
            ASSERT_TRUE(d.Setup(f, false, false, true));
        }
        // A restarted pass never completes the half block: three more frames make one.
        d.DecodeFrame(frame);
        d.DecodeFrame(frame);
        EXPECT_TRUE(ac->counts.empty());
        d.DecodeFrame(frame);
        EXPECT_EQ(ac->counts.size(), 1u);
    }
}

TEST(BoardFrameDecoder, TachoDelayShiftsThePulseTrack) {
    RecordingFormat f = small_format(65536, 4);
    f.tachoDelay = 3;
    BoardFrameDecoder d;
    ASSERT_TRUE(d.Setup(f, false, false, false));
    // Numbering the samples through all frames puts pulses at 0, 5, 10 and so on, without regard
    // to the frame borders of 32 samples. The delay must therefore carry over: the pulse at 30 in
    // the first frame comes out at 33 in the second.
    auto input = [](int32_t frame, int32_t n) { return (frame * 32 + n) % 5 == 0; };
    std::vector<uint8_t> got;
    for (int32_t frame = 0; frame < 3; ++frame) {
        FrameContent content;
        content.pulse = [&](int32_t n) { return input(frame, n); };
        ASSERT_TRUE(d.DecodeFrame(make_frame(f, content)));
        got.insert(got.end(), d.GetRawPulses(), d.GetRawPulses() + 32);
        // Without the estimate the processed track is the delayed one.
        EXPECT_TRUE(std::equal(got.end() - 32, got.end(), d.GetProcessedPulses()));
    }
    // The first three outputs are the empty delay line. After them output k equals input k - 3;
    // calling input with frame 0 works because its index simply runs on past 32.
    for (int32_t k = 0; k < 96; ++k)
        EXPECT_EQ(got[static_cast<size_t>(k)], k < 3 ? 0 : input(0, k - 3) ? 1 : 0) << k;
}

// Frames of 128 samples with a pulse every 50 samples through the estimator.
struct TachoRun {
    // The tracks as the consumer received them over the whole run, with the decoder's counter flag
    // and speed state at its end.
    std::vector<uint8_t> pulses;
    std::vector<double> speeds;
    bool counter = false;
    uint8_t state = 0;
};

// The expectations inside also require that the format is accepted and the estimate is on for any
// divider given, including those that yield no counter.
TachoRun run_tacho(double divider) {
    RecordingFormat f = small_format(65536, 16);
    f.tacho.pulsesPerRevolution = divider;
    BoardFrameDecoder d;
    auto tacho = std::make_shared<TachoProbe>();
    d.AddTachoConsumer(tacho, 0);
    EXPECT_TRUE(d.Setup(f, false, true, false));
    EXPECT_TRUE(d.IsSpeedEstimateOn());
    for (int32_t frame = 0; frame < 10; ++frame) {
        FrameContent content;
        // 50 divides neither 8 nor 128 and is no multiple of them, so the pulses fall on changing
        // places in the groups and most intervals cross a frame border.
        content.pulse = [frame](int32_t n) { return (frame * 128 + n) % 50 == 0; };
        EXPECT_TRUE(d.DecodeFrame(make_frame(f, content)));
    }
    return {tacho->pulses, tacho->speeds, d.HasEveryNthCounter(), d.GetSpeedState()};
}

TEST(BoardFrameDecoder, WholeDividerPassesEveryNthAcceptedPulse) {
    auto count = [](const std::vector<uint8_t>& v) { return std::count(v.begin(), v.end(), 1); };
    // 26 pulses in 1280 samples: the first only starts the estimator's clock.
    const TachoRun all = run_tacho(2.5);
    EXPECT_FALSE(all.counter);
    EXPECT_EQ(count(all.pulses), 25);
    EXPECT_EQ(all.pulses[0], 0);
    EXPECT_EQ(all.pulses[50], 1);
    EXPECT_DOUBLE_EQ(all.speeds.back(), 65536.0 / 50 / 2.5);
    EXPECT_EQ(all.state, 1);

    // Of the 25 accepted pulses the counter passes the second, fourth and so on, which makes 12:
    // 100 comes through and 50 does not. The speed still follows every accepted pulse, 65536 / 50
    // / 2 = 655.36, and is not halved by the counter.
    const TachoRun half = run_tacho(2.0);
    EXPECT_TRUE(half.counter);
    EXPECT_EQ(count(half.pulses), 12);
    EXPECT_EQ(half.pulses[50], 0);
    EXPECT_EQ(half.pulses[100], 1);
    EXPECT_EQ(half.pulses[150], 0);
    EXPECT_EQ(half.pulses[200], 1);
    EXPECT_DOUBLE_EQ(half.speeds.back(), 65536.0 / 50 / 2);

    // With 1 every pulse would pass anyway, 0 and -2 give no usable count, and 1e12 is whole but
    // beyond a 32-bit integer. The estimate runs in all four cases.
    for (double divider : {1.0, 0.0, -2.0, 1e12})
        EXPECT_FALSE(run_tacho(divider).counter) << divider;

    // No counter without the estimate.
    RecordingFormat f = small_format(65536, 16);
    f.tacho.pulsesPerRevolution = 2.0;
    BoardFrameDecoder d;
    ASSERT_TRUE(d.Setup(f, false, false, false));
    EXPECT_FALSE(d.HasEveryNthCounter());
}

// The tacho chain sample by sample from its parts (delay line, estimator, counter) against
// the decoder's, which takes pulse-free groups at once: pulses at irregular distances with
// early ones and gaps past the time-out, through delays shorter and longer than a group.
TEST(BoardFrameDecoder, TachoChainMatchesItsPartsSampleBySample) {
    for (const int32_t delay : {0, 5, 13}) {
        for (const double divider : {2.0, 2.5}) {
            SCOPED_TRACE(testing::Message() << "delay " << delay << " divider " << divider);
            RecordingFormat f = small_format(8192, 16);
            f.tachoDelay = delay;
            f.tacho.pulsesPerRevolution = divider;
            // The speed is chosen to give the same time-out for both dividers: 8192 / (2 * 100) =
            // 40.96, and 8192 / (40.96 * 2) is 100 samples again.
            f.tacho.minimumSpeed = 8192.0 / (divider * 100);  // a time-out of 100 samples
            BoardFrameDecoder d;
            ASSERT_TRUE(d.Setup(f, false, true, false));

            FlagDelayLine line;
            line.Init(delay);
            PulseRateEstimator estimator;
            estimator.Init(8192, divider, f.tacho.minimumSpeed, 8, 10);
            // Guards the premise of the test: gaps run up to 230 samples, so a time-out of 100 is
            // certain to lie within their range.
            ASSERT_EQ(estimator.timeout, 100);
            EveryNthCounter counter;
            // Prepared for both dividers but used only when the decoder reports a counter; the
            // check after the frames ties that to the divider 2.0.
            counter.Init(2);
            std::vector<bool> pulse(40 * 128, false);
            // A fixed seed makes each run produce the same pulses, so a failure can be repeated.
            // Unsigned overflow in the generator wraps by definition.
            uint32_t random = 7;
            for (std::size_t n = 0; n < pulse.size();) {
                pulse[n] = true;
                random = random * 1664525u + 1013904223u;
                // The distance is 1 to 230 samples. The shift drops the lowest bits, which repeat
                // after short periods in a generator of this kind.
                n += 1 + (random >> 8) % 230;
            }
            for (int32_t frame = 0; frame < 40; ++frame) {
                FrameContent content;
                content.pulse = [&](int32_t n) {
                    return pulse[static_cast<size_t>(frame * 128 + n)];
                };
                ASSERT_TRUE(d.DecodeFrame(make_frame(f, content)));
                for (int32_t n = 0; n < 128; ++n) {
                    // The parts are chained in the order delay line, estimator, counter, and keep
                    // their state over all 5120 samples. The counter gets the estimator's accepted
                    // pulses, not the raw ones; feeding it raw pulses would also count those the
                    // estimator rejects.
                    const uint8_t raw = line.Push(pulse[static_cast<size_t>(frame * 128 + n)]);
                    bool ready = false;
                    estimator.Tick(raw != 0, ready);
                    uint8_t passed = ready ? 1 : 0;
                    if (d.HasEveryNthCounter())
                        passed = counter.Tick(passed);
                    ASSERT_EQ(d.GetRawPulses()[n], raw) << frame << " " << n;
                    ASSERT_EQ(d.GetProcessedPulses()[n], passed) << frame << " " << n;
                    // Speeds are compared exactly, so taking a group without pulses at once must
                    // give the very same double as eight single ticks.
                    ASSERT_EQ(d.GetSpeeds()[n], estimator.Speed()) << frame << " " << n;
                }
            }
            EXPECT_EQ(d.HasEveryNthCounter(), divider == 2.0);
        }
    }
}

// Overwrites the first speed, the first pulse and the state with values that an estimate without
// pulses would not produce, which shows whose result the decoder kept.
struct RateProbe : PulseRateObject {
    void Process(int32_t mode, double* speeds, uint8_t* pulses, int32_t count,
                 uint8_t& state) override {
        modes.push_back(mode);
        counts.push_back(count);
        speeds[0] = 42.0;
        pulses[0] = 1;
        state = 7;
    }
    std::vector<int32_t> modes;
    std::vector<int32_t> counts;
};

TEST(BoardFrameDecoder, PulseRateObjectReplacesTheBuiltInEstimate) {
    const RecordingFormat f = small_format(65536, 16);
    BoardFrameDecoder d;
    auto rate = std::make_shared<RateProbe>();
    d.SetPulseRateObject(rate);
    ASSERT_TRUE(d.Setup(f, false, true, false));
    // The estimate was requested in Setup, yet the built-in one reports off because the outside
    // object takes its place. The object gets the whole frame, 16 * 8 = 128 samples, in a single
    // call.
    EXPECT_FALSE(d.IsSpeedEstimateOn());
    ASSERT_TRUE(d.DecodeFrame(make_frame(f, {})));
    EXPECT_EQ(rate->modes, std::vector<int32_t>{1});
    EXPECT_EQ(rate->counts, std::vector<int32_t>{128});
    EXPECT_EQ(d.GetSpeedState(), 7);
    EXPECT_EQ(d.GetSpeeds()[0], 42.0);

    // Removing the object is followed by a new Setup here, after which the built-in estimator is
    // back and the 7 left by the probe is gone.
    d.SetPulseRateObject(nullptr);
    ASSERT_TRUE(d.Setup(f, false, true, false));
    EXPECT_TRUE(d.IsSpeedEstimateOn());
    ASSERT_TRUE(d.DecodeFrame(make_frame(f, {})));
    EXPECT_EQ(d.GetSpeedState(), 0);  // no pulse: the estimator did not change
}

TEST(BoardFrameDecoder, FaultsAreHeldForTheHoldCount) {
    RecordingFormat f = small_format(65536, 4, 0b11);
    BoardFrameDecoder d;
    ASSERT_TRUE(d.Setup(f, false, false, false));
    InstrumentGlobals& globals = instrument_globals();
    // The flag belongs to the whole program, so its old value is put back at the end for the tests
    // that run later.
    const bool saved = globals.saveIcpValues;

    for (bool keepIcpValues : {false, true}) {
        SCOPED_TRACE(keepIcpValues);
        globals.saveIcpValues = keepIcpValues;
        // A count of 2 covers the block with the fault and the one after it. Reset then lets each
        // pass begin without anything held from the previous one.
        d.SetHoldCounts(2);
        d.Reset();
        // Block 0: ICP fault and overload on channel 0, DC 0 invalid; then clean blocks.
        FrameContent fault;
        // 0x80 is the fault bit of channel 0. The code 0x7F0000 in a single sample is enough for
        // an overload, and the word 0x7FFF marks the DC value as invalid.
        fault.icpBits = 0x80;
        fault.code = [](int32_t c, int32_t n) { return c == 0 && n == 3 ? 0x7F0000 : 0; };
        fault.words = {0x7FFF, 0, 0, 0};
        ASSERT_TRUE(d.DecodeFrame(make_frame(f, fault)));
        // The first entries are read right after block 0. At this block length and rate a frame is
        // a whole block, so each later entry stands for one more block.
        std::vector<int> icp{d.IsIcpFaultHeld(0)}, overload{d.IsOverloadHeld(0)},
            dc{d.IsDcInvalidHeld(0)};
        for (int block = 1; block < 4; ++block) {
            ASSERT_TRUE(d.DecodeFrame(make_frame(f, {})));
            icp.push_back(d.IsIcpFaultHeld(0));
            overload.push_back(d.IsOverloadHeld(0));
            dc.push_back(d.IsDcInvalidHeld(0));
        }
        EXPECT_EQ(overload, (std::vector<int>{1, 1, 0, 0}));
        EXPECT_EQ(dc, (std::vector<int>{1, 1, 0, 0}));
        // When ICP values are kept, the ICP fault shows only in its own block, while the overload
        // and DC holds are unaffected by the flag.
        EXPECT_EQ(icp, keepIcpValues ? (std::vector<int>{1, 0, 0, 0})
                                     : (std::vector<int>{1, 1, 0, 0}));
        EXPECT_FALSE(d.IsOverloadHeld(1));
        EXPECT_FALSE(d.GetOverloadLatch(0));  // a new block clears the latch
    }
    globals.saveIcpValues = saved;
}

// Codes on both sides of the converter's limits (top bytes 0x7E to 0x82), each on one
// enabled channel (of one, two or four) in the last sample of a frame: the values, and the
// overload of that channel only.
TEST(BoardFrameDecoder, OverloadIsTheTopBytesFrom7ETo82) {
    struct Row {
        int32_t code;
        bool overload;
    };
    // Negative codes are judged by their stored top byte: -0x7D0001 is 82 FF FF and overloads,
    // while -0x7D0000 is 83 00 00 and does not. In numbers, overload begins at 8257536 upwards and
    // at -8192001 downwards.
    const Row rows[] = {
        {0x7DFFFF, false}, {0x7E0000, true},   {0x7FFFFF, true}, {-0x800000, true},
        {-0x7D0001, true}, {-0x7D0000, false}, {-1, false},      {0, false},
    };
    for (const int mask : {0b1111, 0b0110, 0b1000}) {
        const RecordingFormat f = small_format(65536, 2, mask);
        for (const Row& row : rows) {
            for (int32_t channel = 0; channel < 4; ++channel) {
                if (!f.IsAcEnabled(channel))
                    continue;
                SCOPED_TRACE(testing::Message() << row.code << " on " << channel << " of " << mask);
                BoardFrameDecoder d;
                ASSERT_TRUE(d.Setup(f, false, false, false));
                FrameContent content;
                content.code = [&](int32_t c, int32_t n) {
                    // The other samples are small, differ by channel and position and have both
                    // signs, so a mix-up of channels or a lost sign would show in the values.
                    // Index 15 is the last of the 16 samples.
                    return c == channel && n == 15 ? row.code : c * 1000 - n;
                };
                ASSERT_TRUE(d.DecodeFrame(make_frame(f, content)));
                for (int32_t c = 0; c < 4; ++c) {
                    EXPECT_EQ(d.GetOverloadLatch(c), c == channel && row.overload) << c;
                    // The values of a disabled channel are not read, but its latch is still
                    // checked and must stay clear.
                    for (int32_t n = 0; n < 16 && f.IsAcEnabled(c); ++n)
                        ASSERT_EQ(d.GetChannelSamples(c)[n], content.code(c, n) * d.GetFactor(c))
                            << c << " " << n;
                }
            }
        }
    }
}

TEST(BoardFrameDecoder, IcpFaultLatchesAcrossTheFramesOfABlock) {
    const RecordingFormat f = small_format(196608, 16, 0b11);
    BoardFrameDecoder d;
    ASSERT_TRUE(d.Setup(f, false, false, true));
    // 128 samples are not divisible by 3, so this short block length still joins three frames, as
    // the test needs.
    ASSERT_EQ(d.GetBlockMultiplier(), 3);
    FrameContent fault;
    fault.icpBits = 0x40;  // channel 1
    d.DecodeFrame(make_frame(f, fault));
    // A clean frame within the same block must not clear the latch, and it still stands when the
    // third frame completes the block. The fourth frame opens a new one.
    d.DecodeFrame(make_frame(f, {}));
    EXPECT_TRUE(d.GetIcpFaultLatch(1));
    d.DecodeFrame(make_frame(f, {}));
    EXPECT_TRUE(d.GetIcpFaultLatch(1));
    d.DecodeFrame(make_frame(f, {}));  // the next block starts clean
    EXPECT_FALSE(d.GetIcpFaultLatch(1));
    EXPECT_FALSE(d.GetIcpFaultLatch(0));
}

TEST(BoardFrameDecoder, OutsideDcSourceReplacesTheWord) {
    const RecordingFormat f = small_format(65536, 4);
    BoardFrameDecoder d;
    auto holder = std::make_shared<DcValueHolder>();
    d.SetDcSource(2, holder);
    ASSERT_TRUE(d.Setup(f, false, false, false));
    FrameContent content;
    // The word in the frame is valid throughout, so an invalid reading below can come only from
    // the outside source.
    content.words = {0, 0, 0x0100, 0};
    const std::vector<uint8_t> frame = make_frame(f, content);
    d.DecodeFrame(frame);
    EXPECT_TRUE(d.IsDcInvalid(2));  // nothing set yet
    holder->Set(5.5f);
    d.DecodeFrame(frame);
    // 5.5 is exact in float and double, so plain equality holds.
    EXPECT_EQ(d.GetDcValue(2), 5.5);
    EXPECT_FALSE(d.IsDcInvalid(2));
    // NaN is the way a source reports that it has no value; it must not fall back to the frame's
    // word.
    holder->Set(std::numeric_limits<float>::quiet_NaN());
    d.DecodeFrame(frame);
    EXPECT_TRUE(d.IsDcInvalid(2));
    // Taking the source away works from the next frame without another Setup: the word 0x0100
    // counts again as 256 steps.
    d.SetDcSource(2, nullptr);
    d.DecodeFrame(frame);
    EXPECT_EQ(d.GetDcValue(2), 256 * BoardFrameDecoder::kDcScale);
}

TEST(BoardFrameDecoder, ConsumersAreCheckedAndToldToStop) {
    BoardFrameDecoder d;
    auto ac = std::make_shared<AcProbe>(2);
    auto tacho = std::make_shared<TachoProbe>();
    // Channels run from 0 to 3. None of the three refused calls may leave a trace, which the
    // NeedsChannel check after them confirms before the valid consumer is added.
    EXPECT_FALSE(d.AddAcConsumer(ac, 4));
    EXPECT_FALSE(d.AddAcConsumer(ac, -1));
    EXPECT_FALSE(d.AddAcConsumer(nullptr, 0));
    EXPECT_FALSE(d.NeedsChannel(2));
    EXPECT_TRUE(d.AddAcConsumer(ac, 2));
    EXPECT_TRUE(d.AddTachoConsumer(tacho, 0));
    EXPECT_TRUE(d.NeedsChannel(2));
    // The tacho consumer was added with 0 as well, but that does not make AC channel 0 needed.
    EXPECT_FALSE(d.NeedsChannel(0));
    // The stop reaches consumers as one Reset each, even though no format was ever set up.
    d.NotifyConsumersStop();
    EXPECT_EQ(ac->resets, 1);
    EXPECT_EQ(tacho->resets, 1);
}

TEST(BoardFrameDecoder, EncodeSampleTruncatesAndSaturatesAsymmetrically) {
    RecordingFormat f = small_format(65536, 4, 0b10);
    f.acSensors[1].sensitivity = 10.0f;
    f.acFactors[1] = 0.5f;
    BoardFrameDecoder d;
    ASSERT_TRUE(d.Setup(f, false, false, false));
    // Dividing by the sensitivity turns a code into a physical value. The tests below express
    // their values as multiples of this factor, so 2.9 * factor lies between the codes 2 and 3.
    const double factor = d.GetFactor(1);
    EXPECT_EQ(factor, 0.5 * 1725 / 1048576 / 10);

    using Bytes = std::array<uint8_t, 3>;
    // The upper end is 0x7FFFFF and the lower end 0x800001, that is 8388607 and -8388607; the code
    // 0x800000 is not produced. Fractions are cut toward zero on both sides, so -2.9 becomes -2,
    // stored as FE FF FF. NaN and a channel out of range give zero.
    EXPECT_EQ(d.EncodeSample(1, 1e12), (Bytes{0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(d.EncodeSample(1, -1e12), (Bytes{0x01, 0x00, 0x80}));
    EXPECT_EQ(d.EncodeSample(1, 2.9 * factor), (Bytes{2, 0, 0}));
    EXPECT_EQ(d.EncodeSample(1, -2.9 * factor), (Bytes{0xFE, 0xFF, 0xFF}));
    EXPECT_EQ(d.EncodeSample(1, std::numeric_limits<double>::quiet_NaN()), (Bytes{0, 0, 0}));
    EXPECT_EQ(d.EncodeSample(4, 1.0), (Bytes{0, 0, 0}));
    // A run of values gives the same codes (in the low three bytes), for another channel
    // zeros: long enough for the vector loop, with the values at and beyond the limits and
    // the infinities among them.
    const double inf = std::numeric_limits<double>::infinity();
    // 8388607.9 steps still truncate to the largest code, while 8388608.0 is already past it and
    // must saturate to the same one.
    std::vector<double> run = {1e12, -1e12, 2.9 * factor, -2.9 * factor,
                               std::numeric_limits<double>::quiet_NaN(), 0.0, -0.0, inf, -inf,
                               8388607.9 * factor, -8388607.9 * factor, 8388608.0 * factor,
                               -8388608.5 * factor};
    // Repeats the 13 values with offsets of -3 to 3 times 0.37 steps. As 13 and 7 share no factor,
    // all 91 pairs occur, and each special value meets different positions of the vector loop.
    for (int32_t n = 0; n < 600; ++n)
        run.push_back(run[static_cast<std::size_t>(n % 13)] + (n % 7 - 3) * 0.37 * factor);
    for (const int32_t channel : {1, 4}) {
        // The filling makes an entry that was not written, or whose top byte was left alone, fail
        // the comparison.
        std::vector<uint32_t> codes(run.size(), 0xAAAAAAAAu);
        d.EncodeCodes(channel, run.data(), static_cast<int32_t>(run.size()), codes.data());
        for (std::size_t i = 0; i < run.size(); ++i) {
            const uint32_t c = codes[i];
            EXPECT_EQ((Bytes{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                             static_cast<uint8_t>(c >> 16)}),
                      d.EncodeSample(channel, run[i]))
                << channel << " " << i;
            // The top byte must be zero for negative codes too: -2 is 0x00FFFFFE and not
            // sign-extended.
            EXPECT_EQ(c >> 24, 0u);
        }
    }

    // Round trip through a frame: within one step of the value.
    std::vector<double> values;
    // The amplitude is 8000000 steps, short of both overload limits even with the added 11.47 at
    // most, which the last latch check relies on. The small slope gives the values different
    // fractions to lose in truncation.
    for (int32_t n = 0; n < 32; ++n)
        values.push_back(std::sin(n * 0.7) * 8000.0 * factor * 1000 + n * 0.37 * factor);
    FrameContent content;
    content.code = [&](int32_t c, int32_t n) {
        const std::array<uint8_t, 3> b = d.EncodeSample(c, values[static_cast<size_t>(n)]);
        // Joined without sign extension, since make_frame takes only the low 24 bits and the
        // decoder restores the sign.
        return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16));
    };
    ASSERT_TRUE(d.DecodeFrame(make_frame(f, content)));
    for (int32_t n = 0; n < 32; ++n)
        EXPECT_LT(std::fabs(d.GetChannelSamples(1)[n] - values[static_cast<size_t>(n)]), factor);
    EXPECT_FALSE(d.GetOverloadLatch(1));
}

TEST(BoardFrameDecoder, SetupRefusesFormatsWithoutADecodableFrame) {
    struct Case {
        const char* what;
        std::function<void(RecordingFormat&)> damage;
    };
    // Each entry spoils a single field of an accepted format, so a refusal can be traced to that
    // field. 65537 is one above the largest block length, the repeated order names channel 0 twice
    // and leaves out 3, and 0 and 17 lie outside a header of 16 bytes.
    const Case cases[] = {
        {"rate 0", [](RecordingFormat& f) { f.selection.sampleRate = 0; }},
        {"rate negative", [](RecordingFormat& f) { f.selection.sampleRate = -65536; }},
        {"block length 0", [](RecordingFormat& f) { f.blockLength = 0; }},
        {"block length -1", [](RecordingFormat& f) { f.blockLength = -1; }},
        {"block length 2^30", [](RecordingFormat& f) { f.blockLength = 1 << 30; }},
        {"block length 65537", [](RecordingFormat& f) { f.blockLength = 65537; }},
        {"order entry 7", [](RecordingFormat& f) { f.channelOrder = {0, 1, 7, 3}; }},
        {"order entry -1", [](RecordingFormat& f) { f.channelOrder = {-1, 1, 2, 3}; }},
        {"order repeats", [](RecordingFormat& f) { f.channelOrder = {0, 0, 1, 2}; }},
        {"delay 2^31 - 1", [](RecordingFormat& f) { f.tachoDelay = INT32_MAX; }},
        {"delay -1", [](RecordingFormat& f) { f.tachoDelay = -1; }},
        {"header 0", [](RecordingFormat& f) { f.frameHeaderBytes = 0; }},
        {"header 17", [](RecordingFormat& f) { f.frameHeaderBytes = 17; }},
    };
    const RecordingFormat good = small_format(65536, 4, 0b1111);
    const std::vector<uint8_t> frame = make_frame(good, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardFrameDecoder d;
        auto ac = std::make_shared<AcProbe>(0);
        d.AddAcConsumer(ac, 0);
        // Starting from a working set-up shows that a refusal also drops the earlier format: the
        // frame that fitted it is no longer decoded.
        ASSERT_TRUE(d.Setup(good, false, false, false));
        RecordingFormat bad = good;
        c.damage(bad);
        EXPECT_FALSE(d.Setup(bad, false, false, false));
        EXPECT_FALSE(d.IsSetUp());
        EXPECT_EQ(ac->setups.size(), 1u);  // not told of the refused format
        EXPECT_FALSE(d.DecodeFrame(frame));
        EXPECT_TRUE(ac->counts.empty());
        // The decoder recovers with the next good format, and the consumer is still registered and
        // gets its block.
        EXPECT_TRUE(d.Setup(good, false, false, false));
        EXPECT_TRUE(d.DecodeFrame(frame));
        EXPECT_EQ(ac->counts.size(), 1u);
    }
    // The largest accepted geometry.
    RecordingFormat large = good;
    large.blockLength = BoardFrameDecoder::kMaxBlockLength;
    large.tachoDelay = BoardFrameDecoder::kMaxTachoDelay;
    BoardFrameDecoder d;
    EXPECT_TRUE(d.Setup(large, false, false, false));
    // A group of four channels takes 4 * 3 * 8 + 1 = 97 bytes, so the largest frame has 6357008
    // bytes.
    EXPECT_EQ(d.GetFrameBytes(), 97LL * 65536 + 16);
    // A short frame is not decoded.
    EXPECT_FALSE(d.DecodeFrame(std::span<const uint8_t>(frame.data(), frame.size())));
}

// A class of its own is needed because googletest requires all tests of one suite to use the same
// fixture, and the tests above use none.
class BoardFrameDecoderLog : public test::ProgramLogTest {};

TEST_F(BoardFrameDecoderLog, UnusableSensitivityScalesByOneAndIsLoggedOnce) {
    RecordingFormat f = small_format(65536, 4, 0b111);
    // Dividing by 0 would give infinite samples and dividing by infinity would turn every sample
    // to 0. Both are replaced by 1.0, while channel 1 keeps the default sensitivity of 100 as a
    // comparison.
    f.acSensors[0].sensitivity = 0.0f;
    f.acSensors[2].sensitivity = std::numeric_limits<float>::infinity();
    BoardFrameDecoder d;
    ASSERT_TRUE(d.Setup(f, false, false, false));
    EXPECT_EQ(d.GetFactor(0), BoardFrameDecoder::kSampleScale);
    EXPECT_EQ(d.GetFactor(1), BoardFrameDecoder::kSampleScale / 100);
    EXPECT_EQ(d.GetFactor(2), BoardFrameDecoder::kSampleScale);
    FrameContent content;
    // No code is zero, so an infinite factor could not slip through the finiteness check.
    content.code = [](int32_t, int32_t n) { return n * 1000 - 7; };
    ASSERT_TRUE(d.DecodeFrame(make_frame(f, content)));
    for (int32_t n = 0; n < 32; ++n)
        ASSERT_TRUE(std::isfinite(d.GetChannelSamples(0)[n]));
    const std::vector<std::string> lines = ProgramMessages();
    // The exact list shows one line per affected channel, in channel order, and that decoding a
    // frame adds none.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "BoardFrameDecoder::Setup: channel 0 sensitivity 0, 1.0 used",
                         "BoardFrameDecoder::Setup: channel 2 sensitivity inf, 1.0 used"}));

    // The copy still has the unusable sensitivities, but the refusal must be the last message
    // logged.
    RecordingFormat bad = f;
    bad.blockLength = 0;
    EXPECT_FALSE(d.Setup(bad, false, false, false));
    EXPECT_EQ(ProgramMessages().back(), "BoardFrameDecoder::Setup: format refused (block length 0)");
}

}  // namespace
