#pragma once
// The measurement definition of a data cell: the kind of data it measures (type, with the
// inner type of the density and min/max wrappers), the sub-type that marks a value entered by
// hand, the settings sub-record of the effective type and the wrapper settings.
//
// A plain value, copied whole wherever it is needed (data cell, project item, buffer, record
// index entry, processors, graphs); it owns nothing outside itself. A new definition is an
// overall value with its defaults. Everything that depends on the settings follows the
// effective type: innerType for 34 and 35, else type. The type fields are plain members;
// writing one directly leaves the held sub-record as it was, and the accessors then answer
// null for it until LoadDefaultSettings (or the change of data type that carries settings
// over) supplies the matching sub-record. Types 26 and 27 keep whatever the settings hold.
//
// Pointer accessors (Get...Ptr) point into this record, or are null when the effective type
// has no such setting; dialogs and validators write through them. Rates are samples per
// second, frequencies Hz, times seconds. No operation here fails: rules fall back to 65536
// for GetSampleRate, 0 for the other rates and times, 1.0 for the step and 1 for the length.
// Divisions by a setting of 0 give an infinite or NaN step or time; float-to-integer
// conversions of unchecked settings saturate, so a damaged definition gives wrong numbers,
// never undefined behaviour. One thread at a time.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "params/cell_settings.h"
#include "params/meas_enums.h"
#include "params/param.h"

namespace r6600 {

class AcSensorSettings;
class DcSensorSettings;
class MeasParamLimits;
struct ParamCheckContext;
struct RecordSettings;
class Stream;

class DataCellTypeParam {
  public:
    // What the parameter list of a definition may offer (params/params_conditions.h).
    struct ParamsConditions;

    DataType type = DataTypeWideband;
    KT7_Subtype subtype = SubtypeMeasured;
    CellSettings settings{std::in_place_type<OverallSettings>};
    DataType innerType = DataTypeWideband;  // used when type is 34 or 35
    WrapperSettings wrapper;                // used when type is 34 or 35

    // --- Type and defaults ----------------------------------------------------------

    DataType GetEffectiveType() const;
    // Replaces the settings by the defaults of the effective type's sub-record. Types without
    // a sub-record (26, 27, no data type, a wrapper wrapping a wrapper) keep what is held.
    void LoadDefaultSettings();
    // Density (34): duration 3600 s, interval 2, 5 bands per interval; min/max (35): duration
    // 3600 s. Other types: nothing.
    void LoadWrapperDefaults();

    // The sub-record S when the effective type uses S and the settings hold it; else null.
    template <typename S>
    S* GetSettings() {
        if (settings_index_for_type(GetEffectiveType()) != settings_index_v<S>)
            return nullptr;
        return std::get_if<S>(&settings);
    }
    template <typename S>
    const S* GetSettings() const {
        return const_cast<DataCellTypeParam*>(this)->GetSettings<S>();
    }

    // --- Change of data type and checks ---------------------------------------------

    // Sets the data type (outer) or the wrapper's inner type: loads the new type's defaults
    // and carries over every setting both types have (frequency bands, lines and sample
    // counts converted where the rule of the type asks). The type already there changes
    // nothing. The unit system (1 inch-based) chooses default units. Setting a wrapper type
    // keeps a kind the wrapper may hold as inner type, else builds its fall-back inner type
    // (overall value, spectrum) from the old settings.
    void SetDataType(DataType newType, uint32_t unitSystem, bool outer);
    // The default unit of the effective type for the available units and unit system.
    void SetDefaultUnit(const std::vector<const Unit*>& availableUnits, uint32_t unitSystem);
    // Setters by parameter id: false (nothing written) for a null value or when the
    // effective type has no such field.
    bool SetWrapperDuration(const uint32_t* value);              // 3
    bool SetLowerFrequency(const float* value);                  // 11
    bool SetQvmxLowerBand(const float* value);                   // 12
    bool SetEnvelopeHighpass(const float* value);                // 13
    bool SetEnvelopeSpectrumLowerFrequency(const float* value);  // 14
    bool SetFrequencyRange(const float* value);                  // 15
    bool SetEnvelopeRange(const float* value);                   // 16
    bool SetEnvelopeSpectrumRange(const float* value);           // 17
    bool SetZoomCentre(const float* value);                      // 19
    bool SetSampleCount(const int32_t* value);                   // 21
    bool SetAverages(const uint32_t* value);                     // 26
    bool SetIntegrationTime(const int32_t* value);               // 46
    bool SetFixedFrequency(const double* value);                 // 47
    bool SetVelFmin(const float* value);                         // 56
    bool SetAccFmin(const float* value);                         // 57

