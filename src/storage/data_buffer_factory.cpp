// The buffer class of each data type, the buffer of a project item and the clone.

#include "storage/data_buffer.h"
#include "storage/data_buffer_aps.h"
#include "storage/data_buffer_binary.h"
#include "storage/data_buffer_ceps.h"
#include "storage/data_buffer_density.h"
#include "storage/data_buffer_forbit.h"
#include "storage/data_buffer_frf.h"
#include "storage/data_buffer_gaps.h"
#include "storage/data_buffer_image.h"
#include "storage/data_buffer_mca.h"
#include "storage/data_buffer_octave.h"
#include "storage/data_buffer_orda.h"
#include "storage/data_buffer_orbit.h"
#include "storage/data_buffer_pas.h"
#include "storage/data_buffer_phase_shift.h"
#include "storage/data_buffer_qvmx_new.h"
#include "storage/data_buffer_record.h"
#include "storage/data_buffer_smax.h"
#include "storage/data_buffer_spec.h"
#include "storage/data_buffer_static.h"
#include "storage/data_buffer_tevra.h"
#include "storage/data_buffer_time.h"
#include "storage/data_buffer_ulmex.h"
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
        case 4:
        case 13:
        case 29:
        case 48:
        case 49:
            return OwnedDataBuffer(new DataBufferSpec());
        case 9:
            return OwnedDataBuffer(new DataBufferOrda());
        case 19:
            return OwnedDataBuffer(new DataBufferOctave());
        case 28:
            return OwnedDataBuffer(new DataBufferFOrbit());
        case 10:
            return OwnedDataBuffer(new DataBufferAps());
        case 11: {
            // The power spectrum keeps the same records as the response.
            const FrespSettings* fresp =
                params != nullptr ? params->GetSettings<FrespSettings>() : nullptr;
            if (fresp != nullptr && fresp->frespResult == FrespResultPAS)
                return OwnedDataBuffer(new DataBufferPas());
            return OwnedDataBuffer(new DataBufferFrf());
        }
        case 16:
            return OwnedDataBuffer(new DataBufferGaps());
        case 23:
            return OwnedDataBuffer(new DataBufferTevra());
        case 25:
            return OwnedDataBuffer(new DataBufferRecord());
        case 30:
        case 31:
            return OwnedDataBuffer(new DataBufferImage());
        case 32:
            return OwnedDataBuffer(new DataBufferMca());
        case 34:
            // The inner buffer is made by DataBufferDensity::ResetInner.
            return OwnedDataBuffer(new DataBufferDensity());
        case 52:
            return OwnedDataBuffer(new DataBufferUlmex());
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
