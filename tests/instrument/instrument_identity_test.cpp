// The brand edition of the instrument and the version text.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/version_text.h"
#include "core/log_sink.h"
#include "support/test_support.h"

namespace {

// The sink lambda below captures nothing, so the lines it receives have to go into something
// static. The list outlives each test, which is why SetUp empties it.
std::vector<std::wstring>& brand_lines() {
    static std::vector<std::wstring> lines;
    return lines;
}

class InstrumentBrandTest : public ::testing::Test {
  protected:
    // The list is cleared a second time because SetBrand(0) may log a change itself, and the tests
    // compare the list from its first entry.
    void SetUp() override {
        brand_lines().clear();
        previous_ = utils::set_log_sink(
            [](int, const std::wstring& line) { brand_lines().push_back(line); });
        instrument().SetBrand(0);
        instrument_globals().anglesCounting = false;
        brand_lines().clear();
    }
    // The sink is restored last, so anything SetBrand(0) logs still goes to the recording list and
    // not to the previous sink.
    void TearDown() override {
        instrument().SetBrand(0);
        instrument_globals() = InstrumentGlobals();
        utils::set_log_sink(previous_);
    }
    // Each call overwrites the same brand.txt, so a returned path has to be loaded before the next
    // call replaces its content.
    std::wstring BrandFile(const std::string& content) {
        test::write_bytes(dir_ / "brand.txt", content);
        return dir_.Wide("brand.txt");
    }

    test::TempDir dir_;
    utils::LogSink previous_ = nullptr;
};

TEST_F(InstrumentBrandTest, PartnerBrandFromTheFileTurnsAnglesCountingOn) {
    // Just the first line counts, without its line ending.
    instrument().LoadBrand(BrandFile("XB\r\nsecond line\r\n"));
    EXPECT_EQ(brand_lines(), (std::vector<std::wstring>{L"Instruemnt: Loading brand...",
                                                        L"Instruemnt: brand: XB"}));
    EXPECT_EQ(instrument().GetBrand(), 2);
    EXPECT_TRUE(instrument().IsPartnerBrand());
    EXPECT_TRUE(instrument_globals().anglesCounting);
    std::wstring text;
    instrument().GetBrandText(text);
    EXPECT_EQ(text, L"XB");

    // The same brand again changes and logs nothing more.
    brand_lines().clear();
    // Leading blanks are skipped, so this is id 2 again and no brand line is logged.
    instrument().LoadBrand(BrandFile("  XB"));
    EXPECT_EQ(brand_lines(), std::vector<std::wstring>{L"Instruemnt: Loading brand..."});

    // Another edition turns it off again.
    instrument().LoadBrand(BrandFile("Vorla"));
    EXPECT_EQ(instrument().GetBrand(), 1);
    EXPECT_FALSE(instrument().IsPartnerBrand());
    EXPECT_FALSE(instrument_globals().anglesCounting);
}

TEST_F(InstrumentBrandTest, UnknownWordsGiveNoBrandAndAMissingFileKeepsTheBrand) {
    // The whole word must match, including its case: "XBX" and "Vorla2" merely begin with a known
    // name. An empty file also gives brand 0.
    for (const char* content : {"xb", "XBX", "", "Vorla2"}) {
        instrument().LoadBrand(BrandFile(content));
        EXPECT_EQ(instrument().GetBrand(), 0) << content;
    }
    // Brand 0 was there already: nothing but the loading line each time.
    EXPECT_EQ(brand_lines().size(), 4u);
    // The preset text shows that GetBrandText overwrites its argument even when there is no brand.
    std::wstring text = L"stale";
    instrument().GetBrandText(text);
    EXPECT_EQ(text, L"");

    instrument().SetBrand(3);
    instrument().LoadBrand(dir_.Wide("missing.txt"));
    // Unlike an empty file, which sets brand 0, a file that cannot be read leaves the brand at 3.
    EXPECT_EQ(instrument().GetBrand(), 3);
}

TEST_F(InstrumentBrandTest, EveryIdHasItsNameAndOnlyPartnersCountAnglesTheOtherWay) {
    const char* names[] = {"None", "Vorla", "XB", "ZQB", "VorlaEx", "Dudiz", "RovozUv"};
    // After 0, --id wraps to 4294967295, which fails id < 7 and ends the loop after seven passes.
    for (uint32_t id = 6; id < 7; --id) {  // down to 0, so every id is a change
        instrument().SetBrand(id);
        std::string name;
        instrument().GetBrandName(name);
        EXPECT_EQ(name, names[id]);
        EXPECT_EQ(instrument_globals().anglesCounting, id == 2 || id == 3) << id;
    }
}

TEST_F(InstrumentBrandTest, IdsBeyondTheTableAreIgnored) {
    instrument().SetBrand(6);
    // 7 is the first id past the table. It is dropped without falling back to 0, so the brand
    // stays at 6.
    instrument().SetBrand(7);
    instrument().SetBrand(255);
    EXPECT_EQ(instrument().GetBrand(), 6);
    std::string name;
    instrument().GetBrandName(name);
    EXPECT_EQ(name, "RovozUv");
}

// Each word takes at least two decimal digits and is never cut, so 123 stays three digits long. A
// set fourth word brings the third along even when that is 0: 1, 2, 0, 4 gives 01020004.
TEST(VersionText, FurtherWordsAppearOnlyWhenSet) {
    EXPECT_EQ(format_version_text(1, 2, 0, 0), L"0102");
    EXPECT_EQ(format_version_text(1, 2, 3, 0), L"010203");
    EXPECT_EQ(format_version_text(1, 2, 0, 4), L"01020004");
    EXPECT_EQ(format_version_text(12, 34, 56, 78), L"12345678");
    EXPECT_EQ(format_version_text(123, 0, 0, 0), L"12300");
}

}  // namespace

namespace {

// Arguments 0 and 1 give the same list; 2 inserts module 19 between 4 and 8 and leaves the
// remaining order alone.
TEST(InstrumentModules, LauncherOrderAddsTheAdvancedBalancerWithTheSecondFacelift) {
    const std::vector<int32_t> classic{1, 3, 5, 4, 8, 7, 9, 11, 12};
    EXPECT_EQ(instrument().GetModuleList(0), classic);
    EXPECT_EQ(instrument().GetModuleList(1), classic);
    EXPECT_EQ(instrument().GetModuleList(2),
              (std::vector<int32_t>{1, 3, 5, 4, 19, 8, 7, 9, 11, 12}));
}

}  // namespace
