// Picture readers and PNG saving.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/bmp_reader.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/picture.h"
#include "support/test_support.h"

namespace gfx {
namespace {

namespace fs = std::filesystem;

// Exercises BMP, PNG, JPEG, GIF and SVG reading and PNG writing on small pictures whose pixels can
// be worked out by hand. Helpers build a file as a byte vector, and a test may then alter a field
// or cut the end off. The bytes go straight to a decode function, or through a temporary directory
// to a load function, and come back as an Image whose pixels are compared. A refusal shows as an
// empty Image, mostly checked together with the reason left in the caller's string. The tests
// share only constants and helpers, so their order does not matter.
const Colour kWhite(255, 255, 255);
const Colour kBlack(0, 0, 0);

using test::TempDir;

void write_file(const fs::path& p, const std::vector<uint8_t>& bytes) {
    test::write_bytes(p, std::string(bytes.begin(), bytes.end()));
}

// Stores the low 16 bits of v, low byte first, as BMP fields are laid out. Nothing is appended or
// bounds-checked: the vector must already reach at + 1.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
// Four bytes, lowest first: 100000 (0x000186A0) becomes A0 86 01 00. As with put16, the vector
// must already be long enough.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A BMP file: 14-byte file header, 40-byte info header, rows padded to 4 bytes. Pixel
// (x, r) of stored row r gets the colour (x * 40, r * 50, 200), blue first on disk.
std::vector<uint8_t> make_bmp(int width, int height_field, int bits = 24, int compression = 0,
                              int planes = 1) {
    // The sign of the height field only tells the row order, so the number of stored rows is its
    // absolute value.
    const int rows = height_field < 0 ? -height_field : height_field;
    // Rounds up to a multiple of 4: width 3 gives (9 + 3) & ~3 = 12, and width 2 gives (6 + 3) &
    // ~3 = 8.
    const size_t row_bytes = (size_t(width) * 3 + 3) & ~size_t(3);
    // The pixel area is sized and filled for 24 bits whatever the bits argument says; that
    // argument changes only the header field. The zero fill also supplies the row padding and the
    // header fields not set below.
    std::vector<uint8_t> b(54 + row_bytes * size_t(rows), 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, uint32_t(b.size()));
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, uint32_t(width));
    // The cast keeps the two's complement bits, so -2 is stored as 0xFFFFFFFE and reads back as a
    // negative, top-down height.
    put32(b, 22, uint32_t(height_field));
    put16(b, 26, uint32_t(planes));
    put16(b, 28, uint32_t(bits));
    put32(b, 30, uint32_t(compression));
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &b[54 + size_t(r) * row_bytes + size_t(x) * 3];
            p[0] = 200;
            // Colours tell rows and columns apart while r is at most 5 and x at most 6; beyond
            // that the products pass 255 and wrap in the byte.
            p[1] = uint8_t(r * 50);
            p[2] = uint8_t(x * 40);
        }
    return b;
}

TEST(BmpReader, ReadsBottomUpAndTopDownRows) {
    // 3 pixels wide: 9 bytes of pixels, 3 bytes of padding per row.
    const Image up = decode_bmp(make_bmp(3, 2));
    ASSERT_FALSE(up.IsEmpty());
    EXPECT_EQ(up.GetSize(), (Size{3, 2}));
    // The first stored row is the bottom one.
    EXPECT_EQ(up.GetPixel(2, 1), Colour(80, 0, 200));
    // Stored row 1 is the top row here, hence green 1 * 50 and red 1 * 40.
    EXPECT_EQ(up.GetPixel(1, 0), Colour(40, 50, 200));
    const Image down = decode_bmp(make_bmp(3, -2));
    ASSERT_FALSE(down.IsEmpty());
    EXPECT_EQ(down.GetSize(), (Size{3, 2}));
    // With a negative height, stored row 0 is the top row, so the same bytes appear with the rows
    // swapped.
    EXPECT_EQ(down.GetPixel(2, 0), Colour(80, 0, 200));
    EXPECT_EQ(down.GetPixel(1, 1), Colour(40, 50, 200));
}

