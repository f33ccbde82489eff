#pragma once
// CalculatorDialog: the modal host of one calculator page. The dialog covers the content
// area of the screen without a frame, creates the page window as its only child and keeps
// it at its full client size. In the soft-key layout Esc and Home close it with 2 (Home
// then asks the current screen to refresh its soft keys), Enter with 1, before the page
// rebinds what it handles itself; in the button-bar layout the bar's Cancel closes it.
// The page is not owned: the menu creates it and deletes it after the run. UI thread only.

#include "calculator/pages/calculator_layer.h"
#include "widgets/ftion.h"
#include "widgets/my_dialog.h"

class CalculatorDialog : public widgets::MyDialog {
  public:
    explicit CalculatorDialog(CalculatorLayer* page);

  protected:
    gfx::Rect PreCreateWindow(const gfx::Rect& requested) override;
    int OnCreate() override;
    void OnSize(int cx, int cy) override;
    // The page takes the focus; the dialog does not.
    bool OnInitDialog() override;
    void SetDefaultFocus() override;

  private:
    void CloseCancelled() { CloseIfModal(widgets::kDialogCancelled); }
    void CloseHome();
    void CloseAccepted() { CloseIfModal(widgets::kDialogAccepted); }

    CalculatorLayer* page;  // not owned
    FtionVoid<CalculatorDialog> cancelAction{this, &CalculatorDialog::CloseCancelled};
    FtionVoid<CalculatorDialog> homeAction{this, &CalculatorDialog::CloseHome};
    FtionVoid<CalculatorDialog> acceptAction{this, &CalculatorDialog::CloseAccepted};
};
