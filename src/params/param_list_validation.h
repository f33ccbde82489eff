#pragma once
// Validation of a whole parameter list with an optional text vector, as the validation of a
// measurement definition runs it.

#include <string>
#include <vector>

#include "params/param.h"

namespace r6600 {

// Validates every parameter in list order. With texts, each parameter exception
// (Exceptions::Exception) appends its message ("<label>: <rule>") and the walk goes on;
// texts already there stay. Without texts the walk stops at the first failure. Any other
// exception reaches the caller. True when no parameter failed.
bool validate_params(const ParamList& params, std::vector<std::wstring>* texts);

}  // namespace r6600
