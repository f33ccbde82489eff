/*
 * Checks the real and complex transforms, the Hanning weights and the power-of-two order
 * functions, partly against numpy and scipy and partly on their own state. The suite fixture
 * writes seeded noise to a temporary directory, lets one python script turn it into files of
 * expected doubles, and each fixture test reads back the files it needs. The tests make their
 * input again with the same lengths and seeds, so seeds, lengths and file names have to agree
 * between the C++ code and the script. The remaining tests need no python: they follow a holder
 * through changes of length, a phase sign setting and a release.
 */
#include "dsp/transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/window_weights.h"
#include "support/signal_test_support.h"
#include "support/test_support.h"

namespace {

// The script's rfft loop holds the same five lengths, and a length added only here would have no
// file to compare with. None may exceed 65536, the number of noise samples. The set mixes an odd
// length, even lengths that are not powers of two, and powers of two.
const int32_t kRealLengths[] = {999, 1000, 1024, 3072, 65536};

std::vector<double> noise(std::size_t n, unsigned seed) {
    return test::uniform_noise(n, seed);
}

// The file is bare doubles without a header, so the element count is the byte count divided by
// eight. Copying with memcpy avoids reading doubles through a char pointer that may not be aligned
// for them.
std::vector<double> read_doubles(const test::fs::path& path) {
    const std::string bytes = test::read_bytes(path);
    std::vector<double> v(bytes.size() / sizeof(double));
    std::memcpy(v.data(), bytes.data(), v.size() * sizeof(double));
    return v;
}

// Writes the doubles in the host's byte order. The script reads them as '<f8', so the exchange
// relies on a little-endian host.
void write_doubles(const test::fs::path& path, const std::vector<double>& v) {
    test::write_bytes(
        path, std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(double)));
}

// numpy and scipy compute the expected results once for every test of the suite.
class AgainstNumpy : public testing::Test {
  protected:
    // Runs once, ahead of the first SetUp, and so also when there is no python. The script's
    // output is only stored here; SetUp judges it for each test.
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        write_doubles(*dir_ / "x.bin", noise(65536, 1));
        write_doubles(*dir_ / "y.bin", noise(1024, 2));
        output_ = test::run_python(R"PY(
import sys
import numpy as np
from scipy.signal import windows
d = sys.argv[1]
x = np.fromfile(d + '/x.bin', dtype='<f8')
y = np.fromfile(d + '/y.bin', dtype='<f8')
def save(name, values):
    np.asarray(values, dtype='<f8').tofile(d + '/' + name)
def interleave(z):
    out = np.empty(2 * len(z))
    out[0::2] = z.real
    out[1::2] = z.imag
    return out
for n in (999, 1000, 1024, 3072, 65536):
    save('rfft_%d.bin' % n, interleave(np.fft.rfft(x[:n]) / n))
z = x[:1024] + 1j * y
save('fft_1024.bin', interleave(np.fft.fft(z) / 1024))
save('ifft_1024.bin', interleave(np.fft.ifft(z) * 1024))
save('fft_512.bin', interleave(np.fft.fft(z[:512]) / 512))
for n in (2, 3, 1000, 1024):
    save('hann_%d.bin' % n, 2 * windows.hann(n, sym=True))
print('ok')
)PY",
                                   dir_->path());
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // The skip has to come before the assertion: without python the output cannot be "ok", and
    // each test would fail instead of being skipped. A failed ASSERT in SetUp also keeps the test
    // body from running on absent files.
    void SetUp() override {
        if (!test::have_python())
            GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
        ASSERT_EQ(output_, "ok") << "numpy and scipy are needed for these checks";
    }
    static std::vector<double> Expected(const std::string& name) {
        return read_doubles(*dir_ / name);
    }

    static test::TempDir* dir_;
    static std::string output_;
};

test::TempDir* AgainstNumpy::dir_ = nullptr;
std::string AgainstNumpy::output_;

double largest_abs(const std::vector<double>& v) {
    return test::largest_abs(v.data(), v.size());
}

