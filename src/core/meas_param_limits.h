#pragma once
// The table of allowed measurement settings: channel counts, frequency ranges and their
// limits, the allowed lists of sampling rates, ranges, sample, line and order counts,
// trigger counts, window lengths, motor-current values, durations and the units allowed per
// data type, with the checks that judge one setting of a measurement.
//
// A check takes the measurement's data type (already resolved from the wrapper types 34 and
// 35), a pointer to the setting inside the measurement's parameter block, the check context
// and a pointer to the default the fix writes. It returns true when the value is accepted
// (or was fixed). A rejected value is recorded as a ParamViolation when the context has a
// violations vector, or, in fix mode, replaced by the default without recording (the
// exceptions are documented at CheckOrder and the positive-value checks). A null value
// pointer is always accepted; checks that name no data types apply to every type.
//
// There is one global instance, meas_param_limits(), built on first use with the values
// below. Only the user-interface thread writes it (the three channel and module counts, at
// instrument set-up); dialogs, validation and data processors read it without a lock, so
// those three counts are relaxed atomics. All other fields keep their initial values.

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/param_violation.h"
#include "core/time_window.h"
#include "core/unit.h"

namespace r6600 {

// Measurement parameter ids, shared by the checks, their violation records and the rows of
// the settings dialogs. Pairs of one label (5 and 6, 23 and 25, 29 and 30, 32 and 42) are two
// rows that show the same word. 4, 10, 24 and 50 are no rows.
enum MeasParamId : int32_t {
    kParamIdDataType = 1,
    kParamIdDataSubtype = 2,
    kParamIdDuration = 3,
    kParamIdDetect = 5,
    kParamIdDetect2 = 6,
    kParamIdChannel1 = 7,
    kParamIdChannel2 = 8,
    kParamIdChannel3 = 9,
    kParamIdFmin = 11,
    kParamIdQvmxFmin = 12,
    kParamIdDemodFmin = 13,
    kParamIdDemodSpecFmin = 14,
    kParamIdFmax = 15,
    kParamIdDemodFmax = 16,
    kParamIdDemodRange = 17,
    kParamIdZoomSpec = 18,
    kParamIdCenterFreq = 19,
    kParamIdQvmxSampling = 20,
    kParamIdSamples = 21,
    kParamIdLines = 22,
    kParamIdAvgType = 23,
    kParamIdAvgType2 = 25,
    kParamIdAverages = 26,
    kParamIdOverlap = 27,
    kParamIdUnit = 28,
    kParamIdOrderRange = 29,
    kParamIdOrders = 30,
    kParamIdOrder = 31,
    kParamIdResolution = 32,
    kParamIdFrespResultType = 33,
    kParamIdWindow = 34,
    kParamIdWindowShift = 35,
    kParamIdWindowLength = 36,
    kParamIdWindow2 = 37,
    kParamIdWindow2Shift = 38,
    kParamIdWindow2Length = 39,
    kParamIdTriggerControl = 40,
    kParamIdManualEntry = 41,
    kParamIdResolution2 = 42,
    kParamIdOctResolution = 43,
    kParamIdOctFreqRange = 44,
    kParamIdOctWeighting = 45,
    kParamIdEqLevelTime = 46,
    kParamIdFrequency = 47,
    kParamIdFullSpectrum = 48,
    kParamIdUnlabelled = 49,  // a row without label or setting
    kParamIdPoles = 51,
    kParamIdRotorBars = 52,
    kParamIdLineFreq = 53,
    kParamIdSpeedFreq = 54,
    kParamIdThreePhases = 55,
    kParamIdVelFmin = 56,
    kParamIdAccFmin = 57,
    kParamIdVelLimitsMultiplier = 58,
    kParamIdAccLimitsMultiplier = 59,
    kParamIdInterval = 60,
    kParamIdBandsPerInterval = 61,
    kParamIdSamplingFreq = 62,
};

// A view of a constant list of allowed values.
using FloatList = std::span<const float>;
using IntList = std::span<const int32_t>;

class MeasParamLimits {
  public:
    MeasParamLimits();
    MeasParamLimits(const MeasParamLimits&) = delete;
    MeasParamLimits& operator=(const MeasParamLimits&) = delete;

    // --- Queries: pointers into the table, null when the type has no such limit ---------

