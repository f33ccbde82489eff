/*
 * Exercises the 2244-byte value block, the merging of blocks, and the tree of nodes that writes
 * them as framed records. Point nodes pull a block from a source, parent nodes merge the blocks of
 * their children, and AppendTo or WriteTo emits a record per node, children before their parent. A
 * record takes 2256 bytes: begin marker, node id, block, end marker. The reading tests bring such
 * bytes back through a map from id to block, then damage them. Offsets and sizes are spelled out
 * as numbers, so a change of the layout shows up here.
 */
#include "storage/ulmex_value_node.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <mutex>
#include <string>
#include <vector>

#include "core/stream_mem.h"
#include "online_test_util.h"
#include "storage/le_bytes.h"

namespace r6600 {
namespace {

// A stand-in for the buffer of an online-tree point: one block behind a lock.
class BlockBuffer : public UlmexValueSource {
  public:
    explicit BlockBuffer(int32_t id) : id_(id) {}
    int32_t GetItemId() const override { return id_; }
    // Copies under the same lock as Store, so a reader gets a whole block and not a mix of two.
    // The counter lets a test see how often a node pulled from its source.
    void CopyUlmexBlock(UlmexValueBlock& out) override {
        std::lock_guard guard(lock_);
        out = block_;
        ++copies;
    }
    void Store(const UlmexValueBlock& block) {
        std::lock_guard guard(lock_);
        block_ = block;
    }
    int copies = 0;

  private:
    int32_t id_;
    std::mutex lock_;
    UlmexValueBlock block_;
};

// ref100 is the value that counts as 100 %: with limits(1.0, 2.0, 3.0) a live value of 1.5 stands
// at 50 %.
SeverityLimits limits(double warning, double danger, double ref100) {
    SeverityLimits s;
    s.warning = warning;
    s.danger = danger;
    s.ref100 = ref100;
    return s;
}

// The block a processor would leave for a point: ids, limits and one velocity value.
UlmexValueBlock point_block(int32_t id, double speed, double velocity) {
    UlmexValueBlock block;
    // The ids go in first, because the records fetched below are changed and stored back whole,
    // with the id they hold by then.
    block.SetPointId(id);
    block.SetSeverities(limits(1.0, 2.0, 3.0), limits(4.0, 5.0, 6.0));
    UlmexValueRecord record = block.GetValueRecord(UlmexSpeed);
    record.value = speed;
    // The status is cleared even when the caller passes DBL_MAX as the value, so such a record has
    // no value and no 0x2000 bit. The two records not set here keep both from the fresh block.
    record.status = 0;
    block.SetValueRecord(UlmexSpeed, record);
    record = block.GetValueRecord(UlmexVelocity);
    record.value = velocity;
    record.status = 0;
    block.SetValueRecord(UlmexVelocity, record);
    return block;
}

TEST(UlmexValueBlock, FreshBlockAndChunkForm) {
    UlmexValueBlock block;
    EXPECT_EQ(load_le<int32_t>(block.data()), 2244);
    for (int i = 0; i < 4; ++i) {
        const UlmexValueRecord r = block.GetValueRecord(i);
        EXPECT_EQ(r.size, 28);
        EXPECT_EQ(r.value, DBL_MAX);
        EXPECT_EQ(r.status, 0x2000);
    }
    // The averages start at 116 = 4 + 4 * 28, after the block's own size and four value records.
    // The sixth starts at 116 + 5 * 354 = 1886 and ends at 2240, which leaves four bytes of the
    // 2244.
    EXPECT_EQ(load_le<int32_t>(block.data() + 116 + 354 * 5), 354);
    EXPECT_EQ(block.GetOverallStatus(), 0);

    // Once the severities are set every size field holds its size, and the chunk form is
    // the memory image.
    block = point_block(7, 25.0, 3.5);
    std::vector<uint8_t> bytes;
    StreamMem out;
    out.AttachVector(&bytes);
    ASSERT_TRUE(block.Write(out));
    ASSERT_EQ(bytes.size(), 2244u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), block.bytes().begin()));
    StreamMem in;
    in.AttachVector(&bytes);
    UlmexValueBlock read;
    ASSERT_TRUE(read.Read(in));
    EXPECT_EQ(read.bytes(), block.bytes());
    EXPECT_TRUE(read == block);
    read.SetOverallStatus(1);
    EXPECT_TRUE(read != block);
}

