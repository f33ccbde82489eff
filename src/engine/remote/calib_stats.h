#pragma once
// Small statistics of the calibration measurement and its result window: the median of a
// series, the largest deviation from a reference and that deviation in percent, the RMS of
// a series, and the factor between units of different integration order at a frequency.
// A series is a list of doubles. Pure functions; any thread.

#include <cstdint>
#include <span>

// The median of a sorted copy (the mean of the two middle elements for an even count);
// 0 for an empty series.
double SeriesMedian(std::span<const double> series);
// The largest |element - reference|; 0 for an empty series (never negative).
double MaxAbsDeviation(double reference, std::span<const double> series);
// |deviation x 100 / reference|; 0 when the reference is 0.
double DeviationPercent(double reference, double deviation);
// sqrt(sum of squares / count); 0 for an empty series.
double SeriesRms(std::span<const double> series);
// (2 pi f)^-n, built by |n| single multiplications (n < 0) or divisions (n >= 0) by
// w = 2 pi f, in that order, so that results agree bit for bit with that sequence.
double UnitRelationFactor(int32_t n, double freq_hz);
