/*
 * Runs the modal pick lists and find dialogs with scripted input and checks the choice they leave
 * behind. DoModal returns only once the dialog has closed, so a test hands its keys or a callback
 * to Script beforehand, and looks at the open dialog from inside that callback. Afterwards a
 * result of 1 means accepted and 2 cancelled, and the selection or the result text is read from
 * the dialog object. The graph and the bearing database come in through replaceable hooks, which
 * the tests fill with stubs that live on their own stack and empty again when done.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_constants.h"
#include "dialog_support.h"
#include "system/display_text_helpers.h"
#include "widgets/drawing_style.h"
#include "widgets/find_dlg.h"
#include "widgets/msg_dlg.h"
#include "widgets/select_dlg.h"

namespace {

using widgets::DlgFindFromSelect;
using widgets::DlgSelectSpeed;
using widgets::DlgSelectValue;

constexpr uint32_t ENTER = ui::VK_RETURN;
constexpr uint32_t ESC = ui::VK_ESCAPE;
constexpr uint32_t UP = ui::VK_UP;
constexpr uint32_t DOWN = ui::VK_DOWN;

std::wstring int_text(int v) {
    return std::to_wstring(v);
}

using IntPick = DlgSelectValue<std::vector<int>::const_iterator, std::wstring (*)(int)>;

class PickFindTest : public test::DialogTest {
  protected:
    // The dialog works on iterators into values_, so a test that wants other values must assign
    // them before this call and leave the vector alone while the dialog is in use.
    IntPick MakePick(bool manual) {
        return IntPick(L"Pick", values_.begin(), values_.end(), &int_text, manual);
    }
    // The screen point of a list row's centre.
    static gfx::Point RowCentre(MyListBox& list, unsigned row) {
        // Cell rectangles are relative to the list, while the harness takes screen points.
        const gfx::Rect r = list.GetCellRect(row);
        return list.ClientToScreen(gfx::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }

    std::vector<int> values_{10, 20, 30};
};

TEST_F(PickFindTest, EnterAndDoubleTapAcceptAlikeAndEscKeepsTheSelection) {
    UseSoftKeys();
    {
        IntPick pick = MakePick(true);
        Script({DOWN, DOWN, DOWN}, ENTER);
        EXPECT_EQ(pick.DoModal(), 1);
        EXPECT_EQ(pick.selection, 3) << "the manual-entry row is the fourth";
        EXPECT_EQ(pick.List().Count(), 4u);
        EXPECT_EQ(pick.List().GetRow(3)->label, L"Manual Entry");
    }
    {
        IntPick pick = MakePick(false);
        // A callback is needed here because the row's place on the screen has to be read while the
        // dialog is open. The double tap both selects row 2 and accepts it, with no Enter.
        Script([&] { harness_.DoubleTap(RowCentre(pick.List(), 2)); });
        EXPECT_EQ(pick.DoModal(), 1);
        EXPECT_EQ(pick.selection, 2);
    }
    {
        IntPick pick = MakePick(false);
        pick.selection = 1;
        // Down moves the highlight in the list, but Esc leaves the preset selection of 1 as it
        // was.
        Script({DOWN}, ESC);
        EXPECT_EQ(pick.DoModal(), 2);
        EXPECT_EQ(pick.selection, 1);
    }
}

TEST(SelectList, ATimedRowShowsItsTextAndCarriesItsTime) {
    widgets::MySelectDlg list;
    list.AddTimedRow(L"Pump 2", r6600::FILETIME{133500000000000000});
    list.AddTimedRow(L"Fan", 0);
    ASSERT_EQ(list.Count(), 2u);
    const MyListBoxCell* row = list.GetRow(0);
    EXPECT_EQ(row->label, L"Pump 2");
    EXPECT_TRUE(row->value.empty());
    EXPECT_TRUE(row->enabled);
    // The time travels in the user data and not in the row's text. This value does not fit in 32
    // bits, so a narrowing on the way would be noticed.
    EXPECT_EQ(row->userData, 133500000000000000u);
    EXPECT_EQ(list.GetRow(1)->userData, 0u);
    // The owning screen shows the selected row's user data.
    EXPECT_TRUE(list.showUserData);
}

TEST_F(PickFindTest, ShortListShrinksToItsContentCentredInTheFreeArea) {
    UseSoftKeys();
    values_ = {1, 2};
    IntPick pick = MakePick(false);
    gfx::Rect placed;
    gfx::Rect list;
    // The rectangles are copied while the windows are open. The callback must also send Esc
    // itself, or DoModal would keep waiting.
    Script([&] {
        placed = pick.GetNormalRect();
        list = pick.List().GetNormalRect();
        harness_.Key(ESC);
    });
    pick.DoModal();
    const r6600::ScreenArea& area = r6600::screen_area();
    const LayoutMetrics& m = drawing_style().Metrics;
    const int top = area.top + 3 * m.fontSmallHeight;
    EXPECT_LT(placed.Width(), m.workWidth * 3 / 4);
    EXPECT_EQ(placed.Height(), list.bottom + 8);
    // Doubled centres are compared, which avoids halving. The tolerance of 1 covers an odd pixel:
    // a dialog 100 wide in an area of 201 may lie from 50 to 150, giving 200 against 201.
    EXPECT_LE(std::abs((placed.left + placed.right) - (2 * area.left + m.workWidth)), 1);
    EXPECT_LE(std::abs((placed.top + placed.bottom) - (area.bottom + top)), 1);
}

// Stands in for the graph and checks the call order through its flags: configured becomes true
// only if the configuring call comes before Attach, and setUp only if Setup comes after it.
class StubGraph : public widgets::PickListGraph {
  public:
    // Kept outside the stub, because the stub is handed over as a unique_ptr and the test reads
    // the log after the dialog has closed.
    struct Log {
        bool configured = false;
        bool attached = false;
        bool setUp = false;
        gfx::Rect rect;
    };
    explicit StubGraph(Log& log) : log_(log) {}
    void ConfigureForPickList() override { log_.configured = !log_.attached; }
    bool Attach(ui::Window*, r6600::DataBuffer*, const gfx::Rect& rect) override {
        log_.attached = true;
        log_.rect = rect;
        return true;
    }
    void Setup() override { log_.setUp = log_.attached; }

  private:
    Log& log_;
};

TEST_F(PickFindTest, SpeedPickTakesThreeQuartersOfTheFreeHeightWithTheGraphBeside) {
    UseSoftKeys();
    StubGraph::Log log;
    widgets::set_pick_list_graph_factory([&log] { return std::make_unique<StubGraph>(log); });
    const std::vector<double> speeds{12.5, 25.0};
    DlgSelectSpeed pick(speeds.begin(), speeds.end(), 3, 0x0100, L"Speed", nullptr);
    EXPECT_TRUE(pick.toText.asSpeed) << "second byte of the flags";
    EXPECT_FALSE(pick.toText.trim);
    gfx::Rect placed;
    gfx::Rect list;
    Script([&] {
        placed = pick.GetNormalRect();
        list = pick.List().GetNormalRect();
        harness_.Key(ESC);
    });
    pick.DoModal();
    // The factory holds a reference to the local log, so it is removed before the log goes out of
    // scope.
    widgets::set_pick_list_graph_factory({});

    const r6600::ScreenArea& area = r6600::screen_area();
    const LayoutMetrics& m = drawing_style().Metrics;
    // The free height runs from dialogTop to the bottom of the area; 400 free pixels would give a
    // dialog 300 high.
    EXPECT_EQ(placed.Height(), (area.bottom - m.dialogTop) * 3 / 4);
    EXPECT_EQ(placed.Width(), m.workWidth * 3 / 4);
    EXPECT_EQ(pick.List().Count(), 3u) << "two speeds and the manual entry";
    EXPECT_TRUE(log.configured);
    EXPECT_TRUE(log.setUp);
    EXPECT_EQ(log.rect.left, list.right + 3);
    EXPECT_EQ(log.rect.right, placed.Width() - 8);
}

class FindTest : public PickFindTest {
  protected:
    void SetUp() override {
        PickFindTest::SetUp();
        UseSoftKeys();
        // The order matters: 6204 stands before 6205, so the prefixes 6 and 62 must both select
        // 6204.
        for (const wchar_t* t : {L"6204", L"6205", L"ABC1"})
            source_.AddItem(t, 0, true);
    }
    MyListBox source_;
};

TEST_F(FindTest, TypingSelectsTheFirstEntryByPrefixWithoutRegardToCase) {
    DlgFindFromSelect find(source_);
    Script([&] {
        MyDisplay& edit = find.Edit();
        edit.SetText(L"6");
        EXPECT_EQ(find.List().GetSelectedText(), L"6204");
        EXPECT_TRUE(find.Found());
        EXPECT_FALSE(find.Hint().IsWindowVisible());

        edit.SetText(L"abc");
        EXPECT_EQ(find.List().GetSelectedText(), L"ABC1");

        // The entry has to begin with the typed text, not the other way round, so 6205 does not
        // match the longer 62051.
        edit.SetText(L"62051");
        EXPECT_FALSE(find.Found());
        EXPECT_TRUE(find.Hint().IsWindowVisible());
        EXPECT_EQ(find.List().GetSelectedText(), L"ABC1") << "no match keeps the selection";

        // Enter reports the missing entry in a box instead of closing.
        const size_t depth = Depth();
        bool boxShown = false;
        std::wstring boxText;
        // Queued before Enter is pressed, because the box runs its own modal loop inside that key
        // call. The call comes back only after this inner script has closed the box with Esc.
        Script([&] {
            boxShown = Depth() == depth + 1;
            if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost()))
                boxText = box->Message();
            harness_.Key(ESC);
        });
        harness_.Key(ENTER);
        EXPECT_TRUE(boxShown);
        EXPECT_EQ(boxText, L"Entered item does not exist");
        // Back at the old depth: the box is gone and the find dialog is still open.
        EXPECT_EQ(Depth(), depth);

        // Empty text counts as found and keeps the last selection.
        edit.SetText(L"");
        EXPECT_TRUE(find.Found());
        EXPECT_FALSE(find.Hint().IsWindowVisible());
        EXPECT_EQ(find.List().GetSelectedText(), L"ABC1");

        edit.SetText(L"62");
        // The text 62 has selected 6204, so Down goes on to 6205. It also clears the typed text,
        // and the later Enter therefore accepts the row chosen with the arrows.
        harness_.Key(DOWN);
        EXPECT_EQ(edit.GetWindowText(), L"");
        EXPECT_EQ(find.List().GetSelectedText(), L"6205");
        harness_.Key(UP);
        EXPECT_EQ(find.List().GetSelectedText(), L"6204");
        harness_.Key(ENTER);
    });
    EXPECT_EQ(find.DoModal(), 1);
    EXPECT_EQ(find.Result(), L"6204");
}

TEST_F(FindTest, ThePreselectedEntryComesFromTheSourceList) {
    // Selected before the dialog is built from the list, so that Enter alone returns the third
    // entry.
    source_.Select(2, false);
    DlgFindFromSelect find(source_);
    Script({}, ENTER);
    EXPECT_EQ(find.DoModal(), 1);
    EXPECT_EQ(find.Result(), L"ABC1");
}

}  // namespace

namespace {

class StubDatabase : public widgets::BearingDatabaseView {
  public:
    explicit StubDatabase(std::vector<std::wstring> names, int error = 0) : error_(error) {
        for (const std::wstring& n : names) {
            bearings_.emplace_back();
            bearings_.back().SetName(n);
            // Gives each record a number of its own: the size already counts the new record, so
            // the three names of the search test get 8, 9 and 10.
            bearings_.back().rollingElements = double(bearings_.size() + 7);
        }
    }
    // The error code is independent of the contents: a stub with an error still counts and finds
    // its records.
    int ErrorCode() const override { return error_; }
    size_t Count() const override { return bearings_.size(); }
    const r6600::BearingDefinition& At(size_t i) const override { return bearings_.at(i); }
    // The match is exact, and the pointer leads into the stub's own vector, so it is good only as
    // long as the stub lives.
    const r6600::BearingDefinition* FindByName(const std::wstring& name) const override {
        for (const auto& b : bearings_) {
            if (b.GetName() == name)
                return &b;
        }
        return nullptr;
    }

  private:
    std::vector<r6600::BearingDefinition> bearings_;
    int error_;
};

TEST_F(PickFindTest, BearingSearchReturnsTheDatabaseRecord) {
    UseSoftKeys();
    StubDatabase db({L"6204", L"6205", L"NU210"});
    widgets::set_bearing_database_provider([&db] { return &db; });
    r6600::ChannelBearing record;
    record.bearing.SetName(L"6205");
    widgets::DlgFindBear find(record);
    EXPECT_EQ(find.title, L"Bearing Designation");
    Script({ui::VK_DOWN}, ENTER);
    ASSERT_EQ(find.DoModal(), 1);
    EXPECT_EQ(find.Result(), L"NU210") << "preselected 6205, then Down";
    r6600::ChannelBearing out;
    find.GetResult(out);
    EXPECT_EQ(out.bearingOption, r6600::ChannelBearing::kOptionNamed);
    EXPECT_EQ(out.bearing.GetName(), L"NU210");
    // NU210 is the third record, hence 10: the whole record was copied and not just its name.
    EXPECT_EQ(out.bearing.rollingElements, 10.0);
    widgets::set_bearing_database_provider({});
}

class BearingErrorTest : public PickFindTest {
  protected:
    // Opens the bearing search over a database that reports code 3, or over none.
    void Run(bool present) {
        UseSoftKeys();
        StubDatabase broken({L"6204"}, 3);
        widgets::set_bearing_database_provider(
            [&]() -> widgets::BearingDatabaseView* { return present ? &broken : nullptr; });
        r6600::ChannelBearing record;
        record.bearing.SetName(L"6204");
        widgets::DlgFindBear find(record);
        std::wstring message;
        std::wstring title;
        Script([&] {
            if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
                message = box->Message();
                title = box->Title();
            }
            harness_.Key(ENTER);
        });
        // Two scripts wait in order: the first reads and closes the error box, which comes up
        // before the search can be used, and this one cancels the search itself.
        Script({}, ESC);
        EXPECT_EQ(find.DoModal(), 2);
        widgets::set_bearing_database_provider({});

        // With no database at all the dialog reports -1 in place of a database's own code.
        const int code = present ? 3 : -1;
        EXPECT_EQ(message, L"Bearing database error (" + std::to_wstring(code) + L")");
        EXPECT_EQ(title, bearing_database_error_text(code));
        // The broken database does hold 6204, so an empty list shows that its records are not
        // offered once it reports an error.
        EXPECT_EQ(find.List().Count(), 0u);
        EXPECT_FALSE(find.Found()) << "the bearing's name matches nothing";
        r6600::ChannelBearing out;
        // A marker that tells an untouched record from a written one: with the broken database it
        // is overwritten by kOptionNone, with none it stays 7.
        out.bearingOption = 7;
        find.GetResult(out);
        EXPECT_EQ(out.bearingOption, present ? r6600::ChannelBearing::kOptionNone : 7)
            << "without a database nothing is copied";
    }
};

TEST_F(BearingErrorTest, MissingDatabaseIsReportedAndNothingIsReturned) {
    Run(false);
}

TEST_F(BearingErrorTest, DatabaseErrorIsReportedWithItsCode) {
    Run(true);
}

}  // namespace
