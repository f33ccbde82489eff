/*
 * Maps item ids to byte offsets over a single buffered stream, which either reads a finished file
 * or builds a new one. When building, callers append each record to the stream that AddRecord
 * hands out, and WriteIndex then appends the map and goes back to fill in the offset word. The
 * stream position is shared, so a record has to be complete before the next AddRecord, and a
 * position from Find holds only until the stream is next used. AddRecord refuses a store opened
 * for reading, Find one being written.
 */
#include "storage/reference_store.h"

#include "core/filesystem.h"
#include "storage/safe_save.h"

namespace r6600 {

namespace {

bool read_int32(Stream& stream, int32_t& value) {
    uint8_t b[4];
    if (!stream.Read(b, 4))
        return false;
    value = static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                                 uint32_t{b[3]} << 24);
    return true;
}

bool read_int64(Stream& stream, int64_t& value) {
    uint8_t b[8];
    if (!stream.Read(b, 8))
        return false;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= uint64_t{b[i]} << (8 * i);
    value = static_cast<int64_t>(bits);
    return true;
}

bool write_int32(Stream& stream, int32_t value) {
    uint8_t b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    return stream.Write(b, 4);
}

bool write_int64(Stream& stream, int64_t value) {
    uint8_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    return stream.Write(b, 8);
}

}  // namespace

bool ReferenceStore::Open(std::wstring_view path) {
    Close();
    const std::wstring file(path);
    if (!stream_.OpenRead(file.c_str()))
        return false;
    open_ = true;
    const int64_t size = stream_.GetSize();
    int64_t indexOffset = 0;
    if (size < 0 || !stream_.Seek(0) || !read_int64(stream_, indexOffset) || indexOffset < 0)
        return false;
    if (indexOffset >= size)
        return true;
    if (!stream_.Seek(static_cast<uint64_t>(indexOffset)))
        return false;
    for (;;) {
        const int64_t position = stream_.Tell();
        if (position < 0) {
            index_.clear();
            return false;
        }
        // The size is the only end mark. With a size of 132 and the index at 108, entries are read
        // at 108 and 120 and the loop ends at 132; with a size of 130 the second entry is cut
        // short and the whole index is dropped.
        if (position >= size)
            return true;
        int32_t id = 0;
        int64_t offset = 0;
        if (!read_int32(stream_, id) || !read_int64(stream_, offset)) {
            // No partial index: a lookup either finds the right record or none.
            index_.clear();
            return false;
        }
        index_[id] = offset;  // a later entry for the same id replaces the earlier
    }
}

bool ReferenceStore::Create(std::wstring_view path) {
    Close();
    path_ = std::wstring(path);
    const std::wstring temp = path_ + L".tmp";
    if (!stream_.Create(temp.c_str()))
        return false;
    open_ = true;
    writing_ = true;
    // The placeholder reserves bytes 0-7, so the first record starts at offset 8.
    if (!write_int64(stream_, 0)) {
        Close();
        return false;
    }
    return true;
}

bool ReferenceStore::AddRecord(int32_t itemId, Stream*& out) {
    if (!open_ || !writing_ || index_.contains(itemId))
        return false;
    const int64_t position = stream_.Tell();
    if (position < 0)
        return false;
    index_[itemId] = position;
    out = &stream_;
    return true;
}

bool ReferenceStore::WriteIndex() {
    if (!open_ || !writing_)
        return false;
    // Taken before the entries are written, because they move the stream on: this is the index
    // offset that goes into bytes 0-7 afterwards.
    const int64_t position = stream_.Tell();
    if (position < 0)
        return false;
    for (const auto& [id, offset] : index_) {
        if (!write_int32(stream_, id) || !write_int64(stream_, offset))
            return false;
    }
    if (!stream_.Seek(0) || !write_int64(stream_, position) || !stream_.Flush())
        return false;
    stream_.Close();
    open_ = false;
    // Cleared before the replacement, so a later Close() no longer deletes the .tmp file, whatever
    // commit_replacing returns.
    writing_ = false;
    index_.clear();
    return commit_replacing(path_ + L".tmp", path_) == NoError;
}

void ReferenceStore::Close() {
    stream_.Close();
    // A file abandoned before its index was written never replaces the old one.
    if (writing_)
        delete_file(nullptr, path_ + L".tmp");
    open_ = false;
    writing_ = false;
    index_.clear();
}

bool ReferenceStore::Find(int32_t itemId, Stream*& out) {
    if (!open_ || writing_)
        return false;
    const auto it = index_.find(itemId);
    // A negative offset from the file is refused before the cast, which would turn -1 into a huge
    // unsigned position.
    if (it == index_.end() || it->second < 0 || !stream_.Seek(static_cast<uint64_t>(it->second)))
        return false;
    out = &stream_;
    return true;
}

}  // namespace r6600
