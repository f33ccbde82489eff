/*
 * Maps a sub-signal index to a shared unit constant, without copying it.
 */
#include "core/fault_line_list.h"

namespace r6600 {

const Unit& mca_signal_unit(int32_t index) {
    if (index >= 4 && index <= 6)
        return kUnitAmpere;
    if (index >= 7 && index <= 9)
        return kUnitDegree;
    return kUnitEmpty;
}

}  // namespace r6600