TEST(UlmexValueBlock, MergeOfSpeeds) {
    UlmexValueBlock parent = point_block(1, 25.0, 1.0);
    // Speeds of 25.0 and 30.0 disagree, so no single speed holds for the parent: the record falls
    // back to no value, status 0x2000 and point id 0.
    parent.Merge(point_block(2, 30.0, 1.0));
    const UlmexValueRecord speed = parent.GetValueRecord(UlmexSpeed);
    EXPECT_EQ(speed.value, DBL_MAX);
    EXPECT_EQ(speed.status, 0x2000);
    EXPECT_EQ(speed.pointId, 0);

    parent = point_block(1, 25.0, 1.0);
    // With equal speeds the parent's record stays, including its point id.
    parent.Merge(point_block(2, 25.0, 1.0));
    EXPECT_EQ(parent.GetValueRecord(UlmexSpeed).pointId, 1);
    EXPECT_EQ(parent.GetValueRecord(UlmexSpeed).value, 25.0);
}

TEST(UlmexValueBlock, MergeOfValues) {
    UlmexValueBlock parent = point_block(1, 25.0, 2.0);
    parent.Merge(point_block(2, 25.0, 3.0));  // larger: taken whole
    EXPECT_EQ(parent.GetValueRecord(UlmexVelocity).value, 3.0);
    EXPECT_EQ(parent.GetValueRecord(UlmexVelocity).pointId, 2);
    parent.Merge(point_block(3, 25.0, 1.0));  // smaller: kept
    EXPECT_EQ(parent.GetValueRecord(UlmexVelocity).pointId, 2);

    // A child without a value never replaces one; without values on both sides the
    // status bits add up.
    UlmexValueBlock child = point_block(4, 25.0, DBL_MAX);
    UlmexValueRecord r = child.GetValueRecord(UlmexAcceleration);
    // Replaces the child's 0x2000 by 0x10, so the sum with the parent's bits can be told from
    // either side: 0x2000 | 0x10 = 0x2010.
    r.status = 0x10;
    child.SetValueRecord(UlmexAcceleration, r);
    parent.Merge(child);
    EXPECT_EQ(parent.GetValueRecord(UlmexVelocity).value, 3.0);
    EXPECT_EQ(parent.GetValueRecord(UlmexAcceleration).status, 0x2010);
    EXPECT_EQ(parent.GetValueRecord(UlmexAcceleration).value, DBL_MAX);

    // The overall state is the larger.
    child.SetOverallStatus(3);
    parent.Merge(child);
    EXPECT_EQ(parent.GetOverallStatus(), 3);
}

TEST(UlmexValueBlock, EvaluateLendsTheLastUsedRelatedClass) {
    UlmexValueBlock block = point_block(9, 25.0, 1.0);
    LongTermAverage machine = block.GetAverage(FaultMachine);
    // Works on a local average that SetAverage stores back. Its live time is what Evaluate later
    // puts into the four value records.
    machine.SetLiveTime(123456789);
    LiveRecord live = machine.GetLive();
    live.live = 1.5;
    machine.SetLive(live);
    block.SetAverage(FaultMachine, machine);

    LongTermAverage loos = block.GetAverage(FaultLoos);
    // This is the one related class marked as used. Evaluate hands its live time, status and
    // limits to FaultUnbal and FaultMisal, which stay unused themselves, while FaultOther gets
    // nothing.
    loos.SetUsed(true);
    loos.SetLiveTime(555);
    loos.MarkLiveStatus(0x80);
    loos.SetSeverity(limits(10.0, 20.0, 100.0));
    block.SetAverage(FaultLoos, loos);

    block.Evaluate();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(block.GetValueRecord(i).time, 123456789u);
    // 1.5 of 3.0 is 50 %, the warning 33 % and the danger 67 %.
    EXPECT_EQ(block.GetAverage(FaultMachine).GetLiveSemaphoreStatus(), 2);
    EXPECT_EQ(block.GetOverallStatus(), 2);
    for (int index : {FaultUnbal, FaultMisal}) {
        const LongTermAverage a = block.GetAverage(index);
        EXPECT_FALSE(a.IsUsed());
        EXPECT_EQ(a.GetLiveTime(), 555u);
        EXPECT_EQ(a.GetLiveStatus(), 0x80);
        EXPECT_TRUE(a.GetSeverity() == block.GetAverage(FaultLoos).GetSeverity());
    }
    EXPECT_EQ(block.GetAverage(FaultOther).GetLiveTime(), 0u);
}

