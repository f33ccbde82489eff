// The measurements of the unit script as OPC UA variables on the in-memory address space:
// the kinds' values and statuses, the names with prefix and OPC names, the operator's limits
// and names files, the refresh pass against the python fake engine, and the lookups.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/clock.h"
#include "server/meas_fixture.h"
#include "server/operator_files.h"
#include "server/server_log_fixture.h"
#include "server/server_meas.h"
#include "server/server_settings.h"

namespace {

using namespace meas_test;

constexpr uint32_t kBadSensorFailure = 0x808C0000;
constexpr uint32_t kBadWaitingForInitialData = 0x80320000;

// A local start time of the records and the clock's bias: UTC = local + bias.
constexpr uint64_t kStart = 133000000000000000ull;
// In minutes, so UTC here is one hour before local time: kStart becomes 133000000000000000 -
// 36000000000 = 132999964000000000 in FILETIME's 100 ns units.
constexpr int32_t kBiasMinutes = -60;

// Runs the data server against a python engine, with its variables in an address space the test
// can read directly. The clock is manual, so a measurement becomes due again only when a test
// advances clock_ and then calls Pass.
class MeasVariables : public test::OpenServerLogs {
  protected:
    // The client goes first, while the engine and the logs it works with still exist. The settings
    // file is chosen through a free function and not through the setup, so a test's own choice
    // must not carry over to the next one.
    void TearDown() override {
        client_.reset();
        use_server_settings_file(L"");
        test::OpenServerLogs::TearDown();
    }

    // The script and the operator's files must be in dir_ before this call, because the client's
    // construction already does a first refresh: tests read values and requests right after it.
    // The adjust callback runs between memory_setup and construction, so its changes win over the
    // defaults.
    void Start(const Json::Value& cfg, const std::function<void(DataServerSetup&)>& adjust = {}) {
        engine_ = std::make_unique<test::PyFakeEngine>(config_text(cfg));
        ASSERT_TRUE(engine_->Ready());
        DataServerSetup setup = memory_setup(*engine_, dir_, space_);
        // Calling an empty std::function throws, and most tests pass no callback.
        if (adjust)
            adjust(setup);
        client_ = std::make_unique<CR51DataServer>(setup);
    }

