#include "storage/data_buffer_binary.h"

#include "core/definitions.h"
#include "core/stream.h"
#include "storage/data_buffer_old.h"
#include "storage/older_layout_copy.h"

namespace r6600 {

DataBufferBinary::DataBufferBinary() {
    flagArrays_ = {&state};
}

int32_t DataBufferBinary::WritePayload(Stream& stream) {
    return stream.Write(&state, 1) ? 1 : 0;
}

bool DataBufferBinary::ReadPayload(int32_t n) {
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    if (entry == nullptr)
        return false;
    state = entry->binaryValue;
    return true;
}

bool DataBufferBinary::EvaluateCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status) {
    return TestCondition(ignoreIcp, ignoreOverload, status, state);
}

void DataBufferBinary::FillTrendValue(TrendValue& out, const DataRecordIndexEntry& entry) const {
    out.Init(entry.header.GetRecordTime(), entry.header.GetSpeed(), entry.binaryValue,
             invalid_double(), invalid_double(), entry.header.GetStatus());
}

void DataBufferBinary::FillTrendValue(TrendValue& out) const {
    out.Init(curHeader_->GetRecordTime(), curHeader_->GetSpeed(), state, invalid_double(),
             invalid_double(), curHeader_->GetStatus());
}

bool DataBufferBinary::ExportToOld(DataBufferOld& old) {
    if (!old_layout_holds(old, 1))
        return false;
    old.Data()[0] = state;
    return true;
}

bool DataBufferBinary::ImportFromOld(const DataBufferOld& old) {
    if (!old_layout_holds(old, 1))
        return false;
    state = old.Data()[0];
    return true;
}

}  // namespace r6600
