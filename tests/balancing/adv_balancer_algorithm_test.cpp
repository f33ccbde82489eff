// The advanced balancer's computation against numpy: python builds a rotor, measures its
// runs and solves the least-squares problem from the same readings; the computation runs on
// its worker and posts to a recording window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <complex>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "balancing/adv_balancer_algorithm.h"
#include "balancing/adv_balancer_project.h"
#include "balancing/direction_generator.h"
#include "balancing_test_util.h"
#include "support/test_support.h"

namespace {

using namespace r6600;
using balancing_test::reading;
using balancing_test::RecordingPoster;
using C = std::complex<double>;

// Checks the least-squares balancing computation and the search that refines it against solutions
// worked out separately in numpy. A test has the script print a rotor, which make_rotor parses
// into a project together with the expected solution, residual and trace. compute then starts the
// algorithm on that project, waits for the end message and joins the worker, and only after that
// are results read from the algorithm's own project. Later tests cover stopping in mid-search, a
// computation that fails, jobs refused at the start and the repeatable direction sequence behind
// the estimates.
constexpr uint32_t kWindow = 77;

// Arguments: M P variant. Variants: "plain"; "kept" (plane 0's trial weight stays on);
// "trim" (a trim run P + 1 after mounting a rough correction); "tiny" (a rotor that needs
// weights below 0.002); "huge" (weights of about 1e12, a long search).
// Prints R n i amplitude phase speed; W k mass angle; F k remove; then what numpy finds for
// the results run (the trim run for "trim", else P): X k re im of the least-squares solution,
// Y i re im of its residual, and T <line> of the dump of A and b.
const char* kRotor = R"PY(
import math, sys
import numpy as np
M, P, variant = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rng = np.random.RandomState(11 * M + P)
influence = rng.normal(size=(M, P)) + 1j * rng.normal(size=(M, P))
v0 = (rng.normal(size=M) + 1j * rng.normal(size=M)) * 5
if variant == 'tiny':
    v0 *= 1e-5
weight_scale = 1.0
if variant == 'huge':
    influence *= 1e-10
    weight_scale = 1e10
def polar(m, d):
    r = d * 0.017453292519943295
    return complex(m * math.cos(r), m * math.sin(r))
def angle(z):
    a = math.atan2(z.imag, z.real) * 57.29577951308232
    if a < 0 or a >= 360:
        a = math.fmod(a, 360.0)
        if a < 0:
            a += 360.0
        if a >= 360.0:
            a = 0.0
    return a
weights = [((10.0 + 5 * k) * weight_scale, 30.0 * k) for k in range(P)]
W = [polar(m, g) for m, g in weights]
remove = [1] * P
if variant == 'kept':
    remove[0] = 0
# The rotor as measured: a trial weight mounted with every weight kept before it.
states = [v0]
kept = np.zeros(P, complex)
for k in range(P):
    mounted = kept.copy()
    mounted[k] = W[k]
    states.append(v0 + influence @ mounted)
    if remove[k] == 0:
        kept[k] = W[k]
if variant == 'trim':
    rough = np.linalg.lstsq(influence, -v0, rcond=None)[0] * 0.9
    states.append(v0 + influence @ (kept + rough))
readings = []
for n, state in enumerate(states):
    row = []
    for i in range(M):
        a, ph = abs(state[i]), angle(state[i])
        row.append((float(repr(a)), float(repr(ph))))
        print('R %d %d %r %r 25.0' % (n, i, a, ph))
    readings.append(row)
for k, (m, g) in enumerate(weights):
    print('W %d %r %r' % (k, m, g))
    print('F %d %d' % (k, remove[k]))
# What the computation must find, from the readings as stored.
def vec(n):
    return np.array([polar(a, ph) for a, ph in readings[n]])
ref = vec(0)
b = -ref
A = np.zeros((M, P), complex)
for k in range(P):
    A[:, k] = (vec(k + 1) - ref) / W[k]
    if remove[k] == 0:
        ref = vec(k + 1)
        b = -vec(k + 1)
trace = ['A:']
fmt = lambda z: ''.join('%8.3g' % v for v in (z.real, z.imag, math.hypot(z.real, z.imag), angle(z)))
for row in A:
    trace.append(''.join(fmt(z) for z in row))
if variant == 'trim':
    b = -vec(P + 1)
trace.append('b:')
trace.append(''.join(fmt(z) for z in b))
x = np.linalg.solve(A, b) if M == P else np.linalg.lstsq(A, b, rcond=None)[0]
for k in range(P):
    print('X %d %r %r' % (k, x[k].real, x[k].imag))
for i, r in enumerate(A @ x - b):
    print('Y %d %r %r' % (i, r.real, r.imag))
for line in trace:
    print('T ' + line)
)PY";

