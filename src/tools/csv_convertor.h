#pragma once
// CsvConvertor: the export of measurement items into semicolon-separated text, as a
// Processor job of the processor dialog. It writes what the graphs show (current data) or
// every stored record of each item (history): a header line describing the item, a title
// line, then the values.
//
// Files start with the UTF-8 byte-order mark; every field ends in ";" and every line in CR
// LF. Values follow csv_value_text, time stamps csv_time_text.
//
// Record kinds (one array per record) are written through the graphs' export descriptions:
// the abscissa from CreateAxeNotes, one ValueAxisDesc per value index (in the view's units
// with "csv in view unit"), and a "tacho" column when the buffer has tacho flags. Frequency
// responses write their signal groups, and buffers with a text form of their own write
// themselves. Trend kinds (one set of values per record) export their trend rows as one
// history file.
//
// Failures inside an item are utils::UtilsError: "Error while exporting csv" is logged, the
// error is reported through the job's question (style 32) and the items after it are not
// written. Threads: Run on the job's worker; current data is read under each buffer's lock,
// history from a clone.

#include <atomic>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/filetime.h"
#include "system/processor.h"

namespace r6600 {
class DataBuffer;
}

// A value: 6 significant digits, trailing zeros kept, engineering exponents, the extra
// decimals of small values; "-" for the largest float and anything above it (and for the
// no-value marker).
std::string csv_value_text(double value);
// "yyyy-mm-dd hh:mm:ss.mmm" of the time's calendar fields, without a zone.
std::string csv_time_text(r6600::FILETIME time);

class CsvConvertor : public Processor {
  public:
    CsvConvertor(bool currentData, std::string note);
    ~CsvConvertor() override;

    // With current data: a record kind with its data loaded. Otherwise: a trend kind with at
    // least one trend row, or a record kind with at least one stored record.
    static bool CanExport(r6600::DataBuffer* buffer, bool currentData);
    // Appends an item: the buffer (borrowed) and the target path without extension.
    bool AddItem(r6600::DataBuffer* buffer, const std::wstring& path);
    // After the run: an item failed, so the items after it were not written.
    bool Failed() const { return failed_; }

  protected:
    void Run() override;

  private:
    void ExportItem(r6600::DataBuffer& buffer, const std::wstring& path);
    void OpenFile(const std::wstring& path);
    void WriteHeaderLine(r6600::DataBuffer& buffer);
    void WriteTable(r6600::DataBuffer& buffer, bool fullTable);
    void WriteFrequencyResponse(r6600::DataBuffer& buffer, bool fullTable);
    void WriteHistory(r6600::DataBuffer& buffer, const std::wstring& path);
    void WriteTrend(r6600::DataBuffer& buffer, const std::wstring& path);
    void CheckStream();

    bool currentData_;
    std::string note_;
    std::vector<std::pair<r6600::DataBuffer*, std::wstring>> items_;
    std::ofstream file_;
    std::wstring filePath_;
    bool onlyMark_ = false;  // nothing but the byte-order mark written yet
    std::atomic<bool> failed_{false};
};
