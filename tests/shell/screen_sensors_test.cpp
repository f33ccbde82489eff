// The screens' sensor services: the take-over of a set's sensors before a run (what is
// listed, what is copied, which DC inputs a displacement probe brings in), the bearing test,
// the sensor menu's rows and actions behind fake dialogs, the transfer to the boards, and the
// temporary sensors of a module screen.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "core/sensor_common.h"
#include "acquisition/board/ftdi_api.h"
#include "platform/ui/virtual_keys.h"
#include "platform/usb_link/usb_simulator.h"
#include "shell/screen_modul.h"
#include "shell/sensor_dialog_runners.h"
#include "shell/sensor_services.h"
#include "system/config.h"
#include "texts/common_texts.h"
#include "widgets/dialog_support.h"
#include "widgets/list_box.h"
#include "widgets/msg_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace {

using r6600::AcSensorSettings;
using r6600::SensorSetupBlock;

// Overrides the screen's hooks with empty bodies so that it can be created, and counts the one
// notice these tests care about: that sensors changed.
class SensorScreen : public ScreenModul {
  public:
    int sensorsChanged = 0;
    void Deactivate(bool) override {}
    std::wstring GetTitle() override { return L"sensors"; }
    void FillKeys(ScreenKeys&) override {}
    void UpdateInfoLine() override {}
    void OnSensorsChanged() override { ++sensorsChanged; }
};

// Everything but sensitivity and name keeps its default. Without a name the sensor counts as
// unnamed, which matters in the take-over: an unnamed sensor is overwritten and a named one is
// kept.
AcSensorSettings sensor(float sensitivity, const char* name = "") {
    AcSensorSettings s;
    s.sensitivity = sensitivity;
    r6600::set_sensor_name(s.name, name);
    return s;
}

// The dialogs and the sending to the boards are global hooks. The fixture swaps in its own and
// puts the former ones back, so each test decides which dialogs exist and can read from sent which
// modules were transferred.
class ScreenSensorsTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        UseSoftKeys();
        Modules(1);
        previousRunners_ = sensor_dialog_runners();
        // Starts with no dialog registered at all; a test adds the ones it needs.
        set_sensor_dialog_runners(SensorDialogRunners());
        // Captures the fixture, so TearDown has to replace the services before the fixture is
        // gone.
        sensor_services().sendChannels = [this](uint32_t m) { sent.push_back(m); };
        instrument().bearings.clear();
    }
    void TearDown() override {
        screen_.reset();
        sensor_services() = SensorServices();
        set_sensor_dialog_runners(previousRunners_);
        instrument().bearings.clear();
        // The reverse of PlugBoard: the driver is unloaded first and its simulated device removed
        // afterwards.
        UnloadFtdiDriver();
        usb_link::UsbSimulator::Instance().Clear();
        instrument().InitCnt(1, 0);
        test::DialogTest::TearDown();
    }
    void Modules(uint32_t n) {
        instrument().InitCnt(1, 0);
        instrument().InitCnt(1, n);
    }
    SensorScreen& NewScreen() {
        screen_ = std::make_unique<SensorScreen>();
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns one.
        EXPECT_TRUE(screen_->CreateScreen(&recMain_));
        harness_.RunUntilIdle();
        return *screen_;
    }
    // A board that the driver finds, so that channel settings can be sent.
    void PlugBoard() {
        // The device is added before the driver is loaded, so that it is there when the driver
        // looks for boards.
        usb_link::UsbSimulator::Instance().AddDevice("KT7_0", "S0");
        LoadFtdiDriver({FtdiBackend::Simulator});
        ASSERT_TRUE(IsFtdiDriverLoaded());
    }
    void AnswerBoxNext() {
        Script([this] {
            auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost());
            ASSERT_NE(box, nullptr);
            boxes.push_back(box->Title() + L"|" + box->Message());
            box->EndModalLoop(int(widgets::kMsgOk));
        });
    }
    std::vector<std::wstring> MenuRows() {
        // A list made only to be filled and read. The screen must exist already, so NewScreen
        // comes before MenuRows, and the rows reflect the runners registered at the moment of the
        // call.
        MyListBox list;
        EXPECT_TRUE(list.Create(0, 400, 0, 400, 0, 400, 400, 400, &recMain_, &recMain_, 2, 1));
        screen_->FillSensorMenu(list);
        std::vector<std::wstring> rows;
        for (unsigned i = 0; i < list.Count(); ++i) {
            std::wstring text;
            list.GetTextInto(i, text);
            rows.push_back(text + L" #" + std::to_wstring(list.GetId(i)));
        }
        list.DestroyWindow();
        return rows;
    }
    // Looks for the section in the store's configuration. The sections "sensor1" and "BEARING1"
    // are how the tests tell apart what an action saved.
    bool Saved(const std::wstring& section) {
        for (const std::wstring& s : settings_store().GetConfig()->GetSectionNames())
            if (s == section)
                return true;
        return false;
    }
    // The set of the instrument's modules as they are now.
    SensorSetupBlock CurrentSet() {
        // Tests change this block freely and pass it in as the set to take over; the instrument
        // keeps its own values until then.
        SensorSetupBlock set;
        instrument().GetSensorSetup(set);
        return set;
    }

    // Registers runners that refuse every dialog, so that the menu offers all rows.
    static SensorDialogRunners Refusing() {
        SensorDialogRunners r;
        r.acInput = [](AcSensorSettings&, r6600::ChannelBearing&, r6600::ChannelOption&) {
            return false;
        };
        r.allAc = [](AcSensorSettings&, MultiEditMarks&) { return false; };
        r.allBearings = [](r6600::ChannelBearing&, MultiEditMarks&) { return false; };
        r.allIso = [](r6600::ChannelOption&, MultiEditMarks&) { return false; };
        r.dcInput = [](r6600::DcSensorSettings&, MultiEditMarks*) { return false; };
        r.tachoInput = [](r6600::TachoSensorSettings&, MultiEditMarks*) { return false; };
        return r;
    }

    SensorDialogRunners previousRunners_;
    std::unique_ptr<SensorScreen> screen_;
    std::vector<std::wstring> boxes;
    std::vector<uint32_t> sent;
};

