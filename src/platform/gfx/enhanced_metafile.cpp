#include "platform/gfx/enhanced_metafile.h"

#include <cstdint>

namespace gfx {

namespace {

// Record types of the enhanced metafile format.
constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmrEof = 14;
constexpr uint32_t kEmrStretchDiBits = 81;

constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kEmfVersion = 0x00010000;
constexpr uint32_t kHeaderBytes = 108;       // with both header extensions
constexpr uint32_t kStretchFixedBytes = 80;  // the record before its bitmap
constexpr uint32_t kBitmapHeaderBytes = 40;
constexpr uint32_t kEofBytes = 20;
constexpr uint32_t kDibRgbColours = 0;
constexpr uint32_t kSourceCopy = 0x00CC0020;

// The reference screen, in inches.
constexpr int kReferenceWidthInches = 20;
constexpr int kReferenceHeightInches = 15;

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

void put_signed(std::string& out, int32_t v) {
    put32(out, static_cast<uint32_t>(v));
}

void put16(std::string& out, uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}

void put_rect(std::string& out, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    put_signed(out, left);
    put_signed(out, top);
    put_signed(out, right);
    put_signed(out, bottom);
}

// A length in pixels at the resolution, in units of 0.01 mm (rounded).
int32_t hundredths_of_mm(int pixels, int dots_per_inch) {
    return int32_t((int64_t(pixels) * 2540 + dots_per_inch / 2) / dots_per_inch);
}

}  // namespace

int dib_row_bytes(int width) {
    return (width * 3 + 3) / 4 * 4;
}

std::string device_independent_bitmap(const Image& image) {
    const int width = image.Width(), height = image.Height();
    const int rowBytes = dib_row_bytes(width);
    std::string bits;
    bits.reserve(kBitmapHeaderBytes + size_t(rowBytes) * size_t(height));
    put32(bits, kBitmapHeaderBytes);
    put_signed(bits, width);
    put_signed(bits, height);  // positive: rows bottom-up
    put16(bits, 1);            // planes
    put16(bits, 24);           // bits per pixel
    for (int i = 0; i < 6; ++i)
        put32(bits, 0);  // no compression, no size, resolutions and colours unset
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Colour c = image.GetPixel(x, y);
            bits += char(c.b);
            bits += char(c.g);
            bits += char(c.r);
        }
        bits.append(size_t(rowBytes - width * 3), '\0');
    }
    return bits;
}

std::string enhanced_metafile_of(const Image& image, int dots_per_inch) {
    const int width = image.Width(), height = image.Height();
    const std::string dib = device_independent_bitmap(image);
    const uint32_t bitsBytes = uint32_t(dib.size()) - kBitmapHeaderBytes;
    const uint32_t stretchBytes = kStretchFixedBytes + uint32_t(dib.size());
    const uint32_t totalBytes = kHeaderBytes + stretchBytes + kEofBytes;

    std::string emf;
    emf.reserve(totalBytes);
    // Header.
    put32(emf, kEmrHeader);
    put32(emf, kHeaderBytes);
    put_rect(emf, 0, 0, width - 1, height - 1);  // bounds, inclusive, in pixels
    put_rect(emf, 0, 0, hundredths_of_mm(width, dots_per_inch),
             hundredths_of_mm(height, dots_per_inch));  // frame in 0.01 mm
    put32(emf, kEmfSignature);
    put32(emf, kEmfVersion);
    put32(emf, totalBytes);
    put32(emf, 3);  // records
    put16(emf, 1);  // handles: only the reserved one
    put16(emf, 0);
    put32(emf, 0);  // no description
    put32(emf, 0);
    put32(emf, 0);  // no palette
    const int32_t deviceWidth = kReferenceWidthInches * dots_per_inch;
    const int32_t deviceHeight = kReferenceHeightInches * dots_per_inch;
    put_signed(emf, deviceWidth);
    put_signed(emf, deviceHeight);
    put_signed(emf, int32_t(kReferenceWidthInches * 254 / 10));  // millimetres
    put_signed(emf, int32_t(kReferenceHeightInches * 254 / 10));
    put32(emf, 0);  // no pixel format
    put32(emf, 0);
    put32(emf, 0);                                   // no OpenGL records
    put_signed(emf, kReferenceWidthInches * 25400);  // micrometres
    put_signed(emf, kReferenceHeightInches * 25400);

    // The picture, copied onto its bounds.
    put32(emf, kEmrStretchDiBits);
    put32(emf, stretchBytes);
    put_rect(emf, 0, 0, width - 1, height - 1);
    put_signed(emf, 0);  // destination x, y
    put_signed(emf, 0);
    put_signed(emf, 0);  // source x, y
    put_signed(emf, 0);
    put_signed(emf, width);  // source size
    put_signed(emf, height);
    put32(emf, kStretchFixedBytes);  // bitmap header: offset and size
    put32(emf, kBitmapHeaderBytes);
    put32(emf, kStretchFixedBytes + kBitmapHeaderBytes);  // bits: offset and size
    put32(emf, bitsBytes);
    put32(emf, kDibRgbColours);
    put32(emf, kSourceCopy);
    put_signed(emf, width);  // destination size
    put_signed(emf, height);
    emf += dib;

    // End of file, without a palette.
    put32(emf, kEmrEof);
    put32(emf, kEofBytes);
    put32(emf, 0);   // palette entries
    put32(emf, 16);  // where they would start
    put32(emf, kEofBytes);
    return emf;
}

}  // namespace gfx
