#include "dialogs/unit_choices.h"

const std::array<r6600::Unit, kStandardUnitCount>& standard_display_units() {
    using r6600::Unit;
    // Unit type codes with their prefix index (4: none).
    static constexpr std::array<Unit, kStandardUnitCount> kUnits = {
        Unit::Sized(14, 4), Unit::Sized(13, 4), Unit::Sized(24, 4), Unit::Sized(25, 4),
        Unit::Sized(8, 4),  Unit::Sized(7, 4),  Unit::Sized(5, 5),  Unit::Sized(5, 4),
        Unit::Sized(6, 4),  Unit::Sized(2, 6),  Unit::Sized(2, 5),  Unit::Sized(4, 4),
        Unit::Sized(10, 4), Unit::Sized(27, 4), Unit::Sized(11, 4), Unit::Sized(21, 4),
        Unit::Sized(20, 4), Unit::Sized(22, 4), Unit::Sized(23, 5), Unit::Sized(23, 4),
        Unit::Sized(12, 5), Unit::Sized(12, 4)};
    return kUnits;
}
