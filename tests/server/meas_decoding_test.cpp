// One measurement's engine block and data blocks: the decoding with its length checks, the
// actual-data and named blocks (read back by python3) and SetDataBlock.

#include <gtest/gtest.h>

#include "server/meas_fixture.h"
#include "server/server_log_fixture.h"
#include "server/server_meas.h"

namespace {

using namespace meas_test;

class MeasDecoding : public test::OpenServerLogs {
  protected:
    std::vector<uint8_t> Block(IR51Meas& meas) {
        std::vector<uint8_t> block;
        meas.GetDataBlock(block);
        return block;
    }

    std::shared_ptr<ua::MemoryAddressSpace> space_ = std::make_shared<ua::MemoryAddressSpace>();
    CR51DataServer server_{[this] {
        DataServerSetup s;
        s.addressSpace = space_;
        return s;
    }()};
};

TEST_F(MeasDecoding, BlockIsHeaderDefinitionAndPayload) {
    CR51ServerGenericMeas meas(server_, item(4, "Pump A", 1));
    std::vector<uint8_t> record = engine_record(1, 0, f32(1.5f), 1234);
    record.push_back(0xEE);  // beyond the record: not consumed
    std::size_t consumed = 0;
    ASSERT_TRUE(meas.SetEngineData(record.data(), record.size(), consumed));
    EXPECT_EQ(consumed, record.size() - 1);
    EXPECT_TRUE(meas.IsValid());
    EXPECT_EQ(meas.GetData(), f32(1.5f));

    std::vector<uint8_t> named;
    ASSERT_TRUE(meas.GetNamedDataBlock(named));
    test::write_bytes(dir_ / "named.bin", std::string(named.begin(), named.end()));
    const std::string seen = test::run_python(R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
name = b[:128].split(b'\0')[0].decode('utf-8')
n = struct.unpack_from('<i', b, 128)[0]
start = struct.unpack_from('<Q', b, 132 + 12)[0]
m = struct.unpack_from('<i', b, 132 + n)[0]
v = struct.unpack_from('<f', b, 136 + n)[0]
print(name, n, start, m, v, len(b))
)PY",
                                              dir_ / "named.bin");
    EXPECT_EQ(seen, "Pump A 131 1234 4 1.5 271");

    // The part after the name on another object gives the same data block.
    CR51ServerGenericMeas other(server_, item(5, "B", 1));
    ASSERT_TRUE(other.SetDataBlock(named.data() + 128, named.size() - 128));
    EXPECT_EQ(Block(other), Block(meas));
}

// A measurement whose name is longer than the name field holds: the item naming bounds an
// item's name to the field, and the field still takes no more than it holds from a kind
// that names itself.
class LongNamedMeas final : public CR51ServerMeas {
  public:
    LongNamedMeas(CR51DataServer& server, std::string name)
        : CR51ServerMeas(server, item(4, "", 1)), name_(std::move(name)) {}
    std::string GetName() const override { return name_; }

  private:
    std::string name_;
};

TEST_F(MeasDecoding, LongNamesAreCutAt127BytesOnACharacterBoundary) {
    const std::string e2 = "\xC3\xA9";      // é, two bytes
    const std::string e3 = "\xE2\x82\xAC";  // €, three bytes
    const struct {
        std::string name;
        std::string field;  // what the name field holds before its zeros
    } cases[] = {
        {std::string(127, 'a'), std::string(127, 'a')},
        {std::string(200, 'a'), std::string(127, 'a')},
        {std::string(126, 'a') + e2, std::string(126, 'a')},
        {std::string(125, 'a') + e3 + "b", std::string(125, 'a')},
        {std::string(125, 'a') + e2 + "b", std::string(125, 'a') + e2},
    };
    const std::vector<uint8_t> record = engine_record(1, 0, f32(1.5f));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        LongNamedMeas meas(server_, c.name);
        std::size_t consumed = 0;
        ASSERT_TRUE(meas.SetEngineData(record.data(), record.size(), consumed));
        std::vector<uint8_t> named;
        ASSERT_TRUE(meas.GetNamedDataBlock(named));
        ASSERT_EQ(named.size(), 128 + Block(meas).size());
        std::vector<uint8_t> field(128, 0);
        std::copy(c.field.begin(), c.field.end(), field.begin());
        EXPECT_EQ(std::vector<uint8_t>(named.begin(), named.begin() + 128), field);
        EXPECT_EQ(std::vector<uint8_t>(named.begin() + 128, named.end()), Block(meas));
    }
}

