// The buffer class of each data type, the buffer of a project item and the clone.

#include "storage/data_buffer.h"
#include "storage/data_buffer_aps.h"
#include "storage/data_buffer_binary.h"
#include "storage/data_buffer_ceps.h"
#include "storage/data_buffer_gaps.h"
#include "storage/data_buffer_orbit.h"
#include "storage/data_buffer_phase_shift.h"
#include "storage/data_buffer_qvmx_new.h"
#include "storage/data_buffer_smax.h"
#include "storage/data_buffer_static.h"
#include "storage/data_buffer_time.h"
#include "storage/data_buffer_ultrasound.h"

namespace r6600 {

OwnedDataBuffer DataBuffer::Create(int32_t type, int32_t inner, const DataCellTypeParam* params) {
    switch (type) {
        case 1:
        case 6:
        case 12:
        case 15:
        case 17:
        case 20:
        case 21:
        case 26:
        case 50:
        case 51:
            return OwnedDataBuffer(new DataBufferStatic());
        case 2:
        case 14:
        case 47:
            return OwnedDataBuffer(new DataBufferTime());
        case 3:
            return OwnedDataBuffer(new DataBufferOrbit());
        case 7:
            return OwnedDataBuffer(new DataBufferQvmxNew());
        case 22:
            return OwnedDataBuffer(new DataBufferCeps());
        case 10:
            return OwnedDataBuffer(new DataBufferAps());
        case 16:
            return OwnedDataBuffer(new DataBufferGaps());
        case 18:
            return OwnedDataBuffer(new DataBufferBinary());
        case 24:
            return OwnedDataBuffer(new DataBufferPhaseShift());
        case 27:
            return OwnedDataBuffer(new DataBufferUltrasound());
        case 33:
            return OwnedDataBuffer(new DataBufferSmax());
        case 35:
            // The min/max wrapper keeps the records of its inner type. A wrapper around a
            // wrapper cannot be stored; it would recurse here without end.
            if (inner == 34 || inner == 35)
                return nullptr;
            return Create(inner, inner, params);
        default:
            return nullptr;
    }
}

OwnedDataBuffer DataBuffer::CreateForItem(const ProjectItem* item, ProjectAnalyser* project) {
    if (item == nullptr || item->body.nodeType != NodeMeasurement)
        return nullptr;
    const DataCellTypeParam& params = item->body.cell.typeParam;
    OwnedDataBuffer buffer = Create(params.type, params.innerType, &params);
    if (buffer == nullptr)
        return nullptr;
    buffer->item_ = *item;
    buffer->project_ = project;
    buffer->ResetRecordState();
    buffer->ResetSensors();
    return buffer;
}

OwnedDataBuffer DataBuffer::Clone() {
    OwnedDataBuffer clone = CreateForItem(&item_, project_);
    if (clone == nullptr)
        return nullptr;
    clone->sharesFile_ = true;
    clone->dataFile_.ShareFrom(dataFile_);
    clone->index_ = index_;
    return clone;
}

}  // namespace r6600
