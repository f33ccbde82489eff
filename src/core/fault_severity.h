#pragma once
// Arithmetic of the fault-source evaluation, shared by the fault-source expert, the online
// tree's evaluation and the maker's alarm limits: a speed-dependent limit curve, the split
// of measured band energies into four fault categories, bar heights of 0 to 255 and
// percentages. Free of state; callable from any thread.

#include <cstdint>

namespace r6600 {

class ChunkReader;
class ChunkWriter;

// What the expert's processor fills and its graph reads. 70 bytes when stored, the fields
// one after the other in this order (note: the value against limit 1 comes first, and the
// category bars run 1, 3, 2, 4).
struct FaultSeverityValues {
    static constexpr int32_t kSerializedSize = 70;

    double valueVsLimit1 = 0.0;  // the value compared with limit 1
    double valueVsLimit0 = 0.0;  // the value compared with limit 0
    uint8_t barLimit0 = 0;       // bar of valueVsLimit0
    uint8_t barLimit1 = 0;       // bar of valueVsLimit1
    uint8_t barCategory1 = 0;
    uint8_t barCategory3 = 0;
    uint8_t barCategory2 = 0;
    uint8_t barCategory4 = 0;
    double limit0 = 0.0;
    double limit1 = 0.0;
    double category1 = 0.0;
    double category2 = 0.0;
    double category3 = 0.0;
    double category4 = 0.0;

    // The 70 bytes as fields of the enclosing chunk, little-endian.
    bool Write(ChunkWriter& writer) const;
    bool Read(ChunkReader& reader);
};

// The limit of curve 0 or 1 at a speed in rpm, times the coefficient: (slope x speed +
// intercept) of the first row whose upper speed bound is at least the speed. A curve index
// outside 0 and 1 is taken as the nearer of the two.
double machine_limit_curve(double speedRpm, int32_t curve, double coefficient);

// value / limit x 255, truncated, within 0 to 255 (NaN and negative ratios give 0).
uint8_t severity_byte(double value, double limit);
// The low 8 bits of the bar x 100 / 255.
double severity_percent(int32_t bar);

// limit0 from curve 0 with coefficient0, limit1 from curve 1 with coefficient1.
void fill_limits(FaultSeverityValues& values, double speedRpm, double coefficient0,
                 double coefficient1);
// Every bar against three times its limit (the categories against three times limit 0), so
// a value of three times its limit fills the bar.
void update_bars(FaultSeverityValues& values);
void fill_limits_and_bars(FaultSeverityValues& values, double speedRpm, double coefficient0,
                          double coefficient1);

// The four category values in percent of their sum; p4 takes the rest (never below 0). A
// sum of 0 or one that is not finite gives four zeros.
void category_percentages(const FaultSeverityValues& values, double& p1, double& p2, double& p3,
                          double& p4);

// Splits three component energies u, v, w (squared RMS values) and the total energy of one
// measurement into four category energies; the caller takes their square roots.
void split_fault_energies(double u, double v, double w, double total, double& e1, double& e2,
                          double& e3, double& e4);

}  // namespace r6600
