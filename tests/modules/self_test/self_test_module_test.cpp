// The self-test module: its pages with and without the extended tests, PREV and NEXT, a
// start that the page's questions cancel, the configured inputs back on the boards when the
// page changes or the module is left, and the ICP page's supplies and colours.

#include <gtest/gtest.h>

#include <cfloat>

#include "self_test_fixture.h"
#include "shell/meas_status_manager.h"
#include "shell/module_table.h"
#include "shell/sensor_services.h"
#include "core/ac_sensor_settings.h"
#include "modules/self_test/self_test_screen_calib_ac.h"
#include "modules/self_test/self_test_screen_icp.h"
#include "widgets/btn_bar.h"
#include "widgets/drawing_style.h"

namespace {

using test::TestModule;

class SelfTestModuleTest : public test::SelfTestFixture {
  protected:
    void SetUp() override {
        SelfTestFixture::SetUp();
        saved_ = sensor_services();
        sensor_services().sendChannels = [this](uint32_t module) { sent_.push_back(module); };
    }
    void TearDown() override {
        SelfTestFixture::TearDown();
        sensor_services() = saved_;
    }
    static const KeyFace& Button(int i) { return screen_button_bar().Button(i); }
    std::wstring Field(int i) const { return screen_->StatusBar().Field(i)->left; }
    // The first module measures with the board, so its channel settings are sent.
    void UseBoard() { instrument().GetModule(0)->SetHardwareSource(); }

    SensorServices saved_;
    std::vector<uint32_t> sent_;
};

TEST_F(SelfTestModuleTest, ThreePagesByDefaultSixWithTheExtendedTests) {
    TestModule& m = Open();
    ASSERT_EQ(m.PageCount(), 3u);
    EXPECT_EQ(m.Page(0)->Title(), L"ICP Separation");
    EXPECT_EQ(m.Page(1)->Title(), L"Calibration AC");
    EXPECT_EQ(m.Page(2)->Title(), L"Calibration DC");
    EXPECT_EQ(Field(0), L"Test 1 / 3");
    EXPECT_EQ(Field(1), L"ICP Separation");
    EXPECT_TRUE(m.Page(0)->IsWindowVisible());
    EXPECT_FALSE(m.Page(1)->IsWindowVisible());

    TearDown();
    SetUp();
    instrument_globals().extendedTests = 1;
    TestModule& e = Open();
    std::vector<std::wstring> titles;
    for (std::size_t i = 0; i < e.PageCount(); ++i)
        titles.push_back(e.Page(i)->Title());
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Temperature / Battery", L"Strobo", L"ICP Separation",
                                                 L"Calibration AC", L"Calibration DC",
                                                 L"Calibration Battery"}));
    EXPECT_EQ(Field(0), L"Test 1 / 6");
}

TEST_F(SelfTestModuleTest, PrevAndNextFollowThePageAndStopAtTheEnds) {
    TestModule& m = Open();
    EXPECT_EQ(Button(5).enabled, 0);  // PREV on the first page
    EXPECT_NE(Button(6).enabled, 0);
    EXPECT_EQ(Button(12).ShownCaption(), L"START");
    m.OnF6Key();
    m.OnF6Key();
    EXPECT_EQ(m.CurrentIndex(), 2u);
    EXPECT_EQ(Field(0), L"Test 3 / 3");
    EXPECT_EQ(Field(1), L"Calibration DC");
    EXPECT_NE(Button(5).enabled, 0);
    EXPECT_EQ(Button(6).enabled, 0);  // NEXT on the last page
    m.OnF6Key();
    EXPECT_EQ(m.CurrentIndex(), 2u);
    EXPECT_TRUE(m.Page(2)->IsWindowVisible());
    m.OnF5Key();
    EXPECT_EQ(m.CurrentIndex(), 1u);
    EXPECT_TRUE(m.Page(1)->IsWindowVisible());
    EXPECT_FALSE(m.Page(2)->IsWindowVisible());
}

TEST_F(SelfTestModuleTest, AStartThatPrepareRefusesStartsNothing) {
    TestModule& m = Open();
    m.ShowPage(1);  // AC: the reference question is cancelled
    m.answers[L"SET 100 mV !!!"] = widgets::kMsgCancel;
    m.OnEnterKey();
    EXPECT_FALSE(m.IsBusy());
    EXPECT_EQ(log_.starts, 0);
    EXPECT_EQ(Button(12).ShownCaption(), L"START");
    EXPECT_EQ(MeasStatusManager::Global(), nullptr);
}

TEST_F(SelfTestModuleTest, PageChangeAndLeavingRestoreTheConfiguredInputs) {
    UseBoard();
    // Without a settings file the configured input is the default record.
    const r6600::AcSensorSettings configured = r6600::default_ac_sensor_settings();
    ASSERT_NE(configured.sensitivity, 1.0f);
    TestModule& m = Open();
    auto& icp = dynamic_cast<TestScreenIcp&>(*m.Page(0));
    icp.SoftKey2();  // supply of input 2 on: sent
    ASSERT_EQ(sent_.size(), 1u);
    const r6600::AcSensorSettings* record = instrument().GetInputRecord(1);
    EXPECT_TRUE(record->icp);
    EXPECT_EQ(record->sensitivity, 1.0f);
    EXPECT_EQ(record->positionAngle, FLT_MAX);
    EXPECT_EQ(record->unit, r6600::kUnitMillivolt);
    EXPECT_EQ(record->gapChannel, 255);
    EXPECT_EQ(record->GetName(), "");
    EXPECT_FALSE(instrument().GetInputRecord(0)->icp);

    m.OnF6Key();  // the configured records again, sent
    EXPECT_EQ(sent_.size(), 2u);
    for (uint32_t a = 0; a < 4; ++a)
        EXPECT_TRUE(instrument().GetInputRecord(a)->Equals(configured)) << a;

    m.OnF5Key();  // back to the ICP page: its records are sent again by its Apply
    const std::size_t beforeLeaving = sent_.size();
    m.Deactivate(false);
    EXPECT_EQ(sent_.size(), beforeLeaving + 1);
    for (uint32_t a = 0; a < 4; ++a)
        EXPECT_TRUE(instrument().GetInputRecord(a)->Equals(configured)) << a;
}

