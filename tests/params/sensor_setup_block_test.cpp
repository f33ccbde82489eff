// The sensor setup block and its chain: sizes, nesting, channel lookup, older and damaged
// chunks, equality and copies.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/record_bytes.h"
#include "core/stream_file.h"
#include "core/stream_mem.h"
#include "params/sensor_setup_block.h"
#include "system/test_files.h"

namespace {

using namespace r6600;
using record_test::Bytes;

// The terms add up to 125 + 248 + 240 + 32 + 344 + 4 + 48 = 1041. Block sizes in the chain test
// are built on this sum, so a change of layout has to be made here first.
constexpr int32_t kDefaultBlockSize = 125 + 4 * 62 + 4 * 60 + 32 + 4 * 86 + 4 + 48;

// A chain of n blocks whose mpx interval numbers them 1 to n.
SensorSetupBlock chain_of(int n) {
    SensorSetupBlock head;
    // tail only points into the chain; every further block is owned by the next pointer of the one
    // before it. With n of 1 or less the loop does not run and the head stands alone.
    SensorSetupBlock* tail = &head;
    head.mpxInterval = 1;
    for (int i = 2; i <= n; ++i) {
        tail->next = std::make_unique<SensorSetupBlock>();
        tail = tail->next.get();
        tail->mpxInterval = i;
    }
    return head;
}

// Little-endian like the stored integers, and -1 becomes four FF bytes. It overwrites bytes that
// must already exist.
void put_i32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Besides the size, this pins a default that is not zero: mpxWaitTrigTimeout is 10 in a new block
// and after a round trip.
TEST(SensorSetupBlock, DefaultBlockIs1041Bytes) {
    SensorSetupBlock block;
    EXPECT_EQ(kDefaultBlockSize, 1041);
    EXPECT_EQ(block.GetSerializedSize(), 1041);
    const auto bytes = record_test::written(block);
    ASSERT_EQ(bytes.size(), 1041u);
    SensorSetupBlock back;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, bytes, code));
    EXPECT_TRUE(back.Equals(block));
    EXPECT_EQ(back.mpxWaitTrigTimeout, 10);
}

TEST(SensorSetupBlock, ThreeBlockChainNestsItsChunks) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    SensorSetupBlock chain = chain_of(3);
    // The name adds 8 bytes to the second block, four characters of two bytes each, and the speed
    // source makes the third block longer. With three different own lengths a reader that assumes
    // a fixed block size fails.
    chain.next->bearings[1].bearing.SetName(L"6205");
    chain.next->next->speedSource = SpeedSourceParam::Create(SpeedSourceTacho);
    test::TempDir dir;
    StreamFile file;
    ASSERT_TRUE(file.Create(dir.Wide("chain").c_str()));
    ASSERT_TRUE(chain.Write(file));
    file.Close();
    // Walk the chain with an independent reader: each block's next flag sits 4 bytes before
    // the next block's chunk, which ends where the enclosing one ends.
    const std::string out = test::run_python(R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
pos, end, sizes = 0, len(b), []
while True:
    size = struct.unpack_from('<i', b, pos)[0]
    sizes.append(size)
    assert pos + size == end
    own = size
    # Find the flag: the next block's chunk starts right after it and fills the rest.
    nested = [p for p in range(pos + 125, end - 3) if struct.unpack_from('<i', b, p)[0] == 1
              and p + 4 < end and struct.unpack_from('<i', b, p + 4)[0] == end - p - 4]
    if not nested:
        assert struct.unpack_from('<i', b, end - 4)[0] == 0
        break
    pos = nested[0] + 4
print(len(b), sizes))PY",
                                             dir / "chain");
    // The sizes nest: the third block has 1041 + 8 = 1049 bytes, the second 1041 + 8 + 1049 = 2098
    // and the first 1041 + 2098 = 3139, which is also the file length. The script looks for a 1
    // followed by a size that exactly fills the rest, since a 1 alone also occurs as the first
    // block's mpx interval.
    const int32_t third = kDefaultBlockSize + 8 + 4 - 4;  // the tacho source: 8 + 4, not 4
    const int32_t second = kDefaultBlockSize + 8 + third;
    const int32_t first = kDefaultBlockSize + second;
    EXPECT_EQ(out, std::to_string(first) + " [" + std::to_string(first) + ", " +
                       std::to_string(second) + ", " + std::to_string(third) + "]");

    StreamFile in;
    ASSERT_TRUE(in.OpenRead(dir.Wide("chain").c_str()));
    SensorSetupBlock back;
    ASSERT_TRUE(back.Read(in));
    EXPECT_TRUE(back.Equals(chain));
    EXPECT_EQ(back.GetChain().size(), 3u);
    EXPECT_EQ(back.GetChain()[2]->mpxInterval, 3);
}

