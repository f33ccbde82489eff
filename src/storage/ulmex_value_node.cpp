/*
 * Produces and parses the node stream of the value tree. A walk goes depth first from the node it
 * is called on: point nodes fetch the block of their buffer, parents rebuild theirs from the
 * blocks their children return, and each node emits its own record after its subtree. WriteTo and
 * AppendTo take the same walk with different sinks. The reading side needs no tree, since it finds
 * the target block of each record by id.
 */
#include "storage/ulmex_value_node.h"

#include <cstring>

#include "core/stream.h"
#include "storage/le_bytes.h"

namespace r6600 {
namespace {

constexpr char kBeginMarker[4] = {'v', 'o', 'r', 'l'};
constexpr char kEndMarker[4] = {'l', 'r', 'o', 'v'};

bool write_int32(Stream& stream, int32_t value) {
    uint8_t bytes[4];
    store_le<int32_t>(bytes, value);
    return stream.Write(bytes, 4);
}

// Reads four bytes and compares them with the marker; a mismatch is corrupted data (30).
bool read_marker(Stream& stream, const char (&marker)[4]) {
    char bytes[4];
    if (!stream.Read(bytes, 4))
        return false;
    if (std::memcmp(bytes, marker, 4) != 0) {
        stream.lastError = CorruptedData;
        return false;
    }
    return true;
}

// Record order does not matter here; if an id occurs twice, the later record wins.
bool read_records(Stream& stream, const std::map<int32_t, UlmexValueBlock*>& blocks, bool chunked) {
    UlmexValueBlock scratch;
    for (;;) {
        const int64_t position = stream.Tell();
        // The end counts only here, between two records; running out of data further down is a
        // failed read. A negative position is not compared with the size.
        if (position >= 0 && position == stream.GetSize())
            return true;
        if (!read_marker(stream, kBeginMarker))
            return false;
        uint8_t idBytes[4];
        if (!stream.Read(idBytes, 4))
            return false;
        // An id the caller did not name is damaged data like a wrong marker: the peer's
        // stream no longer matches the tree it was asked for.
        const auto named = blocks.find(load_le<int32_t>(idBytes));
        if (named == blocks.end()) {
            stream.lastError = CorruptedData;
            return false;
        }
        UlmexValueBlock* target = named->second;
        if (chunked) {
            if (!scratch.Read(stream))
                return false;
        } else if (!stream.Read(scratch.data(), UlmexValueBlock::Size())) {
            return false;
        }
        // A dropped record has still been read in full, so the next marker is looked for at the
        // right place.
        if (target != nullptr)
            *target = scratch;
        if (!read_marker(stream, kEndMarker))
            return false;
    }
}

}  // namespace

UlmexValueNode::~UlmexValueNode() = default;

void UlmexValueNode::WriteRecord(Stream& stream) const {
    UlmexValueBlock output;
    UlmexValueBlock::CopyForOutput(block_, output);
    // Each step runs only when the one before succeeded; the stream keeps the failure.
    (void)(stream.Write(kBeginMarker, 4) && write_int32(stream, nodeId_) && output.Write(stream) &&
           stream.Write(kEndMarker, 4));
}

void UlmexValueNode::AppendRecord(std::vector<uint8_t>& out) const {
    UlmexValueBlock output;
    UlmexValueBlock::CopyForOutput(block_, output);
    // The old length is taken before the resize, and the pointer after it, because growing the
    // vector may move its storage.
    const std::size_t start = out.size();
    out.resize(start + kRecordSize);
    uint8_t* record = out.data() + start;
    std::memcpy(record, kBeginMarker, 4);
    store_le<int32_t>(record + 4, nodeId_);
    // Marker at 0, id at 4, block at 8, end marker at 8 + 2244 = 2252, which makes 2256 bytes.
    std::memcpy(record + 8, output.data(), UlmexValueBlock::kSize);
    std::memcpy(record + 8 + UlmexValueBlock::kSize, kEndMarker, 4);
}

// Dropping null here lets both walks call every child without a check.
void UlmexValueParentNode::AddChild(std::shared_ptr<UlmexValueNode> child) {
    if (child)
        children_.push_back(std::move(child));
}

const UlmexValueBlock& UlmexValueParentNode::WriteTo(Stream& stream) {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const UlmexValueBlock& childBlock = children_[i]->WriteTo(stream);
        // Assigning the first block discards the result of the previous walk; merging it instead
        // would let old values live on in the parent.
        if (i == 0)
            block_ = childBlock;
        else
            block_.Merge(childBlock);
    }
    WriteRecord(stream);
    return block_;
}

const UlmexValueBlock& UlmexValueParentNode::AppendTo(std::vector<uint8_t>& out) {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const UlmexValueBlock& childBlock = children_[i]->AppendTo(out);
        if (i == 0)
            block_ = childBlock;
        else
            block_.Merge(childBlock);
    }
    AppendRecord(out);
    return block_;
}

// The id is read once, at construction, and later walks do not ask for it again.
UlmexValuePointNode::UlmexValuePointNode(UlmexValueSource* buffer)
    : UlmexValueNode(buffer != nullptr ? buffer->GetItemId() : 0), buffer_(buffer) {}

void UlmexValuePointNode::Refresh() {
    if (buffer_ != nullptr)
        buffer_->CopyUlmexBlock(block_);
}

const UlmexValueBlock& UlmexValuePointNode::WriteTo(Stream& stream) {
    Refresh();
    WriteRecord(stream);
    return block_;
}

const UlmexValueBlock& UlmexValuePointNode::AppendTo(std::vector<uint8_t>& out) {
    Refresh();
    AppendRecord(out);
    return block_;
}

bool ReadUlmexValueRecords(Stream& stream, const std::map<int32_t, UlmexValueBlock*>& blocks) {
    return read_records(stream, blocks, false);
}

bool ReadUlmexValueRecordsChunked(Stream& stream,
                                  const std::map<int32_t, UlmexValueBlock*>& blocks) {
    return read_records(stream, blocks, true);
}

}  // namespace r6600