// Interleaved complex values split into real and imaginary arrays.
void split(const std::vector<double>& z, std::vector<double>& re, std::vector<double>& im) {
    // Both outputs are resized on each call, so the same vectors can take a 1024-point result and
    // then a 512-point one.
    re.resize(z.size() / 2);
    im.resize(z.size() / 2);
    for (std::size_t i = 0; i < re.size(); ++i) {
        re[i] = z[2 * i];
        im[i] = z[2 * i + 1];
    }
}

TEST_F(AgainstNumpy, RealTransformEqualsScaledRfftAndTheFlagNegatesOnlyImaginaryParts) {
    const auto x = noise(65536, 1);
    RealTransform transform;
    for (int32_t n : kRealLengths) {
        SCOPED_TRACE(n);
        const auto want = Expected("rfft_" + std::to_string(n) + ".bin");
        // The packed spectrum holds n / 2 + 1 complex lines as pairs of doubles. For n = 1000 that
        // is 501 lines or 1002 doubles, n + 2; for n = 999 it is 500 lines or 1000 doubles, n + 1.
        const std::size_t count = n % 2 == 0 ? n + 2 : n + 1;
        ASSERT_EQ(want.size(), count);
        // The bound scales with the largest expected value, because the 1/n scaling makes the
        // lines of noise smaller as n grows.
        const double tolerance = 1e-12 * largest_abs(want);
        // One element more than the spectrum needs, preset to 5.0, shows a write past the end.
        std::vector<double> plain(count + 1, 5.0), flipped(count + 1, 5.0);
        transform.SetPhaseSignFlag(false);
        ASSERT_TRUE(transform.Forward(x.data(), plain.data(), n));
        transform.SetPhaseSignFlag(true);
        ASSERT_TRUE(transform.Forward(x.data(), flipped.data(), n));
        EXPECT_EQ(plain[count], 5.0);  // nothing past the packed spectrum
        EXPECT_EQ(flipped[count], 5.0);
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_NEAR(plain[i], want[i], tolerance) << i;
            // The Nyquist line of an even length is real and keeps its sign; every
            // other imaginary part (all of them for an odd length) is negated.
            const bool negated = i % 2 == 1 && !(n % 2 == 0 && i == count - 1);
            // Compared exactly, not within a tolerance: the flag may only change signs and must
            // not disturb a single bit of the magnitude.
            ASSERT_EQ(flipped[i], negated ? -plain[i] : plain[i]) << i;
        }
        // The equality above cannot see this, since -0.0 == 0.0 holds; only the sign bit tells
        // them apart.
        EXPECT_TRUE(std::signbit(flipped[1]));  // Im0 becomes -0.0
    }
}

// Forward divides by the number of points, so the script divides numpy's fft by 1024. Inverse does
// not divide: numpy's ifft does, and the script multiplies by 1024 to undo it. Inverse results are
// therefore about 1024 times larger, which is why their tolerance is 1e-11 and not 1e-14.
TEST_F(AgainstNumpy, ComplexTransformEqualsScaledFftAndItsInverseIfft) {
    const auto x = noise(65536, 1);
    const auto y = noise(1024, 2);
    std::vector<double> re(x.begin(), x.begin() + 1024), im = y;

    std::vector<double> out_re(1024), out_im(1024), want_re, want_im;
    ComplexTransform transform;
    ASSERT_TRUE(transform.Forward(re.data(), im.data(), out_re.data(), out_im.data(), 1024));
    split(Expected("fft_1024.bin"), want_re, want_im);
    for (std::size_t i = 0; i < 1024; ++i) {
        ASSERT_NEAR(out_re[i], want_re[i], 1e-14) << i;
        ASSERT_NEAR(out_im[i], want_im[i], 1e-14) << i;
    }

    ComplexFft fft;
    // Init takes the order, not the length: 10 stands for 1024 points.
    ASSERT_TRUE(fft.Init(10));
    ASSERT_TRUE(fft.Inverse(re.data(), im.data(), out_re.data(), out_im.data()));
    split(Expected("ifft_1024.bin"), want_re, want_im);
    for (std::size_t i = 0; i < 1024; ++i) {
        ASSERT_NEAR(out_re[i], want_re[i], 1e-11) << i;
        ASSERT_NEAR(out_im[i], want_im[i], 1e-11) << i;
    }

    // 1000 points: the order is 9 and only the first 512 are transformed and written.
    std::fill(out_re.begin(), out_re.end(), 9.0);
    // With both outputs preset to 9.0, element 512, the first past the transform, and element 999,
    // the last of the requested length, show that the tail is left alone.
    std::fill(out_im.begin(), out_im.end(), 9.0);
    ASSERT_TRUE(transform.Forward(re.data(), im.data(), out_re.data(), out_im.data(), 1000));
    EXPECT_EQ(transform.Order(), 9);
    split(Expected("fft_512.bin"), want_re, want_im);
    for (std::size_t i = 0; i < 512; ++i) {
        ASSERT_NEAR(out_re[i], want_re[i], 1e-14) << i;
        ASSERT_NEAR(out_im[i], want_im[i], 1e-14) << i;
    }
    EXPECT_EQ(out_re[512], 9.0);
    EXPECT_EQ(out_im[999], 9.0);
}