    // Holds every setting against the table of allowed settings. Reporting (ctx->fix
    // false): one violation per failing setting when ctx has a list, result false.
    // Correcting: each failing setting is replaced by an allowed value; a wrapper whose inner
    // type had to be replaced still answers false. An externally given value is valid at
    // once; a null context answers false, a null table one violation of kind 0. Every check
    // of a type runs, also after a failure.
    bool CheckLimits(const ParamCheckContext* ctx, const MeasParamLimits* limits);

    // --- Parameter list and validation ----------------------------------------------

    // The editable settings of this definition in dialog order: one parameter per setting,
    // bound to its field here (params/data_cell_type_param_list.cpp). outer is true for every
    // caller; false lists the inner type of a wrapper. Changes nothing here; empty without
    // conditions. The parameters
    // point into this definition and its current sub-record: keep the definition in place
    // while the list lives, and after a change of type or sub-type (which replaces the
    // sub-record) build a new list before touching any parameter of the old one.
    ParamList GetParameterList(std::shared_ptr<ParamsConditions> conditions, bool outer);
    // The accept check of the type parameter: sets the new type itself (SetDataType), then
    // repairs every parameter of a newly built list. Always false, so the type parameter
    // stores nothing and tells no listener.
    bool OnDataTypeChanged(DataType newType, std::shared_ptr<ParamsConditions> conditions,
                           bool outer);
    // The change listener of the manual-entry parameter: after the sub-type was stored,
    // repairs every parameter of a newly built (outer) list. Always true.
    bool OnSubtypeChanged(std::shared_ptr<ParamsConditions> conditions);
    // The editable settings of a recording sub-record: rate, board, enabled inputs, length,
    // start, trigger channel and level (level start only) and pretrigger. The parameters
    // point into recording.
    static ParamList GetRecordingParameterList(RecordingSettings& recording,
                                               const RecordSettings& settings);

    // Builds the parameter list of a copy and validates every parameter in list order. With
    // texts, one text "<label>: <rule>" per failing parameter is appended; without, the walk
    // stops at the first failure. Parameter exceptions never leave; others do. Never changes
    // this definition. False without conditions.
    bool Validate(std::shared_ptr<ParamsConditions> conditions,
                  std::vector<std::wstring>* texts) const;
    // The same on this definition itself (building the list changes nothing either).
    bool ValidateInPlace(std::shared_ptr<ParamsConditions> conditions,
                         std::vector<std::wstring>* texts);
    // Validates a recording's settings as the recording dialog edits them. With
    // channelRequired, a selection without any enabled input fails as well and appends
    // "All Channels Off" after the parameters' texts.
    static bool ValidateRecordingSettings(const BoardChannelSelection& source,
                                          const RecordTrigger& trigger,
                                          const RecordSettings& settings, bool channelRequired,
                                          std::vector<std::wstring>* texts);

    // --- Field accessors (effective type) -------------------------------------------

    // channel of 1-24, 28, 29, 32, 33, 47-52; null for an external value and 25-27, 30, 31.
    uint8_t* GetFirstChannelPtr();
    const uint8_t* GetFirstChannelPtr() const { return Mutable().GetFirstChannelPtr(); }
    // channel2 of 3, 5, 8, 11, 16, 17, 24, 28, 33; of 4 and 29 when full; of 32 three-phase.
    uint8_t* GetSecondChannelPtr();
    const uint8_t* GetSecondChannelPtr() const { return Mutable().GetSecondChannelPtr(); }
    // channel3 of 32 three-phase.
    uint8_t* GetThirdChannelPtr();
    const uint8_t* GetThirdChannelPtr() const { return Mutable().GetThirdChannelPtr(); }
    // Index 0, 1, 2: the three above; others null.
    uint8_t* GetChannelPtr(int32_t index);
    const uint8_t* GetChannelPtr(int32_t index) const { return Mutable().GetChannelPtr(index); }
    uint8_t* FirstChannel() { return GetFirstChannelPtr(); }
    const uint8_t* FirstChannel() const { return GetFirstChannelPtr(); }
    uint8_t* SecondChannel() { return GetSecondChannelPtr(); }
    const uint8_t* SecondChannel() const { return GetSecondChannelPtr(); }

