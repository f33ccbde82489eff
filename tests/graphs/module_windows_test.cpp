// The small windows of the modules: the fitted and flashing text field, the label-value line,
// the peak-level meters, the ultrasound bars and the lubrication staircase with its oiler
// frames. Pixels are read from the back buffers.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphs/graph_display.h"
#include "graphs/graph_oil.h"
#include "graphs/graph_ultrasound.h"
#include "graphs/graph_values.h"
#include "graphs/labeled_value_display.h"
#include "spectrum_graph_fixture.h"
#include "support/test_support.h"
#include "system/app_paths.h"
#include "system/gui/text_measure.h"

namespace {

// Pixels of the colour inside the rectangle of the image.
int count_colour(const gfx::Image& image, const gfx::Rect& r, gfx::Colour c) {
    // Right and bottom are exclusive and nothing is clipped here, so callers pass rectangles
    // inside the image. Only exact matches count; blended edge pixels of a text do not.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += image.GetPixel(x, y) == c ? 1 : 0;
    return n;
}

// Compares exactly, at the same coordinates in both images; an empty rectangle counts as the same.
bool same_pixels(const gfx::Image& a, const gfx::Image& b, const gfx::Rect& r) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (!(a.GetPixel(x, y) == b.GetPixel(x, y)))
                return false;
    return true;
}

class ModuleWindows : public test::SpectrumGraphTest {
  protected:
    void SetUp() override {
        SpectrumGraphTest::SetUp();
        // The small font is set before a test creates its windows, after the base class has
        // prepared the style.
        drawing_style().Fonts[style::FontSmall] = gfx::Font::Create(L"DejaVu Sans", -13, 400);
    }

    template <class W>
    std::unique_ptr<W> Child(gfx::Rect r) {
        auto w = std::make_unique<W>();
        // EXPECT is used because an ASSERT macro returns without a value and cannot stand in a
        // function that returns the window.
        EXPECT_TRUE(w->CreateChild(&top, r, 1));
        return w;
    }
};

TEST_F(ModuleWindows, FlashKeepsTheFieldBlankUntilTheFirstTimerThenShowsTheNewestText) {
    auto field = Child<CGraphDisplay>({0, 0, 200, 40});
    field->textColour = gfx::Colour{255, 255, 0};
    // Six pixels are left out on each side, so that the field's edge cannot add to the count of
    // text pixels.
    const gfx::Rect inner(6, 6, 194, 34);
    field->SetText(L"OLD");
    ASSERT_GT(count_colour(field->Buffer(), inner, field->textColour), 0);
    field->SetTextFlash(L"FIRST");
    EXPECT_EQ(count_colour(field->Buffer(), inner, field->textColour), 0);
    harness.Advance(150);
    // The second flash comes 150 ms after the first, while the field is still blank. It must
    // replace the waiting text without restarting the timer: a restart would keep the field hidden
    // at 210 ms.
    field->SetTextFlash(L"SECOND");
    EXPECT_TRUE(field->hidden);
    EXPECT_EQ(count_colour(field->Buffer(), inner, field->textColour), 0);
    harness.Advance(60);  // the first timer, 210 ms after the first flash
    EXPECT_FALSE(field->hidden);
    EXPECT_EQ(field->text, L"SECOND");
    EXPECT_GT(count_colour(field->Buffer(), inner, field->textColour), 0);
    // Two flashes must leave no timer behind, or a late one would act on the field again.
    EXPECT_TRUE(harness.LiveTimers().empty());
}

TEST_F(ModuleWindows, ASingleLineTooLongForEveryFontShowsADash) {
    auto field = Child<CGraphDisplay>({0, 0, 40, 30});
    auto dash = Child<CGraphDisplay>({0, 0, 40, 30});
    // Both fields have the same size and settings, so their whole pictures can be compared and
    // differ just by what the text draws.
    for (CGraphDisplay* f : {field.get(), dash.get()})
        f->singleLine = true;
    field->SetText(std::wstring(200, L'W'));
    dash->SetText(L"-");
    EXPECT_TRUE(same_pixels(field->Buffer(), dash->Buffer(), {0, 0, 40, 30}));
    // A text that fits in a smaller font is drawn, not replaced.
    field->SetText(L"WW");
    EXPECT_FALSE(same_pixels(field->Buffer(), dash->Buffer(), {0, 0, 40, 30}));
}

