#include "start/command_line_info.h"

#include <cwctype>

#include "system/program_log.h"

namespace {

bool take_prefix(std::wstring_view flag, std::wstring_view prefix, std::wstring& value) {
    if (flag.substr(0, prefix.size()) != prefix)
        return false;
    value.assign(flag.substr(prefix.size()));
    return true;
}

}  // namespace

bool read_unsigned_like_scanf(std::wstring_view text, uint32_t& value) {
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    uint64_t magnitude = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i, ++digits) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - L'0');
        if (magnitude > 0xFFFFFFFFull)
            return false;  // more than 32 bits: no defined value
    }
    if (digits == 0)
        return false;
    const uint32_t number = static_cast<uint32_t>(magnitude);
    value = negative ? static_cast<uint32_t>(0u - number) : number;
    return true;
}

void KT7CCommandLineInfo::Parse(const std::vector<std::wstring>& arguments) {
    commandLine.clear();
    for (const std::wstring& argument : arguments) {
        if (!commandLine.empty())
            commandLine += L' ';
        commandLine += argument;
        const bool isFlag = !argument.empty() && (argument[0] == L'/' || argument[0] == L'-');
        ParseParam(isFlag ? std::wstring_view(argument).substr(1) : std::wstring_view(argument),
                   isFlag);
    }
}

void KT7CCommandLineInfo::ParseParam(std::wstring_view param, bool isFlag) {
    if (!isFlag)
        return;
    if (take_prefix(param, L"workdir:", pathWorkdir) ||
        take_prefix(param, L"record:", pathRecord) || take_prefix(param, L"proj:", pathProject))
        return;
    constexpr std::wstring_view kId = L"id:";
    if (param.substr(0, kId.size()) == kId)
        read_unsigned_like_scanf(param.substr(kId.size()), id);
}

void KT7CCommandLineInfo::LogOptions() const {
    Logger& log = ProgramLog();
    if (!commandLine.empty())
        log.Log(0, L"args = %s", commandLine);
    if (!pathWorkdir.empty())
        log.Log(0, L"pathWorkdir = %s", pathWorkdir);
    if (!pathRecord.empty())
        log.Log(0, L"pathRecord = %s", pathRecord);
    if (!pathProject.empty()) {
        log.Log(0, L"pathProject = %s", pathProject);
        log.Log(0, L"id = %u", id);
    }
}
