#pragma once
// The USB link's driver table: the 22 D2XX operations that the hardware signal source, the
// FTDI communication device and the remote-control link call, loaded once at start-up from
// one of the link's back ends (platform/usb_link):
// - Library: a D2XX-compatible shared library, by its plain name through the system's
//   library search only;
// - Adapter: libftdi1 with D2XX semantics;
// - Simulator: the in-memory devices of the tests.
// The start-up tries the library, then the adapter; tests pass their own order.
//
// The driver counts as loaded when a back end is active and found at least one device when
// it was loaded: with libftdi1 always linked, "a back end is present" would always hold.
// A back end that loaded but found no device stays in the table (its calls answer
// FT_DEVICE_NOT_FOUND), and a later LoadFtdiDriver looks again.
//
// Threads: the table changes only in LoadFtdiDriver and UnloadFtdiDriver, which run on the
// user-interface thread while no device thread runs; every other thread only reads it,
// without a lock. FT_OpenEx and FT_Close are called under ftdi_open_close_lock().

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>

#include "platform/usb_link/d2xx.h"

enum class FtdiBackend {
    None,
    Library,
    Adapter,
    Simulator,
};

// The table: one pointer per operation (all null while nothing is loaded), the active back
// end and the number of devices it found when it was loaded.
struct FtdiApi : usb_link::D2xxEntryPoints {
    FtdiBackend backend = FtdiBackend::None;
    uint32_t devicesAtLoad = 0;
};

// The one table of the program.
const FtdiApi& ftdi_api();

// Unloads what was loaded, logs "Loading FTDI driver" and takes the first back end of the
// order that loads (the start-up order: library, then adapter). A library that is missing
// logs "Error while loading FTDI." when it is the last back end of the order, and only
// "FTDI library not loaded: " + the dynamic linker's error when another follows (the
// library is optional then); one without an entry point logs "Error while loading " + its
// name + "." (with the linker's error) and is unloaded again; then the next back end is
// tried. The back end taken logs its name and the number of devices found.
void LoadFtdiDriver();
void LoadFtdiDriver(std::initializer_list<FtdiBackend> order);
// LoadFtdiDriver once more with the order of the last load (the start-up order when nothing
// was loaded yet), so that a board plugged in since is found. Same threads as the load.
void ReloadFtdiDriver();
// Closes the active back end (unloading a library, closing the adapter's handles) and clears
// the table; nothing when none is active.
void UnloadFtdiDriver();
// A back end is active and found at least one device when it was loaded.
bool IsFtdiDriverLoaded();

// The D2XX name of a status code ("FT_OK" ... "FT_DEVICE_LIST_NOT_READY"), "Unknown ftdi
// status" for any other code.
const char* FtdiStatusText(FT_STATUS status);

// The name of a back end in the log ("libftd2xx.so", "libftdi1", "simulator", "none").
const char* ftdi_backend_name(FtdiBackend backend);

// The program-wide lock that serialises FT_OpenEx and FT_Close.
std::mutex& ftdi_open_close_lock();

// Tests only: the library back end loads this path instead of the plain name; empty
// restores the plain name.
void set_ftdi_library_path_for_testing(const std::string& path);