// Holds the job and the expected answers that came from the same readings, so a difference points
// to the computation and not to the input. resultRun is the run whose results are asked for: P, or
// P + 1 for the "trim" variant.
struct Rotor {
    AdvBalancerProject project;
    std::vector<C> x;         // numpy's solution
    std::vector<C> residual;  // A x - b at numpy's solution
    std::wstring trace;
    int32_t resultRun = 0;
};

// Runs the script and sorts its lines by their first letter into the project or the expected
// values. Returns false when python gives no output, when a line has an unknown letter, or when
// the number of X lines is not p; callers therefore assert on it before they use the rotor.
bool make_rotor(int32_t m, int32_t p, const std::string& variant, Rotor& rotor) {
    auto out =
        test::python_output(kRotor, std::to_string(m) + " " + std::to_string(p) + " " + variant);
    if (!out)
        return false;
    rotor.project = AdvBalancerProject(balancing_test::settings(p, m));
    rotor.resultRun = variant == "trim" ? p + 1 : p;
    std::istringstream in(*out);
    std::string line;
    while (std::getline(in, line)) {
        // The payload starts after the letter and one space. The min keeps substr from throwing on
        // a line shorter than two characters, such as an empty one, which then ends in the failure
        // branch.
        std::istringstream fields(line.substr(std::min<size_t>(2, line.size())));
        const char kind = line.empty() ? ' ' : line[0];
        if (kind == 'R') {
            int32_t n, i;
            double a, ph, speed;
            // The script prints amplitudes and phases with repr, whose digits read back to the
            // same double, so both sides solve from identical numbers.
            fields >> n >> i >> a >> ph >> speed;
            rotor.project.SetReading(n, i, reading(a, ph, speed));
        } else if (kind == 'W') {
            int32_t k;
            double mass, angle;
            fields >> k >> mass >> angle;
            // The script counts planes from 0 while trial runs count from 1: plane k is weighted
            // in run k + 1, so "W 0" sets the weight of run 1.
            rotor.project.SetTrialWeightOfRun(k + 1, mass, angle);
        } else if (kind == 'F') {
            int32_t k, remove;
            fields >> k >> remove;
            rotor.project.SetTrialWeightRemovedAfterRun(k + 1, remove != 0);
        } else if (kind == 'X' || kind == 'Y') {
            int32_t k;
            double re, im;
            fields >> k >> re >> im;
            (kind == 'X' ? rotor.x : rotor.residual).push_back(C(re, im));
        } else if (kind == 'T') {
            // Taken from the raw line and not through the stream, because the columns are padded
            // to eight characters and extraction would drop the leading blanks that the text
            // comparison needs.
            const std::string text = line.substr(2);
            rotor.trace += std::wstring(text.begin(), text.end()) + L"\n";
        } else {
            ADD_FAILURE() << "python: " << line;
            return false;
        }
    }
    // Guards against a script that ended early: without p solution values a comparison with numpy
    // would have no meaning.
    return static_cast<int32_t>(rotor.x.size()) == p;
}

