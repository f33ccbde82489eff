// The dialogs over parameter objects: a measurement definition's parameters, typed-only
// parameters, the alarm-limits items with their actions, and the global graph properties.
#include <gtest/gtest.h>

#include <json/value.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "dialogs/meas_params_dlg.h"
#include "dialogs/params_dlg.h"
#include "dialogs/params_new_dlg.h"
#include "dialogs/record_params_dlg.h"
#include "dialogs/tool_functions.h"
#include "dialogs_fixture.h"
#include "params/ex_texts.h"
#include "params/param_dst_common.h"
#include "params/variable_lists.h"

namespace {

// Each test fills a dialog and passes Run a lambda that plays the user: it opens rows, picks
// options, types, and ends with a closing key. Run returns true after LEFT and false after ESC
// where the result is checked, and the edited values are then read from the dialog, its node or
// the global record. Script, TypeNext and AnswerNext queue a reaction to a window that is not open
// yet, so they come before the OpenRow, Choose or tool call that opens it.
class ParamBlockDialogsTest : public test::SettingsDialogTest {};

// The type is set before the defaults are loaded, so that GetSettings finds a spectrum block; its
// pointer is used unchecked. With the transient window the first test finds Shift and Length as
// sub-rows of Window.
r6600::DataCell spectrum_cell() {
    r6600::DataCell cell;
    cell.typeParam.type = r6600::DataTypeSpec;
    cell.typeParam.LoadDefaultSettings();
    cell.typeParam.GetSettings<r6600::SpectrumSettings>()->window.type = r6600::WindowTransient;
    return cell;
}

TEST_F(ParamBlockDialogsTest, MeasParamsDlgListsTheDefinitionWithGapsSubRowsAndChecks) {
    UseSoftKeys();
    instrument().SetAllDemo(L"demo");
    MeasParamsDlg dialog;
    dialog.SetCell(spectrum_cell(), false, true, false, false);
    // Without the instrument's features the zoom and two-sided switches are not shown.
    dialog.Conditions()->Context = 0;
    // What the nested entry shows is stored here and compared after Run, when the entry is long
    // closed.
    std::wstring shiftTitle;
    int shiftKind = -1;
    test::ShownBox box;
    const bool saved = Run(dialog, [&] {
        // Ids count the parameters, not the visible rows: 8 is hidden, so 9 follows 7. The list
        // ends with a row of id 0, outside that numbering.
        EXPECT_EQ(RowIds(dialog),
                  (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 0}));
        // A failed ASSERT inside a lambda leaves only the lambda; the test goes on after Run.
        ASSERT_NE(dialog.ParamOfRow(8), nullptr) << "a hidden parameter keeps its id";
        EXPECT_EQ(dialog.ParamOfRow(8)->GetLabel(), L"Zoom Spectrum");
        EXPECT_EQ(LabelOf(dialog, 4), L"Window");
        // The two leading blanks mark a sub-row of Window. They belong to the row only: the text
        // entry's title is "Shift [ms]" without them.
        EXPECT_EQ(LabelOf(dialog, 5), L"  Shift [ms]");
        EXPECT_EQ(LabelOf(dialog, 6), L"  Length [ms]");

        // The shift has only the typed choice: its row opens the text entry at once.
        Script([&] {
            // The cast tells which window opened; an option list in its place would give null
            // here.
            auto* entry = dynamic_cast<widgets::CTextEditDlg*>(Innermost());
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(dialog.OptionList(), nullptr);
            shiftTitle = entry->Title();
            shiftKind = entry->Kind();
            entry->Field().SetWindowText(L"2.5");
            Press(ui::VK_RETURN);
        });
        // The script runs inside this call, so the row already shows the typed value on return.
        OpenRow(dialog, 5);
        EXPECT_EQ(ValueOf(dialog, 5), L"2.5");

        // A typed value beyond the limit is refused with the parameter's message.
        TypeNext(L"99999999");
        // Two reactions now wait for one choice: the text for the entry, then the answer to the
        // message box, whose title and text go into box.
        AnswerNext(box);
        OpenRow(dialog, 13);
        Choose(dialog, L"user");
        // The refused 99999999 leaves the old value. "off" is the text for an average count of 1,
        // which numAvg confirms at the end.
        EXPECT_EQ(ValueOf(dialog, 13), L"off");

        OpenRow(dialog, 2);
        // This "yes" is what GetCell later reports through allChannels, which starts as false so
        // that only the dialog can make it true.
        Choose(dialog, L"yes");
        harness_.Key(ui::VK_LEFT);
    });
    EXPECT_TRUE(saved);
    EXPECT_EQ(shiftTitle, L"Shift [ms]");
    EXPECT_EQ(shiftKind, widgets::CTextEditDlg::Number);
    EXPECT_EQ(box.title, L"Error");
    EXPECT_EQ(box.message, L"Avg: must be less than 10000000");
    r6600::DataCell out;
    bool allChannels = false;
    dialog.GetCell(out, &allChannels);
    EXPECT_TRUE(allChannels);
    const r6600::SpectrumSettings* s = out.typeParam.GetSettings<r6600::SpectrumSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->window.shift, 2.5f);
    EXPECT_EQ(s->numAvg, 1u);
}

