#pragma once
// The online server's data client of the measurement engine and owner of what it publishes
// over OPC UA: the engine exchange on the queue port (51801) and the actual port (51803), the
// two saving-mode timers, the unit status with its variables, and the status-variable
// services through which those variables reach the address space.
//
// Engine exchange: every request is the 32-byte OnlineRecord (online/online_record.h); an
// answer that announces a data block is followed by it, checked with its CRC-32. A port's
// socket is connected on the first request to it, with a ping first; any send or receive
// failure or time-out closes both sockets, and the next request connects anew. Result codes
// (0 done): 1 "localhost" and the port cannot be resolved, 2 no address, 3 refused,
// 4 sending failed, 5 receiving failed or the engine closed, 6 wrong sign, 7 wrong XOR byte,
// 8 refused by the engine (status not 0; a block it still sends is read and dropped), 9 a block too
// large to take (above kMaxBlockBytes, or no memory; both sockets closed so the stream is in step
// again), 10 a block that fails its CRC (dropped), 11 the time-out ran out during a transfer. A
// receive that waited the socket's whole time-out is 11; an earlier failure 5.
//
// A hung engine holds up one exchange at a time, not a queue of them: a caller that waited
// for the engine lock while another exchange ran out its time-out fails at once with 11,
// without asking (the engine did not answer; asking again would only keep the callers
// behind it waiting another time-out each). The next caller asks anew. After StopUa the
// client asks the engine nothing more: every request fails at once with 3, so that a
// command still holding a stopped client neither waits nor talks to an engine started
// after it.
//
// Saving-mode timers: SaveAllReadings and SetSaveButton switch a mode on and, with seconds
// above 0, switch it off again after that long on the program's clock; a new call of the
// same kind, a one-reading save of the same kind or the destruction cancel a running timer
// without switching off.
//
// Status variables: ns=1 string id = the full name (StatusNodeName), below the Objects
// folder by Organizes, BaseDataVariableType, read access, value rank [ua] scalarRank. The
// address space is the one handed in; StopUa lets go of it, after which every status call
// answers Bad and changes nothing.
//
// OPC UA: with DataServerSetup::ua.serve the constructor makes our OPC UA server (port,
// listen address, interval limits, logins, the transfer rule and the build information from
// the setup) and starts the server thread, which starts the update thread, starts the
// server and iterates it every 100 ms (UpdateRateMS - 1, at least 50, below a rate of 100);
// the update thread refreshes the measurements every UpdateRateMS. StopUa ends both. A
// client built with an address space handed in (tests) runs no OPC UA threads.
//
// Measurements: the map of all measurements owns them; the UA map borrows those that
// publish variables. Both are filled only while the object is built and emptied only by the
// destructor, after the update thread has ended (which is why the update thread copies the
// UA map without the map lock); a command that still holds a stopped client may thus still
// read the measurements it found. BuildMeasurements reads the unit script, "limits.json",
// "opcnames.json" and "script.ulmex" from the data directory of the setup, makes the
// measurement objects (server/server_meas.h) with their variables and the machine tree
// (server/ulmex_tree.h), and refreshes every measurement once. A measurement refreshed less
// than 500 ms ago is not asked again; a pass stops at the first failure, and only a whole
// pass refreshes the tree.
//
// Threads: the watchdog builds, refreshes and destroys it; command sessions, the OPC UA
// threads and the timer threads call the exchange. Locks, in the order they may be taken:
// the status lock, a status object's own lock, the UA lock (recursive), the map lock, the
// engine lock. The engine lock may be taken under the UA lock, never the reverse; no code
// takes the UA lock while it holds only the map lock. The engine lock covers one whole
// exchange; a timer is never cancelled while it is held.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "online/online_record.h"
#include "platform/tcp_stream.h"
#include "platform/ua_address_space.h"
#include "server/r51_meas.h"

namespace opcua {
class Server;
}
namespace r6600 {
class UlmexValueBlock;
}

