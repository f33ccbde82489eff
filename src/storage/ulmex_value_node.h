#pragma once
// The value nodes of the online machine tree and their node stream.
//
// The engine builds one node per tree item: a point node per measuring point, reading the
// value block of that point's buffer, and a parent node per machine, machine part or root,
// merging the blocks of its children. On request the online interface asks the root for its
// records; the stream is the post-order walk of the tree (every child's subtree before its
// parent, children in insertion order, the root last). One record per node, 2256 bytes:
//   "vorl" | int32 node id | the node's 2244-byte block, cleaned for output | "lrov"
// Parents merge the uncleaned blocks of their children; only the written copies are cleaned.
//
// Ownership: nodes are held through std::shared_ptr; a parent keeps its children alive. A
// point node does not own its buffer: the buffer outlives the node tree (both belong to one
// engine run). Threads: the tree is built once and then walked by the online interface's
// thread only; a point node takes its buffer's lock for the copy of the block alone.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "storage/ulmex_value_block.h"

namespace r6600 {

class Stream;

// What a point node needs of its measuring point's buffer (the buffer of an online-tree
// point implements it).
class UlmexValueSource {
  public:
    virtual ~UlmexValueSource() = default;
    // The item id of the point's measurement.
    virtual int32_t GetItemId() const = 0;
    // Copies the buffer's block, holding the buffer's lock for the copy.
    virtual void CopyUlmexBlock(UlmexValueBlock& out) = 0;
};

class UlmexValueNode {
  public:
    static constexpr int32_t kRecordSize = 2256;

    virtual ~UlmexValueNode();
    UlmexValueNode(const UlmexValueNode&) = delete;
    UlmexValueNode& operator=(const UlmexValueNode&) = delete;

    int32_t GetNodeId() const { return nodeId_; }
    // The node's own block as last computed (not the cleaned copy).
    const UlmexValueBlock& GetBlock() const { return block_; }

    // Writes the records of the node's subtree through the stream (the blocks in chunk
    // form) and returns the node's own block. A failed write leaves the stream's lastError
    // set; the walk still completes so that every block is merged.
    virtual const UlmexValueBlock& WriteTo(Stream& stream) = 0;
    // Appends the records of the subtree, the blocks as their 2244 bytes, and returns the
    // node's own block.
    virtual const UlmexValueBlock& AppendTo(std::vector<uint8_t>& out) = 0;

  protected:
    explicit UlmexValueNode(int32_t nodeId) : nodeId_(nodeId) {}
    // The node's own record, its block cleaned for output.
    void WriteRecord(Stream& stream) const;
    void AppendRecord(std::vector<uint8_t>& out) const;

    int32_t nodeId_;
    UlmexValueBlock block_;
};

// A machine, machine part or the root: the merge of its children's blocks.
class UlmexValueParentNode final : public UlmexValueNode {
  public:
    explicit UlmexValueParentNode(int32_t nodeId) : UlmexValueNode(nodeId) {}

    // Appends a child; children keep their order. A null child is ignored.
    void AddChild(std::shared_ptr<UlmexValueNode> child);
    const std::vector<std::shared_ptr<UlmexValueNode>>& GetChildren() const { return children_; }

    // The first child's block, merged with every further child's; without children the
    // node keeps its block.
    const UlmexValueBlock& WriteTo(Stream& stream) override;
    const UlmexValueBlock& AppendTo(std::vector<uint8_t>& out) override;

  private:
    std::vector<std::shared_ptr<UlmexValueNode>> children_;
};

// A measuring point: the block of its buffer.
class UlmexValuePointNode final : public UlmexValueNode {
  public:
    // The node id is the buffer's item id (0 without a buffer); buffer is not owned and
    // may be null, and the node then keeps writing its last block.
    explicit UlmexValuePointNode(UlmexValueSource* buffer);

    const UlmexValueBlock& WriteTo(Stream& stream) override;
    const UlmexValueBlock& AppendTo(std::vector<uint8_t>& out) override;

  private:
    void Refresh();

    UlmexValueSource* buffer_;  // not owned; null = none
};

// Reads a node stream back into the blocks named by id, until the end of the stream (an
// empty stream succeeds). A null block pointer reads and drops its record. False at the
// first stream error (the stream's lastError; 2 for a record cut short) or with 30 for a
// marker that is not "vorl" / "lrov"; blocks read before keep their new contents, and a
// record cut short changes nothing. An id that is not in the map fails the same way (30).
bool ReadUlmexValueRecords(Stream& stream, const std::map<int32_t, UlmexValueBlock*>& blocks);
// The same with each block read through UlmexValueBlock::Read (the chunk form).
bool ReadUlmexValueRecordsChunked(Stream& stream,
                                  const std::map<int32_t, UlmexValueBlock*>& blocks);

}  // namespace r6600
