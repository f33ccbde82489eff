#pragma once
// The engine's side of the data ports' protocol for one connection, without the socket: each
// 32-byte request (online/online_record.h) gives a 32-byte answer and possibly a data block.
//
// The answer is the request's 32 bytes with the sign "VORLA" written, the status byte set
// (0 done, 1 bad sign, 2 unknown command, 4 bad check byte) and the command's result words
// (19, 23, 27) set; its check byte (31) is computed last. Blocks (the CRC-32 of core/crc32.h
// in word 23):
//   CMD_SEND    the queue's delivered packet, kept in the port's send state and sent again
//               until CMD_ACK (word 19 length, 23 CRC, 27 the data-lost flag)
//   CMD_ACTUAL  the record item of the cell of the id (online/online_data.h; empty for an
//               unknown id), words 19 and 23, 27 the connection's answer sequence number
//   CMD_ULMEX_SERIALIZED, CMD_ULMEX_COPIED  the machine tree's value blocks, likewise
// CMD_ACK answers whether a packet was still being filled (word 19); CMD_SIZE the queue's
// bytes split into words 19 (low) and 23 (high); CMD_LOG zeros; CMD_BUTTON_GET and
// CMD_ALL_READINGS_GET the process-wide words (processors/online_words.h). A CMD_SPEED that
// is not a finite number is ignored (logged).
//
// Threads: one connection's client thread. The send state is the port's and outlives the
// connection; the cells and the listener are borrowed from the online interface.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "online/online_cell.h"
#include "online/online_queue_packet.h"
#include "online/online_server_cmds_listener.h"

namespace online {

// What a port keeps of the queue between its clients.
struct OnlineSendState {
    OnlineQueueBlock packet;  // taken by CMD_SEND, dropped by CMD_ACK
    bool drained = true;
    bool lost = false;
};

class OnlineRequestHandler {
  public:
    using Record = std::array<uint8_t, 32>;

    struct Reply {
        Record answer{};
        std::span<const uint8_t> block;  // valid until the next Handle
        // A block to send from a file instead (its descriptor, not owned, valid until the
        // next Handle, and its byte count from the start); -1 for none.
        int blockFile = -1;
        uint64_t blockFileSize = 0;
    };

    OnlineRequestHandler(std::string port, OnlineSendState& state, const OnlineCellMap& cells,
                         IOnlineServerCmdsListener* listener);

    Reply Handle(const Record& request);
    // Appends the record item of the cell of the id to the actual answer; an unknown id
    // leaves it as it was (logged).
    void AddToActualAnswer(uint32_t id);
    int32_t GetSequence() const { return sequence_; }

  private:
    void HandleCommand(const Record& request, Record& answer, std::span<const uint8_t>& block);
    void LogRequest(int32_t level, const Record& request, const std::wstring& text) const;
    void LogAnswer(int32_t level, const Record& answer, const std::wstring& text) const;

    std::wstring port_;
    OnlineSendState& state_;
    const OnlineCellMap& cells_;
    IOnlineServerCmdsListener* listener_;  // not owned; may be null
    std::vector<uint8_t> actual_;
    std::vector<uint8_t> ulmex_;
    int32_t sequence_ = 0;
};

}  // namespace online