// Starts the computation and waits for its end message; the algorithm then holds the results.
void compute(AdvBalancerAlgorithm& algorithm, RecordingPoster& poster, AdvBalancerProject& project,
             int32_t run) {
    // Ten minutes, far more than these searches need. If the clock ended a search, the refined
    // solution would depend on the speed of the machine and the exact comparison of two runs could
    // fail.
    algorithm.SetSearchBudgetMs(600000);
    ASSERT_TRUE(algorithm.Start(project, run)) << "errors " << project.GetErrors();
    ASSERT_TRUE(poster.WaitFor(AdvBalancerAlgorithm::kFinishedMessage));
    // The end message comes from the worker, which may still be finishing when the message is
    // seen. Joining it first makes the busy flag settled and the results free to read.
    algorithm.StopAndWait();
    EXPECT_FALSE(algorithm.IsBusy());
}

// Converts magnitude and degrees to complex numbers, so that solutions compare without trouble at
// the wrap: 359.9999 and 0.0001 degrees are close as phasors but far apart as angles. On the way
// it checks that each angle lies in [0, 360).
std::vector<C> as_complex(const std::vector<AdvPhasor>& list) {
    std::vector<C> out;
    for (const AdvPhasor& phasor : list) {
        EXPECT_GE(phasor.angle, 0.0);
        EXPECT_LT(phasor.angle, 360.0);
        const double r = phasor.angle * 0.017453292519943295;
        out.push_back(std::polar(phasor.magnitude, r));
    }
    return out;
}

// Relative distance |a - b| / |b| over the whole list, with b as the reference. For b = {3+4i} and
// a differing by 0.005, this is sqrt(0.000025 / 25) = 0.001. Lists of different length give 1e300,
// which fails any tolerance used here; two empty lists give NaN, which fails a less-than check
// too.
double distance(const std::vector<C>& a, const std::vector<C>& b) {
    double sum = 0, norm = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        sum += std::norm(a[i] - b[i]);
        norm += std::norm(b[i]);
    }
    return a.size() == b.size() ? std::sqrt(sum / norm) : 1e300;
}

// The largest magnitude in the list is the measure by which the tests judge the refinement. An
// empty list gives 0.
double largest(const std::vector<AdvPhasor>& list) {
    double m = 0;
    for (const AdvPhasor& phasor : list)
        m = std::max(m, phasor.magnitude);
    return m;
}

// With as many points as planes the equations can be met exactly, so one solution is stored, with
// no residual list and no refined second solution.
TEST(AdvBalancerAlgorithm, SquareSystemEqualsNumpysSolution) {
    Rotor rotor;
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    ASSERT_TRUE(make_rotor(3, 3, "plain", rotor));
    RecordingPoster poster;
    AdvBalancerAlgorithm algorithm(kWindow);
    EXPECT_FALSE(algorithm.IsBusy());
    // Run 0 asked for: the results belong to the last trial run.
    compute(algorithm, poster, rotor.project, 0);
    EXPECT_EQ(algorithm.GetRunFor(), 3);
    const AdvBalancerProject& result = algorithm.GetProject();
    EXPECT_EQ(result.GetErrors(), 0);
    ASSERT_EQ(result.GetSolutionCount(3), 1);
    EXPECT_LT(distance(as_complex(result.GetCorrections(3, 0)), rotor.x), 1e-9);
    EXPECT_TRUE(result.GetResiduals(3, 0).empty());
    // Compares the dump of A and b character by character. Values are printed with three
    // significant digits, so this checks the layout and the matrices coarsely, while the solution
    // is held to 1e-9 above.
    EXPECT_EQ(algorithm.GetTrace(), rotor.trace);
    // No search: three sensitivity estimates of 10000 draws each.
    EXPECT_EQ(algorithm.GetResidualEvaluations(), 30000u);

    // Where the residual is zero, a weight moved by a percentage moves it in proportion: the
    // three estimates start the same direction sequence.
    const AdvSensitivity table = result.GetSensitivity(3, 0, 3);
    ASSERT_EQ(table.entries.size(), 3u);
    const float percentages[] = {5.0f, 10.0f, 20.0f};
    for (size_t e = 0; e < 3; ++e) {
        EXPECT_EQ(table.entries[e].percentage, percentages[e]);
        ASSERT_EQ(table.entries[e].values.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            // Rules out a table of zeros, which would pass the proportionality check below without
            // proving anything.
            EXPECT_GT(table.entries[0].values[i], 0.0);
            // If 5 percent gives 0.3, then 10 percent must give 0.6 and 20 percent 1.2, each
            // within a relative 1e-6.
            EXPECT_NEAR(table.entries[e].values[i],
                        table.entries[0].values[i] * percentages[e] / 5.0,
                        1e-6 * table.entries[e].values[i]);
        }
    }

    const auto messages = poster.Messages();
    // An exact count, so that a repeated or additional message between start and end would be
    // noticed.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].window, kWindow);
    EXPECT_EQ(messages[0].message, AdvBalancerAlgorithm::kStartedMessage);
    EXPECT_EQ(messages[1].message, AdvBalancerAlgorithm::kFinishedMessage);
    // The caller's job is untouched but for its check words.
    EXPECT_EQ(rotor.project.GetSolutionCount(3), 0);
}

