// Value rows of the calculator forms: edit titles, number parsing, limit checks and the
// checks that bound a row by other rows.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialog_support.h"
#include "texts/message_texts.h"
#include "widgets/msg_dlg.h"
#include "widgets/smart_value_comparators.h"
#include "widgets/smart_value_entry.h"

namespace {

using Row = smart::ValueEntry<double>;

class ValueRowsTest : public test::DialogTest {
  protected:
    // The base class sets up first, since UseSoftKeys works on the environment it builds.
    void SetUp() override {
        test::DialogTest::SetUp();
        UseSoftKeys();
    }
    void Make(Row& row, const std::wstring& label, const r6600::Unit& unit) {
        smart::DisplayStyle style;
        style.font = drawing_style().Fonts[1];
        // Stacks the rows 50 pixels apart so that they do not overlap: the second one spans 60 to
        // 100. Google Test builds a new fixture for each test, so the count starts at 0 again.
        const int top = 10 + 50 * int(made_++);
        ASSERT_TRUE(row.Create(&recMain_, gfx::Rect(10, top, 200, top + 40),
                               gfx::Rect(210, top, 300, top + 40), style, style, label, unit,
                               nullptr, nullptr));
    }
    // Reads the row with check inside a modal loop, recording any box and answering it.
    bool ReadChecked(Row& row, std::wstring* boxTitle, std::wstring* boxMessage) {
        bool ok = true;
        // Queued before the read because a refused value opens a modal box inside GetValue, which
        // returns only after the box is answered. The script notes the texts, presses Enter, and
        // the exception then ends the read. It refers to this function's parameters, so it has to
        // be finished before the function returns.
        Script([&] {
            // The cast gives null when the innermost window is not a message box; the caller's
            // strings then stay as they were.
            if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
                *boxTitle = box->Title();
                *boxMessage = box->Message();
            }
            harness_.Key(ui::VK_RETURN);
        });
        try {
            row.GetValue(r6600::kUnitEmpty, true);
        } catch (const ValueCheckerException&) {
            ok = false;
        }
        // A script that found no box stays pending; drop it.
        harness_.RunUntilIdle();
        return ok;
    }
    size_t made_ = 0;
};

TEST_F(ValueRowsTest, EditTitleNamesTheUnitAndAUnitChangeKeepsTheNumber) {
    Row speed;
    Make(speed, L"Speed", r6600::kUnitRpm);
    EXPECT_EQ(speed.number.Title(), L"Speed [RPM]");
    speed.SetUnit(r6600::kUnitEmpty);
    EXPECT_EQ(speed.number.Title(), L"Speed");
    // The short title takes the place of the label in the title built for the next unit.
    speed.SetShortTitle(L"n");
    speed.SetUnit(r6600::kUnitHz);
    EXPECT_EQ(speed.number.Title(), L"n [Hz]");

    speed.SetValue(25, r6600::kUnitHz);
    // Changing the unit relabels the number and does not convert it: 25 entered as Hz now means 25
    // RPM, which is 25 / 60 Hz.
    speed.SetUnit(r6600::kUnitRpm);
    EXPECT_EQ(speed.number.Text(), L"25");
    EXPECT_DOUBLE_EQ(speed.GetValue(r6600::kUnitHz, false), 25.0 / 60);
}

TEST_F(ValueRowsTest, ARowShowsTheDigitsOfThePrecisionSettingItWasMadeWith) {
    // The precision counts significant digits, not decimals: 3 gives "3.14". If the row followed
    // the later setting of 9, it would show "3.14159265".
    const struct {
        int32_t precision;
        std::wstring shown;
    } cases[] = {{2, L"3.1"}, {3, L"3.14"}, {6, L"3.14159"}};
    for (const auto& c : cases) {
        test::change_display_settings(
            [&c](r6600::DisplaySettings& s) { s.precisionParams = c.precision; });
        Row row;
        Make(row, L"Pi", r6600::kUnitEmpty);
        // A later change of the setting is for the rows made after it.
        test::change_display_settings([](r6600::DisplaySettings& s) { s.precisionParams = 9; });
        row.SetValue(3.14159265, r6600::kUnitEmpty);
        EXPECT_EQ(row.number.Text(), c.shown) << c.precision;
    }
}

