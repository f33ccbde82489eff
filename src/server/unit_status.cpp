/*
 * Copies shared-memory blocks into status variables of the data server and packs the same state
 * into one byte block for Snapshot. CR5100_Status::Update drives a refresh under lock_: it reads
 * the card count, rebuilds or updates the cards, then refreshes the mpx and ioboard items, each
 * from its own segment. A segment that cannot be read keeps its variables but gives them
 * substitute values with kBadNoCommunication; an unusable card count instead drops the cards. The
 * constructors add their fixed variables first, then create the segment object, then run Update,
 * because Update writes those variables by name.
 */
#include "server/unit_status.h"

#include <fmt/printf.h>

#include "core/byte_order.h"
#include "core/filetime.h"
#include "server/server_log.h"
#include "system/shared_memory_segment.h"

namespace {

using platform::ua::kBadNoCommunication;
using platform::ua::kGood;

// Lowest byte first whatever the host's byte order: 0x01020304 is appended as 04 03 02 01.
void append_le32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t now_local() {
    return r6600::local_time_now();
}

// The fields of one element of the I/O board, in their order.
const std::vector<std::pair<const char*, StatusType>> kLoopFields = {
    {"com_state", StatusType::UInt32},
    {"com_unexpected_answer_code", StatusType::Int32},
    {"value_mA", StatusType::Double}};
const std::vector<std::pair<const char*, StatusType>> kRelayFields = {
    {"com_state", StatusType::UInt32},
    {"com_unexpected_answer_code", StatusType::Int32},
    {"state", StatusType::UInt32}};
// SetCount creates the variables from these tables, while WriteElements spells the same field
// names again and picks the write call by type. A field that is renamed, added or retyped must
// change in both places.
const std::vector<std::pair<const char*, StatusType>> kBinaryFields = {
    {"com_state", StatusType::UInt32},
    {"com_unexpected_answer_code", StatusType::Int32},
    {"value", StatusType::UInt32},
    {"rst", StatusType::UInt32}};

// The number counts from 1: "Loop", 2 and "value_mA" give "Loop_2_value_mA".
std::string element_name(const char* prefix, uint32_t number, const char* field) {
    return fmt::sprintf("%s_%d_%s", prefix, static_cast<int32_t>(number), field);
}

}  // namespace

// --- CStatusItems ----------------------------------------------------------------------

CStatusItems::CStatusItems(CR51DataServer& server, std::string group)
    : server_(server), group_(std::move(group)) {}

CStatusItems::~CStatusItems() {
    // The names are copied before the first removal, so the loop stays valid even if a removal
    // leads to Forget, which erases from nodes_.
    std::vector<std::string> items;
    for (const auto& [item, node] : nodes_)
        items.push_back(item);
    for (const std::string& item : items)
        server_.RemoveStatusNode(group_, item);
    nodes_.clear();
}

std::optional<platform::ua::NodeId> CStatusItems::Find(const std::string& item) const {
    const auto found = nodes_.find(item);
    if (found == nodes_.end())
        return std::nullopt;
    return found->second;
}

// A second registration of the same item replaces its node. The destructor removes what is listed
// here, so an item that was never registered is not removed by it.
void CStatusItems::Register(const std::string& item, const platform::ua::NodeId& node) {
    nodes_[item] = node;
}

void CStatusItems::Forget(const std::string& item) {
    nodes_.erase(item);
}

void CStatusItems::Add(const std::string& item, StatusType type) {
    server_.AddStatusNode(*this, item, type);
}

void CStatusItems::Remove(const std::string& item) {
    server_.RemoveStatusNode(group_, item);
}

void CStatusItems::WriteBool(const std::string& item, bool value, uint32_t status, uint64_t time) {
    server_.WriteStatusBool(group_, item, value, status, time);
}

void CStatusItems::WriteInt(const std::string& item, int32_t value, uint32_t status,
                            uint64_t time) {
    server_.WriteStatusInt(group_, item, value, status, time);
}

void CStatusItems::WriteUInt(const std::string& item, uint32_t value, uint32_t status,
                             uint64_t time) {
    server_.WriteStatusUInt(group_, item, value, status, time);
}

void CStatusItems::WriteDouble(const std::string& item, double value, uint32_t status,
                               uint64_t time) {
    server_.WriteStatusDouble(group_, item, value, status, time);
}

// --- moduleitem ------------------------------------------------------------------------

