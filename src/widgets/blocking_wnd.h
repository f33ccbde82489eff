#pragma once
// BlockingWnd: the message box that holds the user interface while the instrument's disc
// is handed to a computer over USB. It polls for the instrument drive once a second and
// ends itself with OK (0x20) when the drive is back; OK (Enter) ends it too, and Cancel
// (Esc, 0x01) when the caller allows it (otherwise, in the soft-key layout, Esc gives OK
// as in every box with one answer). The title is the safe-removal warning, the
// message the caller's text. Created on the caller's stack for one modal run; UI thread.

#include <string>

#include "widgets/msg_dlg.h"

namespace widgets {

class BlockingWnd : public CMsgDlg {
  public:
    static constexpr uint32_t kPollTimer = 1;
    static constexpr int kPollIntervalMs = 1000;

    BlockingWnd(std::wstring message, bool userMayCancel);

  protected:
    bool OnInitDialog() override;
    void OnTimer(uint32_t id) override;
};

// The waiting for the instrument disc that the file tasks use (system/instrument_disc.h;
// install_dialog_hooks installs it): the disc path (current_disc_path); while it is empty,
// a BlockingWnd "Disconnect USB Cable." and, after its OK, up to 21 polls 200 ms apart,
// then the box again. From its third showing on the box also offers Cancel, which gives
// the empty path. UI thread.
std::wstring wait_for_disc_in_window();
inline constexpr int kDiscPollMs = 200;
inline constexpr int kDiscPollsPerShowing = 21;

// Where the instrument disc is now, without waiting, as the program decides it (the shell's
// install_dialog_hooks installs the instrument's disc path, with its fallback directory and
// the engine build's rule). Without a source: the labelled volume found now
// (r6600::find_instrument_drive). Returns the previous source (null for none). UI thread.
using DiscPathSource = std::wstring (*)();
DiscPathSource set_disc_path_source(DiscPathSource source);
// The installed source's answer; the labelled volume without one.
std::wstring current_disc_path();

}  // namespace widgets
