/*
 * Carries out the D2XX operations on the ports of an FtdiBus and offers them as a table of plain
 * functions. A call enters through the table, reaches the installed adapter through g_active,
 * finds its open port by handle and comes back with the port's result turned into an FT_STATUS.
 * bus_lock_ covers scanning, the kept device list and opening; handles_lock_ covers the handle
 * table. Where both are needed, bus_lock_ is taken first. Until an adapter is installed, and again
 * after it is removed, the entries answer FT_INVALID_HANDLE.
 */
#include "platform/usb_link/d2xx_adapter.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "platform/clock.h"

namespace usb_link {

namespace {

// Copies text into a fixed D2XX string field of `size` bytes, cut to fit, zero-terminated.
void copy_field(char* out, const std::string& text, std::size_t size) {
    // One byte is kept for the zero: a serial of 20 characters in a 16-byte field keeps its first
    // 15. size must be at least 1, since 0 - 1 would wrap.
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// A data call's failure. A libusb time-out is no failure: nothing moved, the loop goes on.
FT_STATUS data_failure(int result) {
    if (result == kFtdiDataUnavailable)
        return FT_DEVICE_NOT_OPENED;
    if (result == kUsbErrorNoDevice)
        return FT_DEVICE_NOT_FOUND;
    // move_bytes sorts out kUsbErrorTimeout before it calls here, so a time-out does not end up as
    // FT_IO_ERROR.
    return FT_IO_ERROR;
}

// A settings call's result: `unavailable` is the call's code for a device that is not open.
FT_STATUS settings_status(int result, int unavailable) {
    // Positive results count as success too. The "not open" code is a parameter because it differs
    // by call: Purge passes kFtdiFlushUnavailable, SetBaudRate kFtdiBaudrateUnavailable.
    if (result >= 0)
        return FT_OK;
    return result == unavailable ? FT_DEVICE_NOT_OPENED : FT_IO_ERROR;
}

// Monotonic, so setting the system's clock neither shortens nor stretches a transfer's limit.
int64_t now_ms() { return platform::clock().monotonic_ms(); }

// The loop of FT_Read and FT_Write: `step(done, n)` moves up to n more bytes (a libftdi1
// data call) until all count bytes have moved, a call fails, or limit_ms have passed since
// the start; a call that moved nothing is followed by a pause. *moved gets what moved, also
// on a failure.
template <typename Step>
FT_STATUS move_bytes(DWORD count, int64_t limit_ms, DWORD* moved, Step step) {
    // The limit covers the whole transfer; arriving bytes do not restart it.
    const int64_t start = now_ms();
    DWORD done = 0;
    FT_STATUS status = FT_OK;
    while (done < count) {
        // The step takes an int while the rest is a DWORD: with 3,000,000,000 bytes left it is
        // asked for 2,147,483,647, and the next turn asks for more.
        const int result = step(done, int(std::min<DWORD>(count - done, INT_MAX)));
        if (result < 0 && result != kUsbErrorTimeout) {
            status = data_failure(result);
            break;
        }
        if (result > 0)
            done += static_cast<DWORD>(result);
        // Checked after the step, so a limit of 0 still makes one attempt. Running out of time is
        // no error: if 4 of 10 bytes came within the limit, the status is FT_OK and *moved is 4,
        // and the caller has to compare the counts.
        if (done == count || now_ms() - start >= limit_ms)
            break;
        // Without the pause, a step that returns at once with nothing would spin. A time-out,
        // being negative, pauses as well.
        if (result <= 0)
            platform::clock().sleep_ms(D2xxAdapter::kPollIntervalMs);
    }
    *moved = done;
    return status;
}

}  // namespace

D2xxAdapter::D2xxAdapter(std::shared_ptr<FtdiBus> bus) : bus_(std::move(bus)) {}

// Closes the ports whose handles were never closed; their results have nowhere to go and are
// dropped.
D2xxAdapter::~D2xxAdapter() {
    for (auto& [key, handle] : handles_)
        handle->port->Close();
}

// The handle is a number used as a map key and is not dereferenced, so a stale or made-up one
// simply finds nothing. The caller gets a shared_ptr of its own, which keeps the port object alive
// to the end of its call even if Close removes the entry meanwhile.
std::shared_ptr<D2xxAdapter::Handle> D2xxAdapter::Find(FT_HANDLE handle) const {
    std::lock_guard<std::mutex> guard(handles_lock_);
    auto it = handles_.find(reinterpret_cast<uintptr_t>(handle));
    return it == handles_.end() ? nullptr : it->second;
}

// Call with bus_lock_ held. Only the sign of the bus's answer counts; the devices come back
// through the vector.
FT_STATUS D2xxAdapter::FindAll(std::vector<UsbDevice>& devices) {
    return bus_->FindAll(devices) < 0 ? FT_IO_ERROR : FT_OK;
}

bool D2xxAdapter::IsOpenHere(uint32_t location) const { return HandleOf(location) != nullptr; }

// Null stands for "not open here", so key 0 must not be given out as a handle. Takes
// handles_lock_, which is not recursive: do not call this or IsOpenHere while holding it.
FT_HANDLE D2xxAdapter::HandleOf(uint32_t location) const {
    std::lock_guard<std::mutex> guard(handles_lock_);
    for (const auto& [key, handle] : handles_)
        if (handle->device.location == location)
            return reinterpret_cast<FT_HANDLE>(key);
    return nullptr;
}

FT_STATUS D2xxAdapter::CreateDeviceInfoList(DWORD* count) {
    if (count == nullptr)
        return FT_INVALID_PARAMETER;
    *count = 0;
    std::lock_guard<std::mutex> guard(bus_lock_);
    // Scanned into a local, so a failed scan leaves the former list in place for
    // GetDeviceInfoList, although *count is then 0.
    std::vector<UsbDevice> devices;
    if (FT_STATUS status = FindAll(devices); status != FT_OK)
        return status;
    list_ = std::move(devices);
    has_list_ = true;
    *count = static_cast<DWORD>(list_.size());
    return FT_OK;
}

// dest needs room for as many nodes as CreateDeviceInfoList counted. The value passed in through
// count is not read; it is output only.
FT_STATUS D2xxAdapter::GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* dest, DWORD* count) {
    if (dest == nullptr || count == nullptr)
        return FT_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(bus_lock_);
    // The flag tells a list never built from one built with no devices, which is a success with a
    // count of 0.
    if (!has_list_)
        return FT_DEVICE_LIST_NOT_READY;
    for (std::size_t i = 0; i < list_.size(); ++i) {
        const UsbDevice& device = list_[i];
        FT_DEVICE_LIST_INFO_NODE& node = dest[i];
        // Looked up now rather than when the list was built, so a device opened or closed by this
        // adapter since then shows its present state.
        const FT_HANDLE open = HandleOf(device.location);
        node.Flags = (open != nullptr ? FT_FLAGS_OPENED : 0) | (device.high_speed ? FT_FLAGS_HISPEED : 0);
        node.Type = FT_DEVICE_UNKNOWN;
        // For example, vendor 0x1234 and product 0x5678 give 0x12345678.
        node.ID = ULONG(device.vendor_id) << 16 | device.product_id;
        node.LocId = device.location;
        copy_field(node.SerialNumber, device.serial, kD2xxSerialBytes);
        copy_field(node.Description, device.description, kD2xxDescriptionBytes);
        node.ftHandle = open;
    }
    *count = static_cast<DWORD>(list_.size());
    return FT_OK;
}

// The flags hold two choices: which field to report and how to list. Each call scans the bus anew
// and leaves list_ alone, so an index here counts the devices present now, not those of
// CreateDeviceInfoList.
FT_STATUS D2xxAdapter::ListDevices(void* arg1, void* arg2, DWORD flags) {
    const DWORD what = flags & (FT_OPEN_BY_SERIAL_NUMBER | FT_OPEN_BY_DESCRIPTION | FT_OPEN_BY_LOCATION);
    const DWORD how = flags & (FT_LIST_NUMBER_ONLY | FT_LIST_BY_INDEX | FT_LIST_ALL);
    // Exact comparison refuses no field at all as well as a mix: serial with description is 1 | 2
    // = 3, which equals none of them.
    const bool one_field = what == FT_OPEN_BY_SERIAL_NUMBER || what == FT_OPEN_BY_DESCRIPTION ||
                           what == FT_OPEN_BY_LOCATION;
    // Stays false when no listing mode or several are set. By index, arg1 is not tested for null
    // because it carries the index itself, and index 0 is a null pointer.
    bool valid = false;
    if (how == FT_LIST_NUMBER_ONLY)
        valid = arg1 != nullptr;
    else if (how == FT_LIST_BY_INDEX)
        valid = one_field && arg2 != nullptr;
    else if (how == FT_LIST_ALL)
        valid = one_field && arg1 != nullptr && arg2 != nullptr;
    if (!valid)
        return FT_INVALID_PARAMETER;

    std::vector<UsbDevice> devices;
    {
        std::lock_guard<std::mutex> guard(bus_lock_);
        if (FT_STATUS status = FindAll(devices); status != FT_OK)
            return status;
    }
    // One device's field into a caller's buffer (a string, or a DWORD for the location).
    auto put = [what](const UsbDevice& device, void* out) {
        // The string buffers must hold the full field sizes, 16 bytes for a serial and 64 for a
        // description.
        if (what == FT_OPEN_BY_LOCATION)
            *static_cast<DWORD*>(out) = device.location;
        else if (what == FT_OPEN_BY_SERIAL_NUMBER)
            copy_field(static_cast<char*>(out), device.serial, kD2xxSerialBytes);
        else
            copy_field(static_cast<char*>(out), device.description, kD2xxDescriptionBytes);
    };
    if (how == FT_LIST_NUMBER_ONLY) {
        *static_cast<DWORD*>(arg1) = static_cast<DWORD>(devices.size());
    } else if (how == FT_LIST_BY_INDEX) {
        const uintptr_t index = reinterpret_cast<uintptr_t>(arg1);
        if (index >= devices.size())
            return FT_DEVICE_NOT_FOUND;
        put(devices[index], arg2);
    } else {
        // arg1: an array of locations, or of string buffers that ends with a null pointer
        // (a device added since the caller counted finds no buffer and is left out).
        std::size_t listed = 0;
        for (; listed < devices.size(); ++listed) {
            if (what == FT_OPEN_BY_LOCATION) {
                // Locations have no end mark, so this array needs a place for each device found.
                put(devices[listed], static_cast<DWORD*>(arg1) + listed);
            } else {
                char* out = static_cast<char**>(arg1)[listed];
                if (out == nullptr)
                    break;
                put(devices[listed], out);
            }
        }
        *static_cast<DWORD*>(arg2) = static_cast<DWORD>(listed);
    }
    return FT_OK;
}

// Opens the first matching device that is not open here yet and registers it under a new handle.
// *handle is null on each failure that follows the argument's own null check.
FT_STATUS D2xxAdapter::OpenEx(void* arg, DWORD flags, FT_HANDLE* handle) {
    if (handle == nullptr)
        return FT_INVALID_PARAMETER;
    *handle = nullptr;
    // A null arg is allowed by location only, where it means location 0. The flags must be exactly
    // one of the three values.
    if (flags != FT_OPEN_BY_LOCATION && (arg == nullptr || (flags != FT_OPEN_BY_SERIAL_NUMBER &&
                                                            flags != FT_OPEN_BY_DESCRIPTION)))
        return FT_INVALID_PARAMETER;
    auto matches = [&](const UsbDevice& device) {
        if (flags == FT_OPEN_BY_LOCATION)
            return device.location == reinterpret_cast<uintptr_t>(arg);
        const std::string& field = flags == FT_OPEN_BY_SERIAL_NUMBER ? device.serial : device.description;
        return field == static_cast<const char*>(arg);
    };

    // Held from the scan until the handle is registered, so two threads opening by the same
    // description cannot both choose the same free device.
    std::lock_guard<std::mutex> guard(bus_lock_);
    std::vector<UsbDevice> devices;
    if (FT_STATUS status = FindAll(devices); status != FT_OK)
        return status;
    const UsbDevice* chosen = nullptr;
    // With devices A and B of one description and A already open, A is kept as a fallback and the
    // search goes on to B. Repeated opens thus walk through equal devices.
    for (const UsbDevice& device : devices) {
        if (!matches(device))
            continue;
        if (!IsOpenHere(device.location)) {
            chosen = &device;
            break;
        }
        if (chosen == nullptr)
            chosen = &device;  // open already: the bus will refuse it
    }
    if (chosen == nullptr)
        return FT_DEVICE_NOT_FOUND;

    auto opened = std::make_shared<Handle>();
    if (bus_->Open(*chosen, opened->port) < 0 || opened->port == nullptr)
        return FT_DEVICE_NOT_OPENED;
    opened->device = *chosen;
    opened->port->SetUsbTimeouts(int(kDefaultTimeoutMs), int(kDefaultTimeoutMs));
    std::lock_guard<std::mutex> handles_guard(handles_lock_);
    // Numbers count up instead of being reused, so an old handle does not come to mean a device
    // opened later.
    const uintptr_t key = next_handle_++;
    handles_.emplace(key, std::move(opened));
    *handle = reinterpret_cast<FT_HANDLE>(key);
    return FT_OK;
}

// Answers from the record saved at opening, without asking the device. Null outputs are skipped.
FT_STATUS D2xxAdapter::GetDeviceInfo(FT_HANDLE handle, FT_DEVICE* type, DWORD* id, char* serial,
                                     char* description, void*) {
    std::shared_ptr<Handle> open = Find(handle);
    if (open == nullptr)
        return FT_INVALID_HANDLE;
    if (type != nullptr)
        *type = FT_DEVICE_UNKNOWN;
    if (id != nullptr)
        *id = DWORD(open->device.vendor_id) << 16 | open->device.product_id;
    if (serial != nullptr)
        copy_field(serial, open->device.serial, kD2xxSerialBytes);
    if (description != nullptr)
        copy_field(description, open->device.description, kD2xxDescriptionBytes);
    return FT_OK;
}

FT_STATUS D2xxAdapter::SetTimeouts(FT_HANDLE handle, ULONG read_ms, ULONG write_ms) {
    std::shared_ptr<Handle> open = Find(handle);
    if (open == nullptr)
        return FT_INVALID_HANDLE;
    // These limit the whole loop in move_bytes, while the port's own limits below apply to its USB
    // transfers. With read_ms 0 and write_ms 500, a read makes one attempt under the default USB
    // limit and a write goes on for up to about 500 ms.
    open->read_timeout_ms = read_ms;
    open->write_timeout_ms = write_ms;
    // libusb takes 0 as "no limit": keep the default there.
    auto usb_limit = [](ULONG ms) { return ms == 0 || ms > INT_MAX ? int(kDefaultTimeoutMs) : int(ms); };
    open->port->SetUsbTimeouts(usb_limit(read_ms), usb_limit(write_ms));
    return FT_OK;
}

// The entry leaves the table under the lock, so of two threads closing one handle only one
// succeeds. The port is closed after the lock is released, so a slow close does not hold up other
// lookups. The handle is gone even when the port reports an error.
FT_STATUS D2xxAdapter::Close(FT_HANDLE handle) {
    std::shared_ptr<Handle> open;
    {
        std::lock_guard<std::mutex> guard(handles_lock_);
        auto it = handles_.find(reinterpret_cast<uintptr_t>(handle));
        if (it == handles_.end())
            return FT_INVALID_HANDLE;
        open = std::move(it->second);
        handles_.erase(it);
    }
    return open->port->Close() < 0 ? FT_IO_ERROR : FT_OK;
}

// A count of 0 is valid even with a null buffer: the loop does not run and the result is FT_OK
// with 0 bytes.
FT_STATUS D2xxAdapter::Read(FT_HANDLE handle, void* buffer, DWORD count, DWORD* returned) {
    if (returned == nullptr || (buffer == nullptr && count > 0))
        return FT_INVALID_PARAMETER;
    *returned = 0;
    std::shared_ptr<Handle> open = Find(handle);
    if (open == nullptr)
        return FT_INVALID_HANDLE;
    auto* bytes = static_cast<uint8_t*>(buffer);
    return move_bytes(count, open->read_timeout_ms, returned,
                      [&](DWORD done, int n) { return open->port->ReadData(bytes + done, n); });
}

FT_STATUS D2xxAdapter::Write(FT_HANDLE handle, void* buffer, DWORD count, DWORD* written) {
    if (written == nullptr || (buffer == nullptr && count > 0))
        return FT_INVALID_PARAMETER;
    *written = 0;
    std::shared_ptr<Handle> open = Find(handle);
    if (open == nullptr)
        return FT_INVALID_HANDLE;
    // The data is only read; the parameter is not const because the table's FT_Write takes a plain
    // void pointer.
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    return move_bytes(count, open->write_timeout_ms, written,
                      [&](DWORD done, int n) { return open->port->WriteData(bytes + done, n); });
}

FT_STATUS D2xxAdapter::ResetDevice(FT_HANDLE handle) {
    std::shared_ptr<Handle> open = Find(handle);
    if (open == nullptr)
        return FT_INVALID_HANDLE;
    return settings_status(open->port->Reset(), kFtdiResetUnavailable);
}

FT_STATUS D2xxAdapter::Purge(FT_HANDLE handle, ULONG mask) {
    std::shared_ptr<Handle> open = Find(handle);
    if (open == nullptr)
        return FT_INVALID_HANDLE;
    // Unknown bits are refused before anything is flushed. A mask of 0 passes and does nothing.
    if ((mask & ~(FT_PURGE_RX | FT_PURGE_TX)) != 0)
        return FT_INVALID_PARAMETER;
    // FT_OK is 0, so the inner condition holds only for a failure; the output is then left
    // unflushed.
    if (mask & FT_PURGE_RX)
        if (FT_STATUS status = settings_status(open->port->FlushInput(), kFtdiFlushUnavailable))
            return status;
    if (mask & FT_PURGE_TX)
        return settings_status(open->port->FlushOutput(), kFtdiFlushUnavailable);
    return FT_OK;
}

FT_STATUS D2xxAdapter::ResetPort(FT_HANDLE handle) { return ResetDevice(handle); }

// These six answer without looking at the handle or touching their outputs, so an unknown handle
// also gets FT_NOT_SUPPORTED.
FT_STATUS D2xxAdapter::CyclePort(FT_HANDLE) { return FT_NOT_SUPPORTED; }
FT_STATUS D2xxAdapter::GetQueueStatus(FT_HANDLE, DWORD*) { return FT_NOT_SUPPORTED; }
FT_STATUS D2xxAdapter::SetEventNotification(FT_HANDLE, DWORD, void*) { return FT_NOT_SUPPORTED; }
FT_STATUS D2xxAdapter::GetStatus(FT_HANDLE, DWORD*, DWORD*, DWORD*) { return FT_NOT_SUPPORTED; }
FT_STATUS D2xxAdapter::EE_Read(FT_HANDLE, PFT_PROGRAM_DATA) { return FT_NOT_SUPPORTED; }
FT_STATUS D2xxAdapter::EE_Program(FT_HANDLE, PFT_PROGRAM_DATA) { return FT_NOT_SUPPORTED; }

FT_STATUS D2xxAdapter::SetUSBParameters(FT_HANDLE handle, ULONG in_bytes, ULONG out_bytes) {
    std::shared_ptr<Handle> open = Find(handle);
    if (open == nullptr)
        return FT_INVALID_HANDLE;
    // 0 leaves a size as it is.
    if (in_bytes != 0 && open->port->SetReadChunkSize(in_bytes) < 0)
        return FT_IO_ERROR;
    // If this one fails, the read size set above stays in force.
    if (out_bytes != 0 && open->port->SetWriteChunkSize(out_bytes) < 0)
        return FT_IO_ERROR;
    return FT_OK;
}

FT_STATUS D2xxAdapter::SetLatencyTimer(FT_HANDLE handle, UCHAR ms) {
    std::shared_ptr<Handle> open = Find(handle);
    if (open == nullptr)
        return FT_INVALID_HANDLE;
    const int result = open->port->SetLatencyTimer(ms);
    // The range code has to be picked out first, as settings_status would turn it into
    // FT_IO_ERROR. SetBaudRate does the same with its invalid-rate code.
    return result == kFtdiLatencyOutOfRange ? FT_INVALID_PARAMETER
                                            : settings_status(result, kFtdiLatencyUnavailable);
}

FT_STATUS D2xxAdapter::SetBaudRate(FT_HANDLE handle, ULONG baud) {
    std::shared_ptr<Handle> open = Find(handle);
    if (open == nullptr)
        return FT_INVALID_HANDLE;
    // The port takes an int, and a rate above INT_MAX would not fit.
    if (baud == 0 || baud > INT_MAX)
        return FT_INVALID_BAUD_RATE;
    const int result = open->port->SetBaudrate(int(baud));
    return result == kFtdiBaudrateInvalid ? FT_INVALID_BAUD_RATE
                                          : settings_status(result, kFtdiBaudrateUnavailable);
}

FT_STATUS D2xxAdapter::SetDataCharacteristics(FT_HANDLE handle, UCHAR bits, UCHAR stop_bits,
                                              UCHAR parity) {
    std::shared_ptr<Handle> open = Find(handle);
    if (open == nullptr)
        return FT_INVALID_HANDLE;
    if ((bits != FT_BITS_7 && bits != FT_BITS_8) || stop_bits > FT_STOP_BITS_2 || parity > FT_PARITY_SPACE)
        return FT_INVALID_PARAMETER;
    // The three values go on unchanged, so the port must number stop bits and parity as the FT_
    // constants do.
    return settings_status(open->port->SetLineProperty(bits, stop_bits, parity), kFtdiLineUnavailable);
}

// The process-wide adapter and the entry points that forward to it.

namespace {

// Owns the adapter, while the entry points read only g_active. It has no lock, so installing and
// removing must not overlap.
std::unique_ptr<D2xxAdapter> g_adapter;  // changed only by install and remove
// The release store in install pairs with the acquire load in Entry::Call: a thread that sees the
// pointer also sees the finished adapter.
std::atomic<D2xxAdapter*> g_active{nullptr};

// One entry point: the installed adapter's operation, unless a failure is forced on it.
template <D2xxOp Op, auto Method>
struct Entry;

// Takes the argument list from the method's type, so Call is a plain function with the same
// parameters and fits the table's pointer. A method whose parameters differ from its table entry
// does not compile.
template <D2xxOp Op, typename... Args, FT_STATUS (D2xxAdapter::*Method)(Args...)>
struct Entry<Op, Method> {
    static FT_STATUS Call(Args... args) {
        D2xxAdapter* adapter = g_active.load(std::memory_order_acquire);
        if (adapter == nullptr)
            return FT_INVALID_HANDLE;
        if (std::optional<FT_STATUS> forced = adapter->TakeForcedFailure(Op)) {
            // A forced read or write failure moved nothing.
            if constexpr (Op == D2xxOp::Read || Op == D2xxOp::Write) {
                // Index 3 is the fourth argument, the byte count pointer of both Read and Write.
                // The if constexpr is needed because operations with fewer arguments have no such
                // element.
                if (DWORD* moved = std::get<3>(std::tie(args...)))
                    *moved = 0;
            }
            return *forced;
        }
        return (adapter->*Method)(args...);
    }
};

// One name gives the table member, the enumerator and the method, so they cannot be paired
// wrongly. Designated initializers must keep the order of D2xxEntryPoints, and an entry left out
// would stay null.
#define R6600_D2XX_ENTRY(name) .FT_##name = &Entry<D2xxOp::name, &D2xxAdapter::name>::Call

const D2xxEntryPoints kAdapterEntryPoints = {
    R6600_D2XX_ENTRY(CreateDeviceInfoList),
    R6600_D2XX_ENTRY(GetDeviceInfoList),
    R6600_D2XX_ENTRY(ListDevices),
    R6600_D2XX_ENTRY(OpenEx),
    R6600_D2XX_ENTRY(GetDeviceInfo),
    R6600_D2XX_ENTRY(SetTimeouts),
    R6600_D2XX_ENTRY(Close),
    R6600_D2XX_ENTRY(Read),
    R6600_D2XX_ENTRY(Write),
    R6600_D2XX_ENTRY(ResetDevice),
    R6600_D2XX_ENTRY(Purge),
    R6600_D2XX_ENTRY(ResetPort),
    R6600_D2XX_ENTRY(CyclePort),
    R6600_D2XX_ENTRY(GetQueueStatus),
    R6600_D2XX_ENTRY(SetEventNotification),
    R6600_D2XX_ENTRY(GetStatus),
    R6600_D2XX_ENTRY(SetUSBParameters),
    R6600_D2XX_ENTRY(SetLatencyTimer),
    R6600_D2XX_ENTRY(SetBaudRate),
    R6600_D2XX_ENTRY(SetDataCharacteristics),
    R6600_D2XX_ENTRY(EE_Read),
    R6600_D2XX_ENTRY(EE_Program),
};

#undef R6600_D2XX_ENTRY

}  // namespace

// The table is one constant object for all installs, so a reference kept by a caller stays valid
// and reaches whichever adapter is installed at the time of a call.
const D2xxEntryPoints& install_d2xx_adapter(std::shared_ptr<FtdiBus> bus) {
    // The former adapter goes first, closing its ports before the new one can open the same
    // devices.
    remove_d2xx_adapter();
    g_adapter = std::make_unique<D2xxAdapter>(std::move(bus));
    g_active.store(g_adapter.get(), std::memory_order_release);
    return kAdapterEntryPoints;
}

void remove_d2xx_adapter() {
    // Cleared before the adapter is destroyed, so calls that start later find none. A call already
    // inside the adapter is not waited for: callers must have finished before this runs.
    g_active.store(nullptr, std::memory_order_release);
    g_adapter.reset();
}

}  // namespace usb_link
