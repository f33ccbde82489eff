/*
 * Loads and saves time-stamped notes. Load reads the whole file into memory and lets the first two
 * bytes decide: FF FE leads to the line-by-line reader built on ParseNoteDateLine, anything else
 * to the JSON parser and ParseNoteTime. Save builds a JSON document with NoteTimeText and hands it
 * to save_file_replacing. Load and Save both reset the status first and report failures through
 * Fail, and the error texts depend on that status, so they describe the latest call only.
 */
#include "storage/notes_file.h"

#include <json/json.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

#include "core/stream_file.h"
#include "platform/code_page.h"
#include "platform/last_error.h"
#include "platform/utf16.h"
#include "storage/safe_save.h"

namespace r6600 {

namespace {

constexpr std::streamsize kSkipAll = std::numeric_limits<std::streamsize>::max();

// Skips through the separator (up to and including it), as a stream ignore does.
std::istream& skip_through(std::istream& in, char separator) {
    // If the separator is absent, the ignore runs to the end of the text and sets the end flag, so
    // the next extraction fails and so does the rest of the chain. That is how a line of another
    // format is turned down without a test after each field.
    return in.ignore(kSkipAll, separator);
}

// The object's member with the key, or null.
const Json::Value* member(const Json::Value& object, std::string_view key) {
    // Json::Value::find accepts only an object or null value, so callers test isObject first.
    return object.find(key.data(), key.data() + key.size());
}

}  // namespace

std::string NoteTimeText(const NoteTime& t) {
    return fmt::format("{:04d}-{:02d}-{:02d}-{:02d}-{:02d}-{:02d}", t.year, t.month, t.day, t.hour,
                       t.minute, t.second);
}

// A shortened text such as "2021-03" gives 2021-03-01 00:00:00, and a text that doesn't start with
// a number gives the full default.
NoteTime ParseNoteTime(std::string_view text) {
    NoteTime t{2000, 1, 1, 0, 0, 0};
    std::istringstream in{std::string(text)};
    int32_t value = 0;
    if (!(in >> value))
        return t;
    t.year = value;
    for (int32_t* field : {&t.month, &t.day, &t.hour, &t.minute, &t.second}) {
        // Taking the "-" off with get keeps it from being read as a sign, which would make "-03"
        // month -3. The number goes to value first because a failed extraction writes 0, which
        // would overwrite the field's default.
        if (in.get() != '-' || !(in >> value))
            break;
        *field = value;
    }
    return t;
}

bool ParseNoteDateLine(std::string_view line, NoteTime& time) {
    // The added space stops the last extraction before the end of the text. Without it, reading
    // the final seconds or word would set the end flag, and good() would refuse a complete date
    // line.
    const std::string text = std::string(line) + " ";
    // d.m.y h:m:s
    {
        NoteTime t;
        std::istringstream in(text);
        in >> t.day;
        skip_through(in, '.') >> t.month;
        skip_through(in, '.') >> t.year >> t.hour;
        skip_through(in, ':') >> t.minute;
        skip_through(in, ':') >> t.second;
        if (in.good()) {
            time = t;
            return true;
        }
    }
    // y/m/d h:m:s
    {
        NoteTime t;
        std::istringstream in(text);
        in >> t.year;
        skip_through(in, '/') >> t.month;
        skip_through(in, '/') >> t.day >> t.hour;
        skip_through(in, ':') >> t.minute;
        skip_through(in, ':') >> t.second;
        // The year limit separates this order from the month-first one: "3/5/2021 2:07:09 p.m."
        // parses here as year 3, is refused, and goes on to the next block, which makes it 5 March
        // 2021, 14:07:09.
        if (in.good() && t.year > 1600) {
            time = t;
            return true;
        }
    }
    // m/d/y h:m:s word
    {
        NoteTime t;
        std::string word;
        std::istringstream in(text);
        in >> t.month;
        skip_through(in, '/') >> t.day;
        skip_through(in, '/') >> t.year >> t.hour;
        skip_through(in, ':') >> t.minute;
        skip_through(in, ':') >> t.second >> word;
        // The word is required, since a line without one fails its extraction. A word other than
        // the two below leaves the hour as read.
        if (in.good() && t.year > 1600) {
            // 12-hour clock: 12 a.m. is midnight, 12 p.m. noon.
            if (word == "p.m." && t.hour >= 1 && t.hour <= 11)
                t.hour += 12;
            else if (word == "a.m." && t.hour == 12)
                t.hour = 0;
            time = t;
            return true;
        }
    }
    return false;
}

// For a file error this picks up the platform's last error, so it must be called before anything
// else can replace that. A zero number becomes EIO, so that a failure never carries the message
// for success.
void NotesFile::Fail(Status status) {
    status_ = status;
    if (status == FileError) {
        errorNumber_ = platform::last_error().errno_value;
        if (errorNumber_ == 0)
            errorNumber_ = EIO;
    }
}

bool NotesFile::Load(std::wstring_view path, std::vector<NoteEntry>& notes) {
    status_ = NoError;
    parserErrors_.clear();
    const std::wstring file(path);
    StreamFile stream;
    if (!stream.OpenRead(file.c_str())) {
        Fail(FileError);
        return false;
    }
    const int64_t size = stream.GetSize();
    // Read takes a 32-bit count, so larger files are refused here, before the cast and the
    // allocation. The last error is set by hand because Fail reads the number from there.
    if (size < 0 || size > std::numeric_limits<int32_t>::max() - 2) {
        platform::set_last_error(size < 0 ? EIO : EFBIG, false);
        Fail(FileError);
        return false;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    if (size > 0 && !stream.Read(bytes.data(), static_cast<int32_t>(size))) {
        // Only the Ret::Read code takes its number from the system; another failure, such as a
        // short read, is reported as EIO.
        if (stream.lastError == Ret::Read)
            platform::record_last_error(false);
        else
            platform::set_last_error(EIO, false);
        Fail(FileError);
        return false;
    }
    stream.Close();

    if (bytes.size() > 1 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
        static_cast<uint8_t>(bytes[1]) == 0xFE) {
        const std::string text = platform::to_utf8(platform::decode_utf16le(
            bytes.data() + 2, bytes.size() - 2, platform::LoneSurrogate::Replace));
        // Text ahead of the first date line is kept as a note dated 2000-01-01 00:00:00.
        NoteEntry current{{2000, 1, 1, 0, 0, 0}, {}};
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string_view line(text.data() + start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            NoteTime t;
            if (ParseNoteDateLine(line, t)) {
                if (!current.text.empty())
                    notes.push_back(current);
                current = NoteEntry{t, {}};
            } else {
                // The line break goes in only once there is text, so blank lines directly after a
                // date line are dropped while later ones stay: "", "a", "", "b" becomes "a\n\nb".
                if (!current.text.empty())
                    current.text += '\n';
                current.text += line;
            }
            start = end + 1;
        }
        // A note is otherwise stored when the next date line arrives, so the last one has to be
        // stored here.
        if (!current.text.empty())
            notes.push_back(current);
        return true;
    }

    Json::CharReaderBuilder builder;
    // Accepts NaN and Infinity as numbers, which would otherwise make the whole file fail to
    // parse.
    builder["allowSpecialFloats"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value document;
    std::string errors;
    bool parsed = false;
    try {
        parsed = reader->parse(bytes.data(), bytes.data() + bytes.size(), &document, &errors);
    } catch (const Json::Exception& e) {
        errors = e.what();  // nesting beyond the parser's limit
    }
    if (!parsed) {
        parserErrors_ = errors;
        Fail(JsonError);
        return false;
    }
    const Json::Value* list = document.isObject() ? member(document, "notes") : nullptr;
    // Valid JSON without a notes array counts as a file with no notes, which includes the null
    // that Save writes for an empty vector.
    if (list == nullptr || !list->isArray())
        return true;
    for (const Json::Value& element : *list) {
        if (!element.isObject())
            continue;
        const Json::Value* time = member(element, "time");
        if (time == nullptr || !time->isString())
            continue;
        const Json::Value* text = member(element, "text");
        notes.push_back(
            NoteEntry{ParseNoteTime(time->asString()),
                      text != nullptr && text->isString() ? text->asString() : std::string("???")});
    }
    return true;
}

bool NotesFile::Save(std::wstring_view path, const std::vector<NoteEntry>& notes) {
    status_ = NoError;
    Json::Value document(Json::objectValue);
    // Starts as null, and the first append turns it into an array.
    document["notes"] = Json::Value();
    for (const NoteEntry& note : notes) {
        Json::Value element(Json::objectValue);
        element["time"] = NoteTimeText(note.time);
        element["text"] = note.text;
        document["notes"].append(element);
    }
    Json::StreamWriterBuilder builder;
    const std::string text = Json::writeString(builder, document) + "\n";
    if (save_file_replacing(path, text) != Ret::NoError) {
        Fail(FileError);
        return false;
    }
    return true;
}

std::string NotesFile::LoadErrorText() const {
    if (status_ == FileError)
        return std::string(std::strerror(errorNumber_)).substr(0, 1023);
    if (status_ == JsonError)
        return parserErrors_;
    return "no error";
}

// Save never sets JsonError, so there is no branch for it; after a Load that failed to parse, this
// returns "no error".
std::string NotesFile::SaveErrorText() const {
    if (status_ == FileError)
        return std::string(std::strerror(errorNumber_)).substr(0, 1023);
    return "no error";
}

}  // namespace r6600
