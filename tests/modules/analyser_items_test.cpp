// The analyser screen's item list of a structured project (titles, buttons, row labels,
// notes and notice marks), its new and delete commands, the per-channel measurements of
// "New Advanced" and the alarm limits stored through the holder.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include <json/reader.h>

#include "instrument/instrument.h"
#include "analyser_support.h"
#include "core/data_type_codes.h"
#include "core/text_utils.h"
#include "core/unit.h"
#include "dialogs/meas_params_dlg.h"
#include "dialogs/modal_param_submenu.h"
#include "dialogs/params_dlg.h"
#include "graphs/graph_page.h"
#include "params/data_cell.h"
#include "params/ex_rows.h"
#include "support/test_support.h"
#include "system/quick_template.h"
#include "widgets/list_box.h"

namespace {

namespace fs = std::filesystem;

// Base for the item list tests. A test writes a project tree with MakeTree, opens the screen on it
// and then drives the list through the same events and commands as the user, with the answers to
// the dialogs queued beforehand.
class AnalyserItems : public test::AnalyserTest {
  protected:
    void SetUp() override {
        AnalyserTest::SetUp();
        instrument().InitCnt(1, 1);
    }
    void TearDown() override {
        AnalyserTest::TearDown();
        // The channel counts are global, and one of the tests lowers them to three inputs. They
        // are put back after the base class has ended its part, for the tests that follow.
        InitChannelsCnt::InitCnt(4, 4);
        instrument().InitCnt(1, 1);
    }

    // A one-channel AC spectrum on the input (board x 4 + channel).
    static r6600::DataCellTypeParam spectrum_on(uint8_t input) {
        // The channel is set last, so that loading the defaults cannot overwrite it. Input 4, for
        // example, is board 1, channel 0, since 1 x 4 + 0 = 4.
        r6600::DataCellTypeParam p;
        p.type = r6600::DataTypeSpec;
        p.LoadDefaultSettings();
        *p.FirstChannel() = input;
        return p;
    }

    // The project's tree written by the project model: build adds the items through the
    // callback (parent id, name, optional definition, database id) and gets their ids.
    using Add = std::function<uint32_t(uint32_t parent, const char* name,
                                       const r6600::DataCellTypeParam* cell, int32_t dbId)>;
    // The model stays open while build runs, so an id returned by one call can serve as the parent
    // of the next. The callback refers to the local model and must not be kept after build
    // returns.
    void MakeTree(const char* module, const std::wstring& name, int32_t rootType,
                  const std::function<void(const Add&)>& build) {
        MakeProject(module, name, rootType);
        r6600::ProjectAnalyser p;
        ASSERT_EQ(p.Open(W(Data() / module), name, false), r6600::NoError);
        const Add add = [&p](uint32_t parent, const char* text,
                             const r6600::DataCellTypeParam* cell, int32_t dbId) -> uint32_t {
            // The lambda returns a value, so the failures are recorded with EXPECT. An item that
            // was not created gives the id 0, and the null pointer is not touched.
            r6600::ProjectItem* out = nullptr;
            EXPECT_EQ(p.AddItem(out, parent, 0, text, true), r6600::NoError);
            if (out == nullptr)
                return 0;
            r6600::ProjectItem copy = *out;
            // Without a definition the item keeps the body it was created with, which is how the
            // levels above the measurements are made.
            if (cell != nullptr)
                copy.body.cell.typeParam = *cell;
            // 0 stands for an item without a database origin. Any other value makes it one that
            // the route must not delete.
            copy.referenceA = dbId;
            EXPECT_EQ(p.UpdateItem(copy, true), r6600::NoError);
            return uint32_t(copy.id);
        };
        build(add);
        // Two saves, as the tree and the extras are stored separately.
        ASSERT_EQ(p.Save(), r6600::NoError);
        ASSERT_EQ(p.SaveExtras(), r6600::NoError);
    }

