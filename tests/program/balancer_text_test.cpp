// The balancers' screens as drawn, in both layouts: every text of the classic balancer's
// measurement window and of the advanced balancer's window reads at 4.5:1 or better on the
// ground it is drawn on, taken from the frame: a new project before its first run and after
// it, and a job's every run and result view. The text fields are found in the window tree
// (labels, values, units, the touch fields' text areas, the arc label of a correction
// picture); their pixels come from the frame. And each view looks as a fresh drawing of it
// does: nothing of the view before stays beneath its labels.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "balancing/adv_balancer_project.h"
#include "balancing/balancer_meas_wnd.h"
#include "balancing/balancer_polar_graph.h"
#include "balancing/balancer_result.h"
#include "balancing/balancing_jobs.h"
#include "balancing/screen_modul_balancer.h"
#include "balancing/screens/adv_balancer_wnd.h"
#include "platform/code_page.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"
#include "program/main_paths.h"
#include "system/gui/polar_painter.h"
#include "support/frame_contrast.h"
#include "support/test_support.h"
#include "widgets/colour_contrast.h"
#include "widgets/smart_display.h"

namespace {

namespace fs = std::filesystem;
using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;
using test::in_frame;

// A text as shown: what it says and where it is in the frame.
struct ShownText {
    std::wstring text;
    gfx::Rect rect;
};

// The texts shown in the window and below it (on the program's thread).
void collect_texts(const ui::Window& window, std::vector<ShownText>& out) {
    if (!window.IsWindowVisible())
        return;
    std::wstring text;
    gfx::Rect rect;
    if (const auto* field = dynamic_cast<const smart::Display*>(&window)) {
        text = field->Text();
        rect = field->TextRect();
    } else if (const auto* result = dynamic_cast<const BalancerResult*>(&window)) {
        if (!result->Painter().ArcLabelRect().IsEmpty()) {
            text = L"(the arc label)";
            rect = result->Painter().ArcLabelRect();
        }
    } else {
        text = window.GetWindowText();
        rect = window.GetClientRect();
    }
    if (text.find_first_not_of(L' ') != std::wstring::npos) {
        const gfx::Rect shown = in_frame(window, rect);
        if (!shown.IsEmpty())
            out.push_back({text, shown});
    }
    for (const ui::Window* child : window.Children())
        collect_texts(*child, out);
}

// The first window of type W below the top screen (on the program's thread).
template <typename W>
W* below_top_screen() {
    std::vector<ui::Window*> pending{ProgramWalker::TopScreen()};
    while (!pending.empty()) {
        ui::Window* w = pending.back();
        pending.pop_back();
        if (w == nullptr)
            continue;
        if (auto* found = dynamic_cast<W*>(w))
            return found;
        pending.insert(pending.end(), w->Children().begin(), w->Children().end());
    }
    return nullptr;
}

// Every text of the shown window of type W reads on its ground; each of expects must be part
// of one of them (what the state shows).
template <typename W>
void every_text_reads(ProgramWalker& w, const std::string& where,
                      const std::vector<std::wstring>& expects) {
    ASSERT_TRUE(w.Settle());
    std::vector<ShownText> texts;
    w.OnUi([&texts] {
        if (W* window = below_top_screen<W>())
            collect_texts(*window, texts);
    });
    ASSERT_FALSE(texts.empty()) << where << ": no text shown; " << w.View().Describe();
    const gfx::Image frame = w.Frame();
    std::string all;
    for (const ShownText& t : texts) {
        all += " \"" + platform::to_utf8(t.text) + "\"";
        const test::InkOnGround c = test::ink_on_ground(frame, t.rect);
        EXPECT_GE(c.ratio, widgets::kReadableContrast)
            << where << ": \"" << platform::to_utf8(t.text) << "\" drawn #" << std::hex
            << c.ink.Pixel() << " on #" << c.ground.Pixel() << std::dec << " (" << c.inkPixels
            << " pixels of the ink)";
    }
    for (const std::wstring& part : expects)
        EXPECT_NE(all.find(platform::to_utf8(part)), std::string::npos)
            << where << ": no text \"" << platform::to_utf8(part) << "\" among" << all;

    // Nothing of an earlier view is left: the window drawn afresh (hidden, its ground
    // repainted, shown again) looks the same.
    gfx::Rect area;
    w.OnUi([&area] {
        if (W* window = below_top_screen<W>()) {
            area = in_frame(*window, window->GetClientRect());
            window->ShowWindow(false);
        }
    });
    ASSERT_TRUE(w.Settle());
    w.OnUi([] {
        if (W* window = below_top_screen<W>())
            window->ShowWindow(true);
    });
    ASSERT_TRUE(w.Settle());
    const gfx::Image afresh = w.Frame();
    int differ = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            differ += frame.GetPixel(x, y) == afresh.GetPixel(x, y) ? 0 : 1;
    EXPECT_EQ(differ, 0) << where << ": pixels that a fresh drawing does not have";
}

// The angle labels of every polar graph shown stand clear of what the graph draws: the
// box of each holds no pixel that the label drawn alone on the graph's ground lacks (an
// axis, the ring or a marker through it).
void angle_labels_clear(ProgramWalker& w, const std::string& where) {
    ASSERT_TRUE(w.Settle());
    const gfx::Image frame = w.Frame();
    int graphs = 0;
    std::string crossed;
    w.OnUi([&] {
        std::vector<ui::Window*> pending{ProgramWalker::TopScreen()};
        while (!pending.empty()) {
            ui::Window* window = pending.back();
            pending.pop_back();
            if (window == nullptr || !window->IsWindowVisible())
                continue;
            pending.insert(pending.end(), window->Children().begin(), window->Children().end());
            const auto* graph = dynamic_cast<const BalancerPolarGraph*>(window);
            if (graph == nullptr)
                continue;
            ++graphs;
            const PolarPainter& painter = graph->Painter();
            const gfx::Colour ground = gfx::Colour::FromColorRef(painter.Skin().backgroundColour);
            for (const PolarPainter::PlacedText& label : painter.FrameLabels()) {
                const gfx::Rect box = in_frame(*graph, label.box);
                if (box.Width() != label.box.Width() || box.Height() != label.box.Height()) {
                    crossed += " \"" + platform::to_utf8(label.text) + "\" cut off";
                    continue;
                }
                gfx::Image alone(box.Width(), box.Height());
                {
                    gfx::DrawContext dc(alone);
                    dc.FillSolidRect(gfx::Rect(0, 0, box.Width(), box.Height()), ground);
                    dc.SelectFont(painter.Skin().diagramFont);
                    dc.SetTextColor(label.colour);
                    dc.SetBkMode(gfx::BkMode::Transparent);
                    dc.TextOut(0, 0, label.text);
                }
                int other = 0;
                for (int y = 0; y < box.Height(); ++y)
                    for (int x = 0; x < box.Width(); ++x)
                        other += frame.GetPixel(box.left + x, box.top + y) == alone.GetPixel(x, y)
                                     ? 0
                                     : 1;
                if (other > 0)
                    crossed += " \"" + platform::to_utf8(label.text) + "\": " +
                               std::to_string(other) + " px";
            }
        }
    });
    EXPECT_GT(graphs, 0) << where << ": no polar graph shown";
    EXPECT_EQ(crossed, "") << where << ": angle labels crossed by the drawing";
}

// RETURN while a box of the balancer's evaluation is open.
void past_the_boxes(ProgramWalker& w) {
    for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i)
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
}

