#include "engine/remote/calib_processor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/calib_fir_table.h"
#include "engine/remote/calib_stats.h"

// --- Filter chain -------------------------------------------------------------------------

void CalibFilterChain::Configure(const KpFilters& f, int32_t n, double sampleRate, double s1,
                                 double s2) {
    const bool rateChanged = !configured || sampleRate != rate;
    if (rateChanged || f.useDcCanceler != settings.useDcCanceler)
        dc.reset();
    if (rateChanged || f.useFir != settings.useFir)
        fir.reset();
    if (rateChanged || f.hp != settings.hp || n != order || s1 != scale1 || s2 != scale2)
        highPass.reset();
    if (rateChanged || f.lp != settings.lp)
        lowPass.reset();
    if (rateChanged || f.useEnvelope != settings.useEnvelope)
        envelope.reset();
    configured = true;
    settings = f;
    order = n;
    rate = sampleRate;
    scale1 = s1;
    scale2 = s2;

    if (f.useDcCanceler && !dc) {
        dc.emplace();
        dc->InitForRate(sampleRate);
    }
    if (f.useFir && !fir) {
        const std::span<const double> taps = calib_fir_taps();
        fir.emplace();
        if (!fir->Init(taps.data(), static_cast<int32_t>(taps.size())))
            fir.reset();
    }
    const double hp = (f.hp == 0.0 && n > 0) ? 1.0 : f.hp;
    if (hp > 0.0 && !highPass) {
        const int32_t integration = (n == 1 || n == 2) ? n : 0;
        highPass.emplace();
        if (!highPass->LoadHighPass(sampleRate, hp, integration, s1, s2))
            highPass.reset();
    }
    if (f.lp > 0.0 && !lowPass) {
        lowPass.emplace();
        if (!lowPass->LoadLowPass(sampleRate, f.lp))
            lowPass.reset();
    }
    if (f.useEnvelope && !envelope) {
        envelope.emplace();
        envelope->Init(sampleRate);
    }
}

void CalibFilterChain::Apply(double* samples, int32_t count) {
    if (dc)
        dc->ApplyTo(samples, count);
    if (fir)
        fir->FilterInPlace(samples, count);
    if (highPass)
        highPass->FilterInPlace(samples, count);
    if (lowPass)
        lowPass->FilterInPlace(samples, count);
    if (envelope)
        envelope->StepArray(samples, count);
}

// --- Processor ----------------------------------------------------------------------------

void CalibProcessor::Setup(const KpProc& proc, const KpFilters& filters, double sampleRate,
                           double conversion, int32_t order, double s1, double s2) {
    measLen = proc.measLen;
    measCnt = proc.measCnt;
    rate = sampleRate;
    factor = conversion;
    scale1 = s1;
    settling = proc.settlingLen;
    const int64_t s = std::max<int64_t>(0, proc.settlingLen);
    windowLength = proc.useSettlingHann == 1 ? s : (proc.useSettlingHann == 2 ? s / 2 : 0);
    windowPosition = 0;
    chain.Configure(filters, order, sampleRate, s1, s2);
    buffer.clear();
    buffer.reserve(measLen);
    detector.InitWithHysteresis(0.1, 0.1);
    crossings = 0;
    samplesSinceFirst = 0;
    frequency = 0.0;
    results.Clear();
    results.timeStamp = NextStamp(results.timeStamp);
    results.series[2].reserve(measLen);
}

void CalibProcessor::ProcessBlock(const double* samples, int32_t count) {
    if (count <= 0)
        return;
    work.assign(samples, samples + count);
    // The rising half of a Hann window of 2W samples, over the first W samples of the run.
    const double span = static_cast<double>(2 * windowLength - 1);
    for (int32_t i = 0; i < count && windowPosition < windowLength; ++i, ++windowPosition)
        work[static_cast<std::size_t>(i)] *=
            (1.0 - std::cos(2.0 * std::numbers::pi * static_cast<double>(windowPosition) / span)) /
            2.0;
    chain.Apply(work.data(), count);

    std::vector<double>& values = results.series[0];
    if (values.size() >= measCnt && measCnt != 1)
        return;

    if (settling > 0) {
        settling -= count;
        results.timeStamp = NextStamp(results.timeStamp);
        results.series[2].insert(results.series[2].end(), work.begin(), work.end());
        const double level = 0.7 * *std::max_element(samples, samples + count);
        detector.InitWithHysteresis(level, level);
        return;
    }

    buffer.insert(buffer.end(), work.begin(), work.end());
    for (int32_t i = 0; i < count; ++i) {
        if (detector.Test(samples[i])) {
            if (crossings == 0) {
                crossings = 1;
                samplesSinceFirst = 0;
            } else {
                frequency = crossings * scale1 * rate / static_cast<double>(samplesSinceFirst);
                ++crossings;
            }
        }
        ++samplesSinceFirst;
    }

    if (buffer.size() < measLen)
        return;
    for (double& x : buffer)
        x *= factor;
    const double value = SeriesRms(buffer);
    if (values.size() >= measCnt) {
        values.clear();
        results.series[1].clear();
    }
    results.timeStamp = NextStamp(results.timeStamp);
    values.push_back(value);
    results.series[1].push_back(frequency);
    std::swap(buffer, results.series[2]);
    buffer.clear();
    crossings = 0;
}
