// Speed-source records in their typed JSON form (SpeedSourceParam::FromJsonTyped) from a
// parsed document. A record that reads must give an equal record from the JSON it writes and
// from its chunk form.

#include <memory>
#include <vector>

#include "core/speed_source_param.h"
#include "core/stream_mem.h"
#include "fuzz_target.h"

namespace r6600::fuzz {

namespace {

using Holder = std::unique_ptr<SpeedSourceParam>;

// Seeds made here are spelled exactly as ToJsonTyped writes them, so they follow the writer if the
// format changes.
std::string text_of(const SpeedSourceParam* record) {
    Json::Value node;
    SpeedSourceParam::ToJsonTyped(record, node);
    return json_text(node);
}

}  // namespace

void Seeds(SeedSet& out) {
    // The bound is inclusive: SpeedSourceServer itself gets a seed, and the names run from kind-0
    // upwards.
    for (int32_t type = 0; type <= SpeedSourceServer; ++type) {
        Holder record = SpeedSourceParam::Create(type);
        out.Add("kind-" + std::to_string(type), text_of(record.get()));
    }
    Holder inner = std::make_unique<SpeedSourceTachoParam>();
    // Each pass moves the chain built so far into a new outer record, which then becomes the
    // chain. Four passes around the tacho record give five nested records, the tacho innermost.
    for (int i = 0; i < 4; ++i) {
        auto outer = std::make_unique<SpeedSourceSpectrumWithLineFreqParam>();
        outer->channel = 2;
        outer->minimum_peak_rms = 0.5;
        outer->line_freq_speed_source = std::move(inner);
        inner = std::move(outer);
    }
    out.Add("chain", text_of(inner.get()));

    // Hand-made edges: the older writers' infinities, numbers outside the integer range,
    // mistyped members, an unknown type.
    out.Add("infinities",
            R"({"type": "spectrum", "channel": 4294967295, "minimum_speed": "-Infinity",
                "maximum_speed": "Infinity", "minimum_peak_rms": NaN})");
    out.Add("out-of-range", R"({"type": "dc", "channel": -1})");
    // A whole number spelled as a real, unlike the integer spellings above.
    out.Add("real-channel", R"({"type": "ac signal", "channel": 3.0})");
    out.Add("mistyped", R"({"type": "value", "value": [1], "line_freq_speed_source": 5})");
    out.Add("unknown-type", R"({"type": "Tacho", "board": 1})");

    add_json_tokens(out);
    // The quotes are part of the token, so a type name goes into an input as a complete JSON
    // string.
    for (std::string_view name : speed_source_type_names)
        out.Token("\"" + std::string(name) + "\"");
    for (const char* key :
         {"\"type\"", "\"channel\"", "\"value\"", "\"minimum_speed\"", "\"maximum_speed\"",
          "\"minimum_peak_rms\"", "\"line_freq_speed_source\"", "\"line_freq_coef\"", "\"board\"",
          "\"id\""})
        out.Token(key);
}

void Input(Bytes data) {
    Json::Value document;
    if (!parse_json(data, document))
        return;
    Holder holder;
    // A read can also succeed and leave the holder empty; there is then no record to compare, and
    // the code below dereferences it.
    if (!SpeedSourceParam::FromJsonTyped(document, holder) || !holder)
        return;

    // The comparison starts from the record, not from the input text, so input that spells the
    // same record differently is no failure.
    Json::Value written;
    SpeedSourceParam::ToJsonTyped(holder.get(), written);
    Holder from_json;
    fuzz_check(SpeedSourceParam::FromJsonTyped(written, from_json) && from_json,
               "the JSON of a read record does not read");
    fuzz_check(holder->Equals(*from_json), "a record written to JSON and read back differs");

    // The chunk is written from the first record, not from the one reread from JSON, so the two
    // round trips are checked independently.
    std::vector<uint8_t> bytes = written_bytes(
        [&](StreamMem& stream) { return SpeedSourceParam::WriteNested(stream, holder.get()); });
    StreamMem stream;
    stream.AttachVector(&bytes);
    Holder from_chunk;
    fuzz_check(SpeedSourceParam::ReadNested(stream, from_chunk) && from_chunk,
               "the chunk of a record read from JSON does not read");
    fuzz_check(holder->Equals(*from_chunk), "a record from JSON differs after its chunk form");
}

}  // namespace r6600::fuzz
