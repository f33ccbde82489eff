#pragma once
// <regex> for the tests. When g++ 12 inlines the move of the regex compiler's states it warns
// that their std::function "may be used uninitialized": a false positive in the library's own
// code (the state's union member is moved only for the opcode that holds it). The warning is
// off for the library's regex headers alone, not for the code that uses them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