TEST(UlmexValueBlock, MarkStatusAssigns) {
    UlmexValueBlock block = point_block(1, 25.0, 1.0);
    block.MarkStatus(0x1000000);
    // The second mark replaces the first. If the bits were added up, the records would read
    // 0x1800000.
    block.MarkStatus(0x800000);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(block.GetValueRecord(i).status, 0x800000);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(block.GetAverage(i).GetLiveStatus(), 0x800000);
}

// One root over one machine over two points. The point nodes hold plain pointers to the buffers,
// so the buffers are declared first: members are destroyed in reverse order, and the buffers
// outlive the nodes.
struct Tree {
    BlockBuffer buffer1{101};
    BlockBuffer buffer2{102};
    std::shared_ptr<UlmexValueParentNode> root = std::make_shared<UlmexValueParentNode>(1);
    std::shared_ptr<UlmexValueParentNode> machine = std::make_shared<UlmexValueParentNode>(10);

    Tree() {
        machine->AddChild(std::make_shared<UlmexValuePointNode>(&buffer1));
        machine->AddChild(std::make_shared<UlmexValuePointNode>(&buffer2));
        root->AddChild(machine);
    }
};

TEST(UlmexValueNode, TreeWritesPostOrderRecords) {
    Tree tree;
    UlmexValueBlock first = point_block(101, 25.0, 2.0);
    LongTermAverage bearing = first.GetAverage(FaultBearing);
    bearing.SetUsed(true);
    LiveRecord live = bearing.GetLive();
    live.live = 0.0;  // a measured zero
    // The valid flag tells a measured zero from no measurement. Point 102 leaves it alone, and its
    // live value is written as 0.0.
    live.valid = 1;
    bearing.SetLive(live);
    first.SetAverage(FaultBearing, bearing);
    tree.buffer1.Store(first);
    tree.buffer2.Store(point_block(102, 30.0, 1.0));

    std::vector<uint8_t> bytes;
    const UlmexValueBlock& rootBlock = tree.root->AppendTo(bytes);
    // Four nodes of 2256 bytes each: two points, the machine and the root.
    ASSERT_EQ(bytes.size(), 9024u);
    EXPECT_EQ(tree.buffer1.copies, 1);
    // The merged block keeps the measured zero; the written copies carry 0.000123.
    EXPECT_EQ(rootBlock.GetAverage(FaultBearing).GetLiveValue(), 0.0);
    EXPECT_EQ(rootBlock.GetValueRecord(UlmexSpeed).value, DBL_MAX);
    EXPECT_EQ(rootBlock.GetValueRecord(UlmexSpeed).status, 0x2000);
    EXPECT_EQ(rootBlock.GetValueRecord(UlmexVelocity).value, 2.0);

    // Unpacks the bytes independently of the C++ code. The block starts at 8, after marker and id,
    // so the size read there is the block's own first field. The second average lies at 116 + 354
    // = 470 within the block.
    const auto out = test::run_python_on(
        "import struct, sys\n"
        "data = open(sys.argv[1], 'rb').read()\n"
        "print(len(data))\n"
        "for i in range(0, len(data), 2256):\n"
        "    r = data[i:i + 2256]\n"
        "    node, size = struct.unpack_from('<ii', r, 4)\n"
        "    speed, status, point = struct.unpack_from('<dii', r, 16)\n"
        "    live = struct.unpack_from('<d', r, 8 + 470 + 233 + 16)[0]\n"
        "    print(r[:4].decode(), node, size, speed, hex(status), point, live, r[-4:].decode())\n",
        std::string(bytes.begin(), bytes.end()));
    // GTEST_SKIP leaves the test function, so the stream comparison further down does not run
    // without the interpreter either.
    if (!out)
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    EXPECT_EQ(*out,
              "9024\n"
              "vorl 101 2244 25.0 0x0 101 0.000123 lrov\n"
              "vorl 102 2244 30.0 0x0 102 0.0 lrov\n"
              "vorl 10 2244 1.7976931348623157e+308 0x2000 0 0.000123 lrov\n"
              "vorl 1 2244 1.7976931348623157e+308 0x2000 0 0.000123 lrov\n");

    // The stream form writes the same bytes (every size field holds its size).
    std::vector<uint8_t> streamed;
    StreamMem stream;
    stream.AttachVector(&streamed);
    tree.root->WriteTo(stream);
    EXPECT_EQ(stream.lastError, NoError);
    EXPECT_EQ(streamed, bytes);
}

