#include "balancing/adv_balancer_algorithm.h"

#include <Eigen/Dense>
#include <Eigen/SVD>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <iomanip>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "balancing/direction_generator.h"
#include "platform/clock.h"
#include "platform/ui_poster.h"
#include "storage/complex_degrees.h"

namespace r6600 {

namespace {

using Vector = Eigen::VectorXcd;
using Matrix = Eigen::MatrixXcd;

std::complex<double> phasor(double magnitude, double angle) {
    return complex_from_polar_deg(magnitude, angle);
}

AdvPhasor to_phasor(std::complex<double> z) {
    return AdvPhasor{0, complex_magnitude(z), complex_angle_deg(z)};
}

// Whether |z| is certainly below m, judged from the squares without a hypot call. The squares
// carry a few rounding errors at most where both lie in the normal range, so a margin of
// 1e-12 decides only where hypot would decide the same; anywhere else the answer is false and
// the caller asks hypot.
bool certainly_below(std::complex<double> z, double m) {
    const double n = std::norm(z);
    const double q = m * m;
    return n >= DBL_MIN && q >= DBL_MIN && q <= DBL_MAX && n < q * (1.0 - 1e-12);
}

bool all_finite(const std::vector<AdvPhasor>& list) {
    return std::all_of(list.begin(), list.end(), [](const AdvPhasor& p) {
        return std::isfinite(p.magnitude) && std::isfinite(p.angle);
    });
}

}  // namespace

// The matrices of one computation and the scratch vectors of the residual evaluations, so
// that no candidate of the search allocates.
class AdvBalancerAlgorithm::Solver {
  public:
    Solver(const AdvBalancerProject& project, int32_t points, int32_t planes,
           const WorkerThread& worker, uint32_t budgetMs, uint64_t& evaluations)
        : project_(project),
          m_(points),
          p_(planes),
          worker_(worker),
          budgetMs_(budgetMs),
          evaluations_(evaluations) {
        if (points < 1 || planes < 1)
            throw std::invalid_argument("no points or planes");
        // Eigen counts in signed 32-bit numbers here.
        if (int64_t{points} * planes > std::numeric_limits<int32_t>::max())
            throw std::length_error("influence matrix too large");
        a_.resize(m_, p_);
        b_.resize(m_);
        r_.resize(m_);
        c_.resize(p_);
    }

    bool ShouldRun() const { return worker_.ShouldRun(); }

    // The readings of run n at every point as complex numbers.
    Vector RunVector(int32_t n) const {
        Vector v(m_);
        for (int32_t i = 0; i < m_; ++i) {
            const AdvReading r = project_.GetReadingRaw(n, i);
            v[i] = phasor(r.amplitude, r.phase);
        }
        return v;
    }

    // A and b as the trial runs were measured: a weight that stays on for the next trial run
    // becomes part of that run's reference, and a weight kept for good part of the state to
    // correct.
    void Build(int32_t runFor, std::wostringstream& trace) {
        Vector ref = RunVector(0);
        b_ = -ref;
        for (int32_t k = 0; k < p_; ++k) {
            const int32_t trialRun = k + 1;
            const AdvPhasor w = project_.GetTrialWeight(k);
            const std::complex<double> weight = phasor(w.magnitude, w.angle);
            const Vector trial = RunVector(trialRun);
            for (int32_t i = 0; i < m_; ++i)
                a_(i, k) = (trial[i] - ref[i]) / weight;
            if (project_.IsTrialWeightMountedNext(k))
                ref = trial;
            if (project_.IsTrialWeightKept(k))
                b_ = -trial;
        }
        trace << L"A:" << L'\n';
        PrintMatrix(trace, a_);
        if (runFor != p_)
            b_ = -RunVector(runFor);  // a trim run: correct what it measured
        trace << L"b:" << L'\n';
        PrintVector(trace, b_);
        // A missing or absurd value would turn every result into NaN.
        if (!a_.allFinite() || !b_.allFinite())
            throw std::domain_error("influence matrix or vibration not finite");
    }

    // Minimum-norm least-squares solution of A x = b.
    Vector Solve() const {
        Eigen::JacobiSVD<Matrix> svd(a_, Eigen::ComputeThinU | Eigen::ComputeThinV);
        return svd.solve(b_);
    }

