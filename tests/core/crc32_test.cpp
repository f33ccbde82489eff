#include "core/crc32.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

TEST(Crc32Test, KnownValues) {
    const std::string check = "123456789";
    EXPECT_EQ(r6600::crc32(check.data(), check.size()), 0xCBF43926u);
    EXPECT_EQ(r6600::crc32(nullptr, 0), 0u);
    // Split in two, the running form gives the same.
    const uint32_t first = r6600::crc32(check.data(), 4);
    EXPECT_EQ(r6600::crc32_update(first, check.data() + 4, 5), 0xCBF43926u);
}

TEST(Crc32Test, EqualsZlibOnEveryByteValue) {
    std::string bytes;
    // Not a multiple of eight: the bytes after the last whole group count too.
    for (int i = 0; i < 1003; ++i)
        bytes += static_cast<char>((i * 7 + i / 3) & 0xFF);
    const auto out = test::run_python_on(
        "import sys, zlib\nprint(zlib.crc32(open(sys.argv[1], 'rb').read()))\n", bytes);
    if (!out)
        GTEST_SKIP() << "no python3";
    EXPECT_EQ(*out, std::to_string(r6600::crc32(bytes.data(), bytes.size())) + "\n");
}

}  // namespace
