/*
 * Exchanges short text commands with boards over serial ports that several users take in turn. A
 * user reserves its port from one shared pool, which opens it on demand and marks it as in use; it
 * then sends a command, reads the answer up to the closing ';' and gives the port back, left open
 * for the next user or closed after an error. Opening, configuring and closing run under freezing
 * guards whose detector restarts the port, and a restart that fails, or a port that still cannot
 * be opened some time after one, ends in a system shutdown call. The pool has to exist before the
 * first Reserve, and an error that closed the port makes a new Reserve necessary before the next
 * command.
 */
#include "acquisition/device/serial_com.h"

#include <cstring>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/device/devcon.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "system/freezing_detector.h"
#include "system/program_log.h"
#include "system/settings_store.h"
#include "system/system_error_texts.h"
#include "system/system_queries.h"
#include "system/utils_error.h"

namespace {

// Limits in milliseconds for the freezing guards around single port operations. Opening gets 10 s,
// reading or setting the port state 2 s.
constexpr int32_t kOpenGuardMs = 10000;
constexpr int32_t kStateGuardMs = 2000;
constexpr int32_t kCloseGuardMs = 5000;
constexpr int32_t kRestartGuardMs = 5000;
// Failed openings for longer than this after a restart reboot the machine.
constexpr uint32_t kOpenAfterRestartMs = 5000;

// The one pool, held in a function-local static that starts out null. init_serial_port_registry
// fills it and free_serial_port_registry empties it again.
std::unique_ptr<SerialPortPool>& pool_instance() {
    static std::unique_ptr<SerialPortPool> pool;
    return pool;
}

// Narrow protocol bytes as log text: the ANSI page, every byte shown.
std::wstring bytes_text(const char* bytes, std::size_t count) {
    std::wstring text;
    platform::decode_code_page(std::string_view(bytes, count), platform::ansi_code_page(), text);
    return text;
}

}  // namespace

// --- SerialCom -------------------------------------------------------------------------

SerialCom::SerialCom(int32_t port) : port(port) {
    // Two detectors are needed because the first one's callback is Restart itself: a restart that
    // hangs has to be caught by another detector, whose only remedy is the shutdown.
    callDetector =
        std::make_unique<FreezingDetector>(L"Serial port", kStateGuardMs, [this] { Restart(L""); });
    restartDetector = std::make_unique<FreezingDetector>(L"Restart", kRestartGuardMs,
                                                         [] { utils::system_shutdown(true); });
}

SerialCom::~SerialCom() {
    // The detectors' threads end before the port they would restart goes.
    callDetector.reset();
    // Goes second: a callback of callDetector runs Restart, which still uses restartDetector.
    restartDetector.reset();
}

// Returns a copy made under the lock, because Restart may ask for the name from a detector's
// callback while a user sets a new one.
std::wstring SerialCom::GetName() const {
    std::lock_guard<std::mutex> guard(nameLock);
    return name;
}

void SerialCom::SetName(const std::wstring& userName) {
    std::lock_guard<std::mutex> guard(nameLock);
    name = userName;
}

// Opens the link, then reads its state, then sets the baud rate; the first step that fails decides
// the error logged. Success sets state to 1, which also ends the reboot check that follows a
// restart.
bool SerialCom::Open(const std::wstring& userName, const PortSettings& settings, bool verbose,
                     bool logErrors) {
    SetName(userName);
    Logger& log = ProgramLog();
    if (verbose)
        log.Log(0, L"%s: opening...", userName);
    bool ok = false;
    {
        // An empty path means that no device was found for the port number. The link is then never
        // called and has no error of its own, so EINVAL is logged in its place.
        const std::string path =
            serial_port::com_device_path(settings.port, settings_store().GetCurrentPath());
        bool opened = false;
        if (!path.empty()) {
            FreezingDetectorGuard guard(callDetector.get(), L"xOpen " + userName, kOpenGuardMs);
            opened = link.Open(path);
        }
        if (!opened) {
            if (logErrors)
                log_error_code(static_cast<uint32_t>(path.empty() ? EINVAL : link.Error()),
                               fmt::sprintf(L"%s: error while opening port", userName));
        } else {
            const wchar_t* failure = nullptr;
            {
                FreezingDetectorGuard guard(callDetector.get(), L"xGetCommState " + userName,
                                            kStateGuardMs);
                if (!link.GetState())
                    failure = L"%s: error while configuring port (GetCommState)";
            }
            if (failure == nullptr) {
                FreezingDetectorGuard guard(callDetector.get(), L"xSetCommState " + userName,
                                            kStateGuardMs);
                if (!link.SetState(static_cast<uint32_t>(settings.baud)))
                    failure = L"%s: error while configuring port (SetCommState)";
            }
            // The transfer time-outs are the serial layer's parameters: nothing to set here.
            if (failure != nullptr) {
                // Read before Close, so that the code logged belongs to the failed state call and
                // not to the closing.
                const int error = link.Error();
                link.Close();
                if (logErrors)
                    log_error_code(static_cast<uint32_t>(error), fmt::sprintf(failure, userName));
            } else {
                ok = true;
            }
        }
    }
    if (ok) {
        state = 1;
        if (verbose)
            log.Log(0, L"%s: opened...", userName);
        return true;
    }
    // Counts only after a restart. With a restart at tick 1000, a failed opening at tick 5000
    // gives 4000 ms and just returns false; one at tick 6001 gives 5001 ms, more than the 5000
    // allowed, and shuts the system down.
    if (state == 2) {
        const uint32_t elapsed = platform::tick_count() - restart_tick;
        const bool expired = elapsed > kOpenAfterRestartMs;
        log.Log(0, L"%s: Couldn't open after restarting port (timeout elapsed = %d", userName,
                expired ? 1 : 0);
        if (expired)
            utils::system_shutdown(true);
    }
    return false;
}