// --- Take-over ------------------------------------------------------------------------------

TEST(DatabaseBearing, OnlyKindZeroWithASetValue) {
    r6600::BearingDefinition b;
    // All three are set to zero by hand, so that the contact angle set below is the only value
    // that differs.
    b.rollingElements = b.elementDiameter = b.pitchDiameter = 0.0;
    EXPECT_FALSE(is_database_bearing(b)) << "kind 0, nothing set";
    b.contactAngle = 15.0;
    EXPECT_TRUE(is_database_bearing(b)) << "only the contact angle";
    // The angle is still 15 here, so the result turns on the kind alone.
    b.kind = 1;
    EXPECT_FALSE(is_database_bearing(b));
    b.kind = 0;
    // A NaN is unequal to zero, so a test of the form "not equal to 0" takes it as a set value.
    b.contactAngle = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(is_database_bearing(b)) << "a NaN counts as set";
}

TEST_F(ScreenSensorsTest, SameSensorsAlreadyInUseShowNothingAndChangeNothing) {
    SensorScreen& s = NewScreen();
    // Marks AC 1 as already used. Without this the take-over would count as a first use and list
    // the channel in a box.
    instrument().GetModule(0)->acChannelUse[0] = 1;
    const SensorSetupBlock set = CurrentSet();
    std::set<uint8_t> ac{0}, dc;
    uint8_t changed = 0;
    AnswerBoxNext();  // would catch a box
    s.TakeOverSensors(set, ac, dc, changed);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(boxes.empty());
    // The queued answer is still waiting, which proves that no box was opened.
    EXPECT_EQ(harness_.PendingScripts(), 1u);
}

