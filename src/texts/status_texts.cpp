#include "texts/status_texts.h"

#include "core/definitions.h"

namespace texts {

namespace {

// The English text of a status bit: the status-bit table is the one source of these
// texts. Null (no entry) for a key the table does not hold.
const wchar_t* status_bit_english(const wchar_t* key) {
    for (const r6600::StatusBitText& row : r6600::kStatusBitTexts) {
        if (std::wstring_view(row.key) == key)
            return row.english;
    }
    return nullptr;
}

}  // namespace

BufferErrorSection::BufferErrorSection() : TextSection(L"BufferError") {
    R6600_TEXTS_BUFFER_ERROR(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

BufferErrorSection& BufferError() {
    static BufferErrorSection section;
    return section;
}

DeviceMsgSection::DeviceMsgSection() : TextSection(L"DeviceMsg") {
    R6600_TEXTS_DEVICE_MSG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

DeviceMsgSection& DeviceMsg() {
    static DeviceMsgSection section;
    return section;
}

ErrorSection::ErrorSection() : TextSection(L"Error") {
    R6600_TEXTS_ERROR(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

ErrorSection& Error() {
    static ErrorSection section;
    return section;
}

}  // namespace texts
