#pragma once
// The settings sub-records of a measurement definition, one per kind of data, and the
// variant that holds the one of a definition's effective type (params/data_cell_type_param.h).
//
// Plain values with the defaults of a new definition. Frequencies are Hz, times seconds,
// window times ms; channel members are input numbers counted from 0. numAvg is the number of
// averages; legacyNumAvg, legacyLowpass and legacyResolution are kept for older files, and
// extension holds the length of a skipped block last read. reservedCode members are stored
// and compared, never interpreted. The in-memory records carry no size member: sizes belong
// to the stored form.

#include <json/forwards.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "core/time_window.h"
#include "core/unit.h"
#include "params/board_channel_selection.h"
#include "params/meas_enums.h"
#include "params/orders_param.h"
#include "params/record_trigger.h"
#include "params/severity_limits.h"

namespace r6600 {

class Stream;

// Type 1.
struct OverallSettings {
    DetectTypes detectType = DetectRMS;
    float highpass = 10.0f;
    float legacyLowpass = 0.0f;
    uint8_t channel = 0;
    int32_t numSamples = 4096;
    uint8_t legacyNumAvg = 1;
    Unit unit = kUnitMmPerS;
    bool trigControl = false;  // the length counts revolutions
    int32_t extension = 0;
    StatAveragingTypes statAvg{};
    uint32_t numAvg = 1;
    float fs = 0.0f;  // sampling-rate setting; 0 = the standard rate of the range
    float lowpass = 1000.0f;
};

// Type 2.
struct TimeSettings {
    float highpass = 10.0f;
    float legacyLowpass = 0.0f;
    uint8_t channel = 0;
    int32_t numSamples = 4096;
    uint8_t legacyNumAvg = 1;
    Unit unit = kUnitMmPerS;
    bool trigControl = false;
    uint32_t numAvg = 1;
    float fs = 0.0f;
    float lowpass = 1000.0f;
};

// Type 3.
struct OrbitSettings {
    float legacyLowpass = 0.0f;
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    int32_t numSamples = 4096;
    uint8_t legacyNumAvg = 1;
    Unit unit = kUnitMicrometre;
    bool trigControl = false;
    float highpass = 0.0f;
    uint32_t numAvg = 1;
    float fs = 0.0f;
    float lowpass = 1000.0f;
};

// Types 17 and 33. For 33 statAvg holds the spectral averaging mode.
struct SmaxSettings {
    float legacyLowpass = 0.0f;
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    int32_t numSamples = 4096;
    uint8_t legacyNumAvg = 1;
    Unit unit = kUnitMicrometre;
    bool trigControl = false;
    int32_t extension = 0;
    StatAveragingTypes statAvg{};
    float highpass = 0.0f;
    uint32_t numAvg = 1;
    float fs = 0.0f;
    float lowpass = 1000.0f;
};

// Type 4, and the two spectra of an online measuring point. Its zoom is active when
// zoomSpectrum is set and fullSpectrum clear; a zoomed band of range R with L lines is
// centred on a multiple of the line spacing R / L and kept inside 0 to 90000 Hz.
struct SpectrumSettings {
    float highpass = 10.0f;
    float range = 1600.0f;
    uint8_t channel = 0;
    int32_t lines = 1600;
    uint8_t legacyNumAvg = 1;
    uint8_t overlap = 0;  // percent
    TimeWindow window;
    Unit unit = kUnitMmPerS;
    SpecAveragingTypesEx specAvgEx = SpecAvgExLinear;
    bool zoomSpectrum = false;
    float centerFreq = 6400.0f;  // zoom centre as stored
    bool fullSpectrum = false;   // two-sided spectrum from two inputs
    uint8_t channel2 = 1;
    TimeWindow window2;
    uint32_t numAvg = 1;