// A run started by the key that shows "START" (F2 with the soft keys, ENTER with the side
// buttons), the boxes after it answered.
void run_once(ProgramWalker& w) {
    const size_t mark = w.LogMark();
    ASSERT_TRUE(test::press_shown(w, L"START"));
    ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
    ASSERT_TRUE(w.Settle());
    past_the_boxes(w);
}

// The helper reads a text's contrast as drawn, anti-aliased in a small font: black on the
// soft keys' grey, the skin's text colour on it, and a text in the ground's own colour.
TEST(FrameContrast, ReadsTheContrastOfAnAntiAliasedText) {
    const gfx::Colour grey(0x28, 0x28, 0x28);
    struct Case {
        gfx::Colour text;
        double ratio;
    };
    for (const Case& c : {Case{gfx::Colour(0, 0, 0), 1.42}, {gfx::Colour(0x48, 0xA9, 0xC5), 5.45},
                          {grey, 1.0}}) {
        gfx::Image frame(120, 24);
        frame.Fill(grey);
        {
            gfx::DrawContext dc(frame);
            dc.SelectFont(gfx::Font::Create(L"Calibri", 13));
            dc.SetTextColor(c.text);
            dc.SetBkMode(gfx::BkMode::Transparent);
            gfx::Rect r(3, 3, 117, 21);
            dc.DrawText(L"Amplitude: -", r, gfx::DT_SINGLELINE | gfx::DT_LEFT);
        }
        const test::InkOnGround read = test::ink_on_ground(frame, frame.Bounds());
        EXPECT_EQ(read.ground, grey);
        // Never better than it is; small glyphs have few pixels of the full ink.
        EXPECT_LE(read.ratio, c.ratio + 0.01) << int(c.text.r);
        EXPECT_GE(read.ratio, c.ratio * 0.9) << int(c.text.r);
        EXPECT_EQ(read.inkPixels > 0, c.ratio > 1.0);
    }
}