    // A x - b: the vibration predicted after mounting the weights x.
    Vector Residual(const Vector& x) const { return a_ * x - b_; }

    // r_ := A x - b, without allocating.
    void EvaluateResidual(const Vector& x) {
        ++evaluations_;
        r_.noalias() = a_ * x;
        r_ -= b_;
    }

    double LargestOfResidual() const { return max_abs_complex(r_.data(), m_); }

    // Whether max_i |(A x - b)_i| < best. Most candidates fail at their first points, and
    // most points are decided without a hypot call.
    bool LowersLargestResidual(const Vector& x, double best) {
        EvaluateResidual(x);
        for (int32_t i = 0; i < m_; ++i) {
            if (!certainly_below(r_[i], best) && !(complex_magnitude(r_[i]) < best))
                return false;
        }
        return true;
    }

    // Moves every weight by `step` in random directions while that lowers the largest
    // residual; after kDirectionLimit failed candidates the step shrinks fivefold, down to
    // kMinSearchStep. The stop request and the time budget are looked at once per round.
    Vector SearchDirections(const Vector& x0) {
        double step = 0.5 * max_abs_complex(x0.data(), p_);
        DirectionGeneratorRandom generator(p_, kDirectionLimit);
        Vector y = x0;
        EvaluateResidual(y);
        double best = LargestOfResidual();
        const uint32_t t0 = platform::tick_count();
        if (!ShouldRun())
            return y;
        for (;;) {
            if (step < kMinSearchStep ||
                static_cast<uint32_t>(platform::tick_count() - t0) >= budgetMs_)
                return y;
            generator.Reset();
            bool improved = false;
            while (generator.Next()) {
                const auto& d = generator.Generate();
                for (int32_t k = 0; k < p_; ++k)
                    c_[k] = y[k] + step * d[static_cast<size_t>(k)];
                if (LowersLargestResidual(c_, best)) {
                    y = c_;
                    best = LargestOfResidual();
                    improved = true;
                    break;
                }
            }
            if (!improved)
                step /= 5.0;
            if (!ShouldRun())
                return y;
        }
    }

    // Per point the largest residual seen while every weight k is moved by exactly
    // |x_k| x percentage / 100 in random directions.
    std::vector<double> Sensitivity(const Vector& x, float percentage) {
        std::vector<double> tolerance(static_cast<size_t>(p_));
        for (int32_t k = 0; k < p_; ++k)
            tolerance[static_cast<size_t>(k)] = complex_magnitude(x[k]) * percentage / 100.0;
        std::vector<double> result(static_cast<size_t>(m_), 0.0);
        DirectionGeneratorRandom generator(p_, kDirectionLimit);
        while (ShouldRun() && generator.Next()) {
            const auto& d = generator.Generate();
            for (int32_t k = 0; k < p_; ++k)
                c_[k] = x[k] + tolerance[static_cast<size_t>(k)] * d[static_cast<size_t>(k)];
            EvaluateResidual(c_);
            for (int32_t i = 0; i < m_; ++i) {
                double& largest = result[static_cast<size_t>(i)];
                if (!certainly_below(r_[i], largest))
                    largest = std::max(largest, complex_magnitude(r_[i]));
            }
        }
        return result;
    }

  private:
    // Precision 3, each number right-aligned in 8 characters: real part, imaginary part,
    // magnitude, angle in [0, 360).
    static void PrintElement(std::wostringstream& out, std::complex<double> z) {
        out << std::setprecision(3);
        for (double value : {z.real(), z.imag(), complex_magnitude(z), complex_angle_deg(z)})
            out << std::setw(8) << std::right << value;
    }
    static void PrintVector(std::wostringstream& out, const Vector& v) {
        for (Eigen::Index i = 0; i < v.size(); ++i)
            PrintElement(out, v[i]);
        out << L'\n' << std::flush;
    }
    static void PrintMatrix(std::wostringstream& out, const Matrix& a) {
        for (Eigen::Index row = 0; row < a.rows(); ++row) {
            for (Eigen::Index column = 0; column < a.cols(); ++column)
                PrintElement(out, a(row, column));
            out << L'\n' << std::flush;
        }
    }

