// Inputs with which fuzzing (fuzz/) broke a reader of this library, and the limits that
// mend them. Each input lies under tests/platform/gfx/fuzz_regressions/<fuzz target>/,
// where the fuzz target reads it too.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/bmp_reader.h"

namespace gfx {
namespace {

// 58 bytes declaring a picture of 16384 x 16384 pixels: the reader made and filled an image
// of a gigabyte for one pixel's worth of data.
TEST(FuzzRegressions, TinyBmpDeclaringTheLargestPictureIsRefused) {
    std::string why;
    const Image img = load_bmp(std::string(R6600_SOURCE_DIR) +
                                   "/tests/platform/gfx/fuzz_regressions/bmp_picture/"
                                   "largest-sides-one-pixel.bmp",
                               &why);
    EXPECT_TRUE(img.IsEmpty());
    EXPECT_NE(why.find("holds too little"), std::string::npos) << why;
}

// Headers only, 4096 pixels wide (12288 bytes a row): a file may lack at most 16 MiB of its
// rows, 1365 of them, and still load black.
TEST(FuzzRegressions, AShortBmpMayLackAtMostSixteenMebibytesOfRows) {
    auto headers = [](int32_t height) {
        std::vector<uint8_t> b(54, 0);
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b[at + size_t(i)] = uint8_t(v >> (8 * i));
        };
        b[0] = 'B';
        b[1] = 'M';
        put32(2, 54 + 12288u * uint32_t(height));
        put32(10, 54);
        put32(14, 40);
        put32(18, 4096);
        put32(22, uint32_t(height));
        b[26] = 1;
        b[28] = 24;
        return b;
    };
    std::string why;
    const Image loaded = decode_bmp(headers(1365), &why);
    ASSERT_FALSE(loaded.IsEmpty()) << why;
    EXPECT_EQ(loaded.GetSize(), (Size{4096, 1365}));
    EXPECT_EQ(loaded.GetPixel(4095, 0), Colour(0, 0, 0));
    EXPECT_TRUE(decode_bmp(headers(1366), &why).IsEmpty());
    EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace gfx