    bool IsZoomActive() const { return zoomSpectrum && !fullSpectrum; }
    // The stored centre snapped to the line grid and moved so that the band stays inside
    // 0 to 90000 Hz; 0 without active zoom.
    double GetZoomCentre() const;
    // First frequency of the zoomed band; 0 without active zoom.
    double GetZoomStart() const;
    // range + zoom start: the highest frequency the acquisition must cover.
    double GetUpperFrequency() const;
    // x value of the first line: -range for a full spectrum, else the zoom start.
    double GetAbscissaStart() const;

    // Stored form: a 110-byte chunk of the members in order. Write refreshes legacyNumAvg
    // (numAvg clamped to 255) first. Read starts from the defaults above and reads each
    // member only while inside the chunk; a numAvg below 2 then takes legacyNumAvg, which
    // becomes 1. False (the stream's lastError says why) on a stream or size failure.
    static constexpr int32_t kSerializedSize = 110;
    static constexpr int32_t GetSerializedSize() { return kSerializedSize; }
    bool Write(Stream& stream);
    bool Read(Stream& stream);
    // Every member but legacyNumAvg; floats with == (a NaN never equals).
    bool Equals(const SpectrumSettings& other) const;

    // JSON form of the online tree. Reads into the current settings, key by key in this
    // order: "fmin", "fmax", "channel" (a number, or an array: channel, channel2),
    // "channel1", "channel2", "window" (an object, or an array: window, window2), "window1",
    // "window2", "lines", "overlap", "unit", "avgtype", "truezoom", "avgnum", "fcenter",
    // "full"; then legacyNumAvg becomes 1. A value that does not fit its member (wrong kind,
    // out of range) leaves it; floats also take "Infinity" and "-Infinity". Never fails.
    void ReadJson(const Json::Value& node);
    // One form of every member: "channel" and "window" as two-element arrays, infinities as
    // "Infinity" / "-Infinity".
    void WriteJson(Json::Value& node) const;
};

// Type 5.
struct Spectrum2Settings {
    float highpass = 10.0f;
    float range = 6400.0f;
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    int32_t lines = 1600;
    uint8_t legacyNumAvg = 1;
    uint8_t overlap = 0;
    TimeWindow window;
    Unit unit = kUnitGAcceleration;
    uint32_t numAvg = 1;
};

// Type 22.
struct CepstrumSettings {
    float highpass = 10.0f;
    float range = 1600.0f;
    uint8_t channel = 0;
    int32_t lines = 1600;
    uint8_t legacyNumAvg = 1;
    uint8_t overlap = 0;
    TimeWindow window;
    Unit unit = kUnitMmPerS;
    uint32_t numAvg = 1;
};

// Type 6; channel is a speed input.
struct SpeedSettings {
    uint8_t channel = 0;
    uint8_t legacyNumAvg = 1;
    Unit unit = kUnitRpm;
    int32_t extension = 0;
    StatAveragingTypes statAvg{};
    uint32_t numAvg = 1;
};

// Type 15: the layout of SpeedSettings with its own default unit; channel is a DC input.
struct DcSettings {
    uint8_t channel = 0;
    uint8_t legacyNumAvg = 1;
    Unit unit = kUnitMillivolt;
    int32_t extension = 0;
    StatAveragingTypes statAvg{};
    uint32_t numAvg = 1;
};

// Type 16: two DC inputs.
struct CenterLineSettings {
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    uint8_t legacyNumAvg = 1;
    Unit unit = kUnitMicrometre;
    uint32_t numAvg = 1;
};

// Types 7 and 47. highpass is the Qvmx lower band limit for 7 and the envelope high-pass for
// 47; fs is the Qvmx sampling rate.
struct QvmxTimeSettings {
    float highpass = 500.0f;
    float fs = 1024.0f;
    uint8_t channel = 0;
    int32_t numSamples = 4096;
    Unit unit = kUnitGAcceleration;
    int32_t reservedCode = 0;  // type 7 only
};

// Type 8.
struct Qvmx2Settings {
    float highpass = 500.0f;
    float fs = 1024.0f;
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    int32_t numSamples = 4096;
    Unit unit = kUnitGAcceleration;
};

// Type 14: highpassEnv to lowpassEnv is the envelope band.
struct DemodTimeSettings {
    float highpassEnv = 500.0f;
    float lowpassEnv = 25600.0f;
    uint8_t channel = 0;
    int32_t numSamples = 4096;
    Unit unit = kUnitGAcceleration;
};

// Type 12.
struct DemodOverallSettings {
    DetectTypes detectType = DetectRMS;
    float highpassEnv = 500.0f;
    float lowpassEnv = 25600.0f;
    uint8_t channel = 0;
    int32_t numSamples = 4096;
    Unit unit = kUnitGAcceleration;
    uint8_t legacyNumAvg = 1;
    int32_t extension = 0;
    StatAveragingTypes statAvg{};
    uint32_t numAvg = 1;
};

// Type 13: the envelope band, then lower frequency and range of the envelope's spectrum.
struct DemodSpectrumSettings {
    float highpassEnv = 500.0f;
    float lowpassEnv = 25600.0f;
    float highpass = 0.0f;
    float range = 1600.0f;
    uint8_t channel = 0;
    int32_t lines = 1600;
    TimeWindow window;
    Unit unit = kUnitGAcceleration;
    uint8_t legacyNumAvg = 1;
    uint8_t overlap = 0;
    SpecAveragingTypes specAvg{};
    uint32_t numAvg = 1;
};

// Types 48 and 49 (highpass: Qvmx lower band limit for 48, envelope high-pass for 49).
struct QvmxSpectrumSettings {
    float highpass = 500.0f;
    float fs = 1024.0f;
    uint8_t channel = 0;
    Unit unit = kUnitGAcceleration;
    int32_t lines = 1600;
    uint8_t overlap = 0;
    TimeWindow window;
    SpecAveragingTypes specAvg{};
    uint32_t numAvg = 1;
};

// Types 50 and 51 (highpass as for 48 and 49).
struct QvmxOverallSettings {
    float highpass = 500.0f;
    float fs = 1024.0f;
    uint8_t channel = 0;
    int32_t numSamples = 4096;
    Unit unit = kUnitGAcceleration;
    DetectTypes detectType = DetectRMS;
    StatAveragingTypes statAvg{};
    uint32_t numAvg = 1;
};

// Type 9.
struct OrdersSettings {
    int32_t reservedCode = 3;
    uint8_t channel = 0;
    uint8_t legacyNumAvg = 1;
    OrdersParam orders;
    Unit unit = kUnitGAcceleration;
    SpecAveragingTypes specAvg{};
    uint32_t numAvg = 1;
    uint32_t resolutionOrders = 4;
};

// Type 28.
struct FilteredOrbitSettings {
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    uint8_t legacyNumAvg = 1;
    OrdersParam orders;
    Unit unit = kUnitGAcceleration;
    SpecAveragingTypes specAvg{};
    uint32_t numAvg = 1;
};

// Type 10: amplitude and phase of the speed order `order`, or of the fixed frequency
// `frequency` when that is not 0.
struct ApsSettings {
    int32_t reservedCode = 3;
    uint8_t channel = 0;
    uint8_t legacyNumAvg = 1;
    Unit unit = kUnitGAcceleration;
    uint8_t legacyResolution = 255;
    SpecAveragingTypes specAvg{};
    uint32_t numAvg = 1;
    float order = 1.0f;
    uint32_t resolutionAps = 4;
    double frequency = 0.0;
    Sampling sampling = SamplingStandard;
};

// Type 24.
struct PhaseShiftSettings {
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    uint8_t legacyNumAvg = 0;
    uint8_t legacyResolution = 0;
    double frequency = 0.0;
    uint32_t numAvg = 1;
    float order = 1.0f;
    uint32_t resolutionAps = 4;
    Sampling sampling = SamplingStandard;
};

// Type 11: channel is the input, channel2 the output.
struct FrespSettings {
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    float range = 800.0f;
    int32_t lines = 800;
    uint8_t legacyNumAvg = 4;
    uint8_t overlap = 0;
    FrespResult frespResult = FrespResultH1;
    TimeWindow window;
    TimeWindow window2;
    uint32_t numAvg = 1;
};

// Type 29. numOrders is the order range, lowpassOrdSpec the acquisition range. highpass is a
// lower frequency kept in memory only: it is neither stored nor compared.
struct OrderSpectrumSettings {
    uint8_t channel = 0;
    uint8_t legacyNumAvg = 1;
    Unit unit = kUnitGAcceleration;
    SpecAveragingTypes specAvg{};
    int32_t lines = 400;
    float numOrders = 25.0f;
    float lowpassOrdSpec = 3200.0f;
    bool fullSpectrum = false;
    uint8_t channel2 = 1;
    uint32_t numAvg = 1;
    TimeWindow window;
    float highpass = 0.0f;
};

// Types 19 and 20 (the sound level uses neither resolution nor range).
struct OctaveSettings {
    uint8_t channel = 0;
    OctResolutions octResolution = OctResolution1_1;
    OctRanges octRange = OctRangeFull;
    OctWeightings octWeighting = OctWeightingNone;
    SpecAveragingTypes specAvg{};
    uint8_t legacyNumAvg = 1;
    Unit unit = kUnitPascal;
    uint32_t numAvg = 1;

