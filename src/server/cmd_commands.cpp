#include "server/cmd_commands.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/system_time_setter.h"
#include "server/cmd_server.h"
#include "server/r51_data_server.h"
#include "server/server_helpers.h"
#include "server/server_log.h"
#include "server/server_paths.h"
#include "server/server_settings.h"

namespace {

template <typename... Args>
void client_log(int32_t client, const char* format, const Args&... args) {
    ServerLog("%s", fmt::sprintf("C%04d: ", client) + format_log_message(format, args...));
}

void put_i32(std::vector<uint8_t>& out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

int32_t get_i32(const uint8_t* in) {
    return static_cast<int32_t>(static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                                static_cast<uint32_t>(in[2]) << 16 |
                                static_cast<uint32_t>(in[3]) << 24);
}

uint16_t get_u16(const uint8_t* in) {
    return static_cast<uint16_t>(in[0] | in[1] << 8);
}

void put_u16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// --- Time ------------------------------------------------------------------------------

platform::SystemTime read_time_record(const uint8_t* in) {
    platform::SystemTime t;
    t.year = get_u16(in);
    t.month = get_u16(in + 2);
    t.day_of_week = get_u16(in + 4);
    t.day = get_u16(in + 6);
    t.hour = get_u16(in + 8);
    t.minute = get_u16(in + 10);
    t.second = get_u16(in + 12);
    t.milliseconds = get_u16(in + 14);
    return t;
}

std::vector<uint8_t> time_record(uint64_t filetime) {
    platform::SystemTime t;
    platform::filetime_to_system_time(filetime, t);
    std::vector<uint8_t> out;
    for (uint16_t v :
         {t.year, t.month, t.day_of_week, t.day, t.hour, t.minute, t.second, t.milliseconds})
        put_u16(out, v);
    return out;
}

// The record as a FILETIME; false for fields no calendar has (the week day is ignored).
bool record_filetime(const platform::SystemTime& t, uint64_t& out) {
    if (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > platform::days_in_month(t.year, t.month) || t.hour > 23 || t.minute > 59 ||
        t.second > 59 || t.milliseconds > 999)
        return false;
    return platform::calendar_to_filetime(t.year, t.month, t.day, t.hour, t.minute, t.second,
                                          t.milliseconds, out);
}

void set_local_time(int32_t client, std::span<const uint8_t> data, CmdRun& run) {
    client_log(client, "CMD SetTime(size :%d)", static_cast<int32_t>(data.size()));
    if (data.size() != 16) {
        client_log(client, "CMD SetTime(%d)", 2);
        return;
    }
    const platform::SystemTime t = read_time_record(data.data());
    client_log(client, "CMD Set Time - %04d/%02d/%02d %02d:%02d:%02d.%02d", t.year, t.month, t.day,
               t.hour, t.minute, t.second, t.milliseconds);
    uint64_t requested = 0;
    if (!record_filetime(t, requested)) {
        client_log(client, "CMD SetTime(%d)", 2);
        return;
    }
    int32_t bias = 0;
    const uint64_t now = platform::clock().local_filetime(&bias);
    const int64_t delta = static_cast<int64_t>(requested - now);
    const int64_t diffMs = (delta < 0 ? -delta : delta) / 10000;
    if (GetMinimalTimeDiffMSec() > diffMs) {
        client_log(client, "CMD SetTime(%d) small time diff - OK", 0);
        run.result = 0;
        return;
    }
    // UTC = local + bias, with the bias in force now.
    const uint64_t utc = requested + static_cast<int64_t>(bias) * 60 * 10000000LL;
    if (!platform::set_system_time_utc(utc)) {
        client_log(client, "CMD SetTime(%d) - Error", 7);
        run.result = 7;
        return;
    }
    client_log(client, "CMD SetTime(%d) - OK (diff:%d)", 0, static_cast<int32_t>(diffMs));
    run.result = 0;
}

void set_system_time(int32_t client, std::span<const uint8_t> data, CmdRun& run) {
    client_log(client, "CMD SetSystemTime(size :%d)", static_cast<int32_t>(data.size()));
    uint64_t requested = 0;
    platform::SystemTime t;
    if (data.size() == 16)
        t = read_time_record(data.data());
    if (data.size() != 16 || !record_filetime(t, requested)) {
        client_log(client, "CMD SetSystemTime(%d)", 2);
        return;
    }
    if (!platform::set_system_time_utc(requested)) {
        client_log(client, "CMD SetSystemTime(%d)", 7);
        run.result = 7;
        return;
    }
    client_log(client, "CMD SetSystemTime(%d) - %04d/%02d/%02d %02d:%02d:%02d.%02d", 0, t.year,
               t.month, t.day, t.hour, t.minute, t.second, t.milliseconds);
    run.result = 0;
}

// --- System ----------------------------------------------------------------------------

void serial_number(int32_t client, CmdRun& run) {
    client_log(client, "GetSN");
    std::ifstream file(server_paths().serial_number_file, std::ios::binary);
    if (!file)
        return;
    std::vector<uint8_t> block(64, 0);
    file.read(reinterpret_cast<char*>(block.data()), 64);
    if (file.gcount() <= 0)
        return;
    run.reply = std::move(block);
    run.result = 0;
}

// Empties a directory of the path table; false when that fails.
bool empty_folder(const std::string& dir) {
    return !dir.empty() && DeleteFolder(platform::from_utf8(dir));
}

// --- Engine control ----------------------------------------------------------------------

void clear_queue(int32_t client, CCmdServer& server, CmdRun& run) {
    client_log(client, "CMD CLEARQUEUEDATA");
    server.StopWatchdog();
    const bool regulator = empty_folder(server_paths().regulator_dir);
    const bool queue = empty_folder(server_paths().queue_dir);
    run.result = regulator && queue ? 0 : 2;
}

void reset_regulator(int32_t client, CCmdServer& server, CmdRun& run) {
    client_log(client, "CMD Reset regulator");
    server.StopWatchdog();
    const bool emptied = empty_folder(server_paths().regulator_dir);
    server.StartWatchdog();
    run.result = emptied ? 0 : 2;
}

// --- Data commands -----------------------------------------------------------------------

// Runs the body with the data client under the data-server lock; without one, logs
// "Not running" (when asked) and answers 6.
template <typename Body>
void with_data_client(int32_t client, bool logMissing, CmdRun& run, Body body) {
    DataServerSlot& slot = data_server_slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    if (!slot.server) {
        if (logMissing)
            client_log(client, "Not running");
        run.result = 6;
        return;
    }
    body(*slot.server);
}

void save_switch(int32_t client, std::span<const uint8_t> data, bool manual, CmdRun& run) {
    const char* what = manual ? "Saving Manual Data" : "Saving All Data";
    if (data.size() != 1 && data.size() != 5) {
        client_log(client, "%s - wrong size %d", what, static_cast<int32_t>(data.size()));
        return;
    }
    const uint8_t on = data[0];
    const int32_t seconds = data.size() == 5 ? get_i32(data.data() + 1) : 0;
    client_log(client, "%s - %d - %d [sec]", what, on, seconds);
    with_data_client(client, true, run, [&](CR51DataServer& engine) {
        int32_t err = 0;
        const bool ok = manual ? engine.SetSaveButton(on != 0, seconds, err)
                               : engine.SaveAllReadings(on != 0, seconds, err);
        if (ok) {
            client_log(client, "Saving Data OK");
            run.result = 0;
        } else {
            client_log(client, "Saving Data Err:%d", err);
            run.result = 6;
        }
    });
}

int32_t state_result(int32_t state) {
    // The data client's states: 1 on, 2 off, 0 neither.
    return state == 1 ? 0 : state == 2 ? 2 : 1;
}

void run_data_command(int32_t client, int32_t code, std::span<const uint8_t> data, CmdRun& run) {
    switch (code) {
        case 7:
            with_data_client(client, false, run, [&](CR51DataServer& engine) {
                run.reply = engine.GetUnitStatusBlock();
                run.result = 0;
            });
            return;
        case 29:
            client_log(client, "Get Queue Data");
            with_data_client(client, true, run, [&](CR51DataServer& engine) {
                std::vector<uint8_t> block;
                int32_t err = 0;
                if (engine.GetQueueData(block, err)) {
                    client_log(client, "Get Queue -> sz %d", static_cast<int32_t>(block.size()));
                    run.reply = std::move(block);
                    run.result = 0;
                } else {
                    client_log(client, "Get Queue -> err %d", err);
                }
            });
            return;
        case 30: {
            if (data.size() != 4) {
                client_log(client, "Clear Queue - wrong size %d",
                           static_cast<int32_t>(data.size()));
                return;
            }
            const int32_t value = get_i32(data.data());
            client_log(client, "Clear Queue Data - %d", value);
            with_data_client(client, true, run, [&](CR51DataServer& engine) {
                bool more = false;
                int32_t err = 0;
                if (engine.AckQueueData(static_cast<uint32_t>(value), more, err)) {
                    client_log(client, "Clear Queue OK more data %d", more ? 1 : 0);
                    run.reply = {static_cast<uint8_t>(more ? 1 : 0)};
                    run.result = 0;
                } else {
                    client_log(client, "Clear Queue -> err %d", err);
                }
            });
            return;
        }
        case 34:
            client_log(client, "Queue Data Size");
            with_data_client(client, true, run, [&](CR51DataServer& engine) {
                int32_t low = 0, high = 0, err = 0;
                if (engine.GetQueueDataSize(low, high, err)) {
                    client_log(client, "GetQueueDataSize %d - OK", low);
                    put_i32(run.reply, low);
                    put_i32(run.reply, high);
                    run.result = 0;
                } else {
                    client_log(client, "GetQueueDataSize -> err %d", err);
                }
            });
            return;
        case 31:
        case 39:
            save_switch(client, data, code == 31, run);
            return;
        case 41:
        case 42:
        case 43:
            with_data_client(client, false, run, [&](CR51DataServer& engine) {
                int32_t err = 0;
                const bool ok = code == 41   ? engine.SaveOneReading(err)
                                : code == 42 ? engine.SaveAllReadings(false, 0, err)
                                             : engine.SaveOneReadingManual(err);
                run.result = ok ? 0 : 6;
            });
            return;
        case 38:
        case 40:
            with_data_client(client, false, run, [&](CR51DataServer& engine) {
                int32_t state = 0, err = 0;
                const bool ok = code == 38 ? engine.GetSaveButtonState(state, err)
                                           : engine.GetAllReadingsState(state, err);
                run.result = ok ? state_result(state) : 6;
            });
            return;
        case 32:
            client_log(client, "Get Log");
            with_data_client(client, true, run, [&](CR51DataServer& engine) {
                std::vector<uint8_t> block;
                int32_t err = 0;
                if (!engine.GetEngineLog(block, err)) {
                    client_log(client, "RGet Log -> err %d", err);
                    return;
                }
                client_log(client, "Get Log -> sz %d", static_cast<int32_t>(block.size()));
                const std::string lines = JoinLines(TakeRecentLogLines());
                block.insert(block.end(), lines.begin(), lines.end());
                run.reply = std::move(block);
                run.result = 0;
            });
            return;
        default:
            break;
    }
}

bool is_data_command(int32_t code) {
    switch (code) {
        case 7:
        case 29:
        case 30:
        case 31:
        case 32:
        case 34:
        case 38:
        case 39:
        case 40:
        case 41:
        case 42:
        case 43:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool logs_command_line(int32_t code) {
    return code != 7 && code != 19 && code != 38 && code != 40;
}

bool logs_send_lines(int32_t code) {
    return code != 7 && code != 19;
}

CmdRun RunCommand(int32_t client, int32_t code, std::span<const uint8_t> data, CCmdServer& server) {
    CmdRun run;
    if (is_data_command(code)) {
        run_data_command(client, code, data, run);
        return run;
    }
    switch (code) {
        case 0:
            client_log(client, "CMD Ping");
            run.result = 0;
            break;
        case 1:
            client_log(client, "CMD Reboot");
            run.result = 0;
            run.after = CmdAfterReply::Reboot;
            break;
        case 2:
            client_log(client, "CMD Shutdown");
            run.result = 0;
            run.after = CmdAfterReply::PowerOff;
            break;
        case 8:
            serial_number(client, run);
            break;
        case 9:
            client_log(client, "Start Meas");
            server.StartWatchdog();
            run.result = 0;
            break;
        case 10:
            client_log(client, "Stop Meas");
            server.StopWatchdog();
            run.result = 0;
            break;
        case 11:
            set_local_time(client, data, run);
            break;
        case 12:
            client_log(client, "CMD GetTime");
            run.reply = time_record(platform::clock().local_filetime());
            run.result = 0;
            break;
        case 14:
            set_system_time(client, data, run);
            break;
        case 15:
            client_log(client, "CMD GetSystemTime");
            run.reply = time_record(platform::clock().utc_filetime());
            run.result = 0;
            break;
        case 16:
            client_log(client, "Get Ver");
            put_i32(run.reply, 2);
            run.result = 0;
            break;
        case 24:
            reset_regulator(client, server, run);
            break;
        case 27:
            client_log(client, "Get meas state");
            put_i32(run.reply, server.HasWatchdogThread() ? 1 : 0);
            run.result = 0;
            break;
        case 33:
            clear_queue(client, server, run);
            break;
        default:
            client_log(client, "Unknown cmd");
            run.result = 1;
            break;
    }
    return run;
}
