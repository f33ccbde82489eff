// The online unit's parts of a run on fake I/O boards: relays and loops go to their boards
// (with "loops.log" only for a non-empty loop list), the machine tree's value nodes, and a
// run of boards without devices that lasts until it is stopped.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/engine_hooks.h"
#include "engine/meas_engine.h"
#include "engine_test_util.h"
#include "online/unit_script_records.h"
#include "storage/relay_definition.h"
#include "storage/ulmex_tree_items.h"
#include "storage/ulmex_value_node.h"
#include "system/settings_records.h"

namespace {

using namespace engine_test;
using namespace std::chrono_literals;

struct BoardLog {
    std::mutex lock;
    std::vector<std::string> calls;
    void Add(const std::string& c) {
        std::lock_guard<std::mutex> g(lock);
        calls.push_back(c);
    }
    std::vector<std::string> Get() {
        std::lock_guard<std::mutex> g(lock);
        return calls;
    }
};

// Its worker "runs" from StartWorker until it is asked to stop.
class FakeBoard : public engine::OnlineBoard {
  public:
    FakeBoard(std::string name, BoardLog& log) : name(std::move(name)), log(log) {}
    bool AddLoops(const std::vector<std::shared_ptr<const r6600::LoopRecord>>& loops,
                  Logger* loopsLog) override {
        log.Add(name + " loops " + std::to_string(loops.size()) + (loopsLog ? " log" : ""));
        return true;
    }
    bool AddRelays(const std::vector<r6600::RelayDefinition>& relays) override {
        log.Add(name + " relays " + std::to_string(relays.size()));
        return relays.size() <= 128;
    }
    bool AddBinaryInput(r6600::DataBuffer*, int32_t&, std::vector<std::wstring>&) override {
        log.Add(name + " binary");
        return true;
    }
    void BindMeasurement(r6600::DataBuffer*) override { log.Add(name + " measurement"); }
    void EndInitialisation(OnlineInterface*,
                           std::shared_ptr<const ProcessorInitConditions>) override {
        log.Add(name + " end init");
    }
    void SetClock(uint64_t, int32_t) override { log.Add(name + " start time"); }
    bool StartWorker() override {
        log.Add(name + " worker");
        return !worker.exchange(true);
    }
    bool IsWorkerRunning() const override { return worker.load(); }
    void MarkFirstReading() override { log.Add(name + " update"); }
    void RequestStop() override { worker.store(false); }
    void LockState() override {}
    void UnlockState() override {}
    void StopWorker() override {
        worker.store(false);
        log.Add(name + " shutdown");
    }

    std::string name;
    BoardLog& log;
    std::atomic<bool> worker{false};
};

class EngineOnline : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DemoModules(1, 1);
        logLoops = log_switches().logLoops.load();
    }
    void TearDown() override {
        engine.Close();
        engine::set_online_boards_creator(nullptr);
        log_switches().logLoops.store(logLoops);
        EngineTest::TearDown();
    }
    void WithBoards() {
        engine::set_online_boards_creator([this] {
            engine::OnlineBoards b;
            b.boards.push_back(std::make_unique<FakeBoard>("relays", boards));
            b.boards.push_back(std::make_unique<FakeBoard>("loops", boards));
            b.first = 0;
            b.second = 1;
            return b;
        });
    }
    void Init() {
        MeasEngine::Messages errors;
        ASSERT_TRUE(engine.Init(errors, L"Online", nullptr));
    }
    bool LoopsLogExists() const { return fs::exists(Narrow(app_paths().log_dir) / "loops.log"); }

    BoardLog boards;
    MeasEngine engine;
    bool logLoops = false;
};

