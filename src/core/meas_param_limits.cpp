/*
 * Decides whether measurement settings are allowed for a data type, and either repairs them or
 * reports why they are not. A check asks the getters which limits apply to the type and passes
 * them with the setting to a shared range or list helper; failures usually end in Reject. Null
 * carries meaning throughout: a null setting is not checked, and a null limit or list restricts
 * nothing. The context picks the outcome: with fix set, a bad setting is normally overwritten with
 * its default and the check returns true, otherwise a violation is appended to the caller's list,
 * if there is one, and the check returns false. All limits live in the single object handed out by
 * meas_param_limits.
 */
#include "core/meas_param_limits.h"

#include <algorithm>
#include <cmath>

#include "core/data_type_codes.h"
#include "core/sampling_tables.h"

namespace r6600 {
namespace {

// The 0 must stay the last entry: the constructor builds samplingRates from the first 12 entries
// to leave it out, while samplingRatesOrZero takes all 13.
constexpr float kSamplingRatesOrZero[] = {196608, 65536, 32768, 16384, 8192, 4096, 2048,
                                          1024,   512,   256,   128,   64,   0};
// The same steps as kRanges without the 90000 at the top; GetFmaxValues gives this list to
// DataTypeSpec2.
constexpr float kRangesTwoChannel[] = {25600, 12800, 6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
constexpr float kRanges[] = {90000, 25600, 12800, 6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
constexpr float kZoomRanges[] = {12800, 6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
// Settings are compared with these entries by exact float equality. That works because 6.25 and
// 12.5, like the whole numbers, have an exact binary form; an entry such as 0.1 would match only a
// setting rounded to the same float.
constexpr float kOrderRanges[] = {6.25f, 12.5f, 25, 50, 100, 200, 400, 800, 1600, 3200, 6400};
constexpr float kQvmxSamplingRates[] = {8192, 4096, 2048, 1024, 512, 256, 128, 64};
constexpr float kDemodRanges[] = {6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
// Values accepted besides the continuous lower-frequency range, even when they lie outside it; see
// CheckRangeOrList.
constexpr float kFminExtraValues[] = {10, 1, 0};
constexpr int32_t kDemodUnitQuantities[] = {QuantityAcceleration, QuantityVoltage};
constexpr int32_t kSoundUnitQuantities[] = {QuantityPressure};

// Types of the lower-frequency limits and the allowed lower-frequency extras.
bool fmin_type(int32_t type) {
    // This set also decides which types get the general range list in GetFmaxValues, so adding a
    // type here changes its upper-frequency check as well.
    return is_overall_band_type(type) || type == DataTypeSpec || type == DataTypeCepstrum;
}
bool qvmx_type(int32_t type) {
    return type == DataTypeQvmxTime || type == DataTypeQvmx2;
}

// Unit rules per type. derivativeAllowed is handed to units_compatible as allowIntegral and
// integralAllowed as allowDerivative: the names cross, the results are those the
// instruments have always given.
bool derivative_allowed(int32_t type) {
    return allows_integrated_units(type);
}
bool integral_allowed(int32_t type) {
    return is_order_based_type(type);
}
// When true, a unit that is compatible with millivolts passes FitsSensors even if the sensors
// themselves do not match it.
bool voltage_allowed(int32_t type) {
    return !is_speed_type(type) && !is_binary_type(type) && !is_ir_temperature_type(type);
}
// Needs both the caller's flag and a DC type; the flag alone changes nothing for other types.
bool current_allowed(int32_t type, bool dcInMilliamps) {
    return dcInMilliamps && is_dc_type(type);
}

// Exact equality without tolerance: 25 is found in a range list, 25.001 is not.
bool contains(const FloatList& list, float value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
bool contains(const IntList& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Two lists are cut from the front of longer tables by a count, 12 sampling rates and 11 line
// counts, so inserting or reordering entries in those tables changes what the shorter lists
// contain. ranges and rangesOrderSpectrum start from the same table but are separate members.
MeasParamLimits::MeasParamLimits()
    : samplingRates(kSamplingRatesOrZero, 12),
      samplingRatesOrZero(kSamplingRatesOrZero),
      rangesTwoChannel(kRangesTwoChannel),
      rangesOrderSpectrum(kRanges),
      ranges(kRanges),
      zoomRanges(kZoomRanges),
      sampleCounts(kSampleCounts),
      lineCounts(kLineCounts),
      lineCountsOrders(kLineCounts.data(), 11),
      orderRanges(kOrderRanges),
      qvmxSamplingRates(kQvmxSamplingRates),
      demodRanges(kDemodRanges),
      fminExtraValues(kFminExtraValues),
      demodUnitQuantities(kDemodUnitQuantities),
      soundUnitQuantities(kSoundUnitQuantities) {}

// Every call returns the same object, and the language guarantees that it is constructed once even
// when several threads make the first call together. The reference is not const, so a change made
// through it is seen by all later checks.
MeasParamLimits& meas_param_limits() {
    // Built on first use, so every reader (static initialisers included) sees it complete.
    static MeasParamLimits limits;
    return limits;
}

// --- Queries ------------------------------------------------------------------------------

std::optional<uint8_t> MeasParamLimits::GetMaxChannels(int32_t type) const {
    // No value means that the type has no channel number to check, and the channel checks then
    // accept anything. The bounds test comes first, so in_type_set is asked only about codes
    // between DataTypeWideband and DataTypeComplexSmax.
    if (type < DataTypeWideband || type > DataTypeComplexSmax ||
        in_type_set(type, type_set({DataTypeSpeed, DataTypeOctaveSpectrum, DataTypeSoundLevel,
                                    DataTypeEqSoundLevel, DataTypeRecord, DataTypeIrTemperature,
                                    DataTypeUltrasound, DataTypeIRCamera, DataTypeImage})))
        return std::nullopt;
    // Relaxed order is enough because the count is used on its own and nothing else is published
    // with it.
    if (is_dc_type(type))
        return maxDcChannels.load(std::memory_order_relaxed);
    if (is_binary_type(type))
        return maxBinaryInputs;
    // Every type that is neither excluded above nor DC nor binary is counted against the AC
    // inputs.
    return maxAcChannels.load(std::memory_order_relaxed);
}

// A null result does not switch the check off here: CheckSamples then still requires a positive
// count.
const IntList* MeasParamLimits::GetSampleCounts(int32_t type) const {
    return in_type_set(type, type_set({DataTypeTime, DataTypeOrbit, DataTypeQvmxTime, DataTypeQvmx2,
                                       DataTypeDemodTime, DataTypeSmax, DataTypeComplexSmax}))
               ? &sampleCounts
               : nullptr;
}
// This and the following getters return a pointer to a member, or null when the limit does not
// apply to the type. CheckRange skips a null side, so a type outside the set is accepted with any
// value. The pointer is valid as long as this object and shows its current value.
const float* MeasParamLimits::GetFminMin(int32_t type) const {
    return fmin_type(type) ? &fminMin : nullptr;
}
const float* MeasParamLimits::GetFminMax(int32_t type) const {
    return fmin_type(type) ? &fminMax : nullptr;
}
const float* MeasParamLimits::GetQvmxFminMin(int32_t type) const {
    return qvmx_type(type) ? &qvmxFminMin : nullptr;
}
// The upper limit is the general fminMax; only the lower limit has a member of its own for these
// types.
const float* MeasParamLimits::GetQvmxFminMax(int32_t type) const {
    return qvmx_type(type) ? &fminMax : nullptr;
}
// Only the overall-band types have a continuous upper-frequency range; the others rely on the list
// from GetFmaxValues.
const float* MeasParamLimits::GetFmaxMin(int32_t type) const {
    return is_overall_band_type(type) ? &fmaxMin : nullptr;
}
const float* MeasParamLimits::GetFmaxMax(int32_t type) const {
    return is_overall_band_type(type) ? &fmaxMax : nullptr;
}
const float* MeasParamLimits::GetDemodFminMin(int32_t type) const {
    return is_envelope_band_type(type) ? &demodFminMin : nullptr;
}
const float* MeasParamLimits::GetDemodFminMax(int32_t type) const {
    return is_envelope_band_type(type) ? &demodFminMax : nullptr;
}
const float* MeasParamLimits::GetDemodFmaxMin(int32_t type) const {
    return is_envelope_band_type(type) ? &demodFmaxMin : nullptr;
}
const float* MeasParamLimits::GetDemodFmaxMax(int32_t type) const {
    return is_envelope_band_type(type) ? &demodFmaxMax : nullptr;
}
const float* MeasParamLimits::GetDemodSpecFminMin(int32_t type) const {
    return is_envelope_band_type(type) ? &demodSpecFminMin : nullptr;
}
const float* MeasParamLimits::GetDemodSpecFminMax(int32_t type) const {
    return is_envelope_band_type(type) ? &demodSpecFminMax : nullptr;
}
const uint8_t* MeasParamLimits::GetMaxOverlap(int32_t type) const {
    return is_range_spectrum_type(type) ? &maxOverlapPercent : nullptr;
}
// Overall-band types are part of fmin_type, so they get this list as well as the range from
// GetFmaxMin and GetFmaxMax; CheckFmax then accepts a value that satisfies either one.
const FloatList* MeasParamLimits::GetFmaxValues(int32_t type) const {
    if (fmin_type(type) || type == DataTypeFresp)
        return &ranges;
    if (type == DataTypeSpec2)
        return &rangesTwoChannel;
    if (type == DataTypeOrderSpectrum)
        return &rangesOrderSpectrum;
    return nullptr;
}
// Order spectra get the shortened list with the first 11 entries of the line table.
const IntList* MeasParamLimits::GetLineCounts(int32_t type) const {
    if (is_range_spectrum_type(type) || type == DataTypeDemodSpec)
        return &lineCounts;
    if (type == DataTypeOrderSpectrum)
        return &lineCountsOrders;
    return nullptr;
}
const FloatList* MeasParamLimits::GetFminExtraValues(int32_t type) const {
    return fmin_type(type) ? &fminExtraValues : nullptr;
}
const FloatList* MeasParamLimits::GetQvmxSamplingRates(int32_t type) const {
    return qvmx_type(type) ? &qvmxSamplingRates : nullptr;
}
const FloatList* MeasParamLimits::GetDemodRanges(int32_t type) const {
    return type == DataTypeDemodSpec ? &demodRanges : nullptr;
}
// Null means that the quantity is not restricted by type; the unit must then still suit the
// sensors.
const IntList* MeasParamLimits::GetUnitQuantities(int32_t type) const {
    if (is_envelope_band_type(type))
        return &demodUnitQuantities;
    if (is_sound_level_type(type))
        return &soundUnitQuantities;
    return nullptr;
}

// --- Checkers -----------------------------------------------------------------------------

template <typename T>
bool MeasParamLimits::Reject(const ParamCheckContext& ctx, T* value, const T* def, int32_t kind,
                             int32_t id, int32_t secondId,
                             std::shared_ptr<LimitValue> detail) const {
    // The common end of a failed check. In fix mode the result is true even without a default, in
    // which case the value stays as it was, and nothing is recorded. In report mode the value is
    // left alone and the violation is recorded only if the caller supplied a list, so a caller
    // that needs just the yes or no can leave the list null.
    if (ctx.fix) {
        if (value != nullptr && def != nullptr)
            *value = *def;
        return true;
    }
    if (ctx.violations != nullptr)
        ctx.violations->push_back(ParamViolation{kind, id, secondId, std::move(detail)});
    return false;
}

// Both limits are inclusive and either may be null. The lower one is tested first and its failure
// returns at once, so one call records at most one violation. The limit that was broken travels
// with the violation as its detail, and tag is stored with it.
template <typename T>
bool MeasParamLimits::CheckRange(int32_t id, T* value, const T* def, const ParamCheckContext& ctx,
                                 const T* min, const T* max, int32_t tag) const {
    if (value == nullptr)
        return true;
    if (min != nullptr && *value < *min)
        return Reject(ctx, value, def, ViolationMustBeGreaterOrEq, id, 0,
                      make_limit_value<T>(tag, *min));
    if (max != nullptr && *value > *max)
        return Reject(ctx, value, def, ViolationMustBeLessOrEq, id, 0,
                      make_limit_value<T>(tag, *max));
    return true;
}

// The template body is in this source file, so other source files can link only to the types
// instantiated here. A use from elsewhere with a new type needs another line in this group.
template bool MeasParamLimits::CheckRange<uint16_t>(int32_t, uint16_t*, const uint16_t*,
                                                    const ParamCheckContext&, const uint16_t*,
                                                    const uint16_t*, int32_t) const;
template bool MeasParamLimits::CheckRange<int32_t>(int32_t, int32_t*, const int32_t*,
                                                   const ParamCheckContext&, const int32_t*,
                                                   const int32_t*, int32_t) const;
template bool MeasParamLimits::CheckRange<uint32_t>(int32_t, uint32_t*, const uint32_t*,
                                                    const ParamCheckContext&, const uint32_t*,
                                                    const uint32_t*, int32_t) const;
template bool MeasParamLimits::CheckRange<float>(int32_t, float*, const float*,
                                                 const ParamCheckContext&, const float*,
                                                 const float*, int32_t) const;
template bool MeasParamLimits::CheckRange<double>(int32_t, double*, const double*,
                                                  const ParamCheckContext&, const double*,
                                                  const double*, int32_t) const;

// A null list means that the type has no list, and any value passes. Unlike a range failure, the
// violation carries no detail.
bool MeasParamLimits::CheckList(int32_t id, float* value, const float* def,
                                const ParamCheckContext& ctx, const FloatList* list) const {
    if (value == nullptr || list == nullptr || contains(*list, *value))
        return true;
    return Reject(ctx, value, def, ViolationNotAllowed, id);
}

bool MeasParamLimits::CheckList(int32_t id, int32_t* value, const int32_t* def,
                                const ParamCheckContext& ctx, const IntList* list) const {
    if (value == nullptr || list == nullptr || contains(*list, *value))
        return true;
    return Reject(ctx, value, def, ViolationNotAllowed, id);
}

// The list plays two parts. Without any limit it is the whole rule and the value must be in it;
// with a limit it only adds exceptions to the range. For a lower frequency, 0, 1 and 10 pass
// through the list whatever the range is, while 3 must lie between the limits.
bool MeasParamLimits::CheckRangeOrList(int32_t id, float* value, const float* def,
                                       const ParamCheckContext& ctx, const float* min,
                                       const float* max, const FloatList* list, int32_t tag) const {
    if (value == nullptr)
        return true;
    if (min == nullptr && max == nullptr)
        return CheckList(id, value, def, ctx, list);
    if (list != nullptr && contains(*list, *value))
        return true;
    return CheckRange(id, value, def, ctx, min, max, tag);
}

// Stricter than Reject about the default: it is used only if it is positive itself. In fix mode
// without such a default the check still records the violation and returns false, so callers must
// look at the result in both modes. The test is written as "greater than 0", so NaN fails too.
bool MeasParamLimits::CheckPositive(int32_t id, float* value, const float* def,
                                    const ParamCheckContext& ctx) const {
    if (value == nullptr || *value > 0)
        return true;
    if (ctx.fix && def != nullptr && *def > 0) {
        *value = *def;
        return true;
    }
    if (ctx.violations != nullptr)
        ctx.violations->push_back(ParamViolation{ViolationMustBePositive, id, 0, nullptr});
    return false;
}

// --- Checks -------------------------------------------------------------------------------

bool MeasParamLimits::CheckChannels(int32_t type, uint8_t* first, uint8_t* second,
                                    const ParamCheckContext& ctx, const uint8_t* firstDefault,
                                    const uint8_t* secondDefault) const {
    const std::optional<uint8_t> count = GetMaxChannels(type);
    if (!count)
        return true;
    // Every test runs; the last failing one is what gets recorded.
    std::optional<ParamViolation> failed;
    // Channel numbers start at 0, so with a count of 4 the valid ones are 0 to 3. If both channels
    // are 5, all three tests fail and the recorded violation is that they must differ.
    if (first != nullptr && *first >= *count)
        failed = ParamViolation{ViolationNotAllowed, kParamIdChannel1, 0, nullptr};
    if (second != nullptr && *second >= *count)
        failed = ParamViolation{ViolationNotAllowed, kParamIdChannel2, 0, nullptr};
    if (first != nullptr && second != nullptr && *first == *second)
        failed = ParamViolation{ViolationMustDiffer, kParamIdChannel1, kParamIdChannel2, nullptr};
    if (!failed)
        return true;
    // Both channels are replaced even if only one was wrong, because keeping one and resetting the
    // other could make them equal.
    if (ctx.fix) {
        if (first != nullptr && firstDefault != nullptr)
            *first = *firstDefault;
        if (second != nullptr && secondDefault != nullptr)
            *second = *secondDefault;
        return true;
    }
    if (ctx.violations != nullptr)
        ctx.violations->push_back(*failed);
    return false;
}

// The three-channel form of CheckChannels. Any of the pointers may be null, and a null one takes
// part in neither the range test nor the comparisons.
bool MeasParamLimits::CheckMcsaChannels(int32_t type, uint8_t* first, uint8_t* second,
                                        uint8_t* third, const ParamCheckContext& ctx) const {
    const std::optional<uint8_t> count = GetMaxChannels(type);
    if (!count)
        return true;
    uint8_t* channels[3] = {first, second, third};
    const int32_t ids[3] = {kParamIdChannel1, kParamIdChannel2, kParamIdChannel3};
    std::optional<ParamViolation> failed;
    for (int i = 0; i < 3; ++i)
        if (channels[i] != nullptr && *channels[i] >= *count)
            failed = ParamViolation{ViolationNotAllowed, ids[i], 0, nullptr};
    // The order matters for the report, since a later failure overwrites an earlier one. With
    // channels 1, 1, 1 the pair of the first and third is tested last and is the one recorded.
    static constexpr int kPairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (const auto& pair : kPairs) {
        const uint8_t* a = channels[pair[0]];
        const uint8_t* b = channels[pair[1]];
        if (a != nullptr && b != nullptr && *a == *b)
            failed = ParamViolation{ViolationMustDiffer, ids[pair[0]], ids[pair[1]], nullptr};
    }
    if (!failed)
        return true;
    // No defaults are passed in: the channels become 0, 1 and 2 by position, which makes them
    // differ from each other.
    if (ctx.fix) {
        for (uint8_t i = 0; i < 3; ++i)
            if (channels[i] != nullptr)
                *channels[i] = i;
        return true;
    }
    if (ctx.violations != nullptr)
        ctx.violations->push_back(*failed);
    return false;
}

// The value is unsigned, so the upper bound alone limits it to 0 to 7.
bool MeasParamLimits::CheckDetect(uint32_t* value, const ParamCheckContext& ctx,
                                  const uint32_t* def) const {
    if (value == nullptr || *value <= 7)
        return true;
    return Reject(ctx, value, def, ViolationNotAllowed, kParamIdDetect);
}

bool MeasParamLimits::CheckFrespResultType(uint32_t* value, const ParamCheckContext& ctx,
                                           const uint32_t* def) const {
    if (value == nullptr || *value <= 3)
        return true;
    return Reject(ctx, value, def, ViolationNotAllowed, kParamIdFrespResultType);
}

// For a type outside fmin_type all three getters return null, and the call accepts any value.
bool MeasParamLimits::CheckFmin(int32_t type, float* value, const ParamCheckContext& ctx,
                                const float* def) const {
    return CheckRangeOrList(kParamIdFmin, value, def, ctx, GetFminMin(type), GetFminMax(type),
                            GetFminExtraValues(type), kLimitTagFloat);
}

bool MeasParamLimits::CheckQvmxFmin(int32_t type, float* value, const ParamCheckContext& ctx,
                                    const float* def) const {
    return CheckRange(kParamIdQvmxFmin, value, def, ctx, GetQvmxFminMin(type), GetQvmxFminMax(type),
                      kLimitTagFloat);
}

bool MeasParamLimits::CheckDemodFmin(int32_t type, float* value, const ParamCheckContext& ctx,
                                     const float* def) const {
    return CheckRange(kParamIdDemodFmin, value, def, ctx, GetDemodFminMin(type),
                      GetDemodFminMax(type), kLimitTagFloat);
}

bool MeasParamLimits::CheckDemodSpecFmin(int32_t type, float* value, const ParamCheckContext& ctx,
                                         const float* def) const {
    return CheckRange(kParamIdDemodSpecFmin, value, def, ctx, GetDemodSpecFminMin(type),
                      GetDemodSpecFminMax(type), kLimitTagFloat);
}

// Two special cases are accepted before the normal rule, and their order relative to it matters: 0
// is not in any of the range lists, and values of the high range need not be in them either. What
// remains is tested against the range or list of the type.
bool MeasParamLimits::CheckFmax(int32_t type, float* value, const ParamCheckContext& ctx,
                                const float* def, bool allowHighRange, const float* other) const {
    if (value == nullptr)
        return true;
    // Zero is allowed for overall-band types as long as the companion setting is not zero too.
    // With other pointing to 0 the value goes on to the normal test; with other null it is
    // accepted here.
    if (*value == 0 && is_overall_band_type(type) && (other == nullptr || *other != 0))
        return true;
    // Does not look at the type: with allowHighRange, 80000 is accepted for a spectrum although
    // its list has no such entry, provided fmaxMax is not lower.
    if (allowHighRange && *value >= 76800.0f && *value <= fmaxMax)
        return true;
    return CheckRangeOrList(kParamIdFmax, value, def, ctx, GetFmaxMin(type), GetFmaxMax(type),
                            GetFmaxValues(type), kLimitTagFloat);
}

// Failures are reported under the upper-frequency id, as the zoom range has none of its own here.
bool MeasParamLimits::CheckZoomRange(float* value, const ParamCheckContext& ctx,
                                     const float* def) const {
    return CheckList(kParamIdFmax, value, def, ctx, &zoomRanges);
}

bool MeasParamLimits::CheckDemodFmax(int32_t type, float* value, const ParamCheckContext& ctx,
                                     const float* def) const {
    return CheckRange(kParamIdDemodFmax, value, def, ctx, GetDemodFmaxMin(type),
                      GetDemodFmaxMax(type), kLimitTagFloat);
}

bool MeasParamLimits::CheckDemodRange(int32_t type, float* value, const ParamCheckContext& ctx,
                                      const float* def) const {
    return CheckList(kParamIdDemodRange, value, def, ctx, GetDemodRanges(type));
}

bool MeasParamLimits::CheckCenterFreq(float* value, const ParamCheckContext& ctx,
                                      const float* def) const {
    return CheckRange(kParamIdCenterFreq, value, def, ctx, &centerFreqMin, &centerFreqMax,
                      kLimitTagFloat);
}

bool MeasParamLimits::CheckQvmxSampling(int32_t type, float* value, const ParamCheckContext& ctx,
                                        const float* def) const {
    return CheckList(kParamIdQvmxSampling, value, def, ctx, GetQvmxSamplingRates(type));
}

// With triggered set, the number is checked as a count of triggers: the limits are minTriggers and
// maxTriggers, and the replacement is defaultTriggers, so def is not used.
bool MeasParamLimits::CheckSamples(int32_t type, int32_t* value, const ParamCheckContext& ctx,
                                   const int32_t* def, bool triggered) const {
    if (value == nullptr)
        return true;
    if (triggered)
        return CheckRange(kParamIdSamples, value, &defaultTriggers, ctx, &minTriggers, &maxTriggers,
                          kLimitTagInteger);
    const IntList* counts = GetSampleCounts(type);
    // A type with a list needs an exact match; for the others any count above 0 will do.
    const bool ok = counts != nullptr ? contains(*counts, *value) : *value > 0;
    return ok || Reject(ctx, value, def, ViolationNotAllowed, kParamIdSamples);
}

bool MeasParamLimits::CheckLines(int32_t type, int32_t* value, const ParamCheckContext& ctx,
                                 const int32_t* def) const {
    return CheckList(kParamIdLines, value, def, ctx, GetLineCounts(type));
}

// The limit is widened from uint8_t to int for the violation detail, so it is kept as a number and
// not as a character type.
bool MeasParamLimits::CheckOverlap(int32_t type, uint8_t* value, const ParamCheckContext& ctx,
                                   const uint8_t* def) const {
    const uint8_t* max = GetMaxOverlap(type);
    if (value == nullptr || max == nullptr || *value <= *max)
        return true;
    return Reject(ctx, value, def, ViolationMustBeLessOrEq, kParamIdOverlap, 0,
                  make_limit_value<int>(kLimitTagInteger, *max));
}

// The unit passes if it suits every sensor; one mismatch among several is enough to fail this
// first test. The fallbacks then accept a unit compatible with plain voltage or current, without
// regard to the sensors.
bool MeasParamLimits::FitsSensors(int32_t type, const Unit* unit,
                                  const std::vector<const Unit*>& sensorUnits,
                                  bool currentAllowed) const {
    // With no sensors known there is nothing to contradict the unit.
    if (sensorUnits.empty())
        return true;
    const bool allowIntegral = derivative_allowed(type);
    const bool allowDerivative = integral_allowed(type);
    const bool allSensors =
        std::all_of(sensorUnits.begin(), sensorUnits.end(), [&](const Unit* sensor) {
            return units_compatible(sensor, unit, allowIntegral, allowDerivative);
        });
    if (allSensors)
        return true;
    if (voltage_allowed(type) &&
        units_compatible(&kUnitMillivolt, unit, allowIntegral, allowDerivative))
        return true;
    return currentAllowed &&
           units_compatible(&kUnitMilliampere, unit, allowIntegral, allowDerivative);
}

bool MeasParamLimits::IsUnitAllowed(int32_t type, const Unit* unit,
                                    const std::vector<const Unit*>& sensorUnits,
                                    bool dcInMilliamps) const {
    if (unit == nullptr)
        return true;
    // The quantity rule comes before the sensors and cannot be overridden by them: a sound level
    // type accepts only pressure units, even when the sensor list is empty.
    const IntList* quantities = GetUnitQuantities(type);
    if (quantities != nullptr && !contains(*quantities, unit->GetQuantity()))
        return false;
    return FitsSensors(type, unit, sensorUnits, current_allowed(type, dcInMilliamps));
}

// Picks the replacement for a unit that was refused. The result is never null; it points to a
// constant or to an entry of sensorUnits, so the caller must not free it, and must copy it if the
// sensor units may go away.
const Unit* MeasParamLimits::GetDefaultUnit(int32_t type,
                                            const std::vector<const Unit*>& sensorUnits,
                                            uint32_t unitSystem) const {
    // These three kinds have one fixed unit, returned without asking the sensors or the unit
    // system.
    if (is_speed_type(type))
        return &kUnitRpm;
    if (is_envelope_band_type(type))
        return &kUnitGAcceleration;
    if (is_sound_level_type(type))
        return &kUnitPascal;
    // Any code other than SystemImperial gives the metric units.
    const bool imperial = unitSystem == SystemImperial;
    const Unit* unit =
        in_type_set(
            type, type_set({DataTypeOrbit, DataTypeCenterLine, DataTypeSmax, DataTypeComplexSmax}))
            ? (imperial ? &kUnitMil : &kUnitMicrometre)
            : (imperial ? &kUnitIps : &kUnitMmPerS);
    // Candidates are tried from the usual one to the most basic: the usual unit for the type, the
    // unit of the first sensor, then millivolts. Current is not allowed in any of these tries, so
    // milliamperes are not accepted through the current fallback.
    if (FitsSensors(type, unit, sensorUnits, false))
        return unit;
    if (!sensorUnits.empty() && sensorUnits.front() != nullptr &&
        FitsSensors(type, sensorUnits.front(), sensorUnits, false))
        return sensorUnits.front();
    if (FitsSensors(type, &kUnitMillivolt, sensorUnits, false))
        return &kUnitMillivolt;
    // Nothing suited all the sensors; the usual unit is returned so that the caller still has a
    // defined replacement.
    return unit;
}

// In fix mode the replacement is assigned into the caller's Unit object, so other holders of that
// same object see the change.
bool MeasParamLimits::CheckUnit(int32_t type, Unit* unit, const ParamCheckContext& ctx) const {
    if (IsUnitAllowed(type, unit, ctx.sensorUnits, ctx.dcInMilliamps))
        return true;
    const Unit* replacement = GetDefaultUnit(type, ctx.sensorUnits, ctx.unitSystem);
    return Reject(ctx, unit, replacement, ViolationNotAllowed, kParamIdUnit);
}

// Adjusts the value silently: it records no violation, returns nothing and does not look at a fix
// flag. Without a unit or sensors, the order cannot be worked out and the value is left alone.
void MeasParamLimits::ClampFminForIntegration(int32_t type, float* fmin, const Unit* unit,
                                              const std::vector<const Unit*>& sensorUnits) const {
    if (!derivative_allowed(type) || fmin == nullptr || unit == nullptr || sensorUnits.empty())
        return;
    // The highest order among the sensors decides. If one sensor gives order 1 and another 2, the
    // limit for order 2 applies to the whole measurement.
    int32_t order = derivative_order(sensorUnits.front(), unit);
    for (const Unit* sensor : sensorUnits)
        order = std::max(order, derivative_order(sensor, unit));
    float lowest = 0.0f;
    if (order == 1)
        lowest = integrationFminSingle;
    else if (order == 2)
        lowest = integrationFminDouble;
    else
        return;
    if (*fmin < lowest)
        *fmin = lowest;
    else if (*fmin > integrationFmax)
        *fmin = integrationFmax;
}

bool MeasParamLimits::CheckOrders(float* value, const ParamCheckContext& ctx,
                                  const float* def) const {
    return CheckList(kParamIdOrders, value, def, ctx, &orderRanges);
}

// The bounds differ from those in CheckRange: a value equal to orderMin fails, a value equal to
// orderMax passes. Reject is not used because it would record nothing in fix mode.
bool MeasParamLimits::CheckOrder(float* value, const ParamCheckContext& ctx,
                                 const float* def) const {
    if (value == nullptr)
        return true;
    bool ok = true;
    // Recorded in fix mode too: the dialog shows why the order was replaced.
    if (*value <= orderMin) {
        ok = false;
        if (ctx.violations != nullptr)
            ctx.violations->push_back(ParamViolation{ViolationMustBeGreater, kParamIdOrder, 0,
                                                     make_limit_value(kLimitTagOrder, orderMin)});
    }
    if (*value > orderMax) {
        ok = false;
        if (ctx.violations != nullptr)
            ctx.violations->push_back(ParamViolation{ViolationMustBeLessOrEq, kParamIdOrder, 0,
                                                     make_limit_value(kLimitTagOrder, orderMax)});
    }
    if (ok)
        return true;
    if (!ctx.fix)
        return false;
    // Without a default the value stays unchanged, and the result is still true.
    if (def != nullptr)
        *value = *def;
    return true;
}

// The type is unnamed in this and several later checks because their limits are the same for all
// types.
bool MeasParamLimits::CheckResolution(int32_t /*type*/, int32_t* value,
                                      const ParamCheckContext& ctx, const int32_t* def) const {
    return CheckRange(kParamIdResolution, value, def, ctx, &resolutionMin, &resolutionMax,
                      kLimitTagInteger);
}

bool MeasParamLimits::CheckFrequency(int32_t /*type*/, double* value, const ParamCheckContext& ctx,
                                     const double* def) const {
    // Zero is accepted before the range is tested, so it passes even if frequencyMin is above it.
    if (value == nullptr || *value == 0)
        return true;
    return CheckRange(kParamIdFrequency, value, def, ctx, &frequencyMin, &frequencyMax,
                      kLimitTagFloat);
}

bool MeasParamLimits::CheckPoles(int32_t /*type*/, uint16_t* value, const ParamCheckContext& ctx,
                                 const uint16_t* def) const {
    return CheckRange(kParamIdPoles, value, def, ctx, &polesMin, &polesMax, kLimitTagInteger);
}

bool MeasParamLimits::CheckRotorBars(int32_t /*type*/, uint16_t* value,
                                     const ParamCheckContext& ctx, const uint16_t* def) const {
    return CheckRange(kParamIdRotorBars, value, def, ctx, &rotorBarsMin, &rotorBarsMax,
                      kLimitTagInteger);
}

bool MeasParamLimits::CheckLineFreq(int32_t /*type*/, float* value, const ParamCheckContext& ctx,
                                    const float* def) const {
    // Only an upper limit applies. The template argument has to be written out because T cannot be
    // deduced from nullptr.
    return CheckRange<float>(kParamIdLineFreq, value, def, ctx, nullptr, &lineFreqMax,
                             kLimitTagFloat);
}

bool MeasParamLimits::CheckSpeedFreq(int32_t /*type*/, float* value, const ParamCheckContext& ctx,
                                     const float* def) const {
    return CheckRange<float>(kParamIdSpeedFreq, value, def, ctx, nullptr, &speedFreqMax,
                             kLimitTagFloat);
}

bool MeasParamLimits::CheckVelFmin(int32_t /*type*/, float* value, const ParamCheckContext& ctx,
                                   const float* def) const {
    return CheckRange(kParamIdVelFmin, value, def, ctx, &velFminMin, &velFminMax, kLimitTagFloat);
}

// Uses the general lower-frequency limits and extras directly, not through the getters, so they
// apply whatever the type is.
bool MeasParamLimits::CheckAccFmin(int32_t /*type*/, float* value, const ParamCheckContext& ctx,
                                   const float* def) const {
    return CheckRangeOrList(kParamIdAccFmin, value, def, ctx, &fminMin, &fminMax, &fminExtraValues,
                            kLimitTagFloat);
}

bool MeasParamLimits::CheckVelLimitsMultiplier(int32_t /*type*/, float* value,
                                               const ParamCheckContext& ctx,
                                               const float* def) const {
    return CheckPositive(kParamIdVelLimitsMultiplier, value, def, ctx);
}

bool MeasParamLimits::CheckAccLimitsMultiplier(int32_t /*type*/, float* value,
                                               const ParamCheckContext& ctx,
                                               const float* def) const {
    return CheckPositive(kParamIdAccLimitsMultiplier, value, def, ctx);
}

bool MeasParamLimits::CheckBandsPerInterval(int32_t /*type*/, uint32_t* value,
                                            const ParamCheckContext& ctx,
                                            const uint32_t* def) const {
    return CheckRange(kParamIdBandsPerInterval, value, def, ctx, &bandsMin, &bandsMax,
                      kLimitTagInteger);
}

bool MeasParamLimits::CheckSamplingFreq(int32_t type, float* value, const float* fmax,
                                        const ParamCheckContext& ctx, const float* def) const {
    if (value == nullptr)
        return true;
    // For wideband, a nonzero upper frequency and a nonzero sampling rate exclude each other. The
    // fix keeps the frequency and clears the rate, ignoring def: with fmax 1000 and rate 2048 the
    // rate becomes 0, which the list below accepts on a later check.
    if (type == DataTypeWideband && fmax != nullptr && *fmax != 0 && *value != 0) {
        static constexpr float kZero = 0.0f;
        return Reject(ctx, value, &kZero, ViolationNotAllowed, kParamIdSamplingFreq);
    }
    return CheckList(kParamIdSamplingFreq, value, def, ctx, &samplingRatesOrZero);
}

// The caller names the parameter, so different durations can share these limits and still be
// reported separately.
bool MeasParamLimits::CheckDuration(int32_t id, uint32_t* value, const ParamCheckContext& ctx,
                                    const uint32_t* def) const {
    return CheckRange(id, value, def, ctx, &durationMin, &durationMax, kLimitTagInteger);
}

bool MeasParamLimits::CheckFminBelowFmax(int32_t /*type*/, int32_t idA, int32_t idB, float* a,
                                         float* b, const ParamCheckContext& ctx,
                                         const float* defaultA, const float* defaultB) const {
    // Here a is the lower and b the upper frequency. Equal values fail: 10 and 10 is refused, 10
    // and 25 passes. An upper frequency of 0 counts as not set and passes with any lower one.
    if (a == nullptr || b == nullptr || *b == 0 || *b > *a)
        return true;
    // Both ends are replaced together, since one default next to the other old value could again
    // be in the wrong order.
    if (ctx.fix) {
        if (defaultA != nullptr)
            *a = *defaultA;
        if (defaultB != nullptr)
            *b = *defaultB;
        return true;
    }
    if (ctx.violations != nullptr)
        ctx.violations->push_back(ParamViolation{ViolationLessThanSecond, idA, idB, nullptr});
    return false;
}

bool MeasParamLimits::CheckOrdersVsLines(int32_t /*type*/, int32_t idA, int32_t idB, float* orders,
                                         int32_t* lines, const ParamCheckContext& ctx,
                                         const float* defaultOrders,
                                         const int32_t* defaultLines) const {
    // There must be at least four lines per order: 100 orders need 400 lines or more, while 200
    // orders with 400 lines fail because 800 is above 400.
    if (orders == nullptr || lines == nullptr || *orders * 4.0f <= static_cast<float>(*lines))
        return true;
    if (ctx.fix) {
        if (defaultLines != nullptr)
            *lines = *defaultLines;
        if (defaultOrders != nullptr)
            *orders = *defaultOrders;
        return true;
    }
    if (ctx.violations != nullptr)
        ctx.violations->push_back(ParamViolation{ViolationFourTimes, idA, idB, nullptr});
    return false;
}

// The window must not be null; both callers test that first. In fix mode false means that no
// length could be derived and nothing was changed or recorded, so the caller has to choose another
// window.
bool MeasParamLimits::CheckWindowLength(const ParamCheckContext& ctx, int32_t lengthId,
                                        TimeWindow* window, int32_t samples, float rate) const {
    if (window->length > windowLengthMin)
        return true;
    if (ctx.fix) {
        // Half the block, centred. Without a rate (0 means "by the upper frequency") there is
        // no block length to derive it from: report failure so the caller falls back to a
        // Hanning window instead of storing inf or NaN.
        if (!(rate > 0))
            return false;
        // The int is converted to float before the division, so no fraction is lost. With 1024
        // samples at a rate of 2048 the block is 0.5, times 1000 is 500, and half of that gives a
        // length of 250.
        const float length = samples / rate * 1000.0f * 0.5f;
        // A tiny positive rate passes the test above but can still overflow the quotient to
        // infinity.
        if (!std::isfinite(length))
            return false;
        window->length = length;
        // Half the window length, which is a quarter of the block and so leaves equal space on
        // both sides: 125 before and 125 after a window of 250 in a block of 500.
        window->shift = length - length * 0.5f;
        return true;
    }
    if (ctx.violations != nullptr)
        ctx.violations->push_back(
            ParamViolation{ViolationMustBeGreater, lengthId, 0,
                           make_limit_value(kLimitTagOrder, windowLengthMin)});
    return false;
}

bool MeasParamLimits::CheckWindow(const ParamCheckContext& ctx, TimeWindow* window, int32_t samples,
                                  float rate) const {
    if (window == nullptr)
        return true;
    // Only the transient and exponential windows have their length checked here; every other type
    // is accepted as it is.
    if (window->type != WindowTransient && window->type != WindowExponential)
        return true;
    // With 0 samples there is no block to fit a window into, so these two types are refused
    // without looking at the length.
    if (samples != 0 && CheckWindowLength(ctx, kParamIdWindowLength, window, samples, rate))
        return true;
    if (ctx.fix) {
        window->type = WindowHann;
        return true;
    }
    // In report mode a length that is too short leaves two records: the one for the length from
    // CheckWindowLength, followed by this one for the window itself.
    if (ctx.violations != nullptr)
        ctx.violations->push_back(ParamViolation{ViolationNotAllowed, kParamIdWindow, 0, nullptr});
    return false;
}

bool MeasParamLimits::CheckWindow2(const ParamCheckContext& ctx, TimeWindow* window,
                                   int32_t samples, float rate) const {
    if (window == nullptr)
        return true;
    // Codes above WindowFlatTop are refused for the second window before its length is looked at,
    // and are reported under the window's own id.
    if (window->type > WindowFlatTop) {
        if (ctx.fix) {
            window->type = WindowHann;
            return true;
        }
        if (ctx.violations != nullptr)
            ctx.violations->push_back(
                ParamViolation{ViolationNotAllowed, kParamIdWindow2, 0, nullptr});
        return false;
    }
    if (window->type != WindowTransient && window->type != WindowExponential)
        return true;
    if (CheckWindowLength(ctx, kParamIdWindow2Length, window, samples, rate))
        return true;
    if (ctx.fix) {
        window->type = WindowHann;  // the length could not be derived
        return true;
    }
    // Reached only in report mode, where CheckWindowLength has already recorded the violation;
    // adding another here would report the same length twice.
    return false;
}

}  // namespace r6600
