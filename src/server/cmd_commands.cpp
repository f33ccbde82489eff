#include "server/cmd_commands.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>

#include "core/filesystem.h"
#include "online/unit_script.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/process_runner.h"
#include "platform/system_time_setter.h"
#include "platform/utf16.h"
#include "server/cmd_server.h"
#include "server/r51_data_server.h"
#include "server/server_helpers.h"
#include "server/server_log.h"
#include "server/server_meas.h"
#include "server/server_paths.h"
#include "server/server_settings.h"
#include "server/unit_path.h"
#include "storage/safe_save.h"
#include "system/shared_memory_segment.h"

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

void set_local_time(int32_t client, std::span<const uint8_t> data, CCmdServer&, CmdRun& run) {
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
        // No calendar time: the clock cannot be set from it.
        client_log(client, "CMD SetTime(%d) - Error", 7);
        run.result = 7;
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
    // UTC = local + bias, with the bias in force at the moment of the setting: set twice,
    // the second time with the bias the first setting brought, so a time on the other side
    // of a daylight-saving change is not an hour off.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass > 0)
            platform::clock().local_filetime(&bias);
        const uint64_t utc = requested + static_cast<int64_t>(bias) * 60 * 10000000LL;
        if (!platform::set_system_time_utc(utc)) {
            client_log(client, "CMD SetTime(%d) - Error", 7);
            run.result = 7;
            return;
        }
    }
    client_log(client, "CMD SetTime(%d) - OK (diff:%d)", 0, static_cast<int32_t>(diffMs));
    run.result = 0;
}

void set_system_time(int32_t client, std::span<const uint8_t> data, CCmdServer&, CmdRun& run) {
    client_log(client, "CMD SetSystemTime(size :%d)", static_cast<int32_t>(data.size()));
    uint64_t requested = 0;
    platform::SystemTime t;
    if (data.size() != 16) {
        client_log(client, "CMD SetSystemTime(%d)", 2);
        return;
    }
    t = read_time_record(data.data());
    if (!record_filetime(t, requested) || !platform::set_system_time_utc(requested) ||
        !platform::set_system_time_utc(requested)) {
        client_log(client, "CMD SetSystemTime(%d)", 7);
        run.result = 7;
        return;
    }
    client_log(client, "CMD SetSystemTime(%d) - %04d/%02d/%02d %02d:%02d:%02d.%02d", 0, t.year,
               t.month, t.day, t.hour, t.minute, t.second, t.milliseconds);
    run.result = 0;
}

// --- System ----------------------------------------------------------------------------

