#include "dsp/order_resampler.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "core/signal_vector.h"
#include "platform/dsp/dsp_vector.h"
#include "platform/dsp/goertzel.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kSlowestDivisor = 4194304.0;
constexpr int64_t kMaxLines = 6553600;
constexpr int64_t kMaxBlockLength = 16777216;

// The samples of one revolution for interpolation, held in locals so that the stores of
// the resampled block (which the compiler cannot tell from them) do not reload them.
struct RevolutionSamples {
    const double* data;
    double last;  // the index of the last sample
    double back;  // the last sample
    explicit RevolutionSamples(const std::vector<double>& s)
        : data(s.data()), last(static_cast<double>(s.size() - 1)), back(s.back()) {}

    // The sample at position p (in samples from the segment's start) by linear
    // interpolation; at or past the last sample, the last sample.
    double At(double p) const {
        if (p >= last)
            return back;
        const auto i = static_cast<std::size_t>(p);
        const double t = p - static_cast<double>(i);
        return data[i] + t * (data[i + 1] - data[i]);
    }
};

}  // namespace

double lowest_trackable_speed(double givenMinimumSpeed, double divisor, int32_t revolutions,
                              double sampleRate) {
    return std::max(revolutions * sampleRate / divisor, givenMinimumSpeed);
}

double order_min_speed(double givenMinimumSpeed, int32_t revolutions, double sampleRate) {
    return lowest_trackable_speed(givenMinimumSpeed, kSlowestDivisor, revolutions, sampleRate);
}

bool OrderResampler::Setup(float sampleRate, float maxFrequency, int32_t revolutions,
                           double amplitudeScale, double fixedSpeed, double minimumSpeed,
                           bool wantSpectrum, const r6600::TimeWindow* window, bool phaseSignFlag) {
    speedInput_ = nullptr;
    Free();
    transform_.SetPhaseSignFlag(phaseSignFlag);
    ready_ = false;
    syntheticPulses_ = false;
    pulseStep_ = 0.0;
    fixedSpeed_ = 0.0;
    if (revolutions < 1 || !(sampleRate > 0.0f) || !(maxFrequency > 0.0f))
        return false;
    window_ = window != nullptr ? *window : r6600::TimeWindow{};  // none counts as Hanning
    sampleRate_ = sampleRate;
    maxFrequency_ = maxFrequency;
    revolutions_ = revolutions;
    amplitudeScale_ = amplitudeScale;
    wantSpectrum_ = wantSpectrum;
    halfSecond_ = static_cast<int32_t>(sampleRate_ * 0.5);
    const double slowest = order_min_speed(minimumSpeed, revolutions, sampleRate_);
    maxRevolutionSamples_ =
        static_cast<int32_t>(std::min(sampleRate_ / slowest, double{INT32_MAX}));
    minRevolutionSamples_ = static_cast<int32_t>(std::ceil(sampleRate_ / maxFrequency_));
    if (fixedSpeed > 0.0) {
        fixedSpeed_ = fixedSpeed;
        pulseStep_ = kTwoPi * fixedSpeed / sampleRate_;
        syntheticPulses_ = true;
    }
    segments_.assign(static_cast<std::size_t>(revolutions) + 2, Segment{});
    Reset();
    ready_ = true;
    return true;
}

void OrderResampler::SetSpeedInput(const double* speed) {
    speedInput_ = speed;
    if (speed != nullptr)
        syntheticPulses_ = true;
}

void OrderResampler::Reset() {
    currentSegment_ = -1;
    samplesSincePulse_ = 0;
    fastBudget_ = halfSecond_;
    pulsePhase_ = 0.0;
}

void OrderResampler::Free() {
    Reset();
    ready_ = false;
    segments_ = std::vector<Segment>();
    lines_ = topLine_ = blockLength_ = samplesPerRevolution_ = linesKey_ = 0;
    resampled_.Release();
    spectrum_.Release();
    transform_.Free();
    weights_.Clear();
}

