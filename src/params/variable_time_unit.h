#pragma once
// The time-unit choice of the time parameters (durations, pre-trigger times, record
// lengths). Those parameters store minutes and let the operator show and type the value in
// minutes or in seconds; the choice between the two sits in their choice list as a
// free-entry holder that also names a unit, so a dialog opens a value entry for it.
//
// Immutable after construction, like every holder (params/variable.h).

#include <cstdint>
#include <memory>
#include <string>

#include "params/variable.h"

namespace r6600 {

class VariableTimeUnit : public VariableUser {
  public:
    // 0 minutes, 1 seconds, any other value a typed-in unit.
    explicit VariableTimeUnit(int32_t mode) : mode(mode) {}

    // Stored minutes to the shown value: x 60 in seconds mode, else unchanged.
    double ToDisplay(float stored) const;
    // The shown value to stored minutes: / 60 in seconds mode, else unchanged.
    double FromDisplay(float shown) const;
    // The current text of "minutes", "seconds" or "user" by the mode.
    std::wstring GetText() const override;

    const int32_t mode;
};

std::shared_ptr<VariableTimeUnit> make_time_unit_minutes();
std::shared_ptr<VariableTimeUnit> make_time_unit_seconds();

}  // namespace r6600
