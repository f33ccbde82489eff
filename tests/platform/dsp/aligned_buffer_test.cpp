/*
 * Checks that a buffer grows aligned and zeroed, and that the byte helpers, which take the source
 * first, cope with overlap.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/dsp/aligned_buffer.h"

namespace {

TEST(AlignedBuffer, GrowsOnlyAlignedAndZeroFilled) {
    platform::AlignedBuffer b;
    EXPECT_EQ(b.Size(), 0u);
    ASSERT_TRUE(b.ReserveDoubles(100));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.Data()) % platform::kBufferAlignment, 0u);
    for (std::size_t i = 0; i < 100; ++i)
        ASSERT_EQ(b.Doubles()[i], 0.0);
    b.Doubles()[5] = 3.0;
    void* before = b.Data();
    ASSERT_TRUE(b.ReserveDoubles(50));  // smaller: the block and its contents stay
    EXPECT_EQ(b.Data(), before);
    EXPECT_EQ(b.Doubles()[5], 3.0);
    EXPECT_EQ(b.DoubleCapacity(), 100u);
    // 1001 bytes exceed the 800 held, so a fresh zeroed block replaces the old one and the 3.0 is
    // not carried over.
    ASSERT_TRUE(b.Reserve(1001));
    EXPECT_EQ(b.Size(), 1001u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.Data()) % platform::kBufferAlignment, 0u);
    EXPECT_EQ(b.Doubles()[5], 0.0);

    platform::AlignedBuffer moved(std::move(b));
    EXPECT_EQ(b.Size(), 0u);
    EXPECT_EQ(moved.Size(), 1001u);
    // SIZE_MAX / 4 doubles of 8 bytes would wrap size_t. The refusal also releases the block held
    // before.
    EXPECT_FALSE(moved.ReserveDoubles(SIZE_MAX / 4));  // overflowing counts are refused
    EXPECT_EQ(moved.Size(), 0u);
    EXPECT_EQ(moved.Data(), nullptr);
}

TEST(AlignedBuffer, MoveBytesHandlesOverlapBothWays) {
    std::string s = "abcdefgh";
    // A plain forward copy would read bytes it had just overwritten and give "abababah".
    platform::move_bytes(s.data(), s.data() + 2, 5);
    EXPECT_EQ(s, "ababcdeh");
    s = "abcdefgh";
    platform::move_bytes(s.data() + 2, s.data(), 5);
    EXPECT_EQ(s, "cdefgfgh");
    platform::zero_bytes(s.data() + 1, 2);
    // memcmp sees past the embedded zero bytes, where a C string comparison would stop.
    EXPECT_EQ(std::memcmp(s.data(), "c\0\0fgfgh", 8), 0);
    char copy[4] = {};
    platform::copy_bytes(s.data() + 4, copy, 4);
    EXPECT_EQ(std::string(copy, 4), "gfgh");
}

}  // namespace
