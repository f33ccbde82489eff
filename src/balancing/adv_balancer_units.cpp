// A change of settings of an advanced balancing job: the runs that no longer fit go, the
// stored values move into the new units, then the settings are adopted.

#include <utility>

#include "balancing/adv_balancer_project.h"
#include "core/phasor.h"
#include "core/unit_conversion.h"

namespace r6600 {

namespace {

constexpr double kTwoPi = 6.283185307179586;

void scale_valid(double& value, double factor) {
    if (is_valid_value(value))
        value *= factor;
}

}  // namespace

void AdvBalancerProject::ApplyUnits(AdvBalancerSettings newSettings, bool& vibrationConvertible,
                                    bool& speedApplied, bool& massApplied, bool& vibrationApplied) {
    newSettings.Normalize();
    // The convention is fixed with the first run; the dialogs cannot change it.
    newSettings.phaseConvention = settings_.phaseConvention;

    // Runs that were measured under another set-up go before any unit work.
    if (HasRuns() &&
        (newSettings.planes != settings_.planes || newSettings.points != settings_.points)) {
        ClearRuns();
    } else if (settings_.planes > 0) {
        // The trial run of the changed plane itself stays valid; every later run was
        // measured under another weight configuration.
        const int32_t changed = FirstChangedTrialRun(newSettings);
        if (changed > 0)
            TruncateRuns(changed + 1);
    }

    speedApplied = true;
    if (!same_unit_fields(newSettings.speedUnit, settings_.speedUnit)) {
        double factor = 1.0;
        if (unit_factor(&settings_.speedUnit, &newSettings.speedUnit, factor)) {
            for (auto& run : runs_) {
                for (AdvReading& reading : run)
                    scale_valid(reading.speed, factor);
            }
        } else {
            speedApplied = false;
            newSettings.speedUnit = settings_.speedUnit;
        }
    }

    massApplied = true;
    if (!same_unit_fields(newSettings.massUnit, settings_.massUnit)) {
        double factor = 1.0;
        if (unit_factor(&settings_.massUnit, &newSettings.massUnit, factor)) {
            for (AdvPhasor& weight : trialWeights_)
                scale_valid(weight.magnitude, factor);
            for (AdvPhasorTable& run : corrections_) {
                for (auto& solution : run) {
                    for (AdvPhasor& weight : solution)
                        scale_valid(weight.magnitude, factor);
                }
            }
        } else {
            massApplied = false;
            newSettings.massUnit = settings_.massUnit;
        }
    }

    vibrationConvertible = true;
    vibrationApplied = true;
    if (!same_unit_fields(newSettings.vibrationUnit, settings_.vibrationUnit)) {
        double factor = 1.0;
        double offset = 0.0;
        int32_t order = 0;
        if (!unit_conversion_ex(&settings_.vibrationUnit, &newSettings.vibrationUnit, factor,
                                offset, order)) {
            vibrationConvertible = false;
            newSettings.vibrationUnit = settings_.vibrationUnit;
        } else {
            double toHz = 1.0;
            (void)unit_factor(&newSettings.speedUnit, &kUnitHz, toHz);
            const bool convention = settings_.phaseConvention != 0;
            // Angular frequency of reading (n, p); the speeds are in the unit now in force.
            auto w_at = [&](const AdvReading& reading) { return reading.speed * kTwoPi * toHz; };
            // All or nothing: the values move on copies, committed only when every one moved.
            auto runs = runs_;
            auto residuals = residuals_;
            auto sensitivity = sensitivity_;
            for (auto& run : runs) {
                for (AdvReading& reading : run) {
                    if (!vibrationApplied)
                        break;
                    vibrationApplied = convert_phasor(reading.amplitude, reading.phase,
                                                      w_at(reading), order, convention);
                    scale_valid(reading.amplitude, factor);
                }
            }
            for (size_t n = 0; n < residuals.size() && vibrationApplied; ++n) {
                for (auto& solution : residuals[n]) {
                    for (size_t p = 0; p < solution.size() && vibrationApplied; ++p) {
                        AdvPhasor& r = solution[p];
                        const double w =
                            w_at(GetReadingRaw(static_cast<int32_t>(n), static_cast<int32_t>(p)));
                        vibrationApplied =
                            convert_phasor(r.magnitude, r.angle, w, order, convention);
                        scale_valid(r.magnitude, factor);
                    }
                }
            }
            for (size_t n = 0; n < sensitivity.size() && vibrationApplied; ++n) {
                for (AdvSensitivity& solution : sensitivity[n]) {
                    for (AdvSensitivityEntry& entry : solution.entries) {
                        for (size_t p = 0; p < entry.values.size() && vibrationApplied; ++p) {
                            double phase = invalid_double();
                            const double w = w_at(
                                GetReadingRaw(static_cast<int32_t>(n), static_cast<int32_t>(p)));
                            vibrationApplied =
                                convert_phasor(entry.values[p], phase, w, order, false);
                            scale_valid(entry.values[p], factor);
                        }
                    }
                }
            }
            if (vibrationApplied) {
                runs_ = std::move(runs);
                residuals_ = std::move(residuals);
                sensitivity_ = std::move(sensitivity);
            } else {
                newSettings.vibrationUnit = settings_.vibrationUnit;
            }
        }
    }

    settings_ = std::move(newSettings);
}

}  // namespace r6600
