// The calibration result window: the fields of one record, the text line of the last ten
// values, the layout of 800 x 480 recomputed from the text sizes, and the empty graphs of
// empty series.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "modules/kp_wnd.h"
#include "system/gui/text_measure.h"
#include "widgets/drawing_style.h"
#include "widgets/widgets_fixture.h"

namespace {

class KpWndTest : public test::WidgetsTest {
  protected:
    // The window is a child of the fixture's main window, so it is destroyed before the base class
    // tears that down. A test that made no window skips this.
    void TearDown() override {
        if (wnd_) {
            wnd_->DestroyWindow();
            wnd_.reset();
        }
        WidgetsTest::TearDown();
    }
    // The view picks the large main field: 6 for view 0, 3 for view 1. Messages are drained before
    // returning, so tests see a window that has finished its creation work.
    KpWnd& Make(int view = 0, const std::wstring& unit = L"mV") {
        KpConfig config;
        config.kt7.view = view;
        config.output.unit = unit;
        // The assignment deletes the previous window object, so a test that calls this twice
        // destroys the first window beforehand.
        wnd_ = std::make_unique<KpWnd>(config);
        EXPECT_TRUE(wnd_->Create(&main_, {0, 0, 800, 480}, -1));
        harness_.RunUntilIdle();
        return *wnd_;
    }
    std::unique_ptr<KpWnd> wnd_;
};

std::wstring value(const KpWnd& w, int n) {
    return w.Field(n).value.text;
}

TEST_F(KpWndTest, OneValueShowsMediansAndNoDeviations) {
    KpWnd& w = Make();
    KpResults r;
    r.series[0] = {2.5};
    r.series[1] = {80.0};
    r.series[2] = {0.0, 1.0, -1.0};
    w.ShowResults(r);
    EXPECT_EQ(value(w, 1), L"1");
    // A single value has nothing to deviate from, so these fields show a dash; a record without
    // values leaves them blank instead.
    for (int n : {2, 4, 5, 7, 8})
        EXPECT_EQ(value(w, n), L"-") << n;
    EXPECT_EQ(value(w, 3), L"80.000000");
    EXPECT_EQ(value(w, 6), L"2.500000");
    EXPECT_TRUE(w.TimeBuffer()->IsDataValid());
    // Series 3 and 4 are still empty here, so only the time graph has data.
    EXPECT_FALSE(w.SpectrumBuffer()->IsDataValid());
    EXPECT_FALSE(w.OrdersBuffer()->IsDataValid());

    // Deviations and the record without values.
    r.series[0] = {1.0, 2.0, 4.0};
    // The median is 80 and the farthest value, 79, lies 1 away: field 4 shows 1 and field 5 shows
    // 1 / 80 = 1.25 percent.
    r.series[1] = {79.0, 80.0, 80.0};
    r.series[3] = {1.0, 2.0};
    r.series[4] = std::vector<double>(14, 3.0);
    w.ShowResults(r);
    // The median of 1, 2, 4 is 2 and the farthest value, 4, lies 2 away, which is 100 percent of
    // the median.
    EXPECT_EQ(value(w, 7), L"2.000000");
    EXPECT_EQ(value(w, 8), L"100.000000");
    EXPECT_EQ(value(w, 4), L"1.000000");
    EXPECT_EQ(value(w, 5), L"1.250000");
    EXPECT_TRUE(w.SpectrumBuffer()->IsDataValid());
    EXPECT_TRUE(w.OrdersBuffer()->IsDataValid());
    // The same window is reused on purpose: an empty record must wipe the texts and invalidate the
    // buffers that the previous one filled.
    w.ShowResults(KpResults{});
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(value(w, n), L"") << n;
    EXPECT_FALSE(w.TimeBuffer()->IsDataValid());
    EXPECT_FALSE(w.OrdersBuffer()->IsDataValid());
}

TEST_F(KpWndTest, TextLineListsTheLastTenValuesOfTheViewedSeries) {
    KpResults r;
    for (int i = 1; i <= 25; ++i) {
        r.series[0].push_back(i);
        // The offset of 100 keeps the two series apart, so a line built from the wrong one cannot
        // pass.
        r.series[1].push_back(100 + i);
    }
    std::wstring values, frequencies;
    for (int i = 16; i <= 25; ++i) {
        // Every value has six decimals and is followed by "; ", the last one included.
        values += std::to_wstring(i) + L".000000; ";
        frequencies += std::to_wstring(100 + i) + L".000000; ";
    }
    Make(0).ShowResults(r);
    EXPECT_EQ(wnd_->TextLine().text, values);
    wnd_->DestroyWindow();
    Make(1).ShowResults(r);
    EXPECT_EQ(wnd_->TextLine().text, frequencies);
    // Fewer than ten values are all listed. Series 0 still holds 25, so the length must come from
    // the viewed series.
    r.series[1] = {7.0};
    wnd_->ShowResults(r);
    EXPECT_EQ(wnd_->TextLine().text, L"7.000000; ");
}

TEST_F(KpWndTest, UnitIsCutToTwentyBytesAtAWholeCharacter) {
    // 19 "a" and a two-byte character: the character does not fit and is dropped.
    const std::wstring unit = std::wstring(19, L'a') + L"\u00B5";
    // 19 + 2 = 21 bytes exceed the limit, and cutting at 20 would leave half a character, which is
    // invalid UTF-8.
    EXPECT_EQ(utf8_cut(unit, 20), std::string(19, 'a'));
    EXPECT_EQ(utf8_cut(L"\u00B5m/s", 20), "\xC2\xB5m/s");
    // The first character ends at byte 2 and the second would end at byte 4, so one byte of the
    // limit stays unused.
    EXPECT_EQ(utf8_cut(L"\u00B5\u00B5", 3), "\xC2\xB5");
    EXPECT_EQ(Make(0, L"\u00B5m/s").OutputUnit().GetText(), L"\u00B5m/s");
}

// The layout from the text sizes, as the window must compute it.
TEST_F(KpWndTest, LayoutAt800x480FollowsTheTextSizes) {
    for (int view : {0, 1}) {
        KpWnd& w = Make(view);
        const int W = 800, H = 480;
        auto size = [](int font, const std::wstring& text) {
            return measure_text_with_font(FontTableNormal().At(font), text);
        };
        const int mainField = view == 1 ? 3 : 6;
        int L = 0, U = 0, V = 0, R = 0, small = 0;
        // Fonts are tried from index 4 down, and the first that fits leaves its sizes in L, U, V
        // and R. If none fits, those of index 0 remain. The limit of W - 44 covers two gaps of 20
        // and 2 pixels at each side.
        for (int n = 4; n >= 0; --n) {
            L = U = 0;
            for (int f = 1; f <= 8; ++f) {
                if (f == mainField)
                    continue;
                L = std::max(L, size(n, w.Field(f).label.text).cx);
                U = std::max(U, size(n, w.Field(f).unit.text).cx);
            }
            // The value column is sized from a fixed template, so its width does not depend on the
            // number shown.
            V = size(n, L"000000000000.").cx;
            R = size(n, L"000000000000.").cy;
            small = n;
            if (3 * (L + V + U) <= W - 44 && R <= H / 8)
                break;
        }
        int ml = 0, mv = 0, mu = 0, M = 0;
        // The main field searches its own, larger range of fonts, as it has a line to itself: at
        // most 760 wide and 80 high here.
        for (int n = 29; n >= 0; --n) {
            ml = size(n, w.Field(mainField).label.text).cx;
            mv = size(n, L"000000000000.").cx;
            mu = size(n, w.Field(mainField).unit.text).cx;
            M = size(n, w.Field(mainField).label.text).cy;
            if (ml + mv + mu <= W - 40 && M <= H / 6)
                break;
        }
        const int C = L + V + U;
        // Three columns with two gaps of 20 are centred. With C = 200 the block is 640 wide and
        // starts at 80, 300 and 520, ending at 720.
        const int x0 = W / 2 - (3 * C + 40) / 2;
        struct Expect {
            int field, x, top, bottom;
        };
        const int other = view == 1 ? 6 : 3;
        const int dev = mainField + 1;
        // Rows are 2 pixels apart, and the main field's line of height M sits between the second
        // and third. The third row leaves the first column empty, because its deviations belong to
        // the main field above.
        const Expect small_fields[] = {
            {1, x0, 2, R + 2},
            {2, x0 + C + 20, 2, R + 2},
            {other, x0, R + 4, 2 * R + 4},
            {other + 1, x0 + C + 20, R + 4, 2 * R + 4},
            {other + 2, x0 + 2 * C + 40, R + 4, 2 * R + 4},
            {dev, x0 + C + 20, 2 * R + M + 8, 3 * R + M + 8},
            {dev + 1, x0 + 2 * C + 40, 2 * R + M + 8, 3 * R + M + 8},
        };
        for (const Expect& e : small_fields) {
            const LabeledValueDisplay& f = w.Field(e.field);
            EXPECT_EQ(f.label.GetNormalRect(), gfx::Rect(e.x, e.top, e.x + L, e.bottom))
                << view << " " << e.field;
            EXPECT_EQ(f.value.GetNormalRect(), gfx::Rect(e.x + L, e.top, e.x + L + V, e.bottom));
            EXPECT_EQ(f.unit.GetNormalRect(),
                      gfx::Rect(e.x + L + V, e.top, e.x + L + V + U, e.bottom));
            EXPECT_EQ(f.value.font, FontTableNormal().At(small));
        }
        // The main line is centred by its own width and does not follow the three columns.
        const int mx = W / 2 - (ml + mv + mu) / 2;
        const LabeledValueDisplay& m = w.Field(mainField);
        EXPECT_EQ(m.label.GetNormalRect(), gfx::Rect(mx, 2 * R + 6, mx + ml, 2 * R + 6 + M));
        EXPECT_EQ(m.unit.GetNormalRect(),
                  gfx::Rect(mx + ml + mv, 2 * R + 6, mx + ml + mv + mu, 2 * R + 6 + M));

        const int textTop = 3 * R + M + 9;
        // Room for two lines in font 2, whatever font the fields ended up with.
        const int textBottom = textTop + 2 * font_height(FontTableNormal().At(2));
        EXPECT_EQ(w.TextLine().GetNormalRect(), gfx::Rect(10, textTop, 10 + W - 12, textBottom));
        const int T = textBottom + 1;
        // The division drops a remainder, so the last graph ends at H - 1 instead of T + 3 * K.
        // With T = 199, K is 93: the first two end at 292 and 385, the last at 479.
        const int K = (H - T) / 3;
        EXPECT_EQ(w.TimeGraph().GetNormalRect(), gfx::Rect(1, T + 1, W - 2, T + K));
        EXPECT_EQ(w.SpectrumGraph().GetNormalRect(), gfx::Rect(1, T + K + 1, W - 2, T + 2 * K));
        EXPECT_EQ(w.OrdersGraph().GetNormalRect(), gfx::Rect(1, T + 2 * K + 1, W - 2, H - 1));
        wnd_->DestroyWindow();
    }
}

}  // namespace
