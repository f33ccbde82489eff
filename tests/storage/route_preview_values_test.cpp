// The route preview's values of an analyser project: which items give entries, their fields,
// the reference value from the project's "references" file or the older per-item file, and
// the cache that keeps what was read once.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/stream_file_buffered.h"
#include "params/project_paths.h"
#include "storage/analyser_test_util.h"
#include "storage/project_analyser.h"
#include "storage/reference_writer.h"
#include "storage/route_preview_values.h"

namespace {

using namespace r6600;
using namespace analyser_test;

constexpr FILETIME kT0 = 133500000000000000;

// Sets an item's data type (with that type's settings).
void set_type(ProjectAnalyser& p, uint32_t id, DataType type) {
    ProjectItem copy = *p.GetItem(id);
    copy.body.cell.typeParam.SetDataType(type, 0, true);
    ASSERT_EQ(p.UpdateItem(copy, true), NoError);
}

// root 1, machine 2, place 3 with the values a (4), b (5), a spectrum (6) and c (7), and
// place 8 with the amplitude-phase measurement 9; saved into dir/"proj".
struct Route {
    test::TempDir dir;
    ProjectAnalyser p;
    uint32_t machine = 0, place = 0, a = 0, b = 0, spectrum = 0, c = 0, place2 = 0, aps = 0;

    Route() {
        fs::create_directories(dir / "proj");
        p.AppendItem(make_root());
        machine = add(p, 1, "machine");
        place = add(p, machine, "place");
        a = add(p, place, "a");
        b = add(p, place, "b");
        spectrum = add(p, place, "spectrum");
        c = add(p, place, "c");
        place2 = add(p, machine, "place 2");
        aps = add(p, place2, "aps");
        set_type(p, spectrum, DataTypeSpec);
        set_type(p, c, DataTypeSpeed);
        set_type(p, aps, DataTypeAps);
        Json::Value limits;
        limits["type"] = "user";
        limits["lim_vals"].append(2.8);
        p.SetItemLimits(b, limits, Json::Value(Json::arrayValue));
        EXPECT_EQ(p.SaveTo(wide(dir.path()), L"proj"), NoError);
    }
    fs::path folder() const { return dir / "proj"; }
    std::vector<int32_t> list_ids(RoutePreviewValues& values, uint32_t id) {
        std::vector<int32_t> out;
        for (const RoutePreviewEntry& e : values.GetList(static_cast<int32_t>(id)))
            out.push_back(e.itemId);
        return out;
    }
};

// A "references" file made outside the code under test: one value record (131-byte header
// without type parameters, then the double) for each (id, value), and the index at the end.
void python_references(const fs::path& folder, const std::string& records) {
    const std::string made = test::run_python(R"PY(
import struct, sys, os
body, index, pos = b'', [], 8
for ident, value in )PY" + records + R"PY(:
    h = bytearray(131)
    struct.pack_into('<i', h, 53, 1)
    struct.pack_into('<i', h, 127, 1)
    rec = bytes(h) + struct.pack('<d', value)
    index.append((ident, pos))
    body += rec
    pos += len(rec)
tail = b''.join(struct.pack('<iq', i, o) for i, o in index)
open(os.path.join(sys.argv[1], 'references'), 'wb').write(struct.pack('<q', pos) + body + tail)
print('made')
)PY",
                                              folder);
    ASSERT_EQ(made, "made");
}