TEST_F(ScreenSensorsTest, FirstUseListsTheChannelsAndCopiesOnlyWhatDiffers) {
    SensorScreen& s = NewScreen();
    Instrument& inst = instrument();
    // The two inputs differ only in the name, so a different outcome below can come only from
    // that.
    const AcSensorSettings named = sensor(100.0f, "S1");
    const AcSensorSettings plain = sensor(100.0f);
    inst.SetInputRecord(0, &named);
    inst.SetInputRecord(1, &plain);

    struct Case {
        std::set<uint8_t> channels;
        std::wstring title;
        size_t lines;
    };
    for (const Case& c : {Case{{0}, L"Used Sensor", 1}, Case{{0, 1}, L"Used Sensors", 2}}) {
        // Clears the marks of the previous round, so that each case is a first use and shows its
        // box again.
        inst.ClearModulesChannelUse();
        boxes.clear();
        // 20 % more sensitivity in the set on both inputs.
        SensorSetupBlock set = CurrentSet();
        set.acSensors[0].sensitivity = 120.0f;
        set.acSensors[1].sensitivity = 120.0f;
        std::set<uint8_t> ac = c.channels, dc;
        uint8_t changed = 0;
        AnswerBoxNext();
        s.TakeOverSensors(set, ac, dc, changed);
        // Set even in the first case, where the only listed sensor is named and keeps its 100, so
        // it does not mean that a sensitivity was copied.
        EXPECT_EQ(changed, 1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].substr(0, boxes[0].find(L'|')), c.title);
        const std::wstring message = boxes[0].substr(boxes[0].find(L'|') + 1);
        // Lines are joined with line breaks and none follows the last, so one break means two
        // lines.
        EXPECT_EQ(size_t(std::count(message.begin(), message.end(), L'\n')) + 1, c.lines);
        EXPECT_EQ(message.rfind(L"on AC 1: S1", 0), 0u) << message;
        EXPECT_EQ(inst.GetInputRecord(0)->sensitivity, 100.0f) << "the named sensor stays";
        EXPECT_EQ(inst.GetModule(0)->acChannelUse[0], 1);
    }
    EXPECT_EQ(inst.GetInputRecord(1)->sensitivity, 120.0f) << "the unnamed one is copied";
}

TEST_F(ScreenSensorsTest, DisplacementProbeBringsItsGapChannelIntoTheCheck) {
    Modules(3);
    SensorScreen& s = NewScreen();
    SensorSetupBlock set = CurrentSet();
    SensorSetupBlock* third = set.GetChain()[2];
    // The unit makes this input a displacement probe, and gapChannel names the DC input of the
    // same module that measures its gap.
    third->acSensors[0].unit = r6600::kUnitMicrometre;
    third->acSensors[0].gapChannel = 1;
    third->dcSensors[1].sensitivity = 8.0f;
    third->settlingProlongation = 7;
    // Channels are numbered through all modules, four to each: 8 is 2 * 4 + 0, the first input of
    // the third module. Its gap input 1 becomes DC channel 2 * 4 + 1 = 9.
    std::set<uint8_t> ac{8}, dc;
    uint8_t changed = 0;
    AnswerBoxNext();
    s.TakeOverSensors(set, ac, dc, changed);
    // The caller's set went in empty and comes back with the gap channel added, so code that goes
    // on with dc also covers this input.
    EXPECT_EQ(dc, std::set<uint8_t>{9});
    ASSERT_EQ(boxes.size(), 1u);
    // The text counts from 1, so channel 9 is shown as C10.
    EXPECT_NE(boxes[0].find(L"on DC C10: "), std::wstring::npos) << boxes[0];
    EXPECT_EQ(instrument().GetDcRecord(9)->sensitivity, 8.0f);
    EXPECT_EQ(instrument().GetModule(2)->setup.settlingProlongation, 7);
}

// The lines take the registered preposition of a sensor on its channel, in the language
// loaded: a translation of it reaches both kinds of line.
TEST_F(ScreenSensorsTest, TheLinesTakeTheRegisteredPreposition) {
    Modules(3);
    SensorScreen& s = NewScreen();
    SensorSetupBlock set = CurrentSet();
    SensorSetupBlock* third = set.GetChain()[2];
    third->acSensors[0].unit = r6600::kUnitMicrometre;
    third->acSensors[0].gapChannel = 1;
    third->dcSensors[1].sensitivity = 8.0f;
    // A reference to the shared text itself, not a copy: what is assigned here is seen by all code
    // that uses the text.
    std::wstring& on = texts::Common().PrepositionOn_OnChannel;
    const std::wstring registered = on;
    on = L"na";
    std::set<uint8_t> ac{8}, dc;
    uint8_t changed = 0;
    AnswerBoxNext();
    s.TakeOverSensors(set, ac, dc, changed);
    // Put back before the checks, because a failing ASSERT leaves the function at once and would
    // otherwise leave the changed text to later tests.
    on = registered;
    ASSERT_EQ(boxes.size(), 1u);
    // The bar shows that the AC line opens the message; the DC line follows after a line break.
    EXPECT_NE(boxes[0].find(L"|na AC C9: "), std::wstring::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(L"\nna DC C10: "), std::wstring::npos) << boxes[0];
}

