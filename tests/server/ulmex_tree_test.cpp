// The machine tree on the in-memory address space: folders, names and counts of its
// variables, faulty tree files, the values written from the engine's value blocks, and the
// speed inputs' writes reaching the python fake engine.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "server/meas_fixture.h"
#include "server/server_log_fixture.h"
#include "server/server_settings.h"
#include "server/ulmex_tree.h"
#include "storage/ulmex_value_block.h"

namespace {

using namespace meas_test;

// The example tree: prefix U1; speed inputs Speed3 (id 3, k 0.5, q 1), Speed5 (id 5, no k,
// q 7), Speed9 (id 9), Speed3b (id 3 again, k 2: it takes id 3 in the map) and one under a
// member name that is no number; machine Pump (1) with the part Motor (4, typed as the tree
// writer types parts) holding the point P1 (2).
constexpr const char* kTree = R"({"type":"root","uniqueueprefix":"U1",
  "speed_input":{"inputs":{
    "0":{"id":3,"name":"line speed","opcNode":"Speed3","k":0.5,"q":1},
    "1":{"id":5,"name":"b","opcNode":"Speed5","q":7},
    " 2x":{"id":9,"name":"c","opcNode":"Speed9","k":1},
    "3":{"id":3,"name":"e","opcNode":"Speed3b","k":2},
    "x":{"id":6,"name":"d","opcNode":"Speed6"}}},
  "subitems":[{"type":"machine","name":"Pump","id":1,"subitems":[
    {"type":"machine_part","name":"Motor","id":4,"subitems":[
      {"type":"point","name":"P1","id":2,"vel_spec":{"fmin":10,"fmax":1000}}]}]}]})";

class UlmexTree : public test::OpenServerLogs {
  protected:
    void TearDown() override {
        client_.reset();
        test::OpenServerLogs::TearDown();
    }

    void Start(const std::string& tree, const Json::Value& cfg = {}, bool additInfo = false) {
        test::write_bytes(dir_ / "script.ulmex", tree);
        engine_ = std::make_unique<test::PyFakeEngine>(config_text(cfg));
        ASSERT_TRUE(engine_->Ready());
        DataServerSetup setup = memory_setup(*engine_, dir_, space_);
        setup.ulmexAdditInfo = additInfo;
        client_ = std::make_unique<CR51DataServer>(setup);
    }

    std::optional<ua::MemoryAddressSpace::Node> Node(const std::string& name) const {
        return space_->Find(ua::NodeId::String(1, name));
    }
    ua::DataValue Value(const std::string& name) const { return value_of(*space_, name); }
    int CountStartingWith(const std::string& start) const {
        int n = 0;
        for (const std::string& name : space_->Names())
            n += name.rfind(start, 0) == 0 ? 1 : 0;
        return n;
    }
    std::string ServerLogText() { return test::read_bytes(dir_ / "Serfin.log"); }
    bool Refresh() {
        int32_t err = 0;
        return client_->RefreshUlmexValues(err);
    }

    std::shared_ptr<ua::MemoryAddressSpace> space_ = std::make_shared<ua::MemoryAddressSpace>();
    std::unique_ptr<test::PyFakeEngine> engine_;
    std::unique_ptr<CR51DataServer> client_;
};

// A value-node record as the engine sends it: "vorl", id, the 2244 bytes, "lrov".
std::vector<uint8_t> value_record(int32_t id, const r6600::UlmexValueBlock& block,
                                  const char* end = "lrov") {
    std::vector<uint8_t> out{'v', 'o', 'r', 'l'};
    const auto idBytes = le32(id);
    out.insert(out.end(), idBytes.begin(), idBytes.end());
    out.insert(out.end(), block.data(), block.data() + block.kSize);
    out.insert(out.end(), end, end + 4);
    return out;
}

void put_double(r6600::UlmexValueBlock& block, std::size_t offset, double v) {
    const auto bytes = f64(v);
    std::copy(bytes.begin(), bytes.end(), block.data() + offset);
}
void put_int(r6600::UlmexValueBlock& block, std::size_t offset, int32_t v) {
    r6600::put_le32(block.data() + offset, static_cast<uint32_t>(v));
}

