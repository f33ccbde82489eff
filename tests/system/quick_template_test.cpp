/*
 * Checks the quick templates: the table of built-ins, the units GetParams hands out, list editing,
 * and saving and loading. The tests with the fixture use one shared list, which quick_templates()
 * fills on first use after reset_quick_templates(). They therefore reset whenever the file has to
 * be read again. The other tests work on lists of their own and need no paths.
 */
#include "system/quick_template.h"

#include <gtest/gtest.h>

#include "capture_hooks.h"
#include "core/stream_mem.h"
#include "system/app_paths.h"
#include "test_files.h"

using r6600::DataCellTypeParam;

namespace {

class QuickTemplates : public test::CaptureHooks {
  protected:
    void SetUp() override {
        CaptureHooks::SetUp();
        // The paths must point into the scratch directory before the shared list is next loaded,
        // or it would read and save elsewhere.
        init_app_paths(dir_.Wide("work"), dir_.Wide("program/bin/prog"));
        reset_quick_templates();
    }
    void TearDown() override {
        // Drops the list so that the next test does not inherit templates from this one.
        reset_quick_templates();
        CaptureHooks::TearDown();
    }
    test::fs::path FilePath() const {
        std::wstring wide = meas_templates_path();
        return test::fs::path(std::string(wide.begin(), wide.end()));
    }

    test::TempDir dir_;
};

// The type is set before LoadDefaultSettings, so that a spectrum block is there when GetSettings
// is dereferenced below.
QuickTemplate user_template(const std::string& name) {
    DataCellTypeParam p;
    p.type = r6600::DataTypeSpec;
    p.LoadDefaultSettings();
    p.GetSettings<r6600::SpectrumSettings>()->lines = 3200;
    p.GetSettings<r6600::SpectrumSettings>()->unit = r6600::kUnitMPerS2;
    return QuickTemplate(name, p);
}

TEST(QuickTemplateDefaults, FifteenBuiltInsInTableOrderWithTheirRowSettings) {
    auto list = QuickTemplateList::Defaults();
    ASSERT_EQ(list.size(), 15u);
    const char* names[] = {"SPEED",        "ISO RMS",          "BEARING RMS",  "LBEARING RMS",
                           "OVERALL RMS",  "ISO 0P",           "BEARING 0P",   "LBEARING 0P",
                           "OVERALL 0P",   "SUBTYPE_ISO_TIME", "BEARING TIME", "LBEARING TIME",
                           "OVERALL TIME", "ISO SPEC",         "OVERALL SPEC"};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].name, names[i]);
        // The subtype counts from 1 while the list counts from 0: SPEED at index 0 has subtype 1
        // and OVERALL SPEC at index 14 has 15. Moving a row would therefore break both checks.
        EXPECT_EQ(list[i].params.subtype, static_cast<int32_t>(i + 1));
        EXPECT_TRUE(list[i].IsBuiltIn());
    }
    struct Row {
        size_t index;
        r6600::DetectTypes detect;
        float highpass, lowpass;
        int32_t samples;
        r6600::Unit unit;
    };
    // The first number is the place in names above: 1 is ISO RMS and 8 is OVERALL 0P. The ISO rows
    // are in mm/s over 10 to 1000, the others in g up to 25600.
    const Row overall[] = {
        {1, r6600::DetectRMS, 10, 1000, 4096, r6600::kUnitMmPerS},
        {2, r6600::DetectRMS, 5000, 25600, 65536, r6600::kUnitGAcceleration},
        {3, r6600::DetectRMS, 500, 25600, 65536, r6600::kUnitGAcceleration},
        {4, r6600::DetectRMS, 0, 25600, 65536, r6600::kUnitGAcceleration},
        {5, r6600::DetectTrue0P, 10, 1000, 4096, r6600::kUnitMmPerS},
        {8, r6600::DetectTrue0P, 0, 25600, 65536, r6600::kUnitGAcceleration},
    };
    for (const Row& row : overall) {
        const auto* s = list[row.index].params.GetSettings<r6600::OverallSettings>();
        // Ends the test before the null pointer would be used in the lines below.
        ASSERT_NE(s, nullptr) << row.index;
        EXPECT_EQ(s->detectType, row.detect) << row.index;
        EXPECT_EQ(s->highpass, row.highpass) << row.index;
        EXPECT_EQ(s->lowpass, row.lowpass) << row.index;
        EXPECT_EQ(s->numSamples, row.samples) << row.index;
        EXPECT_EQ(s->unit, row.unit) << row.index;
        EXPECT_EQ(s->numAvg, 1u);
    }
    EXPECT_EQ(list[10].params.GetSettings<r6600::TimeSettings>()->numSamples, 32768);
    EXPECT_EQ(list[11].params.GetSettings<r6600::TimeSettings>()->numSamples, 32768);
    EXPECT_EQ(list[12].params.GetSettings<r6600::TimeSettings>()->numSamples, 65536);
    EXPECT_EQ(list[9].params.GetSettings<r6600::TimeSettings>()->numSamples, 4096);
    const auto* isoSpec = list[13].params.GetSettings<r6600::SpectrumSettings>();
    const auto* overallSpec = list[14].params.GetSettings<r6600::SpectrumSettings>();
    EXPECT_EQ(isoSpec->numAvg, 4u);
    EXPECT_EQ(isoSpec->range, 1600.0f);
    EXPECT_EQ(overallSpec->numAvg, 16u);
    EXPECT_EQ(overallSpec->range, 25600.0f);
    EXPECT_EQ(overallSpec->highpass, 0.0f);
    EXPECT_EQ(overallSpec->unit, r6600::kUnitGAcceleration);
    EXPECT_EQ(list[0].params.GetSettings<r6600::SpeedSettings>()->unit, r6600::kUnitHz);
}

