#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "params/data_cell_type_param.h"
#include "params/meas_enums.h"
#include "texts/cell_param_texts.h"
#include "value_settings_fixture.h"

namespace {

using namespace r6600;

// Forwards to cell_param_value_text with the zero flag off by default. The flag decides how a
// lower frequency of 0 in row 11 reads: "none" without it, "0" with it.
std::wstring value(int32_t id, const DataCellTypeParam& cell, bool show_zero = false) {
    return cell_param_value_text(id, cell, show_zero);
}

using CellParamTexts = ValueSettingsTest;

// Row 7 shows the first input counted from one. The step per module of the offset differs by input
// kind: with offset 1 the binary input moves by 8 (1 to 9), the speed input by 1 (1 to 2) and the
// AC input by 4 (1 to 5).
TEST_F(CellParamTexts, ChannelsCountTheOffsetByInputKind) {
    const DataCellTypeParam binary = cell_of(DataTypeBinaryInput);
    const DataCellTypeParam speed = cell_of(DataTypeSpeed);
    const DataCellTypeParam ac = cell_of(DataTypeSpec);
    EXPECT_EQ(value(7, binary), L"1");
    EXPECT_EQ(value(7, speed), L"1");
    EXPECT_EQ(value(7, ac), L"1");

    // The cells were built before this assignment and still change their text, so the offset is
    // added when the text is made and is not stored in the cell.
    globals().modulOffset = 1;
    EXPECT_EQ(value(7, binary), L"9");
    EXPECT_EQ(value(7, speed), L"2");
    EXPECT_EQ(value(7, ac), L"5");
    // DC inputs count like the measuring inputs.
    EXPECT_EQ(value(8, cell_of(DataTypeCenterLine)), L"6");

    // The second and third inputs: present only where the type has them.
    const DataCellTypeParam mcsa = cell_of(DataTypeMcsa);
    // Inputs 2 and 3 plus the four that offset 1 skips give 6 and 7.
    EXPECT_EQ(value(8, mcsa), L"6");
    EXPECT_EQ(value(9, mcsa), L"7");
    EXPECT_EQ(value(8, ac), L"???");
    EXPECT_EQ(value(9, ac), L"???");
    // A manually entered value has no input to number, so with this subtype even row 7 is missing.
    DataCellTypeParam external = cell_of(DataTypeWideband);
    external.subtype = SubtypeManualEntry;
    EXPECT_EQ(value(7, external), L"???");
}

TEST_F(CellParamTexts, MissingFieldsAndUnknownIds) {
    const DataCellTypeParam binary = cell_of(DataTypeBinaryInput);
    // A binary input has nothing but its input: every field row is missing, also where the
    // formatter has a word of its own for some values ("off", "undef", "speed", "detect").
    for (int32_t id :
         {2,  5,  11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 26, 27, 28, 29, 31, 32, 33, 34, 35,
          36, 37, 38, 39, 40, 43, 44, 45, 46, 47, 48, 51, 52, 53, 54, 55, 56, 57, 58, 59, 62})
        EXPECT_EQ(value(id, binary), L"???") << id;
    // No data type has a field for id 49.
    for (int32_t type : {1, 2, 4, 19, 32, 52})
        EXPECT_EQ(value(49, cell_of(type)), L"???") << type;
    // Ids without a value text.
    const DataCellTypeParam overall = cell_of(DataTypeWideband);
    // The list mixes negative ids, gaps between known rows and ids beyond 62, and must not depend
    // on what the cell holds.
    for (int32_t id : {-1, 0, 3, 4, 6, 10, 23, 24, 25, 30, 41, 42, 50, 60, 61, 63, 1000})
        EXPECT_EQ(value(id, overall), L"???") << id;

    // The target starts with other content to show that the call replaces the text and does not
    // append to it.
    std::wstring written = L"old";
    cell_param_value_text_into(written, 22, cell_of(DataTypeSpec), false);
    EXPECT_EQ(written, L"1600");
}

TEST_F(CellParamTexts, TypesAndCounts) {
    DataCellTypeParam density;
    // Row 1 names the data type and row 2 the inner type, so this cell gets both before its
    // defaults are loaded. A time cell has no inner type and its row 2 is missing.
    density.type = DataTypeDensity;
    density.innerType = DataTypeWideband;
    density.LoadDefaultSettings();
    EXPECT_EQ(value(1, density), L"density");
    EXPECT_EQ(value(2, density), L"overall");
    EXPECT_EQ(value(1, cell_of(DataTypeTime)), L"time");
    EXPECT_EQ(value(2, cell_of(DataTypeTime)), L"???");
    // Type 40 has no name, so here even the type row falls back to the unknown text.
    EXPECT_EQ(value(1, cell_of(40)), L"???");

    DataCellTypeParam overall = cell_of(DataTypeWideband);
    EXPECT_EQ(value(5, overall), L"RMS");
    *overall.GetDetectTypePtr() = static_cast<DetectTypes>(8);
    EXPECT_EQ(value(5, overall), L"???");
    EXPECT_EQ(value(21, overall), L"4096");
    EXPECT_EQ(value(40, overall), L"off");
    *overall.GetRevolutionFlagPtr() = true;
    EXPECT_EQ(value(40, overall), L"on");

    // Averages: 0 and 1 are "off".
    DataCellTypeParam spectrum = cell_of(DataTypeSpec);
    *spectrum.GetAveragesPtr() = 1;
    EXPECT_EQ(value(26, spectrum), L"off");
    *spectrum.GetAveragesPtr() = 0;
    EXPECT_EQ(value(26, spectrum), L"off");
    *spectrum.GetAveragesPtr() = 8;
    EXPECT_EQ(value(26, spectrum), L"8");
    *spectrum.GetOverlapPtr() = 50;
    EXPECT_EQ(value(27, spectrum), L"50%");
    EXPECT_EQ(value(28, spectrum), L"mm/s");
    // Row 48 reads the two-sided flag, which is off in a default spectrum; ZoomRows switches it on
    // and expects "yes".
    EXPECT_EQ(value(48, spectrum), L"no");

    DataCellTypeParam orders = cell_of(DataTypeOrders);
    orders.GetOrderParamsPtr()->halfOrders = true;
    // The half-order flag shows as the leading "1/2" before the range of whole orders.
    EXPECT_EQ(value(29, orders), L"1/2, 1-10");
    EXPECT_EQ(value(32, orders), L"4");

    DataCellTypeParam aps = cell_of(DataTypeAps);
    *aps.GetSpeedOrderPtr() = 1.25f;
    EXPECT_EQ(value(31, aps), L"1.25");
    // The fixed frequency 0 means "follow the speed".
    EXPECT_EQ(value(47, aps), L"speed");
    *aps.GetFixedFrequencyPtr() = 50.0;
    EXPECT_EQ(value(47, aps), L"50");
    // The harmonic order exists only while no fixed frequency is set.
    EXPECT_EQ(value(31, aps), L"???");

    DataCellTypeParam fresp = cell_of(DataTypeFresp);
    EXPECT_EQ(value(33, fresp), L"H1");
    fresp.GetSettings<FrespSettings>()->frespResult = FrespResultPAS;
    EXPECT_EQ(value(33, fresp), L"PAS");
    fresp.GetSettings<FrespSettings>()->frespResult = static_cast<FrespResult>(4);
    // A value cast in from outside the enum must give the unknown text and not the word of a
    // neighbouring result.
    EXPECT_EQ(value(33, fresp), L"???");

    DataCellTypeParam eq = cell_of(DataTypeEqSoundLevel);
    *eq.GetIntegrationTimePtr() = 30;
    EXPECT_EQ(value(46, eq), L"30");
    EXPECT_EQ(value(45, eq), L"none");
    *eq.GetOctWeightingPtr() = OctWeightingC;
    EXPECT_EQ(value(45, eq), L"C");
}

TEST_F(CellParamTexts, FrequenciesAndTheZeroFlag) {
    DataCellTypeParam time = cell_of(DataTypeTime);
    *time.GetLowerFrequencyPtr() = 0.0f;
    EXPECT_EQ(value(11, time, false), L"none");
    EXPECT_EQ(value(11, time, true), L"0");
    EXPECT_EQ(value(15, time), L"1000");
    EXPECT_EQ(value(62, time), L"none");  // sampling-rate setting not set
    *time.GetFsSettingPtr() = 2560.0f;
    EXPECT_EQ(value(62, time), L"2560");

    const DataCellTypeParam demod = cell_of(DataTypeDemodSpec);
    // The demodulation spectrum fills rows 13, 14, 16 and 17 from its defaults, while the lower
    // frequency row 11 of a time cell is missing here.
    EXPECT_EQ(value(13, demod), L"500");
    EXPECT_EQ(value(16, demod), L"25600");
    EXPECT_EQ(value(14, demod), L"none");
    EXPECT_EQ(value(17, demod), L"1600");
    EXPECT_EQ(value(11, demod), L"???");

    DataCellTypeParam qvmx = cell_of(DataTypeQvmxTime);
    *qvmx.GetQvmxLowerBandPtr() = 12.5f;
    EXPECT_EQ(value(12, qvmx), L"12.5");
    EXPECT_EQ(value(20, qvmx), L"1024");

    // The cell keeps its stored 12.5 and the unit is applied when the text is made: 12.5 x 60 =
    // 750 per minute.
    globals().frequencyUnit = 24;  // CPM
    EXPECT_EQ(value(12, qvmx), L"750");

    const DataCellTypeParam tevra = cell_of(DataTypeTevra);
    // The CPM unit set above is still in force while rows 56 and 57 are read. It is switched back
    // before the multiplier rows.
    EXPECT_EQ(value(56, tevra), L"600");
    EXPECT_EQ(value(57, tevra), L"30000");
    globals().frequencyUnit = 13;
    DataCellTypeParam tevraMultiplier = cell_of(DataTypeTevra);
    *tevraMultiplier.GetVelLimitsMultiplierPtr() = 1.5f;
    EXPECT_EQ(value(58, tevraMultiplier), L"1.5");
    EXPECT_EQ(value(59, tevraMultiplier), L"1");
}

TEST_F(CellParamTexts, ZoomRows) {
    DataCellTypeParam spectrum = cell_of(DataTypeSpec);
    EXPECT_EQ(value(18, spectrum), L"no");
    // Without an active zoom the centre row shows 0 as a number.
    EXPECT_EQ(value(19, spectrum), L"0");
    *spectrum.GetZoomModePtr() = true;
    *spectrum.GetFrequencyRangePtr() = 400.0f;
    *spectrum.GetLinesPtr() = 400;
    *spectrum.GetZoomCentrePtr() = 1000.4f;  // snapped to the 1 Hz line grid
    // The grid step is the frequency range divided by the lines, 400 / 400 = 1 Hz, so a centre of
    // 1000.4 shows as 1000. Range, lines and centre must all be set before row 19 is read.
    EXPECT_EQ(value(18, spectrum), L"yes");
    EXPECT_EQ(value(19, spectrum), L"1000");
    // A two-sided spectrum has no zoom flag.
    *spectrum.GetFullSpectrumFlagPtr() = true;
    EXPECT_EQ(value(18, spectrum), L"???");
    EXPECT_EQ(value(48, spectrum), L"yes");
}

TEST_F(CellParamTexts, WindowRows) {
    DataCellTypeParam spectrum = cell_of(DataTypeSpec);
    EXPECT_EQ(value(34, spectrum), L"hanning");
    // Shift and length belong to the transient and exponential windows only.
    EXPECT_EQ(value(35, spectrum), L"???");
    EXPECT_EQ(value(36, spectrum), L"???");
    // Once the type is exponential, rows 35 and 36 appear without any other change to the cell.
    spectrum.GetWindowPtr()->type = WindowExponential;
    spectrum.GetWindowPtr()->shift = 12.5f;
    spectrum.GetWindowPtr()->length = 0.0004f;
    EXPECT_EQ(value(34, spectrum), L"exponential");
    EXPECT_EQ(value(35, spectrum), L"12.5");
    // Small numbers are written with an exponent that is a multiple of three, so 0.0004 reads
    // 400e-06 and not 4e-04.
    EXPECT_EQ(value(36, spectrum), L"400e-06");
    spectrum.GetWindowPtr()->type = static_cast<TimeWindowType>(5);
    EXPECT_EQ(value(34, spectrum), L"???");
    // The second window: frequency responses and two-sided spectra.
    EXPECT_EQ(value(37, spectrum), L"???");
    DataCellTypeParam fresp = cell_of(DataTypeFresp);
    fresp.GetSecondWindowPtr()->type = WindowTransient;
    fresp.GetSecondWindowPtr()->length = 50.0f;
    EXPECT_EQ(value(37, fresp), L"transient");
    // The shift was left at its default. Unlike the lower frequency in row 11, a 0 here is shown
    // as a number although the zero flag is off.
    EXPECT_EQ(value(38, fresp), L"0");
    EXPECT_EQ(value(39, fresp), L"50");
}

TEST_F(CellParamTexts, OctaveRows) {
    DataCellTypeParam octave = cell_of(DataTypeOctaveSpectrum);
    *octave.GetOctResolutionPtr() = OctResolution1_12;
    EXPECT_EQ(value(43, octave), L"1/12");
    // Range codes run from 0 to 8 and resolution codes from 0 to 3, so the 9 and the 4 set below
    // are the first values past each end.
    EXPECT_EQ(value(44, octave), L"16-16000");
    *octave.GetOctRangePtr() = static_cast<OctRanges>(8);
    EXPECT_EQ(value(44, octave), L"1-63");
    *octave.GetOctRangePtr() = static_cast<OctRanges>(9);
    EXPECT_EQ(value(44, octave), L"???");
    *octave.GetOctResolutionPtr() = static_cast<OctResolutions>(4);
    EXPECT_EQ(value(43, octave), L"???");
}

TEST_F(CellParamTexts, MotorCurrentRows) {
    DataCellTypeParam mcsa = cell_of(DataTypeMcsa);
    // Stored as pole pairs, shown as poles.
    *mcsa.GetMcaWord1Ptr() = 2;
    EXPECT_EQ(value(51, mcsa), L"4");
    *mcsa.GetMcaWord2Ptr() = 0;
    EXPECT_EQ(value(52, mcsa), L"undef");
    *mcsa.GetMcaWord2Ptr() = 28;
    EXPECT_EQ(value(52, mcsa), L"28");
    // Rows 53 and 54 show a word while their value is unset and the number once one is stored, as
    // the 50 and 24.5 below show.
    EXPECT_EQ(value(53, mcsa), L"detect");
    EXPECT_EQ(value(54, mcsa), L"tacho");
    *mcsa.GetMcaValue1Ptr() = 50.0f;
    *mcsa.GetMcaValue2Ptr() = 24.5f;
    EXPECT_EQ(value(53, mcsa), L"50");
    globals().speedUnit = 14;  // RPM
    // The speed is stored per second: 24.5 x 60 = 1470 RPM.
    EXPECT_EQ(value(54, mcsa), L"1470");
    EXPECT_EQ(value(55, mcsa), L"yes");
    *mcsa.GetMcaThirdPhasePtr() = false;
    EXPECT_EQ(value(55, mcsa), L"no");
    // Clearing the third-phase flag also removes the third input, so row 9, which a default cell
    // of this type has, is now missing.
    EXPECT_EQ(value(9, mcsa), L"???");
}

}  // namespace
