// The classic balancing job file (ProjectBalancer::Open) read from disc as the balancing
// module opens a job, then every value the module shows of it: the run values, the
// computed results, the weight splits and the CSV report. A job that opened saves bytes
// that open into the same job, and those bytes save again unchanged.

#include <complex>
#include <string>
#include <vector>

#include "core/stream_mem.h"
#include "fuzz_target.h"
#include "platform/clock.h"
#include "storage/project_balancer.h"

namespace r6600::fuzz {

namespace {

constexpr char kFolder[] = "jobs";
constexpr wchar_t kName[] = L"rotor 1";

// The setup stamps the time of every save: a fixed clock keeps two saves comparable.
void fix_clock() {
    static platform::ManualClock fixed(platform::kFiletimeUnixEpoch + 1000000000ULL);
    platform::set_clock(&fixed);
}

std::vector<uint8_t> saved(ProjectBalancer& job) {
    return written_bytes([&](StreamMem& stream) { return job.SaveTo(stream) == NoError; });
}

Ret load(ProjectBalancer& job, std::vector<uint8_t> bytes) {
    StreamMem stream;
    stream.AttachVector(&bytes);
    return job.Load(stream);
}

// What the module reads of every entry and run; the answers themselves are not checked
// (any value may be in the file), only that reading them is safe.
void show(ProjectBalancer& job) {
    const int32_t planes = job.GetPlaneCount();
    const int32_t runs = job.RunCount();
    for (int32_t r = 0; r < runs; ++r) {
        double quality = 0, unbalance = 0, max = 0;
        (void)job.RunUnbalance(r, quality, unbalance);
        (void)job.RunMaxAmplitude(r, max);
        (void)job.TrialWeightInstructions(r);
        for (int32_t p = 0; p < planes; ++p) {
            double a = 0, b = 0, c = 0;
            std::complex<double> v;
            (void)job.RunValues(r, p, a, b, c);
            (void)job.RunVector(r, p, v, a);
            (void)job.GetCorrectionWeight(r, p, a, b);
            (void)job.PlaneUnbalance(r, p, quality, unbalance);
            (void)job.VibrationReduction(r, p, a, b);
            (void)job.CorrectionMassKg(r, p, a);
            (void)job.BlockAngles(r, p);
            SplitResult split;
            (void)job.ComputeSplit(r, p, split);
            if (r < planes) {
                (void)job.TrialEffect(r, p, a);
                (void)job.GetDynamicFactorDisplay(r, p, 25.0, a, b);
            }
        }
    }
    for (int32_t p = 0; p < planes; ++p) {
        SplitResult total;
        (void)job.TotalCorrectionWeight(p, total);
        double mass = 0;
        (void)job.RecommendedTrialWeight(p, mass);
    }
    BalancingVectorTable table;
    (void)job.FillVectorTable(table);
    std::vector<uint8_t> report;
    StreamMem stream;
    stream.AttachVector(&report);
    (void)job.WriteCsvReport(stream, "2024-03-05 07:08:09", BalancingCsvLabels());
}

// A job of the given setup with runs measured from the amplitudes (mm/s at 1500 RPM).
std::vector<uint8_t> job_bytes(BalancingSetup setup, int measured_runs) {
    ProjectBalancer job;
    job.ApplySetup(&setup);
    job.AddRun();
    const int32_t planes = setup.GetPlaneCount();
    for (int32_t r = 0; r < measured_runs; ++r) {
        for (int32_t p = 0; p < planes; ++p) {
            if (setup.correctionWeightMode == 2)
                job.SetBlockAngles(r, p, {0.0, 120.0, 240.0});
            job.StoreMeasurement(r, p, 0, 0, 10.0 + r + 3 * p, 30.0 * (r + p), 1500.0);
        }
        if (r == 0) {
            for (int32_t p = 0; p < planes; ++p)
                job.SetTrialWeight(p, 10.0, 90.0 * p);
        }
    }
    return saved(job);
}

}  // namespace

void Seeds(SeedSet& out) {
    fix_clock();
    BalancingSetup one;
    one.balancingType = 4;
    BalancingSetup two;
    two.balancingType = 2;
    two.components2 = 6;
    BalancingSetup blocks = two;
    blocks.correctionWeightMode = 2;
    blocks.slidingBlocks = 3;
    out.Add("empty-one-plane", job_bytes(one, 0));
    out.Add("one-plane-corrected", job_bytes(one, 3));
    out.Add("two-planes-trial", job_bytes(two, 2));
    out.Add("two-planes-trim", job_bytes(two, 5));
    out.Add("sliding-blocks", job_bytes(blocks, 4));
    // Hand-made edges: old and unknown versions, a file that ends inside the setup.
    out.Add("version-2", LeBytes().i32(2).str());
    out.Add("version-6", LeBytes().i32(6).str());
    const std::vector<uint8_t> whole = job_bytes(two, 2);
    out.Add("cut", std::string(whole.begin(), whole.begin() + whole.size() / 3));
    for (const char* token : {"\x03\0\0\0", "\x04\0\0\0", "\x05\0\0\0", "\xe8\x03\0\0",
                              "\xff\xff\xff\x7f", "\0\0\xf8\x7f"})
        out.Token(std::string(token, 4));
}

void Input(Bytes data) {
    fix_clock();
    const std::wstring folder = scratch_folder(kFolder);
    (void)scratch_file(std::string(kFolder) + "/rotor 1", data);
    ProjectBalancer job;
    if (job.Open(folder, kName) != NoError) {
        fuzz_check(job.RunCount() == 0 && !job.IsOpen(), "a job that failed to open holds runs");
        return;
    }
    show(job);
    const std::vector<uint8_t> first = saved(job);
    ProjectBalancer again;
    fuzz_check(load(again, first) == NoError, "a saved job does not load");
    fuzz_check(again.RunCount() == job.RunCount(), "a saved job loads a different run count");
    fuzz_check(saved(again) == first, "a saved job saves differently after it loads back");
    // What the module does after opening: a new run where the last one is complete.
    if (again.AddRun())
        show(again);
}

}  // namespace r6600::fuzz