    // Gives the labels only while the item list is on show. A missing screen or another list in
    // its place yields an empty result.
    std::vector<std::wstring> ItemRows() const {
        std::vector<std::wstring> rows;
        if (screen_ && screen_->ItemList().IsItemListShown())
            for (unsigned i = 0; i < screen_->MainList()->Count(); ++i)
                rows.push_back(screen_->MainList()->GetRow(i)->label);
        return rows;
    }
    // The check mark is set directly on the row. The selection does not move, so the two can be
    // tested apart.
    void Check(const std::wstring& label) {
        ASSERT_NE(Row(label), nullptr) << "no row";
        Row(label)->checked = true;
    }
    // EnterItem changes the level in the project; the rows follow only when the list is built
    // again.
    void Enter(int32_t id) {
        ASSERT_TRUE(screen_->ItemList().EnterItem(uint32_t(id)));
        screen_->ItemList().BuildItemList();
    }

    // The measurement dialog gets the all-channels choice, then is saved.
    void ChooseAllChannels() {
        // Works on the dialog when it opens, so it must be called before the command that opens
        // it.
        When<MeasParamsDlg>([this](MeasParamsDlg& dialog) {
            // Count() serves as "not found", as it is one past the last row. The assertion after
            // the loop catches it before it is used as an index.
            unsigned index = dialog.Count();
            for (unsigned i = 0; i < dialog.Count(); ++i)
                if (dialog.GetRow(i)->label == L"All Channels")
                    index = i;
            ASSERT_LT(index, dialog.Count()) << "no all-channels row";
            ASSERT_TRUE(dialog.Select(index, true));
            // The right key opens the options of the selected row. "yes" is selected there, ENTER
            // takes it over, and the left key saves the dialog and closes it.
            harness_.Key(ui::VK_RIGHT);
            ModalParamSubmenu* options = dialog.OptionList();
            ASSERT_NE(options, nullptr);
            for (unsigned i = 0; i < options->Count(); ++i)
                if (options->GetValueText(i) == L"yes")
                    options->Select(i, true);
            harness_.Key(ui::VK_RETURN);
            harness_.Key(ui::VK_LEFT);
        });
    }
};

TEST_F(AnalyserItems, ListsByLevelWithLabelsNotesAndNoticeMarks) {
    // The ids are known only once the tree has been built. They are kept outside the callback,
    // because the events below name rows by id.
    uint32_t machine = 0, place = 0, single = 0;
    MakeTree("KT7analyser", L"Plant", r6600::NodeRoot, [&](const Add& add) {
        machine = add(1, "M1", nullptr, 0);
        place = add(machine, "P1", nullptr, 0);
        single = add(machine, "P2", nullptr, 0);
        // Inputs 1 and 2 of module A and input 1 of module B.
        for (uint8_t input : {0, 1, 4}) {
            const r6600::DataCellTypeParam cell = spectrum_on(input);
            add(place, input == 0 ? "a" : input == 1 ? "b" : "c", &cell, 0);
        }
        const r6600::DataCellTypeParam third = spectrum_on(2);
        add(single, "Spectrum", &third, 0);
    });
    fs::create_directories(Data() / "KT7analyser/Plant/notices");
    // The file name holds the id of the place in five digits. Its presence alone produces the
    // "(N)" behind P1, while P2 has no such file and no mark.
    test::write_bytes(
        Data() / "KT7analyser/Plant/notices" / fmt::sprintf("Notices_%05d.txt", place), "note");

    ScreenModulAnalyser& s = Open(1, L"Plant");
    ASSERT_TRUE(s.ItemList().IsItemListShown()) << "a structured project opens in its item list";
    EXPECT_EQ(s.MainList()->title, L"L1 List");
    EXPECT_EQ(s.MainList()->escCaption, L"Close\nProject");
    EXPECT_EQ(ItemRows(), std::vector<std::wstring>{L"M1"});
    EXPECT_EQ(s.ItemList().RoutePreview(), nullptr) << "no preview at the top level";

    // Event 1 is ENTER on a row, given with the row's item id. On a machine it leads one level
    // down and the list stays open.
    s.OnMainListEvent(1, AnalyserItemList::kItemListId, int(machine), 0, L"M1");
    ASSERT_TRUE(s.ItemList().IsItemListShown());
    EXPECT_EQ(s.MainList()->title, L"Set List");
    EXPECT_EQ(s.MainList()->escCaption, L"Back");
    EXPECT_EQ(ItemRows(), (std::vector<std::wstring>{L"P1", L"P2"}));
    // The three measurements of P1 use inputs 0, 1 and 4, each on a channel of its own, hence
    // "3ch".
    EXPECT_EQ(Row(L"P1")->note, L"3ch");
    EXPECT_EQ(Row(L"P1")->suffix, L"(N)");
    EXPECT_EQ(Row(L"P2")->note, L"1ch");
    EXPECT_EQ(Row(L"P2")->suffix, L"");
    EXPECT_NE(s.ItemList().RoutePreview(), nullptr);
    EXPECT_NE(s.ItemList().RouteGallery(), nullptr);

    Enter(int32_t(single));
    EXPECT_EQ(s.MainList()->title, L"Meas List");
    // The number before the name is the input counted from one: the measurement was put on input
    // 2, so the label begins with 3.
    EXPECT_EQ(ItemRows(), std::vector<std::wstring>{L"3.Spectrum"});

    // Back climbs one level and selects the item that was listed.
    s.OnMainListEvent(3, AnalyserItemList::kItemListId, 0, 0, L"");
    EXPECT_EQ(s.MainList()->title, L"Set List");
    EXPECT_EQ(s.MainList()->GetSelectedText(), L"P2");

    // A set row opens the set's graph page; ESC comes back to the list on that row.
    s.OnMainListEvent(1, AnalyserItemList::kItemListId, int(place), 0, L"P1");
    // ENTER on a set replaces the list with its graphs. The list of measurements inside the set is
    // reached through EnterItem instead, as done above for P2.
    ASSERT_NE(s.GraphPage(), nullptr);
    EXPECT_FALSE(s.ItemList().IsItemListShown());
    EXPECT_EQ(s.ItemList().RouteGallery(), nullptr);
    EXPECT_TRUE(s.OnEscKey());
    ASSERT_TRUE(s.ItemList().IsItemListShown());
    EXPECT_EQ(s.MainList()->GetSelectedText(), L"P1");
}

TEST_F(AnalyserItems, NewProposesTheFirstFreeNameAndRefusesATakenOne) {
    MakeTree("KT7analyser", L"Plant", r6600::NodeMachine, [](const Add&) {});
    ScreenModulAnalyser& s = Open(1, L"Plant");
    ASSERT_TRUE(s.ItemList().IsItemListShown());
    // The typed name equals the first proposal for an empty project, so the number 01 is in use
    // from here on.
    TypeName(L"Set01");
    s.ItemList().NewItem();
    EXPECT_EQ(ItemRows(), std::vector<std::wstring>{L"Set01"});
    EXPECT_EQ(s.MainList()->GetSelectedText(), L"Set01");

    proposals_.clear();
    // The next free name, Set02, is proposed, but the taken one is typed. It is refused with a box
    // and shown again, and only the cancel ends the dialog: two proposals, one box and no new row.
    TypeName(L"Set01");
    AnswerBox(widgets::kMsgOk);
    CancelName();
    s.ItemList().NewItem();
    EXPECT_EQ(proposals_, (std::vector<std::wstring>{L"Set02", L"Set01"}));
    ASSERT_EQ(boxes_.size(), 1u);
    // The message consists of a title only, so nothing follows the bar.
    EXPECT_EQ(boxes_[0], L"Set01 exists|");
    EXPECT_EQ(ItemRows(), std::vector<std::wstring>{L"Set01"});

    // One row: its name in the question; No keeps it.
    AnswerBox(widgets::kMsgNo);
    s.ItemList().DeleteItems();
    EXPECT_EQ(boxes_.back(), L"Delete Set01?|");
    EXPECT_EQ(ItemRows(), std::vector<std::wstring>{L"Set01"});
}

TEST_F(AnalyserItems, RouteDeleteSparesDatabaseItemsAndSelectsTheNewLastRow) {
    MakeTree("KT7route", L"Route", r6600::NodeMachine, [](const Add& add) {
        for (const char* name : {"A", "B", "C", "D"})
            add(1, name, nullptr, 0);
        // The last item has the database id 7 and is thereby protected; the four before it have 0.
        add(1, "Kbx", nullptr, 7);
    });
    ScreenModulAnalyser& s = Open(2, L"Route");
    ASSERT_EQ(ItemRows(), (std::vector<std::wstring>{L"A", L"B", L"C", L"D", L"Kbx"}));

    // One protected row alone: refused without a question.
    s.MainList()->SelectByText(L"Kbx");
    // The box is a plain message with an Ok, not a question, and the row remains.
    AnswerBox(widgets::kMsgOk);
    s.ItemList().DeleteItems();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], L"Cannot delete item|Items created in KBX cannot be deleted.");

    // Three rows are checked, one of them protected. The question names the protection and counts
    // only the two that will go, so the user sees the number before answering Yes.
    Check(L"C");
    Check(L"D");
    Check(L"Kbx");
    AnswerBox(widgets::kMsgYes);
    s.ItemList().DeleteItems();
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1], L"Items created in KBX cannot be deleted.\nDelete (2 items)?|");
    EXPECT_EQ(ItemRows(), (std::vector<std::wstring>{L"A", L"B", L"Kbx"}));
    // Five rows shrink to three. Kbx moves from index 4 to index 2, where it is now the last row,
    // and it is the selected one.
    EXPECT_EQ(s.MainList()->GetSelectedText(), L"Kbx");
}