TEST_F(ScreenSensorsTest, SetWithMoreModulesThanTheInstrumentStopsAtTheLastOne) {
    SensorScreen& s = NewScreen();
    // The instrument grows to two modules only so that a set with two blocks can be taken from it,
    // then shrinks again. The set now describes a module that is not there.
    Modules(2);
    SensorSetupBlock set = CurrentSet();
    Modules(1);
    set.GetChain()[1]->acSensors[0].sensitivity = 5.0f;
    // Channel 4 is the first input of the second module, beyond the instrument's single one.
    std::set<uint8_t> ac{4}, dc;
    uint8_t changed = 0;
    AnswerBoxNext();
    s.TakeOverSensors(set, ac, dc, changed);
    EXPECT_EQ(changed, 0) << "module 1 is not compared";
    EXPECT_EQ(instrument().GetInputRecord(0)->sensitivity, 100.0f);
}

// --- Sensor menu --------------------------------------------------------------------------

TEST_F(ScreenSensorsTest, MenuOffersOnlyTheRowsWhoseDialogExists) {
    NewScreen();
    // Settling prolongation needs no registered runner, as it is asked with the ordinary text
    // entry.
    EXPECT_EQ(MenuRows(), std::vector<std::wstring>{L"Settling Prolongation #9"});

    // Each row by its own runner.
    SensorDialogRunners some;
    some.acInput = Refusing().acInput;
    some.allBearings = Refusing().allBearings;
    set_sensor_dialog_runners(some);
    // An id packs input and action as input * 256 + action. AC has action 1, so AC 4 is 3 * 256 +
    // 1 = 769; the group rows carry a plain action such as 3.
    EXPECT_EQ(MenuRows(),
              (std::vector<std::wstring>{L"AC 1 #1", L"AC 2 #257", L"AC 3 #513", L"AC 4 #769",
                                         L"All Bearings #3", L"Settling Prolongation #9"}));

    set_sensor_dialog_runners(Refusing());
    // A sensor's name is added to its row, so the text can vary while the id stays the same.
    const AcSensorSettings named = sensor(100.0f, "Accel 7");
    instrument().SetInputRecord(1, &named);
    const std::vector<std::wstring> rows = MenuRows();
    const std::vector<std::wstring> expected{
        L"AC 1 #1",          L"AC 2 - Accel 7 #257", L"AC 3 #513",         L"AC 4 #769",
        L"All AC #2",        L"All Bearings #3",     L"All ISO #4",        L"DC 1 #5",
        L"DC 2 #261",        L"DC 3 #517",           L"DC 4 #773",         L"All DC #6",
        L"Tacho / External #7", L"Settling Prolongation #9"};
    EXPECT_EQ(rows, expected) << "one tacho input: no group row";

    Modules(2);
    std::vector<std::wstring> two = MenuRows();
    // Counted from the end, so the longer AC and DC part for two modules does not matter. Input B
    // is 1 * 256 + 7 = 263.
    EXPECT_EQ(two[two.size() - 4], L"Tacho / External A #7");
    EXPECT_EQ(two[two.size() - 3], L"Tacho / External B #263");
    EXPECT_EQ(two[two.size() - 2], L"All Tacho / Extrernal #8");

    Modules(0);
    const std::vector<std::wstring> none = MenuRows();
    // The group row is left out only for exactly one tacho input; with none it is offered as with
    // two.
    EXPECT_EQ(none[none.size() - 2], L"All Tacho / Extrernal #8") << "no tacho input";
}

