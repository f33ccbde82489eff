#pragma once
// The utility layer reaches the program's dialogs through two hooks: its message box and
// its text-entry dialog. install_dialog_hooks fills both: the message box becomes an OK box
// (CMsgDlg) of the text under the caption that returns the answer pressed, and the
// text-entry dialog a CTextEditDlg. The program's start calls it once; UI thread.

namespace widgets {

void install_dialog_hooks();

}  // namespace widgets
