// The settings file parser (Tools::Config) reading a file from disc as the program does,
// in any encoding a hand-edited file may have: UTF-16 with or without its mark, UTF-8,
// the ANSI page. A file that was read, changed and saved must save the same bytes again
// after it is read back.

#include <string>

#include "fuzz_target.h"
#include "system/config.h"

namespace r6600::fuzz {

namespace {

using namespace std::string_literals;

constexpr char kFileName[] = "KT7.cfg";

// Touches one key so that Save writes, leaving the model as the file had it plus that key.
void change_and_save(Tools::Config& config) {
    config.SetValue(L"fuzz", L"key", L"other");
    config.SetValue(L"fuzz", L"key", L"value");
    config.Save();
}

const wchar_t kSample[] =
    L"[Global]\r\n"
    L"Language=Deutsch\r\n"
    L"Unit=\u00B5m\r\n"
    L"Name = Pumpe \u00E9t\u00E9 \r\n"
    L"\r\n"
    L"[Display]\r\n"
    L"Brightness=80\r\n"
    L"Formula=a=b\r\n"
    L";Comment=1\r\n"
    L"[ Spaced ]\r\n"
    L" key = value \r\n";

}  // namespace

void Seeds(SeedSet& out) {
    // As the program writes it.
    {
        Tools::Config config(scratch_file(kFileName, {}));
        config.SetValue(L"Global", L"Language", L"English");
        config.SetValue(L"Global", L"Unit", L"\u00B5m/s\u00B2");
        config.SetValue(L"Measure", L"Lines", L"1600");
        config.Save();
    }
    out.Add("saved", scratch_file_bytes(kFileName));

    out.Add("utf16-mark", utf16le_bytes(kSample, true));
    out.Add("utf16-no-mark", utf16le_bytes(kSample, false));
    std::string big_endian = "\xFE\xFF";
    for (wchar_t c : std::wstring_view(kSample)) {
        big_endian += static_cast<char>(c >> 8);
        big_endian += static_cast<char>(c & 0xFF);
    }
    out.Add("utf16be-mark", big_endian);
    const std::string utf8 =
        "[Global]\nLanguage=Deutsch\nUnit=\xC2\xB5m\nName = Pumpe \xC3\xA9t\xC3\xA9 \n"
        "[Display]\nBrightness=80\nFormula=a=b\n";
    out.Add("utf8", utf8);
    out.Add("utf8-mark", "\xEF\xBB\xBF" + utf8);
    out.Add("ansi",
            "[Global]\r\nUnit=\xB5m\r\nName=Pumpe \xE9t\xE9\r\n[Display]\r\nBrightness=80\r\n");

    // Hand-made edges: keys before any section, an empty header, a NUL, a lone surrogate,
    // line separators, a header that does not fill its line.
    out.Add("edges", "x=1\n[]\ny=2\n[a]\n=3\n[a] b\nz\n[b]\nk=v\0hidden\n"s);
    out.Add("utf16-lone", "\xFF\xFE[\0a\0]\0\n\0k\0=\0\x00\xD8v\0\n\0"s);
    out.Add("separators", "[a]\nk=v\xE2\x80\xA8w\n[b\xE2\x80\xA9]\nl=\r1\n");

    for (const char* token : {"[", "]", "=", "\r\n", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF", "\xB5",
                              "\xC2\xB5", "\xE2\x80\xA8", "[Global]", "Language="})
        out.Token(token);
}

void Input(Bytes data) {
    const std::wstring path = scratch_file(kFileName, data);
    {
        Tools::Config config(path);
        config.SelectSection(L"Global");
        (void)config.GetValue(L"Global", L"Language", L"English");
        change_and_save(config);
    }
    const std::string first = scratch_file_bytes(kFileName);
    {
        Tools::Config config(path);
        change_and_save(config);
    }
    fuzz_check(scratch_file_bytes(kFileName) == first,
               "a saved settings file saves differently after it is read back");
}

}  // namespace r6600::fuzz
