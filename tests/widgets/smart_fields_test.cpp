// The touch fields of the forms: geometry of border and margin, taps, the button, the
// number field with its reading and checks, the pick-list and unit fields and the value
// row's unit conversion.

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "core/unit.h"
#include "dialog_support.h"
#include "platform/ui/virtual_keys.h"
#include "system/gui/text_measure.h"
#include "texts/message_texts.h"
#include "widgets/msg_dlg.h"
#include "widgets/select_dlg.h"
#include "widgets/smart_entry.h"
#include "widgets/smart_num_entry.h"
#include "widgets/smart_select_entry.h"
#include "widgets/smart_unit_entry.h"
#include "widgets/smart_value_entry.h"
#include "widgets/text_edit_dlg.h"

namespace {

constexpr gfx::ColorRef kWhite = 0xFFFFFF;
constexpr gfx::ColorRef kRed = 0x0000FF;
constexpr gfx::ColorRef kBlue = 0xFF0000;
constexpr gfx::ColorRef kGreen = 0x00FF00;

// Counts its runs (the change notifier of a field).
class Counter : public Ftion {
  public:
    void Invoke() override { ++runs; }
    int runs = 0;
};

// Refuses values above 10.
class AtMostTen : public ValueChecker<double> {
  public:
    void Check(double value) const override {
        if (value > 10)
            throw ValueCheckerException(L"too big");
    }
};

class SmartFieldsTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        UseSoftKeys();
    }
    smart::DisplayStyle Style() const {
        smart::DisplayStyle s;
        s.textFormat = gfx::DT_LEFT | gfx::DT_VCENTER;
        s.textColour = kRed;
        s.font = drawing_style().Fonts[1];
        s.backgroundColour = kWhite;
        s.borderColour = kBlue;
        s.pressedColour = kGreen;
        return s;
    }
    // Creates the field on the main window at (x, y) in the given size.
    template <typename Field>
    void Make(Field& field, int width, int height, smart::DisplayStyle style,
              const std::wstring& text = L"") {
        ASSERT_TRUE(
            field.Create(&recMain_, gfx::Rect(100, 100, 100 + width, 100 + height), style, text));
        harness_.RunUntilIdle();
    }
    gfx::Point Centre(const ui::Window& w) const {
        const gfx::Rect r = w.GetWindowRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Taps the field; inside its dialog the script (when given) runs.
    void TapWith(const ui::Window& field, std::function<void()> inDialog = {}) {
        if (inDialog)
            Script(std::move(inDialog));
        harness_.Tap(Centre(field));
    }
    template <typename T>
    T* Open() {
        return dynamic_cast<T*>(Innermost());
    }
    // Types the text into the open number dialog and accepts it.
    void Enter(const std::wstring& text, std::wstring* shownFirst = nullptr) {
        auto* dlg = Open<widgets::CTextEditDlg>();
        ASSERT_NE(dlg, nullptr);
        if (shownFirst)
            *shownFirst = dlg->Field().GetWindowText();
        dlg->Field().SetText(text);
        harness_.Key(ui::VK_RETURN);
    }
};

