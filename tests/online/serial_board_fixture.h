#pragma once
// The shared fixture of the online unit's serial boards: the test plays the board on the
// master side of a pseudo-terminal that COM5 names, with short serial time-outs, the
// manual clock, a fake device restart and the recording shutdown launcher; and buffers of
// measurements with a value, a status word and relay-alarm settings.

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <complex>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/device/serial_com.h"
#include "instrument/port_settings.h"
#include "core/data_record_header.h"
#include "core/data_type_codes.h"
#include "platform/clock.h"
#include "platform/device_restart/device_restart.h"
#include "platform/serial_port/serial_port.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_binary.h"
#include "support/pseudo_terminal.h"
#include "system/program_log_fixture.h"
#include "system/settings_store.h"
#include "system/system_queries.h"

namespace online_test {

using namespace std::chrono_literals;

// The board's side of the line: every ";"-terminated command is recorded with the clock's
// time and answered by the answer function ("" for silence). By default "TBI;" is answered
// "BIN:0,0;" and everything else "ACK;".
class BoardPeer {
  public:
    using Answer = std::function<std::string(const std::string& command)>;
    struct Command {
        std::string text;
        int64_t ms;  // the clock's monotonic time when it arrived
    };

    BoardPeer() : answer(DefaultAnswer()) {
        thread = std::thread([this] { Run(); });
    }
    ~BoardPeer() {
        stop.store(true);
        thread.join();
    }
    BoardPeer(const BoardPeer&) = delete;
    BoardPeer& operator=(const BoardPeer&) = delete;

    static Answer DefaultAnswer() {
        return [](const std::string& c) { return c == "TBI;" ? "BIN:0,0;" : "ACK;"; };
    }
    bool ok() const { return pty.ok(); }
    // Under a manual clock a silent board must let time pass, or the port's read never
    // times out: from an unanswered command until the next one the clock moves on 100 ms
    // every 10 ms.
    void SetSilenceClock(platform::ManualClock* c) { silenceClock.store(c); }
    const std::string& slave() const { return pty.slave(); }
    void SetAnswer(Answer a) {
        std::lock_guard<std::mutex> g(lock);
        answer = std::move(a);
    }
    std::vector<std::string> Texts() {
        std::lock_guard<std::mutex> g(lock);
        std::vector<std::string> texts;
        for (const Command& c : commands)
            texts.push_back(c.text);
        return texts;
    }
    std::vector<Command> Commands() {
        std::lock_guard<std::mutex> g(lock);
        return commands;
    }
    void Clear() {
        std::lock_guard<std::mutex> g(lock);
        commands.clear();
    }
    // Waits (real time) until the commands so far satisfy the condition.
    bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& condition,
                 std::chrono::milliseconds limit = 15s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition(Texts())) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    bool WaitForCount(const std::string& text, std::size_t count,
                      std::chrono::milliseconds limit = 15s) {
        return WaitFor(
            [&](const std::vector<std::string>& t) {
                return static_cast<std::size_t>(std::count(t.begin(), t.end(), text)) >= count;
            },
            limit);
    }

  private:
    void Run() {
        std::string pending;
        bool silent = false;
        while (!stop.load()) {
            pollfd entry{pty.master(), POLLIN, 0};
            const int ready = ::poll(&entry, 1, 10);
            if (ready <= 0 || (entry.revents & POLLIN) == 0) {
                // No slave open (a hang-up) or nothing to read.
                if (ready > 0)
                    std::this_thread::sleep_for(2ms);
                if (silent && silenceClock.load() != nullptr)
                    silenceClock.load()->Advance(100);
                continue;
            }
            char c = 0;
            if (::read(pty.master(), &c, 1) != 1) {
                std::this_thread::sleep_for(2ms);
                continue;
            }
            pending.push_back(c);
            if (c != ';')
                continue;
            std::string reply;
            {
                std::lock_guard<std::mutex> g(lock);
                commands.push_back({pending, platform::clock().monotonic_ms()});
                reply = answer(pending);
            }
            pending.clear();
            silent = reply.empty();
            if (!silent)
                pty.Send(reply);
        }
    }

    test::PseudoTerminal pty;
    std::mutex lock;
    Answer answer;
    std::vector<Command> commands;
    std::atomic<bool> stop{false};
    std::atomic<platform::ManualClock*> silenceClock{nullptr};
    std::thread thread;
};

inline std::atomic<int>& recorded_reboots() {
    static std::atomic<int> count{0};
    return count;
}

inline int record_shutdown(const std::string&, const std::vector<std::string>& argv) {
    if (std::find(argv.begin(), argv.end(), "reboot") != argv.end())
        ++recorded_reboots();
    return 0;
}

// COM5 is the peer's port and COM6 the second peer's; the settings text of the test is
// added to the settings file. The manual clock is in force unless the test says otherwise.
class SerialBoardTest : public test::ProgramLogTest {
  protected:
    static constexpr int32_t kPort = 5;
    static constexpr int32_t kSecondPort = 6;

