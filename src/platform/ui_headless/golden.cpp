/*
 * Turns a rendered image into a verdict against a stored PNG, with two small pixel helpers that
 * tests can use alongside it. The comparison runs in stages: an optional rewrite of the stored
 * picture, loading it, a size check, then a pixel loop that counts differences and builds the
 * difference picture in the same pass. Each stage that cannot go on returns early with a message,
 * and ok stays false unless a stage sets it.
 */
#include "platform/ui_headless/golden.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "platform/gfx/picture.h"

namespace ui {

namespace {

// Only the exact value 1 counts; unset, empty or any other text such as "true" leaves the
// comparison on.
bool regenerate_requested() {
    const char* v = std::getenv("R6600_REGENERATE_GOLDEN");
    return v && std::strcmp(v, "1") == 0;
}

}  // namespace

gfx::Colour probe(const gfx::Image& image, int x, int y) {
    return image.GetPixel(x, y);
}

// Only colours that occur get a key, so the counts add up to width times height and an empty image
// gives an empty map.
std::map<uint32_t, size_t> colour_histogram(const gfx::Image& image) {
    std::map<uint32_t, size_t> counts;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            counts[image.GetPixel(x, y).ToColorRef()]++;
    return counts;
}

GoldenResult compare_with_golden(const gfx::Image& actual, const std::filesystem::path& golden,
                                 const GoldenOptions& options) {
    GoldenResult result;
    // Nothing is compared in this mode: ok only tells that the file was written, and the
    // difference counters stay 0.
    if (regenerate_requested()) {
        std::string error;
        result.ok = gfx::save_png(actual, golden, &error);
        result.regenerated = result.ok;
        result.message = result.ok ? fmt::format("golden picture written: {}", golden.string())
                                   : fmt::format("cannot write {}: {}", golden.string(), error);
        return result;
    }

    // The directory and the last extension are dropped, so shots/menu.png gives menu.actual.png
    // and menu.diff.png.
    const std::string stem = golden.stem().string();
    const std::filesystem::path actual_path =
        std::filesystem::current_path() / (stem + ".actual.png");
    const std::filesystem::path diff_path = std::filesystem::current_path() / (stem + ".diff.png");

    std::string error;
    gfx::Image expected = gfx::load_picture(golden, &error);
    if (expected.IsEmpty()) {
        gfx::save_png(actual, actual_path);
        result.message = fmt::format("cannot read golden picture {} ({}); actual picture in {}",
                                     golden.string(), error, actual_path.string());
        return result;
    }
    // The loop below reads both pictures at the same coordinates, so the sizes must be equal
    // first.
    if (expected.GetSize() != actual.GetSize()) {
        gfx::save_png(actual, actual_path);
        result.message = fmt::format(
            "size {}x{} differs from the golden {}x{}; actual picture in {}", actual.Width(),
            actual.Height(), expected.Width(), expected.Height(), actual_path.string());
        return result;
    }

    gfx::Image diff(actual.Width(), actual.Height(), gfx::PixelFormat::Rgb24);
    for (int y = 0; y < actual.Height(); ++y) {
        for (int x = 0; x < actual.Width(); ++x) {
            const gfx::Colour a = actual.GetPixel(x, y);
            const gfx::Colour e = expected.GetPixel(x, y);
            // The worst channel decides, not the sum: (10,20,30) against (14,29,30) gives 9, which
            // is beyond a tolerance of 8, while 8 itself still passes.
            const int d = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b)});
            result.largest_channel_difference = std::max(result.largest_channel_difference, d);
            if (d > options.channel_tolerance) {
                ++result.differing_pixels;
                diff.SetPixel(x, y, gfx::Colour(255, 0, 0));
            } else {
                // The brightness is squeezed into 128 (black) to 213 (white: 255 / 3 + 128), so
                // the copy stays pale beneath the red marks and fits a byte.
                const int grey = (a.r + a.g + a.b) / 3 / 3 + 128;
                diff.SetPixel(x, y, gfx::Colour(uint8_t(grey), uint8_t(grey), uint8_t(grey)));
            }
        }
    }
    result.ok = result.differing_pixels <= options.max_differing_pixels;
    if (!result.ok) {
        gfx::save_png(actual, actual_path);
        gfx::save_png(diff, diff_path);
        result.message = fmt::format(
            "{} pixels differ by more than {} per channel (at most {} allowed, largest difference "
            "{}); actual picture in {}, differences in {}",
            result.differing_pixels, options.channel_tolerance, options.max_differing_pixels,
            result.largest_channel_difference, actual_path.string(), diff_path.string());
    }
    return result;
}

}  // namespace ui
