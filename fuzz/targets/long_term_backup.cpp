// The backup file of a long-term averaging state (".bck"), restored by a new state as the
// online point processor creates it. A state restored from any bytes must write a backup
// that a second state restores into the same backup bytes, and must take a value after it.

#include <cfloat>
#include <string>

#include "dsp/long_term_averaging.h"
#include "fuzz_target.h"
#include "storage/long_term_average.h"

namespace r6600::fuzz {

namespace {

constexpr FILETIME kTime = 133802640000000000ULL;  // a whole hour

std::string valid_backup() {
    const std::wstring path = scratch_file_path("seed.bck");
    {
        LongTermAverage average;
        LongTermAveraging state(average, path, false, 0, 36000000000ULL, 72000000000ULL,
                                108000000000ULL, 144000000000ULL);
        for (int h = 0; h < 12; ++h)
            state.AddValue(kTime + h * 36000000000ULL, kTime + h * 36000000000ULL, 1.0 + h, 0, 1);
    }
    return scratch_file_bytes("seed.bck");
}

}  // namespace

void Seeds(SeedSet& out) {
    const std::string valid = valid_backup();
    out.Add("valid", valid);
    LeBytes damaged;
    damaged.raw(valid).patch_i32(416 + 20, 0x7FFFFFFF);
    out.Add("damaged_count", damaged.str());
    out.Add("cut", valid.substr(0, 420));
    out.Add("empty", std::string());
}

void Input(Bytes data) {
    const std::wstring first = scratch_file("input.bck", data);
    {
        LongTermAverage average;
        LongTermAveraging state(average, first, false, 0, 0, 0, 0, 0);
        state.Backup();
    }
    const std::string written = scratch_file_bytes("input.bck");
    const std::wstring second = scratch_file(
        "again.bck", Bytes(reinterpret_cast<const uint8_t*>(written.data()), written.size()));
    {
        LongTermAverage average;
        LongTermAveraging state(average, second, false, 0, 0, 0, 0, 0);
        state.Backup();
    }
    fuzz_check(scratch_file_bytes("again.bck") == written, "a restored backup writes itself");
    LongTermAverage average;
    LongTermAveraging state(average, second, false, 0, 0, 0, 0, 0);
    state.AddValue(kTime, kTime, 1.0, 0, 1);
    state.AddValue(kTime + 36000000000ULL, kTime + 36000000000ULL, DBL_MAX, 0, 0);
}

}  // namespace r6600::fuzz