moduleitem::moduleitem(CR51DataServer& server, int32_t index)
    : CStatusItems(server, fmt::sprintf("R5xxx_CARD_%c", static_cast<char>('A' + index))) {
    Add("err_code", StatusType::UInt32);
    for (int input = 1; input <= 4; ++input) {
        Add(fmt::sprintf("icp_%d", input), StatusType::Boolean);
        Add(fmt::sprintf("overload_ac_%d", input), StatusType::Boolean);
        Add(fmt::sprintf("overload_dc_%d", input), StatusType::Boolean);
    }
    Add("flags", StatusType::UInt32);
    Add("flags_waiting_trig", StatusType::Boolean);
    Add("non_rt", StatusType::Boolean);
    // The index gives both names: index 0 is the group "R5xxx_CARD_A" and the segment
    // "R5100_CARD0".
    segment_ = std::make_unique<SharedMemorySegment>(fmt::sprintf("R5100_CARD%d", index));
    Update();
}

moduleitem::~moduleitem() = default;

void moduleitem::Update() {
    readable_ = segment_->ReadMakingReadable(block_.data(), kBlockSize);
    if (readable_) {
        // The values of a readable card carry the time stored in its block, not the time of this
        // refresh; the substitute values below use the local clock.
        const uint64_t time = r6600::get_le64(&block_[4]);
        WriteUInt("err_code", r6600::get_le32(&block_[12]), kGood, time);
        for (int input = 1; input <= 4; ++input) {
            // With input from 1 to 4, icp_1 to icp_4 are bytes 16 to 19, the AC overloads bytes 24
            // to 27 and the DC overloads bytes 28 to 31; the flags word lies between them at 20.
            WriteBool(fmt::sprintf("icp_%d", input), block_[15 + input] != 0, kGood, time);
            WriteBool(fmt::sprintf("overload_ac_%d", input), block_[23 + input] != 0, kGood, time);
            WriteBool(fmt::sprintf("overload_dc_%d", input), block_[27 + input] != 0, kGood, time);
        }
        const uint32_t flags = r6600::get_le32(&block_[20]);
        WriteUInt("flags", flags, kGood, time);
        // Bit 0 of the flags word, published a second time as a Boolean: flags 5 gives true, flags
        // 4 gives false.
        WriteBool("flags_waiting_trig", (flags & 1u) != 0, kGood, time);
        WriteBool("non_rt", block_[32] != 0, kGood, time);
        return;
    }
    // Snapshot copies the block of each card, readable or not, so an unreadable card needs a
    // well-formed one: all zero except its size in byte 0 and the error code 1 at offset 12, the
    // same code that is written to err_code.
    block_.fill(0);
    block_[0] = kBlockSize;
    block_[12] = 1;
    const uint64_t time = now_local();
    WriteUInt("err_code", 1, kBadNoCommunication, time);
    for (int input = 1; input <= 4; ++input) {
        WriteBool(fmt::sprintf("icp_%d", input), false, kBadNoCommunication, time);
        WriteBool(fmt::sprintf("overload_ac_%d", input), false, kBadNoCommunication, time);
        WriteBool(fmt::sprintf("overload_dc_%d", input), false, kBadNoCommunication, time);
    }
    WriteUInt("flags", 0, kBadNoCommunication, time);
    WriteBool("flags_waiting_trig", false, kBadNoCommunication, time);
    WriteBool("non_rt", false, kBadNoCommunication, time);
}

// --- mpxitem ---------------------------------------------------------------------------

mpxitem::mpxitem(CR51DataServer& server) : CStatusItems(server, "mpx") {
    Add("com_state", StatusType::UInt32);
    Add("com_unexpected_answer_code", StatusType::Int32);
    Add("actual_multiplex", StatusType::Int32);
    segment_ = std::make_unique<SharedMemorySegment>(r6600::kMultiplexerSegmentName);
    Update();
}

mpxitem::~mpxitem() = default;

void mpxitem::Update() {
    readable_ = segment_->ReadMakingReadable(block_.data(), r6600::kMultiplexerBlockSize);
    // A failed read may not leave old bytes behind: the decoding below runs in both cases, and on
    // zeros it supplies the values that go out as Bad.
    if (!readable_)
        block_.fill(0);
    const r6600::MultiplexerState state = r6600::MultiplexerState::Decode(block_.data());
    const uint32_t status = readable_ ? kGood : kBadNoCommunication;
    const uint64_t time = now_local();
    WriteUInt("com_state", state.comState, status, time);
    WriteInt("com_unexpected_answer_code", state.unexpectedCode, status, time);
    WriteInt("actual_multiplex", state.position, status, time);
}

// --- onlineboarditem -------------------------------------------------------------------

onlineboarditem::onlineboarditem(CR51DataServer& server)
    : CStatusItems(server, "ioboard"), block_(r6600::kOnlineBoardBlockSize, 0) {
    Add("cntRelays", StatusType::UInt32);
    Add("cntLoops", StatusType::UInt32);
    Add("cntBinaries", StatusType::UInt32);
    // The first board's segment: a second board is not published as status.
    segment_ = std::make_unique<SharedMemorySegment>(r6600::online_board_segment_name(0));
    Update();
}

