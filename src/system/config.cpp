#include "system/config.h"

#include "system/file_time.h"
#include "system/text_file.h"
#include "system/text_helpers.h"

namespace Tools {

namespace {

// Characters that no line of the file may hold inside it: a line break would start a new
// line (a key or a "[section]" of its own), a NUL ends the text when the file is read,
// and U+2028 / U+2029 make the line match neither form.
bool breaks_line(wchar_t c) {
    return c == L'\n' || c == L'\r' || c == L'\0' || c == 0x2028 || c == 0x2029;
}

std::wstring one_line(std::wstring text) {
    for (wchar_t& c : text)
        if (breaks_line(c))
            c = L' ';
    return text;
}

// The two line forms match only when the parts hold no line terminator (as "." of a
// regular expression would not match one).
bool has_line_terminator(const std::wstring& line) {
    for (wchar_t c : line)
        if (c == L'\r' || c == 0x2028 || c == 0x2029)
            return true;
    return false;
}

// "[name]" filling the whole line: true with the trimmed name.
bool parse_header(const std::wstring& line, std::wstring& name) {
    if (line.size() < 2 || line.front() != L'[' || line.back() != L']')
        return false;
    name = utils::trim(std::wstring_view(line).substr(1, line.size() - 2));
    return true;
}

// "key=value": the trimmed text before the first "=" and the trimmed rest.
bool parse_key_line(const std::wstring& line, std::wstring& key, std::wstring& value) {
    std::size_t equals = line.find(L'=');
    if (equals == std::wstring::npos)
        return false;
    key = utils::trim(std::wstring_view(line).substr(0, equals));
    value = utils::trim(std::wstring_view(line).substr(equals + 1));
    return true;
}

}  // namespace

const std::wstring* ConfigSection::Find(const std::wstring& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

std::wstring& ConfigSection::GetOrCreate(const std::wstring& key) {
    auto [it, inserted] = index_.emplace(key, entries_.size());
    if (inserted)
        entries_.emplace_back(key, std::wstring());
    return entries_[it->second].second;
}

Config::Config(std::wstring path) : path_(std::move(path)) {
    Load();
}

Config::~Config() {
    try {
        Save();
    } catch (...) {
        // Nothing may leave a destructor; the file keeps its last saved state.
    }
}

void Config::Load() {
    if (path_.empty())
        return;
    if (!file_time_changed(path_, file_time_))
        return;

    std::vector<std::wstring> lines;
    TextFile file;
    if (file.OpenRead(path_, 0))
        file.ReadLines(lines);
    file.Close();

    std::wstring current;
    for (const std::wstring& raw : lines) {
        const std::wstring line = utils::trim(raw);
        if (has_line_terminator(line))
            continue;
        std::wstring name;
        if (parse_header(line, name)) {
            current = name;
            continue;
        }
        std::wstring key;
        std::wstring value;
        if (current.empty() || !parse_key_line(line, key, value) || key.empty())
            continue;
        GetOrCreateSection(current).GetOrCreate(key) = value;
    }
    dirty_ = false;
}

void Config::Save() {
    if (!dirty_ || path_.empty())
        return;
    TextFile file;
    if (file.OpenWrite(path_, 0) && file.WriteUtf16(Text()) && file.Close())
        dirty_ = false;
}

std::wstring Config::GetValue(const std::wstring& section, const std::wstring& key,
                              const std::wstring& default_value) const {
    auto it = section_index_.find(one_line(section));
    if (it == section_index_.end())
        return default_value;
    const std::wstring* value = sections_[it->second].second.Find(one_line(key));
    return value ? *value : default_value;
}

void Config::SetValue(const std::wstring& section, const std::wstring& key,
                      const std::wstring& value) {
    std::wstring& stored = GetOrCreateSection(one_line(section)).GetOrCreate(one_line(key));
    std::wstring line_value = one_line(value);
    if (stored != line_value) {
        stored = std::move(line_value);
        dirty_ = true;
    }
}

ConfigSection& Config::GetOrCreateSection(const std::wstring& name) {
    auto [it, inserted] = section_index_.emplace(name, sections_.size());
    if (inserted)
        sections_.emplace_back(name, ConfigSection());
    return sections_[it->second].second;
}

std::wstring Config::Text() const {
    std::wstring text;
    for (const auto& [name, section] : sections_) {
        text += L'[';
        text += name;
        text += L"]\r\n";
        for (const auto& [key, value] : section.Entries()) {
            text += key;
            text += L'=';
            text += value;
            text += L"\r\n";
        }
    }
    return text;
}

}  // namespace Tools
