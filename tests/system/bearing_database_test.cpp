/*
 * Checks how a bearing database is loaded, sorted, searched, saved and imported, and how a
 * semicolon-separated text table is converted into one. Python writes the fixtures and reads back
 * what Save wrote, so a mistake shared by Load and Save would still show. Failed writes and
 * refused sources must leave the target's bytes as they were. The reader from bear_dtb_reader() is
 * shared state: an import or conversion into its file drops the loaded copy, and the next
 * GetDatabase call loads it again.
 */
#include "system/bearing_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/kill_during_replace.h"
#include "system/app_paths.h"
#include "system/bear_dtb_reader.h"
#include "system/test_files.h"

namespace {

namespace fs = std::filesystem;

// Writes the database fixtures with python3's struct into the directory given. Each file
// is "BEAR" (or the magic given), the version, the count block and record chunks of
// 80 + name bytes; the odd ones differ in one place.
constexpr char kFixtures[] = R"PY(
import struct, sys, os
d = sys.argv[1]

def record(name, kind=0, nbytes=None, size=None, numbers=(7, 7.938, 33.5, 0, 0.4, 4.6, 2.8, 4.2), flags=0):
    raw = name.encode('utf-16-le')
    n = len(raw) if nbytes is None else nbytes
    body = struct.pack('<ii', kind, n) + raw + struct.pack('<8di', *numbers, flags)
    return struct.pack('<i', 4 + len(body) if size is None else size) + body

def db(records, count=None, version=2, magic=b'BEAR'):
    return magic + struct.pack('<iii', version, 8, len(records) if count is None else count) + b''.join(records)

two = [record('beta'), record('Alpha', kind=1)]
files = {
    'two': db(two),
    'extra': db(two) + b'\0',
    'count5': db([record(c) for c in 'abcd'], count=5),
    'v1': db(two, version=1),
    'beax': db(two, magic=b'BEAX'),
    'neg': db([record('x', nbytes=-2)]),
    'odd': db([record('xy', nbytes=3)]),
    'past': db([record('ab', size=14)]),
    'long': db([record('N' * 70)]),
    'three': db(two + [record('gamma')]),
}
for name, data in files.items():
    open(os.path.join(d, name + '.kt7'), 'wb').write(data)
print('ok')
)PY";

class BearingDatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::have_python())
            GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
        // The script prints "ok" after its last write, so a script that stops halfway fails the
        // setup and the test body does not run.
        ASSERT_EQ(test::run_python(kFixtures, dir.path()), "ok");
    }
    std::wstring Path(const std::string& name) { return dir.Wide(name); }

    test::TempDir dir;
};

