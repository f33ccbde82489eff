#pragma once
// AnalyserHolderUi: the three things the analyser project holder shows the user, behind one
// interface that the program's shell installs at start (set_analyser_holder_ui):
//  - the message box of the widget toolkit, used for the overwrite question: a text, a
//    caption, the default answer, the style bits that choose the answers offered (4 and 8,
//    0x200000 as the caller asks) and an additional text attached to the box; it returns the
//    answer pressed;
//  - the error box of a failed save: the error's newest message with the others below it;
//  - the wait notification shown while projects are closed, whose end drops the key and
//    mouse input that arrived meanwhile.
// Without an installed interface (the headless runner, the measurement engine) questions get
// their default answer, errors go to the utility layer's message box (which shows nothing
// when none is installed) and no notification is shown.
//
// Threads: installed once at start; used on the user-interface thread.

#include <cstdint>
#include <string>

namespace utils {
class UtilsError;
}

namespace r6600 {

class AnalyserHolderUi {
  public:
    virtual ~AnalyserHolderUi() = default;
    virtual int32_t AskMessage(const std::wstring& text, const std::wstring& caption,
                               int32_t defaultAnswer, uint32_t style,
                               const std::wstring& additionalText) = 0;
    virtual void ShowError(const utils::UtilsError& error) = 0;
    virtual void BeginProgress(const std::wstring& text, int32_t low, int32_t high) = 0;
    virtual void EndProgressAndFlushInput() = 0;
};

// Installs the interface (not owned; null removes it) and returns the previous one.
AnalyserHolderUi* set_analyser_holder_ui(AnalyserHolderUi* ui);
// The installed interface, or the silent stand-in described above.
AnalyserHolderUi& analyser_holder_ui();

}  // namespace r6600
