#pragma once
// SignalAnalysis::AvgStat: the running statistics of scalar readings (DC values, overall
// values, speeds, Smax). Add replaces the value it is given by the statistic so far.
//
// Cumulative kinds (AvgStatLin, AvgStatSqr, AvgStatMax, AvgStatMin, AvgStatMed) combine every
// value since the last Reset. The linear and quadratic means divide by `count`, which the
// caller advances before each Add (so the caller decides when a series ends). The moving
// kinds (AvgStatFloat...) keep the last N values in a queue; Add sets `count` to the queue's
// size, and Reset keeps the queue, so the window runs on across readings.
//
// Maximum and minimum start at -/+ the largest double; the median of no values is 0. The
// median kinds allocate while their values grow; the others allocate nothing after their
// first N values. Owned by one processor and used by its thread.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace SignalAnalysis {

class AvgStat {
  public:
    virtual ~AvgStat() = default;
    virtual void Reset() = 0;
    // value := the statistic including value.
    virtual void Add(double& value) = 0;

    uint32_t n = 1;      // N: the values a reading combines
    uint32_t count = 0;  // values taken (see the class comment)
};

class AvgStatLin final : public AvgStat {
  public:
    void Reset() override { sum_ = 0.0; }
    void Add(double& value) override;

  private:
    double sum_ = 0.0;
};

class AvgStatSqr final : public AvgStat {
  public:
    void Reset() override { sum_ = 0.0; }
    void Add(double& value) override;

  private:
    double sum_ = 0.0;
};

class AvgStatMax final : public AvgStat {
  public:
    void Reset() override;
    void Add(double& value) override;

  private:
    double best_ = -1.7976931348623157e308;
};

class AvgStatMin final : public AvgStat {
  public:
    void Reset() override;
    void Add(double& value) override;

  private:
    double best_ = 1.7976931348623157e308;
};

class AvgStatMed final : public AvgStat {
  public:
    void Reset() override { values_.clear(); }
    void Add(double& value) override;

  private:
    std::vector<double> values_;
};

// The moving-window branch: Add drops the oldest of N queued values, appends the new one and
// answers Compute over the queue.
class AvgStatFloat : public AvgStat {
  public:
    void Reset() override { count = static_cast<uint32_t>(queue_.size()); }
    void Add(double& value) override;
    virtual double Compute() const = 0;

  protected:
    std::deque<double> queue_;
};

class AvgStatFloatLin final : public AvgStatFloat {
  public:
    double Compute() const override;
};

class AvgStatFloatSqr final : public AvgStatFloat {
  public:
    double Compute() const override;
};

class AvgStatFloatMax final : public AvgStatFloat {
  public:
    double Compute() const override;
};

class AvgStatFloatMin final : public AvgStatFloat {
  public:
    double Compute() const override;
};

class AvgStatFloatMed final : public AvgStatFloat {
  public:
    double Compute() const override;

  private:
    mutable std::vector<double> sorted_;
};

// The median of the values (sorted in place): the middle one, the mean of the two middle
// ones for an even count, 0 for none.
double median_of(std::vector<double>& values);

// The statistic of a reading: statisticKind 1 maximum, 2 minimum, 3 median; any other kind
// the quadratic mean for the value kinds 0, 6 and 7 (RMS and its peak equivalents) and the
// linear mean otherwise; the moving-window form when `moving`. count = N; for N > 1 count 0
// and Reset.
std::unique_ptr<AvgStat> create_avg_stat(uint32_t n, int32_t statisticKind, int32_t valueKind,
                                         bool moving);
// The same from optional settings: N 1, statisticKind 0 and valueKind 1 for missing ones.
std::unique_ptr<AvgStat> create_avg_stat(const uint32_t* n, const int32_t* statisticKind,
                                         const int32_t* valueKind, bool moving);

}  // namespace SignalAnalysis
