#pragma once
// The in-memory index of one measurement's data file ("Data_%05d.bin"): one entry per
// record with the record's header, the type parameters and sensor records in force for
// it (a record that carries none has those of the nearest earlier record that did, the
// first records those of the measurement itself), where its payload lies, and the values
// of scalar and binary records, which are decoded here so that trends and value lists
// need no further file access. Payloads of array types are skipped and loaded on demand
// by their offsets (RecordPayloadBuffer).
//
// After a successful build the entries ascend by record time; records of equal time are
// kept in file order and the later ones are moved on by one 100-ns unit each, in the
// index only (the file is never rewritten), so that every time names one record.
//
// The index belongs to a measurement buffer and is built, searched and read under that
// buffer's lock; it takes no lock of its own.

#include <cstdint>
#include <vector>

#include "core/data_record_header.h"
#include "core/filetime.h"
#include "params/data_cell_type_param.h"
#include "storage/record_sensors.h"

namespace r6600 {

class Stream;

// One record as read.
struct DataRecordIndexEntry {
    int64_t headerOffset = 0;  // of the record's header in the file
    DataRecordHeader header;
    DataCellTypeParam typeParam;       // in force for this record
    RecordSensors sensors;             // in force for this record, one per channel
    int64_t payloadOffset = 0;         // array types only; 0 otherwise
    std::vector<double> scalarValues;  // scalar types: exactly the type's value count
    uint8_t binaryValue = 0;           // binary input (18)

    FILETIME GetTime() const { return header.GetRecordTime(); }
};

class DataRecordIndex {
  public:
    // Reads every record of the data file from the stream's position (0 for a whole file)
    // and indexes it. cellParams and cellSensors are the measurement's own definition and
    // sensor lists, itemId its id.
    //
    // On return the stream stands where the next record may be appended:
    //  - success: at the end of the last complete record. A torn tail, which only an
    //    interrupted append leaves (a partial header, or a last record whose chunks or
    //    payload run past the end of the file), is cut off the file and left out.
    //  - failure: at the end of the file, so that nothing is overwritten. The build stops
    //    at the first record of another item, with type parameters of another data type,
    //    or whose chunks or values cannot be read; the entries read before it stay, in
    //    file order.
    // An empty file is a success with no entries.
    bool Build(Stream& stream, const DataCellTypeParam& cellParams,
               const RecordSensors& cellSensors, int32_t itemId);

    // No entries; exact hit false, record before -1, record after 0.
    void Clear();

    // Binary search for the time: on a hit, exact hit and the hit index; on a miss, the
    // last record earlier (record before, -1 when none) and the first later (record after,
    // the count when none).
    void FindTime(FILETIME time);
    bool IsExactHit() const { return exactHit_; }
    int32_t GetHitIndex() const { return hitIndex_; }
    int32_t GetRecordBefore() const { return recordBefore_; }
    int32_t GetRecordAfter() const { return recordAfter_; }

    // Widens first and last to the times of the first and last entry; nothing without
    // entries.
    void GetTimeSpan(FILETIME& first, FILETIME& last) const;
    // The bound becomes the time of the first entry later than time when that is earlier
    // than the bound (the nearest next record over several buffers).
    void NextTimeAfter(FILETIME time, FILETIME& bound) const;
    // The bound becomes the time of the last entry earlier than time when that is later.
    void PrevTimeBefore(FILETIME time, FILETIME& bound) const;
    // Index of the first entry later than the time, of the last earlier one; -1 for none.
    int32_t FirstAfter(FILETIME time) const;
    int32_t LastBefore(FILETIME time) const;

    const std::vector<DataRecordIndexEntry>& GetEntries() const { return entries_; }
    int32_t GetCount() const { return static_cast<int32_t>(entries_.size()); }
    const DataRecordIndexEntry* GetEntry(int32_t index) const;

  private:
    // Stable sort by time, then equal or earlier times after their predecessor are moved
    // on by one unit.
    void SortByTime();

    bool exactHit_ = false;
    int32_t hitIndex_ = 0;
    int32_t recordBefore_ = -1;
    int32_t recordAfter_ = 0;
    std::vector<DataRecordIndexEntry> entries_;
};

}  // namespace r6600
