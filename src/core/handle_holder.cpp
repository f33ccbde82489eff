#include "core/handle_holder.h"

#include <unistd.h>

namespace r6600 {

void HandleHolder::Close() {
    CloseChecked();
}

bool HandleHolder::CloseChecked() {
    if (handle_ == kInvalid)
        return true;
    const int fd = handle_;
    handle_ = kInvalid;
    // A failed close still releases the descriptor on Linux: never close it again.
    return ::close(fd) == 0;
}

}  // namespace r6600
