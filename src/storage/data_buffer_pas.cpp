#include "storage/data_buffer_pas.h"

#include <memory>

#include "core/signal_characteristics.h"
#include "storage/display_unit_options.h"

namespace r6600 {

DataBufferPas::DataBufferPas()
    : re_(kSignalNameRe, std::make_shared<SignalCharacteristicsCommon>()),
      im_(kSignalNameIm, std::make_shared<SignalCharacteristicsCommon>()),
      coh_(kSignalNameCoherence, std::make_shared<SignalCharacteristicsCommon>()),
      tin_(kSignalNameTimeIn, std::make_shared<SignalCharacteristicsTime>()),
      tout_(kSignalNameTimeOut, std::make_shared<SignalCharacteristicsTime>()),
      ain_(kSignalNameAmplIn, std::make_shared<SignalCharacteristicsAmpl>()),
      amplPhase_(&re_, &im_),
      amplView_(&amplPhase_.GetAmplitude()),
      ainView_(&ain_),
      phaseView_(&amplPhase_.GetPhase(), &amplView_),
      amplDisplay_(&amplView_.GetOutput()),
      ainDisplay_(&ainView_.GetOutput()),
      realImag_(&amplView_.GetOutput(), &phaseView_.GetOutput()) {
    amplPhase_.GetAmplitude().SetName(kSignalNameAmplOut);
}

TransformAmplDisplayUnit& DataBufferPas::ResetAmplitudeDisplay() {
    amplDisplay_.Reset();
    return amplDisplay_;
}

void DataBufferPas::SetupSignals(bool againstRotation) {
    tin_.SetUnit(std::make_shared<SignalUnitCommon>(GetInputUnit()));
    tout_.SetUnit(std::make_shared<SignalUnitCommon>(GetOutputUnit()));
    ain_.SetUnitAlias(&tin_);
    amplPhase_.GetAmplitude().SetUnitAlias(&tout_);

    re_.SetAbscissa(MakeFrequencyAxis());
    im_.SetAbscissaAlias(&re_);
    ain_.SetAbscissaAlias(&re_);
    tin_.SetAbscissa(MakeTimeAxis());
    tout_.SetAbscissaAlias(&tin_);

    phaseView_.SetShiftSign(againstRotation);
}

void DataBufferPas::SetupDisplayUnits(const DisplayUnitOptions& options) {
    const Unit in = tin_.GetUnit()->GetUnit();
    const Unit out = tout_.GetUnit()->GetUnit();
    amplView_.SetOutputUnit(std::make_shared<SignalUnitCommon>(out));
    ainView_.SetOutputUnit(std::make_shared<SignalUnitCommon>(in));
    phaseView_.SetRange0To360(options.phaseRange0To360);
    amplDisplay_.SetOutputUnit(MakeSpectrumDisplayUnit(out, options));
    ainDisplay_.SetOutputUnit(MakeSpectrumDisplayUnit(in, options));
}

}  // namespace r6600
