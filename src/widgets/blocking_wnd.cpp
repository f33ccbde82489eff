#include "widgets/blocking_wnd.h"

#include "core/drives.h"
#include "texts/message_texts.h"

namespace widgets {

BlockingWnd::BlockingWnd(std::wstring message, bool userMayCancel)
    : CMsgDlg(texts::Messages().SafelyRemoveWarning, kMsgOk | (userMayCancel ? kMsgCancel : 0u), 0,
              std::move(message)) {}

bool BlockingWnd::OnInitDialog() {
    const bool result = CMsgDlg::OnInitDialog();
    SetTimer(kPollTimer, kPollIntervalMs);
    return result;
}

void BlockingWnd::OnTimer(uint32_t id) {
    if (id == kPollTimer && !r6600::find_instrument_drive().empty())
        EndModalLoop(kMsgOk);
    else
        CMsgDlg::OnTimer(id);
}

}  // namespace widgets
