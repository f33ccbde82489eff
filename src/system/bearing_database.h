#pragma once
// The bearing database: the list of rolling-bearing geometries that the bearing finder
// offers by name. It lives in one binary file ("bdx01.kt7" in the data directory's "Dtb"),
// which the start-up renews from the instrument disc, either from a ready database file
// (Import) or from a text table (ConvertBearingTable).
//
// File (little-endian): "BEAR", int32 version 2, the count block (int32 size 8 counting
// itself, int32 number of records), then the BearingDefinition chunks one after another up
// to the end of the file.
//
// Text table: single-byte text in the ANSI code page, one record per line, fields split at
// ";" outside double quotes: the kind (integer), the name in double quotes, the eight
// numbers of the record in its order (a decimal comma reads as a point), the flags
// (integer); text after the eleventh field is ignored. Every blank is removed from the
// name, which keeps at most 63 UTF-16 units. Lines are read in parts of at most 1022
// bytes, each part taken as a line.
//
// Every operation leaves its result code in the object (0 none, see kNoError..): callers
// show its text. After each successful load or parse the list is sorted by name without
// regard to case (a stable sort). A file being replaced is never touched before the new
// content is complete and checked: Save writes and verifies a temporary file, Import reads
// the whole source first.
//
// A plain value; one thread at a time (the program's copy lives on the UI thread, see
// bear_dtb_reader.h).

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "params/bearing_definition.h"

class BearingDatabase {
  public:
    static constexpr int32_t kVersion = 2;

    // Result codes; their texts are kBearingDatabaseErrorTexts (core/feature_tables.h).
    static constexpr int32_t kNoError = 0;
    static constexpr int32_t kNotFound = 1;       // the file cannot be opened or created
    static constexpr int32_t kReadError = 2;      // a read failed, or data follow the records
    static constexpr int32_t kWriteError = 3;     // a write failed; the file cannot be replaced
    static constexpr int32_t kInvalidFile = 4;    // no "BEAR" at the start
    static constexpr int32_t kIncompatible = 5;   // a version other than 2
    static constexpr int32_t kDamaged = 6;        // a wrong count, a bad name, a broken line
    static constexpr int32_t kVerifyError = 7;    // never set; its text exists
    static constexpr int32_t kVerifyReading = 8;  // the written file does not read back equal

    // Empties the list, then reads the whole file; false with the code on failure (the
    // list then holds the records read before it). A record whose name length is negative
    // or odd, or whose name runs past its chunk, is damage (6): it would misplace every
    // later field. Records are read until one no longer reads, never by the stored count;
    // the last one must end at the end of the file (2), and their number must be the
    // count (6).
    bool Load(const std::wstring& path);
    // Writes the list into path + ".tmp", loads that back and compares it record by record
    // (8), then renames it over the file; on any failure the temporary file goes and the
    // old file stays whole (1 it cannot be created, 3 a write or the rename failed).
    bool Save(const std::wstring& path) const;
    // Appends one record per line of the open text file; a line that does not give all
    // eleven fields stops the parse with 6 (BrokenLine() then holds its text, the records
    // of the lines before it stay). Sorts at the end of the file.
    bool ParseText(std::FILE* file);
    // Loads the source completely into a list of its own (its code on failure: 1, 2, 4, 5,
    // 6), then replaces the target by it safely (r6600::replace_file_safe; 3 on failure), so
    // a truncated or damaged source never replaces a good database. This list is not
    // changed. The program's loaded copy is dropped when the target is the program's file.
    bool Import(const std::wstring& source, const std::wstring& target);

    // The first record whose name equals the text without regard to case; null when none.
    const r6600::BearingDefinition* FindByName(std::wstring_view name) const;

    int32_t ErrorCode() const { return errorCode_; }
    size_t Count() const { return records_.size(); }
    const r6600::BearingDefinition& At(size_t index) const { return records_[index]; }
    const std::vector<r6600::BearingDefinition>& Records() const { return records_; }
    // Appends a record (unsorted).
    void Add(const r6600::BearingDefinition& record) { records_.push_back(record); }
    void Clear() { records_.clear(); }
    // The text of the line that stopped the last parse (line end stripped).
    const std::wstring& BrokenLine() const { return brokenLine_; }

  private:
    bool Fail(int32_t code) const {
        errorCode_ = code;
        return false;
    }
    void Sort();

    std::vector<r6600::BearingDefinition> records_;
    mutable int32_t errorCode_ = kNoError;
    std::wstring brokenLine_;
};

// Converts the text table into the database file: parse, Save, then load the saved file
// again. The report receives lines ending with "\n" in the database's own English texts:
// on success "Conversion succesful (<n> items)"; a table that cannot be opened or parsed
// gives "Could not read database", "Bearing database error (<code>): <text>" and for a
// broken line "Broken line <records read + 1>: <line>"; a failed save "Could not write
// database" and the error line; a failed reload the error line. The program's loaded copy
// is dropped when the database file is the program's.
bool ConvertBearingTable(const std::wstring& textPath, const std::wstring& databasePath,
                         std::wstring& report);

// One table line into a record; false when it does not give all eleven fields.
bool parse_bearing_table_line(std::wstring_view line, r6600::BearingDefinition& out);
