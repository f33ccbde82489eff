// The bounded value entry: scripted number entries against bound lists, with the messages
// they show, what the field holds afterwards and the answer of the entry.

#include "modules/bounded_value_entry.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "widgets/dialog_support.h"
#include "widgets/display3.h"
#include "widgets/msg_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace {

using r6600::make_strong_max;
using r6600::make_strong_min;
using r6600::make_weak_max;
using r6600::make_weak_min;

// Marker compared by value with the queued text, so a case can't type these very characters. It
// also stands in for an exhausted queue.
constexpr const wchar_t* kCancel = L"<cancel>";

// The entry functions run modal loops and return only when the entry is taken or cancelled, so a
// test queues its texts with Answer before the call. Pump then serves whichever dialog is
// innermost, and the notes it leaves are compared after the call returns.
class BoundedEntryTest : public test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        UseSoftKeys();
        field_.Create(nullptr, &recMain_, FontTableNormal().At(12), FontTableNormal().At(12), 0,
                      nullptr, nullptr, L"Speed:");
        // Name and unit together head the refusals: the label "Speed:" with unit "U" is reported
        // as "Speed [U]".
        field_.SetUnit(L"U");
        field_.SetValueText(L"1");
        field_.SetAttribute(0);
    }

    // Each entry dialog shows its text and title (noted), then gets the next typed text
    // (kCancel: Esc); each message box is noted (its heading, and "|" with its second text
    // when it has one) and closed.
    void Answer(std::vector<std::wstring> typed) {
        // Replaces the queued texts only. The notes of an earlier entry stay, so a test that makes
        // a second entry clears the lists it compares whole, or looks at the last element.
        typed_.assign(typed.begin(), typed.end());
        Pump();
    }
    void Pump() {
        Script([this] {
            if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
                // The refusal is the box's heading, with no second text.
                messages_.push_back(box->Message().empty() ? box->Title()
                                                           : box->Title() + L"|" + box->Message());
                box->EndModalLoop(int(widgets::kMsgOk));
            } else if (auto* entry = dynamic_cast<widgets::CTextEditDlg*>(Innermost())) {
                shown_.push_back(entry->Field().GetWindowText());
                titles_.push_back(entry->Title());
                // With nothing left to type, the entry is cancelled. An unexpected extra refusal
                // therefore ends the loop instead of hanging the test, and shows up as one dialog
                // too many in shown_.
                const std::wstring text = typed_.empty() ? kCancel : typed_.front();
                if (!typed_.empty())
                    typed_.pop_front();
                if (text == kCancel) {
                    harness_.Key(ui::VK_ESCAPE);
                } else {
                    // The old text is removed first and the new one sent as keystrokes, so the
                    // field ends with just what the entry accepts from typing. The length test
                    // depends on this.
                    entry->Field().SetWindowText(L"");
                    harness_.Chars(text);
                    harness_.Key(ui::VK_RETURN);
                }
            }
            // Each pass serves at most one dialog and schedules the next, because a refusal brings
            // a message box and then the entry again.
            Pump();
        });
    }

    Display3 field_;
    std::deque<std::wstring> typed_;
    std::vector<std::wstring> messages_;
    std::vector<std::wstring> shown_;
    std::vector<std::wstring> titles_;
};