    ua::DataValue Value(const std::string& name) const { return value_of(*space_, name); }
    bool Exists(const std::string& name) const {
        return space_->Find(ua::NodeId::String(1, name)).has_value();
    }
    std::string ServerLogText() { return test::read_bytes(dir_ / "Serfin.log"); }
    std::string OpcLogText() { return test::read_bytes(dir_ / "R5180_OPC.log"); }
    // The CMD_ACTUAL requests the engine saw, as item ids in order.
    std::vector<int> Asked() const {
        std::vector<int> ids;
        // Log lines of another shape fail the three-number match and are skipped. "req 1 6 3 0 1"
        // yields id 3, while "req 1 14 0 0 1" is left out because its command is 14.
        for (const std::string& line : engine_->Log()) {
            int port, cmd, arg;
            if (std::sscanf(line.c_str(), "req %d %d %d", &port, &cmd, &arg) == 3 && cmd == 6)
                ids.push_back(arg);
        }
        return ids;
    }
    // Runs one refresh by hand over a fresh copy of the map. The result is false when a request
    // fails; a pass in which nothing was due still gives true.
    bool Pass() {
        MeasurementMap copy;
        client_->GetMeasurementMap(copy);
        return client_->RefreshMeasurements(copy);
    }
    // "limits.json" through iconv, as an operator's editor saves it.
    void Utf16File(const std::string& name, const std::string& utf8) {
        test::write_bytes(dir_ / "tmp.txt", utf8);
        // Naming UTF-16LE explicitly makes iconv write no byte order mark of its own, so the file
        // starts with one only when the given text does.
        const std::string cmd = "iconv -f UTF-8 -t UTF-16LE '" + (dir_ / "tmp.txt").string() +
                                "' > '" + (dir_ / name).string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    // Declaration order matters: scoped_ holds a reference to clock_, and members are destroyed in
    // reverse, so client_, engine_ and space_ are gone before the clock is withdrawn.
    platform::ManualClock clock_{platform::kFiletimeUnixEpoch + 1000, kBiasMinutes};
    platform::ScopedClock scoped_{clock_};
    std::shared_ptr<ua::MemoryAddressSpace> space_ = std::make_shared<ua::MemoryAddressSpace>();
    std::unique_ptr<test::PyFakeEngine> engine_;
    std::unique_ptr<CR51DataServer> client_;
};

// One measurement of each kind gets one canned answer, so the first refresh inside Start fills
// everything that the table below checks.
TEST_F(MeasVariables, EachKindWritesItsValuesStatusesAndSourceTimes) {
    write_script(dir_,
                 {item(1, "Pump A", 1), item(2, "S1", 1), item(3, "S2", 1), item(4, "Speed", 6),
                  item(5, "Aps", 10), item(6, "Ord", 9), item(7, "Tev", 23), item(8, "Gen", 5)});
    // Only "Pump A" has an entry, so it alone gets the limit and percent variables: 1.5 of 3 is 50
    // percent. "S1" has none, hence no "S1-lim" at the end.
    Utf16File("limits.json", R"([{"LINE":"Pump A","LIM":3,"UNIT":"mm/s"}])");
    std::vector<uint8_t> tevra(79, 0);
    // The one byte of the 79 that is not zero; with 255 in it "Tev-machinePercent" reads 100.
    tevra[16] = 255;
    Json::Value cfg;
    answer_actual(cfg, 1, actual_answer("Pump A", 1, 0, f32(1.5f), kStart));
    // The two sensors differ in the lowest status bit alone: 0x40001 is published as a sensor
    // failure, 0x40000 as good without data. In both cases the payload's 7.0 is withheld and the
    // variable reads 0.
    answer_actual(cfg, 2, actual_answer("S1", 1, 0x40001, f32(7.0f), kStart));
    answer_actual(cfg, 3, actual_answer("S2", 1, 0x40000, f32(7.0f), kStart));
    // This status also holds back the payload: 9.0 is sent, 0 is published, yet the variable stays
    // good.
    answer_actual(cfg, 4, actual_answer("Speed", 6, 0x2000, f64(9.0), kStart));
    answer_actual(cfg, 5, actual_answer("Aps", 10, 0, cat({f64(2.0), f64(45.0)}), kStart));
    answer_actual(cfg, 6, actual_answer("Ord", 9, 0, std::vector<uint8_t>(160, 1), kStart));
    answer_actual(cfg, 7, actual_answer("Tev", 23, 0, tevra, kStart));
    answer_actual(cfg, 8, actual_answer("Gen", 5, 0, f64(1.0), kStart));
    Start(cfg);

    struct Row {
        const char* name;
        double value;
        uint32_t status;
    };
    const Row rows[] = {
        {"Pump A-value", 1.5, ua::kGood},         {"Pump A-lim", 3.0, ua::kGood},
        {"Pump A-pct", 50.0, ua::kGood},          {"S1-value", 0.0, kBadSensorFailure},
        {"S2-value", 0.0, ua::kGoodNoData},       {"Speed-value", 0.0, ua::kGood},
        {"Aps-value-ampl", 2.0, ua::kGood},       {"Aps-value-phase", 45.0, ua::kGood},
        {"Tev-machinePercent", 100.0, ua::kGood},
    };
    // The product is computed in 64 bits because 36000000000 does not fit in 32. Cast to unsigned,
    // the negative offset wraps, and the unsigned addition wraps back to the intended kStart -
    // 36000000000.
    const uint64_t utc = kStart + static_cast<uint64_t>(int64_t{kBiasMinutes} * 60 * 10000000);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ua::DataValue v = Value(row.name);
        ASSERT_TRUE(std::holds_alternative<double>(v.value));
        EXPECT_DOUBLE_EQ(number_of(v), row.value);
        EXPECT_EQ(v.status, row.status);
        // Every row must carry the record's time converted to UTC, including the limit and percent
        // derived from the value and the sensors whose value was withheld.
        EXPECT_EQ(v.sourceTimestamp, utc);
    }
    // The 160-byte order payload changes none of the 22 variables: they keep their start.
    int orders = 0;
    for (const std::string& name : space_->Names()) {
        if (name.rfind("Ord-value-", 0) == 0) {
            ++orders;
            EXPECT_EQ(number_of(Value(name)), 0.0);
            EXPECT_EQ(Value(name).status, ua::kGoodNoData);
        }
        // A search limited to position 0 is a prefix test, so this rejects any variable whose name
        // begins with "Gen": the generic kind is listed as a measurement but not published.
        EXPECT_NE(name.rfind("Gen", 0), 0u) << name;
    }
    EXPECT_EQ(orders, 22);
    EXPECT_TRUE(Exists("Ord-value-ampl_05"));
    EXPECT_TRUE(Exists("Ord-value-phase_10"));
    EXPECT_FALSE(Exists("S1-lim"));
    // Every measurement is listed, the generic one too.
    EXPECT_NE(client_->FindMeasurement(L"Gen"), nullptr);
}

TEST_F(MeasVariables, OldBehaviourKeepsNoDataRecordsAndStartsWaiting) {
    write_script(dir_, {item(1, "S1", 1), item(2, "S2", 1), item(3, "Ord", 9)});
    Json::Value cfg;
    answer_actual(cfg, 1, actual_answer("S1", 1, 0x40001, f32(7.0f), kStart));
    answer_actual(cfg, 2, actual_answer("S2", 1, 0x40000, f32(7.0f), kStart));
    answer_actual(cfg, 3, actual_answer("Ord", 9, 0, std::vector<uint8_t>(160, 1), kStart));
    // With the same answers as the previous test, only the record without the low bit changes its
    // outcome: "S2" stays at the waiting status instead of good without data, while the failure of
    // "S1" is still reported.
    Start(cfg, [](DataServerSetup& s) { s.ua.oldBehaviour = true; });
    EXPECT_EQ(Value("S1-value").status, kBadSensorFailure);
    EXPECT_EQ(Value("S2-value").status, kBadWaitingForInitialData);
    EXPECT_EQ(Value("Ord-value-ampl_1").status, kBadWaitingForInitialData);
}

TEST_F(MeasVariables, FloatSettingMakesFloatVariablesAndValues) {
    write_script(dir_, {item(1, "Pump A", 1)});
    Json::Value cfg;
    // This kind takes a payload of 8 bytes here and of 4 bytes in other tests. 1e300 is far above
    // the largest float, about 3.4e38, so the narrowing has to be handled explicitly.
    answer_actual(cfg, 1, actual_answer("Pump A", 1, 0, f64(1e300), kStart));
    Start(cfg, [](DataServerSetup& s) { s.uaFloat = true; });
    const auto node = space_->Find(ua::NodeId::String(1, "Pump A-value"));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->attributes.dataType, ua::NodeId::Numeric(0, ua::kFloatType));
    // Beyond the float range the value becomes infinity, not undefined behaviour.
    const auto* f = std::get_if<float>(&node->value.value);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(*f, std::numeric_limits<float>::infinity());
}