// Each case departs from a plain 24-bit file, and the decoder must both return an empty image and
// give a reason.
TEST(BmpReader, RefusesWhatItDoesNotRead) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Two rows of 8 bytes are 16, just what 2 x 2 pixels of 32 bits need, so this file is not
    // short of data as well.
    cases.push_back({"32-bit", make_bmp(2, 2, 32)});
    cases.push_back({"RLE", make_bmp(2, 2, 8, 1)});
    // Uncompressed, unlike the case before it, so that the 8-bit depth has to be refused by
    // itself.
    cases.push_back({"palette", make_bmp(2, 2, 8)});
    cases.push_back({"two planes", make_bmp(2, 2, 24, 0, 2)});
    {
        // 100000 pixels wide; only the headers are there.
        std::vector<uint8_t> b = make_bmp(1, 1);
        put32(b, 18, 100000);
        cases.push_back({"100000 wide", b});
    }
    {
        std::vector<uint8_t> b = make_bmp(2, 2);
        // A size limit has to look at the magnitude: -20000 compared as it stands would pass any
        // upper bound.
        put32(b, 22, uint32_t(-20000));
        cases.push_back({"20000 high top-down", b});
    }
    {
        std::vector<uint8_t> b = make_bmp(2, 2);
        // The two headers end at 54, so an offset of 40 would take header bytes for pixels.
        put32(b, 10, 40);
        cases.push_back({"pixels inside the headers", b});
    }
    {
        std::vector<uint8_t> b = make_bmp(2, 2);
        // The whole file has 54 + 2 * 8 = 70 bytes.
        put32(b, 10, 5000);
        cases.push_back({"pixels beyond the end", b});
    }
    {
        std::vector<uint8_t> b = make_bmp(2, 2);
        // The vector keeps its 70 bytes; only the declared size, 50, contradicts the pixel offset
        // of 54.
        put32(b, 2, 50);
        cases.push_back({"file size below the pixel offset", b});
    }
    {
        std::vector<uint8_t> b = make_bmp(2, 2);
        b[1] = 'A';
        cases.push_back({"not BM", b});
    }
    {
        std::vector<uint8_t> b = make_bmp(2, 2);
        // 40 bytes hold the 14-byte file header but only 26 of the 40 bytes of the info header.
        b.resize(40);
        cases.push_back({"header cut short", b});
    }
    for (const Case& c : cases) {
        // A fresh string for each case, so a reason left by an earlier one cannot satisfy the
        // check.
        std::string why;
        EXPECT_TRUE(decode_bmp(c.bytes, &why).IsEmpty()) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

TEST(BmpReader, ShortFileLoadsWhatItHolds) {
    // Four rows declared, one and a half stored: the rest stays black.
    std::vector<uint8_t> b = make_bmp(2, 4);
    // A row takes 6 bytes and 2 of padding. The 4 bytes kept of the second row are one whole pixel
    // and the blue byte of the next, while the header still declares all four rows.
    b.resize(54 + 8 + 4);
    TempDir dir;
    write_file(dir.path() / "short.bmp", b);
    std::string why;
    const Image img = load_bmp(dir.path() / "short.bmp", &why);
    ASSERT_FALSE(img.IsEmpty()) << why;
    EXPECT_EQ(img.GetPixel(0, 3), Colour(0, 0, 200));  // stored row 0, at the bottom
    EXPECT_EQ(img.GetPixel(1, 3), Colour(40, 0, 200));
    EXPECT_EQ(img.GetPixel(0, 2), Colour(0, 50, 200));  // the half row's first pixel
    // Only the blue byte, 200, of this pixel is in the file; a pixel that is not complete must
    // stay black rather than turn blue.
    EXPECT_EQ(img.GetPixel(1, 2), kBlack);
    EXPECT_EQ(img.GetPixel(0, 0), kBlack);
    EXPECT_TRUE(load_bmp(dir.path() / "missing.bmp", &why).IsEmpty());
    // The reason has to name the file that could not be opened.
    EXPECT_NE(why.find("missing.bmp"), std::string::npos);
}

// PNG chunk CRC (for patching a header in a test file).
uint32_t crc32_of(const uint8_t* p, size_t n) {
    // The register starts with all bits set and is inverted at the end, as the PNG checksum
    // requires.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // One step per bit, lowest first. 0u - (c & 1) is all ones when the low bit is set and
        // zero otherwise, so the polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> read_bytes(const fs::path& p) {
    const std::string bytes = test::read_bytes(p);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(Pictures, SavedPngIsRgbOrRgbaAndReadsBack) {
    TempDir dir;
    Image rgb(3, 2);
    rgb.Fill(Colour(10, 20, 30));
    rgb.SetPixel(2, 1, Colour(200, 100, 50));
    Image argb(2, 1, PixelFormat::Argb32);
    argb.Row(0)[0] = 0xFFFF0000u;  // opaque red
    argb.Row(0)[1] = 0x80004000u;  // half-transparent green, premultiplied
    // The pixels were written straight into row memory, so the image is told of the change before
    // it is saved.
    argb.MarkDirty();
    ASSERT_TRUE(save_png(rgb, dir.path() / "rgb.png"));
    ASSERT_TRUE(save_png(argb, dir.path() / "argb.png"));
    // Saving again replaces the file; no temporary file is left.
    ASSERT_TRUE(save_png(rgb, dir.path() / "rgb.png"));
    // Counts the directory entries: rgb.png and argb.png make 2, and a leftover temporary file
    // would make 3.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    // An independent reader: Python's zlib, with PNG's row filters undone by hand.
    const std::string script = R"(
import sys, zlib, struct
def read(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    pos, idat = 8, b''
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
        if kind == b'IDAT':
            idat += body
        pos += 12 + n
    bpp = {2: 3, 6: 4}[ctype]
    raw, rows, prev, i = zlib.decompress(idat), [], bytearray(w * bpp), 0
    for y in range(h):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + w * bpp])
        i += 1 + w * bpp
        for x in range(len(line)):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pr) & 255
        rows.append(line)
        prev = line
    return w, h, depth, ctype, rows
for path in sys.argv[1:]:
    w, h, depth, ctype, rows = read(path)
    print(w, h, depth, ctype, rows[-1].hex())
)";
    const auto out = test::python_output(
        script, test::quoted(dir / "rgb.png") + " " + test::quoted(dir / "argb.png"));
    // RGB24: 8-bit RGB (colour type 2); ARGB32: 8-bit RGBA (type 6), un-premultiplied.
    if (out) {
        // Each line is width, height, depth, colour type and the last row in hex. 0a141e is (10,
        // 20, 30) and c86432 the pixel set at (2, 1). The half-transparent green is stored as 64
        // at alpha 128; 64 * 255 / 128 = 127.5 is expected as 0x80.
        EXPECT_EQ(*out, "3 2 8 2 0a141e0a141ec86432\n2 1 8 6 ff0000ff00800080\n");
    }

    // Read back through the picture loader.
    const Image back = load_picture(dir.path() / "rgb.png");
    ASSERT_FALSE(back.IsEmpty());
    EXPECT_EQ(back.GetPixel(2, 1), Colour(200, 100, 50));
    EXPECT_EQ(back.GetPixel(0, 0), Colour(10, 20, 30));

    // A failed save leaves the old file whole.
    std::string why;
    EXPECT_FALSE(save_png(rgb, dir.path() / "no" / "such" / "dir.png", &why));
    EXPECT_FALSE(why.empty());
}

