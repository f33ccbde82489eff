/*
 * Collects the input numbers of a cell's channels and passes them, with a lookup for translated
 * texts, to r6600::record_status_text, which words the message.
 */
#include "graphs/record_status_message.h"

#include <string_view>
#include <vector>

#include "core/data_record_header.h"
#include "params/data_cell_type_param.h"
#include "storage/record_status_text.h"
#include "texts/channel_texts.h"
#include "texts/status_texts.h"

std::wstring record_status_message(const r6600::DataRecordHeader& header,
                                   const r6600::DataCellTypeParam& params) {
    // The status bits count the cell's channels in order; each is named by its input.
    std::vector<std::wstring> names;
    const int32_t type = params.GetEffectiveType();
    // The first null pointer ends the list, so names[i] belongs to channel i without gaps.
    for (int32_t i = 0;; ++i) {
        const uint8_t* channel = params.GetChannelPtr(i);
        if (channel == nullptr)
            break;
        names.push_back(format_input_number(channel, type, 1));
    }
    const auto current = [](std::wstring_view key, std::wstring_view english) {
        const texts::ErrorSection& section = texts::Error();
        const int entry = section.FindEntry(key);
        // A key without an entry in the loaded section falls back to the English text handed in.
        return entry >= 0 ? *section.GetEntries()[static_cast<std::size_t>(entry)].target
                          : std::wstring(english);
    };
    return r6600::record_status_text(header, names, current);
}
