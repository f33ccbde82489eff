#pragma once
// The COM ports that the boards of the instrument and of the online unit talk over
// (temperature board, input multiplexer, online I/O boards), some of them sharing a port:
// - SerialCom: one port (platform/serial_port), owned by the pool. Every blocking call is
//   watched by a freezing detector; a call that hangs restarts the port's device
//   (Devcon) from the detector's thread, and a restart that hangs, fails, or is followed
//   by more than 5 s of failed openings restarts the machine (utils::system_shutdown).
// - SerialPortPool: the one process-wide pool that hands each port to one user at a time;
//   a port stays open between users. init_serial_port_registry makes it at program start,
//   free_serial_port_registry deletes it at exit.
// - SerialComUser: a board's side: reserve, the ";"-terminated command and answer
//   exchange ("ACK;" positive, "ERR:<hex>;" negative, at most 15 characters), give back.
//
// COM n is the node that the "SERIAL PORTS" section of the current settings file maps it
// to (platform/serial_port/serial_port.h). Waits run on the platform clock.
//
// Threads: board threads, the engine thread and the user-interface thread all use the
// pool; its lock guards the map and the entries' flags and holders, and the blocking
// calls run outside it. A SerialComUser belongs to its board's thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "instrument/port_settings.h"
#include "platform/serial_port/serial_port.h"

class FreezingDetector;

class SerialCom {
  public:
    explicit SerialCom(int32_t port);
    ~SerialCom();
    SerialCom(const SerialCom&) = delete;
    SerialCom& operator=(const SerialCom&) = delete;

    bool Open(const std::wstring& userName, const PortSettings& settings, bool verbose,
              bool logErrors);
    bool Close();
    // Restarts the port's device (reason may be empty). Never closes the descriptor.
    void Restart(const std::wstring& reason);
    bool IsOpen() const { return link.IsOpen(); }
    bool ReadByte(uint8_t& byte) { return link.ReadByte(byte); }
    bool WriteBytes(const void* bytes, uint32_t count) { return link.WriteBytes(bytes, count); }
    // The errno value of the last failed transfer, 0 for a time-out.
    int LastError() const { return link.Error(); }

    std::wstring GetName() const;
    void SetName(const std::wstring& userName);
    int32_t GetPort() const { return port; }
    int32_t GetState() const { return state; }

  private:
    serial_port::SerialPort link;
    mutable std::mutex nameLock;  // name is read by the detectors' threads
    std::wstring name;            // the current user's name, in every log line
    const int32_t port;
    int32_t state = 0;  // 0 never opened, 1 opened, 2 restarted since
    uint32_t restart_tick = 0;
    std::mutex restart_mutex;
    std::unique_ptr<FreezingDetector> callDetector;     // a hanging call restarts the port
    std::unique_ptr<FreezingDetector> restartDetector;  // a hanging restart reboots
};

class SerialPortPool {
  public:
    static constexpr int32_t kAccessWaitMs = 6000;
    static constexpr int32_t kRetryMs = 100;
    static constexpr int32_t kPauseAfterOpenMs = 1000;

    // The port of the settings for the user, opened when needed; none for a negative
    // number, a port that cannot be opened, or one another user holds beyond 6 s (that
    // port is then restarted).
    SerialCom* Acquire(const std::wstring& userName, const PortSettings& settings, bool verbose,
                       bool logErrors, bool pause);
    // Gives the port back (closing it first with close) and clears com; the close result
    // (true without closing, and when com is null).
    bool Release(SerialCom*& com, bool close);

  private:
    struct Entry {
        bool in_use = false;
        std::wstring holder;
        std::unique_ptr<SerialCom> com;
    };
    std::mutex lock;
    std::map<int32_t, Entry> entries;
};

void init_serial_port_registry();
void free_serial_port_registry();
// The pool, or null outside init and free.
SerialPortPool* serial_port_pool();

class SerialComUser {
  public:
    static constexpr std::size_t kAnswerBytes = 16;

    SerialComUser();
    // Gives back a port that is still held open, without closing it.
    ~SerialComUser();
    SerialComUser(const SerialComUser&) = delete;
    SerialComUser& operator=(const SerialComUser&) = delete;

    // name = "<board> (COM<n>)".
    void SetName(const std::wstring& boardName, const PortSettings& portSettings);
    bool Reserve(bool verbose, bool logErrors, bool pause);
    bool ReturnIf(bool force);
    // One exchange: the command, then the answer up to its ";".
    bool SendCommand(const char* command, uint32_t length, bool verbose);
    bool SendCommandAck(const char* command, uint32_t length, bool verboseUnexpected, bool verbose,
                        bool ignoreErr1);
    // With shortForm the answer only has to begin with "ACK".
    bool SendCommandAckPrefix(bool shortForm, const char* command, uint32_t length,
                              bool verboseUnexpected, bool verbose, bool ignoreErr1);
    std::wstring ResultText() const;
    // The unexpected-answer step of the exchanges, for a caller that checks an answer
    // itself: the code of an "ERR:<hex>;" answer (-1 for any other), nothing more for
    // code 1 when ignoreErr1 is set; otherwise "%s: UNEXPECTED ANSWER %s -> %s" when
    // verbose, result 3, and the port given back closed unless the code is 4.
    void UnexpectedAnswer(const std::wstring& commandText, bool verbose, bool ignoreErr1);

    const std::wstring& GetName() const { return name; }
    const PortSettings& GetSettings() const { return settings; }
    // The last answer (zero-terminated, at most 15 characters).
    const char* GetAnswer() const { return answer; }
    int32_t GetResult() const { return result; }
    int32_t GetErrorCode() const { return error_code; }
    bool HoldsPort() const { return com != nullptr; }

  private:
    SerialCom* com = nullptr;  // reserved from the pool, not owned
    std::wstring name;
    PortSettings settings;
    char answer[kAnswerBytes] = {};
    bool verbose = false;
    int32_t result = 0;  // 0 not used, 1 ok, 2 connection error, 3 unexpected answer
    int32_t error_code = -1;
};