TEST_F(ScreenSensorsTest, BearingOnlyChangeSavesBearingsAndSendsNothing) {
    SensorScreen& s = NewScreen();
    // A board is present, so an empty sent list below means that nothing needed sending and not
    // that there was nowhere to send it.
    PlugBoard();
    SensorDialogRunners runners = Refusing();
    runners.acInput = [](AcSensorSettings&, r6600::ChannelBearing& bearing,
                         r6600::ChannelOption&) {
        bearing.bearingOption = r6600::ChannelBearing::kOptionNamed;
        bearing.bearing.SetName(L"6205");
        return true;
    };
    set_sensor_dialog_runners(runners);
    // Action 1 on input 0, written out to show how the id is built.
    s.OnSensorMenuItem(0, 0 * 256 + 1, L"AC 1");
    EXPECT_TRUE(Saved(L"BEARING1"));
    EXPECT_FALSE(Saved(L"sensor1"));
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(instrument().bearings.size(), 1u) << "a database bearing is remembered";
    EXPECT_EQ(instrument().bearings.back().GetName(), L"6205");
    EXPECT_EQ(s.sensorsChanged, 1);

    // The ICP supply switched: the sensors are saved and the board gets its channels.
    runners.acInput = [](AcSensorSettings& sensor, r6600::ChannelBearing&,
                         r6600::ChannelOption&) {
        sensor.icp = !sensor.icp;
        return true;
    };
    set_sensor_dialog_runners(runners);
    s.OnSensorMenuItem(0, 1, L"AC 1");
    EXPECT_TRUE(Saved(L"sensor1"));
    // Module 0 is sent exactly once. The supply is a setting of the board's input, while the
    // bearing changed before concerned only the evaluation.
    EXPECT_EQ(sent, std::vector<uint32_t>{0});
}

TEST_F(ScreenSensorsTest, AllAcOnDemoDataChangesTheSensorsWithoutSaving) {
    SensorScreen& s = NewScreen();
    // With demo data as the source, changed sensors apply to the modules but are not written to
    // the settings.
    instrument().SetAllDemo(L"demo");
    SensorDialogRunners runners = Refusing();
    runners.acInput = [](AcSensorSettings&, r6600::ChannelBearing&, r6600::ChannelOption&) {
        ADD_FAILURE() << "the group runs the group dialog";
        return false;
    };
    runners.allAc = [](AcSensorSettings& sensor, MultiEditMarks& marks) {
        sensor.sensitivity = 55.0f;
        // The marks say which fields go to the whole group. Without them the edited values are
        // dropped even when the dialog returns true, as the second run shows with 1.0.
        marks.MarkAllChanged();
        return true;
    };
    set_sensor_dialog_runners(runners);
    // Row index 4 after the four single AC rows, with the plain group action 2.
    s.OnSensorMenuItem(4, 2, L"All AC");
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(instrument().GetInputRecord(i)->sensitivity, 55.0f) << i;
    EXPECT_FALSE(Saved(L"sensor1"));
    EXPECT_EQ(s.sensorsChanged, 1);

    // Nothing chosen in the group: nothing changes.
    runners.allAc = [](AcSensorSettings& sensor, MultiEditMarks&) {
        sensor.sensitivity = 1.0f;
        return true;
    };
    set_sensor_dialog_runners(runners);
    s.OnSensorMenuItem(4, 2, L"All AC");
    EXPECT_EQ(instrument().GetInputRecord(0)->sensitivity, 55.0f);
    // Still 1 from the first run: a group edit without marks gives no notice either.
    EXPECT_EQ(s.sensorsChanged, 1);
}

