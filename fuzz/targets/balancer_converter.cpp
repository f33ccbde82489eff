// An old classic balancing job file (versions 0 to 2) converted in place as the balancing
// module does when it opens one (BalancerConverter::Run). The run ends with 0 or 22; a
// refused file stays as it was with no backup, a converted one is kept whole as the backup
// and the new file opens as a balancing job with one entry per complete old run record.

#include <string>

#include "balancing/balancer_converter.h"
#include "fuzz_target.h"
#include "storage/project_balancer.h"

namespace r6600::fuzz {

namespace {

constexpr char kFolder[] = "jobs";
constexpr char kFile[] = "rotor";

std::string old_file(int32_t version, int32_t image, int32_t runs, int32_t trailing) {
    LeBytes b;
    b.i32(version);
    std::string header(BalancerConverter::kOldHeaderBytes, '\0');
    LeBytes fields;
    fields.i32(image).i32(1).i32(1);
    fields.i32(5).i32(5).i32(2).i32(14).i32(4).i32(0).i32(18).i32(4).i32(0).i32(1);
    header.replace(50, fields.size(), fields.str());
    header[110] = 4;
    LeBytes speed;
    speed.f32(24.5f);
    header.replace(119, 4, speed.str());
    header[123] = 3;
    b.raw(header);
    for (int32_t n = 0; n < runs; ++n) {
        LeBytes run;
        run.u8(1).u8(0).i64(132000000000000000LL + n).i32(0).i32(n).u8(n % 2).u8(n % 2);
        run.i32(5).i32(5).i32(2).i32(14).i32(4).i32(0).i32(18).i32(4).i32(0);
        run.f64(10.0 + n).f64(30.0 * n).f64(25.0).f64(5.0).f64(90.0);
        run.raw(std::string(BalancerConverter::kOldRunBytes - run.size(), '\0'));
        b.raw(run.str());
    }
    b.raw(std::string(static_cast<size_t>(trailing), 'x'));
    return b.str();
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("one-plane", old_file(2, 0, 3, 0));
    out.Add("two-planes", old_file(1, 2, 4, 50));
    out.Add("version-0-no-runs", old_file(0, 3, 0, 0));
    out.Add("image-4", old_file(2, 4, 1, 0));
    out.Add("version-3", old_file(3, 2, 1, 0));
    for (int32_t token : {0, 1, 2, 3, 4, -1})
        out.Token(LeBytes().i32(token).str());
}

void Input(Bytes data) {
    const std::wstring folder = scratch_folder(kFolder);
    const std::string file = std::string(kFolder) + "/" + kFile;
    (void)scratch_file(file, data);
    const std::string old(data.begin(), data.end());
    BalancerConverter converter(folder, L"rotor", nullptr);
    const Ret code = converter.Run();
    fuzz_check(code == NoError || code == Conversion, "the converter answers another code");
    if (code != NoError) {
        fuzz_check(scratch_file_bytes(file) == old, "a refused file was changed");
        fuzz_check(scratch_file_bytes(file + "_back01").empty(), "a refused file has a backup");
        return;
    }
    fuzz_check(scratch_file_bytes(file + "_back01") == old, "the backup is not the old file");
    ProjectBalancer job;
    fuzz_check(job.Open(folder, L"rotor") == NoError, "a converted job does not open");
    const size_t records =
        (data.size() - 4 - BalancerConverter::kOldHeaderBytes) / BalancerConverter::kOldRunBytes;
    fuzz_check(job.GetEntries().size() <= records, "a converted job holds more entries");
}

}  // namespace r6600::fuzz
