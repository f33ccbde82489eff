/*
 * Passes reads and writes on to the device and sends their failures to ReportError, which keeps
 * the first text and clears the flag that the link's loop watches.
 */
#include "engine/comm_thread.h"

#include "acquisition/device/comm_dev.h"
#include "platform/code_page.h"

CommThread::CommThread(CommDev* device) : device(device) {}

CommThread::~CommThread() {
    Join();
}

bool CommThread::Read(void* buffer, uint32_t count, uint32_t& read) {
    const bool ok = device->Read(buffer, count, read);
    if (!ok)
        ReportError(L"Error read");
    return ok;
}

bool CommThread::Write(const void* buffer, uint32_t count, uint32_t& written) {
    const bool ok = device->Write(buffer, count, written);
    if (!ok)
        ReportError(L"Error write");
    return ok;
}

bool CommThread::WriteString(const std::string& bytes) {
    uint32_t written = 0;
    const uint32_t count = static_cast<uint32_t>(bytes.size());
    const bool ok = Write(bytes.data(), count, written);
    // A short write counts as a failure only here; Write itself lets it pass. Testing ok first
    // avoids reporting a failed Write twice.
    if (ok && written < count) {
        ReportError(L"Error write timeout");
        return false;
    }
    return ok;
}

void CommThread::ReportError(const std::wstring& text) {
    std::wstring full = text;
    if (!device->IsOk()) {
        // Status names are ASCII; the ANSI page keeps any other byte readable.
        std::wstring status;
        platform::decode_code_page(device->GetStatusText(), platform::ansi_code_page(), status);
        full += L"\n" + status;
    }
    // The text is put together before the lock is taken, so the device is not queried under it.
    // Disarming happens even when no text is stored.
    std::lock_guard<std::mutex> guard(lock);
    if (error_armed && error_text.empty())
        error_text = full;
    error_armed = false;
}

std::wstring CommThread::GetErrorText() const {
    std::lock_guard<std::mutex> guard(lock);
    return error_text;
}

bool CommThread::IsErrorArmed() const {
    std::lock_guard<std::mutex> guard(lock);
    return error_armed;
}
