// The pictures of the bearing, gearbox and belt pages: found by name in the program's
// picture folder and shown in the page's picture box; without them the box stays empty.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "calculator/pages/bearings_layer.h"
#include "calculator/pages/belt_layer.h"
#include "calculator/pages/calculator_dialog.h"
#include "calculator/pages/gear_layer.h"
#include "system/app_paths.h"
#include "widgets/dialog_support.h"
#include "widgets/smart_image_box.h"

namespace {

namespace fs = std::filesystem;

class PagePicturesTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        UseSoftKeys();
    }
    // The number of distinct colours in the page's picture box, once the page is shown.
    size_t PictureColours(CalculatorLayer& page) {
        size_t colours = 0;
        Script([&] {
            harness_.RunUntilIdle();
            for (ui::Window* child : page.Children()) {
                if (dynamic_cast<smart::ImageBox*>(child) == nullptr)
                    continue;
                const gfx::Image shot = harness_.Snapshot(*child);
                std::set<uint32_t> seen;
                for (int y = 0; y < shot.Height(); ++y) {
                    for (int x = 0; x < shot.Width(); ++x) {
                        const gfx::Colour c = shot.GetPixel(x, y);
                        seen.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
                    }
                }
                colours = seen.size();
            }
            harness_.Key(ui::VK_HOME);
        });
        CalculatorDialog dialog(&page);
        dialog.DoModal();
        return colours;
    }
};

TEST_F(PagePicturesTest, EachPageShowsItsOwnPictureAndAnEmptyBoxWithoutIt) {
    struct Case {
        const char* file;
        std::function<std::unique_ptr<CalculatorLayer>()> make;
    };
    const Case cases[] = {
        {"bearing.png", [] { return std::make_unique<BearingsLayer>(); }},
        {"gearbox.png", [] { return std::make_unique<GearLayer>(); }},
        {"belt.png", [] { return std::make_unique<BeltLayer>(); }},
    };
    const fs::path pictures(app_paths().program_pictures_dir);
    for (const Case& c : cases) {
        fs::remove_all(pictures);
        std::unique_ptr<CalculatorLayer> bare = c.make();
        EXPECT_EQ(PictureColours(*bare), 1u) << c.file << ": the box is only its background";

        // Only this page's picture is there: another page's would not do.
        fs::create_directories(pictures);
        fs::copy_file(fs::path(R6600_SOURCE_DIR) / "data/Bmp" / c.file, pictures / c.file);
        std::unique_ptr<CalculatorLayer> shown = c.make();
        EXPECT_GT(PictureColours(*shown), 20u) << c.file;
    }
}

}  // namespace
