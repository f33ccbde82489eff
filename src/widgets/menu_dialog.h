#pragma once
// MenuDialog: a modal dialog that covers the screen area with one cell box and lets the
// user take one of its cells. The subclass fills the box (BuildMenu) and reads the current
// cell after DoModal returns 1; 2 means the menu was left with Esc or Home (Home then asks
// the current screen to exit by HOME, once the dialog's loop has returned).
//
// Keys: in the soft-key layout Esc, Enter and Home run the dialog's actions and the arrows
// run the box's moves, each arrow enabled exactly while the box can move that way (renewed
// at every selection change); in the classic layout the dialog bar shows OK and Cancel.
// UI thread only.

#include "widgets/cell_box.h"
#include "widgets/ftion.h"
#include "widgets/my_dialog.h"

namespace widgets {

class MenuDialog : public MyDialog {
  public:
    MenuDialog() = default;
    ~MenuDialog() override;

    // Sets the keys for the box's current state.
    void RefreshKeys();

    MyCellBox box;
    FtionVoid<MenuDialog> escapeAction{this, &MenuDialog::OnEscape};
    FtionVoid<MenuDialog> homeAction{this, &MenuDialog::OnHome};
    FtionVoid<MenuDialog> enterAction{this, &MenuDialog::OnEnter};

  protected:
    // Adds the menu's cells to the box (before the box's window exists).
    virtual void BuildMenu() = 0;
    // Ends with 2.
    virtual void OnEscape();
    // Ends with 2, then posts the HOME request.
    virtual void OnHome();
    // Ends with 1.
    virtual void OnEnter();

    // The whole screen area below the content top.
    gfx::Rect PreCreateWindow(const gfx::Rect& requested) override;
    int OnCreate() override;
    void OnSize(int cx, int cy) override;
    intptr_t OnMessage(ui::Message& m) override;
};

}  // namespace widgets
