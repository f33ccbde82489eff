// The route preview: the change and status texts of a summary, the reference row of a
// measurement without a latest value, and the font index shrinking to 0 and no further.

#include <gtest/gtest.h>

#include "core/definitions.h"
#include "modules/route_preview_wnd.h"
#include "widgets/dialog_support.h"
#include "widgets/list_box.h"

namespace {

using r6600::RoutePreviewEntry;

// Serves the summaries the test sets instead of a project's.
class FixedPreview : public RoutePreviewWnd {
  public:
    // The entries are moved in after the base constructor has run, so they can be served from
    // Create() on but not during the base's construction.
    FixedPreview(MyListBox& list, std::vector<RoutePreviewEntry> entries)
        : RoutePreviewWnd(list, nullptr), entries_(std::move(entries)) {}

  protected:
    std::vector<RoutePreviewEntry> GetSummaries(int32_t) override { return entries_; }

  private:
    std::vector<RoutePreviewEntry> entries_;
};

// The texts of a table's text cells in placing order.
std::vector<std::wstring> texts_of(const Tools::Table& table) {
    // Cells that hold no text, or an empty one, are skipped. An index into the result is therefore
    // not a cell index, and a missing text shortens the vector instead of leaving a gap.
    std::vector<std::wstring> out;
    for (size_t i = 0; i < table.CellCount(); ++i)
        if (auto* cell = dynamic_cast<const Tools::TableStrCell*>(table.Cell(i));
            cell && !cell->Text().empty())
            out.push_back(cell->Text());
    return out;
}

// A latest or previous value passed as r6600::invalid_double() leaves its measurement without
// Init, which is how the cases express "no such value". The reference is stored as given, valid or
// not. The status goes into both the latest value and the entry, while the previous value gets 0.
RoutePreviewEntry entry(double latest, double previous, double reference, int32_t status) {
    RoutePreviewEntry e;
    e.valid = 1;
    e.name = "pump";
    if (r6600::is_valid_value(latest))
        e.latestValue.Init(0, 0, latest, 0, 0, status);
    if (r6600::is_valid_value(previous))
        e.previousValue.Init(0, 0, previous, 0, 0, 0);
    e.referenceValue = reference;
    e.status = status;
    return e;
}

class RoutePreviewTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        UseSoftKeys();
        ASSERT_TRUE(list_.Create(0, 800, 0, 500, 0, 0, 0, 0, &recMain_, nullptr, 3));
        list_.AddItem(L"pump", 7);
        list_.ShowWindow(true);
        harness_.RunUntilIdle();
    }
    void TearDown() override {
        // The list goes before the base's tear-down, the reverse of the set-up order, because it
        // was created on recMain_.
        list_.DestroyWindow();
        test::DialogTest::TearDown();
    }
    MyListBox list_;
};

TEST_F(RoutePreviewTest, ChangeAndStatusTextsFollowTheValidValues) {
    const double none = r6600::invalid_double();
    struct Case {
        double latest, previous, reference;
        int32_t status;
        const wchar_t* change;
    };
    // L compares the latest value with the previous one, R with the reference: 110 against 100
    // gives +10%, 95 against 100 gives -5%. An invalid partner drops its part, and the brackets go
    // when both are missing. A previous value of 0 has no quotient and shows as "L-%". Status 1
    // appends its text after the brackets.
    for (const Case& c :
         {Case{110, 100, 100, 0, L" [L+10%, R+10%]"}, Case{110, none, 100, 0, L" [R+10%]"},
          Case{110, none, none, 0, L""}, Case{110, 0, 100, 0, L" [L-%, R+10%]"},
          Case{95, 100, 100, 1, L" [L-5%, R-5%] overload"}}) {
        FixedPreview preview(list_, {entry(c.latest, c.previous, c.reference, c.status)});
        ASSERT_TRUE(preview.Create());
        const std::vector<std::wstring> values = texts_of(preview.ValueTable());
        // name, the value with its unit, then the change text (absent when empty)
        ASSERT_GE(values.size(), 2u) << c.change;
        EXPECT_EQ(values[0], L"pump");
        // rfind with position 0 is a prefix test, so the unit and any decimals after the number
        // stay open.
        EXPECT_EQ(values[1].rfind(c.latest == 110 ? L"110" : L"95", 0), 0u) << values[1];
        EXPECT_EQ(values.size() > 2 ? values[2] : L"", c.change);
    }
}

TEST_F(RoutePreviewTest, WithoutALatestValueThePreviousAndTheReferenceAreShown) {
    const double none = r6600::invalid_double();
    FixedPreview both(list_, {entry(none, 100, 90, 0)});
    ASSERT_TRUE(both.Create());
    const std::vector<std::wstring> refs = texts_of(both.ReferenceTable());
    // With both values present the row has two labelled halves, L starting at index 0 and R at
    // index 3.
    ASSERT_EQ(refs.size(), 5u);
    EXPECT_EQ(refs[0], L"L: ");
    EXPECT_EQ(refs[1].rfind(L"100", 0), 0u);
    EXPECT_EQ(refs[3], L"R: ");

    FixedPreview neither(list_, {entry(none, none, none, 0)});
    ASSERT_TRUE(neither.Create());
    // With nothing to show, a single dash follows the L label and the R half is left out
    // altogether.
    EXPECT_EQ(texts_of(neither.ReferenceTable()), (std::vector<std::wstring>{L"L: ", L"-"}));
}

TEST_F(RoutePreviewTest, ManyMeasurementsShrinkTheFontToZeroAndNoFurther) {
    FixedPreview few(list_, {entry(110, 100, 100, 0)});
    ASSERT_TRUE(few.Create());
    EXPECT_EQ(few.FontIndex(), RoutePreviewWnd::kStartFontIndex);

    // Forty rows are too many even for the smallest font. The last check matters: the table is
    // still taller than the client area at index 0, so the shrinking ended at its lower limit and
    // not because the rows fitted.
    FixedPreview many(list_, std::vector<RoutePreviewEntry>(40, entry(110, 100, 100, 0)));
    ASSERT_TRUE(many.Create());
    EXPECT_EQ(many.FontIndex(), 0);
    EXPECT_GT(many.ValueTable().GetSize().cy, many.GetClientRect().Height());
}

}  // namespace
