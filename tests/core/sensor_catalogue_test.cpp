/*
 * Exercises the sensor catalogue's JSON form in both directions and the name rules of its entries.
 * Documents are parsed from literals or written through JsonCpp, and one written catalogue is also
 * loaded by Python, so the format is checked by a reader that shares no code with the writer.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "core/fs_test_util.h"
#include "core/sensor_catalogue.h"
#include "core/unit.h"

namespace {

// A parse error is recorded but does not stop the test, so the caller then works on whatever root
// holds.
Json::Value parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    builder["allowSpecialFloats"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    return root;
}

std::string to_text(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["useSpecialFloats"] = true;
    return Json::writeString(builder, value);
}

TEST(SensorCatalogue, ReadsLaterEntryOfANameAndWiderValues) {
    r6600::SensorCatalogue catalogue;
    // Reading replaces the catalogue: this entry must be gone afterwards, which the size check
    // below proves.
    catalogue.entries["stale"] = r6600::SensorCatalogueEntry();
    // Three of the six elements have no usable name and are skipped. The second "acc" replaces the
    // first as a whole instead of merging with it, so its missing unit does not fall back to the
    // earlier one. Numbers serve as flags, and infinities may arrive as strings.
    catalogue.ReadJson(parse(R"({"sensors": [
        {"name": "acc", "icp": true, "sensitivity": 100, "unit": {"id": 8, "prefix": 4}},
        {"name": "", "sensitivity": 5},
        17,
        {"sensitivity": 6},
        {"name": "acc", "icp": 1, "sensitivity": "Infinity", "offset": 2.5},
        {"name": "dc", "icp": 0, "offset": "-Infinity", "unit": "mV"}
    ]})"));
    ASSERT_EQ(catalogue.entries.size(), 2u);
    const auto& acc = catalogue.entries.at("acc");
    EXPECT_TRUE(acc.icp);
    EXPECT_EQ(acc.sensitivity, std::numeric_limits<float>::infinity());
    EXPECT_EQ(acc.offset, 2.5f);
    EXPECT_TRUE(acc.unit.IsEmpty());  // the later entry has no unit: the default one
    const auto& dc = catalogue.entries.at("dc");
    EXPECT_FALSE(dc.icp);
    EXPECT_EQ(dc.sensitivity, 1.0f);
    EXPECT_EQ(dc.offset, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(dc.GetName(), "dc");

    // A document without the array empties the catalogue.
    catalogue.ReadJson(parse(R"({"sensors": {"name": "x"}})"));
    EXPECT_TRUE(catalogue.entries.empty());
    // A root that is not an object is tolerated too and leaves the catalogue empty.
    catalogue.ReadJson(parse("[1, 2]"));
    EXPECT_TRUE(catalogue.entries.empty());
}

TEST(SensorCatalogue, WrittenDocumentLoadsInPythonAndReadsBackEqual) {
    r6600::SensorCatalogue catalogue;
    r6600::SensorCatalogueEntry a;
    r6600::set_sensor_name(a.name, "\xC4\x8D\x69\x64\x6C\x6F");  // UTF-8 "čidlo"
    a.icp = true;
    a.sensitivity = 10.5f;
    a.unit = r6600::kUnitMmPerS;
    r6600::SensorCatalogueEntry b;
    r6600::set_sensor_name(b.name, "B gap");
    b.offset = -1.25f;
    b.unit = r6600::kUnitMillivolt;
    catalogue.entries[std::string(a.GetName())] = a;
    catalogue.entries[std::string(b.GetName())] = b;

    Json::Value document;
    catalogue.WriteJson(document);
    const std::string text = to_text(document);

    fs_test::TempDir t;
    fs_test::write_file(t.p("sensors.json"), text);
    const char* check =
        "import json, sys\n"
        "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
        "for e in d['sensors']:\n"
        "    print(sorted(e), e['name'], e['icp'], e['sensitivity'], e['offset'],\n"
        "          e['unit']['id'], e['unit']['prefix'])\n";
    // "B gap" comes first although it was inserted second, because 'B' is 0x42 and the other name
    // starts with byte 0xC4. The sensitivities and offsets are exact in binary, so their printed
    // text is stable.
    EXPECT_EQ(fs_test::run_python(check, fs_test::quoted(t.p("sensors.json"))),
              "['icp', 'name', 'offset', 'sensitivity', 'unit'] B gap False 1.0 -1.25 12 5\n"
              "['icp', 'name', 'offset', 'sensitivity', 'unit'] \xC4\x8D\x69\x64\x6C\x6F True "
              "10.5 0.0 5 5\n");

    r6600::SensorCatalogue back;
    back.ReadJson(parse(text));
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_TRUE(back.entries.at("B gap") == b);
    const auto& a2 = back.entries.at(std::string(a.GetName()));
    EXPECT_EQ(a2.GetName(), a.GetName());
    EXPECT_TRUE(a2 == a);
}

TEST(SensorCatalogue, EmptyCatalogueWritesNull) {
    r6600::SensorCatalogue catalogue;
    // Starting from an array shows that WriteJson replaces the node's previous kind. The "sensors"
    // key must exist even with nothing to list.
    Json::Value document(Json::arrayValue);
    catalogue.WriteJson(document);
    ASSERT_TRUE(document.isObject());
    ASSERT_TRUE(document.isMember("sensors"));
    EXPECT_TRUE(document["sensors"].isNull());
}

TEST(SensorCatalogue, EntryEqualityAndNames) {
    r6600::SensorCatalogueEntry x, y;
    EXPECT_TRUE(x == y);
    y.offset = 0.5f;
    EXPECT_TRUE(x != y);
    EXPECT_TRUE(x.NameEquals(y));
    // Names are cut to 127 bytes, which leaves one byte of the 128-byte field for the terminator.
    r6600::set_sensor_name(y.name, std::string(300, 'z'));
    EXPECT_EQ(y.GetName().size(), 127u);
    EXPECT_FALSE(x.NameEquals(y));
}

}  // namespace