TEST_F(MeasVariables, PrefixAndOpcNamesFormTheVariableNames) {
    write_script(dir_, {item(1, "Pump A", 1), item(2, "Fan", 10)});
    // The byte order mark is a literal of its own because raw strings do not process escapes.
    // Files elsewhere in these tests have no mark, so the reader has to accept both forms.
    Utf16File("opcnames.json",
              "\xEF\xBB\xBF"
              R"([{"ORIG":"Pump A","NEW":"X"},)"
              R"({"ORIG":"Pump A","NEW":"P_A"},{"ORIG":"Fan","NEW":"AB_Fan"}])");
    Json::Value cfg;
    answer_actual(cfg, 1, actual_answer("Pump A", 1, 0, f64(4.0), kStart));
    Start(cfg, [](DataServerSetup& s) { s.globPrefix = "L1"; });
    EXPECT_EQ(number_of(Value("L1-Pump A-value")), 4.0);
    // The last "ORIG" entry wins; the custom twin carries the same value.
    EXPECT_EQ(number_of(Value("L1-P_A")), 4.0);
    EXPECT_FALSE(Exists("L1-X"));
    // "Fan" has no answer configured, so variables are made from the script and not from the
    // engine's data. The custom name replaces the part up to "-value", and "AB_" is kept because
    // customId is left at its default.
    EXPECT_TRUE(Exists("L1-AB_Fan-ampl"));
    EXPECT_TRUE(Exists("L1-Fan-value-phase"));
}