TEST(QuickTemplateParams, BuiltInsTakeTheSpeedUnitAndIpsUserTemplatesKeepTheirUnit) {
    auto list = QuickTemplateList::Defaults();
    // The built-in is stored in Hz, yet GetParams returns it in the requested speed unit. The next
    // line shows that this unit leaves a velocity template alone.
    EXPECT_EQ(*list[0].GetParams(r6600::kUnitRpm, false).GetUnitPtr(), r6600::kUnitRpm);
    EXPECT_EQ(*list[1].GetParams(r6600::kUnitRpm, false).GetUnitPtr(), r6600::kUnitMmPerS);
    // The second argument switches a built-in velocity template from mm/s to ips; the acceleration
    // template checked below keeps its unit under the same switch.
    const r6600::Unit ips = *list[1].GetParams(r6600::kUnitRpm, true).GetUnitPtr();
    EXPECT_EQ(ips.GetType(), 6);
    EXPECT_EQ(ips.GetPrefix(), 4);
    EXPECT_TRUE(ips.GetUserText().empty());
    EXPECT_EQ(*list[2].GetParams(r6600::kUnitRpm, true).GetUnitPtr(), r6600::kUnitGAcceleration);

    DataCellTypeParam speed;
    speed.type = r6600::DataTypeSpeed;
    speed.LoadDefaultSettings();
    speed.GetSettings<r6600::SpeedSettings>()->unit = r6600::kUnitHz;
    QuickTemplate mine("mine", speed);
    EXPECT_TRUE(mine.IsUserDefined());
    // Same request as for the built-in, but a user's own template keeps the unit it was saved
    // with, here Hz, and likewise mm/s below.
    EXPECT_EQ(*mine.GetParams(r6600::kUnitRpm, true).GetUnitPtr(), r6600::kUnitHz);
    QuickTemplate velocity = user_template("v");
    velocity.params.GetSettings<r6600::SpectrumSettings>()->unit = r6600::kUnitMmPerS;
    EXPECT_EQ(*velocity.GetParams(r6600::kUnitRpm, true).GetUnitPtr(), r6600::kUnitMmPerS);
}

TEST(QuickTemplateListEdit, InsertAtTheCountAppendsAndEraseMovesUp) {
    QuickTemplateList list;
    list.Insert(user_template("a"), 0);
    list.Insert(user_template("c"), 1);
    // Goes in before "c", which moves from index 1 to 2.
    list.Insert(user_template("b"), 1);
    // An index beyond the count of 3 is not an error; the template is appended.
    list.Insert(user_template("d"), 99);
    ASSERT_EQ(list.Count(), 4u);
    EXPECT_EQ(list.At(0).name, "a");
    EXPECT_EQ(list.At(1).name, "b");
    EXPECT_EQ(list.At(2).name, "c");
    EXPECT_EQ(list.At(3).name, "d");
    list.Erase(1);
    EXPECT_EQ(list.At(1).name, "c");
    EXPECT_EQ(list.Count(), 3u);
}

