// The data file of a measurement ("data/Data_%05d.bin") as a measurement buffer opens it:
// DataBuffer::OpenDataFile builds the record index (DataRecordIndex::Build), then every
// record is selected and its payload loaded, the lookups by time run, the history trend is
// rebuilt from the index and a trend table is filled from it (TrendRowStore). The first
// input byte is the measurement's data type (one with a buffer class); the rest is the file.
//
// Promises checked: the index of a file that opened ascends strictly by time; a record
// appended to such a file (the torn tail cut off) is there when the file is opened again.

#include <algorithm>
#include <string>
#include <vector>

#include "core/data_record_header.h"
#include "fuzz_target.h"
#include "params/project_item.h"
#include "storage/data_buffer.h"
#include "storage/interval_trigger.h"
#include "storage/trend_row_store.h"

namespace r6600::fuzz {

namespace {

constexpr int32_t kItemId = 7;
constexpr char kDataFile[] = "project/data/Data_00007.bin";
constexpr FILETIME kT0 = 133500000000000000;
constexpr FILETIME kStep = 600000000;  // one minute
// Records selected one by one per input; the index itself covers the whole file.
constexpr int32_t kMaxSelected = 64;

ProjectItem measurement(DataType type) {
    ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = kItemId;
    item.parentId = 3;
    DataCellTypeParam& params = item.body.cell.typeParam;
    params.type = type;
    params.innerType = DataTypeSpec;
    params.LoadDefaultSettings();
    params.LoadWrapperDefaults();
    return item;
}

// The data types whose measurements have a buffer class, in code order.
const std::vector<DataType>& buffer_types() {
    static const std::vector<DataType> types = [] {
        std::vector<DataType> out;
        for (int32_t code = 1; code <= DataTypeUlmexPoint; ++code) {
            const ProjectItem item = measurement(static_cast<DataType>(code));
            if (DataBuffer::CreateForItem(&item, nullptr) != nullptr)
                out.push_back(static_cast<DataType>(code));
        }
        return out;
    }();
    return types;
}

DataRecordHeader record_header(const DataBuffer& buffer, FILETIME time, double speed) {
    DataRecordHeader header;
    header.SetItemId(kItemId);
    header.SetRecordTime(time);
    header.SetStartTime(time);
    header.SetSpeed(speed);
    header.SetStatus(0);
    header.SetDataLength(buffer.GetItemTypeParam().GetDataLength());
    return header;
}

OwnedDataBuffer open_buffer(DataType type, const std::wstring& dataFolder,
                            const std::wstring& projectFolder, bool& opened) {
    const ProjectItem item = measurement(type);
    OwnedDataBuffer buffer = DataBuffer::CreateForItem(&item, nullptr);
    fuzz_check(buffer != nullptr, "a buffer type has no buffer");
    buffer->Lock();
    opened = buffer->OpenDataFile(dataFolder, projectFolder);
    buffer->Unlock();
    return buffer;
}

}  // namespace

void Seeds(SeedSet& out) {
    IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
    const std::vector<DataType>& types = buffer_types();
    fuzz_check(!types.empty(), "no data type has a buffer class");
    for (std::size_t n = 0; n < types.size(); ++n) {
        const std::wstring project = scratch_folder("project");
        const std::wstring data = scratch_folder("project/data");
        const ProjectItem item = measurement(types[n]);
        OwnedDataBuffer buffer = DataBuffer::CreateForItem(&item, nullptr);
        buffer->Lock();
        fuzz_check(buffer->CreateDataFile(data), "a data file cannot be created");
        // Three records, the last two of one time; then one earlier.
        // As a processor does before it publishes a reading.
        buffer->SetLength(buffer->GetItemTypeParam().GetDataLength());
        // Three records, the last two of one time; then one earlier. Classes that keep their
        // data elsewhere (recordings, images) write no records: no seed of their own.
        bool written = true;
        for (const FILETIME time : {kT0, kT0 + kStep, kT0 + kStep, kT0 - kStep})
            written =
                written && buffer->AppendRecord(record_header(*buffer, time, 24.5), true, true);
        buffer->CommitAndClose();
        buffer->Unlock();
        if (!written)
            continue;
        const std::string file = scratch_file_bytes(kDataFile);
        const std::string code(1, static_cast<char>(types[n]));
        const std::string name = "type-" + std::to_string(types[n]);
        out.Add(name, code + file);
        // A torn tail: the file cut inside its last record.
        out.Add(name + "-torn", code + file.substr(0, file.size() - 3));
    }
    out.Add("empty", std::string(1, '\1'));
    out.Token(std::string("\x83\0\0\0", 4));  // the header chunk's size
}

void Input(Bytes data) {
    if (data.empty())
        return;
    IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
    const std::vector<DataType>& types = buffer_types();
    const auto type = static_cast<DataType>(data[0]);
    if (std::find(types.begin(), types.end(), type) == types.end())
        return;
    const std::wstring project = scratch_folder("project");
    const std::wstring folder = scratch_folder("project/data");
    (void)scratch_file(kDataFile, data.subspan(1));

    bool opened = false;
    OwnedDataBuffer buffer = open_buffer(type, folder, project, opened);
    buffer->Lock();
    const int32_t count = buffer->GetRecordCount();
    const auto& entries = buffer->GetIndex().GetEntries();
    if (opened) {
        for (std::size_t i = 1; i < entries.size(); ++i) {
            fuzz_check(entries[i - 1].GetTime() < entries[i].GetTime(),
                       "the index of a file that opened does not ascend strictly by time");
        }
    }
    std::vector<uint8_t> block;
    for (int32_t n = 0; n < std::min(count, kMaxSelected); ++n) {
        (void)buffer->ReadRecordPayload(n, block);
        if (buffer->SelectRecord(n)) {
            (void)buffer->GetArrayCount();
            (void)buffer->GetSamplesPerPeriod();
            TrendValue value;
            buffer->FillTrendValue(value);
            buffer->CommitItemSummary();
        }
    }
    FILETIME first = UINT64_MAX;
    FILETIME last = 0;
    buffer->ExtendTimeRange(first, last);
    if (count > 0) {
        buffer->SelectRecordAt(entries[static_cast<size_t>(count) / 2].GetTime());
        buffer->SelectRecordAt(first + 1);
        FILETIME best = UINT64_MAX;
        buffer->FindNextRecordTime(first, best);
        best = 0;
        buffer->FindPreviousRecordTime(last, best);
    }
    buffer->CreateHistoryStore(first);
    (void)buffer->GetTrendSeriesCount(false);
    (void)buffer->GetHistoryTimes();

    // A trend graph's table over the records (times and speeds from the file), as the live
    // store fills it, with the scrolling window of a long and of the shortest length.
    TrendRowStore trend;
    trend.SetupAt(8, 16, 3, first);
    for (const DataRecordIndexEntry& entry : entries) {
        trend.Append(entry.header);
        for (uint32_t row = 0; row < 3 && row < entry.scalarValues.size(); ++row)
            trend.SetValue(row, entry.scalarValues[row]);
    }
    FILETIME windowStart = 0;
    FILETIME windowEnd = 0;
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    trend.GetTimeWindow(windowStart, windowEnd, startSeconds, endSeconds, kStep);
    trend.GetTimeWindow(windowStart, windowEnd, startSeconds, endSeconds, 1);
    double minimum = 0.0;
    double maximum = 0.0;
    (void)trend.GetRowRange(0, minimum, maximum);
    (void)trend.FirstValidValue(1);

    if (!opened || count == 0) {
        buffer->Unlock();
        return;
    }
    // A record appended to the file that opened is found when it is opened again.
    buffer->SelectRecordAt(0);
    const bool appended =
        buffer->AppendRecord(record_header(*buffer, last + kStep, 0.0), true, true);
    buffer->CommitAndClose();
    buffer->Unlock();
    buffer.reset();
    if (!appended)
        return;
    bool reopened = false;
    OwnedDataBuffer again = open_buffer(type, folder, project, reopened);
    again->Lock();
    fuzz_check(reopened, "a file with a record appended does not open again");
    fuzz_check(again->GetRecordCount() == count + 1,
               "a record appended to a file that opened is not found again");
    again->Unlock();
}

}  // namespace r6600::fuzz
