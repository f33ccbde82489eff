#include "platform/gfx/bmp_reader.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace gfx {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kMaxSide = 16384;
// The most pixel bytes a short file may lack. A picture cut short by a copy loads what it
// holds, but a few bytes of header must not make the reader allocate and fill an image of
// a gigabyte: what is made stays within the file's size plus this.
constexpr uint64_t kMaxMissingPixelBytes = 16u << 20;

uint16_t u16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t u32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
int32_t i32(const uint8_t* p) {
    return int32_t(u32(p));
}

Image refuse(std::string* error, const std::string& why) {
    if (error)
        *error = why;
    return Image();
}

}  // namespace

Image decode_bmp(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() < size_t(kFileHeaderSize))
        return refuse(error, "short file header");
    const uint8_t* fh = bytes.data();
    if (fh[0] != 'B' || fh[1] != 'M')
        return refuse(error, "not a BMP file");
    const uint32_t declared_size = u32(fh + 2);
    const uint32_t pixel_offset = u32(fh + 10);
    if (bytes.size() < size_t(kFileHeaderSize + kInfoHeaderSize))
        return refuse(error, "short info header");
    const uint8_t* ih = fh + kFileHeaderSize;
    const int32_t w_field = i32(ih + 4);
    const int32_t h_field = i32(ih + 8);
    const uint16_t planes = u16(ih + 12);
    const uint16_t bits = u16(ih + 14);
    const uint32_t compression = u32(ih + 16);
    if (bits != 24 || compression != 0 || planes != 1)
        return refuse(error, "only uncompressed 24-bit BMP files are read");
    // Absolute values computed in 64 bits: -2^31 has no 32-bit absolute value.
    const int64_t width = w_field < 0 ? -int64_t(w_field) : int64_t(w_field);
    const int64_t height = h_field < 0 ? -int64_t(h_field) : int64_t(h_field);
    const bool top_down = h_field < 0;
    if (width == 0 || height == 0)
        return refuse(error, "empty BMP picture");
    if (width > kMaxSide || height > kMaxSide)
        return refuse(error, "BMP picture too large");
    if (pixel_offset < uint32_t(kFileHeaderSize + kInfoHeaderSize))
        return refuse(error, "BMP pixel offset inside the headers");
    if (uint64_t(pixel_offset) > bytes.size())
        return refuse(error, "BMP pixel offset beyond the file");
    if (declared_size < pixel_offset)
        return refuse(error, "BMP file size below its pixel offset");

    // Rows are padded to 4 bytes; a file that ends early gives what it holds, the missing
    // rows stay black.
    const uint64_t row_bytes = (uint64_t(width) * 3 + 3) & ~uint64_t(3);
    const uint64_t available = bytes.size() - pixel_offset;
    const uint64_t declared = row_bytes * uint64_t(height);
    if (declared > available && declared - available > kMaxMissingPixelBytes)
        return refuse(error, "BMP file holds too little of its pixels");

    Image img(int(width), int(height), PixelFormat::Rgb24);
    if (img.IsEmpty())
        return refuse(error, "out of memory");
    const uint8_t* pixels = bytes.data() + pixel_offset;
    for (int64_t r = 0; r < height; ++r) {
        const uint64_t start = uint64_t(r) * row_bytes;
        if (start >= available)
            break;
        const uint64_t have = std::min<uint64_t>(available - start, uint64_t(width) * 3);
        const int64_t y = top_down ? r : height - 1 - r;
        uint32_t* o = img.Row(int(y));
        const uint8_t* s = pixels + start;
        const int64_t count = int64_t(have / 3);
        for (int64_t x = 0; x < count; ++x, s += 3) {
            o[x] = 0xFF000000u | (uint32_t(s[2]) << 16) | (uint32_t(s[1]) << 8) | s[0];
        }
    }
    img.MarkDirty();
    if (error)
        error->clear();
    return img;
}

Image load_bmp(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec)
        return refuse(error, "cannot read " + path.string() + ": " + ec.message());
    // The largest picture accepted (16384 x 16384 at 3 bytes, padded) plus headers; a
    // larger file would hold more than its rows.
    constexpr std::uintmax_t kMaxBytes = 16384ull * (16384 * 3 + 3) + 4096;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return refuse(error, "cannot open " + path.string());
    std::vector<uint8_t> bytes(size_t(std::min(size, kMaxBytes)));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    Image img = decode_bmp(bytes, error);
    if (img.IsEmpty() && error)
        *error = path.string() + ": " + *error;
    return img;
}

}  // namespace gfx
