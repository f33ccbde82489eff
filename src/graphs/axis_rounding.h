#pragma once
// Rounding helpers for round axis limits, tick steps and band values.
//
// "p" below is the decade of a positive x: 10^floor(log10 x), and x / p its mantissa.
// Arithmetic is in doubles throughout, so no value, however large or missing, is ever
// converted to an integer type. Pure functions; any thread.

#include <array>
#include <cstdint>
#include <span>
#include <string>

// Step tables of round_up_to_step and round_down_to_step.
inline constexpr std::array<double, 10> kStepTableA = {1, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};
inline constexpr std::array<double, 11> kStepTableB = {1, 1.2, 1.6, 2, 2.4, 3, 4, 5, 6, 8, 10};

// 0 for 0. Otherwise the first table entry e with x / p <= e gives e * p (10p when none
// does); a negative x is mirrored through round_down_to_step.
double round_up_to_step(double x, std::span<const double> table);
// The last entry e with x / p >= e gives e * p (10p when none does); a negative x is
// mirrored through round_up_to_step.
double round_down_to_step(double x, std::span<const double> table);

// Widens an automatic range to round ends: both 0 make high 1; otherwise each end moves out
// by a tenth of its magnitude and is rounded outwards on table A.
void expand_and_round_range(double& low, double& high);

// 0 for x <= 0; else 1, 2, 5 or 10 times p, the first not below the mantissa.
double round_up_125(double x);
// The smallest multiple of 10 strictly above the integer part of x: 0 gives 10, 15 gives 20,
// -10 gives 0, -15 gives -10.
double round_up_to_ten(double x);
// 10 up to 10, 45 up to 45, 90 up to 90, else 180.
double round_degree_step(double x);
// 0 for x <= 0; else 1, 1.5 or the mantissa rounded up to a whole number, times p.
double round_up_fixed_max(double x);
// The smallest multiple of s strictly above the integer part of x, with s the integer part
// of half the dB span, limited to 1 .. 20 (a span of 40 or more gives s = 20: 15 gives 20,
// 20 gives 40, -15 gives 0, -25 gives -20). A value without a number (INVALID_VALUE,
// infinities, NaN) is returned as it is.
double round_db_step(double x, double span);

// The decimals "%.*f" with n decimals leaves after its trailing zeros are cut: 0.25 gives 2,
// 3 gives 0 (printf's rounding decides: 0.1 + 0.2 with 6 decimals gives 1). At most n.
int32_t decimals_needed(double x, int32_t n);
// "%.4f" with trailing zeros and then the point cut.
std::wstring number_text_4(double x);

// x snapped to the preferred-number series of a band resolution: every s-th value of the R80
// series (s = 24 / bands_per_octave above 2 bands, else 8; at least 1), plus 10, the nearer
// of the two around the mantissa (the upper one on a tie). 3 bands per octave give the R10
// values 1, 1.25, 1.6, 2, 2.5, 3.15, 4, 5, 6.3, 8. x <= 0 or without a number is returned
// as it is. Installed as the number texts' preferred-number rounder at start.
double round_to_preferred_number(double x, int32_t bands_per_octave);

// The next band count: 1 below 1; from 3 on the smallest 3 * 2^k above n (k >= 1, limited
// to the int32 range); 1 and 2 give n + 1 in mode 1, else 3.
int32_t next_band_count(int32_t n, int32_t mode);

// A positive range for bands: low > high gives 0..1; high 0 becomes 1; a range narrower than
// a tenth of high is widened by 5 % of high at each end; low is at least 0.
void fix_positive_range(double& low, double& high);
