/*
 * Supplies the text table of the status bits, two list comparisons and the factors that convert an
 * amplitude between detections. The two factor functions use different code sets but the same
 * constants, so their results agree exactly. An unknown code is not reported: it yields the
 * neutral factor 1.
 */
#include "core/definitions.h"

#include <algorithm>

namespace r6600 {

// The array size is fixed by kStatusBitTextCount: a surplus row does not compile, but a shortfall
// leaves entries with mask 0 and null texts, so change the count with the rows.
const StatusBitText kStatusBitTexts[kStatusBitTextCount] = {
    {kStatusOverload1, L"Overload", L"overload"},
    {kStatusOverload2, L"Overload", L"overload"},
    {kStatusIcp1, L"Icp", L"ICP error"},
    {kStatusIcp2, L"Icp", L"ICP error"},
    {kStatusOverload3, L"Overload", L"overload"},
    {kStatusIcp3, L"Icp", L"ICP error"},
    {kStatusLowSpeed, L"LoSpeed", L"Low speed"},
    {kStatusLowSpeed, L"NoSpeed", L"No speed"},
    {kStatusHighSpeed, L"HiSpeed", L"High speed"},
    {kStatusUnstableAmplitude, L"UnstableAmplitude", L"Unstable amplitude"},
    {kStatusUnstablePhase, L"UnstablePhase", L"Unstable phase"},
    {kStatusUnstableSpeed, L"UnstableSpeed", L"Unstable speed"},
    {kStatusLineFreqError, L"LineFreqError", L"Line frequency error"},
    {kStatusNotAvailable, L"NotAvailable", L"Not available"},
    {kStatusUnstableLineFreq, L"UnstableLineFreq", L"Unstable line frequency"},
    {kStatusStream, L"Stream", L"Stream error"},
    {kStatusEndOfRec, L"EndOfRec", L"End of Record"},
    {kStatusMachineNotRunning, L"MachineNotRunning", L"Machine not running"},
    {kStatusConditionNotMet, L"ConditionNotMet", L"Condition not met"},
    {kStatusNoTrig, L"NoTrig", L"No trigger"},
    {kStatusWaitingForControlButton, L"WaitingForControlButton", L"Waiting for control button"},
    {kStatusSpeedConditionNotMet, L"SpeedConditionNotMet", L"Speed condition not met"},
    {kStatusControlCellError, L"ControllCellError", L"Control cell error"},
};

namespace {

// sqrt(2), 2 sqrt(2), 1/sqrt(2) and 1/(2 sqrt(2)) with the instrument's own digits (its 1/sqrt(2)
// ends in 5, one step below the nearest double), so converted values match its files bit for bit.
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kTwoSqrt2 = 2.8284271247461903;
constexpr double kHalfSqrt2 = 0.7071067811865475;
constexpr double kQuarterSqrt2 = 0.35355339059327373;

}  // namespace

// Two empty spans are equal; spans of different length are not.
bool bytes_equal(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    return std::ranges::equal(a, b);
}

bool vector_equal_exact(std::span<const double> a, std::span<const double> b) {
    return std::ranges::equal(a, b);
}

double detection_factor(int32_t from, int32_t to) {
    // Rows: from 1 (0-P), 2 (P-P), 3 (RMS); columns: to 1, 2, 3.
    static constexpr double kFactors[3][3] = {
        {1.0, 2.0, kHalfSqrt2},
        {0.5, 1.0, kQuarterSqrt2},
        {kSqrt2, kTwoSqrt2, 1.0},
    };
    // Keeps the table index within 0 to 2. From 3 to 2 reads kFactors[2][1], so an RMS value of 10
    // becomes about 28.28 peak-to-peak.
    if (from < 1 || from > 3 || to < 1 || to > 3)
        return 1.0;
    return kFactors[from - 1][to - 1];
}

// Only the six pairs of distinct codes are listed; equal codes and unknown ones both fall through
// to 1. A scaled P-P value of 10 gives about 3.54 RMS.
double value_type_factor(int32_t from, int32_t to) {
    // DetectTypes: 0 RMS, 6 scaled 0-P, 7 scaled P-P.
    if (from == 0 && to == 6)
        return kSqrt2;
    if (from == 0 && to == 7)
        return kTwoSqrt2;
    if (from == 6 && to == 0)
        return kHalfSqrt2;
    if (from == 6 && to == 7)
        return 2.0;
    if (from == 7 && to == 0)
        return kQuarterSqrt2;
    if (from == 7 && to == 6)
        return 0.5;
    return 1.0;
}

}  // namespace r6600
