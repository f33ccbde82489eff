#pragma once
// The utility layer reaches the program's dialogs through three hooks: its message box,
// its text-entry dialog and its wait for the instrument disc; the analyser project holder
// through its own (engine/analyser_holder_ui.h). install_dialog_hooks fills them: the
// message box becomes an OK box (CMsgDlg) of the text under the caption that returns the
// answer pressed, the text-entry dialog a CTextEditDlg, the disc wait
// wait_for_disc_in_window (widgets/blocking_wnd.h) over the instrument's disc path
// (instrument_disc_path, also the about box's), and the holder's "Save data?" a CMsgDlg
// with the answers it asks for, its errors the utility layer's box and its closing notice a
// NotifyProgress. The program's start calls it once; UI thread.

void install_dialog_hooks();
