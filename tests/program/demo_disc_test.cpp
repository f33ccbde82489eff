// What a new user finds on the shipped work directory's instrument disc, in both layouts,
// on a fresh copy of it: the route mode imports the demo route "Demo Route" and lists it,
// its first point measures, after which the preview beside the point list shows its value
// readable on its ground, and the point list goes forward to the second, which measures as
// well; the deflection shape imports the demo model "ZEP01.zep" into its shipped first
// project ZEP01, whose view draws the model, and a direction measured on the demo stores
// its 80 Hz deflection, which the animation draws as the model moving.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "animation/screens/screen_modul_zep.h"
#include "animation/zep_project.h"
#include "animation/zep_window.h"
#include "graphs/table.h"
#include "modules/route_preview_wnd.h"
#include "modules/screen_modul_analyser.h"
#include "platform/code_page.h"
#include "platform/ui/event_loop.h"
#include "program/main_paths.h"
#include "support/frame_contrast.h"
#include "support/test_support.h"
#include "widgets/colour_contrast.h"
#include "widgets/list_box.h"
#include "widgets/select_dlg.h"

namespace {

namespace fs = std::filesystem;
using test::ProgramView;
using test::ProgramWalker;

bool idle(const ProgramView& v) {
    return v.dialog.empty() && ProgramWalker::TopScreen() != nullptr &&
           !ProgramWalker::TopScreen()->IsBusy();
}

// --- The demo route -----------------------------------------------------------------------

ScreenModulAnalyser* analyser() {
    return dynamic_cast<ScreenModulAnalyser*>(ProgramWalker::TopScreen());
}

// The selected row of the route mode's list and whether the graph page is shown.
struct RouteState {
    std::wstring row;
    bool page = false;
};

RouteState route_state(ProgramWalker& w) {
    RouteState s;
    w.OnUi([&s] {
        ScreenModulAnalyser* a = analyser();
        if (a == nullptr)
            return;
        s.page = a->GraphPage() != nullptr;
        if (a->MainList() != nullptr && a->MainList()->Count() > 0)
            s.row = a->MainList()->GetSelectedText();
    });
    return s;
}

void wait_for_row(ProgramWalker& w, const std::wstring& row) {
    ASSERT_TRUE(w.WaitFor(
        [&row](const ProgramView& v) {
            const ScreenModulAnalyser* a = analyser();
            return idle(v) && a != nullptr && a->GraphPage() == nullptr &&
                   a->MainList() != nullptr && a->MainList()->Count() > 0 &&
                   a->MainList()->GetSelectedText() == row;
        },
        std::string(row.begin(), row.end()) + " selected in the list"));
}

// ENTER on the selected point: the run on the demo source, on the point's graph page.
void measure_point(ProgramWalker& w) {
    const size_t mark = w.LogMark();
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitForLog(L"MeasLoop BEGIN (DEMO)", mark)) << w.View().Describe();
    ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
    ASSERT_TRUE(w.WaitFor(idle, "the run's end"));
    EXPECT_TRUE(route_state(w).page) << "the point's graphs: " << w.View().Describe();
}

// The preview beside the point list: the texts its tables hold, each of expects among them,
// read in the frame at 4.5:1 or better on the preview's ground (all its texts are of one
// colour, so the preview's area gives their ink).
void preview_reads(ProgramWalker& w, const std::vector<std::wstring>& expects) {
    ASSERT_TRUE(w.Settle());
    gfx::Rect area;
    std::wstring all;
    w.OnUi([&area, &all] {
        ScreenModulAnalyser* a = analyser();
        const RoutePreviewWnd* preview = a != nullptr ? a->ItemList().RoutePreview() : nullptr;
        if (preview == nullptr || !preview->IsWindowVisible())
            return;
        area = test::in_frame(*preview, preview->GetClientRect());
        for (const Tools::Table* table : {&preview->ValueTable(), &preview->ReferenceTable()})
            for (size_t i = 0; i < table->CellCount(); ++i)
                if (const auto* cell = dynamic_cast<const Tools::TableStrCell*>(table->Cell(i)))
                    all += L" \"" + cell->Text() + L"\"";
    });
    ASSERT_FALSE(area.IsEmpty()) << "no preview beside the list: " << w.View().Describe();
    for (const std::wstring& part : expects)
        EXPECT_NE(all.find(part), std::wstring::npos)
            << "no text \"" << platform::to_utf8(part) << "\" among" << platform::to_utf8(all);
    const test::InkOnGround c = test::ink_on_ground(w.Frame(), area);
    EXPECT_GT(c.inkPixels, 20) << "the preview's texts drawn";
    EXPECT_GE(c.ratio, widgets::kReadableContrast)
        << "the preview's texts drawn #" << std::hex << c.ink.Pixel() << " on #"
        << c.ground.Pixel();
}

