#pragma once
// The D2XX operations over libftdi1-shaped calls (ftdi_transport.h): the second back end of
// the USB link (over the real libftdi1 bus) and the engine of the simulator (over in-memory
// devices).
//
// What the adapter promises, in D2XX terms:
// - Devices are those of the bus's default id list; FT_OpenEx opens the first one whose
//   description or serial number matches exactly (or whose location equals the value), one
//   not already open here first.
// - FT_Read returns when the count has arrived or when the read time-out has passed since
//   the call began, with what arrived and status FT_OK (libftdi1 often answers 0 bytes at
//   once, so the adapter polls, pausing kPollIntervalMs on the platform clock between empty
//   answers). FT_Write loops until all is written, a failure, or the write time-out.
//   FT_SetTimeouts sets both time-outs, and libftdi1's own per-transfer limits (0 keeps
//   libftdi1's default there). A new handle has kDefaultTimeoutMs both ways.
// - Failures: 2 FT_DEVICE_NOT_FOUND (no such device, or unplugged), 3
//   FT_DEVICE_NOT_OPENED (could not be opened, or no longer open), 4 FT_IO_ERROR (any
//   other transfer failure), 1 FT_INVALID_HANDLE (a handle this adapter did not give or
//   already closed), 6 and 7 for values libftdi1 refuses.
// - Operations that libftdi1 cannot honour answer FT_NOT_SUPPORTED: event notification,
//   queue status, status, cycle port, EEPROM read and program. Nothing here writes an
//   EEPROM. FT_ResetPort resets the converter as FT_ResetDevice does (libftdi1 has no port
//   reset that keeps the device open).
// - Device types are not known: FT_DEVICE_UNKNOWN.
//
// Threads: every operation may be called from any thread; a handle is used by one thread
// at a time and is not closed while another thread uses it (the D2XX rule). Listing and
// opening are serialised on the bus.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/usb_link/d2xx.h"
#include "platform/usb_link/ftdi_transport.h"

namespace usb_link {

class D2xxAdapter {
  public:
    // The time-outs of a new handle, ms: libftdi1's default for one transfer.
    static constexpr uint32_t kDefaultTimeoutMs = 5000;
    // The pause after a poll that brought nothing, ms.
    static constexpr int64_t kPollIntervalMs = 1;

    explicit D2xxAdapter(std::shared_ptr<FtdiBus> bus);
    // Closes every handle still open.
    ~D2xxAdapter();
    D2xxAdapter(const D2xxAdapter&) = delete;
    D2xxAdapter& operator=(const D2xxAdapter&) = delete;

    // A status that the next call of the operation answers instead (from the bus); none
    // normally.
    std::optional<FT_STATUS> TakeForcedFailure(D2xxOp op) { return bus_->TakeForcedFailure(op); }

    FT_STATUS CreateDeviceInfoList(DWORD* count);
    // Copies the list of the last CreateDeviceInfoList (FT_DEVICE_LIST_NOT_READY without one).
    FT_STATUS GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* dest, DWORD* count);
    FT_STATUS ListDevices(void* arg1, void* arg2, DWORD flags);
    FT_STATUS OpenEx(void* arg, DWORD flags, FT_HANDLE* handle);
    FT_STATUS GetDeviceInfo(FT_HANDLE handle, FT_DEVICE* type, DWORD* id, char* serial,
                            char* description, void* dummy);
    FT_STATUS SetTimeouts(FT_HANDLE handle, ULONG read_ms, ULONG write_ms);
    FT_STATUS Close(FT_HANDLE handle);
    FT_STATUS Read(FT_HANDLE handle, void* buffer, DWORD count, DWORD* returned);
    FT_STATUS Write(FT_HANDLE handle, void* buffer, DWORD count, DWORD* written);
    FT_STATUS ResetDevice(FT_HANDLE handle);
    FT_STATUS Purge(FT_HANDLE handle, ULONG mask);
    FT_STATUS ResetPort(FT_HANDLE handle);
    FT_STATUS CyclePort(FT_HANDLE handle);
    FT_STATUS GetQueueStatus(FT_HANDLE handle, DWORD* rx_bytes);
    FT_STATUS SetEventNotification(FT_HANDLE handle, DWORD mask, void* param);
    FT_STATUS GetStatus(FT_HANDLE handle, DWORD* rx_bytes, DWORD* tx_bytes, DWORD* events);
    FT_STATUS SetUSBParameters(FT_HANDLE handle, ULONG in_bytes, ULONG out_bytes);
    FT_STATUS SetLatencyTimer(FT_HANDLE handle, UCHAR ms);
    FT_STATUS SetBaudRate(FT_HANDLE handle, ULONG baud);
    FT_STATUS SetDataCharacteristics(FT_HANDLE handle, UCHAR bits, UCHAR stop_bits, UCHAR parity);
    FT_STATUS EE_Read(FT_HANDLE handle, PFT_PROGRAM_DATA data);
    FT_STATUS EE_Program(FT_HANDLE handle, PFT_PROGRAM_DATA data);

  private:
    struct Handle {
        std::unique_ptr<FtdiPort> port;
        UsbDevice device;
        std::atomic<uint32_t> read_timeout_ms{kDefaultTimeoutMs};
        std::atomic<uint32_t> write_timeout_ms{kDefaultTimeoutMs};
    };

    std::shared_ptr<Handle> Find(FT_HANDLE handle) const;
    FT_STATUS FindAll(std::vector<UsbDevice>& devices);
    bool IsOpenHere(uint32_t location) const;
    FT_HANDLE HandleOf(uint32_t location) const;

    std::shared_ptr<FtdiBus> bus_;
    std::mutex bus_lock_;  // serialises listing and opening; guards list_ and has_list_
    std::vector<UsbDevice> list_;
    bool has_list_ = false;
    mutable std::mutex handles_lock_;  // guards handles_ and next_handle_
    std::map<uintptr_t, std::shared_ptr<Handle>> handles_;
    uintptr_t next_handle_ = 1;  // handles are never reused
};

// The process-wide adapter that the entry points below call. Installing replaces (and so
// closes) an earlier one; both happen while no other thread uses the entry points. With
// none installed, the entry points answer FT_INVALID_HANDLE.
const D2xxEntryPoints& install_d2xx_adapter(std::shared_ptr<FtdiBus> bus);
void remove_d2xx_adapter();

}  // namespace usb_link