TEST(ValueRowParsing, LeadingNumberIsReadAndSignsRefusedForCounts) {
    // Leading blanks are skipped and whatever follows the number is ignored.
    EXPECT_DOUBLE_EQ(smart::parse_double_text(L" 12abc"), 12);
    EXPECT_DOUBLE_EQ(smart::parse_double_text(L"-1.5e3x"), -1500);
    EXPECT_EQ(smart::parse_int_text(L" 12abc"), 12);
    EXPECT_EQ(smart::parse_uint_text(L"9"), 9u);
    // None of these holds a digit after the optional blanks, so there is no number to return and
    // the parser throws instead of giving 0.
    for (const wchar_t* bad : {L"", L"abc", L" ", L"."}) {
        EXPECT_THROW(smart::parse_double_text(bad), std::invalid_argument);
        EXPECT_THROW(smart::parse_int_text(bad), std::invalid_argument);
    }
    // This is 2 to the power of 32, which would turn into 0 if it were simply cut to 32 bits.
    EXPECT_THROW(smart::parse_int_text(L"4294967296"), std::invalid_argument);
    // The standard unsigned conversions accept a minus and wrap the value round, so a sign has to
    // be refused explicitly, even behind a blank. A plus is refused too.
    for (const wchar_t* signed_count : {L"-3", L" -3", L"+3"})
        EXPECT_THROW(smart::parse_uint_text(signed_count), std::invalid_argument);
}

TEST(ValueChecks, LimitsRefuseTheBoundWithTheRelationWordAndBound) {
    struct Case {
        const char* name;
        std::unique_ptr<ValueChecker<double>> check;
        double value;
        std::wstring failure;  // empty: passes
    };
    // Filled by push_back because the elements of an initializer list can only be copied, and a
    // unique_ptr cannot be.
    std::vector<Case> cases;
    cases.push_back({"low 0 refuses 0", std::make_unique<ValueCheckerLowLimitExcl<double>>(0), 0,
                     L"must be greater than 0"});
    cases.push_back(
        {"low 0 passes 1e-9", std::make_unique<ValueCheckerLowLimitExcl<double>>(0), 1e-9, L""});
    // The bound is shown with three significant digits, 2.34567 as 2.35.
    cases.push_back({"high, 3 digits", std::make_unique<ValueCheckerHighLimitExcl<double>>(2.34567),
                     3, L"must be less than 2.35"});
    // The message changes the wording alone; the value is still compared with 1, and the bound
    // itself is refused.
    cases.push_back({"message replaces the bound",
                     std::make_unique<ValueCheckerHighLimitExcl<double>>(1, L"\"A\""), 1,
                     L"must be less than \"A\""});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Check throws on a refusal. If it returns, the next line demands that no failure was
            // expected, so a wrongly accepted value is caught there.
            c.check->Check(c.value);
            EXPECT_EQ(c.failure, L"");
        } catch (const ValueCheckerException& e) {
            EXPECT_EQ(e.Message(), c.failure);
        }
    }
    // For whole numbers an exclusive limit of 0 makes 1 the smallest accepted value.
    ValueCheckerLowLimitExcl<int> count(0);
    EXPECT_THROW(count.Check(0), ValueCheckerException);
    EXPECT_NO_THROW(count.Check(1));
}

