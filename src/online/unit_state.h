#pragma once
// The online unit's hardware state as the measurement engine publishes it in shared memory
// for the online server: the multiplexer block, the online I/O board block, their segment
// names, and the publisher that writes a block into its segment. The card block is
// BoardStatus's (acquisition/device/board_status.h).
//
// Blocks, little-endian, field by field:
//   multiplexer (16): int32 2 | uint32 communication state (0 not used, 1 ok, 2 connection
//       error, 3 unexpected answer) | int32 unexpected-answer code | int32 position
//   online I/O board (3728): int32 2 | uint32 relays R | uint32 loops L | uint32 binary
//       records B | relay i at 16 + 12 i: uint32 com state, int32 code, uint32 state |
//       loop i at 1552 + 16 i: uint32 com state, int32 code, float64 mA |
//       binary record i at 3600 + 16 i: uint32 com state, int32 code, uint32 input bits,
//       uint32 reset request | zeros to the end
//
// Plain values; any thread. A publisher is used by one thread at a time.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SharedMemorySegment;

namespace r6600 {

constexpr char kMultiplexerSegmentName[] = "R5100_MULTIPLEXER";
constexpr int32_t kMultiplexerBlockSize = 16;
constexpr int32_t kOnlineBoardBlockSize = 3728;
constexpr uint32_t kMaxBoardRelays = 128;
constexpr uint32_t kMaxBoardLoops = 128;
constexpr uint32_t kMaxBinaryRecords = 8;
constexpr int32_t kRelayRecordsOffset = 16;
constexpr int32_t kLoopRecordsOffset = 1552;
constexpr int32_t kBinaryRecordsOffset = 3600;

// "R5100_ONLINE_BOARD" for boards 0 and 1, "R5100_ONLINE_BOARD_<n>" above.
std::string online_board_segment_name(uint32_t boardNumber);
// The board's input bits as published: board 2's follow board 1's (shifted left by 4).
uint32_t published_input_bits(uint32_t boardNumber, uint32_t bits);

struct MultiplexerState {
    uint32_t comState = 1;
    int32_t unexpectedCode = 0;
    int32_t position = 0;

    std::array<uint8_t, kMultiplexerBlockSize> Encode() const;
    static MultiplexerState Decode(const uint8_t* block);
};

struct RelayState {
    uint32_t comState = 0;
    int32_t unexpectedCode = 0;
    uint32_t state = 0;  // 0 not switched, 1 last sent with 1, 2 with 0
};

struct LoopState {
    uint32_t comState = 0;
    int32_t unexpectedCode = 0;
    double currentMa = 0.0;
};

struct BinaryInputState {
    uint32_t comState = 0;
    int32_t unexpectedCode = 0;
    uint32_t bits = 0;
    uint32_t resetRequest = 0;
};

struct OnlineBoardState {
    std::vector<RelayState> relays;          // at most kMaxBoardRelays
    std::vector<LoopState> loops;            // at most kMaxBoardLoops
    std::vector<BinaryInputState> binaries;  // at most kMaxBinaryRecords (the engine: 0 or 1)

    // The block; false (nothing written) when a list is longer than its room.
    bool Encode(std::array<uint8_t, kOnlineBoardBlockSize>& block) const;
    // The three counts of a block; false when one exceeds its room (nothing else is read).
    static bool DecodeCounts(const uint8_t* block, uint32_t& relays, uint32_t& loops,
                             uint32_t& binaries);
    // Reads a whole block; false (state unchanged) when a count exceeds its room.
    static bool Decode(const uint8_t* block, OnlineBoardState& state);
};

// Writes a state block into its segment: created with the block's size at the start; every
// write makes the segment writable first (open for reading and writing, else for writing)
// and is skipped when that fails. A segment that cannot be created is logged with
// "%s error: %s" (the log name and "shared mem not created").
class UnitStatePublisher {
  public:
    UnitStatePublisher(const std::string& segmentName, int32_t blockSize,
                       const std::wstring& logName);
    // Unmaps and marks the segment closed.
    ~UnitStatePublisher();
    UnitStatePublisher(const UnitStatePublisher&) = delete;
    UnitStatePublisher& operator=(const UnitStatePublisher&) = delete;

    bool Created() const { return created_; }
    // The whole block; false when skipped.
    bool Write(const uint8_t* block);

  private:
    std::unique_ptr<SharedMemorySegment> segment_;
    int32_t blockSize_;
    bool created_ = false;
};

}  // namespace r6600
