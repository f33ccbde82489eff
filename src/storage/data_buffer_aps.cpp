/*
 * Keeps one current amplitude and phase pair and moves it between the payload stream, the trend
 * stores and the older buffer layout. ReadPayload fills the members from a stored entry;
 * AppendTrendRow then turns them into a row of trend_, while RebuildTrend builds rows of history_
 * straight from the index and leaves the members alone. Both write the same four columns in the
 * same order, so a change to one must be made in the other.
 */
#include "storage/data_buffer_aps.h"

#include "core/unit_conversion.h"
#include "storage/older_layout_copy.h"
#include "storage/trend_row_store.h"
#include "storage/value_buffer_helpers.h"

namespace r6600 {

DataBufferAps::DataBufferAps()
    : amplitude(invalid_double()),
      phase(invalid_double()),
      spare1(invalid_double()),
      spare2(invalid_double()) {
    valueKinds_ = {7, 9, 10, 11, 12};
    // These are addresses of this object's own members, so they hold only while the object stays
    // in place.
    channelArrays_ = {&amplitude, &phase};
}

void DataBufferAps::PolarToCartesian(double ampl, double phaseDegrees, double& first,
                                     double& second) const {
    polar_to_cartesian(ampl, phaseDegrees, first, second);
}

void DataBufferAps::ResetPayload() {
    set_invalid(amplitude);
    set_invalid(phase);
    set_invalid(spare1);
    set_invalid(spare2);
}

int32_t DataBufferAps::WritePayload(Stream& stream) {
    // A failed amplitude write skips the phase. If only the phase fails, the result is still 0,
    // although the amplitude has been written.
    return write_double_le(stream, amplitude) && write_double_le(stream, phase) ? 16 : 0;
}

bool DataBufferAps::ReadPayload(int32_t n) {
    const std::vector<double> values = EntryValues(n, 2);
    // On failure the current values stay as they were.
    if (values.empty())
        return false;
    amplitude = values[0];
    phase = values[1];
    // The payload carries no spares, so old extremes must not outlive the record they came from.
    set_invalid(spare1);
    set_invalid(spare2);
    return true;
}

void DataBufferAps::AppendTrendRow() {
    double first = 0.0;
    double second = 0.0;
    PolarToCartesian(amplitude, phase, first, second);
    trend_->Append(ownHeader_);
    trend_->SetValue(0, amplitude);
    trend_->SetValue(1, phase);
    trend_->SetValue(2, first);
    trend_->SetValue(3, second);
}

void DataBufferAps::RebuildTrend() {
    const Unit* display = item_.body.cell.typeParam.GetUnitPtr();
    history_->unit = display != nullptr ? *display : kUnitEmpty;
    for (const DataRecordIndexEntry& entry : index_.GetEntries()) {
        const std::vector<double> values = EntryValues(entry, 2);
        double ampl = values[0];
        // Converting before PolarToCartesian puts the Cartesian pair in the display unit too: 2 at
        // 60 degrees gives 1 and about 1.73. The phase stays in degrees.
        convert_value_in_place(ampl, entry.typeParam.GetUnitPtr(), display);
        double first = 0.0;
        double second = 0.0;
        PolarToCartesian(ampl, values[1], first, second);
        history_->Append(entry.header);
        history_->SetValue(0, ampl);
        history_->SetValue(1, values[1]);
        history_->SetValue(2, first);
        history_->SetValue(3, second);
    }
}

bool DataBufferAps::EvaluateCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status) {
    return TestCondition(ignoreIcp, ignoreOverload, status, amplitude);
}

void DataBufferAps::FillTrendValue(TrendValue& out, const DataRecordIndexEntry& entry) const {
    // Unlike RebuildTrend, no conversion to the display unit is made here.
    const std::vector<double> values = EntryValues(entry, 2);
    out.Init(entry.header.GetRecordTime(), entry.header.GetSpeed(), values[0], values[1],
             invalid_double(), entry.header.GetStatus());
}

void DataBufferAps::FillTrendValue(TrendValue& out) const {
    out.Init(curHeader_->GetRecordTime(), curHeader_->GetSpeed(), amplitude, phase,
             invalid_double(), curHeader_->GetStatus());
}

bool DataBufferAps::ExportToOld(DataBufferOld& old) {
    return export_doubles(old, {amplitude, phase});
}

bool DataBufferAps::ImportFromOld(const DataBufferOld& old) {
    return import_doubles(old, {&amplitude, &phase});
}

}  // namespace r6600