// Each block holds four channels, numbered on through the chain from 0: channel 5 is block 5 / 4 =
// 1, slot 5 % 4 = 1. Two blocks end at channel 7; a number past the end or below 0 gives null. The
// result points into the chain and not to a copy, as the address checks show.
TEST(SensorSetupBlock, ChannelsResolveToBlockAndSlot) {
    SensorSetupBlock chain = chain_of(2);
    chain.next->acSensors[1].sensitivity = 55.0f;
    ASSERT_NE(chain.GetAcSensor(5), nullptr);
    EXPECT_EQ(chain.GetAcSensor(5)->sensitivity, 55.0f);
    EXPECT_EQ(chain.GetAcSensor(5), &chain.next->acSensors[1]);
    EXPECT_EQ(chain.GetAcSensor(0), &chain.acSensors[0]);
    EXPECT_EQ(chain.GetAcSensor(7), &chain.next->acSensors[3]);
    EXPECT_EQ(chain.GetAcSensor(8), nullptr);
    EXPECT_EQ(chain.GetAcSensor(9), nullptr);
    EXPECT_EQ(chain.GetAcSensor(-1), nullptr);
}

TEST(SensorSetupBlock, OlderBlockEndingAfterTheBearingsKeepsTheWaitingTimes) {
    SensorSetupBlock block;
    block.mpxWaitTrigTimeout = 99;
    block.waitTrigTimeout = 5;
    block.blockValue = 2.0;
    auto bytes = record_test::written(block);
    // The sum is 989 - 30 = 959: the fields up to the bearings without the 30 bytes of the 125
    // that are stored after them, and without the 4 + 48 at the end.
    const int32_t afterBearings = 125 + 4 * 62 + 4 * 60 + 32 + 4 * 86 - 8 - 4 - 2 - 12 - 4;
    bytes.resize(static_cast<size_t>(afterBearings));
    // The size word must shrink with the data; left at 1041, the chunk would claim more than the
    // 959 bytes it holds.
    put_i32(bytes, 0, afterBearings);
    SensorSetupBlock back;
    // A block that is already chained shows that Read drops the old chain when the chunk has no
    // next flag.
    back.next = std::make_unique<SensorSetupBlock>();
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, bytes, code));
    EXPECT_EQ(back.mpxWaitTrigTimeout, 10);
    EXPECT_EQ(back.waitTrigTimeout, 0);
    EXPECT_EQ(back.blockValue, 0.0);
    EXPECT_EQ(back.next, nullptr);
}

