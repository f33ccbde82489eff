#pragma once
// CMsgDlg: the program's own message box. A MyDialog with a title, a message and a set of
// answers chosen by bit flags; each answer sits on one of the instrument's keys (soft keys
// F2 to F6 with Enter, Esc and Home as second keys in the soft-key layout; the side buttons
// Enter, Esc, Left, Right and F2 in the classic layout), and DoModal returns the flag of
// the answer whose key was pressed. In the soft-key layout a box that offers Cancel
// answers Cancel on Esc and Home. Keys without an answer do nothing; F13 to F24 still
// reach the main window.
//
// When several offered flags share a key, the later one of the flag table wins. Caption
// references point to texts of the text registry (they follow a change of language); the
// caller keeps custom captions alive while the box runs.
//
// The free functions below show a box at once and return when it is closed. They live in
// this namespace: the utility layer's global show_message (text, caption, default answer)
// has other meanings and reaches the box through install_dialog_hooks.
// UI thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "widgets/ftion.h"
#include "widgets/my_dialog.h"
#include "widgets/my_static_display.h"

namespace widgets {

// The answer flags.
enum MsgFlag : uint32_t {
    kMsgCancel = 0x1,
    kMsgBack = 0x2,
    kMsgNo = 0x4,
    kMsgYes = 0x8,
    kMsgContinue = 0x10,
    kMsgOk = 0x20,
    kMsgRunMeas = 0x80,
    kMsgStopMeas = 0x100,
    kMsgAlwaysContinue = 0x200,
    kMsgStandBy = 0x400,
    kMsgSkip = 0x800,
    kMsgRewrite = 0x1000,
    kMsgRename = 0x2000,
    kMsgMeasureAll = 0x4000,
    kMsgMeasureEmpty = 0x8000,
    kMsgExportAll = 0x10000,
    kMsgExportOne = 0x20000,
    kMsgCustomF5 = 0x40000,
    kMsgCustomF4 = 0x80000,
    kMsgCustomF6 = 0x100000,
    kMsgCancelOnF2 = 0x200000,
};

class CMsgDlg : public MyDialog {
  public:
    CMsgDlg() = default;
    CMsgDlg(std::wstring title, uint32_t flags, int top, std::wstring message);

    void Set(std::wstring title, uint32_t flags, int top, std::wstring message);
    void SetMessage(std::wstring message) { message_ = std::move(message); }
    // Nothing for an empty list; else the texts joined by "\n".
    void SetTexts(const std::vector<std::wstring>& texts);
    // Replaces the message and shows it in the label of the box on screen.
    void UpdateMessage(std::wstring message);

    bool PreTranslateMessage(ui::Message& m) override;

    const std::wstring& Title() const { return title_; }
    const std::wstring& Message() const { return message_; }
    uint32_t Flags() const { return flags_; }
    // Virtual-key code to answer flag, as built by the last run.
    const std::map<uint32_t, uint32_t>& AnswerMap() const { return answers_; }
    const MyStaticDisplay& TitleLabel() const { return titleLabel_; }
    const MyStaticDisplay& MessageLabel() const { return messageLabel_; }

    // Set by callers before DoModal (not owned; null: none).
    const std::wstring* f4ReplacementCaption = nullptr;  // the 0x1000 answer instead of "Rewrite"
    const std::wstring* customF5Caption = nullptr;       // the 0x40000 answer
    const std::wstring* customF4Caption = nullptr;       // the 0x80000 answer
    const std::wstring* customF6Caption = nullptr;       // the 0x100000 answer
    // Static alignment of the message: 0 left, 1 centred.
    uint32_t messageAlignment = 0;

  protected:
    bool OnInitDialog() override;

  private:
    void OnKey() {}
    const std::wstring* CaptionOf(uint32_t flag) const;
    void BuildSoftKeys();
    void BuildSideButtons();

    uint32_t flags_ = 0;
    int top_ = 0;
    std::wstring title_;
    std::wstring message_;
    MyStaticDisplay titleLabel_;
    MyStaticDisplay messageLabel_;
    std::map<uint32_t, uint32_t> answers_;
    FtionVoid<CMsgDlg> keyAction_{this, &CMsgDlg::OnKey, false};
};

// --- Boxes shown at once ---------------------------------------------------------------
// top: the box's top edge in pixels, 0 = centred vertically in the screen area.

void show_message(const std::wstring& title, const std::wstring& message, int top = 0);
void show_message_lines(const std::wstring& title, const std::vector<std::wstring>& lines,
                        int top = 0);
void show_message_list(const std::wstring& title, const std::vector<std::wstring>& lines,
                       int top = 0);
// 0x08 Yes, 0x04 No.
uint32_t ask_yes_no(const std::wstring& title, const std::wstring& message, int top = 0);
// 0x08 Yes, 0x80000 No, 0x01 Cancel.
uint32_t ask_yes_no_cancel(const std::wstring& title, const std::wstring& message, int top = 0);
// "Delete <name>?"; true only for Yes.
bool confirm_delete(const std::wstring& name);
// The calling thread's last error as recorded by the failing platform call.
void show_last_error(const std::wstring& title);
// "Error" with the validation message (the value never appears in it).
void show_invalid_value(const std::wstring& name, const std::wstring& value);
void show_must_be_greater(const std::wstring& name, const std::wstring& value,
                          const std::wstring& limit);
void show_must_be_greater_or_equal(const std::wstring& name, const std::wstring& value,
                                   const std::wstring& limit);
void show_must_be_less(const std::wstring& name, const std::wstring& value,
                       const std::wstring& limit);
void show_must_be_less_or_equal(const std::wstring& name, const std::wstring& value,
                                const std::wstring& limit);

}  // namespace widgets
