// The balancing cross-check against a fake outside program: finding its boxes in both
// layouts, typing inputs, reading and comparing results, the counters, the worst cases and
// the statistics file (read back by python).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "balancing/balancer_cross_check.h"
#include "core/log_sink.h"
#include "support/test_support.h"
#include "system/app_paths.h"

namespace {

namespace fs = std::filesystem;
using Handle = CrossCheckPeer::Handle;

// A window tree standing for the outside program's windows.
class FakePeer : public CrossCheckPeer {
  public:
    struct Window {
        std::wstring text;
        std::wstring className;
        bool visible = true;
        gfx::Rect rect;
        std::vector<Handle> children;
    };

    Handle Add(Handle parent, std::wstring text, std::wstring className, bool visible = true,
               gfx::Rect rect = {}) {
        const Handle h = windows_.size() + 1;
        windows_[h] = Window{std::move(text), std::move(className), visible, rect, {}};
        if (parent == 0)
            topLevel_.push_back(h);
        else
            windows_[parent].children.push_back(h);
        return h;
    }
    // Adds n text boxes; the box numbers (positions) become their texts.
    std::vector<Handle> AddBoxes(Handle parent, int n, bool visible = true) {
        std::vector<Handle> boxes;
        for (int i = 0; i < n; ++i)
            boxes.push_back(Add(parent, L"", L"ThunderRT6TextBox", visible));
        return boxes;
    }
    Window& At(Handle h) { return windows_.at(h); }

    Handle FindTopLevel(std::wstring_view title) override {
        for (Handle h : topLevel_) {
            if (windows_[h].text == title)
                return h;
        }
        return 0;
    }
    Handle FindDescendantByText(Handle window, std::wstring_view text) override {
        for (Handle child : windows_[window].children) {
            if (windows_[child].text == text)
                return child;
            if (const Handle found = FindDescendantByText(child, text))
                return found;
        }
        return 0;
    }
    bool HasChildren(Handle window) override { return !windows_[window].children.empty(); }
    std::vector<Handle> ChildrenOfClass(Handle window, std::wstring_view className) override {
        std::vector<Handle> out;
        for (Handle child : windows_[window].children) {
            if (windows_[child].className == className)
                out.push_back(child);
        }
        return out;
    }
    bool IsVisible(Handle window) override { return windows_[window].visible; }
    gfx::Rect ScreenRect(Handle window) override { return windows_[window].rect; }
    void SetText(Handle window, std::wstring_view text) override {
        typed.emplace_back(window, std::wstring(text));
        windows_[window].text = text;
    }
    std::wstring GetText(Handle window) override {
        ++reads;
        return windows_[window].text.substr(0, kMaxTextUnits);
    }

    std::vector<std::pair<Handle, std::wstring>> typed;
    int reads = 0;

  private:
    std::map<Handle, Window> windows_;
    std::vector<Handle> topLevel_;
};

// A tabbed window of one plane and two points: the weight and residual boxes stand in the
// first tab, whose visible boxes complete the inputs.
struct TabbedProgram {
    FakePeer peer;
    std::vector<Handle> first;   // boxes of the first tab (70)
    std::vector<Handle> second;  // boxes of the second tab (3, two visible)

    TabbedProgram() {
        const Handle top = peer.Add(0, L"Morvane", L"ThunderRT6FormDC");
        const Handle page = peer.Add(top, L"N-Ebenen Auswuchten", L"ThunderRT6Frame");
        const Handle tab1 = peer.Add(page, L"", L"SSTabCtlWndClass");
        peer.Add(page, L"", L"SSTabCtlWndClass", false);  // a hidden tab control
        const Handle tab2 = peer.Add(page, L"", L"SSTabCtlWndClass");
        first = peer.AddBoxes(tab1, 70, false);
        for (int i : {69, 68, 50, 40, 37, 36, 5, 3})
            peer.At(first[size_t(i)]).visible = true;
        second = peer.AddBoxes(tab2, 3);
        peer.At(second[1]).visible = false;
    }
};

class BalancerCrossCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/vantri"));
        previousSink_ = utils::set_log_sink(&BalancerCrossCheckTest::Catch);
        logged().clear();
    }
    void TearDown() override { utils::set_log_sink(previousSink_); }
    static std::vector<std::wstring>& logged() {
        static std::vector<std::wstring> lines;
        return lines;
    }
    static void Catch(int, const std::wstring& line) { logged().push_back(line); }

    test::TempDir dir_;
    utils::LogSink previousSink_ = nullptr;
};

