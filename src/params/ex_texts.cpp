#include "params/ex_texts.h"

#include "core/text_utils.h"

namespace r6600::Ex {

std::map<std::string, const std::wstring*> texts;

std::wstring get_text(const std::string& key) {
    const auto it = texts.find(key);
    if (it != texts.end() && it->second != nullptr)
        return *it->second;
    return utf8_to_text(key);
}

std::wstring utf8_to_wstring(const std::string& text) {
    std::wstring out;
    if (!to_wide(text.c_str(), 65001, out))
        out.clear();
    return out;
}

std::wstring utf8_to_text(const std::string& text) {
    std::wstring out = utf8_to_wstring(text);
    if (out.empty() && !text.empty() && !to_wide(text.c_str(), 0, out))
        out.clear();
    return out;
}

std::wstring utf8_to_wide(const std::string& text) {
    return from_utf8(text);
}

}  // namespace r6600::Ex
