#include "engine/ultrasound_mixer.h"

#include <algorithm>
#include <cmath>

#include "dsp/signal_statistics.h"

UltrasoundMixer::UltrasoundMixer(const double* input_, int32_t blockLength_, double rate_)
    : input(input_),
      blockLength(std::max<int32_t>(blockLength_, 0)),
      rate(rate_),
      mixed(static_cast<std::size_t>(blockLength)),
      oscillator(1.0, 0.0, kOscillatorHz, rate_) {
    highPass.LoadHighPass(rate, kHighPassHz, 0, 1.0, 1.0);
    lowPass.LoadLowPass(rate, kLowPassHz);
    if (blockLength > 0)
        averagerLength = static_cast<int32_t>(rate / (4.0 * blockLength));
    bandAccumulator.resize(kChunk + static_cast<std::size_t>(blockLength));
    mixedAccumulator.reserve(kChunk + static_cast<std::size_t>(blockLength));
}

void UltrasoundMixer::SetDecimation(int32_t n) {
    decimation = std::max<int32_t>(n, 1);
    mixed.assign(static_cast<std::size_t>(blockLength / decimation), 0.0);
    mixedAccumulator.clear();
}

void UltrasoundMixer::ProcessBlock(UltrasoundMixerOutput& output) {
    if (blockLength == 0 || input == nullptr)
        return;
    const int32_t n = blockLength;
    // The block is filtered straight into the accumulator's free end; the band buffer is
    // that stretch.
    double* band = bandAccumulator.data() + bandCount;
    // The two filters in one pass give the block's peak and sum of squares on the way.
    platform::BiquadCascade::OutputStats stats;
    const bool chained = IirFilter::FilterChain(highPass, lowPass, input, band, n, &stats);
    if (!chained) {
        if (!highPass.Filter(input, band, n))
            std::copy(input, input + n, band);
        lowPass.FilterInPlace(band, n);
    }
    bandCount += static_cast<std::size_t>(n);

    const double blockPeak = chained ? stats.peak : peak_abs_in_range(band, 0, n - 1, n, 0.0);
    const double blockRms =
        chained ? std::sqrt(stats.sum_of_squares / n) : rms_in_range(band, 0, n - 1, n, 0.0);
    if (averagerLength < 2) {
        // A period of one block (or less): every block is its own period.
        output.peak = blockPeak;
        output.crestFactor = blockPeak / blockRms;
    } else {
        if (static_cast<int32_t>(rmsAverager.count) >= averagerLength) {
            rmsAverager.Reset();
            rmsAverager.count = 0;
        }
        ++rmsAverager.count;
        averagedRms = blockRms;
        rmsAverager.Add(averagedRms);
        if (static_cast<int32_t>(peakAverager.count) >= averagerLength) {
            peakAverager.Reset();
            peakAverager.count = 0;
        }
        ++peakAverager.count;
        heldPeak = blockPeak;
        peakAverager.Add(heldPeak);
        if (static_cast<int32_t>(rmsAverager.count) >= averagerLength) {
            output.peak = heldPeak;
            output.crestFactor = heldPeak / averagedRms;
        }
    }

    const std::size_t mixedCount = static_cast<std::size_t>(n / decimation);
    oscillator.NextValues(mixed.data(), mixedCount);
    for (std::size_t i = 0; i < mixedCount; ++i)
        mixed[i] *= band[i * static_cast<std::size_t>(decimation)];
    // A full accumulator becomes the output's list whole, and the output's previous list
    // (its room kept) the next accumulator: the values are not copied a second time. Only a
    // list without room for a chunk and a block (the first hand-over) allocates.
    const std::size_t room = kChunk + static_cast<std::size_t>(blockLength);
    if (bandCount >= kChunk) {
        bandAccumulator.resize(bandCount);
        output.band.swap(bandAccumulator);
        bandAccumulator.resize(room);
        bandCount = 0;
    }

    mixedAccumulator.insert(mixedAccumulator.end(), mixed.begin(),
                            mixed.begin() + static_cast<std::ptrdiff_t>(mixedCount));
    if (mixedAccumulator.size() >= kChunk / static_cast<std::size_t>(decimation)) {
        output.audio.swap(mixedAccumulator);
        mixedAccumulator.clear();
        mixedAccumulator.reserve(room);
    }
}