TEST_F(BearingDatabaseTest, LoadChecksEveryPartOfTheFile) {
    struct Case {
        const char* file;
        int32_t code;
        size_t count;
    };
    // A sound record is 80 + name bytes long, with the name at offset 12. In "past" the name takes
    // 4 bytes and would end at 16, beyond the stated size of 14; "neg" and "odd" state name
    // lengths of -2 and 3 bytes, which no UTF-16 text can have. "count5" promises five records but
    // holds four, and those four stay loaded. One spare byte after the last record gives code 2,
    // again with the records kept.
    const Case cases[] = {
        {"two.kt7", 0, 2},    {"extra.kt7", 2, 2}, {"count5.kt7", 6, 4}, {"v1.kt7", 5, 0},
        {"beax.kt7", 4, 0},   {"neg.kt7", 6, 0},   {"odd.kt7", 6, 0},    {"past.kt7", 6, 0},
        {"long.kt7", 0, 1},   {"missing.kt7", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        BearingDatabase db;
        EXPECT_EQ(db.Load(Path(c.file)), c.code == 0);
        EXPECT_EQ(db.ErrorCode(), c.code);
        EXPECT_EQ(db.Count(), c.count);
    }
}

TEST_F(BearingDatabaseTest, LoadSortsWithoutRegardToCaseAndKeepsSixtyThreeUnits) {
    BearingDatabase db;
    ASSERT_TRUE(db.Load(Path("two.kt7")));
    ASSERT_EQ(db.Count(), 2u);
    EXPECT_EQ(db.At(0).GetName(), L"Alpha");
    EXPECT_EQ(db.At(0).kind, 1);
    EXPECT_EQ(db.At(1).GetName(), L"beta");
    EXPECT_DOUBLE_EQ(db.At(1).elementDiameter, 7.938);
    // The search ignores case but wants the whole name, and it returns a pointer to the database's
    // own record, not to a copy.
    EXPECT_EQ(db.FindByName(L"BETA"), &db.At(1));
    EXPECT_EQ(db.FindByName(L"bet"), nullptr);

    // A second Load replaces the records: had the old ones stayed, Alpha would still sort to index
    // 0.
    ASSERT_TRUE(db.Load(Path("long.kt7")));
    EXPECT_EQ(db.At(0).GetName(), std::wstring(63, L'N'));
    EXPECT_DOUBLE_EQ(db.At(0).userBpfi, 4.2);  // the fields after the cut name stay in place
}

TEST_F(BearingDatabaseTest, SavedFileReadsBackInPython) {
    BearingDatabase db;
    ASSERT_TRUE(db.Load(Path("three.kt7")));
    ASSERT_TRUE(db.Save(Path("saved.kt7")));
    EXPECT_FALSE(fs::exists(dir / "saved.kt7.tmp"));
    // The header is 16 bytes, then each record's size field leads to the next record. "gamma" has
    // n = 10, so its size must be 90. True in the printed line means the last step landed exactly
    // on the end of the file.
    const std::string out = test::run_python(R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
magic, version, block, count = b[:4], *struct.unpack_from('<iii', b, 4)
pos, names = 16, []
while pos < len(b):
    size, kind, n = struct.unpack_from('<iii', b, pos)
    assert size == 80 + n
    names.append(b[pos + 12:pos + 12 + n].decode('utf-16-le'))
    pos += size
print(magic.decode(), version, block, count, pos == len(b), ','.join(names)))PY",
                                             dir / "saved.kt7");
    EXPECT_EQ(out, "BEAR 2 8 3 True Alpha,beta,gamma");
}

TEST_F(BearingDatabaseTest, FailedSaveAndBadImportKeepTheOldFile) {
    const std::string before = test::read_bytes(dir / "two.kt7");
    BearingDatabase db;
    ASSERT_TRUE(db.Load(Path("long.kt7")));
    // The copies bring the database to 201 records of 80 + 126 bytes, about 41 KB, so the
    // 4096-byte limit below stops the write partway.
    for (int i = 0; i < 200; ++i)
        db.Add(db.At(0));
    {
        // A full disc while the new content is written.
        test::FileSizeLimit limit(4096);
        EXPECT_FALSE(db.Save(Path("two.kt7")));
    }
    EXPECT_EQ(db.ErrorCode(), BearingDatabase::kWriteError);
    EXPECT_EQ(test::read_bytes(dir / "two.kt7"), before);
    EXPECT_FALSE(fs::exists(dir / "two.kt7.tmp"));

    // A truncated source and a source of another version never replace the target.
    const std::string good = test::read_bytes(dir / "three.kt7");
    // The last record, gamma, is 90 bytes long; without its final 10 it ends inside the numbers.
    // Code 2 thus covers a file that is too short as well as one with bytes to spare.
    test::write_bytes(dir / "cut.kt7", good.substr(0, good.size() - 10));
    struct Case {
        const char* source;
        int32_t code;
    };
    for (const Case& c : {Case{"cut.kt7", 2}, Case{"v1.kt7", 5}, Case{"beax.kt7", 4},
                          Case{"count5.kt7", 6}, Case{"none.kt7", 1}}) {
        SCOPED_TRACE(c.source);
        BearingDatabase importer;
        EXPECT_FALSE(importer.Import(Path(c.source), Path("two.kt7")));
        EXPECT_EQ(importer.ErrorCode(), c.code);
        EXPECT_EQ(test::read_bytes(dir / "two.kt7"), before);
    }
    BearingDatabase importer;
    ASSERT_TRUE(importer.Import(Path("three.kt7"), Path("two.kt7")));
    // Import takes over the source's bytes unchanged: three.kt7 holds beta before Alpha, whereas
    // Save writes the names in sorted order.
    EXPECT_EQ(test::read_bytes(dir / "two.kt7"), good);
}

