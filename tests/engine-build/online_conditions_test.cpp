// The online unit's measurements through Mestro's own start (run_program with the engine
// build's start options, in this process, on a manual clock): the 80 Hz demo source with its
// tacho, and the online I/O board played on a pseudo-terminal.
// - Conditions: a unit script gates one overall value by each speed condition of a table and
//   two by a binary input; while a condition holds, the measurement's readings reach the
//   queue and the actual-data port with status 0, while it fails they carry 0x40000 and stay
//   out of the queue, and before the condition has any reading they carry 0x2000. The
//   conditions themselves get no online cell.
// - Names: the online server's data client on the engine's ports finds each measurement by
//   the name a plant client takes from its list (command 17): the item's own name, else, for
//   an item listed without one, its whole default name as the item naming builds it from the
//   definition, also where that is longer than an item's name keeps; and it delivers its
//   value on command 19 and as a Good OPC UA variable of that name.
//
// The suite is named FixedSegment*: the engine uses the unit's fixed segment names and data
// ports, so CTest runs it one at a time with the others (cmake/R6600.cmake).

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/byte_order.h"
#include "core/stream_mem.h"
#include "core/data_type_codes.h"
#include "demo_unit_script.h"
#include "engine-build/engine_build_start.h"
#include "engine/engine_hooks.h"
#include "online/online_queue.h"
#include "online/online_record.h"
#include "online/serial_board_fixture.h"
#include "online/unit_script.h"
#include "params/cell_settings.h"
#include "params/sensor_setup_block.h"
#include "platform/clock.h"
#include "platform/process_priority.h"
#include "platform/tcp_stream.h"
#include "platform/ua_address_space.h"
#include "server/cmd_commands.h"
#include "server/cmd_server.h"
#include "server/r51_data_server.h"
#include "server/segment_writer_py.h"
#include "start/program_start.h"
#include "support/data_ports.h"
#include "support/test_support.h"
#include "system/program_log.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A guard against a hanging run, not a time limit of the behaviour.
constexpr auto kHangGuard = 60s;
constexpr uint32_t kMet = 0;
constexpr uint32_t kNotMet = 0x40000;
constexpr uint32_t kNoData = 0x2000;

const char* const kSegments[] = {"R5100_WATCHDOG", "R5100_STOP_RQ", "R5100_GLOBAL", "R5100_CARD0",
                                 "R5100_ONLINE_BOARD"};

// A speed condition on the demo's shaft speed of 80 Hz, and the status it gives the
// measurement it gates.
struct SpeedRow {
    int32_t type;
    double low;
    double high;
    uint32_t status;  // of the measurement it gates
};
const SpeedRow kSpeedTable[] = {
    {0, 0.0, DBL_MAX, kMet},      // no condition
    {1, 90.0, DBL_MAX, kMet},     // at or below 90
    {1, 70.0, DBL_MAX, kNotMet},  // at or below 70
    {2, 70.0, DBL_MAX, kMet},     // at or above 70
    {2, 90.0, DBL_MAX, kNotMet},  // at or above 90
    {4, 70.0, 90.0, kMet},        // inside [70, 90]
    {4, 85.0, 90.0, kNotMet},     // inside [85, 90]
    {3, 0.0, DBL_MAX, kNotMet},   // never passes
};
constexpr int32_t kSpeedRows = static_cast<int32_t>(std::size(kSpeedTable));
// Item ids: measurement i + 1 is gated by condition 101 + i; the two binary conditions on
// input 0 are 201 (type 2, on) and 202 (type 1, off), gating measurements 51 and 52.
constexpr int32_t kOnMeasurement = 51;
constexpr int32_t kOffMeasurement = 52;

r6600::ProjectItem gated_overall(int32_t id, int32_t conditionId) {
    r6600::ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = id;
    r6600::DataCellTypeParam& param = item.body.cell.typeParam;
    param.type = r6600::DataTypeWideband;
    param.LoadDefaultSettings();
    param.GetSettings<r6600::OverallSettings>()->channel = 0;
    item.body.cell.cellWordA = conditionId;
    // The save regulator with the script's settings: every reading is saved.
    item.body.cell.hasOptionBlock = 1;
    item.body.cell.optionBlock.flag1 = 1;
    item.body.cell.optionBlock.flag2 = 1;
    return item;
}

