/*
 * Keeps the installed pointer in one plain global without a lock, null until first set.
 */
#include "system/flash_transfer.h"

namespace {

FlashTransfer* g_transfer = nullptr;

}  // namespace

FlashTransfer* set_flash_transfer(FlashTransfer* transfer) {
    FlashTransfer* previous = g_transfer;
    g_transfer = transfer;
    return previous;
}

FlashTransfer* flash_transfer() {
    return g_transfer;
}
