#pragma once
// A measurement of the unit script as the online server keeps it (its definition and its
// latest actual data from the engine), and the maps from measurement name to measurement.
//
// Data state: no header (at start and after a block that failed to decode), a header with
// valid data (after a decoded block), or marked no-data (record status bit 0x800000, no
// payload, valid). The object's lock guards the item, the header and the payload; every
// member function takes it.
//
// Map keys are names compared as sequences of UTF-16 code units, so the order is the one of
// the names' UTF-16 form also for characters beyond U+FFFF (which sort between U+D7FF and
// U+E000 there).

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/data_record_header.h"
#include "params/project_item.h"

class IR51Meas {
  public:
    // The name field in front of an actual-data block (UTF-8, NUL-terminated).
    static constexpr std::size_t kNameField = 128;
    static constexpr int32_t kNoDataBit = 0x800000;

    explicit IR51Meas(const r6600::ProjectItem& item);
    virtual ~IR51Meas();
    IR51Meas(const IR51Meas&) = delete;
    IR51Meas& operator=(const IR51Meas&) = delete;

    // The project item as its chunk (the measurement-list command's block).
    virtual bool GetItemBlock(std::vector<uint8_t>& block);
    // The 128-byte name field (cut at 127 bytes on a character boundary) and the
    // GetDataBlock block; false without valid data.
    virtual bool GetNamedDataBlock(std::vector<uint8_t>& block);
    // int32 131, the header, int32 payload length, the payload; false (empty) without valid
    // data.
    virtual bool GetDataBlock(std::vector<uint8_t>& block);
    // Reads int32 n, n header bytes (0 to 131), int32 m, m payload bytes, and makes them the
    // measurement's valid data. False, and nothing changed, when a length is negative, n is
    // above 131 or the block is shorter than its fields say.
    virtual bool SetDataBlock(const uint8_t* block, std::size_t length);
    // The item's name as the engine names its records (ProjectItem::GetItemName: its own
    // name, else its whole default name; it fits the name field), taken as UTF-8.
    virtual std::string GetName() const;
    // The name decoded from UTF-8 (the map key).
    std::wstring GetWideName() const;
    int32_t GetId() const;
    // The data-type code of the definition (the kind).
    int32_t GetDataType() const;
    // True while less than 500 ms have passed since the last decoded block; never before the
    // first.
    virtual bool IsFresh() const { return false; }
    // Record status bit 0x800000, no payload, valid.
    void MarkNoData();
    // Copies of the header, the payload and the flags, taken under the lock.
    r6600::DataRecordHeader GetHeader() const;
    std::vector<uint8_t> GetData() const;
    bool HasHeader() const;
    bool IsValid() const;

  protected:
    mutable std::recursive_mutex lock_;
    r6600::ProjectItem item_;
    int32_t hasHeader_ = 0;
    r6600::DataRecordHeader header_;
    std::vector<uint8_t> data_;
    bool valid_ = false;
};

// Orders names as their UTF-16 code units compare.
struct Utf16Less {
    static uint32_t Rank(wchar_t c) {
        const auto u = static_cast<uint32_t>(c);
        // Units from U+D800 up sort after every surrogate pair, whose first unit is below
        // U+DC00; characters beyond U+FFFF keep their order among themselves.
        if (u < 0xD800)
            return u;
        return u > 0xFFFF ? u : u + 0x300000;
    }
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return Rank(a[i]) < Rank(b[i]);
        }
        return a.size() < b.size();
    }
};

// Measurement name to measurement (owned or borrowed, as the map's owner says).
using MeasurementMap = std::map<std::wstring, IR51Meas*, Utf16Less>;