TEST_F(SmartFieldsTest, BorderAndMarginArePercentsOfTheSmallerSide) {
    struct Case {
        const char* name;
        int width, height;
        float border, margin;
        int inset;  // pixels on each side of the text rectangle
        int borderPixels;
    };
    const std::vector<Case> cases{
        {"40 high, border 10", 200, 40, 10, 0, 4, 4},
        {"margin and border add up", 200, 40, 10, 5, 6, 4},
        {"2.5 pixels round to 3", 100, 25, 10, 0, 3, 3},
        {"the smaller side is the width", 25, 200, 0, 10, 3, 0},
        {"no border at 0 or below", 200, 40, -10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        smart::DisplayStyle style = Style();
        style.border = c.border;
        style.innerMargin = c.margin;
        smart::Display field;
        Make(field, c.width, c.height, style);
        EXPECT_EQ(field.TextRect(),
                  gfx::Rect(c.inset, c.inset, c.width - c.inset, c.height - c.inset));
        const gfx::Image shot = harness_.Snapshot(field);
        const gfx::Colour border = gfx::Colour::FromColorRef(kBlue);
        const gfx::Colour background = gfx::Colour::FromColorRef(kWhite);
        if (c.borderPixels > 0) {
            EXPECT_EQ(shot.GetPixel(c.borderPixels - 1, c.height / 2), border);
            EXPECT_EQ(shot.GetPixel(c.width - c.borderPixels, c.height / 2), border);
        }
        EXPECT_EQ(shot.GetPixel(c.borderPixels, c.height - 1 - c.borderPixels), background);
        field.DestroyWindow();
    }
}

TEST_F(SmartFieldsTest, TapsEditOnlyWhenReleasedInsideAnEditableField) {
    smart::DisplayStyle style = Style();
    style.tappable = true;
    smart::Button button;
    Counter notifier;
    int changed = 0;
    button.SetNotifier(&notifier);
    button.SetOnChanged([&] { ++changed; });
    Make(button, 100, 40, style, L"OK");
    const gfx::Point inside = Centre(button);

    // Every tap counts as a change; the pressed colour shows while the finger is down.
    harness_.PointerDown(inside);
    EXPECT_EQ(harness_.Snapshot(button).GetPixel(2, 2), gfx::Colour::FromColorRef(kGreen));
    harness_.PointerUp(inside);
    EXPECT_EQ(harness_.Snapshot(button).GetPixel(2, 2), gfx::Colour::FromColorRef(kWhite));
    harness_.Tap(inside);
    EXPECT_EQ(notifier.runs, 2);
    EXPECT_EQ(changed, 2);

    // Released outside: no edit.
    harness_.PointerDown(inside);
    harness_.PointerUp({inside.x + 200, inside.y});
    EXPECT_EQ(notifier.runs, 2);

    // A can-edit answer of false stops the edit.
    button.SetCanEdit([] { return false; });
    harness_.Tap(inside);
    EXPECT_EQ(notifier.runs, 2);
    button.SetCanEdit({});

    // Click acts like a tap, unless the field is not editable.
    button.Click();
    EXPECT_EQ(notifier.runs, 3);
    button.SetEditable(false);
    button.Click();
    harness_.Tap(inside);
    EXPECT_EQ(notifier.runs, 3);
    EXPECT_EQ(changed, 3);
    button.SetEditable(true);
    button.Click();
    EXPECT_EQ(notifier.runs, 4);
}

TEST_F(SmartFieldsTest, NumberFieldReadsTheLeadingNumberAndKeepsItsValueOnRefusal) {
    smart::NumEntry<double> field;
    field.SetTitle(L"Speed");
    Counter notifier;
    field.SetNotifier(&notifier);
    Make(field, 120, 40, Style(), L"5");

    struct Case {
        const char* name;
        std::wstring typed;
        bool accepted;
        std::wstring shown;
        double value;
    };
    const std::vector<Case> cases{
        {"digits then letters", L"12abc", true, L"12abc", 12.0},
        {"leading blanks and exponent", L"  -1.5e2", true, L"-1.5e2", -150.0},
        {"a comma is a point", L"2,5", true, L"2.5", 2.5},
        {"no number", L"abc", false, L"2.5", 2.5},
        {"nan", L"nan", false, L"2.5", 2.5},
        {"inf", L"inf", false, L"2.5", 2.5},
        {"out of range", L"1e999", false, L"2.5", 2.5},
        {"empty", L"", false, L"2.5", 2.5},
    };
    int runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring shownFirst;
        TapWith(field, [&] { Enter(c.typed, &shownFirst); });
        // The owner never gave a value: the dialog starts empty every time.
        EXPECT_EQ(shownFirst, L"");
        if (c.accepted)
            ++runs;
        EXPECT_EQ(field.Text(), c.shown);
        EXPECT_DOUBLE_EQ(field.Value(), c.value);
        EXPECT_EQ(notifier.runs, runs);
        EXPECT_FALSE(field.HasValue());
    }

    // Once the owner set a value, the dialog starts with the shown text.
    field.SetValue(2.5);
    std::wstring shownFirst;
    TapWith(field, [&] {
        shownFirst = Open<widgets::CTextEditDlg>()->Field().GetWindowText();
        harness_.Key(ui::VK_ESCAPE);
    });
    EXPECT_EQ(shownFirst, L"2.5");
    EXPECT_EQ(notifier.runs, runs);

    // A refused number: "title: message" under "Error"; value, text and notifier untouched.
    field.Checks().Add(std::make_unique<AtMostTen>());
    for (const std::wstring title : {L"Speed", L""}) {
        SCOPED_TRACE(title.empty() ? "without title" : "with title");
        field.SetTitle(title);
        std::wstring boxTitle, boxMessage;
        TapWith(field, [&] {
            Script([&] {
                if (auto* box = Open<widgets::CMsgDlg>()) {
                    boxTitle = box->Title();
                    boxMessage = box->Message();
                }
                harness_.Key(ui::VK_RETURN);
            });
            Enter(L"11");
        });
        EXPECT_EQ(boxTitle, texts::Messages().Error);
        EXPECT_EQ(boxMessage, title.empty() ? L"too big" : L"Speed: too big");
        EXPECT_EQ(field.Text(), L"2.5");
        EXPECT_DOUBLE_EQ(field.Value(), 2.5);
        EXPECT_EQ(notifier.runs, runs);
    }
    TapWith(field, [&] { Enter(L"9"); });
    EXPECT_DOUBLE_EQ(field.Value(), 9.0);
    EXPECT_EQ(notifier.runs, runs + 1);

    // The int field reads a 32-bit number and shows it formatted again.
    smart::NumEntry<int> count;
    Make(count, 120, 40, Style());
    TapWith(count, [&] { Enter(L"0042x"); });
    EXPECT_EQ(count.Text(), L"42");
    EXPECT_EQ(count.Value(), 42);
    TapWith(count, [&] { Enter(L"4294967296"); });
    EXPECT_EQ(count.Text(), L"42");
}