// The columns of the preview's ground before its first text: the gap the texts keep from
// the border.
int preview_text_gap(ProgramWalker& w) {
    EXPECT_TRUE(w.Settle());
    gfx::Rect area;
    w.OnUi([&area] {
        ScreenModulAnalyser* a = analyser();
        const RoutePreviewWnd* preview = a != nullptr ? a->ItemList().RoutePreview() : nullptr;
        if (preview != nullptr && preview->IsWindowVisible())
            area = test::in_frame(*preview, preview->GetClientRect());
    });
    if (area.IsEmpty())
        return -1;
    const gfx::Image frame = w.Frame();
    const uint32_t ground = test::ink_on_ground(frame, area).ground.Pixel();
    for (int x = area.left; x < area.right; ++x)
        for (int y = area.top; y < area.bottom; ++y)
            if (frame.GetPixel(x, y).Pixel() != ground)
                return x - area.left;
    return -1;
}

// The same keys in both layouts: ENTER, ESC and the arrows.
void walks_the_demo_route(ProgramWalker& w) {
    const fs::path disc = w.Work() / "KT9_DISC" / "KT7route" / "Demo Route";
    const fs::path route = w.Work() / "data" / "KT7route" / "Demo Route";
    ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
    ASSERT_TRUE(w.WaitFor(
        [](const ProgramView& v) { return idle(v) && v.list.size() == 1; }, "the route list"));
    ProgramView v = w.View();
    EXPECT_TRUE(v.StatusHas(L"Route List")) << v.Describe();
    ASSERT_EQ(v.list.size(), 1u) << v.Describe();
    EXPECT_EQ(v.list[0].rfind(L"Demo Route", 0), 0u) << v.Describe();
    // Imported: the route's project in the mode's folder, the import marker gone from both.
    EXPECT_TRUE(fs::is_regular_file(route / "script"));
    EXPECT_FALSE(fs::exists(route / "script.kbx"));
    EXPECT_FALSE(fs::exists(disc / "script.kbx"));

    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the route: its machine
    ASSERT_NO_FATAL_FAILURE(wait_for_row(w, L"Motor and pump"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the machine: its points
    ASSERT_NO_FATAL_FAILURE(wait_for_row(w, L"Motor outboard"));
    const int gapBefore = preview_text_gap(w);
    EXPECT_GT(gapBefore, 1) << "the preview's texts off its border";

    ASSERT_NO_FATAL_FAILURE(measure_point(w));
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));  // back to the points, the first one measured
    ASSERT_NO_FATAL_FAILURE(wait_for_row(w, L"Motor outboard"));
    EXPECT_TRUE(fs::is_directory(route / "data")) << "the first point's readings saved";
    ASSERT_NO_FATAL_FAILURE(preview_reads(w, {L"Velocity", L" mm/s"}));
    EXPECT_EQ(preview_text_gap(w), gapBefore) << "the gap before the texts after a measurement";

    ASSERT_TRUE(w.Key(ui::VK_DOWN));  // forward to the second point
    ASSERT_NO_FATAL_FAILURE(wait_for_row(w, L"Motor inboard"));
    // Not measured yet: no question whether its data may be replaced.
    ASSERT_NO_FATAL_FAILURE(measure_point(w));
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_NO_FATAL_FAILURE(wait_for_row(w, L"Motor inboard"));
}

// --- The demo model -----------------------------------------------------------------------

ScreenModulZEP* zep_screen() {
    return dynamic_cast<ScreenModulZEP*>(ProgramWalker::TopScreen());
}

