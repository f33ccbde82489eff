#pragma once
// The D2XX programming interface of the USB serial converters that link the program to its
// measurement board and to the remote-control adapter: types, status codes, flags and the
// table of the 22 operations the program calls, declared from the published programmer's
// guide (function signatures and status codes only).
//
// Every back end of the USB link fills one D2xxEntryPoints table: a D2XX-compatible shared
// library (d2xx_library.h), the libftdi1 adapter and the simulator of the tests
// (d2xx_adapter.h, usb_simulator.h). Callers only ever see the table.
//
// Sizes: the guide gives DWORD, ULONG and FT_STATUS as 32-bit unsigned values and UCHAR as
// a byte; handles are opaque pointers. Status 0 (FT_OK) is success.

#include <array>
#include <cstddef>
#include <cstdint>

using DWORD = uint32_t;
using ULONG = uint32_t;
using UCHAR = uint8_t;
using FT_HANDLE = void*;
using FT_STATUS = ULONG;
using FT_DEVICE = ULONG;

// Status codes.
enum : FT_STATUS {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INSUFFICIENT_RESOURCES = 5,
    FT_INVALID_PARAMETER = 6,
    FT_INVALID_BAUD_RATE = 7,
    FT_DEVICE_NOT_OPENED_FOR_ERASE = 8,
    FT_DEVICE_NOT_OPENED_FOR_WRITE = 9,
    FT_FAILED_TO_WRITE_DEVICE = 10,
    FT_EEPROM_READ_FAILED = 11,
    FT_EEPROM_WRITE_FAILED = 12,
    FT_EEPROM_ERASE_FAILED = 13,
    FT_EEPROM_NOT_PRESENT = 14,
    FT_EEPROM_NOT_PROGRAMMED = 15,
    FT_INVALID_ARGS = 16,
    FT_NOT_SUPPORTED = 17,
    FT_OTHER_ERROR = 18,
    FT_DEVICE_LIST_NOT_READY = 19,
};

// FT_OpenEx and FT_ListDevices: what the first argument names.
constexpr DWORD FT_OPEN_BY_SERIAL_NUMBER = 1;
constexpr DWORD FT_OPEN_BY_DESCRIPTION = 2;
constexpr DWORD FT_OPEN_BY_LOCATION = 4;
// FT_ListDevices: what to list.
constexpr DWORD FT_LIST_NUMBER_ONLY = 0x80000000;
constexpr DWORD FT_LIST_BY_INDEX = 0x40000000;
constexpr DWORD FT_LIST_ALL = 0x20000000;

// FT_SetDataCharacteristics.
constexpr UCHAR FT_BITS_8 = 8;
constexpr UCHAR FT_BITS_7 = 7;
constexpr UCHAR FT_STOP_BITS_1 = 0;
constexpr UCHAR FT_STOP_BITS_2 = 2;
constexpr UCHAR FT_PARITY_NONE = 0;
constexpr UCHAR FT_PARITY_ODD = 1;
constexpr UCHAR FT_PARITY_EVEN = 2;
constexpr UCHAR FT_PARITY_MARK = 3;
constexpr UCHAR FT_PARITY_SPACE = 4;

// FT_Purge.
constexpr ULONG FT_PURGE_RX = 1;
constexpr ULONG FT_PURGE_TX = 2;

// FT_DEVICE_LIST_INFO_NODE.Flags.
constexpr ULONG FT_FLAGS_OPENED = 1;
constexpr ULONG FT_FLAGS_HISPEED = 2;

constexpr FT_DEVICE FT_DEVICE_UNKNOWN = 3;

// Fixed string sizes of the interface (with the terminating zero).
constexpr std::size_t kD2xxSerialBytes = 16;
constexpr std::size_t kD2xxDescriptionBytes = 64;

// One device of the list that FT_CreateDeviceInfoList builds.
struct FT_DEVICE_LIST_INFO_NODE {
    ULONG Flags;
    ULONG Type;
    ULONG ID;  // vendor id << 16 | product id
    DWORD LocId;
    char SerialNumber[kD2xxSerialBytes];
    char Description[kD2xxDescriptionBytes];
    FT_HANDLE ftHandle;
};

// The EEPROM record of FT_EE_Read and FT_EE_Program. Only passed by pointer: the program
// never reads or writes a converter's EEPROM.
struct ft_program_data;
using PFT_PROGRAM_DATA = ft_program_data*;

