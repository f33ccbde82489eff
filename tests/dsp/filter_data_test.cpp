// The committed filter data: the built-in FIR tables and the four coefficient files, checked
// against their design with numpy and scipy.

#include <gtest/gtest.h>

#include <numeric>

#include "dsp/decimation_fir_tables.h"
#include "dsp_test_support.h"

namespace {

// Factor 2 reads fir/lowpass_by_2.txt. A file that cannot be opened yields an empty vector, which
// then fails the comparison with the built-in table.
std::vector<double> table_file(int factor) {
    return test::read_numbers(test::data_dir() / "fir" /
                              ("lowpass_by_" + std::to_string(factor) + ".txt"));
}

TEST(FirTables, BuiltInTablesAreTheDesignedOnes) {
    for (const auto& [factor, count] : {std::pair{2, 87u}, std::pair{3, 130u}}) {
        const auto taps = decimation_fir_taps(factor);
        // Fatal on a wrong size, because the mirror check below indexes from both ends.
        ASSERT_EQ(taps.size(), count);
        // The text the tests' python reads holds the same doubles.
        EXPECT_EQ(std::vector<double>(taps.begin(), taps.end()), table_file(factor));
        // Exact mirror symmetry gives linear phase: every frequency is delayed by (taps - 1) / 2
        // samples, 43 for the 87-tap table. The delays that the stages report build on this.
        for (std::size_t i = 0; i < taps.size(); ++i)
            EXPECT_EQ(taps[i], taps[taps.size() - 1 - i]) << factor << " tap " << i;
        // The sum of the taps is the gain at frequency zero. It is 0.9993 and not 1, so a constant
        // input comes out slightly smaller.
        EXPECT_NEAR(std::accumulate(taps.begin(), taps.end(), 0.0), 0.9993, 1e-15);
    }
    EXPECT_EQ(decimation_fir_taps(4).size(), 87u);  // any other factor: the factor-2 table
    // Comparing addresses shows that both factors are served from the same storage, not from equal
    // copies.
    EXPECT_EQ(decimation_fir_taps(1).data(), decimation_fir_taps(2).data());
}

TEST(FirTables, MeetTheirBandsUnderFreqz) {
    // Frequencies are fractions of the input rate, and the stop band starts at half the decimated
    // rate: 0.25 for factor 2, with the pass band ending at 0.78 * 0.25 = 0.195. Both figures are
    // taken relative to the gain at zero, so the 0.9993 does not count as ripple. The limits are
    // 0.015 dB of ripple and 97 dB of attenuation; a missed limit prints the measured value in
    // place of ok.
    const std::string out = test::python_in(R"PY(
import sys
import numpy as np
from scipy import signal
for factor in (2, 3):
    h = np.loadtxt(sys.argv[1] + "/fir/lowpass_by_%d.txt" % factor)
    nyquist = 1.0 / (2 * factor)
    f, H = signal.freqz(h, 1, worN=1 << 16, fs=1.0)
    a = np.abs(H)
    ripple = np.max(np.abs(20 * np.log10(a[f <= 0.78 * nyquist] / a[0])))
    stop = -20 * np.log10(np.max(a[f >= nyquist]) / a[0])
    print(factor, "ripple", "ok" if ripple <= 0.015 else ripple, "stop", "ok" if stop >= 97 else stop)
)PY",
                                            test::data_dir());
    if (out.empty())
        GTEST_SKIP() << "no python3";
    EXPECT_EQ(out, "2 ripple ok stop ok\n3 ripple ok stop ok");
}

TEST(CoefficientFiles, KeepTheLayoutRules) {
    const std::string out = test::python_in(R"PY(
import sys, re
for name in ("LP.txt", "HP.txt", "IHP.txt", "IIHP.txt"):
    data = open(sys.argv[1] + "/KT7coef/" + name, "rb").read()
    problems = []
    if b"\r" in data: problems.append("CR")
    lines = data.decode("ascii").split("\n")
    if lines[-1] != "": problems.append("no final LF")
    lines = lines[:-1]
    if len(lines) % 9: problems.append("not whole sections")
    if max(len(l) for l in lines) > 511: problems.append("long line")
    number = re.compile(r"^-?[0-9]+(\.[0-9]+)?$")
    keys = []
    for i in range(0, len(lines), 9):
        block = lines[i:i + 9]
        if not all(number.match(v) for l in block for v in l.split(" ")): problems.append("not plain")
        keys.append(float(block[0]))
        for s in block[1:6]:
            v = [float(x) for x in s.split(" ")]
            if len(v) != 6 or v[0] == 0 or v[3] == 0: problems.append("section")
        if block[6:] != ["0", "1", "1"]: problems.append("lines 6 to 8")
    if keys != sorted(set(keys)): problems.append("keys")
    first = {"LP.txt": 1.0}.get(name, 0.0625)
    if keys[0] != first or not 26000 < keys[-1] <= 26214.4: problems.append("key range")
    print(name, sorted(set(problems)) or "ok")
)PY",
                                            test::data_dir());
    if (out.empty())
        GTEST_SKIP() << "no python3";
    EXPECT_EQ(out, "LP.txt ok\nHP.txt ok\nIHP.txt ok\nIIHP.txt ok");
}

TEST(CoefficientFiles, MeetTheirDesignUnderSosfreqz) {
    // Butterworth corners: |H| passes 1/sqrt(2) between 0.999 and 1.001 x the key. The
    // integrating files divided by HP.txt: 1 / (2 pi f) within 0.5 % (single) and
    // 1 / (2 pi f)^2 within 1 % (double) from key / 10 to 0.39 x 65536 Hz.
    const std::string out = test::python_in(R"PY(
import sys
import numpy as np
from scipy import signal
FS = 65536.0
def read(name):
    lines = [l for l in open(sys.argv[1] + "/KT7coef/" + name).read().split("\n") if l]
    return [(float(lines[i]), np.array([[float(v) for v in lines[i + 1 + s].split()] for s in range(5)]))
            for i in range(0, len(lines), 9)]
half = 1 / np.sqrt(2)
for name, low in (("LP.txt", True), ("HP.txt", False)):
    bad = []
    for key, sos in read(name):
        _, h = signal.sosfreqz(sos, worN=[key * 0.999, key * 1.001], fs=FS)
        a = np.abs(h)
        if not ((a[0] > half > a[1]) if low else (a[0] < half < a[1])):
            bad.append(key)
    print(name, "ok" if not bad else bad[:5])
hp = read("HP.txt")
for name, order, limit in (("IHP.txt", 1, 0.005), ("IIHP.txt", 2, 0.01)):
    worst = 0
    for (key, plain), (key2, integrating) in zip(hp, read(name)):
        assert key == key2
        f = np.geomspace(key / 10, 0.39 * FS, 60)
        _, h = signal.sosfreqz(plain, worN=f, fs=FS)
        _, hi = signal.sosfreqz(integrating, worN=f, fs=FS)
        worst = max(worst, np.max(np.abs(np.abs(hi / h) * (2 * np.pi * f) ** order - 1)))
    print(name, "ok" if worst < limit else worst)
)PY",
                                            test::data_dir());
    if (out.empty())
        GTEST_SKIP() << "no python3";
    EXPECT_EQ(out, "LP.txt ok\nHP.txt ok\nIHP.txt ok\nIIHP.txt ok");
}

}  // namespace
