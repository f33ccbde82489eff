/*
 * Supplies the texts of the result codes and translates recorded system errors into such codes.
 * Codes index kRetTexts directly, so ret_text checks the range first.
 */
#include "core/ret.h"

#include "platform/last_error.h"

namespace r6600 {

// Each row's position is its code, so a new code needs its row at the same index and a larger
// kRetCount. A row too few still compiles and leaves null pointers at the end.
const RetText kRetTexts[kRetCount] = {
    {L"NoError", L"No Error"},
    {L"SystError", L"System Error"},
    {L"Eof", L"End of File"},
    {L"BadVersion", L"Bad Version"},
    {L"BadVersionConvertable", L"Old Version"},
    {L"BadArg", L"Bad Argument"},
    {L"UnknownLevel", L"Unknown Level"},
    {L"UnknownDatacell", L"Unknown Meas"},
    {L"UnknownSpecWindow", L"Unknown Spectrum Window"},
    {L"ItemExists", L"Item exists"},
    {L"InvalidItem", L"Invalid Item"},
    {L"InvalidPath", L"Invalid Path"},
    {L"InvalidName", L"Invalid Name"},
    {L"Unknown", L"Unknown Error"},
    {L"DirNotCreated", L"Directory not created"},
    {L"DirNotDeleted", L"Directory not deleted"},
    {L"ParrentNotFound", L"Parrent not found"},
    {L"ParrentBadLevel", L"Parrent has bad level"},
    {L"FileNotSpecified", L"File not specified"},
    {L"ValidityError", L"Validity error"},
    {L"StructSizeError", L"Damaged file (struct size error)"},
    {L"EmptyProject", L"Empty project"},
    {L"Conversion", L"Cannot convert"},
    {L"NoSpace", L"Not enough space"},
    {L"Write", L"Writing error"},
    {L"Read", L"Reading error"},
    {L"FileDescriptor", L"File could not be opened"},
    {L"CompatibilityError", L"Compatibility Error"},
    {L"InvalidArgument", L"Invalid Argument"},
    {L"NoData", L"No Data"},
    {L"CorruptedData", L"Corrupted Data"},
    {L"ItemNotFound", L"Item not found"},
    {L"ItemBadLevel", L"Item has bad level"},
    {L"ProjectLocked", L"The project is locked"},
};

const RetText& ret_text(int32_t code) {
    if (code < 0 || code >= kRetCount) return kRetTexts[Unknown];
    return kRetTexts[code];
}

// The fallback is cast without a range check; ret_text would show one outside the table as
// Unknown. With Write as fallback, a full disk still gives NoSpace, while an unlisted kind gives
// Write.
Ret last_error_to_ret(int32_t fallback) {
    using platform::SystemError;
    switch (platform::last_error().kind) {
        case SystemError::PathNotFound: return InvalidPath;
        case SystemError::AlreadyExists: return ItemExists;
        case SystemError::DiskFull: return NoSpace;
        case SystemError::InvalidName: return InvalidName;
        default: return static_cast<Ret>(fallback);
    }
}

}  // namespace r6600
