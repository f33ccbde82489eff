#include <gtest/gtest.h>

#include <string>

#include "core/definitions.h"
#include "system/display_text_helpers.h"
#include "system/record_status_summary.h"
#include "system/section_texts.h"
#include "system/text_grid.h"

namespace {

constexpr uint32_t bit(int n) {
    return 1u << n;
}

TEST(DisplayTexts, SmallOperations) {
    std::wstring list;
    utils::append_number_to_list(list, 3);
    utils::append_number_to_list(list, -12);
    EXPECT_EQ(list, L"3,-12");

    EXPECT_EQ(utils::single_line_text(L"a\r\nb\nc\r"), L"a b c");
    EXPECT_EQ(utils::count_lines(L""), 1);
    EXPECT_EQ(utils::count_lines(L"a\nb\n"), 3);

    std::wstring text = L"ABC";
    utils::lower_first(text, 2);
    EXPECT_EQ(text, L"abC");
    utils::upper_first(text, 10);
    EXPECT_EQ(text, L"ABC");
    text = L"\u0159\u00E9x";
    utils::upper_first(text, 2);
    EXPECT_EQ(text, L"\u0158\u00C9x");

    struct Cut {
        std::wstring text;
        std::wstring at_point;
        std::wstring at_underscore;
    };
    const Cut cuts[] = {
        {L"ENG.txt", L"ENG", L"ENG.txt"},     {L"CZE_brand.txt", L"CZE_brand", L"CZE"},
        {L".hidden", L".hidden", L".hidden"}, {L"_x.y", L"_x", L"_x.y"},
        {L"plain", L"plain", L"plain"},
    };
    for (const Cut& c : cuts) {
        std::wstring point = c.text;
        utils::cut_at_first_point(point);
        EXPECT_EQ(point, c.at_point);
        std::wstring underscore = c.text;
        utils::cut_at_first_underscore(underscore);
        EXPECT_EQ(underscore, c.at_underscore);
    }

    text = L"a.b.c";
    utils::replace_first_char(text, L'.', L'_');
    EXPECT_EQ(text, L"a_b.c");
    EXPECT_EQ(utils::to_next_generation_name(L"KT7_DISC on KT7 (KT77)"), L"KT9_DISC on KT9 (KT97)");
}

TEST(DisplayTexts, BearingDatabaseErrorTexts) {
    EXPECT_EQ(bearing_database_error_text(0), L"Unknown error in bearing database");
    EXPECT_EQ(bearing_database_error_text(8), L"Verification error (reading)");
    EXPECT_EQ(bearing_database_error_text(9), bearing_database_error_text(0));
    EXPECT_EQ(bearing_database_error_text(-1), bearing_database_error_text(0));

    utils::SectionTextLookup previous = utils::set_section_text_lookup(
        [](std::wstring_view section, std::wstring_view key, std::wstring& out) {
            if (section != L"BearingDatabaseError" || key != L"E5")
                return false;
            out = L"translated E5";
            return true;
        });
    EXPECT_EQ(bearing_database_error_text(4), L"translated E5");
    utils::set_section_text_lookup(previous);
}

TEST(DisplayTexts, StatusSummaryPrecedence) {
    RecordStatusSummary icp;
    icp.Add(bit(2), 0);
    icp.Add(bit(5), 2);
    icp.Add(bit(7), 1);
    EXPECT_EQ(icp.Text(), L"ICP error 1, 3");
    icp.Add(bit(15), 3);
    EXPECT_EQ(icp.Text(), L"Stream error");

    struct Case {
        uint32_t status;
        std::wstring text;
    };
    const Case cases[] = {
        {0, L""},
        {bit(16) | bit(2), L"End of Record"},
        {bit(4) | bit(7), L"overload 1"},
        {bit(7) | bit(8), L"Low speed"},
        {bit(8) | bit(14), L"High speed"},
        {bit(14) | bit(9), L"Unstable line frequency"},
        {bit(9) | bit(10), L"Unstable amplitude"},
        {bit(10) | bit(11), L"Unstable phase"},
        {bit(11) | bit(12), L"Unstable speed"},
        {bit(12), L"Line frequency error"},
        {bit(6) | bit(13), L""},
    };
    for (const Case& c : cases) {
        RecordStatusSummary summary;
        summary.Add(c.status, 0);
        EXPECT_EQ(summary.Text(), c.text) << std::hex << c.status;
    }
}

TEST(DisplayTexts, TextGridCellsRowsAndWidths) {
    TextGrid grid;
    grid.Setup(2, 3, nullptr);
    EXPECT_EQ(grid.Width(0), 40);
    EXPECT_EQ(grid.TotalWidth(), 120);
    grid.SetCell(L"a", 1, 2);
    grid.SetCell(L"outside", 2, 0);
    grid.SetCell(L"outside", 0, 3);
    grid.SetCell(L"outside", -1, 0);
    EXPECT_EQ(grid.Cell(1, 2), L"a");
    EXPECT_EQ(grid.Cell(2, 0), L"");

    grid.SetWidth(1, 55);
    grid.SetWidth(3, 99);
    grid.SetWidth(-1, 99);
    EXPECT_EQ(grid.TotalWidth(), 135);
    grid.SetAllWidths(10);
    EXPECT_EQ(grid.TotalWidth(), 30);

    // Fewer rows keep the cells; more than ever allocated makes new ones.
    grid.SetRows(1);
    EXPECT_EQ(grid.Cell(1, 2), L"");
    grid.SetRows(2);
    EXPECT_EQ(grid.Cell(1, 2), L"a");
    grid.SetRows(4);
    EXPECT_EQ(grid.AllocatedRows(), 4);
    EXPECT_EQ(grid.Cell(1, 2), L"");
    grid.SetCell(L"last", 3, 0);
    EXPECT_EQ(grid.Cell(3, 0), L"last");

    grid.Clear();
    EXPECT_EQ(grid.Rows(), 0);
    EXPECT_EQ(grid.Columns(), 0);
    EXPECT_EQ(grid.TotalWidth(), 0);
}

}  // namespace