TEST_F(MeasVariables, CustomIdZeroShortensShortPrefixesOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The cut is made at the first underscore, and only when one to four characters precede it.
    // "AB_Pump" loses three characters, "ABCDE_Pump" has five before the underscore and "_Pump"
    // none, so both stay whole. "ABCD_" is cut to nothing.
    for (const Case c :
         {Case{"AB_Pump", "Pump"}, Case{"ABCDE_Pump", "ABCDE_Pump"}, Case{"_Pump", "_Pump"},
          Case{"A_B_C", "B_C"}, Case{"Pump", "Pump"}, Case{"ABCD_", ""}}) {
        EXPECT_EQ(shorten_opc_name(c.in), c.out) << c.in;
    }
    write_script(dir_, {item(1, "Pump A", 1)});
    Utf16File("opcnames.json", R"([{"ORIG":"Pump A","NEW":"AB_Pump"}])");
    // Zero is the setting that turns the shortening on for the published names.
    Start({}, [](DataServerSetup& s) { s.customId = 0; });
    EXPECT_TRUE(Exists("Pump"));
}

TEST_F(MeasVariables, LimitsFileRules) {
    // Two entries of one name: the first; NaN accepted; a wrong type skips that entry alone.
    Utf16File("limits.json", R"([{"LINE":"A","LIM":2},{"LINE":"A","LIM":5},)"
                             R"({"LINE":"B","LIM":NaN},{"LINE":"C","LIM":"x"},{"LINE":"D"}])");
    std::vector<LimitEntry> limits;
    ReadLimitsFile((dir_ / "limits.json").string(), limits);
    // Both "A" entries are kept, at 0 and 1, "B" follows at 2, and "D" moves up to 3 because "C"
    // is dropped. An entry without "LIM" gets the limit 0.
    ASSERT_EQ(limits.size(), 4u);
    EXPECT_EQ(limits[0].limit, 2.0);
    EXPECT_TRUE(std::isnan(limits[2].limit));
    EXPECT_EQ(limits[3].name, L"D");
    EXPECT_EQ(limits[3].limit, 0.0);
    EXPECT_NE(ServerLogText().find("limits.json: entry skipped"), std::string::npos);
    // Saved as UTF-8 the file is no JSON as UTF-16 units: no limits.
    test::write_bytes(dir_ / "limits.json", R"([{"LINE":"A","LIM":2}])");
    // The vector still holds the four entries from above, so the empty result also shows that a
    // failed read clears the caller's list. Read in pairs, the first two bytes "[{" form the
    // single unit 0x7B5B.
    ReadLimitsFile((dir_ / "limits.json").string(), limits);
    EXPECT_TRUE(limits.empty());
    // An odd last byte is dropped; a missing file gives nothing.
    Utf16File("opcnames.json", R"([{"ORIG":"A","NEW":"B"}])");
    test::write_bytes(dir_ / "odd.json", test::read_bytes(dir_ / "opcnames.json") + "x");
    std::map<std::string, std::string> names;
    ReadOpcNamesFile((dir_ / "odd.json").string(), names);
    EXPECT_EQ(names["A"], "B");
    // The map still has "A" from the previous read; a missing file must clear it as well.
    ReadOpcNamesFile((dir_ / "none.json").string(), names);
    EXPECT_TRUE(names.empty());

    write_script(dir_, {item(1, "B", 1)});
    Utf16File("limits.json", R"([{"LINE":"B","LIM":NaN}])");
    Json::Value cfg;
    answer_actual(cfg, 1, actual_answer("B", 1, 0, f64(4.0), kStart));
    Start(cfg);
    // A NaN limit carries through the division into the percentage. It needs isnan, since NaN
    // compares unequal even to itself.
    EXPECT_TRUE(std::isnan(number_of(Value("B-pct"))));
}