TEST_F(BalancerCrossCheckTest, WithoutTheOutsideWindowNothingHappens) {
    FakePeer peer;
    const Handle other = peer.Add(0, L"Morvane 2", L"ThunderRT6FormDC");
    peer.AddBoxes(other, 80);
    BalancerCrossCheck check(2, 1, peer);
    check.SetNextInput(L"1");
    check.Run({{1, 0}}, {1, 1});
    EXPECT_TRUE(peer.typed.empty());
    EXPECT_EQ(peer.reads, 0);
    EXPECT_EQ(check.Tested(), 0);
    EXPECT_FALSE(fs::exists(dir_ / "work/data/morvane"));

    // The program's own peer: no outside program at all.
    BalancerCrossCheck production(2, 1);
    production.SetNextInput(L"1");
    production.Run({{1, 0}}, {1, 1});
    EXPECT_TRUE(production.InputBoxes().empty());
    EXPECT_EQ(production.Tested(), 0);
}

TEST_F(BalancerCrossCheckTest, TabbedLayoutPicksInputsWeightsAndResiduals) {
    TabbedProgram program;
    BalancerCrossCheck check(2, 1, program.peer);
    const auto& f = program.first;
    const auto& s = program.second;
    // From the last tab to the first, each from its last box: the visible ones.
    EXPECT_EQ(check.InputBoxes(), (std::vector<Handle>{s[2], s[0], f[69], f[68], f[50], f[40],
                                                       f[37], f[36], f[5], f[3]}));
    // Taken when the fourth input was found, in the first tab: L - 33, L - 34; L - 65, L - 67.
    EXPECT_EQ(check.WeightBoxes(), (std::vector<Handle>{f[37], f[36]}));
    EXPECT_EQ(check.ResidualBoxes(), (std::vector<Handle>{f[5], f[3]}));

    check.SetNextInput(L"10.5");
    check.SetNextInput(L"90");
    EXPECT_EQ(program.peer.typed,
              (std::vector<std::pair<Handle, std::wstring>>{{s[2], L"10.5"}, {s[0], L"90"}}));
}

TEST_F(BalancerCrossCheckTest, FrameLayoutSortsByPositionAndTurnsEachTrialBlock) {
    FakePeer peer;
    const Handle top = peer.Add(0, L"Morvane", L"ThunderRT6FormDC");
    const Handle group = peer.Add(top, L"", L"ThunderRT6Frame");
    const Handle page = peer.Add(group, L"Auswuchten", L"ThunderRT6Frame");
    peer.Add(page, L"", L"ThunderRT6Frame", false);  // hidden: not counted
    const Handle inputs = peer.Add(page, L"", L"ThunderRT6Frame");
    const Handle residuals = peer.Add(page, L"", L"ThunderRT6Frame");
    const Handle weights = peer.Add(page, L"", L"ThunderRT6Frame");
    // 2 points, 2 planes: 4 readings, then two blocks of weight + 4 readings. Window order is
    // the reverse of the screen order (rows of 4, left to right).
    std::vector<Handle> byPosition(16);
    for (int i = 15; i >= 0; --i)
        byPosition[size_t(i)] =
            peer.Add(inputs, L"", L"ThunderRT6TextBox", true,
                     gfx::Rect(10 + 50 * (i % 4), 10 + 30 * (i / 4), 40 + 50 * (i % 4), 30 + 30 * (i / 4)));
    peer.AddBoxes(inputs, 2, false);
    const std::vector<Handle> residual = peer.AddBoxes(residuals, 4);
    const std::vector<Handle> weight = peer.AddBoxes(weights, 4);

    BalancerCrossCheck check(2, 2, peer);
    const auto& b = byPosition;
    EXPECT_EQ(check.InputBoxes(),
              (std::vector<Handle>{b[0], b[1], b[2], b[3], b[6], b[7], b[8], b[9], b[4], b[5],
                                   b[12], b[13], b[14], b[15], b[10], b[11]}));
    EXPECT_EQ(check.WeightBoxes(), weight);
    EXPECT_EQ(check.ResidualBoxes(), (std::vector<Handle>{residual[0], residual[2]}));

    // A job the frame layout does not offer finds nothing.
    BalancerCrossCheck other(3, 2, peer);
    EXPECT_TRUE(other.InputBoxes().empty());
    EXPECT_TRUE(other.WeightBoxes().empty());
}

