// The online machine tree from the engine to a plant client: the tree file as the tree writer
// writes it (the root with id 0), one run of the engine on the demo source with the value
// nodes built from it and served on the tree port by the engine's online interface, the
// server reading the same file and the engine's records, and an independent OPC UA client
// reading the tree's variables.

#include <gtest/gtest.h>

#include <json/value.h>
#include <json/writer.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "engine/engine_hooks.h"
#include "engine/engine_test_util.h"
#include "engine/meas_engine.h"
#include "online/online_interface.h"
#include "online/online_queue_cfg.h"
#include "online/online_server.h"
#include "online/ulmex_tree.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "platform/opcua/peer_process.h"
#include "platform/tcp_stream.h"
#include "server/r51_data_server.h"
#include "server/server_log.h"
#include "storage/data_buffer_ulmex.h"
#include "storage/ulmex_tree_writer.h"
#include "system/app_paths.h"

namespace {

using namespace engine_test;

// The acceleration record of a value block: its value and its status bits.
constexpr std::size_t kAccelerationValue = 60 + 4;
constexpr std::size_t kAccelerationStatus = 60 + 12;

uint16_t free_port() {
    platform::TcpListener probe;
    return probe.Listen("127.0.0.1", 0) ? probe.Port() : 0;
}

// A measuring point of the machine and machine part.
r6600::ProjectItem point_item(int32_t id, uint32_t machine, uint32_t part) {
    r6600::ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = id;
    r6600::DataCellTypeParam& p = item.body.cell.typeParam;
    p.type = r6600::DataTypeUlmexPoint;
    p.LoadDefaultSettings();
    r6600::UlmexPointSettings* point = p.GetUlmexPointPtr();
    point->machineId = machine;
    point->machinePartId = part;
    return item;
}

class UlmexPublished : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DemoModules(1, 1);
        set_engine_build(true);
        online::install_online_link_creator();
        ports = online::online_server_ports();
        online::online_server_ports().queue = std::to_string(free_port());
        online::online_server_ports().actual = std::to_string(free_port());
        const fs::path serverLogs = Narrow(app_paths().log_dir);
        open_server_logs((serverLogs / "Serfin.log").string(),
                         (serverLogs / "R5180_OPC.log").string());
    }
    void TearDown() override {
        server.reset();
        engine.Close();
        close_server_logs();
        engine::set_online_link_creator(nullptr);
        online::online_server_ports() = ports;
        online_queue_cfg().Load(L"");
        online_queue_cfg().loadIds(L"");
        EngineTest::TearDown();
    }

    online::OnlineServerPorts ports;
    r6600::UlmexTree tree;
    std::vector<r6600::OwnedDataBuffer> buffers;
    MeasEngine engine;
    std::unique_ptr<CR51DataServer> server;
};

