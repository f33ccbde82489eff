// The online server's operator files "limits.json" and "opcnames.json": UTF-16LE bytes (any
// length, any surrogates) parsed as a JSON array whose elements may have any type. Neither
// reader may fail on them; an odd last byte is ignored, so adding one changes nothing.

#include <map>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "platform/code_page.h"
#include "server/operator_files.h"

namespace r6600::fuzz {

namespace {

std::string utf16(const std::string& text) {
    std::string out;
    for (wchar_t c : platform::from_utf8(text)) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return out;
}

std::string path_of(const std::wstring& wide) {
    return platform::to_utf8(wide);
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("limits", utf16(R"([{"LINE":"Pump A","LIM":3,"UNIT":"mm/s"},{"LINE":"B","LIM":NaN}])"));
    out.Add("names", "\xFF\xFE" + utf16(R"([{"ORIG":"Pump A","NEW":"P_A"}])"));
    out.Add("types", utf16(R"([1,{"LINE":2,"LIM":"x"},{"ORIG":{},"NEW":[]}])"));
    for (const char* token : {"\"LINE\"", "\"LIM\"", "\"UNIT\"", "\"ORIG\"", "\"NEW\""})
        out.Token(utf16(token));
}

void Input(Bytes data) {
    const std::string path = path_of(scratch_file("operator.json", data));
    std::vector<LimitEntry> limits;
    ReadLimitsFile(path, limits);
    std::map<std::string, std::string> names;
    ReadOpcNamesFile(path, names);

    std::vector<uint8_t> odd(data.begin(), data.end());
    if (odd.size() % 2 == 0) {
        odd.push_back('x');
        std::vector<LimitEntry> again;
        ReadLimitsFile(path_of(scratch_file("operator.json", odd)), again);
        fuzz_check(again.size() == limits.size(), "an odd last byte changed the limits");
    }
}

}  // namespace r6600::fuzz