    // Update counts of the octave and the sound-level processors.
    static constexpr int32_t kOctaveUpdateCount = 8;
    static constexpr int32_t kSoundLevelUpdateCount = 64;
    // The sound levels run at this rate with this many bands.
    static constexpr int32_t kSoundLevelSampleRate = 65536;
    static constexpr int32_t kSoundLevelBandCount = 11;

    // Rate and band count of octRange in the octave range maps; 65536 and 11 for a code that
    // is not in the maps.
    int32_t GetSampleRate() const;
    int32_t GetBandCount() const;
    // Bands per octave of octResolution: 1, 3, 12 or 24 (1 for an unknown code).
    int32_t GetBandsPerOctave() const;
    // 8 x 2^(band count - 1) samples, and that length in seconds at GetSampleRate.
    int32_t GetBlockLength() const;
    double GetBlockTime() const;
};

// Type 21.
struct EqLevelSettings {
    uint8_t channel = 0;
    OctResolutions octResolution = OctResolution1_1;
    OctWeightings octWeighting = OctWeightingNone;
    SpecAveragingTypes specAvg{};
    uint8_t legacyNumAvg = 1;
    int32_t time = 1;  // integration time, s
    Unit unit = kUnitPascal;
    uint32_t numAvg = 1;

    // 64 x the integration time.
    int64_t GetUpdateCount() const { return int64_t{64} * time; }
};

// Type 18.
struct BinaryInputSettings {
    uint8_t channel = 0;
};

// Type 23: lower frequencies and limit multipliers of the velocity and acceleration
// evaluations.
struct TevraSettings {
    uint8_t channel = 0;
    int32_t reservedCode = 5;
    float velFmin = 10.0f;
    float velLimitsMultiplier = 1.0f;
    float accFmin = 500.0f;
    float accLimitsMultiplier = 1.0f;
};

// Type 32: motor current of one (threePhase clear) or three phase inputs.
struct McsaSettings {
    bool threePhase = true;
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    uint8_t channel3 = 2;
    uint16_t word1 = 1;
    uint16_t word2 = 0;
    float value1 = -1.0f;
    float value2 = -1.0f;
};

// Type 25: the recorder's acquisition and trigger settings.
struct RecordingSettings {
    BoardChannelSelection source;
    RecordTrigger trigger;
};

// Types 30 and 31: nothing but the record itself.
struct EmptySettings {};

// The acceleration spectrum of a new measuring point: the spectrum defaults with 500 Hz to
// 25600 Hz, 6400 lines and g.
SpectrumSettings ulmex_acceleration_spectrum_defaults();

// Type 52: a measuring point of the online machine tree.
struct UlmexPointSettings {
    uint32_t machineId = 0;
    uint32_t machinePartId = 0;
    uint8_t channel = 0;
    PointDirection pointDirection = PointDirectionRadial;
    int32_t bearingType = 0;
    int32_t machineType = 0;
    SeverityLimits machineSeverity;
    SeverityLimits bearingSeverity;
    SpectrumSettings velSpec;
    SpectrumSettings accSpec = ulmex_acceleration_spectrum_defaults();
    int32_t diagnosticType = 0;
    float velThreshold = 0.0f;
    float accThreshold = 0.0f;

