#pragma once
// Helpers of the measurement buffer tests: definitions and headers of records, buffers of a
// given class and a project folder with its "data" folder.

#include <filesystem>
#include <string>

#include "core/data_record_header.h"
#include "core/filetime.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_ptr.h"
#include "system/test_files.h"

namespace buffer_test {

namespace fs = std::filesystem;

inline r6600::DataCellTypeParam definition(r6600::DataType type) {
    r6600::DataCellTypeParam params;
    params.type = type;
    params.LoadDefaultSettings();
    return params;
}

// A stand-alone buffer of the type for an item id.
inline r6600::DataBufferPtr buffer_of(r6600::DataType type, int32_t itemId = 1) {
    return r6600::DataBufferPtr(definition(type), itemId);
}

// A record header as a processor hands it over: item id, both time stamps, speed, status.
inline r6600::DataRecordHeader header(int32_t itemId, r6600::FILETIME time, double speed = 0.0,
                                      int32_t status = 0) {
    r6600::DataRecordHeader h;
    h.SetItemId(itemId);
    h.SetRecordTime(time);
    h.SetStartTime(time);
    h.SetSpeed(speed);
    h.SetStatus(status);
    h.SetDataLength(1);
    return h;
}

inline std::wstring wide(const fs::path& path) {
    const std::string s = path.string();
    return std::wstring(s.begin(), s.end());
}

// A project folder with an empty "data" folder.
class ProjectFolder {
  public:
    ProjectFolder() { fs::create_directories(Data()); }
    fs::path Root() const { return dir_.path(); }
    fs::path Data() const { return dir_.path() / "data"; }
    fs::path DataFile(int32_t id) const {
        char name[32];
        std::snprintf(name, sizeof name, "Data_%05d.bin", id);
        return Data() / name;
    }
    std::wstring WideRoot() const { return wide(Root()); }
    std::wstring WideData() const { return wide(Data()); }

  private:
    test::TempDir dir_;
};

}  // namespace buffer_test