// One plane, two points in the tabbed program: the outside results typed into its boxes.
struct Outcome {
    std::wstring mass, angle, residual1, residual2;
};

void show(TabbedProgram& program, const Outcome& o) {
    program.peer.At(program.first[37]).text = o.mass;
    program.peer.At(program.first[36]).text = o.angle;
    program.peer.At(program.first[5]).text = o.residual1;
    program.peer.At(program.first[3]).text = o.residual2;
}

TEST_F(BalancerCrossCheckTest, ComparisonsAndCounters) {
    using C = BalancerCrossCheck;
    struct Case {
        const char* name;
        Outcome outside;
        CrossCheckWeight own;
        std::vector<double> ownResiduals;
        bool counted;
        double residualError;
        std::vector<C::Counter> raised;
    };
    const Case cases[] = {
        {"comma", {L"12,5", L"90", L"1", L"0.5"}, {12.5, 90}, {1, 0.5}, true, 0, {C::kResidualNotAbove0}},
        {"point", {L"12.5xyz", L" +90", L"1", L"0.5"}, {12.5, 90}, {0.5, 1}, true, 0, {C::kResidualNotAbove0}},
        {"20 percent", {L"10", L"0", L"1.0", L"0.2"}, {12, 0}, {1.2, 0.1}, true, 20,
         {C::kError1Above1, C::kError1Above5, C::kError1Above10, C::kError2Above1, C::kError2Above5,
          C::kError2Above10, C::kResidualAbove0, C::kResidualAbove5, C::kResidualAbove10}},
        {"minus 30 percent", {L"10", L"0", L"1", L"0"}, {10.2, 0}, {0.7, 0}, true, -30,
         {C::kError1Above1, C::kError2Above1, C::kResidualNotAbove0, C::kResidualNotAboveMinus5,
          C::kResidualNotAboveMinus10, C::kResidualNotAboveMinus25}},
        {"no number", {L"abc", L"0", L"1", L"1"}, {1, 0}, {1, 1}, false, 0, {}},
        {"zero weight", {L"0", L"45", L"1", L"1"}, {1, 0}, {1, 1}, false, 0, {}},
        {"zero residual", {L"1", L"0", L"0", L"0,0"}, {1, 0}, {0.5, 0}, false, 0, {}},
        {"infinite", {L"inf", L"0", L"1", L"1"}, {1, 0}, {1, 1}, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_ / "work/data/morvane");
        logged().clear();
        TabbedProgram program;
        BalancerCrossCheck check(2, 1, program.peer);
        show(program, c.outside);
        check.SetNextInput(L"in");
        check.Run({c.own}, c.ownResiduals);
        EXPECT_EQ(check.Tested(), c.counted ? 1 : 0);
        std::array<int, C::kCounterCount> expected{};
        for (C::Counter k : c.raised)
            expected[k] = 1;
        EXPECT_EQ(check.Counters(), expected);
        ASSERT_EQ(check.WorstCases().size(), c.counted ? 1u : 0u);
        EXPECT_EQ(fs::exists(check.StatisticsPath()), c.counted);
        if (c.counted) {
            EXPECT_NEAR(check.WorstCases()[0].residualError, c.residualError, 1e-9);
            EXPECT_EQ(check.WorstCases()[0].inputs, std::vector<std::string>{"in"});
        } else {
            EXPECT_FALSE(logged().empty());
        }
        // The next case starts afresh: the first input box again.
        check.SetNextInput(L"next");
        EXPECT_EQ(program.peer.typed.back().first, program.second[2]);
    }
}

