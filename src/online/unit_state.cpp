/*
 * Packs the multiplexer and online board states into fixed-layout little-endian blocks, unpacks
 * them, and publishes finished blocks through named shared memory. A state is encoded first and
 * the resulting bytes are handed to the publisher, which knows only their size and not their
 * layout. Word 0 of a block holds a marker; in a board block the three record counts follow, and
 * each record list starts at its own fixed offset whatever the other counts are. Encoder and
 * decoder repeat the same offsets and strides, so they must change together.
 */
#include "online/unit_state.h"

#include <cstring>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/byte_order.h"
#include "system/program_log.h"
#include "system/shared_memory_segment.h"

namespace r6600 {

namespace {

// Copies the bit pattern, so no precision is lost and out needs no alignment for a double. 4.0 is
// 0x4010000000000000 and ends in the bytes 10 40.
void put_f64(uint8_t* out, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    put_le64(out, bits);
}

double get_f64(const uint8_t* in) {
    const uint64_t bits = get_le64(in);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

constexpr uint32_t kBlockMarker = 2;

}  // namespace

// 0 and 1 both give the name without a number; 2 gives R5100_ONLINE_BOARD_2.
std::string online_board_segment_name(uint32_t boardNumber) {
    if (boardNumber <= 1)
        return "R5100_ONLINE_BOARD";
    return fmt::sprintf("R5100_ONLINE_BOARD_%u", boardNumber);
}

// Board 2's bits move up four places, 0x5 becoming 0x50, which keeps its low four inputs apart
// from those of board 1. Other board numbers pass through unshifted.
uint32_t published_input_bits(uint32_t boardNumber, uint32_t bits) {
    return boardNumber == 2 ? bits << 4 : bits;
}

std::array<uint8_t, kMultiplexerBlockSize> MultiplexerState::Encode() const {
    std::array<uint8_t, kMultiplexerBlockSize> block{};
    put_le32(&block[0], kBlockMarker);
    put_le32(&block[4], comState);
    // A negative code keeps its bit pattern: -1 is stored as 0xFFFFFFFF and the cast in Decode
    // gives -1 again.
    put_le32(&block[8], static_cast<uint32_t>(unexpectedCode));
    put_le32(&block[12], static_cast<uint32_t>(position));
    return block;
}

// The pointer carries no length; the caller must supply at least 16 readable bytes.
MultiplexerState MultiplexerState::Decode(const uint8_t* block) {
    MultiplexerState state;
    state.comState = get_le32(block + 4);
    state.unexpectedCode = static_cast<int32_t>(get_le32(block + 8));
    state.position = static_cast<int32_t>(get_le32(block + 12));
    return state;
}

bool OnlineBoardState::Encode(std::array<uint8_t, kOnlineBoardBlockSize>& block) const {
    // Checked before the block is touched, so a refused state leaves the caller's block as it was.
    // Within these limits each list stays in its own area.
    if (relays.size() > kMaxBoardRelays || loops.size() > kMaxBoardLoops ||
        binaries.size() > kMaxBinaryRecords)
        return false;
    // The caller may reuse a block; without the clearing, records of an earlier, longer list would
    // stay behind the new ones.
    block.fill(0);
    put_le32(&block[0], kBlockMarker);
    put_le32(&block[4], static_cast<uint32_t>(relays.size()));
    put_le32(&block[8], static_cast<uint32_t>(loops.size()));
    put_le32(&block[12], static_cast<uint32_t>(binaries.size()));
    for (std::size_t i = 0; i < relays.size(); ++i) {
        // A relay record is three words, so relay 3 starts 36 bytes into its area. Loop records
        // take 16 bytes because the current is an 8-byte double.
        uint8_t* at = &block[kRelayRecordsOffset + 12 * i];
        put_le32(at, relays[i].comState);
        put_le32(at + 4, static_cast<uint32_t>(relays[i].unexpectedCode));
        put_le32(at + 8, relays[i].state);
    }
    for (std::size_t i = 0; i < loops.size(); ++i) {
        uint8_t* at = &block[kLoopRecordsOffset + 16 * i];
        put_le32(at, loops[i].comState);
        put_le32(at + 4, static_cast<uint32_t>(loops[i].unexpectedCode));
        put_f64(at + 8, loops[i].currentMa);
    }
    for (std::size_t i = 0; i < binaries.size(); ++i) {
        uint8_t* at = &block[kBinaryRecordsOffset + 16 * i];
        put_le32(at, binaries[i].comState);
        put_le32(at + 4, static_cast<uint32_t>(binaries[i].unexpectedCode));
        put_le32(at + 8, binaries[i].bits);
        put_le32(at + 12, binaries[i].resetRequest);
    }
    return true;
}

// Needs only the first 16 bytes of the block. The counts are stored in the arguments even when the
// result is false, so check the result before using them.
bool OnlineBoardState::DecodeCounts(const uint8_t* block, uint32_t& relayCount, uint32_t& loopCount,
                                    uint32_t& binaryCount) {
    relayCount = get_le32(block + 4);
    loopCount = get_le32(block + 8);
    binaryCount = get_le32(block + 12);
    return relayCount <= kMaxBoardRelays && loopCount <= kMaxBoardLoops &&
           binaryCount <= kMaxBinaryRecords;
}

bool OnlineBoardState::Decode(const uint8_t* block, OnlineBoardState& state) {
    uint32_t relayCount = 0, loopCount = 0, binaryCount = 0;
    if (!DecodeCounts(block, relayCount, loopCount, binaryCount))
        return false;
    // Filled apart and moved over at the end, so state keeps its old content when the counts are
    // refused. The check above also bounds these allocations and the offsets read below.
    OnlineBoardState read;
    read.relays.resize(relayCount);
    read.loops.resize(loopCount);
    read.binaries.resize(binaryCount);
    for (uint32_t i = 0; i < relayCount; ++i) {
        const uint8_t* at = block + kRelayRecordsOffset + 12 * i;
        // The braces assign by position: the order must match the record's members as well as the
        // words in the block.
        read.relays[i] = {get_le32(at), static_cast<int32_t>(get_le32(at + 4)), get_le32(at + 8)};
    }
    for (uint32_t i = 0; i < loopCount; ++i) {
        const uint8_t* at = block + kLoopRecordsOffset + 16 * i;
        read.loops[i] = {get_le32(at), static_cast<int32_t>(get_le32(at + 4)), get_f64(at + 8)};
    }
    for (uint32_t i = 0; i < binaryCount; ++i) {
        const uint8_t* at = block + kBinaryRecordsOffset + 16 * i;
        read.binaries[i] = {get_le32(at), static_cast<int32_t>(get_le32(at + 4)), get_le32(at + 8),
                            get_le32(at + 12)};
    }
    state = std::move(read);
    return true;
}

UnitStatePublisher::UnitStatePublisher(const std::string& segmentName, int32_t blockSize,
                                       const std::wstring& logName)
    : segment_(std::make_unique<SharedMemorySegment>(segmentName)), blockSize_(blockSize) {
    // A failure is logged and kept in created_, not thrown, so the object exists either way.
    created_ = segment_->Create(blockSize);
    if (!created_)
        ProgramLog().Log(0, L"%s error: %s", logName, std::wstring(L"shared mem not created"));
}

// Runs before the segment object itself is destroyed, since members are released only after this
// body.
UnitStatePublisher::~UnitStatePublisher() {
    segment_->Unmap();
    segment_->MarkClosed();
}

// The length is the one given at construction, so block must hold at least that many bytes.
bool UnitStatePublisher::Write(const uint8_t* block) {
    return segment_->WriteMakingWritable(block, blockSize_);
}

}  // namespace r6600
