/*
 * Builds the two-column calculator menu and runs the page the user chooses. Each page cell carries
 * a page id; OnEnter reads it from the current cell, and RunPage turns it into a page object
 * through CreatePage and hosts that in a modal dialog. A page object lasts for one run, so the
 * next choice starts with a new one.
 */
#include "calculator/pages/calculator_menu_dialog.h"

#include <new>

#include "calculator/pages/bearings_layer.h"
#include "calculator/pages/belt_layer.h"
#include "calculator/pages/calculator_dialog.h"
#include "calculator/pages/gear_layer.h"
#include "calculator/pages/scien_calculator_layer.h"
#include "calculator/pages/units_layer.h"
#include "calculator/pages/vibrations_layer.h"
#include "core/app_constants.h"
#include "texts/bearing_texts.h"
#include "widgets/text_cells.h"

std::unique_ptr<CalculatorLayer> CalculatorMenuDialog::CreatePage(int id) {
    switch (id) {
        case kStandard:
            return std::make_unique<StdCalculatorLayer>();
        case kScientific:
            return std::make_unique<ScienCalculatorLayer>();
        case kUnits:
            return std::make_unique<UnitsLayer>();
        case kVibrations:
            return std::make_unique<VibrationsLayer>();
        case kBearings:
            return std::make_unique<BearingsLayer>();
        case kBelt:
            return std::make_unique<BeltLayer>();
        case kGear:
            return std::make_unique<GearLayer>();
        // Ids without a page, such as 4, which the enumeration leaves out, give null, and RunPage
        // then returns 0.
        default:
            return nullptr;
    }
}

int CalculatorMenuDialog::RunPage(int id) {
    std::unique_ptr<CalculatorLayer> page;
    try {
        // A failed allocation here counts as no page. Other exceptions, and those thrown during
        // the run, go on to the caller.
        page = CreatePage(id);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!page)
        return 0;
    // The page's window goes before the page object, whatever ends the run.
    struct PageDestroyer {
        CalculatorLayer& page;
        ~PageDestroyer() {
            if (page.IsWindow())
                page.DestroyWindow();
        }
    } destroyer{*page};
    // Declared last, the dialog is destroyed first, then the destroyer closes the page window if
    // it still exists, and the page object goes last.
    CalculatorDialog dialog(page.get());
    return dialog.DoModal();
}

void CalculatorMenuDialog::BuildMenu() {
    const texts::CalculatorSection& t = texts::Calculator();
    box.SetMinimumColumnWidth(r6600::screen_area().width / 2);
    box.SetInsertPosition(0, 0);
    box.AddCell(std::make_unique<MyHeaderCell>(t.CALCULATOR));
    box.AddCell(std::make_unique<MyTextCell>(t.StandardCalculator, kStandard, true));
    box.AddCell(std::make_unique<MyTextCell>(t.ScientificCalculator, kScientific, true));
    box.AddCell(std::make_unique<MyTextCell>(t.UnitsConverter, kUnits, true));
    box.SetInsertPosition(1, 0);
    box.AddCell(std::make_unique<MyHeaderCell>(t.VIBRATIONCALCULATOR));
    box.AddCell(std::make_unique<MyTextCell>(t.VibrationUnitsConverter, kVibrations, true));
    box.AddCell(std::make_unique<MyTextCell>(t.BearingsCalculator, kBearings, true));
    box.AddCell(std::make_unique<MyTextCell>(t.BeltFrequencyCalculator, kBelt, true));
    box.AddCell(std::make_unique<MyTextCell>(t.GearboxCalculator, kGear, true));
}

void CalculatorMenuDialog::OnEnter() {
    const MyCell* cell = box.CurrentCell();
    // Without a current cell nothing runs. The end code is dropped, so the menu goes on in the
    // same way after a cancelled and an accepted page.
    if (cell)
        RunPage(cell->id);
}
