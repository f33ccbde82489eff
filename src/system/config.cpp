#include "system/config.h"

#include <string_view>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/whole_file.h"
#include "system/file_time.h"
#include "system/stream_number.h"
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

bool ConfigSection::Remove(const std::wstring& key) {
    auto it = index_.find(key);
    if (it == index_.end())
        return false;
    const std::size_t position = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    for (auto& [name, index] : index_)
        if (index > position)
            --index;
    return true;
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
    const r6600::FILETIME seen = file_time_;
    if (!file_time_changed(path_, file_time_))
        return;

    const r6600::WholeFile file = r6600::read_whole_file(path_);
    if (file.state == r6600::FileRead::Unreadable) {
        // The file may hold settings this model lacks: until a reading succeeds (the next
        // Load tries again), nothing is written over it.
        file_time_ = seen;
        unread_ = true;
        return;
    }
    unread_ = false;
    LoadBytes(
        std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
}

void Config::LoadBytes(std::string_view bytes) {
    std::wstring text;
    std::vector<std::wstring> lines;
    if (decode_text_file(bytes, 0, text))
        utils::split_lines_trimmed(text, lines);
    Merge(lines);
}

void Config::Merge(const std::vector<std::wstring>& lines) {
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

bool Config::Save() {
    if (!dirty_)
        return true;
    if (path_.empty() || unread_)
        return false;
    TextFile file;
    if (file.OpenWrite(path_, 0) && file.WriteUtf16(Text()) && file.Close())
        dirty_ = false;
    return !dirty_;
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
    // Reading drops the blanks at a value's ends, so the model keeps the value as the file
    // will give it back: a value cut to a field's size saves the same after a reload.
    std::wstring line_value = utils::trim(one_line(value));
    if (stored != line_value) {
        stored = std::move(line_value);
        dirty_ = true;
    }
}

void Config::RemoveKey(const std::wstring& section, const std::wstring& key) {
    auto it = section_index_.find(one_line(section));
    if (it == section_index_.end())
        return;
    if (sections_[it->second].second.Remove(one_line(key)))
        dirty_ = true;
}

void Config::RemoveSection(const std::wstring& section) {
    auto it = section_index_.find(one_line(section));
    if (it == section_index_.end())
        return;
    const std::size_t position = it->second;
    section_index_.erase(it);
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(position));
    for (auto& [name, index] : section_index_)
        if (index > position)
            --index;
    dirty_ = true;
}

bool Config::HasKey(const std::wstring& section, const std::wstring& key) const {
    const ConfigSection* found = FindSection(one_line(section));
    return found != nullptr && found->Find(one_line(key)) != nullptr;
}

std::vector<std::wstring> Config::GetSectionNames() const {
    std::vector<std::wstring> names;
    names.reserve(sections_.size());
    for (const auto& [name, section] : sections_)
        names.push_back(name);
    return names;
}

std::vector<std::wstring> Config::GetKeyNames(const std::wstring& section) const {
    std::vector<std::wstring> names;
    if (const ConfigSection* found = FindSection(one_line(section)))
        for (const auto& [key, value] : found->Entries())
            names.push_back(key);
    return names;
}

// --- Typed values ------------------------------------------------------------------------

uint8_t Config::GetByte(const std::wstring& section, const std::wstring& key, uint8_t def) const {
    const auto value = read_stream_integer<int32_t>(GetValue(section, key, std::wstring()));
    return value ? static_cast<uint8_t>(static_cast<uint32_t>(*value) & 0xFFu) : def;
}

uint16_t Config::GetUShort(const std::wstring& section, const std::wstring& key,
                           uint16_t def) const {
    return read_stream_integer<uint16_t>(GetValue(section, key, std::wstring())).value_or(def);
}

int32_t Config::GetInt(const std::wstring& section, const std::wstring& key, int32_t def) const {
    return read_stream_integer<int32_t>(GetValue(section, key, std::wstring())).value_or(def);
}

uint32_t Config::GetUInt(const std::wstring& section, const std::wstring& key, uint32_t def) const {
    return read_stream_integer<uint32_t>(GetValue(section, key, std::wstring())).value_or(def);
}

float Config::GetFloat(const std::wstring& section, const std::wstring& key, float def) const {
    return read_stream_float<float>(GetValue(section, key, std::wstring())).value_or(def);
}

double Config::GetDouble(const std::wstring& section, const std::wstring& key, double def) const {
    return read_stream_float<double>(GetValue(section, key, std::wstring())).value_or(def);
}

uint32_t Config::GetIndex(const std::wstring& section, const std::wstring& key,
                          uint32_t def) const {
    constexpr uint32_t kLargestIndex = 31;
    const auto value = read_stream_integer<uint32_t>(GetValue(section, key, std::wstring()));
    if (!value)
        return def;
    return *value > kLargestIndex ? kLargestIndex : *value;
}

bool Config::GetBool(const std::wstring& section, const std::wstring& key, bool def) const {
    std::wstring text = GetValue(section, key, std::wstring());
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    if (text == L"1" || text == L"on" || text == L"true")
        return true;
    if (text == L"0" || text == L"off" || text == L"false")
        return false;
    return def;
}

void Config::LoadByte(const std::wstring& key, uint8_t& value) const {
    value = GetByte(selected_, key, value);
}

void Config::LoadUShort(const std::wstring& key, uint16_t& value) const {
    value = GetUShort(selected_, key, value);
}

void Config::LoadInt(const std::wstring& key, int32_t& value) const {
    value = GetInt(selected_, key, value);
}

void Config::LoadUInt(const std::wstring& key, uint32_t& value) const {
    value = GetUInt(selected_, key, value);
}

void Config::LoadFloat(const std::wstring& key, float& value) const {
    value = GetFloat(selected_, key, value);
}

void Config::LoadDouble(const std::wstring& key, double& value) const {
    value = GetDouble(selected_, key, value);
}

void Config::LoadBool(const std::wstring& key, bool& value) const {
    value = GetBool(selected_, key, value);
}

void Config::LoadText(const std::wstring& key, std::wstring& value) const {
    value = GetValue(selected_, key, value);
}

void Config::SetInt(const std::wstring& section, const std::wstring& key, int32_t value) {
    SetValue(section, key, fmt::sprintf(L"%d", value));
}

void Config::SetUInt(const std::wstring& section, const std::wstring& key, uint32_t value) {
    SetValue(section, key, fmt::sprintf(L"%u", value));
}

void Config::SetFloat(const std::wstring& section, const std::wstring& key, float value) {
    SetValue(section, key, DoubleText(static_cast<double>(value)));
}

void Config::SetDouble(const std::wstring& section, const std::wstring& key, double value) {
    SetValue(section, key, DoubleText(value));
}

std::wstring Config::DoubleText(double value) {
    return fmt::sprintf(L"%f", value);
}

double Config::AsWritten(double value) {
    return read_stream_float<double>(DoubleText(value)).value_or(0.0);
}

void Config::SaveByte(const std::wstring& key, uint8_t value) {
    SetValue(selected_, key, fmt::sprintf(L"%u", static_cast<unsigned>(value)));
}

void Config::SaveUShort(const std::wstring& key, uint16_t value) {
    SetValue(selected_, key, fmt::sprintf(L"%u", static_cast<unsigned>(value)));
}

void Config::SaveInt(const std::wstring& key, int32_t value) {
    SetInt(selected_, key, value);
}

void Config::SaveFloat(const std::wstring& key, float value) {
    SetFloat(selected_, key, value);
}

void Config::SaveDouble(const std::wstring& key, double value) {
    SetDouble(selected_, key, value);
}

void Config::SaveBool(const std::wstring& key, bool value) {
    SetValue(selected_, key, value ? L"1" : L"0");
}

void Config::SaveText(const std::wstring& key, const std::wstring& value) {
    SetText(selected_, key, value);
}

ConfigSection& Config::GetOrCreateSection(const std::wstring& name) {
    auto [it, inserted] = section_index_.emplace(name, sections_.size());
    if (inserted)
        sections_.emplace_back(name, ConfigSection());
    return sections_[it->second].second;
}

const ConfigSection* Config::FindSection(const std::wstring& name) const {
    auto it = section_index_.find(name);
    return it == section_index_.end() ? nullptr : &sections_[it->second].second;
}

std::wstring Config::Text() const {
    std::wstring text;
    for (const auto& [name, section] : sections_) {
        // Reading keeps no section without keys, so none is written: the file reads back
        // as the model it came from.
        if (section.Entries().empty())
            continue;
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