TEST_F(UlmexPublished, ATreeFromTheWriterReachesAPlantClient) {
    const std::string noPeer = test::peer_unavailable();
    if (!noPeer.empty())
        GTEST_SKIP() << noPeer;
    // Machine 1 with the parts 5 and 6 (points 11 and 12), machine 2 with the point 13 alone.
    const r6600::ProjectItem points[] = {point_item(11, 1, 5), point_item(12, 1, 6),
                                         point_item(13, 2, 7)};
    std::vector<const r6600::ProjectItem*> list;
    for (const r6600::ProjectItem& p : points)
        list.push_back(&p);
    Json::Value json;
    r6600::UlmexTreeWriter(L"Plant", list).Write(json);
    ASSERT_EQ(json["id"].asInt(), 0);
    const fs::path treeFile = Narrow(app_paths().data_dir) / "script.ulmex";
    test::write_bytes(treeFile, Json::writeString(Json::StreamWriterBuilder(), json));

    // The engine's run on the tree, as the online administration sets it up.
    std::string error;
    ASSERT_EQ(tree.ReadFile(app_paths().data_dir + L"/script.ulmex", error), r6600::NoError)
        << error;
    MeasEngine::Messages errors, warnings;
    ASSERT_TRUE(engine.Init(errors, L"Plant", nullptr));
    std::vector<r6600::DataBuffer*> all;
    for (const auto& item : tree.items) {
        buffers.push_back(r6600::DataBuffer::CreateForItem(item.get(), nullptr));
        ASSERT_TRUE(buffers.back());
        all.push_back(buffers.back().get());
    }
    for (r6600::DataBuffer* b : all) {
        int32_t code = -1;
        ASSERT_TRUE(engine.AddMeasurement(b, all, code, errors, warnings));
    }
    ASSERT_TRUE(engine.SetUlmexTree(&tree.root));
    ASSERT_TRUE(engine.EndInitialisation(errors, false));
    ASSERT_TRUE(Logged("MeasEngine: creating OnlineServer"));
    // One reading of every point on the demo source; the run then ends by itself, and the
    // blocks its processors left are what the engine serves.
    ASSERT_TRUE(engine.Start(errors));
    ASSERT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, std::chrono::seconds(120)));
    std::map<int32_t, double> acceleration;  // by point id
    for (r6600::DataBuffer* b : all) {
        auto* point = dynamic_cast<r6600::DataBufferUlmex*>(b);
        ASSERT_NE(point, nullptr);
        point->Lock();
        double value = 0.0;
        std::memcpy(&value, point->block.data() + kAccelerationValue, 8);
        const uint32_t status = r6600::get_le32(point->block.data() + kAccelerationStatus);
        point->Unlock();
        ASSERT_EQ(status, 0u) << point->GetItemId();
        acceleration[point->GetItemId()] = value;
    }
    // A parent shows the largest value of its points.
    const std::map<int32_t, double> expected = {
        {11, acceleration[11]}, {12, acceleration[12]},
        {13, acceleration[13]}, {5, acceleration[11]},
        {6, acceleration[12]},  {1, std::max(acceleration[11], acceleration[12])},
        {2, acceleration[13]}};

    // The server on the same data directory, asking the engine's ports.
    DataServerSetup setup;
    setup.queuePort = std::stoi(online::online_server_ports().queue);
    setup.actualPort = std::stoi(online::online_server_ports().actual);
    setup.dataDir = Narrow(app_paths().data_dir).string() + "/";
    setup.logDir = Narrow(app_paths().log_dir).string() + "/";
    setup.ua.serve = true;
    setup.ua.port = 0;
    server = std::make_unique<CR51DataServer>(setup);
    ASSERT_TRUE(wait_until([&] { return server->UaPort() != 0; }, std::chrono::seconds(30)));
    // One pass of the tree's refresh, as the update thread makes it.
    int32_t err = 0;
    EXPECT_TRUE(server->RefreshUlmexValues(err));
    EXPECT_EQ(err, 0);

    Json::Value o(Json::objectValue);
    for (const auto& [id, value] : expected) {
        o["reads"].append("ns=1;s=UlmexItem_" + std::to_string(id) + "-acc_g");
        o["reads"].append("ns=1;s=UlmexItem_" + std::to_string(id) + "-Bearing-PointId");
    }
    const std::string url = "opc.tcp://127.0.0.1:" + std::to_string(server->UaPort());
    const Json::Value r = test::run_peer(url, "inspect", o);
    ASSERT_FALSE(r.isMember("error")) << r["error"].asString();
    const Json::Value& reads = r["reads"];
    ASSERT_EQ(reads.size(), 2 * expected.size());
    Json::ArrayIndex i = 0;
    for (const auto& [id, value] : expected) {
        SCOPED_TRACE(id);
        const Json::Value& acc = reads[i++];
        EXPECT_EQ(acc["status"].asUInt(), 0u);
        EXPECT_EQ(acc["raw"].asDouble(), static_cast<double>(static_cast<float>(value)));
        // The point id of the point whose bearing record the element shows.
        const Json::Value& pointId = reads[i++];
        EXPECT_EQ(pointId["status"].asUInt(), 0u);
        if (id > 10) {
            EXPECT_EQ(pointId["raw"].asInt(), id);
        }
    }
}

}  // namespace
