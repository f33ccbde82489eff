/*
 * Checks how a data cell definition turns its type code and settings into sampling rates, lengths,
 * times, channels, units and dialog choices, with expected values worked out by hand. Most cases
 * build a definition with make(), change a few fields through the typed settings or the pointer
 * accessors, and compare the derived answers. The definition holds its settings as one alternative
 * of a variant, so an accessor gives null when the effective type does not match what is held or
 * the current mode has no such field. Wrapper types 34 and 35 put an inner type in front of most
 * of these answers, while some predicates keep to the raw code. The later cases cover comparison,
 * averaging rules and the table of allowed units.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/unit.h"
#include "params/data_cell_type_param.h"
#include "params/param_tables.h"
#include "params/data_type.h"
#include "params/standard_ranges.h"

namespace {

using namespace r6600;
using Channels = std::vector<uint8_t>;
using Set = std::set<int32_t>;

// A definition of the type with the defaults of its settings (and wrapper).
DataCellTypeParam make(int32_t type, int32_t inner = 1) {
    DataCellTypeParam p;
    // The cast lets the tests use plain stored codes, including ones for which no enumerator may
    // exist; the predicate loop below runs up to 60.
    p.type = static_cast<DataType>(type);
    p.innerType = static_cast<DataType>(inner);
    // Must follow both assignments: the settings are chosen by the effective type, which for codes
    // 34 and 35 is the inner type. Loaded earlier, they would still be those of the previous type
    // and the accessors would answer null.
    p.LoadDefaultSettings();
    p.LoadWrapperDefaults();
    return p;
}

TEST(DataCellTypeParam, FreshDefinitionIsAnOverallValue) {
    // Built without make(), so this covers what the constructor alone provides: overall settings
    // are already held and no load call is needed.
    const DataCellTypeParam p;
    EXPECT_EQ(p.type, DataTypeWideband);
    EXPECT_EQ(p.GetEffectiveType(), DataTypeWideband);
    // A fatal check, because the following lines dereference what the accessors return.
    ASSERT_NE(p.GetSampleCountPtr(), nullptr);
    EXPECT_EQ(*p.GetSampleCountPtr(), 4096);
    EXPECT_EQ(*p.GetLowerFrequencyPtr(), 10.0f);
    EXPECT_EQ(*p.GetFrequencyRangePtr(), 1000.0f);
    EXPECT_TRUE(*p.GetUnitPtr() == kUnitMmPerS);
    EXPECT_EQ(*p.GetAveragesPtr(), 1u);
    EXPECT_EQ(*p.GetFirstChannelPtr(), 0);
    EXPECT_EQ(p.GetSampleRate(), 4096);
    EXPECT_EQ(p.GetDataLength(), 1);
    // The stored count of 4096 samples at 4096 samples per second lasts 1 s, although the result
    // is a single value and the data length is therefore 1.
    EXPECT_DOUBLE_EQ(p.GetAcquisitionTime(), 1.0);
    // The wrapper part stays 0 in a fresh definition; its defaults arrive with
    // LoadWrapperDefaults().
    EXPECT_EQ(p.wrapper.duration, 0u);
}

// Spectrum rules, one row per case.
TEST(DataCellTypeParam, SpectrumRates) {
    struct Row {
        float range;
        int32_t lines;
        bool zoom;
        bool full;
        float centre;
        int32_t rate;
        double step;
        int32_t length;
        double start;
        double zoomCentre;
        double time;
        bool high;
    };
    // In these rows the step is the rate over the block size, not the range over the lines. A
    // block is 1024 samples for 400 lines, so 1000 Hz sampled at 4096 still gives 4 Hz and not 2.5
    // Hz. The time is the inverse of the step, 1024 / 4096 = 0.25 s. A full spectrum mirrors the
    // band, giving 2 x 400 + 1 = 801 values from -1600 Hz. In the last row 196608 / 8192 = 24 Hz,
    // and 90000 / 24 = 3750 steps give 3751 values.
    const Row rows[] = {
        {1600.0f, 400, false, false, 0.0f, 4096, 4.0, 401, 0.0, 0.0, 0.25, false},
        {1600.0f, 400, false, true, 0.0f, 4096, 4.0, 801, -1600.0, 0.0, 0.25, false},
        {1000.0f, 400, false, false, 0.0f, 4096, 4.0, 401, 0.0, 0.0, 0.25, false},
        // A centre so low that the band would start below 0 Hz moves up by half a band.
        {1600.0f, 400, true, false, 100.0f, 4096, 4.0, 401, 0.0, 800.0, 0.25, false},
        // One so high that the band would pass 90000 Hz moves down: it ends at 90000 Hz.
        {1600.0f, 400, true, false, 89900.0f, 196608, 4.0, 401, 88400.0, 89200.0, 0.25, false},
        // A zoom is ignored for a full spectrum.
        {1600.0f, 400, true, true, 89900.0f, 4096, 4.0, 801, -1600.0, 0.0, 0.25, false},
        // Above 25600 Hz the length counts steps of fs / N up to the range.
        {90000.0f, 3200, false, false, 0.0f, 196608, 24.0, 3751, 0.0, 0.0, 8192.0 / 196608, true},
    };
    for (const Row& row : rows) {
        // A new definition for each row, so that no setting carries over from the row before.
        DataCellTypeParam p = make(4);
        auto* s = p.GetSettings<SpectrumSettings>();
        ASSERT_NE(s, nullptr);
        s->range = row.range;
        s->lines = row.lines;
        s->zoomSpectrum = row.zoom;
        s->fullSpectrum = row.full;
        s->centerFreq = row.centre;
        // Puts the row's inputs into every failure message of this iteration, since the line
        // number alone would not tell the rows apart.
        SCOPED_TRACE(testing::Message()
                     << row.range << " Hz, " << row.lines << " lines, zoom " << row.zoom
                     << ", full " << row.full << ", centre " << row.centre);
        EXPECT_EQ(p.GetSampleRate(), row.rate);
        EXPECT_DOUBLE_EQ(p.GetAbscissaStep(), row.step);
        EXPECT_EQ(p.GetDataLength(), row.length);
        EXPECT_DOUBLE_EQ(p.GetAbscissaStart(), row.start);
        EXPECT_DOUBLE_EQ(p.GetZoomCentre(), row.zoomCentre);
        EXPECT_DOUBLE_EQ(p.GetAcquisitionTime(), row.time);
        // The rate alone does not decide this: the row zoomed at 89900 Hz also samples at 196608
        // but expects false, while the plain 90000 Hz row expects true.
        EXPECT_EQ(p.UsesHighSampleRate(), row.high);
        // The upper band edge matters just where the zoom is in effect. With the centre moved to
        // 89200 Hz, the band starts at 88400 Hz and ends exactly on the limit.
        if (row.zoom && !row.full) {
            EXPECT_LE(p.GetAbscissaStart() + row.range, 90000.0);
        }
    }
}

TEST(DataCellTypeParam, ZoomedSpectrumRatesAndBandEdges) {
    DataCellTypeParam p = make(4);
    auto* s = p.GetSettings<SpectrumSettings>();
    s->range = 1600.0f;
    s->lines = 400;
    s->zoomSpectrum = true;
    // Half the range on either side of the centre: 5000 - 800 = 4200 Hz and 5000 + 800 = 5800 Hz.
    s->centerFreq = 5000.0f;
    // Mixed down: the signal runs at the rate of half the range.
    EXPECT_EQ(p.GetSignalSampleRate(), 2048);
    // The band 4200 ... 5800 Hz needs the rate of 6400 Hz.
    EXPECT_DOUBLE_EQ(p.GetAbscissaStart(), 4200.0);
    EXPECT_EQ(p.GetSampleRate(), 16384);
    // With an active zoom the band edges are left open: the high-pass is 0 and the low-pass equals
    // the sampling rate.
    EXPECT_DOUBLE_EQ(p.GetHighpassFrequency(), 0.0);
    EXPECT_DOUBLE_EQ(p.GetLowpassFrequency(), 16384.0);
    // The lower frequency is hidden while the zoom is active. No field means neither a zero lower
    // frequency nor an invalid one, so the two predicates below differ although both see null.
    EXPECT_EQ(p.GetLowerFrequencyPtr(), nullptr);
    EXPECT_FALSE(p.HasZeroLowerFrequency());
    EXPECT_TRUE(p.HasValidLowerFrequency());
}

TEST(DataCellTypeParam, RevolutionLengthIsCapped) {
    DataCellTypeParam p = make(2);
    auto* s = p.GetSettings<TimeSettings>();
    s->trigControl = true;
    s->lowpass = 1600.0f;  // 4096 Hz
    // With trigControl set, the count stands for revolutions, each taken as two seconds' worth of
    // samples: 10 x 2 x 4096 = 81920.
    s->numSamples = 10;
    EXPECT_EQ(p.GetDataLength(), 81920);
    // In this mode the time is reported as 0 instead of being derived from the length.
    EXPECT_DOUBLE_EQ(p.GetAcquisitionTime(), 0.0);
    // 200 x 2 x 4096 would be 1638400, twice the cap of 819200.
    s->numSamples = 200;
    EXPECT_EQ(p.GetDataLength(), 819200);
    s->numSamples = 0;
    // A count of 0 still gives a length of 1, so a caller never gets an empty record from this
    // setting.
    EXPECT_EQ(p.GetDataLength(), 1);
    // 8388608 x 393216 does not fit 32 bits.
    s->numSamples = 8388608;
    // 90000 Hz samples at 196608, and doubled that is the factor 393216. The product has to be
    // formed in a wider type before the cap is applied; a wrapped 32-bit result could slip under
    // it.
    s->lowpass = 90000.0f;
    EXPECT_EQ(p.GetDataLength(), 819200);
    // Damaged settings: the rate saturates, the product stays defined.
    s->numSamples = std::numeric_limits<int32_t>::max();
    // Converting a float of this size straight to int32_t is undefined in C++, so the limit must
    // be applied before the conversion.
    s->fs = 1e30f;
    EXPECT_EQ(p.GetSampleRate(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(p.GetDataLength(), 819200);
    // Without revolutions the count is the length itself, and the cap of 819200 does not apply.
    s->trigControl = false;
    EXPECT_EQ(p.GetDataLength(), std::numeric_limits<int32_t>::max());
}

TEST(DataCellTypeParam, SamplingRateSettingRaisesTheRate) {
    DataCellTypeParam p;
    auto* s = p.GetSettings<OverallSettings>();
    // The setting can raise the rate above the 4096 that the 1000 Hz range asks for but not lower
    // it: 5000 is taken, 3000 is not.
    s->fs = 5000.0f;
    EXPECT_EQ(p.GetSampleRate(), 5000);
    s->fs = 3000.0f;
    EXPECT_EQ(p.GetSampleRate(), 4096);
    // NaN compares false with everything, so the result must come from the range and not from a
    // comparison that happens to let NaN through.
    s->fs = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(p.GetSampleRate(), 4096);
    s->fs = 8192.5f;
    EXPECT_EQ(p.GetSampleRate(), 8192);
    // The raised rate over the standard one of the range: 8192 / 4096 = 2.
    EXPECT_EQ(p.GetDecimationFactor(), 2);
}

TEST(DataCellTypeParam, OctaveLengthAndTime) {
    DataCellTypeParam p = make(19);
    auto* s = p.GetSettings<OctaveSettings>();
    s->octResolution = OctResolution1_3;
    EXPECT_EQ(p.GetDataLength(), 33);
    EXPECT_DOUBLE_EQ(p.GetAcquisitionTime(), 0.125);
    EXPECT_EQ(p.GetSampleRate(), 65536);
    // An unknown code gets the same rate and length as the default range, so damaged settings
    // still yield usable numbers.
    s->octRange = static_cast<OctRanges>(9);  // not in the maps
    EXPECT_EQ(p.GetSampleRate(), 65536);
    EXPECT_EQ(p.GetDataLength(), 33);
    s->octRange = static_cast<OctRanges>(8);
    s->octResolution = static_cast<OctResolutions>(7);
    EXPECT_EQ(p.GetInputSampleRate(), 256);
    EXPECT_EQ(p.GetDataLength(), 7);
    // Type 20 covers the full range by its type; type 19 depends on the stored range, here 8.
    EXPECT_TRUE(make(20).UsesFullOctaveRange());
    EXPECT_FALSE(p.UsesFullOctaveRange());
}

TEST(DataCellTypeParam, Wrappers) {
    DataCellTypeParam density = make(34, 1);
    // Questions about the measurement go to the inner type, so the rate and unit below are those
    // of an overall value.
    EXPECT_EQ(density.GetEffectiveType(), DataTypeWideband);
    EXPECT_EQ(density.GetDataLength(), 1);
    // The histogram is shown in percent, while the unit of the measured quantity stays available
    // separately and also labels the density classes.
    EXPECT_TRUE(*density.GetDisplayUnit() == kUnitPercent);
    EXPECT_TRUE(*density.GetUnitPtr() == kUnitMmPerS);
    EXPECT_TRUE(*density.GetDensityUnitPtr() == kUnitMmPerS);
    EXPECT_EQ(density.GetSampleRate(), 4096);
    EXPECT_EQ(density.wrapper.duration, 3600u);
    EXPECT_EQ(density.wrapper.densityInterval, DensityOctave);
    EXPECT_EQ(density.wrapper.bandsPerInterval, 5u);
    // 3600 s in ticks of 100 ns: 3600 x 10,000,000 = 36,000,000,000. That does not fit 32 bits, so
    // the result has to be 64 bits wide.
    EXPECT_EQ(density.GetWrapperDurationTicks(), 36000000000);
    // Whatever it wraps, a density value is one histogram.
    EXPECT_EQ(make(34, 4).GetDataLength(), 1);

    // Unlike a density, a min/max record keeps the shape of what it wraps. Comparing with a plain
    // spectrum, not with fixed numbers, keeps this valid if the spectrum defaults change.
    const DataCellTypeParam spectrum = make(4);
    const DataCellTypeParam minmax = make(35, 4);
    EXPECT_EQ(minmax.GetDataLength(), spectrum.GetDataLength());
    EXPECT_EQ(minmax.GetSampleRate(), spectrum.GetSampleRate());
    EXPECT_DOUBLE_EQ(minmax.GetAbscissaStep(), spectrum.GetAbscissaStep());
    EXPECT_TRUE(*minmax.GetDisplayUnit() == *spectrum.GetUnitPtr());
    // The density fields answer null for a min/max wrapper, while the duration is shared by both
    // wrapper types. Without a wrapper the duration reads as null or 0 seconds.
    EXPECT_EQ(minmax.GetDensityUnitPtr(), nullptr);
    EXPECT_EQ(minmax.GetDensityIntervalPtr(), nullptr);
    EXPECT_NE(minmax.GetWrapperDurationPtr(), nullptr);
    EXPECT_TRUE(minmax.IsAveraged());
    EXPECT_EQ(spectrum.GetWrapperDurationPtr(), nullptr);
    EXPECT_EQ(spectrum.GetWrapperDurationSeconds(), 0u);

    // Setting the type alone: the wrapper settings stay 0 until their defaults are loaded.
    DataCellTypeParam bare;
    bare.type = DataTypeDensity;
    EXPECT_EQ(bare.GetEffectiveType(), DataTypeWideband);
    EXPECT_EQ(bare.wrapper.duration, 0u);
    EXPECT_EQ(bare.wrapper.bandsPerInterval, 0u);
    // The inner type defaults to the overall value, which matches the settings held since
    // construction, so the channel is reachable even before any load.
    EXPECT_NE(bare.GetFirstChannelPtr(), nullptr);
}

TEST(DataCellTypeParam, SettingsFollowTheEffectiveType) {
    DataCellTypeParam p = make(35, 4);
    ASSERT_NE(p.GetLinesPtr(), nullptr);
    // Written directly, the inner type no longer matches the held spectrum settings.
    p.innerType = DataTypeOrders;
    // Both directions fail: the spectrum accessor because the type has changed, the order accessor
    // because the settings have not. Even the channel, which both kinds have, is withheld until
    // they agree again.
    EXPECT_EQ(p.GetLinesPtr(), nullptr);
    EXPECT_EQ(p.GetOrderParamsPtr(), nullptr);
    EXPECT_EQ(p.GetFirstChannelPtr(), nullptr);
    EXPECT_EQ(p.GetSettings<SpectrumSettings>(), nullptr);
    // Replaces the held spectrum settings with order settings for the new inner type, so pointers
    // taken from the old ones must not be used afterwards.
    p.LoadDefaultSettings();
    ASSERT_NE(p.GetOrderParamsPtr(), nullptr);
    EXPECT_EQ(p.GetOrderParamsPtr()->highestOrder, 10);
    // One value for each order up to the highest, plus one: 10 + 1 = 11.
    EXPECT_EQ(p.GetDataLength(), 11);

    // A wrapper never wraps a wrapper: nothing to load, no settings.
    DataCellTypeParam nested = make(34, 35);
    // The effective type is resolved one level deep. Here it is 35, itself a wrapper, for which no
    // settings exist.
    EXPECT_FALSE(has_cell_settings(nested.GetEffectiveType()));
    EXPECT_EQ(nested.GetFirstChannelPtr(), nullptr);
    EXPECT_EQ(nested.GetUnitPtr(), nullptr);

    // A type set directly answers with its fall-backs until its settings are loaded.
    DataCellTypeParam direct;
    direct.type = DataTypeSpec;
    EXPECT_EQ(direct.GetLinesPtr(), nullptr);
    EXPECT_EQ(direct.GetFrequencyRangePtr(), nullptr);
    // The overall settings held here are not read for a spectrum, so these are fixed fall-backs:
    // 65536 for the rate, 1 for the step and 1 for the length.
    EXPECT_EQ(direct.GetSampleRate(), 65536);
    EXPECT_DOUBLE_EQ(direct.GetAbscissaStep(), 1.0);
    EXPECT_EQ(direct.GetDataLength(), 1);

    // 26 and 27 keep whatever the settings hold and expose none of it.
    DataCellTypeParam ir;
    ir.type = DataTypeIrTemperature;
    ir.LoadDefaultSettings();
    // The load leaves the variant as the constructor filled it. Looking at the variant alone would
    // therefore suggest an overall value; the type has to be asked as well.
    EXPECT_TRUE(std::holds_alternative<OverallSettings>(ir.settings));
    EXPECT_EQ(ir.GetFirstChannelPtr(), nullptr);
    EXPECT_EQ(ir.GetUnitPtr(), nullptr);
    EXPECT_EQ(ir.GetChannelCount(), 0);
}

TEST(DataCellTypeParam, RecordingChannels) {
    DataCellTypeParam p = make(25);
    auto* rec = p.GetSettings<RecordingSettings>();
    ASSERT_NE(rec, nullptr);
    // A board has four inputs of each kind, so on board 1 the local input i is number 4 + i: AC
    // inputs 0 and 2 become 4 and 6, DC input 1 becomes 5.
    rec->source.board = 1;
    rec->source.acEnabled = {1, 0, 1, 0};
    rec->source.dcEnabled = {0, 1, 0, 0};
    rec->trigger.startKind = RecordStartAmplitude;
    rec->trigger.channel = 2;
    // The amplitude trigger adds its own input at the end, even when it is already recorded, so 6
    // appears twice. Code that needs distinct inputs should not take them from this list.
    EXPECT_EQ(p.GetAcChannels(), (Channels{4, 6, 6}));
    // Filled beforehand to show that the call replaces the content instead of appending. Its
    // result is local to the board and free of duplicates: 0 and 2, not 4, 6 and 6.
    Channels used = {9, 9, 9};
    p.GetUsedChannels(used);
    EXPECT_EQ(used, (Channels{0, 2}));
    EXPECT_EQ(p.GetDcChannels(), (Channels{5}));
    EXPECT_EQ(p.GetBoard(), 1);
    // A recording can use several inputs, yet the single-channel accessors and the count treat it
    // as having none; its inputs come from the lists above.
    EXPECT_EQ(p.GetChannelCount(), 0);
    EXPECT_EQ(p.GetFirstChannelPtr(), nullptr);

    // Input 3 is not enabled for recording but is still in use, because the trigger listens to it.
    rec->trigger.channel = 3;
    p.GetUsedChannels(used);
    EXPECT_EQ(used, (Channels{0, 2, 3}));
    // A free-running start ignores the stored trigger channel, so the extra input disappears
    // although the field still holds 3.
    rec->trigger.startKind = RecordStartFreerun;
    EXPECT_EQ(p.GetAcChannels(), (Channels{4, 6}));

    // The recording rate is rounded up to the ladder; the signal keeps it as stored.
    rec->source.sampleRate = 40000;
    EXPECT_EQ(p.GetSampleRate(), 65536);
    EXPECT_EQ(p.GetSignalSampleRate(), 40000);
    EXPECT_DOUBLE_EQ(p.GetAbscissaStep(), 1.0 / 40000);
    EXPECT_FALSE(p.UsesHighSampleRate());
    rec->source.sampleRate = 196608;
    EXPECT_TRUE(p.UsesHighSampleRate());
    // Above the ladder there is nothing to round up to, and the rate falls back to 65536.
    rec->source.sampleRate = 300000;
    EXPECT_EQ(p.GetSampleRate(), 65536);
}

TEST(DataCellTypeParam, ChannelRulesByType) {
    // An Ulmex point has an input but stores no sensor records.
    const DataCellTypeParam ulmex = make(52);
    EXPECT_NE(ulmex.GetFirstChannelPtr(), nullptr);
    EXPECT_EQ(ulmex.GetChannelCount(), 0);
    EXPECT_TRUE(*ulmex.GetUnitPtr() == kUnitMmPerS);

    DataCellTypeParam mcsa = make(32);
    mcsa.GetSettings<McsaSettings>()->threePhase = false;
    EXPECT_NE(mcsa.GetFirstChannelPtr(), nullptr);
    EXPECT_EQ(mcsa.GetSecondChannelPtr(), nullptr);
    EXPECT_EQ(mcsa.GetThirdChannelPtr(), nullptr);
    // The count is 3 even with a single phase, where just one channel is reachable and listed.
    // Loops over inputs should use the list, not the count.
    EXPECT_EQ(mcsa.GetChannelCount(), 3);
    EXPECT_EQ(mcsa.GetAcChannels(), (Channels{0}));
    mcsa.GetSettings<McsaSettings>()->threePhase = true;
    EXPECT_EQ(mcsa.GetAcChannels(), (Channels{0, 1, 2}));

    const DataCellTypeParam binary = make(18);
    // The channel field exists, but it names no AC input, so the list is empty and the board is
    // -1, meaning none.
    EXPECT_NE(binary.GetFirstChannelPtr(), nullptr);
    EXPECT_TRUE(binary.GetAcChannels().empty());
    EXPECT_EQ(binary.GetBoard(), -1);

    const DataCellTypeParam ultrasound = make(27);
    EXPECT_EQ(ultrasound.GetFirstChannelPtr(), nullptr);
    // No channel can be chosen for this type; the AC input is fixed at 0, and with it board 0.
    EXPECT_EQ(ultrasound.GetAcChannels(), (Channels{0}));
    EXPECT_EQ(ultrasound.GetBoard(), 0);

    // One speed input per board: its number is the board's.
    DataCellTypeParam speed = make(6);
    *speed.GetFirstChannelPtr() = 3;
    EXPECT_EQ(speed.GetSpeedChannels(), (Channels{3}));
    EXPECT_EQ(speed.GetBoard(), 3);
    EXPECT_EQ(speed.GetInputSampleRate(), 0);

    DataCellTypeParam dc = make(15);
    *dc.GetFirstChannelPtr() = 5;
    // DC inputs count four to a board, so input 5 is on board 5 / 4 = 1. A speed input is not
    // divided this way: number 3 above is board 3.
    EXPECT_EQ(dc.GetBoard(), 1);
    EXPECT_TRUE(*dc.GetUnitPtr() == kUnitMillivolt);

    DataCellTypeParam external;
    // A value entered by hand has no input. The overall settings are still held, but the subtype
    // hides their channel and detection fields and sets the time to 0.
    external.subtype = SubtypeManualEntry;
    EXPECT_TRUE(external.IsExternalValue());
    EXPECT_EQ(external.GetFirstChannelPtr(), nullptr);
    EXPECT_EQ(external.GetDetectTypePtr(), nullptr);
    EXPECT_EQ(external.GetChannelCount(), 0);
    EXPECT_EQ(external.GetBoard(), -1);
    EXPECT_DOUBLE_EQ(external.GetAcquisitionTime(), 0.0);
    EXPECT_FALSE(external.CanAverage());

    DataCellTypeParam spectrum = make(4);
    EXPECT_EQ(spectrum.GetSecondChannelPtr(), nullptr);
    EXPECT_EQ(spectrum.GetSecondWindowPtr(), nullptr);
    EXPECT_EQ(spectrum.GetChannelCount(), 1);
    // The full spectrum needs a pair of inputs, so the second channel and window appear and the
    // count rises to 2. The zoom mode disappears at the same moment, because a full spectrum
    // cannot be zoomed.
    spectrum.GetSettings<SpectrumSettings>()->fullSpectrum = true;
    EXPECT_NE(spectrum.GetSecondChannelPtr(), nullptr);
    EXPECT_NE(spectrum.GetSecondWindowPtr(), nullptr);
    EXPECT_EQ(spectrum.GetZoomModePtr(), nullptr);
    EXPECT_EQ(spectrum.GetChannelCount(), 2);
    EXPECT_TRUE(spectrum.IsComplexPairType());
}

TEST(DataCellTypeParam, ChannelSensorUnits) {
    DataCellTypeParam orbit = make(3);
    *orbit.GetFirstChannelPtr() = 0;
    *orbit.GetSecondChannelPtr() = 1;
    AcSensorSettings velocity;
    velocity.unit = kUnitMmPerS;
    // Only input 0 is in the list.
    const AcSensorSettings* acInputs[] = {&velocity};
    // Input 1 lies past the end of the list and is skipped, not read. The vectors compare
    // addresses, so the result must point into the sensor settings themselves, which therefore
    // have to outlive it.
    EXPECT_EQ(orbit.GetChannelSensorUnits(acInputs, {}),
              (std::vector<const Unit*>{&velocity.unit}));
    // A null entry is skipped like a missing one, so the result can be shorter than the number of
    // channels and its positions do not tell which channel a unit belongs to.
    const AcSensorSettings* withGap[] = {nullptr, &velocity};
    EXPECT_EQ(orbit.GetChannelSensorUnits(withGap, {}), (std::vector<const Unit*>{&velocity.unit}));

    DataCellTypeParam centreLine = make(16);
    *centreLine.GetSecondChannelPtr() = 2;
    const DcSensorSettings probe;
    const DcSensorSettings* dcInputs[] = {&probe, nullptr, &probe};
    // This type looks in the DC list, for inputs 0 and 2. Both give the same sensor and it is
    // listed twice; the null at index 1 is not used.
    EXPECT_EQ(centreLine.GetChannelSensorUnits(acInputs, dcInputs),
              (std::vector<const Unit*>{&probe.unit, &probe.unit}));

    const DataCellTypeParam speed = make(6);
    const std::vector<const Unit*> units = speed.GetChannelSensorUnits(acInputs, dcInputs);
    ASSERT_EQ(units.size(), 1u);
    // A speed takes its unit from neither list: it is fixed at Hz, even with no sensor for the
    // input.
    EXPECT_TRUE(*units[0] == kUnitHz);
}

TEST(DataCellTypeParam, SharedSubRecordsAnswerByType) {
    // The complex Smax keeps its spectral mode in the Smax's statistical field.
    DataCellTypeParam smax = make(17);
    DataCellTypeParam complex = make(33);
    // Both types hold the same settings struct, and each exposes the field under one meaning.
    // Reading it through the wrong accessor gives null instead of a number with another meaning.
    EXPECT_NE(smax.GetStatAveragingPtr(), nullptr);
    EXPECT_EQ(smax.GetSpecAveragingPtr(), nullptr);
    EXPECT_EQ(complex.GetStatAveragingPtr(), nullptr);
    ASSERT_NE(complex.GetSpecAveragingPtr(), nullptr);
    *complex.GetSpecAveragingPtr() = static_cast<SpecAveragingTypes>(2);
    // Read back through the other name to prove that the write reached the shared field and not a
    // copy.
    EXPECT_EQ(complex.GetSettings<SmaxSettings>()->statAvg, 2);
    EXPECT_EQ(complex.GetSpecAveragingMode(), 2);

    // One Qvmx record: a lower band limit for 7, an envelope high-pass for 47.
    DataCellTypeParam qvmx = make(7);
    DataCellTypeParam qvmxEnvelope = make(47);
    EXPECT_NE(qvmx.GetQvmxLowerBandPtr(), nullptr);
    EXPECT_EQ(qvmx.GetEnvelopeHighpassPtr(), nullptr);
    EXPECT_NE(qvmx.GetQvmxReservedCodePtr(), nullptr);
    EXPECT_EQ(qvmxEnvelope.GetQvmxLowerBandPtr(), nullptr);
    EXPECT_NE(qvmxEnvelope.GetEnvelopeHighpassPtr(), nullptr);
    EXPECT_EQ(qvmxEnvelope.GetQvmxReservedCodePtr(), nullptr);
    EXPECT_TRUE(qvmxEnvelope.IsEnvelope());
    // fs 1024 Hz and twice the 500 Hz high-pass on the ladder (4096 Hz).
    EXPECT_EQ(qvmx.GetInputSampleRate(), 4096);
    EXPECT_EQ(qvmx.GetSignalSampleRate(), 1024);
    EXPECT_DOUBLE_EQ(qvmx.GetAcquisitionTime(), 4.0);
    EXPECT_EQ(qvmx.GetDataLength(), 4096);

    // Type 19 lets the range be chosen, while type 20 has it fixed and offers a weighting.
    EXPECT_NE(make(19).GetOctRangePtr(), nullptr);
    EXPECT_EQ(make(20).GetOctRangePtr(), nullptr);
    EXPECT_NE(make(20).GetOctWeightingPtr(), nullptr);
    EXPECT_TRUE(*make(20).GetUnitPtr() == kUnitPascal);
    EXPECT_DOUBLE_EQ(make(20).GetAcquisitionTime(), 1.0);
}

TEST(DataCellTypeParam, ConditionalFieldAccess) {
    // The order spectrum's lower frequency lives in memory only.
    DataCellTypeParam order = make(29);
    ASSERT_NE(order.GetLowerFrequencyPtr(), nullptr);
    // Compares addresses, so a write through the accessor is certain to land in the settings.
    EXPECT_EQ(order.GetLowerFrequencyPtr(), &order.GetSettings<OrderSpectrumSettings>()->highpass);
    EXPECT_EQ(*order.GetLowerFrequencyPtr(), 0.0f);

    // The speed order exists while the cell follows the speed.
    DataCellTypeParam aps = make(10);
    EXPECT_NE(aps.GetSpeedOrderPtr(), nullptr);
    *aps.GetFixedFrequencyPtr() = 50.0;
    // Any fixed frequency other than the default replaces the speed as reference, so the speed
    // order no longer applies and is hidden.
    EXPECT_EQ(aps.GetSpeedOrderPtr(), nullptr);
    EXPECT_TRUE(aps.HasFixedFrequency());

    // Shift and length only for the transient and exponential windows.
    DataCellTypeParam fresp = make(11);
    EXPECT_NE(fresp.GetWindowTypePtr(), nullptr);
    EXPECT_EQ(fresp.GetWindowShiftPtr(), nullptr);
    *fresp.GetSecondWindowTypePtr() = WindowExponential;
    EXPECT_NE(fresp.GetSecondWindowLengthPtr(), nullptr);
    // Each window is judged by its own type: the second became exponential, the first did not.
    EXPECT_EQ(fresp.GetWindowLengthPtr(), nullptr);
    EXPECT_EQ(fresp.GetUnitPtr(), nullptr);

    DataCellTypeParam demod = make(13);
    // An envelope spectrum has its band under accessors of its own. The general ones answer null,
    // so that its range is not mistaken for the band of the input signal.
    EXPECT_EQ(*demod.GetEnvelopeSpectrumRangePtr(), 1600.0f);
    EXPECT_EQ(*demod.GetEnvelopeSpectrumLowerFrequencyPtr(), 0.0f);
    EXPECT_EQ(demod.GetLowerFrequencyPtr(), nullptr);
    EXPECT_EQ(demod.GetFrequencyRangePtr(), nullptr);
}

TEST(DataCellTypeParam, SpeedReference) {
    DataCellTypeParam orderSpectrum = make(29);
    // The window type has no influence here; an order spectrum stays tied to the speed whatever
    // window it uses.
    orderSpectrum.GetWindowPtr()->type = WindowTransient;
    EXPECT_TRUE(orderSpectrum.IsSpeedReferenced());
    EXPECT_TRUE(make(9).IsSpeedReferenced());
    EXPECT_TRUE(make(28).IsSpeedReferenced());
    DataCellTypeParam aps = make(24);
    EXPECT_TRUE(aps.IsSpeedReferenced());
    *aps.GetFixedFrequencyPtr() = 25.0;
    // A fixed frequency releases the cell from the speed, the same switch that hides the speed
    // order.
    EXPECT_FALSE(aps.IsSpeedReferenced());
    // A speed measurement does not depend on a speed reference, as it is the speed; the wider
    // predicate takes in both cases.
    EXPECT_FALSE(make(6).IsSpeedReferenced());
    EXPECT_TRUE(make(6).IsSpeedReferencedOrSpeed());
    EXPECT_FALSE(make(4).IsSpeedReferencedOrSpeed());
}

// The type predicates against their tables, for every stored code but the two wrappers
// (whose answers follow the inner type).
TEST(DataCellTypeParam, TypePredicatesFollowTheirTables) {
    // Both ends are included: range(47, 51) holds five codes.
    const auto range = [](int32_t a, int32_t b) {
        Set s;
        for (int32_t i = a; i <= b; ++i)
            s.insert(i);
        return s;
    };
    // For predicates that are true for nearly everything it is shorter to list the exceptions. The
    // base set must span the same 0 to 60 as the loop below, or the codes outside it would count
    // as false.
    const auto all_but = [&](const Set& out) {
        Set s = range(0, 60);
        for (int32_t i : out)
            s.erase(i);
        return s;
    };
    Set filterBand = {1, 2, 3, 4, 7, 8, 12, 13, 14, 17, 22, 33};
    filterBand.merge(range(47, 51));
    struct Row {
        const char* name;
        // A pointer to a const member function, so that one loop can run every predicate over
        // every code.
        bool (DataCellTypeParam::*predicate)() const;
        Set codes;
    };
    const Row rows[] = {
        {"IsIrTemperature", &DataCellTypeParam::IsIrTemperature, {26}},
        {"IsOrderBased", &DataCellTypeParam::IsOrderBased, {9, 10, 28, 29}},
        {"IsSpectrumOrEnvelopeSpectrum", &DataCellTypeParam::IsSpectrumOrEnvelopeSpectrum, {4, 13}},
        {"IsTimeOrOrbit", &DataCellTypeParam::IsTimeOrOrbit, {2, 3, 28}},
        {"IsLimitValueType",
         &DataCellTypeParam::IsLimitValueType,
         {1, 6, 12, 15, 17, 20, 21, 50, 51}},
        {"IsNotSpeedOrEnvelope", &DataCellTypeParam::IsNotSpeedOrEnvelope,
         all_but({6, 12, 13, 14, 47, 49, 51})},
        {"IsNonVibrationType", &DataCellTypeParam::IsNonVibrationType, {6, 15, 16, 18, 27}},
        {"HasFilterBand", &DataCellTypeParam::HasFilterBand, filterBand},
        {"IsNonSpectralType", &DataCellTypeParam::IsNonSpectralType, all_but({4, 5, 11, 22, 29})},
    };
    // The loop goes past the known types on purpose: an unknown code must be answered too, for
    // example true by IsNonSpectralType.
    for (int32_t code = 0; code <= 60; ++code) {
        if (code == DataTypeDensity || code == DataTypeMinMax)
            continue;
        const DataCellTypeParam p = make(code);
        for (const Row& row : rows)
            EXPECT_EQ((p.*row.predicate)(), row.codes.count(code) == 1)
                << row.name << " of type " << code;
    }
    // A density wrapper answers by its inner type, the raw predicates by its own code.
    EXPECT_TRUE(make(34, 26).IsIrTemperature());
    // This predicate sees the inner spectrum, so it is false. The next two see the raw codes 34
    // and 35, which are in neither table, although the inner types 1 and 2 are.
    EXPECT_FALSE(make(35, 4).IsNonSpectralType());
    EXPECT_FALSE(make(34, 1).IsLimitValueType());
    EXPECT_FALSE(make(35, 2).IsTimeOrOrbit());
    EXPECT_TRUE(make(35, 4).IsSpectrumOrEnvelopeSpectrum());
}

TEST(DataCellTypeParam, InnerTypesAllowedByTheWrapper) {
    const Set density = {1, 6, 12, 15, 17, 20, 21, 26};
    const Set minmax = {4, 9, 13, 29};
    // The run includes 34 and 35, which are in neither set, so this also shows that no wrapper
    // accepts a wrapper.
    for (int32_t inner = 0; inner <= 53; ++inner) {
        EXPECT_EQ(make(34).IsAllowedInnerType(inner), density.count(inner) == 1) << inner;
        EXPECT_EQ(make(35).IsAllowedInnerType(inner), minmax.count(inner) == 1) << inner;
        EXPECT_FALSE(make(4).IsAllowedInnerType(inner)) << inner;
    }
}

TEST(DataCellTypeParam, ValidLowerFrequencyAndRange) {
    // Always valid, whatever the lower edge.
    for (int32_t code : {3, 9, 10, 11, 17, 19, 20, 21, 24, 28, 29, 32, 33, 52})
        EXPECT_TRUE(make(code).HasValidLowerFrequency()) << code;
    // Never valid.
    for (int32_t code : {6, 7, 8, 12, 13, 14, 15, 16, 18, 25, 26, 27, 30, 31, 47, 53})
        EXPECT_FALSE(make(code).HasValidLowerFrequency()) << code;
    // Valid while the lower edge is not negative.
    for (int32_t code : {1, 2, 5, 22}) {
        DataCellTypeParam p = make(code);
        // The lines below write through this pointer, so a null must end the test here.
        ASSERT_NE(p.GetLowerFrequencyPtr(), nullptr) << code;
        *p.GetLowerFrequencyPtr() = 0.0f;
        EXPECT_TRUE(p.HasValidLowerFrequency()) << code;
        *p.GetLowerFrequencyPtr() = -1.0f;
        EXPECT_FALSE(p.HasValidLowerFrequency()) << code;
    }
    // A spectrum: a negative edge is valid while the zoom is active.
    DataCellTypeParam spectrum = make(4);
    spectrum.GetSettings<SpectrumSettings>()->highpass = -1.0f;
    EXPECT_FALSE(spectrum.HasValidLowerFrequency());
    spectrum.GetSettings<SpectrumSettings>()->zoomSpectrum = true;
    EXPECT_TRUE(spectrum.HasValidLowerFrequency());
    // Switching to a full spectrum cancels the zoom, so the stored -1 counts again and the result
    // turns back to false.
    spectrum.GetSettings<SpectrumSettings>()->fullSpectrum = true;  // no zoom on a full one
    EXPECT_FALSE(spectrum.HasValidLowerFrequency());
    // Type 23 is judged by the lower edge of its velocity band.
    DataCellTypeParam tevra = make(23);
    *tevra.GetVelFminPtr() = 0.0f;
    EXPECT_TRUE(tevra.HasValidLowerFrequency());
    *tevra.GetVelFminPtr() = -0.5f;
    EXPECT_FALSE(tevra.HasValidLowerFrequency());

    DataCellTypeParam overall = make(1);
    EXPECT_TRUE(overall.HasFrequencyRange());
    *overall.GetFrequencyRangePtr() = 0.0f;
    // A range of 0 counts as having no range, just like a type without the field.
    EXPECT_FALSE(overall.HasFrequencyRange());
    EXPECT_FALSE(make(6).HasFrequencyRange());  // no range at all
}

TEST(DataCellTypeParam, FullOctaveRangeAndAveraged) {
    DataCellTypeParam octave = make(19);
    *octave.GetOctRangePtr() = static_cast<OctRanges>(0);
    EXPECT_TRUE(octave.UsesFullOctaveRange());
    *octave.GetOctRangePtr() = static_cast<OctRanges>(1);
    EXPECT_FALSE(octave.UsesFullOctaveRange());
    EXPECT_TRUE(make(20).UsesFullOctaveRange());
    EXPECT_TRUE(make(21).UsesFullOctaveRange());
    EXPECT_FALSE(make(4).UsesFullOctaveRange());

    struct Row {
        int32_t type;
        uint32_t averages;
        bool revolutions;
        bool manual;
        bool averaged;
    };
    // More than one average is needed, and a value entered by hand is never averaged. Counting in
    // revolutions switches averaging off for types 2 and 3 but not for 17, whose flag has no such
    // effect.
    for (const Row r : {Row{1, 2, false, false, true}, Row{1, 1, false, false, false},
                        Row{1, 4, false, true, false}, Row{2, 4, false, false, true},
                        Row{2, 4, true, false, false}, Row{3, 4, true, false, false},
                        Row{17, 4, true, false, true}, Row{4, 2, false, false, true}}) {
        DataCellTypeParam p = make(r.type);
        *p.GetAveragesPtr() = r.averages;
        // The flag is touched just in the rows that need it, because types without one would give
        // a null pointer here.
        if (r.revolutions)
            *p.GetRevolutionFlagPtr() = true;
        if (r.manual)
            p.subtype = SubtypeManualEntry;
        EXPECT_EQ(p.IsAveraged(), r.averaged) << r.type << " " << r.averages;
    }
    EXPECT_TRUE(make(35, 4).IsAveraged());  // a min/max record always is
    EXPECT_FALSE(make(7).IsAveraged());     // no averages at all
}

TEST(DataCellTypeParam, DecimationFactor) {
    DataCellTypeParam overall = make(1);
    auto* s = overall.GetSettings<OverallSettings>();
    s->lowpass = 1000.0f;
    s->fs = 8192.0f;  // twice the standard rate of the range
    EXPECT_EQ(overall.GetDecimationFactor(),
              overall.GetSampleRate() / sample_rate_for_range(1000.0f));
    EXPECT_EQ(overall.GetDecimationFactor(), 2);
    // With no range there is no standard rate to divide by, so the factor is 1 even though fs
    // still holds 8192. NaN has to take the same way out.
    s->lowpass = 0.0f;
    EXPECT_EQ(overall.GetDecimationFactor(), 1);
    s->lowpass = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(overall.GetDecimationFactor(), 1);
    EXPECT_EQ(make(4).GetDecimationFactor(), 1);  // a spectrum samples at its range's rate
    EXPECT_EQ(make(6).GetDecimationFactor(), 1);  // no range
}

TEST(DataCellTypeParam, OrderSpectrumRules) {
    DataCellTypeParam p = make(29);  // 400 lines, 25 orders, 3200 Hz
    // 400 lines over 25 orders need 400 / 25 = 16 steps per order, and the abscissa step is the
    // inverse of that.
    EXPECT_EQ(p.GetOrderBlockSize(), 16);
    EXPECT_DOUBLE_EQ(p.GetAbscissaStep(), 1.0 / 16);
    // The data are spaced by angle and not by time, so the rate per second is 0. The input still
    // samples in time: 3200 Hz needs 8192.
    EXPECT_EQ(p.GetSampleRate(), 0);
    EXPECT_EQ(p.GetInputSampleRate(), 8192);
    EXPECT_EQ(p.GetDataLength(), 401);
    p.GetSettings<OrderSpectrumSettings>()->fullSpectrum = true;
    EXPECT_EQ(p.GetDataLength(), 801);
    EXPECT_DOUBLE_EQ(p.GetAbscissaStart(), -25.0);
    // (2 x 8192) x 16 / 4.
    EXPECT_DOUBLE_EQ(p.GetOrderSpectrumLimit(1000.0, 4, 2), 65536.0);
    // The larger of the two values wins: the 65536 computed above is below the given 1e6.
    EXPECT_DOUBLE_EQ(p.GetOrderSpectrumLimit(1e6, 4, 2), 1e6);
    // Conditions that still hold 0 give the capability value, not NaN.
    EXPECT_DOUBLE_EQ(p.GetOrderSpectrumLimit(1000.0, 0, 2), 1000.0);
    EXPECT_DOUBLE_EQ(make(4).GetOrderSpectrumLimit(1000.0, 4, 2), 1000.0);
    EXPECT_DOUBLE_EQ(max_scaled(5.0, 0, 100, 100), 5.0);
    // 100 x 100 / 2 = 5000 exceeds 5 and is returned; with a divisor of 0 the first argument comes
    // back unchanged.
    EXPECT_DOUBLE_EQ(max_scaled(5.0, 2, 100, 100), 5000.0);
}

TEST(DataCellTypeParam, EffectiveResolution) {
    DataCellTypeParam orders = make(9);
    EXPECT_EQ(orders.GetEffectiveResolution(), 4u);
    orders.GetOrderParamsPtr()->halfOrders = true;
    // 4 x 0.5 is too few: the smallest multiple of 0.5 giving a whole number above 3.
    EXPECT_DOUBLE_EQ(orders.GetOrderFactor(), 0.5);
    // 8 x 0.5 = 4 is the first whole product above 3, since 7 gives 3.5 and 6 gives exactly 3.
    EXPECT_EQ(orders.GetEffectiveResolution(), 8u);

    DataCellTypeParam aps = make(10);
    *aps.GetSpeedOrderPtr() = 1.5f;
    // 4 x 1.5 = 6 is whole and above 3, so the stored resolution stands. For an order of 0.25, 12
    // would give exactly 3, so the next match is 16 x 0.25 = 4.
    EXPECT_EQ(aps.GetEffectiveResolution(), 4u);
    EXPECT_DOUBLE_EQ(aps.GetResolutionRatio(), 1.5);
    *aps.GetSpeedOrderPtr() = 0.25f;
    EXPECT_EQ(aps.GetEffectiveResolution(), 16u);
    *aps.GetFixedFrequencyPtr() = 10.0;
    // With a fixed frequency the stored order of 0.25 no longer counts: the ratio is 0 and the
    // factor neutral.
    EXPECT_DOUBLE_EQ(aps.GetResolutionRatio(), 0.0);
    EXPECT_DOUBLE_EQ(aps.GetOrderFactor(), 1.0);
    EXPECT_EQ(make(28).GetEffectiveResolution(), 0u);
    EXPECT_EQ(make(4).GetEffectiveResolution(), 0u);
}

TEST(DataCellTypeParam, RangeChoices) {
    DataCellTypeParam spectrum = make(4);
    auto* s = spectrum.GetSettings<SpectrumSettings>();
    s->zoomSpectrum = true;
    std::span<const float> ranges = spectrum.GetRangeChoices();
    // The zoom shortens the list by two entries and starts it at 12800 Hz. A full spectrum ignores
    // the zoom and gets the whole list again.
    ASSERT_EQ(ranges.size(), 10u);
    EXPECT_EQ(ranges.front(), 12800.0f);
    s->fullSpectrum = true;
    ranges = spectrum.GetRangeChoices();
    ASSERT_EQ(ranges.size(), 12u);
    EXPECT_EQ(ranges.front(), 90000.0f);

    // The temporary definition is gone after this line, yet the span is still read. That works
    // because it views a preset table and not data inside the definition.
    ranges = make(1).GetRangeChoices();
    ASSERT_EQ(ranges.size(), 14u);
    EXPECT_EQ(ranges.front(), 0.0f);
    EXPECT_EQ(make(13).GetRangeChoices().size(), 3u);
    EXPECT_EQ(make(6).GetRangeChoices().front(), 25600.0f);

    EXPECT_EQ(make(50).GetLowerFrequencyChoices(0).size(), 1u);
    EXPECT_EQ(make(51).GetLowerFrequencyChoices(0).size(), 2u);
    // The argument selects among lists for the same type: 51 offers two edges for 0 and three for
    // 2.
    EXPECT_EQ(make(51).GetLowerFrequencyChoices(2).size(), 3u);
    EXPECT_EQ(make(4).GetLowerFrequencyChoices(0).front(), 0.0f);
}

// The choices a dialog offers for the band and the lower frequency are the parameters' own
// preset tables, one list each, not copies that could drift apart.
TEST(DataCellTypeParam, RangeAndLowerFrequencyChoicesAreTheParameterPresets) {
    namespace table = r6600::param_table;
    // Compares address and size, not values, so even an identical copy of the table would fail.
    const auto same = [](std::span<const float> choices, const std::vector<float>& presets) {
        return choices.data() == presets.data() && choices.size() == presets.size();
    };
    EXPECT_TRUE(same(make(1).GetRangeChoices(), table::band_upper_edges()));
    EXPECT_TRUE(same(make(4).GetRangeChoices(), table::ranges()));
    EXPECT_TRUE(same(make(4).GetLowerFrequencyChoices(1), table::vel_lower_edges()));
    EXPECT_TRUE(same(make(50).GetLowerFrequencyChoices(0), table::qvmx_lower_edges()));
    EXPECT_TRUE(same(make(51).GetLowerFrequencyChoices(0), table::env_lower_edges()));
    EXPECT_TRUE(same(make(4).GetLowerFrequencyChoices(0), table::band_lower_edges()));
}

TEST(DataCellTypeParam, SampleRateSettingFollowsTheRange) {
    // No range: the rate must come from the setting.
    DataCellTypeParam time = make(2);
    auto* t = time.GetSettings<TimeSettings>();
    t->lowpass = 0.0f;
    time.AdjustSampleRateToRange(8192);
    EXPECT_EQ(t->fs, 8192.0f);
    // A setting below the range's rate goes; one above it stays.
    t->lowpass = 1000.0f;
    t->fs = 3000.0f;
    time.AdjustSampleRateToRange(8192);
    EXPECT_EQ(t->fs, 0.0f);
    t->fs = 8192.0f;
    time.AdjustSampleRateToRange(0);
    EXPECT_EQ(t->fs, 8192.0f);
    // An overall value uses the range or the setting, never both.
    DataCellTypeParam overall;
    auto* o = overall.GetSettings<OverallSettings>();
    o->fs = 8192.0f;
    overall.AdjustSampleRateToRange(0);
    // Cleared although 8192 lies above the range's 4096; the time signal in the same situation
    // kept its setting.
    EXPECT_EQ(o->fs, 0.0f);

    t->fs = 5000.0f;
    t->lowpass = 25600.0f;
    time.ClampRangeToSampleRate();
    // 5000 lies between 4096, the rate of 1600 Hz, and 8192, the rate of 3200 Hz; the range is cut
    // to the upper of these two.
    EXPECT_EQ(t->lowpass, 3200.0f);
    t->fs = 70000.0f;
    t->lowpass = 25600.0f;
    time.ClampRangeToSampleRate();
    // 70000 is more than the 65536 that 25600 Hz needs, so the range is left alone.
    EXPECT_EQ(t->lowpass, 25600.0f);
    // Nothing to do for types without the setting.
    DataCellTypeParam spectrum = make(4);
    spectrum.AdjustSampleRateToRange(8192);
    spectrum.ClampRangeToSampleRate();
    EXPECT_EQ(spectrum.GetSettings<SpectrumSettings>()->range, 1600.0f);
}

TEST(DataCellTypeParam, EqualsIgnoringChannels) {
    DataCellTypeParam a = make(11);
    DataCellTypeParam b = make(11);
    *b.GetFirstChannelPtr() = 2;
    *b.GetSecondChannelPtr() = 3;
    EXPECT_TRUE(a.EqualsIgnoringChannels(b));
    *b.GetLinesPtr() = 1600;
    EXPECT_FALSE(a.EqualsIgnoringChannels(b));
    // Undoes the changed lines and channels, so that the next checks depend on the window alone.
    b = a;
    b.GetSecondWindowPtr()->reserved = 9;
    // The reserved field of a window is left out of the comparison; its type is not.
    EXPECT_TRUE(a.EqualsIgnoringChannels(b));
    b.GetSecondWindowPtr()->type = WindowRectangular;
    EXPECT_FALSE(a.EqualsIgnoringChannels(b));

    DataCellTypeParam c = make(10);
    DataCellTypeParam d = make(10);
    *c.GetFixedFrequencyPtr() = std::nan("");
    *d.GetFixedFrequencyPtr() = std::nan("");
    // Two NaN values count as equal here, which the plain == of floating point would deny.
    // Otherwise a definition holding one would differ from its own copy.
    EXPECT_TRUE(c.EqualsIgnoringChannels(d));
    d.subtype = SubtypeManualEntry;
    EXPECT_FALSE(c.EqualsIgnoringChannels(d));

    DataCellTypeParam e = make(9);
    DataCellTypeParam f = make(9);
    *f.GetResolutionPtr() = 8;
    EXPECT_FALSE(e.EqualsIgnoringChannels(f));
    // Two identical spectra still compare as false, so a false result does not prove a difference;
    // for this type the comparison simply does not apply.
    EXPECT_FALSE(make(4).EqualsIgnoringChannels(make(4)));
}

TEST(DataCellTypeParam, BandEdgesAndAveraging) {
    const DataCellTypeParam envelope = make(12);  // 500 ... 25600 Hz
    EXPECT_EQ(envelope.GetSampleRate(), 65536);
    EXPECT_DOUBLE_EQ(envelope.GetHighpassFrequency(), 500.0);
    // The full band of the rate: no low-pass filter.
    EXPECT_DOUBLE_EQ(envelope.GetLowpassFrequency(), 65536.0);
    DataCellTypeParam time = make(2);
    // 4096 would carry a band up to 1600 Hz, so a range of 1000 Hz still needs its low-pass
    // filter, unlike the envelope above.
    EXPECT_DOUBLE_EQ(time.GetLowpassFrequency(), 1000.0);
    time.GetSettings<TimeSettings>()->lowpass = 0.0f;
    EXPECT_DOUBLE_EQ(time.GetLowpassFrequency(), 0.0);  // rate of range 0 is 0
    EXPECT_TRUE(make(9).HasZeroLowerFrequency());
    // No such field means false here, whereas type 9 above answers true.
    EXPECT_FALSE(make(6).HasZeroLowerFrequency());
    EXPECT_FALSE(time.HasZeroLowerFrequency());
    time.GetSettings<TimeSettings>()->highpass = 0.0f;
    EXPECT_TRUE(time.HasZeroLowerFrequency());

    DataCellTypeParam spectrum = make(4);
    auto* s = spectrum.GetSettings<SpectrumSettings>();
    s->range = 1600.0f;
    s->lines = 400;
    s->overlap = 50;
    s->numAvg = 4;
    EXPECT_EQ(spectrum.GetEffectiveOverlap(0), 50);
    EXPECT_EQ(spectrum.GetEffectiveOverlap(3), 0);
    // A block lasts 0.25 s, and an overlap of 50 percent starts the next one after half of it.
    // Four averages take 0.25 + 3 x 0.125 = 0.625 s. For argument 4 there is no overlap, hence 4 x
    // 0.25 = 1 s.
    EXPECT_DOUBLE_EQ(spectrum.GetAverageStepTime(0), 0.125);
    EXPECT_DOUBLE_EQ(spectrum.GetTotalTime(0), 0.625);
    EXPECT_DOUBLE_EQ(spectrum.GetTotalTime(4), 1.0);
    // 1.5 is the well-known noise bandwidth of a Hann window in lines; a type without a window
    // gives the neutral 1.
    EXPECT_DOUBLE_EQ(spectrum.GetWindowNoiseBandwidth(), 1.5);
    s->specAvgEx = SpecAvgExTimeSynchro;
    // Time-synchronous averaging overrides the stored 50 percent, since each block has to begin at
    // its own trigger. The cell still counts as averaged.
    EXPECT_EQ(spectrum.GetEffectiveOverlap(0), 0);
    EXPECT_FALSE(spectrum.OverlapApplies(0));
    EXPECT_EQ(spectrum.GetSpecAveragingMode(), 0);
    EXPECT_TRUE(spectrum.IsAveraged());
    EXPECT_EQ(make(1).GetSpecAveragingMode(), 3);
    EXPECT_DOUBLE_EQ(make(1).GetWindowNoiseBandwidth(), 1.0);

    DataCellTypeParam revolutions = make(3);
    revolutions.GetSettings<OrbitSettings>()->trigControl = true;
    revolutions.GetSettings<OrbitSettings>()->numAvg = 4;
    // Four averages are stored, but counting in revolutions rules averaging out and asks for the
    // full input rate.
    EXPECT_FALSE(revolutions.CanAverage());
    EXPECT_FALSE(revolutions.IsAveraged());
    EXPECT_TRUE(revolutions.NeedsFullInputRate());
    EXPECT_TRUE(make(6).CanAverage());
    EXPECT_FALSE(make(7).CanAverage());
}

TEST(DataCellTypeParam, IsoVelocityAndValueTypes) {
    DataCellTypeParam p;
    // The defaults meet the conditions: velocity in mm/s from 10 to 1000 Hz. The steps below
    // change one of them at a time.
    EXPECT_TRUE(p.IsIso10816Velocity());
    EXPECT_TRUE(p.IsLimitValueType());
    EXPECT_EQ(p.GetScalarKind(), 1);
    p.GetSettings<OverallSettings>()->unit = kUnitGAcceleration;
    EXPECT_FALSE(p.IsIso10816Velocity());
    p.GetSettings<OverallSettings>()->unit = kUnitIps;
    // Inches per second is a velocity as well, so the answer turns true again. The lower edge of 2
    // Hz below is then the sole reason for the next false.
    EXPECT_TRUE(p.IsIso10816Velocity());
    p.GetSettings<OverallSettings>()->highpass = 2.0f;
    EXPECT_FALSE(p.IsIso10816Velocity());
    EXPECT_FALSE(make(34, 1).IsIso10816Velocity());  // raw type only
    EXPECT_FALSE(p.LacksOverallRange());
    p.GetSettings<OverallSettings>()->lowpass = 0.0f;
    // A range of 0 is what this predicate looks for; the lower edge of 2 Hz above did not trigger
    // it.
    EXPECT_TRUE(p.LacksOverallRange());
    EXPECT_EQ(make(24).GetScalarKind(), 3);
    EXPECT_EQ(make(27).GetScalarKind(), 2);
    // 0 marks a type whose result is not a single value, such as a spectrum.
    EXPECT_EQ(make(4).GetScalarKind(), 0);
    EXPECT_TRUE(make(34).IsAllowedInnerType(26));
    EXPECT_FALSE(make(34).IsAllowedInnerType(4));
    EXPECT_TRUE(make(35).IsAllowedInnerType(29));
    EXPECT_FALSE(make(4).IsAllowedInnerType(4));
    DataCellTypeParam crest = make(12);
    *crest.GetDetectTypePtr() = DetectKurtosis;
    EXPECT_TRUE(crest.IsDetectType3or4());
    EXPECT_TRUE(make(32).IsMcaValue1Unset());
}

TEST(DataType, UnitAllowedFollowsTheTable) {
    // With no sensor units given, the answer rests on the type's own table: acceleration for 12,
    // pressure for 20.
    const std::vector<const Unit*> none;
    EXPECT_TRUE(is_unit_allowed(nullptr, 12, false, none, &kUnitGAcceleration));
    EXPECT_FALSE(is_unit_allowed(nullptr, 12, false, none, &kUnitMmPerS));
    EXPECT_TRUE(is_unit_allowed(nullptr, 20, false, none, &kUnitPascal));
    EXPECT_FALSE(is_unit_allowed(nullptr, 20, false, none, &kUnitGAcceleration));
    // A missing unit is accepted, so callers need no null check of their own before asking.
    EXPECT_TRUE(is_unit_allowed(nullptr, 1, false, none, nullptr));
    // An accelerometer measures velocity by integration, not pressure.
    const std::vector<const Unit*> accelerometer = {&kUnitGAcceleration};
    EXPECT_TRUE(is_unit_allowed(nullptr, 1, false, accelerometer, &kUnitMmPerS));
    EXPECT_FALSE(is_unit_allowed(nullptr, 1, false, accelerometer, &kUnitPascal));
}

}  // namespace
