/*
 * Opens a menu dialog over a single column of test cells and checks its place on the screen, its
 * results and the state of its keys. A Script runs once the modal loop is going, reads the state
 * into locals and sends a key that ends the dialog; the comparisons follow after DoModal has
 * returned 1 for Enter or 2 for Esc and Home. Arrow states are read both from the soft key manager
 * and from the cell box, because the two have to agree at each step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cell_box_support.h"
#include "core/app_constants.h"
#include "dialog_support.h"
#include "texts/button_texts.h"
#include "widgets/menu_dialog.h"

namespace {

// Positions in the soft key manager, not virtual key codes.
constexpr int kUp = 11, kLeft = 12, kRight = 13, kDown = 14, kEsc = 10, kEnter = 15, kHome = 18;

// A menu of one column of cells, each enabled or not.
class TestMenu : public widgets::MenuDialog {
  public:
    explicit TestMenu(std::vector<bool> cells) : cells_(std::move(cells)) {}

  protected:
    void BuildMenu() override {
        // Each cell's text is its index, and its enabled state comes from the list given to the
        // constructor.
        for (size_t i = 0; i < cells_.size(); ++i)
            box.AddCell(std::make_unique<test::BlockCell>(std::to_wstring(i), 100, 20, cells_[i]));
    }

  private:
    std::vector<bool> cells_;
};

class MenuDialogTest : public test::DialogTest {
  protected:
    // The arrows' enabled states: up, down, left, right.
    static std::vector<bool> Arrows() {
        const SoftKeyManager& k = soft_key_manager();
        return {k.IsKeyEnabledAt(kUp), k.IsKeyEnabledAt(kDown), k.IsKeyEnabledAt(kLeft),
                k.IsKeyEnabledAt(kRight)};
    }
    // Same order as Arrows, so that the two vectors can be compared directly.
    static std::vector<bool> BoxMoves(const MyCellBox& box) {
        return {box.CanMoveUp(), box.CanMoveDown(), box.CanMoveLeft(), box.CanMoveRight()};
    }
    // A key-down handed to the loop without running it here.
    void InjectKeyDown(uint32_t vk) {
        ui::DeviceEvent e;
        e.kind = ui::DeviceEvent::Kind::KeyDown;
        e.key = vk;
        harness_.Backend().Inject(std::move(e));
    }
};

TEST_F(MenuDialogTest, CoversTheScreenAreaBelowTheContentTop) {
    UseSoftKeys();
    // content_top returns a reference to shared state. It is set before the dialog opens and put
    // back to 2 at the end, as later tests would otherwise lay out below 90.
    r6600::content_top() = 90;
    TestMenu menu({true, true});
    gfx::Rect dialogRect, boxRect;
    Script([&] {
        dialogRect = menu.GetNormalRect();
        boxRect = menu.box.GetNormalRect();
        harness_.Key(ui::VK_ESCAPE);
    });
    EXPECT_EQ(menu.DoModal(), 2);
    const r6600::ScreenArea& area = r6600::screen_area();
    EXPECT_EQ(dialogRect, gfx::Rect(area.left, 90, area.right, area.bottom));
    // The box's rectangle is relative to the dialog, so it starts at (0, 0) and not at the content
    // top.
    EXPECT_EQ(boxRect, gfx::Rect(0, 0, dialogRect.Width(), dialogRect.Height()));
    r6600::content_top() = 2;
}

TEST_F(MenuDialogTest, SingleCellMenuEndsWithOneOnEnterWithoutACurrentCell) {
    UseSoftKeys();
    TestMenu menu({true});
    Script({}, ui::VK_RETURN);
    EXPECT_EQ(menu.DoModal(), 1);
    EXPECT_EQ(menu.box.CurrentCell(), nullptr);
}

TEST_F(MenuDialogTest, HomeEndsWithTwoAndTheHomeRequestArrivesAfterTheLoop) {
    UseSoftKeys();
    TestMenu menu({true, true, true});
    // harness_.Key would handle the key inside this script. Injected, it is taken by the modal
    // loop, and the test can look between the return of DoModal and the arrival of the request.
    Script([&] { InjectKeyDown(ui::VK_HOME); });
    EXPECT_EQ(menu.DoModal(), 2);
    EXPECT_TRUE(recMain_.appMessages.empty()) << "the request waits for the loop's return";
    harness_.RunUntilIdle();
    EXPECT_EQ(recMain_.appMessages, std::vector<uint32_t>{kHomeRequestMessage});
}

TEST_F(MenuDialogTest, ArrowKeysAreEnabledExactlyWhenTheBoxCanMove) {
    UseSoftKeys();
    // The second cell (selected first) is disabled: no cell is current.
    TestMenu menu({true, false, true});
    std::vector<std::vector<bool>> arrows, moves;
    std::vector<unsigned> current;
    auto record = [&] {
        arrows.push_back(Arrows());
        moves.push_back(BoxMoves(menu.box));
        current.push_back(menu.box.CurrentIndex());
    };
    Script([&] {
        record();
        harness_.Key(ui::VK_DOWN);  // disabled: swallowed
        record();
        menu.box.Select(0, false);
        harness_.RunUntilIdle();
        record();
        // Enabled keys carry the box's moves and the dialog's actions.
        const SoftKeyManager& k = soft_key_manager();
        // The callbacks are compared by address: the keys must hold the box's and the dialog's own
        // action members, not equal copies.
        EXPECT_EQ(k.GetCallbackAt(kUp), &menu.box.upAction);
        EXPECT_EQ(k.GetCallbackAt(kDown), &menu.box.downAction);
        EXPECT_EQ(k.GetCallbackAt(kLeft), &menu.box.leftAction);
        EXPECT_EQ(k.GetCallbackAt(kRight), &menu.box.rightAction);
        EXPECT_EQ(k.GetCallbackAt(kEsc), &menu.escapeAction);
        EXPECT_EQ(k.GetCallbackAt(kEnter), &menu.enterAction);
        EXPECT_EQ(k.GetCallbackAt(kHome), &menu.homeAction);
        // From cell 0 the move passes over the disabled cell 1 and ends on cell 2.
        harness_.Key(ui::VK_DOWN);  // over the disabled cell
        record();
        harness_.Key(ui::VK_RETURN);
    });
    EXPECT_EQ(menu.DoModal(), 1);
    const std::vector<bool> none(4, false), all(4, true);
    // One entry for each record call: at the start, after the swallowed key, on cell 0 and on cell
    // 2. With a current cell all four arrows are enabled, even up on the first cell and down on
    // the last.
    EXPECT_EQ(arrows, (std::vector<std::vector<bool>>{none, none, all, all}));
    EXPECT_EQ(arrows, moves);
    EXPECT_EQ(current, (std::vector<unsigned>{MyCellBox::kNone, MyCellBox::kNone, 0, 2}));
}

TEST_F(MenuDialogTest, ClassicLayoutShowsOkAndCancelWithoutArrows) {
    UseClassic();
    TestMenu menu({true, true, true});
    std::vector<KeyFace> faces;
    Script([&] {
        // The order matters below: faces 0 to 3 are the arrows, 4 is Enter and 5 is Esc.
        for (uint32_t vk :
             {ui::VK_UP, ui::VK_DOWN, ui::VK_LEFT, ui::VK_RIGHT, ui::VK_RETURN, ui::VK_ESCAPE})
            faces.push_back(dialog_button_bar().Button(side_button_index(vk)));
        harness_.Key(ui::VK_RETURN);
    });
    EXPECT_EQ(menu.DoModal(), 1);
    // With all cells enabled the menu starts on the second one.
    EXPECT_EQ(menu.box.CurrentIndex(), 1u);
    ASSERT_EQ(faces.size(), 6u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(faces[i].enabled, 0) << "arrow " << i;
    EXPECT_EQ(faces[4].ShownCaption(), L"OK");
    EXPECT_TRUE(faces[5].enabled);
    // Compares the address of the text entry, so the button must refer to the text table itself
    // and not hold a copy of the word.
    EXPECT_EQ(faces[5].captionRef, &texts::Buttons().Cancel);
}

}  // namespace
