#pragma once
// The unit converter as the screens above the core use it: a strict converter whose units do
// not convert throws the utility layer's error, which the screens show to the user.

#include "core/unit.h"
#include "core/unit_conversion.h"

// A converter from one unit to another. When the units do not convert: tolerant gives the
// identity; otherwise utils::UtilsError is thrown with "%s: %s, %s" (the translated title
// "Error while converting units" and both unit texts) and logs "Error while converting
// units: %s, %s".
r6600::UnitConverter make_unit_converter(const r6600::Unit& from, const r6600::Unit& to,
                                         bool tolerant);