    const AdvBalancerProject& project_;
    int32_t m_;
    int32_t p_;
    const WorkerThread& worker_;
    uint32_t budgetMs_;
    uint64_t& evaluations_;  // the algorithm's counter
    Matrix a_;
    Vector b_;
    Vector r_;  // scratch: residual of a candidate
    Vector c_;  // scratch: a candidate
};

AdvBalancerAlgorithm::AdvBalancerAlgorithm(uint32_t owner) : owner_(owner) {}

AdvBalancerAlgorithm::~AdvBalancerAlgorithm() {
    // The body works on this object's fields: it must end before they go.
    StopAndWait();
}

bool AdvBalancerAlgorithm::Start(AdvBalancerProject& project, int32_t run) {
    worker_.StopAndWait(kInfiniteWait);
    runFrom_ = run;
    runFor_ = std::max(run, project.GetTrialRunCount());
    if (!project.IsRunMeasured(runFor_) || !project.IsRunMeasured(runFrom_)) {
        project.CheckRun(runFrom_, true);
        return false;
    }
    project.CheckRuns(runFor_);
    if (project.HasErrors())
        return false;
    project_ = project;
    points_ = project_.GetPointCount();
    planes_ = project_.GetPlaneCount();
    return worker_.Start([this] { OnWorker(); });
}

bool AdvBalancerAlgorithm::IsBusy() const {
    return worker_.IsRunning() && worker_.ShouldRun();
}

void AdvBalancerAlgorithm::StopAndWait() {
    worker_.StopAndWait(kInfiniteWait);
}

void AdvBalancerAlgorithm::OnWorker() {
    if (owner_ != 0 && worker_.ShouldRun())
        platform::post_to_ui(owner_, kStartedMessage);
    try {
        Run();
    } catch (...) {
        // Eigen's allocation failure included: the screen sees the error word.
        project_.SetErrors(AdvBalancerProject::kComputationFailed);
    }
    // Nothing of this object is touched after the post: the receiver may take the results.
    if (owner_ != 0 && worker_.ShouldRun())
        platform::post_to_ui(owner_, kFinishedMessage);
}

void AdvBalancerAlgorithm::Run() {
    trace_.str(std::wstring());
    residualEvaluations_ = 0;
    Solver solver(project_, points_, planes_, worker_, searchBudgetMs_, residualEvaluations_);
    solver.Build(runFor_, trace_);
    if (!solver.ShouldRun())
        return;
    std::vector<Vector> solutions{solver.Solve()};
    if (solver.ShouldRun() && points_ > planes_)
        solutions.push_back(solver.SearchDirections(solutions.front()));
    if (!solver.ShouldRun())
        return;

    AdvPhasorTable corrections;
    AdvPhasorTable residuals;
    std::vector<AdvSensitivity> sensitivity;
    for (const Vector& x : solutions) {
        auto& weights = corrections.emplace_back();
        for (Eigen::Index k = 0; k < x.size(); ++k)
            weights.push_back(to_phasor(x[k]));
        if (points_ > planes_) {
            const Vector r = solver.Residual(x);
            auto& vibration = residuals.emplace_back();
            for (Eigen::Index i = 0; i < r.size(); ++i)
                vibration.push_back(to_phasor(r[i]));
        }
    }
    if (!solver.ShouldRun())
        return;
    for (const Vector& x : solutions) {
        AdvSensitivity& table = sensitivity.emplace_back();
        for (float percentage : kSensitivityPercentages)
            table.entries.push_back(
                AdvSensitivityEntry{0, percentage, solver.Sensitivity(x, percentage)});
    }
    if (!solver.ShouldRun())
        return;
    // Nothing that is not a number is ever stored.
    bool finite = std::all_of(corrections.begin(), corrections.end(), all_finite) &&
                  std::all_of(residuals.begin(), residuals.end(), all_finite);
    for (const AdvSensitivity& table : sensitivity) {
        for (const AdvSensitivityEntry& entry : table.entries) {
            finite = finite && std::all_of(entry.values.begin(), entry.values.end(),
                                           [](double v) { return std::isfinite(v); });
        }
    }
    if (!finite)
        throw std::domain_error("results not finite");
    project_.StoreResults(runFor_, std::move(corrections), std::move(residuals),
                          std::move(sensitivity));
}

}  // namespace r6600
