/*
 * Carries a level and a crest value per record, in that order, through the payload, the trend
 * columns and the older layout. The constructor sets up two overall-value sub-buffers, which are
 * reset with the values and released in the destructor. Stored records are read through
 * EntryValues, while trend output for the current record comes straight from the members.
 */
#include "storage/data_buffer_ultrasound.h"

#include "storage/older_layout_copy.h"
#include "storage/trend_row_store.h"
#include "storage/value_buffer_helpers.h"

namespace r6600 {

namespace {

// The overall-value definition of a sub-buffer, which differ only in their detection.
DataCellTypeParam inner_definition(DetectTypes detection) {
    DataCellTypeParam params;
    params.type = DataTypeWideband;
    params.LoadDefaultSettings();
    // Without a pointer the default settings stay as loaded.
    if (DetectTypes* detect = params.GetDetectTypePtr())
        *detect = detection;
    return params;
}

}  // namespace

// Both values start invalid because 0 would pass for a measured level.
DataBufferUltrasound::DataBufferUltrasound() : level(invalid_double()), crest(invalid_double()) {
    valueKinds_ = {17, 19};
    // Each array is a single member, so only index 0 may be accessed through these pointers.
    channelArrays_ = {&level, &crest};
    subA_.Reset(inner_definition(DetectTrue0P), 0);
    subB_.Reset(inner_definition(DetectCrest), 0);
    subA_->SetSubBuffer(true);
    subB_->SetSubBuffer(true);
}

DataBufferUltrasound::~DataBufferUltrasound() {
    subB_.Release();
    subA_.Release();
}

DataBuffer* DataBufferUltrasound::GetSubBuffer(int32_t index) const {
    return index == 0 ? subA_.Get() : index == 1 ? subB_.Get() : nullptr;
}

void DataBufferUltrasound::ResetPayload() {
    set_invalid(level);
    set_invalid(crest);
    subA_->ResetData();
    subB_->ResetData();
}

int32_t DataBufferUltrasound::WritePayload(Stream& stream) {
    // The result is 16 or 0, never 8: if the first write fails the second is skipped, and if the
    // second fails the bytes already written are not counted.
    return write_double_le(stream, level) && write_double_le(stream, crest) ? 16 : 0;
}

bool DataBufferUltrasound::ReadPayload(int32_t n) {
    const std::vector<double> values = EntryValues(n, 2);
    // An empty vector means refusal; level and crest then keep their previous values.
    if (values.empty())
        return false;
    level = values[0];
    crest = values[1];
    return true;
}

void DataBufferUltrasound::AppendTrendRow() {
    // Append must come first, since the SetValue calls name only a column and rely on the row it
    // adds.
    trend_->Append(ownHeader_);
    trend_->SetValue(0, level);
    trend_->SetValue(1, crest);
}

void DataBufferUltrasound::RebuildTrend() {
    for (const DataRecordIndexEntry& entry : index_.GetEntries()) {
        const std::vector<double> values = EntryValues(entry, 2);
        // The columns must match those of AppendTrendRow, 0 for level and 1 for crest, or rebuilt
        // rows would disagree with appended ones.
        history_->Append(entry.header);
        history_->SetValue(0, values[0]);
        history_->SetValue(1, values[1]);
    }
}

void DataBufferUltrasound::FillTrendValue(TrendValue& out,
                                          const DataRecordIndexEntry& entry) const {
    const std::vector<double> values = EntryValues(entry, 2);
    // The third value is passed as invalid because a record has only two.
    out.Init(entry.header.GetRecordTime(), entry.header.GetSpeed(), values[0], values[1],
             invalid_double(), entry.header.GetStatus());
}

void DataBufferUltrasound::FillTrendValue(TrendValue& out) const {
    out.Init(curHeader_->GetRecordTime(), curHeader_->GetSpeed(), level, crest, invalid_double(),
             curHeader_->GetStatus());
}

bool DataBufferUltrasound::ExportToOld(DataBufferOld& old) {
    return export_doubles(old, {level, crest});
}

bool DataBufferUltrasound::ImportFromOld(const DataBufferOld& old) {
    return import_doubles(old, {&level, &crest});
}

}  // namespace r6600