    // maxDcChannels for types 15, 16; maxBinaryInputs for 18; none for 6, 19, 20, 21, 25,
    // 26, 27, 30, 31 and outside 1 to 33; maxAcChannels for the others.
    std::optional<uint8_t> GetMaxChannels(int32_t type) const;
    const IntList* GetSampleCounts(int32_t type) const;
    const float* GetFminMin(int32_t type) const;
    const float* GetFminMax(int32_t type) const;
    const float* GetQvmxFminMin(int32_t type) const;
    const float* GetQvmxFminMax(int32_t type) const;
    const float* GetFmaxMin(int32_t type) const;
    const float* GetFmaxMax(int32_t type) const;
    const float* GetDemodFminMin(int32_t type) const;
    const float* GetDemodFminMax(int32_t type) const;
    const float* GetDemodFmaxMin(int32_t type) const;
    const float* GetDemodFmaxMax(int32_t type) const;
    const float* GetDemodSpecFminMin(int32_t type) const;
    const float* GetDemodSpecFminMax(int32_t type) const;
    const uint8_t* GetMaxOverlap(int32_t type) const;
    const FloatList* GetFmaxValues(int32_t type) const;
    const IntList* GetLineCounts(int32_t type) const;
    const FloatList* GetFminExtraValues(int32_t type) const;
    const FloatList* GetQvmxSamplingRates(int32_t type) const;
    const FloatList* GetDemodRanges(int32_t type) const;
    const IntList* GetUnitQuantities(int32_t type) const;

    // --- Checks ---------------------------------------------------------------------------

    // Channel indices (0-based) below the type's channel count and different from each other
    // (ids 7, 8). Records only the last failing test; the fix writes the given defaults.
    bool CheckChannels(int32_t type, uint8_t* first, uint8_t* second, const ParamCheckContext& ctx,
                       const uint8_t* firstDefault, const uint8_t* secondDefault) const;
    // Three motor-current channels (ids 7, 8, 9), pairwise different; the fix writes 0, 1, 2.
    bool CheckMcsaChannels(int32_t type, uint8_t* first, uint8_t* second, uint8_t* third,
                           const ParamCheckContext& ctx) const;
    bool CheckDetect(uint32_t* value, const ParamCheckContext& ctx, const uint32_t* def) const;
    bool CheckFrespResultType(uint32_t* value, const ParamCheckContext& ctx,
                              const uint32_t* def) const;
    bool CheckFmin(int32_t type, float* value, const ParamCheckContext& ctx,
                   const float* def) const;
    bool CheckQvmxFmin(int32_t type, float* value, const ParamCheckContext& ctx,
                       const float* def) const;
    bool CheckDemodFmin(int32_t type, float* value, const ParamCheckContext& ctx,
                        const float* def) const;
    bool CheckDemodSpecFmin(int32_t type, float* value, const ParamCheckContext& ctx,
                            const float* def) const;
    // Upper frequency: a zero is allowed for the overall types beside a non-zero companion
    // setting (other); allowHighRange admits 76800 to fmaxMax.
    bool CheckFmax(int32_t type, float* value, const ParamCheckContext& ctx, const float* def,
                   bool allowHighRange, const float* other) const;
    bool CheckZoomRange(float* value, const ParamCheckContext& ctx, const float* def) const;
    bool CheckDemodFmax(int32_t type, float* value, const ParamCheckContext& ctx,
                        const float* def) const;
    bool CheckDemodRange(int32_t type, float* value, const ParamCheckContext& ctx,
                         const float* def) const;
    bool CheckCenterFreq(float* value, const ParamCheckContext& ctx, const float* def) const;
    bool CheckQvmxSampling(int32_t type, float* value, const ParamCheckContext& ctx,
                           const float* def) const;
    // Trigger count (triggered: minTriggers to maxTriggers, the fix writes defaultTriggers)
    // or sample count.
    bool CheckSamples(int32_t type, int32_t* value, const ParamCheckContext& ctx,
                      const int32_t* def, bool triggered) const;
    bool CheckLines(int32_t type, int32_t* value, const ParamCheckContext& ctx,
                    const int32_t* def) const;
    bool CheckOverlap(int32_t type, uint8_t* value, const ParamCheckContext& ctx,
                      const uint8_t* def) const;
    // The measurement's unit against the type and the sensors; the fix writes the type's
    // default unit (see GetDefaultUnit).
    bool CheckUnit(int32_t type, Unit* unit, const ParamCheckContext& ctx) const;
    bool CheckOrders(float* value, const ParamCheckContext& ctx, const float* def) const;
    // orderMin < value <= orderMax. Records a failure whenever the context has a violations
    // vector, in fix mode too; then the fix writes the default.
    bool CheckOrder(float* value, const ParamCheckContext& ctx, const float* def) const;
    bool CheckResolution(int32_t type, int32_t* value, const ParamCheckContext& ctx,
                         const int32_t* def) const;
    bool CheckFrequency(int32_t type, double* value, const ParamCheckContext& ctx,
                        const double* def) const;
    bool CheckPoles(int32_t type, uint16_t* value, const ParamCheckContext& ctx,
                    const uint16_t* def) const;
    bool CheckRotorBars(int32_t type, uint16_t* value, const ParamCheckContext& ctx,
                        const uint16_t* def) const;
    bool CheckLineFreq(int32_t type, float* value, const ParamCheckContext& ctx,
                       const float* def) const;
    bool CheckSpeedFreq(int32_t type, float* value, const ParamCheckContext& ctx,
                        const float* def) const;
    bool CheckVelFmin(int32_t type, float* value, const ParamCheckContext& ctx,
                      const float* def) const;
    bool CheckAccFmin(int32_t type, float* value, const ParamCheckContext& ctx,
                      const float* def) const;
    // value > 0. In fix mode only a default above 0 is written; otherwise kind 8 is recorded
    // (also in fix mode).
    bool CheckVelLimitsMultiplier(int32_t type, float* value, const ParamCheckContext& ctx,
                                  const float* def) const;
    bool CheckAccLimitsMultiplier(int32_t type, float* value, const ParamCheckContext& ctx,
                                  const float* def) const;
    bool CheckBandsPerInterval(int32_t type, uint32_t* value, const ParamCheckContext& ctx,
                               const uint32_t* def) const;
    // An overall value (type 1) uses either an upper frequency or a sampling frequency;
    // otherwise the rate must be one of samplingRatesOrZero.
    bool CheckSamplingFreq(int32_t type, float* value, const float* fmax,
                           const ParamCheckContext& ctx, const float* def) const;
    // Duration in seconds, recorded under the caller's id.
    bool CheckDuration(int32_t id, uint32_t* value, const ParamCheckContext& ctx,
                       const uint32_t* def) const;
    // b absent or 0, or b > a; kind 6 (idA, idB); the fix writes both defaults.
    bool CheckFminBelowFmax(int32_t type, int32_t idA, int32_t idB, float* a, float* b,
                            const ParamCheckContext& ctx, const float* defaultA,
                            const float* defaultB) const;
    // orders x 4 <= lines; kind 12 (idA, idB); the fix writes both defaults.
    bool CheckOrdersVsLines(int32_t type, int32_t idA, int32_t idB, float* orders, int32_t* lines,
                            const ParamCheckContext& ctx, const float* defaultOrders,
                            const int32_t* defaultLines) const;
    // The first and second window of a measurement (ids 34 to 36, 37 to 39): a transient or
    // exponential window needs a length above windowLengthMin. The fix derives the length
    // from samples and rate (Hz); without a usable rate it sets the window to Hanning.
    bool CheckWindow(const ParamCheckContext& ctx, TimeWindow* window, int32_t samples,
                     float rate) const;
    bool CheckWindow2(const ParamCheckContext& ctx, TimeWindow* window, int32_t samples,
                      float rate) const;
    template <typename T>
    static bool AcceptAny(int32_t /*type*/, T* /*value*/, const ParamCheckContext& /*ctx*/,
                          const T* /*def*/) {
        return true;
    }