TEST_F(ModuleWindows, LineHeightsAndTheValueSample) {
    CGraphDisplay field;
    gfx::FontPtr sixteen;
    // The height asked for and the measured line height differ, so the loop tries sizes until one
    // measures 16 pixels, which the fixed number below needs.
    for (int h = -10; h >= -24 && !sixteen; --h) {
        gfx::FontPtr f = gfx::Font::Create(L"DejaVu Sans", h, 400);
        if (font_height(f) == 16)
            sixteen = f;
    }
    ASSERT_TRUE(sixteen) << "no font 16 pixels high";
    field.font = sixteen;
    // Two lines of 16 take 32 pixels; the other 12 are what the field adds around them.
    EXPECT_EQ(field.GetHeightForLines(2), 44);

    gfx::DrawContext dc;
    dc.SelectFont(sixteen);
    const gfx::Size sample = LabeledValueDisplay::MeasureValueSample(dc, 4);
    // The sample for 4 digits is four zeros and a decimal point, so the width reserved for a value
    // has room for the point too.
    EXPECT_EQ(sample, measure_text(dc, L"0000."));
    EXPECT_GT(sample.cx, measure_text(dc, L"0000").cx);

    // The label as given, the unit after a blank, each in the context's font.
    LabeledValueDisplay display;
    ASSERT_TRUE(display.Create(&top, L"RMS:", L"mm/s"));
    EXPECT_EQ(display.MeasureLabel(dc), measure_text(dc, L"RMS:"));
    EXPECT_EQ(display.MeasureUnit(dc), measure_text(dc, L" mm/s"));
    EXPECT_GT(display.MeasureUnit(dc).cx, measure_text(dc, L"mm/s").cx);
}

TEST_F(ModuleWindows, MeterTargetsAndNeedleSteps) {
    PeakMeter m;
    struct Case {
        double value, sensitivity, target;
    };
    // The target rises by 16 per factor of ten: 12e-6 gives -48 and 12e-5 gives -32. Zero or
    // negative inputs have no usable logarithm and rest at -50, even when value and sensitivity
    // are both negative. 1000 would come to about 79 and is held at 50.
    for (const Case& c : {Case{12e-6, 1.0, -48.0}, Case{-12e-6, -1.0, -50.0}, Case{0.0, 1.0, -50.0},
                          Case{1.0, 0.0, -50.0}, Case{1000.0, 1.0, 50.0}, Case{12e-5, 1.0, -32.0}}) {
        m.input.value = c.value;
        m.input.sensitivity = c.sensitivity;
        EXPECT_NEAR(m.Target(), c.target, 1e-9) << c.value << " " << c.sensitivity;
    }
    // Up by at most 8 per step to a peak of 30 ...
    m.input = {12e-6 * std::pow(10.0, 78.0 / 16.0), 1.0, L"", false, false};
    // 78 / 16 decades above 12e-6 raise the target by 78, from -48 to 30.
    ASSERT_NEAR(m.Target(), 30.0, 1e-9);
    for (int i = 0; i < 9; ++i)
        m.Step();
    // Nine steps of 8 lift the needle by 72, from -50 to 22; the tenth reaches 30 exactly.
    EXPECT_NEAR(m.needle, 22.0, 1e-9);
    m.Step();
    EXPECT_NEAR(m.needle, 30.0, 1e-9);
    // Arriving at the peak does not yet move the hold mark, which is still at the bottom after
    // this step.
    EXPECT_EQ(m.hold, PeakMeter::kBottom);
    // ... then down by 4 per step to the bottom once the input is 0.
    m.input.value = 0.0;
    double last = m.needle;
    int steps = 0;
    // The limit of 100 ends the loop if the needle stops short of the bottom.
    while (m.needle > PeakMeter::kBottom && steps < 100) {
        m.Step();
        ++steps;
        // A fall is 4, or just the rest of the way when less remains, so the needle does not pass
        // the bottom.
        EXPECT_NEAR(last - m.needle, std::min(4.0, last - PeakMeter::kBottom), 1e-9);
        last = m.needle;
    }
    // From 30 to -50 is 80, which is 20 steps of 4.
    EXPECT_EQ(steps, 20);
    // A target above the scale stops the needle at its top.
    m.input.value = 1e6;
    // Twenty steps of 8 could travel 160, more than the whole scale of 100, so the needle has time
    // to overshoot if it were not stopped.
    for (int i = 0; i < 20; ++i)
        m.Step();
    EXPECT_EQ(m.needle, 50.0);
}