    // detectType of 1, 12, 50, 51; null for an external value.
    DetectTypes* GetDetectTypePtr();
    const DetectTypes* GetDetectTypePtr() const { return Mutable().GetDetectTypePtr(); }
    bool GetDetectType(DetectTypes& out) const;
    // numAvg of 1-6, 9-13, 15-17, 19-22, 24, 28, 29, 33, 48-51.
    uint32_t* GetAveragesPtr();
    const uint32_t* GetAveragesPtr() const { return Mutable().GetAveragesPtr(); }
    // statAvg of 1, 6, 12, 15, 17, 50, 51.
    StatAveragingTypes* GetStatAveragingPtr();
    const StatAveragingTypes* GetStatAveragingPtr() const {
        return Mutable().GetStatAveragingPtr();
    }
    // specAvg of 9, 10, 13, 19, 20, 21, 28, 29, 48, 49; statAvg of 33.
    SpecAveragingTypes* GetSpecAveragingPtr();
    const SpecAveragingTypes* GetSpecAveragingPtr() const {
        return Mutable().GetSpecAveragingPtr();
    }
    // highpass of 1, 2, 3, 5, 17, 22, 33, of 4 without active zoom, and of 29 (kept in
    // memory only).
    float* GetLowerFrequencyPtr();
    const float* GetLowerFrequencyPtr() const { return Mutable().GetLowerFrequencyPtr(); }
    // lowpass of 1, 2, 3, 17, 33; range of 4, 5, 11, 22; lowpassOrdSpec of 29.
    float* GetFrequencyRangePtr();
    const float* GetFrequencyRangePtr() const { return Mutable().GetFrequencyRangePtr(); }
    // fs of 1, 2, 3, 17, 33 (0 = not set).
    float* GetFsSettingPtr();
    const float* GetFsSettingPtr() const { return Mutable().GetFsSettingPtr(); }
    // numSamples of 1, 2, 3, 7, 8, 12, 14, 17, 33, 47, 50, 51 (revolutions with trigControl).
    int32_t* GetSampleCountPtr();
    const int32_t* GetSampleCountPtr() const { return Mutable().GetSampleCountPtr(); }
    // trigControl of 1, 2, 3, 17, 33.
    bool* GetRevolutionFlagPtr();
    const bool* GetRevolutionFlagPtr() const { return Mutable().GetRevolutionFlagPtr(); }
    // lines of 4, 5, 11, 13, 22, 29, 48, 49.
    int32_t* GetLinesPtr();
    const int32_t* GetLinesPtr() const { return Mutable().GetLinesPtr(); }
    // overlap of 4, 5, 11, 13, 22, 48, 49.
    uint8_t* GetOverlapPtr();
    const uint8_t* GetOverlapPtr() const { return Mutable().GetOverlapPtr(); }
    // unit of 1-10, 12-17, 19-22, 28, 29, 33, 47-51; for 52 the unit of its velSpec.
    Unit* GetUnitPtr();
    const Unit* GetUnitPtr() const { return Mutable().GetUnitPtr(); }
    bool CopyUnit(Unit& out) const;
    // The unit, or the empty unit.
    const Unit& GetUnitOrNone() const;
    // Percent for a density wrapper (raw type 34), else GetUnitPtr.
    const Unit* GetDisplayUnit() const;
    // The inner type's unit, for a density wrapper only.
    const Unit* GetDensityUnitPtr() const;
    // window of 4, 5, 11, 13, 22, 29, 48, 49.
    TimeWindow* GetWindowPtr();
    const TimeWindow* GetWindowPtr() const { return Mutable().GetWindowPtr(); }
    TimeWindow* GetWindow() { return GetWindowPtr(); }
    const TimeWindow* GetWindow() const { return GetWindowPtr(); }
    // window2 of 4 when full, and of 11.
    TimeWindow* GetSecondWindowPtr();
    const TimeWindow* GetSecondWindowPtr() const { return Mutable().GetSecondWindowPtr(); }
    // Window type of either window; shift and length (ms) only for the types 2 and 3.
    SpecWindows* GetWindowTypePtr();
    const SpecWindows* GetWindowTypePtr() const { return Mutable().GetWindowTypePtr(); }
    float* GetWindowShiftPtr();
    const float* GetWindowShiftPtr() const { return Mutable().GetWindowShiftPtr(); }
    float* GetWindowLengthPtr();
    const float* GetWindowLengthPtr() const { return Mutable().GetWindowLengthPtr(); }
    SpecWindows* GetSecondWindowTypePtr();
    const SpecWindows* GetSecondWindowTypePtr() const { return Mutable().GetSecondWindowTypePtr(); }
    float* GetSecondWindowShiftPtr();
    const float* GetSecondWindowShiftPtr() const { return Mutable().GetSecondWindowShiftPtr(); }
    float* GetSecondWindowLengthPtr();
    const float* GetSecondWindowLengthPtr() const { return Mutable().GetSecondWindowLengthPtr(); }
    // zoomSpectrum of 4 unless full.
    bool* GetZoomModePtr();
    const bool* GetZoomModePtr() const { return Mutable().GetZoomModePtr(); }
    // The zoom mode is on (only a spectrum that is not full can have one).
    bool GetZoomMode() const;
    // centerFreq of 4.
    float* GetZoomCentrePtr();
    const float* GetZoomCentrePtr() const { return Mutable().GetZoomCentrePtr(); }
    // fullSpectrum of 4 and 29.
    bool* GetFullSpectrumFlagPtr();
    const bool* GetFullSpectrumFlagPtr() const { return Mutable().GetFullSpectrumFlagPtr(); }
    // specAvgEx of 4.
    SpecAveragingTypesEx* GetOldSpectrumModePtr();
    const SpecAveragingTypesEx* GetOldSpectrumModePtr() const {
        return Mutable().GetOldSpectrumModePtr();
    }
    // fs of 7, 8, 47-51.
    float* GetQvmxFsPtr();
    const float* GetQvmxFsPtr() const { return Mutable().GetQvmxFsPtr(); }
    // highpass of 7, 8, 48, 50.
    float* GetQvmxLowerBandPtr();
    const float* GetQvmxLowerBandPtr() const { return Mutable().GetQvmxLowerBandPtr(); }
    // highpassEnv of 12, 13, 14; highpass of 47, 49, 51.
    float* GetEnvelopeHighpassPtr();
    const float* GetEnvelopeHighpassPtr() const { return Mutable().GetEnvelopeHighpassPtr(); }
    // lowpassEnv of 12, 13, 14.
    float* GetEnvelopeRangePtr();
    const float* GetEnvelopeRangePtr() const { return Mutable().GetEnvelopeRangePtr(); }
    // range and highpass of the envelope's spectrum (13).
    float* GetEnvelopeSpectrumRangePtr();
    const float* GetEnvelopeSpectrumRangePtr() const {
        return Mutable().GetEnvelopeSpectrumRangePtr();
    }
    float* GetEnvelopeSpectrumLowerFrequencyPtr();
    const float* GetEnvelopeSpectrumLowerFrequencyPtr() const {
        return Mutable().GetEnvelopeSpectrumLowerFrequencyPtr();
    }
    // orders of 9 and 28.
    OrdersParam* GetOrderParamsPtr();
    const OrdersParam* GetOrderParamsPtr() const { return Mutable().GetOrderParamsPtr(); }
    // numOrders of 29.
    float* GetOrderRangePtr();
    const float* GetOrderRangePtr() const { return Mutable().GetOrderRangePtr(); }
    // resolutionOrders of 9; resolutionAps of 10 and 24.
    uint32_t* GetResolutionPtr();
    const uint32_t* GetResolutionPtr() const { return Mutable().GetResolutionPtr(); }
    // frequency of 10 and 24.
    double* GetFixedFrequencyPtr();
    const double* GetFixedFrequencyPtr() const { return Mutable().GetFixedFrequencyPtr(); }
    // order of 10 and 24 while their frequency is 0.
    float* GetSpeedOrderPtr();
    const float* GetSpeedOrderPtr() const { return Mutable().GetSpeedOrderPtr(); }
    // sampling of 10 and 24.
    Sampling* GetSamplingModePtr();
    const Sampling* GetSamplingModePtr() const { return Mutable().GetSamplingModePtr(); }
    // Motor current (32).
    bool* GetMcaThirdPhasePtr();
    const bool* GetMcaThirdPhasePtr() const { return Mutable().GetMcaThirdPhasePtr(); }
    float* GetMcaValue1Ptr();
    const float* GetMcaValue1Ptr() const { return Mutable().GetMcaValue1Ptr(); }
    float* GetMcaValue2Ptr();
    const float* GetMcaValue2Ptr() const { return Mutable().GetMcaValue2Ptr(); }
    uint16_t* GetMcaWord1Ptr();
    const uint16_t* GetMcaWord1Ptr() const { return Mutable().GetMcaWord1Ptr(); }
    uint16_t* GetMcaWord2Ptr();
    const uint16_t* GetMcaWord2Ptr() const { return Mutable().GetMcaWord2Ptr(); }
    // Tevra (23).
    float* GetVelFminPtr();
    const float* GetVelFminPtr() const { return Mutable().GetVelFminPtr(); }
    float* GetVelLimitsMultiplierPtr();
    const float* GetVelLimitsMultiplierPtr() const { return Mutable().GetVelLimitsMultiplierPtr(); }
    float* GetAccFminPtr();
    const float* GetAccFminPtr() const { return Mutable().GetAccFminPtr(); }
    float* GetAccLimitsMultiplierPtr();
    const float* GetAccLimitsMultiplierPtr() const { return Mutable().GetAccLimitsMultiplierPtr(); }
    // reservedCode of 7.
    int32_t* GetQvmxReservedCodePtr();
    const int32_t* GetQvmxReservedCodePtr() const { return Mutable().GetQvmxReservedCodePtr(); }
    // octRange and octResolution of 19; octWeighting of 19, 20, 21; time of 21.
    OctRanges* GetOctRangePtr();
    const OctRanges* GetOctRangePtr() const { return Mutable().GetOctRangePtr(); }
    OctResolutions* GetOctResolutionPtr();
    const OctResolutions* GetOctResolutionPtr() const { return Mutable().GetOctResolutionPtr(); }
    OctWeightings* GetOctWeightingPtr();
    const OctWeightings* GetOctWeightingPtr() const { return Mutable().GetOctWeightingPtr(); }
    int32_t* GetIntegrationTimePtr();
    const int32_t* GetIntegrationTimePtr() const { return Mutable().GetIntegrationTimePtr(); }
    // The whole sub-record of 52.
    UlmexPointSettings* GetUlmexPointPtr() { return GetSettings<UlmexPointSettings>(); }
    const UlmexPointSettings* GetUlmexPointPtr() const { return GetSettings<UlmexPointSettings>(); }

