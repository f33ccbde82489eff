// The waveform animation: the time grid shared with the graph cursors, samples and maxima
// of bound waveform buffers, the stored bindings and their resolution against a set.

#include "animation/wav_animation.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/json_file.h"
#include "storage/data_buffer_time.h"
#include "support/test_support.h"
#include "zep_test_model.h"

namespace {

// A waveform buffer of item id with n samples 0, 1, 2, ... (complete when asked).
class Waveform : public r6600::DataBufferTime {
  public:
    Waveform(int32_t id, int32_t n, bool complete, uint8_t channel = 0) {
        item_.id = id;
        r6600::DataCellTypeParam& p = GetItemTypeParam();
        p.type = r6600::DataTypeTime;
        p.LoadDefaultSettings();
        if (uint8_t* c = p.GetFirstChannelPtr())
            *c = channel;
        SetLength(n);
        GetOwnHeader().SetDataLength(n);
        for (int32_t i = 0; i < n; ++i)
            samples[size_t(i)] = i;
        minimum = 0;
        maximum = n - 1;
        dataValid_ = complete;
        final_ = complete;
    }
};

TEST(WaveformSampleIndex, RoundsAndWrapsOntoTheGrid) {
    struct Case {
        double t, dt;
        int64_t count;
        int64_t n;
        double movedTo;
    } cases[] = {
        {1.2346, 0.001, 1000, 235, 0.235},
        {-0.0004, 0.001, 1000, 0, 0.0},
        {-0.0016, 0.001, 1000, 998, 0.998},
        {0.0005, 0.001, 1000, 1, 0.001},  // a half rounds away from zero
        {0.7, 0.0, 1000, 0, 0.7},         // no sample rate: t stays
        {0.7, std::nan(""), 1000, 0, 0.7},
        {0.7, 0.001, 0, 0, 0.7},  // an empty waveform
    };
    for (const Case& c : cases) {
        double t = c.t;
        EXPECT_EQ(waveform_sample_index(t, c.dt, c.count), c.n) << c.t << " " << c.dt;
        EXPECT_NEAR(t, c.movedTo, 1e-12) << c.t << " " << c.dt;
    }
    // Far beyond 64 bits of steps the remainder is taken first: a sample of the waveform.
    for (double t0 : {1e30, -1e30, 9.3e18}) {
        double t = t0;
        const int64_t n = waveform_sample_index(t, 0.001, 1000);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 1000);
        EXPECT_DOUBLE_EQ(t, double(n) * 0.001);
    }
}

TEST(WavAnimation, SamplesAndMaximaOfBoundWaveforms) {
    Waveform complete(4, 100, true), incomplete(5, 100, false);
    WavAnimation a;
    a.Set(L"cube", zep_test::cube_model(), {});
    a.BindDirection(1, &complete);
    a.BindDirection(2, &incomplete);
    const double dt = [&] {
        r6600::BufferLock lock(complete);
        return waveform_sample_interval(complete);
    }();
    ASSERT_GT(dt, 0.0);
    double t = 123.4 * dt;
    EXPECT_EQ(a.Sample(1, t), 23.0);
    EXPECT_NEAR(t, 23 * dt, 1e-15);
    t = 7 * dt;
    EXPECT_EQ(a.Sample(2, t), 0.0);
    EXPECT_EQ(t, 7 * dt);
    EXPECT_EQ(a.Sample(3, t), 0.0);  // unbound
    EXPECT_EQ(a.MaxValue(1), 99.0);
    EXPECT_EQ(a.MaxValue(2), 0.0);
    EXPECT_DOUBLE_EQ(a.DeflectionFactor(), 0.5 * std::sqrt(0.75) / 99.0);
}

TEST(WavAnimation, BindingsSurviveASaveAndResolveAgainstASet) {
    test::TempDir dir;
    Waveform first(11, 10, true, 0), second(12, 10, true, 1), history(12, 10, true, 1);
    WavAnimation a;
    a.Set(L"cube", zep_test::cube_model(), {80, 20});
    a.BindDirection(3, &second);
    a.BindDirection(1, &first);
    Json::Value json = a.WriteJson();
    // Written in ascending direction id; python3's json reads it back.
    ASSERT_EQ(r6600::write_json_file(dir.Wide("extra.json"), json), 0);
    const std::string out = test::run_python(
        "import json, sys\n"
        "d = json.load(open(sys.argv[1]))\n"
        "print([(e['dir id'], e['buf id']) for e in d['dirs to buffers']],\n"
        "      d['parameters']['playback speed'], d['model name'])\n",
        dir / "extra.json");
    EXPECT_EQ(out, "[(1, 11), (3, 12)] 20.0 cube");

    // Read against a set without buffer 11: direction 1 stays bound by id, unresolved.
    WavAnimation b;
    b.ReadJson(json, {&second});
    EXPECT_EQ(b.ResolvedBuffer(1), nullptr);
    EXPECT_EQ(b.ResolvedBuffer(3), &second);
    EXPECT_EQ(b.WriteJson()["dirs to buffers"], json["dirs to buffers"]);
    EXPECT_FALSE(b.SameBinding({{1, 0}, {3, 1}}));
    b.Rebind({&first, &history});
    EXPECT_EQ(b.ResolvedBuffer(3), &history);
    EXPECT_TRUE(b.SameBinding({{1, 0}, {3, 1}}));
    EXPECT_FALSE(b.SameBinding({{1, 0}, {3, 2}}));
    EXPECT_FALSE(b.SameBinding({{1, 0}}));

    // Entries of the wrong kind are left out; a buffer that is no waveform does not bind.
    Json::Value odd = json;
    odd["dirs to buffers"][0]["dir id"] = Json::Value(Json::arrayValue);
    WavAnimation c;
    c.ReadJson(odd, {&first, &second});
    EXPECT_EQ(c.Binding().size(), 1u);
    EXPECT_EQ(c.Binding().count(3), 1u);
}

}  // namespace
