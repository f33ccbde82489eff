/*
 * Gives a test page its window with a plot window inside and draws the page's text on that plot.
 * The derived page supplies the text through Lines, which DrawLines asks for on each call. A page
 * therefore has to draw again after its values change.
 */
#include "modules/self_test/self_test_screen.h"

#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/window_bases.h"

TestScreen::TestScreen(ScreenModulTests& module) : module_(module) {}

// The plot window goes first because it is a child of the page window.
TestScreen::~TestScreen() {
    if (plot_.IsWindow())
        plot_.DestroyWindow();
    if (IsWindow())
        DestroyWindow();
}

bool TestScreen::CreatePage(ui::Window* parent, const gfx::Rect& rect) {
    if (!Create(widgets::kPlainWindowClass, L"", ui::WS_CHILD | ui::WS_CLIPSIBLINGS, rect, parent,
                kControlId))
        return false;
    // Child coordinates start at the page's own corner, so only the size of rect is used.
    const gfx::Rect inside(0, 0, rect.Width(), rect.Height());
    return plot_.CreateChild(this, inside, kControlId);
}

void TestScreen::OnSize(int cx, int cy) {
    ui::Window::OnSize(cx, cy);
    if (plot_.IsWindow())
        plot_.MoveWindow(gfx::Rect(0, 0, cx, cy));
}

void TestScreen::DrawLines() {
    if (!plot_.IsWindow())
        return;
    gfx::DrawContext& dc = plot_.DrawBackground();
    const gfx::Rect area = plot_.InnerRect();
    const DrawingStyle& style = drawing_style();
    gfx::FontPtr font = style.Fonts[style::FontLarge];
    if (font)
        dc.SelectFont(font);
    const std::vector<PageLine> lines = Lines();
    const int height = dc.GetTextExtent(L"Ag").cy;
    // Centres the block: three lines of height 20 in an area 300 high start (300 - 60) / 2 = 120
    // below its top.
    int y = area.top + (area.Height() - height * int(lines.size())) / 2;
    dc.SetBkMode(gfx::BkMode::Transparent);
    for (const PageLine& line : lines) {
        dc.SetTextColor(line.coloured ? line.colour : style.Colors[style::DefaultTextColour]);
        gfx::Rect row(area.left, y, area.right, y + height);
        dc.DrawText(line.text, row, gfx::DT_CENTER | gfx::DT_SINGLELINE | gfx::DT_VCENTER);
        y += height;
    }
    plot_.InvalidateAll();
}