// A row whose label names the unit ("Band fmin [Hz]") shows the value alone, with no unit
// wrapped under it.
TEST_F(ParamBlockDialogsTest, ARowWhoseLabelNamesItsUnitShowsNoUnitUnderTheValue) {
    UseSoftKeys();
    instrument().SetAllDemo(L"demo");
    MeasParamsDlg dialog;
    dialog.SetCell(spectrum_cell(), false, true, false, false);
    // Counts the rows that took the first branch, so the test cannot pass on a list in which no
    // label names its unit.
    int named = 0;
    Run(dialog, [&] {
        for (int id : RowIds(dialog)) {
            const std::shared_ptr<r6600::Param> param = dialog.ParamOfRow(id);
            // Hidden parameters leave gaps in the ids, so an id has to be turned into a row index
            // before the row is fetched.
            const MyListBoxCell* row = dialog.GetRow(dialog.IndexOfId(id));
            if (!param || row == nullptr || param->GetUnitText().empty())
                continue;
            if (row->label.ends_with(L"[" + param->GetUnitText() + L"]")) {
                EXPECT_EQ(row->note, L"") << testing::PrintToString(row->label);
                ++named;
            } else {
                // Without the unit in the label, the note under the value has to carry it.
                EXPECT_EQ(row->note, param->GetUnitText()) << testing::PrintToString(row->label);
            }
        }
        harness_.Key(ui::VK_ESCAPE);
    });
    EXPECT_GE(named, 2) << "the range and the band's lower edge name their unit";
}

