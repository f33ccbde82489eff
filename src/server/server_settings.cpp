/*
 * Reads the server's settings from an ini file, each with its default. Some values are read once
 * per ServerSettings object and then kept; the others are read again at each call and so follow
 * edits to the file. use_server_settings_file installs a new object, which also forgets the kept
 * values, and the free functions at the end ask whichever object is current.
 */
#include "server/server_settings.h"

#include <algorithm>

#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "system/ini_values.h"

ServerSettings::ServerSettings(std::wstring path) : path_(std::move(path)) {}

int32_t ServerSettings::ReadInt(const wchar_t* section, const wchar_t* key,
                                int32_t defaultValue) const {
    return ini_read_int(section, key, defaultValue, path_);
}

// Threads that arrive together wait for the first one's read and then share its result. The key
// and default of that first call win, so a Kept must belong to one key only.
int32_t ServerSettings::ReadOnce(Kept& kept, const wchar_t* section, const wchar_t* key,
                                 int32_t defaultValue) {
    std::call_once(kept.once, [&] { kept.value = ReadInt(section, key, defaultValue); });
    return kept.value;
}

int32_t ServerSettings::GetMinimalTimeDiffMSec() {
    return ReadOnce(minimalTimeDiff_, L"General", L"MinimalTimeDiffMSec", 500);
}

bool ServerSettings::IsLogBadBinary() {
    return ReadOnce(logBadBinary_, L"General", L"LogBadBinary", 0) != 0;
}

bool ServerSettings::IsLogComm() {
    return ReadOnce(logComm_, L"General", L"LogComm", 0) != 0;
}

bool ServerSettings::IsRestartOnConfig() {
    return ReadInt(L"General", L"RestartOnConfig", 0) != 0;
}

// Zero, the default, and negative minutes both mean no restart.
bool ServerSettings::IsRestartEnabled() {
    return GetRestartMin() > 0;
}

int32_t ServerSettings::GetRestartMin() {
    return ReadOnce(restartMin_, L"General", L"RestartMin", 0);
}

int32_t ServerSettings::GetUpdateRateMS() {
    // Does not use ReadOnce because the lower bound has to be applied before the value is kept.
    std::call_once(updateRate_.once, [this] {
        updateRate_.value = std::max(ReadInt(L"ua", L"UpdateRateMS", 500), kMinUpdateRateMs);
    });
    return updateRate_.value;
}

int32_t ServerSettings::GetUaPort() {
    return ReadOnce(uaPort_, L"ua", L"port", 51802);
}

bool ServerSettings::IsUaOldBehaviour() {
    return ReadOnce(oldBehaviour_, L"ua", L"oldbehaviour", 0) != 0;
}

bool ServerSettings::IsUaTransferSubscriptionsAllowed() {
    // The old behaviour wins over the key, which is then not read at all.
    if (IsUaOldBehaviour())
        return false;
    return ReadOnce(transferSubscriptions_, L"ua", L"uaserverallowtransfersubscriptions", 1) != 0;
}

bool ServerSettings::IsUaFloat() {
    return ReadOnce(uaFloat_, L"ua", L"float", 0) != 0;
}

int32_t ServerSettings::GetUaScalarRank() {
    return ReadOnce(scalarRank_, L"ua", L"scalarRank", -2);
}

bool ServerSettings::IsLogUaSpeed() {
    return ReadOnce(logUaSpeed_, L"ua", L"loguaspeed", 0) != 0;
}

int32_t ServerSettings::GetUaCustomId() {
    return ReadOnce(customId_, L"ua", L"custom_id", 1);
}

std::string ServerSettings::GetUaGlobPrefix() {
    std::wstring prefix = platform::read_ini_string(L"ua", L"glob_prefix", L"", path_);
    // Cut before the conversion, so the limit counts wide characters rather than UTF-8 bytes, and
    // a multi-byte sequence is not split.
    if (prefix.size() > kMaxGlobPrefixChars)
        prefix.resize(kMaxGlobPrefixChars);
    return platform::to_utf8(prefix);
}

std::string ServerSettings::GetUaListenAddress() {
    return platform::to_utf8(
        platform::read_ini_string(L"ua", L"ListenAddress", L"127.0.0.1", path_));
}