TEST_F(MeasVariables, EqualDoubleNamesLogTheRefusedNode) {
    write_script(dir_, {item(1, "Pump A", 1), item(2, "Pump A", 1)});
    Json::Value cfg;
    // Only the second item has an answer, so a good value under the shared name could come only
    // from the later measurement writing into the first one's node.
    answer_actual(cfg, 2, actual_answer("Pump A", 1, 0, f64(4.0), kStart));
    Start(cfg);
    // The number is 0x805E0000 printed as a signed 32-bit integer, which is BadNodeIdExists in OPC
    // UA.
    EXPECT_NE(OpcLogText().find("UA Meas:Pump A-value ERROR code :-2141323264"), std::string::npos);
    // The later one is the measurement of that name; its writes find no node of its own.
    EXPECT_EQ(client_->FindMeasurement(L"Pump A")->GetId(), 2);
    EXPECT_EQ(Value("Pump A-value").status, ua::kGoodNoData);
}

// On the real clock and the update thread, which walks the map of published measurements.
class MeasUpdateThread : public test::OpenServerLogs {};

// The second "Twin" is of the generic kind, which gets no variable, yet it takes over the name
// from a published measurement. The walk of published measurements must then drop the replaced
// one.
TEST_F(MeasUpdateThread, LaterGenericMeasurementOfAnEqualNameLeavesNoFreedObject) {
    write_script(dir_, {item(1, "Pump A", 1), item(3, "Twin", 1), item(4, "Twin", 5)});
    Json::Value cfg;
    answer_actual(cfg, 1, actual_answer("Pump A", 1, 0, f64(4.0), kStart));
    test::PyFakeEngine engine(config_text(cfg));
    ASSERT_TRUE(engine.Ready());
    DataServerSetup setup = memory_setup(engine, dir_, nullptr);
    setup.ua.serve = true;
    setup.ua.port = 0;
    setup.ua.updateRateMs = 50;
    auto client = std::make_unique<CR51DataServer>(setup);
    // Every pass walks "Twin" after "Pump A": a pointer to the replaced object would be read
    // after it was deleted (AddressSanitizer ends the test).
    EXPECT_TRUE(engine.WaitFor("req 1 6 1 0 1", 4));
    // Destroying the client ends its requests, so the counts that follow are final.
    client.reset();
    MeasurementMap all;
    EXPECT_EQ(engine.Count("req 1 6 4 0 1"), 1);  // the first refresh of every measurement
}