    // --- Units ------------------------------------------------------------------------

    // The unit a measurement of the type gets by default: RPM (type 6), g (12 to 14), Pa (20,
    // 21), µm or mil (3, 16, 17, 33), mm/s or ips (others); for the last two groups, when
    // that does not fit the sensors, the first sensor unit if it fits, else mV if it fits.
    // The pointer is to a constant unit or to one of sensorUnits.
    const Unit* GetDefaultUnit(int32_t type, const std::vector<const Unit*>& sensorUnits,
                               uint32_t unitSystem) const;
    // The unit rule of CheckUnit, without recording or fixing; true for a null unit.
    bool IsUnitAllowed(int32_t type, const Unit* unit, const std::vector<const Unit*>& sensorUnits,
                       bool dcInMilliamps) const;
    // Moves a lower frequency into the range that integration from the sensors' quantity to
    // the unit allows (only for the types that allow integrated units).
    void ClampFminForIntegration(int32_t type, float* fmin, const Unit* unit,
                                 const std::vector<const Unit*>& sensorUnits) const;

    // --- Range checkers the checks are built on -----------------------------------------

    // Kind 5 below min, kind 4 above max (detail: tag and the bound); an absent bound is not
    // tested; NaN passes.
    template <typename T>
    bool CheckRange(int32_t id, T* value, const T* def, const ParamCheckContext& ctx, const T* min,
                    const T* max, int32_t tag) const;
    // Exact membership; kind 1. An absent list accepts everything.
    bool CheckList(int32_t id, float* value, const float* def, const ParamCheckContext& ctx,
                   const FloatList* list) const;
    bool CheckList(int32_t id, int32_t* value, const int32_t* def, const ParamCheckContext& ctx,
                   const IntList* list) const;
    // A list value is always accepted; otherwise the range, or without bounds the list.
    bool CheckRangeOrList(int32_t id, float* value, const float* def, const ParamCheckContext& ctx,
                          const float* min, const float* max, const FloatList* list,
                          int32_t tag) const;
    bool CheckPositive(int32_t id, float* value, const float* def,
                       const ParamCheckContext& ctx) const;

