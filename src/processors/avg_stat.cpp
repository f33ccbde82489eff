/*
 * Running statistics over a series: Add takes a new value and overwrites it with the statistic so
 * far. The plain classes accumulate since the last reset, while the AvgStatFloat family keeps the
 * latest n values in a queue and recomputes the result through Compute on each Add.
 * create_avg_stat picks the class and sets n and count. The plain classes do not advance count in
 * Add, whereas the moving ones set it to the queue's length.
 */
#include "processors/avg_stat.h"

#include <algorithm>
#include <cmath>

namespace SignalAnalysis {

void AvgStatLin::Add(double& value) {
    sum_ += value;
    // This is the mean only if count already includes the new value: 2 and 4 summed, then 6 added
    // at count 3, gives 12 / 3 = 4. At count 0 the bare sum comes back.
    value = count > 0 ? sum_ / count : sum_;
}

void AvgStatSqr::Add(double& value) {
    sum_ += value * value;
    value = std::sqrt(count > 0 ? sum_ / count : sum_);
}

void AvgStatMax::Reset() {
    // The lowest finite double, so the first ordinary value replaces it.
    best_ = -1.7976931348623157e308;
}

void AvgStatMax::Add(double& value) {
    // The argument order matters: a NaN compares false and best_ is returned, so it does not
    // stick. AvgStatMin works the same way.
    best_ = std::max(best_, value);
    value = best_;
}

void AvgStatMin::Reset() {
    best_ = 1.7976931348623157e308;
}

void AvgStatMin::Add(double& value) {
    best_ = std::min(best_, value);
    value = best_;
}

void AvgStatMed::Add(double& value) {
    values_.push_back(value);
    // median_of sorts what it is given, so it gets a copy and values_ keeps its order of arrival.
    // Each Add sorts the whole series again.
    std::vector<double> sorted = values_;
    value = median_of(sorted);
}

void AvgStatFloat::Add(double& value) {
    // The oldest value leaves before the new one enters: with n = 3, adding 4 to 1, 2, 3 leaves 2,
    // 3, 4. At n = 0 nothing is dropped and the window keeps growing.
    if (n > 0 && queue_.size() >= n)
        queue_.pop_front();
    queue_.push_back(value);
    count = static_cast<uint32_t>(queue_.size());
    value = Compute();
}

double AvgStatFloatLin::Compute() const {
    double sum = 0.0;
    for (double v : queue_)
        sum += v;
    return queue_.empty() ? 0.0 : sum / static_cast<double>(queue_.size());
}

double AvgStatFloatSqr::Compute() const {
    double sum = 0.0;
    for (double v : queue_)
        sum += v * v;
    return queue_.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(queue_.size()));
}

double AvgStatFloatMax::Compute() const {
    if (queue_.empty())
        return -1.7976931348623157e308;
    return *std::max_element(queue_.begin(), queue_.end());
}

double AvgStatFloatMin::Compute() const {
    if (queue_.empty())
        return 1.7976931348623157e308;
    return *std::min_element(queue_.begin(), queue_.end());
}

double AvgStatFloatMed::Compute() const {
    // The queue must stay in order of arrival for Add to drop the oldest, so sorting is done in
    // sorted_, whose storage is reused between calls.
    sorted_.assign(queue_.begin(), queue_.end());
    return median_of(sorted_);
}

// Reorders the caller's vector. An even count averages the middle two: 9, 1, 5, 3 gives (3 + 5) /
// 2 = 4. An empty vector gives 0.
double median_of(std::vector<double>& values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t m = values.size() / 2;
    if (values.size() % 2 == 1)
        return values[m];
    return (values[m - 1] + values[m]) / 2.0;
}

std::unique_ptr<AvgStat> create_avg_stat(uint32_t n, int32_t statisticKind, int32_t valueKind,
                                         bool moving) {
    // These kinds are averaged as a root mean square, the others arithmetically. The choice has no
    // effect on maximum, minimum or median.
    const bool quadratic = valueKind == 0 || valueKind == 6 || valueKind == 7;
    std::unique_ptr<AvgStat> stat;
    switch (statisticKind) {
        case 1:
            stat = moving ? std::unique_ptr<AvgStat>(new AvgStatFloatMax())
                          : std::unique_ptr<AvgStat>(new AvgStatMax());
            break;
        case 2:
            stat = moving ? std::unique_ptr<AvgStat>(new AvgStatFloatMin())
                          : std::unique_ptr<AvgStat>(new AvgStatMin());
            break;
        case 3:
            stat = moving ? std::unique_ptr<AvgStat>(new AvgStatFloatMed())
                          : std::unique_ptr<AvgStat>(new AvgStatMed());
            break;
        // Any number other than 1, 2 or 3 means averaging.
        default:
            if (quadratic)
                stat = moving ? std::unique_ptr<AvgStat>(new AvgStatFloatSqr())
                              : std::unique_ptr<AvgStat>(new AvgStatSqr());
            else
                stat = moving ? std::unique_ptr<AvgStat>(new AvgStatFloatLin())
                              : std::unique_ptr<AvgStat>(new AvgStatLin());
            break;
    }
    stat->n = n;
    stat->count = n;
    // With n of 0 or 1, count starts at n and Reset is not called; a longer series starts from
    // count 0.
    if (n > 1) {
        stat->count = 0;
        stat->Reset();
    }
    return stat;
}

std::unique_ptr<AvgStat> create_avg_stat(const uint32_t* n, const int32_t* statisticKind,
                                         const int32_t* valueKind, bool moving) {
    // Null pointers stand for a length of 1, averaging and a value kind that is averaged
    // arithmetically.
    return create_avg_stat(n != nullptr ? *n : 1, statisticKind != nullptr ? *statisticKind : 0,
                           valueKind != nullptr ? *valueKind : 1, moving);
}

}  // namespace SignalAnalysis