r6600::ConditionRecord condition_of(int32_t id, r6600::DataType type, int32_t test, double low,
                                    double high) {
    r6600::ConditionRecord record;
    record.item.id = id;
    r6600::DataCellTypeParam& param = record.item.body.cell.typeParam;
    param.type = type;
    param.LoadDefaultSettings();
    if (auto* speed = param.GetSettings<r6600::SpeedSettings>())
        speed->unit = r6600::kUnitHz;
    record.condition.name = L"c" + std::to_wstring(id);
    record.condition.type = test;
    record.condition.lowLimit = low;
    record.condition.highLimit = high;
    return record;
}

r6600::UnitScript conditions_script() {
    r6600::UnitScript script;
    script.projectName = L"Conditions";
    script.SetCounts(1, kSpeedRows + 2);
    r6600::BoardRecord board;
    board.acEnabled[0] = 1;
    board.tachoEnabled = 1;
    // Free running: the tacho input gives the shaft speed (an external trigger would take it).
    board.sensorSetup.trigger.triggerMode = 0;
    script.SetBoard(0, board);
    for (int32_t i = 0; i < kSpeedRows; ++i) {
        const SpeedRow& row = kSpeedTable[i];
        script.conditions.push_back(
            condition_of(101 + i, r6600::DataTypeSpeed, row.type, row.low, row.high));
        script.SetMeasurement(static_cast<uint32_t>(i), gated_overall(i + 1, 101 + i));
    }
    script.conditions.push_back(condition_of(201, r6600::DataTypeBinaryInput, 2, 0.0, DBL_MAX));
    script.conditions.push_back(condition_of(202, r6600::DataTypeBinaryInput, 1, 0.0, DBL_MAX));
    script.SetMeasurement(kSpeedRows, gated_overall(kOnMeasurement, 201));
    script.SetMeasurement(kSpeedRows + 1, gated_overall(kOffMeasurement, 202));
    return script;
}

// The actual-data port as the online server asks it.
class ActualPort {
  public:
    bool Connect() {
        return stream_.Connect("127.0.0.1", 51803) ==
                   platform::TcpStream::ConnectResult::Connected &&
               stream_.SetTimeouts(10000, 10000);
    }
    // The status of the item's latest reading; none when the item has no cell or no reading.
    std::optional<uint32_t> Status(int32_t id) {
        const std::vector<uint8_t> block = Ask(static_cast<uint32_t>(id));
        constexpr std::size_t kHeader = 128;
        if (block.size() < kHeader + 131)
            return std::nullopt;
        const uint8_t* header = block.data() + kHeader;
        if (static_cast<int32_t>(r6600::get_le32(header)) != id || r6600::get_le64(header + 4) == 0)
            return std::nullopt;
        return r6600::get_le32(header + 61);
    }
    // The bytes CMD_ACTUAL answers for the item (empty for an unknown item).
    std::vector<uint8_t> Ask(uint32_t id) {
        const r6600::OnlineRecord::Bytes request =
            r6600::OnlineRecord::Request(r6600::OnlineRecord::CMD_ACTUAL, id).Encode();
        r6600::OnlineRecord::Bytes bytes{};
        r6600::OnlineRecord answer;
        std::vector<uint8_t> block;
        if (!stream_.SendAll(request.data(), request.size()) ||
            !stream_.ReceiveAll(bytes.data(), bytes.size()) ||
            answer.Decode(bytes) != r6600::OnlineRecord::Check::Ok)
            return block;
        block.resize(answer.value1);
        if (!block.empty() && !stream_.ReceiveAll(block.data(), block.size()))
            block.clear();
        return block;
    }

  private:
    platform::TcpStream stream_;
};

// The statuses of the save items the queue holds, by item id; the queue is emptied as the
// online server empties it.
std::map<int32_t, std::multiset<uint32_t>> drain_queue() {
    std::map<int32_t, std::multiset<uint32_t>> items;
    OnlineQueue* queue = online_queue();
    if (queue == nullptr)
        return items;
    for (;;) {
        std::vector<uint8_t> packet;
        bool drained = false;
        bool lost = false;
        queue->Pop(packet, drained, lost);
        if (packet.empty())
            return items;
        // Save items back to back: int32 size of the rest, the 128-byte name, int32 131, the
        // record header, the payload.
        constexpr std::size_t kHeaderAt = 4 + 128 + 4;
        for (std::size_t at = 0; at + kHeaderAt + 131 <= packet.size();) {
            const uint8_t* header = packet.data() + at + kHeaderAt;
            items[static_cast<int32_t>(r6600::get_le32(header))].insert(
                r6600::get_le32(header + 61));
            at += 4 + r6600::get_le32(packet.data() + at);
        }
        queue->Return();
    }
}

