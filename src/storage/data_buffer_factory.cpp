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
#include "storage/data_buffer_orbit.h"
#include "storage/data_buffer_orda.h"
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
    // Every kind of one value per record keeps its records the one way.
    if (is_single_value_type(type))
        return OwnedDataBuffer(new DataBufferStatic());
    switch (type) {
        case DataTypeTime:
        case DataTypeDemodTime:
        case DataTypeQvmxDemodTime:
            return OwnedDataBuffer(new DataBufferTime());
        case DataTypeOrbit:
            return OwnedDataBuffer(new DataBufferOrbit());
        case DataTypeQvmxTime:
            return OwnedDataBuffer(new DataBufferQvmxNew());
        case DataTypeCepstrum:
            return OwnedDataBuffer(new DataBufferCeps());
        case DataTypeSpec:
        case DataTypeDemodSpec:
        case DataTypeOrderSpectrum:
        case DataTypeQvmxSpec:
        case DataTypeQvmxDemodSpec:
            return OwnedDataBuffer(new DataBufferSpec());
        case DataTypeOrders:
            return OwnedDataBuffer(new DataBufferOrda());
        case DataTypeOctaveSpectrum:
            return OwnedDataBuffer(new DataBufferOctave());
        case DataTypeFilteredOrbit:
            return OwnedDataBuffer(new DataBufferFOrbit());
        case DataTypeAps:
            return OwnedDataBuffer(new DataBufferAps());
        case DataTypeFresp: {
            // The power spectrum keeps the same records as the response.
            const FrespSettings* fresp =
                params != nullptr ? params->GetSettings<FrespSettings>() : nullptr;
            if (fresp != nullptr && fresp->frespResult == FrespResultPAS)
                return OwnedDataBuffer(new DataBufferPas());
            return OwnedDataBuffer(new DataBufferFrf());
        }
        case DataTypeCenterLine:
            return OwnedDataBuffer(new DataBufferGaps());
        case DataTypeTevra:
            return OwnedDataBuffer(new DataBufferTevra());
        case DataTypeRecord:
            return OwnedDataBuffer(new DataBufferRecord());
        case DataTypeIRCamera:
        case DataTypeImage:
            return OwnedDataBuffer(new DataBufferImage());
        case DataTypeMcsa:
            return OwnedDataBuffer(new DataBufferMca());
        case DataTypeDensity:
            // The inner buffer is made by DataBufferDensity::ResetInner.
            return OwnedDataBuffer(new DataBufferDensity());
        case DataTypeUlmexPoint:
            return OwnedDataBuffer(new DataBufferUlmex());
        case DataTypeBinaryInput:
            return OwnedDataBuffer(new DataBufferBinary());
        case DataTypePhaseShift:
            return OwnedDataBuffer(new DataBufferPhaseShift());
        case DataTypeUltrasound:
            return OwnedDataBuffer(new DataBufferUltrasound());
        case DataTypeComplexSmax:
            return OwnedDataBuffer(new DataBufferSmax());
        case DataTypeMinMax:
            // The min/max wrapper keeps the records of its inner type. A wrapper around a
            // wrapper cannot be stored; it would recurse here without end.
            if (is_wrapper_type(inner))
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
    // A buffer bound to its project item takes the item's band files.
    buffer->LoadLimitBands();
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