class CStatusItems;
class CR5100_Status;
class C51ServerMeasContainer;
class CR51ServerMeas;
class CR51ObjectsUAMeas;
class UlmexItem;
class CUlmexDefectProvider;
class UlmexDefect;
class UlmexProject;
class UlmexProjectSpeedInput_this_Server;

// The OPC UA server of a data client.
struct UaSetup {
    bool serve = false;  // make the server and run the OPC UA threads
    std::string listenAddress = "127.0.0.1";
    int32_t port = 51802;  // 0: a free port (UaPort tells which)
    int32_t updateRateMs = 500;
    bool oldBehaviour = false;
    bool transferAllowed = true;
    std::vector<std::pair<std::string, std::string>> logins;  // name, crypt(3) hash

    // "Serfin.ini" [ua]: port, ListenAddress, UpdateRateMS, oldbehaviour,
    // uaserverallowtransfersubscriptions and login1 … login16 (rejected keys are logged).
    static UaSetup FromSettings();
};

// What a data client is built with.
struct DataServerSetup {
    int32_t queuePort = 51801;
    int32_t actualPort = 51803;
    int32_t receiveTimeoutMs = 10000;
    int32_t sendTimeoutMs = 10000;
    // Where the variables go, when no OPC UA server is made (ua.serve false); none: every
    // status call answers Bad.
    std::shared_ptr<platform::ua::AddressSpace> addressSpace;
    UaSetup ua;
    // [ua] glob_prefix and [ua] scalarRank.
    std::string globPrefix;
    int32_t scalarRank = -2;
    // [ua] float (measurement variables as Float), [ua] custom_id, [Ulmex] AdditInfo.
    bool uaFloat = false;
    int32_t customId = 1;
    bool ulmexAdditInfo = false;
    // Where the unit script, "limits.json", "opcnames.json" and "script.ulmex" lie, and the
    // log directory (dumps of undecodable answers); UTF-8, ending in "/" (empty: none).
    std::string dataDir;
    std::string logDir;

    // The production set-up: the fixed ports and time-outs, the settings' prefix and rank,
    // and an OPC UA server as the settings say.
    static DataServerSetup FromSettings();
};

// The types of status variables (the number is what the OPC log shows).
enum class StatusType : int32_t { Boolean = 0, Int32 = 5, UInt32 = 6, Double = 10 };

class CR51DataServer {
  public:
    static constexpr uint32_t kLargestBlockAsked = 50000000;
    // The largest block taken: one queue item may exceed what the request announces.
    static constexpr uint64_t kMaxBlockBytes = 256ull * 1024 * 1024;
    static constexpr int64_t kStatusRefreshMs = 1000;

    enum Port { QueuePort, ActualPort };

    explicit CR51DataServer(DataServerSetup setup);
    // Cancels both timers (without switching off), deletes the unit status, StopUa.
    virtual ~CR51DataServer();
    CR51DataServer(const CR51DataServer&) = delete;
    CR51DataServer& operator=(const CR51DataServer&) = delete;

    // --- Transport (the engine lock is held by the caller) ---
    int32_t Connect(Port port);
    int32_t CloseSockets();
    int32_t Tobr_SendData(Port port, const void* data, std::size_t count);
    int32_t Tobr_RecvData(Port port, void* data, std::size_t count);
    int32_t Tobr_SendCommand(Port port, const r6600::OnlineRecord& request,
                             r6600::OnlineRecord& answer);