class MeterPanel : public ModuleWindows {
  protected:
    void SetUp() override {
        ModuleWindows::SetUp();
        // The pictures are found through the application paths, so these are set before a test
        // creates a panel or loads oiler frames.
        init_app_paths(work.Wide("work"),
                       test::wide(test::fs::path(R6600_SOURCE_DIR) / "data" / "Vantri"));
    }
    test::TempDir work;
};

TEST_F(MeterPanel, FiveMetersInTwoRowsOfThreeAndTheIcpErrorAlone) {
    // The grid is the same whether the count comes before the window or after it.
    std::unique_ptr<CGraphValues> panel;
    for (const bool countFirst : {true, false}) {
        panel = std::make_unique<CGraphValues>();
        if (countFirst)
            panel->SetMeterCount(5);
        ASSERT_TRUE(panel->CreateChild(&top, {0, 0, 900, 400}, 1));
        if (!countFirst)
            panel->SetMeterCount(5);
        const gfx::Size dial = panel->Dial().GetSize();
        // With an empty dial the position and pixel checks below would say nothing, so the test
        // stops here.
        ASSERT_GT(dial.cx, 0) << "the dial picture did not load";
        // Five meters in 900 by 400 give three columns and two rows, cells of 300 by 200, with the
        // dial centred in its cell. Meter 4 therefore lies at offX + 300, offY + 200.
        const int offX = 300 / 2 - dial.cx / 2;
        const int offY = 200 / 2 - dial.cy / 2;
        const gfx::Colour ground{30, 30, 30};
        for (uint32_t j = 0; j < 5; ++j) {
            const gfx::Point at = panel->GetMeter(j).position;
            EXPECT_EQ(at.x, offX + int(j % 3) * 300) << countFirst << j;
            EXPECT_EQ(at.y, offY + int(j / 3) * 200) << countFirst << j;
            // Drawn there without a redraw by the owner.
            const gfx::Rect face(at.x, at.y, at.x + dial.cx, at.y + dial.cy);
            // A drawn dial covers the ground colour; less than a tenth of its rectangle may still
            // show it.
            EXPECT_LT(count_colour(panel->Buffer(), face, ground), dial.cx * dial.cy / 10)
                << countFirst << j;
        }
    }
    const gfx::Size dial = panel->Dial().GetSize();
    const int offY = 200 / 2 - dial.cy / 2;
    // Titles count from 1 while the index counts from 0, so meter 1 ends in 2.
    EXPECT_EQ(panel->GetMeter(1).title.substr(panel->GetMeter(1).title.size() - 2), L" 2");

    // Fault texts under meter 0: both flags draw what the ICP error alone draws.
    const PeakMeterInput both{0.0, 1.0, L"", true, true};
    const PeakMeterInput icp{0.0, 1.0, L"", true, false};
    const PeakMeterInput over{0.0, 1.0, L"", false, true};
    // The strip of the first cell under its dial, where the fault text stands.
    const gfx::Rect below(0, offY + dial.cy, 300, 200);
    // Resetting first keeps the state of the previous input out of the picture. The clone is
    // needed because the next call draws over the same back buffer.
    const auto draw = [&](const PeakMeterInput& in) {
        const PeakMeterInput* inputs[] = {&in};
        panel->ResetMeters();
        panel->SetInputs(inputs, 1);
        panel->Redraw();
        return panel->Buffer().Clone();
    };
    const gfx::Image withBoth = draw(both);
    const gfx::Image withIcp = draw(icp);
    const gfx::Image withOverload = draw(over);
    EXPECT_TRUE(same_pixels(withBoth, withIcp, below));
    // Without this check the equality above would also hold if both faults drew the same text.
    EXPECT_FALSE(same_pixels(withBoth, withOverload, below));
    EXPECT_GT(count_colour(withIcp, below, drawing_style().GraphColors[3]), 0);
}

