#pragma once
// Operations on a parameter list as a whole.

#include <string>
#include <vector>

#include "params/param.h"

namespace r6600 {

// The first parameter whose GetSymbol equals symbol (exact, case-sensitive) and that is
// shown; a matching parameter that is not shown is skipped. Null when none matches.
std::shared_ptr<Param> find_param_by_symbol(const ParamList& params, const std::wstring& symbol);

// Validates every parameter in list order. A parameter exception (Exceptions::Exception)
// adds its message to messages and the next parameter is still validated; any other
// exception reaches the caller. Each parameter is held alive while it is validated and its
// message is taken at once. True when no parameter failed.
bool validate_param_list(const ParamList& params, std::vector<std::wstring>& messages);

}  // namespace r6600