int32_t OrderResampler::Feed(const double* samples, int32_t n, uint8_t tacho, uint8_t idle) {
    if (!ready_ || n <= 0)
        return Nothing;
    if (speedInput_ != nullptr && *speedInput_ != fixedSpeed_) {
        const double speed = *speedInput_;
        pulseStep_ = kTwoPi * speed / sampleRate_;
        syntheticPulses_ = true;
        fixedSpeed_ = speed;
        if (speed <= 0.0)
            Reset();
    }
    const bool collecting = currentSegment_ >= 0;
    bool pulse;
    if (syntheticPulses_) {
        pulsePhase_ += pulseStep_;
        pulse = pulsePhase_ >= kTwoPi;
        if (pulse)
            pulsePhase_ -= kTwoPi;
    } else {
        pulse = (collecting ? tacho : idle) != 0;
    }

    if (pulse || tacho != 0)
        samplesSincePulse_ = 0;
    samplesSincePulse_ += n;
    if (samplesSincePulse_ > maxRevolutionSamples_) {
        Reset();
        return TooSlow;
    }

    if (pulse && collecting) {
        Segment& segment = segments_[static_cast<std::size_t>(currentSegment_)];
        const auto m = static_cast<int32_t>(segment.samples.size());
        if (m > minRevolutionSamples_) {
            segment.frequency = sampleRate_ / m;
            if (currentSegment_ == revolutions_ + 1) {
                const int32_t status = ComputeBlock();
                Reset();
                return status;
            }
            ++currentSegment_;
            segments_[static_cast<std::size_t>(currentSegment_)].samples.clear();
        } else {
            // Too fast: reported at once, then once per half second of such revolutions.
            fastBudget_ += m;
            currentSegment_ = -1;
            samplesSincePulse_ = 0;
            if (fastBudget_ > halfSecond_) {
                fastBudget_ = 0;
                return TooFast;
            }
            return Nothing;
        }
    } else if (pulse) {
        currentSegment_ = 0;
        segments_[0].samples.clear();
    }

    if (currentSegment_ >= 0) {
        std::vector<double>& s = segments_[static_cast<std::size_t>(currentSegment_)].samples;
        s.insert(s.end(), samples, samples + n);
        if (static_cast<int64_t>(s.size()) > maxRevolutionSamples_)
            return TooSlow;
    }
    return Nothing;
}

int32_t OrderResampler::FeedQuiet(const double* samples, int32_t count, int32_t stride) {
    if (count <= 0)
        return 0;
    if (!ready_)
        return count;  // Feed ignores every sample
    if (speedInput_ != nullptr && *speedInput_ != fixedSpeed_)
        return 0;
    const bool collecting = currentSegment_ >= 0;
    // Each Feed counts one sample since the pulse and, collecting, adds one to the
    // revolution; neither may pass the limit.
    int64_t room = static_cast<int64_t>(maxRevolutionSamples_) - samplesSincePulse_;
    std::vector<double>* revolution = nullptr;
    if (collecting) {
        revolution = &segments_[static_cast<std::size_t>(currentSegment_)].samples;
        room = std::min(room, static_cast<int64_t>(maxRevolutionSamples_) -
                                  static_cast<int64_t>(revolution->size()));
    }
    int32_t n = static_cast<int32_t>(std::clamp<int64_t>(room, 0, count));
    if (syntheticPulses_) {
        // The made pulses: the phase grows by the same sums Feed makes.
        for (int32_t i = 0; i < n; ++i) {
            if (pulsePhase_ + pulseStep_ >= kTwoPi) {
                n = i;
                break;
            }
            pulsePhase_ += pulseStep_;
        }
    }
    samplesSincePulse_ += n;
    if (revolution != nullptr) {
        if (stride == 1) {
            revolution->insert(revolution->end(), samples, samples + n);
        } else {
            for (int32_t i = 0; i < n; ++i)
                revolution->push_back(samples[static_cast<std::ptrdiff_t>(i) * stride]);
        }
    }
    return n;
}

bool OrderResampler::ChooseSizes(int32_t needed) {
    int64_t lines = 0;
    int64_t length = 0;
    const bool powerOfTwo = r6600::is_power_of_two(static_cast<uint32_t>(revolutions_));
    if (powerOfTwo) {
        lines = 25;
        length = 64;
    } else {
        length = revolutions_;
        lines = length * 100 / 256;
    }
    while (lines < needed) {
        length *= 2;
        lines = powerOfTwo ? lines * 2 : length * 100 / 256;
        if (lines > kMaxLines || length > kMaxBlockLength)
            return false;
    }
    if (length < revolutions_ || length % revolutions_ != 0)
        return false;
    const auto count = static_cast<int32_t>(lines);
    if (count != lines_) {
        const auto len = static_cast<std::size_t>(length);
        if (!resampled_.ReserveDoubles(len + 2) ||
            (wantSpectrum_ && !spectrum_.ReserveDoubles(len + 2)) ||
            (window_.type == r6600::WindowHann &&
             !weights_.FillHanning(static_cast<int32_t>(length)))) {
            lines_ = topLine_ = blockLength_ = samplesPerRevolution_ = linesKey_ = 0;
            return false;
        }
        if (window_.type != r6600::WindowHann)
            weights_.Clear();
        if (wantSpectrum_)
            transform_.SetLength(static_cast<int32_t>(length));
        blockLength_ = static_cast<int32_t>(length);
        samplesPerRevolution_ = static_cast<int32_t>(length / revolutions_);
    }
    topLine_ = count - 1;
    linesKey_ = lines_ = count;
    return true;
}

