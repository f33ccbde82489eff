#pragma once
// Measurements for the online server's tests: unit-script items of a kind, the script file,
// the engine's actual-data answers (name field, header, definition chunk, payload) as hex for
// the python fake engine, and a data client on an in-memory address space.

#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <json/json.h>

#include "core/byte_order.h"
#include "core/data_record_header.h"
#include "core/stream_mem.h"
#include "online/unit_script.h"
#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "platform/ua_address_space.h"
#include "server/fake_engine_py.h"
#include "server/r51_data_server.h"
#include "support/test_support.h"

namespace meas_test {

namespace ua = platform::ua;

inline r6600::ProjectItem item(int32_t id, const std::string& name, int32_t code) {
    r6600::ProjectItem it;
    it.MakeDefaultMeasurement();
    it.id = id;
    it.SetName(name, 65001);
    it.body.cell.typeParam.SetDataType(static_cast<r6600::DataType>(code), 0, true);
    return it;
}

inline void write_script(const test::TempDir& dir, const std::vector<r6600::ProjectItem>& items) {
    r6600::UnitScript script;
    for (const r6600::ProjectItem& it : items) {
        r6600::MeasurementRecord record;
        record.item = it;
        script.measurements.push_back(record);
    }
    ASSERT_EQ(script.SaveVerified(dir.Wide("script.r51")), 0);
}

inline std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    for (uint8_t b : bytes)
        out += fmt::format("{:02x}", b);
    return out;
}

inline std::vector<uint8_t> le32(int32_t v) {
    std::vector<uint8_t> out(4);
    r6600::put_le32(out.data(), static_cast<uint32_t>(v));
    return out;
}
inline std::vector<uint8_t> f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return le32(static_cast<int32_t>(bits));
}
inline std::vector<uint8_t> f64(double v) {
    std::vector<uint8_t> out(8);
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    r6600::put_le64(out.data(), bits);
    return out;
}
inline std::vector<uint8_t> cat(std::vector<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The definition chunk of a kind.
inline std::vector<uint8_t> definition_chunk(int32_t code) {
    r6600::DataCellTypeParam param = item(1, "x", code).body.cell.typeParam;
    std::vector<uint8_t> bytes;
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    EXPECT_TRUE(param.Write(stream));
    return bytes;
}

// Header, definition chunk and payload (what follows the name field).
inline std::vector<uint8_t> engine_record(int32_t code, int32_t status,
                                          const std::vector<uint8_t>& payload,
                                          uint64_t startTime = 0) {
    r6600::DataRecordHeader header;
    header.SetStartTime(startTime);
    header.SetStatus(status);
    header.Set<int32_t>(r6600::DataRecordHeader::kOffsetPayloadLength,
                        static_cast<int32_t>(payload.size()));
    return cat({std::vector<uint8_t>(header.data(), header.data() + header.kSize),
                definition_chunk(code), payload});
}

// The 128-byte name field and the record.
inline std::vector<uint8_t> actual_answer(const std::string& name, int32_t code, int32_t status,
                                          const std::vector<uint8_t>& payload,
                                          uint64_t startTime = 0) {
    std::vector<uint8_t> field(128, 0);
    std::memcpy(field.data(), name.data(), std::min<std::size_t>(name.size(), 127));
    return cat({field, engine_record(code, status, payload, startTime)});
}

// A data client on an in-memory space; the engine's ports from the fake engine.
inline DataServerSetup memory_setup(const test::PyFakeEngine& engine, const test::TempDir& dir,
                                    std::shared_ptr<ua::MemoryAddressSpace> space) {
    DataServerSetup setup;
    setup.queuePort = engine.queuePort;
    setup.actualPort = engine.actualPort;
    setup.receiveTimeoutMs = 3000;
    setup.sendTimeoutMs = 3000;
    setup.addressSpace = std::move(space);
    setup.dataDir = dir.path().string() + "/";
    setup.logDir = dir.path().string() + "/";
    return setup;
}

// The fake engine's configuration as text.
inline std::string config_text(const Json::Value& cfg) {
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    return cfg.isNull() ? std::string("{}") : Json::writeString(b, cfg);
}

// CMD_ACTUAL answers the block for the item id.
inline void answer_actual(Json::Value& cfg, int32_t id, const std::vector<uint8_t>& bytes) {
    cfg["6"]["hex"][std::to_string(id)] = hex(bytes);
}

// A unit script of one single value "Pump A" (id 1) in the directory, and the fake engine's
// configuration answering its actual data (1.5); a test adds how later requests go.
inline Json::Value pump_a(const test::TempDir& dir) {
    write_script(dir, {item(1, "Pump A", 1)});
    Json::Value cfg;
    answer_actual(cfg, 1, actual_answer("Pump A", 1, 0, f32(1.5f)));
    return cfg;
}

// pump_a, whose engine answers the data client's first refresh (its build) and then hangs.
inline Json::Value pump_a_then_hanging(const test::TempDir& dir) {
    Json::Value cfg = pump_a(dir);
    cfg["6"]["silent"].append(false);
    cfg["6"]["silent"].append(true);
    return cfg;
}

// The value of a node of the space (monostate when it is missing).
inline ua::DataValue value_of(const ua::MemoryAddressSpace& space, const std::string& name) {
    const auto node = space.Find(ua::NodeId::String(1, name));
    return node ? node->value : ua::DataValue{};
}

inline double number_of(const ua::DataValue& v) {
    if (const auto* d = std::get_if<double>(&v.value))
        return *d;
    if (const auto* f = std::get_if<float>(&v.value))
        return *f;
    if (const auto* u = std::get_if<uint32_t>(&v.value))
        return *u;
    return -12345.0;
}

}  // namespace meas_test
