#pragma once
// BlockingWnd: the message box that holds the user interface while the instrument's disc
// is handed to a computer over USB. It polls for the instrument drive once a second and
// ends itself with OK (0x20) when the drive is back; OK (Enter) ends it too, and Cancel
// (Esc, 0x01) when the caller allows it. The title is the safe-removal warning, the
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

}  // namespace widgets
