#include "dsp/iso_zone_thresholds.h"

#include <cmath>

#include "core/unit_conversion.h"
#include "params/data_cell_type_param.h"
#include "params/iso_machine_class.h"

double overall_detection_factor(int32_t detection) {
    switch (detection) {
        case r6600::DetectScaled0P:
            return 1.4142135623730951;
        case r6600::DetectScaledPP:
            return 2.828427124746190291;
        default:
            return 1.0;
    }
}

void IsoZoneThresholds::Setup(const r6600::DataCellTypeParam* definition,
                              const r6600::IsoMachineClass* iso) {
    enabled_ = false;
    if (definition == nullptr || iso == nullptr || !iso->IsValid() ||
        !definition->IsIso10816Velocity())
        return;
    const auto* settings = definition->GetSettings<r6600::OverallSettings>();
    const r6600::Unit millimetresPerSecond = r6600::Unit::Sized(5, r6600::PrefixMilli);
    double factor = 1.0, offset = 0.0;
    int32_t order = 0;
    if (!r6600::unit_conversion_ex(&millimetresPerSecond, &settings->unit, factor, offset, order) ||
        order != 0)
        return;
    enabled_ = true;
    factor *= overall_detection_factor(settings->detectType);
    ab_ = iso->GetZoneAB() * factor + offset;
    bc_ = iso->GetZoneBC() * factor + offset;
    cd_ = iso->GetZoneCD() * factor + offset;
}

void IsoZoneThresholds::Classify(double value, int32_t& level, double& threshold) const {
    if (!enabled_) {
        threshold = 0.0;
        return;
    }
    const double v = std::fabs(value);
    if (v > cd_) {
        level = 4;
        threshold = cd_;
    } else if (v > bc_) {
        level = 3;
        threshold = bc_;
    } else if (v > ab_) {
        level = 2;
        threshold = ab_;
    } else {
        level = 1;
        threshold = 0.0;
    }
}

std::vector<double> IsoZoneThresholds::GetThresholds() const {
    if (!enabled_)
        return {};
    return {ab_, bc_, cd_};
}
