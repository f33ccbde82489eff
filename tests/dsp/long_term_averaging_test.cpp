/*
 * Feeds timed readings to LongTermAveraging and checks the averages, the backup file and the
 * cleaning of old backups. Readings gather in a live window; a completed window becomes block 0 of
 * the LongTermAverage, and the one before it moves on as a record through three intervals, which
 * blocks 1 to 3 summarise. The state holds the live window and the records and writes its blocks
 * into the LongTermAverage given to it, so that object is declared first and outlives it.
 * Completing a window, calling Backup and destroying the state write the backup, and constructing
 * a state on the same path restores it. The settings are global, so the fixture resets them for
 * each test.
 */
#include "dsp/long_term_averaging.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dsp_test_support.h"
#include "platform/clock.h"
#include "system/app_paths.h"
#include "system/settings_records.h"

namespace {

using r6600::AveragingBlock;
using r6600::FILETIME;
using r6600::LongTermAverage;

// Times count in ticks of 100 ns, so a second is 10,000,000 of them.
constexpr uint64_t kSecond = 10000000;
constexpr uint64_t kHour = 3600 * kSecond;
constexpr uint64_t kDay = 24 * kHour;
// 2025-01-01 00:00 (a whole hour, as every whole hour counted from the FILETIME epoch).
constexpr FILETIME kDayStart = platform::kFiletimeUnixEpoch + 1735689600ULL * kSecond;

// Hours above 23 run on into the next day, which the table below uses: at(29, 5) is 05:05 on the
// second day.
FILETIME at(int hour, int minute) {
    return kDayStart + hour * kHour + minute * 60 * kSecond;
}

// Printing the bit pattern makes the comparison of texts exact, also for infinities and DBL_MAX,
// where rounded decimals could hide a difference.
uint64_t bits(double v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The field order is part of the format: the Python reader prints the same line from the file, and
// the two texts are compared as a whole.
std::string block_line(const AveragingBlock& b) {
    std::ostringstream out;
    out << int(b.completed) << ' ' << b.begin << ' ' << b.end << ' ' << b.cnt << ' '
        << bits(b.average) << ' ' << bits(b.minimum) << ' ' << bits(b.maximum) << ' '
        << b.numSamples;
    return out.str();
}

// Everything a backup holds, in the lines the committed reader prints.
std::string describe(const LongTermAveraging& s, const LongTermAverage& a) {
    std::ostringstream out;
    out << "used " << (a.IsUsed() ? 1 : 0) << "\n";
    for (int i = 0; i < 4; ++i)
        out << "block " << i << ' ' << block_line(a.GetBlock(i)) << "\n";
    const auto& l = s.Live();
    out << "live " << l.begin << ' ' << l.end << ' ' << l.count << ' ' << bits(l.sum) << ' '
        << bits(l.minimum) << ' ' << bits(l.maximum) << ' ' << int(l.completed) << ' '
        << int(l.started) << ' ' << l.samples << "\n";
    out << "intervals 3\n";
    for (int i = 0; i < 3; ++i) {
        const auto& in = s.Interval(i);
        out << "interval " << i << ' ' << in.begin << ' ' << in.end << ' ' << in.records.size()
            << ' ' << int(in.full) << "\n";
        for (const auto& r : in.records)
            out << "record " << block_line(*r) << "\n";
    }
    return out.str();
}

// Counts each kept sample once. Blocks 1 to 3 are left out because they summarise the records that
// are already added here.
uint64_t total_samples(const LongTermAveraging& s, const LongTermAverage& a) {
    uint64_t n = s.Live().samples + a.GetBlock(0).numSamples;
    for (int i = 0; i < 3; ++i)
        for (const auto& r : s.Interval(i).records)
            n += r->numSamples;
    return n;
}

// A scratch data directory, the settings of the section, restored afterwards.
class LongTermAveragingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = long_term_average_settings();
        // Each test starts from the default settings, whatever an earlier one changed.
        long_term_average_settings() = LongTermAverageSettings{};
        init_app_paths(work_.Wide("work"), test::wide(test::data_dir() / "vantri"));
    }
    void TearDown() override { long_term_average_settings() = saved_; }