TEST_F(BalancerCrossCheckTest, MissingWeightBoxesSkipTheCase) {
    TabbedProgram program;
    BalancerCrossCheck check(2, 1, program.peer);  // weight boxes for one plane
    show(program, {L"1", L"0", L"1", L"1"});
    check.SetNextInput(L"a");
    check.Run({{1, 0}, {1, 0}}, {1, 1});  // two planes of own weights
    EXPECT_EQ(check.Tested(), 0);
    EXPECT_EQ(program.peer.reads, 0);
    check.SetNextInput(L"b");
    EXPECT_EQ(program.peer.typed.back(), std::make_pair(program.second[2], std::wstring(L"b")));
    check.Run({}, {});
    EXPECT_EQ(check.Tested(), 0);
}

TEST_F(BalancerCrossCheckTest, WorstCasesKeepTheLargestHundredInOrder) {
    TabbedProgram program;
    BalancerCrossCheck check(2, 1, program.peer);
    show(program, {L"10", L"0", L"1", L"0"});
    // Residual errors in a scrambled order: (k * 37) % 101 - 50 percent, k = 0 .. 100.
    for (int k = 0; k <= 100; ++k) {
        const double error = (k * 37) % 101 - 50;
        check.Run({{10, 0}}, {1 + error / 100, 0});
    }
    EXPECT_EQ(check.Tested(), 101);
    const std::vector<CrossCheckCase>& worst = check.WorstCases();
    ASSERT_EQ(worst.size(), 100u);
    EXPECT_NEAR(worst.front().residualError, 50, 1e-9);
    EXPECT_NEAR(worst.back().residualError, -49, 1e-9);  // -50, the smallest, was dropped
    for (size_t i = 1; i < worst.size(); ++i)
        EXPECT_GE(worst[i - 1].residualError, worst[i].residualError);
}

const char* kStatistics = R"PY(
import sys
got = open(sys.argv[1], 'rb').read()
cases = [(20.0, ['10.5', '-3'], [12.0, 0.0, 1.2, 0.1], [10.0, 0.0, 1.0, 0.2], [20.0], [20.0]),
         (0.0, [], [12.5, 90.0, 1.0, 0.5], [12.5, 90.0, 1.0, 0.5], [0.0], [0.0])]
lines = ['tested: 2, residual error >0%%: %4d, residual error >+5%%: %4d, residual error >+10%%: %4d, residual error >+25%%: %4d' % (1, 1, 1, 0),
         'tested: 2, residual error <0%%: %4d, residual error <-5%%: %4d, residual error <-10%%: %4d, residual error <-25%%: %4d' % (1, 0, 0, 0),
         'tested: 2, error1 >1%: 1, error1 >5%: 1, error1 >10%: 1',
         'tested: 2, error2 >1%: 1, error2 >5%: 1, error2 >10%: 1']
for error, inputs, own, outside, e1, e2 in cases:
    lines += ['', 'residual error [%%]: %6.2f' % error, 'input: ' + ''.join(t + ', ' for t in inputs),
              'outputVorla:  ' + ''.join('%6.2f, ' % v for v in own),
              'outputMorvane:  ' + ''.join('%6.2f, ' % v for v in outside),
              'errorPercent1: ' + ''.join('%6.2f, ' % v for v in e1),
              'errorPercent2: ' + ''.join('%6.2f, ' % v for v in e2)]
want = ''.join(l + '\r\n' for l in lines).encode()
print('same' if got == want else repr(got) + '\n' + repr(want))
)PY";

TEST_F(BalancerCrossCheckTest, StatisticsFileAsPythonRendersIt) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    TabbedProgram program;
    BalancerCrossCheck check(2, 1, program.peer);
    show(program, {L"12,5", L"90", L"1", L"0.5"});
    check.Run({{12.5, 90}}, {1, 0.5});
    show(program, {L"10", L"0", L"1.0", L"0.2"});
    check.SetNextInput(L"10.5");
    check.SetNextInput(L"-3");
    check.Run({{12, 0}}, {1.2, 0.1});
    EXPECT_EQ(check.StatisticsPath(), dir_.Wide("work/data/morvane/morvane_2x1.txt"));
    EXPECT_EQ(test::run_python(kStatistics, dir_ / "work/data/morvane/morvane_2x1.txt"), "same");
}

}  // namespace
