#include "system/section_texts.h"

#include <atomic>

namespace utils {

namespace {
std::atomic<SectionTextLookup> g_lookup{nullptr};
std::atomic<ResultCodeText> g_result_text{nullptr};
}  // namespace

SectionTextLookup set_section_text_lookup(SectionTextLookup lookup) {
    return g_lookup.exchange(lookup, std::memory_order_acq_rel);
}

ResultCodeText set_result_code_text(ResultCodeText provider) {
    return g_result_text.exchange(provider, std::memory_order_acq_rel);
}

std::wstring section_text(std::wstring_view section, std::wstring_view key,
                          std::wstring_view english) {
    SectionTextLookup lookup = g_lookup.load(std::memory_order_acquire);
    std::wstring text;
    if (lookup != nullptr && lookup(section, key, text))
        return text;
    return std::wstring(english);
}

std::wstring result_code_text(uint32_t result) {
    ResultCodeText provider = g_result_text.load(std::memory_order_acquire);
    return provider != nullptr ? provider(result) : std::wstring();
}

}  // namespace utils
