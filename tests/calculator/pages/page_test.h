#pragma once
// The fixture of the engineering page tests: the soft-key layout, and one page run in its
// host dialog with the test's actions inside the dialog's modal loop.

#include <functional>

#include "calculator/pages/calculator_dialog.h"
#include "widgets/dialog_support.h"
#include "widgets/smart_value_entry.h"

template <typename Page>
class PageTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        UseSoftKeys();
    }
    // Runs a new page; once its dialog is idle, Prepare and the actions run, then Home
    // closes the dialog.
    void WithPage(const std::function<void(Page&)>& actions) {
        Page page;
        Script([&] {
            Prepare(page);
            actions(page);
            harness_.Key(ui::VK_HOME);
        });
        CalculatorDialog dialog(&page);
        dialog.DoModal();
    }
    virtual void Prepare(Page& page) { (void)page; }
    static double Number(smart::ValueEntry<double>& row) {
        return smart::parse_double_text(row.number.Text());
    }
};
