#pragma once
// The "references" file of an analyser project: the reference records of its measurement
// items one after another, with an index by item id at the end.
//
//   bytes 0-7      int64 offset of the index (0 while it has not been written)
//   8 - index      reference records (storage/reference.h), each at its index entry's offset
//   index - end    12-byte entries: int32 item id, int64 record offset; no count, the index
//                  runs to the end of the file; written in ascending id, and of two entries
//                  for one id the later wins
//
// The store is a member of the project; it opens the file when the project opens and keeps
// the stream open for lookups. Writing (Create, AddRecord per record, WriteIndex) builds
// the new file beside the old one and replaces it only when the index is complete. One
// thread at a time.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/stream_file_buffered.h"

namespace r6600 {

class ReferenceStore {
  public:
    // Opens an existing file read-only and loads its index. False, with an empty index,
    // when the file cannot be opened or an index entry is cut short (the stream then stays
    // open); an index offset at or beyond the end gives an empty index and true.
    bool Open(std::wstring_view path);
    // Starts a new file for path (written as path + ".tmp"): an empty index and the offset
    // word 0. False when it cannot be created.
    bool Create(std::wstring_view path);
    // Hands out the stream, positioned where the item's record goes, and notes the position
    // in the index; false when no file is being written or the id already has a record.
    bool AddRecord(int32_t itemId, Stream*& out);
    // Writes the index at the current position, its offset into bytes 0-7, closes the file
    // and puts it in place of the old one. False at the first failure; the file then stays
    // open (and the old one in place).
    bool WriteIndex();
    // Closes the stream; a file still being written is discarded (the old one stays).
    void Close();

    bool IsOpen() const { return open_; }
    // Positions the stream at the item's record and hands it out; false when the store is
    // closed or the id has no record.
    bool Find(int32_t itemId, Stream*& out);
    const std::map<int32_t, int64_t>& GetIndex() const { return index_; }

  private:
    StreamFileBuffered stream_;
    bool open_ = false;
    bool writing_ = false;
    std::wstring path_;  // of the file being written
    std::map<int32_t, int64_t> index_;
};

}  // namespace r6600