// A port that is not open counts as closed and gives true. The state is left alone, so a restart
// stays on record until an opening succeeds.
bool SerialCom::Close() {
    if (!link.IsOpen())
        return true;
    const std::wstring userName = GetName();
    Logger& log = ProgramLog();
    log.Log(0, L"%s: closing...", userName);
    bool ok = false;
    {
        FreezingDetectorGuard guard(callDetector.get(), L"Close " + userName, kCloseGuardMs);
        ok = link.Close();
    }
    log.Log(0, L"%s: closed", userName);
    if (!ok)
        log_error_code(static_cast<uint32_t>(link.Error()),
                       fmt::sprintf(L"%s: error while closing com", userName));
    return ok;
}

// Restarts the port's device through Devcon. Called by the call detector when an operation hangs,
// with an empty reason, and by the pool when a holder keeps the port too long.
void SerialCom::Restart(const std::wstring& reason) {
    const std::wstring userName = GetName();
    Logger& log = ProgramLog();
    if (reason.empty())
        log.Log(0, L"%s: restarting port", userName);
    else
        log.Log(0, L"%s: restarting port (%s)", userName, reason);
    // Only tries the lock: a second caller leaves at once instead of queueing a further restart
    // behind the one in progress.
    std::unique_lock<std::mutex> only(restart_mutex, std::try_to_lock);
    if (!only.owns_lock()) {
        log.Log(0, L"%s: restarting from another thread", userName);
        return;
    }
    bool failed = false;
    {
        FreezingDetectorGuard guard(restartDetector.get(), L"Restart " + userName, kRestartGuardMs);
        // Exceptions become a flag here, so that the restart guard's scope has ended before the
        // shutdown is called.
        try {
            Devcon::RestartCom(port);
        } catch (const utils::UtilsError&) {
            failed = true;
        } catch (const std::exception&) {
            failed = true;
        }
    }
    if (failed) {
        log.Log(0, L"%s: Error while reseting port", userName);
        utils::system_shutdown(true);
    }
    // State 0 means the port was never opened successfully. It stays 0, so failed openings of such
    // a port never lead to a reboot.
    if (state != 0) {
        state = 2;
        restart_tick = platform::tick_count();
    }
    log.Log(0, L"%s: port restarted", userName);
}

// --- SerialPortPool --------------------------------------------------------------------

