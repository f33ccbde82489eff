/*
 * Keeps two probe gaps per record and derives the shaft position from them. A loaded record goes
 * through ReadPayload and then OnPayloadLoaded, whose x and y AppendTrendRow copies as they stand.
 * RebuildTrend works from the index entries instead and leaves the current gaps and position
 * alone. Both paths share angles_, so each sets it before calling centre_line.
 */
#include "storage/data_buffer_gaps.h"

#include "core/dc_sensor_settings.h"
#include "core/unit_conversion.h"
#include "storage/older_layout_copy.h"
#include "storage/trend_row_store.h"
#include "storage/value_buffer_helpers.h"

namespace r6600 {

namespace {

// The mounting angle of DC record n of a record's sensors; a missing record has the
// default's.
float probe_angle(const RecordSensors& sensors, size_t n) {
    return n < sensors.dc.size() ? sensors.dc[n].positionAngle
                                 : default_dc_sensor_settings().positionAngle;
}

}  // namespace

DataBufferGaps::DataBufferGaps()
    : gap1(invalid_double()), gap2(invalid_double()), x(invalid_double()), y(invalid_double()) {
    valueKinds_ = {4, 5, 2, 3};
    channelArrays_ = {&gap1, &gap2};
}

int32_t DataBufferGaps::WritePayload(Stream& stream) {
    // Two doubles of 8 bytes make the 16. If either write fails the result is 0, although the
    // first gap may already be in the stream.
    return write_double_le(stream, gap1) && write_double_le(stream, gap2) ? 16 : 0;
}

bool DataBufferGaps::ReadPayload(int32_t n) {
    const std::vector<double> values = EntryValues(n, 2);
    // Leaving before the assignments keeps the previous gaps when the entry yields no values.
    if (values.empty())
        return false;
    gap1 = values[0];
    gap2 = values[1];
    return true;
}

void DataBufferGaps::OnPayloadLoaded() {
    angles_.Set(probe_angle(*curSensors_, 0), probe_angle(*curSensors_, 1));
    centre_line(angles_, gap1, gap2, x, y);
}

void DataBufferGaps::AppendTrendRow() {
    trend_->Append(ownHeader_);
    trend_->SetValue(0, gap1);
    trend_->SetValue(1, gap2);
    trend_->SetValue(2, x);
    trend_->SetValue(3, y);
}

void DataBufferGaps::RebuildTrend() {
    const Unit* display = item_.body.cell.typeParam.GetUnitPtr();
    history_->unit = display != nullptr ? *display : kUnitEmpty;
    for (const DataRecordIndexEntry& entry : index_.GetEntries()) {
        const std::vector<double> values = EntryValues(entry, 2);
        double g1 = values[0];
        double g2 = values[1];
        // Each entry carries its own unit, so both gaps are brought to the cell's present unit
        // first and the centre line is computed from the converted values.
        convert_value_in_place(g1, entry.typeParam.GetUnitPtr(), display);
        convert_value_in_place(g2, entry.typeParam.GetUnitPtr(), display);
        double cx = 0.0;
        double cy = 0.0;
        // The angles come from the entry's own sensors, not the current record's, so a row keeps
        // the mounting its gaps were recorded with.
        angles_.Set(probe_angle(entry.sensors, 0), probe_angle(entry.sensors, 1));
        centre_line(angles_, g1, g2, cx, cy);
        history_->Append(entry.header);
        history_->SetValue(0, g1);
        history_->SetValue(1, g2);
        history_->SetValue(2, cx);
        history_->SetValue(3, cy);
    }
}

void DataBufferGaps::FillTrendValue(TrendValue& out, const DataRecordIndexEntry& entry) const {
    const std::vector<double> values = EntryValues(entry, 2);
    // Unlike in RebuildTrend, the gaps go out unconverted, and the position is not passed on.
    out.Init(entry.header.GetRecordTime(), entry.header.GetSpeed(), values[0], values[1],
             invalid_double(), entry.header.GetStatus());
}

void DataBufferGaps::FillTrendValue(TrendValue& out) const {
    out.Init(curHeader_->GetRecordTime(), curHeader_->GetSpeed(), gap1, gap2, invalid_double(),
             curHeader_->GetStatus());
}

bool DataBufferGaps::ExportToOld(DataBufferOld& old) {
    return export_doubles(old, {gap1, gap2});
}

bool DataBufferGaps::ImportFromOld(const DataBufferOld& old) {
    return import_doubles(old, {&gap1, &gap2});
}

}  // namespace r6600
