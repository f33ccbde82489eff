// The filter coefficient files ("LP.txt", "HP.txt", "IHP.txt", "IIHP.txt") and the sensors'
// ".lin" files, read as the program reads them: read_filter_coefficients on a file, and
// IirFilter::LoadFromFile. The first input byte picks the key and whether a key above the
// last section takes the last one; the rest is the file.
//
// Promises checked: a chosen section holds finite numbers only; a key above the last is
// never an error for a reader that accepts it, and a reader that does not accept it gets
// the same section whenever it gets one; LoadFromFile succeeds exactly when the reading
// gives a section (a b0 or a0 of 0 is taken as 1), and the filter it builds then runs.

#include <cmath>
#include <limits>
#include <string>

#include "dsp/coefficient_file.h"
#include "dsp/iir_filter.h"
#include "fuzz_target.h"

namespace r6600::fuzz {

namespace {

constexpr float kKeys[] = {0.0f,   1.0f,   80.0f,  90.0f, 100.0f,
                           102.5f, 115.0f, 1e30f,  -5.0f, std::numeric_limits<float>::quiet_NaN()};

std::string section(const std::string& key, const std::string& eol) {
    std::string out = key + eol;
    for (int s = 0; s < 5; ++s)
        out += "0.9999941230498701 -1.9999882460997402 0.9999941230498701 1 -1.99998824608 "
               "0.99998824611" +
               eol;
    return out + "0" + eol + "1" + eol + "1" + eol;
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("one", std::string(1, '\x04') + section("100", "\n"));
    out.Add("two-crlf", std::string(1, '\x05') + section("90", "\r\n") + "\r\n" +
                            section("115", "\r\n"));
    out.Add("blank-lines", std::string(1, '\x02') + "\n \t note\n" + section("80", "\n") +
                               "\t\n" + section("160", "\n"));
    std::string short_section = section("90", "\n");
    out.Add("short", std::string(1, '\x03') +
                         short_section.substr(0, short_section.rfind('\n', short_section.size() - 2)));
    out.Add("long-line", std::string(1, '\x03') + "90" + std::string(600, '0') + "\n");
    out.Add("numbers", std::string(1, '\x01') + "1\n1.2.3 1e-5 .5 +5 - 6\n1 2 3 4 5 6\n" +
                           "0 0 0 0 0 0\n1,2,3,4,5,6\n-1 -2 -3 -4 -5 -6\nx\n1\n2\n");
    for (const char* token : {"\n", "\r\n", " ", "\t", "-", "+", ".", "0", "1", "0.5", "1e5"})
        out.Token(token);
}

void Input(Bytes data) {
    if (data.empty())
        return;
    const float key = kKeys[(data[0] & 0x7f) % std::size(kKeys)];
    const bool accept = (data[0] & 0x80) == 0;
    const std::wstring path = scratch_file("coef.txt", data.subspan(1));

    FilterCoefficients taken;
    const CoefficientReadStatus status = read_filter_coefficients(path, key, accept, taken);
    fuzz_check(status != CoefficientReadStatus::OpenFailed, "a written file does not open");
    if (status == CoefficientReadStatus::Ok) {
        fuzz_check(std::isfinite(taken.input_gain) && std::isfinite(taken.output_gain),
                   "a gain is not finite");
        for (double tap : taken.taps)
            fuzz_check(std::isfinite(tap), "a coefficient is not finite");
    }
    fuzz_check(!(accept && status == CoefficientReadStatus::KeyAboveLast),
               "a reader taking the last section fails above it");

    FilterCoefficients strict;
    const CoefficientReadStatus strict_status = read_filter_coefficients(path, key, false, strict);
    if (strict_status == CoefficientReadStatus::Ok)
        fuzz_check(status == CoefficientReadStatus::Ok && strict.taps == taken.taps &&
                       strict.input_gain == taken.input_gain &&
                       strict.output_gain == taken.output_gain,
                   "accepting the last section changes a section found below it");

    IirFilter filter;
    const bool loaded = filter.LoadFromFile(path, key);
    fuzz_check(loaded == (strict_status == CoefficientReadStatus::Ok),
               "LoadFromFile disagrees with the reading");
    if (loaded) {
        double samples[16] = {1.0};
        fuzz_check(filter.FilterInPlace(samples, 16), "a loaded filter does not run");
    }
}

}  // namespace r6600::fuzz
