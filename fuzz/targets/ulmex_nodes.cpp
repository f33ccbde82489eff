// The node-record stream of the online machine tree as the online interface reads it back
// (ReadUlmexValueRecords, ReadUlmexValueRecordsChunked) into the blocks of a known tree, and
// the value block and long-term average records on their own (UlmexValueBlock::Read,
// LongTermAverage::Read), from memory streams. An id the tree does not know throws
// std::out_of_range, as documented. A block or average that reads must write, read back and
// write the same bytes again.

#include <map>
#include <stdexcept>
#include <vector>

#include "core/stream_mem.h"
#include "fuzz_target.h"
#include "storage/long_term_average.h"
#include "storage/ulmex_value_block.h"
#include "storage/ulmex_value_node.h"

namespace r6600::fuzz {

namespace {

// A point's buffer: a fixed block.
class FixedSource : public UlmexValueSource {
  public:
    FixedSource(int32_t id, double value) : id_(id) {
        UlmexValueRecord record;
        record.value = value;
        record.status = 0;
        record.pointId = id;
        record.time = 133000000000000000;
        block_.SetValueRecord(UlmexVelocity, record);
        LongTermAverage average = block_.GetAverage(FaultBearing);
        average.SetUsed(true);
        average.SetPointId(id);
        block_.SetAverage(FaultBearing, average);
        block_.SetOverallStatus(2);
    }
    int32_t GetItemId() const override { return id_; }
    void CopyUlmexBlock(UlmexValueBlock& out) override { out = block_; }

  private:
    int32_t id_;
    UlmexValueBlock block_;
};

template <typename Record>
std::vector<uint8_t> bytes_of(const Record& record) {
    return written_bytes([&](StreamMem& stream) { return record.Write(stream); });
}

template <typename Record>
void read_and_check(std::vector<uint8_t> bytes, const char* what) {
    StreamMem stream;
    stream.AttachVector(&bytes);
    Record record;
    if (!record.Read(stream))
        return;
    std::vector<uint8_t> first = bytes_of(record);
    StreamMem again;
    again.AttachVector(&first);
    Record reread;
    fuzz_check(reread.Read(again), what);
    fuzz_check(bytes_of(reread) == first, what);
}

// Reads the stream into the blocks of the tree 1 (10, 11 (20)); id 0 is read and dropped.
template <typename ReadFn>
void read_records(std::vector<uint8_t> bytes, ReadFn read) {
    UlmexValueBlock blocks[4];
    const std::map<int32_t, UlmexValueBlock*> map = {
        {0, nullptr}, {1, &blocks[0]}, {10, &blocks[1]}, {11, &blocks[2]}, {20, &blocks[3]}};
    StreamMem stream;
    stream.AttachVector(&bytes);
    try {
        if (read(stream, map)) {
            for (UlmexValueBlock& block : blocks) {
                (void)block.GetOverallStatus();
                UlmexValueBlock output;
                UlmexValueBlock::CopyForOutput(block, output);
                blocks[0].Merge(block);
            }
        }
    } catch (const std::out_of_range&) {
        // An id outside the tree: the documented answer.
    }
}

}  // namespace

void Seeds(SeedSet& out) {
    FixedSource a(10, 2.5);
    FixedSource b(20, 4.0);
    auto root = std::make_shared<UlmexValueParentNode>(1);
    auto part = std::make_shared<UlmexValueParentNode>(11);
    root->AddChild(std::make_shared<UlmexValuePointNode>(&a));
    part->AddChild(std::make_shared<UlmexValuePointNode>(&b));
    root->AddChild(part);
    out.Add("stream", written_bytes([&](StreamMem& stream) {
                root->WriteTo(stream);
                return stream.lastError == NoError;
            }));
    std::vector<uint8_t> appended;
    root->AppendTo(appended);
    out.Add("appended", appended);
    out.Add("block", bytes_of(root->GetBlock()));
    out.Add("average", bytes_of(root->GetBlock().GetAverage(FaultBearing)));

    // Hand-made edges: an unknown id, a wrong end marker, a record cut short, a block chunk
    // of another size.
    LeBytes unknown;
    unknown.raw("vorl").i32(99).raw(std::string(UlmexValueBlock::kSize, '\0')).raw("lrov");
    out.Add("unknown-id", unknown.str());
    std::string marker(appended.begin(), appended.end());
    marker[UlmexValueNode::kRecordSize - 1] = 'x';
    out.Add("bad-marker", marker);
    out.Add("cut", std::string(appended.begin(), appended.begin() + 100));
    out.Add("block-size", LeBytes().i32(100).i32(28).f64(1.0).str());
    out.Token("vorl");
    out.Token("lrov");
    // The sizes of a block, an average and a value record.
    for (const int32_t size : {2244, 354, 28})
        out.Token(LeBytes().i32(size).str());
}

void Input(Bytes data) {
    const std::vector<uint8_t> input(data.begin(), data.end());
    read_records(input, ReadUlmexValueRecords);
    read_records(input, ReadUlmexValueRecordsChunked);
    read_and_check<UlmexValueBlock>(input, "a value block read does not read back the same");
    read_and_check<LongTermAverage>(input, "an average read does not read back the same");
    read_and_check<UlmexValueRecord>(input, "a value record read does not read back the same");
}

}  // namespace r6600::fuzz