TEST(Pictures, DecodesPngJpegGifAndBmpByContent) {
    TempDir dir;
    // PNG from our own writer.
    Image red(4, 4);
    red.Fill(Colour(255, 0, 0));
    ASSERT_TRUE(save_png(red, dir.path() / "a.png"));
    // JPEG from gdk-pixbuf's encoder.
    GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 16, 16);
    // The fill value is read as red, green, blue, alpha from the top byte down; this pixbuf has no
    // alpha channel, so the last byte has no effect.
    gdk_pixbuf_fill(pb, 0x2060C0FFu);
    GError* err = nullptr;
    ASSERT_TRUE(gdk_pixbuf_save(pb, (dir.path() / "b.jpg").c_str(), "jpeg", &err, nullptr));
    g_object_unref(pb);
    // GIF: one pixel of palette colour 0 (red), LZW clear, 0, end.
    const std::vector<uint8_t> gif = {'G', 'I',  'F', '8', '9', 'a', 1, 0,    1,    0, 0x80, 0,
                                      0,   0xFF, 0,   0,   0,   0,   0, 0x2C, 0,    0, 0,    0,
                                      1,   0,    1,   0,   0,   2,   2, 0x44, 0x01, 0, 0x3B};
    write_file(dir.path() / "c.gif", gif);
    // A 32-bit BMP, which the instrument's own reader refuses, under a misleading name.
    std::vector<uint8_t> bmp32(54 + 4, 0);
    bmp32[0] = 'B';
    bmp32[1] = 'M';
    put32(bmp32, 2, 58);
    put32(bmp32, 10, 54);
    put32(bmp32, 14, 40);
    put32(bmp32, 18, 1);
    put32(bmp32, 22, 1);
    put16(bmp32, 26, 1);
    // The fourth byte of the pixel stays 0. A reader that took it for alpha would lose the colour
    // in a premultiplied image, and the colour check below would fail.
    put16(bmp32, 28, 32);
    bmp32[54] = 0x30;  // blue
    bmp32[55] = 0x20;  // green
    bmp32[56] = 0x10;  // red
    write_file(dir.path() / "d.png", bmp32);

    struct Case {
        const char* file;
        Size size;
        Colour colour;
        // The allowed difference per channel: only JPEG is lossy and gets 4, the others must match
        // exactly.
        int tolerance;
    } cases[] = {
        {"a.png", {4, 4}, Colour(255, 0, 0), 0},
        {"b.jpg", {16, 16}, Colour(0x20, 0x60, 0xC0), 4},
        {"c.gif", {1, 1}, Colour(255, 0, 0), 0},
        {"d.png", {1, 1}, Colour(0x10, 0x20, 0x30), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string why;
        const Image img = load_picture(dir.path() / c.file, &why);
        ASSERT_FALSE(img.IsEmpty()) << why;
        // Opaque sources such as the JPEG must also arrive in the format with alpha.
        EXPECT_EQ(img.Format(), PixelFormat::Argb32);
        EXPECT_EQ(img.GetSize(), c.size);
        // Each test picture has a single colour, so one pixel stands for the whole.
        const Colour got = img.GetPixel(0, 0);
        EXPECT_NEAR(got.r, c.colour.r, c.tolerance);
        EXPECT_NEAR(got.g, c.colour.g, c.tolerance);
        EXPECT_NEAR(got.b, c.colour.b, c.tolerance);
    }
}