TEST_F(AnalyserItems, AllChannelsGiveOneMeasurementPerChannelOrPair) {
    // Four inputs give four single measurements or two pairs. With three inputs only 1 and 2 form
    // a pair; the third has no partner and gets no measurement.
    struct Case {
        int32_t inputs;
        bool pairs;
        std::vector<std::wstring> names;
    };
    const Case cases[] = {
        {4, false, {L"M_1", L"M_2", L"M_3", L"M_4"}},
        {4, true, {L"M_1_2", L"M_3_4"}},
        {3, true, {L"M_1_2"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The count is set before the project is made and the screen opened, so both work with the
        // number of inputs of this case.
        InitChannelsCnt::InitCnt(c.inputs, 4);
        // Each case has a project of its own, so the rows counted below are those of one pass.
        const std::wstring project = L"Route" + std::to_wstring(++n);
        uint32_t place = 0;
        MakeTree("KT7route", project, r6600::NodeMachine,
                 [&](const Add& add) { place = add(1, "P", nullptr, 0); });
        ScreenModulAnalyser& s = Open(2, project);
        Enter(int32_t(place));
        ASSERT_EQ(s.MainList()->title, L"Meas List");
        proposals_.clear();
        // "M" answers the question for the common name. After it a name is asked for each
        // measurement, and the expected one is typed back unchanged.
        TypeName(L"M");
        ChooseAllChannels();
        for (size_t i = 0; i < c.names.size(); ++i)
            TypeName(c.names[i]);
        if (c.pairs) {
            // An orbit needs two channels, which makes the all-channels choice go by pairs. The
            // other cases use the definition that the command itself starts from.
            r6600::DataCell orbit = r6600::default_data_cell();
            orbit.typeParam.type = r6600::DataTypeOrbit;
            orbit.typeParam.LoadDefaultSettings();
            s.Measurements().InsertMeasurement(orbit, true, L"Meas01", nullptr);
        } else {
            s.Measurements().NewAdvancedMeasurement();
        }
        // The first proposal is the general Meas01. The rest is derived from the typed "M" and the
        // channel numbers, as in M_1_2 for the first pair.
        std::vector<std::wstring> expected{L"Meas01"};
        expected.insert(expected.end(), c.names.begin(), c.names.end());
        EXPECT_EQ(proposals_, expected) << c.inputs << (c.pairs ? " pairs" : "");
        EXPECT_EQ(ItemRows().size(), c.names.size());
        // The names alone do not prove the channels. Here the second channel of each stored orbit
        // has to be the one right after its first.
        if (c.pairs) {
            for (const r6600::ProjectItem* m : s.Project().GetChildren())
                EXPECT_EQ(*m->body.cell.typeParam.SecondChannel(),
                          *m->body.cell.typeParam.FirstChannel() + 1);
        }
        // The screen is closed before the next pass changes the channel count and opens another
        // project.
        Close();
    }
}

TEST_F(AnalyserItems, ItemMenuOffersTheCommandsOfTheLevelAndRunsThem) {
    uint32_t place = 0;
    MakeTree("KT7analyser", L"Plant", r6600::NodeMachine, [&](const Add& add) {
        place = add(1, "P", nullptr, 0);
        const r6600::DataCellTypeParam cell = spectrum_on(0);
        add(place, "s", &cell, 0);
    });
    ScreenModulAnalyser& s = Open(1, L"Plant");
    // Fills a list of its own that is never shown, so the menu can be read at any level without
    // being opened. A dash in front of a label marks a disabled entry.
    auto menu = [&s] {
        MyListBox list;
        s.FillF5Menu(list);
        std::vector<std::wstring> rows;
        for (unsigned i = 0; i < list.Count(); ++i)
            rows.push_back((list.GetRow(i)->enabled ? L"" : L"-") + list.GetRow(i)->label);
        return rows;
    };
    EXPECT_EQ(menu(), (std::vector<std::wstring>{L"New", L"Copy", L"Rename", L"Delete",
                                                 L"-Clear Data", L"Notices", L"Enter speed",
                                                 L"-View Trend", L"View Actual",
                                                 L"Export to runup"}));
    // One level deeper the menu changes: New splits into Basic and Advanced, Info and Edit appear,
    // and Notices and the runup export are gone.
    Enter(int32_t(place));
    EXPECT_EQ(menu(), (std::vector<std::wstring>{L"New Basic", L"New Advanced", L"Copy", L"Info",
                                                 L"Edit", L"Rename", L"Delete", L"-Clear Data",
                                                 L"Enter speed", L"-View Trend",
                                                 L"View Actual"}));
    AnswerBox(widgets::kMsgYes);
    // The command is chosen by its id, 22. No row is checked, so the selected measurement is
    // meant, and the question gives its name instead of a count.
    s.OnF5MenuItem(0, 22, L"Delete");
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"Delete s?|"});
    EXPECT_TRUE(ItemRows().empty());
}

