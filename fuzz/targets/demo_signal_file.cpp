// The demo source's text signal files ("demo1.txt", "demo2.txt" and the module's file in
// the "demo" folder), read as the demo source reads them: read_text_signal_file on a file,
// then played sample by sample as the source's oscillators play them. The first input byte
// picks the sampling rate; the rest is the file.
//
// Promises checked: a file is either read or refused with "error reading line <n>", n
// within the file's lines; a read file has one point per line; playing it always returns
// (points without duration included) and every sample's code lies within the board's
// range.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "acquisition/device/signal_source_demo.h"
#include "fuzz_target.h"

namespace r6600::fuzz {

namespace {

constexpr int32_t kRates[] = {32768, 65536, 196608, 1000, 1, 0, -32768, 2147483647};
constexpr int kSamples = 4096;

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("glide", std::string(1, '\0') + "1000 50 1");
    out.Add("jump", std::string(1, '\1') + "0 50 1");
    out.Add("no-durations", std::string(1, '\2') + "0 10 1\n0 20 2\n0 30 3");
    out.Add("crlf", std::string(1, '\0') + "500 10 1\r\n0 40 3\r\n500 10 1");
    out.Add("negative", std::string(1, '\3') + "-5 30 2\n100 -7.5 1e3");
    out.Add("trailing-break", std::string(1, '\0') + "1000 50 1\n");
    out.Add("huge", std::string(1, '\7') + "2147483647 1e308 -1e308\n1 -1e308 1e308");
    out.Add("bad", std::string(1, '\0') + "1000 50,5 1");
    for (const char* token : {"\n", "\r\n", " ", "\t", "-", ".", "e", "0", "1000", "1e308"})
        out.Token(token);
}

void Input(Bytes data) {
    if (data.empty())
        return;
    const int32_t rate = kRates[data[0] % std::size(kRates)];
    const Bytes file = data.subspan(1);
    const std::wstring path = scratch_file("demo.txt", file);
    const int64_t lines = std::count(file.begin(), file.end(), uint8_t{'\n'}) + 1;

    std::unique_ptr<TextSignal> signal;
    try {
        signal = read_text_signal_file(path, rate);
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        const std::string prefix = "error reading line ";
        fuzz_check(what.rfind(prefix, 0) == 0, "a refusal without its line");
        const int64_t line = std::stoll(what.substr(prefix.size()));
        fuzz_check(line >= 1 && line <= lines, "a refused line outside the file");
        return;
    }
    fuzz_check(static_cast<int64_t>(signal->GetPoints().size()) == lines,
               "a read file without one point per line");

    double phase = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        const TextSignal::Value v = signal->NextValue();
        const double value = std::sin(phase) * v.amplitude * SignalSourceDemo::kAmplitudeScale;
        phase += v.frequency * 2.0 * std::numbers::pi / 65536.0;
        const int32_t code = simulated_sample_code(value);
        fuzz_check(code >= kSimulatedMinCode && code <= kSimulatedMaxCode,
                   "a code outside the board's range");
    }
}

}  // namespace r6600::fuzz