    // --- Wrapper settings (raw type) ------------------------------------------------

    // duration of 34 and 35.
    uint32_t* GetWrapperDurationPtr();
    const uint32_t* GetWrapperDurationPtr() const { return Mutable().GetWrapperDurationPtr(); }
    // densityInterval and bandsPerInterval of 34.
    DensityInterval* GetDensityIntervalPtr();
    const DensityInterval* GetDensityIntervalPtr() const {
        return Mutable().GetDensityIntervalPtr();
    }
    uint32_t* GetDensityBandsPerIntervalPtr();
    const uint32_t* GetDensityBandsPerIntervalPtr() const {
        return Mutable().GetDensityBandsPerIntervalPtr();
    }
    bool GetDensityInterval(DensityInterval& out) const;
    bool GetDensityBandsPerInterval(uint32_t& out) const;

    // --- Channels -------------------------------------------------------------------

    // Input numbers of the AC inputs: for a recording (25) board x 4 + each enabled AC
    // input, then board x 4 + the trigger channel for a level trigger (which may repeat one);
    // for ultrasound (27) input 0; otherwise the channels of a type that uses AC inputs, up
    // to the first missing one.
    std::vector<uint8_t> GetAcChannels() const;
    // Recording: board x 4 + each enabled DC input; otherwise the channels of 15 and 16.
    std::vector<uint8_t> GetDcChannels() const;
    // The channels of a speed type (6).
    std::vector<uint8_t> GetSpeedChannels() const;
    // Replaces out by the inputs within the board: for a recording each enabled AC input and
    // the level-trigger channel, once each; otherwise the first and second channel of a type
    // that uses AC inputs.
    void GetUsedChannels(std::vector<uint8_t>& out) const;
    // The board of a recording; else the first AC channel / 4, the first DC channel / 4, or
    // the first speed channel itself (one speed input per board); -1 without a channel.
    int32_t GetBoard() const;
    // The number of sensor records stored with each record.
    int32_t GetChannelCount() const;
    // The sensor units of the cell's inputs: for each AC channel that indexes acInputs, the
    // unit of that input's sensor record, then the same for the DC channels over dcInputs
    // (null entries are skipped), then hertz for each speed channel. The lists hold the
    // input records of the instrument by input number; the pointers are not owned.
    std::vector<const Unit*> GetChannelSensorUnits(
        std::span<const AcSensorSettings* const> acInputs,
        std::span<const DcSensorSettings* const> dcInputs) const;

