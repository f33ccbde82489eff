#pragma once
// The buffer of a complex Smax (data type 33): an amplitude-and-phase buffer whose Cartesian
// trend pair is amplitude x sin(phase), amplitude x cos(phase). Everything else, payload
// included, is that of DataBufferAps.

#include "storage/data_buffer_aps.h"

namespace r6600 {

class DataBufferSmax : public DataBufferAps {
  public:
    void PolarToCartesian(double ampl, double phaseDegrees, double& first,
                          double& second) const override;
};

}  // namespace r6600
