/*
 * Holds the user in a modal box until the instrument's disc can be found. wait_for_disc_in_window
 * alternates between showing the box and polling current_disc_path, which asks the installed
 * source or, without one, searches for the drive.
 */
#include "widgets/blocking_wnd.h"

#include "core/drives.h"
#include "platform/clock.h"
#include "texts/message_texts.h"

namespace widgets {

namespace {
DiscPathSource g_discPathSource = nullptr;
}  // namespace

BlockingWnd::BlockingWnd(std::wstring message, bool userMayCancel)
    : CMsgDlg(texts::Messages().SafelyRemoveWarning, kMsgOk | (userMayCancel ? kMsgCancel : 0u), 0,
              std::move(message)) {}

bool BlockingWnd::OnInitDialog() {
    const bool result = CMsgDlg::OnInitDialog();
    SetTimer(kPollTimer, kPollIntervalMs);
    return result;
}

void BlockingWnd::OnTimer(uint32_t id) {
    // This looks for the drive itself, not through the installed source, so the box can close
    // while current_disc_path is still empty; the polling after DoModal covers that gap.
    if (id == kPollTimer && !r6600::find_instrument_drive().empty())
        EndModalLoop(kMsgOk);
    else
        CMsgDlg::OnTimer(id);
}

DiscPathSource set_disc_path_source(DiscPathSource source) {
    DiscPathSource previous = g_discPathSource;
    g_discPathSource = source;
    return previous;
}

std::wstring current_disc_path() {
    return g_discPathSource != nullptr ? g_discPathSource() : r6600::find_instrument_drive();
}

std::wstring wait_for_disc_in_window() {
    std::wstring path = current_disc_path();
    for (int showing = 0; path.empty(); ++showing) {
        BlockingWnd box(texts::Messages().DisconnectUsbCable, showing >= 2);
        if (uint32_t(box.DoModal()) == kMsgCancel)
            return {};
        // 21 polls of 200 ms wait about 4.2 seconds before the box returns.
        for (int poll = 0; poll < kDiscPollsPerShowing && path.empty(); ++poll) {
            platform::clock().sleep_ms(kDiscPollMs);
            path = current_disc_path();
        }
    }
    return path;
}

}  // namespace widgets