TEST_F(SelfTestModuleTest, IcpRunsWalkTheSupplyThroughTheInputsThenAllTogether) {
    TestModule& m = Open();
    auto& icp = dynamic_cast<TestScreenIcp&>(*m.Page(0));
    std::vector<std::array<bool, 4>> seen;
    for (int run = 0; run < 6; ++run) {
        m.OnEnterKey();
        ASSERT_TRUE(icp.IsRunning());
        // Toggling while running changes nothing.
        const std::array<bool, 4> before = icp.Supplies();
        icp.SoftKey3();
        icp.SoftKey5();
        EXPECT_EQ(icp.Supplies(), before);
        EndRun();
        seen.push_back(icp.Supplies());
    }
    const std::array<bool, 4> all{true, true, true, true};
    EXPECT_EQ(seen, (std::vector<std::array<bool, 4>>{{true, false, false, false},
                                                       {false, true, false, false},
                                                       {false, false, true, false},
                                                       {false, false, false, true},
                                                       all,
                                                       all}));
    EXPECT_EQ(log_.starts, 6);
}

// ESC over a measurement notice closes it and stops the run, as in the other modules;
// without a notice it stays the page's own key.
TEST_F(SelfTestModuleTest, EscOverANoticeClosesItAndStops) {
    TestModule& m = Open();
    auto& icp = dynamic_cast<TestScreenIcp&>(*m.Page(0));
    m.OnEnterKey();
    ASSERT_TRUE(icp.IsRunning());
    ASSERT_NE(MeasStatusManager::Global(), nullptr);
    MeasStatusManager::Global()->ShowNotice(L"Overload");
    ASSERT_TRUE(MeasStatusManager::Global()->HasNotification());
    EXPECT_TRUE(m.OnEscKey());
    EXPECT_FALSE(MeasStatusManager::Global()->HasNotification());
    EXPECT_EQ(log_.stops, 1) << "the run is stopped";
    EndRun();
}

TEST_F(SelfTestModuleTest, IcpPassColourHoldsAtBothInclusiveBounds) {
    WriteSettings("icp on low limit=2\nicp on high limit=10\nicp off low limit=0\nicp off high limit=0.5\n");
    TestModule& m = Open();
    auto& icp = dynamic_cast<TestScreenIcp&>(*m.Page(0));
    ASSERT_TRUE(icp.Prepare());
    struct Case {
        bool valid;
        double value;
        bool supplied;
        bool pass;
    };
    const Case cases[] = {
        {true, 2.0, true, true},   {true, 10.0, true, true},  {true, 1.999, true, false},
        {true, 10.001, true, false}, {true, 0.0, false, true}, {true, 0.5, false, true},
        {true, 0.51, false, false}, {true, -0.01, false, false}, {false, 99.0, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(icp.Passes(c.valid, c.value, c.supplied), c.pass) << c.value << " " << c.supplied;

    // The drawn lines take the colours: input 1 supplied and measuring 10 mV passes, input 2
    // unsupplied at 3 mV fails.
    icp.SoftKey1();
    m.OnEnterKey();
    Give(icp, 0, 10.0, 1);
    Give(icp, 1, 3.0, 1);
    const std::vector<PageLine> lines = icp.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, L"AC 1: 10.0000 mV");
    EXPECT_EQ(lines[0].colour, drawing_style().Colors[12]);
    EXPECT_EQ(lines[1].colour, drawing_style().Colors[14]);
    EXPECT_EQ(lines[2].colour, drawing_style().Colors[12]);  // no value yet
    EndRun();
}

TEST(SelfTestRegistration, LauncherIdThirteenOpensTheSelfTestModule) {
    register_tests_module();
    EXPECT_TRUE(has_module_screen(13));
    const std::unique_ptr<Screen> screen = create_module_screen(13, L"");
    EXPECT_NE(dynamic_cast<ScreenModulTests*>(screen.get()), nullptr);
    register_module_screen(13, {});
}

class SelfTestSoftKeysTest : public SelfTestModuleTest {
  protected:
    void UseLayout() override { UseSoftKeys(); }
};

TEST_F(SelfTestSoftKeysTest, TheSoftKeysCarryPagingStartAndThePageKeys) {
    TestModule& m = Open();
    const SoftKeyManager& keys = soft_key_manager();
    EXPECT_EQ(keys.GetKeyCaption(6), L"PREV");
    EXPECT_FALSE(keys.IsKeyEnabledAt(6));
    EXPECT_TRUE(keys.IsKeyEnabledAt(7));
    // ENTER starts: its key carries no caption over its picture.
    EXPECT_EQ(keys.GetKeyCaption(15), L"");
    EXPECT_TRUE(keys.IsKeyEnabledAt(15));
    EXPECT_EQ(keys.GetKeyCaption(0), L"AC 1");
    EXPECT_EQ(keys.GetKeyCaption(4), L"ALL");
    m.OnF6Key();
    m.OnF6Key();
    EXPECT_TRUE(keys.IsKeyEnabledAt(6));
    EXPECT_FALSE(keys.IsKeyEnabledAt(7));
    EXPECT_EQ(keys.GetKeyCaption(0), L"Offs");
}

}  // namespace
