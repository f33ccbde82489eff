#pragma once
// Picture checks of rendering tests: pixel probes, colour histograms and comparison with a
// committed golden PNG.
//
// A golden picture belongs to the font, FreeType, Cairo and Pango versions of the test
// system (Debian 12); it is compared with a per-channel tolerance and a largest count of
// pixels beyond it, and is always accompanied by probes of the pixels that matter. On a
// failure the actual picture and a difference picture (pixels beyond the tolerance in
// red over a dimmed copy) are written to the current directory, beside the test log.
// Golden pictures are written only when the environment variable
// R6600_REGENERATE_GOLDEN is set to 1.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "platform/gfx/colour.h"
#include "platform/gfx/image.h"

namespace ui {

// The colour of a pixel (black outside the picture).
gfx::Colour probe(const gfx::Image& image, int x, int y);

// How many pixels have each colour (key: COLORREF 0x00BBGGRR).
std::map<uint32_t, size_t> colour_histogram(const gfx::Image& image);

struct GoldenOptions {
    int channel_tolerance = 8;
    size_t max_differing_pixels = 0;
};

struct GoldenResult {
    bool ok = false;
    bool regenerated = false;
    size_t differing_pixels = 0;
    int largest_channel_difference = 0;
    std::string message;  // what failed, and where the pictures were written
};

GoldenResult compare_with_golden(const gfx::Image& actual, const std::filesystem::path& golden,
                                 const GoldenOptions& options = {});

}  // namespace ui
