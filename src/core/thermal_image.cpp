/*
 * Stores a thermal image as a four-byte tag and an outer sized block, which holds a settings block
 * and an image block made of a header block and the raw pixels. Write and ReadInto go through
 * these parts in the same order and must change together. Read works on a copy, so a failure
 * leaves the object as it was. On disk a full save goes through a temporary file, while a change
 * of emissivity overwrites four bytes in place.
 */
#include "core/thermal_image.h"

#include <bit>
#include <cstdio>
#include <limits>
#include <string>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/filesystem.h"
#include "core/stream.h"
#include "core/stream_file.h"
#include "platform/file_replace.h"

namespace r6600 {

namespace {

// The largest pixel count whose sizes still fit the int32 size fields.
constexpr int64_t kMaxPixels = (std::numeric_limits<int32_t>::max() - 113) / 4;

// Lowest byte first whatever the machine's own order: 0x12345678 is stored as 78 56 34 12.
void put_u32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t get_u32(const uint8_t* p) {
    // The bytes are widened before shifting; as plain ints, a high byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The block size is handed over before the fields, so adding or removing a field means changing
// kSettingsBlockSize and read_settings too. The unit writes itself to the same stream between the
// writer's own fields, so its place in the order matters.
bool write_settings(Stream& stream, const ThermalImageSettings& s) {
    ChunkWriter w;
    if (!w.Begin(stream, ThermalImage::kSettingsBlockSize) || !w.WriteFloat(s.emissivity) ||
        !w.WriteInt32(s.settingsWord) || !s.unit.Write(stream) || !w.WriteByte(s.settingsFlag) ||
        !w.WriteDouble(s.rangeMin) || !w.WriteDouble(s.rangeMax)) {
        return false;
    }
    for (int32_t v : s.settingsValues) {
        if (!w.WriteInt32(v))
            return false;
    }
    return w.End();
}

bool read_settings(Stream& stream, ThermalImageSettings& s) {
    s = ThermalImageSettings{};
    ChunkReader r;
    if (!r.Begin(stream) || !r.ReadFloat(s.emissivity) || !r.ReadInt32(s.settingsWord) ||
        !read_unit_if_present(r, s.unit) || !r.ReadByte(s.settingsFlag) ||
        !r.ReadDouble(s.rangeMin) || !r.ReadDouble(s.rangeMax)) {
        return false;
    }
    for (int32_t& v : s.settingsValues) {
        if (!r.ReadInt32(v))
            return false;
    }
    return r.End();
}

// A block being read and where it ends.
struct Block {
    ChunkReader reader;
    int64_t end = 0;

    bool Begin(Stream& stream) {
        // Taken before the reader consumes the size field, because the block's size counts that
        // field too. A block that starts at 4 with size 60 ends at 64.
        int64_t start = stream.Tell();
        if (!reader.Begin(stream))
            return false;
        end = start + reader.Size();
        return true;
    }
    // Whether the stream stands before the block's end.
    bool Inside(Stream& stream) const {
        int64_t position = stream.Tell();
        // An unknown position counts as outside, so the caller skips the part instead of reading
        // it.
        return position >= 0 && position < end;
    }
};

}  // namespace

bool ThermalImageSettings::Equals(const ThermalImageSettings& o) const {
    return emissivity == o.emissivity && settingsWord == o.settingsWord && unit == o.unit &&
           settingsFlag == o.settingsFlag && compare_double(rangeMin, o.rangeMin) &&
           compare_double(rangeMax, o.rangeMax) && settingsValues == o.settingsValues;
}

bool ThermalImageHeader::Equals(const ThermalImageHeader& o) const {
    return timeStamp == o.timeStamp && headerValue == o.headerValue && pixelCount == o.pixelCount;
}

// The tag is not compared. The pixel vectors are checked by their own sizes, since
// header.pixelCount is a separate field that need not match them before a write. A NaN pixel
// differs even from itself.
bool ThermalImage::Equals(const ThermalImage& other) const {
    if (!settings.Equals(other.settings) || !header.Equals(other.header))
        return false;
    if (pixels.size() != other.pixels.size())
        return false;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] != other.pixels[i])
            return false;
    }
    return true;
}

bool ThermalImage::Write(Stream& stream) {
    const int64_t n = header.pixelCount;
    // Checked before the first byte goes out, so a bad count leaves the stream untouched.
    if (n < 0 || n > kMaxPixels) {
        stream.lastError = StructSizeError;
        return false;
    }
    uint8_t tag_bytes[4];
    put_u32(tag_bytes, static_cast<uint32_t>(tag));
    if (!stream.Write(tag_bytes, 4))
        return false;

    ChunkWriter outer;
    if (!outer.Begin(stream, static_cast<uint32_t>(TotalSize(n))) ||
        !write_settings(stream, settings)) {
        return false;
    }
    // The header's count decides what is stored. With a count of 4 and three pixels, a fourth of
    // 0.0 is added; surplus pixels are dropped, from the object as well.
    pixels.resize(static_cast<size_t>(n));
    ChunkWriter image, head;
    if (!image.Begin(stream, static_cast<uint32_t>(ImageBlockSize(n))) ||
        !head.Begin(stream, kHeaderBlockSize) || !head.WriteUInt64(header.timeStamp) ||
        !head.WriteInt32(header.headerValue) || !head.WriteInt32(header.pixelCount) ||
        !head.End()) {
        return false;
    }
    if (n > 0) {
        std::vector<uint8_t> bytes(static_cast<size_t>(n) * 4);
        for (size_t i = 0; i < pixels.size(); ++i) {
            put_u32(&bytes[i * 4], std::bit_cast<uint32_t>(pixels[i]));
        }
        // The count limit makes this cast fit: 536870883 pixels take 2147483532 bytes, just below
        // the int32 maximum.
        if (!stream.Write(bytes.data(), static_cast<int32_t>(bytes.size())))
            return false;
    }
    // The inner block is closed before the one that contains it.
    return image.End() && outer.End();
}

