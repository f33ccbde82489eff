// The binary encoding: known byte forms, round trips, and the decoder's checks of lengths
// and nesting before anything is allocated.

#include "platform/opcua/binary_codec.h"

#include <gtest/gtest.h>

#include "platform/opcua/status_codes.h"

namespace {

using opcua::Decoder;
using opcua::Encoder;
using opcua::NodeId;
using opcua::Variant;

std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(BinaryCodec, NodeIdsTakeTheirShortestForm) {
    struct Case {
        NodeId id;
        const char* bytes;
    };
    const Case cases[] = {
        {NodeId::Numeric(0, 85), "0055"},
        {NodeId::Numeric(1, 300), "01012C01"},
        {NodeId::Numeric(0, 70000), "02000070110100"},
        {NodeId::Numeric(300, 1), "022C0101000000"},
        {NodeId::String(1, "v1"), "030100020000007631"},
    };
    for (const Case& c : cases) {
        std::string out;
        Encoder(out).Node(c.id);
        EXPECT_EQ(hex(out), c.bytes);
        Decoder in(out);
        EXPECT_EQ(in.Node(), c.id);
        EXPECT_TRUE(in.Ok());
        EXPECT_EQ(in.Remaining(), 0u);
    }
    // Guid and opaque ids come back byte for byte.
    for (const std::string& wire : {std::string("\x04\x02\x00", 3) + std::string(16, '\x5A'),
                                    std::string("\x05\x01\x00\x03\x00\x00\x00xyz", 10)}) {
        Decoder in(wire);
        const NodeId id = in.Node();
        ASSERT_TRUE(in.Ok());
        std::string out;
        Encoder(out).Node(id);
        EXPECT_EQ(hex(out), hex(wire));
    }
}

TEST(BinaryCodec, VariantsOfEveryScalarKindRoundTrip) {
    std::vector<Variant> values = {
        Variant::Bool(true),
        Variant::Int32(-7),
        Variant::UInt32(0xFFFFFFFFu),
        Variant::Byte(200),
        Variant::Double(-0.125),
        Variant::String("Grüße"),
        Variant::DateTime(133000000000000000ull),
        Variant::Node(NodeId::Numeric(0, 11)),
        Variant::Qualified({1, "v"}),
        Variant::Text({"en", "t"}),
        Variant::StringArray({"a", "", "c"}),
    };
    Variant f = Variant::Of(opcua::kFloat);
    f.d = 0.1f;
    values.push_back(f);
    for (const Variant& v : values) {
        SCOPED_TRACE(static_cast<int>(v.type));
        std::string out;
        Encoder(out).Value(v);
        Decoder in(out);
        const Variant back = in.Value();
        ASSERT_TRUE(in.Ok());
        EXPECT_EQ(in.Remaining(), 0u);
        std::string again;
        Encoder(again).Value(back);
        EXPECT_EQ(hex(again), hex(out));
    }
    // A Float keeps its float value exactly.
    std::string out;
    Encoder(out).Value(platform::ua::Variant(0.1f));
    platform::ua::Variant scalar;
    ASSERT_TRUE(opcua::to_scalar(Decoder(out).Value(), scalar));
    EXPECT_EQ(std::get<float>(scalar), 0.1f);
}

TEST(BinaryCodec, NullsAndTimesHaveTheirWireForms) {
    std::string out;
    Encoder e(out);
    e.NullString();
    e.DateTime(0);
    e.DateTime(static_cast<uint64_t>(-5));  // negative as int64
    EXPECT_EQ(hex(out),
              "FFFFFFFF"
              "0000000000000000"
              "0000000000000000");
    Decoder in(out);
    bool isNull = false;
    EXPECT_EQ(in.String(&isNull), "");
    EXPECT_TRUE(isNull);
    EXPECT_EQ(in.DateTime(), 0u);
    // A DataValue writes only what it has.
    platform::ua::DataValue v;
    v.value = 2.0;
    v.sourceTimestamp = 5;
    std::string dv;
    Encoder(dv).Data(v, 2);
    EXPECT_EQ(hex(dv),
              "05"
              "0B0000000000000040"
              "0500000000000000");
}

TEST(BinaryCodec, DecoderRefusesBadLengthsBeforeAllocating) {
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t status;
    };
    auto le = [](int32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i)
            s[static_cast<std::size_t>(i)] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
        return s;
    };
    const Case cases[] = {
        {"string length -2", le(-2), opcua::kBadDecodingError},
        {"string longer than the rest", le(100) + "abc", opcua::kBadEncodingLimitsExceeded},
        {"array of 2^31-1 Int32", std::string("\x86", 1) + le(0x7FFFFFFF),
         opcua::kBadEncodingLimitsExceeded},
        {"array length -2", std::string("\x86", 1) + le(-2), opcua::kBadDecodingError},
        {"truncated Double", std::string("\x0B\x00\x00", 3), opcua::kBadDecodingError},
        {"unknown type 30", std::string("\x1E", 1), opcua::kBadDecodingError},
        {"Variant scalar of Variant", std::string("\x18\x00", 2), opcua::kBadDecodingError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoder in(c.bytes);
        if (std::string(c.name).rfind("string", 0) == 0)
            (void)in.String();
        else
            (void)in.Value();
        EXPECT_EQ(in.Status(), c.status);
    }
    // Variants nested in arrays of Variants beyond the bound.
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += std::string("\x98", 1) + le(1);
    deep += std::string("\x00", 1);
    Decoder in(deep);
    (void)in.Value();
    EXPECT_EQ(in.Status(), opcua::kBadEncodingLimitsExceeded);
}

}  // namespace