class UltrasoundWindow : public ModuleWindows {
  protected:
    void SetUp() override {
        ModuleWindows::SetUp();
        window = Child<CGraphUltrasound>({0, 0, 400, 300});
        window->showDelayWarning = false;
    }
    // Filled pixels strictly inside the bar's frame.
    int Filled(const gfx::Rect& bar) {
        // The frame is one pixel wide and is left out, so an empty bar counts 0 and a full one its
        // whole inside.
        const gfx::Rect inside(bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1);
        return count_colour(window->Buffer(), inside, drawing_style().Markers.signal[0].colour);
    }
    void Show(double level, double shock, bool icp = false, bool overload = false) {
        UltrasoundReading r;
        r.level = level;
        r.shockFactor = shock;
        r.icpError = icp;
        r.overload = overload;
        // The reading is set and the window redrawn together, so the texts and pixels read
        // afterwards belong to this reading.
        window->SetReading(r);
        window->Redraw();
    }
    std::unique_ptr<CGraphUltrasound> window;
};

TEST_F(UltrasoundWindow, LevelAndShockTextsAndFills) {
    // Before SetScale: texts, no fills, nothing dereferenced.
    Show(0.01, 20.0);
    // The level is 20 times the decimal logarithm of the ratio to 0.001: 0.01 is ten times that
    // and gives 20. The text does not need a scale, the fill does.
    EXPECT_EQ(window->LevelText(), L"20");
    EXPECT_EQ(Filled(window->LevelBar()), 0);
    EXPECT_EQ(Filled(window->ShockBar()), 0);

    window->SetScale(0.0, 100.0);
    const gfx::Rect bar = window->LevelBar();
    const int inner = (bar.Width() - 2) * (bar.Height() - 2);
    Show(0.001, 0.0);  // the reference level
    EXPECT_EQ(window->LevelText(), L"0");
    EXPECT_EQ(window->ShockText(), L"-");
    // Zero has no logarithm and shows a dash, unlike the reference level, which is a real 0.
    Show(0.0, 0.0);
    EXPECT_EQ(window->LevelText(), L"-");
    EXPECT_EQ(Filled(bar), 0);
    // The computed level would be 6060; the text stops at 999 and the fill at the end of the bar.
    Show(1e300, 0.0);
    EXPECT_EQ(window->LevelText(), L"999");
    EXPECT_EQ(Filled(bar), inner);  // above the scale: the whole bar
    // 20 times 2.5 decades is 50, the middle of the scale from 0 to 100; the tolerance allows for
    // whole pixels.
    Show(0.001 * std::pow(10.0, 2.5), 0.0);  // 50 dB: about half
    EXPECT_NEAR(double(Filled(bar)) / inner, 0.5, 0.02);

    struct Case {
        double shock;
        const wchar_t* text;
    };
    // The shown factor is held between 1 and 1000. Below 9.95 it has one decimal; from there on it
    // has none, so 9.95 reads 10 and not 10.0.
    for (const Case& c : {Case{0.5, L"1.0"}, Case{9.94, L"9.9"}, Case{9.95, L"10"},
                          Case{5000.0, L"1000"}}) {
        Show(0.0, c.shock);
        EXPECT_EQ(window->ShockText(), c.text) << c.shock;
    }
    const gfx::Rect shock = window->ShockBar();
    EXPECT_EQ(Filled(shock), (shock.Width() - 2) * (shock.Height() - 2));  // 5000: to the end
    // The shock bar is logarithmic from 1 to 1000, so 31.6, which is 10 to the power 1.5, fills
    // half of it.
    Show(0.0, 31.6227766);  // 1.5 decades of 3
    EXPECT_NEAR(double(Filled(shock)) / ((shock.Width() - 2) * (shock.Height() - 2)), 0.5, 0.02);

    // Both faults: the ICP text in both places, no values, no fills.
    Show(1.0, 50.0, true, true);
    EXPECT_EQ(window->LevelText(), L"");
    EXPECT_EQ(window->ShockText(), L"");
    EXPECT_EQ(Filled(bar), 0);
    EXPECT_EQ(Filled(shock), 0);
    const gfx::Colour error = drawing_style().GraphColors[3];
    EXPECT_GT(count_colour(window->Buffer(), window->LevelMessageRect(), error), 0);
    EXPECT_GT(count_colour(window->Buffer(), window->ShockMessageRect(), error), 0);
}

