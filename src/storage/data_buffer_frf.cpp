#include "storage/data_buffer_frf.h"

#include <memory>
#include <utility>

#include "core/signal_characteristics.h"
#include "storage/display_unit_options.h"

namespace r6600 {

namespace {

bool is_g(const Unit& unit) {
    return unit.GetType() == kUnitGAcceleration.GetType();
}

bool is_force(const Unit& unit) {
    return unit.GetQuantity() == QuantityForce;
}

}  // namespace

DataBufferFrf::DataBufferFrf()
    : re_(kSignalNameRe, std::make_shared<SignalCharacteristicsCommon>()),
      im_(kSignalNameIm, std::make_shared<SignalCharacteristicsCommon>()),
      coh_(kSignalNameCoherence, std::make_shared<SignalCharacteristicsCommon>()),
      tin_(kSignalNameTimeIn, std::make_shared<SignalCharacteristicsTime>()),
      tout_(kSignalNameTimeOut, std::make_shared<SignalCharacteristicsTime>()),
      ain_(kSignalNameAmplIn, std::make_shared<SignalCharacteristicsAmpl>()),
      aout_(kSignalNameAmplOut, std::make_shared<SignalCharacteristicsAmpl>()),
      amplPhase_(&re_, &im_),
      responseView_(&amplPhase_.GetAmplitude()),
      ainView_(&ain_),
      aoutView_(&aout_),
      phaseView_(&amplPhase_.GetPhase(), &responseView_),
      responseDisplay_(&responseView_.GetOutput()),
      ainDisplay_(&ainView_.GetOutput()),
      aoutDisplay_(&aoutView_.GetOutput()),
      realImag_(&responseView_.GetOutput(), &phaseView_.GetOutput()) {}

TransformAmplDisplayUnit& DataBufferFrf::ResetAmplitudeDisplay() {
    responseDisplay_.Reset();
    return responseDisplay_;
}

void DataBufferFrf::SetupSignals(bool againstRotation) {
    const Unit& in = GetInputUnit();
    const Unit& out = GetOutputUnit();
    re_.SetUnit(std::make_shared<SignalUnitFrf>(in, out));
    im_.SetUnitAlias(&re_);
    tin_.SetUnit(std::make_shared<SignalUnitCommon>(in));
    tout_.SetUnit(std::make_shared<SignalUnitCommon>(out));
    ain_.SetUnitAlias(&tin_);
    aout_.SetUnitAlias(&tout_);

    re_.SetAbscissa(MakeFrequencyAxis());
    im_.SetAbscissaAlias(&re_);
    ain_.SetAbscissaAlias(&re_);
    aout_.SetAbscissaAlias(&re_);
    tin_.SetAbscissa(MakeTimeAxis());
    tout_.SetAbscissaAlias(&tin_);

    phaseView_.SetShiftSign(againstRotation);
}

void DataBufferFrf::SetupDisplayUnits(const DisplayUnitOptions& options) {
    const SignalUnit& response = *re_.GetUnit();
    const Unit in = response.GetDenominatorUnit();
    const Unit out = response.GetNumeratorUnit();

    // With acceleration over force (or force over acceleration) the cell may show the
    // response in another format: accelerance, mobility, compliance or their inverses.
    std::pair<Unit, Unit> view(in, out);
    if ((is_g(in) && is_force(out)) || (is_force(in) && is_g(out)))
        view = frf_unit_pair(item_.body.cell.graphSettings.frfFormat, view, options.frfUnits);

    responseView_.SetOutputUnit(std::make_shared<SignalUnitFrf>(view.first, view.second));
    ainView_.SetOutputUnit(std::make_shared<SignalUnitCommon>(in));
    aoutView_.SetOutputUnit(std::make_shared<SignalUnitCommon>(out));
    phaseView_.SetRange0To360(options.phaseRange0To360);
    responseDisplay_.SetOutputUnit(std::make_shared<SignalUnitFrf>(
        view.first, view.second, item_.body.cell.graphSettings.display));
    ainDisplay_.SetOutputUnit(MakeSpectrumDisplayUnit(in, options));
    aoutDisplay_.SetOutputUnit(MakeSpectrumDisplayUnit(out, options));
}

}  // namespace r6600
