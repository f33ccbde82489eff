// The unit's JSON form (Unit::ReadJson) from a parsed document, then its texts. A unit that
// reads must give the same unit from the JSON it writes.

#include "core/unit.h"
#include "fuzz_target.h"

namespace r6600::fuzz {

void Seeds(SeedSet& out) {
    auto text_of = [](const Unit& unit) {
        Json::Value node;
        unit.WriteJson(node);
        return json_text(node);
    };
    out.Add("default", text_of(Unit()));
    out.Add("mm-per-s", text_of(kUnitMmPerS));
    Unit user;
    user.SetUser(L"Schwingst\u00E4rke");
    out.Add("user", text_of(user));

    // Hand-made edges: mistyped members, numbers outside int32, a text longer than the
    // field that ends inside a character.
    out.Add("mistyped", R"({"id": "5", "prefix": 2.5, "user": 7})");
    out.Add("out-of-range", R"({"id": 4294967296, "prefix": -2147483649, "user": ""})");
    out.Add("long-text",
            "{\"id\": 1, \"prefix\": -1, \"user\": \"abcdefghijklmnopq\xC3\xA4\xC3\xA4\"}");
    out.Add("not-object", R"([{"id": 1}])");

    add_json_tokens(out);
    for (const char* token : {"\"id\"", "\"prefix\"", "\"user\""})
        out.Token(token);
}

void Input(Bytes data) {
    Json::Value document;
    if (!parse_json(data, document))
        return;
    Unit unit;
    if (!unit.ReadJson(document))
        return;
    (void)unit.GetText();
    (void)unit.ToFileText();

    Json::Value written;
    unit.WriteJson(written);
    Unit reread;
    fuzz_check(reread.ReadJson(written), "the JSON of a read unit does not read");
    fuzz_check(reread == unit, "a unit written to JSON and read back differs");
}

}  // namespace r6600::fuzz
