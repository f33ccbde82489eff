/*
 * Stores the expert's result record as raw bytes and keeps four sub-buffers for the partial
 * results. The constructor gives each sub-buffer its type and unit; SyncSubBuffers later copies
 * channel and lower frequencies from the current definition into them, so it has to run again
 * after that definition changes. Only the result record is written, loaded or exchanged with the
 * older layout. The timing questions are answered by the spectrum sub-buffer.
 */
#include "storage/data_buffer_tevra.h"

#include <algorithm>

#include "core/stream.h"
#include "core/unit.h"
#include "params/data_cell.h"
#include "storage/data_buffer_old.h"
#include "storage/older_layout_copy.h"

namespace r6600 {

namespace {

DataCellTypeParam sub_definition(DataType type, const Unit& unit) {
    DataCellTypeParam params;
    // The type is set before the defaults are loaded, and the unit last, so that the defaults
    // cannot overwrite it.
    params.type = type;
    params.LoadDefaultSettings();
    if (Unit* target = params.GetUnitPtr(); target != nullptr)
        *target = unit;
    return params;
}

DataCell sub_cell(DataType type, const Unit& unit) {
    DataCell cell;
    cell.typeParam = sub_definition(type, unit);
    return cell;
}

}  // namespace

DataBufferTevra::DataBufferTevra() {
    sub_.Reset(0, sub_definition(DataTypeWideband, kUnitMmPerS));
    sub_.Reset(1, sub_definition(DataTypeWideband, kUnitGAcceleration));
    sub_.Reset(2, sub_cell(DataTypeSpec, kUnitMmPerS));
    sub_.Reset(3, sub_cell(DataTypeAps, kUnitMmPerS));
}

void DataBufferTevra::SyncSubBuffers() {
    const TevraSettings* expert = curParams_->GetSettings<TevraSettings>();
    // Without expert settings the sub-buffers keep their previous definitions and trend store.
    if (expert == nullptr)
        return;
    for (DataBufferPtr& sub : sub_) {
        // A definition without a channel field gives null and is passed over.
        if (uint8_t* channel = sub.GetTypeParam().GetFirstChannelPtr(); channel != nullptr)
            *channel = expert->channel;
    }
    if (auto* overall = sub_[0].GetTypeParam().GetSettings<OverallSettings>())
        overall->highpass = expert->velFmin;
    if (auto* overall = sub_[1].GetTypeParam().GetSettings<OverallSettings>())
        overall->highpass = expert->accFmin;
    if (auto* spectrum = sub_[2].GetTypeParam().GetSettings<SpectrumSettings>())
        spectrum->highpass = expert->velFmin;
    sub_[3]->CreateTrendStore(32, 64, true);
}

bool DataBufferTevra::ExportToOld(DataBufferOld& old) {
    return export_bytes(old, result.bytes.data(), ExpertResult::kSize);
}

bool DataBufferTevra::ImportFromOld(const DataBufferOld& old) {
    return import_bytes(old, result.bytes.data(), ExpertResult::kSize);
}

void DataBufferTevra::ResetPayload() {
    // The result is cleared here, and the sub-buffers too, so no partial result of an earlier
    // reading stays beside an empty one.
    result.Clear();
    for (DataBufferPtr& sub : sub_)
        sub->ResetData();
    for (DataBufferPtr& sub : sub_)
        sub->SetReadingValue(0.0);
}

int32_t DataBufferTevra::WritePayload(Stream& stream) {
    return stream.Write(result.bytes.data(), ExpertResult::kSize) ? ExpertResult::kSize : 0;
}

bool DataBufferTevra::ReadPayload(int32_t n) {
    const ResultLoad load = LoadResult(n);
    // An unreached payload counts as success because the result held so far is left unchanged.
    return load == ResultLoad::Loaded || load == ResultLoad::Unreached;
}

const Unit* DataBufferTevra::GetUnit(int32_t which) const {
    return which == 0 ? &kUnitGAcceleration : &kUnitMmPerS;
}

std::vector<double> DataBufferTevra::ExpandToBands(const std::vector<double>& values) const {
    if (values.empty())
        return {};
    std::vector<double> expanded{values[0]};
    // With four bands, {3, 4} becomes {3, 4, 4, 4} and {3} becomes {3, 0, 0, 0}. An empty band
    // list still yields the first value alone.
    const double imaginary = values.size() > 1 ? values[1] : 0.0;
    while (expanded.size() < bands_.size())
        expanded.push_back(imaginary);
    return expanded;
}

double DataBufferTevra::GetAcquisitionTime() const {
    return sub_[2]->GetTypeParam().GetAcquisitionTime();
}

double DataBufferTevra::GetDurationForAverages(int32_t mode) const {
    return sub_[2]->GetTypeParam().GetTotalTime(mode);
}

double DataBufferTevra::GetAverageStepTime(int32_t mode) const {
    return sub_[2]->GetTypeParam().GetAverageStepTime(mode);
}

}  // namespace r6600
