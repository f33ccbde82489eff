#pragma once
// The status text of a data record as the user reads it, on a graph, in its legend and in
// the speed detection's box: the first condition of the record's status word (the order and
// the speed rule of r6600::record_status_text), in the loaded language (the section
// "Error"), an ICP error or overload followed by the numbers of the affected inputs of the
// record's cell. Any thread that may read the texts (the UI thread).

#include <string>

namespace r6600 {
class DataCellTypeParam;
class DataRecordHeader;
}  // namespace r6600

std::wstring record_status_message(const r6600::DataRecordHeader& header,
                                   const r6600::DataCellTypeParam& params);