int selected_direction(ProgramWalker& w) {
    int dir = -1;
    w.OnUi([&dir] {
        if (ScreenModulZEP* zep = zep_screen(); zep != nullptr && zep->View() != nullptr)
            dir = zep->View()->SelectedDir();
    });
    return dir;
}

// The view's area in the frame; empty without the view.
gfx::Rect view_area(ProgramWalker& w) {
    gfx::Rect area;
    w.OnUi([&area] {
        if (ScreenModulZEP* zep = zep_screen(); zep != nullptr && zep->View() != nullptr)
            area = test::in_frame(*zep->View(), zep->View()->GetClientRect());
    });
    return area;
}

// The stored deflection of a direction (empty without one).
zep::ComponentList stored_components(ProgramWalker& w, int32_t dir) {
    zep::ComponentList list;
    w.OnUi([&list, dir] {
        if (ScreenModulZEP* zep = zep_screen(); zep != nullptr)
            list = zep->GetProject().FindComponents(static_cast<uint32_t>(dir));
    });
    return list;
}

// The pixels of the area, the box around a point aside, that differ between two frames.
int changed_pixels(const gfx::Image& a, const gfx::Image& b, const gfx::Rect& area,
                   const gfx::Rect& aside) {
    int changed = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (!aside.Contains(gfx::Point{x, y}) &&
                a.GetPixel(x, y).Pixel() != b.GetPixel(x, y).Pixel())
                ++changed;
    return changed;
}

// The box in the frame around the resting place of a direction's vertex: there the view
// at rest blinks the cursor's ring.
gfx::Rect vertex_box(ProgramWalker& w, int32_t dir) {
    gfx::Rect box;
    w.OnUi([&box, dir] {
        ScreenModulZEP* zep = zep_screen();
        if (zep == nullptr || zep->View() == nullptr)
            return;
        const zep::Model& model = zep->View()->GetModel();
        for (const auto& d : model.dirs)
            for (const auto& v : model.vertices)
                if (d.id == dir && v.id == d.vert_id) {
                    const zep::Vec3 p = zep->View()->ViewMatrix().Point({v.x, v.y, v.z});
                    const int x = int(std::lround(p.x)), y = int(std::lround(p.y));
                    box = test::in_frame(*zep->View(), gfx::Rect(x - 12, y - 12, x + 13, y + 13));
                }
    });
    return box;
}

