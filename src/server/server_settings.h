#pragma once
// The settings of the online server, "Serfin.ini" beside the program: an INI file read
// through the typed reader of the utility layer; a missing file, section or key (or a value
// that is not a number) gives the default.
//
//   section  key                                default  rule
//   General  MinimalTimeDiffMSec                500      milliseconds
//   General  LogBadBinary, LogComm              0        nonzero = on
//   General  RestartOnConfig                    0        nonzero = on; read on every call
//   General  RestartMin                         0        minutes; restart enabled above 0
//   ua       UpdateRateMS                       500      below 50 becomes 50 (stored so)
//   ua       port                               51802    the OPC UA endpoint's TCP port
//   ua       oldbehaviour                       0        nonzero = on
//   ua       uaserverallowtransfersubscriptions 1        false, and not read, while
//                                                        oldbehaviour is on
//   ua       float, loguaspeed                  0        nonzero = on
//   ua       scalarRank                         -2       the variables' value rank
//   ua       custom_id                          1        the measurement variables' ids
//   ua       glob_prefix                        empty    at most 255 characters; read on
//                                                        every call
//   ua       ListenAddress                      127.0.0.1  the IPv4 address the OPC UA
//                                                        endpoint listens on (empty: all)
//   ua       login1 … login16                   none     "name:hash", a crypt(3) hash
//                                                        ("$y$…", "$6$…"); others ignored
//   Ulmex    AdditInfo                          0        nonzero = on
//   Socket   SocketIdleTimeoutSec               3600     seconds; read on every call
//   Socket   ListenAddress                      127.0.0.1  the command port's address
//                                                        ("::": every interface, both families)
//   Socket   AllowedClients                     127.0.0.1,::1  the peers served, comma-separated
//   Socket   MaxSessions                        16       concurrent command sessions
//   Socket   MaxPayloadMB                       256      the largest request accepted
//   (the Socket keys are read on every call: the command port reads them at its start)
//
// Every other value is read once, on its first use, and then kept for the life of the
// object; a change in the file is seen after the next start. Signs are kept.
//
// The process reads through the settings of the file the server's start names
// (use_server_settings_file); the free readers below are that object's.
//
// Threads: any thread; the first reads are made once (std::call_once).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class ServerSettings {
  public:
    static constexpr std::size_t kMaxGlobPrefixChars = 255;
    static constexpr int32_t kMinUpdateRateMs = 50;

    explicit ServerSettings(std::wstring path);
    ServerSettings(const ServerSettings&) = delete;
    ServerSettings& operator=(const ServerSettings&) = delete;

    int32_t GetMinimalTimeDiffMSec();
    bool IsLogBadBinary();
    bool IsLogComm();
    bool IsRestartOnConfig();
    bool IsRestartEnabled();
    int32_t GetRestartMin();
    int32_t GetUpdateRateMS();
    int32_t GetUaPort();
    bool IsUaOldBehaviour();
    bool IsUaTransferSubscriptionsAllowed();
    bool IsUaFloat();
    int32_t GetUaScalarRank();
    bool IsLogUaSpeed();
    int32_t GetUaCustomId();
    // UTF-8.
    std::string GetUaGlobPrefix();
    // UTF-8; read on every call.
    std::string GetUaListenAddress();
    // The valid login entries as (name, hash); read on every call. The keys of entries
    // without a supported hash go to rejected (the entries themselves are never logged).
    std::vector<std::pair<std::string, std::string>> GetUaLogins(
        std::vector<std::string>* rejected = nullptr);
    bool IsUlmexAdditInfo();
    int32_t GetSocketIdleTimeoutSec();
    std::string GetSocketListenAddress();
    std::vector<std::string> GetSocketAllowedClients();
    int32_t GetSocketMaxSessions();
    int32_t GetSocketMaxPayloadMB();

    const std::wstring& Path() const { return path_; }

  private:
    struct Kept {
        std::once_flag once;
        int32_t value = 0;
    };
    int32_t ReadInt(const wchar_t* section, const wchar_t* key, int32_t defaultValue) const;
    int32_t ReadOnce(Kept& kept, const wchar_t* section, const wchar_t* key, int32_t defaultValue);

    const std::wstring path_;
    Kept minimalTimeDiff_, logBadBinary_, logComm_, restartMin_, updateRate_, uaPort_,
        oldBehaviour_, transferSubscriptions_, uaFloat_, scalarRank_, logUaSpeed_, customId_,
        ulmexAdditInfo_;
};

// Makes the file the one the process reads its settings from (a new object: every value is
// read again on its first use).
void use_server_settings_file(const std::wstring& path);
// The process's settings (of an empty path, so every default, until a file is named).
std::shared_ptr<ServerSettings> server_settings();

int32_t GetMinimalTimeDiffMSec();
bool IsLogBadBinary();
bool IsLogComm();
bool IsRestartOnConfig();
bool IsRestartEnabled();
int32_t GetRestartMin();
int32_t GetUpdateRateMS();
int32_t GetUaPort();
bool IsUaOldBehaviour();
bool IsUaTransferSubscriptionsAllowed();
bool IsUaFloat();
int32_t GetUaScalarRank();
bool IsLogUaSpeed();
bool IsUlmexAdditInfo();
