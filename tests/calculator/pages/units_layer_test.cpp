// The unit converter page: its default choices, conversions, swaps and the units file.

#include <gtest/gtest.h>

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "calculator/pages/calculator_dialog.h"
#include "calculator/pages/units_layer.h"
#include "core/json_file.h"
#include "system/app_paths.h"
#include "system/message_box.h"
#include "widgets/dialog_support.h"

namespace {

namespace fs = std::filesystem;

// Drives the unit converter page and checks both its rows and the units file it leaves behind. The
// page reads its choices from that file when it opens and writes them when it is deleted, so each
// test opens a page, lets it go and then inspects the file or opens another page on it. Message
// boxes are replaced by a recorder whose texts collect in one static list, shared by all tests and
// emptied in SetUp.
std::vector<std::wstring>& boxes() {
    static std::vector<std::wstring> texts;
    return texts;
}

// Stands in for the message box: it keeps the text and answers 1 at once, so an error report
// cannot block a headless run.
int record_box(const std::wstring& text, const std::wstring&, int) {
    boxes().push_back(text);
    return 1;
}

// Binary mode keeps line endings as they are, which the byte for byte comparison needs.
std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class UnitsLayerTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        UseSoftKeys();
        boxes().clear();
        // The hook is global, so the previous one is kept and put back in TearDown; otherwise
        // later tests would go on recording into this list.
        previous_ = set_message_box(record_box);
    }
    void TearDown() override {
        set_message_box(previous_);
        test::DialogTest::TearDown();
    }
    fs::path UnitsFile() const { return fs::path(UnitsLayer::UnitsPath()); }
    void WriteUnitsFile(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before a page reads it.
        std::ofstream(UnitsFile(), std::ios::binary) << text;
    }
    // Opens the page in its dialog, runs the actions there, closes it and deletes the page
    // (which writes the units file).
    void WithPage(const std::function<void(UnitsLayer&)>& actions) {
        // Enough significant digits for 645.16.
        instrument_globals().precisionParams = 6;
        test::change_display_settings([](r6600::DisplaySettings& s) { s.precisionParams = 6; });
        auto page = std::make_unique<UnitsLayer>();
        Script([&] {
            actions(*page);
            harness_.Key(ui::VK_HOME);
        });
        CalculatorDialog dialog(page.get());
        dialog.DoModal();
        // The window goes first, then the object. The file is written by the time this returns, so
        // callers can read it straight away.
        page->DestroyWindow();
        page.reset();
    }
    static void Type(smart::ValueEntry<double>& row, const std::wstring& text) {
        row.number.SetText(text, false);
    }
    MessageBoxHook previous_ = nullptr;
};

TEST_F(UnitsLayerTest, FirstStartConvertsSwapsAndWritesEveryChoice) {
    // Without a file the page must start from its defaults. That is no error, which the empty box
    // list further down confirms.
    ASSERT_FALSE(fs::exists(UnitsFile()));
    WithPage([&](UnitsLayer& page) {
        EXPECT_EQ(page.TypeSelector().Text(), L"Displacement / Length");
        EXPECT_EQ(page.FromRow().unit.Text(), L"\u00B5m");
        EXPECT_EQ(page.ResultRow(0).unit.Text(), L"mil");
        for (int k = 1; k < UnitsLayer::kResultRows; ++k)
            EXPECT_TRUE(page.ResultRow(k).Unit().IsEmpty()) << k;

        // One mil is 25.4 µm, so result row 0 must show exactly 1. The other rows have no unit yet
        // and stay empty.
        Type(page.FromRow(), L"25.4");
        page.RecomputeResults();
        EXPECT_EQ(page.ResultRow(0).number.Text(), L"1");
        for (int k = 1; k < UnitsLayer::kResultRows; ++k)
            EXPECT_TRUE(page.ResultRow(k).IsEmpty()) << k;

        // The swap exchanges the units but keeps the typed number: 25.4 mil * 25.4 = 645.16 µm.
        page.SwapUnits(0);
        EXPECT_EQ(page.FromRow().number.Text(), L"25.4");
        EXPECT_EQ(page.FromRow().unit.Text(), L"mil");
        EXPECT_EQ(page.ResultRow(0).number.Text(), L"645.16");

        // A typed result recomputes the from row; clearing the from row empties them all.
        Type(page.ResultRow(0), L"2540");
        // The conversion runs backwards: 2540 µm / 25.4 = 100 mil.
        page.RecomputeFromResult(0);
        EXPECT_EQ(page.FromRow().number.Text(), L"100");
        page.FromRow().Clear();
        page.RecomputeResults();
        EXPECT_TRUE(page.ResultRow(0).IsEmpty());

        // Unbalance: no default entry, so nothing is chosen until the user picks units.
        page.TypeSelector().SetValue(22);
        page.ShowType();
        EXPECT_TRUE(page.FromRow().Unit().IsEmpty());
        page.FromRow().SetUnit(r6600::Unit(110, r6600::kNoPrefix));
        // Rows 0 and 1 are left without a unit on purpose, so the second page also shows that a
        // choice comes back in its own row and does not move up.
        page.ResultRow(2).SetUnit(r6600::Unit(112, r6600::kNoPrefix));
    });
    EXPECT_TRUE(boxes().empty());

    Json::Value doc;
    std::string report;
    ASSERT_EQ(r6600::read_json_file(report, UnitsLayer::UnitsPath(), doc, true), 0);
    std::vector<std::string> names = doc.getMemberNames();
    std::vector<std::string> expected;
    // Types that were never shown are expected in the file as well; 15 and 21 are not in the list.
    for (int t : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 22})
        expected.push_back(std::to_string(t));
    // Both lists are sorted as text, where "10" comes before "2", so the order of the names does
    // not matter.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    for (const std::string& name : names) {
        const Json::Value& to = doc[name]["to"];
        // The two types shown on the page, 2 and 22, are saved with all six result rows, empty
        // ones included. The untouched ones keep their single default target.
        EXPECT_EQ(to.size(), name == "2" || name == "22" ? 6u : 1u) << name;
        for (const Json::Value& u : to)
            EXPECT_TRUE(u.isMember("id") && u.isMember("prefix") && u.isMember("user")) << name;
    }
    // The swap survived: from mil, row 0 in µm.
    EXPECT_EQ(doc["2"]["from"]["id"].asInt(), 4);
    EXPECT_EQ(doc["2"]["to"][0]["id"].asInt(), 2);

    // A second page must take its choices from the file: mil in the from row is the saved swap,
    // not the default µm. It opens on displacement again although the first page was left on 22,
    // so that type has to be selected anew.
    WithPage([&](UnitsLayer& page) {
        EXPECT_EQ(page.FromRow().unit.Text(), L"mil");
        EXPECT_EQ(page.ResultRow(0).unit.Text(), L"\u00B5m");
        page.TypeSelector().SetValue(22);
        page.ShowType();
        EXPECT_EQ(page.FromRow().Unit().GetType(), 110);
        EXPECT_EQ(page.ResultRow(2).Unit().GetType(), 112);
    });
}

