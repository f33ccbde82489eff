// The graph base: binding and redraw under the lock, header texts, status messages, the
// header message timer, the key interface, mouse handling, links and the factory.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/signal_group.h"
#include "graph_fixture.h"
#include "graphs/graph_factory.h"
#include "graphs/record_status_message.h"
#include "params/limit_band_mask.h"
#include "platform/ui/message.h"
#include "platform/ui/virtual_keys.h"
#include "support/test_support.h"
#include "system/message_box.h"
#include "texts/status_texts.h"
#include "texts/unit_factors.h"
#include "texts/unit_texts.h"

namespace {

using test::FakeBuffer;
using test::TestGraph;

// Gives the tests their suite name and is the base of the Band and Mouse fixtures below.
class Graph : public test::GraphTest {};

TEST_F(Graph, StatusWordsGiveTheFirstMatchingMessage) {
    struct Case {
        uint32_t status;
        double speed;
        const wchar_t* text;  // empty: cleared, the plot is drawn
    };
    // Several rows set more than one bit to pin down the priority: 0x140000 holds the waiting bit
    // 0x100000 as well, yet the condition text wins. The status 0x80 gives two texts depending on
    // the speed, and 0x800000 stands for a bit without a message.
    const Case cases[] = {
        {0x100000, 0, L"Waiting for control button"},
        {0x140000, 0, L"Condition not met"},
        {0x6, 0, L"ICP error 1"},  // ICP of the first channel wins over an overload
        {0x2, 0, L"overload 2"},   // the second channel of a graph with one: its number
        {0x80, 0, L"No speed"},
        {0x80, 12.5, L"Low speed"},
        {0x8000 | 0x2000, 0, L"Stream error"},
        {0x800000, 0, L""},
    };
    for (const Case& c : cases) {
        // Each case gets its own buffer and graph, so no status or plot count carries over from
        // the case before.
        FakeBuffer b(7, 4);
        *b.GetItemTypeParam().GetChannelPtr(0) = 0;
        b.SetComplete(true);
        b.Header().SetStatus(int32_t(c.status));
        b.Header().Set<double>(r6600::DataRecordHeader::kOffsetSpeed, c.speed);
        auto g = Shown(b);
        const std::wstring expected = c.text;
        EXPECT_EQ(g->DrawnCentreText(), expected) << std::hex << c.status;
        // A message and the plot exclude each other: with a text nothing may be plotted, without
        // one the plot must be drawn.
        EXPECT_EQ(g->plots > 0, expected.empty()) << std::hex << c.status;
    }
}

// The status texts are those of the loaded language, and name the inputs of the cell: the
// graph's message, its legend rows and the speed detection's box take one rule.
TEST_F(Graph, StatusTextsInTheLoadedLanguageNameTheInputs) {
    texts::ErrorSection& e = texts::Error();
    // Copies of the words, because e refers to the shared section. They are put back at the end so
    // that later tests find the usual texts.
    const std::wstring icp = e.Icp, noSpeed = e.NoSpeed;
    e.Icp = L"Chyba ICP";
    e.NoSpeed = L"Žádné otáčky";
    FakeBuffer b(7, 4);
    *b.GetItemTypeParam().GetChannelPtr(0) = 2;
    b.SetComplete(true);
    // A copy of the header: the statuses set on it leave the buffer alone, so the function is
    // checked by itself before the graph is.
    r6600::DataRecordHeader header = b.Header();
    header.SetStatus(0x4);
    // Channel index 2 is shown as input 3, since the text counts from one.
    EXPECT_EQ(record_status_message(header, b.GetItemTypeParam()), L"Chyba ICP 3");
    header.SetStatus(0x80);
    EXPECT_EQ(record_status_message(header, b.GetItemTypeParam()), L"Žádné otáčky");
    // Now the status goes into the buffer's own header, and the graph must arrive at the same text
    // as the direct call.
    b.Header().SetStatus(0x4);
    auto g = Shown(b);
    EXPECT_EQ(g->DrawnCentreText(), L"Chyba ICP 3");
    e.Icp = icp;
    e.NoSpeed = noSpeed;
}

TEST_F(Graph, IncompleteBufferShowsNoDataWithTheUnit) {
    // The buffer is not set complete, and that alone leads to the text for missing data.
    FakeBuffer b(7, 4);
    auto g = Shown(b);
    EXPECT_EQ(g->DrawnCentreText(), L"No Data");
    // An empty unit would let the comparison of the corner text pass without proving that a unit
    // is shown.
    ASSERT_FALSE(g->YUnitText().empty());
    EXPECT_EQ(g->DrawnCornerText(), L"U:" + g->YUnitText());
    EXPECT_EQ(g->DrawnHeaderRight(), L"");  // no right part without data
    EXPECT_EQ(g->plots, 0);
}

TEST_F(Graph, UnitLabelFollowsTheDefinition) {
    struct Case {
        int32_t type;
        bool decibels;
    };
    for (const Case c : {Case{4, false}, Case{22, true}}) {
        FakeBuffer b(7, c.type);
        const r6600::Unit* unit = b.GetItemTypeParam().GetUnitPtr();
        ASSERT_NE(unit, nullptr) << c.type;
        auto g = Shown(b);
        // Type 4 shows the text of its unit, while type 22 shows dB in place of it.
        EXPECT_EQ(g->YUnitText(), c.decibels ? std::wstring(L"dB") : unit_text_copy(unit))
            << c.type;
    }
}

// The base graph keeps no second band window and no settings key of its own, even where a
// derived graph has a band window.
TEST_F(Graph, BaseHasNoAlternativeBandWindowNorOwnSettingsKey) {
    FakeBuffer b(7, 4);
    auto g = Shown(b);
    // Gives the test graph a band window, so a null alternative window below is not simply the
    // lack of any band window.
    g->withBandView = true;
    ASSERT_NE(g->GetBandWindow(), nullptr);
    EXPECT_EQ(g->GetBandWindowAlt(), nullptr);
    EXPECT_FALSE(g->HasOwnSettingsKey());
}

TEST_F(Graph, HeaderTexts) {
    FakeBuffer b(7, 4);
    *b.GetItemTypeParam().GetAveragesPtr() = 0;  // none requested counts as one
    b.SetComplete(true);
    // One average is done and none is requested; counting the request as one gives 1/1 and not
    // 1/0.
    b.Header().Set<int32_t>(r6600::DataRecordHeader::kOffsetAverages, 1);
    auto g = Shown(b);
    EXPECT_EQ(g->AveragesText(), L"1");
    EXPECT_EQ(g->PositionText(), L"1 ");
    EXPECT_EQ(g->ProgressText(), L"1/1");
    // A speed of 0 is written as a dash before the unit.
    EXPECT_EQ(g->SpeedText(), L"-" + SpeedUnitName());  // speed 0
    EXPECT_EQ(g->DrawnHeaderRight(), L"1/1;-" + SpeedUnitName());
    // rfind with position 0 can match at the very start only, so this checks that the text begins
    // with the position and the title.
    EXPECT_EQ(g->DrawnHeaderLeft().rfind(L"1 " + g->Title(), 0), 0u);

    g->SetTitleOverride(L"A ");
    // The graph is shown again with another position, 3, and the override must still stand in
    // place of a number.
    g->ShowAt({0, 0, 400, 200}, 3);
    EXPECT_EQ(g->PositionText(), L"A ");
}

TEST_F(Graph, SetActiveRedrawsOnlyWhenAFlagChanges) {
    FakeBuffer b(7, 4);
    b.SetComplete(true);
    auto g = Shown(b);
    const int before = g->RedrawCount();
    // Both flags are already off in a graph just shown, so nothing changes and nothing may be
    // drawn.
    g->SetActive(false, false);
    EXPECT_EQ(g->RedrawCount(), before);
    // Two flags change in one call, and that costs one redraw, not two.
    g->SetActive(true, true);
    EXPECT_EQ(g->RedrawCount(), before + 1);
}

TEST_F(Graph, SecondHeaderMessageRestartsTheTwoSeconds) {
    FakeBuffer b(7, 4);
    auto g = Shown(b);
    // Time line: first message at 0 ms, second at 1500 ms. The second must last until 3500 ms, so
    // a timer left over from the first, due at 2000 ms, may not remove it.
    g->SetHeaderMessage(L"first.msk");
    harness.Advance(1500);
    g->SetHeaderMessage(L"second.msk");
    harness.Advance(500);  // 2000 ms after the first
    EXPECT_EQ(g->HeaderMessage(), L"second.msk");
    // Brings the clock to 3499 ms, the last moment at which the second message still stands.
    harness.Advance(1499);
    EXPECT_EQ(g->HeaderMessage(), L"second.msk");
    harness.Advance(1);  // 3500 ms
    EXPECT_EQ(g->HeaderMessage(), L"");
}

TEST_F(Graph, MaskFileStatusShowsTheNameOrTheError) {
    test::TempDir dir;
    // A heading line and one row of values make a valid file; the bad one has x;y added as its
    // third line, which the error has to name.
    const std::string valid = "f;lower;upper\n1.0;1;5\n";
    std::ofstream(dir / "a.msk") << valid;
    std::ofstream(dir / "bad.msk") << valid << "x;y\n";
    // Where the backslash is an ordinary character in file names, this makes one file in the
    // folder and no subfolder. The header must still show just the part after the backslash.
    std::ofstream(dir / "old\\b.msk") << valid;  // a name written by the other system
    // Static so that the hook can reach it without capturing anything, and cleared because a
    // static keeps its content if the test is repeated in the same process.
    static std::vector<std::pair<std::wstring, std::wstring>> boxes;
    boxes.clear();
    const MessageBoxHook previous =
        set_message_box([](const std::wstring& text, const std::wstring& caption, int answer) {
            boxes.emplace_back(text, caption);
            // Gives back the answer it was handed, so the test goes on without a user.
            return answer;
        });
    FakeBuffer b(7, 4);
    r6600::SignalGroup group(L"A", std::make_shared<r6600::SignalCharacteristicsAmpl>());
    r6600::LimitBandMask& mask = b.AttachMask();
    mask.signals = &group;
    mask.binStep = 0.5;
    mask.binCount = 8;
    // The order counts: Attach shows the status of the first file, and each SelectNextMaskFile
    // goes on to the next one.
    mask.files = {dir.Wide("a.msk"), dir.Wide("bad.msk"), dir.Wide("old\\b.msk")};

    auto g = std::make_unique<TestGraph>();
    g->Attach(&top, &b);  // shows the status of the first file
    EXPECT_EQ(g->HeaderMessage(), L"a.msk");
    EXPECT_TRUE(boxes.empty());

    // Cleared first so that the empty text after the bad file shows that the error put no name
    // there.
    g->ClearHeaderMessage();
    g->SelectNextMaskFile();  // a malformed line: a message box, no header message
    EXPECT_EQ(g->HeaderMessage(), L"");
    ASSERT_EQ(boxes.size(), 1u);
    // The text of the box names the file with its full path, the caption holds the line number.
    EXPECT_EQ(boxes[0].first, L"Error while reading file (" + dir.Wide("bad.msk") + L")");
    EXPECT_NE(boxes[0].second.find(L" (line 3)"), std::wstring::npos) << boxes[0].second;

    // The failed file does not block the selection: the next call reaches the third file.
    g->SelectNextMaskFile();
    EXPECT_EQ(g->HeaderMessage(), L"b.msk");
    set_message_box(previous);
}

// A band file that cannot be read when the graph is bound: the box waits for the user, the
// engine writing the buffer must not wait with it.
TEST_F(Graph, MaskFileErrorBoxLeavesTheBufferToItsWriter) {
    test::TempDir dir;
    std::ofstream(dir / "bad.msk") << "f;lower;upper\n1.0;1;5\nx;y\n";
    FakeBuffer b(7, 4);
    r6600::SignalGroup group(L"A", std::make_shared<r6600::SignalCharacteristicsAmpl>());
    r6600::LimitBandMask& mask = b.AttachMask();
    mask.signals = &group;
    mask.binStep = 0.5;
    mask.binCount = 8;
    mask.files = {dir.Wide("bad.msk")};
    // While the box is up, a writer thread takes and leaves the buffer's lock, as the
    // engine does for every block. It is waited for long enough for any loaded machine.
    static r6600::DataBuffer* written;
    // The future is kept outside the hook on purpose. The destructor of a future from std::async
    // waits for its task, so a local one would hang in the hook if the caller held the buffer's
    // lock, and the timeout would not help.
    static std::future<void> writer;
    static int boxes;
    static bool writerWentOn;
    // The statics are set anew for each run of the test, and before the hook that uses them is
    // installed.
    written = &b;
    boxes = 0;
    writerWentOn = false;
    const MessageBoxHook previous =
        set_message_box([](const std::wstring&, const std::wstring&, int answer) {
            ++boxes;
            writer = std::async(std::launch::async, [] {
                written->LockForUpdate();
                written->Unlock();
            });
            // The hook runs while the box is up, inside Attach. A wait with a time limit turns a
            // held lock into a failed check instead of a test that never ends.
            writerWentOn = writer.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
            return answer;
        });
    auto g = std::make_unique<TestGraph>();
    g->Attach(&top, &b);
    set_message_box(previous);
    // The future is empty if no box was shown, and get must not be called on an empty one.
    if (writer.valid())
        writer.get();  // ends once the lock is free, with or without the fault
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(writerWentOn) << "the box was shown under the buffer's lock";
    EXPECT_EQ(g->HeaderMessage(), L"");
}

TEST_F(Graph, FitXWindowMakesTheWindowValid) {
    FakeBuffer b(7, 4);
    auto g = Shown(b);
    r6600::SampleWindow& w = b.GetView();
    // The cases in turn: a window wider than the range is cut to 0..99; one reaching 10 past the
    // end keeps its 20 samples and moves to 80..99; one starting 5 too early moves to 0..19, and
    // its cursor goes from -3 to 0; the last window is fine and only its cursor is limited, to the
    // end of the range at 99 and not to the end of the window at 20.
    struct Case {
        int first, last, cursor;
        int wantFirst, wantLast, wantCursor;
    };
    // Valid range 0..99 in every case.
    for (const Case c : {Case{-10, 120, 50, 0, 99, 50}, Case{90, 109, 95, 80, 99, 95},
                         Case{-5, 14, -3, 0, 19, 0}, Case{10, 20, 150, 10, 20, 99}}) {
        w.lowest = 0;
        w.highest = 99;
        w.first = c.first;
        w.last = c.last;
        w.cursor = c.cursor;
        g->FitXWindow();
        EXPECT_EQ(w.first, c.wantFirst);
        EXPECT_EQ(w.last, c.wantLast);
        EXPECT_EQ(w.cursor, c.wantCursor);
    }
}

TEST_F(Graph, SetXWindowByValuesNeedsAPositiveStepAndFiniteValues) {
    FakeBuffer b(7, 4);
    auto g = Shown(b);
    r6600::SampleWindow& w = b.GetView();
    w.lowest = 0;
    w.highest = 99;
    w.first = 0;
    w.last = 99;
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // A step that is zero, negative, infinite or not a number cannot turn a value into an index,
    // so the window must stay at 0..99.
    for (double step : {0.0, -1.0, inf, nan}) {
        w.step = step;
        g->SetXWindowByValues(10, 20);
        EXPECT_EQ(w.first, 0) << step;
        EXPECT_EQ(w.last, 99) << step;
    }
    // A value without a sample index changes nothing (a NaN must never reach the integer
    // conversion).
    w.step = 0.5;
    for (const auto& [from, to] : {std::pair{nan, 20.0}, std::pair{10.0, nan},
                                   std::pair{-inf, 20.0}, std::pair{10.0, inf}}) {
        g->SetXWindowByValues(from, to);
        EXPECT_EQ(w.first, 0) << from << " " << to;
        EXPECT_EQ(w.last, 99) << from << " " << to;
    }
    // Index = value / step: 10 / 0.5 = 20 and 20 / 0.5 = 40.
    g->SetXWindowByValues(10, 20);
    EXPECT_EQ(w.first, 20);
    EXPECT_EQ(w.last, 40);
}

// --- Keys --------------------------------------------------------------------------------------

TEST_F(Graph, StepsAndZooms) {
    FakeBuffer b(7, 4);
    b.SetComplete(true);
    auto g = Shown(b, {0, 0, 506, 200});  // the plot is 500 pixels wide
    r6600::SampleWindow& w = b.GetView();
    // Sets a valid range of 0..count - 1 and puts the cursor on the first sample, so a case that
    // needs the cursor elsewhere has to set it after this call.
    const auto window = [&](int first, int last, int count) {
        w.lowest = 0;
        w.highest = count - 1;
        w.count = count;
        w.first = first;
        w.last = last;
        w.cursor = first;
    };
    window(0, 2000, 5000);
    g->withCursorArea = true;
    ASSERT_EQ(g->area.plotRect.right - g->area.plotRect.left, 500);
    // About 2000 samples on 500 pixels are 4 samples per pixel, which is the basic step. It holds
    // up to repeat level 4 and is doubled from level 5 on.
    EXPECT_EQ(g->ComputeStep(0), 4);
    EXPECT_EQ(g->ComputeStep(4), 4);
    EXPECT_EQ(g->ComputeStep(5), 8);
    // Without a cursor area the step is a single sample, at level 12 as well as at level 0.
    g->withCursorArea = false;
    EXPECT_EQ(g->ComputeStep(0), 1);
    EXPECT_EQ(g->ComputeStep(12), 1);

    // 20 samples become (19 + 2) / 2 = 10. The next zoom would give 5, so the minimum width of 8
    // applies.
    window(0, 19, 100);
    w.cursor = 10;
    g->ZoomInX();
    EXPECT_EQ(w.last - w.first + 1, 10);
    g->ZoomInX();
    EXPECT_EQ(w.last - w.first + 1, 8);  // (9 + 2) / 2 is below the minimum

    // Each zoom out doubles the width: 10, 20, 40, 80. The next would be 160 and is held to the
    // 100 samples there are; the fifth call finds the full range and must leave it so.
    window(40, 49, 100);
    w.cursor = 45;
    for (int i = 0; i < 5; ++i) {
        g->ZoomOutX();
        EXPECT_LE(w.last - w.first + 1, 100);
        EXPECT_GE(w.first, 0);
        EXPECT_LE(w.last, 99);
    }
    EXPECT_EQ(w.first, 0);
    EXPECT_EQ(w.last, 99);

    // A cursor outside the window is first brought to the window's middle, and the zoom
    // then centres on it there.
    window(20, 39, 100);
    w.cursor = 80;
    g->ZoomInX();
    EXPECT_EQ(w.cursor, 29);  // 20 + 19 / 2
    // Half of the new width lies before the cursor: 29 - 10 / 2 = 24, and ten samples from there
    // end at 33.
    EXPECT_EQ(w.first, 24);   // width (19 + 2) / 2 = 10
    EXPECT_EQ(w.last, 33);
    window(20, 39, 100);
    // This time the cursor lies before the window; the middle is again 29, and the doubled window
    // starts at 29 - 40 / 2 = 9.
    w.cursor = 5;
    g->ZoomOutX();
    EXPECT_EQ(w.cursor, 29);
    EXPECT_EQ(w.first, 9);  // width 19 x 2 + 2 = 40
    EXPECT_EQ(w.last, 48);
}

TEST_F(Graph, CursorMovesOneIndexWithoutACursorArea) {
    FakeBuffer b(7, 4);
    b.SetComplete(true);
    auto g = Shown(b);
    r6600::SampleWindow& w = b.GetView();
    w.lowest = w.first = 0;
    w.highest = w.last = 99;
    w.cursor = 50;
    int told = 0;
    g->AddCursorListener([&](CGraph&) { ++told; });
    g->cursorMoves = true;
    // The argument is the repeat level. Even at 9 the cursor moves by one index, as there is no
    // cursor area to derive a larger step from.
    EXPECT_TRUE(g->DoMoveCursorRight(9));
    EXPECT_EQ(w.cursor, 51);
    EXPECT_TRUE(g->DoMoveCursorLeft(0));
    EXPECT_TRUE(g->DoMoveCursorLeft(0));
    EXPECT_EQ(w.cursor, 49);
    // One right and two left moves, each reported once to the listener.
    EXPECT_EQ(told, 3);
    g->cursorMoves = false;
    // A graph that cannot move its cursor refuses the step and leaves the index alone.
    EXPECT_FALSE(g->DoMoveCursorLeft(0));
    EXPECT_EQ(w.cursor, 49);
}

// A band-view graph: 1 ms per sample, time view of samples 0..99, channel 1's window
// rectangular-transient from 10 ms for 20 ms.
class Band : public Graph {
  protected:
    void SetUp() override {
        Graph::SetUp();
        r6600::DataCellTypeParam& p = b.GetItemTypeParam();
        // The lines below write through the window pointers, so SetUp has to stop here if the type
        // has no window.
        ASSERT_NE(p.GetWindowTypePtr(), nullptr);
        *p.GetWindowTypePtr() = r6600::WindowTransient;
        *p.GetWindowShiftPtr() = 10;
        *p.GetWindowLengthPtr() = 20;
        b.Header().SetDataLength(p.GetDataLength());  // no reset by a length change
        b.SetComplete(true);
        g = Shown(b);
        g->withBandView = true;
        // The band view has a sample window of its own, apart from the buffer's view window.
        g->band.lowest = g->band.first = 0;
        g->band.highest = g->band.last = 99;
    }
    // The length is in milliseconds; at 1 ms per sample it is also the number of samples.
    float Length() { return *b.GetTypeParam().GetWindowLengthPtr(); }