SerialCom* SerialPortPool::Acquire(const std::wstring& userName, const PortSettings& settings,
                                   bool verbose, bool logErrors, bool pause) {
    // A negative port number gives null before an entry is made for it.
    if (settings.port < 0)
        return nullptr;
    // Counts the sleeps of the retries, not the clock; time spent waiting for the pool's lock is
    // not included.
    int32_t remaining = kAccessWaitMs;
    std::wstring lastHolder;
    for (;;) {
        SerialCom* taken = nullptr;
        SerialCom* held = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock);
            // Creates the entry at the first request for this port. Entries are not erased
            // afterwards, so the SerialCom pointers taken here stay valid outside the lock while
            // the pool lives.
            Entry& entry = entries[settings.port];
            if (!entry.com)
                entry.com = std::make_unique<SerialCom>(settings.port);
            if (!entry.in_use) {
                entry.in_use = true;
                entry.holder = userName;
                taken = entry.com.get();
            } else {
                // A new holder meanwhile: the port moves, so the wait starts again.
                if (!lastHolder.empty() && lastHolder != entry.holder)
                    remaining = kAccessWaitMs;
                // Holders are told apart by name only: one that returns the port and takes it
                // again under the same name does not restart the wait.
                lastHolder = entry.holder;
                held = entry.com.get();
            }
        }
        if (taken != nullptr) {
            // An earlier user returned the port without closing it. It is handed on as it is: only
            // the name changes, with no opening, no settings applied and no pause.
            if (taken->IsOpen()) {
                taken->SetName(userName);
                return taken;
            }
            // Opened outside the pool's lock, so that a slow opening does not hold up users of
            // other ports. in_use is already set, which keeps others off this one.
            if (taken->Open(userName, settings, verbose, logErrors)) {
                if (pause)
                    platform::clock().sleep_ms(kPauseAfterOpenMs);
                return taken;
            }
            // The reservation is undone, otherwise later requests would wait for a holder that
            // does not exist.
            std::lock_guard<std::mutex> guard(lock);
            entries[settings.port].in_use = false;
            return nullptr;
        }
        platform::clock().sleep_ms(kRetryMs);
        remaining -= kRetryMs;
        if (remaining <= 0) {
            // The wait is used up: the port is restarted under its present holder, and this
            // request still fails. The caller has to ask again.
            held->Restart(L"access error " + userName);
            return nullptr;
        }
    }
}

bool SerialPortPool::Release(SerialCom*& com, bool close) {
    if (com == nullptr)
        return true;
    // Closed while in_use is still set, so that no other user can be given the port halfway
    // through closing.
    const bool result = close ? com->Close() : true;
    {
        std::lock_guard<std::mutex> guard(lock);
        const auto found = entries.find(com->GetPort());
        if (found != entries.end())
            found->second.in_use = false;
    }
    // Clears the caller's own pointer, which is passed by reference; after a release the user
    // holds nothing.
    com = nullptr;
    return result;
}

void init_serial_port_registry() {
    // A second call keeps the existing pool, and with it the ports already handed out.
    if (!pool_instance())
        pool_instance() = std::make_unique<SerialPortPool>();
}

// Destroys the ports along with the pool; serial_port_pool returns null from here on.
void free_serial_port_registry() {
    pool_instance().reset();
}

SerialPortPool* serial_port_pool() {
    return pool_instance().get();
}

// --- SerialComUser ---------------------------------------------------------------------

SerialComUser::SerialComUser() : verbose(ProgramLog().GetLevel() > 0) {}

SerialComUser::~SerialComUser() {
    // Without the pool (the program is ending) its ports are gone with it.
    if (serial_port_pool() != nullptr && com != nullptr && com->IsOpen()) {
        ProgramLog().Log(0, L"%s: returning...", name);
        serial_port_pool()->Release(com, false);
        ProgramLog().Log(0, L"%s: returned", name);
    }
}

void SerialComUser::SetName(const std::wstring& boardName, const PortSettings& portSettings) {
    name = fmt::sprintf(L"%s (COM%d)", boardName, portSettings.port);
    settings = portSettings;
}

// Sets result to 1 with a port and to 2 without one, be it a missing pool, a busy port or a failed
// opening.
bool SerialComUser::Reserve(bool verboseArg, bool logErrors, bool pause) {
    const bool v = verbose || verboseArg;
    if (v)
        ProgramLog().Log(0, L"%s: reserving...", name);
    SerialPortPool* pool = serial_port_pool();
    com = pool != nullptr ? pool->Acquire(name, settings, v, verbose || logErrors, pause) : nullptr;
    if (com == nullptr) {
        result = 2;
        return false;
    }
    if (v)
        ProgramLog().Log(0, L"%s: reserved", name);
    result = 1;
    return true;
}

// With nothing held the answer is force itself. With an open port it is returned unclosed, and
// force only makes sure that both lines are logged.
bool SerialComUser::ReturnIf(bool force) {
    if (com == nullptr)
        return force;
    if (!com->IsOpen())
        return false;
    const bool logIt = verbose || force;
    if (logIt)
        ProgramLog().Log(0, L"%s: returning...", name);
    serial_port_pool()->Release(com, false);
    if (logIt)
        ProgramLog().Log(0, L"%s: returned", name);
    return true;
}