TEST_F(EngineOnline, RelaysAndLoopsNeedTheirBoardsAndLoopsLogOnlyAList) {
    log_switches().logLoops.store(true);
    Init();
    std::vector<std::shared_ptr<const r6600::LoopRecord>> loops;
    EXPECT_FALSE(engine.SetRelays({}));
    EXPECT_FALSE(engine.SetLoops(loops));

    WithBoards();
    Init();
    EXPECT_TRUE(engine.SetRelays(std::vector<r6600::RelayDefinition>(3)));
    EXPECT_FALSE(engine.SetRelays(std::vector<r6600::RelayDefinition>(129)));
    EXPECT_TRUE(engine.SetLoops(loops));
    EXPECT_FALSE(engine.HasLoopsLog());
    EXPECT_FALSE(LoopsLogExists());
    loops.push_back(std::make_shared<r6600::LoopRecord>());
    EXPECT_TRUE(engine.SetLoops(loops));
    EXPECT_TRUE(engine.HasLoopsLog());
    EXPECT_EQ(boards.Get(), (std::vector<std::string>{"relays relays 3", "relays relays 129",
                                                      "loops loops 0", "loops loops 1 log"}));
}

TEST_F(EngineOnline, TreeKeepsTheChildrenThatCouldBeBuilt) {
    Init();
    r6600::OwnedDataBuffer a = item_buffer(11, spectrum(400, 1000.0f, 0));
    r6600::OwnedDataBuffer b = item_buffer(13, spectrum(400, 1000.0f, 1));
    struct CloseFirst {
        MeasEngine& e;
        ~CloseFirst() { e.Close(); }
    } closeFirst{engine};
    std::vector<r6600::DataBuffer*> all{a.get(), b.get()};
    MeasEngine::Messages errors, warnings;
    int32_t code = 0;
    ASSERT_TRUE(engine.AddMeasurement(a.get(), all, code, errors, warnings));
    ASSERT_TRUE(engine.AddMeasurement(b.get(), all, code, errors, warnings));

    r6600::UlmexTreeItem root;
    root.id = 1;
    root.name = "machine";
    for (int32_t id : {11, 12, 13}) {
        r6600::UlmexTreeItem point;
        point.id = id;
        point.name = "p" + std::to_string(id);
        point.point = true;
        root.children.push_back(point);
    }
    ASSERT_TRUE(engine.SetUlmexTree(&root));
    auto* parent = dynamic_cast<r6600::UlmexValueParentNode*>(engine.GetUlmexTree().get());
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->GetChildren().size(), 2u);
    const std::string error =
        "MeasEngine::CreateUlmexValueNode: error point node id = 12, name = p12 cannot be "
        "created (nul buf)";
    EXPECT_EQ(Count(error), 1);
    const std::vector<std::string> messages = ProgramMessages();
    const auto errorAt = std::find(messages.begin(), messages.end(), error);
    const auto parentAt =
        std::find(messages.begin(), messages.end(),
                  "MeasEngine::CreateUlmexValueNode: parent node id = 1, name = machine created");
    ASSERT_NE(parentAt, messages.end());
    EXPECT_LT(errorAt, parentAt);

    // A point as the root; no description empties the tree.
    ASSERT_TRUE(engine.SetUlmexTree(&root.children[0]));
    EXPECT_NE(dynamic_cast<r6600::UlmexValuePointNode*>(engine.GetUlmexTree().get()), nullptr);
    ASSERT_TRUE(engine.SetUlmexTree(nullptr));
    EXPECT_FALSE(engine.GetUlmexTree());
}

TEST_F(EngineOnline, BoardsWithoutDevicesRunUntilStopped) {
    WithBoards();
    Init();
    MeasEngine::Messages errors;
    ASSERT_TRUE(engine.EndInitialisation(errors, false));
    ASSERT_TRUE(engine.Start(errors));
    ASSERT_TRUE(wait_until(
        [&] {
            const auto calls = boards.Get();
            return std::count(calls.begin(), calls.end(), "loops worker") == 1;
        },
        30s));
    EXPECT_TRUE(engine.IsLoopRunning());
    engine.Stop(false, false);
    EXPECT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s));
    engine.Close();
    const auto calls = boards.Get();
    for (const char* expected :
         {"relays end init", "relays start time", "relays worker", "relays shutdown"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << expected;
}

}  // namespace