// Whether the pixel is the ink laid over the ground, by a quarter or more (a line's
// smoothed edge included): on the straight from ground to ink in colour space.
bool ink_blend(gfx::Colour pixel, gfx::Colour ground, gfx::Colour ink) {
    const double d[3] = {double(ink.r) - ground.r, double(ink.g) - ground.g,
                         double(ink.b) - ground.b};
    const double p[3] = {double(pixel.r) - ground.r, double(pixel.g) - ground.g,
                         double(pixel.b) - ground.b};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (dd == 0.0)
        return false;
    const double t = (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / dd;
    double off = 0.0;
    for (int i = 0; i < 3; ++i)
        off += (p[i] - t * d[i]) * (p[i] - t * d[i]);
    return t >= 0.25 && off <= 12.0 * 12.0;
}

// Each direction label as drawn: the pixels of a wire inside its place, by label.
std::string labels_on_wires(ProgramWalker& w) {
    const gfx::Image frame = w.Frame();
    std::string found;
    w.OnUi([&frame, &found] {
        ScreenModulZEP* zep = zep_screen();
        if (zep == nullptr || zep->View() == nullptr)
            return;
        const zep::WireView::Colours colours = zep::WireView::CurrentColours();
        for (const auto& [id, place] : zep->View()->LabelPlaces()) {
            const gfx::Rect r = test::in_frame(*zep->View(), place);
            int wire = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    wire += ink_blend(frame.GetPixel(x, y), colours.background, colours.edges);
            if (wire > 0)
                found += " label " + std::to_string(id) + ": " + std::to_string(wire) + " px";
        }
    });
    return found;
}

// The animation runs and has moved a vertex of the model off its place.
bool deflected() {
    const ScreenModulZEP* zep = zep_screen();
    if (zep == nullptr || zep->View() == nullptr || !zep->View()->IsAnimating())
        return false;
    for (const auto& offset : zep->View()->VertexOffsets())
        if (std::abs(offset.x) + std::abs(offset.y) + std::abs(offset.z) > 0.0)
            return true;
    return false;
}

bool live_result_complete() {
    const ScreenModulZEP* zep = zep_screen();
    return zep != nullptr && zep->IsLiveResultComplete();
}

void measures_the_demo_model(ProgramWalker& w) {
    ASSERT_TRUE(test::open_from_launcher(w, 12));
    ASSERT_TRUE(w.WaitForScreen("ScreenModulZEP"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return idle(v) && v.list.size() == 1; },
                          "the project list"));
    ProgramView v = w.View();
    ASSERT_EQ(v.list.size(), 1u) << v.Describe();
    EXPECT_EQ(v.list[0].rfind(L"ZEP01", 0), 0u) << v.Describe();
    EXPECT_FALSE(fs::exists(w.Work() / "KT9_DISC" / "ZEP01.zep")) << "imported";

    // The shipped project has its settings: ENTER opens it on its model.
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& view) { return idle(view) && view.title == L"ZEP01"; },
                          "ZEP01 open"));
    v = w.View();
    EXPECT_FALSE(v.StatusHas(L"No model")) << v.Describe();
    EXPECT_NE(v.KeyOf(L"Start\nAnimation"), 0u) << v.Describe();
    // The machine drawn: far more than the marks of an empty view.
    const gfx::Rect area = view_area(w);
    ASSERT_FALSE(area.IsEmpty());
    EXPECT_GT(test::off_ground_pixels(w.Frame(), area), 2000) << "the model in the view";
    ASSERT_EQ(selected_direction(w), 1) << "the first direction, selected first";
    // Every label clear of the wires: the axial directions point along the shaft, where a
    // label beyond the arrow's tip would sit on it.
    EXPECT_EQ(labels_on_wires(w), "") << "labels drawn on a wire";

    // RIGHT: the first bearing's horizontal direction, which ENTER measures until ESC stops
    // it after its first result; "Save" stores that result under the direction.
    ASSERT_TRUE(w.Key(ui::VK_RIGHT));
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(selected_direction(w), 2);
    const size_t mark = w.LogMark();
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitForLog(L"MeasLoop BEGIN (DEMO)", mark)) << w.View().Describe();
    ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return live_result_complete(); },
                          "the direction's first result"));
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
    ASSERT_TRUE(w.WaitFor(idle, "the run's end"));
    ASSERT_TRUE(w.TapKey(L"Save"));
    ASSERT_TRUE(w.Settle());
    const zep::ComponentList stored = stored_components(w, 2);
    ASSERT_EQ(stored.size(), 1u) << "the direction's deflection stored: " << w.View().Describe();
    EXPECT_GT(stored[0].amplitude, 1.0) << "the demo's 80 Hz sine on input 1";
    EXPECT_NEAR(stored[0].frequency, 80.0, 0.5);

    // The shape: the animation moves the bearing's vertex, and the view draws the model
    // moved from where it stood (the wires and arrows at the vertex, beyond the cursor's
    // blinking ring around its resting place).
    const gfx::Rect aside = vertex_box(w, 2);
    ASSERT_FALSE(aside.IsEmpty());
    ASSERT_TRUE(w.TapKey(L"Start\nAnimation"));
    // Held where the animation has moved the model, then put back to its start (no
    // deflection), each drawn as the animation shows the model.
    ASSERT_TRUE(w.WaitFor(
        [](const ProgramView&) {
            if (!deflected())
                return false;
            zep_screen()->View()->KillAnimationTimer();
            zep_screen()->View()->Invalidate();
            return true;
        },
        "the model deflected by the animation"));
    ASSERT_TRUE(w.Settle());
    const gfx::Image moved = w.Frame();
    w.OnUi([] { zep_screen()->View()->StopAnimation(); });
    ASSERT_TRUE(w.Settle());
    const gfx::Image still = w.Frame();
    EXPECT_GT(changed_pixels(still, moved, area, aside), 50) << "the deflection shape drawn";
}

const int kRows = test::add_main_paths({
    {"DemoRouteIsImportedAndWalked", 2, L"route", walks_the_demo_route, {}, test::kBothLayouts},
    {"DemoModelIsTheFirstZepProject", 12, L"", measures_the_demo_model, {}, test::kBothLayouts},
});

}  // namespace
