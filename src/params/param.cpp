#include "params/param.h"

namespace r6600 {

Param::~Param() = default;

}  // namespace r6600
