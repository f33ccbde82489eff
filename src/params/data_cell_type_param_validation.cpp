// Validation of a measurement definition and of a recording's settings through their
// parameter lists.
#include <memory>

#include "core/param_texts.h"
#include "params/data_cell_type_param.h"
#include "params/param_list_validation.h"
#include "params/params_conditions.h"

namespace r6600 {

bool DataCellTypeParam::Validate(std::shared_ptr<ParamsConditions> conditions,
                                 std::vector<std::wstring>* texts) const {
    // Without conditions there is no list to hold the definition against.
    if (!conditions)
        return false;
    // The list points into the copy, so the copy stays where it is until the list is gone:
    // declared first, destroyed last.
    DataCellTypeParam copy = *this;
    bool valid = false;
    {
        const ParamList list = copy.GetParameterList(std::move(conditions), true);
        valid = validate_params(list, texts);
    }
    return valid;
}

bool DataCellTypeParam::ValidateInPlace(std::shared_ptr<ParamsConditions> conditions,
                                        std::vector<std::wstring>* texts) {
    if (!conditions)
        return false;
    const ParamList list = GetParameterList(std::move(conditions), true);
    return validate_params(list, texts);
}

bool DataCellTypeParam::ValidateRecordingSettings(const BoardChannelSelection& source,
                                                  const RecordTrigger& trigger,
                                                  const RecordSettings& settings,
                                                  bool channelRequired,
                                                  std::vector<std::wstring>* texts) {
    RecordingSettings recording{source, trigger};
    bool valid = false;
    {
        const ParamList list = GetRecordingParameterList(recording, settings);
        valid = validate_params(list, texts);
    }
    if (!valid && texts == nullptr)
        return false;
    if (channelRequired && !source.HasAnyChannel()) {
        if (texts != nullptr)
            texts->push_back(*param_text::Messages::RecordAllChannelsOff().Get());
        return false;
    }
    return valid;
}

}  // namespace r6600
