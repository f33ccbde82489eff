// The texts of the report's placeholders: the key names tested in table order, each as a
// prefix of the key, with up to two numbers read after the first word.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "balancing/bal_report.h"
#include "core/filetime.h"
#include "core/definitions.h"
#include "core/text_utils.h"
#include "storage/balancing_split.h"
#include "system/app_paths.h"
#include "texts/balancer_settings_texts.h"
#include "texts/balancing_texts.h"
#include "texts/balancing_value_texts.h"
#include "texts/common_texts.h"
#include "texts/datetime_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/menu_texts.h"
#include "texts/number_texts.h"
#include "texts/translated_format.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "tools/unit_converter.h"

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The numbers after the first word, as "%s%d%d" reads them: each from the start of the next
// word (leading blanks skipped, an optional sign); a word that is not wholly read ends the
// numbers after it. Values beyond int range are not read.
struct KeyNumbers {
    // Entries at or beyond count stay 0, which is also a valid run or plane index, so callers that
    // need a number must test count and not the value.
    int count = 0;
    int value[2] = {0, 0};

    // "RUN 2 1" gives count 2 with the values 2 and 1, while "RUN2 1" gives only the 1, because
    // "RUN2" is the first word.
    explicit KeyNumbers(std::string_view key) {
        size_t at = 0;
        while (at < key.size() && is_space(key[at]))
            ++at;
        if (at == key.size())
            return;
        while (at < key.size() && !is_space(key[at]))
            ++at;  // the word
        while (count < 2) {
            while (at < key.size() && is_space(key[at]))
                ++at;
            // std::from_chars accepts a minus sign but no plus sign, so the plus is stepped over
            // here.
            if (at < key.size() && key[at] == '+')
                ++at;
            int v = 0;
            // The range ends with the key, so the parser cannot run on into the closing "&&". An
            // empty rest and a number too big for int both come back as errors and end the
            // reading.
            const auto [end, error] = std::from_chars(key.data() + at, key.data() + key.size(), v);
            if (error != std::errc())
                return;
            value[count++] = v;
            at = size_t(end - key.data());
            if (at < key.size() && !is_space(key[at]))
                return;  // "3x": the next number would start at "x"
        }
    }
};

std::wstring three(double value) {
    return format_number_text(value, 3, true, false, false, false);
}

std::wstring display(double value) {
    return format_value_trimmed(value, false);
}

std::wstring unit_of(const r6600::Unit& unit) {
    return unit_text_copy(&unit);
}

double converted(double value, const r6600::Unit& from, const r6600::Unit& to) {
    return make_unit_converter(from, to, false).Convert(value);
}

// Both the project's invalid marker and NaN count as a missing value.
bool has_value(double v) {
    return !r6600::is_invalid(v) && !std::isnan(v);
}

}  // namespace

