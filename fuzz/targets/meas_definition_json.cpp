// The JSON forms of a measurement definition's settings as the online tree holds them: the
// measuring point (UlmexPointSettings::ReadJson, with its severity limits and spectra) and
// the spectrum settings (SpectrumSettings::ReadJson), from one parsed document. Settings that
// read must write the same JSON again after they are read back (but for a NaN, which is
// written as null and so not read back).

#include "fuzz_target.h"
#include "params/cell_settings.h"

namespace r6600::fuzz {

namespace {

template <typename Settings>
std::string text_of(const Settings& settings) {
    Json::Value node(Json::objectValue);
    settings.WriteJson(node);
    return json_text(node);
}

// Reads the document into settings that start as given, then checks that the JSON written
// reads back into settings that write it again unchanged.
template <typename Settings>
void read_and_check(const Json::Value& document, Settings settings) {
    settings.ReadJson(document);
    Json::Value written(Json::objectValue);
    settings.WriteJson(written);
    Settings reread;
    reread.ReadJson(written);
    Json::Value rewritten(Json::objectValue);
    reread.WriteJson(rewritten);
    fuzz_check(json_same_except_null(written, rewritten),
               "settings written to JSON and read back write differently");
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("point", text_of(UlmexPointSettings()));
    out.Add("spectrum", text_of(SpectrumSettings()));

    // Hand-made edges: the other forms of channels and windows, mistyped and out-of-range
    // members, infinities.
    out.Add("forms", R"({"channel": 3, "channel2": 300, "window": {"type": 2},
        "window2": [1], "lines": 1e12, "avgnum": -1, "fmin": "-Infinity", "fmax": 1e39,
        "unit": {"id": 5, "prefix": 4, "user": ""}, "avgtype": 99, "truezoom": 2})");
    out.Add("point-edges", R"({"machine_id": 4294967295, "machine_part_id": -1,
        "direction": 1e10, "machine_severity": [1, 2], "bearing_severity": {"x": null},
        "vel_spec": 5, "acc_spec": {"channel": [1, 2, 3]}, "vel_th": NaN})");

    add_json_tokens(out);
    for (const char* key : {"\"fmin\"",
                            "\"fmax\"",
                            "\"channel\"",
                            "\"channel1\"",
                            "\"channel2\"",
                            "\"window\"",
                            "\"window1\"",
                            "\"window2\"",
                            "\"lines\"",
                            "\"overlap\"",
                            "\"unit\"",
                            "\"avgtype\"",
                            "\"truezoom\"",
                            "\"avgnum\"",
                            "\"fcenter\"",
                            "\"full\"",
                            "\"machine_id\"",
                            "\"machine_part_id\"",
                            "\"direction\"",
                            "\"bearing_type\"",
                            "\"machine_type\"",
                            "\"machine_severity\"",
                            "\"bearing_severity\"",
                            "\"vel_spec\"",
                            "\"acc_spec\"",
                            "\"diagnostic_type\"",
                            "\"vel_th\"",
                            "\"acc_th\"",
                            "\"type\"",
                            "\"shift_ms\"",
                            "\"length_ms\"",
                            "\"id\"",
                            "\"prefix\"",
                            "\"user\"",
                            "\"warning\"",
                            "\"danger\"",
                            "\"multiplier\""})
        out.Token(key);
}

void Input(Bytes data) {
    Json::Value document;
    if (!parse_json(data, document))
        return;
    read_and_check(document, UlmexPointSettings());
    read_and_check(document, SpectrumSettings());
}

}  // namespace r6600::fuzz