// --- The classic balancer ------------------------------------------------------------------

// One-plane jobs (initial run, trial run, first correction) of a rotor whose unbalance is
// above its limit ("Arm": red figures) or within it ("Axle": green ones).
void make_jobs(const fs::path& work) {
    fs::create_directories(work / "data" / "KT7balancer");
    for (const auto& [name, grade] : {std::pair{L"Arm", 0.001}, {L"Axle", 1000.0}}) {
        r6600::BalancingSetup setup = balancing_test::setup_for(1);
        setup.radius1 = 100.0;
        setup.rotorMass = 50.0;
        setup.qualityGrade = grade;
        r6600::ProjectBalancer job(nullptr);
        balancing_test::one_plane_job(job, setup);
        job.directory = test::wide(work / "data" / "KT7balancer");
        job.name = name;
        ASSERT_EQ(job.Save(), r6600::NoError);
    }
}

struct BalancerState {
    int run = -1;
    int mode = -1;
};

BalancerState balancer_state(ProgramWalker& w) {
    BalancerState s;
    w.OnUi([&s] {
        auto* b = dynamic_cast<ScreenModulBalancer*>(ProgramWalker::TopScreen());
        if (b != nullptr && b->MeasWindow() != nullptr) {
            s.run = int(b->Data().CurrentRun());
            s.mode = b->MeasWindow()->Mode();
        }
    });
    return s;
}

void classic_balancer(ProgramWalker& w) {
    const std::string layout =
        w.View().layout == test::KeyLayout::SideButtons ? "side buttons" : "soft keys";
    ASSERT_TRUE(test::open_from_launcher(w, 4));
    ASSERT_TRUE(w.WaitForScreen("ScreenModulBalancer"));
    // A new project, its settings taken as they are.
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 2; }, "the jobs"));
    ASSERT_TRUE(w.Key(ui::vk_f(5)));
    ASSERT_FALSE(w.View().popup.empty()) << w.View().Describe();
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // New
    ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // Balancer01
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 3; }, "listed"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i)
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.title == L"Balancer01"; }, "open"));
    every_text_reads<BalancerMeasWnd>(w, layout + ", before the first run", {L"Amplitude:"});
    run_once(w);
    every_text_reads<BalancerMeasWnd>(w, layout + ", after the first run", {L"Speed:"});
    ASSERT_NO_FATAL_FAILURE(angle_labels_clear(w, layout + ", after the first run"));

    // The jobs, opened from the list (above the new project) and stepped through: every
    // run's values and its result view.
    for (const wchar_t* job : {L"Axle", L"Arm"}) {
        const std::string name = platform::to_utf8(job);
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));  // the project closes
        ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 3; }, "the list"));
        ASSERT_TRUE(w.Key(ui::VK_UP));
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
        past_the_boxes(w);
        ASSERT_TRUE(w.WaitFor([job](const ProgramView& v) { return v.title == job; }, name));
        std::set<std::pair<int, int>> seen;
        for (BalancerState s = balancer_state(w); seen.insert({s.run, s.mode}).second;
             s = balancer_state(w)) {
            const bool result = s.mode == BalancerMeasWnd::kResultView;
            std::vector<std::wstring> expects{result ? L"Unbalance:" : L"Amplitude:"};
            if (result && s.run == 2)
                expects.push_back(L"(the arc label)");
            every_text_reads<BalancerMeasWnd>(
                w, layout + ", " + name + ", run " + std::to_string(s.run) + (result ? " result" : ""),
                expects);
            ASSERT_TRUE(w.Key(ui::VK_DOWN));
            past_the_boxes(w);
        }
        EXPECT_EQ(seen.count({2, BalancerMeasWnd::kResultView}), 1u)
            << name << ": the correction run's result";
    }
}