TEST(SensorSetupBlock, DamagedNextFlagsAndDeepChainsFailCleanly) {
    SensorSetupBlock block;
    const auto good = record_test::written(block);
    // In a block without a successor the next flag is the last word. Only 0 and 1 are valid there,
    // so the values below are refused instead of being taken as true.
    const size_t flagAt = good.size() - 4;
    for (int32_t flag : {2, -1, 1000000}) {
        auto bytes = good;
        put_i32(bytes, flagAt, flag);
        SensorSetupBlock back;
        Ret code = NoError;
        EXPECT_FALSE(record_test::read_from(back, bytes, code)) << flag;
        EXPECT_EQ(code, StructSizeError) << flag;
    }

    // A flag of 1 whose next chunk is cut off.
    auto cut = good;
    put_i32(cut, flagAt, 1);
    // The outer size grows by the 10 added bytes, so the outer chunk is complete and the failure
    // comes from the nested one: its size word says 16, but only 10 bytes follow.
    put_i32(cut, 0, static_cast<int32_t>(good.size()) + 10);
    cut.insert(cut.end(), {0x10, 0, 0, 0, 4, 0, 0, 0, 0, 0});
    SensorSetupBlock back;
    Ret code = NoError;
    EXPECT_FALSE(record_test::read_from(back, cut, code));
    // After a failed read no half-filled successor may stay attached.
    EXPECT_EQ(back.next, nullptr);

    // 64 blocks are the most a chain may hold, in either direction.
    SensorSetupBlock longest = chain_of(SensorSetupBlock::kMaxChainBlocks);
    const auto bytes = record_test::written(longest);
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(record_test::read_from(back, bytes, code));
    EXPECT_EQ(back.GetChain().size(), 64u);
    SensorSetupBlock tooLong = chain_of(SensorSetupBlock::kMaxChainBlocks + 1);
    std::vector<uint8_t> none;
    StreamMem stream;
    stream.AttachVector(&none);
    // With 65 blocks Write fails before the first byte, as the empty vector shows, so the length
    // of the chain has to be checked ahead of any output.
    EXPECT_FALSE(tooLong.Write(stream));
    EXPECT_EQ(stream.lastError, BadArg);
    EXPECT_TRUE(none.empty());
}

// Fields left out of the comparison are changed together first; then one compared field at a time,
// with b = a in between so that each inequality has a single cause. The chain counts as well: a
// block with a default successor differs from one without.
TEST(SensorSetupBlock, EqualityIgnoresTheTriggerWordAndFactorAndTheCounts) {
    SensorSetupBlock a;
    SensorSetupBlock b;
    b.trigger.word = 7;
    b.trigger.factor = 3.0f;
    b.acCount = 1;
    b.workingWord = 2;
    EXPECT_TRUE(a.Equals(b));
    b.trigger.runupMaxSpeed = 100.0f;
    EXPECT_FALSE(a.Equals(b));
    b = a;
    b.channelOptions[3].option2 = 1;
    EXPECT_FALSE(a.Equals(b));
    b = a;
    b.next = std::make_unique<SensorSetupBlock>();
    EXPECT_FALSE(a.Equals(b));
    a.next = std::make_unique<SensorSetupBlock>();
    EXPECT_TRUE(a.Equals(b));
}

TEST(SensorSetupBlock, CopiesAndChainAssignmentAreDeep) {
    SensorSetupBlock chain = chain_of(3);
    chain.speedSource = SpeedSourceParam::Create(SpeedSourceValue);
    SensorSetupBlock copy(chain);
    EXPECT_TRUE(copy.Equals(chain));
    EXPECT_NE(copy.next.get(), chain.next.get());
    EXPECT_NE(copy.speedSource.get(), chain.speedSource.get());
    // The third block is changed through the copy, so the check proves that the whole chain was
    // copied and not just its head.
    copy.next->next->mpxInterval = 30;
    EXPECT_EQ(chain.next->next->mpxInterval, 3);

    // Reorder the chain from its own blocks: each copied alone.
    const auto blocks = chain.GetChain();
    // The pointers lead into the chain that is being replaced, and blocks[0] is its head. The
    // chosen blocks must be copied before the head is overwritten or old blocks are freed;
    // otherwise block 1 would already hold the contents of block 3. The pointers should not be
    // used afterwards.
    chain.AssignChain({blocks[2], blocks[0]});
    ASSERT_EQ(chain.GetChain().size(), 2u);
    EXPECT_EQ(chain.mpxInterval, 3);
    EXPECT_EQ(chain.next->mpxInterval, 1);
    // The speed source belongs to block 1 and moves with it to second place. Only blocks named in
    // the list appear, so the old next links are not followed.
    EXPECT_EQ(chain.speedSource, nullptr);
    EXPECT_NE(chain.next->speedSource, nullptr);
    // An empty list leaves the chain as it is, since the head cannot be removed.
    chain.AssignChain({});
    EXPECT_EQ(chain.GetChain().size(), 2u);
}

}  // namespace
