/*
 * Each source here turns its input into a speed that other threads can read under the source's
 * lock. Value-based sources hold one number with a valid flag, while per-sample sources hold the
 * speeds and pulse flags of the latest block. Setup takes the scaling and limits from the
 * recording format, OnData then feeds the source, and Reset drops what is held. The spectrum
 * source is driven by its processor instead: it gets the array first, then a call per new
 * spectrum, and searches a band supplied by a SpeedInterval.
 */
#include "processors/speed_sources.h"

#include <algorithm>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument_globals.h"
#include "core/definitions.h"
#include "core/unit.h"
#include "core/unit_conversion.h"
#include "dsp/spectrum_peaks.h"
#include "params/data_cell_type_param.h"
#include "processors/data_processor.h"
#include "processors/data_processor_spec.h"
#include "storage/data_buffer.h"
#include "storage/recording_format.h"
#include "system/program_log.h"
#include "system/utils_error.h"

namespace SignalAnalysis {

namespace {

// The Setup methods index the format's sensor arrays by channel without a test of their own, so
// the constructors must reject anything outside 0 to 3 here.
void check_channel(int32_t channel, const wchar_t* what) {
    if (channel < 0 || channel >= 4) {
        const std::wstring text =
            fmt::sprintf(L"Error while initializing %s: channel = %d", what, channel);
        throw utils::UtilsError(text, text);
    }
}

}  // namespace

// --- Value ---------------------------------------------------------------------------------

ValueSpeedSource::ValueSpeedSource(double x) : value(x >= 0.0 ? x : 0.0), valid(true) {}

// The output is filled even when the result is false, with the 0 that an invalid source holds. The
// flags pointer may be null.
bool ValueSpeedSource::GetSpeeds(bool, double* speeds, uint8_t* flags, int32_t count) {
    std::lock_guard<std::mutex> g(lock);
    for (int32_t i = 0; i < count; ++i) {
        speeds[i] = value;
        if (flags != nullptr)
            flags[i] = 0;
    }
    return valid;
}

double ValueSpeedSource::GetSpeed(int32_t) {
    std::lock_guard<std::mutex> g(lock);
    return value;
}

bool ValueSpeedSource::HasSpeed() {
    std::lock_guard<std::mutex> g(lock);
    return valid;
}

void ValueSpeedSource::SetValue(double x) {
    std::lock_guard<std::mutex> g(lock);
    // A speed under the minimum is still a valid reading: with a minimum of 5 Hz, 4.9 is held as 0
    // and HasSpeed stays true. Only Invalidate takes the speed away.
    value = x < minimum ? 0.0 : x;
    valid = true;
}

void ValueSpeedSource::SetMinimum(double m) {
    std::lock_guard<std::mutex> g(lock);
    // The new minimum applies from the next SetValue; the value already held is not tested again.
    minimum = m;
}

void ValueSpeedSource::Invalidate() {
    std::lock_guard<std::mutex> g(lock);
    valid = false;
    value = 0.0;
}

double ValueSpeedSource::GetValue() {
    std::lock_guard<std::mutex> g(lock);
    return value;
}

// --- Per-sample speeds --------------------------------------------------------------------

bool SignalSpeedSource::GetSpeeds(bool withFlags, double* out, uint8_t* outFlags, int32_t count) {
    std::lock_guard<std::mutex> g(lock);
    const int32_t n = static_cast<int32_t>(speeds.size());
    for (int32_t i = 0; i < count; ++i) {
        // With 3 stored speeds and 5 asked for, the indexes are 0, 1, 2, 2, 2. Without a block k
        // is -1, and the n > 0 tests keep it from being used.
        const int32_t k = std::min(i, n - 1);
        out[i] = n > 0 ? speeds[static_cast<std::size_t>(k)] : 0.0;
        if (outFlags != nullptr)
            outFlags[i] = withFlags && n > 0 ? flags[static_cast<std::size_t>(k)] : 0;
    }
    return n > 0;
}

double SignalSpeedSource::GetSpeed(int32_t index) {
    std::lock_guard<std::mutex> g(lock);
    if (index < 0 || static_cast<std::size_t>(index) >= speeds.size())
        return 0.0;
    return speeds[static_cast<std::size_t>(index)];
}

bool SignalSpeedSource::HasSpeed() {
    std::lock_guard<std::mutex> g(lock);
    return !speeds.empty();
}

// Both arrays are replaced under one lock and keep equal lengths. Readers thus never mix two
// blocks, and GetSpeeds can index the flags by the size of the speeds.
void SignalSpeedSource::Store(const double* s, const uint8_t* f, int32_t count) {
    std::lock_guard<std::mutex> g(lock);
    speeds.assign(s, s + std::max(count, 0));
    flags.assign(f, f + std::max(count, 0));
}

void SignalSpeedSource::Clear() {
    std::lock_guard<std::mutex> g(lock);
    speeds.clear();
    flags.clear();
}

// --- AC signal ----------------------------------------------------------------------------

AcSignalSpeedSource::AcSignalSpeedSource(int32_t channel) : AcSignalListener(channel) {
    check_channel(channel, L"AcSignalSpeedSource");
}

void AcSignalSpeedSource::Setup(const r6600::RecordingFormat& format) {
    const double fs = format.GetSampleRate();
    filtered = lowPass.LoadLowPass(fs, 1000.0);
    const int32_t c = GetChannel();
    const double sensitivity = format.acSensors[static_cast<std::size_t>(c)].sensitivity;
    // A sensitivity of 100 gives a lowest level of 0.01; zero or less gives 0.
    minimumLevel = sensitivity > 0.0 ? 1.0 / sensitivity : 0.0;
    crossing.Init(0.0);
    pulseRate.Init(fs, 1.0, format.tacho.minimumSpeed, 8, 10);
}

void AcSignalSpeedSource::Reset() {
    Clear();
}

void AcSignalSpeedSource::OnData(const double* samples, int32_t count) {
    if (count <= 0)
        return;
    const double* x = samples;
    if (filtered) {
        filteredBlock.resize(static_cast<std::size_t>(count));
        // If the filter call fails, x still points to the raw samples and the block is evaluated
        // unfiltered.
        if (lowPass.Filter(samples, filteredBlock.data(), count))
            x = filteredBlock.data();
    }
    const double peak = *std::max_element(x, x + count);
    // The level moves only when it leaves 10 to 90 percent of the block's peak, so small changes
    // in amplitude don't shift it. For a peak of 10, a level from 1 to 9 is kept and any other
    // becomes 5, or the minimum level if that is higher. The huge initial level makes the first
    // block set it.
    if (level > 0.9 * peak || level < 0.1 * peak) {
        level = std::max(0.5 * peak, minimumLevel);
        crossing.SetHysteresis(level);
    }
    blockSpeeds.resize(static_cast<std::size_t>(count));
    blockFlags.resize(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const bool pulse = crossing.Test(x[i]);
        bool ready = false;
        // The estimator is ticked for every sample, with or without a pulse, so each sample gets
        // its own speed.
        pulseRate.Tick(pulse, ready);
        blockFlags[static_cast<std::size_t>(i)] = pulse ? 1 : 0;
        blockSpeeds[static_cast<std::size_t>(i)] = pulseRate.Speed();
    }
    Store(blockSpeeds.data(), blockFlags.data(), count);
}

// --- DC -------------------------------------------------------------------------------------

DcSpeedSource::DcSpeedSource(int32_t channel) : DcSignalListener(channel) {
    check_channel(channel, L"DcToSpeed");
}

void DcSpeedSource::Setup(const r6600::RecordingFormat& format) {
    const r6600::DcSensorSettings& sensor =
        format.dcSensors[static_cast<std::size_t>(GetChannel())];
    double factor = 1.0;
    if (!r6600::unit_factor(&sensor.unit, &r6600::kUnitHz, factor)) {
        ProgramLog().Log(-1, L"Error while initializing DcToSpeed: no speed unit (UnitId = %d)",
                         sensor.unit.GetType());
        // Scaling goes on with factor 1 after the log entry, whatever the failed conversion left
        // in the variable.
        factor = 1.0;
    }
    const double sensitivity = sensor.sensitivity != 0.0f ? sensor.sensitivity : 1.0;
    SetScale(sensor.offset, factor / sensitivity);
    SetMinimum(format.tacho.minimumSpeed);
}

void DcSpeedSource::SetScale(double offsetValue, double scaleValue) {
    std::lock_guard<std::mutex> g(lock);
    offset = offsetValue;
    scale = scaleValue != 0.0 ? scaleValue : 1.0;
}

void DcSpeedSource::Reset() {
    Invalidate();
}

void DcSpeedSource::OnData(double v) {
    double s = 0.0;
    {
        // The inner block releases the lock before SetValue takes the same non-recursive mutex;
        // holding it across the call would deadlock. With offset 1 and scale 0.5, a value of 3
        // gives 4 Hz.
        std::lock_guard<std::mutex> g(lock);
        s = (v - offset) / scale;
    }
    SetValue(s);
}

// --- Tacho ----------------------------------------------------------------------------------

void TachoSpeedSource::Reset() {
    Clear();
}

void TachoSpeedSource::OnData(const double* s, const uint8_t* f, int32_t count) {
    Store(s, f, count);
}

// --- Intervals ----------------------------------------------------------------------------

double SpeedIntervalSpeedSource::Reference() {
    return reference ? reference->GetSpeed(0) * factor : 0.0;
}

void SpeedIntervalSpeedSource::GetInterval(double& lower, double& upper) {
    const double s = Reference();
    if (s == 0.0) {
        lower = upper = 0.0;
        return;
    }
    const double p = instrument_globals().speedDetectionTolerancePercent;
    // A reference of 50 Hz with a tolerance of 2 percent gives the band 49 to 50 Hz.
    lower = s - p * s / 100.0;
    upper = s;
}

double SpeedIntervalSpeedSource::GetFallbackSpeed() {
    const double s = Reference();
    // For a reference of 50 Hz this is 49.75 Hz; without a reference speed it is 0.
    const double f = s - 0.005 * s;
    return f > 0.0 ? f : 0.0;
}

// --- Spectrum -------------------------------------------------------------------------------

SpectrumSpeedSource::SpectrumSpeedSource(DataProcessor* p, std::shared_ptr<SpeedInterval> band,
                                         double threshold)
    : processor(p), interval(std::move(band)), energyThreshold(threshold) {
    if (processor != nullptr) {
        // The callback captures this, so it must not run once the source is gone.
        processor->AddReadingCallback([this](DataProcessor& dp) { return OnReadingStored(dp); });
        // A spectrum processor's own listeners are handed its spectrum array at every run's
        // set-up (the peak finder is built on it) and told once per new spectrum; the base's
        // list only announces spectra, which leaves the finder unbuilt.
        if (auto* spectrum = dynamic_cast<DataProcessorSpec*>(processor))
            spectrum->AddSpectrumListener(this);
        else
            processor->AddSpecListener(this);
    }
}

SpectrumSpeedSource::~SpectrumSpeedSource() = default;

void SpectrumSpeedSource::OnSpectrumBuffer(const double* amplitude, int32_t count) {
    double start = 0.0;
    double step = 1.0;
    // Without a buffer the abscissa is the plain line number (start 0, step 1).
    if (processor != nullptr && processor->GetBuffer() != nullptr) {
        const r6600::DataCellTypeParam& p = processor->GetBuffer()->GetItemTypeParam();
        start = p.GetAbscissaStart();
        step = p.GetAbscissaStep();
    }
    peaks = std::make_unique<SpectrumPeaks>(amplitude, count,
                                            std::make_shared<AbscissaForPeakByParams>(start, step));
}

void SpectrumSpeedSource::OnNewSpectrum() {
    // The start time is kept so that OnReadingStored can tell whether a stored reading belongs to
    // this spectrum.
    if (processor != nullptr)
        lastTime = processor->GetHeader().GetStartTime();
    double lower = 0.0;
    double upper = 0.0;
    interval->GetInterval(lower, upper);
    double f = peaks ? peaks->PeakInBand(lower, upper, energyThreshold) : 0.0;
    // 0 from the search means no peak was found or no finder exists yet. With a fixed band the
    // fallback is 0 too, and SetValue then holds a valid speed of 0.
    if (f == 0.0)
        f = interval->GetFallbackSpeed();
    SetValue(f);
}

bool SpectrumSpeedSource::OnReadingStored(DataProcessor& p) {
    r6600::DataBuffer* b = p.GetBuffer();
    if (b == nullptr)
        return true;
    const r6600::DataRecordHeader& h = b->GetHeader();
    const InstrumentGlobals& globals = instrument_globals();
    // A reading with the start time of the last spectrum keeps the speed just derived from it.
    // Only a reading with another start time and a blocking status invalidates it.
    if (h.GetStartTime() != lastTime &&
        r6600::status_has_other_bits(globals.GetStartConditionFlag(),
                                     globals.GetStartConditionFlag2(), false, h.GetStatus()))
        Invalidate();
    return true;
}

}  // namespace SignalAnalysis