// scipy's symmetric window for n = 3 is 0, 1, 0, so the weights must be 0, 2, 0. Lengths 2 and 3
// are the smallest cases, where the end points make up all or most of the window.
TEST_F(AgainstNumpy, HanningIsTwiceTheSymmetricHann) {
    for (int32_t n : {2, 3, 1000, 1024}) {
        SCOPED_TRACE(n);
        const auto want = Expected("hann_" + std::to_string(n) + ".bin");
        WindowWeights w;
        ASSERT_TRUE(w.FillHanning(n));
        ASSERT_EQ(w.Count(), n);
        for (int32_t i = 0; i < n; ++i)
            ASSERT_NEAR(w.Weights()[i], want[i], 1e-15) << i;
    }
}

TEST(RealTransform, RebuildsOnlyWhenTheLengthChanges) {
    RealTransform t;
    EXPECT_EQ(t.Spec(), nullptr);
    t.SetLength(1024);
    const IppSpec* fast = t.Spec();
    // The concrete class shows which plan was chosen: IppFftR for a power of two such as 1024,
    // IppDftR for another length such as 1000.
    ASSERT_NE(dynamic_cast<const IppFftR*>(fast), nullptr);
    t.SetLength(1024);
    EXPECT_EQ(t.Spec(), fast);  // the same object: not rebuilt
    t.SetLength(1000);
    EXPECT_NE(dynamic_cast<const IppDftR*>(t.Spec()), nullptr);
    t.SetLength(1024);
    // Here the type is checked and not the address, since a newly built object may be given memory
    // that was freed before.
    EXPECT_NE(dynamic_cast<const IppFftR*>(t.Spec()), nullptr);
    EXPECT_EQ(t.Length(), 1024);
    t.Free();
    EXPECT_EQ(t.Spec(), nullptr);
    EXPECT_EQ(t.Length(), 0);
    double x[2] = {1, 2}, y[4] = {7, 7, 7, 7};
    // Length 0 is refused, and the 7.0 below shows that the output was not touched.
    EXPECT_FALSE(t.Forward(x, y, 0));
    EXPECT_EQ(y[0], 7.0);
}

