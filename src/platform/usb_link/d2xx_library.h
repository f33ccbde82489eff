#pragma once
// A D2XX-compatible shared library, loaded at run time: the first back end of the USB link.
//
// The library is found by the dynamic linker's own search (its cache and the system
// directories), by its plain name only: a name with a "/" would be taken as a path, and
// the program never builds one from settings, the work directory or the instrument disc.
// The loader takes the entry points one by one (Symbol) so that it can name the first
// one that is missing.
//
// Threads: the program loads and unloads on its user-interface thread while no device
// thread runs.

#include <memory>
#include <string>

namespace usb_link {

// The plain name of the D2XX library on Linux.
inline constexpr const char* kD2xxLibraryName = "libftd2xx.so";

// Why a load or a look-up failed: errno at the failing call (0 when it set none) and the
// dynamic linker's text.
struct LoadError {
    int code = 0;
    std::string text;
};

class D2xxLibrary {
  public:
    // Loads the library (immediate binding, local symbols); null with the error on failure.
    static std::unique_ptr<D2xxLibrary> Open(const std::string& name, LoadError& error);
    // Unloads it.
    ~D2xxLibrary();
    D2xxLibrary(const D2xxLibrary&) = delete;
    D2xxLibrary& operator=(const D2xxLibrary&) = delete;

    // The address of an exported function; null with the error when it is missing.
    void* Symbol(const char* name, LoadError& error) const;

  private:
    explicit D2xxLibrary(void* handle) : handle_(handle) {}
    void* handle_;  // owned dlopen handle
};

}  // namespace usb_link