// Compares the key with one name after another and fills the text from the project or the
// translated texts. Since a name matches as a prefix, a longer name must stand before the shorter
// one it begins with: NAME_VAL before NAME, QUALITY_VAL_TOTAL before QUALITY_VAL before QUALITY,
// PLANES before PLANE. A new key has to be placed by the same rule. False leaves the placeholder
// in the report, while true with an empty text removes it.
bool BalReport::GetFieldText(const char* key, size_t length, std::wstring& text) {
    text.clear();
    if (project_ == nullptr)
        return false;
    const r6600::ProjectBalancer& job = *project_;
    const r6600::BalancingSetup& s = job.GetSetup();
    const std::string_view k(key, length);
    const KeyNumbers numbers(k);
    // n and r are the same first number, read as a plane, point or run depending on the key; p is
    // the second.
    const int n = numbers.value[0], r = numbers.value[0], p = numbers.value[1];
    const int planes = job.GetPlaneCount();
    const bool flag = s.angleAgainstRotation != 0;
    const std::wstring suffix = degree_direction_marker(flag);
    const texts::BalancerSection& bal = texts::Balancer();
    const texts::BalancerProtocolSection& protocol = texts::BalancerProtocol();
    const texts::BalancerBasicDlgSection& basic = texts::BalancerBasicDlg();
    const texts::BalancerRotorDlgSection& rotor = texts::BalancerRotorDlg();
    auto is = [&k](std::string_view name) { return k.substr(0, name.size()) == name; };
    // Indexes from the template, checked before they reach the project.
    auto valid_run = [&](int run) { return run >= 0 && run <= lastRun_; };
    auto valid_plane = [&](int plane) { return plane >= 0 && plane < planes; };
    const int detection = s.GetEffectiveDetection();

    auto run_text = [&](int run, int point) {
        double amplitude = 0, phase = 0, speed = 0;
        job.RunValues(run, point, amplitude, phase, speed);
        return fmt::sprintf(L"%s %s %s, %s%s", display(amplitude), unit_of(s.vibrationUnit),
                            detection_mode_text(detection), format_phase(phase), suffix);
    };
    auto trial_removed_text = [&](int plane) -> std::wstring {
        if (!job.IsTrialWeightDefined(plane))
            return L"-";
        // The answer is turned round: the key asks whether the trial weight is removed, the
        // project says whether it stays on.
        return job.TrialWeightStaysOn(plane) ? texts::Common().no : texts::Common().yes;
    };
    auto quality_text = [&](bool ok, double quality, double unbalance) -> std::wstring {
        // Nothing is written only when both figures are missing. With the unbalance alone, the
        // quality shows as "-" and no tolerance verdict follows.
        if (!ok || (!has_value(quality) && !has_value(unbalance)))
            return L"";
        std::wstring out = fmt::sprintf(L"%s %s, %s", display(unbalance), unit_of(s.unbalanceUnit),
                                        has_value(quality) ? three(quality) : L"-");
        if (has_value(quality) && s.qualityGrade > 0) {
            out += L" \u21D2 ";
            // The limit itself passes: with a grade of 2.5, a quality of 2.5 is in tolerance and
            // 2.6 is out of it. A grade of 0 or less skips the verdict.
            out += s.qualityGrade >= quality ? protocol.in_tolerance : protocol.outof_tolerance;
        }
        return out;
    };
    auto measured_or_entered = [&](int k1) {
        // The trial run of plane k1 is run k1 + 1, so plane 0 is looked up in run 1. Without that
        // run or its trial weight the factor is labelled as entered.
        return job.IsRunMeasured(k1 + 1) && job.IsTrialWeightDefined(k1) ? protocol.measured
                                                                          : protocol.entered;
    };
    auto dynamic_factor_text = [&](int k1, int point) -> std::wstring {
        double amplitude = 0, phase = 0;
        // The plane and point are checked before the project is asked; an index outside and a
        // factor that is not there both read "-".
        if (!valid_plane(k1) || !valid_plane(point) ||
            !job.GetDynamicFactor(k1, point, amplitude, phase))
            return L"-";
        return fmt::sprintf(L"%s, %s%s", display(amplitude), format_phase(phase), suffix);
    };

    if (is("CAPTION")) {
        text = texts::MenuBalancer().BalancingReport;
    } else if (is("REMOVE_TRIAL_VAL")) {
        text = planes == 1 ? trial_removed_text(0)
                           : fmt::sprintf(L"%s (%s 1), %s (%s 2)", trial_removed_text(0), bal.Plane,
                                          trial_removed_text(1), bal.Plane);
    } else if (is("REMOVE_TRIAL")) {
        text = basic.RemoveTrial;
    } else if (is("BLADES_VAL")) {
        if (!job.AnyPlaneHasComponents()) {
            text = basic.ComponentsNone;
        } else {
            for (int plane = 0; plane < planes; ++plane) {
                const int count = job.ComponentCount(plane);
                // Clamped before the cast, because a count of 256 would otherwise wrap to 0.
                std::wstring entry =
                    components_count_text(static_cast<uint8_t>(std::clamp(count, 0, 255)));
                if (planes > 1)
                    entry += fmt::sprintf(L" (%s%d)", bal.Plane, plane + 1);
                text += (plane > 0 ? L", " : L"") + entry;
            }
        }
    } else if (is("BLADES")) {
        text = basic.Components;
    } else if (is("NOTES")) {
        text = protocol.Notes;
    } else if (is("NAME_VAL")) {
        text = job.name;
    } else if (is("DATE_VAL")) {
        r6600::FILETIME local = 0;
        // The date comes from the project's file and not from the clock, so a report written later
        // keeps it.
        utils::get_file_local_time(job.GetPath(), local);
        text = format_filetime(local);
    } else if (is("PLANES_VAL")) {
        text = format_int(planes);
    } else if (is("SPEED_VAL")) {
        // The setup keeps speeds in hertz, so 25 is shown as 1500 when the speed unit is
        // revolutions per minute.
        text = fmt::sprintf(L"%s %s", three(converted(s.balancingSpeed, r6600::kUnitHz, s.speedUnit)),
                            unit_of(s.speedUnit));
    } else if (is("TRIAL_MASS_VAL")) {
        if (numbers.count < 1)
            return false;
        double mass = 0, angle = 0;
        // An index outside the planes or a weight the project does not give leaves the text empty;
        // only a key without a number is copied unchanged.
        if (lastRun_ >= 0 && valid_plane(n) && job.GetTrialWeight(n, mass, angle)) {
            text = fmt::sprintf(L"%s %s, %s%s", display(mass), unit_of(s.massUnit),
                                format_phase(angle), suffix);
        }
    } else if (is("ROTOR_MASS_VAL")) {
        const double mass = s.rotorMass > 0 ? converted(s.rotorMass, r6600::kUnitKilogram,
                                                        s.rotorMassUnit)
                                            : 0.0;
        text = fmt::sprintf(L"%s %s", s.rotorMass > 0 ? three(mass) : L"-", unit_of(s.rotorMassUnit));
    } else if (is("ROTOR_MASS")) {
        text = rotor.Mass;
    } else if (is("CORRECTION_RADIUS_VAL")) {
        double radius = s.radius1;
        // Planes count from 1 in this key, unlike TRIAL_MASS_VAL. A second radius of 0 means the
        // same as the first: with radius1 at 100 and radius2 at 0, the key with number 2 still
        // shows 100.
        if (numbers.count >= 1 && n != 1 && s.radius2 != 0)
            radius = s.radius2;
        text = fmt::sprintf(
            L"%s %s",
            radius > 0 ? three(converted(radius, r6600::kUnitMillimetre, s.radiusUnit)) : L"-",
            unit_of(s.radiusUnit));
    } else if (is("CORRECTION_RADIUS")) {
        text = numbers.count >= 1 ? fmt::sprintf(L"%s (%s %d)", rotor.Radius, bal.Plane, n)
                                  : rotor.Radius;
    } else if (is("OPERATING_SPEED_VAL")) {
        // An operating speed of 0 stands for the balancing speed, and the text says so in words.
        text = s.operatingSpeed > 0
                   ? fmt::sprintf(L"%s %s",
                                  three(converted(s.operatingSpeed, r6600::kUnitHz, s.speedUnit)),
                                  unit_of(s.speedUnit))
                   : rotor.sameasbalancingspeed;
    } else if (is("OPERATING_SPEED")) {
        text = rotor.OperatingSpeed;
    } else if (is("QUALITY_GRADE_VAL")) {
        // Starts as invalid, so that a call which leaves it alone does not produce a limit of 0.
        double permissible = r6600::invalid_double();
        job.PermissibleUnbalance(0, 0, permissible);
        const double grade = s.qualityGrade;
        text = fmt::sprintf(L"%s, %s %s", format_balance_grade(&grade), display(permissible),
                            unit_of(s.unbalanceUnit));
    } else if (is("QUALITY_GRADE")) {
        text = rotor.QualityGrade + L", " + bal.PermUnbalance;
    } else if (is("MASS")) {
        if (numbers.count < 2)
            return false;
        r6600::SplitResult split;
        // The placeholder is well formed, so a run or plane outside the project removes it instead
        // of leaving it in the report.
        if (!valid_run(r) || !valid_plane(p) || !job.ComputeSplit(r, p, split))
            return true;
        const std::wstring unit = unit_of(s.massUnit);
        // Kind 1 is a split into two weights at angles, kind 2 into two weights at numbered
        // components. Any other kind is a single weight at one angle.
        if (split.kind == 1) {
            text = fmt::sprintf(L"(%s %s, %s%s), (%s %s, %s%s)", display(split.mass1), unit,
                                format_phase(split.angle1), suffix, display(split.mass2), unit,
                                format_phase(split.angle2), suffix);
        } else if (split.kind == 2) {
            const std::wstring letters = direction_marker(flag);
            text = fmt::sprintf(L"(%s %s, %s %d%s), (%s %s, %s %d%s)", display(split.mass1), unit,
                                bal.Component, split.component1, letters, display(split.mass2),
                                unit, bal.Component, split.component2, letters);
        } else {
            text = fmt::sprintf(L"%s %s, %s%s", display(split.weight), unit,
                                format_phase(split.angle), suffix);
        }
    } else if (is("RUN")) {
        if (numbers.count < 2)
            return false;
        // Run and plane both count from 0 here, so "RUN 0 1" is the first run at the second plane.
        text = valid_run(r) && valid_plane(p) ? run_text(r, p) : protocol.NotUsed;
    } else if (is("EFFECT")) {
        if (numbers.count < 2)
            return false;
        if (!valid_run(r) || !valid_plane(p)) {
            text = protocol.NotUsed;
        } else {
            // The reduction starts as invalid and shows as "-" unless the project supplies a
            // usable figure; the run's own values are written either way.
            double initial = 0, reduction = r6600::invalid_double();
            const bool has = job.VibrationReduction(r, p, initial, reduction);
            text = fmt::sprintf(L"%s / %s%%", run_text(r, p),
                                has && has_value(reduction) ? display(reduction) : L"-");
        }
    } else if (is("NAME")) {
        text = protocol.Name;
    } else if (is("DATE")) {
        text = protocol.DateTime;
    } else if (is("PLANES")) {
        text = basic.Planes;
    } else if (is("SPEED")) {
        text = rotor.BalancingSpeed;
    } else if (is("UNBALANCE")) {
        text = bal.InitialRunx;
    } else if (is("TRIAL_MASS")) {
        text = numbers.count >= 1 ? texts::format_translated(protocol.Trial2, n) : protocol.Trial;
    } else if (is("TRIAL_RUN")) {
        text = numbers.count >= 1 ? fmt::sprintf(L"%s %d", bal.TrialRunx, n) : bal.TrialRunx;
    } else if (is("CORRECTION_MASS")) {
        text = correction_weight_name(0, 0);
    } else if (is("QUALITY_VAL_TOTAL")) {
        if (numbers.count < 1)
            return false;
        double quality = 0, unbalance = 0;
        // Short-circuiting keeps an invalid run from reaching the project; quality_text then
        // returns an empty text.
        const bool ok = valid_run(r) && job.RunUnbalance(r, quality, unbalance);
        text = quality_text(ok, quality, unbalance);
    } else if (is("QUALITY_VAL")) {
        if (numbers.count < 2)
            return false;
        double quality = 0, unbalance = 0;
        const bool ok = valid_run(r) && valid_plane(p) && job.PlaneUnbalance(r, p, quality, unbalance);
        text = quality_text(ok, quality, unbalance);
    } else if (is("QUALITY")) {
        // The answer depends on the order in the template: the first use in a report gives the
        // initial heading, each later one the residual heading. Write resets the flag.
        text = qualitySeen_ ? bal.ResUnbalanceAndQuality : bal.InitUnbalanceAndQuality;
        qualitySeen_ = true;
    } else if (is("TEST_RUN")) {
        text = bal.CorrectionRunx + L" 1, " + bal.Effect;
    } else if (is("TRIM_MASS")) {
        if (numbers.count < 1)
            return false;
        // The number counts from 0 and is shown from 1. The sum is taken in 64 bits because the
        // template may hold the largest int, which + 1 would overflow.
        text = fmt::sprintf(L"%s %d", bal.CorrectionWeightx, int64_t(n) + 1);
    } else if (is("TRIM_RUN")) {
        if (numbers.count < 1)
            return false;
        text = fmt::sprintf(L"%s %d, %s", bal.CorrectionRunx, int64_t(n) + 1, bal.Effect);
    } else if (is("BALANCED_BY")) {
        text = protocol.BalancingBy;
    } else if (is("REPORT_BY")) {
        text = protocol.ProtocolBy;
    } else if (is("PLANE")) {
        if (numbers.count < 1)
            return false;
        text = fmt::sprintf(L"%s %d", bal.Plane, n);
    } else if (is("POINT")) {
        if (numbers.count < 1)
            return false;
        // Points are lettered from 1: 1 + 64 = 65 is "A" and 2 gives "B". The 64-bit sum cannot
        // overflow for any int.
        const int64_t code = int64_t(n) + 64;
        // A code that is no character becomes the replacement character.
        const bool character = code >= 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        text = bal.Point + L" " + std::wstring(1, character ? wchar_t(code) : L'\uFFFD');
    } else if (is("VECTOR_CAPTION")) {
        text = texts::MenuBalancer().BalancingVectors;
    } else if (is("VECTOR")) {
        // Planes count from 1 here. The check subtracts in 64 bits, and n - 1 in int is reached
        // only once the plane is known to be valid. PutEmf writes the picture itself and the text
        // stays empty, so the scanner adds nothing after it.
        if (numbers.count >= 1 && valid_plane(int(int64_t(n) - 1)))
            PutEmf(n - 1);
    } else if (is("DF1_VAL")) {
        text = dynamic_factor_text(0, 0);
    } else if (is("DF2_VAL")) {
        // An index outside the planes gives an empty text, while a valid pair without a factor
        // gives "-".
        if (numbers.count >= 2 && valid_plane(r) && valid_plane(p))
            text = dynamic_factor_text(r, p);
    } else if (is("DF1")) {
        // HasDynamicFactor takes a first index one higher than GetDynamicFactor does for the same
        // plane, hence 1 here for plane 0 and r + 1 below.
        text = job.HasDynamicFactor(1, 0)
                   ? fmt::sprintf(L"%s (%s)", bal.DF, measured_or_entered(0))
                   : bal.DF;
    } else if (is("DF2")) {
        if (numbers.count >= 2 && valid_plane(r) && valid_plane(p)) {
            text = job.HasDynamicFactor(r + 1, p)
                       ? fmt::sprintf(L"%s%d%d (%s)", bal.DF, r + 1, p + 1, measured_or_entered(r))
                       : fmt::sprintf(L"%s%d%d", bal.DF, r + 1, p + 1);
        }
    }
    // An unknown key also ends here with an empty text, so a misspelt placeholder disappears from
    // the report.
    return true;
}
