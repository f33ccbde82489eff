// The records of a measurement buffer: its data file, the index, selection, appending and
// saving, deletion of the last record and the item summary.

#include <filesystem>
#include <string>
#include <system_error>

#include "core/filesystem.h"
#include "params/project_paths.h"
#include "platform/path_codec.h"
#include "storage/data_buffer.h"
#include "storage/data_record_writer.h"
#include "storage/interval_trigger.h"
#include "storage/record_payload_buffer.h"
#include "storage/trend_row_store.h"

namespace r6600 {

// --- Data file ------------------------------------------------------------------------

bool DataBuffer::OpenDataFile(std::wstring_view dataFolder, std::wstring_view projectFolder) {
    // The summary of what was written is committed while the record it describes is still
    // current, before the index goes.
    if (fileWritten_) {
        CommitItemSummary();
        NotifyItemChanged(0);
        fileWritten_ = false;
    }
    UseOwnRecord();
    index_.Clear();
    dataFile_.Close();
    sharesFile_ = false;
    appendRefused_ = false;
    appendPosition_ = 0;
    fileError_ = NoError;
    ownHeader_.SetDataLength(curParams_->GetDataLength());
    projectFolder_ = projectFolder;

    bool missing = false;
    if (!dataFile_.OpenReadWrite(data_file_path(dataFolder, item_.id).c_str(), &missing)) {
        // An item without a data file simply has no records; any other failure is one.
        if (missing)
            return true;
        fileError_ = FileDescriptor;
        return false;
    }
    const bool built = index_.Build(dataFile_, item_.body.cell.typeParam, ownSensors_, item_.id);
    // The build leaves the stream at the end of the last complete record. After a build that
    // stopped early the file holds a record it cannot read; what follows it would never be
    // indexed, so nothing is appended there.
    appendRefused_ = !built;
    appendPosition_ = dataFile_.Tell();
    if (appendPosition_ < 0)
        appendRefused_ = true;
    return built;
}

bool DataBuffer::CreateDataFile(std::wstring_view dataFolder) {
    fileWritten_ = false;
    sharesFile_ = false;
    appendRefused_ = false;
    fileError_ = NoError;
    if (!dataFile_.OpenOrCreate(data_file_path(dataFolder, item_.id).c_str())) {
        fileError_ = FileDescriptor;
        return false;
    }
    // An existing file keeps its records: new ones go behind them.
    appendPosition_ = dataFile_.GetSize();
    if (appendPosition_ < 0) {
        appendPosition_ = 0;
        appendRefused_ = true;
    }
    return true;
}

void DataBuffer::CommitAndClose() {
    if (fileWritten_) {
        CommitItemSummary();
        NotifyItemChanged(0);
        fileWritten_ = false;
    }
    dataFile_.Close();
    sharesFile_ = false;
    appendRefused_ = false;
    appendPosition_ = 0;
}

bool DataBuffer::ReadRecordValues(int32_t, double*, int32_t) {
    return false;
}

bool DataBuffer::ReadRecordPayload(int32_t n, std::vector<uint8_t>& block) {
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    // Scalar and binary records keep their values in the index and no payload offset.
    if (entry == nullptr || entry->payloadOffset <= 0 || !dataFile_.IsOpen())
        return false;
    RecordPayloadBuffer payload;
    if (!payload.Load(entry, dataFile_))
        return false;
    block.assign(payload.GetData(), payload.GetData() + payload.GetSize());
    return true;
}

// --- Selection and lookup -------------------------------------------------------------

bool DataBuffer::SelectRecord(int32_t n) {
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    if (entry == nullptr) {
        dataValid_ = false;
        return false;
    }
    curHeader_ = &entry->header;
    curParams_ = &entry->typeParam;
    curSensors_ = &entry->sensors;
    // The length comes from the file: every value takes at least one payload byte, so a
    // length beyond the payload is damage and must not size the arrays. Classes that keep
    // nothing in the data record (images, recordings) are exempt.
    const int32_t length = entry->header.GetDataLength();
    if (length < 0 || (entry->payloadOffset > 0 && GetPayloadSize(1) > 0 &&
                       int64_t(length) > entry->header.GetPayloadLength())) {
        dataValid_ = false;
        return false;
    }
    SetLength(length);
    if (!ReadPayload(n)) {
        // The arrays hold no record now; nothing may show them as one.
        dataValid_ = false;
        return false;
    }
    OnPayloadLoaded();
    dataValid_ = true;
    return true;
}

void DataBuffer::SelectRecordAt(FILETIME t) {
    index_.FindTime(t);
    if (index_.IsExactHit() && SelectRecord(index_.GetHitIndex()))
        return;
    ResetRecordState();
}

bool DataBuffer::GetRecordPosition(int32_t& exact, int32_t& before, int32_t& after) const {
    if (index_.IsExactHit()) {
        exact = index_.GetHitIndex();
        return true;
    }
    exact = -1;
    before = index_.GetRecordBefore();
    after = index_.GetRecordAfter();
    return false;
}

void DataBuffer::ExtendTimeRange(FILETIME& from, FILETIME& to) const {
    index_.GetTimeSpan(from, to);
}

void DataBuffer::FindNextRecordTime(FILETIME t, FILETIME& best) const {
    index_.NextTimeAfter(t, best);
}

void DataBuffer::FindPreviousRecordTime(FILETIME t, FILETIME& best) const {
    index_.PrevTimeBefore(t, best);
}

bool DataBuffer::GetCurrentRecordTime(FILETIME& t) {
    std::lock_guard guard(lock_);
    if (!dataValid_)
        return false;
    const FILETIME time = curHeader_->GetRecordTime();
    if (time == t)
        return false;
    t = time;
    return true;
}

bool DataBuffer::IsReadingComplete() const {
    if (!dataValid_)
        return true;
    const uint32_t* averages = curParams_->GetAveragesPtr();
    if (averages != nullptr && static_cast<uint32_t>(curHeader_->GetAverages()) == *averages)
        return true;
    return final_;
}

// --- Appending and saving -------------------------------------------------------------

int32_t DataBuffer::WriteOwnRecord(DataFileStream& file, bool withHead) {
    const auto headerSize = static_cast<int32_t>(DataRecordHeader::kSize);
    int32_t written = 0;
    if (withHead)
        written = write_record_head(file, ownHeader_, item_.body.cell.typeParam, ownSensors_);
    else if (file.Write(ownHeader_.data(), headerSize))
        written = headerSize;
    if (written == 0)
        return 0;
    // A payload of another length than the header declares would misplace every later record.
    // Classes whose payload lies outside the data file (images) declare 0 bytes and answer
    // any non-zero count for success.
    const int32_t declared = ownHeader_.GetPayloadLength();
    const int32_t payload = WritePayload(file);
    if (payload == 0 || (declared != 0 && payload != declared))
        return 0;
    return written + declared;
}

bool DataBuffer::AppendRecord(const DataRecordHeader& header, bool final, bool averaged) {
    UseOwnRecord();
    ownHeader_ = header;
    if (averaged && ownHeader_.GetAverages() == 0)
        ownHeader_.SetAverages(1);
    ownHeader_.SaturateAveragesByte();
    ++appendedCount_;
    dataValid_ = true;
    newData_ = true;
    final_ = final;
    if (trend_ != nullptr && final) {
        if (trendReset_ && ownHeader_.GetStatus() != 0)
            trend_->Clear();
        else
            AppendTrendRow();
    }
    // A clone reads the file of the buffer it was cloned from and writes nothing into it.
    if (!dataFile_.IsOpen() || sharesFile_) {
        unsaved_ = true;
        return true;
    }
    if (!final)
        return true;

    IntervalTrigger& trigger = IntervalTrigger::Global();
    if (appendRefused_) {
        trigger.SetSaveError();
        return false;
    }
    ownHeader_.SetPayloadLength(GetPayloadSize(ownHeader_.GetDataLength()));
    const int64_t start = appendPosition_;
    const int32_t written =
        dataFile_.Seek(static_cast<uint64_t>(start)) ? WriteOwnRecord(dataFile_, !fileWritten_) : 0;
    if (written == 0) {
        // The file never ends in a partial record.
        dataFile_.SetSize(start);
        dataFile_.Seek(static_cast<uint64_t>(start));
        trigger.SetSaveError();
        return false;
    }
    fileWritten_ = true;
    appendPosition_ = start + written;
    trigger.AddWritten(static_cast<uint64_t>(written));
    return true;
}

void DataBuffer::MarkRecordFinal() {
    ++appendedCount_;
    dataValid_ = true;
    newData_ = true;
    final_ = true;
}

bool DataBuffer::SaveCurrentRecord(std::wstring_view dataFolder, FILETIME time,
                                   std::wstring_view projectFolder) {
    projectFolder_ = projectFolder;
    // Only the buffer's own appended record is saved; a record selected from the file since
    // is stored already.
    if (item_.body.cell.valid == 0 || !unsaved_ || !dataValid_ || !IsOwnRecordCurrent())
        return true;
    DataFileStream file;
    if (!file.OpenOrCreate(data_file_path(dataFolder, item_.id).c_str()))
        return false;
    ownHeader_.SetPayloadLength(GetPayloadSize(ownHeader_.GetDataLength()));
    ownHeader_.SetRecordTime(time);
    if (ownHeader_.GetStartTime() == 0)
        ownHeader_.SetStartTime(time);
    // The record goes behind the records the file holds.
    const int64_t start = file.GetSize();
    const bool saved =
        start >= 0 && file.Seek(static_cast<uint64_t>(start)) && WriteOwnRecord(file, true) != 0;
    if (saved) {
        CommitItemSummary();
        unsaved_ = false;
    } else if (start >= 0) {
        file.SetSize(start);
    }
    NotifyItemChanged(0);
    file.Close();
    return saved;
}

void DataBuffer::RemoveRecordFolder(std::wstring_view projectFolder, const std::wstring& folder) {
    namespace fs = std::filesystem;
    std::string projectNative;
    std::string folderNative;
    if (!platform::path_to_native(std::wstring(projectFolder), projectNative) ||
        !platform::path_to_native(folder, folderNative))
        return;
    std::error_code error;
    const fs::path path(folderNative);
    if (!fs::exists(fs::symlink_status(path, error)))
        return;
    // A project copied from other media may hold links: the folder is removed only when it
    // lies inside the project folder once every link on the way is resolved, and the tree is
    // removed without following links.
    const fs::path root = fs::canonical(fs::path(projectNative), error);
    if (error)
        return;
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        return;
    const fs::path relative = resolved.lexically_relative(root);
    if (relative.empty() || relative == "." || *relative.begin() == "..")
        return;
    remove_path_plain(folder);
}

bool DataBuffer::DeleteLastRecord(const FILETIME& t, std::wstring_view projectFolder) {
    const int32_t count = index_.GetCount();
    if (count == 0)
        return true;
    const DataRecordIndexEntry& last = index_.GetEntries().back();
    if (last.GetTime() != t)
        return true;
    // The latest record must also be the last one in the file: cutting at its header would
    // otherwise take the records written after it along.
    for (const DataRecordIndexEntry& entry : index_.GetEntries())
        if (entry.headerOffset > last.headerOffset)
            return false;
    if (sharesFile_ || !dataFile_.SetSize(last.headerOffset))
        return false;

    if (!projectFolder.empty()) {
        RemoveRecordFolder(projectFolder, images_time_dir_path(projectFolder, item_.id, t));
        RemoveRecordFolder(projectFolder, records_time_dir_path(projectFolder, item_.id, t));
    }
    DataCell& cell = item_.body.cell;
    cell.stateFlags = 0;
    cell.ResetCurrentValue();

    // The index holds no way to drop an entry; the shortened file is indexed again. The
    // current record, when it was a stored one, is no longer valid then.
    const bool ownCurrent = IsOwnRecordCurrent();
    if (!ownCurrent)
        ResetRecordState();
    index_.Clear();
    dataFile_.Seek(0);
    const bool built = index_.Build(dataFile_, item_.body.cell.typeParam, ownSensors_, item_.id);
    appendRefused_ = !built;
    appendPosition_ = dataFile_.Tell();
    if (appendPosition_ < 0)
        appendRefused_ = true;

    const int32_t left = index_.GetCount();
    if (left >= 2) {
        TrendValue kept;
        FillTrendValue(kept, index_.GetEntries()[static_cast<size_t>(left - 2)]);
        cell.StoreKeptValue(kept);
    }
    if (left >= 1)
        FillTrendValue(cell.currentValue, index_.GetEntries().back());
    NotifyItemChanged(0);
    return true;
}

// --- Definition and project tree ------------------------------------------------------

void DataBuffer::SetTypeParam(const DataCellTypeParam& params, bool keepData) {
    DataCellTypeParam& own = item_.body.cell.typeParam;
    if (!DataCellTypeParam::IsCompatible(params, own))
        return;
    const bool changed = !keepData && !params.Equals(own);
    own = params;
    const int32_t length = own.GetDataLength();
    if (changed || length != ownHeader_.GetDataLength()) {
        ownHeader_.SetDataLength(length);
        ResetData();
    }
    NotifyItemChanged(1);
}

void DataBuffer::SetGraphSettings(const DataCellGraphSettings& settings) {
    item_.body.cell.graphSettings = settings;
    NotifyItemChanged(0);
}

void DataBuffer::SetItemName(std::string_view name, int32_t codePage) {
    item_.SetName(name, codePage);
    NotifyItemChanged(1);
}

void DataBuffer::MarkItemChanged() {
    item_.body.cell.stateFlags = 1;
    NotifyItemChanged(0);
}

void DataBuffer::CommitItemSummary() {
    if (!dataValid_)
        return;
    DataCell& cell = item_.body.cell;
    cell.stateFlags = curHeader_->GetStatus() != 0 ? 3 : 1;
    const TrendValue previous = cell.currentValue;
    cell.StoreKeptValue(previous);
    FillTrendValue(cell.currentValue);
}

TrendValue DataBuffer::GetShownValue() const {
    const DataCell& cell = item_.body.cell;
    const bool ofCurrentRecord =
        dataValid_ && cell.currentValue.time == curHeader_->GetRecordTime();
    if (cell.currentValue.IsFilled() && !ofCurrentRecord)
        return cell.currentValue;
    return cell.GetTrendValue();
}

}  // namespace r6600