    void SetUp() override {
        test::ProgramLogTest::SetUp();
        if (UsesManualClock()) {
            platform::set_clock(&clock);
            peer.SetSilenceClock(&clock);
            peer2.SetSilenceClock(&clock);
        }
        ASSERT_TRUE(peer.ok());
        ASSERT_TRUE(peer2.ok());
        test::write_bytes(dir_ / "KT7.cfg", "[SERIAL PORTS]\r\nCOM5=" + peer.slave() +
                                                "\r\nCOM6=" + peer2.slave() + "\r\n" + Settings());
        settings_store().Init(dir_.Wide("KT7.cfg"), dir_.Wide("profiles"));
        previousTimeouts = serial_port::set_timeouts({300, 300});
        previousLauncher = utils::set_shutdown_launcher(&record_shutdown);
        previousRestart = device_restart::set_device_restart(&restart);
        recorded_reboots() = 0;
        init_serial_port_registry();
    }
    void TearDown() override {
        free_serial_port_registry();
        device_restart::set_device_restart(previousRestart);
        utils::set_shutdown_launcher(previousLauncher);
        serial_port::set_timeouts(previousTimeouts);
        settings_store().Init(L"", L"");
        platform::set_clock(nullptr);
        test::ProgramLogTest::TearDown();
    }
    // Further sections of the settings file (CRLF lines).
    virtual std::string Settings() const { return ""; }
    // Tests with two threads that wait on the clock run on the system clock: one worker
    // sleeping through a manual clock would move it under the other's watched calls.
    virtual bool UsesManualClock() const { return true; }
    std::wstring SettingsFile() const { return dir_.Wide("KT7.cfg"); }

    static PortSettings Com(int32_t port = kPort) {
        PortSettings settings;
        settings.port = port;
        return settings;
    }
    bool Logged(const std::string& piece) const {
        const auto lines = ProgramMessages();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(piece) != std::string::npos;
        });
    }
    int CountLogged(const std::string& piece) const {
        const auto lines = ProgramMessages();
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(),
            [&](const std::string& l) { return l.find(piece) != std::string::npos; }));
    }

    platform::ManualClock clock;
    BoardPeer peer;
    BoardPeer peer2;
    device_restart::FakeDeviceRestart restart;
    device_restart::DeviceRestart* previousRestart = nullptr;
    serial_port::Timeouts previousTimeouts;
    utils::ShutdownLauncher previousLauncher = nullptr;
};

// A measurement buffer of the item id: an overall value, or a binary input.
inline r6600::OwnedDataBuffer measurement(int32_t id, bool binary = false) {
    r6600::ProjectItem item;
    item.body.nodeType = r6600::NodeMeasurement;
    item.id = id;
    item.body.cell.typeParam.type = binary ? r6600::DataTypeBinaryInput : r6600::DataTypeWideband;
    item.body.cell.typeParam.LoadDefaultSettings();
    return r6600::DataBuffer::CreateForItem(&item, nullptr);
}

// The same with relay-alarm settings: the limits (low, high, low-low, high-high) and one
// link per relay with its zone flags (in band, low, high, low-low, high-high).
struct RelayLink {
    int32_t relay;
    std::array<uint8_t, 5> zones;
};
inline r6600::OwnedDataBuffer alarmed_measurement(int32_t id, std::array<double, 4> limits,
                                                  const std::vector<RelayLink>& links,
                                                  bool binary = false) {
    r6600::ProjectItem item;
    item.body.nodeType = r6600::NodeMeasurement;
    item.id = id;
    item.body.cell.typeParam.type = binary ? r6600::DataTypeBinaryInput : r6600::DataTypeWideband;
    item.body.cell.typeParam.LoadDefaultSettings();
    item.hasExtension = 1;
    item.extension.limits.limits = limits;
    for (const RelayLink& l : links) {
        r6600::RelayAlarmEntry entry;
        entry.relayNumber = l.relay;
        entry.entryFlag = l.zones[0];
        std::copy(l.zones.begin() + 1, l.zones.end(), entry.enable.begin());
        item.extension.AddEntry(entry);
    }
    return r6600::DataBuffer::CreateForItem(&item, nullptr);
}

// A complete reading with the value (the first result value) and the status word.
inline void set_reading(r6600::DataBuffer& buffer, double value, int32_t status = 0) {
    r6600::BufferLock guard(buffer);
    buffer.SetBands({std::complex<double>(value, 0.0)});
    if (auto* binary = dynamic_cast<r6600::DataBufferBinary*>(&buffer))
        binary->state = static_cast<uint8_t>(value);
    r6600::DataRecordHeader header;
    header.SetItemId(buffer.GetItemId());
    header.SetStatus(status);
    header.SetDataLength(1);
    buffer.AppendRecord(header, false, false);
}

// No reading at all.
inline void clear_reading(r6600::DataBuffer& buffer) {
    r6600::BufferLock guard(buffer);
    buffer.ResetData();
}

}  // namespace online_test