TEST_F(MeasUpdateThread, PassWhoseFirstRequestFailsAsksNoOtherAndSkipsTheTree) {
    write_script(dir_, {item(1, "a", 1), item(2, "b", 1)});
    // With a tree file present, a pass that succeeds would be followed by the tree's own request,
    // so its absence below comes from the failed pass.
    test::write_bytes(dir_ / "script.ulmex", R"({"type":"root"})");
    Json::Value cfg;
    answer_actual(cfg, 2, actual_answer("b", 1, 0, f64(1.0), kStart));
    // Command 6 for item 1 is refused. Since "a" sorts first, each pass ends there, and "b" goes
    // unasked although its answer is ready.
    cfg["6"]["status"]["1"] = 1;
    test::PyFakeEngine engine(config_text(cfg));
    ASSERT_TRUE(engine.Ready());
    DataServerSetup setup = memory_setup(engine, dir_, nullptr);
    setup.ua.serve = true;
    setup.ua.port = 0;
    setup.ua.updateRateMs = 50;
    auto client = std::make_unique<CR51DataServer>(setup);
    EXPECT_TRUE(engine.WaitFor("req 1 6 1 0 1", 4));
    client.reset();
    EXPECT_EQ(engine.Count("req 1 6 2 0 1"), 0);
    EXPECT_EQ(engine.Count("req 1 14 0 0 1"), 0);
}

TEST_F(MeasVariables, LookupsAreExactAndOverwriteTheCallersEntries) {
    write_script(dir_, {item(1, "Pump A", 1)});
    Start({});
    EXPECT_NE(client_->FindMeasurement(L"Pump A"), nullptr);
    EXPECT_EQ(client_->FindMeasurement(L"pump a"), nullptr);
    // The null under "Pump A" must be replaced by the real pointer, while the unrelated "Other"
    // stays: the call merges into the map and does not clear it.
    MeasurementMap mine{{L"Pump A", nullptr}, {L"Other", nullptr}};
    EXPECT_TRUE(client_->GetMeasurementMap(mine));
    EXPECT_EQ(mine[L"Pump A"], client_->FindMeasurement(L"Pump A"));
    EXPECT_EQ(mine.size(), 2u);
}

