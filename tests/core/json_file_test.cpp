/*
 * Writes and reads JSON files in a temporary directory and checks the returned code together with
 * what happens to the caller's document. A failed read leaves the document as it was.
 */
#include "core/json_file.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>

#include "fs_test_util.h"

namespace {

TEST(JsonFile, MissingFilesAndSpecialFloats) {
    fs_test::TempDir dir;
    std::string report;
    Json::Value document("unchanged");
    // The last argument says whether the file must exist: with false a missing file is no error,
    // yet the document is not filled.
    EXPECT_EQ(r6600::read_json_file(report, dir.w("none.json"), document, false), r6600::NoError);
    EXPECT_EQ(document.asString(), "unchanged");
    EXPECT_EQ(r6600::read_json_file(report, dir.w("none.json"), document, true),
              r6600::FileDescriptor);

    Json::Value written(Json::objectValue);
    written["b"] = INFINITY;
    written["a"] = -INFINITY;
    written["text"] = "\xC5\x99";
    ASSERT_EQ(r6600::write_json_file(dir.w("x.json"), written), r6600::NoError);
    const std::string text = fs_test::read_file(dir.p("x.json"));
    // Keys come out sorted, not in the order they were set, and the UTF-8 bytes stay unescaped.
    EXPECT_EQ(text, "{\n\t\"a\" : -Infinity,\n\t\"b\" : Infinity,\n\t\"text\" : \"\xC5\x99\"\n}\n");

    Json::Value read;
    ASSERT_EQ(r6600::read_json_file(report, dir.w("x.json"), read, true), r6600::NoError);
    EXPECT_TRUE(std::isinf(read["b"].asDouble()));
    EXPECT_EQ(read["text"].asString(), "\xC5\x99");
}

TEST(JsonFile, SyntaxErrorKeepsTheDocumentAndReports) {
    fs_test::TempDir dir;
    fs_test::write_file(dir.p("bad.json"), "{ \"a\": ");
    std::string report;
    Json::Value document(7);
    EXPECT_EQ(r6600::read_json_file(report, dir.w("bad.json"), document, true),
              r6600::CompatibilityError);
    EXPECT_EQ(document.asInt(), 7);
    EXPECT_NE(report.find("Line 1"), std::string::npos) << report;

    EXPECT_EQ(r6600::write_json_file(dir.w("no/dir.json"), document), r6600::FileDescriptor);
    // /dev/full opens but refuses data, which separates a write error from the open error above.
    EXPECT_EQ(r6600::write_json_file(L"/dev/full", document), r6600::Write);
}

}  // namespace
