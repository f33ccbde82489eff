#pragma once
// The buffer of image records (data types 30 and 31): the list of image files of a record.
// The files themselves are copied into the record's image folder below the project folder
// ("images/Images_%05d/<time>", params/project_paths.h) when the record is written, and
// listed from there when it is loaded; the data record holds no payload.
//
// Locking as DataBuffer. Copies run under the buffer's lock.

#include <cstdint>
#include <string>
#include <vector>

#include "storage/data_buffer.h"

namespace r6600 {

class DataBufferImage : public DataBuffer {
  public:
    // Paths of the image files of the current record.
    std::vector<std::wstring> files;

    void SetLength(int32_t) override {}
    int32_t GetPayloadSize(int32_t) const override { return 0; }
    void ResetPayload() override { files.clear(); }
    // Copies every listed file into the current record's image folder, made when missing,
    // under the final component of its path; an existing target is not overwritten. 1 when
    // the list is empty or every file was copied; 0 when the folder cannot be made or a copy
    // fails (a name that is empty, "." or ".." is refused). The stream is not used.
    int32_t WritePayload(Stream& stream) override;
    // Lists the regular files (not links) of the record's image folder, by name; an empty
    // list without the folder. True for a record of the index.
    bool ReadPayload(int32_t n) override;
};

}  // namespace r6600