// An import killed between its renames left the old file as ".bck": the next load reads it
// and leaves it under its name.
TEST_F(BearingDatabaseTest, LoadAfterAnImportKilledBetweenTheRenamesReadsTheOldFile) {
    const std::string before = test::read_bytes(dir / "two.kt7");
    ASSERT_TRUE(test::kill_between_renames(dir / "three.kt7", dir / "two.kt7"));
    // The kill must have left the name free, or the Load below would simply open an untouched file
    // and prove nothing.
    ASSERT_FALSE(fs::exists(dir / "two.kt7"));
    BearingDatabase db;
    ASSERT_TRUE(db.Load(Path("two.kt7")));
    EXPECT_EQ(db.Count(), 2u);
    EXPECT_EQ(test::read_bytes(dir / "two.kt7"), before);
    EXPECT_FALSE(fs::exists(dir / "two.kt7.bck"));
    EXPECT_FALSE(fs::exists(dir / "two.kt7.tmp"));
}

TEST_F(BearingDatabaseTest, ImportAndConversionIntoTheProgramsFileDropItsLoadedCopy) {
    fs::create_directories(dir / "prog/bin");
    // These roots decide where the program's database lies; here that is work/data/Dtb/bdx01.kt7,
    // so the directory and the copy made below must match it.
    init_app_paths(dir.Wide("work"), dir.Wide("prog/bin/vantri"));
    const std::wstring file = app_paths().bearing_db_file;
    fs::create_directories(dir / "work/data/Dtb");
    fs::copy_file(dir / "two.kt7", dir / "work/data/Dtb/bdx01.kt7");
    BearDtbReader& reader = bear_dtb_reader();
    EXPECT_EQ(reader.GetDatabase().Count(), 2u);

    BearingDatabase importer;
    // The detour through ".." names the same file in other words, so the import must recognise its
    // target by more than comparing path text.
    ASSERT_TRUE(importer.Import(Path("three.kt7"), dir.Wide("work/data/Dtb/../Dtb/bdx01.kt7")));
    EXPECT_FALSE(reader.IsLoaded());
    EXPECT_EQ(reader.GetDatabase().Count(), 3u);

    test::write_bytes(dir / "table.csv", "0;\"x\";1;2;3;4;5;6;7;8;0\n");
    std::wstring report;
    ASSERT_TRUE(ConvertBearingTable(Path("table.csv"), file, report));
    EXPECT_EQ(reader.GetDatabase().Count(), 1u);
    // A file elsewhere leaves the loaded copy alone.
    ASSERT_TRUE(importer.Import(Path("three.kt7"), Path("elsewhere.kt7")));
    EXPECT_TRUE(reader.IsLoaded());

    // A reader for a file that is not there still hands out a database, empty and with the reason
    // in ErrorCode().
    BearDtbReader missing(Path("missing.kt7"));
    EXPECT_EQ(missing.GetDatabase().ErrorCode(), BearingDatabase::kNotFound);
    EXPECT_EQ(missing.GetDatabase().Count(), 0u);
}

// --- Text table ---------------------------------------------------------------------------

TEST(BearingTable, LineGivesRecordWithoutBlanksAndWithDecimalCommas) {
    r6600::BearingDefinition b;
    // The semicolon separates the fields, which leaves the comma free as the decimal sign: "7,938"
    // becomes 7.938. Blanks inside the quoted name are dropped.
    ASSERT_TRUE(parse_bearing_table_line(L"0;\"62 04 2RS\";7;7,938;33,5;0;0,4;4,6;2,8;4,2;0", b));
    EXPECT_EQ(b.GetName(), L"62042RS");
    EXPECT_EQ(b.kind, 0);
    EXPECT_DOUBLE_EQ(b.rollingElements, 7.0);
    EXPECT_DOUBLE_EQ(b.elementDiameter, 7.938);
    EXPECT_DOUBLE_EQ(b.pitchDiameter, 33.5);
    EXPECT_DOUBLE_EQ(b.userFtf, 0.4);
    EXPECT_DOUBLE_EQ(b.userBpfi, 4.2);
    // A ";" inside the quotes belongs to the name; text after the eleventh field is ignored.
    ASSERT_TRUE(parse_bearing_table_line(L"1;\"a;b\";1;2;3;4;5;6;7;8;1;more;fields", b));
    EXPECT_EQ(b.GetName(), L"a;b");
    EXPECT_EQ(b.flags, 1);

    for (const wchar_t* broken : {
             L"Kind;Name;n;d;D;alpha;ftf;bsf;bpfo;bpfi;flags",  // a header line
             L"0;\"62 04\";7;7,938;33,5;0;0,4;4,6;2,8;4,2",       // ten fields
             L"0;6204;7;7,938;33,5;0;0,4;4,6;2,8;4,2;0",          // no quotes
             L"0;\"6204\";7;7.9x;33,5;0;0,4;4,6;2,8;4,2;0",       // not a whole number
             L"0.5;\"6204\";7;7;33,5;0;0,4;4,6;2,8;4,2;0",        // not an integer kind
             L"",
         }) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(parse_bearing_table_line(broken, b));
    }
}

