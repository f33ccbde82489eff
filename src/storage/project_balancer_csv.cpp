// The balancing report as ";"-separated narrow text: bytes as the instrument writes them, the
// degree sign the single byte 0xB0 (Windows-1252) beside the project name in UTF-8.

#include <fmt/printf.h>

#include <string>

#include "core/stream.h"
#include "core/text_utils.h"
#include "core/unit_conversion.h"
#include "storage/balancing_math.h"
#include "storage/project_balancer.h"

namespace r6600 {

using balancing::has_value;

namespace {

// The rows of one report, built in memory and written at once.
class CsvText {
  public:
    explicit CsvText(bool againstRotation) : direction_(againstRotation ? "ar" : "wr") {}

    std::string text;

    void Row(const std::string& cells) {
        text += cells;
        text += '\n';
    }

    // 4 significant digits, fixed or exponential like %.4g; "-" without a value.
    static std::string Number(double x) {
        // The test comes first, so the marker for a missing value is not formatted as a number.
        // 12346 prints as 1.235e+04.
        return is_invalid(x) ? std::string("-") : fmt::sprintf("%.4g", x);
    }
    // A value that must not be 0 (speeds, masses, radii, grades): 0 also gives "-".
    static std::string NonZero(double x) { return x == 0.0 ? std::string("-") : Number(x); }

    // An empty unit shows as "-" and still takes the suffix, so detection 2 gives "- PP".
    // Detection values other than 1, 2 and 3 add nothing.
    static std::string UnitText(const Unit& unit, int32_t detection) {
        std::string out = unit.GetType() == kUnitTypeEmpty ? std::string("-") : unit.ToFileText();
        if (detection == 1)
            out += " 0P";
        else if (detection == 2)
            out += " PP";
        else if (detection == 3)
            out += " RMS";
        return out;
    }

    // x moved from the internal unit into the display unit, then its unit.
    static std::string Converted(double x, const Unit& from, const Unit& to) {
        // Starting from the invalid value makes a missing x and a failed conversion end alike: "-"
        // in the value cell, with the unit cell still filled so that the columns stay in place.
        // With factor 60 and offset 0, an x of 50 prints as 3000.
        double shown = invalid_double();
        double factor = 1.0, offset = 0.0;
        if (!is_invalid(x) && unit_conversion(&from, &to, factor, offset))
            shown = factor * x + offset;
        return NonZero(shown) + ";" + UnitText(to, 0);
    }

    // Gives four cells: value, unit, angle, direction. The direction is appended as a separate
    // string because in one literal the "a" of "ar" would count as another hex digit of the
    // escape.
    std::string Vector(double value, double angle, const Unit& unit, int32_t detection) const {
        return Number(value) + ";" + UnitText(unit, detection) + ";" + Number(angle) + ";\xB0" +
               direction_;
    }

    // Keeps the four cells of Vector, with the component number in place of the angle and no
    // degree sign before the direction.
    std::string Component(double value, int32_t number, const Unit& unit) const {
        return Number(value) + ";" + UnitText(unit, 0) + ";" + std::to_string(number) + ";" +
               direction_;
    }