int grant_nice(int) {
    return 0;
}

class FixedSegmentConditions : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::data_ports_free())
            GTEST_SKIP() << "ports 51801 and 51803 are taken";
        ASSERT_TRUE(peer.ok());
        for (const char* name : kSegments)
            test::remove_segment(name);
        const fs::path data = dir_.path() / "work/data";
        fs::create_directories(data / "demo");
        fs::create_directories(dir_.path() / "run");
        fs::permissions(dir_.path() / "run", fs::perms::owner_all);
        fs::copy_file(fs::path(R6600_SOURCE_DIR) / "workdirs/online/data/demo/sine80.txt",
                      data / "demo/sine80.txt");
        test::write_bytes(data / "KT7.cfg",
                          "[SIGNAL SOURCE 0]\r\ntype=2\r\nname=sine80.txt\r\n"
                          "[SERIAL PORTS]\r\nCOM5=" +
                              peer.slave() + "\r\n[ONLINE BOARD]\r\nport=5\r\n");
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
            runtime_ = runtime;
        ::setenv("XDG_RUNTIME_DIR", (dir_.path() / "run").c_str(), 1);
        platform::set_process_nice_call(&grant_nice);
        SetInputs("ERR;");
    }
    void TearDown() override {
        if (run_.joinable()) {
            engine_build::request_online_stop(SIGTERM);
            run_.join();
        }
        // The engine build's hooks go with the run: later tests of the process see the
        // analyser's defaults again.
        r6600::SensorSetupBlock::SetDefaultWaitTrigTimeout(0);
        engine::set_online_boards_creator(nullptr);
        engine::set_online_link_creator(nullptr);
        set_engine_build(false);
        platform::set_process_nice_call(nullptr);
        if (runtime_)
            ::setenv("XDG_RUNTIME_DIR", runtime_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        for (const char* name : kSegments)
            test::remove_segment(name);
    }
    // The board's answer to the input request ("TBI;").
    void SetInputs(const std::string& answer) {
        peer.SetAnswer([answer](const std::string& c) { return c == "TBI;" ? answer : "ACK;"; });
    }
    fs::path DataDir() const { return dir_.path() / "work/data"; }
    // Mestro's start on the unit script as main() makes it, on a thread of its own.
    void Start(r6600::UnitScript script) {
        ASSERT_EQ(script.SaveVerified(test::wide(DataDir() / "script.r51")), r6600::NoError);
        set_engine_build(true);
        engine_build::install_engine_build_hooks();
        const std::vector<std::wstring> arguments{L"-workdir:" + test::wide(dir_.path() / "work")};
        run_ = std::thread([this, arguments] {
            // The program's crash report gives its thread an alternate signal stack of its
            // own; the sanitizers' one goes back before the thread ends.
            stack_t sanitizers{};
            ::sigaltstack(nullptr, &sanitizers);
            StartOptions options = engine_build::engine_start_options();
            options.programFile = test::wide(fs::path(R6600_MESTRO));
            exitCode_.store(run_program(arguments, options));
            if (sanitizers.ss_sp != nullptr)
                ::sigaltstack(&sanitizers, nullptr);
        });
    }
    // Waits (real time) until the actual-data port shows the statuses.
    bool WaitForStatuses(ActualPort& port, const std::map<int32_t, uint32_t>& expected,
                         std::map<int32_t, std::optional<uint32_t>>& seen) {
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        for (;;) {
            bool all = true;
            for (const auto& [id, status] : expected) {
                seen[id] = port.Status(id);
                all = all && seen[id] == status;
            }
            if (all)
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(20ms);
        }
    }
    bool Stop() {
        engine_build::request_online_stop(SIGTERM);
        run_.join();
        return exitCode_.load() == 0;
    }

    test::TempDir dir_;
    platform::ManualClock clock_{platform::kFiletimeUnixEpoch + 5000000000ULL};
    platform::ScopedClock scopedClock_{clock_};
    online_test::BoardPeer peer;
    std::optional<std::string> runtime_;
    std::thread run_;
    std::atomic<int> exitCode_{-1};
};

std::string describe(const std::map<int32_t, std::optional<uint32_t>>& seen) {
    std::string text;
    for (const auto& [id, status] : seen)
        text += std::to_string(id) + ": " + (status ? std::to_string(*status) : "none") + "; ";
    return text;
}

