#include "params/param_list_validation.h"

#include "params/param_exceptions.h"
#include "params/param_list.h"

namespace r6600 {

bool validate_params(const ParamList& params, std::vector<std::wstring>* texts) {
    if (texts != nullptr)
        return validate_param_list(params, *texts);
    for (const std::shared_ptr<Param>& listed : params) {
        // Held while it runs: a parameter's checks may drop the list's own share.
        const std::shared_ptr<Param> param = listed;
        if (!param)
            continue;
        try {
            param->Validate();
        } catch (const Exceptions::Exception&) {
            return false;
        }
    }
    return true;
}

}  // namespace r6600
