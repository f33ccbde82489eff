/*
 * Tests the speed source records, one kind per id, in their two stored forms: a binary nested
 * chunk and JSON with a type name. Helpers build chunks in memory and hand back the outcome with
 * the stream's error code. Kind 6 can own another record, which makes its size, copying,
 * comparison and reading recursive, so much of the code deals with it. The tests also pin down
 * whether a holder keeps or loses its earlier record when a read fails, since that depends on the
 * failure.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/chunk.h"
#include "core/fs_test_util.h"
#include "core/record_bytes.h"
#include "core/speed_source_param.h"
#include "core/stream_mem.h"

namespace {

using r6600::SpeedSourceParam;
using Holder = std::unique_ptr<SpeedSourceParam>;
using Kind6 = r6600::SpeedSourceSpectrumWithLineFreqParam;
using record_test::Bytes;

// Accepts null, which gives a lone size word of 4. A failed write is reported as a test failure,
// but the bytes written up to then are still returned.
std::vector<uint8_t> nested_bytes(const SpeedSourceParam* record) {
    std::vector<uint8_t> bytes;
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    EXPECT_TRUE(SpeedSourceParam::WriteNested(stream, record));
    return bytes;
}

// Takes the bytes by value because the stream attaches to a vector it may change. The stream dies
// with this call, so its error is copied to code first; the tests look at code after failures.
bool read_nested(std::vector<uint8_t> bytes, Holder& holder, r6600::Ret& code) {
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    const bool ok = SpeedSourceParam::ReadNested(stream, holder);
    code = stream.lastError;
    return ok;
}

// Reads the record's fields from a chunk made of the given field bytes.
bool read_fields(SpeedSourceParam& record, const std::vector<uint8_t>& fields) {
    Bytes chunk;
    // The size word counts its own 4 bytes, so one 4-byte field gives 8. No kind id follows,
    // because the record passed in already fixes the kind.
    chunk.i32(static_cast<int32_t>(4 + fields.size())).append(fields);
    r6600::StreamMem stream;
    stream.AttachVector(&chunk.v);
    r6600::ChunkReader reader;
    return reader.Begin(stream) && record.Read(reader) && reader.End();
}

// A chain of kind-6 records, the innermost holding inner (or nothing).
Holder chain(int levels, Holder inner = nullptr) {
    // Builds from the inside out, so channel is 0 on the innermost record and levels - 1 on the
    // outermost. With 0 levels, inner comes back unwrapped.
    Holder record = std::move(inner);
    for (int i = 0; i < levels; ++i) {
        auto outer = std::make_unique<Kind6>();
        outer->channel = i;
        outer->line_freq_speed_source = std::move(record);
        record = std::move(outer);
    }
    return record;
}

// Counts from the outside and stops at null or at the first record of another kind, so chain(4,
// kind 2) has depth 4 although five records are linked. The type check also has to come before the
// cast to Kind6.
int depth(const SpeedSourceParam* record) {
    int n = 0;
    while (record != nullptr && record->GetType() == r6600::SpeedSourceSpectrumWithLineFreq) {
        ++n;
        record = static_cast<const Kind6*>(record)->line_freq_speed_source.get();
    }
    return n;
}

Json::Value parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    // Lets a bare -Infinity through, which TypedJson needs; a quoted "Infinity" is an ordinary
    // string and would parse without it.
    builder["allowSpecialFloats"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    return root;
}

TEST(SpeedSourceParam, CreateGivesKindsAndDefaults) {
    // Ids outside 1 to 8 still give a record, the common one, and not null.
    for (int32_t id : {0, 9, -1, 42}) {
        auto record = SpeedSourceParam::Create(id);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->GetType(), r6600::SpeedSourceCommon) << id;
        EXPECT_TRUE(dynamic_cast<r6600::SpeedSourceCommonParam*>(record.get()));
    }
    // Entry 0 is filler so that the index equals the id. The sizes cover the fields without the
    // size and kind words in front. Kind 6 has 24: channel 4, peak 8, the size word of an empty
    // inner chunk 4, coefficient 8.
    const int32_t sizes[] = {0, 0, 4, 8, 4, 28, 24, 4, 4};
    for (int32_t id = 1; id <= 8; ++id) {
        auto record = SpeedSourceParam::Create(id);
        EXPECT_EQ(record->GetType(), id);
        EXPECT_EQ(record->GetSize(), sizes[id]);
    }
    auto value = SpeedSourceParam::Create(3);
    EXPECT_EQ(static_cast<r6600::SpeedSourceValueParam&>(*value).value, 0.0);
    auto spectrum = SpeedSourceParam::Create(5);
    EXPECT_EQ(static_cast<r6600::SpeedSourceSpectrumParam&>(*spectrum).maximum_speed, DBL_MAX);
    auto six = SpeedSourceParam::Create(6);
    const auto& k6 = static_cast<Kind6&>(*six);
    EXPECT_EQ(k6.channel, 0);
    EXPECT_EQ(k6.line_freq_coef, 1.0);
    EXPECT_FALSE(k6.line_freq_speed_source);
}

TEST(SpeedSourceParam, Kind6NestedLayoutDecodedByPython) {
    Kind6 six;
    six.channel = 1;
    six.minimum_peak_rms = 0.25;
    six.line_freq_coef = 2.0;
    auto dc = std::make_unique<r6600::SpeedSourceDcParam>();
    dc->channel = 3;
    six.line_freq_speed_source = std::move(dc);
    // The 24 bytes of a bare record plus 8 for the inner one: its kind word and its channel.
    EXPECT_EQ(six.GetSize(), 32);

    const auto bytes = nested_bytes(&six);
    ASSERT_EQ(bytes.size(), 8u + 32u);
    fs_test::TempDir t;
    fs_test::write_file(t.p("six.bin"), record_test::as_string(bytes));
    // Skips the outer size and kind words, then reads channel at 0, peak at 4, the inner chunk at
    // 12 and the coefficient at 24. The inner chunk is 12 bytes: size, kind 2 and channel 3. The
    // coefficient comes after it, so its offset moves with the size of the inner record.
    const char* decode =
        "import struct, sys\n"
        "b = open(sys.argv[1], 'rb').read()[8:]\n"
        "ch, rms = struct.unpack_from('<id', b, 0)\n"
        "size, typ, inner = struct.unpack_from('<iii', b, 12)\n"
        "coef, = struct.unpack_from('<d', b, 24)\n"
        "print(len(b), ch, rms, size, typ, inner, coef)\n";
    EXPECT_EQ(fs_test::run_python(decode, fs_test::quoted(t.p("six.bin"))),
              "32 1 0.25 12 2 3 2.0\n");

    Holder back;
    r6600::Ret code;
    ASSERT_TRUE(read_nested(bytes, back, code));
    EXPECT_TRUE(back->Equals(six));

    // Without an inner record: 24 bytes, the nested size 4.
    six.line_freq_speed_source.reset();
    EXPECT_EQ(six.GetSize(), 24);
    const auto plain = nested_bytes(&six);
    Bytes expected;
    // 32 is the 24 field bytes plus the size and kind words; the coefficient now starts at field
    // offset 16.
    expected.i32(32).i32(6).i32(1).f64(0.25).i32(4).f64(2.0);
    EXPECT_EQ(plain, expected.v);
    // Reading drops whatever inner record the target held.
    Kind6 target;
    target.line_freq_speed_source = SpeedSourceParam::Create(7);
    // The first 8 bytes are dropped because read_fields puts its own size word in front and takes
    // no kind.
    ASSERT_TRUE(read_fields(target, std::vector<uint8_t>(plain.begin() + 8, plain.end())));
    EXPECT_FALSE(target.line_freq_speed_source);
    EXPECT_TRUE(target.Equals(six));
}

TEST(SpeedSourceParam, NestedChunkEdgeCases) {
    r6600::Ret code;
    // The holder starts out filled, so the check below proves that an empty chunk clears it and
    // still counts as success.
    Holder holder = SpeedSourceParam::Create(2);
    ASSERT_TRUE(read_nested(Bytes().i32(4).v, holder, code));
    EXPECT_FALSE(holder);
    EXPECT_EQ(nested_bytes(nullptr), Bytes().i32(4).v);

    // An unknown kind is read as the common record, not refused.
    ASSERT_TRUE(read_nested(Bytes().i32(8).i32(42).v, holder, code));
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->GetType(), r6600::SpeedSourceCommon);

    // A record that reads past its declared size.
    EXPECT_FALSE(read_nested(Bytes().i32(10).i32(3).f64(1.0).v, holder, code));
    EXPECT_EQ(code, r6600::StructSizeError);
    // Data cut off inside a field.
    EXPECT_FALSE(read_nested(Bytes().i32(16).i32(3).i32(0).v, holder, code));
    EXPECT_EQ(code, r6600::StructSizeError);

    // A kind-5 chunk that ends after the channel keeps the other defaults.
    r6600::SpeedSourceSpectrumParam five;
    ASSERT_TRUE(read_fields(five, Bytes().i32(7).v));
    EXPECT_EQ(five.channel, 7);
    EXPECT_EQ(five.maximum_speed, DBL_MAX);
    EXPECT_EQ(five.minimum_peak_rms, 0.0);
}

TEST(SpeedSourceParam, ChainDepthIsLimited) {
    r6600::Ret code;
    Holder four = chain(4);
    Holder back;
    ASSERT_TRUE(read_nested(nested_bytes(four.get()), back, code));
    EXPECT_EQ(depth(back.get()), 4);
    EXPECT_TRUE(back->Equals(*four));

    Holder five = chain(5);
    // Writing five levels succeeds, as nested_bytes checks; the limit applies on reading.
    EXPECT_FALSE(read_nested(nested_bytes(five.get()), back, code));
    EXPECT_EQ(code, r6600::StructSizeError);
    // Any record below the fourth level counts, not only kind 6.
    Holder withDc = chain(4, SpeedSourceParam::Create(2));
    EXPECT_FALSE(read_nested(nested_bytes(withDc.get()), back, code));
    EXPECT_EQ(code, r6600::StructSizeError);

    // JSON: the inner record below the fourth level is not read.
    Json::Value object;
    SpeedSourceParam::ToJsonTyped(five.get(), object);
    // The call succeeds although a level is lost, where the binary reader fails on the same chain.
    ASSERT_TRUE(SpeedSourceParam::FromJsonTyped(object, back));
    EXPECT_EQ(depth(back.get()), 4);
    Json::Value fourObject;
    SpeedSourceParam::ToJsonTyped(four.get(), fourObject);
    ASSERT_TRUE(SpeedSourceParam::FromJsonTyped(fourObject, back));
    EXPECT_TRUE(back->Equals(*four));
}

TEST(SpeedSourceParam, Equality) {
    r6600::SpeedSourceValueParam a, b;
    // NaN differs from itself under ==, so Equals has to treat two NaN values as the same;
    // otherwise a record holding one would not equal its own copy.
    a.value = b.value = std::nan("");
    EXPECT_TRUE(a.Equals(b));
    b.value = 0.0;
    EXPECT_FALSE(a.Equals(b));
    EXPECT_FALSE(b.Equals(a));

    r6600::SpeedSourceDcParam dc;
    r6600::SpeedSourceAcSignalParam ac;
    EXPECT_FALSE(dc.Equals(ac));  // same field, other kind
    EXPECT_TRUE(r6600::SpeedSourceCommonParam().Equals(r6600::SpeedSourceCommonParam()));
    EXPECT_FALSE(r6600::SpeedSourceCommonParam().Equals(r6600::SpeedSourceNoSpeedParam()));

    Kind6 x, y;
    x.line_freq_speed_source = SpeedSourceParam::Create(3);
    // Tried both ways round, because the missing inner record is on the other side each time.
    EXPECT_FALSE(x.Equals(y));
    EXPECT_FALSE(y.Equals(x));
    // A separate object with the same content, so the comparison must look into the inner records
    // and not at their addresses.
    y.line_freq_speed_source = SpeedSourceParam::Create(3);
    EXPECT_TRUE(x.Equals(y));
    static_cast<r6600::SpeedSourceValueParam&>(*y.line_freq_speed_source).value = 5.0;
    EXPECT_FALSE(x.Equals(y));

    // Copies are deep.
    Kind6 copy(y);
    auto clone = y.Clone();
    y.line_freq_speed_source.reset();
    EXPECT_TRUE(copy.line_freq_speed_source);
    EXPECT_TRUE(clone->Equals(copy));
    Kind6 swapped;
    swapped.Swap(copy);
    EXPECT_FALSE(copy.line_freq_speed_source);
    EXPECT_TRUE(swapped.Equals(*clone));
}

TEST(SpeedSourceParam, TypedJson) {
    Holder holder = SpeedSourceParam::Create(2);
    // Type names are case-sensitive, and an unknown one empties the holder.
    EXPECT_FALSE(SpeedSourceParam::FromJsonTyped(parse(R"({"type": "Spectrum"})"), holder));
    EXPECT_FALSE(holder);
    ASSERT_TRUE(SpeedSourceParam::FromJsonTyped(parse(R"({"type": "spectrum"})"), holder));
    EXPECT_TRUE(holder->Equals(r6600::SpeedSourceSpectrumParam()));
    ASSERT_TRUE(SpeedSourceParam::FromJsonTyped(parse(R"({"type": "value", "value": "Infinity"})"),
                                                holder));
    EXPECT_EQ(static_cast<r6600::SpeedSourceValueParam&>(*holder).value,
              std::numeric_limits<double>::infinity());

    // An array keeps the previous record.
    EXPECT_FALSE(SpeedSourceParam::FromJsonTyped(parse("[1]"), holder));
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->GetType(), r6600::SpeedSourceValue);
    // An object without a type empties the holder, whereas the array above left it alone.
    EXPECT_FALSE(SpeedSourceParam::FromJsonTyped(parse(R"({"value": 3})"), holder));
    EXPECT_FALSE(holder);

    // Integer keys: whole numbers 0 to 4294967295 only, kept as their bit pattern.
    struct Case {
        const char* json;
        int32_t channel;
    };
    // The preset 9 marks a refused value. 4294967295 has all 32 bits set and so reads as -1;
    // 4294967296 is one too large. 4.0 passes because its value is whole.
    for (const Case c : {Case{"-1", 9}, Case{"2.5", 9}, Case{"\"3\"", 9}, Case{"true", 9},
                         Case{"4.0", 4}, Case{"4294967295", -1}, Case{"4294967296", 9}}) {
        r6600::SpeedSourceDcParam dc;
        dc.channel = 9;
        dc.ReadJson(parse(std::string(R"({"channel": )") + c.json + "}"));
        EXPECT_EQ(dc.channel, c.channel) << c.json;
    }
    r6600::SpeedSourceValueParam value;
    // NaN is not accepted, so value keeps its default, while the infinities are.
    value.ReadJson(parse(R"({"value": "NaN"})"));
    EXPECT_EQ(value.value, 0.0);
    value.ReadJson(parse(R"({"value": -Infinity})"));
    EXPECT_EQ(value.value, -std::numeric_limits<double>::infinity());
}

TEST(SpeedSourceParam, TypedJsonRoundTripsEveryKind) {
    auto six = std::make_unique<Kind6>();
    six->channel = 2;
    six->line_freq_coef = 0.5;
    auto tacho = std::make_unique<r6600::SpeedSourceTachoParam>();
    tacho->board = 3;
    auto server = std::make_unique<r6600::SpeedSourceServerParam>();
    server->id = 17;

    // Ids 6 to 8 swap in the records filled above, so values other than the defaults make the trip
    // too. The loop meets each id once, so none of the three is used after its move.
    for (int32_t id = 0; id <= 8; ++id) {
        Holder record = SpeedSourceParam::Create(id);
        if (id == 6)
            record = std::move(six);
        if (id == 7)
            record = std::move(tacho);
        if (id == 8)
            record = std::move(server);
        Json::Value parent;
        SpeedSourceParam::ToJsonTyped(record.get(), parent, "speed_source");
        // The name table is indexed by kind id, so its order has to follow the ids.
        EXPECT_EQ(parent["speed_source"]["type"].asString(), r6600::speed_source_type_names[id]);
        Holder back;
        ASSERT_TRUE(SpeedSourceParam::FromJsonTyped(parent, "speed_source", back)) << id;
        EXPECT_TRUE(back->Equals(*record)) << id;
    }

    // A null inner record is written as null and read back as none; a null or non-object
    // inner value keeps what the record holds.
    Kind6 plain;
    Json::Value object;
    SpeedSourceParam::ToJsonTyped(&plain, object);
    EXPECT_TRUE(object.isMember("line_freq_speed_source"));
    EXPECT_TRUE(object["line_freq_speed_source"].isNull());
    Holder back;
    ASSERT_TRUE(SpeedSourceParam::FromJsonTyped(object, back));
    EXPECT_FALSE(static_cast<Kind6&>(*back).line_freq_speed_source);
    Kind6 holding;
    holding.line_freq_speed_source = SpeedSourceParam::Create(1);
    holding.ReadJson(object);
    EXPECT_TRUE(holding.line_freq_speed_source);

    Json::Value none;
    SpeedSourceParam::ToJsonTyped(nullptr, none);
    EXPECT_TRUE(none.isNull());
    Json::Value parent(Json::objectValue);
    // A missing key fails but leaves back with the record read above.
    EXPECT_FALSE(SpeedSourceParam::FromJsonTyped(parent, "speed_source", back));
    EXPECT_TRUE(back);
}

}  // namespace
