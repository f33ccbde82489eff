// The motor-current graph: the diagnosis note, the operating values with their dashes, the
// level bars, the phasor texts, one-phase measurements and the note left out of a low window.
// Result records are packed by python3.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "graphs/graph_factory.h"
#include "graphs/graph_mca.h"
#include "mca_tevra_fixture.h"
#include "params/cell_settings.h"
#include "storage/data_buffer_mca.h"
#include "texts/motor_current_texts.h"

namespace {

// Packs result records into a buffer, shows CGraphMca on it and checks the texts, colours and
// rectangles the graph reports. McaBuffer stands for a finished motor-current measurement, and the
// fixture's Pack overwrites its result bytes in place. A test packs first, then shows the graph;
// after a later change to record, header or completeness it calls Refresh before reading the graph
// again. Tests that need a record skip themselves when Pack returns false, which means python3 is
// missing.
class McaBuffer : public r6600::DataBufferMca {
  public:
    explicit McaBuffer(bool threePhase = true) {
        item_.id = 3;
        // The type is set first, so that the defaults are loaded into a cell that is already of
        // type DataTypeMcsa and the McsaSettings can be fetched afterwards.
        r6600::DataCellTypeParam& p = GetItemTypeParam();
        p.type = r6600::DataTypeMcsa;
        p.LoadDefaultSettings();
        if (auto* s = p.GetSettings<r6600::McsaSettings>())
            s->threePhase = threePhase;
        GetOwnHeader().SetAverages(1);
        dataValid_ = true;
        newData_ = false;
    }
    r6600::DataRecordHeader& Header() { return GetOwnHeader(); }
    // Turning this off leaves the packed bytes in place, so a test can tell an incomplete
    // measurement from an empty record.
    void SetComplete(bool on) { dataValid_ = on; }
};

// scores, currents, phase shifts, THD, line, synchronous, speed, slip.
const char* const kRecord =
    "struct.pack('<4B3f3f3f4f', %s, 4.0, 4.5, 5.0, 120.0, 119.0, 121.0, %s, 50.0, %s)";

class McaGraph : public test::DiagnosisGraphTest {
  protected:
    // The record python3 packs; false without python3.
    bool Pack(McaBuffer& b, const std::string& scores, const std::string& thd,
              const std::string& tail) {
        // snprintf cuts the text at 511 characters, which would leave python3 an unfinished
        // expression, so the three argument strings must stay short.
        char expression[512];
        std::snprintf(expression, sizeof expression, kRecord, scores.c_str(), thd.c_str(),
                      tail.c_str());
        const auto bytes = packed(expression);
        if (!bytes)
            return false;
        // The '<' format has no padding: 4 score bytes and 13 floats of 4 bytes make 56.
        EXPECT_EQ(bytes->size(), size_t(r6600::DataBufferMca::kResultSize));
        // The size check above does not stop the test, so the copy is limited to the smaller of
        // the two sizes and cannot run past the result.
        std::memcpy(b.result.data(), bytes->data(), std::min(bytes->size(), b.result.size()));
        return true;
    }
};

TEST_F(McaGraph, FactoryBuildsItForCode32) {
    // The cast gives null for a missing graph as well as for one of another class, so one check
    // covers both.
    EXPECT_NE(dynamic_cast<CGraphMca*>(CreateGraph(32, 0, false).get()), nullptr);
}

TEST_F(McaGraph, NoteNamesEachSourceAtWarningOrDanger) {
    const texts::MCASection& t = texts::MCA();
    McaBuffer b;
    // With limits of 85 and 170, 90 is a warning and 200 a danger, while 0 and 84 add no line. The
    // third score is the eccentricity.
    if (!Pack(b, "90, 0, 200, 84", "0.01, 0.02, 0.03", "25.0, 24.5, 0.5"))
        GTEST_SKIP() << "python3 missing";
    auto g = Show<CGraphMca>(b, {0, 0, 700, 500});
    // A window too low for the note leaves it empty, so the text comparisons mean something only
    // once the note is known to fit.
    ASSERT_TRUE(g->NoteFits());
    EXPECT_EQ(g->DrawnNote(), t.RotorWarning + L"\n" + t.EccentricityDanger);
    // Scores at 85 and 170 exactly are a warning and a danger.
    ASSERT_TRUE(Pack(b, "85, 170, 0, 0", "0.01, 0.02, 0.03", "25.0, 24.5, 0.5"));
    g->Refresh();
    EXPECT_EQ(g->DrawnNote(), t.RotorWarning + L"\n" + t.StatorDanger);
    // Every score is now below 85, the highest by just one, so the single line for a healthy motor
    // replaces the list.
    ASSERT_TRUE(Pack(b, "84, 84, 1, 84", "0.01, 0.02, 0.03", "25.0, 24.5, 0.5"));
    g->Refresh();
    EXPECT_EQ(g->DrawnNote(), t.MotorOk);
}

TEST_F(McaGraph, OperatingValuesShowDashesWhereTheyMeanNothing) {
    struct Case {
        const char* thd;
        const char* tail;  // synchronous, speed, slip (the line frequency is 50)
        // In order: line frequency, synchronous speed, speed, slip, slip as a percentage of the
        // synchronous speed, and the largest distortion in percent. In the first case 0.5 / 25.0
        // gives 2.00 and 0.035 gives 3.50.
        std::array<std::wstring, 6> values;
    };
    const Case cases[] = {
        {"0.01, 0.035, 0.02",
         "25.0, 24.5, 0.5",
         {L"50.00", L"25.00", L"24.50", L"0.50", L"2.00", L"3.50"}},
        // No slip: neither the slip nor its share.
        {"0.01, 0.035, 0.02",
         "25.0, 25.0, 0.0",
         {L"50.00", L"25.00", L"25.00", L"-", L"-", L"3.50"}},
        // No synchronous speed: the share would be infinite.
        {"0.01, 0.035, 0.02",
         "0.0, 24.5, 2.0",
         {L"50.00", L"0.00", L"24.50", L"2.00", L"-", L"3.50"}},
        // Negative distortions only: the largest of 0 and them is 0.
        {"-0.5, -1.0, -2.0",
         "25.0, 24.5, 0.5",
         {L"50.00", L"25.00", L"24.50", L"0.50", L"2.00", L"-"}},
    };
    McaBuffer b;
    std::unique_ptr<CGraphMca> g;
    for (const Case& c : cases) {
        if (!Pack(b, "1, 1, 1, 1", c.thd, c.tail))
            GTEST_SKIP() << "python3 missing";
        // The graph is created after the first record is packed and then reused, so the later
        // cases also prove that Refresh replaces old values and dashes.
        if (!g)
            g = Show<CGraphMca>(b, {0, 0, 700, 500});
        else
            g->Refresh();
        EXPECT_EQ(g->DrawnInfoValues(), c.values) << c.tail << " / " << c.thd;
    }
    b.SetComplete(false);
    g->SetFramed(false);  // unframed it draws without a reading
    g->Refresh();
    // Without a complete measurement the six texts are empty, not dashes; a dash stands for a
    // value that a finished measurement cannot give.
    EXPECT_EQ(g->DrawnInfoValues(), (std::array<std::wstring, 6>{}));
    EXPECT_TRUE(g->DrawnNote().empty());
}

TEST_F(McaGraph, BarsLightByScoreAndZeroShowsNoBars) {
    McaBuffer b;
    if (!Pack(b, "85, 0, 255, 1", "0.01, 0.02, 0.03", "25.0, 24.5, 0.5"))
        GTEST_SKIP() << "python3 missing";
    auto g = Show<CGraphMca>(b, {0, 0, 700, 500});
    const gfx::Image& image = g->Buffer();
    // 85 of 255 is 6.67 of 20 bars and lights 7; a score of 1 is 0.08 of a bar and still lights
    // one.
    EXPECT_EQ(lit_bars(image, g->Bar(0)), 7);
    EXPECT_EQ(lit_bars(image, g->Bar(1)), 0);
    // lit_bars counts level colours alone and would also return 0 for bars drawn in the shade
    // colour, so pixels are compared as well.
    EXPECT_EQ(image.GetPixel(g->Bar(1).BarRect(0).left, g->Bar(1).BarRect(0).bottom - 1),
              image.GetPixel(g->Bar(1).BarArea().left + 1, g->Bar(1).BarArea().bottom - 1))
        << "no shaded bars under undef";
    EXPECT_EQ(lit_bars(image, g->Bar(2)), 20);
    EXPECT_EQ(lit_bars(image, g->Bar(3)), 1);
}

// At the height the module's panel gives it, each bar keeps a line of its own under its
// caption (for the bars or "undef"), and the six operating-value rows end above the phase
// value fields.
TEST_F(McaGraph, AtItsPreferredHeightBarsKeepALineAndTheValuesEndAboveThePhaseFields) {
    McaBuffer b;
    if (!Pack(b, "0, 0, 0, 0", "0.01, 0.02, 0.03", "25.0, 24.5, 0.5"))
        GTEST_SKIP() << "python3 missing";
    auto g = Show<CGraphMca>(b, {0, 0, 1020, 500});
    // The preferred height is asked of an existing graph, so it is first shown at 500 and then
    // moved to that height.
    g->ShowAt({0, 0, 1020, g->PreferredHeight()}, 0);
    g->Refresh();
    // A filled last row shows that the values were really drawn before their rectangles are
    // judged.
    ASSERT_FALSE(g->DrawnInfoValues()[5].empty());
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(g->Bar(i).BarArea().Height(), DisplayIconBars::LabelHeight()) << i;
        EXPECT_GE(g->Bar(i).BarArea().top, g->Bar(i).LabelRect().bottom) << i;
    }
    EXPECT_GT(g->InfoRowRect(5).Height(), 0);
    EXPECT_LE(g->InfoRowRect(5).bottom, g->PhaseValue(0).OuterRect().top);
    EXPECT_LE(g->Bar(0).OuterRect().bottom, g->Bar(1).OuterRect().top);
}

