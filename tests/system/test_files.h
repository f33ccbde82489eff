#pragma once
// The test helpers of the system library: those every test program shares
// (support/test_support.h: scratch directory, whole-file bytes, wide paths, python3).

#include "support/test_support.h"
