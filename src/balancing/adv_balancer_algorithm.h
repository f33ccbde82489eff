#pragma once
// The computation of the advanced balancer: correction weights for a job (AdvBalancerProject)
// from its initial run and trial runs.
//
// The influence matrix A (M points x P planes, complex) holds the vibration change per unit
// trial weight; b is the negated vibration to cancel. The least-squares solution x0 of
// A x = b comes from a singular value decomposition; when M > P a random direction search
// refines it to a solution whose largest residual |A x - b| over the points is never above
// that of x0. Each solution gets its predicted residual vibration (only when M > P) and a
// sensitivity table: the largest residual per point seen while the weights are misplaced by
// 5, 10 and 20 percent of their mass. The results go into a private copy of the job, at run
// max(run asked for, P).
//
// Threads: Start, GetProject, GetRunFor, IsBusy, StopAndWait and the destructor are called on
// the user-interface thread; the computation runs on the object's own worker thread, which
// posts kStartedMessage when it begins and kFinishedMessage as its very last act to the owner
// window (platform::post_to_ui; owner 0 = none). A stopped computation stores nothing and
// posts no end message. The screen takes GetProject only after the end message, and joins
// the worker (StopAndWait) first, which returns at once then since nothing follows the post.
// Eigen stays inside the source.

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "balancing/adv_balancer_project.h"
#include "system/worker_thread.h"

namespace r6600 {

class AdvBalancerAlgorithm {
  public:
    static constexpr uint32_t kStartedMessage = 0x8026;
    static constexpr uint32_t kFinishedMessage = 0x8027;
    // The search ends after this time even while it still improves.
    static constexpr uint32_t kDefaultSearchBudgetMs = 5000;
    static constexpr int32_t kDirectionLimit = 10000;
    static constexpr double kMinSearchStep = 0.001;  // in the mass unit
    static constexpr float kSensitivityPercentages[3] = {5.0f, 10.0f, 20.0f};

    // owner: the window that receives the two messages (0 = none).
    explicit AdvBalancerAlgorithm(uint32_t owner = 0);
    // Stops the computation and waits for its end.
    ~AdvBalancerAlgorithm();
    AdvBalancerAlgorithm(const AdvBalancerAlgorithm&) = delete;
    AdvBalancerAlgorithm& operator=(const AdvBalancerAlgorithm&) = delete;

    // Stops a computation that still runs, then, when runs `run` and max(run, P) are measured
    // and CheckRuns(max(run, P)) finds no error in the caller's project (whose check words
    // receive the bits), copies the project and starts the computation: true. Otherwise
    // false; with a run not measured the caller's words hold CheckRun(run, true).
    bool Start(AdvBalancerProject& project, int32_t run);
    // The copy that receives the results (error word 0x80000000 when the computation
    // failed).
    const AdvBalancerProject& GetProject() const { return project_; }
    int32_t GetRunFor() const { return runFor_; }
    // From Start until the computation has returned or was asked to stop.
    bool IsBusy() const;
    // Asks the computation to stop and waits for it without limit.
    void StopAndWait();

    // The time budget of the direction search (tests raise it so that every search ends by
    // its step rule).
    void SetSearchBudgetMs(uint32_t milliseconds) { searchBudgetMs_ = milliseconds; }
    // The dump of A and b of the last computation (each complex number as real part,
    // imaginary part, magnitude and angle, "%8.3g"). Read only while idle.
    std::wstring GetTrace() const { return trace_.str(); }
    // How many residual vectors the last computation evaluated (search and sensitivity), for
    // measuring its speed. Read only while idle.
    uint64_t GetResidualEvaluations() const { return residualEvaluations_; }

  private:
    class Solver;

    void OnWorker();
    void Run();

    AdvBalancerProject project_;
    int32_t points_ = 0;
    int32_t planes_ = 0;
    int32_t runFrom_ = 0;
    int32_t runFor_ = 0;
    uint32_t owner_ = 0;
    uint32_t searchBudgetMs_ = kDefaultSearchBudgetMs;
    std::wostringstream trace_;
    uint64_t residualEvaluations_ = 0;
    WorkerThread worker_;  // last: joined before the fields its body uses go
};

}  // namespace r6600