    // A state with the default lengths, or with the given hours.
    std::unique_ptr<LongTermAveraging> Make(LongTermAverage& a, const std::wstring& path,
                                            std::array<uint64_t, 4> hours = {0, 0, 0, 0}) {
        return std::make_unique<LongTermAveraging>(a, path, true, 0, hours[0] * kHour,
                                                   hours[1] * kHour, hours[2] * kHour,
                                                   hours[3] * kHour);
    }

    // As a member the directory outlives the states made in a test body, whose destruction still
    // writes backups into it.
    test::TempDir work_;
    LongTermAverageSettings saved_;
};

TEST_F(LongTermAveragingTest, CompletedWindowIsBackedUpAndRestoredWhole) {
    const std::wstring path = LongTermBackupPath(L"run", 7, 1, L"machine");
    EXPECT_EQ(path, averaging_dir() + L"/run_id7_ch1_machine.bck");
    LongTermAverage a;
    // The live window is 1 hour long and the three intervals behind it 2, 3 and 4 hours.
    auto s = Make(a, path, {1, 2, 3, 4});
    s->AddValue(at(10, 20), at(10, 20), 3.0, 0, 1);
    EXPECT_FALSE(test::fs::exists(test::fs::path(std::string(path.begin(), path.end()))));
    // A window excludes its end: the reading at 11:00 completes 10:00 to 11:00, which writes the
    // first backup, and is itself the first value of the next window.
    s->AddValue(at(11, 0), at(11, 0), 5.0, 0, 1);
    ASSERT_TRUE(test::fs::exists(test::fs::path(std::string(path.begin(), path.end()))));
    const AveragingBlock first = a.GetBlock(0);
    // Windows start on whole hours and not at the first reading, so the one with the 10:20 value
    // begins at 10:00.
    EXPECT_EQ(first.begin, at(10, 0));
    EXPECT_EQ(first.end, at(11, 0));
    EXPECT_EQ(first.cnt, 1);
    EXPECT_EQ(first.average, 3.0);
    EXPECT_EQ(first.completed, 1);
    EXPECT_EQ(s->Live().begin, at(11, 0));
    EXPECT_EQ(s->Live().count, 1u);
    EXPECT_EQ(a.GetLive().live, 5.0);
    EXPECT_TRUE(a.IsUsed());

    // Some hours more, so that every interval holds records.
    for (int h = 12; h < 24; ++h)
        s->AddValue(at(h, 30), at(h, 30), h * 0.5, 0, 1);
    // The last reading is still in an open window. Backup stores that window too, so the file and
    // the description taken below show the same state.
    s->Backup();
    ASSERT_FALSE(s->Interval(2).records.empty());
    const std::string expected = describe(*s, a);

    // Taking each wide character as one char holds for ASCII paths only.
    const std::string narrow(path.begin(), path.end());
    const std::string reader =
        test::read_bytes(test::fs::path(R6600_SOURCE_DIR) / "tests/dsp/long_term_backup_reader.py");
    // Without a result from Python just this comparison is left out; the restore below is checked
    // in any case.
    if (const auto out = test::python_output(reader, test::quoted(narrow))) {
        EXPECT_EQ(*out, expected);
    }

    LongTermAverage restored;
    // The restore happens in the constructor, from the file written by Backup above while the
    // first state still exists.
    auto again = Make(restored, path, {1, 2, 3, 4});
    EXPECT_TRUE(restored == a);
    EXPECT_EQ(describe(*again, restored), expected);
}

