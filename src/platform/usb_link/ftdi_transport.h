#pragma once
// The seam beneath the libftdi1 adapter: the few libftdi1 calls the adapter makes, one
// virtual function each, with libftdi1's own results (a count or 0 for success, a negative
// code for a failure). The real transport (libftdi_transport.h) passes every call straight
// to libftdi1; the simulator and the tests put their own devices behind the same calls, so
// the adapter's loops and status logic run without hardware.
//
// A bus lists and opens devices; a port is one open device. Ports are used by one thread
// at a time (the D2XX handle rule); a bus is called under the adapter's bus lock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/usb_link/d2xx.h"

namespace usb_link {

// libftdi1's failure codes that the adapter tells apart (the others count as I/O errors).
// Data calls (ftdi_read_data, ftdi_write_data): the device is not open, or libusb's code.
constexpr int kFtdiDataUnavailable = -666;
constexpr int kUsbErrorNoDevice = -4;  // LIBUSB_ERROR_NO_DEVICE: unplugged
constexpr int kUsbErrorTimeout = -7;   // LIBUSB_ERROR_TIMEOUT: nothing moved in time
// Settings calls: "USB device unavailable" and "value out of range", per call.
constexpr int kFtdiBaudrateInvalid = -1;
constexpr int kFtdiBaudrateUnavailable = -3;
constexpr int kFtdiLatencyOutOfRange = -1;
constexpr int kFtdiLatencyUnavailable = -3;
constexpr int kFtdiLineUnavailable = -2;
constexpr int kFtdiResetUnavailable = -2;
constexpr int kFtdiFlushUnavailable = -2;
// ftdi_usb_open_dev: claiming the interface failed (the device is open elsewhere).
constexpr int kFtdiOpenClaimFailed = -5;

// One device on the bus, as the default vendor and product ids find it.
struct UsbDevice {
    std::string description;  // the product string; empty when it could not be read
    std::string serial;
    uint16_t vendor_id = 0;
    uint16_t product_id = 0;
    uint32_t location = 0;  // tells plugged-in devices apart (bus and address)
    bool high_speed = false;
};

// One open device.
class FtdiPort {
  public:
    virtual ~FtdiPort() = default;
    // ftdi_read_data: bytes read (0 when none has arrived) or a failure code.
    virtual int ReadData(uint8_t* buffer, int size) = 0;
    // ftdi_write_data: bytes written or a failure code.
    virtual int WriteData(const uint8_t* data, int size) = 0;
    // The time limits of one USB transfer, ms (both above 0).
    virtual void SetUsbTimeouts(int read_ms, int write_ms) = 0;
    virtual int SetBaudrate(int baud) = 0;
    // Word length 7 or 8, stop bits 0 (one) or 2 (two), parity 0 to 4 (none, odd, even,
    // mark, space): libftdi1's numbering, which is the D2XX one.
    virtual int SetLineProperty(int bits, int stop_bits, int parity) = 0;
    virtual int SetLatencyTimer(uint8_t ms) = 0;
    virtual int SetReadChunkSize(unsigned bytes) = 0;
    virtual int SetWriteChunkSize(unsigned bytes) = 0;
    // ftdi_tciflush, ftdi_tcoflush: drop what waits to be read, to be sent.
    virtual int FlushInput() = 0;
    virtual int FlushOutput() = 0;
    // ftdi_usb_reset: the converter's reset.
    virtual int Reset() = 0;
    // ftdi_usb_close.
    virtual int Close() = 0;
};

class FtdiBus {
  public:
    virtual ~FtdiBus() = default;
    // ftdi_usb_find_all over the default id list, with each device's strings: the number
    // of devices, or a failure code.
    virtual int FindAll(std::vector<UsbDevice>& devices) = 0;
    // Opens a device of an earlier FindAll (matched by location), detaching a kernel
    // driver that holds it: 0 with the port, or a failure code.
    virtual int Open(const UsbDevice& device, std::unique_ptr<FtdiPort>& port) = 0;
    // A status that the next call of the operation answers instead of doing anything
    // (the simulator's forced failures); none for a real bus.
    virtual std::optional<FT_STATUS> TakeForcedFailure(D2xxOp) { return std::nullopt; }
};

}  // namespace usb_link
