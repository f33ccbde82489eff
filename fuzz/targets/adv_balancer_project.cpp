// The job file "script" of the advanced balancer as the screen opens a job
// (AdvBalancerProject::Load), then what the screen reads and checks of it and a settings
// change into other units. A job that loaded saves a file that loads into a job saving the
// same bytes; a job that failed to load is a default one.

#include <string>
#include <vector>

#include "balancing/adv_balancer_project.h"
#include "fuzz_target.h"

namespace r6600::fuzz {

namespace {

constexpr char kFolder[] = "job";

// Saves a copy of the job into a fresh scratch folder; the folder's path.
std::wstring save_into(AdvBalancerProject project, const char* folder) {
    project.ClearName();
    const std::wstring path = scratch_folder(folder);
    fuzz_check(project.SaveAs(path) == NoError, "a job does not save");
    return path;
}

std::string saved(const AdvBalancerProject& project, const char* folder) {
    (void)save_into(project, folder);
    return scratch_file_bytes(std::string(folder) + "/script");
}

// What the screen reads of every run, point and solution; the answers are not checked (any
// value may be in the file), only that reading them is safe.
void show(AdvBalancerProject& p) {
    const int32_t runs = p.GetRunCount() + 1;
    for (int32_t n = -1; n <= runs; ++n) {
        (void)p.IsRunMeasured(n);
        (void)p.IsRunCompleteWithResult(n);
        for (int32_t q = -1; q <= p.GetPointCount(); ++q)
            (void)p.GetReading(n, q, 2);
        for (int32_t s = 0; s <= p.GetSolutionCount(n); ++s) {
            (void)p.GetCorrections(n, s);
            (void)p.GetSensitivity(n, s, 1);
            for (int32_t q = 0; q <= p.GetPointCount(); ++q)
                (void)p.GetResidual(n, s, q, 1);
        }
    }
    for (int32_t q = 0; q <= p.GetPointCount(); ++q) {
        int32_t first = 0, end = 0;
        p.FindPointGroup(q, first, end);
    }
    (void)p.NeedsSeveralPasses();
    (void)p.GetReferenceSpeed();
    p.ClearChecks();
    p.CheckRuns(p.GetRunCount());
}

AdvBalancerProject sample(int32_t planes, int32_t points, int32_t runs) {
    AdvBalancerSettings s;
    s.planes = planes;
    s.points = points;
    s.Normalize();
    AdvBalancerProject p(s);
    for (int32_t n = 0; n < runs; ++n) {
        for (int32_t q = 0; q < points; ++q)
            p.SetReading(n, q, AdvReading{0, 1.0 + n + q, 10.0 * q, 25.0});
    }
    for (int32_t n = 1; n <= planes; ++n)
        p.SetTrialWeightOfRun(n, 5.0 * n, 30.0);
    AdvPhasorTable corrections(
        2, std::vector<AdvPhasor>(static_cast<size_t>(planes), AdvPhasor{0, 2.0, 45.0}));
    AdvPhasorTable residuals(
        2, std::vector<AdvPhasor>(static_cast<size_t>(points), AdvPhasor{0, 0.5, 90.0}));
    std::vector<AdvSensitivity> sensitivity(2);
    for (auto& table : sensitivity) {
        for (float pct : {5.0f, 10.0f, 20.0f})
            table.entries.push_back(
                {0, pct, std::vector<double>(static_cast<size_t>(points), 0.7)});
    }
    if (runs > planes)
        p.StoreResults(planes, corrections, residuals, sensitivity);
    return p;
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("new", saved(AdvBalancerProject(), "seed"));
    out.Add("one-plane", saved(sample(1, 1, 2), "seed"));
    out.Add("three-planes-six-points", saved(sample(3, 6, 5), "seed"));
    const std::string whole = saved(sample(2, 4, 4), "seed");
    out.Add("cut", whole.substr(0, whole.size() / 2));
    out.Add("version-2", LeBytes().i32(2).str());
    out.Add("planes-1000", LeBytes().i32(1).i32(159).i32(1000).i32(1).str());
    for (int32_t token : {1, 4, 8, 12, 20, 24, 28, 36, 159, 0x7FFFFFFF, -1})
        out.Token(LeBytes().i32(token).str());
}

void Input(Bytes data) {
    const std::wstring folder = scratch_folder(kFolder);
    (void)scratch_file(std::string(kFolder) + "/script", data);
    AdvBalancerProject p;
    if (p.Load(folder) != NoError) {
        fuzz_check(p.GetRunCount() == 0 && p.GetName().empty() &&
                       !p.GetSettings().Differs(AdvBalancerSettings{}),
                   "a job that failed to load is not a default one");
        return;
    }
    fuzz_check(p.GetName() == folder, "a loaded job does not take its folder as name");
    const std::wstring copy = save_into(p, "first");
    const std::string first = scratch_file_bytes("first/script");
    AdvBalancerProject again;
    fuzz_check(again.Load(copy) == NoError, "a saved job does not load");
    fuzz_check(saved(again, "second") == first, "a saved job saves differently after loading");

    show(p);
    // A settings change of every unit: the conversions run over every stored value.
    AdvBalancerSettings s = p.GetSettings();
    s.vibrationUnit = kUnitMicrometre;
    s.speedUnit = kUnitRpm;
    s.massUnit = kUnitKilogram;
    bool a = false, b = false, c = false, d = false;
    p.ApplyUnits(s, a, b, c, d);
    show(p);
}

}  // namespace r6600::fuzz