TEST_F(MeasDecoding, BlocksThatBreakTheirLengthsLeaveNoPayload) {
    std::vector<uint8_t> good = engine_record(1, 0, f32(1.5f));
    std::vector<uint8_t> negative = good;
    r6600::put_le32(negative.data() + r6600::DataRecordHeader::kOffsetPayloadLength, 0x80000000u);
    std::vector<uint8_t> longer = good;
    r6600::put_le32(longer.data() + r6600::DataRecordHeader::kOffsetPayloadLength, 5);
    std::vector<uint8_t> badChunk(good.begin(), good.begin() + 131);
    badChunk.insert(badChunk.end(), {0xFF, 0xFF, 0xFF, 0x7F, 1, 2});
    const std::vector<uint8_t> shortBlock(good.begin(), good.begin() + 130);
    for (const auto& [what, block] :
         std::vector<std::pair<const char*, std::vector<uint8_t>>>{{"negative length", negative},
                                                                   {"longer payload", longer},
                                                                   {"bad chunk", badChunk},
                                                                   {"short", shortBlock}}) {
        SCOPED_TRACE(what);
        CR51ServerGenericMeas meas(server_, item(4, "a", 1));
        std::size_t consumed = 0;
        ASSERT_TRUE(meas.SetEngineData(good.data(), good.size(), consumed));
        EXPECT_FALSE(meas.SetEngineData(block.data(), block.size(), consumed));
        EXPECT_FALSE(meas.IsValid());
        EXPECT_FALSE(meas.HasHeader());
        EXPECT_TRUE(meas.GetData().empty());
        EXPECT_EQ(meas.GetHeader().GetStatus(), 0x2000);
        std::vector<uint8_t> out;
        EXPECT_FALSE(meas.GetDataBlock(out));
    }
}

TEST_F(MeasDecoding, SetDataBlockRefusesWhatDoesNotFit) {
    CR51ServerGenericMeas meas(server_, item(4, "a", 1));
    const std::vector<uint8_t> header(131, 7);
    const auto valid = cat({le32(131), header, le32(2), {9, 9}});
    const auto bigHeader = cat({le32(132), std::vector<uint8_t>(132, 7), le32(0)});
    const auto negativeHeader = cat({le32(-1), le32(0)});
    const auto negativePayload = cat({le32(131), header, le32(-2), {9, 9}});
    const auto cut = cat({le32(131), header, le32(3), {9, 9}});
    ASSERT_TRUE(meas.SetDataBlock(valid.data(), valid.size()));
    for (const auto& block :
         {bigHeader, negativeHeader, negativePayload, cut, std::vector<uint8_t>{1, 0}}) {
        EXPECT_FALSE(meas.SetDataBlock(block.data(), block.size()));
        EXPECT_EQ(Block(meas), valid);
    }
    // A shorter header fills the start of the field; the rest is zero.
    const auto shortHeader = cat({le32(2), {1, 2}, le32(0)});
    ASSERT_TRUE(meas.SetDataBlock(shortHeader.data(), shortHeader.size()));
    EXPECT_EQ(Block(meas), cat({le32(131), {1, 2}, std::vector<uint8_t>(129, 0), le32(0)}));
}

TEST_F(MeasDecoding, ItemBlockReadsBackToTheItem) {
    const r6600::ProjectItem original = item(7, "Fan", 10);
    CR51ServerGenericMeas meas(server_, original);
    std::vector<uint8_t> block;
    ASSERT_TRUE(meas.GetItemBlock(block));
    r6600::ProjectItem copy = original;
    EXPECT_EQ(static_cast<int32_t>(block.size()), copy.GetSerializedSize());
    r6600::StreamMem stream;
    ASSERT_TRUE(stream.Attach(block.data(), static_cast<uint32_t>(block.size())));
    r6600::ProjectItem read;
    ASSERT_TRUE(read.Read(stream));
    EXPECT_TRUE(read.Equals(original));
}

TEST_F(MeasDecoding, UnnamedItemIsNamedByItsDescriptorAndMarksNoData) {
    r6600::ProjectItem unnamed = item(12, "", 1);
    CR51ServerGenericMeas meas(server_, unnamed);
    EXPECT_FALSE(meas.GetName().empty());
    EXPECT_EQ(meas.GetName(), unnamed.GetDefaultName());
    EXPECT_EQ(meas.GetName().rfind("012_", 0), 0u);
    std::vector<uint8_t> out;
    EXPECT_FALSE(meas.GetNamedDataBlock(out));
    // The marked state: no payload, the status bit, valid.
    meas.MarkNoData();
    EXPECT_TRUE(meas.IsValid());
    EXPECT_EQ(meas.GetHeader().GetStatus() & IR51Meas::kNoDataBit, IR51Meas::kNoDataBit);
    ASSERT_TRUE(meas.GetDataBlock(out));
    EXPECT_EQ(out.size(), 139u);
}

}  // namespace
