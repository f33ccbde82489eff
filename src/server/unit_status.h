#pragma once
// The unit status: the measurement engine's hardware state, read from its shared-memory
// segments and published as OPC UA status variables of the data client.
//
// Segments read (payloads little-endian, written by the engine): "R5100_GLOBAL" (int32
// global value, int32 card count), "R5100_CARD<n>" (33 bytes, one per card), the
// multiplexer's and the I/O board's blocks (online/unit_state.h; the board is read from
// "R5100_ONLINE_BOARD" only). A segment that is missing, not written yet or shorter than
// its payload is unreadable: its variables are written 0 with BadNoCommunication. The
// engine's counts are not trusted: a card count outside 0 to kMaxCards makes the global
// segment unreadable, board counts above their rooms (128 relays, 128 loops, 8 binary
// records) make the board unreadable (logged once until a good read).
//
// Groups and variables ("group_item"): "R5xxx" card_cnt; "R5xxx_CARD_<letter>" err_code,
// icp_1..4, overload_ac_1..4, overload_dc_1..4, flags, flags_waiting_trig, non_rt; "mpx"
// com_state, com_unexpected_answer_code, actual_multiplex; "ioboard" cntRelays, cntLoops,
// cntBinaries and per element Relay_<i>_..., Loop_<i>_..., Bin_<i>_.... Card values carry
// the card's own time stamp, the others the time of the refresh.
//
// Threads: the watchdog refreshes under the data client's status lock; the snapshot reads
// under the same lock; each object's own lock is taken after it, the UA lock (inside the
// data client's status services) last.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "online/unit_state.h"
#include "platform/ua_address_space.h"
#include "server/r51_data_server.h"

class SharedMemorySegment;

// A named group of status variables of the data client; its destruction removes them.
class CStatusItems {
  public:
    CStatusItems(CR51DataServer& server, std::string group);
    virtual ~CStatusItems();
    CStatusItems(const CStatusItems&) = delete;
    CStatusItems& operator=(const CStatusItems&) = delete;

    const std::string& Group() const { return group_; }
    // The node of a short name (the data client's UA lock is held by the caller).
    std::optional<platform::ua::NodeId> Find(const std::string& item) const;
    void Register(const std::string& item, const platform::ua::NodeId& node);
    void Forget(const std::string& item);

  protected:
    void Add(const std::string& item, StatusType type);
    void Remove(const std::string& item);
    void WriteBool(const std::string& item, bool value, uint32_t status, uint64_t time);
    void WriteInt(const std::string& item, int32_t value, uint32_t status, uint64_t time);
    void WriteUInt(const std::string& item, uint32_t value, uint32_t status, uint64_t time);
    void WriteDouble(const std::string& item, double value, uint32_t status, uint64_t time);

    CR51DataServer& server_;

  private:
    const std::string group_;
    std::map<std::string, platform::ua::NodeId> nodes_;
};

// One measuring card: "R5xxx_CARD_<letter>" from "R5100_CARD<index>".
class moduleitem final : public CStatusItems {
  public:
    static constexpr int32_t kBlockSize = 33;
    moduleitem(CR51DataServer& server, int32_t index);
    ~moduleitem() override;
    void Update();
    const std::array<uint8_t, kBlockSize>& Block() const { return block_; }

  private:
    std::unique_ptr<SharedMemorySegment> segment_;
    std::array<uint8_t, kBlockSize> block_{};
    bool readable_ = false;
};

// The multiplexer: "mpx".
class mpxitem final : public CStatusItems {
  public:
    explicit mpxitem(CR51DataServer& server);
    ~mpxitem() override;
    void Update();
    bool Readable() const { return readable_; }
    const std::array<uint8_t, r6600::kMultiplexerBlockSize>& Block() const { return block_; }

  private:
    std::unique_ptr<SharedMemorySegment> segment_;
    std::array<uint8_t, r6600::kMultiplexerBlockSize> block_{};
    bool readable_ = false;
};

// The online I/O board: "ioboard".
class onlineboarditem final : public CStatusItems {
  public:
    explicit onlineboarditem(CR51DataServer& server);
    ~onlineboarditem() override;
    void Update();
    bool Readable() const { return readable_; }
    const std::vector<uint8_t>& Block() const { return block_; }

  private:
    // Every element's variables, loops, relays, then binary records.
    void WriteElements(const r6600::OnlineBoardState& values, uint32_t status, uint64_t time);
    void SetCount(const char* prefix, uint32_t oldCount, uint32_t newCount,
                  const std::vector<std::pair<const char*, StatusType>>& fields);
    std::unique_ptr<SharedMemorySegment> segment_;
    std::vector<uint8_t> block_;  // the last good read (zeros at first)
    r6600::OnlineBoardState state_;
    bool readable_ = false;
    bool countsLogged_ = false;
};

class CR5100_Status final : public CStatusItems {
  public:
    static constexpr int32_t kMaxCards = 26;

    explicit CR5100_Status(CR51DataServer& server);
    ~CR5100_Status() override;
    void Update();
    // The snapshot of CR51DataServer::GetUnitStatusBlock.
    std::vector<uint8_t> Snapshot();

  private:
    std::recursive_mutex lock_;
    std::unique_ptr<SharedMemorySegment> global_;
    int32_t globalValue_ = 0;
    int32_t lastCardCount_ = -1;
    bool readable_ = false;
    std::vector<std::unique_ptr<moduleitem>> cards_;
    std::unique_ptr<mpxitem> mpx_;
    std::unique_ptr<onlineboarditem> board_;
};
