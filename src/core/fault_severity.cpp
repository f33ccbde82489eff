/*
 * Turns speeds and measured values into limits, bars and percentages. Limits come before bars:
 * update_bars divides by the limits that fill_limits stored, and fill_limits_and_bars keeps that
 * order. After a change to a value or limit the bars are stale until update_bars runs again. The
 * energy split and the percentages pass results only through their arguments.
 */
#include "core/fault_severity.h"

#include <cmath>
#include <limits>

#include "core/chunk.h"

namespace r6600 {

namespace {

struct CurveRow {
    double upToRpm;
    double slope;
    double intercept;
};

constexpr double kAbove = std::numeric_limits<double>::infinity();

// Rows must ascend by speed and end with kAbove, as the search takes the first that fits and stops
// at index 3.
constexpr CurveRow kCurves[2][4] = {
    {{400, 0, 0.15}, {2300, 0.001227, -0.34}, {12000, 0, 2.5}, {kAbove, 0, 2.5}},
    {{400, 0, 0.15}, {7000, 0.000204, 0.068}, {12000, 0, 1.5}, {kAbove, 0, 1.5}},
};

}  // namespace

// The call order is the stored layout: 8 doubles and 6 bytes make 70. The chain stops at the first
// failed write.
bool FaultSeverityValues::Write(ChunkWriter& writer) const {
    return writer.WriteDouble(valueVsLimit1) && writer.WriteDouble(valueVsLimit0) &&
           writer.WriteByte(barLimit0) && writer.WriteByte(barLimit1) &&
           writer.WriteByte(barCategory1) && writer.WriteByte(barCategory3) &&
           writer.WriteByte(barCategory2) && writer.WriteByte(barCategory4) &&
           writer.WriteDouble(limit0) && writer.WriteDouble(limit1) &&
           writer.WriteDouble(category1) && writer.WriteDouble(category2) &&
           writer.WriteDouble(category3) && writer.WriteDouble(category4);
}

// Must mirror the order in Write. After a failure the fields already read keep their new values.
bool FaultSeverityValues::Read(ChunkReader& reader) {
    return reader.ReadDouble(valueVsLimit1) && reader.ReadDouble(valueVsLimit0) &&
           reader.ReadByte(barLimit0) && reader.ReadByte(barLimit1) &&
           reader.ReadByte(barCategory1) && reader.ReadByte(barCategory3) &&
           reader.ReadByte(barCategory2) && reader.ReadByte(barCategory4) &&
           reader.ReadDouble(limit0) && reader.ReadDouble(limit1) && reader.ReadDouble(category1) &&
           reader.ReadDouble(category2) && reader.ReadDouble(category3) &&
           reader.ReadDouble(category4);
}

double machine_limit_curve(double speedRpm, int32_t curve, double coefficient) {
    const CurveRow* rows = kCurves[curve <= 0 ? 0 : 1];
    // The last row catches every speed above the table (and NaN).
    int row = 0;
    // At 1500 rpm, curve 0 passes the 400 row and stops at 2300: 0.001227 x 1500 - 0.34 = 1.5005.
    while (row < 3 && !(rows[row].upToRpm >= speedRpm))
        ++row;
    return (rows[row].slope * speedRpm + rows[row].intercept) * coefficient;
}

uint8_t severity_byte(double value, double limit) {
    // With a limit of 0, a positive value gives infinity and so 255, while 0 / 0 is NaN and gives
    // 0.
    const double bar = value / limit * 255.0;
    // Saturated before the conversion: a ratio outside 0 to 255 (or NaN) has no byte.
    if (!(bar > 0.0))
        return 0;
    if (bar >= 255.0)
        return 255;
    return static_cast<uint8_t>(bar);
}

// Only the low byte counts: 51 gives 20 percent, and 256 gives 0.
double severity_percent(int32_t bar) {
    return static_cast<double>(bar & 0xFF) * 100.0 / 255.0;
}

void fill_limits(FaultSeverityValues& values, double speedRpm, double coefficient0,
                 double coefficient1) {
    values.limit0 = machine_limit_curve(speedRpm, 0, coefficient0);
    values.limit1 = machine_limit_curve(speedRpm, 1, coefficient1);
}

void update_bars(FaultSeverityValues& values) {
    // With limit0 at 2.5 a full bar is 7.5, so a value of 3.75 gives 127.5, cut to 127.
    const double full0 = 3.0 * values.limit0;
    const double full1 = 3.0 * values.limit1;
    values.barLimit0 = severity_byte(values.valueVsLimit0, full0);
    values.barLimit1 = severity_byte(values.valueVsLimit1, full1);
    values.barCategory1 = severity_byte(values.category1, full0);
    values.barCategory2 = severity_byte(values.category2, full0);
    values.barCategory3 = severity_byte(values.category3, full0);
    values.barCategory4 = severity_byte(values.category4, full0);
}

void fill_limits_and_bars(FaultSeverityValues& values, double speedRpm, double coefficient0,
                          double coefficient1) {
    fill_limits(values, speedRpm, coefficient0, coefficient1);
    update_bars(values);
}

void category_percentages(const FaultSeverityValues& values, double& p1, double& p2, double& p3,
                          double& p4) {
    const double sum = values.category1 + values.category2 + values.category3 + values.category4;
    if (sum == 0.0 || !std::isfinite(sum)) {
        p1 = p2 = p3 = p4 = 0.0;
        return;
    }
    p1 = values.category1 * 100.0 / sum;
    p2 = values.category2 * 100.0 / sum;
    p3 = values.category3 * 100.0 / sum;
    // Taken as the remainder so that the four add up to 100; rounding could leave it just below 0,
    // hence the clamp.
    p4 = 100.0 - (p1 + p2 + p3);
    if (p4 < 0.0)
        p4 = 0.0;
}

void split_fault_energies(double u, double v, double w, double total, double& e1, double& e2,
                          double& e3, double& e4) {
    e1 = e2 = e3 = e4 = 0.0;
    const double s = v + w;
    const double t = u + v + w;
    // The inputs are squared values, so the factors 4/9 and 1/9 are amplitude ratios of 2/3 and
    // 1/3.
    const bool p = 4.0 * u / 9.0 >= v;
    const bool q = u / 9.0 > s;
    const bool r = v > u;

    if (p && q)
        e1 = t;
    else if (r)
        e1 = 0.0;
    else if (q)
        e1 = u - s / 9.0;
    else
        e1 = u;
    if (e1 < 0.0)
        e1 = 0.0;

    if (r)
        e2 = t;
    else if (!p)
        e2 = s;

    // The categories may overlap and need not add up to t: u = 9, v = 1, w = 1 gives e1 = 9, e2 =
    // 0 and e3 = 11.
    if (!q && !r)
        e3 = t;

    // What the total holds beyond the three components; 0 when the total is smaller than their
    // sum.
    e4 = total - t;
    if (e4 < 0.0)
        e4 = 0.0;
}

}  // namespace r6600