TEST(RoutePreviewValues, ListsTheValueMeasurementsOfAnItem) {
    Route r;
    RoutePreviewValues values(&r.p);
    // A place: its value measurements in child order, the spectrum left out.
    EXPECT_EQ(r.list_ids(values, r.place), (std::vector<int32_t>{4, 5, 7}));
    // A machine: only direct children are looked at, and they are places.
    EXPECT_TRUE(r.list_ids(values, r.machine).empty());
    // A measurement: itself when it is a value measurement.
    EXPECT_EQ(r.list_ids(values, r.a), (std::vector<int32_t>{4}));
    EXPECT_TRUE(r.list_ids(values, r.spectrum).empty());
    // A scalar type whose buffer is not a single-value buffer, and an unknown id.
    EXPECT_TRUE(r.list_ids(values, r.place2).empty());
    EXPECT_TRUE(r.list_ids(values, 42).empty());

    struct Case {
        uint32_t id;
        int32_t valid;
    } cases[] = {{r.a, 1}, {r.c, 1}, {r.spectrum, 0}, {r.aps, 0}, {r.place, 0}, {42, 0}, {1, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(values.GetEntry(static_cast<int32_t>(k.id)).valid, k.valid) << k.id;
}

TEST(RoutePreviewValues, EntryCarriesNameLimitsUnitAndNoValueWithoutReference) {
    Route r;
    RoutePreviewValues values(&r.p);
    const RoutePreviewEntry b = values.GetEntry(static_cast<int32_t>(r.b));
    ASSERT_EQ(b.valid, 1);
    EXPECT_EQ(b.itemId, 5);
    EXPECT_EQ(b.name, "b");
    EXPECT_EQ(b.codePage, r.p.GetItem(r.b)->codePage);
    EXPECT_EQ(b.limits["type"].asString(), "user");
    EXPECT_EQ(b.limits["lim_vals"][0].asDouble(), 2.8);
    EXPECT_EQ(b.unit, r.p.GetItem(r.b)->body.cell.typeParam.GetUnitOrNone());
    EXPECT_FALSE(b.unit.IsEmpty());
    // No reference stored anywhere: "no value".
    EXPECT_TRUE(is_invalid(b.referenceValue));
    // The speed measurement has its own unit; a has no limits setup.
    const Unit speedUnit = values.GetEntry(static_cast<int32_t>(r.c)).unit;
    EXPECT_EQ(speedUnit, r.p.GetItem(r.c)->body.cell.typeParam.GetUnitOrNone());
    EXPECT_FALSE(speedUnit == b.unit);
    EXPECT_TRUE(values.GetEntry(static_cast<int32_t>(r.a)).limits.isNull());
}

TEST(RoutePreviewValues, EntryCarriesTheLatestAndThePreviousValueWithTheStatus) {
    Route r;
    ProjectItem a = *r.p.GetItem(r.a);
    a.body.cell.currentValue.Init(kT0, 0, 110, 0, 0, 1);
    TrendValue kept;
    kept.Init(kT0 - 1, 0, 100, 0, 0, 0);
    a.body.cell.lastValidValue = kept;
    ASSERT_EQ(r.p.UpdateItem(a, true), NoError);
    RoutePreviewValues values(&r.p);
    const RoutePreviewEntry e = values.GetEntry(static_cast<int32_t>(r.a));
    ASSERT_EQ(e.valid, 1);
    EXPECT_TRUE(e.latestValue.IsFilled());
    EXPECT_EQ(e.latestValue.value1, 110);
    EXPECT_EQ(e.status, 1);
    EXPECT_TRUE(e.previousValue.IsFilled());
    EXPECT_EQ(e.previousValue.value1, 100);
    // Without a kept value the previous one does not count.
    EXPECT_FALSE(values.GetEntry(static_cast<int32_t>(r.b)).previousValue.IsFilled());
}

TEST(RoutePreviewValues, ReferenceValuesAreReadOnceAndCached) {
    if (!have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    Route r;
    python_references(r.folder(), "[(4, 2.5), (5, 7.25)]");
    // The older per-item file of c, and one of a that the "references" file takes precedence
    // over.
    const DataCellTypeParam params = r.p.GetItem(r.c)->body.cell.typeParam;
    for (const auto& [id, value] : {std::pair{r.c, 1.5}, std::pair{r.a, 9.0}}) {
        fs::create_directories(r.folder() / "ref");
        StreamFileBuffered file;
        ASSERT_TRUE(
            file.Create(project_ref_file_path(wide(r.folder()), static_cast<int32_t>(id)).c_str()));
        ASSERT_TRUE(write_reference_value(file, value, kT0, 0.0, &params));
    }

    ProjectAnalyser p;
    ASSERT_EQ(p.Open(wide(r.dir.path()), L"proj", true), NoError);
    RoutePreviewValues values(&p);
    const std::vector<RoutePreviewEntry> list = values.GetList(static_cast<int32_t>(r.place));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].referenceValue, 2.5);
    EXPECT_EQ(list[1].referenceValue, 7.25);
    EXPECT_EQ(list[2].referenceValue, 1.5);

    // Both files gone: the object keeps serving what it read; a new object sees the change.
    p.Close();
    fs::remove(r.folder() / "references");
    fs::remove_all(r.folder() / "ref");
    ASSERT_EQ(p.Open(wide(r.dir.path()), L"proj", true), NoError);
    EXPECT_EQ(values.GetEntry(static_cast<int32_t>(r.a)).referenceValue, 2.5);
    EXPECT_EQ(values.GetEntry(static_cast<int32_t>(r.c)).referenceValue, 1.5);
    RoutePreviewValues fresh(&p);
    EXPECT_TRUE(is_invalid(fresh.GetEntry(static_cast<int32_t>(r.a)).referenceValue));
    EXPECT_EQ(fresh.GetEntry(static_cast<int32_t>(r.a)).valid, 1);
}

}  // namespace
