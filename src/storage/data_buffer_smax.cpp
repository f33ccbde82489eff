/*
 * Hands its two outputs to the shared conversion in swapped order, so the sine part comes first.
 */
#include "storage/data_buffer_smax.h"

#include "storage/value_buffer_helpers.h"

namespace r6600 {

void DataBufferSmax::PolarToCartesian(double ampl, double phaseDegrees, double& first,
                                      double& second) const {
    polar_to_cartesian(ampl, phaseDegrees, second, first);
}

}  // namespace r6600
