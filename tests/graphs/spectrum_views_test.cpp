// The spectrum graph of a history set: the list of stored spectra behind its cascade and
// spectrograph, the depth kinds and keys, short records, and a drawn cascade read back.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "graphs/graph_factory.h"
#include "graphs/graph_spectrum_views.h"
#include "graphs/plot_style.h"
#include "params/cell_settings.h"
#include "platform/gfx/picture.h"
#include "png_rows_script.h"
#include "support/test_support.h"
#include "storage/data_buffer_spec.h"
#include "trend_graph_fixture.h"

namespace {

using test::kSecond;
using test::kT0;

// A spectrum measurement of `lines` 1-Hz lines whose records a test writes into the data
// file; it counts the records read from the file.
class CascadeBuffer : public test::TrendBuffer<r6600::DataBufferSpec> {
  public:
    explicit CascadeBuffer(int32_t lines) : TrendBuffer(4, 7), lines_(lines) {
        r6600::DataCellTypeParam& p = GetItemTypeParam();
        if (auto* s = p.GetSettings<r6600::SpectrumSettings>()) {
            s->lines = lines;
            s->range = float(lines);
            s->window.type = r6600::WindowHann;
        }
        // The working length and the length stored in the header are separate values, so both are
        // set; WriteSpectra does the same for each record.
        SetLength(lines);
        GetOwnHeader().SetDataLength(lines);
    }

    // Counts the call before handing it to the base class, so a read that fails is counted too.
    // Tests use the counter to prove that an action needed no file access.
    bool ReadRecordValues(int32_t n, double* destination, int32_t count) override {
        ++reads;
        return DataBufferSpec::ReadRecordValues(n, destination, count);
    }

    struct Spectrum {
        int32_t lines;
        double speed;
        std::function<double(int32_t)> value;
    };
    // One record per time; spectrum(i) gives its length, speed and values.
    void WriteSpectra(const std::filesystem::path& projectDir,
                      const std::vector<r6600::FILETIME>& times,
                      const std::function<Spectrum(size_t)>& spectrum) {
        // The trigger is a global object and is set up before the first AppendRecord.
        r6600::IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
        const std::filesystem::path data = projectDir / "data";
        std::filesystem::create_directories(data);
        // A fatal gtest assertion leaves only this function, so the calling test runs on with
        // whatever was written so far. It is also why the method returns void.
        ASSERT_TRUE(CreateDataFile(test::wide(data)));
        for (size_t i = 0; i < times.size(); ++i) {
            const Spectrum s = spectrum(i);
            // Records may differ in length, so the length is set before the loop writes
            // amplitude[0] to amplitude[lines - 1].
            SetLength(s.lines);
            for (int32_t k = 0; k < s.lines; ++k)
                amplitude[size_t(k)] = s.value(k);
            // The header takes its time from the list, then gets this record's own line count and
            // speed. A short record must not carry the nominal count, since readers take its
            // length from the header.
            r6600::DataRecordHeader h = HeaderAt(times[i]);
            h.SetDataLength(s.lines);
            h.SetSpeed(s.speed);
            ASSERT_TRUE(AppendRecord(h, true, true));
        }
        // The file is closed after writing and opened again for reading. The nominal length is
        // restored in between, because the last record written may have been a shorter one.
        CommitAndClose();
        SetLength(lines_);
        ASSERT_TRUE(OpenDataFile(test::wide(data), test::wide(projectDir)));
    }

    // Never reset here: a test either starts from a new buffer and expects 0, or saves the value
    // and compares it after the action.
    int32_t reads = 0;

  private:
    int32_t lines_;
};

class SpectrumViews : public test::TrendTest {
  protected:
    void SetUp() override {
        TrendTest::SetUp();
        // The setting is global and one test changes it, so it is put to 32 before each test and
        // again afterwards. The base fixture is set up first and torn down last.
        instrument_globals().cascadeSpectra = 32;
        instrument_globals().showCursorValues = false;
    }
    void TearDown() override {
        instrument_globals().cascadeSpectra = 32;
        TrendTest::TearDown();
    }

    // n records one second apart from kT0, record i at speed 10 + i, line 10 at i + 1.
    void WriteRecords(CascadeBuffer& b, size_t n, int32_t lines = 64) {
        b.WriteSpectra(project.path(), test::reading_times(n), [lines](size_t i) {
            return CascadeBuffer::Spectrum{lines, 10.0 + double(i), [i](int32_t k) {
                                               return k == 10 ? double(i + 1) : 0.1;
                                           }};
        });
    }

    std::unique_ptr<CGraphSpectrumViews> ShowViews(CascadeBuffer& b, int32_t view,
                                                   gfx::Rect r = {0, 0, 600, 300}) {
        // The view is selected through the buffer's settings, and this is done before the graph is
        // created and shown.
        b.Settings().trendView = view;
        return Show<CGraphSpectrumViews>(b, r);
    }