void serial_number(int32_t, std::span<const uint8_t>, CCmdServer&, CmdRun& run) {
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

// --- Files -------------------------------------------------------------------------------

constexpr std::size_t kNameField = 1024;

// A fixed-width text field: the bytes up to the first zero, or the whole field.
std::string field_text(std::span<const uint8_t> data, std::size_t offset, std::size_t width) {
    const auto* begin = reinterpret_cast<const char*>(data.data() + offset);
    std::size_t n = 0;
    while (n < width && begin[n] != '\0')
        ++n;
    return std::string(begin, n);
}

// UTF-8 text from a peer; anything else ends the session.
std::string checked_utf8(std::string text) {
    if (!platform::is_valid_utf8(text))
        throw std::runtime_error("request text is not UTF-8");
    return text;
}

std::string ansi_to_utf8(const std::string& bytes) {
    std::wstring wide;
    platform::decode_code_page(bytes, platform::ansi_code_page(), wide);
    return platform::to_utf8(wide);
}

// The UTF-16LE path of the whole data (an odd last byte dropped), as UTF-8.
std::string utf16_path(std::span<const uint8_t> data) {
    return platform::to_utf8(platform::decode_utf16le(data.data(), data.size() & ~std::size_t{1}));
}

bool resolve_logged(int32_t client, const std::string& text, UnitPath& out) {
    if (resolve_unit_path(text, server_paths().program_dir, out))
        return true;
    client_log(client, "path refused - %s", text);
    return false;
}

// The resolved leaf, opened for reading without following a link; -1 when it is not a
// regular file that opens.
int open_regular(const UnitPath& path) {
    const int fd = ::openat(path.dir, path.leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool read_at(int fd, void* buffer, uint64_t size, uint64_t offset) {
    auto* p = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<uint64_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

void send_file(int32_t client, std::span<const uint8_t> data, CCmdServer&, CmdRun& run) {
    if (data.size() < kNameField)
        return;
    const std::string name = ansi_to_utf8(field_text(data, 0, kNameField));
    const auto content = data.subspan(kNameField);
    client_log(client, "File :%s Size:%d", name, static_cast<int64_t>(content.size()));
    UnitPath path;
    if (!resolve_logged(client, name, path)) {
        run.result = 3;
        return;
    }
    struct stat st {};
    const bool exists = ::fstatat(path.dir, path.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (path.leaf == "." || (exists && !S_ISREG(st.st_mode))) {
        client_log(client, "!! Cannot create file !!");
        run.result = 3;
        return;
    }
    // The new content replaces the file whole; a failed write keeps the old one.
    const r6600::Ret saved = r6600::save_file_replacing(
        platform::from_utf8(path.path),
        std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
    if (saved != r6600::NoError) {
        client_log(client, exists ? "!! Cannot write file !!" : "!! Cannot create file !!");
        run.result = exists ? 2 : 3;
        return;
    }
    ::fchmodat(path.dir, path.leaf.c_str(), 0644, 0);
    if (content.empty()) {
        // No content is a write that did not complete; the file is left empty.
        client_log(client, "!! Cannot write file !!");
        return;
    }
    client_log(client, "File written");
    run.result = 0;
}

void receive_file(int32_t client, std::span<const uint8_t> data, CCmdServer&, CmdRun& run) {
    if (data.size() < kNameField) {
        client_log(client, "CMD Recv File - ERR request size - %d",
                   static_cast<int32_t>(data.size()));
        return;
    }
    const std::string name = ansi_to_utf8(field_text(data, 0, kNameField));
    client_log(client, "CMD Recv File - %s", name);
    UnitPath path;
    if (!resolve_logged(client, name, path)) {
        run.result = 4;
        return;
    }
    const int fd = open_regular(path);
    if (fd < 0) {
        client_log(client, "!! Cannot open file !!");
        run.result = 4;
        return;
    }
    client_log(client, "CMD Recv File - file opened");
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = static_cast<uint64_t>(st.st_size);
    client_log(client, "CMD Recv File - file size - %d", static_cast<int64_t>(size));
    // The reply must fit one frame of the largest payload a client is sent.
    const uint64_t limit =
        static_cast<uint64_t>(std::max(1, server_settings()->GetSocketMaxPayloadMB())) * 1024 *
            1024 -
        4;
    if (size > limit) {
        ::close(fd);
        client_log(client, "!! Cannot open file -2 !!");
        run.result = 4;
        return;
    }
    client_log(client, "File - %s, Size:%d", path.path, static_cast<int64_t>(size));
    std::vector<uint8_t> content(size);
    const bool read = size > 0 && read_at(fd, content.data(), size, 0);
    ::close(fd);
    if (!read) {
        client_log(client, "!! Cannot read file !!");
        return;
    }
    client_log(client, "File read");
    run.reply = std::move(content);
    run.result = 0;
}

void delete_file(int32_t client, std::span<const uint8_t> data, CCmdServer&, CmdRun& run) {
    if (data.empty()) {
        client_log(client, "CMD Delete file - empty data");
        return;
    }
    const std::string text = utf16_path(data);
    UnitPath path;
    if (!resolve_logged(client, text, path))
        return;
    const int fd = open_regular(path);
    if (fd < 0) {
        client_log(client, "CMD Delete file (file not found) - %s", text);
        run.result = 0;
        return;
    }
    ::close(fd);
    if (::unlinkat(path.dir, path.leaf.c_str(), 0) != 0) {
        client_log(client, "CMD Delete file failed - %s", text);
        return;
    }
    client_log(client, "CMD Delete file - %s", text);
    run.result = 0;
}

void file_exists(int32_t client, std::span<const uint8_t> data, CCmdServer&, CmdRun& run) {
    const std::string text = utf16_path(data);
    client_log(client, "CMD File exist - %s", text);
    if (data.empty())
        return;
    UnitPath path;
    if (!resolve_logged(client, text, path))
        return;
    const int fd = open_regular(path);
    if (fd >= 0) {
        ::close(fd);
        run.result = 0;
    }
}

// The four numbers of the "r6600_version" section of an ELF file; an errno value on failure
// (ENODATA for a file without the section).
int read_version_section(int fd, uint16_t out[4]) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    const auto fileSize = static_cast<uint64_t>(st.st_size);
    Elf64_Ehdr eh{};
    if (fileSize < sizeof eh || !read_at(fd, &eh, sizeof eh, 0) ||
        std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_shentsize != sizeof(Elf64_Shdr) ||
        eh.e_shstrndx >= eh.e_shnum)
        return ENODATA;
    const uint64_t tableEnd = eh.e_shoff + static_cast<uint64_t>(eh.e_shnum) * sizeof(Elf64_Shdr);
    if (eh.e_shoff > fileSize || tableEnd > fileSize)
        return ENODATA;
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    if (!read_at(fd, sections.data(), sections.size() * sizeof(Elf64_Shdr), eh.e_shoff))
        return ENODATA;
    const Elf64_Shdr& names = sections[eh.e_shstrndx];
    if (names.sh_offset > fileSize || names.sh_size > fileSize - names.sh_offset)
        return ENODATA;
    std::vector<char> table(names.sh_size + 1, '\0');
    if (!read_at(fd, table.data(), names.sh_size, names.sh_offset))
        return ENODATA;
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_name >= names.sh_size ||
            std::strcmp(table.data() + section.sh_name, "r6600_version") != 0)
            continue;
        if (section.sh_type == SHT_NOBITS || section.sh_size < 8 || section.sh_offset > fileSize ||
            8 > fileSize - section.sh_offset)
            return ENODATA;
        uint8_t raw[8];
        if (!read_at(fd, raw, 8, section.sh_offset))
            return ENODATA;
        for (int i = 0; i < 4; ++i)
            out[i] = get_u16(raw + 2 * i);
        return 0;
    }
    return ENODATA;
}

void file_version(int32_t client, std::span<const uint8_t> data, CCmdServer&, CmdRun& run) {
    if (data.empty())
        return;
    const std::string text = utf16_path(data);
    UnitPath path;
    if (!resolve_logged(client, text, path))
        return;
    const int fd = open_regular(path);
    uint16_t v[4] = {};
    const int error = fd < 0 ? ENOENT : read_version_section(fd, v);
    if (fd >= 0)
        ::close(fd);
    if (error != 0) {
        client_log(client, "CMD File Ver - %s Err %d", text, error);
        return;
    }
    client_log(client, "CMD File Ver - %s (%d, %d, %d, %d)", text, v[0], v[1], v[2], v[3]);
    for (uint16_t x : v)
        put_u16(run.reply, x);
    run.result = 0;
}

void empty_named_folder(int32_t client, std::span<const uint8_t> data, CCmdServer&, CmdRun& run) {
    if (data.size() < kNameField)
        return;
    const std::string text = checked_utf8(field_text(data, 0, kNameField));
    client_log(client, "CMD DELETEFOLDER - %s", text);
    UnitPath path;
    if (!resolve_logged(client, text, path))
        return;
    client_log(client, "ADJUST PATH - %s", path.path);
    const int fd =
        ::openat(path.dir, path.leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    ::close(fd);
    run.result = DeleteFolder(platform::from_utf8(path.path)) ? 0 : 2;
}

void execute(int32_t client, std::span<const uint8_t> data, CCmdServer&, CmdRun& run) {
    if (data.size() < 1128)
        return;
    const std::string program = checked_utf8(field_text(data, 0, kNameField));
    const std::string parameters = checked_utf8(field_text(data, 1024, 100));
    const auto wait = static_cast<uint32_t>(get_i32(data.data() + 1124));
    client_log(client, "File Exec - '%s' '%s'", program, parameters);
    // Only a program file of the install tree runs, never through a shell.
    UnitPath path;
    struct stat st {};
    if (!resolve_unit_path(program, server_paths().program_dir, path) ||
        ::fstatat(path.dir, path.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || ::faccessat(path.dir, path.leaf.c_str(), X_OK, 0) != 0) {
        client_log(client, "CMD Exec - refused");
        return;
    }
    platform::ProcessRequest request;
    request.program = path.path;
    request.argv.push_back(path.path);
    // The peer never sees what the program prints, and the server's own log stays its own.
    request.discardOutput = true;
    std::size_t start = 0;
    while (start < parameters.size()) {
        const std::size_t blank = std::min(parameters.find(' ', start), parameters.size());
        if (blank > start)
            request.argv.push_back(parameters.substr(start, blank - start));
        start = blank + 1;
    }
    request.timeoutMs =
        wait == 0xFFFFFFFFu ? -1 : static_cast<int>(std::min<uint32_t>(wait, INT_MAX));
    client_log(client, "Exec wait");
    const platform::ProcessResult result = platform::run_process(request);
    using Outcome = platform::ProcessResult::Outcome;
    if (result.outcome == Outcome::StartFailed || result.outcome == Outcome::OutputFailed) {
        client_log(client, "File Execute issue %d", result.error);
        return;
    }
    if (result.outcome == Outcome::TimedOut) {
        client_log(client, "Exec evt %d", 258);
        client_log(client, "Exec evt tout");
        run.result = 5;
        return;
    }
    client_log(client, "Exec evt %d", 0);
    client_log(client, "Exec ok");
    run.result = 0;
}

void time_set_confirmation(int32_t, std::span<const uint8_t>, CCmdServer&, CmdRun& run) {
    int32_t confirmed = 1;
    SharedMemorySegment segment("TS_CONFIRM");
    if (segment.Exists() && (segment.Open(2, false) || segment.Open(0, false))) {
        uint8_t raw[4] = {};
        int32_t count = 4;
        if (segment.Read(raw, count) && count == 4)
            confirmed = get_i32(raw) == 0 ? 1 : 0;
    }
    put_i32(run.reply, confirmed);
    run.result = 0;
}

// --- Engine control ----------------------------------------------------------------------

void clear_queue(int32_t, std::span<const uint8_t>, CCmdServer& server, CmdRun& run) {
    server.StopWatchdog();
    const bool regulator = empty_folder(server_paths().regulator_dir);
    const bool queue = empty_folder(server_paths().queue_dir);
    run.result = regulator && queue ? 0 : 2;
}

void reset_regulator(int32_t, std::span<const uint8_t>, CCmdServer& server, CmdRun& run) {
    server.StopWatchdog();
    const bool emptied = empty_folder(server_paths().regulator_dir);
    server.StartWatchdog();
    run.result = emptied ? 0 : 2;
}

// --- Data commands -----------------------------------------------------------------------

// Answers 6 for a data client that is missing or was stopped; logs "Not running" when
// asked.
void answer_not_running(int32_t client, bool logMissing, CmdRun& run) {
    if (logMissing)
        client_log(client, "Not running");
    run.reply.clear();
    run.result = 6;
}

// Runs the body with the current data client, holding a reference of its own rather than
// the data-server lock: a command that waits for the engine holds off neither the
// watchdog nor the other sessions. A client the watchdog stopped meanwhile (its engine
// ended or is being replaced) makes the answer 6, whatever the body got from it.
template <typename Body>
void with_data_client(int32_t client, bool logMissing, CmdRun& run, Body body) {
    const std::shared_ptr<CR51DataServer> engine = data_server_slot().Current();
    if (!engine) {
        answer_not_running(client, logMissing, run);
        return;
    }
    body(*engine);
    if (!engine->IsRunning())
        answer_not_running(client, logMissing, run);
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

void manual_save_button(int32_t client, std::span<const uint8_t> data, CCmdServer&, CmdRun& run) {
    save_switch(client, data, true, run);
}

void save_all_readings(int32_t client, std::span<const uint8_t> data, CCmdServer&, CmdRun& run) {
    save_switch(client, data, false, run);
}

// The save commands without data: 0 when the engine did it, else 6; no log line.
template <typename Save>
void save_without_data(int32_t client, CmdRun& run, Save save) {
    with_data_client(client, false, run, [&](CR51DataServer& engine) {
        int32_t err = 0;
        run.result = save(engine, err) ? 0 : 6;
    });
}

void save_one_reading(int32_t client, std::span<const uint8_t>, CCmdServer&, CmdRun& run) {
    save_without_data(client, run,
                      [](CR51DataServer& engine, int32_t& err) { return engine.SaveOneReading(err); });
}

void stop_saving_all_readings(int32_t client, std::span<const uint8_t>, CCmdServer&,
                              CmdRun& run) {
    save_without_data(client, run, [](CR51DataServer& engine, int32_t& err) {
        return engine.SaveAllReadings(false, 0, err);
    });
}

void save_one_reading_by_manual_button(int32_t client, std::span<const uint8_t>, CCmdServer&,
                                       CmdRun& run) {
    save_without_data(client, run, [](CR51DataServer& engine, int32_t& err) {
        return engine.SaveOneReadingManual(err);
    });
}

int32_t state_result(int32_t state) {
    // The data client's states: 1 on, 2 off, 0 neither.
    return state == 1 ? 0 : state == 2 ? 2 : 1;
}

// The state queries: the state is the result code; no reply data and no log line.
template <typename Query>
void state_query(int32_t client, CmdRun& run, Query query) {
    with_data_client(client, false, run, [&](CR51DataServer& engine) {
        int32_t state = 0, err = 0;
        run.result = query(engine, state, err) ? state_result(state) : 6;
    });
}

void manual_save_button_state(int32_t client, std::span<const uint8_t>, CCmdServer&,
                              CmdRun& run) {
    state_query(client, run, [](CR51DataServer& engine, int32_t& state, int32_t& err) {
        return engine.GetSaveButtonState(state, err);
    });
}

void save_all_readings_state(int32_t client, std::span<const uint8_t>, CCmdServer&,
                             CmdRun& run) {
    state_query(client, run, [](CR51DataServer& engine, int32_t& state, int32_t& err) {
        return engine.GetAllReadingsState(state, err);
    });
}

void status_snapshot(int32_t client, std::span<const uint8_t>, CCmdServer&, CmdRun& run) {
    with_data_client(client, false, run, [&](CR51DataServer& engine) {
        run.reply = engine.GetUnitStatusBlock();
        run.result = 0;
    });
}

void get_queue_data(int32_t client, std::span<const uint8_t>, CCmdServer&, CmdRun& run) {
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
}

void acknowledge_queue_data(int32_t client, std::span<const uint8_t> data, CCmdServer&,
                            CmdRun& run) {
    if (data.size() != 4) {
        client_log(client, "Clear Queue - wrong size %d", static_cast<int32_t>(data.size()));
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
}

void queue_data_size(int32_t client, std::span<const uint8_t>, CCmdServer&, CmdRun& run) {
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
}

void get_log(int32_t client, std::span<const uint8_t>, CCmdServer&, CmdRun& run) {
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
}

// --- Configuration -------------------------------------------------------------------------

// Writes a script file whole; false when that failed (the old file stays).
bool write_script(int32_t client, const std::string& file, std::span<const uint8_t> data) {
    const r6600::Ret saved = r6600::save_file_replacing(
        platform::from_utf8(file),
        std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (saved != r6600::NoError) {
        client_log(client, "err writing cfg file");
        return false;
    }
    return true;
}

void restart_data_collection(int32_t client, CCmdServer& server) {
    server.StopWatchdog();
    if (!empty_folder(server_paths().regulator_dir))
        client_log(client, "can't empty the regulator directory");
    if (!empty_folder(server_paths().queue_dir))
        client_log(client, "can't empty the queue directory");
    server.StartWatchdog();
}

void unit_configuration(int32_t client, std::span<const uint8_t> data, CCmdServer& server,
                        CmdRun& run) {
    const ServerPaths& paths = server_paths();
    // The staging file gets a copy of the installed script, which stays in place until the
    // new one replaces it whole: a failed write leaves the unit with its old script.
    ::unlink(paths.script_staging.c_str());
    (void)r6600::copy_file(nullptr, platform::from_utf8(paths.unit_script),
                           platform::from_utf8(paths.script_staging), false, nullptr);
    if (!write_script(client, paths.unit_script, data))
        return;
    client_log(client, "cfg written");
    if (IsRestartOnConfig()) {
        client_log(client, "restart data collection");
        restart_data_collection(client, server);
    } else {
        client_log(client, "comparing old&new config");
        r6600::UnitScript old;
        r6600::UnitScript fresh;
        if (old.ReadFile(platform::from_utf8(paths.script_staging)) != r6600::NoError ||
            fresh.ReadFile(platform::from_utf8(paths.unit_script)) != r6600::NoError) {
            client_log(client, "can't compare old & new config - restart data collection");
            restart_data_collection(client, server);
        } else {
            client_log(client, "projects were read");
            const char* reason = nullptr;
            if (old.projectName != fresh.projectName) {
                reason = "different project names";
            } else if (old.measurementCount != fresh.measurementCount) {
                reason = "different number of measurements";
            } else if (!old.Equals(fresh)) {
                client_log(client, "projects are different");
                reason = "difference was found";
            }
            if (reason != nullptr) {
                client_log(client, "projects difference : '%s'  - restart data collection", reason);
                restart_data_collection(client, server);
            } else {
                client_log(client, "projects are equal");
                client_log(client, "Meas engine restart is not necessary");
            }
        }
    }
    if (!server.HasWatchdogThread()) {
        client_log(client, "start wd");
        server.StartWatchdog();
    }
    run.result = 0;
}

void tree_configuration(int32_t client, std::span<const uint8_t> data, CCmdServer& server,
                        CmdRun& run) {
    if (!write_script(client, server_paths().tree_script, data))
        return;
    client_log(client, "cfg written, restart data collection");
    server.StopWatchdog();
    client_log(client, "start wd");
    server.StartWatchdog();
    run.result = 0;
}

double as_float(double value) {
    return static_cast<double>(static_cast<float>(value));
}

void sensor_channels(int32_t, std::span<const uint8_t>, CCmdServer&, CmdRun& run) {
    r6600::UnitScript script;
    if (script.ReadFile(platform::from_utf8(server_paths().unit_script)) != r6600::NoError)
        return;
    Json::Value document;
    for (const r6600::BoardRecord& board : script.boards) {
        const auto& setup = board.sensorSetup;
        Json::Value b;
        b["Tacho_Enabled"] = board.tachoEnabled != 0 ? 1 : 0;
        b["PPR"] = as_float(setup.tacho.pulsesPerRevolution);
        b["TriggerLevelV"] = static_cast<double>(setup.tacho.triggerThreshold);
        b["Edge"] = setup.tacho.triggerEdge;
        b["MinSpeedHz"] = as_float(setup.tacho.minimumSpeed);
        document["JsonBoards"].append(b);
        for (int i = 0; i < r6600::BoardRecord::kInputs; ++i) {
            const auto& sensor = setup.acSensors[static_cast<std::size_t>(i)];
            Json::Value a;
            a["Enabled"] = board.acEnabled[static_cast<std::size_t>(i)] != 0 ? 1 : 0;
            sensor.unit.WriteJson(a["Unit"]);
            a["Sensitivity_mV_unit"] = static_cast<double>(sensor.sensitivity);
            a["Icp"] = sensor.icp ? 1 : 0;
            document["JsonACSensors"].append(a);
        }
        for (int i = 0; i < r6600::BoardRecord::kInputs; ++i) {
            const auto& sensor = setup.dcSensors[static_cast<std::size_t>(i)];
            Json::Value d;
            d["Enabled"] = board.dcEnabled[static_cast<std::size_t>(i)] != 0 ? 1 : 0;
            sensor.unit.WriteJson(d["Unit"]);
            d["Sensitivity_mV_unit"] = static_cast<double>(sensor.sensitivity);
            d["Offset_mV"] = static_cast<double>(sensor.offset);
            document["JsonDCSensors"].append(d);
        }
    }
    std::string text;
    JsonToString(document, text);
    run.reply.assign(text.begin(), text.end());
    run.result = 0;
}

// --- Measurements ----------------------------------------------------------------------

void measurement_list(int32_t client, std::span<const uint8_t>, CCmdServer&, CmdRun& run) {
    const std::shared_ptr<CR51DataServer> engine = data_server_slot().Current();
    MeasurementMap map;
    if (!engine || !engine->IsRunning() || !engine->GetMeasurementMap(map)) {
        client_log(client, "Get Meas List - meas engine not running");
        run.result = 6;
        return;
    }
    std::vector<uint8_t> body;
    int32_t count = 0;
    for (const auto& [name, meas] : map) {
        std::vector<uint8_t> block;
        if (meas == nullptr || !meas->GetItemBlock(block))
            continue;
        put_i32(body, static_cast<int32_t>(block.size()));
        body.insert(body.end(), block.begin(), block.end());
        ++count;
    }
    put_i32(run.reply, count);
    run.reply.insert(run.reply.end(), body.begin(), body.end());
    run.result = 0;
}

std::mutex g_actual_error_lock;
int64_t g_actual_error_ms = 0;
bool g_actual_error_logged = false;

void actual_data(int32_t client, std::span<const uint8_t> data, CCmdServer&, CmdRun& run) {
    if (data.empty() || data.size() % IR51Meas::kNameField != 0) {
        client_log(client, "Wrong size %d", static_cast<int32_t>(data.size()));
        return;
    }
    with_data_client(client, true, run, [&](CR51DataServer& engine) {
        std::vector<IR51Meas*> asked;
        MeasurementMap refresh;
        for (std::size_t at = 0; at < data.size(); at += IR51Meas::kNameField) {
            const std::string name = checked_utf8(field_text(data, at, IR51Meas::kNameField));
            IR51Meas* meas = engine.FindMeasurement(platform::from_utf8(name));
            if (meas == nullptr)
                continue;
            asked.push_back(meas);
            if (!meas->IsFresh())
                refresh.emplace(meas->GetWideName(), meas);
        }
        // A block the engine sent damaged fails with err 0: it fails the command all the
        // same, or the client would take the data it already had for new.
        int32_t err = 0;
        bool refreshed = true;
        for (const auto& [name, meas] : refresh) {
            auto* serverMeas = dynamic_cast<CR51ServerMeas*>(meas);
            if (serverMeas != nullptr && !engine.RefreshMeasurement(*serverMeas, err)) {
                refreshed = false;
                break;
            }
        }
        if (!refreshed) {
            std::lock_guard<std::mutex> guard(g_actual_error_lock);
            const int64_t now = platform::clock().monotonic_ms();
            if (!g_actual_error_logged || now - g_actual_error_ms >= 10001 ||
                now < g_actual_error_ms) {
                g_actual_error_logged = true;
                g_actual_error_ms = now;
                client_log(client, "Get Act Data -> err %d", err);
            }
            return;
        }
        std::vector<uint8_t> body;
        int32_t count = 0;
        for (IR51Meas* meas : asked) {
            std::vector<uint8_t> named;
            if (!meas->GetNamedDataBlock(named) || named.size() < IR51Meas::kNameField)
                continue;
            body.insert(body.end(), named.begin(), named.begin() + IR51Meas::kNameField);
            put_i32(body, static_cast<int32_t>(named.size() - IR51Meas::kNameField));
            body.insert(body.end(), named.begin() + IR51Meas::kNameField, named.end());
            ++count;
        }
        put_i32(run.reply, count);
        run.reply.insert(run.reply.end(), body.begin(), body.end());
        run.result = 0;
    });
}

// --- The commands that only answer ----------------------------------------------------

void ping(int32_t, std::span<const uint8_t>, CCmdServer&, CmdRun& run) {
    run.result = 0;
}

void reboot(int32_t, std::span<const uint8_t>, CCmdServer&, CmdRun& run) {
    run.result = 0;
    run.after = CmdAfterReply::Reboot;
}

void shut_down(int32_t, std::span<const uint8_t>, CCmdServer&, CmdRun& run) {
    run.result = 0;
    run.after = CmdAfterReply::PowerOff;
}

void start_measurement(int32_t, std::span<const uint8_t>, CCmdServer& server, CmdRun& run) {
    server.StartWatchdog();
    run.result = 0;
}

void stop_measurement(int32_t, std::span<const uint8_t>, CCmdServer& server, CmdRun& run) {
    server.StopWatchdog();
    run.result = 0;
}

void get_local_time(int32_t, std::span<const uint8_t>, CCmdServer&, CmdRun& run) {
    run.reply = time_record(platform::clock().local_filetime());
    run.result = 0;
}

void get_system_time(int32_t, std::span<const uint8_t>, CCmdServer&, CmdRun& run) {
    run.reply = time_record(platform::clock().utc_filetime());
    run.result = 0;
}

void protocol_version(int32_t, std::span<const uint8_t>, CCmdServer&, CmdRun& run) {
    put_i32(run.reply, 2);
    run.result = 0;
}

void measurement_state(int32_t, std::span<const uint8_t>, CCmdServer& server, CmdRun& run) {
    put_i32(run.reply, server.HasWatchdogThread() ? 1 : 0);
    run.result = 0;
}

// --- The command table -------------------------------------------------------------------

using CmdHandler = void (*)(int32_t client, std::span<const uint8_t> data, CCmdServer& server,
                            CmdRun& run);

// Which of the session's lines a command has: its command line and, for a reply with data,
// the two send lines.
enum class SessionLines { All, SendOnly, None };

struct CmdEntry {
    CmdCode code;
    // The line that names the command in the log before its handler runs; nullptr where the
    // handler's own lines name it (they carry its data) or the command writes none.
    const char* logName;
    CmdHandler handler;
    SessionLines lines = SessionLines::All;
};

// In code order, each code once.
constexpr CmdEntry kCommands[] = {
    {CmdCode::Ping, "CMD Ping", ping},
    {CmdCode::Reboot, "CMD Reboot", reboot},
    {CmdCode::ShutDown, "CMD Shutdown", shut_down},
    {CmdCode::SendFile, "CMD Send File", send_file},
    {CmdCode::ReceiveFile, "CMD Recv File", receive_file},
    {CmdCode::Execute, "CMD Exec", execute},
    {CmdCode::UnitConfiguration, "CMD CFG", unit_configuration},
    {CmdCode::StatusSnapshot, nullptr, status_snapshot, SessionLines::None},
    {CmdCode::SerialNumber, "GetSN", serial_number},
    {CmdCode::StartMeasurement, "Start Meas", start_measurement},
    {CmdCode::StopMeasurement, "Stop Meas", stop_measurement},
    {CmdCode::SetLocalTime, nullptr, set_local_time},
    {CmdCode::GetLocalTime, "CMD GetTime", get_local_time},
    {CmdCode::TimeSetConfirmation, nullptr, time_set_confirmation},
    {CmdCode::SetSystemTime, nullptr, set_system_time},
    {CmdCode::GetSystemTime, "CMD GetSystemTime", get_system_time},
    {CmdCode::ProtocolVersion, "Get Ver", protocol_version},
    {CmdCode::MeasurementList, "Get Meas List", measurement_list},
    {CmdCode::ActualData, nullptr, actual_data, SessionLines::None},
    {CmdCode::ResetRegulator, "CMD Reset regulator", reset_regulator},
    {CmdCode::DeleteFile, nullptr, delete_file},
    {CmdCode::FileExists, nullptr, file_exists},
    {CmdCode::MeasurementState, "Get meas state", measurement_state},
    {CmdCode::FileVersion, nullptr, file_version},
    {CmdCode::GetQueueData, "Get Queue Data", get_queue_data},
    {CmdCode::AcknowledgeQueueData, nullptr, acknowledge_queue_data},
    {CmdCode::ManualSaveButton, nullptr, manual_save_button},
    {CmdCode::GetLog, "Get Log", get_log},
    {CmdCode::ClearQueueAndRegulatorData, "CMD CLEARQUEUEDATA", clear_queue},
    {CmdCode::QueueDataSize, "Queue Data Size", queue_data_size},
    {CmdCode::TreeConfiguration, "CMD CFGULMEX", tree_configuration},
    {CmdCode::EmptyFolder, nullptr, empty_named_folder},
    {CmdCode::ManualSaveButtonState, nullptr, manual_save_button_state, SessionLines::SendOnly},
    {CmdCode::SaveAllReadings, nullptr, save_all_readings},
    {CmdCode::SaveAllReadingsState, nullptr, save_all_readings_state, SessionLines::SendOnly},
    {CmdCode::SaveOneReading, nullptr, save_one_reading},
    {CmdCode::StopSavingAllReadings, nullptr, stop_saving_all_readings},
    {CmdCode::SaveOneReadingByManualButton, nullptr, save_one_reading_by_manual_button},
    {CmdCode::SensorChannels, "Get kbxscript channels", sensor_channels},
};

constexpr bool strictly_ascending() {
    for (std::size_t i = 1; i < std::size(kCommands); ++i)
        if (kCommands[i - 1].code >= kCommands[i].code)
            return false;
    return true;
}
static_assert(strictly_ascending(), "the command table lists each code once, in code order");

const CmdEntry* find_command(int32_t code) {
    const auto* end = std::end(kCommands);
    const auto* at = std::lower_bound(
        std::begin(kCommands), end, code,
        [](const CmdEntry& entry, int32_t c) { return static_cast<int32_t>(entry.code) < c; });
    return at != end && static_cast<int32_t>(at->code) == code ? at : nullptr;
}

}  // namespace

bool logs_command_line(int32_t code) {
    const CmdEntry* entry = find_command(code);
    return entry == nullptr || entry->lines == SessionLines::All;
}

bool logs_send_lines(int32_t code) {
    const CmdEntry* entry = find_command(code);
    return entry == nullptr || entry->lines != SessionLines::None;
}

CmdRun RunCommand(int32_t client, int32_t code, std::span<const uint8_t> data, CCmdServer& server) {
    CmdRun run;
    const CmdEntry* entry = find_command(code);
    if (entry == nullptr) {
        client_log(client, "Unknown cmd");
        run.result = 1;
        return run;
    }
    if (entry->logName != nullptr)
        client_log(client, "%s", entry->logName);
    entry->handler(client, data, server, run);
    return run;
}
