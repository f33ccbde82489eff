#include "dsp/channel_spectrum_monitor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/dsp/dsp_vector.h"

namespace {

// The smallest power of two of at least trunc(fs / resolution) samples, within
// 1 .. kMaxBlockLength. A resolution of 0, below 0 or not a number would divide by
// nothing or ask for more points than memory holds: it takes the default.
int32_t block_length_for(double sample_rate, double resolution) {
    if (!(resolution > 0.0) || !std::isfinite(resolution))
        resolution = ChannelSpectrumMonitor::kDefaultResolution;
    const double wanted = std::trunc(sample_rate / resolution);
    if (!(wanted > 1.0))
        return 1;
    if (wanted >= ChannelSpectrumMonitor::kMaxBlockLength)
        return ChannelSpectrumMonitor::kMaxBlockLength;
    return static_cast<int32_t>(pow2_of(order_at_least(static_cast<int64_t>(wanted))));
}

}  // namespace

ChannelSpectrumMonitor::ChannelSpectrumMonitor(const SpeedSearch& search, double sample_rate,
                                               int32_t channel)
    : block_length_(block_length_for(sample_rate, search.resolution)),
      block_(static_cast<size_t>(block_length_), 0.0),
      lines_(block_length_ / 2 + 1),
      spectrum_(2 * static_cast<size_t>(lines_), 0.0),
      x_step_(sample_rate / block_length_),
      peaks_(block_.data(), lines_,
             std::make_shared<SignalAnalysis::AbscissaForPeakByParams>(0.0, x_step_)),
      channel_(channel) {
    // Only magnitudes are read, which no phase sign changes: the transform keeps the plain one.
    transform_.SetLength(block_length_);
    weights_.FillHanning(block_length_);
    const double expected = search.expected_speed;
    if (expected > 0.0) {
        const double tolerance = expected * search.tolerance_percent / 100.0;
        band_low_ = expected - tolerance;
        band_high_ = expected + tolerance;
    } else {
        band_low_ = 0.0;
        band_high_ = std::numeric_limits<double>::max();
    }
}

double ChannelSpectrumMonitor::Push(const double* samples, int32_t n) {
    const int32_t take = std::min(std::max(n, 0), block_length_ - fill_);
    platform::copy_values(samples, block_.data() + fill_, static_cast<size_t>(take));
    fill_ += take;
    if (fill_ < block_length_)
        return result_;
    fill_ = 0;
    weights_.ApplyInPlace(block_.data(), block_length_);
    // A transform the layer cannot plan skips the block and keeps the last result.
    if (!transform_.Forward(block_.data(), spectrum_.data(), block_length_))
        return result_;
    platform::magnitude_interleaved(spectrum_.data(), block_.data(), static_cast<size_t>(lines_));
    result_ = peaks_.PeakInBand(band_low_, band_high_, 0.0);
    return result_;
}

void ChannelSpectrumMonitor::Reset() {
    fill_ = 0;
    result_ = 0.0;
}
