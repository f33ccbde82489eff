// The fault-source helpers and graphs: the diagnosis, bar counts and distribution of the
// result view, the tinted pictures and what a bad picture file leaves, the module's buffer
// holder, the fault-source graph's layout and empty pie, the online-tree point buffer, the
// binary-input graph and the factory's rows. Result blocks are packed by python3.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "instrument/instrument_globals.h"
#include "core/fault_severity.h"
#include "core/stream_mem.h"
#include "core/unit.h"
#include "graphs/graph_binary.h"
#include "graphs/graph_factory.h"
#include "graphs/graph_mca.h"
#include "graphs/graph_tevra.h"
#include "graphs/plot_style.h"
#include "graphs/tevra_buffer_holder.h"
#include "graphs/tevra_pictures.h"
#include "graphs/tevra_result_view.h"
#include "mca_tevra_fixture.h"
#include "params/cell_settings.h"
#include "storage/data_buffer_binary.h"
#include "storage/data_buffer_tevra.h"
#include "storage/data_buffer_ulmex.h"
#include "texts/tevra_texts.h"
#include "widgets/mem_bitmap.h"

namespace {

namespace fs = std::filesystem;

// Opens the protected state of a result buffer to the tests, so a reading can be faked without a
// data file. The members are reached through this-> because they belong to a base class that
// depends on the template parameter.
template <class Base>
class ResultBuffer : public Base {
  public:
    explicit ResultBuffer(int32_t type) {
        this->item_.id = 5;
        r6600::DataCellTypeParam& p = this->GetItemTypeParam();
        // The type is set before the default settings are loaded: LoadDefaultSettings takes no
        // argument and can know the type only from the parameter itself.
        p.type = static_cast<r6600::DataType>(type);
        p.LoadDefaultSettings();
        this->GetOwnHeader().SetAverages(1);
        this->dataValid_ = true;
        this->newData_ = false;
    }
    // Switches just the validity flag. The result bytes stay as they are, so a test can show that
    // an invalid reading hides values that are still in the buffer.
    void SetComplete(bool on) { this->dataValid_ = on; }
    r6600::DataRecordHeader& Header() { return this->GetOwnHeader(); }
};
using TevraBuffer = ResultBuffer<r6600::DataBufferTevra>;
using UlmexBuffer = ResultBuffer<r6600::DataBufferUlmex>;

// bearing (g), machine (mm/s), levels machine, bearing, unbalance, looseness, misalignment,
// other, weights no fault, unused, unbalance, misalignment, looseness, other.
struct Result {
    double bearing = 0.0;
    double machine = 0.0;
    // Each level is packed as one unsigned byte, so it must lie between 0 and 255. The order of
    // the sources differs from that of the weights: looseness comes before misalignment here and
    // after it there.
    std::array<int, 6> levels{};
    std::array<double, 6> weights{};
};

class TevraTest : public test::DiagnosisGraphTest {
  protected:
    void TearDown() override {
        // The units setting is global and the imperial test changes it, so it is reset for the
        // tests that expect mm/s.
        instrument_globals().unitsType = 0;
        DiagnosisGraphTest::TearDown();
    }
    // python3 packs the block into the buffer; false without python3.
    static bool Pack(r6600::DataBufferTevraVal& b, const Result& r) {
        // Builds a python expression as text. The "<" stands for little-endian without padding,
        // which gives 2 * 8 + 6 + 6 * 8 = 70 bytes. std::to_string writes six decimals, so values
        // finer than that would be lost; a huge one such as 1e308 is written out in full.
        std::string e = "struct.pack('<dd6B6d', " + std::to_string(r.bearing) + ", " +
                        std::to_string(r.machine);
        for (int l : r.levels)
            e += ", " + std::to_string(l);
        for (double w : r.weights)
            e += ", " + std::to_string(w);
        const auto bytes = packed(e + ")");
        if (!bytes)
            return false;
        // This is not a fatal assertion because those need a void function. The copy is therefore
        // limited to the bytes that are there, and to the 70 of the block.
        EXPECT_EQ(bytes->size(), 70u);
        std::memcpy(b.result.bytes.data(), bytes->data(), std::min<size_t>(bytes->size(), 70));
        return true;
    }
    // The view keeps a pointer to the buffer and reads through it, so a test may pack new bytes or
    // change the validity and ask the same view again. The buffer must outlive the view. The first
    // unit is the bearing's, the second the machine's.
    static TevraResultView Bound(const r6600::DataBufferTevraVal& b) {
        TevraResultView v;
        v.Bind(&b);
        v.SetUnits(&r6600::kUnitGAcceleration, &r6600::kUnitMmPerS);
        return v;
    }
};

TEST_F(TevraTest, DiagnosisNamesConditionSourceAndBearing) {
    const texts::TevraSection& t = texts::Tevra();
    struct Case {
        int machine, bearing;
        std::array<double, 6> weights;
        std::wstring expected;
    };
    // Unbalance 1, misalignment 2, looseness 3, other 4; no fault and the unused weight are 0.
    const std::array<double, 6> sources{0, 0, 1, 2, 3, 4};
    // The larger of the two levels sets the condition: 84 is still good, 85 is a warning and 170
    // is danger. The source line depends on the machine level alone, so machine 0 with bearing 170
    // names no source although the weights would give one. The bearing line follows on its own, as
    // with 86 in the last row. The weight of 9 in the unused place has no influence.
    const Case cases[] = {
        {84, 84, sources, t.ConditionOk},
        // The source needs more than 85.
        {85, 0, sources, t.ConditionWarning},
        // Other (4) beats the largest of the rest (3).
        {100, 0, sources, t.ConditionWarning + L"\n" + t.Other},
        // No fault wins: no source text.
        {100, 0, {5, 0, 1, 2, 3, 4}, t.ConditionWarning},
        // Ties go to the earlier weight: unbalance before misalignment.
        {100, 0, {0, 9, 2, 2, 1, 0}, t.ConditionWarning + L"\n" + t.Unbalance},
        {100, 0, {0, 0, 1, 2, 3, 0}, t.ConditionWarning + L"\n" + t.Looseness},
        {0, 170, sources, t.ConditionDanger + L"\n" + t.BearingFailure},
        {200,
         86,
         {0, 0, 1, 5, 3, 4},
         t.ConditionDanger + L"\n" + t.Misalignment + L"\n" + t.BearingFailure},
    };
    TevraBuffer b(23);
    for (const Case& c : cases) {
        Result r;
        r.levels = {c.machine, c.bearing, 0, 0, 0, 0};
        r.weights = c.weights;
        if (!Pack(b, r))
            GTEST_SKIP() << "python3 missing";
        EXPECT_EQ(Bound(b).DiagnosisText(), c.expected) << c.machine << "/" << c.bearing;
    }
    // The buffer still holds the last packed block, which has a danger level, yet an invalid
    // reading gives no text.
    b.SetComplete(false);
    EXPECT_TRUE(Bound(b).DiagnosisText().empty());
}

TEST_F(TevraTest, CountsDistributionAndValueTexts) {
    TevraBuffer b(23);
    Result r;
    r.bearing = 0.0;
    r.machine = 2.5;
    // A bar has 20 segments and a started segment counts as a whole one: 85 * 20 / 255 = 6.67
    // gives 7, 13 gives 1.02 and so 2, 254 gives 19.9 and so 20. Even a level of 1 lights one
    // segment, and only 0 lights none.
    r.levels = {0, 255, 85, 1, 13, 254};
    // The 7 is in the unused place and must not enter the shares. The remaining weights 1, 1 and 1
    // then give a third each, and other gets 0.
    r.weights = {0, 7, 1, 1, 1, 0};
    if (!Pack(b, r))
        GTEST_SKIP() << "python3 missing";
    // Bound once and used to the end of the test: each later Pack into the buffer shows through
    // this view.
    TevraResultView v = Bound(b);
    EXPECT_EQ(v.GetBarCounts(), (std::array<int32_t, 6>{0, 20, 7, 1, 2, 20}));
    const std::array<double, 4> d = v.GetDistribution();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(d[size_t(i)], 100.0 / 3, 1e-12);
    EXPECT_EQ(d[3], 0.0);
    EXPECT_EQ(v.MachineValueText(), L"2.50mm/s");
    EXPECT_EQ(v.BearingValueText(), L"-g");  // 0 is no value

    // No weights at all: four zeros, not NaN shares.
    r.weights = {};
    ASSERT_TRUE(Pack(b, r));
    EXPECT_EQ(v.GetDistribution(), (std::array<double, 4>{}));
    // Weights that sum to no finite number.
    r.weights = {0, 0, 1e308, 1e308, 0, 0};
    ASSERT_TRUE(Pack(b, r));
    // Each weight is finite, but their sum is beyond the largest double, about 1.8e308, and
    // becomes infinite. Shares of it would be meaningless, so the result is four zeros as for no
    // weights.
    EXPECT_EQ(v.GetDistribution(), (std::array<double, 4>{}));
    // The shares are the expert's category percentages of the four weights, whatever the
    // record holds (here a damaged one whose weights sum below 0).
    for (const std::array<double, 6>& weights :
         {std::array<double, 6>{0, 0, 2, 1, 1, 0}, std::array<double, 6>{0, 0, 1, -3, 0, 0}}) {
        r.weights = weights;
        ASSERT_TRUE(Pack(b, r));
        // The four categories are weights 2 to 5 in their stored order: unbalance, misalignment,
        // looseness, other. The shares are compared for exact equality, which holds only if the
        // view does the same arithmetic as category_percentages, also for the sum of 1 - 3 = -2.
        r6600::FaultSeverityValues values;
        values.category1 = weights[2];
        values.category2 = weights[3];
        values.category3 = weights[4];
        values.category4 = weights[5];
        std::array<double, 4> expected{};
        r6600::category_percentages(values, expected[0], expected[1], expected[2], expected[3]);
        EXPECT_EQ(v.GetDistribution(), expected) << weights[3];
    }

    // Without a valid reading the counts are zero, the value is a dash with its unit, and the zone
    // is 0, while the buffer's bytes are unchanged.
    b.SetComplete(false);
    EXPECT_EQ(v.GetBarCounts(), (std::array<int32_t, 6>{}));
    EXPECT_EQ(v.MachineValueText(), L"-mm/s");
    EXPECT_EQ(v.IsoZone(), 0);
}

TEST_F(TevraTest, IsoTextsAndImperialUnits) {
    TevraBuffer b(23);
    // The zone and its limit are stored in the record header and not in the result block, so this
    // test needs no python3.
    b.Header().Set<int32_t>(r6600::DataRecordHeader::kOffsetExpertCode, 3);
    b.Header().Set<float>(r6600::DataRecordHeader::kOffsetExpertValue, 4.5f);
    b.Header().SetSpeed(24.5);
    TevraResultView v = Bound(b);
    EXPECT_EQ(v.IsoZone(), 3);
    EXPECT_EQ(v.IsoValueText(), L"over 4.5mm/s");
    EXPECT_EQ(v.HeaderValue(), 24.5);
    // Only the machine side gets a new unit. One inch is 25.4 mm, so a value in mm/s is multiplied
    // by 1 / 25.4.
    v.SetUnits(nullptr, &r6600::kUnitIps);
    EXPECT_NEAR(v.MachineFactor(), 1.0 / 25.4, 1e-12);
    EXPECT_EQ(v.BearingFactor(), 1.0);  // a null unit leaves the side as it was

    // Set before the graph is created. The graph gets no unit from the test and must choose inches
    // per second from this setting; the second check makes sure the two texts are not both still
    // metric.
    instrument_globals().unitsType = 1;
    auto g = Show<CGraphTevra>(b, {0, 0, 700, 500});
    EXPECT_EQ(g->Result().MachineUnitText(), v.MachineUnitText());
    EXPECT_NE(g->Result().MachineUnitText(), L"mm/s");
}

// Writes a BMP of the given bit depth (24 or 32), w x h, all pixels of one colour.
void write_bmp(const fs::path& path, int bits, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    const int bpp = bits / 8;
    // BMP rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 15 bytes and take
    // 16.
    const int stride = (w * bpp + 3) & ~3;
    // The pixels start at byte 54, after a 14-byte file header and a 40-byte info header. Fields
    // not written below stay 0, which for the compression field means uncompressed pixels.
    std::string data(54 + size_t(stride * h), '\0');
    // The fields are copied as bytes because several of them, such as the size at offset 2, are
    // not aligned for their type.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&data[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&data[at], &v, 2); };
    data[0] = 'B';
    data[1] = 'M';
    put32(2, uint32_t(data.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    // A positive height means that rows are stored from the bottom up. With a single colour
    // throughout, the order makes no difference.
    put32(22, uint32_t(h));
    put16(26, 1);
    put16(28, uint16_t(bits));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t at = 54 + size_t(y * stride + x * bpp);
            // A BMP pixel is stored as blue, green, red. At 32 bits the fourth byte is left 0.
            data[at] = char(b);
            data[at + 1] = char(g);
            data[at + 2] = char(r);
        }
    test::write_bytes(path, data);
}

TEST_F(TevraTest, PicturesAreTintedSilhouettes) {
    TevraPictures pictures(fs::path(R6600_SOURCE_DIR) / "data" / "Bmp" / "tevra");
    // Each picture must hold exactly two colours, the background 0 and the tint. Comparing whole
    // sets also rejects blended edge pixels, and in the second round any remains of the first
    // tint.
    const auto check = [&](gfx::ColorRef tint) {
        for (int i = 0; i < TevraPictures::kCount; ++i) {
            const widgets::MemBitmap* p = pictures.Get(TevraPictures::Picture(i));
            ASSERT_NE(p, nullptr) << i;
            std::set<gfx::ColorRef> colours;
            for (int y = 0; y < p->GetSize().cy; ++y)
                for (int x = 0; x < p->GetSize().cx; ++x)
                    colours.insert(p->GetPixel(x, y));
            EXPECT_EQ(colours, (std::set<gfx::ColorRef>{0, tint})) << i;
        }
    };
    // Loaded in "signal1", then tinted again in another colour.
    const gfx::ColorRef signal1 = drawing_style().Markers.signal[0].colour.ToColorRef();
    // Were the tint 0, it would equal the background, and the set of colours would shrink to one.
    ASSERT_NE(signal1, 0u);
    // Called for its effect, not its result: asking for a picture loads the set, and the tint
    // colour is checked after that.
    pictures.Motor();
    EXPECT_EQ(pictures.TintColour(), signal1);
    check(signal1);
    const gfx::ColorRef tint = gfx::rgb(10, 200, 30);
    pictures.SetColor(tint);
    check(tint);
}

TEST_F(TevraTest, MissingOrDeepBitmapGivesNoIconAndFlatSourceBars) {
    test::TempDir dir;
    // Two kinds of failure are set up: unbalance exists but has 32 bits per pixel, and the other
    // source pictures have no file. Only the 24-bit motor picture can be used.
    write_bmp(dir / "unbalance.bmp", 32, 16, 16, 255, 255, 255);
    write_bmp(dir / "motor.bmp", 24, 16, 16, 200, 0, 0);
    TevraPictures pictures(dir.path());
    EXPECT_EQ(pictures.Unbalance(), nullptr);
    EXPECT_EQ(pictures.Other(), nullptr);
    ASSERT_NE(pictures.Motor(), nullptr);

    TevraBuffer b(23);
    // The graph is given a pointer to the pictures, which are declared first and so are destroyed
    // after it.
    auto g = std::make_unique<CGraphTevra>(&pictures);
    g->Attach(&top, &b);
    g->ShowAt({0, 0, 700, 500}, 0);
    g->Refresh();
    EXPECT_TRUE(g->BarAt(CGraphTevra::kMachine).IconRect().Width() > 0);
    EXPECT_EQ(g->BarAt(CGraphTevra::kUnbalance).IconRect().Width(), 0);
    // A source bar takes its height from its picture, so without one it collapses to 0. The
    // machine bar shows the motor picture and keeps its icon. The legend square of the missing
    // source is empty as well.
    for (auto bar : {CGraphTevra::kUnbalance, CGraphTevra::kLooseness, CGraphTevra::kOther,
                     CGraphTevra::kMisalignment})
        EXPECT_EQ(g->BarAt(bar).OuterRect().Height(), 0);
    EXPECT_TRUE(g->LegendSquare(0).IsEmpty());
}

TEST_F(TevraTest, GraphLayoutBadgeAndEmptyPie) {
    TevraBuffer b(23);
    Result r;
    r.machine = 3.0;
    // With 20 segments for 255, a level of 100 gives 7.8 and so 8, and 50 gives 3.9 and so 4.
    r.levels = {100, 50, 255, 0, 0, 0};
    r.weights = {0, 0, 1, 1, 1, 0};
    if (!Pack(b, r))
        GTEST_SKIP() << "python3 missing";
    TevraPictures pictures(fs::path(R6600_SOURCE_DIR) / "data" / "Bmp" / "tevra");
    auto g = std::make_unique<CGraphTevra>(&pictures);
    g->Attach(&top, &b);
    g->ShowAt({0, 0, 700, 500}, 0);
    g->Refresh();
    EXPECT_FALSE(g->DrewBadgeBelow());
    EXPECT_EQ(g->DrawnCounts(), (std::array<int32_t, 6>{8, 4, 20, 0, 0, 0}));
    // Counts the lit segments in the drawn pixels, which checks the drawing itself and not just
    // the number the graph reports.
    EXPECT_EQ(lit_bars(g->Buffer(), g->BarAt(CGraphTevra::kUnbalance)), 20);
    EXPECT_EQ(g->BarAt(CGraphTevra::kUnbalance).OuterRect().Height(), 64);  // twice the icon
    // One angle for each of the four shares, including that of other, which is 0.
    EXPECT_EQ(g->Pie().Angles().size(), 4u);
    // The legend square of unbalance shows its slice colour.
    const gfx::Rect sq = g->LegendSquare(0);
    ASSERT_FALSE(sq.IsEmpty());
    // Sampled one pixel in from the corner, to stay clear of the square's edge.
    EXPECT_EQ(g->Buffer().GetPixel(sq.left + 1, sq.top + 1), CGraphTevra::SliceColour(0));

    // A status message takes the header's right side: the badge moves one small-font line.
    b.Header().SetStatus(0x4);
    g->Refresh();
    // Makes sure the status really produces a message; without one there would be no reason for
    // the badge to move.
    ASSERT_FALSE(g->StatusMessage().empty());
    EXPECT_TRUE(g->DrewBadgeBelow());
    // The badge has two elements, one for each position, and their tops are compared here.
    EXPECT_EQ(g->IsoBadgeBelow().OuterRect().top - g->IsoBadge().OuterRect().top,
              font_height(plot::axis_font()));

    // No weights: the pie draws only its disc.
    b.Header().SetStatus(0);
    // The status has been cleared, so the empty weights are the only thing that differs from the
    // first drawing.
    r.weights = {};
    ASSERT_TRUE(Pack(b, r));
    g->Refresh();
    EXPECT_TRUE(g->Pie().Angles().empty());
    EXPECT_EQ(g->Buffer().GetPixel(g->Pie().Centre().x, g->Pie().Centre().y),
              plot::background_colour());
}

// Unframed at the height it asks for (the module's panel), nothing overlaps: the machine and
// bearing bars keep room under their labels, the rows of source bars stand below the strip
// and apart. The layout's line is the labels' height, as on the instrument's screen.
TEST_F(TevraTest, PreferredHeightHoldsTheStripAndBothRowsApart) {
    int32_t& line = drawing_style().Metrics.normalLineHeight;
    const int32_t saved = line;
    line = font_height(FontTableNormal().At(2));
    // Puts the line height back in a destructor, so the global style is restored also when a fatal
    // assertion leaves the test early.
    struct Restore {
        int32_t& line;
        int32_t value;
        ~Restore() { line = value; }
    } restore{line, saved};
    TevraBuffer b(23);
    TevraPictures pictures(fs::path(R6600_SOURCE_DIR) / "data" / "Bmp" / "tevra");
    auto g = std::make_unique<CGraphTevra>(&pictures);
    // Framing is switched off before PreferredHeight is asked for in the ShowAt call, so the
    // height applies to the unframed layout.
    g->SetFramed(false);
    g->Attach(&top, &b);
    g->ShowAt({0, 0, 1000, g->PreferredHeight()}, 0);
    g->Refresh();
    for (CGraphTevra::Bar bar : {CGraphTevra::kMachine, CGraphTevra::kBearing})
        EXPECT_GT(g->BarAt(bar).BarArea().Height(), 0) << "bar " << bar;
    // The three parts are checked from top to bottom: strip, upper row, lower row, end of the
    // panel. Edges may touch but not overlap.
    const gfx::Rect strip = g->BarAt(CGraphTevra::kMachine).OuterRect();
    const gfx::Rect upper = g->BarAt(CGraphTevra::kUnbalance).OuterRect();
    const gfx::Rect lower = g->BarAt(CGraphTevra::kLooseness).OuterRect();
    EXPECT_GE(upper.top, strip.bottom);
    EXPECT_GE(lower.top, upper.bottom);
    EXPECT_LE(lower.bottom, g->PreferredHeight());
    // Every picture stays inside its element, also the badge below a status message, which
    // keeps a picture of its own.
    b.Header().SetStatus(0x4);
    g->Refresh();
    ASSERT_TRUE(g->DrewBadgeBelow());
    // Tests the picture against the outer rectangle on all four sides.
    auto inside = [](const DisplayIcon& e) {
        const gfx::Rect outer = e.OuterRect();
        const gfx::Rect icon = e.IconRect();
        return icon.left >= outer.left && icon.right <= outer.right && icon.top >= outer.top &&
               icon.bottom <= outer.bottom;
    };
    for (CGraphTevra::Bar bar : {CGraphTevra::kMachine, CGraphTevra::kBearing,
                                 CGraphTevra::kUnbalance, CGraphTevra::kLooseness})
        EXPECT_TRUE(inside(g->BarAt(bar))) << "bar " << bar;
    EXPECT_TRUE(inside(g->IsoBadge()));
    EXPECT_TRUE(inside(g->IsoBadgeBelow()));
    // An empty picture would also count as inside, so the lower badge must in addition be at least
    // half a line high.
    EXPECT_GE(g->IsoBadgeBelow().IconRect().Height(), plot::StandardLineHeight() / 2);
}

TEST_F(TevraTest, OnlinePointDrawsLikeTheExpertBuffer) {
    EXPECT_NE(dynamic_cast<CGraphTevra*>(CreateGraph(52, 0, false).get()), nullptr);
    Result r;
    r.machine = 7.1;
    r.levels = {180, 90, 10, 20, 30, 40};
    r.weights = {0, 0, 4, 3, 2, 1};
    TevraBuffer expert(23);
    UlmexBuffer point(52);
    // The same block goes into both buffers, so a difference between the two graphs can only come
    // from how each buffer type is handled.
    if (!Pack(expert, r) || !Pack(point, r))
        GTEST_SKIP() << "python3 missing";
    // Both graphs get the same size, and the expert graph serves as the reference for the online
    // one.
    auto a = Show<CGraphTevra>(expert, {0, 0, 700, 500});
    auto p = Show<CGraphTevra>(point, {0, 0, 700, 500});
    EXPECT_EQ(p->DrawnCounts(), a->DrawnCounts());
    EXPECT_EQ(p->Result().GetDistribution(), a->Result().GetDistribution());
    EXPECT_EQ(p->Result().DiagnosisText(), a->Result().DiagnosisText());
    EXPECT_EQ(p->Result().MachineValueText(), L"7.10mm/s");
}

TEST_F(TevraTest, BinaryStateShowsOneOrZero) {
    ResultBuffer<r6600::DataBufferBinary> b(18);
    // Any state other than 0 is shown as 1, so the 7 must not appear as a number.
    b.state = 7;
    auto g = Show<CGraphBinary>(b, {0, 0, 400, 200});
    EXPECT_EQ(g->ValueText(), L"1");
    b.state = 0;
    // The state is changed behind the graph's back, so it has to be refreshed to show the new
    // value.
    g->Refresh();
    EXPECT_EQ(g->ValueText(), L"0");
}

TEST_F(TevraTest, FactoryRowsOfTheStateGraphs) {
    EXPECT_NE(dynamic_cast<CGraphMca*>(CreateGraph(32, 0, false).get()), nullptr);
    EXPECT_NE(dynamic_cast<CGraphTevra*>(CreateGraph(23, 0, false).get()), nullptr);
    // Type 52 gives the same graph whether or not views are asked for.
    EXPECT_NE(dynamic_cast<CGraphTevra*>(CreateGraph(52, 0, true).get()), nullptr);
    EXPECT_NE(dynamic_cast<CGraphBinary*>(CreateGraph(18, 0, false).get()), nullptr);
    // Type 35 is told apart by the second argument: 18 there gives the binary graph, just as 18
    // does as the first.
    EXPECT_NE(dynamic_cast<CGraphBinary*>(CreateGraph(35, 18, false).get()), nullptr);
}

TEST_F(TevraTest, HolderBuildsTheExpertDefinitionFromTheSettingsRecord) {
    // size, channel (+3), count, fmin | vel coef, acc fmin | acc coef.
    const auto head = packed("struct.pack('<iB3xif', 28, 2, 5, 10.0)");
    // The record comes in three parts. The head has 4 + 1 + 3 padding + 4 + 4 = 16 bytes, this
    // part 8, and the last coefficient 4 is passed as a float, which makes up the 28 stored in the
    // size field.
    const auto middle = packed("struct.pack('<ff', 1.0, 500.0)");
    if (!head || !middle)
        GTEST_SKIP() << "python3 missing";
    ASSERT_EQ(head->size(), 16u);
    ASSERT_EQ(middle->size(), 8u);
    std::array<uint8_t, 16> h{};
    std::array<uint8_t, 8> m{};
    std::copy(head->begin(), head->end(), h.begin());
    std::copy(middle->begin(), middle->end(), m.begin());

    TevraBufferHolder holder;
    // The list starts with two entries to show that GetBuffers replaces the contents: it is empty
    // before a buffer exists and has exactly one entry afterwards.
    std::vector<r6600::DataBuffer*> list{nullptr, nullptr};
    holder.GetBuffers(list);
    EXPECT_TRUE(list.empty());
    holder.CreateBuffer(h, m, 1.5f);
    r6600::DataBufferTevra* b = holder.Buffer();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetItemId(), 0);
    // The new buffer has its definition but no reading yet.
    EXPECT_FALSE(b->IsDataValid());
    EXPECT_NE(b->GetSubBuffer(3), nullptr);
    holder.GetBuffers(list);
    EXPECT_EQ(list, std::vector<r6600::DataBuffer*>{b});

    // Writes a copy of the definition, so the holder's own stays untouched. The bytes are then
    // decoded in python, independently of the class that wrote them.
    r6600::DataCellTypeParam copy = b->GetItemTypeParam();
    std::vector<uint8_t> stored;
    r6600::StreamMem stream;
    ASSERT_TRUE(stream.AttachVector(&stored));
    ASSERT_TRUE(copy.Write(stream));
    // The definition chunk: size, type, subtype, then the settings chunk.
    const auto fields = test::run_python_on(R"PY(
import struct, sys
d = open(sys.argv[1], 'rb').read()
t = struct.unpack_from('<i', d, 4)[0]
s = d[12:]
print(t, s[4], struct.unpack_from('<i', s, 5)[0], *struct.unpack_from('<4f', s, 9))
)PY",
                                            std::string(stored.begin(), stored.end()));
    ASSERT_TRUE(fields);
    // Type 23, channel 2, count 5, then the four floats in the order of the record. In the stored
    // form the count follows the channel byte directly, at offset 5 of the settings chunk, without
    // the three padding bytes of the input.
    EXPECT_EQ(*fields, "23 2 5 10.0 1.0 500.0 1.5\n");

    // The new unit must reach sub-buffers 0 and 2 of the buffer that already exists. The units are
    // compared by value, not by address.
    holder.SetVelocityUnit(r6600::kUnitIps);
    EXPECT_EQ(*b->GetSubBuffer(0)->GetItemTypeParam().GetUnitPtr(), r6600::kUnitIps);
    EXPECT_EQ(*b->GetSubBuffer(2)->GetItemTypeParam().GetUnitPtr(), r6600::kUnitIps);
}

}  // namespace
