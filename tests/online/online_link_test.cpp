// The online interface as the engine makes it through its creator hook: cells for the
// processors, servers started by the end of initialisation, a queue that cannot be made
// failing the initialisation with its text, and the engine's close ending the servers
// before the processors that their clients call; on the unit's own ports, the servers listen
// on loopback after the end of initialisation exactly when the queue is used.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/engine_hooks.h"
#include "engine/engine_test_util.h"
#include "engine/meas_engine.h"
#include "online/online_interface.h"
#include "online/online_queue_cfg.h"
#include "online/online_record.h"
#include "online/online_server.h"
#include "platform/tcp_stream.h"
#include "system/app_paths.h"
#include "system/program_log.h"

namespace {

using namespace engine_test;
using namespace std::chrono_literals;

// A port the system gives out now (free a moment later).
uint16_t free_port() {
    platform::TcpListener probe;
    return probe.Listen("127.0.0.1", 0) ? probe.Port() : 0;
}

class OnlineLink : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DemoModules(1, 1);
        set_engine_build(true);
        online::install_online_link_creator();
        ports = online::online_server_ports();
        online::online_server_ports().queue = std::to_string(free_port());
        online::online_server_ports().actual = std::to_string(free_port());
        buffer = MakeBuffer();
        ASSERT_TRUE(buffer);
    }
    static r6600::OwnedDataBuffer MakeBuffer() {
        r6600::ProjectItem item;
        item.body.nodeType = r6600::NodeMeasurement;
        item.id = 5;
        item.body.cell.typeParam = spectrum(400, 1600.0f, 0);
        item.body.cell.controlButton = 1;
        return r6600::DataBuffer::CreateForItem(&item, nullptr);
    }
    void TearDown() override {
        engine.Close();
        engine::set_online_link_creator(nullptr);
        engine::set_online_boards_creator(nullptr);
        online::online_server_ports() = ports;
        online_queue_cfg().Load(L"");
        online_queue_cfg().loadIds(L"");
        EngineTest::TearDown();
    }
    bool SetUpRun(MeasEngine::Messages& errors) { return SetUpRun(engine, buffer.get(), errors); }
    static bool SetUpRun(MeasEngine& run, r6600::DataBuffer* measurement,
                         MeasEngine::Messages& errors) {
        MeasEngine::Messages warnings;
        if (!run.Init(errors, L"Plant", nullptr))
            return false;
        int32_t code = -1;
        std::vector<r6600::DataBuffer*> all{measurement};
        if (!run.AddMeasurement(measurement, all, code, errors, warnings))
            return false;
        return run.EndInitialisation(errors, false);
    }

    online::OnlineServerPorts ports;
    r6600::OwnedDataBuffer buffer;
    std::vector<r6600::OwnedDataBuffer> buffers;  // a test's further measurements
    MeasEngine engine;
};

TEST_F(OnlineLink, CloseEndsTheServersBeforeTheProcessorsTheirClientsCall) {
    MeasEngine::Messages errors;
    ASSERT_TRUE(SetUpRun(errors));
    EXPECT_TRUE(Logged("MeasEngine: registering OnlineInterface"));
    EXPECT_TRUE(Logged("OnlineInterface: cell 5 created"));
    // A client asks for one reading by button as fast as it can while the engine closes:
    // every request reaches the cell and its processor.
    std::atomic<bool> connected{false};
    std::atomic<int> answered{0};
    std::thread client([&] {
        platform::TcpStream s;
        if (s.Connect("127.0.0.1",
                      static_cast<uint16_t>(std::stoi(online::online_server_ports().actual))) !=
            platform::TcpStream::ConnectResult::Connected)
            return;
        connected.store(true);
        const auto request =
            r6600::OnlineRecord::Request(r6600::OnlineRecord::CMD_BUTTON, 1).Encode();
        r6600::OnlineRecord::Bytes answer{};
        while (s.SendAll(request.data(), request.size()) &&
               s.ReceiveAll(answer.data(), answer.size()))
            ++answered;
    });
    EXPECT_TRUE(wait_until([&] { return answered.load() > 20; }, 10s));
    EXPECT_TRUE(connected.load());
    engine.Close();
    client.join();
    EXPECT_GT(answered.load(), 20);
    EXPECT_TRUE(Logged("OnlineServer (" + online::online_server_ports().actual + "): destroyed"));
}