TEST(OilBars, LitCountsAndTheRemainderRule) {
    struct Case {
        double value;
        int32_t lit;
    };
    // A bar stands for 5 and halves round up: 12.4 / 5 is 2.48 and lights 2, 12.5 / 5 is 2.5 and
    // lights 3. A small positive value such as 2.4 still lights one, and the count stays between 0
    // and 20.
    for (const Case& c : {Case{2.4, 1}, Case{97.5, 20}, Case{0.0, 0}, Case{-3.0, 0},
                          Case{12.4, 2}, Case{12.5, 3}, Case{500.0, 20}}) {
        EXPECT_EQ(CGraphOil::LitBars(c.value), c.lit) << c.value;
    }
    // NaN fails every ordered comparison, so range checks alone would let it through; it must
    // light nothing.
    EXPECT_EQ(CGraphOil::LitBars(std::nan("")), 0);

    const gfx::Rect area(10, 0, 55, 40);  // 45 wide: q = 2, m = 5; 2 pixels a step
    // Starts one pixel before the area, so the first bar passes the same gap check as the others
    // and begins at area.left.
    int previousRight = area.left - 1;
    for (int32_t i = 0; i < 20; ++i) {
        const gfx::Rect r = CGraphOil::BarRect(area, i);
        EXPECT_EQ(r.left, previousRight + 1) << i;
        // The first five bars take 3 pixels each with their gap and the other fifteen 2, which
        // uses up the 45 pixels: 15 + 30.
        EXPECT_EQ(r.Width(), i < 5 ? 2 : 1) << i;
        EXPECT_EQ(r.bottom, 40);
        EXPECT_EQ(r.top, 40 - 2 * (i + 1)) << i;
        previousRight = r.right;
    }
    // The last right edge is 10 + 45 - 1 = 54, so the final gap pixel still lies inside the area
    // that ends at 55.
    EXPECT_EQ(previousRight, area.left + 5 * 3 + 15 * 2 - 1);
}

TEST_F(MeterPanel, OilerFramesPlayByIndexAndFallBackToTheFirst) {
    auto oil = Child<CGraphOil>({0, 0, 300, 90});
    oil->LoadPictures();
    // The frame counts are checked first, since the comparisons below need a set with more than
    // one picture.
    ASSERT_EQ(oil->FrameCount(0), 1u);
    ASSERT_EQ(oil->FrameCount(2), 5u);
    oil->ShowRed();
    const gfx::Rect pic = oil->PictureRect();
    // Each frame is cloned, because the next DrawPicture paints over the same buffer.
    const auto frame = [&](int32_t i) {
        oil->DrawPicture(i);
        return oil->Buffer().Clone();
    };
    const gfx::Image f0 = frame(0);
    const gfx::Image f1 = frame(1);
    const gfx::Image f7 = frame(7);
    // An index past the last frame draws the first one; the next check shows that the index
    // matters at all.
    EXPECT_TRUE(same_pixels(f7, f0, pic));
    EXPECT_FALSE(same_pixels(f1, f0, pic));
    oil->ShowNoPicture();
    // With no picture chosen, drawing must also remove the red frame left in the buffer by the
    // previous call.
    const gfx::Image none = frame(0);
    EXPECT_FALSE(same_pixels(none, f0, pic));

    // The bars: lit ones in the level brushes, the rest unlit.
    oil->SetValue(12.5);
    oil->DrawBars();
    // 12.5 lights three bars, so index 2 is the last lit one and index 3 the first unlit one;
    // their bottom-left pixels must differ.
    const gfx::Rect bar3 = CGraphOil::BarRect(oil->BarArea(), 2);
    const gfx::Rect bar4 = CGraphOil::BarRect(oil->BarArea(), 3);
    EXPECT_NE(oil->Buffer().GetPixel(bar3.left, bar3.bottom - 1),
              oil->Buffer().GetPixel(bar4.left, bar4.bottom - 1));
}

}  // namespace
