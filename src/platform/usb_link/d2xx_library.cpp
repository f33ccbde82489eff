/*
 * Wraps dlopen, dlsym and dlclose so that a failed load or look-up comes back as errno plus the
 * linker's text, and a successful load as an object that owns the handle.
 */
#include "platform/usb_link/d2xx_library.h"

#include <dlfcn.h>

#include <cerrno>

namespace usb_link {

namespace {

// The caller passes errno by value, so it is read before dlerror can change it.
LoadError last_dl_error(int saved_errno) {
    const char* text = dlerror();
    return LoadError{saved_errno, text != nullptr ? text : "unknown error"};
}

}  // namespace

std::unique_ptr<D2xxLibrary> D2xxLibrary::Open(const std::string& name, LoadError& error) {
    dlerror();  // forget an older message
    errno = 0;
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        error = last_dl_error(errno);
        return nullptr;
    }
    return std::unique_ptr<D2xxLibrary>(new D2xxLibrary(handle));
}

D2xxLibrary::~D2xxLibrary() { dlclose(handle_); }

void* D2xxLibrary::Symbol(const char* name, LoadError& error) const {
    dlerror();
    errno = 0;
    void* address = dlsym(handle_, name);
    if (address == nullptr) {
        error = last_dl_error(errno);
        return nullptr;
    }
    return address;
}

}  // namespace usb_link