TEST_F(SmartFieldsTest, PickListFieldOpensOnlyWithOptionsAndPreselectsItsValue) {
    smart::SelectEntry<int> field;
    field.SetFormatters([](const int& v) { return L"#" + std::to_wstring(v); });
    Counter notifier;
    field.SetNotifier(&notifier);
    Make(field, 120, 40, Style());

    // No options: nothing opens.
    harness_.Tap(Centre(field));
    EXPECT_EQ(Depth(), 0u);
    const int none[] = {1};
    field.SetOptions(none, 0);
    harness_.Tap(Centre(field));
    EXPECT_EQ(Depth(), 0u);
    EXPECT_EQ(notifier.runs, 0);

    static const int options[] = {10, 20, 30};
    field.SetOptions(options, 3);
    // Without a value nothing is preselected, and OK without a row changes nothing.
    unsigned preselected = 0;
    TapWith(field, [&] {
        preselected = Open<widgets::DlgSelect>()->List().CurrentIndex();
        harness_.Key(ui::VK_RETURN);
    });
    EXPECT_EQ(preselected, MyCellBox::kNone);
    EXPECT_FALSE(field.HasValue());
    EXPECT_EQ(notifier.runs, 0);

    field.SetValue(20);
    EXPECT_EQ(field.Text(), L"#20");
    std::vector<std::wstring> rows;
    TapWith(field, [&] {
        widgets::DlgSelect* dlg = Open<widgets::DlgSelect>();
        preselected = dlg->List().CurrentIndex();
        for (unsigned i = 0; i < dlg->List().Count(); ++i)
            rows.push_back(dlg->List().GetCell(i)->Text());
        harness_.Key(ui::VK_DOWN);
        harness_.Key(ui::VK_RETURN);
    });
    EXPECT_EQ(preselected, 1u);
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"#10", L"#20", L"#30"}));
    EXPECT_EQ(field.Value(), 30);
    EXPECT_EQ(field.Text(), L"#30");
    EXPECT_EQ(notifier.runs, 1);

    // Cancel changes nothing.
    TapWith(field, [&] {
        harness_.Key(ui::VK_UP);
        harness_.Key(ui::VK_ESCAPE);
    });
    EXPECT_EQ(field.Value(), 30);
    EXPECT_EQ(notifier.runs, 1);
}