TEST_F(QuickTemplates, MissingFileAndHeaderOnlyFileGiveTheBuiltIns) {
    EXPECT_EQ(quick_templates().Count(), 15u);
    EXPECT_EQ(quick_templates().At(0).name, "SPEED");
    // A missing file is a normal state and must not bring up a message.
    EXPECT_TRUE(test::shown_messages().empty());

    reset_quick_templates();
    test::fs::create_directories(FilePath().parent_path());
    // The file holds only the 4-byte header and no template, which is treated like a missing file.
    // The length is given because the string would otherwise end at the first zero byte.
    test::write_bytes(FilePath(), std::string("\x04\0\0\0", 4));
    auto defaults = QuickTemplateList::Defaults();
    ASSERT_EQ(quick_templates().Count(), 15u);
    for (uint32_t i = 0; i < 15; ++i)
        EXPECT_TRUE(quick_templates().At(i) == defaults[i]) << i;
}

TEST_F(QuickTemplates, UserTemplateSavesInTheFileLayoutAndLoadsBack) {
    const QuickTemplate mine = user_template("ABCDEF");
    // Inserting first loads the 15 built-ins, so the saved list has 16 entries with this one in
    // front.
    quick_templates().Insert(mine, 0);
    save_quick_templates();
    ASSERT_TRUE(test::fs::exists(FilePath()));

    // Reads the file without the program's own stream code, so an error made alike in saving and
    // loading would still show. It takes three little-endian 32-bit numbers at offsets 0, 4 and 8,
    // then the name from offset 12.
    const std::string script =
        "import struct,sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "h,size,n=struct.unpack_from('<iii',d,0)\n"
        "print(h,size,n,d[12:12+n].decode())\n";
    const int32_t paramsSize = DataCellTypeParam(mine.params).GetSerializedSize();
    // The chunk size counts its own 4 bytes, the 4 bytes of the name length, the 6 letters and the
    // parameters.
    EXPECT_EQ(test::run_python(script, FilePath()),
              "4 " + std::to_string(8 + 6 + paramsSize) + " 6 ABCDEF");

    reset_quick_templates();
    QuickTemplateList& loaded = quick_templates();
    ASSERT_EQ(loaded.Count(), 16u);
    EXPECT_TRUE(loaded.At(0) == mine);
    EXPECT_EQ(loaded.At(0).params.GetSettings<r6600::SpectrumSettings>()->lines, 3200);
    // The built-ins are saved and loaded too, each one place further down: the last moves from 14
    // to 15.
    EXPECT_TRUE(loaded.At(15) == QuickTemplateList::Defaults()[14]);
}

TEST(QuickTemplateRead, ChunkWithOnlyTheNameKeepsTheDefaultBlockAndDamageStopsReading) {
    // Header, a template chunk of name only, then a chunk cut off by the end of the data.
    std::vector<uint8_t> bytes = {4,   0,   0,   0,  11, 0, 0, 0, 3, 0, 0, 0,
                                  'a', 'b', 'c', 40, 0,  0, 0, 1, 0, 0, 0, 'x'};
    r6600::StreamMem stream;
    ASSERT_TRUE(stream.AttachVector(&bytes));
    QuickTemplateList list;
    list.Load(stream);
    // The template read before the damage is kept; the broken one is not added, and the stream
    // keeps the error.
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.At(0).name, "abc");
    EXPECT_TRUE(list.At(0).params.Equals(DataCellTypeParam()));
    EXPECT_NE(stream.lastError, r6600::NoError);

    // A chunk that declares less than its own size field ends reading instead of looping.
    std::vector<uint8_t> zero = {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    r6600::StreamMem zeroStream;
    ASSERT_TRUE(zeroStream.AttachVector(&zero));
    QuickTemplateList none;
    none.Load(zeroStream);
    // With a size of 0, stepping on by the size would come back to the same chunk forever.
    EXPECT_EQ(none.Count(), 0u);
}

}  // namespace
