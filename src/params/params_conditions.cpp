#include "params/params_conditions.h"

namespace r6600 {

RecordSettings& DataCellTypeParam::ParamsConditions::GetRecordSettings(RecordSettings& out) const {
    out = RecordSettings{};
    out.AcInputs = AcInputs;
    out.NumberFormat = NumberFormat;
    out.FrequencyScale = FrequencyScale;
    // No board at all still numbers the one board 0.
    out.MaxBoard = BoardCount > 0 ? BoardCount - 1 : 0;
    out.AcInputsPerBoard = AcInputsPerBoard;
    out.DcInputsPerBoard = DcInputsPerBoard;
    out.SpeedInputsPerBoard = SpeedInputsPerBoard;
    out.RecordingCheck = RecordingCheck;
    return out;
}

}  // namespace r6600
