// The limit-band file reader of a spectrum graph (LimitBandMask::LoadCurrent) on a band file
// from disc, as the graph loads it into its signal group. A band that loaded fills both
// limit channels with the same number of bins, at least the measured curve's.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/signal_group.h"
#include "fuzz_target.h"
#include "params/limit_band_mask.h"

namespace r6600::fuzz {

namespace {

constexpr char kFileName[] = "band.csv";

void load_and_check(Bytes data, double binStep, int32_t binCount) {
    SignalGroup group(L"A", std::make_shared<SignalCharacteristicsAmpl>());
    LimitBandMask mask;
    mask.signals = &group;
    mask.binStep = binStep;
    mask.binCount = binCount;
    mask.files = {scratch_file(kFileName, data)};
    mask.current = 0;
    const Ret result = mask.LoadCurrent();
    if (result != NoError)
        return;
    const std::vector<double>& lower = group.GetPacketSamples(LimitBandMask::kLowerChannel);
    const std::vector<double>& upper = group.GetPacketSamples(LimitBandMask::kUpperChannel);
    fuzz_check(lower.size() == upper.size(), "the band's limit channels differ in length");
    fuzz_check(static_cast<int64_t>(lower.size()) >= binCount,
               "a loaded band is shorter than the measured curve");
    std::vector<bool> bits;
    (void)mask.Check(bits);
    fuzz_check(bits.size() == lower.size(), "the check gives a bit count other than the band's");
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("band", "Frequency;Lower;Upper\r\n0;0;1\r\n1.5;0.1;2\r\n10;-1e3;1e3\r\n");
    out.Add("unix", "header\n0.25;1;2\n0.75;1;3;extra\n");
    out.Add("header-only", "x;y;z\n");
    // Hand-made edges: out of order, a step far beyond the bins, missing fields, specials.
    out.Add("order", "h\n2;0;1\n1;0;1\n");
    out.Add("far", "h\n1e300;0;1\n");
    out.Add("fields", "h\n1;2\n;;\n");
    out.Add("specials", "h\nnan;inf;-inf\n0x10;1e-400;1e400\n");
    out.Add("empty", "");
    out.Add("no-end", "h\r\n1;2;3");

    for (const char* token : {";", "\r\n", "\n", "e", "-", ".", "nan", "inf", "1e308"})
        out.Token(token);
}

void Input(Bytes data) {
    load_and_check(data, 0.5, 8);
    load_and_check(data, 1.0, 0);
    load_and_check(data, 0.0, 4);
}

}  // namespace r6600::fuzz
