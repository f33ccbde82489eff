#pragma once
// The shared fixture of the measurement buffer tests: definitions and headers of records,
// buffers of a given class, a project folder with its "data" folder, records written into
// and read back from an item's data file, the bytes of a whole file, and a small analyser
// project with one measurement. Scratch folders, wide paths and Debian's python3 come from
// support/test_support.h.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "analyser_test_util.h"
#include "core/data_record_header.h"
#include "core/filetime.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_ptr.h"
#include "storage/interval_trigger.h"
#include "storage/project_analyser.h"
#include "support/test_support.h"

namespace buffer_test {

namespace fs = std::filesystem;
using test::have_python;
using test::wide;

// A record time, and one minute in FILETIME units.
inline constexpr r6600::FILETIME kT0 = 133500000000000000;
inline constexpr r6600::FILETIME kStep = 600000000;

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

// The buffer as its class; the test fails (EXPECT, then std::bad_cast) for another class.
template <typename T>
T& as(r6600::DataBufferPtr& buffer) {
    EXPECT_NE(dynamic_cast<T*>(buffer.Get()), nullptr);
    return dynamic_cast<T&>(*buffer.Get());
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

// The header of an array record of n values of item 1 at kT0, with the payload bytes when
// given.
inline r6600::DataRecordHeader array_header(int32_t n,
                                            std::optional<int32_t> payload = std::nullopt) {
    r6600::DataRecordHeader h = header(1, kT0);
    h.SetDataLength(n);
    if (payload)
        h.SetPayloadLength(*payload);
    return h;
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

inline std::vector<uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void put_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Continuous saving on, then the buffer's current payload appended under h as one final
// record to the item's data file in the folder, which is closed again.
inline void append_record(r6600::DataBufferPtr& buffer, const ProjectFolder& folder,
                          const r6600::DataRecordHeader& h) {
    r6600::IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
    ASSERT_TRUE(buffer->CreateDataFile(folder.WideData()));
    ASSERT_TRUE(buffer->AppendRecord(h, true, true));
    buffer->CommitAndClose();
}

// A new buffer of the type for the item, with the item's data file in the folder opened.
inline r6600::DataBufferPtr reopen(r6600::DataType type, const ProjectFolder& folder,
                                   int32_t itemId = 1) {
    r6600::DataBufferPtr reader = buffer_of(type, itemId);
    EXPECT_TRUE(reader->OpenDataFile(folder.WideData(), folder.WideRoot()));
    return reader;
}

// An analyser project of root, machine, place and one overall-value measurement, named
// "proj" in a scratch directory whose folder dir/"proj" exists (nothing saved yet).
struct MeasurementProject {
    test::TempDir dir;
    r6600::ProjectAnalyser p;
    uint32_t measurement = 0;

    MeasurementProject() {
        fs::create_directories(dir / "proj");
        p.directory = wide(dir.path());
        p.name = L"proj";
        p.AppendItem(analyser_test::make_root());
        const uint32_t machine = analyser_test::add(p, 1, "machine");
        const uint32_t place = analyser_test::add(p, machine, "place");
        measurement = analyser_test::add(p, place, "m");
    }
    std::wstring folder() const { return wide(dir / "proj"); }
    // The buffer of the measurement, bound to the project.
    r6600::OwnedDataBuffer Buffer() {
        return r6600::DataBuffer::CreateForItem(p.GetItem(measurement), &p);
    }
};

}  // namespace buffer_test