onlineboarditem::~onlineboarditem() = default;

// Replaces all variables of one element kind when its number changes. Going from 4 to 6 relays
// removes 4 × 3 names and adds 6 × 3, so the first four relays also get new nodes. An equal count
// keeps the nodes, and with them whatever refers to them.
void onlineboarditem::SetCount(const char* prefix, uint32_t oldCount, uint32_t newCount,
                               const std::vector<std::pair<const char*, StatusType>>& fields) {
    if (oldCount == newCount)
        return;
    // The old names leave before the new ones come, so a name that exists again is new.
    for (uint32_t i = 1; i <= oldCount; ++i)
        for (const auto& [field, type] : fields)
            Remove(element_name(prefix, i, field));
    for (uint32_t i = 1; i <= newCount; ++i)
        for (const auto& [field, type] : fields)
            Add(element_name(prefix, i, field), type);
}

void onlineboarditem::Update() {
    // Reading into a separate buffer keeps block_ and state_ at the last good content until the
    // new block has also passed decoding.
    std::vector<uint8_t> fresh(r6600::kOnlineBoardBlockSize, 0);
    const uint64_t time = now_local();
    bool ok = segment_->ReadMakingReadable(fresh.data(), r6600::kOnlineBoardBlockSize);
    r6600::OnlineBoardState read;
    // A block whose counts do not decode is treated like an unreadable segment, so no variables
    // are ever created from such counts.
    if (ok && !r6600::OnlineBoardState::Decode(fresh.data(), read)) {
        ok = false;
        // Logged once per run of failures: the flag stays set until a good refresh clears it,
        // otherwise each refresh would repeat the line.
        if (!countsLogged_) {
            uint32_t relays = 0, loops = 0, binaries = 0;
            r6600::OnlineBoardState::DecodeCounts(fresh.data(), relays, loops, binaries);
            OpcLog("UA Status ioboard: counts out of range (%u relays, %u loops, %u binaries)",
                   relays, loops, binaries);
            countsLogged_ = true;
        }
    }
    if (!ok) {
        // The elements that have variables keep them, written 0 and Bad.
        readable_ = false;
        WriteUInt("cntRelays", 0, kBadNoCommunication, time);
        WriteUInt("cntLoops", 0, kBadNoCommunication, time);
        WriteUInt("cntBinaries", 0, kBadNoCommunication, time);
        // state_ itself stays unchanged, since its sizes record which element variables exist.
        // With 4 relays known, zeros gets 4 relays and each of their variables is written; the
        // next good refresh with 4 relays then finds equal counts and reuses the nodes.
        r6600::OnlineBoardState zeros;
        zeros.loops.resize(state_.loops.size());
        zeros.relays.resize(state_.relays.size());
        zeros.binaries.resize(state_.binaries.size());
        WriteElements(zeros, kBadNoCommunication, time);
        return;
    }
    readable_ = true;
    countsLogged_ = false;
    const auto count = [](std::size_t n) { return static_cast<uint32_t>(n); };
    // These calls compare with the old state_, so they must come before it is replaced, and before
    // WriteElements, which writes to the variables they add.
    SetCount("Loop", count(state_.loops.size()), count(read.loops.size()), kLoopFields);
    SetCount("Relay", count(state_.relays.size()), count(read.relays.size()), kRelayFields);
    SetCount("Bin", count(state_.binaries.size()), count(read.binaries.size()), kBinaryFields);
    // The counts every time: after an unreadable refresh they carry 0 and Bad otherwise.
    WriteUInt("cntLoops", count(read.loops.size()), kGood, time);
    WriteUInt("cntRelays", count(read.relays.size()), kGood, time);
    WriteUInt("cntBinaries", count(read.binaries.size()), kGood, time);
    block_ = std::move(fresh);
    state_ = std::move(read);
    WriteElements(state_, kGood, time);
}

void onlineboarditem::WriteElements(const r6600::OnlineBoardState& values, uint32_t status,
                                    uint64_t time) {
    // The names count from 1 and the vectors from 0, so "Loop_1" is loops[0]. The sizes of values
    // must match the variables that exist; Update ensures this on both of its paths.
    for (uint32_t i = 1; i <= values.loops.size(); ++i) {
        const r6600::LoopState& loop = values.loops[i - 1];
        WriteUInt(element_name("Loop", i, "com_state"), loop.comState, status, time);
        WriteInt(element_name("Loop", i, "com_unexpected_answer_code"), loop.unexpectedCode, status,
                 time);
        WriteDouble(element_name("Loop", i, "value_mA"), loop.currentMa, status, time);
    }
    for (uint32_t i = 1; i <= values.relays.size(); ++i) {
        const r6600::RelayState& relay = values.relays[i - 1];
        WriteUInt(element_name("Relay", i, "com_state"), relay.comState, status, time);
        WriteInt(element_name("Relay", i, "com_unexpected_answer_code"), relay.unexpectedCode,
                 status, time);
        WriteUInt(element_name("Relay", i, "state"), relay.state, status, time);
    }
    for (uint32_t i = 1; i <= values.binaries.size(); ++i) {
        const r6600::BinaryInputState& binary = values.binaries[i - 1];
        WriteUInt(element_name("Bin", i, "com_state"), binary.comState, status, time);
        WriteInt(element_name("Bin", i, "com_unexpected_answer_code"), binary.unexpectedCode,
                 status, time);
        WriteUInt(element_name("Bin", i, "value"), binary.bits, status, time);
        WriteUInt(element_name("Bin", i, "rst"), binary.resetRequest, status, time);
    }
}