TEST_F(FixedSegmentConditions, MeasurementsRunWhileTheirConditionsHoldAndWaitOtherwise) {
    Start(conditions_script());
    ActualPort port;
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (!port.Connect() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);

    // The board has not answered its inputs yet: both binary conditions have no reading.
    std::map<int32_t, uint32_t> expected;
    for (int32_t i = 0; i < kSpeedRows; ++i)
        expected[i + 1] = kSpeedTable[i].status;
    expected[kOnMeasurement] = kNoData;
    expected[kOffMeasurement] = kNoData;
    std::map<int32_t, std::optional<uint32_t>> seen;
    EXPECT_TRUE(WaitForStatuses(port, expected, seen)) << describe(seen);
    // The conditions are no published measurements.
    for (int32_t id : {101, 102, 103, 104, 105, 106, 107, 108, 201, 202})
        EXPECT_EQ(port.Ask(static_cast<uint32_t>(id)).size(), 0u) << id;
    // The speed rows' readings in the queue: status 0 while the condition holds, none while
    // it fails.
    const auto queued = drain_queue();
    for (int32_t i = 0; i < kSpeedRows; ++i) {
        const auto found = queued.find(i + 1);
        const std::multiset<uint32_t> none;
        const std::multiset<uint32_t>& statuses = found != queued.end() ? found->second : none;
        if (kSpeedTable[i].status == kMet) {
            EXPECT_GT(statuses.count(0), 0u) << "row " << i;
        } else {
            EXPECT_EQ(statuses.size(), 0u) << "row " << i;
        }
    }

    // Input 0 on, then off: the "on" condition holds, then the "off" one.
    const struct {
        const char* answer;
        uint32_t on;
        uint32_t off;
    } phases[] = {{"BIN:1,0;", kMet, kNotMet}, {"BIN:0,0;", kNotMet, kMet}};
    for (const auto& phase : phases) {
        SCOPED_TRACE(phase.answer);
        SetInputs(phase.answer);
        EXPECT_TRUE(
            WaitForStatuses(port, {{kOnMeasurement, phase.on}, {kOffMeasurement, phase.off}}, seen))
            << describe(seen);
        drain_queue();  // what was saved before the input changed
        // Readings go on while the state holds; those of the held measurement stay out.
        const auto more = std::chrono::steady_clock::now() + kHangGuard;
        std::map<int32_t, std::multiset<uint32_t>> after;
        const int32_t running = phase.on == kMet ? kOnMeasurement : kOffMeasurement;
        const int32_t held = phase.on == kMet ? kOffMeasurement : kOnMeasurement;
        while (after[running].count(0) < 2 && std::chrono::steady_clock::now() < more) {
            for (const auto& [id, statuses] : drain_queue())
                after[id].insert(statuses.begin(), statuses.end());
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_GE(after[running].count(0), 2u);
        EXPECT_EQ(after[held].size(), 0u);
        EXPECT_EQ(port.Status(held), kNotMet);
    }
    EXPECT_TRUE(Stop());
}

}  // namespace