    // --- Commands (each takes the engine lock; err is set, 0 first) ---
    bool GetQueueData(std::vector<uint8_t>& block, int32_t& err);
    bool AckQueueData(uint32_t value, bool& more, int32_t& err);
    bool SetSaveButton(bool on, int32_t seconds, int32_t& err);
    bool GetEngineLog(std::vector<uint8_t>& block, int32_t& err);
    bool GetQueueDataSize(int32_t& value1, int32_t& value2, int32_t& err);
    bool GetActualData(uint32_t id, std::vector<uint8_t>& block, int32_t& err,
                       r6600::OnlineRecord* answer = nullptr);
    bool GetSaveButtonState(int32_t& state, int32_t& err);
    bool SaveAllReadings(bool on, int32_t seconds, int32_t& err);
    bool GetAllReadingsState(int32_t& state, int32_t& err);
    bool SaveOneReading(int32_t& err);
    bool SaveOneReadingManual(int32_t& err);
    // The speed input's value; the result code.
    int32_t SendSpeed(uint32_t id, float speedHz);
    bool GetUlmexData(std::vector<uint8_t>& block, int32_t& err,
                      r6600::OnlineRecord* answer = nullptr);

    // --- OPC UA frame ---
    // "Stopping UA", the run flag cleared (no engine request is made after it), the server
    // thread joined (it shuts the server down, joins the update thread and deletes the
    // server), the address space let go, "UA stopped" (OPC log). Twice is harmless. The
    // measurements stay until the destructor.
    void StopUa();
    // The port the OPC UA server listens on (0 when it does not).
    uint16_t UaPort();
    // The publishing and sampling minimum and the iterate interval in milliseconds.
    int32_t MinIntervalMs() const;
    int32_t IterateMs() const;

    // --- Measurements ---
    // Inserts every (name, measurement) of the map of all measurements (borrowed). True.
    bool GetMeasurementMap(MeasurementMap& out);
    // The measurement of exactly that name, or none.
    IR51Meas* FindMeasurement(const std::wstring& name);
    // Refreshes every measurement of the copy in key order; false at the first failure or
    // missing measurement, which ends the pass.
    bool RefreshMeasurements(const MeasurementMap& copy);
    // One measurement: nothing while it is fresh; else its actual data from the engine
    // (asked before the UA lock is taken), decoded and written under the UA lock. An empty
    // answer or one of another measurement's name marks it no-data. False (err: the
    // engine's code) when the request fails or the answer cannot be decoded.
    bool RefreshMeasurement(CR51ServerMeas& meas, int32_t& err);
    // "Free Map...", then under the map lock every measurement destroyed once and both
    // maps emptied.
    void FreeMeasurements();
    // False once StopUa began: the client is being let go.
    bool IsRunning() const { return run_.load(); }
    // Refreshes the unit status when kStatusRefreshMs have passed since the last refresh
    // of the process (or there was none).
    void UpdateUnitStatus();
    // The unit status snapshot: valid (4 zero bytes when the global segment was not read at
    // the last refresh), the global value, the card count and the cards' 33 bytes each,
    // then 1 and the multiplexer's 16 bytes or 0, then 1 and the board's 3728 bytes or 0;
    // int32 little-endian.
    std::vector<uint8_t> GetUnitStatusBlock();

    // --- Status-variable services ---
    // "group_item", with "prefix-" in front when a prefix is set.
    std::string StatusNodeName(const std::string& group, const std::string& item) const;
    // Creates the variable (value 0 of its type), registers it with the group and writes it
    // once with GoodNoData; false (logged) when the node is refused.
    bool AddStatusNode(CStatusItems& group, const std::string& item, StatusType type);
    bool WriteStatusBool(const std::string& group, const std::string& item, bool value,
                         uint32_t status, uint64_t localTime);
    bool WriteStatusDouble(const std::string& group, const std::string& item, double value,
                           uint32_t status, uint64_t localTime);
    bool WriteStatusInt(const std::string& group, const std::string& item, int32_t value,
                        uint32_t status, uint64_t localTime);
    bool WriteStatusUInt(const std::string& group, const std::string& item, uint32_t value,
                         uint32_t status, uint64_t localTime);
    // Deletes the variable's node with its references and forgets it.
    void RemoveStatusNode(const std::string& group, const std::string& item);

