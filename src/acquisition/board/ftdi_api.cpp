/*
 * Fills the program's one table of D2XX function pointers from the first back end in an order that
 * loads, and releases it again. Loading unloads first, tries the back ends in turn, then records
 * the one taken and asks it for its device count. The order is remembered so that a reload can
 * repeat it. For the library back end the table and the library holder belong together: the
 * pointers are good only while the holder keeps the library mapped.
 */
#include "acquisition/board/ftdi_api.h"

#include <array>
#include <memory>
#include <vector>

#include "platform/code_page.h"
#include "platform/usb_link/d2xx_adapter.h"
#include "platform/usb_link/d2xx_library.h"
#include "platform/usb_link/libftdi_transport.h"
#include "platform/usb_link/usb_simulator.h"
#include "system/program_log.h"

namespace {

FtdiApi g_api;
std::unique_ptr<usb_link::D2xxLibrary> g_library;  // while the library back end is active
std::string g_library_path_for_testing;
std::vector<FtdiBackend> g_last_order;  // of the last LoadFtdiDriver

// Indexed by the numeric status code, so the order of the texts is part of the lookup: code 2 must
// stay FT_DEVICE_NOT_FOUND.
constexpr std::array<const char*, 20> kStatusTexts = {
    "FT_OK",
    "FT_INVALID_HANDLE",
    "FT_DEVICE_NOT_FOUND",
    "FT_DEVICE_NOT_OPENED",
    "FT_IO_ERROR",
    "FT_INSUFFICIENT_RESOURCES",
    "FT_INVALID_PARAMETER",
    "FT_INVALID_BAUD_RATE",
    "FT_DEVICE_NOT_OPENED_FOR_ERASE",
    "FT_DEVICE_NOT_OPENED_FOR_WRITE",
    "FT_FAILED_TO_WRITE_DEVICE",
    "FT_EEPROM_READ_FAILED",
    "FT_EEPROM_WRITE_FAILED",
    "FT_EEPROM_ERASE_FAILED",
    "FT_EEPROM_NOT_PRESENT",
    "FT_EEPROM_NOT_PROGRAMMED",
    "FT_INVALID_ARGS",
    "FT_NOT_SUPPORTED",
    "FT_OTHER_ERROR",
    "FT_DEVICE_LIST_NOT_READY",
};

// "%s Err %d, %s": the text, the error code and the dynamic linker's text.
void log_load_error(const std::wstring& text, const usb_link::LoadError& error) {
    ProgramLog().Log(0, L"%s Err %d, %s", text, error.code, platform::from_utf8(error.text));
}

// The library back end: all 22 entry points in order, or nothing. The library is optional
// where another back end follows (libftdi1 serves the board as well): that it is not
// installed is then no error.
bool load_library(FtdiApi& api, bool fallbackFollows) {
    const std::string name =
        g_library_path_for_testing.empty() ? usb_link::kD2xxLibraryName : g_library_path_for_testing;
    usb_link::LoadError error;
    std::unique_ptr<usb_link::D2xxLibrary> library = usb_link::D2xxLibrary::Open(name, error);
    if (library == nullptr) {
        if (fallbackFollows)
            ProgramLog().Log(0, L"FTDI library not loaded: %s", platform::from_utf8(error.text));
        else
            log_load_error(L"Error while loading FTDI.", error);
        return false;
    }
    // Collected on the side, so that an entry point missing halfway leaves the caller's table
    // untouched.
    FtdiApi loaded;
    const bool complete = loaded.ForEach([&](usb_link::D2xxOp op, auto& entry) {
        const char* entry_name = usb_link::d2xx_entry_name(op);
        void* address = library->Symbol(entry_name, error);
        if (address == nullptr) {
            log_load_error(L"Error while loading " + platform::from_utf8(entry_name) + L".", error);
            return false;
        }
        // The symbol comes as a plain address and is cast to the entry's own pointer type; nothing
        // checks the signature, so the table's declarations must match the library.
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(address);
        return true;
    });
    if (!complete)
        return false;  // the library unloads with its holder
    // Copies the pointers alone; the back end and device count in api are set by load_in_order.
    static_cast<usb_link::D2xxEntryPoints&>(api) = loaded;
    // Without this move the library would unload on return and the pointers just copied would
    // dangle.
    g_library = std::move(library);
    return true;
}

bool load_backend(FtdiBackend backend, FtdiApi& api, bool fallbackFollows) {
    switch (backend) {
    case FtdiBackend::Library:
        return load_library(api, fallbackFollows);
    case FtdiBackend::Adapter:
        static_cast<usb_link::D2xxEntryPoints&>(api) = usb_link::install_d2xx_adapter(usb_link::make_libftdi_bus());
        return true;
    case FtdiBackend::Simulator:
        static_cast<usb_link::D2xxEntryPoints&>(api) =
            usb_link::install_d2xx_adapter(usb_link::UsbSimulator::Instance().Bus());
        return true;
    case FtdiBackend::None:
        break;
    }
    return false;
}

// Unloads what was loaded, then takes the first back end of the order that loads.
void load_in_order(const std::vector<FtdiBackend>& order) {
    UnloadFtdiDriver();
    ProgramLog().Log(-1, L"Loading FTDI driver");
    for (std::size_t i = 0; i < order.size(); ++i) {
        const FtdiBackend backend = order[i];
        // With two back ends, index 0 passes true (1 < 2) and index 1 passes false (2 < 2), so a
        // missing library is logged as an error only in last place.
        if (!load_backend(backend, g_api, i + 1 < order.size()))
            continue;
        // Recorded before the table is used, because UnloadFtdiDriver picks what to release by
        // this field.
        g_api.backend = backend;
        DWORD count = 0;
        const FT_STATUS status = g_api.FT_CreateDeviceInfoList(&count);
        // A failed listing counts as 0 devices, yet the back end is kept and the search ends: a
        // library that finds no board still keeps the adapter from being tried.
        g_api.devicesAtLoad = status == FT_OK ? count : 0;
        const std::wstring name = platform::from_utf8(ftdi_backend_name(backend));
        if (status == FT_OK)
            ProgramLog().Log(-1, L"FTDI driver: %s, devices found: %u", name, count);
        else
            ProgramLog().Log(-1, L"FTDI driver: %s, device list failed: %s", name,
                             platform::from_utf8(FtdiStatusText(status)));
        return;
    }
}

}  // namespace

