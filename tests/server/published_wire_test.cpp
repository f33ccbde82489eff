// The published measurements and machine tree as an independent OPC UA client sees them
// over the wire: values, statuses, types and source times of measurement variables, the
// tree's folders by browse path, its values after an update pass, the speed inputs' writes
// reaching the python fake engine, and a subscription that is told of changes only.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/clock.h"
#include "platform/opcua/peer_process.h"
#include "server/meas_fixture.h"
#include "server/server_log_fixture.h"
#include "storage/ulmex_value_block.h"

namespace {

using namespace meas_test;

constexpr uint64_t kStart = 133000000000000000ull;
// 1970-01-01 as a FILETIME. Subtracting it and dividing by 10000 turns 100 ns units into Unix
// milliseconds: kStart alone gives 1655526400000.
constexpr uint64_t kUnixEpochFiletime = 116444736000000000ull;

// The ids tie this tree to the canned answers: point 2 is the one value_record addresses, and its
// "fmax" comes back as the band's upper limit. Both speed inputs scale what a client writes, and
// the second leaves out "q".
constexpr const char* kTree = R"({"type":"root","uniqueueprefix":"U1",
  "speed_input":{"inputs":{
    "0":{"id":3,"name":"line speed","opcNode":"Speed3","k":0.5,"q":1},
    "1":{"id":9,"name":"b","opcNode":"Speed9","k":1}}},
  "subitems":[{"type":"machine","name":"Pump","id":1,"subitems":[
    {"type":"machine_part","name":"Motor","id":4,"subitems":[
      {"type":"point","name":"P1","id":2,"vel_spec":{"fmin":10,"fmax":1000}}]}]}]})";

// Frames one block as the engine sends it: a four-byte marker, the little-endian id, the block's
// bytes, and the marker reversed. The id must match a point in the tree for the value to reach a
// variable.
std::vector<uint8_t> value_record(int32_t id, const r6600::UlmexValueBlock& block) {
    std::vector<uint8_t> out{'v', 'o', 'r', 'l'};
    const auto idBytes = le32(id);
    out.insert(out.end(), idBytes.begin(), idBytes.end());
    out.insert(out.end(), block.data(), block.data() + block.kSize);
    out.insert(out.end(), {'l', 'r', 'o', 'v'});
    return out;
}

// The double fills bytes 64 to 71 and the zero the four after it. That zero is written explicitly,
// so the result does not depend on what a new block holds there.
r6600::UlmexValueBlock block_with_acceleration(double value) {
    r6600::UlmexValueBlock block;
    const auto bytes = f64(value);
    std::copy(bytes.begin(), bytes.end(), block.data() + 60 + 4);
    r6600::put_le32(block.data() + 60 + 12, 0);
    return block;
}

// Runs the data server with its real OPC UA endpoint and its update thread on the real clock, so
// these tests wait for requests in the engine's log instead of advancing time.
class PublishedWire : public test::OpenServerLogs {
  protected:
    void SetUp() override {
        test::OpenServerLogs::SetUp();
        // Holds the reason why no independent client can be run, or nothing when there is one;
        // each test skips itself with that text.
        noPeer_ = test::peer_unavailable();
    }
    void TearDown() override {
        client_.reset();
        test::OpenServerLogs::TearDown();
    }