    // Applies the range form of the speed rule with the two speeds to machineSeverity, then
    // to bearingSeverity.
    void UpdateSeverity(double speedA, double speedB);

    // JSON form of the online tree: starts from the defaults above, then takes each key
    // present: "machine_id", "machine_part_id", "channel", "direction", "bearing_type",
    // "machine_type", "machine_severity", "bearing_severity" (SeverityLimits::FromJson),
    // "vel_spec", "acc_spec" (SpectrumSettings::ReadJson over the spectrum held),
    // "diagnostic_type", "vel_th", "acc_th". A value that does not fit leaves its member.
    void ReadJson(const Json::Value& node);
    // Every key above.
    void WriteJson(Json::Value& node) const;
};

// The settings of a definition: the sub-record of its effective type, or nothing (types
// without settings). A definition whose type field was written directly may hold another
// type's sub-record; its accessors then answer null.
using CellSettings =
    std::variant<std::monostate, OverallSettings, TimeSettings, OrbitSettings, SpectrumSettings,
                 Spectrum2Settings, SpeedSettings, QvmxTimeSettings, Qvmx2Settings, OrdersSettings,
                 ApsSettings, FrespSettings, DemodOverallSettings, DemodSpectrumSettings,
                 DemodTimeSettings, DcSettings, CenterLineSettings, SmaxSettings,
                 BinaryInputSettings, OctaveSettings, EqLevelSettings, CepstrumSettings,
                 TevraSettings, PhaseShiftSettings, RecordingSettings, FilteredOrbitSettings,
                 OrderSpectrumSettings, EmptySettings, McsaSettings, QvmxSpectrumSettings,
                 QvmxOverallSettings, UlmexPointSettings>;

// The index of S among the alternatives of CellSettings.
template <typename S, typename V>
struct variant_alternative_index;
template <typename S, typename... Ts>
struct variant_alternative_index<S, std::variant<Ts...>> {
    static constexpr std::size_t value = [] {
        constexpr bool same[] = {std::is_same_v<S, Ts>...};
        for (std::size_t i = 0; i < sizeof...(Ts); ++i)
            if (same[i])
                return i;
        return std::variant_npos;
    }();
};
template <typename S>
inline constexpr std::size_t settings_index_v = variant_alternative_index<S, CellSettings>::value;

// The index of the alternative the effective type uses (0, monostate, for the types without
// a sub-record).
std::size_t settings_index_for_type(int32_t effectiveType);

// True when the effective type has a sub-record (26 and 27 have none but keep what they
// hold); default_cell_settings gives that sub-record with its defaults, monostate otherwise.
bool has_cell_settings(int32_t effectiveType);
CellSettings default_cell_settings(int32_t effectiveType);

// The settings of the wrapper kinds (type 34 density, 35 min/max); all 0 until loaded.
struct WrapperSettings {
    uint32_t duration = 0;  // seconds covered by one wrapper value
    DensityInterval densityInterval{};
    uint32_t bandsPerInterval = 0;
};

}  // namespace r6600