TEST_F(UlmexTree, ElementsGetFoldersVariablesAndSpeedInputs) {
    Start(kTree);
    const auto root = Node("Ulmex");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->isObject);
    EXPECT_EQ(root->parent, ua::NodeId::Numeric(0, ua::kRootFolder));
    EXPECT_EQ(root->attributes.description.text, "Project");
    const auto defect = Node("Ulmex\\Pump\\Motor\\P1\\Bearing");
    ASSERT_TRUE(defect);
    EXPECT_EQ(defect->parent, ua::NodeId::String(1, "Ulmex\\Pump\\Motor\\P1"));
    EXPECT_EQ(defect->attributes.description.text, "Defect");
    EXPECT_EQ(defect->attributes.displayName.locale, "en-US");
    EXPECT_EQ(defect->browseName.name, "Bearing");
    EXPECT_EQ(Node("Ulmex\\Pump\\Motor")->attributes.description.text, "Part");
    EXPECT_EQ(Node("Ulmex\\Pump")->attributes.description.text, "Part");
    EXPECT_EQ(Node("Ulmex\\Pump\\Motor\\P1")->attributes.description.text, "Point");

    const auto acc = Node("U1_UlmexItem_2-acc_g");
    ASSERT_TRUE(acc);
    EXPECT_EQ(acc->browseName.name, "acc_g");
    EXPECT_EQ(acc->attributes.description.text, "U1_UlmexItem_2-acc_g");
    EXPECT_EQ(acc->attributes.displayName.locale, "en_US");
    EXPECT_EQ(acc->parent, ua::NodeId::String(1, "Ulmex\\Pump\\Motor\\P1"));
    EXPECT_EQ(acc->value.status, ua::kGoodNoData);
    const auto liveMin = Node("U1_UlmexItem_2-Bearing-Live-min");
    ASSERT_TRUE(liveMin);
    EXPECT_EQ(liveMin->parent, ua::NodeId::String(1, "Ulmex\\Pump\\Motor\\P1\\Bearing"));
    EXPECT_EQ(Node("U1_UlmexItem_2-Bearing-PointId")->attributes.dataType,
              ua::NodeId::Numeric(0, ua::kUInt32Type));
    // The point's band limits are written once; a part's never.
    EXPECT_EQ(number_of(Value("U1_UlmexItem_2-vel_band_max_hz")), 1000.0);
    EXPECT_EQ(Value("U1_UlmexItem_2-vel_band_max_hz").status, ua::kGood);
    EXPECT_EQ(Value("U1_UlmexItem_4-vel_band_max_hz").status, ua::kGoodNoData);
    // 7 element variables and 6 defects of 30.
    EXPECT_EQ(CountStartingWith("U1_UlmexItem_2-"), 187);
    EXPECT_EQ(CountStartingWith("U1_UlmexItem_1-"), 187);
    EXPECT_FALSE(Node("U1_UlmexItem_2-Bearing-H-cnt"));

    // Inputs: a member name that is no number is skipped; a number with text after it is not.
    const auto speed = Node("Speed3");
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->attributes.accessLevel, 3);
    EXPECT_EQ(speed->parent, ua::NodeId::String(1, "Ulmex"));
    EXPECT_TRUE(Node("Speed5"));
    EXPECT_TRUE(Node("Speed9"));
    EXPECT_FALSE(Node("Speed6"));
    // Two inputs of one id: both variables exist, the map keeps the later one.
    EXPECT_TRUE(Node("Speed3b"));
    const auto& inputs = client_->GetUlmexProject()->SpeedInputs();
    EXPECT_EQ(inputs.size(), 3u);
    ASSERT_EQ(inputs.count(3), 1u);
    EXPECT_EQ(inputs.at(3)->GetName(), L"Speed3b");
    EXPECT_EQ(inputs.at(3)->k, 2.0);
}

TEST_F(UlmexTree, AdditInfoAddsTheStatusAndCountVariables) {
    Start(kTree, {}, true);
    EXPECT_EQ(CountStartingWith("U1_UlmexItem_2-"), 268);
    EXPECT_TRUE(Node("U1_UlmexItem_2-Bearing-H-cnt"));
    EXPECT_TRUE(Node("U1_UlmexItem_2-Machine Condition-Status-head"));
}