    bool OldBehaviour() const { return setup_.ua.oldBehaviour; }
    bool UlmexAdditInfo() const { return setup_.ulmexAdditInfo; }

    // --- Measurement variables ---
    // "name-suffix", or "opcname" + suffix with custom; "prefix-" in front with a global
    // prefix; at most 1023 bytes.
    std::string MeasNodeName(const CR51ObjectsUAMeas& meas, const std::string& suffix,
                             bool custom) const;
    // Adds the variable below Objects (Double, or Float with [ua] float), registers it with
    // the measurement and writes 0 with GoodNoData (BadWaitingForInitialData with the old
    // behaviour); a refused node is logged and left out.
    void AddMeasNode(CR51ObjectsUAMeas& meas, const std::string& suffix, bool custom);
    // Writes the value with its status, the local time as UTC source time and now as server
    // time; nothing for a name the measurement has not registered.
    void WriteMeasValue(CR51ObjectsUAMeas& meas, const std::string& suffix, bool custom,
                        double value, uint32_t status, uint64_t localTime);

    // --- Machine tree ---
    // A folder below the parent's folder with the id "<parent's path>\name", or without a
    // parent the folder "Ulmex" below Root. True when it was added.
    bool AddFolderNode(UlmexItem* parent, const std::string& name, const std::string& description,
                       platform::ua::NodeId& out);
    // The element's (or defect's) variable "<node name>-name", Float or UInt32, registered in
    // the element's registry and written once with 0 and GoodNoData.
    void AddItemFloatVariable(CUlmexDefectProvider& item, const std::string& name);
    void AddItemUInt32Variable(CUlmexDefectProvider& item, const std::string& name);
    void AddDefectFloatVariable(UlmexDefect& defect, const std::string& name);
    void AddDefectUInt32Variable(UlmexDefect& defect, const std::string& name);
    // Writes a tree variable found in the registry by its key; nothing when it is not there.
    void WriteTreeValue(const C51ServerMeasContainer& registry, const std::string& key,
                        const platform::ua::Variant& value, uint32_t status, uint64_t localTime);
    // The speed input's writable Float variable below "Ulmex" (node context: the input).
    void AddSpeedInputNode(UlmexProject& project, UlmexProjectSpeedInput_this_Server& input,
                           const std::string& opcNode);
    // The after-write hook of the speed inputs: sends value × k + q to the engine; a refusal
    // answers BadCommunicationError, so the client's write fails and the old value stays.
    platform::ua::StatusCode UaSpeedInputWritten(void* context,
                                                 const platform::ua::DataValue& value);
    // The registry of value blocks by element id (compared as unsigned); a later element of
    // the same id replaces the entry. Unregister drops the entry only while it is that block.
    void RegisterValueBlock(uint32_t id, r6600::UlmexValueBlock* block);
    void UnregisterValueBlock(uint32_t id, const r6600::UlmexValueBlock* block);
    // The engine's value blocks into the tree and every tree variable written; the caller
    // holds the UA lock. True also when there is nothing to refresh (an empty answer).
    bool RefreshUlmexValues(int32_t& err);
    // The machine tree (none when there is no tree); valid while the object lives.
    const UlmexProject* GetUlmexProject() const { return ulmexProject_.get(); }

