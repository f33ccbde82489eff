#include "storage/data_buffer_phase_shift.h"

#include "storage/older_layout_copy.h"
#include "storage/trend_row_store.h"
#include "storage/value_buffer_helpers.h"

namespace r6600 {

namespace {

// The definition the two inner amplitude-and-phase buffers start from.
DataCellTypeParam inner_definition() {
    DataCellTypeParam params;
    params.type = DataTypeAps;
    params.LoadDefaultSettings();
    return params;
}

void set_row(TrendRowStore& store, const DataRecordHeader& header, double ratio, double shift,
             double coherence) {
    double re = 0.0;
    double im = 0.0;
    polar_to_cartesian(ratio, shift, re, im);
    store.Append(header);
    store.SetValue(0, ratio);
    store.SetValue(1, shift);
    store.SetValue(2, coherence);
    store.SetValue(3, re);
    store.SetValue(4, im);
}

}  // namespace

DataBufferPhaseShift::DataBufferPhaseShift()
    : ratio(invalid_double()), shift(invalid_double()), coherence(invalid_double()) {
    valueKinds_ = {8, 9, 18, 13, 14};
    channelArrays_ = {&ratio, &shift, &coherence};
    const DataCellTypeParam params = inner_definition();
    subA_.Reset(params, 0);
    subB_.Reset(params, 0);
    subA_->SetSubBuffer(true);
    subB_->SetSubBuffer(true);
}

DataBufferPhaseShift::~DataBufferPhaseShift() {
    subB_.Release();
    subA_.Release();
}

void DataBufferPhaseShift::SyncInner() {
    const PhaseShiftSettings* own = curParams_->GetSettings<PhaseShiftSettings>();
    ApsSettings* a = subA_.GetTypeParam().GetSettings<ApsSettings>();
    if (own == nullptr || a == nullptr)
        return;
    a->numAvg = 1;
    a->channel = own->channel;
    a->resolutionAps = own->resolutionAps;
    a->order = own->frequency == 0.0 ? own->order : 1.0f;
    a->unit = kUnitMillivolt;
    a->frequency = own->frequency;
    a->sampling = own->sampling;
    subB_.GetTypeParam() = subA_.GetTypeParam();
    if (ApsSettings* b = subB_.GetTypeParam().GetSettings<ApsSettings>())
        b->channel = own->channel2;
}

DataBuffer* DataBufferPhaseShift::GetSubBuffer(int32_t index) const {
    return index == 0 ? subA_.Get() : index == 1 ? subB_.Get() : nullptr;
}

void DataBufferPhaseShift::ResetPayload() {
    set_invalid(ratio);
    set_invalid(shift);
    set_invalid(coherence);
    subA_->ResetData();
    subB_->ResetData();
}

int32_t DataBufferPhaseShift::WritePayload(Stream& stream) {
    return write_double_le(stream, ratio) && write_double_le(stream, shift) &&
                   write_double_le(stream, coherence)
               ? 24
               : 0;
}

bool DataBufferPhaseShift::ReadPayload(int32_t n) {
    const std::vector<double> values = EntryValues(n, 3);
    if (values.empty())
        return false;
    ratio = values[0];
    shift = values[1];
    coherence = values[2];
    return true;
}

void DataBufferPhaseShift::AppendTrendRow() {
    set_row(*trend_, ownHeader_, ratio, shift, coherence);
}

void DataBufferPhaseShift::RebuildTrend() {
    for (const DataRecordIndexEntry& entry : index_.GetEntries()) {
        const std::vector<double> values = EntryValues(entry, 3);
        set_row(*history_, entry.header, values[0], values[1], values[2]);
    }
}

void DataBufferPhaseShift::FillTrendValue(TrendValue& out,
                                          const DataRecordIndexEntry& entry) const {
    const std::vector<double> values = EntryValues(entry, 3);
    out.Init(entry.header.GetRecordTime(), entry.header.GetSpeed(), values[0], values[1], values[2],
             entry.header.GetStatus());
}

void DataBufferPhaseShift::FillTrendValue(TrendValue& out) const {
    out.Init(curHeader_->GetRecordTime(), curHeader_->GetSpeed(), ratio, shift, coherence,
             curHeader_->GetStatus());
}

bool DataBufferPhaseShift::ExportToOld(DataBufferOld& old) {
    return export_doubles(old, {ratio, shift, coherence});
}

bool DataBufferPhaseShift::ImportFromOld(const DataBufferOld& old) {
    return import_doubles(old, {&ratio, &shift, &coherence});
}

}  // namespace r6600