TEST_F(UlmexTree, FaultyFilesBuildWhatTheyCan) {
    struct Case {
        const char* what;
        std::string tree;
        std::vector<std::string> folders;  // ns=1 folders expected, "" for none
        const char* logged;
    };
    const std::string machine = R"({"type":"machine","name":"Pump","id":1})";
    const Case cases[] = {
        {"root only", R"({"type":"root"})", {"Ulmex"}, nullptr},
        {"capital Root", R"({"type":"Root"})", {}, nullptr},
        {"not JSON", R"({"type":"root",)", {}, "Reading ulmex tree error : "},
        {"nesting past the reader's depth limit",
         R"({"type":"root","subitems":)" + std::string(2000, '[') + std::string(2000, ']') + "}",
         {},
         "Reading ulmex tree error : "},
        {"machine without id",
         R"({"type":"root","subitems":[{"type":"machine","name":"A"}]})",
         {"Ulmex"},
         nullptr},
        {"two machines of one name",
         R"({"type":"root","subitems":[)" + machine +
             R"(,{"type":"machine","name":"Pump","id":7}]})",
         {"Ulmex", "Ulmex\\Pump"},
         nullptr},
        {"id a string",
         R"({"type":"root","subitems":[{"type":"machine","name":"A","id":"x"},)" + machine + "]}",
         {"Ulmex", "Ulmex\\Pump"},
         "Ulmex tree: element skipped"},
        {"subitems an object", R"({"type":"root","subitems":{"a":1}})", {"Ulmex"}, nullptr},
        {"element not an object",
         R"({"type":"root","subitems":[3,)" + machine + "]}",
         {"Ulmex", "Ulmex\\Pump"},
         nullptr},
        {"part at the root",
         R"({"type":"root","subitems":[{"type":"part","name":"A","id":1}]})",
         {"Ulmex"},
         nullptr},
        {"prefix too long",
         R"({"type":"root","uniqueueprefix":")" + std::string(963, 'p') + R"("})",
         {},
         "Ulmex tree refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        space_ = std::make_shared<ua::MemoryAddressSpace>();
        Start(c.tree);
        std::vector<std::string> folders;
        for (const std::string& name : space_->Names()) {
            const auto node = Node(name);
            if (node->isObject && node->attributes.description.text != "Defect")
                folders.push_back(name);
        }
        EXPECT_EQ(folders, c.folders);
        if (c.logged != nullptr) {
            EXPECT_NE(ServerLogText().find(c.logged), std::string::npos);
        }
        // The machine of "two machines" keeps the first one's id.
        if (std::string(c.what) == "two machines of one name") {
            EXPECT_TRUE(Node("UlmexItem_1-acc_g"));
            EXPECT_FALSE(Node("UlmexItem_7-acc_g"));
        }
        client_.reset();
    }
    // A prefix one byte shorter still builds the tree.
    space_ = std::make_shared<ua::MemoryAddressSpace>();
    Start(R"({"type":"root","uniqueueprefix":")" + std::string(962, 'p') + R"(","subitems":[)" +
          machine + "]}");
    EXPECT_TRUE(
        Node(std::string(962, 'p') + "_UlmexItem_1-Machine Condition-FastChange-semaphore"));
}

TEST_F(UlmexTree, RefreshWritesTheBlocksValues) {
    r6600::UlmexValueBlock block;    // fresh: every record invalid with status 8192
    put_double(block, 60 + 4, 2.5);  // acceleration
    put_int(block, 60 + 12, 0);
    put_double(block, 4 + 4, DBL_MAX);  // speed: the invalid sentinel, valid status
    put_int(block, 4 + 12, 0);
    const std::size_t bearing = 470;
    put_double(block, bearing + 249, DBL_MAX);  // live value: raw
    put_double(block, bearing + 257, std::numeric_limits<double>::infinity());
    put_double(block, bearing + 322, 3.5);
    put_int(block, bearing + 310, 2);
    put_int(block, 2240, -1);
    r6600::UlmexValueBlock noData = block;
    put_int(noData, 60 + 12, 8192);

    Json::Value cfg;
    for (const auto& answer :
         {value_record(2, block), value_record(2, noData), value_record(2, block, "lrox"),
          std::vector<uint8_t>{}, value_record(99, block)})
        cfg["14"]["hex"].append(hex(answer));
    Start(kTree, cfg);

    ASSERT_TRUE(Refresh());
    EXPECT_EQ(number_of(Value("U1_UlmexItem_2-acc_g")), 2.5);
    EXPECT_EQ(Value("U1_UlmexItem_2-acc_g").status, ua::kGood);
    EXPECT_EQ(number_of(Value("U1_UlmexItem_2-speed_hz")), 0.0);
    EXPECT_EQ(number_of(Value("U1_UlmexItem_2-Bearing-SpeedHz")), 0.0);
    EXPECT_EQ(number_of(Value("U1_UlmexItem_2-Unbalance-SpeedHz")), 0.0);
    EXPECT_EQ(number_of(Value("U1_UlmexItem_2-Bearing-Live-min")), 0.0);
    EXPECT_EQ(number_of(Value("U1_UlmexItem_2-Bearing-Live")),
              std::numeric_limits<float>::infinity());
    EXPECT_EQ(number_of(Value("U1_UlmexItem_2-Bearing-Warning")), 3.5);
    EXPECT_EQ(number_of(Value("U1_UlmexItem_2-Bearing-PointId")), 2.0);
    EXPECT_EQ(number_of(Value("U1_UlmexItem_2-Semaphore")), 4294967295.0);
    // An element the engine sent nothing for shows its initial block: time 0 stays 0.
    EXPECT_EQ(Value("U1_UlmexItem_1-acc_g").status, ua::kGoodNoData);
    EXPECT_EQ(Value("U1_UlmexItem_1-Bearing-Status").sourceTimestamp, 0u);
    EXPECT_EQ(number_of(Value("U1_UlmexItem_1-Bearing-Status")), 8192.0);
    EXPECT_EQ(number_of(Value("U1_UlmexItem_1-Bearing-FastChange-danger")), 4.0);

    ASSERT_TRUE(Refresh());
    EXPECT_EQ(number_of(Value("U1_UlmexItem_2-acc_g")), 2.5);
    EXPECT_EQ(Value("U1_UlmexItem_2-acc_g").status, ua::kGoodNoData);

    // A wrong end marker, an empty answer and an unknown id write nothing.
    const int64_t before = space_->Changes();
    EXPECT_FALSE(Refresh());
    EXPECT_TRUE(Refresh());
    EXPECT_FALSE(Refresh());
    EXPECT_EQ(space_->Changes(), before);
}

TEST_F(UlmexTree, SpeedInputWritesSendScaledSpeeds) {
    Json::Value cfg;
    cfg["12"]["status"]["9"] = 1;
    Start(kTree, cfg);
    auto write = [&](const std::string& node, ua::Variant value) {
        ua::DataValue v;
        v.value = value;
        return space_->ClientWrite(ua::NodeId::String(1, node), v);
    };
    // Speed3 lost id 3 in the map to Speed3b, yet its variable still reaches it (under
    // ASan: no use after free) and sends with its own scaling.
    EXPECT_EQ(write("Speed3", 100.0f), ua::kGood);
    EXPECT_TRUE(engine_->WaitFor("req 0 12 3 51 1"));
    EXPECT_EQ(std::get<float>(Value("Speed3").value), 100.0f);
    EXPECT_EQ(write("Speed3b", 10.0f), ua::kGood);
    EXPECT_TRUE(engine_->WaitFor("req 0 12 3 20 1"));
    // Without "k" every write sends q.
    EXPECT_EQ(write("Speed5", 30.0f), ua::kGood);
    EXPECT_TRUE(engine_->WaitFor("req 0 12 5 7 1"));
    // The engine refuses: the client's write fails and the old value stays.
    EXPECT_EQ(write("Speed9", 4.0f), ua::kBadCommunicationError);
    EXPECT_EQ(engine_->Count("req 0 12 9 4 1"), 1);
    EXPECT_EQ(std::get<float>(Value("Speed9").value), 0.0f);
    // Another type, or a value that is no number, never reaches the engine.
    EXPECT_EQ(write("Speed3", 100.0), ua::kBadTypeMismatch);
    EXPECT_NE(write("Speed3", std::numeric_limits<float>::quiet_NaN()), ua::kGood);
    int speeds = 0;
    for (const std::string& line : engine_->Log())
        speeds += line.rfind("req 0 12 ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(speeds, 4);
    // Once the data client is gone, a write reaches nothing of it.
    client_.reset();
    EXPECT_EQ(write("Speed3", 1.0f), ua::kGood);
}

}  // namespace