// Traced for the strong minimum: "0" is not above 0, so one message appears and the entry reopens
// showing "0"; then "5" passes, and the field holds "5" with attribute 7.
TEST_F(BoundedEntryTest, DoubleEntryRefusesUntilTheBoundsPass) {
    struct Case {
        const char* what;
        r6600::BoundSet bounds;
        std::vector<std::wstring> typed;
        std::vector<std::wstring> messages;
        bool taken;
        std::wstring field;
    };
    const std::wstring name = L"Speed [U]";
    // Text kept and number checked can differ: "12abc" is checked as 12 but stored whole, while
    // "2,5" is stored as "2.5". The value 7 breaks both a minimum of 10 and a maximum below 5, yet
    // only the first bound in the list is reported.
    const std::vector<Case> cases = {
        {"strong minimum", {make_strong_min(0.0)}, {L"0", L"5"},
         {name + L": must be greater than 0"}, true, L"5"},
        {"weak maximum", {make_weak_max(2.5)}, {L"3", L"2.5"},
         {name + L": must be less or equal to 2.5"}, true, L"2.5"},
        {"trailing text ignored", {make_weak_max(100.0)}, {L"12abc"}, {}, true, L"12abc"},
        {"no number", {make_weak_max(100.0)}, {L"abc", kCancel}, {name + L": invalid value"},
         false, L"1"},
        {"decimal comma", {make_weak_min(0.0)}, {L"2,5"}, {}, true, L"2.5"},
        {"first refusal only", {make_weak_min(10.0), make_strong_max(5.0)}, {L"7", kCancel},
         {name + L": must be greater or equal to 10"}, false, L"1"},
        {"limits with three digits", {make_strong_max(0.123456)}, {L"1", kCancel},
         {name + L": must be less than 0.123"}, false, L"1"},
        {"cancel", {make_weak_min(0.0)}, {kCancel}, {}, false, L"1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        field_.SetValueText(L"1");
        field_.SetAttribute(0);
        messages_.clear();
        shown_.clear();
        Answer(c.typed);
        EXPECT_EQ(edit_display_double(field_, c.bounds, 7, L"", L""), c.taken);
        EXPECT_EQ(messages_, c.messages);
        EXPECT_EQ(field_.Value().GetWindowText(), c.field);
        // The third argument becomes the field's attribute only when the entry is taken; a
        // cancelled one keeps the 0 set above.
        EXPECT_EQ(field_.Attribute(), c.taken ? 7 : 0);
        // Each dialog after the first starts from the text refused before.
        ASSERT_EQ(shown_.size(), c.typed.size());
        EXPECT_EQ(shown_[0], L"1");
        for (size_t i = 1; i < shown_.size(); ++i)
            EXPECT_EQ(shown_[i], c.typed[i - 1]);
    }
}

// "-4" fails the minimum. "2.7" is checked as 2 and passes, but the field keeps the typed text and
// not the integer.
TEST_F(BoundedEntryTest, IntEntryReadsTheLeadingIntegerAndPrintsPlainLimits) {
    const IntBoundSet bounds = {make_strong_min(0), make_weak_max(2000000)};
    Answer({L"-4", L"2.7"});
    EXPECT_TRUE(edit_display_int(field_, bounds, 3, L"Plane 1", L"note"));
    EXPECT_EQ(messages_, std::vector<std::wstring>{L"Speed [U]: must be greater than 0"});
    EXPECT_EQ(field_.Value().GetWindowText(), L"2.7");
    // A given title stands on a line above the name; with an empty one, as in the second entry,
    // the name stands alone.
    EXPECT_EQ(titles_.front(), L"Plane 1\nSpeed [U]");

    messages_.clear();
    Answer({L"3000000", kCancel});
    EXPECT_FALSE(edit_display_int(field_, bounds, 3, L"", L""));
    EXPECT_EQ(messages_, std::vector<std::wstring>{L"Speed [U]: must be less or equal to 2000000"});
    EXPECT_EQ(titles_.back(), L"Speed [U]");
}

TEST_F(BoundedEntryTest, AtMostEightCharactersAreTaken) {
    Answer({L"123456789"});
    // An empty bound set refuses nothing, so only the length limit acts here and the ninth
    // character is dropped.
    EXPECT_TRUE(edit_display_double(field_, {}, 1, L"", L""));
    EXPECT_EQ(field_.Value().GetWindowText(), L"12345678");
}

TEST_F(BoundedEntryTest, CheckAloneShowsTheRefusal) {
    // No entry opens in this test; the call only starts the pump, which closes the message boxes
    // of the direct checks.
    Answer({});
    // The limit itself separates the two kinds of bound: 1 passes a weak minimum of 1, while 4
    // fails a strong maximum of 4. A NaN is refused with the ordinary message.
    EXPECT_TRUE(check_extreme_double(L"Gain", make_weak_min(1.0).get(), 1.0));
    EXPECT_FALSE(check_extreme_double(L"Gain", make_weak_min(1.0).get(),
                                      std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(check_extreme_int(L"Runs", make_strong_max(4).get(), 4));
    EXPECT_EQ(messages_, (std::vector<std::wstring>{L"Gain: must be greater or equal to 1",
                                                    L"Runs: must be less than 4"}));
}

}  // namespace
