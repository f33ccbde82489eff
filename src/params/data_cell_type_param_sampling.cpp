// Sampling rates, abscissa, lengths and times of a measurement definition.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "core/definitions.h"
#include "core/sampling_tables.h"
#include "params/data_cell_type_param.h"
#include "params/data_type.h"
#include "params/standard_ranges.h"

namespace r6600 {
namespace {

constexpr int32_t kDefaultRate = 65536;
// Longest revolution-triggered time signal, in samples.
constexpr int64_t kRevolutionLengthCap = 819200;

// A double narrowed to float without leaving the float range (beyond it: infinity).
float to_float(double x) {
    if (x > static_cast<double>(FLT_MAX))
        return std::numeric_limits<float>::infinity();
    if (x < -static_cast<double>(FLT_MAX))
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

// The ladder rate of x; fallback when x has no row (NaN).
int32_t ladder_rate(float x, int32_t fallback) {
    int32_t rate = fallback;
    standard_range(&x, nullptr, &rate);
    return rate;
}

// The block length for a line count (2.56 x lines rounded up to the table).
int32_t block_length(int32_t lines) {
    return fft_samples_for_lines(lines);
}

}  // namespace

int32_t DataCellTypeParam::GetSampleRate() const {
    const int32_t t = GetEffectiveType();
    int32_t rate = kDefaultRate;
    switch (t) {
        case DataTypeWideband:
        case DataTypeTime:
        case DataTypeOrbit:
        case DataTypeSpec2:
        case DataTypeFresp:
        case DataTypeSmax:
        case DataTypeCepstrum:
        case DataTypeComplexSmax:
            if (const float* f = GetFrequencyRangePtr())
                standard_range(f, nullptr, &rate);
            break;
        case DataTypeSpec:
            if (const SpectrumSettings* s = GetSettings<SpectrumSettings>())
                rate = ladder_rate(to_float(s->GetUpperFrequency()), rate);
            break;
        case DataTypeDemodWideband:
        case DataTypeDemodSpec:
        case DataTypeDemodTime:
            if (const float* f = GetEnvelopeRangePtr())
                standard_range(f, nullptr, &rate);
            break;
        case DataTypeAps:
        case DataTypePhaseShift: {
            const Sampling* mode = GetSamplingModePtr();
            rate = mode != nullptr && *mode == SamplingFast ? kHighSampleRate : kDefaultRate;
            break;
        }
        case DataTypeOctaveSpectrum:
            if (const OctaveSettings* s = GetSettings<OctaveSettings>())
                rate = s->GetSampleRate();
            break;
        case DataTypeRecord:
            // A rate above the ladder leaves the default.
            if (const RecordingSettings* s = GetSettings<RecordingSettings>())
                standard_sample_rate(&s->source.sampleRate, nullptr, &rate);
            break;
        case DataTypeUltrasound:
            rate = kHighSampleRate;
            break;
        case DataTypeOrderSpectrum:
            rate = 0;
            break;
        default:
            break;
    }
    // A sampling-rate setting above the range's rate raises the rate.
    if (is_overall_band_type(t)) {
        const float* fs = GetFsSettingPtr();
        if (fs != nullptr && *fs > static_cast<float>(rate))
            rate = trunc_saturated(*fs);
    }
    return rate;
}

int32_t DataCellTypeParam::GetSignalSampleRate() const {
    const int32_t t = GetEffectiveType();
    // Every kind of the Qvmx method samples at its own rate.
    if (is_qvmx_type(t)) {
        const float* q = GetQvmxFsPtr();
        return q != nullptr ? trunc_saturated(*q) : 0;
    }
    switch (t) {
        case DataTypeWideband:
        case DataTypeTime:
        case DataTypeOrbit:
        case DataTypeSpec2:
        case DataTypeFresp:
        case DataTypeDemodWideband:
        case DataTypeDemodTime:
        case DataTypeSmax:
        case DataTypeCepstrum:
        case DataTypeComplexSmax:
            return GetSampleRate();
        case DataTypeSpec: {
            const SpectrumSettings* s = GetSettings<SpectrumSettings>();
            if (s == nullptr)
                return 0;
            // A zoomed band is mixed down and decimated to half its range's rate.
            return ladder_rate(s->IsZoomActive() ? s->range / 2.0f : s->range, 0);
        }
        case DataTypeDemodSpec: {
            const float* f = GetEnvelopeSpectrumRangePtr();
            return f != nullptr ? ladder_rate(*f, 0) : 0;
        }
        case DataTypeRecord: {
            const RecordingSettings* s = GetSettings<RecordingSettings>();
            return s != nullptr ? s->source.sampleRate : 0;
        }
        case DataTypeOctaveSpectrum: {
            const OctaveSettings* s = GetSettings<OctaveSettings>();
            return s != nullptr ? s->GetSampleRate() : 0;
        }
        case DataTypeSoundLevel:
        case DataTypeEqSoundLevel:
        case DataTypeTevra:
        case DataTypeMcsa:
            return kDefaultRate;
        case DataTypeUltrasound:
            return kHighSampleRate;
        default:
            return 0;
    }
}

double DataCellTypeParam::GetSamplePeriod() const {
    int32_t rate = GetSignalSampleRate();
    if (rate <= 0)
        rate = GetSampleRate();
    if (rate <= 0)
        rate = 1;
    return 1.0 / rate;
}

double DataCellTypeParam::GetSamplePeriodMs() const {
    return GetSamplePeriod() * 1000.0;
}

int32_t DataCellTypeParam::GetInputSampleRate() const {
    const int32_t t = GetEffectiveType();
    if (is_qvmx_type(t)) {
        // The band below the Qvmx rate needs twice the high-pass on the ladder.
        const float* q = GetQvmxFsPtr();
        const int32_t qvmx = q != nullptr ? trunc_saturated(*q) : 0;
        return std::max(qvmx, ladder_rate(to_float(2.0 * GetHighpassFrequency()), 0));
    }
    switch (t) {
        case DataTypeSpeed:
        case DataTypeDc:
        case DataTypeCenterLine:
            return 0;
        case DataTypeOrders:
        case DataTypeFilteredOrbit:
            return 1024;
        case DataTypeAps:
        case DataTypePhaseShift:
            return UsesHighSampleRate() ? kHighSampleRate : 1024;
        case DataTypeUltrasound:
            return kHighSampleRate;
        case DataTypeOctaveSpectrum: {
            const OctaveSettings* s = GetSettings<OctaveSettings>();
            return s != nullptr ? s->GetSampleRate() : 0;
        }
        case DataTypeSoundLevel:
        case DataTypeEqSoundLevel:
        case DataTypeTevra:
        case DataTypeMcsa:
            return kDefaultRate;
        case DataTypeOrderSpectrum: {
            const float* f = GetFrequencyRangePtr();
            return f != nullptr ? ladder_rate(*f, 0) : 0;
        }
        default:
            return GetSampleRate();
    }
}

double DataCellTypeParam::GetAbscissaStep() const {
    const int32_t t = GetEffectiveType();
    switch (t) {
        case DataTypeTime:
        case DataTypeOrbit:
        case DataTypeDemodTime:
        case DataTypeCepstrum:
            return 1.0 / GetSampleRate();
        case DataTypeSpec:
        case DataTypeSpec2:
        case DataTypeFresp: {
            const int32_t* lines = GetLinesPtr();
            const float* range = GetFrequencyRangePtr();
            if (lines == nullptr || range == nullptr)
                return 1.0;
            if (GetZoomMode())
                return static_cast<double>(*range) / *lines;
            return static_cast<double>(GetSampleRate()) / block_length(*lines);
        }
        case DataTypeQvmxSpec:
        case DataTypeQvmxDemodSpec: {
            const int32_t* lines = GetLinesPtr();
            const float* q = GetQvmxFsPtr();
            if (lines == nullptr || q == nullptr)
                return 1.0;
            return static_cast<double>(trunc_saturated(*q)) / block_length(*lines);
        }
        case DataTypeDemodSpec: {
            const int32_t* lines = GetLinesPtr();
            const float* range = GetEnvelopeSpectrumRangePtr();
            if (lines == nullptr || range == nullptr)
                return 1.0;
            return static_cast<double>(*range) / *lines;
        }
        case DataTypeQvmxTime:
        case DataTypeQvmx2:
        case DataTypeQvmxDemodTime: {
            const float* q = GetQvmxFsPtr();
            return q != nullptr ? 1.0 / static_cast<double>(*q) : 1.0;
        }
        case DataTypeRecord:
            return GetSamplePeriod();
        case DataTypeOrderSpectrum:
            return 1.0 / GetOrderBlockSize();
        default:
            return 1.0;
    }
}

double DataCellTypeParam::GetAbscissaStart() const {
    const int32_t t = GetEffectiveType();
    if (t == DataTypeSpec) {
        const SpectrumSettings* s = GetSettings<SpectrumSettings>();
        return s != nullptr ? s->GetAbscissaStart() : 0.0;
    }
    if (t == DataTypeOrderSpectrum) {
        const OrderSpectrumSettings* s = GetSettings<OrderSpectrumSettings>();
        if (s != nullptr && s->fullSpectrum)
            return -static_cast<double>(s->numOrders);
    }
    return 0.0;
}

int32_t DataCellTypeParam::GetDataLength() const {
    // A density value is one histogram, whatever it counts.
    if (type == DataTypeDensity)
        return 1;
    const int32_t t = GetEffectiveType();
    const int32_t* lines = GetLinesPtr();
    // Sums in 64 bits: line and sample counts come unchecked from files.
    switch (t) {
        case DataTypeTime:
        case DataTypeOrbit: {
            const int32_t* count = GetSampleCountPtr();
            if (count == nullptr)
                return 1;
            if (!IsRevolutionBased())
                return *count;
            // The count is a number of revolutions of at most two seconds each.
            const int64_t revolutions = *count;
            if (revolutions <= 0)
                return 1;
            const int64_t perRevolution = 2 * int64_t{GetSampleRate()};
            if (perRevolution > 0 && revolutions > kRevolutionLengthCap / perRevolution)
                return static_cast<int32_t>(kRevolutionLengthCap);
            return static_cast<int32_t>(
                std::min(revolutions * perRevolution, kRevolutionLengthCap));
        }
        case DataTypeQvmxTime:
        case DataTypeQvmx2:
        case DataTypeDemodTime:
        case DataTypeQvmxDemodTime: {
            const int32_t* count = GetSampleCountPtr();
            return count != nullptr ? *count : 1;
        }
        case DataTypeSpec: {
            const SpectrumSettings* s = GetSettings<SpectrumSettings>();
            if (s == nullptr)
                return 1;
            const int64_t n = block_length(s->lines);
            const int64_t bins = UsesHighSampleRate()
                                     ? trunc_saturated(s->GetUpperFrequency() / GetAbscissaStep())
                                     : int64_t{s->lines};
            const int64_t c = std::min(bins, n / 2 - 1);
            return clamp_to_int32(s->fullSpectrum ? 2 * c + 1 : c + 1);
        }
        case DataTypeSpec2:
        case DataTypeDemodSpec:
        case DataTypeQvmxSpec:
        case DataTypeQvmxDemodSpec:
            return lines != nullptr ? clamp_to_int32(int64_t{*lines} + 1) : 1;
        case DataTypeFresp: {
            if (lines == nullptr)
                return 1;
            if (!UsesHighSampleRate())
                return clamp_to_int32(int64_t{*lines} + 1);
            const float* range = GetFrequencyRangePtr();
            if (range == nullptr)
                return 1;
            const int64_t steps = int64_t{trunc_saturated(*range / GetAbscissaStep())} + 1;
            return clamp_to_int32(std::min(steps, int64_t{block_length(*lines)} / 2));
        }
        case DataTypeOrders:
        case DataTypeFilteredOrbit:
            return 11;
        case DataTypeOctaveSpectrum: {
            const OctaveSettings* s = GetSettings<OctaveSettings>();
            if (s == nullptr)
                return 1;
            return s->GetBandCount() * s->GetBandsPerOctave();
        }
        case DataTypeCepstrum:
            return lines != nullptr ? block_length(*lines) / 2 : 1;
        case DataTypeOrderSpectrum: {
            const OrderSpectrumSettings* s = GetSettings<OrderSpectrumSettings>();
            if (s == nullptr)
                return 1;
            const int64_t l = s->lines;
            return clamp_to_int32(s->fullSpectrum ? 2 * l + 1 : l + 1);
        }
        default:
            return 1;
    }
}

double DataCellTypeParam::GetAcquisitionTime() const {
    if (IsExternalValue())
        return 0.0;
    const int32_t t = GetEffectiveType();
    const int32_t* count = GetSampleCountPtr();
    const int32_t* lines = GetLinesPtr();
    switch (t) {
        case DataTypeWideband:
        case DataTypeTime:
        case DataTypeOrbit:
        case DataTypeSmax:
        case DataTypeComplexSmax:
            if (count == nullptr || IsRevolutionBased())
                return 0.0;
            return static_cast<double>(*count) / GetSampleRate();
        case DataTypeDemodWideband:
        case DataTypeDemodTime:
            return count != nullptr ? static_cast<double>(*count) / GetSampleRate() : 0.0;
        case DataTypeSpec:
        case DataTypeFresp: {
            const float* range = GetFrequencyRangePtr();
            if (lines == nullptr || range == nullptr)
                return 0.0;
            if (GetZoomMode())
                return static_cast<double>(*lines) / *range;
            return static_cast<double>(block_length(*lines)) / GetSampleRate();
        }
        case DataTypeSpec2:
        case DataTypeCepstrum: {
            const float* range = GetFrequencyRangePtr();
            if (lines == nullptr || range == nullptr)
                return 0.0;
            return static_cast<double>(*lines) / *range;
        }
        case DataTypeQvmxTime:
        case DataTypeQvmx2:
        case DataTypeQvmxDemodTime:
        case DataTypeQvmxWideband:
        case DataTypeQvmxDemodWideband: {
            const float* q = GetQvmxFsPtr();
            if (count == nullptr || q == nullptr)
                return 0.0;
            return static_cast<double>(*count) / *q;
        }
        case DataTypeDemodSpec: {
            const float* range = GetEnvelopeSpectrumRangePtr();
            if (lines == nullptr || range == nullptr)
                return 0.0;
            return static_cast<double>(*lines) / *range;
        }
        case DataTypeOctaveSpectrum: {
            const OctaveSettings* s = GetSettings<OctaveSettings>();
            if (s == nullptr)
                return 0.0;
            return std::ldexp(1.0, s->GetBandCount() + 2) / s->GetSampleRate();
        }
        case DataTypeSoundLevel:
            return 1.0;
        case DataTypeEqSoundLevel: {
            const int32_t* time = GetIntegrationTimePtr();
            return time != nullptr ? static_cast<double>(*time) : 0.0;
        }
        case DataTypeQvmxSpec:
        case DataTypeQvmxDemodSpec: {
            const float* q = GetQvmxFsPtr();
            if (lines == nullptr || q == nullptr)
                return 0.0;
            const double n = block_length(*lines);
            // The Qvmx spectrum works at the whole rate, the envelope spectrum at the setting.
            return t == DataTypeQvmxSpec ? n / trunc_saturated(*q) : n / static_cast<double>(*q);
        }
        default:
            return 0.0;
    }
}

double DataCellTypeParam::GetAverageStepTime(int32_t mode) const {
    const double overlap = GetEffectiveOverlap(mode);
    return GetAcquisitionTime() * (100.0 - overlap) / 100.0;
}

double DataCellTypeParam::GetTotalTime(int32_t mode) const {
    const uint32_t* n = GetAveragesPtr();
    const uint32_t averages = n != nullptr && *n != 0 ? *n : 1;
    const double acquisition = GetAcquisitionTime();
    return GetAverageStepTime(mode) * static_cast<double>(averages - 1) + acquisition;
}

double DataCellTypeParam::GetZoomCentre() const {
    const SpectrumSettings* s = GetSettings<SpectrumSettings>();
    return s != nullptr ? s->GetZoomCentre() : 0.0;
}

int32_t DataCellTypeParam::GetOrderBlockSize() const {
    const OrderSpectrumSettings* s = GetSettings<OrderSpectrumSettings>();
    return s != nullptr ? largest_pow2_block(s->lines, s->numOrders) : 0;
}

double DataCellTypeParam::GetHighpassFrequency() const {
    // A zoomed band needs no high-pass.
    if (GetZoomMode())
        return 0.0;
    if (const float* f = GetLowerFrequencyPtr())
        return *f;
    if (const float* f = GetQvmxLowerBandPtr())
        return *f;
    if (const float* f = GetEnvelopeHighpassPtr())
        return *f;
    return 0.0;
}

double DataCellTypeParam::GetLowpassFrequency() const {
    const int32_t rate = GetSampleRate();
    if (GetZoomMode())
        return rate;
    if (const float* f = GetFrequencyRangePtr())
        return *f != 0.0f ? static_cast<double>(*f) : rate;
    if (const float* f = GetEnvelopeRangePtr()) {
        // The full band of the rate needs no low-pass filter.
        return *f == static_cast<float>(range_for_sample_rate(rate)) ? rate
                                                                     : static_cast<double>(*f);
    }
    return rate;
}

bool DataCellTypeParam::UsesHighSampleRate() const {
    if (IsExternalValue())
        return false;
    switch (GetEffectiveType()) {
        case DataTypeAps:
        case DataTypePhaseShift: {
            const Sampling* mode = GetSamplingModePtr();
            return mode != nullptr && *mode == SamplingFast;
        }
        case DataTypeWideband:
        case DataTypeTime:
        case DataTypeOrbit:
        case DataTypeSpec:
        case DataTypeFresp:
        case DataTypeSmax:
        case DataTypeComplexSmax: {
            const float* f = GetFrequencyRangePtr();
            return f != nullptr && *f > kHighestLadderRangeHz;
        }
        case DataTypeDemodWideband:
        case DataTypeDemodSpec:
        case DataTypeDemodTime: {
            const float* f = GetEnvelopeRangePtr();
            return f != nullptr && *f > kHighestLadderRangeHz;
        }
        case DataTypeRecord: {
            const RecordingSettings* s = GetSettings<RecordingSettings>();
            return s != nullptr && s->source.sampleRate > kDefaultRate;
        }
        case DataTypeUltrasound:
            return true;
        default:
            return false;
    }
}

double DataCellTypeParam::GetWindowNoiseBandwidth() const {
    const TimeWindow* w = GetWindowPtr();
    return w != nullptr ? window_bandwidth_factor(w->type) : 1.0;
}

uint32_t DataCellTypeParam::GetWrapperDurationSeconds() const {
    const uint32_t* d = GetWrapperDurationPtr();
    return d != nullptr ? *d : 0;
}

int64_t DataCellTypeParam::GetWrapperDurationTicks() const {
    return int64_t{GetWrapperDurationSeconds()} * 10000000;
}

int32_t DataCellTypeParam::GetSpecAveragingMode() const {
    if (const SpecAveragingTypes* mode = GetSpecAveragingPtr())
        return *mode;
    if (const SpecAveragingTypesEx* old = GetOldSpectrumModePtr())
        return to_new_mode_code(*old);
    return 3;
}

uint8_t DataCellTypeParam::GetEffectiveOverlap(int32_t mode) const {
    if (!OverlapApplies(mode))
        return 0;
    const uint8_t* overlap = GetOverlapPtr();
    return overlap != nullptr ? *overlap : 0;
}

double DataCellTypeParam::GetOrderSpectrumLimit(double x, uint32_t a, int32_t b) const {
    const int64_t c = int64_t{b} * GetInputSampleRate();
    return max_scaled(x, a, c, GetOrderBlockSize());
}

double max_scaled(double x, uint32_t a, int64_t c, int32_t d) {
    // The divisor comes from the instrument's conditions, which may still be zero.
    if (a == 0)
        return x;
    const double scaled = static_cast<double>(c) * d / a;
    return scaled > x ? scaled : x;
}

}  // namespace r6600
