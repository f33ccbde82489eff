/*
 * Checks the ThermalImage record: its packed file layout, the in-place emissivity update, how it
 * reads damaged input, and its equality. Written files are decoded by Python's struct module, so a
 * mistake shared by writer and reader would still show. Damaged inputs are built with Bytes or by
 * patching a written file, and go through read_bytes, which hands back both the success flag and
 * the stream's code. Block sizes in the format count their own four bytes, and the numbers in the
 * tests rest on that.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/fs_test_util.h"
#include "core/stream_mem.h"
#include "core/thermal_image.h"

namespace {

using fs_test::read_file;
using fs_test::TempDir;
using fs_test::write_file;

// Little-endian bytes of a hand-made file.
struct Bytes {
    std::vector<uint8_t> v;
    Bytes& i32(int32_t x) {
        // The shift works on the unsigned value, so the lowest byte comes first whatever the host
        // order: 0xA100 becomes 00 A1 00 00.
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * i)));
        return *this;
    }
    // Keeps the bit pattern instead of converting the number: 0.25f is 0x3E800000 and is stored as
    // 00 00 80 3E.
    Bytes& f32(float x) { return i32(std::bit_cast<int32_t>(x)); }
    Bytes& zeros(size_t n) {
        v.insert(v.end(), n, 0);
        return *this;
    }
};

// The vector is taken by value because the stream is given a pointer to a non-const one. As a
// parameter it outlives the local stream that points at it.
bool read_bytes(r6600::ThermalImage& image, std::vector<uint8_t> bytes, r6600::Ret& code) {
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    bool ok = image.Read(stream);
    code = stream.lastError;
    return ok;
}

// Decodes a written file with python's struct module.
const char* kDecode =
    "import struct, sys\n"
    "b = open(sys.argv[1], 'rb').read()\n"
    "tag, outer, settings = struct.unpack_from('<iii', b, 0)\n"
    "emissivity, = struct.unpack_from('<f', b, 12)\n"
    "word, = struct.unpack_from('<i', b, 16)\n"
    "usize, utype, uprefix = struct.unpack_from('<iii', b, 20)\n"
    "flag, = struct.unpack_from('<B', b, 56)\n"
    "lo, hi = struct.unpack_from('<dd', b, 57)\n"
    "values = struct.unpack_from('<4i', b, 73)\n"
    "image, header, time, hvalue, n = struct.unpack_from('<iiQii', b, 89)\n"
    "pixels = struct.unpack_from('<%df' % n, b, 113)\n"
    "near = struct.unpack('<f', struct.pack('<f', 0.95))[0]\n"
    "print(len(b), hex(tag), outer, settings, emissivity == near, word, usize, utype, uprefix,\n"
    "      flag, lo, hi, values, image, header, time, hvalue, n, pixels)\n";

TEST(ThermalImage, WritesThePackedLayout) {
    TempDir t;
    r6600::ThermalImage image;
    ASSERT_EQ(image.WriteFile(t.w("empty.ti")), r6600::NoError);
    // Without pixels the file has 113 bytes. The outer size of 109 leaves out the 4-byte tag;
    // settings start at 8 and span 81, so the image block starts at 89 and spans 24. The unit
    // block at 20 spans 36, which puts the flag at 56 and the first double at the odd offset 57,
    // with no padding.
    EXPECT_EQ(fs_test::run_python(kDecode, fs_test::quoted(t.p("empty.ti"))),
              "113 0xa100 109 81 True 0 36 10 4 0 273.15 373.15 (0, 0, 0, 0) 24 20 0 0 0 ()\n");

    image.header.pixelCount = 3;
    image.pixels = {1.5f, -2.25f};  // resized to the count: the third is 0
    image.header.timeStamp = 133000000000000000ULL;
    image.header.headerValue = -7;
    image.settings.settingsWord = 9;
    image.settings.settingsFlag = 200;
    image.settings.settingsValues = {1, 2, 3, -4};
    ASSERT_EQ(image.WriteFile(t.w("three.ti")), r6600::NoError);
    // Three floats add 12 bytes to the empty file: 113 becomes 125, the outer size 109 becomes 121
    // and the image block 24 becomes 36. The header stays at 20.
    EXPECT_EQ(fs_test::run_python(kDecode, fs_test::quoted(t.p("three.ti"))),
              "125 0xa100 121 81 True 9 36 10 4 200 273.15 373.15 (1, 2, 3, -4) 36 20 "
              "133000000000000000 -7 3 (1.5, -2.25, 0.0)\n");
    EXPECT_FALSE(std::filesystem::exists(t.p("three.ti.tmp")));

    r6600::ThermalImage back;
    ASSERT_EQ(back.ReadFile(t.w("three.ti")), r6600::NoError);
    EXPECT_TRUE(back.Equals(image));
    // The outer block size, not the file size: the tag's 4 bytes are missing from it, hence 121
    // for a file of 125.
    EXPECT_EQ(r6600::ThermalImage::TotalSize(3), 121);
    EXPECT_EQ(r6600::ThermalImage::ImageBlockSize(3), 36);
}

TEST(ThermalImage, UpdateEmissivityOverwritesBytes12To15Only) {
    TempDir t;
    r6600::ThermalImage image;
    image.header.pixelCount = 2;
    ASSERT_EQ(image.WriteFile(t.w("a.ti")), r6600::NoError);
    const std::string before = read_file(t.p("a.ti"));
    image.settings.emissivity = 0.5f;
    ASSERT_EQ(image.UpdateEmissivity(t.w("a.ti")), r6600::NoError);
    std::string expected = before;
    float half = 0.5f;
    // Patching the old contents and comparing the whole file shows that no byte outside 12 to 15
    // changed.
    std::memcpy(&expected[12], &half, 4);
    EXPECT_EQ(read_file(t.p("a.ti")), expected);

    write_file(t.p("other"), std::string(20, 'z'));  // any file, as callers are trusted
    // The update does not look at the tag: a file of 20 'z' characters gets its bytes 12 to 15
    // replaced just the same.
    ASSERT_EQ(image.UpdateEmissivity(t.w("other")), r6600::NoError);
    EXPECT_EQ(read_file(t.p("other")).substr(12, 4), std::string("\0\0\0\x3F", 4));
    EXPECT_EQ(image.UpdateEmissivity(t.w("missing")), r6600::FileDescriptor);
}

TEST(ThermalImage, ReadingIsTolerantOfShortBlocksAndRefusesBadCounts) {
    r6600::Ret code;
    const r6600::ThermalImage fresh;

    // Nothing inside the outer block: the record stays as it was.
    r6600::ThermalImage image;
    // An outer size of 4 covers only the size field itself.
    ASSERT_TRUE(read_bytes(image, Bytes().i32(0xA100).i32(4).v, code));
    EXPECT_TRUE(image.Equals(fresh));

    // A settings block of 12 bytes: emissivity and word from the file, defaults for the
    // rest (even where the record held something else).
    image.settings.rangeMin = 1.0;
    image.settings.settingsFlag = 3;
    // The settings block holds its size, the emissivity and the word, 4 bytes each, which makes
    // 12. The outer size adds its own 4 and is 16.
    ASSERT_TRUE(read_bytes(image, Bytes().i32(0xA100).i32(16).i32(12).f32(0.25f).i32(77).v, code));
    EXPECT_EQ(image.settings.emissivity, 0.25f);
    EXPECT_EQ(image.settings.settingsWord, 77);
    EXPECT_EQ(image.settings.rangeMin, 273.15);
    EXPECT_EQ(image.settings.settingsFlag, 0);
    EXPECT_TRUE(image.settings.unit == r6600::kUnitCelsius);

    // A unit that starts inside a 40-byte settings block runs past its end.
    Bytes unit_past;
    // The unit starts 12 bytes into the settings and claims 36, so it would end at 48, past the
    // block's 40. Its bytes are all present and the outer size of 52 covers them, so only the
    // settings size is broken.
    unit_past.i32(0xA100).i32(52).i32(40).f32(0.9f).i32(1).i32(36).i32(10).i32(4).zeros(24);
    r6600::ThermalImage kept;
    kept.settings.settingsWord = 5;
    EXPECT_FALSE(read_bytes(kept, unit_past.v, code));
    EXPECT_EQ(code, r6600::StructSizeError);
    EXPECT_EQ(kept.settings.settingsWord, 5);  // a failed read changes nothing

    // Counts from the file: negative, and more pixels than the file holds.
    TempDir t;
    r6600::ThermalImage written;
    ASSERT_EQ(written.WriteFile(t.w("f.ti")), r6600::NoError);
    std::string bytes = read_file(t.p("f.ti"));
    std::vector<uint8_t> negative(bytes.begin(), bytes.end());
    // The pixel count sits at offset 109, the last four bytes of a file without pixels. Four bytes
    // of 0xFF make it -1.
    std::memset(&negative[109], 0xFF, 4);
    EXPECT_FALSE(read_bytes(image, negative, code));
    EXPECT_EQ(code, r6600::StructSizeError);
    std::vector<uint8_t> huge = negative;
    // 500 million floats take 2,000,000,000 bytes, which still fits an int32_t. The read therefore
    // fails with Eof for the absent data and not with StructSizeError.
    const int32_t many = 500'000'000;
    std::memcpy(&huge[109], &many, 4);
    EXPECT_FALSE(read_bytes(image, huge, code));
    EXPECT_EQ(code, r6600::Eof);

    std::vector<uint8_t> wrong(bytes.begin(), bytes.end());
    // Changes the second byte of the tag, so 0xA100 reads as 0xA200.
    wrong[1] = 0xA2;
    EXPECT_FALSE(read_bytes(image, wrong, code));
    EXPECT_EQ(code, r6600::BadVersion);
    write_file(t.p("wrong.ti"), std::string(wrong.begin(), wrong.end()));
    EXPECT_EQ(image.ReadFile(t.w("wrong.ti")), r6600::BadVersion);
    EXPECT_EQ(image.ReadFile(t.w("missing.ti")), r6600::FileDescriptor);
}

TEST(ThermalImage, EqualityTreatsNaNsAsSpecified) {
    r6600::ThermalImage a, b;
    EXPECT_TRUE(a.Equals(b));
    // A NaN emissivity makes records unequal, even a record and itself, while NaN in rangeMin on
    // both sides counts as equal.
    a.settings.emissivity = b.settings.emissivity = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(a.Equals(b));
    EXPECT_FALSE(a.Equals(a));
    // Back to an ordinary number, or the emissivity would still decide the next comparison.
    a.settings.emissivity = b.settings.emissivity = 0.9f;
    a.settings.rangeMin = b.settings.rangeMin = std::nan("");
    EXPECT_TRUE(a.Equals(b));
    b.header.headerValue = 1;
    EXPECT_FALSE(a.Equals(b));
    // The records differ only in the header, which the comparison of settings does not look at.
    EXPECT_TRUE(a.settings.Equals(b.settings));
    b.header.headerValue = 0;
    // The pixel counts in both headers are still equal, so the pixel values alone make the
    // difference.
    a.pixels = {1.0f};
    b.pixels = {2.0f};
    EXPECT_FALSE(a.Equals(b));
}

}  // namespace
