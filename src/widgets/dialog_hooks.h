#pragma once
// The utility layer reaches the program's dialogs through three hooks: its message box,
// its text-entry dialog and its wait for the instrument disc. install_dialog_hooks fills
// them: the message box becomes an OK box (CMsgDlg) of the text under the caption that
// returns the answer pressed, the text-entry dialog a CTextEditDlg, and the disc wait
// wait_for_disc_in_window (blocking_wnd.h). The program's start calls it once; UI thread.

namespace widgets {

void install_dialog_hooks();

}  // namespace widgets