  private:
    std::string direction_;
};

// A name with the separator or a quote would shift or break the columns: such a name is
// quoted, its quotes doubled, as spreadsheets read it. Other names stay byte for byte.
std::string csv_name_cell(const std::string& name) {
    return csv_quoted(name, ";\"");
}

std::string numbered(const std::string& label, int32_t number) {
    return label + " " + std::to_string(number);
}

}  // namespace

// Collects the rows in memory and touches the stream only at the end. A false return can therefore
// leave part of the text written, but no calculation is interrupted by a stream error.
bool ProjectBalancer::WriteCsvReport(Stream& stream, std::string_view dateText,
                                     const BalancingCsvLabels& labels) const {
    const BalancingSetup& s = setup_;
    const int32_t planeCount = GetPlaneCount();
    const int32_t detection = EffectiveDetection();
    CsvText csv(s.angleAgainstRotation != 0);

    csv.Row(labels.name + ";" + csv_name_cell(to_utf8(name)));
    csv.Row(labels.date + ";" + std::string(dateText));
    csv.Row(labels.planes + ";" + std::to_string(planeCount));
    csv.Row(labels.operatingSpeed + ";" +
            CsvText::Converted(s.operatingSpeed, kUnitHz, s.speedUnit));
    csv.Row(labels.balancingSpeed + ";" +
            CsvText::Converted(s.balancingSpeed, kUnitHz, s.speedUnit));
    csv.Row(labels.rotorMass + ";" +
            CsvText::Converted(s.rotorMass, kUnitKilogram, s.rotorMassUnit));
    csv.Row(labels.radius);
    for (int32_t k = 0; k < planeCount; ++k) {
        csv.Row(numbered(labels.plane, k + 1) + ";" +
                CsvText::Converted(PlaneRadius(k), kUnitMillimetre, s.radiusUnit));
    }
    csv.Row(labels.quality + ";" + CsvText::NonZero(s.qualityGrade));
    double permissible = 0.0;
    PermissibleUnbalance(0, 0, permissible);
    csv.Row(labels.permissible + ";" + CsvText::NonZero(permissible) + ";" +
            CsvText::UnitText(s.unbalanceUnit, 0));
    csv.Row(labels.remove);
    for (int32_t k = 0; k < planeCount; ++k) {
        std::string cell = "-";
        // Bit k of keepTrialBits belongs to plane k. With the value 2 and trial weights on two
        // planes, plane 1 prints "1" and plane 2 prints "0". Sliding blocks give "0" whatever the
        // bits say.
        if (IsTrialWeightDefined(k))
            cell = IsSlidingBlocks() || ((s.keepTrialBits >> k) & 1) != 0 ? "0" : "1";
        csv.Row(numbered(labels.plane, k + 1) + ";" + cell);
    }
    csv.Row(labels.components);
    for (int32_t k = 0; k < planeCount; ++k) {
        const int32_t count = ComponentCount(k);
        // Counts below 3 print "-", in line with ComputeSplit, which splits onto components only
        // from 3 upwards.
        csv.Row(numbered(labels.plane, k + 1) + ";" + (count > 2 ? std::to_string(count) : "-"));
    }
    // t is a run number and starts at 1 because run 0 is the initial run without a trial weight.
    // The row df21 belongs to trial run 2 and the first measuring point.
    for (int32_t t = 1; t <= planeCount; ++t) {
        for (int32_t j = 0; j < planeCount; ++j) {
            double amplitude = invalid_double(), phase = invalid_double();
            if (HasDynamicFactor(t, j)) {
                amplitude = Entry(t, j)->dfAmplitude;
                phase = Entry(t, j)->dfPhase;
            }
            csv.Row("df" + std::to_string(t) + std::to_string(j + 1) + ";" +
                    csv.Vector(amplitude, phase, kUnitEmpty, 0));
        }
    }

    // Runs are numbered through: 0 is the initial run, 1 to planeCount are the trial runs, and the
    // correction runs follow. With two planes, run 3 is headed as correction run 1.
    for (int32_t n = 0; n <= LastCompleteRun(); ++n) {
        if (n == 0) {
            csv.Row(labels.initialRun);
        } else if (n <= planeCount) {
            double mass = 0.0, angle = 0.0;
            GetTrialWeight(n - 1, mass, angle);
            csv.Row(numbered(labels.trialWeight, n) + ";" + csv.Vector(mass, angle, s.massUnit, 0));
            csv.Row(numbered(labels.trialRun, n));
        } else {
            csv.Row(numbered(labels.correctionRun, n - planeCount));
        }
        for (int32_t j = 0; j < planeCount; ++j) {
            std::string cell = "-";
            if (Entry(n, j) != nullptr) {
                double amplitude = 0.0, phase = 0.0, speed = 0.0;
                RunValues(n, j, amplitude, phase, speed);
                cell = csv.Vector(amplitude, phase, s.vibrationUnit, detection);
            }
            csv.Row(labels.point + " " + static_cast<char>('A' + j) + ";" + cell);
        }
        const BalancingRun* first = Entry(n, 0);
        // Unbalance and correction weights appear from the last trial run onwards, and only if the
        // run's first entry holds a valid mass.
        if (n < planeCount || first == nullptr || is_invalid(first->mass))
            continue;
        double quality = 0.0, unbalance = 0.0;
        RunUnbalance(n, quality, unbalance);
        std::string row = (n == planeCount ? labels.initialUnbalance : labels.residualUnbalance) +
                          ";" + CsvText::Number(unbalance) + ";" +
                          CsvText::UnitText(s.unbalanceUnit, 0) + ";" + CsvText::Number(quality);
        // The verdict needs both a quality and a grade. A quality equal to the grade still counts
        // as in.
        if (has_value(quality) && s.qualityGrade > 0)
            row += ";" + (s.qualityGrade >= quality ? labels.in : labels.out);
        csv.Row(row);
        // With two planes, run 2 lists correction weight 1, and run 3, headed correction run 1,
        // lists correction weight 2.
        csv.Row(numbered(labels.correctionWeight, n - planeCount + 1));
        for (int32_t j = 0; j < planeCount; ++j) {
            SplitResult split;
            // The result is reset inside the call, so without a correction weight the kind is 0
            // and the last branch prints "-" cells. Sliding blocks, kind 3, take that branch too
            // and show the total weight and angle, not the block positions.
            ComputeSplit(n, j, split);
            std::string cells;
            if (split.kind == 1) {
                cells = csv.Vector(split.mass1, split.angle1, s.massUnit, 0) + ";" +
                        csv.Vector(split.mass2, split.angle2, s.massUnit, 0);
            } else if (split.kind == 2) {
                cells = csv.Component(split.mass1, split.component1, s.massUnit) + ";" +
                        csv.Component(split.mass2, split.component2, s.massUnit);
            } else {
                cells = csv.Vector(split.weight, split.angle, s.massUnit, 0);
            }
            csv.Row(numbered(labels.plane, j + 1) + ";" + cells);
        }
    }

    const std::string& text = csv.text;
    for (size_t done = 0; done < text.size();) {
        // Pieces of at most 16 MiB keep the length within the int32_t that Write takes.
        const size_t n = std::min<size_t>(text.size() - done, size_t{1} << 24);
        if (!stream.Write(text.data() + done, static_cast<int32_t>(n))) {
            if (stream.lastError == NoError)
                stream.lastError = Write;
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace r6600