TEST_F(UnitsLayerTest, BadFilesFallBackToTheDefaultsAndAFailedWriteKeepsTheOldFile) {
    WriteUnitsFile("this is not json");
    WithPage([&](UnitsLayer& page) { EXPECT_EQ(page.FromRow().unit.Text(), L"\u00B5m"); });
    ASSERT_FALSE(boxes().empty());
    // The read error is the first box; the page still opens, with its default units.
    EXPECT_EQ(boxes()[0], L"Units Converter: Error while reading units");

    // A name that is no type is skipped and not written back; a unit id outside the
    // table and a longer list read safely, the list cut to six.
    boxes().clear();
    WriteUnitsFile(R"({"x1": {"from": {"id": 2, "prefix": 4, "user": ""}},
        "99999999999": {"to": []},
        "3": {"from": {"id": 9999, "prefix": 4, "user": ""},
              "to": [{"id":6,"prefix":4,"user":""},{"id":6,"prefix":4,"user":""},
                     {"id":6,"prefix":4,"user":""},{"id":6,"prefix":4,"user":""},
                     {"id":6,"prefix":4,"user":""},{"id":6,"prefix":4,"user":""},
                     {"id":37,"prefix":4,"user":""}]}})");
    // The table starts with the defaults and the file is laid over it. LoadUnits is called without
    // a page, so nothing is written back here.
    UnitsLayer::ChoiceTable table = UnitsLayer::DefaultChoices();
    Json::Value doc;
    std::string report;
    ASSERT_EQ(r6600::read_json_file(report, UnitsLayer::UnitsPath(), doc, true), 0);
    UnitsLayer::LoadUnits(doc, table);
    // A name that fails to convert must not end up as type 0. The unchanged size shows that
    // neither bad name added an entry, the too large number included.
    EXPECT_EQ(table.count(0), 0u);
    EXPECT_EQ(table.size(), UnitsLayer::DefaultChoices().size());
    ASSERT_EQ(table[3].to.size(), 6u);
    // Index 5 is the last one kept and still has id 6; the seventh entry, id 37, was cut.
    EXPECT_EQ(table[3].to[5].GetType(), 6);

    // A write that cannot happen (its temporary file's name is taken by a folder) keeps
    // the previous file byte for byte.
    const std::string before = read_all(UnitsFile());
    // The folder x inside makes the blocking folder non-empty, so a plain remove could not clear
    // it out of the way either.
    fs::create_directories(UnitsFile().string() + ".tmp/x");
    // The swap changes the choices, so a write that did succeed would alter the file.
    WithPage([&](UnitsLayer& page) { page.SwapUnits(0); });
    EXPECT_EQ(read_all(UnitsFile()), before);
    ASSERT_FALSE(boxes().empty());
    // The write happens when the page is deleted, so its error is the last box.
    EXPECT_EQ(boxes().back(), L"Units Converter: Error while writing units");
}

}  // namespace
