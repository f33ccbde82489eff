#pragma once
// Helpers of the online-unit record tests: Debian's python3 as an independent reader
// (support/test_support.h).

#include "support/test_support.h"

namespace r6600::test {

using ::test::run_python_on;

}  // namespace r6600::test
