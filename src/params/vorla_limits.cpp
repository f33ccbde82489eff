/*
 * Returns false at the first condition that does not hold, including a definition without
 * OverallSettings.
 */
#include "params/vorla_limits.h"

#include "params/data_cell_type_param.h"

namespace r6600 {

bool SuitsVorlaLimits(const DataCellTypeParam& definition) {
    if (definition.type != DataTypeWideband)
        return false;
    const OverallSettings* s = definition.GetSettings<OverallSettings>();
    if (s == nullptr)
        return false;
    if (s->detectType != DetectRMS && s->detectType != DetectScaled0P &&
        s->detectType != DetectScaledPP)
        return false;
    // highpass is the lower frequency and lowpass the upper one: velocity with 10 and 1000 passes,
    // with 10 and 2000 it does not.
    switch (s->unit.GetQuantity()) {
        case QuantityVelocity:
            return s->highpass <= 10.0f && s->lowpass == 1000.0f;
        case QuantityAcceleration:
            return s->highpass >= 500.0f && s->lowpass >= 16000.0f;
        default:
            return false;
    }
}

}  // namespace r6600
