/*
 * Builds measurement cells, changes settings through the pointers the cells hand out, and compares
 * the resulting graph titles with exact texts. In graph_title_text the first flag keeps the prefix
 * of a wrapper such as density, and the second cuts the title to 49 UTF-16 units. Titles also
 * depend on shared state: the frequency unit and module offset in globals(), and the loaded
 * language texts. Many tests change one cell step by step, so a later expectation relies on the
 * settings made before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "params/data_cell_type_param.h"
#include "params/meas_enums.h"
#include "params/orders_param.h"
#include "platform/utf16.h"
#include "texts/graph_titles.h"
#include "texts/meas_setup_texts.h"
#include "value_settings_fixture.h"

namespace {

using namespace r6600;

// A time cell with band 10 to 1000 Hz and 4096 samples on the first input; the 1000 Hz band
// runs at 4096 Hz unless a higher sampling-rate setting raises it.
DataCellTypeParam time_cell() {
    DataCellTypeParam cell = cell_of(DataTypeTime);
    *cell.GetLowerFrequencyPtr() = 10.0f;
    *cell.GetFrequencyRangePtr() = 1000.0f;
    *cell.GetSampleCountPtr() = 4096;
    return cell;
}

using GraphTitles = ValueSettingsTest;

TEST_F(GraphTitles, EveryDataTypeWithItsDefaults) {
    // The expected texts spell out the defaults that cell_of gives each type, so a changed default
    // shows up here as well as a changed title layout.
    const std::vector<std::pair<int32_t, std::wstring>> cases = {
        {1, L"RMS ch:1 B:10-1000Hz FS:4096Hz NS:4096"},
        {2, L"time ch:1 B:10-1000Hz FS:4096Hz NS:4096"},
        {3, L"orbit ch:1;2 B:0-1000Hz FS:4096Hz NS:4096"},
        {4, L"spectrum ch:1 R:10-1600Hz L:1600"},
        {5, L"spectrum ch:1;2 R:10-6400Hz L:1600"},
        {6, L"speed"},
        {7, L"qvmx time ch:1 Bmin:500Hz FS:1024Hz NS:4096"},
        {8, L"qvmx ch:1;2 FS:1024Hz NS:4096"},
        {9, L"orders ch:1 1-10"},
        {10, L"1x amp+phase ch:1"},
        {11, L"frf ch:1->2 R:800Hz L:800"},
        {12, L"g-demod RMS ch:1 B:500-25600Hz NS:4096"},
        {13, L"g-demod spectrum ch:1 R:1600Hz L:1600"},
        {14, L"g-demod time ch:1 B:500-25600Hz NS:4096"},
        {15, L"dc ch:1"},
        {16, L"center line ch:1;2"},
        {17, L"Smax ch:1;2 B:0-1000Hz FS:4096Hz NS:4096"},
        {18, L"binary input ch:1"},
        {19, L"oct 1/1 R:16-16000Hz ch:1"},
        {20, L"L ch:1"},
        {21, L"Leq ch:1"},
        {22, L"cepstrum ch:1 R:10-1600Hz L:1600"},
        {23, L"tevra ch:1"},
        {24, L"1x phase shift ch:1;2"},
        {25, L"record"},
        {26, L"ir temperature"},
        {27, L"ultrasound"},
        {28, L"filtered orbit ch:1;2 1-10"},
        {29, L"order spectrum ch:1 L:400"},
        {30, L"IR camera"},
        {31, L"image"},
        {32, L"mcsa ch:1;2;3"},
        {33, L"complex Smax ch:1;2 B:0-1000Hz FS:4096Hz NS:4096"},
        {47, L"qvmx g-demod time ch:1 Bmin:500Hz FS:1024Hz NS:4096"},
        {48, L"qvmx spectrum ch:1 Bmin:500Hz FS:1024Hz L:1600"},
        {49, L"qvmx g-demod spectrum ch:1 Bmin:500Hz FS:1024Hz L:1600"},
        {50, L"qvmx RMS ch:1 Bmin:500Hz FS:1024Hz NS:4096"},
        {51, L"qvmx g-demod RMS ch:1 Bmin:500Hz FS:1024Hz NS:4096"},
        {52, L"Ulmex point ch:1 radial"},
    };
    for (const auto& [type, title] : cases) {
        // Names the type code in a failure, since the expectations are shared by the whole loop.
        SCOPED_TRACE(type);
        const DataCellTypeParam cell = cell_of(type);
        EXPECT_EQ(graph_title_text(cell, true, false), title);
        // Starts with old content to show that the call replaces the string and does not append to
        // it.
        std::wstring written = L"old";
        graph_title_text_into(written, cell, true, false);
        EXPECT_EQ(written, title);
    }
    // Codes that name no data type.
    for (int32_t type : {0, 36, 40, 46, 53, -1})
        EXPECT_EQ(graph_title_text(cell_of(type), true, false), L"???") << type;
}

TEST_F(GraphTitles, BandForms) {
    DataCellTypeParam cell = time_cell();
    EXPECT_EQ(graph_title_text(cell, true, false), L"time ch:1 B:10-1000Hz FS:4096Hz NS:4096");
    // A sampling-rate setting above the band's rate is the rate shown.
    *cell.GetFrequencyRangePtr() = 800.0f;
    *cell.GetFsSettingPtr() = 2560.0f;
    // The 2560 Hz setting stays in the cell, so the titles below still show it after the band
    // limits are cleared.
    EXPECT_EQ(graph_title_text(cell, true, false), L"time ch:1 B:10-800Hz FS:2560Hz NS:4096");

    *cell.GetFrequencyRangePtr() = 0.0f;
    *cell.GetLowerFrequencyPtr() = 0.0f;
    // With both limits zero the band reads "none"; once the lower limit alone is set, the title
    // switches to the "Bmin" form.
    EXPECT_EQ(graph_title_text(cell, true, false), L"time ch:1 B:none FS:2560Hz NS:4096");
    *cell.GetLowerFrequencyPtr() = 2.0f;
    EXPECT_EQ(graph_title_text(cell, true, false), L"time ch:1 Bmin:2Hz FS:2560Hz NS:4096");

    // Frequencies follow the selected unit: its factor and its name.
    globals().frequencyUnit = 24;  // CPM
    // One Hz is 60 CPM, so 2 Hz becomes 120 and 2560 Hz becomes 153600. The sample count is not a
    // frequency and stays 4096.
    EXPECT_EQ(graph_title_text(cell, true, false), L"time ch:1 Bmin:120CPM FS:153600CPM NS:4096");
}

TEST_F(GraphTitles, ChannelsCountTheModuleOffset) {
    // Ordinary inputs count 4 per module of offset, and titles number them from 1, so the first
    // input becomes 1 + 4 = 5.
    globals().modulOffset = 1;
    EXPECT_EQ(graph_title_text(time_cell(), true, false),
              L"time ch:5 B:10-1000Hz FS:4096Hz NS:4096");
    EXPECT_EQ(graph_title_text(cell_of(DataTypeMcsa), true, false), L"mcsa ch:5;6;7");
    // Binary inputs count 8 per module of offset.
    EXPECT_EQ(graph_title_text(cell_of(DataTypeBinaryInput), true, false), L"binary input ch:9");

    // Without the third phase the motor-current title names one input.
    DataCellTypeParam mcsa = cell_of(DataTypeMcsa);
    *mcsa.GetMcaThirdPhasePtr() = false;
    EXPECT_EQ(graph_title_text(mcsa, true, false), L"mcsa ch:5");
}

TEST_F(GraphTitles, RevolutionsAndSpectrumForms) {
    DataCellTypeParam orbit = cell_of(DataTypeOrbit);
    *orbit.GetRevolutionFlagPtr() = true;
    *orbit.GetSampleCountPtr() = 16;
    // With the revolution flag set, the sample count field is shown as revolutions: "R:16" takes
    // the place of "NS:16".
    EXPECT_EQ(graph_title_text(orbit, true, false), L"orbit ch:1;2 B:0-1000Hz FS:4096Hz R:16");

    DataCellTypeParam spectrum = cell_of(DataTypeSpec);
    *spectrum.GetFullSpectrumFlagPtr() = true;
    // A full spectrum needs a pair of inputs, so the flag changes the channel list as well as the
    // name.
    EXPECT_EQ(graph_title_text(spectrum, true, false), L"full spectrum ch:1;2 R:10-1600Hz L:1600");

    // A zoomed spectrum shows the zoom band: its start and the start plus the span. 400 Hz
    // over 400 lines around 1000 Hz starts at 1000 - 200 lines of 1 Hz.
    DataCellTypeParam zoom = cell_of(DataTypeSpec);
    *zoom.GetZoomModePtr() = true;
    *zoom.GetFrequencyRangePtr() = 400.0f;
    *zoom.GetLinesPtr() = 400;
    *zoom.GetZoomCentrePtr() = 1000.0f;
    // Checks the computed start first, because the title below is built on it: 800 Hz plus the 400
    // Hz span gives 1200 Hz.
    ASSERT_EQ(zoom.GetAbscissaStart(), 800.0);
    EXPECT_EQ(graph_title_text(zoom, true, false), L"spectrum ch:1 R:800-1200Hz L:400");
    // The zoom flag of a two-sided spectrum does not count.
    *zoom.GetFullSpectrumFlagPtr() = true;
    // The zoom settings are still in the cell, yet the range falls back to the plain lower limit
    // of 10 Hz and the 400 Hz frequency range.
    EXPECT_EQ(graph_title_text(zoom, true, false), L"full spectrum ch:1;2 R:10-400Hz L:400");

    DataCellTypeParam orders = cell_of(DataTypeOrderSpectrum);
    *orders.GetFullSpectrumFlagPtr() = true;
    EXPECT_EQ(graph_title_text(orders, true, false), L"order full spectrum ch:1;2 L:400");
}

TEST_F(GraphTitles, QvmxBlanksComeFromThePieces) {
    DataCellTypeParam qvmx = cell_of(DataTypeQvmxTime);
    *qvmx.GetQvmxLowerBandPtr() = 0.0f;
    *qvmx.GetQvmxFsPtr() = 5000.0f;
    *qvmx.GetSampleCountPtr() = 8192;
    // A lower limit of zero is written as "none" but keeps its "Bmin:" label, and the rate shown
    // is the qvmx one, not the rate derived from a band.
    EXPECT_EQ(graph_title_text(qvmx, true, false), L"qvmx time ch:1 Bmin:none FS:5000Hz NS:8192");

    // The envelope variants take the envelope high-pass as their lower limit.
    DataCellTypeParam demod = cell_of(DataTypeQvmxDemodWideband);
    *demod.GetEnvelopeHighpassPtr() = 1000.0f;
    *demod.GetDetectTypePtr() = DetectScaledPP;
    // The detection name stands where the default title has "RMS", so this also covers a name that
    // contains blanks.
    EXPECT_EQ(graph_title_text(demod, true, false),
              L"qvmx g-demod Scaled P-P ch:1 Bmin:1000Hz FS:1024Hz NS:4096");
}

TEST_F(GraphTitles, HarmonicAndFixedFrequency) {
    DataCellTypeParam aps = cell_of(DataTypeAps);
    *aps.GetSpeedOrderPtr() = 2.0f;
    // The order is written as a trimmed number before the "x": 2.0 gives "2x" and 0.5 gives
    // "0.5x".
    EXPECT_EQ(graph_title_text(aps, true, false), L"2x amp+phase ch:1");
    *aps.GetSpeedOrderPtr() = 0.5f;
    EXPECT_EQ(graph_title_text(aps, true, false), L"0.5x amp+phase ch:1");

    *aps.GetFixedFrequencyPtr() = 50.0;
    *aps.GetSamplingModePtr() = SamplingFast;
    // A fixed frequency replaces the harmonic: the order of 0.5 is still stored, but the title
    // drops its "0.5x" and ends with the frequency. The fast sampling mode adds the last word.
    EXPECT_EQ(graph_title_text(aps, true, false), L"amp+phase ch:1 f:50Hz fast");

    DataCellTypeParam shift = cell_of(DataTypePhaseShift);
    *shift.GetFixedFrequencyPtr() = 12.5;
    // The sampling mode is still the default here, so no word follows the frequency until the mode
    // is set below.
    EXPECT_EQ(graph_title_text(shift, true, false), L"phase shift ch:1;2 f:12.5Hz");
    *shift.GetSamplingModePtr() = SamplingFast;
    EXPECT_EQ(graph_title_text(shift, true, false), L"phase shift ch:1;2 f:12.5Hz fast");
}

TEST_F(GraphTitles, OctaveOrdersAndDirection) {
    DataCellTypeParam octave = cell_of(DataTypeOctaveSpectrum);
    *octave.GetOctResolutionPtr() = OctResolution1_3;
    *octave.GetOctRangePtr() = static_cast<OctRanges>(0);
    EXPECT_EQ(graph_title_text(octave, true, false), L"oct 1/3 R:16-16000Hz ch:1");
    *octave.GetOctRangePtr() = static_cast<OctRanges>(5);
    *octave.GetOctResolutionPtr() = static_cast<OctResolutions>(9);
    EXPECT_EQ(graph_title_text(octave, true, false), L"oct ??? R:1-500Hz ch:1");

    DataCellTypeParam orders = cell_of(DataTypeOrders);
    orders.GetOrderParamsPtr()->halfOrders = true;
    orders.GetOrderParamsPtr()->highestOrder = 40;
    // Half orders are announced by "1/2, " before the range, whose upper end is the highest order.
    EXPECT_EQ(graph_title_text(orders, true, false), L"orders ch:1 1/2, 1-40");

    OrdersParam plain;
    plain.highestOrder = 255;
    EXPECT_EQ(order_range_text(&plain), L"1-255");
    // A null pointer is accepted and answered with the missing text, so callers need no check of
    // their own.
    EXPECT_EQ(order_range_text(nullptr), L"???");
    std::wstring written;
    order_range_text_into(written, &plain);
    EXPECT_EQ(written, L"1-255");

    DataCellTypeParam point = cell_of(DataTypeUlmexPoint);
    point.GetUlmexPointPtr()->pointDirection = PointDirectionAxial;
    // Channels are stored from 0 and shown from 1, so 3 appears as "ch:4".
    point.GetUlmexPointPtr()->channel = 3;
    EXPECT_EQ(graph_title_text(point, true, false), L"Ulmex point ch:4 axial");
}

TEST_F(GraphTitles, ManualEntryLooksAtTheOuterTypeOnly) {
    DataCellTypeParam overall = cell_of(DataTypeWideband);
    overall.subtype = SubtypeManualEntry;
    // The manual-entry text replaces the whole title, so no channel or band follows it, with or
    // without the limit.
    EXPECT_EQ(graph_title_text(overall, true, false), L"Manual Entry");
    EXPECT_EQ(graph_title_text(overall, true, true), L"Manual Entry");

    // The text follows the loaded language.
    Translate(texts::MeasDlg().ManualEntry, L"Handeingabe");
    // The cell is unchanged since the last call, so the new text shows that the title looks up the
    // language each time it is built.
    EXPECT_EQ(graph_title_text(overall, true, false), L"Handeingabe");
    // Puts the texts back before the wrapper check below.
    RestoreTexts();

    // A wrapper never takes that path: its inner title is built.
    DataCellTypeParam density = wrapper_of(DataTypeDensity, DataTypeWideband);
    density.subtype = SubtypeManualEntry;
    // Confirms that the subtype alone does not make a wrapper an external value; the title check
    // below depends on that.
    ASSERT_FALSE(density.IsExternalValue());
    // rfind with position 0 is a "starts with" test, so the band and rate that follow are left
    // open here.
    EXPECT_EQ(graph_title_text(density, true, false).rfind(L"density - RMS", 0), 0u);
}

TEST_F(GraphTitles, WrappersPrefixTheirInnerTitle) {
    const DataCellTypeParam density = wrapper_of(DataTypeDensity, DataTypeTime);
    EXPECT_EQ(graph_title_text(density, true, false),
              L"density - time ch:1 B:10-1000Hz FS:4096Hz NS:4096");
    // With the first flag off, the wrapper gives the bare inner title, the same text as a plain
    // time cell.
    EXPECT_EQ(graph_title_text(density, false, false), L"time ch:1 B:10-1000Hz FS:4096Hz NS:4096");
    const DataCellTypeParam minmax = wrapper_of(DataTypeMinMax, DataTypeSpec);
    EXPECT_EQ(graph_title_text(minmax, true, false), L"min/max - spectrum ch:1 R:10-1600Hz L:1600");

    // A wrapper around a wrapper describes nothing, and never itself without end.
    DataCellTypeParam nested = wrapper_of(DataTypeDensity, DataTypeTime);
    nested.innerType = DataTypeDensity;
    EXPECT_EQ(graph_title_text(nested, true, false), L"density - ???");
}

TEST_F(GraphTitles, LimitCutsToFortyNineUnits) {
    // 52 characters unlimited.
    DataCellTypeParam density = wrapper_of(DataTypeDensity, DataTypeTime);
    *density.GetLowerFrequencyPtr() = 12.5f;
    *density.GetSampleCountPtr() = 65536;
    const std::wstring full = graph_title_text(density, true, false);
    ASSERT_GT(full.size(), kGraphTitleLimit);
    // The prefix takes 10 characters and the time title 42. Cutting 52 to 49 drops the last three
    // digits of "NS:65536" and leaves "NS:65". The title is plain ASCII, so substr counts the same
    // units as the limit.
    EXPECT_EQ(graph_title_text(density, true, true), full.substr(0, 49));

    // An inner title beyond the limit: cut inside, then the whole once more.
    DataCellTypeParam overall = wrapper_of(DataTypeDensity, DataTypeWideband);
    *overall.GetDetectTypePtr() = DetectScaledPP;
    *overall.GetLowerFrequencyPtr() = 12.5f;
    *overall.GetFrequencyRangePtr() = 25600.0f;
    *overall.GetSampleCountPtr() = 65536;
    // Makes the channel number four digits long: 250 modules of 4 inputs, plus 1, is 1001.
    // Together with the long detection name this pushes the inner title over the limit by itself.
    globals().modulOffset = 250;
    const std::wstring inner = graph_title_text(overall, false, false);
    // The rate itself is left out of the compared start, so the test does not depend on the rate
    // chosen for a 25600 Hz band.
    ASSERT_EQ(inner.rfind(L"Scaled P-P ch:1001 B:12.5-25600Hz FS:", 0), 0u);
    ASSERT_GT(inner.size(), kGraphTitleLimit);
    EXPECT_EQ(graph_title_text(overall, false, true), inner.substr(0, 49));
    const std::wstring whole = graph_title_text(overall, true, true);
    // The inner title is cut to 49 units, the 10-unit prefix makes 59, and the second cut leaves
    // the prefix and 39 units of the inner title.
    EXPECT_EQ(whole, (L"density - " + inner.substr(0, 49)).substr(0, 49));
    EXPECT_EQ(whole.size(), kGraphTitleLimit);

    // A short title stays as it is.
    EXPECT_EQ(graph_title_text(cell_of(DataTypeSpeed), true, true), L"speed");
}

TEST_F(GraphTitles, CutNeverSplitsASurrogatePair) {
    // With a 32-bit wchar_t this is one element of the string but counts as two units against the
    // limit, so size() and the unit count differ.
    const std::wstring face(1, static_cast<wchar_t>(0x1F600));  // two UTF-16 units
    // The pair would take units 49 and 50: the cut comes one unit earlier.
    const std::wstring a48(48, L'a');
    EXPECT_EQ(cut_to_utf16_units(a48 + face + L"b", 49), a48);
    // Ending exactly on unit 49 it stays.
    const std::wstring a47(47, L'a');
    EXPECT_EQ(cut_to_utf16_units(a47 + face + L"b", 49), a47 + face);
    // 47 letters and the pair make 49 units, although a string of 32-bit wchar_t holds 48
    // elements.
    EXPECT_EQ(platform::utf16_length(cut_to_utf16_units(a47 + face + L"b", 49)), 49u);
    // A pair held as two surrogates side by side is also kept whole.
    const std::wstring pair = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    EXPECT_EQ(cut_to_utf16_units(a48 + pair, 49), a48);
    EXPECT_EQ(cut_to_utf16_units(a47 + pair + L"b", 49), a47 + pair);
    // A lone surrogate is one unit of its own.
    const std::wstring lone(1, static_cast<wchar_t>(0xD83D));
    // No low surrogate follows, so it counts as one unit: 48 + 1 reaches the limit exactly and the
    // "b" is cut.
    EXPECT_EQ(cut_to_utf16_units(a48 + lone + L"b", 49), a48 + lone);
    EXPECT_EQ(cut_to_utf16_units(L"short", 49), L"short");
    // A limit of one unit cannot hold the pair, so the result is empty and not half a character.
    EXPECT_EQ(cut_to_utf16_units(face, 1), L"");

    // In a title: a translated name beyond the basic plane at the cut.
    Translate(texts::MeasDlg().ManualEntry, a48 + face);
    DataCellTypeParam overall = cell_of(DataTypeWideband);
    overall.subtype = SubtypeManualEntry;
    // The title would be 50 units with the pair on units 49 and 50, so the limited form ends at
    // 48. The unlimited form below keeps the pair.
    EXPECT_EQ(graph_title_text(overall, true, true), a48);
    EXPECT_EQ(graph_title_text(overall, true, false), a48 + face);
}

TEST_F(GraphTitles, AbsentSettingsShowTheMissingText) {
    // A type field written without its settings: every accessor answers null.
    DataCellTypeParam cell = cell_of(DataTypeTime);
    // Changes the type field alone; the cell still holds the settings made for a time cell.
    cell.type = DataTypeSpec;
    EXPECT_EQ(graph_title_text(cell, true, false),
              L"spectrum ch:??? R:???"
              L"-???Hz L:???");
    cell.type = DataTypeAps;
    EXPECT_EQ(graph_title_text(cell, true, false), L"???x amp+phase ch:???");
    cell.type = DataTypeUlmexPoint;
    EXPECT_EQ(graph_title_text(cell, true, false), L"Ulmex point ch:??? ???");
}

}  // namespace
