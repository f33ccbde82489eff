#include "params/iso_machine_class.h"

namespace r6600 {

namespace {

struct ZoneBoundaries {
    double ab;
    double bc;
    double cd;
};

const ZoneBoundaries& boundaries(const IsoMachineClass& c) {
    static constexpr ZoneBoundaries kLargeRigid{2.3, 4.5, 7.1};
    static constexpr ZoneBoundaries kLargeFlexible{3.5, 7.1, 11.0};
    static constexpr ZoneBoundaries kMediumRigid{1.4, 2.8, 4.5};
    static constexpr ZoneBoundaries kMediumFlexible{2.3, 4.5, 7.1};
    const bool large = c.group == 1 || c.group == 3;
    if (large)
        return c.IsFlexible() ? kLargeFlexible : kLargeRigid;
    return c.IsFlexible() ? kMediumFlexible : kMediumRigid;
}

}  // namespace

bool IsoMachineClass::IsValid() const {
    return group >= 1 && group <= 4;
}

double IsoMachineClass::GetZoneAB() const {
    return boundaries(*this).ab;
}

double IsoMachineClass::GetZoneBC() const {
    return boundaries(*this).bc;
}

double IsoMachineClass::GetZoneCD() const {
    return boundaries(*this).cd;
}

uint8_t IsoMachineClass::Pack() const {
    return static_cast<uint8_t>((group & 0x3F) | (IsFlexible() ? 0x40 : 0));
}

void IsoMachineClass::Unpack(uint8_t packed) {
    group = packed & 0x3F;
    if (group >= 5)
        group = 0;
    foundation = (packed >> 6) & 1;
}

}  // namespace r6600
