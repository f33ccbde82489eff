// The parameter dialog base: rows, option lists, saving and leaving, the text entry, the
// view-only and single-row modes, the keys, the other controls of the main window, painting
// and the pointer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/modal_param_dlg.h"
#include "dialogs_fixture.h"
#include "platform/ui/virtual_keys.h"
#include "widgets/btn_bar.h"
#include "widgets/soft_key_manager.h"

namespace {

constexpr uint32_t RIGHT = ui::VK_RIGHT;
constexpr uint32_t LEFT = ui::VK_LEFT;
constexpr uint32_t UP = ui::VK_UP;
constexpr uint32_t DOWN = ui::VK_DOWN;
constexpr uint32_t ENTER = ui::VK_RETURN;
constexpr uint32_t ESC = ui::VK_ESCAPE;
constexpr uint32_t HOME = ui::VK_HOME;
constexpr uint32_t F2 = ui::VK_F2;

// The fields differ in size on purpose of the option tests: a chosen option is copied as raw
// bytes, so its type has to fit the field behind the row.
struct Record {
    int32_t mode = 1;
    int32_t extra = 5;
    float level = 1.5f;
    uint8_t flag = 0;
};

// Four rows over a record: 1 "Mode" (options zero, one, two and "user"), 2 "Extra" (only
// while the flag is off), 3 "Level" (typed), 4 "Flag" (yes, no). Typing "bad" is refused.
class FourRowDialog : public ModalParamDlg {
  public:
    // The rows are bound to these fields and a choice is written here at once, not on saving. A
    // test can therefore check the record while the dialog is still open.
    Record record;
    int rows = 4;  // 1: only "Flag"; 0: none
    int paints = 0;
    // Row id and text of each entry that reached ApplyText(), refused ones included. A cancelled
    // entry adds nothing.
    std::vector<std::pair<int, std::wstring>> typed;

