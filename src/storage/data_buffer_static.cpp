/*
 * Holds one overall value per record and passes it to the payload, the trend, the online condition
 * and the older layout. Values from index entries go through level_from_stored with the header and
 * definition of their own entry, so records stored under different definitions can stand side by
 * side. The live value is used as it is.
 */
#include "storage/data_buffer_static.h"

#include "core/definitions.h"
#include "core/unit_conversion.h"
#include "storage/older_layout_copy.h"
#include "storage/trend_row_store.h"
#include "storage/value_buffer_helpers.h"

namespace r6600 {

DataBufferStatic::DataBufferStatic()
    : value(invalid_double()), spare1(invalid_double()), spare2(invalid_double()) {
    valueKinds_ = {1};
    channelArrays_ = {&value};
}

void DataBufferStatic::ResetPayload() {
    set_invalid(value);
    set_invalid(spare1);
    set_invalid(spare2);
}

int32_t DataBufferStatic::WritePayload(Stream& stream) {
    return write_double_le(stream, value) ? 8 : 0;
}

bool DataBufferStatic::ReadPayload(int32_t n) {
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    if (entry == nullptr)
        return false;
    value = level_from_stored(EntryValues(*entry, 1)[0], entry->header, entry->typeParam);
    // The spares are not part of the payload, so a minimum and maximum left from another record
    // must not survive the load.
    set_invalid(spare1);
    set_invalid(spare2);
    return true;
}

void DataBufferStatic::AppendTrendRow() {
    // The row must exist before its column 0 can be set.
    trend_->Append(ownHeader_);
    trend_->SetValue(0, value);
}

void DataBufferStatic::RebuildTrend() {
    const Unit* display = item_.body.cell.typeParam.GetUnitPtr();
    history_->unit = display != nullptr ? *display : kUnitEmpty;
    for (const DataRecordIndexEntry& entry : index_.GetEntries()) {
        // The order matters: the stored level is made linear first, still in the entry's own unit,
        // and only then converted to the display unit of the current definition.
        double v = level_from_stored(EntryValues(entry, 1)[0], entry.header, entry.typeParam);
        convert_value_in_place(v, entry.typeParam.GetUnitPtr(), display);
        history_->Append(entry.header);
        history_->SetValue(0, v);
    }
}

bool DataBufferStatic::EvaluateCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status) {
    return TestCondition(ignoreIcp, ignoreOverload, status, value);
}

void DataBufferStatic::FillTrendValue(TrendValue& out, const DataRecordIndexEntry& entry) const {
    // Unlike in RebuildTrend, the value stays in the entry's own unit.
    const double v = level_from_stored(EntryValues(entry, 1)[0], entry.header, entry.typeParam);
    out.Init(entry.header.GetRecordTime(), entry.header.GetSpeed(), v, invalid_double(),
             invalid_double(), entry.header.GetStatus());
}

void DataBufferStatic::FillTrendValue(TrendValue& out) const {
    out.Init(curHeader_->GetRecordTime(), curHeader_->GetSpeed(), value, invalid_double(),
             invalid_double(), curHeader_->GetStatus());
}

bool DataBufferStatic::ExportToOld(DataBufferOld& old) {
    return export_doubles(old, {value});
}

bool DataBufferStatic::ImportFromOld(const DataBufferOld& old) {
    return import_doubles(old, {&value});
}

}  // namespace r6600
