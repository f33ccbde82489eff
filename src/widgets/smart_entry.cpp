/*
 * Turns a tap into an edit, stopping before any notification when it is refused or changes
 * nothing.
 */
#include "widgets/smart_entry.h"

namespace smart {

void Entry::OnClick(Display& display) {
    if (canEdit_ && !canEdit_())
        return;
    if (!Edit(display))
        return;
    if (notifier_)
        notifier_->Invoke();
    if (onChanged_)
        onChanged_();
}

}  // namespace smart