    // --- Type predicates ------------------------------------------------------------

    bool UsesAcInputs() const;
    bool IsDcType() const;
    bool IsSpeed() const;
    bool IsBinary() const;
    bool IsIrTemperature() const;
    bool IsOrderBased() const;
    bool AllowsIntegratedUnits() const;
    bool IsCepstrum() const;                    // 22
    bool IsEnvelope() const;                    // 12, 13, 14, 47, 49, 51
    bool IsOrderSpectrum() const;               // 29
    bool IsTevra() const;                       // 23
    bool IsSpectrumOrEnvelopeSpectrum() const;  // 4, 13
    bool IsTwoSided() const;                    // 4 or 29 full
    bool IsComplexPairType() const;             // 3, 16, 17, 28, 33; 4 and 29 full
    // Raw type code:
    bool IsTimeOrOrbit() const;  // 2, 3, 28
    bool IsMinMax() const;       // 35
    bool IsAllowedInnerType(int32_t inner) const;
    bool IsScalarType() const;  // 1, 6, 10, 12, 15, 16, 17, 20, 21, 24, 26, 27, 33, 50, 51
    // Values per scalar record: 1 for the single values, 2 for 10, 16, 27, 33, 3 for 24.
    int32_t GetScalarKind() const;
    bool IsSingleValueType() const;  // 1, 6, 12, 15, 17, 20, 21, 26, 50, 51
    bool IsExternalValue() const;    // a single value entered by hand (subtype 1000)
    bool IsLimitValueType() const;   // 1, 6, 12, 15, 17, 20, 21, 50, 51
    // An overall value that the ISO 10816 velocity limits apply to: detection RMS or scaled,
    // exactly 10 Hz to 1000 Hz, a velocity unit.
    bool IsIso10816Velocity() const;
    bool LacksOverallRange() const;
    // Effective type again:
    bool NeedsFullInputRate() const;
    bool IsNotSpeedOrEnvelope() const;
    bool IsNonVibrationType() const;
    bool HasFilterBand() const;
    bool IsNonSpectralType() const;
    bool HasFrequencyRange() const;
    bool HasZeroLowerFrequency() const;
    bool HasValidLowerFrequency() const;
    bool HasFixedFrequency() const;
    // A processor attaches a speed reference: always for orders, order spectra and filtered
    // orbits, for 10 and 24 while they follow the speed; the second also for speed cells.
    bool IsSpeedReferenced() const;
    bool IsSpeedReferencedOrSpeed() const;
    bool UsesFullOctaveRange() const;
    bool IsRevolutionBased() const;
    bool IsDetectType3or4() const;
    bool IsMcaValue1Unset() const;
    bool IsMcaValue2Unset() const;
    bool CanAverage() const;
    bool IsAveraged() const;
    bool OverlapApplies(int32_t mode) const;

