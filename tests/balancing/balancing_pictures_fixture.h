#pragma once
// The fixture of the balancing picture tests: the program's paths in a scratch directory
// (so the weight symbols are looked up where the test puts them), pictures drawn into a
// memory image, and probes of that image: a pixel's colour and whether a text, drawn alone
// in the same font and place, shows in the picture.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/image.h"
#include "support/test_support.h"
#include "system/app_paths.h"

namespace balancing_test {

namespace fs = std::filesystem;

inline bool is_red(gfx::Colour c) {
    return c.r > 200 && c.g < 80 && c.b < 80;
}
inline bool is_dark(gfx::Colour c) {
    return c.r < 90 && c.g < 90 && c.b < 90;
}
inline bool is_background(gfx::Colour c) {
    return c.r == 255 && c.g == 255 && c.b == 255;
}

// The text drawn alone (black on white, the context's current font) into a picture of the
// same size: how many of its ink pixels are dark (or covered by a red vector line) in the
// picture, and how many it has.
struct InkMatch {
    int matched = 0;
    int total = 0;
    bool Shows() const { return total > 0 && matched == total; }
};

template <typename Draw>
InkMatch text_ink_in(const gfx::Image& picture, Draw draw) {
    gfx::Image reference(picture.Width(), picture.Height());
    gfx::DrawContext rc(reference);
    rc.FillSolidRect(gfx::Rect(0, 0, picture.Width(), picture.Height()), gfx::Colour(255, 255, 255));
    rc.SetTextColor(gfx::Colour(0, 0, 0));
    rc.SetBkMode(gfx::BkMode::Transparent);
    draw(rc);
    gfx::DrawContext pc(const_cast<gfx::Image&>(picture));
    InkMatch m;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            if (rc.GetPixel(x, y).r < 60) {
                ++m.total;
                // Ink, or a vector line drawn over it later.
                const gfx::Colour c = pc.GetPixel(x, y);
                if (c.r < 160 || is_red(c))
                    ++m.matched;
            }
        }
    }
    return m;
}

class BalancingPicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "prog/bin");
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/vantri"));
    }
    // The shipped weight symbols in the program's picture folder.
    void InstallSymbols() {
        const fs::path target(app_paths().balancer_pictures_dir);
        fs::create_directories(target);
        const fs::path source = fs::path(R6600_SOURCE_DIR) / "data/Bmp/balancer";
        fs::copy_file(source / "mass.svg", target / "mass.svg");
        fs::copy_file(source / "mass-t.svg", target / "mass-t.svg");
    }
    gfx::Colour Pixel(const gfx::Image& image, gfx::Point p) {
        gfx::DrawContext dc(const_cast<gfx::Image&>(image));
        return dc.GetPixel(p);
    }

    test::TempDir dir_;
};

}  // namespace balancing_test