// Six points and three planes leave a residual that no set of weights removes. Solution 0 is then
// the least-squares one and solution 1 is what the search made of it.
TEST(AdvBalancerAlgorithm, OverdeterminedSystemIsRefinedByTheSearch) {
    Rotor rotor;
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    ASSERT_TRUE(make_rotor(6, 3, "plain", rotor));
    RecordingPoster poster;
    AdvBalancerAlgorithm algorithm(kWindow);
    compute(algorithm, poster, rotor.project, 3);
    const AdvBalancerProject first = algorithm.GetProject();
    ASSERT_EQ(first.GetSolutionCount(3), 2);
    EXPECT_LT(distance(as_complex(first.GetCorrections(3, 0)), rotor.x), 1e-9);
    // The sign matters here: the residual is A x - b, the vibration left with the weights mounted,
    // and not its negative.
    EXPECT_LT(distance(as_complex(first.GetResiduals(3, 0)), rotor.residual), 1e-9);
    ASSERT_EQ(first.GetResiduals(3, 1).size(), 6u);
    // Least squares minimises the sum of squares, not the largest single value, so the search can
    // lower the worst point although solution 0 is already optimal in its own sense.
    const double ls = largest(first.GetResiduals(3, 0));
    const double refined = largest(first.GetResiduals(3, 1));
    EXPECT_LE(refined, ls);
    EXPECT_LT(refined, 0.99 * ls);  // a random rotor leaves room to improve
    EXPECT_EQ(first.GetSensitivity(3, 1, 3).entries.size(), 3u);

    // The same input gives the same refined solution.
    RecordingPoster poster2;
    // A fresh object on the same project, so nothing carried over from the first computation can
    // help the two agree. Equality below is exact, without a tolerance.
    AdvBalancerAlgorithm again(kWindow);
    compute(again, poster2, rotor.project, 3);
    const auto a = first.GetCorrections(3, 1);
    const auto b = again.GetProject().GetCorrections(3, 1);
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].magnitude, b[k].magnitude);
        EXPECT_EQ(a[k].angle, b[k].angle);
    }
}