TEST_F(OnlineLink, AQueueThatCannotBeMadeFailsTheEndOfInitialisationWithItsText) {
    // The queue folder's entries cannot be deleted (the process's own descriptor table).
    const fs::path queue = Narrow(app_paths().data_dir) / "queue";
    fs::create_directory_symlink("/proc/self/fdinfo", queue);
    MeasEngine::Messages errors;
    EXPECT_FALSE(SetUpRun(errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find(L"queue"), std::wstring::npos) << errors.back();
    fs::remove(queue);
}

// An online I/O board that only notes its end of initialisation.
class EndNotingBoard : public engine::OnlineBoard {
  public:
    explicit EndNotingBoard(int& ends) : ends_(ends) {}
    bool AddLoops(const std::vector<std::shared_ptr<const r6600::LoopRecord>>&, Logger*) override {
        return true;
    }
    bool AddRelays(const std::vector<r6600::RelayDefinition>&) override { return true; }
    bool AddBinaryInput(r6600::DataBuffer*, int32_t&, std::vector<std::wstring>&) override {
        return true;
    }
    void BindMeasurement(r6600::DataBuffer*) override {}
    void EndInitialisation(OnlineInterface*,
                           std::shared_ptr<const ProcessorInitConditions>) override {
        ++ends_;
    }
    void SetClock(uint64_t, int32_t) override {}
    bool StartWorker() override { return false; }
    bool IsWorkerRunning() const override { return false; }
    void MarkFirstReading() override {}
    void RequestStop() override {}
    void LockState() override {}
    void UnlockState() override {}
    void StopWorker() override {}

  private:
    int& ends_;
};

// The queue's failure is the set-up's result and text; the rest of the run is set up as
// without a queue: treshold links, every device's and board's end of initialisation, the
// sorted positions.
TEST_F(OnlineLink, AQueueThatCannotBeMadeStillSetsUpTheRestOfTheRun) {
    DemoModules(1, 3);
    int boardEnds = 0;
    engine::set_online_boards_creator([&boardEnds] {
        engine::OnlineBoards b;
        b.boards.push_back(std::make_unique<EndNotingBoard>(boardEnds));
        b.first = 0;
        b.second = 0;
        return b;
    });
    const fs::path queue = Narrow(app_paths().data_dir) / "queue";
    fs::create_directory_symlink("/proc/self/fdinfo", queue);
    MeasEngine::Messages errors, warnings;
    ASSERT_TRUE(engine.Init(errors, L"Plant", nullptr));
    // Measurements on the modules of positions 2, 0 and 1; the last names a treshold that no
    // measurement is.
    int32_t id = 1;
    for (uint8_t m : {2, 0, 1})
        buffers.push_back(item_buffer(id++, spectrum(400, 1000.0f, static_cast<uint8_t>(4 * m))));
    buffers.back()->GetDataCell().thresholdId = 77;
    std::vector<r6600::DataBuffer*> all;
    for (const auto& b : buffers)
        all.push_back(b.get());
    for (r6600::DataBuffer* b : all) {
        int32_t code = -1;
        ASSERT_TRUE(engine.AddMeasurement(b, all, code, errors, warnings));
    }
    EXPECT_EQ(engine.GetPositions(), (std::vector<int32_t>{2, 0, 1}));

    EXPECT_FALSE(engine.EndInitialisation(errors, false));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find(L"queue"), std::wstring::npos) << errors.back();
    EXPECT_EQ(engine.GetPositions(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Count("sorting processors"), 3);
    EXPECT_EQ(boardEnds, 1);
    EXPECT_TRUE(Logged("Treshold error: buf("));
    EXPECT_FALSE(Logged("MeasEngine: registering OnlineInterface"));
    EXPECT_FALSE(Logged("MeasEngine: creating OnlineServer"));
    fs::remove(queue);
}

TEST_F(OnlineLink, UseQueueZeroMakesNoInterface) {
    test::write_bytes(Narrow(online_cfg_path()), "[Queue]\nuse queue=0\n");
    MeasEngine::Messages errors;
    ASSERT_TRUE(SetUpRun(errors));
    EXPECT_FALSE(Logged("MeasEngine: registering OnlineInterface"));
}

// The data servers on the unit's own ports, which other test programs use too.
class FixedSegmentOnlineLink : public OnlineLink {
  protected:
    void SetUp() override {
        OnlineLink::SetUp();
        online::online_server_ports() = online::OnlineServerPorts();
    }
};

TEST_F(FixedSegmentOnlineLink, TheDataServersListenOnLoopbackOnlyWhenTheQueueIsUsed) {
    const struct {
        const char* cfg;  // null: no "online.cfg"
        bool listens;
    } cases[] = {
        {nullptr, true},  // "use queue" 1 by default
        {"[Queue]\r\nuse queue=0\r\n", false},
    };
    const fs::path cfg = Narrow(online_cfg_path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cfg == nullptr ? "no online.cfg" : c.cfg);
        fs::remove(cfg);
        if (c.cfg != nullptr)
            test::write_bytes(cfg, c.cfg);
        r6600::OwnedDataBuffer measurement = MakeBuffer();
        ASSERT_TRUE(measurement);
        MeasEngine run;
        MeasEngine::Messages errors;
        ASSERT_TRUE(SetUpRun(run, measurement.get(), errors));
        EXPECT_TRUE(fs::exists(cfg));
        for (const std::string& port : {std::string("51801"), std::string("51803")}) {
            SCOPED_TRACE(port);
            platform::TcpStream s;
            EXPECT_EQ(s.Connect("127.0.0.1", static_cast<uint16_t>(std::stoi(port))),
                      c.listens ? platform::TcpStream::ConnectResult::Connected
                                : platform::TcpStream::ConnectResult::ConnectFailed);
        }
        run.Close();
    }
}

}  // namespace
