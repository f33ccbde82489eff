// One update pass of the online server's publication: 500 Double measurements asked from an
// in-process engine stand-in on loopback (CMD_ACTUAL each), decoded and written, then the
// machine tree's blocks of 100 elements (18,700 variables) fetched once and written, into
// the wire OPC UA server's address space, with one client subscribed to the 500 measurement
// values and the 100 elements' accelerations (its publishing is served between passes, not
// timed). Goal: at most 100 ms per pass, 20 % of the default 500-ms update rate.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "opcua_loopback_client.h"

#include "core/byte_order.h"
#include "core/crc32.h"
#include "core/data_record_header.h"
#include "core/stream_mem.h"
#include "online/online_record.h"
#include "online/unit_script.h"
#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "platform/clock.h"
#include "platform/opcua/server.h"
#include "platform/tcp_stream.h"
#include "server/r51_data_server.h"
#include "storage/ulmex_value_block.h"

namespace {

// Serves ready-made answers from threads of this process and times how a CR51DataServer fetches
// them and writes them into an OPC UA address space. BM_UpdatePass writes the unit script and the
// machine tree to a temporary directory, then starts the engine, the OPC UA server, the data
// client and the subscriber in that order. The ids from 1 upwards and the names made from them tie
// the script, the answers and the monitored nodes together, so a change to one of these needs the
// same change in the others.
constexpr int kMeasurements = 500;
constexpr int kElements = 100;

// Used for the script and again for the type parameter in the engine's answer, so the client gets
// the same definition from both. Id 7 is named M007.
r6600::ProjectItem measurement(int id) {
    r6600::ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = id;
    item.SetName(fmt::format("M{:03d}", id), 65001);
    item.body.cell.typeParam.SetDataType(r6600::DataTypeWideband, 0, true);
    return item;
}

// The name field, the header, the definition chunk and an 8-byte value.
std::vector<uint8_t> actual_answer(int id) {
    // The zero fill pads the name to its fixed width of 128 bytes. The header has to start right
    // behind it.
    std::vector<uint8_t> out(128, 0);
    const std::string name = fmt::format("M{:03d}", id);
    std::memcpy(out.data(), name.data(), name.size());
    r6600::DataRecordHeader header;
    header.SetStartTime(133000000000000000ull);
    // The length covers just the 8-byte value at the end, not the definition chunk that stands
    // between the header and the value.
    header.Set<int32_t>(r6600::DataRecordHeader::kOffsetPayloadLength, 8);
    out.insert(out.end(), header.data(), header.data() + header.kSize);
    r6600::DataCellTypeParam param = measurement(id).body.cell.typeParam;
    std::vector<uint8_t> chunk;
    r6600::StreamMem stream;
    stream.AttachVector(&chunk);
    param.Write(stream);
    out.insert(out.end(), chunk.begin(), chunk.end());
    // Id 7 gives 3.5. Halves are exact in a double, and each measurement has a value of its own.
    const double value = id * 0.5;
    uint8_t bytes[8];
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    r6600::put_le64(bytes, bits);
    out.insert(out.end(), bytes, bytes + 8);
    return out;
}

// The engine's stand-in: both ports served from threads of this process.
class Engine {
  public:
    Engine() {
        // All answers are built before a thread starts and are not changed afterwards, so the
        // serving threads read them without the lock.
        for (int id = 1; id <= kMeasurements; ++id)
            actual_[static_cast<uint32_t>(id)] = actual_answer(id);
        r6600::UlmexValueBlock block;
        for (int id = 1; id <= kElements; ++id) {
            // An element is the tag "vorl", its id in four little-endian bytes, the value block
            // and the tag reversed. The elements follow each other without a gap.
            for (const char c : std::string("vorl"))
                ulmex_.push_back(static_cast<uint8_t>(c));
            uint8_t idBytes[4];
            r6600::put_le32(idBytes, static_cast<uint32_t>(id));
            ulmex_.insert(ulmex_.end(), idBytes, idBytes + 4);
            ulmex_.insert(ulmex_.end(), block.data(), block.data() + block.kSize);
            for (const char c : std::string("lrov"))
                ulmex_.push_back(static_cast<uint8_t>(c));
        }
        // Port 0 lets the system choose a free port, which Port() then reports. The benchmark's
        // client learns the ports after the constructor has returned, so no connection of its adds
        // to threads_ while this loop does.
        for (auto& listener : listeners_) {
            listener.Listen("127.0.0.1", 0);
            threads_.emplace_back([this, &listener] { Accept(listener); });
        }
    }
    // The joins rely on the shutdowns before them: a thread leaves its loop when its Accept or
    // ReceiveAll fails.
    ~Engine() {
        for (auto& listener : listeners_)
            listener.Shutdown();
        for (auto& connection : connections_)
            connection->Shutdown();
        for (std::thread& t : threads_)
            t.join();
    }
    int Port(int i) const { return listeners_[i].Port(); }