  private:
    struct SaveTimer;
    void StartUa();
    void UaServerThread();
    void UaUpdateLoop();
    void BuildMeasurements();
    // Inserts the measurement under its name; an equal name's earlier object leaves both maps
    // and is deleted.
    void InsertMeasurement(CR51ServerMeas* meas);
    void BuildUlmexTree();
    void AddTreeVariable(C51ServerMeasContainer& registry, const platform::ua::NodeId& folder,
                         const std::string& owner, const std::string& name, bool isFloat,
                         const char* logFormat, const char* errorFormat);
    platform::TcpStream& Socket(Port port) { return port == QueuePort ? queue_ : actual_; }
    int32_t PortNumber(Port port) const {
        return port == QueuePort ? setup_.queuePort : setup_.actualPort;
    }
    // Takes the engine lock for one exchange; 0 when the exchange may go ahead, 3 after
    // StopUa, 11 when another exchange ran out its time-out while this caller waited.
    int32_t TakeEngine(std::unique_lock<std::mutex>& guard);
    // Closes both sockets after a transfer ran out its time-out and counts it; 11.
    int32_t TimedOut();
    // One request and its answer under the engine lock.
    int32_t Exchange(Port port, uint8_t command, uint32_t argument, r6600::OnlineRecord& answer,
                     float speed = 0.0f);
    // A request whose answer announces a data block (the engine lock is taken here).
    bool GetBlock(Port port, uint8_t command, uint32_t argument, std::vector<uint8_t>& block,
                  int32_t& err, r6600::OnlineRecord* answerOut, bool ulmexLines);
    // Reads and drops a block the engine sent after refusing the request (the engine lock
    // is held); one too large to take closes both sockets instead.
    void DropBlock(Port port, uint64_t size);
    // A state query: answer value 1 of 0 gives 2, of 1 gives 1, any other 0.
    bool GetState(uint8_t command, int32_t& state, int32_t& err);
    bool SwitchSaving(SaveTimer& timer, uint8_t command, bool on, int32_t seconds, int32_t& err);
    bool SaveOne(SaveTimer& timer, uint8_t command, const char* text, int32_t& err);
    // Sets the timer's event, joins its thread and resets the event (never on the timer's
    // own thread); the Locked form with the timer's thread lock held.
    void CancelTimer(SaveTimer& timer);
    void CancelTimerLocked(SaveTimer& timer);
    void TimerBody(SaveTimer& timer, uint8_t command, int64_t deadlineMs);
    bool WriteStatus(const std::string& group, const std::string& item,
                     const platform::ua::Variant& value, uint32_t status, uint64_t localTime);

    const DataServerSetup setup_;
    std::atomic<bool> run_{true};

    std::mutex engineLock_;
    std::atomic<uint64_t> timeouts_{0};  // exchanges that ran out their time-out
    platform::TcpStream queue_;
    platform::TcpStream actual_;

    std::unique_ptr<SaveTimer> allReadingsTimer_;
    std::unique_ptr<SaveTimer> saveButtonTimer_;

    std::recursive_mutex uaLock_;
    std::shared_ptr<platform::ua::AddressSpace> space_;  // none after StopUa
    std::shared_ptr<opcua::Server> uaServer_;            // the same object as space_, or none
    std::mutex serverThreadLock_;                        // the server thread's start and join
    std::thread serverThread_;
    std::thread updateThread_;  // started and joined by the server thread

    std::recursive_mutex mapLock_;
    MeasurementMap allMeasurements_;                  // owned
    MeasurementMap uaMeasurements_;                   // borrowed from allMeasurements_
    std::map<std::string, CStatusItems*> statusMap_;  // full name to its group (not owned)

    std::recursive_mutex statusLock_;
    std::unique_ptr<CR5100_Status> status_;

    // The machine tree and the blocks its elements publish (both under the UA lock).
    std::unique_ptr<UlmexProject> ulmexProject_;
    std::map<uint32_t, r6600::UlmexValueBlock*> ulmexBlocks_;  // not owned
};

// The current data client, one per process, and the lock that guards the pointer: whoever
// sets or clears it holds the lock. A user takes its own reference (Current) and lets go of
// the lock before it asks anything, so that nobody waits for the slot while a command waits
// for the engine; a client taken out of the slot lives until its last user lets go of it.
struct DataServerSlot {
    std::mutex lock;
    std::shared_ptr<CR51DataServer> server;

    // The current client (none while no engine runs), under the lock.
    std::shared_ptr<CR51DataServer> Current();
};
DataServerSlot& data_server_slot();