// The unit field's check mark: half the text height wide, a quarter height right of the
// text's end, only while the field offers units.
TEST_F(SmartFieldsTest, UnitFieldDrawsItsMarkOnlyWithOptions) {
    static const r6600::Unit units[] = {r6600::kUnitMmPerS, r6600::kUnitMPerS, r6600::kUnitIps};
    const int width = 200, height = 40;
    const int textWidth =
        measure_text_with_font(Style().font, smart::unit_field_text(r6600::kUnitMmPerS)).cx;
    const int markLeft = textWidth + height / 4;
    for (const bool withOptions : {true, false}) {
        SCOPED_TRACE(withOptions ? "with options" : "without options");
        smart::UnitEntry field;
        if (withOptions)
            field.SetOptions(units, 3);
        Make(field, width, height, Style());
        field.SetValue(r6600::kUnitMmPerS);
        harness_.RunUntilIdle();
        EXPECT_EQ(field.Text(), L"mm/s");
        EXPECT_EQ(field.TextRect().right, withOptions ? width - height * 3 / 4 : width);

        // The first coloured column right of the text and the last one.
        const gfx::Image shot = harness_.Snapshot(field);
        int first = -1, last = -1;
        for (int x = textWidth + 3; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                if (shot.GetPixel(x, y) != gfx::Colour::FromColorRef(kWhite)) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            }
        }
        if (withOptions) {
            EXPECT_NEAR(first, markLeft, 1);
            EXPECT_NEAR(last, markLeft + height / 2, 1);
        } else {
            EXPECT_EQ(first, -1) << "no mark";
        }
        field.DestroyWindow();
    }
    // The texts of the field and of its list; "no unit" shows as nothing.
    EXPECT_EQ(smart::unit_field_text(r6600::kUnitEmpty), L"");
    EXPECT_EQ(smart::unit_list_text(r6600::kUnitEmpty), L"");
    EXPECT_EQ(smart::unit_list_text(r6600::kUnitMmPerS), L"milimeters per second [mm/s]");
}

TEST_F(SmartFieldsTest, ValueRowShowsTheValueInItsOwnUnit) {
    smart::ValueEntry<double> row;
    row.unit.SetValue(r6600::kUnitMmPerS);
    struct Case {
        const char* name;
        double value;
        r6600::Unit unit;
        std::wstring shown;
    };
    const std::vector<Case> cases{
        {"1 m/s in mm/s", 1.0, r6600::kUnitMPerS, L"1000"},
        {"no unit: taken as it is", 2.5, r6600::kUnitEmpty, L"2.5"},
        {"no value", DBL_MAX, r6600::kUnitMPerS, L""},
        {"small values", 0.00012, r6600::kUnitEmpty, L"120e-06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        row.number.SetText(L"old", false);
        row.SetValue(c.value, c.unit);
        EXPECT_EQ(row.number.Text(), c.shown);
    }
    // Units that do not convert: the error reaches the caller, the text stays.
    row.number.SetText(L"old", false);
    EXPECT_THROW(row.SetValue(1.0, r6600::kUnitHz), std::runtime_error);
    EXPECT_EQ(row.number.Text(), L"old");
}

}  // namespace