// --- CR5100_Status ---------------------------------------------------------------------

CR5100_Status::CR5100_Status(CR51DataServer& server) : CStatusItems(server, "R5xxx") {
    Add("card_cnt", StatusType::Int32);
    global_ = std::make_unique<SharedMemorySegment>("R5100_GLOBAL");
    // mpx_ and board_ are still null during this first refresh, which is why Update tests them;
    // both refresh themselves in their own constructors just after.
    Update();
    mpx_ = std::make_unique<mpxitem>(server);
    board_ = std::make_unique<onlineboarditem>(server);
}

CR5100_Status::~CR5100_Status() {
    // The items go while the lock is held, so a refresh or snapshot running in another thread
    // finishes before they are destroyed.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    cards_.clear();
    mpx_.reset();
    board_.reset();
}

void CR5100_Status::Update() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Zeroed because both words are decoded before ok is looked at.
    uint8_t buffer[8] = {};
    bool ok = global_->ReadMakingReadable(buffer, sizeof buffer);
    const int32_t value = static_cast<int32_t>(r6600::get_le32(buffer));
    const int32_t count = static_cast<int32_t>(r6600::get_le32(buffer + 4));
    // Keeps the number of cards built below within 0 to kMaxCards. A stored 0xFFFFFFFF becomes -1
    // and is handled like a failed read.
    if (ok && (count < 0 || count > kMaxCards))
        ok = false;
    const uint64_t time = now_local();
    if (!ok) {
        WriteInt("card_cnt", 0, kBadNoCommunication, time);
        readable_ = false;
        cards_.clear();
        // No valid count equals -1, so the next good read takes the rebuilding branch even when it
        // finds 0 cards, and card_cnt returns to Good. Without this, an unchanged count would
        // leave it Bad.
        lastCardCount_ = -1;
        return;
    }
    readable_ = true;
    if (count != lastCardCount_) {
        WriteInt("card_cnt", count, kGood, time);
        // The old cards must be gone before new ones are made: both use the same group names, and
        // an old card's destructor removes its variables by group and item name.
        cards_.clear();
        for (int32_t i = 0; i < count; ++i)
            cards_.push_back(std::make_unique<moduleitem>(server_, i));
    } else {
        // Only cards that were kept need this call; a new card has already read its segment in its
        // constructor.
        for (const auto& card : cards_)
            card->Update();
    }
    globalValue_ = value;
    lastCardCount_ = count;
    if (mpx_)
        mpx_->Update();
    if (board_)
        board_->Update();
}

// Packs what the last Update stored, without reading shared memory again. While the global segment
// is unreadable the result is just four zero bytes. Otherwise it holds the word 1, the global
// value, the card count and the card blocks, then for mpx and ioboard a word 1 followed by the
// block, or a word 0 alone.
std::vector<uint8_t> CR5100_Status::Snapshot() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::vector<uint8_t> block;
    if (!readable_) {
        append_le32(block, 0);
        return block;
    }
    append_le32(block, 1);
    append_le32(block, static_cast<uint32_t>(globalValue_));
    // Taken from cards_ itself, so the count always matches the blocks that follow. With two
    // cards, the first block starts at byte 12 and the mpx word comes right after the second.
    append_le32(block, static_cast<uint32_t>(cards_.size()));
    for (const auto& card : cards_)
        block.insert(block.end(), card->Block().begin(), card->Block().end());
    if (mpx_ && mpx_->Readable()) {
        append_le32(block, 1);
        block.insert(block.end(), mpx_->Block().begin(), mpx_->Block().end());
    } else {
        append_le32(block, 0);
    }
    // The block kept from an earlier good read is left out once a refresh has failed, because
    // Readable is then false although block_ still holds the old bytes.
    if (board_ && board_->Readable()) {
        append_le32(block, 1);
        block.insert(block.end(), board_->Block().begin(), board_->Block().end());
    } else {
        append_le32(block, 0);
    }
    return block;
}