TEST_F(AnalyserItems, NewBasicDoesNothingWithoutStoredMeasurements) {
    uint32_t place = 0;
    MakeTree("KT7analyser", L"Plant", r6600::NodeMachine,
             [&](const Add& add) { place = add(1, "P", nullptr, 0); });
    ScreenModulAnalyser& s = Open(1, L"Plant");
    Enter(int32_t(place));
    // Empties the list in memory only. With nothing to choose from, the command opens no list at
    // all.
    quick_templates().Clear();
    s.ItemList().NewBasicMeasurement(0);
    EXPECT_EQ(s.SecondList(), nullptr);
    // Loads the stored entries again. The same call now opens the list, which shows that the empty
    // list alone was the reason before.
    reset_quick_templates();
    s.ItemList().NewBasicMeasurement(0);
    ASSERT_TRUE(s.ItemList().IsBasicListShown());
    EXPECT_EQ(s.SecondList()->Count(), quick_templates().Count());
}

TEST_F(AnalyserItems, BasicListInsertsItsDefinitionAndDeletesAStoredEntry) {
    uint32_t place = 0;
    MakeTree("KT7analyser", L"Plant", r6600::NodeMachine,
             [&](const Add& add) { place = add(1, "P", nullptr, 0); });
    reset_quick_templates();
    ScreenModulAnalyser& s = Open(1, L"Plant");
    Enter(int32_t(place));
    // The argument is the row to select, counted from zero. The check for at least two rows makes
    // sure that index 1 exists.
    s.ItemList().NewBasicMeasurement(1);
    ASSERT_TRUE(s.ItemList().IsBasicListShown());
    ASSERT_GE(s.SecondList()->Count(), 2u);
    EXPECT_EQ(s.SecondList()->CurrentIndex(), 1u);
    // A copy, not a reference: the entry is deleted further down, while its name and type are
    // still needed for the comparisons.
    const QuickTemplate second = quick_templates().At(1);

    // ENTER takes the row into the settings dialog; saved, it is a new measurement.
    When<MeasParamsDlg>([this](MeasParamsDlg&) { harness_.Key(ui::VK_LEFT); });
    // The list closes as soon as a row has been taken, which is why it has to be opened once more
    // for the deletion.
    s.OnSecondListEvent(1, AnalyserItemList::kBasicListId, 1, 1, L"");
    EXPECT_FALSE(s.ItemList().IsBasicListShown());
    const std::vector<r6600::ProjectItem*> added = s.Project().GetChildren();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->body.cell.typeParam.type, second.params.type);

    // Delete asks with the entry's name; Yes removes it from the stored list.
    const uint32_t count = quick_templates().Count();
    s.ItemList().NewBasicMeasurement(1);
    AnswerBox(widgets::kMsgYes);
    // F3 on the second list is the delete command; it returns true because the basic list is the
    // one on show.
    EXPECT_TRUE(s.OnSecondListF3());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], L"Do you really want to delete \"" + r6600::from_utf8(second.name) +
                             L"\" from the basic measurement list?|");
    EXPECT_EQ(quick_templates().Count(), count - 1);
    // Reads the list from storage again. Had the deletion changed the memory only, the old count
    // would come back here.
    reset_quick_templates();
    EXPECT_EQ(quick_templates().Count(), count - 1) << "the list was saved";
    ASSERT_TRUE(s.ItemList().IsBasicListShown());
    // The list stays open with the same index selected, which now belongs to the entry that
    // followed the deleted one.
    EXPECT_EQ(s.SecondList()->CurrentIndex(), 1u);
}