TEST(BearingTable, ConversionReportsAndWritesTheDatabase) {
    test::TempDir dir;
    std::string longName(70, 'L');
    test::write_bytes(dir / "table.csv",
                      "0;\"62 04 2RS\";7;7,938;33,5;0;0,4;4,6;2,8;4,2;0\r\n"
                      "0;\"" + longName + "\";8;1;2;3;4;5;6;7;0\r\n"
                      "1;\"6001\";9;1;2;3;4;5;6;7;1\n");
    std::wstring report;
    ASSERT_TRUE(ConvertBearingTable(dir.Wide("table.csv"), dir.Wide("db.kt7"), report));
    EXPECT_EQ(report, L"Conversion succesful (3 items)\n");
    BearingDatabase db;
    ASSERT_TRUE(db.Load(dir.Wide("db.kt7")));
    ASSERT_EQ(db.Count(), 3u);
    EXPECT_EQ(db.At(0).GetName(), L"6001");
    EXPECT_EQ(db.At(2).GetName(), std::wstring(63, L'L'));
    const r6600::BearingDefinition* found = db.FindByName(L"62042rs");
    ASSERT_NE(found, nullptr);
    EXPECT_DOUBLE_EQ(found->elementDiameter, 7.938);

    const std::string before = test::read_bytes(dir / "db.kt7");
    const std::string header = "Kind;Name;n;d;D;alpha;ftf;bsf;bpfo;bpfi;flags";
    // A header line is not skipped: it is parsed as data and makes the whole table fail, although
    // the second line is sound.
    test::write_bytes(dir / "header.csv", header + "\r\n0;\"x\";1;2;3;4;5;6;7;8;0\r\n");
    EXPECT_FALSE(ConvertBearingTable(dir.Wide("header.csv"), dir.Wide("db.kt7"), report));
    EXPECT_EQ(report, L"Could not read database\n"
                      L"Bearing database error (6): Damaged bearing database file\n"
                      L"Broken line 1: Kind;Name;n;d;D;alpha;ftf;bsf;bpfo;bpfi;flags\n");
    // A sound first line does not save the table: nothing of it reaches db.kt7, whose bytes are
    // compared below.
    test::write_bytes(dir / "second.csv", "0;\"x\";1;2;3;4;5;6;7;8;0\nbroken\n");
    EXPECT_FALSE(ConvertBearingTable(dir.Wide("second.csv"), dir.Wide("db.kt7"), report));
    EXPECT_NE(report.find(L"Broken line 2: broken\n"), std::wstring::npos);
    EXPECT_EQ(test::read_bytes(dir / "db.kt7"), before);

    EXPECT_FALSE(ConvertBearingTable(dir.Wide("none.csv"), dir.Wide("db.kt7"), report));
    EXPECT_EQ(report, L"Could not read database\n"
                      L"Bearing database error (1): Bearing database could not be found\n");
}

TEST(BearingTable, LongLineIsReadInPartsOf1022Bytes) {
    test::TempDir dir;
    // The first part ends inside the padding of the flags field: it gives the record, and
    // the rest (pure padding) is a broken line of its own.
    std::string line = "0;\"a\";1;2;3;4;5;6;7;8;0;";
    // The text so far is 24 bytes, so 998 fillers bring it to 1022 and "tail" begins the second
    // part.
    line += std::string(1022 - line.size(), 'x') + "tail\n";
    test::write_bytes(dir / "long.csv", line);
    std::wstring report;
    EXPECT_FALSE(ConvertBearingTable(dir.Wide("long.csv"), dir.Wide("db.kt7"), report));
    EXPECT_NE(report.find(L"Broken line 2: tail\n"), std::wstring::npos);
}

}  // namespace