int32_t OrderResampler::ComputeBlock() {
    double slowest = segments_[0].frequency;
    for (const Segment& s : segments_)
        slowest = std::min(slowest, s.frequency);
    const double needed = std::trunc(revolutions_ * maxFrequency_ / slowest);
    if (needed > static_cast<double>(kMaxLines)) {
        lines_ = 0;
        topLine_ = 0;
        return TooSlow;
    }
    if (static_cast<int32_t>(needed) != linesKey_)
        ChooseSizes(static_cast<int32_t>(needed));
    if (lines_ == 0)
        return TooSlow;

    double* out = resampled_.Doubles();
    int64_t revolutionSamples = 0;
    for (int32_t j = 1; j <= revolutions_; ++j) {
        ResampleRevolution(j, out + static_cast<std::ptrdiff_t>(j - 1) * samplesPerRevolution_);
        revolutionSamples +=
            static_cast<int64_t>(segments_[static_cast<std::size_t>(j)].samples.size());
    }
    const auto len = static_cast<std::size_t>(blockLength_);
    if (amplitudeScale_ != 1.0)
        platform::multiply_constant(out, amplitudeScale_, out, len);
    weights_.ApplyInPlace(out, blockLength_);

    meanRevolutionFrequency_ = revolutions_ * sampleRate_ / static_cast<double>(revolutionSamples);
    const double top = std::trunc(maxFrequency_ * revolutions_ / meanRevolutionFrequency_);
    topLine_ = static_cast<int32_t>(std::min(top, static_cast<double>(lines_ - 1)));
    if (topLine_ < revolutions_)
        return TooFast;
    if (wantSpectrum_) {
        double* spectrum = spectrum_.Doubles();
        if (!transform_.Forward(out, spectrum, blockLength_))
            return TooSlow;
        platform::multiply_constant(spectrum, kSqrt2, spectrum, len + 2);
    }
    return Block;
}

void OrderResampler::ResampleRevolution(int32_t j, double* out) const {
    const auto idx = static_cast<std::size_t>(j);
    const std::vector<double>& s = segments_[idx].samples;
    const RevolutionSamples samples(s);
    const int32_t steps = samplesPerRevolution_;
    const double m = static_cast<double>(s.size());
    const double f = segments_[idx].frequency;
    const double w0 = std::numbers::pi * (segments_[idx - 1].frequency + f);
    const double w1 = std::numbers::pi * (f + segments_[idx + 1].frequency);
    out[0] = s.front();
    const double ratio = w0 / w1;
    if (ratio > 0.999 && ratio < 1.001) {
        const double step = m / steps;
        double p = 0.0;
        for (int32_t k = 1; k < steps; ++k) {
            p += step;
            out[k] = samples.At(p);
        }
        return;
    }
    // A linearly changing angular speed: the angle a is reached after
    // (sqrt(2 g a + w0^2) - w0) / g seconds.
    const double g = (w1 - w0) * sampleRate_ / m;
    const double angleStep = (w1 + w0) / (2.0 * f * steps);
    double a = 0.0;
    for (int32_t k = 1; k < steps; ++k) {
        a += angleStep;
        const double p = std::fabs((std::sqrt(2.0 * g * a + w0 * w0) - w0) * sampleRate_ / g);
        out[k] = samples.At(p);
    }
}

std::complex<double> OrderResampler::OrderVector(int32_t k) const {
    if (k > topLine_ || blockLength_ == 0)
        return {DBL_MAX, DBL_MAX};
    double re = 0.0, im = 0.0;
    platform::goertzel(resampled_.Doubles(), static_cast<std::size_t>(blockLength_),
                       static_cast<double>(k) / blockLength_, re, im);
    const double scale = 2.0 / (blockLength_ * kSqrt2);
    re *= scale;
    im *= scale;
    if (transform_.PhaseSignFlag())
        im = -im;
    return {re, im};
}
