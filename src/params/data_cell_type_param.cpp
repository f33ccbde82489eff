/*
 * Gives uniform access to the measurement settings of a data cell, whose sub-record is a variant
 * chosen by the data type. Most accessors go through held_member, which checks the effective type
 * and the held sub-record before it hands out a pointer to a field, and null means that the
 * setting does not apply. Predicates, channel lists, resolution and range rules are built on those
 * accessors. Code that tests type sees the cell's outer type, such as a density or min/max
 * wrapper, while code that tests GetEffectiveType sees the type worked out from type and
 * innerType. The pointers lead into settings or wrapper, so they must not be kept once settings
 * takes on another sub-record.
 */
#include "params/data_cell_type_param.h"

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/definitions.h"
#include "core/sampling_tables.h"
#include "params/data_type.h"
#include "params/param_tables.h"
#include "params/standard_ranges.h"

namespace r6600 {
namespace {

// A generic finder of one member by name: its address in a sub-record that has it, null in
// one that has not. Used with held_member, which has checked the type already.
#define R6600_MEMBER(name)                  \
    [](auto& s) {                           \
        if constexpr (requires { s.name; }) \
            return &s.name;                 \
        else                                \
            return nullptr;                 \
    }

// Whether the type is one of a set (type_set) or of a class (a predicate of data_type_codes.h).
bool is_one_of(int32_t t, uint64_t types) {
    return in_type_set(t, types);
}
bool is_one_of(int32_t t, bool (*in_class)(int32_t)) {
    return in_class(t);
}

// The member that find locates in the held sub-record, when the effective type is one of
// types and the settings hold the sub-record of that type; else null.
template <typename M, typename Types, typename Find>
M* held_member(DataCellTypeParam& p, Types types, Find find) {
    // The visit is compiled for each sub-record of the variant, not just for those in types. A
    // member of the searched name must therefore have type M wherever it occurs, or the code does
    // not build.
    const int32_t t = p.GetEffectiveType();
    // The index test matters when type has been changed and the settings have not been reloaded:
    // the old sub-record may have a member of the same name, and its value must not pass for one
    // of the new type.
    if (!is_one_of(t, types) || p.settings.index() != settings_index_for_type(t))
        return nullptr;
    return std::visit([&](auto& s) -> M* { return find(s); }, p.settings);
}

// Serves both GetLinesPtr and GetWindowPtr, so a type added here needs a lines and a window
// member. The overlap has a set of its own, without the order spectrum.
constexpr uint64_t kLineTypes =
    type_set({DataTypeSpec, DataTypeSpec2, DataTypeFresp, DataTypeDemodSpec, DataTypeCepstrum,
              DataTypeOrderSpectrum, DataTypeQvmxSpec, DataTypeQvmxDemodSpec});

// The types whose sub-record names a first input: every data type but the recording, the IR
// temperature, ultrasound, camera and picture kinds and the wrappers.
constexpr uint64_t kFirstChannelTypes =
    kDataTypes & ~type_set({DataTypeRecord, DataTypeIrTemperature, DataTypeUltrasound,
                            DataTypeIRCamera, DataTypeImage, DataTypeDensity, DataTypeMinMax});

// The types whose sub-record counts averages.
constexpr uint64_t kAveragedTypes =
    kDataTypes &
    ~type_set({DataTypeQvmxTime, DataTypeQvmx2, DataTypeDemodTime, DataTypeBinaryInput,
               DataTypeTevra, DataTypeRecord, DataTypeIrTemperature, DataTypeUltrasound,
               DataTypeIRCamera, DataTypeImage, DataTypeMcsa, DataTypeDensity, DataTypeMinMax,
               DataTypeQvmxDemodTime, DataTypeUlmexPoint});

// The types whose sub-record holds the unit of the values (the Ulmex point holds it in its
// velocity spectrum).
constexpr uint64_t kUnitTypes =
    kDataTypes &
    ~type_set({DataTypeFresp, DataTypeBinaryInput, DataTypeTevra, DataTypePhaseShift,
               DataTypeRecord, DataTypeIrTemperature, DataTypeUltrasound, DataTypeIRCamera,
               DataTypeImage, DataTypeMcsa, DataTypeDensity, DataTypeMinMax, DataTypeUlmexPoint});

// The code after the last data type: no data type, yet the lower band edge of its definition
// counts as cut off, unlike every code above it.
constexpr int32_t kCodeAfterLastType = DataTypeUlmexPoint + 1;

// Input number board x 4 + index, kept in a byte like every input number.
uint8_t board_input(int32_t board, int32_t index) {
    // Board 2 with index 3 gives 11. The sum is done unsigned so that an odd board number wraps
    // instead of overflowing; board 64 with index 0 gives 256, which the byte keeps as 0.
    return static_cast<uint8_t>(static_cast<uint32_t>(board) * 4u + static_cast<uint32_t>(index));
}

}  // namespace

// --- Type and defaults ------------------------------------------------------------------

DataType DataCellTypeParam::GetEffectiveType() const {
    // Most tests below use this value, so a wrapper is judged by what it holds.
    return static_cast<DataType>(effective_type(type, innerType));
}

void DataCellTypeParam::LoadDefaultSettings() {
    const int32_t t = GetEffectiveType();
    // A type without a sub-record of its own leaves the previous one in place; the index test in
    // held_member then decides whether it can still be reached.
    if (has_cell_settings(t))
        settings = default_cell_settings(t);
}

void DataCellTypeParam::LoadWrapperDefaults() {
    // Touches the wrapper record alone, so a wrapper type needs LoadDefaultSettings as well for
    // the settings of its inner type. Min/max sets just the duration and leaves the two density
    // fields as they were; other types change nothing.
    if (type == DataTypeDensity) {
        wrapper.duration = 3600;
        wrapper.densityInterval = DensityOctave;
        wrapper.bandsPerInterval = 5;
    } else if (type == DataTypeMinMax) {
        wrapper.duration = 3600;
    }
}

// --- Field accessors --------------------------------------------------------------------

uint8_t* DataCellTypeParam::GetFirstChannelPtr() {
    // A manually entered value is not measured, so it has no input even though its sub-record has
    // a channel field.
    if (IsExternalValue())
        return nullptr;
    return held_member<uint8_t>(*this, kFirstChannelTypes, R6600_MEMBER(channel));
}

// The sub-records of the spectrum, order spectrum and motor current types have a channel2 field at
// all times, but it counts only while the full spectrum or three-phase flag is set. Null hides a
// stale number from the channel lists. The other types are settled by is_two_channel_type alone.
uint8_t* DataCellTypeParam::GetSecondChannelPtr() {
    const int32_t t = GetEffectiveType();
    if (t == DataTypeSpec) {
        SpectrumSettings* s = GetSettings<SpectrumSettings>();
        return s != nullptr && s->fullSpectrum ? &s->channel2 : nullptr;
    }
    if (t == DataTypeOrderSpectrum) {
        OrderSpectrumSettings* s = GetSettings<OrderSpectrumSettings>();
        return s != nullptr && s->fullSpectrum ? &s->channel2 : nullptr;
    }
    if (t == DataTypeMcsa) {
        McsaSettings* s = GetSettings<McsaSettings>();
        return s != nullptr && s->threePhase ? &s->channel2 : nullptr;
    }
    return held_member<uint8_t>(*this, is_two_channel_type, R6600_MEMBER(channel2));
}

uint8_t* DataCellTypeParam::GetThirdChannelPtr() {
    // Makes no type test of its own and relies on GetSettings to give null when the motor current
    // record is not held.
    McsaSettings* s = GetSettings<McsaSettings>();
    return s != nullptr && s->threePhase ? &s->channel3 : nullptr;
}

uint8_t* DataCellTypeParam::GetChannelPtr(int32_t index) {
    // Indexes are zero-based. Null for a valid index means that the input is not in use with the
    // present settings, which is how ChannelsUpToFirstMissing finds the end.
    switch (index) {
        case 0:
            return GetFirstChannelPtr();
        case 1:
            return GetSecondChannelPtr();
        case 2:
            return GetThirdChannelPtr();
        default:
            return nullptr;
    }
}

DetectTypes* DataCellTypeParam::GetDetectTypePtr() {
    // As with the first channel, a manual value has no detection even where its record stores one.
    if (IsExternalValue())
        return nullptr;
    return held_member<DetectTypes>(*this,
                                    type_set({DataTypeWideband, DataTypeDemodWideband,
                                              DataTypeQvmxWideband, DataTypeQvmxDemodWideband}),
                                    R6600_MEMBER(detectType));
}

bool DataCellTypeParam::GetDetectType(DetectTypes& out) const {
    const DetectTypes* p = GetDetectTypePtr();
    // On false, out keeps its earlier value, so the caller must test the result or preset it.
    if (p == nullptr)
        return false;
    out = *p;
    return true;
}

uint32_t* DataCellTypeParam::GetAveragesPtr() {
    // Does not look at manual entry; CanAverage and IsAveraged add that test themselves.
    return held_member<uint32_t>(*this, kAveragedTypes, R6600_MEMBER(numAvg));
}

StatAveragingTypes* DataCellTypeParam::GetStatAveragingPtr() {
    return held_member<StatAveragingTypes>(
        *this,
        type_set({DataTypeWideband, DataTypeSpeed, DataTypeDemodWideband, DataTypeDc, DataTypeSmax,
                  DataTypeQvmxWideband, DataTypeQvmxDemodWideband}),
        R6600_MEMBER(statAvg));
}

SpecAveragingTypes* DataCellTypeParam::GetSpecAveragingPtr() {
    // The complex Smax keeps its spectral mode in the statistical field.
    if (GetEffectiveType() == DataTypeComplexSmax)
        return held_member<SpecAveragingTypes>(*this, type_set({DataTypeComplexSmax}),
                                               R6600_MEMBER(statAvg));
    // Types outside this list give null, among them the plain spectrum, whose mode is of another
    // enum and is reached through GetOldSpectrumModePtr.
    return held_member<SpecAveragingTypes>(
        *this,
        type_set({DataTypeOrders, DataTypeAps, DataTypeDemodSpec, DataTypeOctaveSpectrum,
                  DataTypeSoundLevel, DataTypeEqSoundLevel, DataTypeFilteredOrbit,
                  DataTypeOrderSpectrum, DataTypeQvmxSpec, DataTypeQvmxDemodSpec}),
        R6600_MEMBER(specAvg));
}

float* DataCellTypeParam::GetLowerFrequencyPtr() {
    const int32_t t = GetEffectiveType();
    if (t == DataTypeSpec) {
        SpectrumSettings* s = GetSettings<SpectrumSettings>();
        // While zoom is active the band is set by a centre frequency, so the lower edge is
        // withheld and callers see null, not a leftover value.
        return s != nullptr && !s->IsZoomActive() ? &s->highpass : nullptr;
    }
    if (t == DataTypeOrderSpectrum) {
        OrderSpectrumSettings* s = GetSettings<OrderSpectrumSettings>();
        return s != nullptr ? &s->highpass : nullptr;
    }
    return held_member<float>(
        *this,
        type_set({DataTypeWideband, DataTypeTime, DataTypeOrbit, DataTypeSpec2, DataTypeSmax,
                  DataTypeCepstrum, DataTypeComplexSmax}),
        R6600_MEMBER(highpass));
}

// The upper limit sits under three names: lowpassOrdSpec in the order spectrum, range in the
// spectrum types and lowpass in the overall band types. A type in none of these groups gives null,
// and GetDecimationFactor then answers 1.
float* DataCellTypeParam::GetFrequencyRangePtr() {
    const int32_t t = GetEffectiveType();
    if (t == DataTypeOrderSpectrum) {
        OrderSpectrumSettings* s = GetSettings<OrderSpectrumSettings>();
        return s != nullptr ? &s->lowpassOrdSpec : nullptr;
    }
    if (is_range_spectrum_type(t))
        return held_member<float>(*this, is_range_spectrum_type, R6600_MEMBER(range));
    return held_member<float>(*this, is_overall_band_type, R6600_MEMBER(lowpass));
}

float* DataCellTypeParam::GetFsSettingPtr() {
    return held_member<float>(*this, is_overall_band_type, R6600_MEMBER(fs));
}

int32_t* DataCellTypeParam::GetSampleCountPtr() {
    return held_member<int32_t>(
        *this,
        type_set({DataTypeWideband, DataTypeTime, DataTypeOrbit, DataTypeQvmxTime, DataTypeQvmx2,
                  DataTypeDemodWideband, DataTypeDemodTime, DataTypeSmax, DataTypeComplexSmax,
                  DataTypeQvmxDemodTime, DataTypeQvmxWideband, DataTypeQvmxDemodWideband}),
        R6600_MEMBER(numSamples));
}

bool* DataCellTypeParam::GetRevolutionFlagPtr() {
    return held_member<bool>(*this, is_overall_band_type, R6600_MEMBER(trigControl));
}

int32_t* DataCellTypeParam::GetLinesPtr() {
    return held_member<int32_t>(*this, kLineTypes, R6600_MEMBER(lines));
}

uint8_t* DataCellTypeParam::GetOverlapPtr() {
    return held_member<uint8_t>(
        *this,
        type_set({DataTypeSpec, DataTypeSpec2, DataTypeFresp, DataTypeDemodSpec, DataTypeCepstrum,
                  DataTypeQvmxSpec, DataTypeQvmxDemodSpec}),
        R6600_MEMBER(overlap));
}

Unit* DataCellTypeParam::GetUnitPtr() {
    // This record has no unit of its own at the top level; the unit of its velocity spectrum
    // stands for the whole point.
    if (GetEffectiveType() == DataTypeUlmexPoint) {
        UlmexPointSettings* s = GetSettings<UlmexPointSettings>();
        return s != nullptr ? &s->velSpec.unit : nullptr;
    }
    return held_member<Unit>(*this, kUnitTypes, R6600_MEMBER(unit));
}

bool DataCellTypeParam::CopyUnit(Unit& out) const {
    const Unit* p = GetUnitPtr();
    // Tells a type without a unit (false, out untouched) from a type whose unit is empty (true).
    // GetUnitOrNone gives an empty unit for both.
    if (p == nullptr)
        return false;
    out = *p;
    return true;
}

const Unit& DataCellTypeParam::GetUnitOrNone() const {
    const Unit* p = GetUnitPtr();
    // The reference leads either into the settings or to the shared empty unit, so copy it before
    // the settings are replaced.
    return p != nullptr ? *p : kUnitEmpty;
}

const Unit* DataCellTypeParam::GetDisplayUnit() const {
    // A density shows shares in percent, whatever quantity it was built from. The unit of that
    // quantity comes from GetDensityUnitPtr.
    if (type == DataTypeDensity)
        return &kUnitPercent;
    return GetUnitPtr();
}

const Unit* DataCellTypeParam::GetDensityUnitPtr() const {
    // Null for a type other than density, even when that type has a unit.
    return type == DataTypeDensity ? GetUnitPtr() : nullptr;
}

TimeWindow* DataCellTypeParam::GetWindowPtr() {
    return held_member<TimeWindow>(*this, kLineTypes, R6600_MEMBER(window));
}

TimeWindow* DataCellTypeParam::GetSecondWindowPtr() {
    const int32_t t = GetEffectiveType();
    // A spectrum has a second window only for its second input, that is with fullSpectrum set. For
    // other types the second window exists only in the frequency response record.
    if (t == DataTypeSpec) {
        SpectrumSettings* s = GetSettings<SpectrumSettings>();
        return s != nullptr && s->fullSpectrum ? &s->window2 : nullptr;
    }
    FrespSettings* s = GetSettings<FrespSettings>();
    return s != nullptr ? &s->window2 : nullptr;
}

SpecWindows* DataCellTypeParam::GetWindowTypePtr() {
    TimeWindow* w = GetWindowPtr();
    return w != nullptr ? &w->type : nullptr;
}

float* DataCellTypeParam::GetWindowShiftPtr() {
    TimeWindow* w = GetWindowPtr();
    // Null has two sources here: the type has no window, or GetShiftPtr gives none for the present
    // window. The length and second-window accessors work the same way.
    return w != nullptr ? w->GetShiftPtr() : nullptr;
}

float* DataCellTypeParam::GetWindowLengthPtr() {
    TimeWindow* w = GetWindowPtr();
    return w != nullptr ? w->GetLengthPtr() : nullptr;
}

SpecWindows* DataCellTypeParam::GetSecondWindowTypePtr() {
    TimeWindow* w = GetSecondWindowPtr();
    return w != nullptr ? &w->type : nullptr;
}

float* DataCellTypeParam::GetSecondWindowShiftPtr() {
    TimeWindow* w = GetSecondWindowPtr();
    return w != nullptr ? w->GetShiftPtr() : nullptr;
}

float* DataCellTypeParam::GetSecondWindowLengthPtr() {
    TimeWindow* w = GetSecondWindowPtr();
    return w != nullptr ? w->GetLengthPtr() : nullptr;
}

bool* DataCellTypeParam::GetZoomModePtr() {
    SpectrumSettings* s = GetSettings<SpectrumSettings>();
    // Zoom and full spectrum exclude each other, so the zoom flag cannot be reached while
    // fullSpectrum is set, and GetZoomMode then answers false even if the stored flag is true.
    return s != nullptr && !s->fullSpectrum ? &s->zoomSpectrum : nullptr;
}

bool DataCellTypeParam::GetZoomMode() const {
    const bool* p = GetZoomModePtr();
    return p != nullptr && *p;
}

float* DataCellTypeParam::GetZoomCentrePtr() {
    // Given for a held spectrum record whether or not zoom is on, so a caller must ask GetZoomMode
    // before using the value as the centre.
    SpectrumSettings* s = GetSettings<SpectrumSettings>();
    return s != nullptr ? &s->centerFreq : nullptr;
}

bool* DataCellTypeParam::GetFullSpectrumFlagPtr() {
    return held_member<bool>(*this, type_set({DataTypeSpec, DataTypeOrderSpectrum}),
                             R6600_MEMBER(fullSpectrum));
}

SpecAveragingTypesEx* DataCellTypeParam::GetOldSpectrumModePtr() {
    SpectrumSettings* s = GetSettings<SpectrumSettings>();
    return s != nullptr ? &s->specAvgEx : nullptr;
}

float* DataCellTypeParam::GetQvmxFsPtr() {
    return held_member<float>(*this, is_qvmx_type, R6600_MEMBER(fs));
}

float* DataCellTypeParam::GetQvmxLowerBandPtr() {
    return held_member<float>(*this, has_qvmx_lower_band, R6600_MEMBER(highpass));
}

float* DataCellTypeParam::GetEnvelopeHighpassPtr() {
    // The envelope filter's lower edge is highpassEnv in one group and plain highpass in the Qvmx
    // envelope types. In the envelope spectrum record highpass means something else, the lower
    // edge of the spectrum, which GetEnvelopeSpectrumLowerFrequencyPtr returns.
    if (is_envelope_band_type(GetEffectiveType()))
        return held_member<float>(*this, is_envelope_band_type, R6600_MEMBER(highpassEnv));
    return held_member<float>(
        *this, type_set({DataTypeQvmxDemodTime, DataTypeQvmxDemodSpec, DataTypeQvmxDemodWideband}),
        R6600_MEMBER(highpass));
}

float* DataCellTypeParam::GetEnvelopeRangePtr() {
    return held_member<float>(*this, is_envelope_band_type, R6600_MEMBER(lowpassEnv));
}

float* DataCellTypeParam::GetEnvelopeSpectrumRangePtr() {
    DemodSpectrumSettings* s = GetSettings<DemodSpectrumSettings>();
    return s != nullptr ? &s->range : nullptr;
}

float* DataCellTypeParam::GetEnvelopeSpectrumLowerFrequencyPtr() {
    DemodSpectrumSettings* s = GetSettings<DemodSpectrumSettings>();
    return s != nullptr ? &s->highpass : nullptr;
}

OrdersParam* DataCellTypeParam::GetOrderParamsPtr() {
    return held_member<OrdersParam>(*this, type_set({DataTypeOrders, DataTypeFilteredOrbit}),
                                    R6600_MEMBER(orders));
}

float* DataCellTypeParam::GetOrderRangePtr() {
    OrderSpectrumSettings* s = GetSettings<OrderSpectrumSettings>();
    return s != nullptr ? &s->numOrders : nullptr;
}

uint32_t* DataCellTypeParam::GetResolutionPtr() {
    // The order types and the amplitude and phase types store the resolution under different
    // names; this hides the difference from GetEffectiveResolution.
    if (OrdersSettings* s = GetSettings<OrdersSettings>())
        return &s->resolutionOrders;
    return held_member<uint32_t>(*this, is_amplitude_phase_type, R6600_MEMBER(resolutionAps));
}

double* DataCellTypeParam::GetFixedFrequencyPtr() {
    return held_member<double>(*this, is_amplitude_phase_type, R6600_MEMBER(frequency));
}

float* DataCellTypeParam::GetSpeedOrderPtr() {
    const double* f = GetFixedFrequencyPtr();
    // The order has a meaning only when the value follows the speed, which a stored frequency of
    // exactly 0 marks. With a frequency of 50 the order field still exists but null is returned.
    if (f == nullptr || *f != 0.0)
        return nullptr;
    return held_member<float>(*this, is_amplitude_phase_type, R6600_MEMBER(order));
}

Sampling* DataCellTypeParam::GetSamplingModePtr() {
    return held_member<Sampling>(*this, is_amplitude_phase_type, R6600_MEMBER(sampling));
}

bool* DataCellTypeParam::GetMcaThirdPhasePtr() {
    McsaSettings* s = GetSettings<McsaSettings>();
    return s != nullptr ? &s->threePhase : nullptr;
}

float* DataCellTypeParam::GetMcaValue1Ptr() {
    McsaSettings* s = GetSettings<McsaSettings>();
    return s != nullptr ? &s->value1 : nullptr;
}

float* DataCellTypeParam::GetMcaValue2Ptr() {
    McsaSettings* s = GetSettings<McsaSettings>();
    return s != nullptr ? &s->value2 : nullptr;
}

uint16_t* DataCellTypeParam::GetMcaWord1Ptr() {
    McsaSettings* s = GetSettings<McsaSettings>();
    return s != nullptr ? &s->word1 : nullptr;
}

uint16_t* DataCellTypeParam::GetMcaWord2Ptr() {
    McsaSettings* s = GetSettings<McsaSettings>();
    return s != nullptr ? &s->word2 : nullptr;
}

float* DataCellTypeParam::GetVelFminPtr() {
    TevraSettings* s = GetSettings<TevraSettings>();
    return s != nullptr ? &s->velFmin : nullptr;
}

float* DataCellTypeParam::GetVelLimitsMultiplierPtr() {
    TevraSettings* s = GetSettings<TevraSettings>();
    return s != nullptr ? &s->velLimitsMultiplier : nullptr;
}

float* DataCellTypeParam::GetAccFminPtr() {
    TevraSettings* s = GetSettings<TevraSettings>();
    return s != nullptr ? &s->accFmin : nullptr;
}

float* DataCellTypeParam::GetAccLimitsMultiplierPtr() {
    TevraSettings* s = GetSettings<TevraSettings>();
    return s != nullptr ? &s->accLimitsMultiplier : nullptr;
}

int32_t* DataCellTypeParam::GetQvmxReservedCodePtr() {
    return held_member<int32_t>(*this, type_set({DataTypeQvmxTime}), R6600_MEMBER(reservedCode));
}

OctRanges* DataCellTypeParam::GetOctRangePtr() {
    return held_member<OctRanges>(*this, type_set({DataTypeOctaveSpectrum}),
                                  R6600_MEMBER(octRange));
}

OctResolutions* DataCellTypeParam::GetOctResolutionPtr() {
    return held_member<OctResolutions>(*this, type_set({DataTypeOctaveSpectrum}),
                                       R6600_MEMBER(octResolution));
}

OctWeightings* DataCellTypeParam::GetOctWeightingPtr() {
    return held_member<OctWeightings>(*this, is_octave_band_type, R6600_MEMBER(octWeighting));
}

int32_t* DataCellTypeParam::GetIntegrationTimePtr() {
    EqLevelSettings* s = GetSettings<EqLevelSettings>();
    return s != nullptr ? &s->time : nullptr;
}

#undef R6600_MEMBER

// --- Wrapper settings -------------------------------------------------------------------

uint32_t* DataCellTypeParam::GetWrapperDurationPtr() {
    // Looks at the outer type, since the duration belongs to the wrapper and not to the type
    // inside it.
    return is_wrapper_type(type) ? &wrapper.duration : nullptr;
}

DensityInterval* DataCellTypeParam::GetDensityIntervalPtr() {
    return type == DataTypeDensity ? &wrapper.densityInterval : nullptr;
}

uint32_t* DataCellTypeParam::GetDensityBandsPerIntervalPtr() {
    return type == DataTypeDensity ? &wrapper.bandsPerInterval : nullptr;
}

bool DataCellTypeParam::GetDensityInterval(DensityInterval& out) const {
    // False leaves out unchanged, and a min/max wrapper is refused too, since it has no bands.
    if (type != DataTypeDensity)
        return false;
    out = wrapper.densityInterval;
    return true;
}

bool DataCellTypeParam::GetDensityBandsPerInterval(uint32_t& out) const {
    if (type != DataTypeDensity)
        return false;
    out = wrapper.bandsPerInterval;
    return true;
}

// --- Channels ---------------------------------------------------------------------------

const RecordingSettings* DataCellTypeParam::Recording() const {
    // Tests the outer type and then the held record. Callers must still handle null, which means
    // that the type says recording but its settings are not loaded.
    return type == DataTypeRecord ? GetSettings<RecordingSettings>() : nullptr;
}

std::vector<uint8_t> DataCellTypeParam::ChannelsUpToFirstMissing() const {
    std::vector<uint8_t> channels;
    // Stops at the first gap, so the position in the result equals the channel index. A one-sided
    // spectrum gives one entry, a three-phase motor current three.
    for (int32_t i = 0; i < 3; ++i) {
        const uint8_t* c = GetChannelPtr(i);
        if (c == nullptr)
            break;
        channels.push_back(*c);
    }
    return channels;
}

std::vector<uint8_t> DataCellTypeParam::GetAcChannels() const {
    if (type == DataTypeRecord) {
        std::vector<uint8_t> channels;
        const RecordingSettings* rec = Recording();
        if (rec == nullptr)
            return channels;
        // With board 1, inputs 0 and 2 enabled and an amplitude trigger on input 2, the result is
        // 4, 6, 6. A caller that needs distinct inputs has to remove the repeat.
        const int32_t board = rec->source.board;
        for (int32_t i = 0; i < 4; ++i)
            if (rec->source.acEnabled[i] != 0)
                channels.push_back(board_input(board, i));
        // The trigger input is acquired as well; it may repeat an enabled one.
        if (rec->trigger.startKind == RecordStartAmplitude)
            channels.push_back(board_input(board, rec->trigger.channel));
        return channels;
    }
    // The braces make a list with one element, input number 0, not an empty list; GetBoard
    // therefore gives board 0 for it.
    if (type == DataTypeUltrasound)
        return {0};
    if (uses_ac_inputs(GetEffectiveType()))
        return ChannelsUpToFirstMissing();
    return {};
}

std::vector<uint8_t> DataCellTypeParam::GetDcChannels() const {
    if (type == DataTypeRecord) {
        std::vector<uint8_t> channels;
        const RecordingSettings* rec = Recording();
        if (rec == nullptr)
            return channels;
        // The trigger input is not added here, as an amplitude trigger listens to an AC input.
        for (int32_t i = 0; i < 4; ++i)
            if (rec->source.dcEnabled[i] != 0)
                channels.push_back(board_input(rec->source.board, i));
        return channels;
    }
    if (is_dc_type(GetEffectiveType()))
        return ChannelsUpToFirstMissing();
    return {};
}

std::vector<uint8_t> DataCellTypeParam::GetSpeedChannels() const {
    if (is_speed_type(GetEffectiveType()))
        return ChannelsUpToFirstMissing();
    return {};
}

// Differs from GetAcChannels for a recording: the numbers are indexes within the board, and a
// trigger input that is also enabled appears once. Board 1 with inputs 0 and 2 enabled and a
// trigger on 2 gives 0, 2 here and 4, 6, 6 there.
void DataCellTypeParam::GetUsedChannels(std::vector<uint8_t>& out) const {
    out.clear();
    if (type == DataTypeRecord) {
        const RecordingSettings* rec = Recording();
        if (rec == nullptr)
            return;
        const bool levelTrigger = rec->trigger.startKind == RecordStartAmplitude;
        for (int32_t i = 0; i < 4; ++i)
            if (rec->source.acEnabled[i] != 0 || (levelTrigger && rec->trigger.channel == i))
                out.push_back(static_cast<uint8_t>(i));
        return;
    }
    // DC and speed types that use no AC input end here with an empty list.
    if (!UsesAcInputs())
        return;
    // Stops after two inputs, so the third phase of a motor current is left out.
    for (int32_t i = 0; i < 2; ++i)
        if (const uint8_t* c = GetChannelPtr(i))
            out.push_back(*c);
}

int32_t DataCellTypeParam::GetBoard() const {
    if (type == DataTypeRecord) {
        const RecordingSettings* rec = Recording();
        // A recording names its board directly, so the answer holds even when no input is enabled.
        return rec != nullptr ? rec->source.board : -1;
    }
    // The kinds are tried in the order AC, DC, speed, and the first list with an entry decides
    // from its first input. Input 6 gives 6 / 4 = 1. With no input at all, as for a manual value,
    // the result is -1.
    const std::vector<uint8_t> ac = GetAcChannels();
    if (!ac.empty())
        return ac.front() / 4;
    const std::vector<uint8_t> dc = GetDcChannels();
    if (!dc.empty())
        return dc.front() / 4;
    // One speed input per board: its number is the board's.
    const std::vector<uint8_t> speed = GetSpeedChannels();
    if (!speed.empty())
        return speed.front();
    return -1;
}

int32_t DataCellTypeParam::GetChannelCount() const {
    const int32_t t = GetEffectiveType();
    // Codes outside this span, the undefined type among them, have no channels. The special cases
    // must come before the final 1, which is the answer for the remaining types.
    if (t < DataTypeWideband || t > DataTypeQvmxDemodWideband)
        return 0;
    // Manual entry is tested for the overall value alone, and a manual value counts no input.
    if (t == DataTypeWideband)
        return IsExternalValue() ? 0 : 1;
    if (is_two_channel_type(t))
        return 2;
    // The second channel follows the full spectrum flag, in step with GetSecondChannelPtr.
    if (t == DataTypeSpec || t == DataTypeOrderSpectrum)
        return IsTwoSided() ? 2 : 1;
    // Motor current stores three sensor records, also for one phase.
    if (t == DataTypeMcsa)
        return 3;
    if (in_type_set(t, type_set({DataTypeRecord, DataTypeIrTemperature, DataTypeIRCamera,
                                 DataTypeImage})) ||
        (t > DataTypeMinMax && t < DataTypeQvmxDemodTime))
        return 0;
    return 1;
}

std::vector<const Unit*> DataCellTypeParam::GetChannelSensorUnits(
    std::span<const AcSensorSettings* const> acInputs,
    std::span<const DcSensorSettings* const> dcInputs) const {
    // The units come in the order AC, DC, speed. An input beyond the caller's list or with a null
    // entry is skipped, so the result can be shorter than the channel list and an index in one
    // need not match the other. The pointers lead into the caller's sensor settings, which must
    // outlive the result.
    std::vector<const Unit*> units;
    for (uint8_t c : GetAcChannels())
        if (c < acInputs.size() && acInputs[c] != nullptr)
            units.push_back(&acInputs[c]->unit);
    for (uint8_t c : GetDcChannels())
        if (c < dcInputs.size() && dcInputs[c] != nullptr)
            units.push_back(&dcInputs[c]->unit);
    // Speed inputs have no sensor record to ask; each one adds the fixed unit Hz, and just their
    // number matters.
    for (size_t i = GetSpeedChannels().size(); i > 0; --i)
        units.push_back(&kUnitHz);
    return units;
}

// --- Type predicates --------------------------------------------------------------------

bool DataCellTypeParam::UsesAcInputs() const {
    return uses_ac_inputs(GetEffectiveType());
}

bool DataCellTypeParam::IsDcType() const {
    return is_dc_type(GetEffectiveType());
}

bool DataCellTypeParam::IsSpeed() const {
    return is_speed_type(GetEffectiveType());
}

bool DataCellTypeParam::IsBinary() const {
    return is_binary_type(GetEffectiveType());
}

bool DataCellTypeParam::IsIrTemperature() const {
    return is_ir_temperature_type(GetEffectiveType());
}

bool DataCellTypeParam::IsOrderBased() const {
    return is_order_based_type(GetEffectiveType());
}

bool DataCellTypeParam::AllowsIntegratedUnits() const {
    return allows_integrated_units(GetEffectiveType());
}

bool DataCellTypeParam::IsCepstrum() const {
    return GetEffectiveType() == DataTypeCepstrum;
}

bool DataCellTypeParam::IsEnvelope() const {
    return is_envelope_type(GetEffectiveType());
}

bool DataCellTypeParam::IsOrderSpectrum() const {
    return GetEffectiveType() == DataTypeOrderSpectrum;
}

bool DataCellTypeParam::IsTevra() const {
    return GetEffectiveType() == DataTypeTevra;
}

bool DataCellTypeParam::IsSpectrumOrEnvelopeSpectrum() const {
    const int32_t t = GetEffectiveType();
    return t == DataTypeSpec || t == DataTypeDemodSpec;
}

bool DataCellTypeParam::IsTwoSided() const {
    // The flag is reachable for the spectrum and the order spectrum alone, so other types are
    // one-sided here.
    const bool* full = GetFullSpectrumFlagPtr();
    return full != nullptr && *full;
}

bool DataCellTypeParam::IsComplexPairType() const {
    // Adds to the types that are pairs by nature those spectra that become so through the full
    // spectrum flag, so the answer can change when the flag does.
    return in_type_set(GetEffectiveType(),
                       type_set({DataTypeOrbit, DataTypeCenterLine, DataTypeSmax,
                                 DataTypeFilteredOrbit, DataTypeComplexSmax})) ||
           IsTwoSided();
}

bool DataCellTypeParam::IsTimeOrOrbit() const {
    // Tests the outer type, so a wrapper around a time signal is not counted.
    return in_type_set(type, type_set({DataTypeTime, DataTypeOrbit, DataTypeFilteredOrbit}));
}

bool DataCellTypeParam::IsMinMax() const {
    return type == DataTypeMinMax;
}

bool DataCellTypeParam::IsAllowedInnerType(int32_t inner) const {
    // The permitted inner types differ between the two wrappers. When the cell is not a wrapper,
    // no inner type is allowed.
    return (type == DataTypeDensity && is_density_inner_type(inner)) ||
           (type == DataTypeMinMax && is_minmax_inner_type(inner));
}

bool DataCellTypeParam::IsScalarType() const {
    return in_type_set(
        type,
        type_set({DataTypeWideband, DataTypeSpeed, DataTypeAps, DataTypeDemodWideband, DataTypeDc,
                  DataTypeCenterLine, DataTypeSmax, DataTypeSoundLevel, DataTypeEqSoundLevel,
                  DataTypePhaseShift, DataTypeIrTemperature, DataTypeUltrasound,
                  DataTypeComplexSmax, DataTypeQvmxWideband, DataTypeQvmxDemodWideband}));
}

// The tests run in order and the first match decides; 0 means that the outer type belongs to none
// of the three groups. A wrapper is judged by its own code, not by its inner type.
int32_t DataCellTypeParam::GetScalarKind() const {
    if (IsSingleValueType())
        return 1;
    if (in_type_set(type, type_set({DataTypeAps, DataTypeCenterLine, DataTypeUltrasound,
                                    DataTypeComplexSmax})))
        return 2;
    if (type == DataTypePhaseShift)
        return 3;
    return 0;
}

bool DataCellTypeParam::IsSingleValueType() const {
    return is_single_value_type(type);
}

bool DataCellTypeParam::IsExternalValue() const {
    // The subtype counts only together with a single-value type; on other types the same code does
    // not make the value external.
    return IsSingleValueType() && subtype == SubtypeManualEntry;
}

bool DataCellTypeParam::IsLimitValueType() const {
    return is_limit_value_type(type);
}

bool DataCellTypeParam::IsIso10816Velocity() const {
    if (type != DataTypeWideband)
        return false;
    const OverallSettings* s = GetSettings<OverallSettings>();
    if (s == nullptr)
        return false;
    const bool detection = s->detectType == DetectRMS || s->detectType == DetectScaled0P ||
                           s->detectType == DetectScaledPP;
    // The edges are compared exactly, which works because 10 and 1000 are exact as floats. A
    // velocity band of 2 to 1000 does not match, nor does an acceleration over 10 to 1000.
    return detection && s->highpass == 10.0f && s->lowpass == 1000.0f &&
           s->unit.GetQuantity() == QuantityVelocity;
}

bool DataCellTypeParam::LacksOverallRange() const {
    // True also for types that are no overall value and for settings not loaded, so a true answer
    // does not show that the cell is an overall value without a range.
    if (type != DataTypeWideband)
        return true;
    const OverallSettings* s = GetSettings<OverallSettings>();
    return s == nullptr || s->lowpass == 0.0f;
}

bool DataCellTypeParam::NeedsFullInputRate() const {
    const int32_t t = GetEffectiveType();
    // Returns at once for the overall band types: for them the revolution flag alone decides and
    // the groups below are not consulted.
    if (is_overall_band_type(t)) {
        const bool* rev = GetRevolutionFlagPtr();
        return rev != nullptr && *rev;
    }
    return is_qvmx_type(t) || is_envelope_band_type(t) || is_order_based_type(t) || is_dc_type(t) ||
           in_type_set(t,
                       type_set({DataTypeSpeed, DataTypeTevra, DataTypePhaseShift, DataTypeMcsa}));
}

bool DataCellTypeParam::IsNotSpeedOrEnvelope() const {
    const int32_t t = GetEffectiveType();
    return !is_speed_type(t) && !is_envelope_type(t);
}

bool DataCellTypeParam::IsNonVibrationType() const {
    return in_type_set(GetEffectiveType(), type_set({DataTypeSpeed, DataTypeDc, DataTypeCenterLine,
                                                     DataTypeBinaryInput, DataTypeUltrasound}));
}

bool DataCellTypeParam::HasFilterBand() const {
    const int32_t t = GetEffectiveType();
    return is_overall_band_type(t) || is_envelope_band_type(t) || is_qvmx_type(t) ||
           t == DataTypeSpec || t == DataTypeCepstrum;
}

bool DataCellTypeParam::IsNonSpectralType() const {
    const int32_t t = GetEffectiveType();
    return !is_range_spectrum_type(t) && t != DataTypeOrderSpectrum;
}

bool DataCellTypeParam::HasFrequencyRange() const {
    const float* f = GetFrequencyRangePtr();
    // Zero marks a range that is not set, so a field that exists but holds 0 counts as no range.
    return f != nullptr && *f != 0.0f;
}

bool DataCellTypeParam::HasZeroLowerFrequency() const {
    const int32_t t = GetEffectiveType();
    // A missing field gives false, not true: without a lower edge to read, no zero can be claimed.
    const auto is_zero = [](const float* f) { return f != nullptr && *f == 0.0f; };
    switch (t) {
        case DataTypeWideband:
        case DataTypeTime:
        case DataTypeOrbit:
        case DataTypeSpec2:
        case DataTypeSmax:
        case DataTypeCepstrum:
        case DataTypeComplexSmax:
            return is_zero(GetLowerFrequencyPtr());
        case DataTypeQvmx2:
            // This type keeps its lower edge in a field served by another accessor, so it cannot
            // share the case above.
            return is_zero(GetQvmxLowerBandPtr());
        case DataTypeDemodWideband:
        case DataTypeDemodSpec:
        case DataTypeDemodTime:
            return is_zero(GetEnvelopeHighpassPtr());
        case DataTypeQvmxTime:
        case DataTypeQvmxDemodTime:
        case DataTypeQvmxSpec:
        case DataTypeQvmxDemodSpec:
        case DataTypeQvmxWideband:
        case DataTypeQvmxDemodWideband:
            return GetHighpassFrequency() == 0.0;
        case DataTypeSpec: {
            const SpectrumSettings* s = GetSettings<SpectrumSettings>();
            // Reads the stored zoom flag itself; with it set the answer is false whatever the
            // highpass field holds.
            return s != nullptr && !s->zoomSpectrum && s->highpass == 0.0f;
        }
        // These types answer false without looking at a value. A new data type has to be placed in
        // one of the cases, or it falls to the default and answers true.
        case DataTypeUndefined:
        case DataTypeSpeed:
        case DataTypeDc:
        case DataTypeCenterLine:
        case DataTypeBinaryInput:
        case DataTypeOctaveSpectrum:
        case DataTypeSoundLevel:
        case DataTypeEqSoundLevel:
        case DataTypeTevra:
        case DataTypeRecord:
        case DataTypeIrTemperature:
        case DataTypeUltrasound:
        case DataTypeIRCamera:
        case DataTypeImage:
        case DataTypeMcsa:
        case kCodeAfterLastType:
            return false;
        default:
            // 9, 10, 11, 24, 28, 29, 52, the codes that are no data types and a wrapper held
            // by a wrapper: nothing is cut off below.
            return true;
    }
}

bool DataCellTypeParam::HasValidLowerFrequency() const {
    const int32_t t = GetEffectiveType();
    // For these types the lower edge is not checked at all, so true means that nothing stands in
    // the way, not that a value was found.
    if (in_type_set(
            t, type_set({DataTypeOrbit, DataTypeOrders, DataTypeAps, DataTypeFresp, DataTypeSmax,
                         DataTypeOctaveSpectrum, DataTypeSoundLevel, DataTypeEqSoundLevel,
                         DataTypePhaseShift, DataTypeFilteredOrbit, DataTypeOrderSpectrum,
                         DataTypeMcsa, DataTypeComplexSmax, DataTypeUlmexPoint})))
        return true;
    if (t == DataTypeSpec) {
        const SpectrumSettings* s = GetSettings<SpectrumSettings>();
        // A zoomed spectrum passes without a look at highpass, which has no effect then. Otherwise
        // 0 is valid and a negative edge is not.
        return s != nullptr && (s->IsZoomActive() || s->highpass >= 0.0f);
    }
    if (t == DataTypeTevra) {
        // Only the velocity limit is tested here; the acceleration limit has no part in the
        // answer.
        const float* f = GetVelFminPtr();
        return f != nullptr && *f >= 0.0f;
    }
    if (in_type_set(t,
                    type_set({DataTypeWideband, DataTypeTime, DataTypeSpec2, DataTypeCepstrum}))) {
        const float* f = GetLowerFrequencyPtr();
        return f != nullptr && *f >= 0.0f;
    }
    // Types named in none of the tests above, such as the envelope types and the speed, end here
    // as not valid.
    return false;
}

bool DataCellTypeParam::HasFixedFrequency() const {
    const double* f = GetFixedFrequencyPtr();
    // A frequency of 50 is fixed, 0 means that the value follows the speed (see
    // IsSpeedReferenced), and a negative one satisfies neither test.
    return f != nullptr && *f > 0.0;
}

bool DataCellTypeParam::IsSpeedReferenced() const {
    const int32_t t = GetEffectiveType();
    // Orders and order spectra are referenced to the speed by their nature.
    if (t == DataTypeOrders || t == DataTypeFilteredOrbit || t == DataTypeOrderSpectrum)
        return true;
    if (is_amplitude_phase_type(t)) {
        const double* f = GetFixedFrequencyPtr();
        return f != nullptr && *f == 0.0;
    }
    return false;
}

bool DataCellTypeParam::IsSpeedReferencedOrSpeed() const {
    return is_speed_type(GetEffectiveType()) || IsSpeedReferenced();
}

bool DataCellTypeParam::UsesFullOctaveRange() const {
    const int32_t t = GetEffectiveType();
    // Sound levels have no range field to choose with and so count as full; the octave spectrum is
    // judged by its setting.
    if (is_sound_level_type(t))
        return true;
    const OctRanges* r = GetOctRangePtr();
    return r != nullptr && *r == OctRangeFull;
}

bool DataCellTypeParam::IsRevolutionBased() const {
    const bool* rev = GetRevolutionFlagPtr();
    return rev != nullptr && *rev;
}

bool DataCellTypeParam::IsDetectType3or4() const {
    const DetectTypes* d = GetDetectTypePtr();
    return d != nullptr && (*d == DetectCrest || *d == DetectKurtosis);
}

bool DataCellTypeParam::IsMcaValue1Unset() const {
    const float* v = GetMcaValue1Ptr();
    // Zero and negative values both count as not set. When the record is missing the answer is
    // false, so false does not prove that a value is there.
    return v != nullptr && *v <= 0.0f;
}

bool DataCellTypeParam::IsMcaValue2Unset() const {
    const float* v = GetMcaValue2Ptr();
    return v != nullptr && *v <= 0.0f;
}

bool DataCellTypeParam::CanAverage() const {
    if (IsExternalValue())
        return false;
    const int32_t t = GetEffectiveType();
    // A record whose length is set by revolutions is not averaged, although its averages field
    // exists; hence this test before the plain look at the field.
    if (t == DataTypeTime || t == DataTypeOrbit)
        return !IsRevolutionBased();
    return GetAveragesPtr() != nullptr;
}

bool DataCellTypeParam::IsAveraged() const {
    // A min/max wrapper gathers several values by its nature and needs no averages count.
    if (type == DataTypeMinMax)
        return true;
    const uint32_t* n = GetAveragesPtr();
    // A count of 1 is a single measurement, so averaging begins at 2. A pointer alone is not
    // enough, since a manual value can still have the field.
    if (n == nullptr || *n < 2 || IsExternalValue())
        return false;
    const int32_t t = GetEffectiveType();
    return !((t == DataTypeTime || t == DataTypeOrbit) && IsRevolutionBased());
}

bool DataCellTypeParam::OverlapApplies(int32_t mode) const {
    // Time-synchronous averaging in a spectrum without active zoom rules out overlap whatever mode
    // is passed. In the other cases, types that are no spectrum included, mode alone decides.
    const SpectrumSettings* s = GetSettings<SpectrumSettings>();
    if (s != nullptr && !s->IsZoomActive() && s->specAvgEx == SpecAvgExTimeSynchro)
        return false;
    return !is_code_above_2(mode);
}

// --- Resolution and decimation ----------------------------------------------------------

double DataCellTypeParam::GetOrderFactor() const {
    const int32_t t = GetEffectiveType();
    if (is_amplitude_phase_type(t)) {
        // A fixed frequency makes the order pointer null, and the factor is then 1.
        const float* order = GetSpeedOrderPtr();
        return order != nullptr ? *order : 1.0;
    }
    if (t == DataTypeOrders || t == DataTypeFilteredOrbit) {
        const OrdersParam* orders = GetOrderParamsPtr();
        // With half orders the finest step is 0.5, so a resolution of 100 spans 50 in the product
        // used by GetEffectiveResolution.
        return orders != nullptr && orders->halfOrders ? 0.5 : 1.0;
    }
    return 1.0;
}

uint32_t DataCellTypeParam::GetEffectiveResolution() const {
    const uint32_t* r = GetResolutionPtr();
    if (r == nullptr)
        return 0;
    const double x = GetOrderFactor();
    // The stored resolution is kept if its product with the order factor exceeds 3. With factor
    // 0.5, 100 gives 50 and is kept, while 4 gives 2 and is replaced by a value worked out from
    // the factor alone. A result of 0 from the first return means that the type has no resolution.
    if (round_product(*r, x) > 3)
        return *r;
    return smallest_integral_multiple(static_cast<float>(x));
}

double DataCellTypeParam::GetResolutionRatio() const {
    if (!is_amplitude_phase_type(GetEffectiveType()))
        return 0.0;
    const float* order = GetSpeedOrderPtr();
    const uint32_t* r = GetResolutionPtr();
    if (order == nullptr || r == nullptr)
        return 0.0;
    // A resolution of 100 and an order of 1.5 give 150 / 100 = 1.5. The product goes through
    // round_product first, so the ratio can differ a little from the order when the product is not
    // whole.
    return static_cast<double>(round_product(*r, *order)) / static_cast<double>(*r);
}

// Divides the cell's sample rate by the rate that belongs to its range. The division is between
// integers and drops the remainder. No range, a range of 0 or a range without a rate gives 1,
// meaning no decimation.
int32_t DataCellTypeParam::GetDecimationFactor() const {
    const float* f = GetFrequencyRangePtr();
    if (f != nullptr && *f > 0.0f) {
        const int32_t s = sample_rate_for_range(*f);
        if (s > 0)
            return GetSampleRate() / s;
    }
    return 1;
}

// --- Ranges offered and rate consistency ------------------------------------------------

// The overall band and the spectrum ranges, and every list of lower frequencies, are the
// parameters' own presets (params/param_tables.h); the other three lists are offered here only.
namespace {

constexpr float kZoomRangeChoices[] = {12800.0f, 6400.0f, 3200.0f, 1600.0f, 800.0f,
                                       400.0f,   200.0f,  100.0f,  50.0f,   25.0f};
constexpr float kEnvelopeRangeChoices[] = {90000.0f, 25600.0f, 16000.0f};
constexpr float kOtherRangeChoices[] = {25600.0f, 12800.0f, 6400.0f, 3200.0f, 1600.0f, 1000.0f,
                                        800.0f,   400.0f,   200.0f,  100.0f,  50.0f,   25.0f};

}  // namespace

std::span<const float> DataCellTypeParam::GetRangeChoices() const {
    const int32_t t = GetEffectiveType();
    if (is_overall_band_type(t))
        return param_table::band_upper_edges();
    if (t == DataTypeSpec) {
        const SpectrumSettings* s = GetSettings<SpectrumSettings>();
        // Has to come before the general spectrum test below, which would otherwise give a zoomed
        // spectrum the ordinary ranges.
        if (s != nullptr && s->IsZoomActive())
            return kZoomRangeChoices;
    }
    if (in_type_set(
            t, type_set({DataTypeSpec, DataTypeFresp, DataTypeCepstrum, DataTypeOrderSpectrum})))
        return param_table::ranges();
    if (is_envelope_band_type(t))
        return kEnvelopeRangeChoices;
    // Also reached by types that have no range setting, so a list with entries does not prove that
    // a range can be set.
    return kOtherRangeChoices;
}

std::span<const float> DataCellTypeParam::GetLowerFrequencyChoices(int32_t selector) const {
    // Selectors 1 and 2 override the type. For other values the tests run in order, the Qvmx lower
    // band before the envelope, and the band edges serve the rest.
    if (selector == 1 || selector == 2)
        return param_table::vel_lower_edges();
    const int32_t t = GetEffectiveType();
    if (has_qvmx_lower_band(t))
        return param_table::qvmx_lower_edges();
    if (is_envelope_type(t))
        return param_table::env_lower_edges();
    return param_table::band_lower_edges();
}

// Settles which of range and rate setting is in force, with 0 in fs meaning that the rate follows
// the range. It changes fs and leaves the range alone; ClampRangeToSampleRate works the other way
// round.
void DataCellTypeParam::AdjustSampleRateToRange(int32_t rate) {
    float* fs = GetFsSettingPtr();
    if (fs == nullptr)
        return;
    const float* range = GetFrequencyRangePtr();
    const bool hasRange = range != nullptr && *range != 0.0f;
    // The rate passed in is used in this one case, with neither a setting nor a range; with a
    // range the 0 stays, as the range settles the rate.
    if (*fs == 0.0f) {
        // Without a range the rate must come from the setting.
        if (!hasRange)
            *fs = static_cast<float>(rate);
        return;
    }
    if (!hasRange)
        return;
    // An overall value uses either the range or the rate setting, not both.
    if (GetEffectiveType() == DataTypeWideband)
        *fs = 0.0f;
    int32_t standardRate = 0;
    standard_range(range, nullptr, &standardRate);
    // A rate setting below what the range needs is dropped. If the range's standard rate were
    // 2560, a setting of 2048 would become 0 and 4096 would stay. If no rate is found,
    // standardRate stays 0 and a positive setting is kept.
    if (*fs < static_cast<float>(standardRate))
        *fs = 0.0f;
}

void DataCellTypeParam::ClampRangeToSampleRate() {
    const float* fs = GetFsSettingPtr();
    float* range = GetFrequencyRangePtr();
    // Zero in either field means that it is not set, so there is nothing to fit together.
    if (fs == nullptr || range == nullptr || *fs == 0.0f || *range == 0.0f)
        return;
    const int32_t rate = trunc_saturated(*fs);
    float highest = 0.0f;
    // When no standard rate matches, highest has no meaning and the range must stay as it is.
    if (!standard_sample_rate(&rate, &highest, nullptr))
        return;
    // The range is lowered but not raised: with a highest value of 1000, a range of 3200 becomes
    // 1000 and 500 stays.
    if (*range > highest)
        *range = highest;
}

// --- Comparison -------------------------------------------------------------------------

bool DataCellTypeParam::EqualsIgnoringChannels(const DataCellTypeParam& other) const {
    if (type != other.type || subtype != other.subtype)
        return false;
    // Three types are compared field by field. For the rest the result is false even when both
    // sides are identical, so false must not be read as a proven difference.
    switch (GetEffectiveType()) {
        case DataTypeOrders: {
            const OrdersSettings* a = GetSettings<OrdersSettings>();
            const OrdersSettings* b = other.GetSettings<OrdersSettings>();
            // The input number is left out on purpose of the method's name, while both average
            // counts, the legacy one too, must agree. A null on either side, from settings not
            // loaded, counts as unequal.
            return a != nullptr && b != nullptr && a->legacyNumAvg == b->legacyNumAvg &&
                   a->numAvg == b->numAvg && a->orders == b->orders && a->unit == b->unit &&
                   a->specAvg == b->specAvg && a->resolutionOrders == b->resolutionOrders;
        }
        case DataTypeAps: {
            const ApsSettings* a = GetSettings<ApsSettings>();
            const ApsSettings* b = other.GetSettings<ApsSettings>();
            // The order is compared exactly as a float, while the frequency goes through
            // compare_double.
            return a != nullptr && b != nullptr && a->legacyNumAvg == b->legacyNumAvg &&
                   a->numAvg == b->numAvg && a->unit == b->unit && a->specAvg == b->specAvg &&
                   a->order == b->order && a->resolutionAps == b->resolutionAps &&
                   compare_double(a->frequency, b->frequency);
        }
        case DataTypeFresp: {
            const FrespSettings* a = GetSettings<FrespSettings>();
            const FrespSettings* b = other.GetSettings<FrespSettings>();
            // Both windows take part, but the two input numbers do not, so responses measured on
            // different inputs can be equal.
            return a != nullptr && b != nullptr && a->range == b->range && a->lines == b->lines &&
                   a->legacyNumAvg == b->legacyNumAvg && a->numAvg == b->numAvg &&
                   a->overlap == b->overlap && a->frespResult == b->frespResult &&
                   a->window.Equals(b->window) && a->window2.Equals(b->window2);
        }
        default:
            return false;
    }
}

}  // namespace r6600
