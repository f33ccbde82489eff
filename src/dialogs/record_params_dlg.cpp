#include "dialogs/record_params_dlg.h"

#include "instrument/instrument.h"

void RecordParamsDlg::SetRecordSettings(const r6600::RecordingSettings& settings,
                                        const r6600::RecorderHeader& header) {
    settings_ = settings;
    header_ = header;
    // The rate's frequency range and the space and time left for the length.
    showHints = true;
    conditions_ = r6600::RecordSettings();
    if (const auto setup = instrument().GetChannelSetup(false))
        setup->GetRecordSettings(conditions_);
}

void RecordParamsDlg::GetParams(r6600::ParamList& list) {
    list = r6600::DataCellTypeParam::GetRecordingParameterList(settings_, conditions_);
}
