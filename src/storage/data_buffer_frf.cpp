/*
 * Fits the shared response chain out for a quotient of two channels: the constructor hands the
 * base a factory for the amplitude view, SetupSignals gives the raw signals their units, and
 * SetupDisplayUnits reads the unit of "Re" back to choose the view and display units. SetupSignals
 * therefore has to run before SetupDisplayUnits.
 */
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

std::unique_ptr<TransformUnit> make_response_view(SignalGroup* amplitude) {
    return std::make_unique<TransformFrfViewUnit>(amplitude);
}

}  // namespace

// The cast to the response view holds only because the base has already built amplView_ with
// make_response_view when this member is initialised.
DataBufferFrf::DataBufferFrf()
    : DataBufferFresp(&make_response_view),
      responseView_(static_cast<TransformFrfViewUnit*>(amplView_.get())),
      aout_(kSignalNameAmplOut, std::make_shared<SignalCharacteristicsAmpl>()),
      aoutView_(&aout_),
      aoutDisplay_(&aoutView_.GetOutput()) {}

void DataBufferFrf::SetupSignals(bool againstRotation) {
    DataBufferFresp::SetupSignals(againstRotation);
    re_.SetUnit(std::make_shared<SignalUnitFrf>(GetInputUnit(), GetOutputUnit()));
    im_.SetUnitAlias(&re_);
    aout_.SetUnitAlias(&tout_);
    aout_.SetAbscissaAlias(&re_);
}

void DataBufferFrf::SetupDisplayUnits(const DisplayUnitOptions& options) {
    const SignalUnit& response = *re_.GetUnit();
    const Unit in = response.GetDenominatorUnit();
    const Unit out = response.GetNumeratorUnit();

    // With acceleration over force (or force over acceleration) the cell may show the
    // response in another format: accelerance, mobility, compliance or their inverses.
    std::pair<Unit, Unit> view(in, out);
    // Any other pair of channels, such as g over g, keeps its input and output units as they are.
    if ((is_g(in) && is_force(out)) || (is_force(in) && is_g(out)))
        view = frf_unit_pair(item_.body.cell.graphSettings.frfFormat, view, options.frfUnits);

    responseView_->SetOutputUnit(std::make_shared<SignalUnitFrf>(view.first, view.second));
    // The spectrum stays in the output channel's own unit, whatever format the response is shown
    // in.
    aoutView_.SetOutputUnit(std::make_shared<SignalUnitCommon>(out));
    amplDisplay_.SetOutputUnit(std::make_shared<SignalUnitFrf>(
        view.first, view.second, item_.body.cell.graphSettings.display));
    aoutDisplay_.SetOutputUnit(MakeSpectrumDisplayUnit(out, options));
    SetupInputDisplayUnits(in, options);
}

}  // namespace r6600
