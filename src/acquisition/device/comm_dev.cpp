/*
 * Passes each operation to the D2XX driver table and keeps the result in one status field, which
 * the next transfer or setting checks before it calls the driver. Open and Close skip that check,
 * so they can run after a failure.
 */
#include "acquisition/device/comm_dev.h"

#include "acquisition/board/ftdi_api.h"

namespace {

// A missing entry point answers as a driver that cannot do the call.
template <typename Fn, typename... Args>
FT_STATUS call_driver(Fn fn, Args... args) {
    // The substitute is a non-zero status, so a missing function blocks later transfers just as a
    // driver failure does.
    return fn != nullptr ? fn(args...) : FT_NOT_SUPPORTED;
}

}  // namespace

CommDevFtdi::~CommDevFtdi() {
    Close();
}

std::string CommDevFtdi::GetStatusText() const {
    return FtdiStatusText(status);
}

bool CommDevFtdi::Open(const std::string& description) {
    name = description;
    if (handle != nullptr)
        Close();
    FT_HANDLE opened = nullptr;
    {
        // Taken only after the Close above, which locks the same mutex itself.
        std::lock_guard<std::mutex> serialised(ftdi_open_close_lock());
        status = call_driver(ftdi_api().FT_OpenEx, const_cast<char*>(name.c_str()),
                             FT_OPEN_BY_DESCRIPTION, &opened);
    }
    if (status == FT_OK)
        handle = opened;
    return IsOk();
}

bool CommDevFtdi::Close() {
    if (handle != nullptr) {
        std::lock_guard<std::mutex> serialised(ftdi_open_close_lock());
        status = call_driver(ftdi_api().FT_Close, handle);
        // Cleared even when the driver reports a failure, so the same handle is never closed
        // twice.
        handle = nullptr;
    }
    return IsOk();
}

bool CommDevFtdi::Read(void* buffer, uint32_t count, uint32_t& read) {
    read = 0;
    if (status != FT_OK)
        return false;
    DWORD got = 0;
    status = call_driver(ftdi_api().FT_Read, handle, buffer, count, &got);
    // Never report more than was asked for, whatever the driver says.
    read = got <= count ? got : count;
    return IsOk();
}

bool CommDevFtdi::Write(const void* buffer, uint32_t count, uint32_t& written) {
    written = 0;
    if (status != FT_OK)
        return false;
    DWORD put = 0;
    status = call_driver(ftdi_api().FT_Write, handle, const_cast<void*>(buffer), count, &put);
    written = put <= count ? put : count;
    return IsOk();
}

bool CommDevFtdi::SetBaudRate(uint32_t baud) {
    // A setting that fails sticks too: later reads and writes are refused.
    if (status != FT_OK)
        return false;
    status = call_driver(ftdi_api().FT_SetBaudRate, handle, baud);
    return IsOk();
}

bool CommDevFtdi::SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) {
    if (status != FT_OK)
        return false;
    status =
        call_driver(ftdi_api().FT_SetDataCharacteristics, handle, wordLength, stopBits, parity);
    return IsOk();
}

bool CommDevFtdi::SetTimeouts(uint32_t readMs, uint32_t writeMs) {
    if (status != FT_OK)
        return false;
    status = call_driver(ftdi_api().FT_SetTimeouts, handle, readMs, writeMs);
    return IsOk();
}
