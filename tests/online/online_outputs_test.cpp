// The current loops and relays of an online I/O board, driven one update at a time by the
// test over the pseudo-terminal board (no worker), on the manual clock: the currents and
// their commands, the relay commands by polarity, mode, delays and hold, the zones of the
// alarm conditions and the refused lists.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include <fmt/format.h>

#include "online/online_board.h"
#include "online/online_relay_alarm.h"
#include "serial_board_fixture.h"
#include "system/logger.h"

namespace {

using namespace online_test;

constexpr int32_t kItem = 7;
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

std::shared_ptr<const r6600::LoopRecord> loop_record(int32_t index, int32_t measurementId) {
    auto r = std::make_shared<r6600::LoopRecord>();
    r->enabled = 1;
    r->loopIndex = index;
    r->measurementId = measurementId;
    return r;
}

// Loops 0 to 10; loop 10 is the one bound to the measurement.
std::vector<std::shared_ptr<const r6600::LoopRecord>> eleven_loops(
    const r6600::LoopRecord& loop10) {
    std::vector<std::shared_ptr<const r6600::LoopRecord>> records;
    for (int32_t i = 0; i < 10; ++i)
        records.push_back(loop_record(i, 99));
    records.push_back(std::make_shared<r6600::LoopRecord>(loop10));
    return records;
}

r6600::RelayRecord relay_record(int32_t index, int32_t mode = 1, int32_t polarity = 1) {
    r6600::RelayRecord r;
    r.relayNumber = index;
    r.mode = mode;
    r.polarity = polarity;
    return r;
}

// Relays 0 to 10 with relay 10 as given.
std::vector<r6600::RelayRecord> eleven_relays(const r6600::RelayRecord& relay10) {
    std::vector<r6600::RelayRecord> records;
    for (int32_t i = 0; i < 10; ++i)
        records.push_back(relay_record(i));
    records.push_back(relay10);
    return records;
}

// Limits low 2, high 8, low-low 1, high-high 9; zones in band, low, high, low-low, high-high.
constexpr std::array<double, 4> kLimits{2.0, 8.0, 1.0, 9.0};
constexpr std::array<uint8_t, 5> kHighZone{0, 0, 1, 0, 0};

class BoardOutputs : public SerialBoardTest {
  protected:
    // A configured board holding its port, its loops and relays bound and initialised.
    void Start(OnlineBoard& board, const std::vector<r6600::DataBuffer*>& buffers) {
        for (r6600::DataBuffer* b : buffers)
            board.BindMeasurement(b);
        board.EndInitialisation(nullptr, nullptr);
        ASSERT_TRUE(board.Open(false, true));
        peer.Clear();
    }
    void Configure(OnlineBoard& board) { board.Configure(0, Com(), OnlineBoardIoSettings{}); }
    // The commands of one loop update.
    std::vector<std::string> LoopCycle(OnlineBoard& board) {
        peer.Clear();
        board.UpdateLoops();
        return peer.Texts();
    }
    std::vector<std::string> RelayCycle(OnlineBoard& board) {
        peer.Clear();
        board.UpdateRelays();
        return peer.Texts();
    }
};

TEST_F(BoardOutputs, LoopCurrentsAndTheirCommands) {
    struct Case {
        const char* what;
        double value;
        int32_t status;
        double below, above;
        const char* command;  // "" nothing sent
    };
    const Case cases[] = {
        {"range low", 1.0, 0, 4.0, 20.0, "LOP:0A,4.0000;"},
        {"range high", 33.0, 0, 4.0, 20.0, "LOP:0A,20.0000;"},
        {"mid range", 9.0, 0, 4.0, 20.0, "LOP:0A,8.0000;"},
        {"above, current 25 clamped", 40.0, 0, 4.0, 25.0, "LOP:0A,22.0000;"},
        {"below, current 3.4 raised", 0.5, 0, 3.4, 20.0, "LOP:0A,3.7500;"},
        {"below, current 3.5 kept", 0.5, 0, 3.5, 20.0, "LOP:0A,3.5000;"},
        {"ICP bit 2: first kind", 8.0, 1 << 2, 4.0, 20.0, "LOP:0A,5.0000;"},
        {"ICP and overload: first kind", 8.0, (1 << 5) | 1, 4.0, 20.0, "LOP:0A,5.0000;"},
        {"overload bit 0: second kind", 8.0, 1 << 0, 4.0, 20.0, "LOP:0A,21.0000;"},
        {"only bit 7: nothing", 8.0, 1 << 7, 4.0, 20.0, ""},
        {"not a number: first kind", kNan, 0, 4.0, 20.0, "LOP:0A,5.0000;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto buffer = measurement(kItem);
        set_reading(*buffer, c.value, c.status);
        r6600::LoopRecord loop = *loop_record(10, kItem);
        loop.rangeLow = 1.0;  // a magnitude is never negative
        loop.rangeHigh = 33.0;
        loop.currentBelow = c.below;
        loop.currentAbove = c.above;
        loop.currentError1 = 5.0;
        loop.currentError2 = 21.0;
        OnlineBoard board;
        Configure(board);
        ASSERT_TRUE(board.AddLoops(eleven_loops(loop), nullptr));
        Start(board, {buffer.get()});
        EXPECT_EQ(board.GetLoops().Size(), 1u);  // the unbound ones are gone
        const auto sent = LoopCycle(board);
        if (*c.command == 0) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(board.GetState().loops[10].comState, 0u);
        } else {
            EXPECT_EQ(sent, std::vector<std::string>{c.command});
            const r6600::LoopState entry = board.GetState().loops[10];
            EXPECT_EQ(entry.comState, 1u);
            EXPECT_EQ(fmt::format("LOP:0A,{:.4f};", entry.currentMa), c.command);
            EXPECT_TRUE(LoopCycle(board).empty());  // unchanged: not sent again
        }
    }
}

TEST_F(BoardOutputs, UnacknowledgedLoopIsSentEveryCycleAndLoggedOnce) {
    auto buffer = measurement(kItem);
    set_reading(*buffer, 0.0);
    Logger loopsLog;
    loopsLog.Open(dir_.Wide("loops/loops.log"), 1000, 1, false, "");
    OnlineBoard board;
    Configure(board);
    ASSERT_TRUE(board.AddLoops(eleven_loops(*loop_record(10, kItem)), &loopsLog));
    Start(board, {buffer.get()});
    peer.SetAnswer(
        [](const std::string& c) { return c.rfind("LOP:", 0) == 0 ? "ERR:5;" : "ACK;"; });
    for (int cycle = 0; cycle < 3; ++cycle) {
        // The refusal closed the port; the worker would reserve it again.
        if (!board.GetSerial().HoldsPort()) {
            ASSERT_TRUE(board.Open(false, true));
        }
        EXPECT_EQ(LoopCycle(board), std::vector<std::string>{"LOP:0A,4.0000;"});
        EXPECT_EQ(board.GetState().loops[10].comState, 3u);
        EXPECT_EQ(board.GetState().loops[10].unexpectedCode, 5);
    }
    EXPECT_EQ(CountLogged("UNEXPECTED ANSWER LOP:0A,4.0000; -> ERR:5;"), 1);
    peer.SetAnswer(BoardPeer::DefaultAnswer());
    ASSERT_TRUE(board.Open(false, true));
    EXPECT_EQ(LoopCycle(board), std::vector<std::string>{"LOP:0A,4.0000;"});
    EXPECT_TRUE(LoopCycle(board).empty());
    loopsLog.Close();
    const auto lines = test::file_lines(dir_ / "loops/loops_(1).log");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(test::message_of(lines[0]), "LOP:0A,4.0000; unexpected answer 5");
    EXPECT_EQ(test::message_of(lines[3]), "LOP:0A,4.0000; ok");
}

TEST_F(BoardOutputs, LoopAndRelayListsThatAreRefused) {
    OnlineBoard board;
    Configure(board);
    std::vector<std::shared_ptr<const r6600::LoopRecord>> many;
    for (int32_t i = 0; i < 129; ++i)
        many.push_back(loop_record(i, kItem));
    EXPECT_FALSE(board.AddLoops(many, nullptr));
    EXPECT_EQ(board.GetLoops().Size(), 0u);
    EXPECT_TRUE(Logged("R5100_ONLINE_BOARD error: could not add 129 loops"));
    EXPECT_FALSE(board.AddRelays(std::vector<r6600::RelayRecord>(129)));
    EXPECT_TRUE(Logged("R5100_ONLINE_BOARD error: could not add 129 relays"));

    // Equal limits give no finite scale; an index beyond the list or taken is skipped too.
    auto flat = loop_record(0, kItem);
    std::const_pointer_cast<r6600::LoopRecord>(flat)->rangeHigh = 0.0;
    EXPECT_TRUE(board.AddLoops(
        {flat, loop_record(1, kItem), loop_record(1, kItem), loop_record(4, kItem)}, nullptr));
    EXPECT_EQ(board.GetLoops().Size(), 1u);
    EXPECT_EQ(board.GetState().loops.size(), 4u);
    EXPECT_EQ(CountLogged("R5100_ONLINE_BOARD error: could not add loop (loop_index = 0)"), 1);
    EXPECT_EQ(CountLogged("could not add loop (loop_index = 1)"), 1);
    EXPECT_EQ(CountLogged("could not add loop (loop_index = 4)"), 1);
    EXPECT_TRUE(board.AddRelays({relay_record(0), relay_record(-1), relay_record(3)}));
    EXPECT_EQ(CountLogged("could not add relay (relay_index = -1)"), 1);
    EXPECT_EQ(CountLogged("could not add relay (relay_index = 3)"), 1);
    EXPECT_EQ(board.GetState().relays.size(), 3u);
}

TEST_F(BoardOutputs, RelayOutputFollowsPolarity) {
    for (int32_t polarity : {1, 0}) {
        SCOPED_TRACE(polarity);
        auto buffer = alarmed_measurement(kItem, kLimits, {{10, kHighZone}});
        OnlineBoard board;
        Configure(board);
        ASSERT_TRUE(board.AddRelays(eleven_relays(relay_record(10, 1, polarity))));
        Start(board, {buffer.get()});
        set_reading(*buffer, 8.5);
        const std::string alarm = polarity == 1 ? "REL:0A,1;" : "REL:0A,0;";
        const std::string normal = polarity == 1 ? "REL:0A,0;" : "REL:0A,1;";
        EXPECT_EQ(RelayCycle(board), std::vector<std::string>{alarm});
        EXPECT_EQ(board.GetState().relays[10].state, polarity == 1 ? 1u : 2u);
        EXPECT_TRUE(RelayCycle(board).empty());
        set_reading(*buffer, 5.0);
        EXPECT_EQ(RelayCycle(board), std::vector<std::string>{normal});
        EXPECT_EQ(board.GetRelays().Size(), 1u);  // relays without conditions are gone
    }
}

TEST_F(BoardOutputs, ConditionsCombineByMode) {
    enum Reading { kAlarm, kOkValue, kNone };
    struct Case {
        int32_t mode;
        Reading first, second;
        const char* command;
    };
    const Case cases[] = {
        {0, kAlarm, kOkValue, "REL:0A,0;"}, {0, kAlarm, kNone, "REL:0A,1;"}, {0, kNone, kAlarm, ""},
        {1, kOkValue, kAlarm, "REL:0A,1;"}, {1, kNone, kAlarm, "REL:0A,1;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " " << c.first << " " << c.second);
        auto a = alarmed_measurement(kItem, kLimits, {{10, kHighZone}});
        auto b = alarmed_measurement(kItem + 1, kLimits, {{10, kHighZone}});
        for (auto [buffer, reading] : {std::pair{a.get(), c.first}, std::pair{b.get(), c.second}}) {
            if (reading != kNone)
                set_reading(*buffer, reading == kAlarm ? 8.5 : 5.0);
        }
        OnlineBoard board;
        Configure(board);
        ASSERT_TRUE(board.AddRelays(eleven_relays(relay_record(10, c.mode))));
        Start(board, {a.get(), b.get()});
        const auto sent = RelayCycle(board);
        if (*c.command == 0) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(board.GetState().relays[10].state, 0u);
        } else {
            EXPECT_EQ(sent, std::vector<std::string>{c.command});
        }
    }
}

TEST_F(BoardOutputs, AlarmDelayHoldsOffShortAlarms) {
    auto buffer = alarmed_measurement(kItem, kLimits, {{10, kHighZone}});
    r6600::RelayRecord relay = relay_record(10);
    relay.alarmDelay = 2;
    OnlineBoard board;
    Configure(board);
    ASSERT_TRUE(board.AddRelays(eleven_relays(relay)));
    Start(board, {buffer.get()});
    set_reading(*buffer, 5.0);
    EXPECT_EQ(RelayCycle(board), std::vector<std::string>{"REL:0A,0;"});

    // 1.5 s of alarm in cycles of 0.5 s: never switched.
    set_reading(*buffer, 8.5);
    for (int step = 0; step <= 3; ++step) {
        EXPECT_TRUE(RelayCycle(board).empty()) << step;
        clock.Advance(500);
    }
    set_reading(*buffer, 5.0);
    EXPECT_TRUE(RelayCycle(board).empty());
    EXPECT_TRUE(Logged("Relay 10: start alarm 2 sec"));

    // 2.5 s: switched in the first cycle after the 2 s.
    set_reading(*buffer, 8.5);
    for (int step = 0; step <= 4; ++step) {
        EXPECT_TRUE(RelayCycle(board).empty()) << step;
        clock.Advance(500);
    }
    EXPECT_EQ(RelayCycle(board), std::vector<std::string>{"REL:0A,1;"});
}

TEST_F(BoardOutputs, ThirtyDayDelayDoesNotOverflow) {
    auto buffer = alarmed_measurement(kItem, kLimits, {{10, kHighZone}});
    r6600::RelayRecord relay = relay_record(10);
    relay.alarmDelay = 30 * 86400;
    OnlineBoard board;
    Configure(board);
    ASSERT_TRUE(board.AddRelays(eleven_relays(relay)));
    Start(board, {buffer.get()});
    set_reading(*buffer, 8.5);
    EXPECT_EQ(RelayCycle(board), std::vector<std::string>{"REL:0A,0;"});  // unknown: normal
    clock.Advance(1000);
    EXPECT_TRUE(RelayCycle(board).empty());
    clock.Advance(int64_t(30) * 86400 * 1000);
    EXPECT_EQ(RelayCycle(board), std::vector<std::string>{"REL:0A,1;"});
}

TEST_F(BoardOutputs, HeldAlarmStaysUntilTheBoardAsksForAReset) {
    auto buffer = alarmed_measurement(kItem, kLimits, {{10, kHighZone}});
    r6600::RelayRecord relay = relay_record(10);
    relay.hold = 1;
    OnlineBoard board;
    Configure(board);
    ASSERT_TRUE(board.AddRelays(eleven_relays(relay)));
    Start(board, {buffer.get()});
    set_reading(*buffer, 8.5);
    EXPECT_EQ(RelayCycle(board), std::vector<std::string>{"REL:0A,1;"});
    set_reading(*buffer, 5.0);
    EXPECT_TRUE(RelayCycle(board).empty());
    EXPECT_TRUE(Logged("Relay 10: hold"));
    r6600::BinaryInputState inputs;
    board.ReadInputs(inputs);  // "BIN:0,0;"
    EXPECT_TRUE(RelayCycle(board).empty());

    peer.SetAnswer([](const std::string& c) { return c == "TBI;" ? "BIN:0,1;" : "ACK;"; });
    board.ReadInputs(inputs);
    EXPECT_EQ(inputs.resetRequest, 1u);
    EXPECT_EQ(RelayCycle(board), std::vector<std::string>{"REL:0A,0;"});
}

TEST_F(BoardOutputs, ZonesOfAConditionAndItsLogLines) {
    struct Case {
        const char* what;
        double value;
        std::array<uint8_t, 5> zones;  // in band, low, high, low-low, high-high
        int32_t result;
    };
    const Case cases[] = {
        {"at high", 8.0, {0, 0, 1, 0, 0}, OnlineRelayAlarm::kAlarm},
        {"at low", 2.0, {0, 1, 0, 0, 0}, OnlineRelayAlarm::kAlarm},
        {"at high-high", 9.0, {0, 0, 0, 0, 1}, OnlineRelayAlarm::kAlarm},
        {"at low-low", 1.0, {0, 0, 0, 1, 0}, OnlineRelayAlarm::kAlarm},
        {"above high-high, high flag only", 9.5, {0, 0, 1, 0, 0}, OnlineRelayAlarm::kOk},
        {"below low-low, low flag only", 0.5, {0, 1, 0, 0, 0}, OnlineRelayAlarm::kOk},
        {"in band", 5.0, {1, 0, 0, 0, 0}, OnlineRelayAlarm::kAlarm},
        {"in band, not flagged", 5.0, {0, 1, 1, 1, 1}, OnlineRelayAlarm::kOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto buffer = alarmed_measurement(kItem, kLimits, {});
        set_reading(*buffer, c.value);
        r6600::RelayAlarmEntry link;
        link.relayNumber = 3;
        link.entryFlag = c.zones[0];
        std::copy(c.zones.begin() + 1, c.zones.end(), link.enable.begin());
        OnlineRelayAlarmCommon condition(buffer.get(), 3, buffer->GetItem().extension.limits, link);
        EXPECT_EQ(condition.Evaluate(), c.result);
    }

    // One line per change of the result.
    auto buffer = alarmed_measurement(kItem, kLimits, {});
    r6600::RelayAlarmEntry link;
    link.enable = {0, 1, 0, 0};
    OnlineRelayAlarmCommon condition(buffer.get(), 4, buffer->GetItem().extension.limits, link);
    set_reading(*buffer, 8.5);
    condition.Evaluate();
    condition.Evaluate();
    set_reading(*buffer, 5.0);
    condition.Evaluate();
    condition.Evaluate();
    clear_reading(*buffer);
    EXPECT_EQ(condition.Evaluate(), OnlineRelayAlarm::kNoValue);
    EXPECT_EQ(CountLogged("Relay 4: id 7 8.5 over 8"), 1);
    EXPECT_EQ(CountLogged("Relay 4: id 7 5 ok"), 1);
    EXPECT_EQ(CountLogged("Relay 4: id 7 undef"), 1);

    // A binary input: its state, 255 being none.
    constexpr double kNone = std::numeric_limits<double>::max();
    auto binary = alarmed_measurement(kItem, {0.5, kNone, kNone, kNone}, {}, true);
    r6600::RelayAlarmEntry lowLink;
    lowLink.enable = {1, 0, 0, 0};
    OnlineRelayAlarmBinary input(binary.get(), 5, binary->GetItem().extension.limits, lowLink);
    set_reading(*binary, 0.0);
    EXPECT_EQ(input.Evaluate(), OnlineRelayAlarm::kAlarm);
    set_reading(*binary, 1.0);
    EXPECT_EQ(input.Evaluate(), OnlineRelayAlarm::kOk);
    set_reading(*binary, 255.0);
    EXPECT_EQ(input.Evaluate(), OnlineRelayAlarm::kNoValue);
}

}  // namespace