    // Declared before g so that the graph is destroyed first and its buffer outlives it.
    FakeBuffer b{7, 4};
    std::unique_ptr<TestGraph> g;
};

TEST_F(Band, QueriesNeedCompleteDataTimeViewActualSetAndAPeriod) {
    // The argument chooses the channel: 0 is the first, 1 the second, 2 both together.
    EXPECT_TRUE(g->CanShortenBand(0));
    EXPECT_TRUE(g->CanLengthenBand(0));
    EXPECT_FALSE(g->CanShortenBand(1));  // no second window
    EXPECT_FALSE(g->CanShortenBand(2));  // both windows must exist
    // A step that the query refuses must also be refused by the action, with the length left at
    // 20.
    EXPECT_FALSE(g->DoShortenBand(0, 2));
    EXPECT_EQ(Length(), 20.0f);

    // The trend mode is shared state: while it is on, the keys are off. It is set back so that the
    // checks below each fail for their own reason.
    trend_state().trendMode = 1;
    EXPECT_FALSE(g->CanShiftBand(0));
    trend_state().trendMode = 0;

    b.SetComplete(false);
    EXPECT_FALSE(g->CanShiftBand(0));
    b.SetComplete(true);

    // Without the time view there is no window to adjust on screen, though the parameters still
    // hold one.
    g->withBandView = false;
    EXPECT_FALSE(g->CanChangeBandLength(0));
    g->withBandView = true;

    g->samplePeriod = 0;  // an index cannot be computed: the keys stay off
    EXPECT_FALSE(g->CanShiftBand(0));
    EXPECT_FALSE(g->CanChangeBandLength(2));
    EXPECT_FALSE(g->DoShortenBand(0, 0));
    EXPECT_EQ(Length(), 20.0f);
}

// The keys of both channels need both windows; then one that can take the step is enough.
TEST_F(Band, BothChannelsNeedBothWindows) {
    r6600::DataCellTypeParam& p = b.GetItemTypeParam();
    ASSERT_NE(p.GetSettings<r6600::SpectrumSettings>(), nullptr);
    // The second channel's window parameters are asked for after this switch, and the check that
    // follows guards the writes through them.
    p.GetSettings<r6600::SpectrumSettings>()->fullSpectrum = true;
    ASSERT_NE(p.GetSecondWindowTypePtr(), nullptr);
    *p.GetSecondWindowTypePtr() = r6600::WindowExponential;
    *p.GetSecondWindowShiftPtr() = 0;
    *p.GetSecondWindowLengthPtr() = 1;  // one sample: cannot be shortened
    EXPECT_FALSE(g->CanShortenBand(1));
    // The second window is at its minimum, but the first still has 20 samples to give, and that is
    // enough for both together.
    EXPECT_TRUE(g->CanShortenBand(2));
    *p.GetSecondWindowTypePtr() = r6600::WindowHann;  // no window to adjust
    // Now the second window is missing altogether, so the key for both is off even though the
    // first channel alone can still be shortened.
    EXPECT_FALSE(g->CanShortenBand(2));
    EXPECT_TRUE(g->CanShortenBand(0));
}

TEST_F(Band, LengthStopsAtOneSampleAndAtTheLastSample) {
    // The work is done by the call in the condition; the body is empty. The count of 30 merely
    // bounds the loop, as one sample at a time takes 19 steps from 20 down to 1.
    for (int i = 0; i < 30 && g->DoShortenBand(0, 0); ++i) {
    }
    EXPECT_EQ(Length(), 1.0f);
    EXPECT_FALSE(g->CanShortenBand(0));
    for (int i = 0; i < 200 && g->DoLengthenBand(0, 0); ++i) {
    }
    // The limit is 99, the index of the last sample of the band view; the shift of 10 ms from
    // SetUp is not taken off it.
    EXPECT_EQ(Length(), 99.0f);
    EXPECT_FALSE(g->CanLengthenBand(0));
}

TEST_F(Graph, SettingsDialogChangesNothingUnlessConfirmed) {
    FakeBuffer b(7, 4);
    b.SetComplete(true);
    auto g = Shown(b);
    r6600::SampleWindow& w = b.GetView();
    w.lowest = w.first = 0;
    w.highest = w.last = 99;
    w.cursor = 40;
    w.span = 3;
    // Without a registered runner there is no dialog, so opening it reports false.
    EXPECT_FALSE(g->HasSettingsDialog());
    EXPECT_FALSE(g->OpenSettingsDialog());

    GraphSettingsInput seen;
    // Fills in results and then returns false, to show that a cancelled dialog's values are
    // dropped even when they are there.
    set_graph_settings_runner([&](const GraphSettingsInput& in, GraphSettingsResult& out) {
        seen = in;
        out.cursorMoved = true;
        out.cursorIndex = 7;
        out.cursorStep = 9;
        return false;  // cancelled
    });
    EXPECT_TRUE(g->HasSettingsDialog());
    EXPECT_FALSE(g->OpenSettingsDialog());
    // The dialog starts from the buffer's state: the step it is given is the span of the view
    // window.
    EXPECT_EQ(seen.cursorIndex, 40);
    EXPECT_EQ(seen.cursorStep, 3);
    EXPECT_EQ(w.cursor, 40);
    EXPECT_EQ(w.span, 3);

    // Replaces the runner that refers to the local variable seen. The same results now count,
    // because true is returned.
    set_graph_settings_runner([](const GraphSettingsInput&, GraphSettingsResult& out) {
        out.cursorMoved = true;
        out.cursorIndex = 7;
        out.cursorStep = 9;
        out.settings.statisticsTable = 1;
        return true;
    });
    EXPECT_TRUE(g->OpenSettingsDialog());
    EXPECT_EQ(w.cursor, 7);
    EXPECT_EQ(w.span, 9);
    // Settings other than the cursor end up in the data cell of the buffer.
    EXPECT_EQ(b.GetDataCell().graphSettings.statisticsTable, 1);
}

TEST_F(Graph, HeldSoftKeyRepeatsEveryFourthAutoRepeatWithRisingLevel) {
    FakeBuffer b(7, 4);
    b.SetComplete(true);
    auto g = Shown(b);
    r6600::SampleWindow& w = b.GetView();
    w.lowest = 0;
    w.highest = 9999;
    // Starts in the middle of a wide range, so the growing steps to the left cannot run into the
    // limit.
    w.first = 5000;
    w.last = 5100;
    g->moveX = true;
    const uint32_t code = SoftKeyManager::KeyCode(0);
    Ftion& moveLeft = g->KeyAction(6);
    soft_key_manager().SetKeyText(0, L"x", true, nullptr, &moveLeft);
    constexpr uint32_t kHeld = 1u << 30;
    // The first press acts at level 0. Of the 12 auto-repeats below, numbers 4, 8 and 12 act, at
    // levels 1, 2 and 3.
    soft_key_manager().Dispatch(code, 0);
    for (int i = 0; i < 12; ++i)
        soft_key_manager().Dispatch(code, kHeld);
    EXPECT_EQ(g->repeats, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(g->KeyAction(24).repeat, 0);
    EXPECT_EQ(g->KeyAction(25).repeat, 0);
}

// --- Mouse and links -------------------------------------------------------------------------

class Mouse : public Graph {
  protected:
    void SetUp() override {
        Graph::SetUp();
        // The graph sits on a plain window here and not on a graph page, so its messages are
        // posted but no page answers them.
        ASSERT_TRUE(
            page.Create(L"Wnd", L"", ui::WS_CHILD | ui::WS_VISIBLE, {0, 0, 400, 400}, &top, 1));
        b.SetComplete(true);
        g = std::make_unique<TestGraph>();
        g->Attach(&page, &b);
        // The 4 is the position that the selection message has to carry in the tests below.
        g->ShowAt({0, 0, 400, 200}, 4);
        auto v = std::make_unique<test::RecordingView>();
        // Taken before the view is moved into the graph, which owns it from then on; the pointer
        // is good as long as g lives.
        view = v.get();
        view->AddWindow(&g->area);
        g->SetView(std::move(v));
        g->Refresh();
        // The main window receives the request to refresh the keys after a pan.
        set_main_window(&top);
        harness.Loop().SetPostObserver([this](const ui::Message& m) { posted.push_back(m); });
    }
    void TearDown() override {
        // The observer refers to this fixture, so it is taken off before the fixture goes away.
        harness.Loop().SetPostObserver({});
        Graph::TearDown();
    }
    // All three values have to match one message; the search covers what was recorded since the
    // list was last emptied.
    bool Posted(uint32_t id, uintptr_t w, intptr_t l) const {
        for (const ui::Message& m : posted)
            if (m.id == id && m.wparam == w && m.lparam == l)
                return true;
        return false;
    }

    ui::Window page;
    FakeBuffer b{7, 4};
    std::unique_ptr<TestGraph> g;
    test::RecordingView* view = nullptr;
    std::vector<ui::Message> posted;
};

TEST_F(Mouse, FirstTapSelectsSecondTapMovesTheCursor) {
    const gfx::Point p = g->ClientToScreen(gfx::Point{100, 100});
    harness.Tap(p);
    // A tap on an unselected graph asks for the selection and must not reach the view as a click.
    EXPECT_TRUE(Posted(kGraphSelectMessage, 0, 4));
    EXPECT_TRUE(view->clicks.empty());
    // The test does what a page would do on the selection message.
    g->SetActive(true, true);
    harness.Advance(1000);  // not a double tap
    harness.Tap(p);
    ASSERT_EQ(view->clicks.size(), 1u);
    EXPECT_EQ(view->clicks[0], (gfx::Point{100, 100}));
}

TEST_F(Mouse, DragsAndWheel) {
    g->SetActive(true, true);
    const gfx::Point at = g->ClientToScreen(gfx::Point{100, 100});
    // A move without the button does nothing.
    harness.PointerMove(at);
    EXPECT_EQ(g->area.drags, 0);
    EXPECT_TRUE(view->clicks.empty());

    // Cannot move, can move its cursor: the drag moves the cursor.
    g->cursorMoves = true;
    harness.Drag(at, g->ClientToScreen(gfx::Point{150, 100}), 3);
    // Drags of both kinds are checked with lower bounds, because a move may be dropped when
    // another is already queued.
    EXPECT_GE(view->clicks.size(), 2u);
    EXPECT_EQ(g->area.drags, 0);

    // Can move: the drag pans and asks the main window to refresh its keys.
    g->moveX = true;
    posted.clear();
    harness.Drag(at, g->ClientToScreen(gfx::Point{150, 100}), 3);
    EXPECT_GT(g->area.drags, 0);
    EXPECT_TRUE(Posted(kScreenKeyRefreshMessage, 2, 0));

    g->zoomX = true;
    // One notch back narrows by 5/6 and one forward widens by 6/5, so a notch each way cancels
    // out.
    harness.Wheel(at, -1);
    harness.Wheel(at, 1);
    EXPECT_EQ(g->area.factors, (std::vector<double>{5.0 / 6.0, 1.2}));
}

TEST_F(Mouse, MoveWithAnotherMoveQueuedIsDropped) {
    g->SetActive(true, true);
    g->moveX = true;
    // Empties the queue first, so the invalidation below is what is left waiting when the move
    // arrives.
    harness.RunUntilIdle();
    g->SetPress(100, 100);
    g->Invalidate(false);  // an update is pending
    // The position is packed with y in the upper and x in the lower 16 bits: here x = 120 and y =
    // 100.
    ui::Message m =
        ui::Message::Make(g->Handle(), ui::WM_MOUSEMOVE, ui::MK_LBUTTON, (100 << 16) | 120);
    // Sent, not posted: the handler runs at once, while the update is still waiting, and has to
    // drop the move.
    g->SendMessage(m.id, m.wparam, m.lparam);
    EXPECT_EQ(g->area.drags, 0);
    harness.RunUntilIdle();
    // The second reason to drop a move: a newer one, at x = 130, is in the queue while the older
    // is sent directly.
    g->PostMessage(ui::WM_MOUSEMOVE, ui::MK_LBUTTON, (100 << 16) | 130);
    g->SendMessage(m.id, m.wparam, m.lparam);
    EXPECT_EQ(g->area.drags, 0);
    harness.RunUntilIdle();  // the queued one is handled
    // One drag in all, from the queued move; neither of the sent ones counted.
    EXPECT_EQ(g->area.drags, 1);
}

TEST_F(Graph, LinksFollowTheTypeClass) {
    struct Case {
        int a, b;
        bool canLink;
        bool linked;
    };
    for (const Case c :
         {Case{4, 11, true, true}, Case{4, 2, true, false}, Case{34, 34, false, false},
          Case{4, 4, true, true}, Case{1, 6, true, false}}) {
        // The buffers are declared before the graphs attached to them, so they are destroyed after
        // them.
        FakeBuffer ba(1, c.a);
        FakeBuffer bb(2, c.b);
        TestGraph ga;
        TestGraph gb;
        ga.Attach(&top, &ba);
        gb.Attach(&top, &bb);
        // Set on the graph that takes the link; the other keeps its default. Types 4 and 2 or 1
        // and 6 stay unlinked even with this on.
        ga.linkable = c.canLink;
        ga.AddLink(gb);
        EXPECT_EQ(ga.LinkedGraphs().size(), c.linked ? 1u : 0u) << c.a << " " << c.b;
        ga.ClearLinks();
        EXPECT_TRUE(ga.LinkedGraphs().empty());
    }
}

TEST_F(Graph, LinkedGraphsOfDifferentStepsKeepCorrespondingValues) {
    FakeBuffer ba(1, 4);
    FakeBuffer bb(2, 4);
    ba.SetComplete(true);
    bb.SetComplete(true);
    auto ga = Shown(ba);
    auto gb = Shown(bb);
    r6600::SampleWindow& a = ba.GetView();
    r6600::SampleWindow& c = bb.GetView();
    // The steps differ by a factor of two, so index i here corresponds to index i / 2 in the other
    // buffer, and both cover nearly the same range of values.
    a.lowest = 0, a.highest = 999, a.count = 1000, a.step = 1.0, a.first = 0, a.last = 999,
    a.cursor = 400, a.span = 4;
    c.lowest = 0, c.highest = 499, c.count = 500, c.step = 2.0, c.first = 0, c.last = 499,
    c.cursor = 0, c.span = 1;
    ga->zoomX = true;
    ga->AddLink(*gb);

    // With the alignment off the zoom succeeds but stays with the graph itself, link or no link.
    instrument_globals().alignGraphs = false;
    EXPECT_TRUE(ga->DoZoomInX());
    EXPECT_EQ(c.first, 0);
    EXPECT_EQ(c.last, 499);

    instrument_globals().alignGraphs = true;
    EXPECT_TRUE(ga->DoZoomInX());
    // Compared as values, not indices. The tolerance is one step of the coarser graph, since its
    // index has to be rounded.
    EXPECT_NEAR(c.first * 2.0, a.first, 2.0);
    EXPECT_NEAR(c.last * 2.0, a.last, 2.0);
    // The cursor 400 x 1.0 / 2.0 gives 200, and the span of 4 becomes 2 in the same way.
    EXPECT_EQ(c.cursor, 200);
    EXPECT_EQ(c.span, 2);
    EXPECT_GT(gb->RedrawCount(), 0);
}

TEST(GraphFactory, ClassesOfTheCodes) {
    struct Case {
        int type, inner;
        bool views;
        GraphClass kind;
    };
    // Type 35 takes the class of its inner type, and itself as the inner type gives none. The
    // views flag changes type 4 but not type 5.
    const Case cases[] = {
        {4, 0, false, GraphClass::Spectrum},       {4, 0, true, GraphClass::SpectrumViews},
        {5, 0, true, GraphClass::Spectrum},        {7, 0, false, GraphClass::Time},
        {47, 0, false, GraphClass::Time},          {52, 0, false, GraphClass::Tevra},
        {35, 2, false, GraphClass::Time},          {35, 4, true, GraphClass::SpectrumViews},
        {35, 8, false, GraphClass::None},          {35, 35, false, GraphClass::None},
        {0, 0, false, GraphClass::None},           {8, 0, false, GraphClass::None},
        {30, 0, false, GraphClass::None},          {31, 0, false, GraphClass::None},
        {36, 0, false, GraphClass::None},          {53, 0, false, GraphClass::None},
        {1, 0, false, GraphClass::StaticWideband}, {11, 0, false, GraphClass::Fresp},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(graph_class_for(c.type, c.inner, c.views), c.kind) << c.type << "/" << c.inner;
        if (c.kind == GraphClass::None) {
            // A code without a class must give a null pointer, so a caller has to check the result
            // before using it.
            EXPECT_EQ(CreateGraph(c.type, c.inner, c.views), nullptr);
        }
    }
}

}  // namespace
