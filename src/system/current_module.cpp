/*
 * Defines the one shared atomic; it is constant-initialised, so start-up code can already read it.
 */
#include "system/current_module.h"

std::atomic<int32_t> CurrentModuleId{0};