TEST_F(LongTermAveragingTest, WindowsAndIntervalsEdgeTable) {
    struct Value {
        FILETIME begin;
        FILETIME end;
        double value;
    };
    // Each case feeds its values in order to a new state and then inspects that state and its
    // averages.
    struct Case {
        const char* name;
        std::vector<Value> values;
        std::function<void(const LongTermAveraging&, const LongTermAverage&)> check;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"window with a zero only",
         {{at(10, 10), at(10, 10), 0.0}, {at(11, 0), at(11, 0), 1.0}},
         [&](const LongTermAveraging&, const LongTermAverage& a) {
             // A zero counts as a sample but not as a value: numSamples is 1 and cnt is 0. The
             // minimum and maximum therefore keep their starting infinities, while the average is
             // 0.
             const AveragingBlock b = a.GetBlock(0);
             EXPECT_EQ(b.cnt, 0);
             EXPECT_EQ(b.numSamples, 1);
             EXPECT_EQ(b.average, 0.0);
             EXPECT_EQ(b.minimum, inf);
             EXPECT_EQ(b.maximum, -inf);
         }},
        {"window without any value",
         {{at(10, 10), at(10, 10), DBL_MAX}, {at(11, 0), at(11, 0), 1.0}},
         [&](const LongTermAveraging&, const LongTermAverage& a) {
             // DBL_MAX as a reading means that there is no value, and a window with nothing else
             // passes it on as its average.
             EXPECT_EQ(a.GetBlock(0).average, DBL_MAX);
             EXPECT_EQ(a.GetBlock(0).cnt, 0);
             EXPECT_EQ(a.GetLive().live, 1.0);
         }},
        {"a value ending on the window's end completes it at once",
         {{at(10, 30), at(11, 0), 4.0}},
         [&](const LongTermAveraging& s, const LongTermAverage& a) {
             // The end of this reading is the end of the window, so no later reading is needed to
             // complete it and the next window has not started.
             EXPECT_EQ(a.GetBlock(0).cnt, 1);
             EXPECT_EQ(a.GetBlock(0).average, 4.0);
             EXPECT_FALSE(s.Live().started);
         }},
        {"the second completed window hands the first to the first interval",
         {{at(10, 10), at(10, 10), 1.0},
          {at(11, 10), at(11, 10), 2.0},
          {at(12, 10), at(12, 10), 3.0}},
         [&](const LongTermAveraging& s, const LongTermAverage& a) {
             // At 12:10 the window from 11:00 completes and takes block 0, which pushes the one
             // from 10:00 into interval 0. Block 1 then averages that single record.
             ASSERT_EQ(s.Interval(0).records.size(), 1u);
             EXPECT_EQ(s.Interval(0).records[0]->begin, at(10, 0));
             EXPECT_EQ(a.GetBlock(0).average, 2.0);
             EXPECT_EQ(a.GetBlock(1).average, 1.0);
             EXPECT_EQ(a.GetBlock(1).cnt, 1);
             // Block 1 has samples: block 0 is marked completed.
             EXPECT_EQ(a.GetBlock(0).completed, 1);
         }},
        {"records move on and fall out of the last interval",
         [] {
             std::vector<Value> v;
             for (int h = 0; h < 30; ++h)
                 v.push_back({at(h, 5), at(h, 5), 1.0 + h});
             return v;
         }(),
         [&](const LongTermAveraging& s, const LongTermAverage& a) {
             // The total comes from 1 + 3 + 4 records: hour 27, hours 24 to 26 and hours 20 to 23.
             std::size_t records = 0;
             for (int i = 0; i < 3; ++i) {
                 const auto& in = s.Interval(i);
                 for (const auto& r : in.records) {
                     // Both comparisons are strict, so a record that merely touches an interval at
                     // its edge does not belong to it.
                     EXPECT_GT(r->end, in.begin) << i;
                     EXPECT_LT(r->begin, in.end) << i;
                 }
                 records += in.records.size();
                 EXPECT_TRUE(in.full) << i;
                 EXPECT_EQ(a.GetBlock(i + 1).completed, 1) << i;
             }
             // Live window 29:00; block 0 holds hour 28; the intervals end where the
             // next shorter level begins: [27, 29) minus hour 28, [24, 27), [20, 24).
             EXPECT_EQ(records, 8u);
             EXPECT_EQ(s.Interval(0).records.front()->begin, at(27, 0));
             EXPECT_EQ(s.Interval(2).records.front()->begin, at(20, 0));
             // The blocks were computed when hour 28 completed, before the ranges moved
             // on: block 3 is then the count-weighted mean of hours 19 to 22.
             EXPECT_DOUBLE_EQ(a.GetBlock(3).average, 21.5);
             // Hour h has the value 1 + h, so hours 19 to 22 hold 20 to 23, with the mean 21.5.
             EXPECT_EQ(a.GetBlock(3).minimum, 20.0);
             EXPECT_EQ(a.GetBlock(3).maximum, 23.0);
             EXPECT_EQ(a.GetBlock(3).cnt, 4);
         }},
        {"a value back in time restarts the ranges",
         {{at(10, 10), at(10, 10), 1.0}, {at(8, 10), at(8, 10), 2.0}},
         [&](const LongTermAveraging& s, const LongTermAverage& a) {
             // The jump back closes the window from 10:00 into block 0 and opens one at 8:00.
             // Interval 0 then starts at 8:00 as well, instead of lying before the live window.
             EXPECT_EQ(s.Live().begin, at(8, 0));
             EXPECT_EQ(a.GetBlock(0).begin, at(10, 0));
             EXPECT_EQ(s.Interval(0).begin, at(8, 0));
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LongTermAverage a;
        // A path of its own for each case keeps a state from restoring the backup that the
        // previous one wrote on destruction.
        auto s = Make(a, LongTermBackupPath(L"edge", n++, 1, L"machine"), {1, 2, 3, 4});
        for (const Value& v : c.values)
            s->AddValue(v.begin, v.end, v.value, 0, 1);
        c.check(*s, a);
    }
}

TEST_F(LongTermAveragingTest, CreateTrendMakesUpTheHistoryQuietly) {
    long_term_average_settings().createTrend = true;
    long_term_average_settings().report = 2;
    const std::wstring path = LongTermBackupPath(L"trend", 7, 1, L"machine");
    const std::string narrow(path.begin(), path.end());
    LongTermAverage a;
    auto s = Make(a, path);
    s->AddValue(at(10, 20), at(10, 20), 10.0, 0, 1);
    // No backup and no log lines during the made-up values.
    EXPECT_FALSE(test::fs::exists(narrow));
    const std::string log = test::read_bytes(narrow + "_(1).log");
    EXPECT_NE(log.find("INIT STATE"), std::string::npos);
    EXPECT_EQ(log.find("!!!"), std::string::npos);
    EXPECT_EQ(log.find(" - "), std::string::npos);

    // 6720 values 360 s apart over the 28 days before 10:20, rising from 7.0 by 0.3 x 10 /
    // 6720: 10:02, 10:08, 10:14 share the live window with the real value; 9:00 to 10:00
    // holds values 6707 to 6716.
    const double step = 3.0 / 6720;
    // Three made-up values and the real one.
    EXPECT_EQ(s->Live().samples, 4u);
    EXPECT_NEAR(s->Live().sum, 3 * 7.0 + step * (6717 + 6718 + 6719) + 10.0, 1e-9);
    const AveragingBlock hour = a.GetBlock(0);
    EXPECT_EQ(hour.begin, at(9, 0));
    EXPECT_EQ(hour.numSamples, 10);
    // The mean of the indices 6707 to 6716 is 6711.5, and the values rise evenly with the index.
    EXPECT_NEAR(hour.average, 7.0 + step * 6711.5, 1e-9);
    EXPECT_NEAR(hour.minimum, 7.0 + step * 6707, 1e-9);
    // The oldest hour (10:20 to 10:56, 28 days back: 7 values from 7.0) has fallen out of
    // the 28 days that the chain keeps behind the live window.
    EXPECT_EQ(total_samples(*s, a), 6721u - 7u);
    // The oldest kept hour starts with value 7 (11:02, 28 days back).
    ASSERT_FALSE(s->Interval(2).records.empty());
    EXPECT_NEAR(s->Interval(2).records.front()->minimum, 7.0 + 7 * step, 1e-9);
    EXPECT_EQ(s->Interval(2).records.front()->numSamples, 10);

    // A first reading without a value makes nothing up.
    LongTermAverage b;
    // The setting for the made-up trend is still on here, so it is the missing value that prevents
    // it. The reading itself still counts, hence one sample and not none.
    auto none = Make(b, LongTermBackupPath(L"trend", 8, 1, L"machine"));
    none->AddValue(at(10, 20), at(10, 20), DBL_MAX, 0x80, 0);
    EXPECT_EQ(total_samples(*none, b), 1u);
    EXPECT_EQ(b.GetLive().status, 0x80);
    EXPECT_EQ(b.GetLive().valid, 0);
}

TEST_F(LongTermAveragingTest, RunTextStaysInsideTheFolder) {
    // Slashes, colons and control characters become underscores, one for one, while dots stay. An
    // empty run text is allowed and leaves a name that starts with the underscore.
    struct Case {
        std::wstring run;
        std::wstring name;
    } cases[] = {
        {L"../x/y", L".._x_y_id7_ch1_machine.bck"},
        {L"a\nb\x01:c", L"a_b__c_id7_ch1_machine.bck"},
        {L"", L"_id7_ch1_machine.bck"},
    };
    for (const Case& c : cases) {
        const std::wstring path = LongTermBackupPath(c.run, 7, 1, L"machine");
        EXPECT_EQ(path, averaging_dir() + L"/" + c.name);
    }
    const std::wstring longPath =
        LongTermBackupPath(std::wstring(1000, L'\u00e9'), 7, 1, L"machine");
    const std::wstring name = longPath.substr(averaging_dir().size() + 1);
    EXPECT_EQ(name.find(L'/'), std::wstring::npos);
    // The run text is cut to 100 characters before the rest of the name is appended, so the ids
    // and the ending survive a long text.
    EXPECT_EQ(name.size(), 100u + std::wstring(L"_id7_ch1_machine.bck").size());

    LongTermAverage a;
    Make(a, LongTermBackupPath(L"../x/y", 7, 1, L"machine"));  // its destruction writes the backup
    const test::fs::path folder = work_ / "work/data/Averaging";
    EXPECT_TRUE(test::fs::exists(folder / ".._x_y_id7_ch1_machine.bck"));
    // Taken literally, "../x/y" would lead from the Averaging folder to a directory x beside it.
    EXPECT_FALSE(test::fs::exists(work_ / "work/data/x"));
}

TEST_F(LongTermAveragingTest, DamagedCountStopsTheRestoreAndZeroLengthsTakeDefaults) {
    const std::wstring path = LongTermBackupPath(L"damaged", 7, 1, L"machine");
    const std::string narrow(path.begin(), path.end());
    LongTermAverage a;
    auto s = Make(a, path, {1, 2, 3, 4});
    for (int h = 0; h < 12; ++h)
        s->AddValue(at(h, 30), at(h, 30), 1.0 + h, 0, 1);
    s->Backup();
    const std::size_t first = s->Interval(0).records.size();
    ASSERT_GT(first, 0u);
    ASSERT_GT(s->Interval(1).records.size(), 0u);
    std::string bytes = test::read_bytes(narrow);
    // Offset of the second interval in the file: 416 bytes come before the first interval, which
    // takes 25 bytes and 57 more for each record. With one record that is 416 + 25 + 57 = 498; the
    // record count is at byte 20 from there.
    const std::size_t second = 416 + 25 + 57 * first;
    // The largest 32-bit count, far more records than the file holds.
    const int32_t damaged = 0x7FFFFFFF;
    std::memcpy(&bytes[second + 20], &damaged, 4);
    test::write_bytes(narrow, bytes);

    LongTermAverage restored;
    auto again = Make(restored, path, {1, 2, 3, 4});
    // What precedes the damage is restored, the averages and the first interval. The damaged
    // interval and the one behind it stay empty.
    EXPECT_TRUE(restored == a);
    EXPECT_EQ(again->Interval(0).records.size(), first);
    EXPECT_TRUE(again->Interval(1).records.empty());
    EXPECT_TRUE(again->Interval(2).records.empty());

    // The two zeros are replaced by 3600 s and 82800 s. With these the four lengths add up to
    // 2419200 s, which is 28 days.
    long_term_average_settings().intervalsSec = {0, 0, 518400, 1814400};
    const AveragingLengths lengths = averaging_lengths_from_settings();
    EXPECT_EQ(lengths.ticks[0], kHour);
    EXPECT_EQ(lengths.ticks[1], 82800 * kSecond);
    LongTermAverage z;
    // Lengths of zero given to the constructor lead to the same one-hour window and 23-hour first
    // interval.
    LongTermAveraging zero(z, LongTermBackupPath(L"zero", 7, 1, L"machine"), false, 0, 0, 0, 0, 0);
    zero.AddValue(at(10, 20), at(10, 20), 1.0, 0, 1);
    zero.AddValue(at(11, 20), at(11, 20), 1.0, 0, 1);
    EXPECT_EQ(zero.Live().begin, at(11, 0));
    EXPECT_EQ(zero.Interval(0).length, 82800 * kSecond);
}

// Sets a path's modification time to a FILETIME (local = UTC here) without following links.
void set_time(const test::fs::path& p, FILETIME t) {
    // The difference is unsigned, so the time must not be earlier than the Unix epoch.
    const uint64_t since = t - platform::kFiletimeUnixEpoch;
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(since / kSecond);
    // The ticks left over from whole seconds become nanoseconds. This keeps a single tick: one
    // tick before a full second gives 999,999,900 ns.
    times[0].tv_nsec = times[1].tv_nsec = static_cast<long>(since % kSecond) * 100;
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
}

TEST_F(LongTermAveragingTest, CleanUpKeepsTheRunAndFourWeeks) {
    const char* savedTz = std::getenv("TZ");
    // The text is copied before setenv below, which may invalidate the pointer from getenv.
    // Afterwards the pointer only tells whether the variable was set.
    const std::string tz = savedTz != nullptr ? savedTz : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // A fixed clock makes the age limit exact, so an entry can lie one tick beyond it.
    const FILETIME now = kDayStart + 40 * kDay;
    platform::ManualClock clock(now, 0);
    platform::ScopedClock scoped(clock);

    LongTermBackupPath(L"run", 1, 1, L"machine");  // creates the folder
    const test::fs::path folder = work_ / "work/data/Averaging";
    const test::fs::path outside = work_ / "outside.bck";
    test::write_bytes(outside, "x");
    // A backup of exactly 28 days stays and one a tick older goes, as does one dated in the
    // future. Names containing the run text stay at any age, even with the text in the middle, as
    // in "xrunx".
    struct Entry {
        const char* name;
        FILETIME time;
        bool kept;
    } entries[] = {
        {"other_id1_ch1_machine.bck", now - 28 * kDay, true},
        {"other_id2_ch1_machine.bck", now - 28 * kDay - 1, false},
        {"other_id3_ch1_machine.bck", now + kHour, false},
        {"other_id4_ch1_machine.bck", now - kDay, true},
        {"run_id5_ch1_machine.bck", now - 300 * kDay, true},
        {"xrunx_id6_ch1_machine.bck", now + kDay, true},
    };
    for (const Entry& e : entries) {
        test::write_bytes(folder / e.name, "x");
        set_time(folder / e.name, e.time);
    }
    // The link leads to the directory that holds outside.bck, so a cleaning that followed it would
    // reach a file outside the folder.
    test::fs::create_directory_symlink(work_.path(), folder / "link");
    test::fs::create_directory(folder / "full");
    test::write_bytes(folder / "full/inside.bck", "x");
    test::fs::create_directory(folder / "empty");
    // The times are set last, because creating a file in a directory renews the directory's own
    // time.
    set_time(folder / "link", now - 100 * kDay);
    set_time(folder / "full", now - 100 * kDay);
    set_time(folder / "empty", now - 100 * kDay);
    set_time(outside, now - 100 * kDay);

    CleanAveragingBackups(L"run");
    for (const Entry& e : entries)
        EXPECT_EQ(test::fs::exists(folder / e.name), e.kept) << e.name;
    // symlink_status looks at the link itself, where a plain exists would follow it to its target.
    EXPECT_FALSE(test::fs::exists(test::fs::symlink_status(folder / "link")));
    EXPECT_TRUE(test::fs::exists(outside));
    // An old directory that still holds a file stays, together with that file; the old empty one
    // goes.
    EXPECT_TRUE(test::fs::exists(folder / "full/inside.bck"));
    EXPECT_FALSE(test::fs::exists(folder / "empty"));

    // A folder left empty goes too.
    for (const auto& entry : test::fs::directory_iterator(folder))
        test::fs::remove_all(entry.path());
    test::write_bytes(folder / "old.bck", "x");
    set_time(folder / "old.bck", now - 100 * kDay);
    CleanAveragingBackups(L"run");
    EXPECT_FALSE(test::fs::exists(folder));

    // A variable that was unset is removed again and not set to an empty text, which is a
    // different state.
    if (savedTz != nullptr)
        ::setenv("TZ", tz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