    // Keeps the order of the list, so comparing the result with an expected vector checks the
    // sorting as well as the selection.
    static std::vector<int32_t> Records(const CGraphSpectrumViews& g) {
        std::vector<int32_t> r;
        for (const CascadeEntry& e : g.CascadeList())
            r.push_back(e.record);
        return r;
    }
};

// The setting determines a step and is not an upper limit on the list. With 50 records and a
// setting of 20 the step is 50 / 20 = 2, which lists records 0 to 46 in twos and then 49 in place
// of 48: 25 entries.
TEST_F(SpectrumViews, ListTakesEveryStepAndAlwaysTheLastRecord) {
    CascadeBuffer b(64);
    WriteRecords(b, 50);
    // The window starts exactly at the first reading: it is listed.
    History(kT0, kT0 + 49 * kSecond, kT0 + 49 * kSecond);
    struct Case {
        int32_t setting;
        std::vector<int32_t> records;
    };
    std::vector<int32_t> everyOther;
    for (int32_t r = 0; r <= 46; r += 2)
        everyOther.push_back(r);
    everyOther.push_back(49);
    std::vector<int32_t> all;
    for (int32_t r = 0; r < 50; ++r)
        all.push_back(r);
    // 0 (allowed by the settings file) counts as the default 32: 50 / 32 gives a step of 1.
    for (const Case& c : {Case{20, everyOther}, Case{0, all}, Case{-5, all}}) {
        instrument_globals().cascadeSpectra = c.setting;
        auto g = ShowViews(b, CGraphSpectrumViews::kViewCascade);
        ASSERT_TRUE(g->IsCascadeActive());
        EXPECT_EQ(Records(*g), c.records) << c.setting;
        // The maximum of 50 is the peak of record 49, so it is found only if the last record is
        // listed, also when the step would pass over it.
        EXPECT_DOUBLE_EQ(g->ListMaximum(), 50.0);
        ASSERT_FALSE(g->CascadeList().empty());
        EXPECT_DOUBLE_EQ(g->CascadeList().front().time, 0.0);
        EXPECT_EQ(g->CascadeList().front().values[10], 1.0);
    }
}

TEST_F(SpectrumViews, WindowEndsAreInclusiveAndOutsideRecordsAreLeftOut) {
    CascadeBuffer b(64);
    WriteRecords(b, 10);
    // The trend range reaches beyond the records; the window [2 s, 5 s] is set by a drag of
    // the spectrograph's depth axis.
    History(kT0 - 10 * kSecond, kT0 + 20 * kSecond, kT0 + 3 * kSecond);
    auto g = ShowViews(b, CGraphSpectrumViews::kViewSpectrograph);
    ASSERT_EQ(g->CascadeList().size(), 10u);
    // Depths are seconds from the start of the trend range, which lies 10 s before the first
    // record. Record i is thus at depth 10 + i, and 12 to 15 selects records 2 to 5, both ends
    // included. The larger bound is passed first to show that the order of the two does not
    // matter.
    g->SetTimeRange(15.0, 12.0);
    EXPECT_EQ(g->WindowStart(), kT0 + 2 * kSecond);
    EXPECT_EQ(g->WindowEnd(), kT0 + 5 * kSecond);
    EXPECT_EQ(Records(*g), (std::vector<int32_t>{2, 3, 4, 5}));
    // Keeps the outcome of the reversed call, so that the call with ordered bounds can be compared
    // with it as a whole.
    const auto swapped = std::make_pair(g->DepthView(), std::make_pair(g->WindowStart(),
                                                                       g->WindowEnd()));
    g->SetTimeRange(12.0, 15.0);
    EXPECT_EQ(std::make_pair(g->DepthView(), std::make_pair(g->WindowStart(), g->WindowEnd())),
              swapped);
    EXPECT_EQ(g->DepthView(), std::make_pair(12.0, 15.0));
}

TEST_F(SpectrumViews, DepthKindChangeResortsWithoutReading) {
    CascadeBuffer b(64);
    // Speeds fall with time, so the speed order reverses the time order.
    b.WriteSpectra(project.path(), test::reading_times(5), [](size_t i) {
        return CascadeBuffer::Spectrum{64, 50.0 - 10.0 * double(i), [](int32_t) { return 1.0; }};
    });
    History(kT0, kT0 + 4 * kSecond, kT0 + 4 * kSecond);
    auto g = ShowViews(b, CGraphSpectrumViews::kViewCascade);
    ASSERT_EQ(g->CascadeList().size(), 5u);
    EXPECT_EQ(g->DepthFull(), std::make_pair(0.0, 4.0));
    // Building the list has already read the records; from here on the count must stand still
    // while the depth kind changes twice.
    const int32_t reads = b.reads;
    // The kind is changed in the settings of a graph that is already shown, so Refresh has to
    // notice the change itself. The speeds are 50, 40, 30, 20 and 10, and ascending order
    // therefore lists record 4 first and record 0 last.
    b.Settings().axeZ = CGraphSpectrumViews::kDepthSpeed;
    g->Refresh();
    EXPECT_EQ(b.reads, reads) << "only re-sorted";
    EXPECT_EQ(Records(*g), (std::vector<int32_t>{4, 3, 2, 1, 0}));
    EXPECT_EQ(g->DepthValues(), (std::vector<double>{10, 20, 30, 40, 50}));
    EXPECT_EQ(g->DepthFull(), std::make_pair(10.0, 50.0));
    EXPECT_EQ(g->DepthView(), std::make_pair(10.0, 50.0));
    // Regular depth numbers the five entries 0 to 4, whatever their speeds. The full range and the
    // view had followed the speeds to 10 to 50 just before, so old depth values would show up
    // here.
    b.Settings().axeZ = CGraphSpectrumViews::kDepthRegular;
    g->Refresh();
    EXPECT_EQ(b.reads, reads);
    EXPECT_EQ(g->DepthValues(), (std::vector<double>{0, 1, 2, 3, 4}));
}

TEST_F(SpectrumViews, EqualSpeedsLeaveRoomToZoomOut) {
    CascadeBuffer b(64);
    b.WriteSpectra(project.path(), test::reading_times(3), [](size_t) {
        return CascadeBuffer::Spectrum{64, 25.0, [](int32_t) { return 1.0; }};
    });
    History(kT0, kT0 + 2 * kSecond, kT0 + 2 * kSecond);
    // Set before the graph exists, so the first list is already built by speed and no re-sorting
    // is involved.
    b.Settings().axeZ = CGraphSpectrumViews::kDepthSpeed;
    auto g = ShowViews(b, CGraphSpectrumViews::kViewCascade);
    // The full range has no width, and a range without width cannot be scaled onto an axis. The
    // view is therefore wider than the full range on both sides, and zooming out stays possible.
    EXPECT_EQ(g->DepthFull(), std::make_pair(25.0, 25.0));
    EXPECT_LT(g->DepthView().first, 25.0);
    EXPECT_GT(g->DepthView().second, 25.0);
    EXPECT_TRUE(g->CanZoomOutZ());
    EXPECT_TRUE(g->HasZAxis());
}

TEST_F(SpectrumViews, WithoutStoredRecordsTheYKeysAreOffInEveryView) {
    CascadeBuffer b(64);
    b.SetLength(64);
    // The buffer gets a complete current reading but no data file. The keys are thus off for want
    // of stored spectra, not for want of something to draw.
    std::fill(b.amplitude.begin(), b.amplitude.end(), 1.0);
    b.Header().SetRecordTime(kT0);
    b.SetComplete(true);
    History(kT0, kT0 + 10 * kSecond, kT0);
    for (int32_t view = 0; view <= 3; ++view) {
        auto g = ShowViews(b, view);
        EXPECT_FALSE(g->IsCascadeActive());
        EXPECT_FALSE(g->CanZoomInY()) << view;
        EXPECT_FALSE(g->CanZoomOutY()) << view;
        EXPECT_FALSE(g->CanMoveYUp()) << view;
        EXPECT_FALSE(g->CanMoveYDown()) << view;
        EXPECT_FALSE(g->CanZoomZ()) << view;
    }
}

TEST_F(SpectrumViews, NoTrendRangeFallsBackToTheAmplitudeView) {
    CascadeBuffer b(64);
    WriteRecords(b, 3);
    // Start and end of the trend range are equal, so there is no depth to spread records over,
    // although three are stored.
    History(kT0, kT0, kT0);
    auto g = ShowViews(b, CGraphSpectrumViews::kViewCascade);
    EXPECT_TRUE(g->CascadeList().empty()) << "no list is built";
    // The stored records are not touched at all; the amplitude view works from the current
    // reading, which the next assertion makes sure of.
    EXPECT_EQ(b.reads, 0);
    ASSERT_TRUE(b.IsDataValid());
    EXPECT_FALSE(g->ReadoutText().empty()) << "the amplitude view drew its read-out";
}

// A record of fewer lines than the window shows (the line count changed within the window)
// is drawn and sliced as far as it goes.
TEST_F(SpectrumViews, ShortRecordsAreDrawnAsFarAsTheyGo) {
    CascadeBuffer b(64);
    // Record 1 has 8 lines and its neighbours 64, so the list mixes lengths within one window.
    b.WriteSpectra(project.path(), test::reading_times(4), [](size_t i) {
        return CascadeBuffer::Spectrum{i == 1 ? 8 : 64, 10.0, [](int32_t k) { return k + 1.0; }};
    });
    History(kT0, kT0 + 3 * kSecond, kT0 + 3 * kSecond);
    b.GetView().SetScale(64, 1.0, 0.0);
    b.GetView().cursor = 40;
    for (int32_t view : {CGraphSpectrumViews::kViewCascade, CGraphSpectrumViews::kViewSpectrograph}) {
        auto g = ShowViews(b, view);
        ASSERT_EQ(g->CascadeList().size(), 4u);
        // The entry keeps the length of its record and is not filled up to 64 lines.
        EXPECT_EQ(g->CascadeList()[1].count, 8);
        EXPECT_GT(g->RedrawCount(), 0);
    }
    // Without a complete reading too (no current spectrum, the stored slice alone).
    b.SetComplete(false);
    auto g = ShowViews(b, CGraphSpectrumViews::kViewCascade);
    EXPECT_EQ(g->CascadeList().size(), 4u);
}

// The last argument asks for the views, but only some types honour it: type 5 stays a plain
// spectrum graph even with true. Each graph made inside an expectation lives until the end of that
// statement, so the cast pointer is just compared with null.
TEST_F(SpectrumViews, FactoryGivesTheViewsGraphOnlyWithViews) {
    for (int32_t t : {4, 13, 29, 48, 49}) {
        EXPECT_NE(dynamic_cast<CGraphSpectrumViews*>(CreateGraph(t, t, true).get()), nullptr) << t;
        EXPECT_EQ(dynamic_cast<CGraphSpectrumViews*>(CreateGraph(t, t, false).get()), nullptr)
            << t;
    }
    auto plain = CreateGraph(5, 5, true);
    EXPECT_NE(dynamic_cast<CGraphSpectrum*>(plain.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CGraphSpectrumViews*>(plain.get()), nullptr);
}

// The topmost pixel of the colour, its column, and how many such pixels lie outside the
// rectangle.
const std::string kTopmostScript = std::string(test::kPngRowsScript) + R"PY(
want = tuple(int(v) for v in sys.argv[2].split(','))
l, t, r, bo = (int(v) for v in sys.argv[3].split(','))
top, column, outside = h, -1, 0
for y in range(h):
    for x in range(w):
        if tuple(rows[y][x * bpp:x * bpp + 3]) == want:
            if not (l <= x <= r and t <= y <= bo):
                outside += 1
            if y < top:
                top, column = y, x
print(column, top, outside)
)PY";

TEST_F(SpectrumViews, CurrentSpectrumIsDrawnInTheSelectedColourAtItsPeak) {
    CascadeBuffer b(64);
    WriteRecords(b, 6);
    History(kT0, kT0 + 5 * kSecond, kT0 + 5 * kSecond);
    // The script looks for exactly this colour, so it has to be one that nothing else in the
    // picture uses. It is set before the graph draws.
    const gfx::Colour selected{250, 20, 140};
    drawing_style().GraphColors[17] = selected;
    b.Settings().orderZ = 1;  // the last (the current) spectrum in front
    auto g = ShowViews(b, CGraphSpectrumViews::kViewCascade, {0, 0, 600, 400});
    ASSERT_TRUE(b.IsDataValid()) << "the reading at the last record is current";
    // The current spectrum peaks at line 10 (value 6, the list maximum).
    const int32_t peakX = g->CascadeLinePixel(10);
    test::TempDir dir;
    const auto png = dir / "cascade.png";
    // Saving comes before the check for python3, so a failure to save is still reported where the
    // read-back is skipped.
    ASSERT_TRUE(gfx::save_png(g->Buffer(), png));
    if (!test::have_python())
        GTEST_SKIP() << "no python3: the drawn cascade is not read back";
    const gfx::Rect p = g->CascadeArea().plotRect;
    // The script gets the picture, the colour as "r,g,b" and the plot rectangle as
    // "left,top,right,bottom", in that order, and prints three integers.
    const test::CommandOutput out = test::run_python_script(
        kTopmostScript,
        test::quoted(png) +
            fmt::format(" {},{},{} {},{},{},{}", selected.r, selected.g, selected.b, p.left,
                        p.top, p.right, p.bottom));
    // If the colour is nowhere in the picture, the script prints column -1, and the comparison
    // with the expected column fails rather than passing by chance.
    int column = -1, topY = -1, outside = -1;
    ASSERT_EQ(std::sscanf(out.output.c_str(), "%d %d %d", &column, &topY, &outside), 3)
        << out.output;
    // A curve drawn past the plot rectangle would leave pixels of the selected colour outside it.
    // The column may be off by one pixel for rounding.
    EXPECT_EQ(outside, 0);
    EXPECT_NEAR(column, peakX, 1);
}

}  // namespace