TEST_F(McaGraph, PhasorAnglesCarryTheRotationMarker) {
    McaBuffer b;
    if (!Pack(b, "1, 1, 1, 1", "0.01, 0.02, 0.03", "25.0, 24.5, 0.5"))
        GTEST_SKIP() << "python3 missing";
    // The marker comes from the record header, not from the packed angles, which stay at 120, 119
    // and 121 throughout.
    b.Header().SetAgainstRotation(true);
    auto g = Show<CGraphMca>(b, {0, 0, 700, 500});
    ASSERT_TRUE(g->DrewPhasors());
    EXPECT_EQ(g->Phasors().AngleText(0), L"120.0°ᴬᴿ");
    EXPECT_EQ(g->Phasors().AngleText(2), L"121.0°ᴬᴿ");
    b.Header().SetAgainstRotation(false);
    g->Refresh();
    EXPECT_EQ(g->Phasors().AngleText(1).find(L"ᴬᴿ"), std::wstring::npos);
}

TEST_F(McaGraph, OnePhaseLeavesTheOtherFieldsMissingInTheUnselectedColour) {
    // The record still holds three currents, so the dashes below come from the one-phase setting
    // and not from absent data.
    McaBuffer b(false);
    if (!Pack(b, "1, 1, 1, 1", "0.01, 0.02, 0.03", "25.0, 24.5, 0.5"))
        GTEST_SKIP() << "python3 missing";
    auto g = Show<CGraphMca>(b, {0, 0, 700, 500});
    EXPECT_EQ(g->PhaseCount(), 1);
    EXPECT_FALSE(g->DrewPhasors());
    EXPECT_NE(g->PhaseColour(0), overlay::graph_not_selected_colour());
    for (int i : {1, 2}) {
        EXPECT_EQ(g->PhaseColour(i), overlay::graph_not_selected_colour());
        EXPECT_EQ(g->PhaseValue(i).Item(3).text, L"-");
    }
    // The first current is 4.0; comparing one character leaves the number of decimals open.
    EXPECT_EQ(g->PhaseValue(0).Item(3).text.substr(0, 1), L"4");
}

TEST_F(McaGraph, LowWindowLeavesTheNoteOut) {
    McaBuffer b;
    if (!Pack(b, "90, 0, 0, 0", "0.01, 0.02, 0.03", "25.0, 24.5, 0.5"))
        GTEST_SKIP() << "python3 missing";
    auto g = Show<CGraphMca>(b, {0, 0, 700, 500});
    ASSERT_TRUE(g->NoteFits());
    const int32_t tallBar = g->Bar(0).OuterRect().Height();
    // The same graph shrinks from 500 to 120 pixels, so the note that fitted before has to give up
    // both its text and its rectangle.
    g->ShowAt({0, 0, 700, 120}, 0);
    g->Refresh();
    EXPECT_FALSE(g->NoteFits());
    EXPECT_TRUE(g->DrawnNote().empty());
    EXPECT_TRUE(g->Note().OuterRect().IsEmpty());
    EXPECT_GT(tallBar, 0);
}

}  // namespace
