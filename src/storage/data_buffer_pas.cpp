#include "storage/data_buffer_pas.h"

#include <memory>

#include "storage/display_unit_options.h"

namespace r6600 {

namespace {

std::unique_ptr<TransformUnit> make_amplitude_view(SignalGroup* amplitude) {
    return std::make_unique<TransformAmplViewUnit>(amplitude);
}

}  // namespace

DataBufferPas::DataBufferPas() : DataBufferFresp(&make_amplitude_view) {
    amplPhase_.GetAmplitude().SetName(kSignalNameAmplOut);
}

void DataBufferPas::SetupSignals(bool againstRotation) {
    DataBufferFresp::SetupSignals(againstRotation);
    amplPhase_.GetAmplitude().SetUnitAlias(&tout_);
}

void DataBufferPas::SetupDisplayUnits(const DisplayUnitOptions& options) {
    const Unit in = tin_.GetUnit()->GetUnit();
    const Unit out = tout_.GetUnit()->GetUnit();
    amplView_->SetOutputUnit(std::make_shared<SignalUnitCommon>(out));
    amplDisplay_.SetOutputUnit(MakeSpectrumDisplayUnit(out, options));
    SetupInputDisplayUnits(in, options);
}

}  // namespace r6600
