#pragma once
// Converts an analyser project folder of the older format (script version 3 or 4, which
// ProjectAnalyser::Open answers with 4) in place into the current format: a new "script"
// (version 5) with the items rebuilt from the older 1024-byte item records, and every
// measurement's data file rewritten from the older records (an older 131-byte header and a
// payload in the older compact layout of storage/data_buffer_old.h) into today's records.
//
// The work happens in a sibling work folder "<name>_tmpNN" that carries the marker
// "error.kt7" until it is complete. Only then does the older folder move aside to a backup
// folder "<name>_backNN" and the work folder take the project's name. A folder is never
// moved onto an existing entry. When the second move fails, the older folder moves back, so
// the project never vanishes from its name.
//
// Older "script": int32 version (3 or 4), int32 variant, then 1024-byte item records to the
// end of the file. Older item record:
//   0 int32 id | 4 name, 50 narrow bytes (terminated within them, or not) | 54 int32 parent
//   | 58 int32 node type (0 root, 1 machine, 2 place, 3 measurement; after the first record
//   0 marks an empty slot) | 62, 66, 70 int32 header words (66 the cell id) | 74 the body.
// Place body: 74 + 21k four older AC sensor records | 158 double tacho value | 166 eight
//   trigger settings (int32 at 166, 170, 174, 178, byte at 182, int32 at 183, 187, 191) |
//   216 + 4k four float AC angles | 232 + 48k four older DC sensor records.
// Measurement body: 74 keep flag | 75 check flag | 76 int32 older type code | 80 averages
//   byte | 81, 85 int32 unit type and prefix | 89 to 134 the type's settings (table in the
//   source) | 229 int32 sub-type | 233 the unit's text, 20 narrow bytes.
// Older data file "data/Data_%05d.bin": records of a 131-byte older header
//   (storage/older_values.h) and the payload in the older layout of the cell's data type for
//   the cell's data length; speed items have no payload. A converted record carries the id of
//   the item whose file holds it, whatever id its older header names.
//
// Results of Run: 0 on success and after a cancel (the work folder is removed, the project
// stays as it was); 12 for an empty directory or a name that is not one plain component;
// 14 when the work folder or its marker cannot be created; 22 when the conversion cannot be
// completed: the project's own script cannot be read or converted, a file of the work
// folder cannot be written, the marker cannot be removed (the work folder then stays), or a
// move fails (the project keeps its older folder under its name); 26 or 25 when an older
// script of the project (its own or a sub-folder's) is there but cannot be opened or read:
// the work folder is removed and the project stays as it is. Items that cannot be
// built (an unknown node type, an older type code without today's counterpart) are reported
// only by ConvertFolder: a measurement of such a type is still written, with the default
// definition and without data.
//
// A LongProcess: run once on a worker thread; progress is counted in bytes of the older
// project to the listener (not owned), whose cancel flag stops the run between records.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/long_process.h"
#include "core/ret.h"

namespace r6600 {

class DataCellTypeParam;
class ProjectItem;
class SensorSetupBlock;
class Stream;

class ScriptConverter : public LongProcess {
  public:
    // Sizes of the older script.
    static constexpr int32_t kOlderScriptHeadBytes = 8;
    static constexpr int32_t kOlderItemBytes = 1024;
    // What one item record of a version-3 script of variant 0 or 1 counts toward progress.
    static constexpr int32_t kOlderVariantItemBytes = 274;

    ScriptConverter(std::wstring_view directory, std::wstring_view name,
                    ILongProcessListener* listener);

    Ret Run() override;

    // Converts the older "script" of olderFolder into a new "script" in newFolder, and the
    // data files of its measurements into newFolder's "data". False when the older script
    // cannot be read (missing, unreadable, short, not version 3 or 4), when the new one
    // cannot be written, or when any item cannot be built or written; the other items are
    // still converted.
    bool ConvertFolder(std::wstring_view olderFolder, std::wstring_view newFolder);
    // The item of an older 1024-byte record. False for an unknown node type and for a
    // measurement whose definition cannot be converted (the item then has the default one).
    bool ConvertItemRecord(const uint8_t* older, ProjectItem& item);
    // The sensor block of an older place body (record offsets). Always true.
    bool ConvertPlace(const uint8_t* older, SensorSetupBlock& block);
    // The definition of an older measurement body. False, with the default definition, for
    // an older type code without counterpart (5, 8 and codes above 16).
    bool ConvertCellParams(const uint8_t* older, DataCellTypeParam& params);
    // Converts the item's older data file of olderDataFolder into newDataFolder. False when
    // the older file cannot be opened (the item has no data) or the new one not created.
    bool ConvertDataFile(const uint8_t* older, const ProjectItem& item,
                         std::wstring_view olderDataFolder, std::wstring_view newDataFolder);
    // The records of an older data file into a new one, until the older file ends, a record
    // cannot be read or written, or the run is cancelled; the records before stay. A record
    // whose older payload holds fewer bytes than the item's buffer takes is skipped. True.
    bool ConvertRecords(const uint8_t* older, const ProjectItem& item, Stream& olderStream,
                        Stream& newStream);
    bool ConvertSpeedRecords(const uint8_t* older, const ProjectItem& item, Stream& olderStream,
                             Stream& newStream);

  protected:
    // Moves a folder; false, with nothing moved, when the target exists or the move fails.
    // Tests replace it to make a move fail.
    virtual bool MoveFolder(std::wstring_view from, std::wstring_view to);

  private:
    // Writes a record assembled in memory at the end of the new data file in one piece; on
    // failure the file is cut back to where it was and the run cannot complete.
    bool AppendRecord(Stream& newStream, const std::vector<uint8_t>& record);
    void AddProgress(uint64_t bytes);

    std::wstring directory_;
    std::wstring name_;
    bool scriptRead_ = false;   // the last ConvertFolder read its older script
    bool writeFailed_ = false;  // a file or folder of the work folder could not be written
    Ret readFailure_ = NoError;  // an older script was there but could not be opened or read
};

}  // namespace r6600