TEST_F(AnalyserItems, UserLimitsInAnotherUnitAreStoredInTheMeasurementsUnit) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 is missing";
    uint32_t place = 0;
    uint32_t meas = 0;
    MakeTree("KT7analyser", L"Plant", r6600::NodeMachine, [&](const Add& add) {
        place = add(1, "P", nullptr, 0);
        // The definition is left at its initial type and only the unit is replaced, so the
        // measurement is in ips while its limits are given in mm/s.
        r6600::DataCellTypeParam ips;  // an overall velocity
        *ips.GetUnitPtr() = r6600::kUnitIps;
        meas = add(place, "v", &ips, 0);
    });
    {
        // The model lives in a block of its own, so it is gone before the screen opens the same
        // project.
        r6600::ProjectAnalyser p;
        ASSERT_EQ(p.Open(W(Data() / "KT7analyser"), L"Plant", false), r6600::NoError);
        Json::Value node;
        // Two limits part three alarm levels, hence two values and three alarm ids. The values
        // carry their own unit, which differs from that of the measurement on purpose.
        node["type"] = "user";
        r6600::kUnitMmPerS.WriteJson(node["lim_unit"]);
        node["lim_vals"].append(2.54);
        node["lim_vals"].append(25.4);
        for (unsigned id : {1, 2, 3})
            node["alarm_ids"].append(id);
        p.SetItemLimits(meas, node, r6600::make_default_alarms());
        // The limits belong to the extras, so this save is enough; the tree itself has not
        // changed.
        ASSERT_EQ(p.SaveExtras(), r6600::NoError);
    }
    ScreenModulAnalyser& s = Open(1, L"Plant");
    Enter(int32_t(place));
    // The dialog is saved without touching a value. Whatever differs in the file afterwards comes
    // from the conversion of the unit.
    When<ParamsDlg>([this](ParamsDlg&) { harness_.Key(ui::VK_LEFT); });
    s.Measurements().EditLimits();
    // The screen is closed before the file is read, so the check sees the state that it leaves
    // behind.
    Close();
    // Prints two lines: the limits with six decimals, then the unit as JSON. The limits are found
    // under the measurement's id, which is a string because JSON keys are.
    const std::string out = test::run_python(
        "import json, sys\n"
        "d = json.load(open(sys.argv[1]))\n"
        "n = d['limits'][str(" +
            std::to_string(meas) +
            ")]\n"
            "print(' '.join('%.6f' % v for v in n['lim_vals']))\n"
            "print(json.dumps(n['lim_unit'], sort_keys=True))\n",
        Data() / "KT7analyser/Plant/scriptex");
    const size_t split = out.find('\n');
    ASSERT_NE(split, std::string::npos) << out;
    // One inch is 25.4 mm, so 2.54 mm/s becomes 0.1 and 25.4 mm/s becomes 1.0.
    EXPECT_EQ(out.substr(0, split), "0.100000 1.000000") << "float precision of 2.54 and 25.4 mm/s";
    Json::Value unitNode;
    std::string errors;
    std::istringstream unitText(out.substr(split + 1));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), unitText, &unitNode, &errors))
        << out;
    // The unit is read back into an object and compared as such, so the check does not depend on
    // how the JSON is written.
    r6600::Unit stored;
    ASSERT_TRUE(stored.ReadJson(unitNode));
    EXPECT_EQ(stored, r6600::kUnitIps);
}

}  // namespace
