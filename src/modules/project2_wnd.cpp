/*
 * Gives the smart displays below the window one common font size after each layout. A first pass
 * finds the index that suits all of them, a second sets it.
 */
#include "modules/project2_wnd.h"

#include <algorithm>

#include "graphs/child_window_walker.h"
#include "widgets/drawing_style.h"
#include "widgets/smart_display.h"

void Project2Wnd::OnSize(int cx, int cy) {
    ui::Window::OnSize(cx, cy);
    ApplyLayout();
}

void Project2Wnd::ApplyLayout() {
    layout_.Apply();
    std::vector<smart::Display*> displays;
    ChildWindowWalker walker(this);
    while (ui::Window* w = walker.Next())
        if (auto* display = dynamic_cast<smart::Display*>(w))
            displays.push_back(display);
    if (displays.empty())
        return;
    const gfx::FontTable& normal = FontTableNormal();
    const gfx::FontTable& bold = FontTableBold();
    // The index carries over from child to child, so it ends at the smallest any text needs.
    int index = smart::Display::kFitStartIndex;
    {
        // The device context is released at the end of this block, before any font changes.
        ui::WindowDC dc = GetDC();
        for (smart::Display* display : displays) {
            const gfx::FontTable& table =
                std::ranges::find(bold.Fonts(), display->Style().font) != bold.Fonts().end()
                    ? bold
                    : normal;
            display->FitFontIndex(*dc, table, index);
            // Keeps the index valid for the next display and for At below.
            index = std::max(index, 0);
        }
    }
    for (smart::Display* display : displays) {
        // Such a display keeps its own font, though its text has already influenced the common
        // index.
        if (display->Style().keepFont)
            continue;
        const bool isBold =
            std::ranges::find(bold.Fonts(), display->Style().font) != bold.Fonts().end();
        // Bold stays bold, so the membership test gives the same answer at the next layout.
        display->Style().font = (isBold ? bold : normal).At(index);
        display->Invalidate();
    }
}
