#include "core/crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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

// Random lengths (the folding form from 64 bytes, the tables below and for the tail) at
// random offsets (unaligned starts), one-shot and continued at a random split, against
// zlib's crc32 over the same slices.
TEST(Crc32Test, EqualsZlibOnRandomSlicesAndSplits) {
    std::mt19937_64 random(11);
    std::string bytes(300000, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random());
    struct Slice {
        size_t offset, length, split;
    };
    std::vector<Slice> slices;
    for (int i = 0; i < 400; ++i) {
        const size_t offset = random() % 64;
        const size_t length = i < 200 ? random() % 200 : random() % (bytes.size() - 64);
        slices.push_back({offset, length, length == 0 ? 0 : random() % (length + 1)});
    }
    std::string script =
        "import sys, zlib\n"
        "b = open(sys.argv[1], 'rb').read()\n"
        "for o, n in [";
    std::string expected;
    for (const Slice& s : slices) {
        script += "(" + std::to_string(s.offset) + "," + std::to_string(s.length) + "),";
        const char* p = bytes.data() + s.offset;
        const uint32_t whole = r6600::crc32(p, s.length);
        const uint32_t continued =
            r6600::crc32_update(r6600::crc32(p, s.split), p + s.split, s.length - s.split);
        EXPECT_EQ(whole, continued) << s.offset << " " << s.length << " " << s.split;
        expected += std::to_string(whole) + "\n";
    }
    script += "]:\n    print(zlib.crc32(b[o:o + n]))\n";
    const auto out = test::run_python_on(script, bytes);
    if (!out)
        GTEST_SKIP() << "no python3";
    EXPECT_EQ(*out, expected);
}

}  // namespace