  protected:
    // Runs again after a change, so the set of rows may differ from one call to the next. Rows are
    // known by the id in the third argument, not by position. The "Save" row with id 0 is not
    // added here; the base class supplies it.
    void BuildRows() override {
        if (rows == 1) {
            AddFieldRow(L"Flag", record.flag ? L"yes" : L"no", 4, record.flag);
            return;
        }
        if (rows == 0)
            return;
        AddFieldRow(L"Mode", std::to_wstring(record.mode), 1, record.mode);
        if (!record.flag)
            AddFieldRow(L"  Extra", std::to_wstring(record.extra), 2, record.extra);
        // The level is shown in tenths without a fraction, so 1.5 reads "15". The typed text is
        // not scaled: "2.5" is stored as 2.5.
        AddFieldRow(L"Level", std::to_wstring(int(record.level * 10)), 3, record.level);
        AddFieldRow(L"Flag", record.flag ? L"yes" : L"no", 4, record.flag);
    }
    // The option's C++ type matters as much as its value, because its bytes are compared with and
    // copied into the row's field. Row 4 is a uint8_t, hence the casts for "yes" and "no".
    void FillOptions(int rowId) override {
        if (rowId == 1) {
            AddOption(L"zero", int32_t(0));
            AddOption(L"one", int32_t(1));
            AddOption(L"two", int32_t(2));
            // Has no value of its own. It is the selected option when no other one matches the
            // field, and choosing it opens the text entry, whose result arrives in ApplyText().
            AddUserOption(L"user");
        } else if (rowId == 2) {
            AddOption(L"five", int32_t(5));
            // Larger than the row's field: never copied.
            AddOption(L"wide", int64_t(6));
        } else if (rowId == 4) {
            AddOption(L"yes", uint8_t(1));
            AddOption(L"no", uint8_t(0));
        }
    }
    // Row 3 goes straight to the text entry without a list. Row 1 is not a text row although text
    // can be typed for it, because it gets there through its "user" option.
    bool IsTextRow(int rowId) override { return rowId == 3; }
    void ApplyOption() override { ApplyOptionBytes(); }
    void ApplyText(const std::wstring& text, int rowId) override {
        // Noted before the check for "bad", so a refused text is counted too.
        typed.emplace_back(rowId, text);
        if (text == L"bad") {
            // Tells the base class that the text was not taken; the row is then not marked as
            // changed.
            keepState = true;
            return;
        }
        // std::stoi and std::stof throw on text that does not start with a number, so scripts for
        // these rows type a number or "bad".
        if (rowId == 1)
            record.mode = std::stoi(text);
        if (rowId == 3)
            record.level = std::stof(text);
    }
    void OnPaint(gfx::DrawContext& dc) override {
        ++paints;
        ModalParamDlg::OnPaint(dc);
    }
};

class ModalParamDlgTest : public test::SettingsDialogTest {
  protected:
    // Cell rectangles are relative to the dialog, while the harness takes pointer positions on the
    // screen. The row must be present, since an absent id has no valid index.
    gfx::Point RowCentre(const ModalParamDlg& dialog, int id) {
        const gfx::Rect r = dialog.GetCellRect(dialog.IndexOfId(id));
        return dialog.ClientToScreen(gfx::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
};

TEST_F(ModalParamDlgTest, AChoiceCopiesItsBytesAndKeepsTheRowIdWhenARowAboveGoes) {
    UseSoftKeys();
    FourRowDialog dialog;
    int paintsBefore = -1;
    const bool saved = Run(dialog, [&] {
        EXPECT_EQ(RowIds(dialog), (std::vector<int>{1, 2, 3, 4, 0}));
        EXPECT_EQ(LabelOf(dialog, 0), L"Save");
        // The selection starts on the first row, so three steps down lead from id 1 to id 4.
        for (uint32_t k : {DOWN, DOWN, DOWN})
            harness_.Key(k);
        ASSERT_EQ(dialog.GetSelectedId(), 4);
        harness_.Key(RIGHT);
        ASSERT_NE(dialog.OptionList(), nullptr);
        EXPECT_EQ(OptionTexts(dialog), (std::vector<std::wstring>{L"yes", L"no"}));
        EXPECT_EQ(dialog.OptionList()->GetSelectedValueText(), L"no") << "the stored value";
        // Taken right before the choice, so that the difference counts just the repaint caused by
        // rebuilding the rows.
        paintsBefore = dialog.paints;
        Choose(dialog, L"yes");
        // Row 2 went with the choice; the selection is still on row 4.
        EXPECT_EQ(dialog.record.flag, 1);
        EXPECT_EQ(dialog.OptionList(), nullptr);
        EXPECT_EQ(RowIds(dialog), (std::vector<int>{1, 3, 4, 0}));
        EXPECT_EQ(dialog.GetSelectedId(), 4);
        EXPECT_EQ(dialog.paints, paintsBefore + 1) << "one repaint per rebuild";

        // RIGHT on the open row closes its list; on another row it opens that row's.
        harness_.Key(RIGHT);
        ASSERT_NE(dialog.OptionList(), nullptr);
        dialog.Right();
        EXPECT_EQ(dialog.OptionList(), nullptr);
        harness_.Key(RIGHT);
        // Moves the selection while the list of row 4 is still open. Right() must then replace
        // that list with the one of row 1 instead of merely closing it.
        dialog.Select(dialog.IndexOfId(1), true);
        dialog.Right();
        EXPECT_EQ(OptionTexts(dialog),
                  (std::vector<std::wstring>{L"zero", L"one", L"two", L"user"}));
        EXPECT_EQ(dialog.OptionList()->GetSelectedValueText(), L"one");
        harness_.Key(LEFT);  // LEFT in the list closes it
        EXPECT_EQ(dialog.OptionList(), nullptr);
        harness_.Key(ESC);
    });
    // ESC decides the result even though the record was already changed by the choice.
    EXPECT_FALSE(saved);
    EXPECT_FALSE(dialog.IsWindow());
}

// "wide" has 8 bytes and the field has 4, so copying it would run over into the level that follows
// in the record. The value 9 matches no option, which makes an unwanted write visible. The second
// choice shows that the row still works after the skipped one.
TEST_F(ModalParamDlgTest, AnOptionLargerThanTheRowIsNotCopied) {
    UseSoftKeys();
    FourRowDialog dialog;
    dialog.record.extra = 9;
    Run(dialog, [&] {
        OpenRow(dialog, 2);
        Choose(dialog, L"wide");
        EXPECT_EQ(dialog.record.extra, 9);
        OpenRow(dialog, 2);
        Choose(dialog, L"five");
        EXPECT_EQ(dialog.record.extra, 5);
        harness_.Key(ESC);
    });
}

TEST_F(ModalParamDlgTest, TheDialogEndsSavedOrNotByItsKeys) {
    struct Case {
        const char* name;
        bool softKeys;
        std::vector<uint32_t> keys;  // the last one ends the dialog
        bool saved;
        bool homeRequest;
    };
    // UP from the first row wraps round to "Save", which RIGHT or ENTER then activates. HOME ends
    // the dialog unsaved and also posts a request to the main window. In the classic layout F2 and
    // HOME have no effect, so that case needs ESC as its last key.
    const std::vector<Case> cases{
        {"Save row", true, {UP, RIGHT}, true, false},
        {"Save row with ENTER", true, {UP, ENTER}, true, false},
        {"LEFT", true, {LEFT}, true, false},
        {"F2", true, {F2}, true, false},
        {"ESC", true, {ESC}, false, false},
        {"HOME", true, {HOME}, false, true},
        {"classic LEFT", false, {LEFT}, true, false},
        {"classic F2 and HOME do nothing", false, {F2, HOME, ESC}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLayout(c.softKeys);
        // A home request posted in an earlier case would otherwise be counted for this one.
        harness_.ClearPostedAppMessages();
        FourRowDialog dialog;
        const bool saved = Run(dialog, [&] {
            std::vector<uint32_t> keys = c.keys;
            // The key that ends the dialog is passed separately from those before it: {UP, RIGHT}
            // becomes the list {UP} and the final key RIGHT.
            const uint32_t last = keys.back();
            keys.pop_back();
            PressIn(keys, last);
        });
        EXPECT_EQ(saved, c.saved);
        bool home = false;
        for (const ui::Message& m : harness_.PostedAppMessages())
            home = home || m.id == kHomeRequestMessage;
        EXPECT_EQ(home, c.homeRequest);
        // The next case may use the other layout, so the windows are set up afresh before
        // UseLayout() is called again.
        Restart();
    }
}

TEST_F(ModalParamDlgTest, F2InAListTakesTheOptionAndSavesButNotOnTheTextEntryOption) {
    UseSoftKeys();
    FourRowDialog dialog;
    dialog.record.mode = 7;  // no option holds it
    std::wstring title;
    std::wstring initial;
    const bool saved = Run(dialog, [&] {
        harness_.Key(RIGHT);
        ASSERT_NE(dialog.OptionList(), nullptr);
        EXPECT_EQ(dialog.OptionList()->GetSelectedValueText(), L"user");
        // F2 normally takes the selected option and saves, but "user" holds no value to take. The
        // list stays open and no text entry appears, so the depth remains 1.
        harness_.Key(F2);
        EXPECT_EQ(Depth(), 1u) << "F2 on the text-entry option does nothing";
        ASSERT_NE(dialog.OptionList(), nullptr);
        // The two pointers receive the entry's title and its initial text, which are the row's
        // label "Mode" and its shown value "7".
        TypeNext(L"2", &title, &initial);
        harness_.Key(ENTER);
        EXPECT_EQ(dialog.record.mode, 2);
        EXPECT_EQ(dialog.OptionList(), nullptr);
        harness_.Key(RIGHT);
        EXPECT_EQ(dialog.OptionList()->GetSelectedValueText(), L"two");
        // From "two" UP leads to "one", and F2 applies it and saves in a single step. This goes
        // through ApplyOption(), so the list of typed texts still has one element at the end.
        harness_.Key(UP);
        harness_.Key(F2);
    });
    EXPECT_TRUE(saved);
    EXPECT_EQ(dialog.record.mode, 1);
    EXPECT_EQ(title, L"Mode");
    EXPECT_EQ(initial, L"7");
    ASSERT_EQ(dialog.typed.size(), 1u);
    EXPECT_EQ(dialog.typed[0], std::make_pair(1, std::wstring(L"2")));
}

TEST_F(ModalParamDlgTest, TypedRowsAreMarkedChangedOnlyWhenTheTextWasTaken) {
    UseSoftKeys();
    FourRowDialog dialog;
    MultiEditMarks marks;
    // The marks are looked up by row id, so the size has to exceed the highest id, which is 4
    // here.
    marks.Resize(8);
    // Makes row 3 a mixed one: its value is replaced by four blanks, while row 1, which was not
    // merged, keeps its text.
    marks.Merge(3, false);
    dialog.SetEditStates(&marks);
    std::wstring title;
    Run(dialog, [&] {
        EXPECT_EQ(dialog.FormatMixedValue(3, L"15"), L"    ");
        EXPECT_EQ(dialog.FormatMixedValue(1, L"1"), L"1");
        TypeNext(L"bad", &title);
        OpenRow(dialog, 3);
        EXPECT_FALSE(marks.IsChanged(3)) << "a refused text changes nothing";
        TypeNext(L"2.5");
        OpenRow(dialog, 3);
        EXPECT_TRUE(marks.IsChanged(3));
        OpenRow(dialog, 4);
        Choose(dialog, L"yes");
        EXPECT_TRUE(marks.IsChanged(4));
        // A cancelled entry changes nothing.
        Script({}, ESC);
        OpenRow(dialog, 3);
        harness_.Key(ESC);
    });
    EXPECT_EQ(title, L"Level");
    EXPECT_FLOAT_EQ(dialog.record.level, 2.5f);
    EXPECT_EQ(dialog.typed.size(), 2u);
}

// The ignored keys are pressed first and must leave the dialog open; then the closing key ends it.
// LEFT and F2, which save elsewhere, are among the ignored ones.
TEST_F(ModalParamDlgTest, ViewOnlyShowsNoSaveRowNoSelectionAndEveryEndIsNotSaved) {
    struct Case {
        const char* name;
        bool softKeys;
        std::vector<uint32_t> ignored;
        uint32_t closing;  // 0: the RIGHT operation
    };
    const std::vector<Case> cases{
        {"ESC", true, {LEFT, F2, UP}, ESC},
        {"HOME", true, {LEFT, F2}, HOME},
        {"ENTER", true, {}, ENTER},
        {"RIGHT", true, {}, 0},
        {"OK button", false, {LEFT, UP}, ENTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLayout(c.softKeys);
        FourRowDialog dialog;
        dialog.SetViewOnly(true);
        // Both start as true, so the checks after the run fail if the script never got as far as
        // reading them.
        bool leftEnabled = true;
        bool f2Enabled = true;
        const bool saved = Run(dialog, [&] {
            EXPECT_EQ(RowIds(dialog), (std::vector<int>{1, 2, 3, 4}));
            // An index at or beyond the number of rows means that nothing is selected.
            EXPECT_GE(dialog.CurrentIndex(), dialog.Count()) << "no selection";
            // The enabled state lives in the soft key manager in one layout and in the button bar
            // in the other. F2 is not queried in the classic layout; its flag is just set to the
            // value expected below.
            if (c.softKeys) {
                leftEnabled = soft_key_manager().IsKeyEnabled(LEFT);
                f2Enabled = soft_key_manager().IsKeyEnabled(F2);
            } else {
                leftEnabled = BtnBar::Active().IsKeyEnabled(LEFT);
                f2Enabled = false;
            }
            // A tap is ignored.
            harness_.Tap(RowCentre(dialog, 2));
            EXPECT_EQ(dialog.OptionList(), nullptr);
            EXPECT_EQ(Depth(), 1u);
            if (c.closing == 0) {
                // PressIn() takes a final key in any case, and UP has no effect in a view-only
                // dialog. The dialog is therefore still open when Right() closes it.
                PressIn(c.ignored, UP);
                dialog.Right();
            } else {
                PressIn(c.ignored, c.closing);
            }
        });
        EXPECT_FALSE(saved);
        EXPECT_FALSE(leftEnabled);
        EXPECT_FALSE(f2Enabled);
        Restart();
    }
}

// A dialog with one row skips the row list: the options are open without any key, and one ESC ends
// both the list and the dialog.
TEST_F(ModalParamDlgTest, ASingleRowOpensAtOnceAndEscInItsListEndsTheDialog) {
    UseSoftKeys();
    FourRowDialog first;
    first.rows = 1;
    EXPECT_FALSE(Run(first, [&] {
        EXPECT_TRUE(first.IsSingleRow());
        ASSERT_NE(first.OptionList(), nullptr);
        EXPECT_EQ(OptionTexts(first), (std::vector<std::wstring>{L"yes", L"no"}));
        harness_.Key(ESC);
    }));

    // After a choice the dialog stays with its row and "Save"; ESC then only closes.
    FourRowDialog second;
    second.rows = 1;
    EXPECT_TRUE(Run(second, [&] {
        Choose(second, L"yes");
        EXPECT_EQ(Depth(), 1u);
        // The choice rebuilds the rows and "Save" joins them, so the dialog no longer counts as
        // single-row. From here ESC in the list closes just the list, and LEFT is needed to save.
        EXPECT_EQ(RowIds(second), (std::vector<int>{4, 0}));
        EXPECT_FALSE(second.IsSingleRow());
        harness_.Key(RIGHT);
        harness_.Key(ESC);
        EXPECT_EQ(second.OptionList(), nullptr);
        EXPECT_EQ(Depth(), 1u);
        harness_.Key(LEFT);
    }));
    EXPECT_EQ(second.record.flag, 1);

    // Without rows of its own only "Save" is shown, and RIGHT saves.
    FourRowDialog none;
    none.rows = 0;
    EXPECT_TRUE(Run(none, [&] {
        EXPECT_EQ(RowIds(none), std::vector<int>{0});
        harness_.Key(RIGHT);
    }));
}

TEST_F(ModalParamDlgTest, DisabledKeysDoNothingAndControllerKeysReachTheMainWindow) {
    UseSoftKeys();
    FourRowDialog dialog;
    EXPECT_TRUE(Run(dialog, [&] {
        // LEFT is left enabled, as the script still needs it to end the dialog after ESC and RIGHT
        // have been ignored.
        soft_key_manager().DisableKey(SoftKeyManager::KeyIndexOf(ESC));
        soft_key_manager().DisableKey(SoftKeyManager::KeyIndexOf(RIGHT));
        harness_.Key(RIGHT);
        harness_.Key(ESC);
        EXPECT_EQ(Depth(), 1u);
        EXPECT_EQ(dialog.OptionList(), nullptr);
        // Earlier keys may have been recorded as well; clearing them allows a comparison with
        // exactly one F13.
        recMain_.preTranslatedKeys.clear();
        harness_.Key(ui::VK_F13);
        EXPECT_EQ(recMain_.preTranslatedKeys, std::vector<uint32_t>{ui::VK_F13});
        harness_.Key(LEFT);
    }));

    Restart();
    UseClassic();
    FourRowDialog classic;
    EXPECT_FALSE(Run(classic, [&] {
        // The classic layout keeps the state of its keys in the side buttons. With the DOWN button
        // off, the DOWN key must not move the selection away from row 1.
        dialog_button_bar().EnableButton(side_button_index(DOWN), false);
        harness_.Key(DOWN);
        EXPECT_EQ(classic.GetSelectedId(), 1);
        harness_.Key(UP);
        EXPECT_EQ(classic.GetSelectedId(), 0) << "UP wraps to the Save row";
        harness_.Key(ESC);
    }));
}

// A window whose timer destroys a control of the main window while a dialog runs.
class Destroyer : public ui::Window {
  public:
    // Owned here so that the timer can destroy the window at a moment when the running dialog has
    // already disabled it.
    std::unique_ptr<ui::Window> victim;

  protected:
    void OnTimer(uint32_t id) override {
        // Stops the timer first, so it fires once.
        KillTimer(id);
        victim.reset();
    }
};

TEST_F(ModalParamDlgTest, OtherControlsAreDisabledOrListsHiddenAndComeBack) {
    struct Case {
        const char* name;
        bool softKeys;
        bool anchorRight;
        bool listHidden;
    };
    // A list is hidden only with soft keys and without the right-edge position. In the other two
    // cases it stays visible and is disabled like the other controls.
    const std::vector<Case> cases{
        {"soft keys", true, false, true},
        {"soft keys, right edge", true, true, false},
        {"side buttons", false, false, false},
    };
    const uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLayout(c.softKeys);
        MyListBox list;
        list.AddItem(L"item", 1);
        ASSERT_TRUE(list.Create(0, 300, 0, 300, 0, 300, 0, 0, &recMain_, &recMain_, 5));
        list.ShowWindow(true);
        ui::Window field;
        ASSERT_TRUE(field.Create(L"Wnd", L"", style, {0, 0, 10, 10}, &recMain_, 7));
        Destroyer destroyer;
        ASSERT_TRUE(destroyer.Create(L"Wnd", L"", ui::WS_CHILD, {0, 0, 1, 1}, &recMain_, 9));
        destroyer.victim = std::make_unique<ui::Window>();
        ASSERT_TRUE(destroyer.victim->Create(L"Wnd", L"", style, {0, 20, 10, 30}, &recMain_, 8));
        // The timer is due after 100 ms, and the script advances the clock by 200 while the dialog
        // is open, so the control disappears between being disabled and being enabled again.
        destroyer.SetTimer(1, 100);

        FourRowDialog dialog;
        Run(
            dialog,
            [&] {
                EXPECT_FALSE(field.IsWindowEnabled());
                EXPECT_EQ(list.IsWindowVisible(), !c.listHidden);
                // A list is either hidden or disabled, not both: the hidden one stays enabled.
                EXPECT_EQ(list.IsWindowEnabled(), c.listHidden);
                harness_.Advance(200);  // the timer takes a disabled control away
                EXPECT_EQ(destroyer.victim, nullptr);
                harness_.Key(ESC);
            },
            c.anchorRight);
        // On its end the dialog has to bring back the remaining controls and cope with the one
        // that no longer exists.
        EXPECT_TRUE(field.IsWindowEnabled());
        EXPECT_TRUE(list.IsWindowVisible());
        EXPECT_TRUE(list.IsWindowEnabled());
        EXPECT_TRUE(recMain_.IsCloseEnabled());
        // These windows are locals but children of the main window, so they are destroyed before
        // the restart.
        list.DestroyWindow();
        field.DestroyWindow();
        destroyer.DestroyWindow();
        Restart();
    }
}

TEST_F(ModalParamDlgTest, ATapOpensARowAndADragDoesNot) {
    UseSoftKeys();
    FourRowDialog dialog;
    Run(dialog, [&] {
        const gfx::Point flag = RowCentre(dialog, 4);
        // Starts and ends near the same row, but the movement of 11 makes it a drag instead of a
        // tap.
        harness_.Drag(flag, {flag.x, flag.y - 11}, 3);
        EXPECT_EQ(dialog.OptionList(), nullptr) << "a drag opens nothing";
        harness_.Tap(flag);
        ASSERT_NE(dialog.OptionList(), nullptr);
        EXPECT_EQ(OptionTexts(dialog), (std::vector<std::wstring>{L"yes", L"no"}));
        // A tap on another row closes the list and opens that row.
        harness_.Tap(RowCentre(dialog, 2));
        EXPECT_EQ(OptionTexts(dialog), (std::vector<std::wstring>{L"five", L"wide"}));
        // The first ESC closes the open list, the second ends the dialog.
        harness_.Key(ESC);
        harness_.Key(ESC);
    });
}

}  // namespace