    // --- Sampling, abscissa and length ----------------------------------------------

    // Rate the measured signal is acquired at.
    int32_t GetSampleRate() const;
    // Rate of the signal the cell works on after decimation; 0 where there is none.
    int32_t GetSignalSampleRate() const;
    // 1 / GetSignalSampleRate, else 1 / GetSampleRate, else 1.
    double GetSamplePeriod() const;
    double GetSamplePeriodMs() const;
    // Rate the input device must run at for this cell.
    int32_t GetInputSampleRate() const;
    // x step and x value of the first stored value (s, Hz or orders).
    double GetAbscissaStep() const;
    double GetAbscissaStart() const;
    // Values per record; integer steps only (it goes into every record header).
    int32_t GetDataLength() const;
    // Signal time one record covers.
    double GetAcquisitionTime() const;
    // Time between two averaged blocks, and for all averages of one record, for an
    // averaging mode.
    double GetAverageStepTime(int32_t mode) const;
    double GetTotalTime(int32_t mode) const;
    // Zoom centre on the line grid inside 0 to 90000 Hz; 0 without active zoom.
    double GetZoomCentre() const;
    // Block length of an order spectrum; 0 for other types.
    int32_t GetOrderBlockSize() const;
    // Band edges the processing applies; a low-pass equal to GetSampleRate means none.
    double GetHighpassFrequency() const;
    double GetLowpassFrequency() const;
    bool UsesHighSampleRate() const;
    double GetWindowNoiseBandwidth() const;
    uint32_t GetWrapperDurationSeconds() const;
    int64_t GetWrapperDurationTicks() const;  // 100 ns
    int32_t GetSpecAveragingMode() const;
    // Overlap in percent that applies for an averaging mode.
    uint8_t GetEffectiveOverlap(int32_t mode) const;
    // The larger of x and (b x input rate) x order block size / a; x when a is 0.
    double GetOrderSpectrumLimit(double x, uint32_t a, int32_t b) const;