std::vector<std::pair<std::string, std::string>> ServerSettings::GetUaLogins(
    std::vector<std::string>* rejected) {
    std::vector<std::pair<std::string, std::string>> logins;
    // Looks at login1 to login16. Gaps are allowed, the result keeps key order, and a name given
    // twice appears twice.
    for (int i = 1; i <= 16; ++i) {
        const std::wstring key = L"login" + std::to_wstring(i);
        const std::string entry =
            platform::to_utf8(platform::read_ini_string(L"ua", key.c_str(), L"", path_));
        if (entry.empty())
            continue;
        // Splits at the first colon, so a name cannot contain one. Without a colon both parts are
        // empty and the entry is rejected.
        const auto colon = entry.find(':');
        const std::string name =
            colon == std::string::npos ? std::string() : entry.substr(0, colon);
        const std::string hash =
            colon == std::string::npos ? std::string() : entry.substr(colon + 1);
        // These are the crypt(3) prefixes of yescrypt and SHA-512. Only the prefix is tested, so
        // "user:$1$abc" is rejected here, but a malformed hash behind a good prefix is not
        // noticed.
        const bool supported = hash.rfind("$y$", 0) == 0 || hash.rfind("$6$", 0) == 0;
        if (name.empty() || !supported) {
            // Reports the key, such as "login3", and not the entry, which may hold a password
            // hash.
            if (rejected != nullptr)
                rejected->push_back(platform::to_utf8(key));
            continue;
        }
        logins.emplace_back(name, hash);
    }
    return logins;
}

bool ServerSettings::IsUlmexAdditInfo() {
    return ReadOnce(ulmexAdditInfo_, L"Ulmex", L"AdditInfo", 0) != 0;
}

int32_t ServerSettings::GetSocketIdleTimeoutSec() {
    return ReadInt(L"Socket", L"SocketIdleTimeoutSec", 3600);
}

std::string ServerSettings::GetSocketListenAddress() {
    return platform::to_utf8(
        platform::read_ini_string(L"Socket", L"ListenAddress", L"127.0.0.1", path_));
}

std::vector<std::string> ServerSettings::GetSocketAllowedClients() {
    const std::string text = platform::to_utf8(
        platform::read_ini_string(L"Socket", L"AllowedClients", L"127.0.0.1,::1", path_));
    std::vector<std::string> clients;
    std::size_t start = 0;
    // A missing comma counts as one at the end of the text. For "a, b" the items are "a" and " b",
    // the latter trimmed to "b"; start then becomes 5, past the size of 4, and the loop ends.
    // Blank items are dropped, so a list of commas gives no clients.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::string item = text.substr(start, comma - start);
        const auto first = item.find_first_not_of(" \t");
        const auto last = item.find_last_not_of(" \t");
        if (first != std::string::npos)
            clients.push_back(item.substr(first, last - first + 1));
        start = comma + 1;
    }
    return clients;
}

int32_t ServerSettings::GetSocketMaxSessions() {
    return ReadInt(L"Socket", L"MaxSessions", 16);
}

int32_t ServerSettings::GetSocketMaxPayloadMB() {
    return ReadInt(L"Socket", L"MaxPayloadMB", 256);
}

// --- The process's settings ----------------------------------------------------------------

namespace {

std::mutex g_settings_lock;

// The object is created at first use, so the slot is never null, even before a file has been
// chosen. Both callers hold g_settings_lock while they use the returned reference.
std::shared_ptr<ServerSettings>& settings_slot() {
    static std::shared_ptr<ServerSettings> settings = std::make_shared<ServerSettings>(L"");
    return settings;
}

}  // namespace

void use_server_settings_file(const std::wstring& path) {
    // Built before the lock is taken, so readers wait only for the exchange.
    auto settings = std::make_shared<ServerSettings>(path);
    std::lock_guard<std::mutex> guard(g_settings_lock);
    settings_slot() = std::move(settings);
}

// Returns a copy of the pointer, so a caller can finish with the old object and its kept values
// after another thread has switched files.
std::shared_ptr<ServerSettings> server_settings() {
    std::lock_guard<std::mutex> guard(g_settings_lock);
    return settings_slot();
}

// Each of these functions fetches the current object anew, so two calls in a row may be answered
// from different files if a switch falls between them. Code that needs matching values should hold
// one server_settings() pointer.
int32_t GetMinimalTimeDiffMSec() {
    return server_settings()->GetMinimalTimeDiffMSec();
}
bool IsLogBadBinary() {
    return server_settings()->IsLogBadBinary();
}
bool IsLogComm() {
    return server_settings()->IsLogComm();
}
bool IsRestartOnConfig() {
    return server_settings()->IsRestartOnConfig();
}
bool IsRestartEnabled() {
    return server_settings()->IsRestartEnabled();
}
int32_t GetRestartMin() {
    return server_settings()->GetRestartMin();
}
int32_t GetUpdateRateMS() {
    return server_settings()->GetUpdateRateMS();
}
int32_t GetUaPort() {
    return server_settings()->GetUaPort();
}
bool IsUaOldBehaviour() {
    return server_settings()->IsUaOldBehaviour();
}
bool IsUaTransferSubscriptionsAllowed() {
    return server_settings()->IsUaTransferSubscriptionsAllowed();
}
bool IsUaFloat() {
    return server_settings()->IsUaFloat();
}
int32_t GetUaScalarRank() {
    return server_settings()->GetUaScalarRank();
}
bool IsLogUaSpeed() {
    return server_settings()->IsLogUaSpeed();
}
bool IsUlmexAdditInfo() {
    return server_settings()->IsUlmexAdditInfo();
}
