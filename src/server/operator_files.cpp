#include "server/operator_files.h"

#include <fstream>
#include <iterator>
#include <memory>

#include <json/json.h>

#include "platform/code_page.h"
#include "platform/utf16.h"
#include "server/server_log.h"

namespace {

// The text of a member that should be a string; empty when it is missing. Another type
// throws (as the reader's conversion does), which skips the element.
std::string text_of(const Json::Value& object, const char* key) {
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (member == nullptr || member->isNull())
        return {};
    if (!member->isString())
        throw Json::LogicError(std::string("\"") + key + "\" is not a string");
    return member->asString();
}

bool read_array(const std::string& path, Json::Value& root) {
    std::string text;
    std::string error;
    if (!read_utf16le_text_file(path, text) || !ParseJsonDocument(text, root, error))
        return false;
    return root.isArray();
}

}  // namespace

bool ParseJsonDocument(std::string_view text, Json::Value& value, std::string& error) {
    Json::CharReaderBuilder builder;
    builder["allowSpecialFloats"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    error.clear();
    Json::Value parsed;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &error))
            return false;
    } catch (const Json::Exception& e) {
        // JsonCpp throws, rather than failing, when the nesting passes its depth limit.
        error = e.what();
        return false;
    }
    value = std::move(parsed);
    return true;
}

bool read_utf16le_text_file(const std::string& path, std::string& text) {
    text.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    std::wstring wide =
        platform::decode_utf16le(bytes.data(), bytes.size(), platform::LoneSurrogate::Replace);
    if (!wide.empty() && wide.front() == L'\xFEFF')
        wide.erase(0, 1);
    text = platform::to_utf8(wide);
    return true;
}

void ReadLimitsFile(const std::string& path, std::vector<LimitEntry>& entries) {
    static constexpr char kLim[] = "LIM";
    entries.clear();
    Json::Value root;
    if (!read_array(path, root))
        return;
    for (const Json::Value& element : root) {
        try {
            if (!element.isObject())
                throw Json::LogicError("not an object");
            LimitEntry entry;
            entry.name = platform::from_utf8(text_of(element, "LINE"));
            const Json::Value* lim = element.find(kLim, kLim + 3);
            if (lim != nullptr && !lim->isNull())
                entry.limit = lim->asDouble();
            entry.unit = platform::from_utf8(text_of(element, "UNIT"));
            entries.push_back(std::move(entry));
        } catch (const Json::Exception& e) {
            ServerLog("limits.json: entry skipped (%s)", e.what());
        }
    }
}

void ReadOpcNamesFile(const std::string& path, std::map<std::string, std::string>& names) {
    names.clear();
    Json::Value root;
    if (!read_array(path, root))
        return;
    for (const Json::Value& element : root) {
        try {
            if (!element.isObject())
                throw Json::LogicError("not an object");
            const std::string orig = text_of(element, "ORIG");
            names[orig] = text_of(element, "NEW");
        } catch (const Json::Exception& e) {
            ServerLog("opcnames.json: entry skipped (%s)", e.what());
        }
    }
}