    // --- The table ----------------------------------------------------------------------

    std::atomic<uint8_t> maxAcChannels{4};  // modules x AC channels per module
    std::atomic<uint8_t> maxDcChannels{4};  // (modules or groups) x DC channels per module
    std::atomic<uint8_t> moduleCount{1};
    uint8_t maxBinaryInputs = 8;
    uint8_t maxOverlapPercent = 100;
    uint8_t reservedByte = 10;
    int32_t minTriggers = 1;
    int32_t maxTriggers = 16;
    int32_t defaultTriggers = 4;
    float fminMin = 1.0f;
    float fminMax = 12800.0f;  // also the highest Qvmx and acceleration lower frequency
    float velFminMin = 1.0f;
    float velFminMax = 10.0f;
    float fmaxMin = 25.0f;
    float fmaxMax = 90000.0f;
    float qvmxFminMin = 0.0f;
    float demodFminMin = 5.0f;
    float demodFminMax = 12800.0f;
    float demodFmaxMin = 25.0f;
    float demodFmaxMax = 90000.0f;
    float demodSpecFminMin = 0.0f;
    float demodSpecFminMax = 0.0f;
    double frequencyMin = 0.1;
    double frequencyMax = 2000.0;
    float integrationFminSingle = 1.0f;
    float integrationFminDouble = 1.0f;
    float integrationFmax = 12800.0f;
    float centerFreqMin = 0.0f;
    float centerFreqMax = 90000.0f;
    float tachoValueMax = 10.0f;
    int32_t constantMinus100 = -100;  // not read by the checks
    int32_t constant100 = 100;        // not read by the checks
    float constant001 = 0.01f;        // not read by the checks
    float constant01 = 0.1f;          // not read by the checks
    double constant05 = 0.5;          // not read by the checks
    float windowLengthMin = 0.0f;
    uint16_t polesMin = 1;
    uint16_t polesMax = 100;
    uint16_t rotorBarsMin = 0;
    uint16_t rotorBarsMax = 500;
    float lineFreqMax = 1000.0f;
    float speedFreqMax = 1000.0f;
    float orderMin = 0.0f;
    float orderMax = 6400.0f;
    int32_t resolutionMin = 4;  // also the bounds of the multiplier searches
    int32_t resolutionMax = 100000;
    uint32_t bandsMin = 1;
    uint32_t bandsMax = 10000;
    uint32_t durationMin = 1;  // seconds
    uint32_t durationMax = 3600000;

    FloatList samplingRates;
    FloatList samplingRatesOrZero;
    FloatList rangesTwoChannel;     // type 5
    FloatList rangesOrderSpectrum;  // type 29
    FloatList ranges;
    FloatList zoomRanges;
    IntList sampleCounts;
    IntList lineCounts;
    IntList lineCountsOrders;
    FloatList orderRanges;
    FloatList qvmxSamplingRates;
    FloatList demodRanges;
    FloatList fminExtraValues;
    IntList demodUnitQuantities;
    IntList soundUnitQuantities;

  private:
    // Rejects: in fix mode writes the default (when given) and accepts; otherwise records.
    template <typename T>
    bool Reject(const ParamCheckContext& ctx, T* value, const T* def, int32_t kind, int32_t id,
                int32_t secondId = 0, std::shared_ptr<LimitValue> detail = nullptr) const;
    bool FitsSensors(int32_t type, const Unit* unit, const std::vector<const Unit*>& sensorUnits,
                     bool currentAllowed) const;
    bool CheckWindowLength(const ParamCheckContext& ctx, int32_t lengthId, TimeWindow* window,
                           int32_t samples, float rate) const;
};

// The one table of the program, built on first use (before any reader can see it).
MeasParamLimits& meas_param_limits();

}  // namespace r6600
