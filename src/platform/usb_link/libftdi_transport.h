#pragma once
// The real transport of the libftdi1 adapter: every call of the seam (ftdi_transport.h)
// passes straight to libftdi1. Devices are found by libftdi1's default vendor and product
// ids and opened by bus and address, which detaches the kernel's serial driver from them.

#include <memory>

#include "platform/usb_link/ftdi_transport.h"

namespace usb_link {

std::shared_ptr<FtdiBus> make_libftdi_bus();

// A port over a libftdi1 context that has no device open: every call answers what libftdi1
// answers for such a device. For tests of the adapter's reading of those answers; it
// touches no device.
std::unique_ptr<FtdiPort> make_unopened_libftdi_port();

}  // namespace usb_link
