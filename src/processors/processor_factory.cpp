/*
 * Chooses the processor class for a buffer's item from its data type code and, for some codes,
 * from the two-sided, zoom or revolution flags of the same parameter record. The result is a bare
 * new object owned by the caller: the buffer is only read for the choice and is not handed to the
 * processor, so attaching it and setting up the run come afterwards. A min/max wrapper item is
 * resolved by a second pass over its inner type.
 */
#include "processors/processor_factory.h"

#include "core/data_type_codes.h"
#include "params/data_cell_type_param.h"
#include "processors/data_processor.h"
#include "processors/data_processor_aps.h"
#include "processors/data_processor_ceps.h"
#include "processors/data_processor_dc.h"
#include "processors/data_processor_density.h"
#include "processors/data_processor_forbit.h"
#include "processors/data_processor_fresp.h"
#include "processors/data_processor_full_spec.h"
#include "processors/data_processor_gaps.h"
#include "processors/data_processor_level.h"
#include "processors/data_processor_mca.h"
#include "processors/data_processor_octave.h"
#include "processors/data_processor_orbit.h"
#include "processors/data_processor_ord_spec.h"
#include "processors/data_processor_orda.h"
#include "processors/data_processor_phase_shift.h"
#include "processors/data_processor_record.h"
#include "processors/data_processor_smax.h"
#include "processors/data_processor_spec.h"
#include "processors/data_processor_spec_zoom.h"
#include "processors/data_processor_speed.h"
#include "processors/data_processor_tevra.h"
#include "processors/data_processor_time.h"
#include "processors/data_processor_ulmex.h"
#include "processors/data_processor_ultrasound.h"
#include "processors/data_processor_wideband.h"
#include "storage/data_buffer.h"

// Null comes back for a null buffer, for a code without a case, and for a density or min/max code
// met as the inner type, so the caller has to check the result.
std::unique_ptr<DataProcessor> new_processor_of_type(r6600::DataBuffer* buffer, bool useInnerType) {
    if (buffer == nullptr)
        return nullptr;
    const r6600::DataCellTypeParam& p = buffer->GetItemTypeParam();
    // Just the code switches between outer and inner type. The flags tested below come from the
    // same record p in both passes, so a wrapped two-sided spectrum also gets the full-spectrum
    // class.
    const int32_t type = useInnerType ? static_cast<int32_t>(p.innerType) : p.type;
    switch (type) {
        case r6600::DataTypeSpec:
            // The order of the tests matters: an item that is both two-sided and zoomed gets the
            // full-spectrum processor, and zoom counts only for a one-sided one.
            if (p.IsTwoSided())
                return std::make_unique<DataProcessorFullSpec>();
            if (p.GetZoomMode())
                return std::make_unique<DataProcessorSpecZoom>();
            return std::make_unique<DataProcessorSpec>();
        // These three spectrum types share the plain spectrum class; their two-sided and zoom
        // flags are not looked at here.
        case r6600::DataTypeDemodSpec:
        case r6600::DataTypeQvmxSpec:
        case r6600::DataTypeQvmxDemodSpec:
            return std::make_unique<DataProcessorSpec>();
        // Of the four overall-value types, this one alone can get the class whose block spans
        // tacho revolutions.
        case r6600::DataTypeWideband:
            if (p.IsRevolutionBased())
                return std::make_unique<DataProcessorWidebandSpeedControled>();
            return std::make_unique<DataProcessorWideband>();
        // A revolution-based setting does not change the class for these types; they take the
        // block with a length in samples.
        case r6600::DataTypeDemodWideband:
        case r6600::DataTypeQvmxWideband:
        case r6600::DataTypeQvmxDemodWideband:
            return std::make_unique<DataProcessorWideband>();
        case r6600::DataTypeTime:
            if (p.IsRevolutionBased())
                return std::make_unique<DataProcessorTimeSpeedControled>();
            return std::make_unique<DataProcessorTime>();
        // As with the overall values, the revolution flag selects a class for the plain time
        // signal above but not for these variants.
        case r6600::DataTypeQvmxTime:
        case r6600::DataTypeDemodTime:
        case r6600::DataTypeQvmxDemodTime:
            return std::make_unique<DataProcessorTime>();
        case r6600::DataTypeOrbit:
            if (p.IsRevolutionBased())
                return std::make_unique<DataProcessorOrbitSpeedControled>();
            return std::make_unique<DataProcessorOrbit>();
        case r6600::DataTypeOrders:
            return std::make_unique<DataProcessorOrda>();
        case r6600::DataTypeAps:
            return std::make_unique<DataProcessorAps>(false);
        case r6600::DataTypeFresp:
            return std::make_unique<DataProcessorFresp>();
        case r6600::DataTypeDc:
            return std::make_unique<DataProcessorDc>();
        case r6600::DataTypeSoundLevel:
            return std::make_unique<DataProcessorLevel>();
        case r6600::DataTypeEqSoundLevel:
            return std::make_unique<DataProcessorEqLevel>();
        case r6600::DataTypeMcsa:
            return std::make_unique<DataProcessorMca>();
        case r6600::DataTypeCenterLine:
            return std::make_unique<DataProcessorGaps>();
        case r6600::DataTypeCepstrum:
            return std::make_unique<DataProcessorCeps>();
        case r6600::DataTypeTevra:
            return std::make_unique<DataProcessorTevra>();
        // Unlike the plain orbit, the filtered orbit has one class whether or not the item is
        // revolution based.
        case r6600::DataTypeFilteredOrbit:
            return std::make_unique<DataProcessorFOrbit>();
        case r6600::DataTypeDensity:
            // A density inside a wrapper has no class either.
            if (useInnerType)
                return nullptr;
            return std::make_unique<DataProcessorDensity>();
        case r6600::DataTypeOctaveSpectrum:
            return std::make_unique<DataProcessorOctave>();
        // Split by the two-sided flag like the plain spectrum, but without a zoom variant.
        case r6600::DataTypeOrderSpectrum:
            if (p.IsTwoSided())
                return std::make_unique<DataProcessorOrdFullSpec>();
            return std::make_unique<DataProcessorOrdSpec>();
        case r6600::DataTypeSpeed:
            return std::make_unique<DataProcessorSpeed>();
        case r6600::DataTypeSmax:
            return std::make_unique<DataProcessorRealSmax>();
        case r6600::DataTypeComplexSmax:
            return std::make_unique<DataProcessorComplexSmax>();
        case r6600::DataTypePhaseShift:
            return std::make_unique<DataProcessorPhaseShift>();
        case r6600::DataTypeUltrasound:
            return std::make_unique<DataProcessorUltrasound>();
        case r6600::DataTypeRecord:
            return std::make_unique<DataProcessorRecord>();
        case r6600::DataTypeUlmexPoint:
            return std::make_unique<DataProcessorUlmex>();
        case r6600::DataTypeMinMax:
            // A wrapper inside a wrapper has no class (and must not recurse).
            if (useInnerType)
                return nullptr;
            // The second pass reads innerType instead of type. A wrapper around DataTypeWideband
            // thus ends in one of the two wideband classes, while a wrapper around DataTypeMinMax
            // stops at the test above with null, so the recursion is at most one level deep.
            return new_processor_of_type(buffer, true);
        // An unlisted code gets no substitute class, so a new data type needs its own case here
        // before its items can have a processor.
        default:
            return nullptr;
    }
}
