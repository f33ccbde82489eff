/*
 * Drives the text edit dialog through its modal loop. DoModal blocks, so a test first hands Script
 * a function that runs while the dialog is open, types through the harness and finishes with
 * Enter, which makes DoModal return 1, or Esc, which makes it return 2. State that exists just
 * while the dialog is open is copied into locals inside the script and compared afterwards,
 * whereas the accepted text and value are read from the dialog object once it has closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_support.h"
#include "widgets/btn_bar.h"
#include "widgets/on_screen_keyboard.h"
#include "widgets/text_edit_dlg.h"

namespace {

using widgets::CTextEditDlg;

class TextEditDlgTest : public test::DialogTest {
  protected:
    void TearDown() override {
        // The on-screen keyboard is shared, so one left open by a test that ended early would be
        // seen by the next. It goes before the base class tears down the rest.
        HideKeyboard();
        DialogTest::TearDown();
    }
};

TEST_F(TextEditDlgTest, AcceptedTextIsTrimmedAndNumbersTakeADecimalPoint) {
    UseSoftKeys();
    struct Case {
        int kind;
        std::wstring typed;
        std::wstring text;
        double value;
        bool read;  // ReadValue found a number
    };
    // Number and Time turn the comma into a point, Text keeps it. A number is read from the start
    // and the rest ignored, so "-2e3x" gives -2000. The words nan and inf and the overflowing
    // 1e999 are refused and leave the value at 0.
    const std::vector<Case> cases{
        {CTextEditDlg::Number, L" 3,5 ", L"3.5", 3.5, true},
        {CTextEditDlg::Time, L"\t12,25", L"12.25", 12.25, true},
        {CTextEditDlg::Number, L"nan", L"nan", 0.0, false},
        {CTextEditDlg::Number, L"inf", L"inf", 0.0, false},
        {CTextEditDlg::Number, L"0x1A", L"0x1A", 0.0, true},  // the leading 0
        {CTextEditDlg::Number, L"-2e3x", L"-2e3x", -2000.0, true},
        {CTextEditDlg::Number, L"0", L"0", 0.0, true},
        {CTextEditDlg::Number, L"1e999", L"1e999", 0.0, false},
        {CTextEditDlg::Text, L" a, b ", L"a, b", 0.0, false},
    };
    for (const Case& c : cases) {
        CTextEditDlg dialog(L"Value", L"", 20, L"", c.kind);
        Script([&] {
            harness_.Chars(c.typed);
            harness_.Key(ui::VK_RETURN);
        });
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(dialog.GetText(), c.text);
        EXPECT_DOUBLE_EQ(dialog.GetValue(), c.value);
        // GetValue is 0 both for a typed "0" and for a text without a number; ReadValue tells the
        // two apart.
        EXPECT_EQ(dialog.ReadValue().has_value(), c.read) << dialog.GetText();
    }
}

TEST_F(TextEditDlgTest, CaretPositionSelectsNothingOrAllBeyondTheText) {
    UseSoftKeys();
    struct Case {
        int caret;
        int start;
        int end;
    };
    // With six characters the positions 0 to 6 are valid, 6 being the end of the text. Beyond
    // that, as with 10, or below zero, the whole text is selected.
    for (const Case& c :
         std::vector<Case>{{3, 3, 3}, {0, 0, 0}, {6, 6, 6}, {10, 0, 6}, {-1, 0, 6}}) {
        CTextEditDlg dialog(L"Name", L"abcdef", 20, L"", int(CTextEditDlg::Text));
        dialog.caretPosition = c.caret;
        // No case expects -2, so a script that did not run cannot pass unnoticed.
        int start = -2, end = -2;
        bool focused = false;
        Script([&] {
            dialog.Field().GetSel(start, end);
            focused = ui::Window::GetFocus() == &dialog.Field();
            harness_.Key(ui::VK_ESCAPE);
        });
        EXPECT_EQ(dialog.DoModal(), 2);
        EXPECT_EQ(start, c.start) << "caret " << c.caret;
        EXPECT_EQ(end, c.end) << "caret " << c.caret;
        EXPECT_TRUE(focused);
    }
}

TEST_F(TextEditDlgTest, TabDoesNothingAndEscKeepsTheInitialText) {
    UseSoftKeys();
    CTextEditDlg dialog(L"Name", L"pump", 20, L"", int(CTextEditDlg::Text));
    std::wstring fieldText;
    Script([&] {
        const size_t depth = Depth();
        // Puts the caret behind "pump" first, so that the typed "s" gives "pumps" wherever the
        // caret stood at the start.
        harness_.Key(ui::VK_END);
        harness_.Key(ui::VK_TAB);
        // An unchanged depth shows that Tab neither closed the dialog nor opened another one.
        EXPECT_EQ(Depth(), depth);
        EXPECT_EQ(ui::Window::GetFocus(), &dialog.Field());
        harness_.Chars(L"s");
        fieldText = dialog.Field().GetWindowText();
        harness_.Key(ui::VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(fieldText, L"pumps");
    // Esc drops the edit: the field held "pumps", but the dialog still reports the text it was
    // created with.
    EXPECT_EQ(dialog.GetText(), L"pump");
}

TEST_F(TextEditDlgTest, MaximumLengthCountsUtf16Units) {
    UseSoftKeys();
    CTextEditDlg dialog(L"Name", L"", 4, L"", int(CTextEditDlg::Text));
    Script([&] {
        // One unit for a, two for the emoji and one for b make the four allowed, so c and d are
        // refused. Where wchar_t has 32 bits the emoji is a single element, and counting elements
        // would let c in too.
        harness_.Chars(L"a\U0001F600bcd");  // the emoji takes two units
        harness_.Key(ui::VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.GetText(), L"a\U0001F600b");
}

TEST_F(TextEditDlgTest, TypingLayersFollowTheKindAndTheTouchKeyboardTheSetting) {
    UseSoftKeys();
    struct Case {
        int kind;
        bool touchscreen;
        int layers;
        bool keyboard;
    };
    const std::vector<Case> cases{
        {CTextEditDlg::Text, false, 3, false},
        {CTextEditDlg::Number, false, 1, false},
        {CTextEditDlg::Time, false, 1, false},
        {CTextEditDlg::Text, true, 3, true},
        {CTextEditDlg::Number, true, 1, true},
        {6, false, 1, false},  // a whole number (the deflection shape's direction)
    };
    for (const Case& c : cases) {
        // Changed before the dialog is constructed, so the dialog opens under the setting of its
        // case.
        test::change_display_settings(
            [&c](r6600::DisplaySettings& s) { s.enableTouchscreen = c.touchscreen; });
        CTextEditDlg dialog(L"Name", L"", 20, L"", c.kind);
        int layers = 0;
        bool keyboard = false;
        bool digitsOnly = false;
        bool enterOnRelease = false;
        Script([&] {
            layers = soft_key_manager().LayerCount();
            keyboard = on_screen_keyboard() != nullptr;
            // Without a touchscreen there is no keyboard to ask, so the pointer is tested before
            // it is used.
            enterOnRelease = keyboard && on_screen_keyboard()->enterOnRelease;
            const SoftKeyManager::TypingKeys* keys = soft_key_manager().TypingKeysOf(0);
            // The key at index 1 of the first layer stands for the whole layer: the caption "1"
            // there means digits. A missing layer counts as no digits, which fails the kinds that
            // need them.
            digitsOnly = keys && (*keys)[1].caption == L"1";
            harness_.Key(ui::VK_RETURN);
        });
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(layers, c.layers) << "kind " << c.kind;
        EXPECT_EQ(keyboard, c.keyboard) << "kind " << c.kind;
        // The keyboard's Enter acts when it is released, as in the find dialog.
        EXPECT_EQ(enterOnRelease, c.keyboard) << "kind " << c.kind;
        EXPECT_EQ(digitsOnly, c.kind != CTextEditDlg::Text) << "kind " << c.kind;
        // Enter closes the keyboard window.
        EXPECT_EQ(on_screen_keyboard(), nullptr);
    }
}

// The side buttons type letters for the text kind alone; a number or a whole number (kind
// 6) gets the digits.
TEST_F(TextEditDlgTest, SideButtonsTypeLettersForTextAlone) {
    UseClassic();
    // The casts give the list one element type; enumerators mixed with a plain 6 would not deduce
    // to one.
    for (int kind : {int(CTextEditDlg::Text), int(CTextEditDlg::Number), int(CTextEditDlg::Time), 6}) {
        CTextEditDlg dialog(L"Name", L"", 20, L"", kind);
        bool letters = false;
        bool digits = false;
        Script([&] {
            for (int i = 0; i < BtnWindows::kCount; ++i) {
                const std::wstring& caption = dialog_button_bar().Button(i).ShownCaption();
                letters = letters || caption.find(L"ABC") != std::wstring::npos;
                // Searching backwards from position 0 tests whether the caption starts with "2".
                // The digits are expected for the text kind as well, so letters come in addition
                // to them and not in their place.
                digits = digits || caption.rfind(L"2", 0) == 0;
            }
            harness_.Key(ui::VK_RETURN);
        });
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(letters, kind == CTextEditDlg::Text) << "kind " << kind;
        EXPECT_TRUE(digits) << "kind " << kind;
    }
}

}  // namespace
