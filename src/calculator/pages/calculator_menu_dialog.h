#pragma once
// CalculatorMenuDialog: the engineering calculator's menu, run modally from the tools
// menu. Two columns, each half the content width, list the calculator pages; choosing
// one creates that page, runs it in a CalculatorDialog and deletes it when the dialog
// closes, and the menu stays open for the next choice. Esc closes the menu.
// UI thread only.

#include <memory>

#include "calculator/pages/calculator_layer.h"
#include "widgets/menu_dialog.h"

class CalculatorMenuDialog : public widgets::MenuDialog {
  public:
    // The page ids of the menu cells.
    enum PageId : int {
        kStandard = 1,
        kScientific = 2,
        kUnits = 3,
        kVibrations = 5,
        kBearings = 6,
        kBelt = 7,
        kGear = 8,
    };

    // A new page object of the id, or null for an id without a page.
    static std::unique_ptr<CalculatorLayer> CreatePage(int id);
    // Runs the page of the id in a CalculatorDialog and destroys it afterwards, also when
    // the run throws; nothing for an id without a page. The dialog's end code, or 0.
    static int RunPage(int id);

  protected:
    void BuildMenu() override;
    void OnEnter() override;
};
