// A small program that the leak-check test runs under LeakSanitizer with the suite's
// suppressions (tests/lsan.supp), to show that they hide the drawing libraries' own lasting
// state and nothing that our code owns.
//
//   leak_probe caches           draws text, saves, loads and draws pictures as the program
//                               does, and frees everything it owns: no leak may be reported
//   leak_probe leaked-surface   the same, then loses a reference to a Cairo surface of the
//                               drawing layer: LeakSanitizer must report it
//
// A scratch directory is the second argument.

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/picture.h"

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const std::string mode = argv[1];
    const std::filesystem::path scratch = argv[2];
    {
        gfx::Image image(160, 60);
        image.Fill(gfx::Colour(255, 255, 255));
        gfx::DrawContext dc(image);
        dc.SelectFont(gfx::Font::FromPoints(L"Calibri", 15));
        dc.DrawText(L"Leak check 0123 \u00b5m/s \u2713", gfx::Rect(0, 0, 160, 30), 0);
        dc.SelectFont(gfx::Font::FromPoints(L"Arial", 10, true));
        dc.TextOut(2, 32, L"\u00c4rger");
        std::ofstream(scratch / "probe.svg")
            << "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
               "<rect width='10' height='10' fill='red'/></svg>";
        gfx::VectorPicture picture;
        if (!picture.Load(scratch / "probe.svg"))
            return 3;
        picture.Draw(dc, gfx::Rect(120, 30, 160, 50));
        if (!gfx::save_png(image, scratch / "probe.png"))
            return 4;
        const gfx::Image back = gfx::load_picture(scratch / "probe.png");
        if (back.IsEmpty())
            return 5;
    }
    if (mode == "leaked-surface") {
        gfx::Image lost(16, 16);
        // A reference that nobody releases, as an owner would leave it that forgets its
        // surface: the surface outlives the image that made it.
        cairo_surface_reference(lost.CairoSurface());
    } else if (mode != "caches") {
        return 2;
    }
    return 0;
}