TEST_F(ValueRowsTest, ComparatorsBoundByTheReadableRows) {
    Row a, b, owner;
    Make(a, L"A", r6600::kUnitMillimetre);
    Make(b, L"B", r6600::kUnitMetre);
    Make(owner, L"C", r6600::kUnitMillimetre);
    // Gives the refusal's message, or an empty string when the value passes.
    auto check_fails = [](const ValueChecker<double>& c, double v) {
        try {
            c.Check(v);
            return std::wstring();
        } catch (const ValueCheckerException& e) {
            return e.Message();
        }
    };
    // The checkers are created without a bound; the comparator supplies it from the other rows
    // when a value is checked. Bounds are worked out in the owner's unit, here millimetres.
    smart::ValueEntryComparatorAdd<double> add(
        owner, a, b, std::make_unique<ValueCheckerHighLimitExcl<double>>());
    smart::ValueEntryComparatorSub<double> sub(
        owner, a, b, std::make_unique<ValueCheckerHighLimitExcl<double>>());
    smart::ValueEntryComparator<double> single(
        owner, b, std::make_unique<ValueCheckerLowLimitExcl<double>>());

    // Nothing readable: no bound at all.
    EXPECT_EQ(check_fails(add, 1e9), L"");
    EXPECT_EQ(check_fails(sub, 1e9), L"");
    // A low limit would refuse a very small value, so the sign is the opposite of the two checks
    // before.
    EXPECT_EQ(check_fails(single, -1e9), L"");

    a.SetValue(100, r6600::kUnitMillimetre);
    // B empty: the sum is bounded by A alone, the difference by A.
    EXPECT_EQ(check_fails(add, 99), L"");
    // The wording names both rows even while B is empty and adds nothing to the sum.
    EXPECT_EQ(check_fails(add, 100), L"must be less than \"A + B\"");
    EXPECT_EQ(check_fails(sub, 100), L"must be less than \"A - B\"");

    // From here the sum is 100 + 30 = 130 and the difference 100 - 30 = 70. Each pair of checks
    // below tries a value just inside the bound and the bound itself.
    b.SetValue(0.03, r6600::kUnitMetre);  // 30 mm in the owner's unit
    EXPECT_EQ(check_fails(add, 129), L"");
    EXPECT_EQ(check_fails(add, 130), L"must be less than \"A + B\"");
    EXPECT_EQ(check_fails(sub, 69), L"");
    EXPECT_EQ(check_fails(sub, 70), L"must be less than \"A - B\"");
    EXPECT_EQ(check_fails(single, 31), L"");
    EXPECT_NE(check_fails(single, 30), L"");

    // A empty: the difference does not bound even with B readable.
    a.Clear();
    EXPECT_EQ(check_fails(sub, 1e9), L"");
    // The sum still bounds with B alone, so the limit drops from 130 to 30.
    EXPECT_EQ(check_fails(add, 29), L"");
    EXPECT_NE(check_fails(add, 30), L"");
}

TEST_F(ValueRowsTest, CopyToAndCheckedReadsShowTheRefusal) {
    Row source, target;
    Make(source, L"Speed", r6600::kUnitRpm);
    Make(target, L"Frequency", r6600::kUnitHz);

    // Gives the target a number first, so that its being emptied can be seen.
    target.SetValue(5, r6600::kUnitHz);
    source.number.SetText(L"abc", false);
    // An unreadable source empties both rows, so the bad text does not stay behind either.
    Row::CopyTo(source, target);
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_TRUE(target.IsEmpty());

    source.number.SetText(L"120", false);
    Row::CopyTo(source, target);
    // The copy converts between the units of the rows: 120 RPM is 2 Hz.
    EXPECT_EQ(target.number.Text(), L"2");

    // Units that do not convert empty the target only.
    Row length;
    Make(length, L"Length", r6600::kUnitMetre);
    length.SetValue(1, r6600::kUnitMetre);
    Row::CopyTo(source, length);
    EXPECT_EQ(source.number.Text(), L"120");
    EXPECT_TRUE(length.IsEmpty());

    // The source still holds 120, so the next checked read is refused. The box puts the row's
    // title, unit included, in front of the checker's message.
    source.number.Checks().Add(std::make_unique<ValueCheckerHighLimitExcl<double>>(100));
    std::wstring title, message;
    EXPECT_FALSE(ReadChecked(source, &title, &message));
    EXPECT_EQ(title, texts::Messages().Error);
    EXPECT_EQ(message, L"Speed [RPM]: must be less than 100");

    // An int row shows a converted value truncated.
    smart::ValueEntry<int> count;
    smart::DisplayStyle style;
    style.font = drawing_style().Fonts[1];
    // Created by hand because Make takes rows of double. Its top of 300 lies clear of the three
    // rows above, which end at 150.
    ASSERT_TRUE(count.Create(&recMain_, gfx::Rect(10, 300, 100, 340), gfx::Rect(110, 300, 150, 340),
                             style, style, L"Teeth", r6600::kUnitRpm, nullptr, nullptr));
    // 0.999 Hz is 59.94 RPM; rounding would show 60.
    count.SetValue(0.999, r6600::kUnitHz);
    EXPECT_EQ(count.number.Text(), L"59");
}

}  // namespace
