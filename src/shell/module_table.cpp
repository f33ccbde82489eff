#include "shell/module_table.h"

#include <array>
#include <cwctype>
#include <string_view>
#include <vector>

#include "core/log_sink.h"
#include "shell/screen.h"

namespace {

struct ModuleRow {
    std::wstring_view startName;
    const wchar_t* logLine;  // null: the id opens no screen of its own
    bool takesArgument;
};

constexpr std::array<ModuleRow, kModuleIdCount> kModules{{
    {L"", nullptr, false},
    {L"analyzer", L"opening analyzer", true},
    {L"route", L"opening route", true},
    {L"runup", L"opening runup", true},
    {L"balancer", L"opening balancer", true},
    {L"recorder", L"opening recorder", true},
    {L"stethoscope", L"opening stethoscope", false},
    {L"pomur", L"opening pomur", false},
    {L"tevra", L"opening tevra", false},
    {L"octave", L"opening octave", false},
    {L"calib", L"opening calib", false},
    {L"bumptest", L"opening bumptest", false},
    {L"zep", L"opening zep", true},
    {L"tests", L"opening tests", false},
    {L"ultrasound", L"opening ultrasound", false},
    {L"thermo", nullptr, false},
    {L"camera", nullptr, false},
    {L"galery", nullptr, false},
    {L"mcsa", L"opening mcsa", false},
    {L"advanced balancer", L"opening advbalancer", true},
    {L"wav animation", L"opening waveform animation", false},
}};

std::array<ModuleScreenFactory, kModuleIdCount>& factories() {
    static std::array<ModuleScreenFactory, kModuleIdCount> table;
    return table;
}

bool in_table(int id) {
    return id >= 0 && id < kModuleIdCount;
}

std::wstring trim(std::wstring_view s) {
    const size_t first = s.find_first_not_of(L" \t\r\n");
    if (first == std::wstring_view::npos)
        return {};
    const size_t last = s.find_last_not_of(L" \t\r\n");
    return std::wstring(s.substr(first, last - first + 1));
}

}  // namespace

StartModule resolve_start_module(const std::wstring& setting) {
    const std::wstring value = trim(setting);
    // Tokens at "/", leading (and empty) separators skipped.
    std::vector<std::wstring> tokens;
    size_t pos = 0;
    while (pos < value.size() && tokens.size() < 2) {
        const size_t start = value.find_first_not_of(L'/', pos);
        if (start == std::wstring::npos)
            break;
        const size_t end = value.find(L'/', start);
        tokens.push_back(
            value.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        pos = end == std::wstring::npos ? value.size() : end;
    }
    StartModule result;
    std::wstring name = tokens.empty() ? std::wstring() : trim(tokens[0]);
    for (wchar_t& c : name)
        c = wchar_t(std::towlower(wint_t(c)));
    bool known = false;
    for (size_t i = 0; i < kModules.size() && !known; ++i) {
        known = name == kModules[i].startName;
        if (known)
            result.id = int(i);
    }
    // A misspelt name would otherwise show the launcher without a word.
    if (!known)
        utils::log_format(L"Unknown start module \"%s\" in [globals] open: the launcher opens",
                          name);
    if (tokens.size() > 1)
        result.argument = trim(tokens[1]);
    return result;
}

void register_module_screen(int id, ModuleScreenFactory factory) {
    if (in_table(id))
        factories()[size_t(id)] = std::move(factory);
}

bool has_module_screen(int id) {
    return in_table(id) && kModules[size_t(id)].logLine != nullptr &&
           bool(factories()[size_t(id)]);
}

std::unique_ptr<Screen> create_module_screen(int id, const std::wstring& argument) {
    if (!has_module_screen(id))
        return nullptr;
    const ModuleRow& row = kModules[size_t(id)];
    utils::log_line(row.logLine);
    return factories()[size_t(id)](row.takesArgument ? argument : std::wstring());
}
