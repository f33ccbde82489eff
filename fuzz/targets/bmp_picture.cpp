// The BMP reader of the drawing layer (gfx::load_bmp) on picture files from disc, as the
// program loads the instrument's own pictures. A picture that loads has the size its
// header gives, and every pixel is the one its row in the file holds, or black where the
// file ends early: the target decodes the rows itself and compares.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_target.h"
#include "platform/gfx/bmp_reader.h"

namespace r6600::fuzz {

namespace {

using namespace std::string_literals;

constexpr char kFile[] = "picture.bmp";

// A 24-bit picture of the given size with its rows as the file stores them (bottom-up for
// a positive height), each pixel's blue, green and red made from its place.
std::string bmp_bytes(int32_t width, int32_t height, int32_t pixel_gap = 0) {
    const int64_t w = std::abs(int64_t(width));
    const int64_t h = std::abs(int64_t(height));
    const int64_t row = (w * 3 + 3) & ~int64_t(3);
    const int32_t offset = 54 + pixel_gap;
    LeBytes b;
    b.raw("BM").u32(uint32_t(offset + row * h)).u32(0).i32(offset);
    b.i32(40).i32(width).i32(height).i16(1).i16(24).i32(0).i32(int32_t(row * h));
    b.i32(2835).i32(2835).i32(0).i32(0);
    b.raw(std::string(size_t(pixel_gap), '\0'));
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x)
            b.u8(uint8_t(x * 7)).u8(uint8_t(y * 13)).u8(uint8_t(x + y));
        b.raw(std::string(size_t(row - w * 3), '\0'));
    }
    return b.str();
}

uint32_t u32_at(Bytes data, std::size_t at) {
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
}

// The pixels of the loaded picture against the file's rows (only for pictures small
// enough to compare quickly).
void check_pixels(Bytes data, const gfx::Image& image) {
    const int64_t width = image.Width();
    const int64_t height = image.Height();
    if (width * height > (1 << 16))
        return;
    const bool top_down = int32_t(u32_at(data, 22)) < 0;
    const std::size_t offset = u32_at(data, 10);
    const std::size_t row = std::size_t((width * 3 + 3) & ~int64_t(3));
    for (int64_t r = 0; r < height; ++r) {
        const int y = int(top_down ? r : height - 1 - r);
        for (int64_t x = 0; x < width; ++x) {
            const std::size_t at = offset + std::size_t(r) * row + std::size_t(x) * 3;
            gfx::Colour expected(0, 0, 0);
            if (at + 3 <= data.size())
                expected = gfx::Colour(data[at + 2], data[at + 1], data[at]);
            fuzz_check(image.GetPixel(int(x), y) == expected,
                       "a pixel differs from its bytes in the file");
        }
    }
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("bottom-up", bmp_bytes(5, 3));
    out.Add("top-down", bmp_bytes(4, -2));
    out.Add("negative-width", bmp_bytes(-3, 2));
    out.Add("gap-before-pixels", bmp_bytes(2, 2, 10));
    std::string cut = bmp_bytes(7, 5);
    cut.resize(cut.size() - 30);
    out.Add("ends-early", cut);
    out.Add("headers-only", bmp_bytes(3, 3).substr(0, 54));
    std::string huge = bmp_bytes(1, 1);
    huge.replace(18, 8, LeBytes().i32(16384).i32(-16384).str());
    out.Add("largest-side-few-bytes", huge);
    std::string most_negative = bmp_bytes(1, 1);
    most_negative.replace(22, 4, LeBytes().i32(INT32_MIN).str());
    out.Add("most-negative-height", most_negative);
    out.Token("BM");
    for (const std::string& token : {"\x18\0"s, "\x01\0"s, "(\0\0\0"s, "6\0\0\0"s,
                                     "\0@\0\0"s, "\0\0\0\x80"s, "\xff\xff\xff\xff"s})
        out.Token(token);
}

void Input(Bytes data) {
    // The scratch directory's path is plain ASCII.
    const std::filesystem::path path(scratch_file(kFile, data));
    std::string error;
    const gfx::Image image = gfx::load_bmp(path, &error);
    if (image.IsEmpty()) {
        fuzz_check(!error.empty(), "a refused picture gives no reason");
        return;
    }
    fuzz_check(error.empty(), "a loaded picture comes with an error");
    const int64_t width = std::abs(int64_t(int32_t(u32_at(data, 18))));
    const int64_t height = std::abs(int64_t(int32_t(u32_at(data, 22))));
    fuzz_check(image.Width() == width && image.Height() == height,
               "a loaded picture has another size than its header gives");
    check_pixels(data, image);
}

}  // namespace r6600::fuzz
