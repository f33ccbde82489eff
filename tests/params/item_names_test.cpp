// Default names of items and the per-item paths of a project directory.

#include <gtest/gtest.h>

#include <string>

#include "core/filetime.h"
#include "params/item_names.h"
#include "params/project_item.h"
#include "params/project_paths.h"
#include "platform/code_page.h"

namespace {

using namespace r6600;

// The type must be set before the defaults are loaded, since the settings object is made for that
// type and the tests then fetch it with GetSettings. The inner type matters for wrapper types such
// as min/max and density.
ProjectItem measurement(int32_t id, int32_t type, int32_t inner = 1) {
    ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = id;
    DataCellTypeParam& p = item.body.cell.typeParam;
    p.type = static_cast<DataType>(type);
    p.innerType = static_cast<DataType>(inner);
    p.LoadDefaultSettings();
    p.LoadWrapperDefaults();
    return item;
}

// The id is padded with zeros to three digits but not cut, so 7 gives 007 and 1234 keeps all four
// digits.
TEST(ItemNames, PrefixHasAtLeastThreeDigits) {
    ProjectItem item;
    item.body.nodeType = NodeMachine;
    item.id = 7;
    EXPECT_EQ(item.GetDefaultName(), "007_machine");
    item.id = 1234;
    EXPECT_EQ(item.GetDefaultName(), "1234_machine");
    item.body.nodeType = NodePlace;
    EXPECT_EQ(item.GetDefaultName(), "1234_measplace");
    item.body.nodeType = NodeRoot;
    item.id = 0;
    EXPECT_EQ(item.GetDefaultName(), "000_root");
}

TEST(ItemNames, MeasurementDescriptors) {
    ProjectItem spec = measurement(12, DataTypeSpec);
    auto* s = spec.body.cell.typeParam.GetSettings<SpectrumSettings>();
    // Channels count from 0 in the settings and from 1 in the name, so channel 0 reads ch:1.
    s->channel = 0;
    s->highpass = 2.0f;
    s->range = 1000.0f;
    s->lines = 800;
    EXPECT_EQ(spec.GetDefaultName(), "012_spec_ch:1_B:2-1000_L:800_" + s->unit.ToFileText());
    EXPECT_EQ(spec.GetDefaultName(), "012_spec_ch:1_B:2-1000_L:800_mm/s");

    ProjectItem aps = measurement(3, DataTypeAps);
    auto* a = aps.body.cell.typeParam.GetSettings<ApsSettings>();
    EXPECT_EQ(aps.GetDefaultName(), "003_aps_ch:1_g");
    // Once a frequency is set it takes the place of the unit at the end of the name.
    a->frequency = 24.5;
    EXPECT_EQ(aps.GetDefaultName(), "003_aps_ch:1_f:24.5");

    ProjectItem minmax = measurement(4, DataTypeMinMax, DataTypeWideband);
    // A wrapper puts its own part first, here the duration, and the full descriptor of the inner
    // wideband measurement follows.
    minmax.body.cell.typeParam.wrapper.duration = 600;
    const std::string name = minmax.GetDefaultName();
    EXPECT_EQ(name, "004_minmax_d:600sec_stat_ch:1_B:10-1000_NS:4096_mm/s");
    EXPECT_NE(name.find("minmax_d:600sec_stat_ch:"), std::string::npos);

    // This type has no descriptor; the id prefix keeps its underscore.
    EXPECT_EQ(measurement(5, DataTypeMcsa).GetDefaultName(), "005_");

    struct Case {
        int32_t type;
        int32_t inner;
        const char* name;
    };
    // Each row runs on the default settings, so a changed default shows up here as a changed name.
    // Types with two channels list both, joined by a semicolon.
    const Case cases[] = {
        {DataTypeOrbit, 1, "001_orbit_ch:1;2_B:1000_NS:4096_um"},
        {DataTypeFresp, 1, "001_fresp_ch:1;2_B:800_L:800"},
        {DataTypeDensity, DataTypeWideband,
         "001_density_d:3600sec_i:2_bpi:5_stat_ch:1_B:10-1000_NS:4096_mm/s"},
        {DataTypeOctaveSpectrum, 1, "001_octave_1/1_ch:1_Pa"},
        {DataTypePhaseShift, 1, "001_phaseshift_ch:1;2_f:speed"},
        {DataTypeRecord, 1, "001_record"},
        {DataTypeQvmxSpec, 1, "001_qvmx_spec_ch:1_Bmin:500_FS:1024_L:1600_g"},
        {DataTypeBinaryInput, 1, "001_binary_ch:1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(measurement(1, c.type, c.inner).GetDefaultName(), c.name) << c.type;

    ProjectItem revolutions = measurement(2, DataTypeTime);
    // With trigControl set, the 4096 is labelled R in the name, not NS.
    revolutions.body.cell.typeParam.GetSettings<TimeSettings>()->trigControl = true;
    EXPECT_EQ(revolutions.GetDefaultName(), "002_time_ch:1_B:10-1000_R:4096_mm/s");
}

TEST(ItemNames, MicroAndDegreeSignsBecomeAscii) {
    // The micro prefix of a table unit is the Windows-1252 byte 0xB5.
    ProjectItem orbit = measurement(1, DataTypeOrbit);
    EXPECT_EQ(orbit.GetDefaultName().substr(orbit.GetDefaultName().size() - 3), "_um");

    // A UTF-8 user unit: the two-byte sign goes whole, leaving valid UTF-8.
    ProjectItem user = measurement(1, DataTypeDc);
    // A reference into the item's own settings: assigning to it later changes the item's unit
    // without building a new item.
    Unit& unit = *user.body.cell.typeParam.GetUnitPtr();
    unit = Unit::FromFields(36, kUnitTypeUser, kNoPrefix,
                            {'\xC2', '\xB5', 'm', '/', '\xC2', '\xB0', 'C'}, 65001);
    const std::string name = user.GetDefaultName();
    // C2 B5 becomes u and C2 B0 becomes o. Replacing just the second byte of each pair would leave
    // a stray C2 and break the UTF-8 check below.
    EXPECT_EQ(name, "001_dc_ch:1_um/oC");
    EXPECT_TRUE(platform::is_valid_utf8(name));

    // The same bytes in a Windows code page are two characters each: only the sign goes.
    unit = Unit::FromFields(36, kUnitTypeUser, kNoPrefix, {'\xB5', 'm'}, 1252);
    EXPECT_EQ(user.GetDefaultName(), "001_dc_ch:1_um");
}

TEST(ItemNames, DefaultNameIsCutToTheBuffer) {
    ProjectItem item = measurement(123, DataTypeDensity, DataTypeWideband);
    const std::string full = item.GetDefaultName();
    // Guards the test: the name must be longer than the limit or the cut would not show. It has 64
    // characters here, and the stored 49 end within the band, at "B:10-10".
    ASSERT_GT(full.size(), 49u);
    item.SetDefaultName(65001);
    EXPECT_EQ(item.GetName(), full.substr(0, 49));
    EXPECT_EQ(item.codePage, 65001);
    // Six bytes hold five characters and the terminating zero.
    char small[6];
    item.GetDefaultName(small, sizeof small);
    EXPECT_STREQ(small, "123_d");
    item.GetDefaultName(small, 0);  // nothing written
}

// The name an item is known by outside its project: its own, else its whole default name up
// to the 127 bytes of the online records' name field, cut at a whole UTF-8 character.
TEST(ItemNames, ItemNameIsTheOwnNameElseTheWholeDefaultName) {
    ProjectItem item = measurement(123, DataTypeDensity, DataTypeWideband);
    const std::string full = item.GetDefaultName();
    ASSERT_GT(full.size(), 49u);
    // With no name of its own the item gives all 64 characters, not the 49 that SetDefaultName
    // would store.
    EXPECT_EQ(item.GetItemName(), full);
    item.SetName("Fan 2", 65001);
    EXPECT_EQ(item.GetItemName(), "Fan 2");
    // A name stored as the project stores a new item's default name is the item's own.
    item.SetDefaultName(65001);
    EXPECT_EQ(item.GetItemName(), full.substr(0, 49));

    // Longer than the field: a UTF-8 unit's two-byte sign across byte 127 goes whole.
    ProjectItem wide = measurement(-1, DataTypeDensity, DataTypeWideband);
    DataCellTypeParam& p = wide.body.cell.typeParam;
    // Extreme numbers make the name long enough to pass 127 bytes, so that the limit falls inside
    // the unit text.
    p.wrapper.duration = 4294967295u;
    p.wrapper.densityInterval = DensityDecade;
    p.wrapper.bandsPerInterval = 4294967295u;
    auto* overall = p.GetSettings<OverallSettings>();
    overall->channel = 99;
    overall->highpass = -1.23456789e38f;
    overall->lowpass = -1.23456789e38f;
    overall->numSamples = -2147483647;
    *p.GetUnitPtr() =
        Unit::FromFields(36, kUnitTypeUser, kNoPrefix,
                         {'\xC3', '\xA9', '\xC3', '\xA9', '\xC3', '\xA9', '\xC3', '\xA9', '\xC3',
                          '\xA9', '\xC3', '\xA9', '\xC3', '\xA9', '\xC3', '\xA9', '\xC3', '\xA9'},
                         65001);
    const std::string longName = wide.GetDefaultName();
    ASSERT_GT(longName.size(), 127u) << longName;
    // A byte whose top two bits are 10 continues a UTF-8 character. Index 127 thus holds the
    // second half of a pair that starts at 126; keeping 127 bytes would leave a lone lead byte, so
    // the name ends after 126.
    ASSERT_EQ(static_cast<uint8_t>(longName[127]) & 0xC0, 0x80) << longName;
    const std::string cut = wide.GetItemName();
    EXPECT_EQ(cut, longName.substr(0, 126));
    EXPECT_TRUE(platform::is_valid_utf8(cut));
}

// Ids are padded to five places and longer ones are written whole. The sign takes one of the
// places, so -1 gives -0001. An empty parent folder adds no leading separator.
TEST(ProjectPaths, PerItemFilesAndFolders) {
    EXPECT_EQ(project_notices_file_path(L"P", 3), L"P/notices/Notices_00003.txt");
    EXPECT_EQ(notices_file_path(L"N", 123456), L"N/Notices_123456.txt");
    EXPECT_EQ(project_data_file_path(L"P", 42), L"P/data/Data_00042.bin");
    EXPECT_EQ(data_file_path(L"", 1), L"Data_00001.bin");
    EXPECT_EQ(images_dir(L"P"), L"P/images");
    EXPECT_EQ(images_dir_path(L"P", 9), L"P/images/Images_00009");
    EXPECT_EQ(records_dir_path(L"P", 9), L"P/records/Records_00009");
    EXPECT_EQ(project_ref_file_path(L"P", -1), L"P/ref/Ref_-0001.bin");
    EXPECT_EQ(ref_file_path(L"R", 2147483647), L"R/Ref_2147483647.bin");
    EXPECT_EQ(borders_dir(L"P"), L"P/borders");
    EXPECT_EQ(data_dir(L"P"), L"P/data");
    EXPECT_EQ(records_dir(L"P"), L"P/records");
    EXPECT_EQ(ref_dir(L"P"), L"P/ref");
    EXPECT_EQ(notices_dir(L"P"), L"P/notices");
}

TEST(ProjectPaths, TimeStampNamesUseTheWallTimeAsStored) {
    FILETIME t = 0;
    ASSERT_TRUE(fields_to_filetime({2024, 3, 5, 14, 7, 9}, t));
    // A millisecond has 10000 units, so 9999 more is the largest rest that must not show: rounding
    // would give 251 where 250 is expected.
    t += 250 * kFiletimeUnitsPerMillisecond + 9999;  // sub-millisecond units are dropped
    EXPECT_EQ(time_dir_name(t), L"2024_03_05_14_07_09_250");
    EXPECT_EQ(images_time_dir_path(L"P", 1, t), L"P/images/Images_00001/2024_03_05_14_07_09_250");
    EXPECT_EQ(records_time_dir_path(L"P", 2, t),
              L"P/records/Records_00002/2024_03_05_14_07_09_250");
    // Zero is the start of the FILETIME count, 1 January 1601, and is formatted like any other
    // time.
    EXPECT_EQ(time_dir_name(0), L"1601_01_01_00_00_00_000");
}

}  // namespace