const FtdiApi& ftdi_api() { return g_api; }

void LoadFtdiDriver() { LoadFtdiDriver({FtdiBackend::Library, FtdiBackend::Adapter}); }

void LoadFtdiDriver(std::initializer_list<FtdiBackend> order) {
    // Copied because the array behind an initializer list does not outlive the call, while
    // ReloadFtdiDriver needs the order later.
    g_last_order.assign(order.begin(), order.end());
    load_in_order(g_last_order);
}

void ReloadFtdiDriver() {
    if (g_last_order.empty())
        LoadFtdiDriver();
    else
        load_in_order(g_last_order);
}

void UnloadFtdiDriver() {
    switch (g_api.backend) {
    case FtdiBackend::Library:
        g_library.reset();
        break;
    case FtdiBackend::Adapter:
    case FtdiBackend::Simulator:
        usb_link::remove_d2xx_adapter();
        break;
    case FtdiBackend::None:
        return;
    }
    // Resets the back end to None along with the pointers, so a second unload returns early.
    g_api = FtdiApi();
}

bool IsFtdiDriverLoaded() { return g_api.backend != FtdiBackend::None && g_api.devicesAtLoad > 0; }

const char* FtdiStatusText(FT_STATUS status) {
    // The size check keeps unknown codes out of the array: 19 gives the last text, 20 the
    // fallback.
    return status < kStatusTexts.size() ? kStatusTexts[status] : "Unknown ftdi status";
}

const char* ftdi_backend_name(FtdiBackend backend) {
    switch (backend) {
    case FtdiBackend::Library:
        return usb_link::kD2xxLibraryName;
    case FtdiBackend::Adapter:
        return "libftdi1";
    case FtdiBackend::Simulator:
        return "simulator";
    case FtdiBackend::None:
        break;
    }
    return "none";
}

std::mutex& ftdi_open_close_lock() {
    // Constructed on the first call, which the language makes thread-safe, so the lock is usable
    // even during static initialisation.
    static std::mutex lock;
    return lock;
}

// Read when the library is next loaded; one already active stays as it is.
void set_ftdi_library_path_for_testing(const std::string& path) { g_library_path_for_testing = path; }
