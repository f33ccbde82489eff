#include "dialogs/meas_params_dlg.h"

#include "instrument/instrument.h"
#include "texts/sensor_value_texts.h"

void MeasParamsDlg::SetCell(const r6600::DataCell& cell, bool viewOnly, bool linkChangeFlag,
                            bool octave, bool keepModules) {
    cell_ = cell;
    SetViewOnly(viewOnly);
    if (!keepModules)
        instrument().UpdateModules();
    conditions_ = instrument().GetChannelSetup(octave);
    if (conditions_)
        conditions_->AllChannels = linkChangeFlag ? &allChannels_ : nullptr;
}

void MeasParamsDlg::GetCell(r6600::DataCell& cell, bool* allChannels) const {
    cell = cell_;
    if (allChannels)
        *allChannels = allChannels_;
}

void MeasParamsDlg::GetParams(r6600::ParamList& list) {
    if (!conditions_)
        return;
    r6600::DataCellTypeParam& definition = cell_.typeParam;
    Instrument& inst = instrument();
    // Overlap applies only under the processing modes of the module that measures.
    InstrumentModule* module = inst.GetModuleOfDefinition(definition);
    conditions_->ProcessingMode = module ? &module->setup.trigger.trigger : nullptr;
    conditions_->TypeInfoText.clear();
    const uint8_t* channel = definition.GetFirstChannelPtr();
    if (channel && definition.UsesAcInputs()) {
        if (const r6600::AcSensorSettings* sensor = inst.GetInputRecord(*channel))
            conditions_->TypeInfoText = format_ac_sensor(sensor);
    }
    list = definition.GetParameterList(conditions_, true);
}