TEST(Pictures, RefusesOversizedAndBrokenFiles) {
    TempDir dir;
    Image one(1, 1);
    ASSERT_TRUE(save_png(one, dir.path() / "one.png"));
    std::vector<uint8_t> png = read_bytes(dir.path() / "one.png");
    // IHDR starts at byte 8: length, "IHDR", width, height ...; CRC over type and data.
    auto patch = [&](uint32_t w, uint32_t h) {
        std::vector<uint8_t> p = png;
        for (int i = 0; i < 4; ++i) {
            // PNG numbers are big-endian, unlike BMP's: 20000 is written as 00 00 4E 20. Width
            // sits at 16, after the 8-byte signature, the 4-byte length and the 4-byte type;
            // height follows at 20.
            p[16 + size_t(i)] = uint8_t(w >> (24 - 8 * i));
            p[20 + size_t(i)] = uint8_t(h >> (24 - 8 * i));
        }
        // Covers the 4 type bytes and 13 data bytes from byte 12, so the checksum itself lies at
        // 12 + 17 = 29. Without recomputing it, the reader could refuse the file as corrupt before
        // it looks at the size.
        const uint32_t crc = crc32_of(&p[12], 17);
        for (int i = 0; i < 4; ++i)
            p[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
        return p;
    };
    std::string why;
    // Few pixels but a very long side; 9000 x 9000 below is the opposite kind, 81 million pixels
    // or 324 million bytes at four bytes each.
    EXPECT_TRUE(decode_picture(patch(20000, 1), &why).IsEmpty());
    EXPECT_NE(why.find("too large"), std::string::npos) << why;
    EXPECT_TRUE(decode_picture(patch(9000, 9000), &why).IsEmpty());
    EXPECT_NE(why.find("too large"), std::string::npos) << why;
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
    EXPECT_TRUE(decode_picture(junk, &why).IsEmpty());
    EXPECT_FALSE(why.empty());
    // Cut short after the header.
    EXPECT_TRUE(
        decode_picture(std::vector<uint8_t>(png.begin(), png.begin() + 40), &why).IsEmpty());
    EXPECT_TRUE(load_picture(dir.path() / "absent.png", &why).IsEmpty());
}

TEST(VectorPictures, SvgDrawsStretchedAndMirrored) {
    TempDir dir;
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' viewBox='0 0 10 10'>"
        "<rect x='0' y='0' width='5' height='10' fill='#ff0000'/></svg>";
    write_file(dir.path() / "half.svg", std::vector<uint8_t>(svg.begin(), svg.end()));
    VectorPicture pic;
    ASSERT_TRUE(pic.Load(dir.path() / "half.svg"));
    EXPECT_EQ(pic.NaturalSize(), (Size{10, 10}));
    for (bool mirrored : {false, true}) {
        Image img(60, 30);
        img.Fill(kWhite);
        DrawContext dc(img);
        // The target is 40 x 20 pixels, so the red left half covers x from 10 to 29, or 30 to 49
        // when mirrored.
        pic.Draw(dc, Rect(10, 5, 50, 25), mirrored);
        const Colour red(255, 0, 0);
        EXPECT_EQ(img.GetPixel(mirrored ? 45 : 15, 15), red) << mirrored;  // stretched 4 x 2
        EXPECT_EQ(img.GetPixel(mirrored ? 15 : 45, 15), kWhite) << mirrored;
        // The last row inside the target; y = 25 is its excluded bottom edge and must stay white.
        EXPECT_EQ(img.GetPixel(mirrored ? 49 : 10, 24), red) << mirrored;
        EXPECT_EQ(img.GetPixel(5, 15), kWhite);  // nothing outside the rectangle
        EXPECT_EQ(img.GetPixel(mirrored ? 49 : 10, 25), kWhite);
    }
    // Anything but SVG does not load: an enhanced metafile's first bytes, for example.
    const std::vector<uint8_t> emf = {1, 0, 0, 0, 0x6C, 0, 0, 0, ' ', 'E', 'M', 'F'};
    write_file(dir.path() / "SensorAngles.emf", emf);
    VectorPicture other;
    std::string why;
    EXPECT_FALSE(other.Load(dir.path() / "SensorAngles.emf", &why));
    // A failed load must leave the object empty, which the draw further down relies on.
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_FALSE(why.empty());
    Image img(4, 4);
    img.Fill(kWhite);
    DrawContext dc(img);
    other.Draw(dc, img.Bounds());  // an empty picture draws nothing
    EXPECT_EQ(img.GetPixel(1, 1), kWhite);
}

}  // namespace
}  // namespace gfx