    // --- Resolution and decimation --------------------------------------------------

    uint32_t GetEffectiveResolution() const;
    double GetOrderFactor() const;
    double GetResolutionRatio() const;
    int32_t GetDecimationFactor() const;

    // --- Ranges offered and rate consistency ----------------------------------------

    // The selectable frequency ranges of the type, descending.
    std::span<const float> GetRangeChoices() const;
    // The selectable lower frequencies: 1, 2, 10 Hz for selector 1 or 2, else by type.
    std::span<const float> GetLowerFrequencyChoices(int32_t selector) const;
    // After the range was edited: keeps the sampling-rate setting consistent with it.
    void AdjustSampleRateToRange(int32_t rate);
    // After the sampling-rate setting was edited: lowers a range above the standard range of
    // that rate.
    void ClampRangeToSampleRate();

    // --- Stored form ----------------------------------------------------------------

    // One chunk: size, type, subtype, innerType (34 and 35 only), the settings chunk of the
    // effective type (none for 26 and 27), the wrapper chunk (34: 16 bytes; 35: 8 bytes).
    // Little-endian, field by field (params/cell_settings_io.h gives the settings chunks).
    int32_t GetSerializedSize() const;
    // Refreshes the legacy members and sets every extension to 4 before writing them, so the
    // definition changes; write a copy of a definition that must stay as it is. False with 7
    // (UnknownDatacell) for an effective type without settings other than 26 and 27, or
    // settings that are not the effective type's, after the first 12 (16) bytes; 20 when a
    // chunk's bytes differ from its declared size, 24 without a stream position.
    bool Write(Stream& stream);
    // Starts from the default definition, then reads one chunk: each field only while inside
    // its chunk, the settings over their type's defaults (older, shorter chunks keep them),
    // the wrapper over the wrapper defaults. Leaves the stream at the chunk's declared end.
    // False with the stream's lastError: 7 for an effective type without settings other than
    // 26 and 27 (a wrapper around a wrapper included), 20 for a read past a chunk's end or
    // the end of the data, 25 for a malformed extension block or a position that cannot be
    // taken; the definition then holds what was read so far.
    bool Read(Stream& stream);

    // --- Comparison -----------------------------------------------------------------

    // The same definition: type, subtype, innerType and the wrapper settings of a wrapper,
    // then the settings of the effective type (params/cell_settings_io.h names the members
    // left out). Floats compare with ==, so a definition holding a NaN does not equal itself.
    bool Equals(const DataCellTypeParam& other) const;
    // Whether data measured under one definition stays usable under the other: equal, or the
    // same type (and innerType; for density the same interval and bands per interval) with
    // the members that shape the stored values equal: for example the averaging, the channels
    // and the subtype may differ. 18, 25, 30, 31 and 32 are always compatible; 26, 27 and
    // types without settings only when equal.
    static bool IsCompatible(const DataCellTypeParam& a, const DataCellTypeParam& b);

    // Same setup on possibly other inputs: orders (9), amplitude and phase (10) and frequency
    // response (11) only; false for every other type.
    bool EqualsIgnoringChannels(const DataCellTypeParam& other) const;

  private:
    DataCellTypeParam& Mutable() const { return const_cast<DataCellTypeParam&>(*this); }
    std::vector<uint8_t> ChannelsUpToFirstMissing() const;
    const RecordingSettings* Recording() const;
};

// The larger of x and c x d / a in double precision; x when a is 0.
double max_scaled(double x, uint32_t a, int64_t c, int32_t d);

}  // namespace r6600