    // Writes the script and the tree itself, but a limits file or an answer file must be in place
    // before the call.
    void Start(const Json::Value& cfg, int32_t updateRateMs = 500) {
        write_script(dir_, {item(1, "Pump A", 1), item(2, "S1", 1)});
        test::write_bytes(dir_ / "script.ulmex", kTree);
        engine_ = std::make_unique<test::PyFakeEngine>(config_text(cfg));
        ASSERT_TRUE(engine_->Ready());
        DataServerSetup setup = memory_setup(*engine_, dir_, nullptr);
        setup.ua.serve = true;
        // Port 0 lets the system choose a free one, so the number is known only once the server
        // listens.
        setup.ua.port = 0;
        setup.ua.updateRateMs = updateRateMs;
        client_ = std::make_unique<CR51DataServer>(setup);
        // Waits at most 500 times 10 ms, about 5 s, and then returns without failing, so a caller
        // that needs the endpoint checks UaPort itself.
        for (int i = 0; i < 500 && client_->UaPort() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string Url() { return "opc.tcp://127.0.0.1:" + std::to_string(client_->UaPort()); }

    std::string noPeer_;
    std::unique_ptr<test::PyFakeEngine> engine_;
    std::unique_ptr<CR51DataServer> client_;
};

TEST_F(PublishedWire, ClientReadsValuesBrowsesTheTreeAndWritesSpeeds) {
    if (!noPeer_.empty())
        GTEST_SKIP() << noPeer_;
    Json::Value cfg;
    answer_actual(cfg, 1, actual_answer("Pump A", 1, 0, f32(1.5f), kStart));
    answer_actual(cfg, 2, actual_answer("S1", 1, 0x40001, f32(1.5f), kStart));
    cfg["14"]["hex"] = hex(value_record(2, block_with_acceleration(2.5)));
    // The engine refuses command 12 for input 9, which makes the write to "Speed9" fail further
    // down.
    cfg["12"]["status"]["9"] = 1;
    std::string limits;
    // Builds UTF-16LE by hand, a zero byte after each character, which holds only because the text
    // is plain ASCII.
    for (char c : std::string(R"([{"LINE":"Pump A","LIM":3}])")) {
        limits.push_back(c);
        limits.push_back('\0');
    }
    test::write_bytes(dir_ / "limits.json", limits);
    Start(cfg);
    ASSERT_NE(client_->UaPort(), 0);
    // The tree is refreshed by the update thread after its first pass.
    ASSERT_TRUE(engine_->WaitFor("req 1 14 0 0 1"));
    // The log shows that the tree was requested, not that its answer has been written into the
    // variables; the pause leaves time for that.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    Json::Value o(Json::objectValue);
    // The results come back in this order and are checked by index below, so a new node belongs at
    // the end.
    for (const char* node :
         {"ns=1;s=Pump A-value", "ns=1;s=Pump A-pct", "ns=1;s=Pump A-lim", "ns=1;s=S1-value",
          "ns=1;s=U1_UlmexItem_2-acc_g", "ns=1;s=U1_UlmexItem_2-vel_band_max_hz",
          "ns=1;s=U1_UlmexItem_2-Bearing-Live-min"})
        o["reads"].append(node);
    for (const char* name : {"Ulmex", "Pump", "Motor", "P1", "Bearing"})
        o["path"].append(name);
    o["describe"] = "ns=1;s=Ulmex\\Pump\\Motor\\P1\\Bearing";
    auto write = [&](const char* node, const char* type, double value) {
        Json::Value w;
        w["node"] = node;
        w["type"] = type;
        w["value"] = value;
        o["writes"].append(w);
    };
    // Both nodes are Float. The second write sends a Double to show that the type is checked and
    // not converted.
    write("ns=1;s=Speed3", "Float", 100.0);
    write("ns=1;s=Speed3", "Double", 7.0);
    write("ns=1;s=Speed9", "Float", 4.0);
    const Json::Value r = test::run_peer(Url(), "inspect", o);
    ASSERT_FALSE(r.isMember("error")) << r["error"].asString();

    const Json::Value& reads = r["reads"];
    EXPECT_EQ(reads[0]["raw"].asDouble(), 1.5);
    EXPECT_EQ(reads[0]["status"].asUInt(), 0u);
    EXPECT_EQ(reads[0]["type"].asInt(), 11);  // Double
    // The bias comes from the machine's own clock here, so the expected time has to follow its
    // time zone.
    int32_t bias = 0;
    platform::clock().local_filetime(&bias);
    const int64_t utc = static_cast<int64_t>(kStart) + int64_t{bias} * 60 * 10000000;
    EXPECT_EQ(reads[0]["sourceTimestamp"].asInt64(),
              (utc - static_cast<int64_t>(kUnixEpochFiletime)) / 10000);
    EXPECT_EQ(reads[1]["raw"].asDouble(), 50.0);
    EXPECT_EQ(reads[2]["raw"].asDouble(), 3.0);
    EXPECT_EQ(reads[3]["status"].asUInt(), 0x808C0000u);
    EXPECT_EQ(reads[4]["raw"].asDouble(), 2.5);
    EXPECT_EQ(reads[4]["type"].asInt(), 10);  // Float
    EXPECT_EQ(reads[5]["raw"].asDouble(), 1000.0);
    EXPECT_EQ(reads[6]["raw"].asDouble(), 0.0);

    EXPECT_EQ(r["path"]["status"].asUInt(), 0u);
    EXPECT_EQ(r["path"]["target"].asString(), "ns=1;s=Ulmex\\Pump\\Motor\\P1\\Bearing");
    EXPECT_EQ(r["description"].asString(), "Defect");

    const Json::Value& writes = r["writes"];
    EXPECT_EQ(writes[0]["status"].asUInt(), 0u);
    EXPECT_EQ(writes[0]["after"].asDouble(), 100.0);
    EXPECT_EQ(writes[1]["status"].asUInt(), 0x80740000u);  // BadTypeMismatch
    EXPECT_EQ(writes[2]["status"].asUInt(), 0x80050000u);  // BadCommunicationError
    // A write the engine refuses must not stay in the variable, which still reads 0.
    EXPECT_EQ(writes[2]["after"].asDouble(), 0.0);
    // The engine gets the scaled speed: 100 * 0.5 + 1 = 51. For "Speed9" the factor is 1 and there
    // is no offset, so 4 arrives as 4.
    EXPECT_EQ(engine_->Count("req 0 12 3 51 1"), 1);
    EXPECT_EQ(engine_->Count("req 0 12 9 4 1"), 1);
}

TEST_F(PublishedWire, SubscriptionIsToldOfAChangeOnly) {
    if (!noPeer_.empty())
        GTEST_SKIP() << noPeer_;
    // The tree's answer comes from a file the test changes: passes of one value for as long
    // as the client listens, then another, whatever the time the client takes to start.
    const std::filesystem::path blockFile = dir_ / "ulmex.hex";
    // The rename replaces the file in one step, so an engine that reads it during the change finds
    // either the old answer or the new one, not half of one.
    auto answer_acceleration = [&](double value) {
        test::write_bytes(dir_ / "ulmex.hex.new", hex(value_record(2, block_with_acceleration(value))));
        std::filesystem::rename(dir_ / "ulmex.hex.new", blockFile);
    };
    answer_acceleration(2.5);
    Json::Value cfg;
    answer_actual(cfg, 1, actual_answer("Pump A", 1, 0, f32(1.5f), kStart));
    answer_actual(cfg, 2, actual_answer("S1", 1, 0, f32(1.5f), kStart));
    cfg["14"]["hexfile"] = blockFile.string();
    Start(cfg, 100);
    const std::string treeRequest = "req 1 14 0 0 1";
    // The second request comes after the first pass has written its values.
    ASSERT_TRUE(engine_->WaitFor(treeRequest, 2));
    Json::Value o(Json::objectValue);
    o["node"] = "ns=1;s=U1_UlmexItem_2-acc_g";
    o["publishing"] = 100;
    o["sampling"] = 100;
    test::PeerProcess peer(Url(), "subscribe", o);
    (void)peer.JsonLine("READY ");
    // Counted only after the client is ready, so passes made during its start-up do not count as
    // passes it listened to.
    const int before = engine_->Count(treeRequest);
    peer.Send("same 2000");
    (void)peer.LineStarting("PHASE same");
    // The client listened over passes of the same value.
    EXPECT_GE(engine_->Count(treeRequest) - before, 5);
    answer_acceleration(3.5);
    // The first further request is answered from the new file; the second shows that the pass of
    // the first is over and 3.5 has been written.
    ASSERT_TRUE(engine_->WaitFor(treeRequest, engine_->Count(treeRequest) + 2));
    peer.Send("changed 1200");
    (void)peer.LineStarting("PHASE changed");
    peer.Send("done");
    const Json::Value r = peer.JsonLine("RESULT ");
    std::vector<double> seen;
    // The phases are flattened in time order, so a repeated notice of 2.5 in either one would
    // lengthen the list and fail the comparison.
    for (const Json::Value& phase : {r["phases"]["same"], r["phases"]["changed"]})
        for (const Json::Value& event : phase)
            for (const Json::Value& note : event["notes"])
                seen.push_back(note["value"].asDouble());
    // The first value when the item was made, then the change alone.
    EXPECT_EQ(seen, (std::vector<double>{2.5, 3.5}));
}

}  // namespace