namespace usb_link {

// The 22 operations, in the order in which a library's entry points are taken.
enum class D2xxOp : uint8_t {
    CreateDeviceInfoList,
    GetDeviceInfoList,
    ListDevices,
    OpenEx,
    GetDeviceInfo,
    SetTimeouts,
    Close,
    Read,
    Write,
    ResetDevice,
    Purge,
    ResetPort,
    CyclePort,
    GetQueueStatus,
    SetEventNotification,
    GetStatus,
    SetUSBParameters,
    SetLatencyTimer,
    SetBaudRate,
    SetDataCharacteristics,
    EE_Read,
    EE_Program,
};
constexpr std::size_t kD2xxOpCount = 22;

// The exported names, indexed by D2xxOp.
constexpr std::array<const char*, kD2xxOpCount> kD2xxEntryNames = {
    "FT_CreateDeviceInfoList", "FT_GetDeviceInfoList", "FT_ListDevices",
    "FT_OpenEx",               "FT_GetDeviceInfo",     "FT_SetTimeouts",
    "FT_Close",                "FT_Read",              "FT_Write",
    "FT_ResetDevice",          "FT_Purge",             "FT_ResetPort",
    "FT_CyclePort",            "FT_GetQueueStatus",    "FT_SetEventNotification",
    "FT_GetStatus",            "FT_SetUSBParameters",  "FT_SetLatencyTimer",
    "FT_SetBaudRate",          "FT_SetDataCharacteristics",
    "FT_EE_Read",              "FT_EE_Program",
};

inline const char* d2xx_entry_name(D2xxOp op) { return kD2xxEntryNames[static_cast<std::size_t>(op)]; }

// One pointer per operation, null until a back end fills it.
struct D2xxEntryPoints {
    FT_STATUS (*FT_CreateDeviceInfoList)(DWORD* lpdwNumDevs) = nullptr;
    FT_STATUS (*FT_GetDeviceInfoList)(FT_DEVICE_LIST_INFO_NODE* pDest, DWORD* lpdwNumDevs) = nullptr;
    FT_STATUS (*FT_ListDevices)(void* pvArg1, void* pvArg2, DWORD dwFlags) = nullptr;
    FT_STATUS (*FT_OpenEx)(void* pvArg1, DWORD dwFlags, FT_HANDLE* pHandle) = nullptr;
    FT_STATUS (*FT_GetDeviceInfo)(FT_HANDLE ftHandle, FT_DEVICE* lpftDevice, DWORD* lpdwID,
                                  char* SerialNumber, char* Description, void* Dummy) = nullptr;
    FT_STATUS (*FT_SetTimeouts)(FT_HANDLE ftHandle, ULONG ReadTimeout, ULONG WriteTimeout) = nullptr;
    FT_STATUS (*FT_Close)(FT_HANDLE ftHandle) = nullptr;
    FT_STATUS (*FT_Read)(FT_HANDLE ftHandle, void* lpBuffer, DWORD dwBytesToRead,
                         DWORD* lpBytesReturned) = nullptr;
    FT_STATUS (*FT_Write)(FT_HANDLE ftHandle, void* lpBuffer, DWORD dwBytesToWrite,
                          DWORD* lpBytesWritten) = nullptr;
    FT_STATUS (*FT_ResetDevice)(FT_HANDLE ftHandle) = nullptr;
    FT_STATUS (*FT_Purge)(FT_HANDLE ftHandle, ULONG Mask) = nullptr;
    FT_STATUS (*FT_ResetPort)(FT_HANDLE ftHandle) = nullptr;
    FT_STATUS (*FT_CyclePort)(FT_HANDLE ftHandle) = nullptr;
    FT_STATUS (*FT_GetQueueStatus)(FT_HANDLE ftHandle, DWORD* dwRxBytes) = nullptr;
    FT_STATUS (*FT_SetEventNotification)(FT_HANDLE ftHandle, DWORD Mask, void* Param) = nullptr;
    FT_STATUS (*FT_GetStatus)(FT_HANDLE ftHandle, DWORD* dwRxBytes, DWORD* dwTxBytes,
                              DWORD* dwEventDWord) = nullptr;
    FT_STATUS (*FT_SetUSBParameters)(FT_HANDLE ftHandle, ULONG ulInTransferSize,
                                     ULONG ulOutTransferSize) = nullptr;
    FT_STATUS (*FT_SetLatencyTimer)(FT_HANDLE ftHandle, UCHAR ucLatency) = nullptr;
    FT_STATUS (*FT_SetBaudRate)(FT_HANDLE ftHandle, ULONG BaudRate) = nullptr;
    FT_STATUS (*FT_SetDataCharacteristics)(FT_HANDLE ftHandle, UCHAR WordLength, UCHAR StopBits,
                                           UCHAR Parity) = nullptr;
    FT_STATUS (*FT_EE_Read)(FT_HANDLE ftHandle, PFT_PROGRAM_DATA pData) = nullptr;
    FT_STATUS (*FT_EE_Program)(FT_HANDLE ftHandle, PFT_PROGRAM_DATA pData) = nullptr;

    // Calls visit(op, pointer) for every entry in D2xxOp order, the pointer by reference;
    // stops at the first visit that answers false. Returns whether all were visited.
    template <typename Visit>
    bool ForEach(Visit&& visit) {
        return visit(D2xxOp::CreateDeviceInfoList, FT_CreateDeviceInfoList) &&
               visit(D2xxOp::GetDeviceInfoList, FT_GetDeviceInfoList) &&
               visit(D2xxOp::ListDevices, FT_ListDevices) && visit(D2xxOp::OpenEx, FT_OpenEx) &&
               visit(D2xxOp::GetDeviceInfo, FT_GetDeviceInfo) &&
               visit(D2xxOp::SetTimeouts, FT_SetTimeouts) && visit(D2xxOp::Close, FT_Close) &&
               visit(D2xxOp::Read, FT_Read) && visit(D2xxOp::Write, FT_Write) &&
               visit(D2xxOp::ResetDevice, FT_ResetDevice) && visit(D2xxOp::Purge, FT_Purge) &&
               visit(D2xxOp::ResetPort, FT_ResetPort) && visit(D2xxOp::CyclePort, FT_CyclePort) &&
               visit(D2xxOp::GetQueueStatus, FT_GetQueueStatus) &&
               visit(D2xxOp::SetEventNotification, FT_SetEventNotification) &&
               visit(D2xxOp::GetStatus, FT_GetStatus) &&
               visit(D2xxOp::SetUSBParameters, FT_SetUSBParameters) &&
               visit(D2xxOp::SetLatencyTimer, FT_SetLatencyTimer) &&
               visit(D2xxOp::SetBaudRate, FT_SetBaudRate) &&
               visit(D2xxOp::SetDataCharacteristics, FT_SetDataCharacteristics) &&
               visit(D2xxOp::EE_Read, FT_EE_Read) && visit(D2xxOp::EE_Program, FT_EE_Program);
    }
};

}  // namespace usb_link
