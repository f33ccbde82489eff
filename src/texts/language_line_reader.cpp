/*
 * Hands out a UTF-16 little-endian stream line by line. ReadLine takes units from a buffer and
 * calls Fill when it runs dry; Fill reads the next block and joins its bytes into units. Open or
 * Attach must come first, and both start by closing whatever was read before.
 */
#include "texts/language_line_reader.h"

#include <algorithm>

#include "platform/utf16.h"

namespace {

// Must stay even, or a unit could be split between two blocks; one block holds up to 32768 units.
constexpr int64_t kBlockBytes = 64 * 1024;

}  // namespace

bool LanguageLineReader::Open(const std::wstring& path) {
    Close();
    open_ = file_.OpenRead(path.c_str());
    stream_ = &file_;
    return open_;
}

void LanguageLineReader::Attach(r6600::Stream& stream) {
    Close();
    stream_ = &stream;
    open_ = true;
}

void LanguageLineReader::Close() {
    file_.Close();
    stream_ = nullptr;
    open_ = false;
    units_.clear();
    next_ = 0;
}

bool LanguageLineReader::Fill() {
    // Drops the units already handed out, so the buffer does not grow with the file.
    units_.erase(units_.begin(), units_.begin() + static_cast<std::ptrdiff_t>(next_));
    next_ = 0;
    if (!open_)
        return false;
    const int64_t size = stream_->GetSize();
    const int64_t position = stream_->Tell();
    if (size < 0 || position < 0 || position >= size)
        return false;
    const int64_t want = std::min(size - position, kBlockBytes);
    std::string bytes(static_cast<std::size_t>(want), '\0');
    int64_t got = want;
    if (!stream_->Read(bytes.data(), static_cast<int32_t>(want))) {
        // A short read (the file shrank) keeps what arrived; an error ends the file.
        const int64_t now = stream_->Tell();
        got = now > position ? std::min(now - position, want) : 0;
        // Units that did arrive are still delivered; the next Fill then stops at the open_ test.
        open_ = false;
    }
    // An odd last byte of the file is no unit. Inside the file blocks are even-sized, so a
    // unit is never split between two blocks.
    const std::size_t count = static_cast<std::size_t>(got) / 2;
    const std::size_t old = units_.size();
    units_.resize(old + count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto lo = static_cast<uint8_t>(bytes[2 * i]);
        const auto hi = static_cast<uint8_t>(bytes[2 * i + 1]);
        // Low byte first, whatever the byte order of the machine.
        units_[old + i] = static_cast<uint16_t>(lo | (hi << 8));
    }
    return count > 0;
}

bool LanguageLineReader::ReadLine(std::wstring& line) {
    std::u16string piece;
    while (piece.size() < kMaxPieceUnits) {
        if (next_ >= units_.size() && !Fill())
            break;
        const uint16_t unit = units_[next_++];
        piece.push_back(static_cast<char16_t>(unit));
        if (unit == u'\n')
            break;
    }
    // Empty only at the end of the input: a blank line still holds its line feed, and a last line
    // without one is returned as it is.
    if (piece.empty())
        return false;
    line = platform::from_utf16(piece, platform::LoneSurrogate::Replace);
    return true;
}