  private:
    void Accept(platform::TcpListener& listener) {
        for (;;) {
            auto connection = std::make_shared<platform::TcpStream>();
            if (!listener.Accept(*connection))
                return;
            {
                // Both accept threads append to the same two vectors. The serving thread holds its
                // own shared pointer, so the stream lives at least as long as the thread that uses
                // it.
                std::lock_guard<std::mutex> guard(lock_);
                connections_.push_back(connection);
                threads_.emplace_back([this, connection] { Serve(*connection); });
            }
        }
    }
    void Serve(platform::TcpStream& connection) {
        for (;;) {
            r6600::OnlineRecord::Bytes in{};
            if (!connection.ReceiveAll(in.data(), in.size()))
                return;
            r6600::OnlineRecord request;
            // A record that does not decode ends the connection without an answer.
            if (request.Decode(in) != r6600::OnlineRecord::Check::Ok)
                return;
            const std::vector<uint8_t>* block = nullptr;
            if (request.command == r6600::OnlineRecord::CMD_ACTUAL)
                block = &actual_.at(request.argument);
            else if (request.command == r6600::OnlineRecord::CMD_ULMEX_COPIED)
                block = &ulmex_;
            // Other commands get the bare record with their command echoed and no block after it.
            r6600::OnlineRecord answer;
            answer.command = request.command;
            if (block != nullptr) {
                // The size and the checksum go out ahead of the block, so the receiver knows how
                // much to read and can check it.
                answer.value1 = static_cast<uint32_t>(block->size());
                answer.value2 = r6600::crc32(block->data(), block->size());
            }
            const auto out = answer.Encode();
            if (!connection.SendAll(out.data(), out.size()))
                return;
            if (block != nullptr && !connection.SendAll(block->data(), block->size()))
                return;
        }
    }

    std::map<uint32_t, std::vector<uint8_t>> actual_;
    std::vector<uint8_t> ulmex_;
    platform::TcpListener listeners_[2];
    std::mutex lock_;
    std::vector<std::shared_ptr<platform::TcpStream>> connections_;
    std::vector<std::thread> threads_;
};

void BM_UpdatePass(benchmark::State& state) {
    char pattern[] = "/tmp/r6600-bench-XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(pattern);
    {
        r6600::UnitScript script;
        for (int id = 1; id <= kMeasurements; ++id) {
            r6600::MeasurementRecord record;
            record.item = measurement(id);
            script.measurements.push_back(record);
        }
        const std::string path = (dir / "script.r51").string();
        if (script.SaveVerified(std::wstring(path.begin(), path.end())) != 0) {
            state.SkipWithError("unit script not written");
            return;
        }
        std::string tree =
            R"({"type":"root","subitems":[{"type":"machine","name":"M","id":1,"subitems":[)";
        // The machine itself has id 1, so starting at 2 adds 99 points and makes 100 elements in
        // total. The first point has no comma before it.
        for (int id = 2; id <= kElements; ++id)
            tree += fmt::format(R"({}{{"type":"point","name":"P{}","id":{}}})", id > 2 ? "," : "",
                                id, id);
        tree += "]}]}";
        std::ofstream(dir / "script.ulmex") << tree;
    }
    // Time stands still unless the loop advances it, so which measurements are due does not depend
    // on how fast a pass runs. The clock is in place before the client is made.
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    Engine engine;
    opcua::ServerConfig config;
    config.port = 0;
    auto space = std::make_shared<opcua::Server>(config);
    // The server has to be started before the subscriber is made, which connects to its port at
    // once.
    space->Startup();
    DataServerSetup setup;
    setup.queuePort = engine.Port(0);
    setup.actualPort = engine.Port(1);
    setup.addressSpace = space;
    setup.dataDir = dir.string() + "/";
    {
        // The inner block ends the client and the subscriber before their directory is removed.
        CR51DataServer client(setup);
        bench_opcua::LoopbackClient subscriber(*space);
        std::vector<opcua::NodeId> monitored;
        for (int id = 1; id <= kMeasurements; ++id)
            monitored.push_back(opcua::NodeId::String(1, fmt::format("M{:03d}-value", id)));
        for (int id = 1; id <= kElements; ++id)
            monitored.push_back(opcua::NodeId::String(1, fmt::format("UlmexItem_{}-acc_g", id)));
        // Subscribed before the first pass, so that the timed writes go to nodes that are being
        // monitored.
        bench_opcua::subscribe_nodes(subscriber, monitored, 100);
        int32_t err = 0;
        for (auto _ : state) {
            state.PauseTiming();
            space->Iterate();
            state.ResumeTiming();
            // Every measurement is due again.
            clock.Advance(600);
            // A new copy of the map is taken in every pass, and its cost is part of the measured
            // time.
            MeasurementMap copy;
            client.GetMeasurementMap(copy);
            if (!client.RefreshMeasurements(copy) || !client.RefreshUlmexValues(err)) {
                state.SkipWithError("pass failed");
                break;
            }
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_UpdatePass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