namespace {

// The demo unit's board with an overall value named "Pump A" and an unnamed one whose
// default name (a nine-digit id and the band 2.34567-1000.25 Hz: 50 bytes) is longer than an
// item's name keeps.
constexpr int32_t kBandedId = 123456789;
r6600::UnitScript names_script() {
    r6600::UnitScript script = demo_unit_script();
    script.projectName = L"Names";
    r6600::ProjectItem named = gated_overall(1, 0);
    named.SetName("Pump A", 65001);
    r6600::ProjectItem banded = gated_overall(kBandedId, 0);
    auto* band = banded.body.cell.typeParam.GetSettings<r6600::OverallSettings>();
    band->highpass = 2.34567f;
    band->lowpass = 1000.25f;
    script.SetMeasurement(0, named);
    script.SetMeasurement(1, banded);
    return script;
}

std::vector<uint8_t> name_fields(const std::vector<std::string>& names) {
    std::vector<uint8_t> out;
    for (const std::string& name : names) {
        std::vector<uint8_t> field(128, 0);
        std::memcpy(field.data(), name.data(), std::min<std::size_t>(name.size(), 127));
        out.insert(out.end(), field.begin(), field.end());
    }
    return out;
}

// One entry of the actual-data reply: the name field's text, the record status and the
// value of a single value's 8-byte payload (none when the payload is not 8 bytes).
struct ActualEntry {
    std::string name;
    uint32_t status = 0;
    std::optional<double> value;
};

std::vector<ActualEntry> actual_entries(const std::vector<uint8_t>& reply) {
    std::vector<ActualEntry> entries;
    if (reply.size() < 4)
        return entries;
    const uint32_t count = r6600::get_le32(reply.data());
    std::size_t at = 4;
    for (uint32_t i = 0; i < count && at + 132 <= reply.size(); ++i) {
        ActualEntry entry;
        entry.name = std::string(reinterpret_cast<const char*>(reply.data() + at));
        const std::size_t length = r6600::get_le32(reply.data() + at + 128);
        const uint8_t* block = reply.data() + at + 132;
        at += 132 + length;
        if (at > reply.size() || length < 4 + 131 + 4)
            break;
        entry.status = r6600::get_le32(block + 4 + 61);
        if (r6600::get_le32(block + 4 + 131) == 8) {
            uint64_t bits = r6600::get_le64(block + 4 + 131 + 4);
            double v;
            std::memcpy(&v, &bits, sizeof v);
            entry.value = v;
        }
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace

TEST_F(FixedSegmentConditions, OwnAndWholeDefaultNamesDeliverOnCommand19AndOverOpcUa) {
    const r6600::UnitScript script = names_script();
    const std::string whole = script.GetScriptMeas(1)->item.GetDefaultName();
    ASSERT_GT(whole.size(), 49u) << whole;
    Start(script);
    {
        ActualPort port;
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        while (!port.Connect() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
    }

    // The online server's data client on the engine's two ports, its variables in memory.
    DataServerSetup setup;
    const auto space = std::make_shared<platform::ua::MemoryAddressSpace>();
    setup.addressSpace = space;
    setup.dataDir = DataDir().string() + "/";
    setup.logDir = DataDir().string() + "/";
    {
        std::lock_guard<std::mutex> guard(data_server_slot().lock);
        data_server_slot().server = std::make_shared<CR51DataServer>(setup);
    }
    CmdServerBodies bodies;
    bodies.watchdog = [](CCmdServer& s) {
        while (s.WatchdogStopFlag().load() == 0)
            std::this_thread::sleep_for(1ms);
    };
    CCmdServer commands(bodies);

    // The names a plant client takes from the list: an item's own name, else the default
    // name that the item naming builds from the listed definition.
    const CmdRun list = RunCommand(1, 17, {}, commands);
    ASSERT_EQ(list.result, 0);
    std::vector<std::string> names;
    for (std::size_t at = 4; at + 4 <= list.reply.size();) {
        const std::size_t length = r6600::get_le32(list.reply.data() + at);
        std::vector<uint8_t> block(list.reply.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                   list.reply.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
        r6600::StreamMem stream;
        stream.AttachVector(&block);
        r6600::ProjectItem item;
        ASSERT_TRUE(item.Read(stream));
        names.push_back(item.GetName().empty() ? item.GetDefaultName()
                                               : std::string(item.GetName()));
        at += 4 + length;
    }
    // In name order.
    ASSERT_EQ(names, (std::vector<std::string>{whole, "Pump A"}));

    // Both deliver a reading of status 0 on command 19 (each request a second later on the
    // server's clock, so that it asks the engine again).
    std::vector<ActualEntry> entries;
    int32_t result = 0;
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    const auto delivered = [&] {
        return entries.size() == 2 && entries[0].status == 0 && entries[0].value &&
               entries[1].status == 0 && entries[1].value;
    };
    while (!delivered() && std::chrono::steady_clock::now() < deadline) {
        clock_.Advance(1000);
        const CmdRun actual = RunCommand(1, 19, name_fields(names), commands);
        // Until the data client has its first answer from the engine (a loaded machine can
        // take a while), the command reports the link's error and no readings.
        result = actual.result;
        entries = result == 0 ? actual_entries(actual.reply) : std::vector<ActualEntry>{};
        if (!delivered())
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(delivered()) << "result " << result << ", " << entries.size() << " entries, "
                             << (entries.empty() ? 0 : entries[0].status);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(entries[i].name, names[i]);
        EXPECT_GT(*entries[i].value, 0.0);
        // The variable of that name holds the value the reply gave, Good.
        const auto node = space->Find(platform::ua::NodeId::String(1, names[i] + "-value"));
        ASSERT_TRUE(node.has_value());
        EXPECT_EQ(node->value.status, platform::ua::kGood);
        const double* value = std::get_if<double>(&node->value.value);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, *entries[i].value);
    }
    {
        std::lock_guard<std::mutex> guard(data_server_slot().lock);
        data_server_slot().server.reset();
    }
    EXPECT_TRUE(Stop());
}