// Sends one command and collects its answer, the ';' included. False without an open port, in
// which case result keeps its earlier value. Failures in writing or reading set result to 2 and
// close the port, which also clears com.
bool SerialComUser::SendCommand(const char* command, uint32_t length, bool verboseArg) {
    const bool v = verbose || verboseArg;
    if (com == nullptr || !com->IsOpen() || serial_port_pool() == nullptr)
        return false;
    Logger& log = ProgramLog();
    const std::wstring commandText = bytes_text(command, length);
    log.Log(v ? 0 : 1, L"%s: sending %s", name, commandText);
    if (!com->WriteBytes(command, length)) {
        result = 2;
        // Error 0 after a failed call stands for a time-out; other values are system errors and
        // are logged with their text.
        const int error = com->LastError();
        if (error == 0)
            log.Log(0, L"%s: Error while writing / cmd = %s / writing timeout", name, commandText);
        else
            log.Log(0, L"%s: Error while writing / cmd = %s / error = %d (%s)", name, commandText,
                    error, utils::system_error_text(static_cast<uint32_t>(error)));
        serial_port_pool()->Release(com, true);
        return false;
    }
    // Clearing the whole buffer removes the last answer and leaves the new one zero-terminated for
    // the string functions that read it later.
    std::memset(answer, 0, sizeof(answer));
    std::size_t count = 0;
    for (;;) {
        // Stops one short of the buffer's size, so that its last byte stays zero.
        if (count == kAnswerBytes - 1) {
            // A 16th byte would be needed: no board answers that long.
            UnexpectedAnswer(commandText, v, false);
            return false;
        }
        uint8_t byte = 0;
        if (!com->ReadByte(byte)) {
            result = 2;
            const int error = com->LastError();
            if (error == 0)
                log.Log(0, L"%s: Error while reading / cmd = %s / reading timeout", name,
                        commandText);
            else
                log.Log(0, L"%s: Error while reading / cmd = %s / error = %d (%s)", name,
                        commandText, error, utils::system_error_text(static_cast<uint32_t>(error)));
            serial_port_pool()->Release(com, true);
            return false;
        }
        answer[count++] = static_cast<char>(byte);
        if (byte == ';')
            break;
    }
    log.Log(v ? 0 : 1, L"%s: received %s", name, bytes_text(answer, count));
    result = 1;
    return true;
}

// Sorts an answer that was not the expected one. "ERR:1F;" gives error_code 31, since the code is
// hexadecimal and the scan stops at ';'; an answer without a readable code, such as "NAK;", gives
// -1.
void SerialComUser::UnexpectedAnswer(const std::wstring& commandText, bool verboseArg,
                                     bool ignoreErr1) {
    error_code = -1;
    if (std::strncmp(answer, "ERR:", 4) == 0) {
        unsigned int code = 0;
        if (std::sscanf(answer + 4, "%x", &code) == 1)
            error_code = static_cast<int32_t>(code);
        // Leaves result at the 1 set by SendCommand, so the acknowledging caller reports success
        // for this error.
        if (error_code == 1 && ignoreErr1)
            return;
    }
    if (verbose || verboseArg)
        ProgramLog().Log(0, L"%s: UNEXPECTED ANSWER %s -> %s", name, commandText,
                         bytes_text(answer, std::strlen(answer)));
    result = 3;
    // After error 4 the port stays reserved and open; after other codes, -1 included, it is closed
    // and released.
    if (error_code != 4 && com != nullptr && serial_port_pool() != nullptr)
        serial_port_pool()->Release(com, true);
}

bool SerialComUser::SendCommandAck(const char* command, uint32_t length, bool verboseUnexpected,
                                   bool verboseArg, bool ignoreErr1) {
    return SendCommandAckPrefix(false, command, length, verboseUnexpected, verboseArg, ignoreErr1);
}

bool SerialComUser::SendCommandAckPrefix(bool shortForm, const char* command, uint32_t length,
                                         bool verboseUnexpected, bool verboseArg, bool ignoreErr1) {
    if (!SendCommand(command, length, verboseArg))
        return false;
    // The short form accepts whatever follows the prefix: "ACK12;" passes there, while the full
    // form takes "ACK;" alone.
    const bool positive =
        shortForm ? std::strncmp(answer, "ACK", 3) == 0 : std::strcmp(answer, "ACK;") == 0;
    if (!positive)
        UnexpectedAnswer(bytes_text(command, length), verboseUnexpected, ignoreErr1);
    // Tests result instead of positive, because an ignored error 1 counts as success too.
    return result == 1;
}

std::wstring SerialComUser::ResultText() const {
    switch (result) {
        case 0:
            return L"not used";
        case 1:
            return L"ok";
        case 2:
            return L"connection error";
        default:
            // Reached with result 3. The code is shown in decimal, so an answer "ERR:1F;" reads
            // "unexpected answer 31".
            return fmt::sprintf(L"unexpected answer %d", error_code);
    }
}