// The phase sign given to a holder turns the phase of a sine, for both holders; it is a
// setting of the holder, so it stays when a new length rebuilds the transform.
TEST(Transforms, PhaseSignFlagTurnsThePhasesOfCosineAndSine) {
    const int32_t n = 256, k = 5;
    std::vector<double> c(n), s(n), zeros(n, 0.0);
    for (int32_t m = 0; m < n; ++m) {
        c[m] = std::cos(2.0 * M_PI * k * m / n);
        s[m] = std::sin(2.0 * M_PI * k * m / n);
    }
    // Checks the magnitude as well as returning the phase, because the angle of a line close to
    // zero would be mere rounding noise. A unit cosine or sine gives 0.5 at line k, the other half
    // being at the negative frequency.
    const auto phase_deg = [](double re, double im, double magnitude) {
        EXPECT_NEAR(std::hypot(re, im), magnitude, 1e-14);
        return std::atan2(im, re) * 180.0 / M_PI;
    };
    struct Case {
        bool flag;
        double sine_deg;
    };
    // With the flag off a sine has the value -0.5j at its line, which is -90 degrees; with the
    // flag on the imaginary part is negated and gives +90. A cosine stays at 0 either way.
    for (const Case& c_ : {Case{false, -90.0}, Case{true, 90.0}}) {
        SCOPED_TRACE(c_.flag);
        RealTransform real;
        real.SetPhaseSignFlag(c_.flag);
        // The flag is set before this length, and Forward then asks for 256, so it must survive
        // two changes of length.
        real.SetLength(100);  // the next length rebuilds the plan
        ComplexTransform complex;
        complex.SetPhaseSignFlag(c_.flag);
        complex.SetLength(8);
        for (const auto* x : {&c, &s}) {
            const double want = x == &c ? 0.0 : c_.sine_deg;
            std::vector<double> out(n + 2), re(n), im(n);
            ASSERT_TRUE(real.Forward(x->data(), out.data(), n));
            EXPECT_NEAR(phase_deg(out[2 * k], out[2 * k + 1], 0.5), want, 1e-9);
            ASSERT_TRUE(complex.Forward(x->data(), zeros.data(), re.data(), im.data(), n));
            EXPECT_NEAR(phase_deg(re[k], im[k], 0.5), want, 1e-9);
        }
        EXPECT_EQ(real.PhaseSignFlag(), c_.flag);
        EXPECT_EQ(complex.PhaseSignFlag(), c_.flag);
    }
}

TEST(ComplexTransform, LengthsOfOneOrderShareTheTransform) {
    ComplexTransform t;
    EXPECT_EQ(t.Points(), 0);
    t.SetLength(1);
    EXPECT_EQ(t.Points(), 1);
    // The order is the exponent of the largest power of two not above the length, so 512 to 1023
    // all give order 9 and 512 points.
    t.SetLength(600);
    EXPECT_EQ(t.Order(), 9);
    EXPECT_EQ(t.Points(), 512);
    t.SetLength(1023);
    EXPECT_EQ(t.Order(), 9);
    t.SetLength(1024);
    EXPECT_EQ(t.Points(), 1024);
    // Length 0 means no transform and 0 points, unlike length 1, which has order 0 and 1 point.
    t.SetLength(0);
    EXPECT_EQ(t.Points(), 0);
}

TEST(TransformOrders, PowersAndOrdersOfLengths) {
    // at_least is the smallest order whose power reaches n, of_length the largest whose power does
    // not exceed it: 1000 lies between 512 and 1024 and gives 10 and 9. Lengths below 1 give 0 for
    // both. The 2^40 row shows that order_at_least stops at 32 while order_of_length goes on to
    // 40.
    struct Case {
        int64_t n;
        int32_t at_least, of_length;
    };
    for (const Case& c : {Case{-5, 0, 0}, Case{0, 0, 0}, Case{1, 0, 0}, Case{2, 1, 1},
                          Case{3, 2, 1}, Case{1000, 10, 9}, Case{1024, 10, 10}, Case{1025, 11, 10},
                          Case{int64_t{1} << 40, 32, 40}}) {
        EXPECT_EQ(order_at_least(c.n), c.at_least) << c.n;
        EXPECT_EQ(order_of_length(c.n), c.of_length) << c.n;
    }
    // Orders are held within 0 to 62: a negative one gives 1, and 100 gives 2^62, the largest
    // power of two an int64_t can hold.
    EXPECT_EQ(pow2_of(-3), 1);
    EXPECT_EQ(pow2_of(0), 1);
    EXPECT_EQ(pow2_of(10), 1024);
    EXPECT_EQ(pow2_of(40), int64_t{1} << 40);
    EXPECT_EQ(pow2_of(100), int64_t{1} << 62);
}

}  // namespace