// "kept" moves the reference: once plane 0's weight stays on, later runs are compared with run 1
// instead of run 0, and b is taken from run 1 too. "trim" leaves A as it is but takes b from run
// 4, so the solution is the weight to add to what was mounted in that run.
TEST(AdvBalancerAlgorithm, KeptWeightsAndTrimRunsAgainstNumpy) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    for (const char* variant : {"kept", "trim"}) {
        SCOPED_TRACE(variant);
        Rotor rotor;
        ASSERT_TRUE(make_rotor(6, 3, variant, rotor));
        RecordingPoster poster;
        AdvBalancerAlgorithm algorithm(kWindow);
        compute(algorithm, poster, rotor.project, rotor.resultRun);
        EXPECT_EQ(algorithm.GetRunFor(), rotor.resultRun);
        const AdvBalancerProject& result = algorithm.GetProject();
        // Results are stored under the run they were computed for. For "trim" that is run 4, so
        // run 3 must stay without a solution.
        EXPECT_EQ(result.GetSolutionCount(3), rotor.resultRun == 3 ? 2 : 0);
        ASSERT_EQ(result.GetSolutionCount(rotor.resultRun), 2);
        EXPECT_LT(distance(as_complex(result.GetCorrections(rotor.resultRun, 0)), rotor.x), 1e-9);
        EXPECT_EQ(algorithm.GetTrace(), rotor.trace);
    }
}

TEST(AdvBalancerAlgorithm, SearchFromWeightsBelowTheSmallestStepKeepsTheSolution) {
    Rotor rotor;
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    ASSERT_TRUE(make_rotor(6, 3, "tiny", rotor));
    // Checks the rotor itself: with a weight of 0.002 or more the search could take a step and the
    // count below would not hold.
    for (const C& x : rotor.x)
        ASSERT_LT(std::abs(x), 0.002);
    RecordingPoster poster;
    AdvBalancerAlgorithm algorithm(kWindow);
    compute(algorithm, poster, rotor.project, 3);
    // The search evaluates its start only; then two solutions' sensitivity estimates.
    EXPECT_EQ(algorithm.GetResidualEvaluations(), 1u + 2 * 30000);
    const auto x0 = algorithm.GetProject().GetCorrections(3, 0);
    const auto x1 = algorithm.GetProject().GetCorrections(3, 1);
    ASSERT_EQ(x0.size(), 3u);
    ASSERT_EQ(x1.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        // Exact equality, since a search that takes no step has to hand back its start unchanged.
        EXPECT_EQ(x0[k].magnitude, x1[k].magnitude);
        EXPECT_EQ(x0[k].angle, x1[k].angle);
    }
}

// A stop has to interrupt the search itself. The rotor's huge weights keep the worker searching
// long enough for the stop to arrive in the middle.
TEST(AdvBalancerAlgorithm, StopDuringTheSearchStoresNothingAndPostsNoEnd) {
    Rotor rotor;
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    ASSERT_TRUE(make_rotor(6, 3, "huge", rotor));
    RecordingPoster poster;
    AdvBalancerAlgorithm algorithm(kWindow);
    algorithm.SetSearchBudgetMs(600000);
    ASSERT_TRUE(algorithm.Start(rotor.project, 3));
    ASSERT_TRUE(poster.WaitFor(AdvBalancerAlgorithm::kStartedMessage));
    // The matrices take microseconds; a search down from steps of 1e10 takes far longer.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(algorithm.IsBusy());
    const auto stop = std::chrono::steady_clock::now();
    algorithm.StopAndWait();
    // Five seconds against a search budget of 600: the join can return in time only if the worker
    // notices the request during the search.
    EXPECT_LT(std::chrono::steady_clock::now() - stop, std::chrono::seconds(5));
    EXPECT_FALSE(algorithm.IsBusy());
    // The trace is written before the search starts, so it survives a stop although no solution is
    // stored.
    EXPECT_FALSE(algorithm.GetTrace().empty());
    EXPECT_EQ(algorithm.GetProject().GetSolutionCount(3), 0);
    // Being stopped does not count as a failed computation, so the error word stays clear.
    EXPECT_EQ(algorithm.GetProject().GetErrors(), 0);
    const auto messages = poster.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, AdvBalancerAlgorithm::kStartedMessage);
}