TEST_F(ScreenSensorsTest, SettlingProlongationIsAskedInSecondsAndSetInEveryModule) {
    Modules(2);
    SensorScreen& s = NewScreen();
    // Only the first module gets a value. The entry shows module 0's value, and the answer must
    // then reach both modules.
    instrument().GetModule(0)->setup.settlingProlongation = 4;
    struct Case {
        std::wstring typed;
        int32_t stored;
        bool refused;  // past the longest the device holds: a box, the entry again (ESC)
    };
    // The cases build on each other, as a refused entry keeps the value stored before it. Reading
    // stops at the first character that is no digit, so "abc" and "0x1F" give 0. 261993 is the
    // largest accepted; 261994 leaves it in place. -4000000000 is below the 32-bit range and is
    // held at its minimum, which the last, refused case then keeps.
    const Case cases[] = {{L"12", 12, false},
                          {L"abc", 0, false},
                          {L"0x1F", 0, false},
                          {L"261993", 261993, false},
                          {L"261994", 261993, true},
                          {L"-4000000000", std::numeric_limits<int32_t>::min(), false},
                          {L"99999999999999999999", std::numeric_limits<int32_t>::min(), true}};
    for (const Case& c : cases) {
        std::wstring title, initial, again;
        // The script captures variables of this round by reference, so it has to run within it.
        // The check for pending scripts after the call confirms that none is left over.
        Script([&] {
            auto* entry = dynamic_cast<widgets::CTextEditDlg*>(Innermost());
            ASSERT_NE(entry, nullptr);
            title = entry->Title();
            initial = entry->GetText();
            EXPECT_EQ(entry->Kind(), widgets::CTextEditDlg::Number);
            entry->Field().SetWindowText(c.typed);
            harness_.Key(ui::VK_RETURN);
        });
        boxes.clear();
        if (c.refused) {
            // A refusal takes three answers in this order: the first entry, the box, and the entry
            // that opens again.
            AnswerBoxNext();
            Script([&] {
                auto* entry = dynamic_cast<widgets::CTextEditDlg*>(Innermost());
                ASSERT_NE(entry, nullptr);
                // The second entry keeps the refused text, so the user can correct it instead of
                // typing it anew.
                again = entry->GetText();
                harness_.Key(ui::VK_ESCAPE);
            });
        }
        // Read before the call, to be compared with the text the entry started with.
        const int32_t before = instrument().GetModule(0)->setup.settlingProlongation;
        s.OnSensorMenuItem(0, 9, L"Settling Prolongation");
        EXPECT_EQ(harness_.PendingScripts(), 0u) << c.typed;
        EXPECT_EQ(title, L"Settling Prolongation [s]");
        EXPECT_EQ(initial, std::to_wstring(before));
        EXPECT_EQ(instrument().GetModule(0)->setup.settlingProlongation, c.stored) << c.typed;
        EXPECT_EQ(instrument().GetModule(1)->setup.settlingProlongation, c.stored) << c.typed;
        if (c.refused) {
            const std::wstring refusal =
                L"Error|Settling Prolongation [s]: must be less or equal to 261993";
            EXPECT_EQ(boxes, std::vector<std::wstring>{refusal}) << c.typed;
            EXPECT_EQ(again, c.typed);
        }
    }
}

// --- Temporary sensors ----------------------------------------------------------------------

TEST_F(ScreenSensorsTest, OverriddenSensorsComeBackOnRestore) {
    SensorScreen& s = NewScreen();
    AcSensorSettings out[2] = {sensor(1.0f), sensor(2.0f)};
    // Without an override the array must stay untouched, since there are no temporary sensors to
    // hand back.
    s.RestoreSensors(out, 2);
    EXPECT_EQ(out[0].sensitivity, 1.0f) << "nothing without an override";

    const AcSensorSettings own[2] = {sensor(10.0f), sensor(20.0f)};
    // The override goes through a take-over, which lists the sensors in a box on first use.
    AnswerBoxNext();
    s.OverrideSensors(own, 2);
    EXPECT_EQ(instrument().GetInputRecord(0)->sensitivity, 10.0f);
    EXPECT_EQ(instrument().GetInputRecord(1)->sensitivity, 20.0f);
    EXPECT_EQ(boxes.size(), 1u);

    // Restoring works both ways: the temporary sensors go out to the array, so that changes made
    // meanwhile are kept, and the instrument gets back the sensors it had before, here with
    // sensitivity 100.
    s.RestoreSensors(out, 2);
    EXPECT_EQ(out[0].sensitivity, 10.0f);
    EXPECT_EQ(out[1].sensitivity, 20.0f);
    EXPECT_EQ(instrument().GetInputRecord(0)->sensitivity, 100.0f);
    EXPECT_EQ(instrument().GetInputRecord(1)->sensitivity, 100.0f);
    EXPECT_FALSE(s.SensorsOverridden());
}

}  // namespace
