#pragma once
// CTextEditDlg: asks for one line of text or one number. A modal dialog at the top of the
// screen area with a title, a subtitle, one edit field and a keyboard for the kind of
// entry: the soft keys' typing layers (soft-key layout) or the side buttons' typing pages
// (classic layout), plus the on-screen keyboard on a touch screen in the soft-key layout.
//
// Enter accepts (1): the text is trimmed at both ends and, for the numeric kinds, every ","
// becomes "."; Esc or Home cancels (2) and leaves the text as it was. TAB does nothing.
// Letters are typed on the keys for the text kind alone; any other kind (the numeric ones,
// and a caller's own, such as a whole number) gets the digits. The on-screen keyboard is
// the numeric keypad for the numeric kinds only.
// UI thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "widgets/my_dialog.h"
#include "widgets/my_display.h"
#include "widgets/my_static_display.h"

namespace widgets {

class CTextEditDlg : public MyDialog {
  public:
    enum Kind : uint8_t { Text = 0, Number = 1, Time = 2 };

    // maxLength in UTF-16 units (negative: the field's default limit); excluded: the
    // characters the typing keys leave out.
    CTextEditDlg(std::wstring title, std::wstring text, int maxLength, std::wstring excluded,
                 uint8_t kind, std::wstring subtitle = {});
    CTextEditDlg(std::wstring title, std::wstring text, int maxLength, std::wstring excluded,
                 int kind, std::wstring subtitle = {});
    ~CTextEditDlg() override;

    // Replaces the text before the dialog is shown.
    void SetText(std::wstring text) { text_ = std::move(text); }
    // The accepted text (the initial one after a cancel).
    std::wstring GetText() const { return text_; }
    // The leading decimal number of the text; 0 when it does not start with one ("inf",
    // "nan" and hexadecimal forms are no numbers).
    double GetValue() const;
    // The same number, or nothing when the text does not start with one (or it lies beyond
    // the range of a double).
    std::optional<double> ReadValue() const;

    bool PreTranslateMessage(ui::Message& m) override;

    const std::wstring& Title() const { return title_; }
    uint8_t Kind() const { return kind_; }
    const MyDisplay& Field() const { return field_; }
    MyDisplay& Field() { return field_; }

    // Where the caret stands at the start; negative or beyond the text: all selected.
    int caretPosition = -1;

  protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void SetDefaultFocus() override;

  private:
    bool IsNumeric() const { return kind_ == Number || kind_ == Time; }

    MyStaticDisplay titleLabel_;
    MyStaticDisplay subtitleLabel_;
    std::wstring title_;
    std::wstring subtitle_;
    std::wstring text_;
    MyDisplay field_;
    std::wstring excluded_;
    uint8_t kind_ = Text;
    int maxLength_ = -1;
};

}  // namespace widgets