// --- The advanced balancer -----------------------------------------------------------------

// "Axle" of one plane and one point: its initial and trial runs measured, the trial run's
// correction computed.
void make_advanced_job(const fs::path& work) {
    r6600::AdvBalancerSettings settings;
    settings.planes = 1;
    settings.points = 1;
    settings.Normalize();
    settings.channels[0] = 0;
    r6600::AdvBalancerProject job(settings);
    job.SetReading(0, 0, {0, 4.0, 10.0, 50.0});
    job.SetReading(1, 0, {0, 7.0, 60.0, 50.0});
    job.SetTrialWeightOfRun(1, 10.0, 0.0);
    r6600::AdvPhasorTable corrections(1);
    corrections[0].push_back({0, 12.5, 135.0});
    r6600::AdvSensitivity sensitivity;
    for (float percent : {5.0f, 10.0f, 20.0f})
        sensitivity.entries.push_back({0, percent, {0.5}});
    job.StoreResults(1, corrections, r6600::AdvPhasorTable(1), {sensitivity});
    fs::create_directories(work / "data" / "KT7advbalancer");
    ASSERT_EQ(job.SaveAs(test::wide(work / "data" / "KT7advbalancer" / "Axle")), r6600::NoError);
}

bool adv_result_view(ProgramWalker& w) {
    bool result = false;
    w.OnUi([&result] {
        if (AdvBalancerWnd* window = below_top_screen<AdvBalancerWnd>())
            result = window->IsResultView();
    });
    return result;
}

void advanced_balancer(ProgramWalker& w) {
    const std::string layout =
        w.View().layout == test::KeyLayout::SideButtons ? "side buttons" : "soft keys";
    ASSERT_TRUE(w.WaitForScreen("ScreenModulAdvBalancer"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.list.empty(); }, "Axle"));
    // The list's "Project" menu: New, the name proposed, the settings as they are.
    ASSERT_TRUE(test::press_shown(w, L"Project"));
    ASSERT_FALSE(w.View().popup.empty()) << w.View().Describe();
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 2; }, "listed"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i)
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.title == L"Balancer01"; }, "open"));
    every_text_reads<AdvBalancerWnd>(w, layout + ", before the first run", {L"Channel"});
    run_once(w);
    every_text_reads<AdvBalancerWnd>(w, layout + ", after the first run", {L"Amplitude"});

    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));  // the project closes
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 2; }, "the list"));
    ASSERT_TRUE(w.Key(ui::VK_UP));  // "Axle", the first row
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.title == L"Axle"; }, "Axle open"));
    past_the_boxes(w);
    ASSERT_TRUE(w.Key(ui::VK_DOWN));  // the trial run
    past_the_boxes(w);
    every_text_reads<AdvBalancerWnd>(w, layout + ", the trial run", {L"Trial Weight"});
    for (int i = 0; i < 4 && !adv_result_view(w); ++i) {
        ASSERT_TRUE(w.Key(ui::VK_DOWN));
        past_the_boxes(w);
    }
    ASSERT_TRUE(adv_result_view(w)) << w.View().Describe();
    every_text_reads<AdvBalancerWnd>(w, layout + ", the result view", {L"12.5"});
}

const int kRows = test::add_main_paths({
    {"BalancerTextsRead", 4, L"", classic_balancer, make_jobs, test::kBothLayouts},
    {"AdvancedBalancerTextsRead", 19, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 19));
         advanced_balancer(w);
     },
     make_advanced_job},
    // The side-button layout's launcher has no icon of the advanced balancer: in that layout
    // the row starts it as the program's first module.
    {"AdvancedBalancerTextsRead", 19, L"advanced balancer", advanced_balancer, make_advanced_job,
     test::kSideButtonsOnly},
});

}  // namespace