TEST(UlmexValueNode, NodesWithoutBufferOrChildrenWriteTheirBlock) {
    UlmexValuePointNode orphan(nullptr);
    UlmexValueParentNode empty(5);
    std::vector<uint8_t> bytes;
    orphan.AppendTo(bytes);
    const UlmexValueBlock& block = empty.AppendTo(bytes);
    ASSERT_EQ(bytes.size(), 2u * 2256u);
    // Without a buffer there is no item id to take, and the record carries id 0. The empty parent
    // still writes the id it was built with.
    EXPECT_EQ(load_le<int32_t>(bytes.data() + 4), 0);
    EXPECT_EQ(load_le<int32_t>(bytes.data() + 2256 + 4), 5);
    EXPECT_TRUE(block == UlmexValueBlock());
}

TEST(UlmexValueNode, RecordsReadBackByIdAndRefuseDamage) {
    Tree tree;
    tree.buffer1.Store(point_block(101, 25.0, 2.0));
    tree.buffer2.Store(point_block(102, 25.0, 1.0));
    std::vector<uint8_t> bytes;
    tree.root->AppendTo(bytes);

    UlmexValueBlock b1, b2, bm;
    // A null block names an id whose record is expected but not wanted. Leaving out id 1 would
    // make the root's record an unknown one and fail the read.
    std::map<int32_t, UlmexValueBlock*> blocks{{101, &b1}, {102, &b2}, {10, &bm}, {1, nullptr}};
    StreamMem in;
    in.AttachVector(&bytes);
    ASSERT_TRUE(ReadUlmexValueRecords(in, blocks));
    UlmexValueBlock expected;
    // The written bytes come from the output copy of a block, so the comparison has to pass
    // through CopyForOutput as well.
    UlmexValueBlock::CopyForOutput(point_block(101, 25.0, 2.0), expected);
    EXPECT_EQ(b1.bytes(), expected.bytes());
    EXPECT_EQ(bm.GetValueRecord(UlmexVelocity).value, 2.0);

    // The stream form reads back through the chunk reader.
    std::vector<uint8_t> streamed;
    StreamMem out;
    out.AttachVector(&streamed);
    tree.root->WriteTo(out);
    StreamMem chunked;
    chunked.AttachVector(&streamed);
    UlmexValueBlock c1, c2, cm, croot;
    ASSERT_TRUE(
        ReadUlmexValueRecordsChunked(chunked, {{101, &c1}, {102, &c2}, {10, &cm}, {1, &croot}}));
    EXPECT_TRUE(c1 == b1);
    EXPECT_TRUE(cm == bm);

    // An empty stream reads successfully.
    std::vector<uint8_t> none;
    StreamMem empty;
    empty.AttachVector(&none);
    EXPECT_TRUE(ReadUlmexValueRecords(empty, blocks));

    // A wrong end marker is corrupted data; the block before it was read.
    std::vector<uint8_t> damaged = bytes;
    // Index 2255 is the last byte of the first record, so its end marker turns from lrov into
    // lrox.
    damaged[2255] = 'x';
    StreamMem bad;
    bad.AttachVector(&damaged);
    UlmexValueBlock fresh;
    // The earlier read has already filled b1. Clearing it proves that this read filled it again.
    b1 = fresh;
    EXPECT_FALSE(ReadUlmexValueRecords(bad, blocks));
    EXPECT_EQ(bad.lastError, CorruptedData);
    EXPECT_EQ(b1.bytes(), expected.bytes());

    damaged = bytes;
    // Index 2256 is the first byte of the second record, in its begin marker.
    damaged[2256] = 'V';
    StreamMem badBegin;
    badBegin.AttachVector(&damaged);
    EXPECT_FALSE(ReadUlmexValueRecords(badBegin, blocks));
    EXPECT_EQ(badBegin.lastError, CorruptedData);

    // A record cut short fails and leaves its block as it was.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 2256 + 1000);
    StreamMem shortStream;
    shortStream.AttachVector(&cut);
    b2 = fresh;
    EXPECT_FALSE(ReadUlmexValueRecords(shortStream, blocks));
    EXPECT_TRUE(b2 == fresh);

    // An id the caller did not name is corrupted data too: the read ends there, the
    // blocks read before keep their new contents.
    StreamMem unknown;
    unknown.AttachVector(&bytes);
    b1 = fresh;
    // Starts as true, so the check below fails if the call never assigns a result.
    bool read = true;
    EXPECT_NO_THROW(read = ReadUlmexValueRecords(unknown, {{101, &b1}}));
    EXPECT_FALSE(read);
    EXPECT_EQ(unknown.lastError, CorruptedData);
    EXPECT_EQ(b1.bytes(), expected.bytes());
}

}  // namespace
}  // namespace r6600
