/*
 * Turns settings text into a map of numbers and hands it to readers through a shared pointer
 * guarded by a mutex. Loading parses into a local map first, so the lock covers only a pointer
 * copy or swap, and readers never see a half-filled map.
 */
#include "core/named_values.h"

#include <locale>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

namespace r6600 {
namespace {

// The non-empty pieces between separators.
std::vector<std::wstring> tokens(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        // After the last separator find returns npos; min cuts it to the text size, so the final
        // piece is kept and the loop ends.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

struct PublishedMap {
    std::mutex lock;
    std::shared_ptr<const NamedValues> map = std::make_shared<const NamedValues>();
};

PublishedMap& published() {
    static PublishedMap instance;
    return instance;
}

}  // namespace

void parse_named_values(const std::wstring& text, NamedValues& out, wchar_t nameSeparator,
                        wchar_t pairSeparator) {
    for (const std::wstring& pair : tokens(text, pairSeparator)) {
        const std::vector<std::wstring> parts = tokens(pair, nameSeparator);
        // Empty pieces are already dropped, so "g:" and ":5" both yield one part and stop the
        // parsing here.
        if (parts.size() < 2 || parts[0].empty() || parts[1].empty())
            return;
        std::wistringstream in(parts[1]);
        // The classic locale fixes the point as decimal sign; a global locale with a decimal comma
        // could read "0.5" as 0.
        in.imbue(std::locale::classic());
        double value = 0.0;
        if (!(in >> value))
            return;
        out[parts[0]] = value;
    }
}

std::shared_ptr<const NamedValues> db_reference_map() {
    PublishedMap& p = published();
    std::lock_guard<std::mutex> guard(p.lock);
    return p.map;
}

void publish_db_reference_map(NamedValues values) {
    auto next = std::make_shared<const NamedValues>(std::move(values));
    PublishedMap& p = published();
    std::lock_guard<std::mutex> guard(p.lock);
    p.map.swap(next);
    // The old map is released outside the lock when `next` goes (or by its last reader).
}

void load_db_reference_map(const std::wstring& text) {
    NamedValues values;
    parse_named_values(text, values, L':', L';');
    publish_db_reference_map(std::move(values));
}

}  // namespace r6600
