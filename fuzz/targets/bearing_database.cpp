// The bearing database as the start-up renews it from the instrument disc: a ready database
// file ("bdx01.kt7": BearingDatabase::Load, as Import reads its source) or a text table
// (ConvertBearingTable: the parse, the save with its verified reading, the reload). The
// first input byte picks the form; the rest is the file.
//
// Promises checked: a database that loaded saves, and the saved file loads back into the
// same records in the same order; a table that converted reports its count and leaves a
// database of that many records; a failure leaves a code of the documented set.

#include <string>

#include "fuzz_target.h"
#include "system/bearing_database.h"

namespace r6600::fuzz {

namespace {

using namespace std::string_literals;

constexpr char kDatabaseName[] = "bdx01.kt7";
constexpr char kSavedName[] = "saved.kt7";
constexpr char kTableName[] = "bearings.txt";

BearingDefinition bearing(const wchar_t* name, int32_t kind, double n, double d, double pitch,
                          double angle, int32_t flags) {
    BearingDefinition record = default_bearing_definition();
    record.SetName(name);
    record.kind = kind;
    record.rollingElements = n;
    record.elementDiameter = d;
    record.pitchDiameter = pitch;
    record.contactAngle = angle;
    record.userFtf = 0.4;
    record.userBsf = 4.6;
    record.userBpfo = 2.8;
    record.userBpfi = 4.2;
    record.flags = flags;
    return record;
}

std::string saved_database(const BearingDatabase& database) {
    fuzz_check(database.Save(scratch_file_path(kSavedName)), "a database does not save");
    return scratch_file_bytes(kSavedName);
}

bool known_code(int32_t code) {
    return code >= BearingDatabase::kNotFound && code <= BearingDatabase::kVerifyReading &&
           code != BearingDatabase::kVerifyError;
}

void load_database(Bytes file) {
    BearingDatabase database;
    if (!database.Load(scratch_file(kDatabaseName, file))) {
        fuzz_check(known_code(database.ErrorCode()), "a failed load leaves no known code");
        return;
    }
    (void)saved_database(database);
    BearingDatabase reread;
    fuzz_check(reread.Load(scratch_file_path(kSavedName)), "a saved database does not load");
    fuzz_check(reread.Count() == database.Count(), "a saved database loads another count");
    for (size_t i = 0; i < database.Count(); ++i)
        fuzz_check(reread.At(i).Equals(database.At(i)), "a saved database loads other records");
    for (const BearingDefinition& record : database.Records())
        fuzz_check(database.FindByName(record.GetName()) != nullptr, "a record is not found by its name");
}

void convert_table(Bytes file) {
    std::wstring report;
    const bool converted =
        ConvertBearingTable(scratch_file(kTableName, file), scratch_file_path(kDatabaseName), report);
    fuzz_check(!report.empty() && report.back() == L'\n', "a conversion reports no line");
    if (!converted)
        return;
    BearingDatabase database;
    fuzz_check(database.Load(scratch_file_path(kDatabaseName)), "a converted table does not load");
    fuzz_check(report == L"Conversion succesful (" + std::to_wstring(database.Count()) + L" items)\n",
               "a conversion reports another count");
}

}  // namespace

void Seeds(SeedSet& out) {
    BearingDatabase database;
    database.Add(bearing(L"6205", 0, 9, 7.938, 38.5, 0, 0));
    database.Add(bearing(L"NU 2208", 1, 14, 11, 60, 0, 1));
    database.Add(bearing(L"", 0, 1, 1, 1, 0, 0));
    const std::string saved = saved_database(database);
    out.Add("database", "\0"s + saved);
    out.Add("database-cut", "\0"s + saved.substr(0, saved.size() - 5));
    out.Add("database-empty", "\0"s + saved.substr(0, 16));
    out.Add("database-count", "\0"s + LeBytes().raw("BEAR").i32(2).i32(8).i32(-1).str());
    out.Add("database-name",
            "\0"s + LeBytes().raw("BEAR").i32(2).i32(8).i32(1).i32(0x7FFFFFFF).i32(0).i32(-4).str());
    out.Add("table", "\1"s +
                         "0;\"6205\";9;7,938;38.5;0;0.4;4.6;2.8;4.2;0\r\n"
                         "1;\"NU 2208\";14;11;60;0;0;0;0;0;1;extra\r\n");
    out.Add("table-broken", "\1"s + "0;\"6205\";9;7.938\r\n");
    out.Add("table-quotes", "\1"s + "0;\"a;b\";1;1;1;0;0;0;0;0;0\n0;\"\";nan;inf;1e400;0;0;0;0;0;0\n");
    out.Add("table-long", "\1"s + "0;\"" + std::string(1100, 'N') + "\";1;1;1;0;0;0;0;0;0\n");
    for (const char* token : {"BEAR", ";", "\"", "\r\n", ",", "1e308", "-0", "+", "nan", "inf"})
        out.Token(token);
}

void Input(Bytes data) {
    if (data.empty())
        return;
    if ((data[0] & 1) == 0)
        load_database(data.subspan(1));
    else
        convert_table(data.subspan(1));
}

}  // namespace r6600::fuzz