TEST_F(ParamBlockDialogsTest, RecordParamsDlgEditsTheRecordSettingsAndCarriesTheHeader) {
    UseSoftKeys();
    RecordParamsDlg dialog;
    r6600::RecordingSettings settings;
    r6600::RecorderHeader header;
    // A value set in the header lets the Equals check at the end notice a header that was not
    // carried through.
    header.trigger.pretrigger = 7;
    dialog.SetRecordSettings(settings, header);
    std::wstring before;
    EXPECT_TRUE(Run(dialog, [&] {
        ASSERT_GT(dialog.Count(), 1u);
        before = ValueOf(dialog, 1);
        OpenRow(dialog, 1);
        std::wstring other;
        // Takes the first option that differs from the shown value, so the test does not depend on
        // which sample rate is the default.
        for (const std::wstring& t : OptionTexts(dialog))
            if (other.empty() && t != before)
                other = t;
        Choose(dialog, other);
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_NE(dialog.GetRecordSettings().source.sampleRate, settings.source.sampleRate);
    EXPECT_TRUE(dialog.GetRecordHeader().Equals(header));
}

// A parameter that is only typed, of a given input kind.
class TypedOnlyParam : public r6600::ParamDstUInt32Common {
  public:
    // The parameter works on the caller's variable through this pointer, so the variable must
    // outlive it.
    TypedOnlyParam(uint32_t* value, int32_t kind) : ParamDstUInt32Common(value), kind_(kind) {}
    int32_t GetInputKind() const override { return kind_; }
    std::wstring GetLabel() const override { return L"Typed " + std::to_wstring(kind_); }
    // The typed choice is the only one, so opening the row leads straight to the text entry and no
    // option list appears.
    r6600::VariableList GetChoices() const override {
        return {std::make_shared<r6600::VariableUser>()};
    }
    uint32_t GetDefault() const override { return 0; }
    void Validate(const uint32_t&) const override {}

  private:
    const int32_t kind_;
};

class TypedOnlyDlg : public ParamsNewDlg {
  public:
    // The parameters point into this array, so typed values land here and can be read after the
    // dialog has closed.
    uint32_t values[3] = {0, 0, 0};

  protected:
    // The order of the list gives the row ids: values[0] is edited by row 1, values[2] by row 3.
    void GetParams(r6600::ParamList& list) override {
        list.push_back(std::make_shared<TypedOnlyParam>(&values[0], r6600::InputDurationSeconds));
        list.push_back(std::make_shared<TypedOnlyParam>(&values[1], r6600::InputChoiceOnly));
        list.push_back(std::make_shared<TypedOnlyParam>(&values[2], r6600::InputUnsigned));
    }
};

TEST_F(ParamBlockDialogsTest, TheTextEntryKindFollowsTheParametersInputKind) {
    UseSoftKeys();
    TypedOnlyDlg dialog;
    std::vector<int> kinds;
    EXPECT_TRUE(Run(dialog, [&] {
        for (int id = 1; id <= 3; ++id) {
            // Capturing id by reference is sound because the script runs within the OpenRow of the
            // same pass.
            Script([&] {
                auto* entry = dynamic_cast<widgets::CTextEditDlg*>(Innermost());
                ASSERT_NE(entry, nullptr);
                kinds.push_back(entry->Kind());
                entry->Field().SetWindowText(std::to_wstring(10 * id));
                Press(ui::VK_RETURN);
            });
            OpenRow(dialog, id);
        }
        harness_.Key(ui::VK_LEFT);
    }));
    // In row order: the duration gives kind 2, the choice-only input 0 and the unsigned input 1.
    EXPECT_EQ(kinds, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(dialog.values[0], 10u);
    EXPECT_EQ(dialog.values[2], 30u);
}

// A setup of two items, the first with values, a typed value and two actions.
class FixtureSetup : public r6600::Ex::Setup {
  public:
    // Builds new items on each call and counts the calls, which shows whether the dialog asks
    // again after an action.
    std::vector<std::shared_ptr<r6600::Ex::Param>> GetParams(bool) override {
        auto group = std::make_shared<r6600::Ex::ParamMachineGroup>();
        // These two fields add the option "typed" between the values and the actions.
        group->textEntry = true;
        group->entryLabel = L"typed";
        // An action gets the dialog's node and edits it in place; the row's new text comes from
        // that node.
        group->actions.push_back(
            {L"Reset", [](Json::Value& node) { node[r6600::Ex::kMachGrp] = 1u; }});
        group->actions.push_back(
            {L"Fail", [](Json::Value&) { throw std::runtime_error("disc full"); }});
        ++builds;
        return {group, std::make_shared<r6600::Ex::ParamMachineFoundation>()};
    }
    int builds = 0;
};

TEST_F(ParamBlockDialogsTest, ParamsDlgListsValuesTypedValueAndActions) {
    UseSoftKeys();
    FixtureSetup setup;
    Json::Value node(Json::objectValue);
    node[r6600::Ex::kMachGrp] = 3u;
    // The dialog edits this node itself, so the last check can read the result from the local
    // variable.
    ParamsDlg dialog(setup, node, false);
    test::ShownBox failure;
    EXPECT_TRUE(Run(dialog, [&] {
        EXPECT_EQ(ValueOf(dialog, 1), L"3");
        OpenRow(dialog, 1);
        // The order is fixed: the item's values, the typed entry, then the actions as they were
        // pushed.
        EXPECT_EQ(OptionTexts(dialog),
                  (std::vector<std::wstring>{L"1", L"2", L"3", L"4", L"typed", L"Reset", L"Fail"}));
        EXPECT_EQ(dialog.OptionList()->GetSelectedValueText(), L"3");
        AnswerNext(failure);
        Choose(dialog, L"Fail");
        // The action threw before it changed the node, and the dialog stays open for further
        // input.
        EXPECT_EQ(ValueOf(dialog, 1), L"3");
        TypeNext(L"4");
        OpenRow(dialog, 1);
        Choose(dialog, L"typed");
        EXPECT_EQ(ValueOf(dialog, 1), L"4");
        // Taken just before Reset, so that rebuilds from earlier steps do not count.
        const int builds = setup.builds;
        OpenRow(dialog, 1);
        Choose(dialog, L"Reset");
        EXPECT_EQ(ValueOf(dialog, 1), L"1");
        EXPECT_EQ(setup.builds, builds + 1) << "the items are built again";
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(failure.title, L"disc full") << "a standard exception shows its own text";
    EXPECT_EQ(failure.message, L"");
    EXPECT_EQ(node[r6600::Ex::kMachGrp].asUInt(), 1u);
}

TEST_F(ParamBlockDialogsTest, ParamsDlgRunsTheLimitsActionsAndShowsTheirErrors) {
    UseSoftKeys();
    r6600::DataCellTypeParam overall;
    overall.LoadDefaultSettings();
    Json::Value node(Json::objectValue);
    node["type"] = "user";
    node["lim_vals"].append(2.0);
    node["lim_vals"].append(5.0);
    r6600::Ex::LimitsSetup setup(node, r6600::make_default_alarms(), overall, nullptr);
    // The dialog gets the setup's own node, and the checks read that one rather than the local
    // variable.
    ParamsDlg dialog(setup, setup.Node(), false);
    test::ShownBox refused;
    EXPECT_FALSE(Run(dialog, [&] {
        const size_t rows = dialog.Count();
        // The first limit: its typed value, then its delete action.
        int limit = -1;
        // The row is found by its text, "2" for the limit 2.0, since its id depends on the rows
        // built before it.
        for (unsigned i = 0; i < dialog.Count(); ++i) {
            if (dialog.GetRow(i)->value == L"2")
                limit = dialog.GetId(i);
        }
        ASSERT_GT(limit, 0);
        OpenRow(dialog, limit);
        EXPECT_EQ(OptionTexts(dialog),
                  (std::vector<std::wstring>{r6600::Ex::get_text("edit_limit"),
                                             r6600::Ex::get_text("delete_limit")}));
        Choose(dialog, r6600::Ex::get_text("delete_limit"));
        EXPECT_EQ(dialog.Count(), rows - 2) << "the limit and its zone went";
        // The add row takes a typed value; a text without a number is refused.
        TypeNext(L"abc");
        AnswerNext(refused);
        // The last row closes the list, so the add row is the one before it: with n rows, index n
        // - 2.
        OpenRow(dialog, dialog.GetId(unsigned(dialog.Count() - 2)));
        EXPECT_EQ(dialog.Count(), rows - 2);
        harness_.Key(ui::VK_ESCAPE);
    }));
    EXPECT_EQ(refused.title, L"Error");
    // Deleting acted on the node at once, and leaving with ESC does not bring the limit back: of 2
    // and 5 one remains.
    EXPECT_EQ(setup.Node()["lim_vals"].size(), 1u);
}

TEST_F(ParamBlockDialogsTest, GraphPropertiesChangeTheGlobalRecordOnlyWhenSaved) {
    UseSoftKeys();
    // The record is global and outlives the test, so it is set to its defaults here and again at
    // the end.
    default_graph_record() = DefaultGraphRecord();
    const DefaultGraphRecord before = default_graph_record();
    // This only queues the user's actions, so it has to be called before the tool that opens the
    // dialog.
    auto change_first_row = [&](uint32_t closing) {
        // closing is captured by value because the script runs after this lambda has returned.
        Script([this, closing] {
            auto* dialog = dynamic_cast<ModalParamDlg*>(Innermost());
            ASSERT_NE(dialog, nullptr);
            const std::wstring current = ValueOf(*dialog, 1);
            OpenRow(*dialog, 1);
            std::wstring other;
            for (const std::wstring& t : OptionTexts(*dialog))
                if (other.empty() && t != current)
                    other = t;
            Choose(*dialog, other);
            // The row changes in the dialog under either closing key; only the global record tells
            // saving from leaving.
            EXPECT_NE(ValueOf(*dialog, 1), current);
            harness_.Key(closing);
        });
    };
    change_first_row(ui::VK_ESCAPE);
    EXPECT_FALSE(run_graph_properties_tool());
    EXPECT_EQ(default_graph_record().valueType, before.valueType);
    change_first_row(ui::VK_LEFT);
    EXPECT_TRUE(run_graph_properties_tool());
    EXPECT_NE(default_graph_record().valueType, before.valueType);
    default_graph_record() = DefaultGraphRecord();
}

}  // namespace
