/*
 * Looks up one parameter of a list by symbol and validates a list as a whole; null entries are
 * skipped in both.
 */
#include "params/param_list.h"

#include "params/param_exceptions.h"

namespace r6600 {

std::shared_ptr<Param> find_param_by_symbol(const ParamList& params, const std::wstring& symbol) {
    for (const std::shared_ptr<Param>& param : params)
        if (param && param->GetSymbol() == symbol && param->IsShown())
            return param;
    return nullptr;
}

bool validate_param_list(const ParamList& params, std::vector<std::wstring>& messages) {
    bool valid = true;
    for (const std::shared_ptr<Param>& listed : params) {
        // A copy of the pointer, not a reference: the parameter survives even if its checks
        // release the list's share.
        const std::shared_ptr<Param> param = listed;
        if (!param)
            continue;
        try {
            param->Validate();
        } catch (const Exceptions::Exception& e) {
            messages.push_back(e.GetMessage());
            valid = false;
        }
    }
    return valid;
}

}  // namespace r6600
