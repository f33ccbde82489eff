/*
 * Loads a whole file into memory and parses it, or turns a document into text and writes that out.
 * Failures become Ret codes, and the caller's document is assigned only after a complete parse.
 */
#include "core/json_file.h"

#include <json/json.h>

#include <limits>
#include <memory>

#include "core/stream_file.h"
#include "core/whole_file.h"
#include "platform/last_error.h"

namespace r6600 {

Ret read_json_file(std::string& error_report, std::wstring_view path, Json::Value& document,
                   bool must_exist) {
    const WholeFile file = read_whole_file(path);
    // Only a missing file is excused; other failures return their code even when must_exist is
    // clear.
    if (file.state == FileRead::Missing && !must_exist)
        return NoError;
    if (file.state != FileRead::Read)
        return file.code;
    const auto* text = reinterpret_cast<const char*>(file.bytes.data());

    Json::CharReaderBuilder builder;
    builder["allowSpecialFloats"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // Parsing into a local keeps a half-read tree out of the caller's document.
    Json::Value parsed;
    std::string errors;
    bool valid = false;
    try {
        // The end is given by pointer, so the bytes need no terminating zero. An empty file does
        // not parse and ends as CompatibilityError.
        valid = reader->parse(text, text + file.bytes.size(), &parsed, &errors);
    } catch (const Json::Exception& e) {
        // JsonCpp throws, rather than failing, when the nesting passes its depth limit.
        errors = e.what();
    }
    if (!valid) {
        error_report = errors;
        return CompatibilityError;
    }
    document = std::move(parsed);
    return NoError;
}

std::string json_file_text(const Json::Value& document) {
    Json::StreamWriterBuilder builder;
    builder["useSpecialFloats"] = true;
    builder["emitUTF8"] = true;
    return Json::writeString(builder, document) + "\n";
}

Ret write_json_file(std::wstring_view path, const Json::Value& document) {
    // The text is built before the file is created, so an exception while formatting leaves an
    // existing file untouched.
    const std::string text = json_file_text(document);

    // A string view need not end in a zero, so it is copied to get a terminated path.
    const std::wstring file_path(path);
    StreamFile file;
    if (!file.Create(file_path.c_str()))
        return FileDescriptor;
    // Write takes a 32-bit length, so the size test must come first; a longer text is refused
    // before the cast could change its length.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()) ||
        !file.Write(text.data(), static_cast<int32_t>(text.size()))) {
        platform::record_last_error(false);
        return Write;
    }
    file.Close();
    return NoError;
}

}  // namespace r6600