TEST_F(MeasVariables, PassesAskInNameOrderAndSkipFreshMeasurements) {
    // The script order 3, 1, 2 differs from the name order, so the expected 1, 2, 3 cannot come
    // from the order of the file.
    write_script(dir_, {item(3, "c", 1), item(1, "a", 1), item(2, "b", 1)});
    Json::Value cfg;
    for (auto [id, name] : {std::pair{1, "a"}, {2, "b"}, {3, "c"}})
        answer_actual(cfg, id, actual_answer(name, 1, 0, f64(id), kStart));
    Start(cfg);
    EXPECT_EQ(Asked(), (std::vector<int>{1, 2, 3}));
    // The limit is 500 and is inclusive: at 499 nothing is due, and one more makes all three due
    // at once.
    clock_.Advance(499);
    EXPECT_TRUE(Pass());
    EXPECT_EQ(Asked().size(), 3u);
    clock_.Advance(1);
    EXPECT_TRUE(Pass());
    EXPECT_EQ(Asked(), (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

TEST_F(MeasVariables, FailedRequestEndsThePass) {
    write_script(dir_, {item(1, "a", 1), item(2, "b", 1)});
    Json::Value cfg;
    // The engine refuses "a" (an answer without a block).
    answer_actual(cfg, 2, actual_answer("b", 1, 0, f64(2.0), kStart));
    cfg["6"]["status"]["1"] = 1;
    Start(cfg);
    // The first refresh fails at "a", and Start still leaves a usable client on which passes can
    // go on.
    EXPECT_EQ(Asked(), (std::vector<int>{1}));
    // More than the 500 after which a measurement is due, so "a" is asked again.
    clock_.Advance(600);
    EXPECT_FALSE(Pass());
    EXPECT_EQ(Asked(), (std::vector<int>{1, 1}));
}

TEST_F(MeasVariables, AnswerOfAnotherNameWritesNothing) {
    write_script(dir_, {item(1, "a", 1)});
    Json::Value cfg;
    // A list gives successive answers to successive requests: the first refresh gets "a" and the
    // later pass gets "z".
    cfg["6"]["hex"]["1"] = Json::arrayValue;
    cfg["6"]["hex"]["1"].append(hex(actual_answer("a", 1, 0, f64(5.0), kStart)));
    cfg["6"]["hex"]["1"].append(hex(actual_answer("z", 1, 0, f64(9.0), kStart)));
    Start(cfg);
    EXPECT_EQ(number_of(Value("a-value")), 5.0);
    clock_.Advance(600);
    EXPECT_TRUE(Pass());
    EXPECT_EQ(number_of(Value("a-value")), 5.0);
    // Unlike a refused request, a wrong name does not fail the pass. The published value stays at
    // 5, and the mismatch shows in the measurement's own header as missing data.
    EXPECT_TRUE(client_->FindMeasurement(L"a")->GetHeader().GetStatus() & IR51Meas::kNoDataBit);
}

TEST_F(MeasVariables, UndecodableNameIsDumpedWithLogBadBinary) {
    test::write_bytes(dir_ / "Serfin.ini", "[General]\r\nLogBadBinary=1\r\n");
    use_server_settings_file(test::wide(dir_ / "Serfin.ini"));
    write_script(dir_, {item(1, "a", 1)});
    // The byte 0xFF cannot occur in valid UTF-8, so the name fails to decode although the record
    // is otherwise complete.
    std::vector<uint8_t> answer = actual_answer("a\xFF", 1, 0, f64(5.0), kStart);
    Json::Value cfg;
    answer_actual(cfg, 1, answer);
    // The number the engine reports for the block becomes part of the dump's file name.
    cfg["6"]["number"] = 77;
    Start(cfg);
    EXPECT_EQ(test::read_bytes(dir_ / "blockerr_77.bin"),
              std::string(answer.begin(), answer.end()));
    EXPECT_NE(ServerLogText().find(
                  fmt::format("Err decoding bytes - len {} err 0 pos 128", answer.size())),
              std::string::npos);
}

TEST_F(MeasVariables, ShortAnswersAreRefused) {
    write_script(dir_, {item(1, "a", 1), item(2, "b", 1)});
    Json::Value cfg;
    // Set directly instead of through actual_answer, which would build a whole record. The refusal
    // ends the pass just as an engine error does, so "b" is not asked.
    cfg["6"]["hex"]["1"] = hex(std::vector<uint8_t>(128, 0x41));
    Start(cfg);
    EXPECT_NE(ServerLogText().find("Err decoding bytes - !len 128"), std::string::npos);
    EXPECT_EQ(Asked(), (std::vector<int>{1}));
}

// The conditions of the script gate measurements; they are no measurements of their own and
// get no variable, and the server never asks the engine for them.
TEST_F(MeasVariables, ConditionsOfTheScriptGetNoVariable) {
    r6600::UnitScript script;
    r6600::MeasurementRecord record;
    record.item = item(1, "Pump A", 1);
    script.measurements.push_back(record);
    r6600::ConditionRecord condition;
    // Kind 6 is one that gets a variable when it is a measurement, as "Speed" does above, so only
    // its place among the conditions keeps it out.
    condition.item = item(101, "Speed band", 6);
    condition.condition.type = r6600::Condition::kRange;
    script.conditions.push_back(condition);
    ASSERT_EQ(script.SaveVerified(dir_.Wide("script.r51")), 0);
    Json::Value cfg;
    answer_actual(cfg, 1, actual_answer("Pump A", 1, 0, f32(1.5f), kStart));
    Start(cfg);
    EXPECT_TRUE(Exists("Pump A-value"));
    for (const std::string& name : space_->Names())
        EXPECT_EQ(name.find("Speed band"), std::string::npos) << name;
    EXPECT_EQ(client_->FindMeasurement(L"Speed band"), nullptr);
    EXPECT_EQ(Asked(), (std::vector<int>{1}));
}

}  // namespace
