// The advanced balancer's whole computation for 8 points and 4 planes: influence matrix,
// singular value decomposition, direction search and two solutions' sensitivity estimates,
// on the algorithm's worker thread. Reports the residual evaluations per second; the goal is
// a computation well inside the search's 5000 ms budget (at most 250 ms on one core), so that
// the search ends by its step rule.

#include <benchmark/benchmark.h>

#include <complex>
#include <condition_variable>
#include <mutex>
#include <random>
#include <vector>

#include "balancing/adv_balancer_algorithm.h"
#include "balancing/adv_balancer_project.h"
#include "platform/ui_poster.h"

namespace {

using r6600::AdvBalancerAlgorithm;
using r6600::AdvBalancerProject;
using C = std::complex<double>;

constexpr uint32_t kWindow = 1;

// Waits for the end message of each computation.
class EndWaiter : public platform::UiPoster {
  public:
    bool Post(uint32_t, uint32_t message, uintptr_t, intptr_t) override {
        std::lock_guard<std::mutex> hold(lock_);
        if (message == AdvBalancerAlgorithm::kFinishedMessage) {
            ended_ = true;
            changed_.notify_all();
        }
        return true;
    }
    void Arm() {
        std::lock_guard<std::mutex> hold(lock_);
        ended_ = false;
    }
    void Wait() {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return ended_; });
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool ended_ = false;
};

// A rotor of random influence coefficients (fixed seed) measured in run 0 and its trial runs.
AdvBalancerProject rotor(int32_t points, int32_t planes) {
    r6600::AdvBalancerSettings s;
    s.planes = planes;
    s.points = points;
    s.Normalize();
    AdvBalancerProject p(s);
    std::mt19937 engine(42);
    std::normal_distribution<double> normal;
    std::vector<std::vector<C>> influence(static_cast<size_t>(points));
    std::vector<C> v0;
    for (auto& row : influence) {
        for (int32_t k = 0; k < planes; ++k)
            row.emplace_back(normal(engine), normal(engine));
        v0.emplace_back(5 * normal(engine), 5 * normal(engine));
    }
    auto store = [&](int32_t run, const std::vector<C>& state) {
        for (int32_t i = 0; i < points; ++i) {
            const C v = state[static_cast<size_t>(i)];
            double phase = std::arg(v) * 57.29577951308232;
            if (phase < 0)
                phase += 360;
            p.SetReading(run, i, r6600::AdvReading{0, std::abs(v), phase, 25.0});
        }
    };
    store(0, v0);
    for (int32_t k = 0; k < planes; ++k) {
        const C weight = std::polar(10.0, 0.5 * k);
        std::vector<C> state = v0;
        for (int32_t i = 0; i < points; ++i)
            state[static_cast<size_t>(i)] +=
                influence[static_cast<size_t>(i)][static_cast<size_t>(k)] * weight;
        store(k + 1, state);
        p.SetTrialWeightOfRun(k + 1, 10.0, 0.5 * k * 57.29577951308232);
    }
    return p;
}

void BM_AdvBalancerComputation(benchmark::State& state) {
    EndWaiter waiter;
    platform::set_ui_poster(&waiter);
    AdvBalancerProject job = rotor(8, 4);
    AdvBalancerAlgorithm algorithm(kWindow);
    uint64_t evaluations = 0;
    for (auto _ : state) {
        waiter.Arm();
        job.ClearChecks();
        if (!algorithm.Start(job, 4)) {
            state.SkipWithError("the rotor fails its checks");
            break;
        }
        waiter.Wait();
        algorithm.StopAndWait();
        evaluations += algorithm.GetResidualEvaluations();
    }
    platform::set_ui_poster(nullptr);
    state.counters["evaluations"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
    state.counters["per_run"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AdvBalancerComputation)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
