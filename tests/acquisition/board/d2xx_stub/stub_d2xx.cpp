// A stand-in for a D2XX-compatible library, loaded by the driver-table tests: every entry
// point answers FT_OK and the device list holds one device. Built twice, once without
// FT_EE_Program (STUB_D2XX_WITHOUT_EE_PROGRAM).
//
// Its constructor and destructor count themselves in the environment variables
// "STUB_D2XX_CONSTRUCTED" and "STUB_D2XX_DESTRUCTED", which outlive the library's unloading.

#include <cstdio>
#include <cstdlib>

#include "platform/usb_link/d2xx.h"

namespace {

// Plain C only: an inline function's static (GNU unique symbol) would pin the library in
// memory, so dlclose could no longer unload it.
void count(const char* variable) {
    const char* old = std::getenv(variable);
    char text[16];
    std::snprintf(text, sizeof text, "%d", (old != nullptr ? std::atoi(old) : 0) + 1);
    setenv(variable, text, 1);
}

__attribute__((constructor)) void on_load() { count("STUB_D2XX_CONSTRUCTED"); }
__attribute__((destructor)) void on_unload() { count("STUB_D2XX_DESTRUCTED"); }

}  // namespace

extern "C" {

FT_STATUS FT_CreateDeviceInfoList(DWORD* n) {
    *n = 1;
    return FT_OK;
}
FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE*, DWORD*) { return FT_OK; }
FT_STATUS FT_ListDevices(void*, void*, DWORD) { return FT_OK; }
FT_STATUS FT_OpenEx(void*, DWORD, FT_HANDLE* handle) {
    *handle = reinterpret_cast<FT_HANDLE>(0x1234);
    return FT_OK;
}
FT_STATUS FT_GetDeviceInfo(FT_HANDLE, FT_DEVICE*, DWORD*, char*, char*, void*) { return FT_OK; }
FT_STATUS FT_SetTimeouts(FT_HANDLE, ULONG, ULONG) { return FT_OK; }
FT_STATUS FT_Close(FT_HANDLE) { return FT_OK; }
FT_STATUS FT_Read(FT_HANDLE, void*, DWORD, DWORD* n) {
    *n = 0;
    return FT_OK;
}
FT_STATUS FT_Write(FT_HANDLE, void*, DWORD count, DWORD* n) {
    *n = count;
    return FT_OK;
}
FT_STATUS FT_ResetDevice(FT_HANDLE) { return FT_OK; }
FT_STATUS FT_Purge(FT_HANDLE, ULONG) { return FT_OK; }
FT_STATUS FT_ResetPort(FT_HANDLE) { return FT_OK; }
FT_STATUS FT_CyclePort(FT_HANDLE) { return FT_OK; }
FT_STATUS FT_GetQueueStatus(FT_HANDLE, DWORD*) { return FT_OK; }
FT_STATUS FT_SetEventNotification(FT_HANDLE, DWORD, void*) { return FT_OK; }
FT_STATUS FT_GetStatus(FT_HANDLE, DWORD*, DWORD*, DWORD*) { return FT_OK; }
FT_STATUS FT_SetUSBParameters(FT_HANDLE, ULONG, ULONG) { return FT_OK; }
FT_STATUS FT_SetLatencyTimer(FT_HANDLE, UCHAR) { return FT_OK; }
FT_STATUS FT_SetBaudRate(FT_HANDLE, ULONG) { return FT_OK; }
FT_STATUS FT_SetDataCharacteristics(FT_HANDLE, UCHAR, UCHAR, UCHAR) { return FT_OK; }
FT_STATUS FT_EE_Read(FT_HANDLE, PFT_PROGRAM_DATA) { return FT_OK; }
#ifndef STUB_D2XX_WITHOUT_EE_PROGRAM
FT_STATUS FT_EE_Program(FT_HANDLE, PFT_PROGRAM_DATA) { return FT_OK; }
#endif

}  // extern "C"