// One plane, one point: readings 1 at 0 degrees and 2 at 90, the trial weight given.
AdvBalancerProject small_job(double mass) {
    AdvBalancerProject p;
    p.SetReading(0, 0, reading(1, 0));
    // The weight changes the vibration from 1 to 2i, a difference of -1+2i with magnitude 2.24.
    // That is a large effect, so the start check can fail only on what a test alters.
    p.SetReading(1, 0, reading(2, 90));
    p.SetTrialWeightOfRun(1, mass, 0);
    return p;
}

TEST(AdvBalancerAlgorithm, FailedComputationSetsTheErrorWordAndStillEnds) {
    // A trial weight far below any real one: the influence coefficient overflows.
    AdvBalancerProject p = small_job(1e-320);
    RecordingPoster poster;
    AdvBalancerAlgorithm algorithm(kWindow);
    compute(algorithm, poster, p, 1);
    EXPECT_EQ(algorithm.GetProject().GetErrors(), AdvBalancerProject::kComputationFailed);
    EXPECT_EQ(algorithm.GetProject().GetSolutionCount(1), 0);
    // Start and end are both posted although nothing was solved; an owner waiting for the end
    // message would otherwise wait forever.
    EXPECT_EQ(poster.Messages().size(), 2u);
}

// Start checks the job before any work begins. It returns false and leaves the reason, if there is
// one, in the error word of the caller's project.
TEST(AdvBalancerAlgorithm, StartRefusesJobsThatFailTheirChecks) {
    RecordingPoster poster;
    AdvBalancerAlgorithm algorithm(kWindow);
    {
        SCOPED_TRACE("trial run not measured");
        AdvBalancerProject p = small_job(5);
        // DBL_MAX marks a missing value, so this replaces the good reading of run 1 with an
        // unmeasured one.
        p.SetReading(1, 0, reading(DBL_MAX, DBL_MAX));
        EXPECT_FALSE(algorithm.Start(p, 0));
        EXPECT_EQ(p.GetErrors(), 0);  // missing amplitudes are not flagged here
    }
    {
        SCOPED_TRACE("trial mass 0");
        AdvBalancerProject p = small_job(0);
        EXPECT_FALSE(algorithm.Start(p, 1));
        EXPECT_EQ(p.GetErrors(), AdvBalancerProject::kNoTrialWeight);
    }
    {
        SCOPED_TRACE("no owner window: nothing is posted");
        AdvBalancerProject p = small_job(5);
        AdvBalancerAlgorithm silent;
        ASSERT_TRUE(silent.Start(p, 1));
        silent.StopAndWait();
    }
    // Covers all three parts: the two refused starts must not post a start message either.
    EXPECT_TRUE(poster.Messages().empty());
}

// The estimates and the search can be repeated only if equal generators give equal directions.
// Next counts iterations, here two before it returns false, and Reset starts that count again.
TEST(AdvBalancerAlgorithm, DirectionsAreUnitPhasorsOfAFixedSequence) {
    DirectionGeneratorRandom first(3, 2);
    DirectionGeneratorRandom second(3, 2);
    EXPECT_EQ(first.GetName(), L"Direction Generator Random (2 iterations)");
    EXPECT_TRUE(first.Next());
    EXPECT_TRUE(first.Next());
    EXPECT_FALSE(first.Next());
    first.Reset();
    EXPECT_TRUE(first.Next());
    for (int draw = 0; draw < 3; ++draw) {
        // The first generator has been through Next and Reset and the second has not, yet their
        // draws must agree.
        const auto a = first.Generate();
        const auto& b = second.Generate();
        ASSERT_EQ(a.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(a[k], b[k]);
            EXPECT_NEAR(std::abs(a[k]), 1.0, 1e-15);
        }
        // Planes must get directions of their own; one shared direction would turn all weights
        // together.
        EXPECT_NE(a[0], a[1]);
    }
}

}  // namespace