bool ThermalImage::Read(Stream& stream) {
    // Only the object is protected by the copy; after a failure the stream stays wherever reading
    // stopped.
    ThermalImage copy = *this;
    if (!copy.ReadInto(stream))
        return false;
    *this = std::move(copy);
    return true;
}

bool ThermalImage::ReadInto(Stream& stream) {
    uint8_t tag_bytes[4];
    if (!stream.Read(tag_bytes, 4))
        return false;
    if (static_cast<int32_t>(get_u32(tag_bytes)) != kTag) {
        stream.lastError = BadVersion;
        return false;
    }
    tag = kTag;

    Block outer;
    if (!outer.Begin(stream))
        return false;
    // Parts are read only while the outer block still has bytes. If it ends after the settings,
    // the header and pixels keep the values the object had before.
    if (outer.Inside(stream) && !read_settings(stream, settings))
        return false;
    if (outer.Inside(stream)) {
        Block image;
        if (!image.Begin(stream))
            return false;
        if (image.Inside(stream)) {
            header = ThermalImageHeader{};
            ChunkReader head;
            if (!head.Begin(stream) || !head.ReadUInt64(header.timeStamp) ||
                !head.ReadInt32(header.headerValue) || !head.ReadInt32(header.pixelCount) ||
                !head.End()) {
                return false;
            }
        }
        // The count comes from the file: refuse what cannot be there before allocating.
        const int64_t n = header.pixelCount;
        if (n < 0 || n > kMaxPixels) {
            stream.lastError = StructSizeError;
            return false;
        }
        const int64_t position = stream.Tell();
        const int64_t size = stream.GetSize();
        if (position < 0 || size < 0) {
            stream.lastError = Ret::Read;
            return false;
        }
        // For 1000 pixels, 4000 bytes must remain in the stream; with 3999 the read fails here,
        // before memory is reserved for a count the file cannot back.
        if (4 * n > size - position) {
            stream.lastError = Eof;  // what the short read of the pixels would give
            return false;
        }
        pixels.assign(static_cast<size_t>(n), 0.0f);
        if (n > 0) {
            std::vector<uint8_t> bytes(static_cast<size_t>(n) * 4);
            if (!stream.Read(bytes.data(), static_cast<int32_t>(bytes.size())))
                return false;
            for (size_t i = 0; i < pixels.size(); ++i) {
                // The bits are carried over unchanged, so NaN and infinity arrive as they were
                // stored.
                pixels[i] = std::bit_cast<float>(get_u32(&bytes[i * 4]));
            }
        }
        if (!image.reader.End())
            return false;
    }
    return outer.reader.End();
}

Ret ThermalImage::WriteFile(std::wstring_view path) {
    std::wstring target(path);
    // The new image is built beside the target, which is not touched until the replace. A failed
    // write therefore leaves the existing file in place.
    std::wstring temp = target + L".tmp";
    StreamFile file;
    if (!file.Create(temp.c_str()))
        return file.lastError;
    bool ok = Write(file);
    // Saved before closing and deleting, so the caller gets the error of the write itself.
    Ret result = file.lastError;
    file.Close();
    // The file is closed by now, as the replace works on paths. After a failed write it is not
    // attempted.
    if (ok && platform::replace_file(temp, target) != platform::Replaced::Done) {
        ok = false;
        result = Ret::Write;
    }
    if (!ok) {
        delete_file(nullptr, temp);
        // A failure that recorded no error still returns Ret::Write, so NoError always means the
        // target was replaced.
        return result == NoError ? Ret::Write : result;
    }
    return NoError;
}

Ret ThermalImage::ReadFile(std::wstring_view path) {
    std::wstring p(path);
    StreamFile file;
    if (!file.OpenRead(p.c_str()))
        return file.lastError;
    if (!Read(file))
        return file.lastError == NoError ? Ret::Read : file.lastError;
    return NoError;
}

Ret ThermalImage::UpdateEmissivity(std::wstring_view path) const {
    std::wstring p(path);
    StreamFile file;
    if (!file.OpenReadWrite(p.c_str()))
        return file.lastError;
    uint8_t bytes[4];
    put_u32(bytes, std::bit_cast<uint32_t>(settings.emissivity));
    // Nothing in the file is read or checked first, so the path must name an image already stored
    // in this layout. The offset has to follow any change to what Write puts before the
    // emissivity: the tag and the starts of the outer and settings blocks.
    if (!file.Seek(kEmissivityOffset) || !file.Write(bytes, 4))
        return file.lastError;
    return NoError;
}

}  // namespace r6600
