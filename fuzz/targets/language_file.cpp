// The language-file reader of the text registry on files as the program reads them: UTF-16LE
// with its mark, or whatever a hand-edited file holds. As LoadLanguage does, the texts go
// back to their defaults, the language file is read, then the brand's file; the bytes come
// from memory (TextRegistry::ReadLanguageBytes), the reader being the one the files go
// through.

#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "texts/text_registry.h"

namespace r6600::fuzz {

namespace {

using namespace std::string_literals;

constexpr char kFileName[] = "English.lng";

TextRegistry& registry() {
    static TextRegistry& program = [] () -> TextRegistry& {
        text_registry().RegisterAll();
        return text_registry();
    }();
    return program;
}

const wchar_t kSample[] =
    L"[Localization]\r\n"
    L"Locale=de_DE #the locale\r\n"
    L"CodePageNum=*1250\r\n"
    L"\r\n"
    L"[ Unknown ]\r\n"
    L"key=text\r\n"
    L"\r\n"
    L"[]\r\n"
    L"[a]b]\r\n"
    L"=value\r\n";

}  // namespace

void Seeds(SeedSet& out) {
    // As the program writes it: the first sections in order (the whole file is 100 KB;
    // sections past the first few add nothing but time to every input made from it).
    registry().ResetAll();
    const std::wstring path = scratch_file(kFileName, {});
    registry().WriteLanguageFile(path);
    const std::string written = scratch_file_bytes(kFileName);
    const std::string header = utf16le_bytes(L"\r\n[", false);
    std::size_t cut = written.size();
    for (std::size_t at = written.find(header); at != std::string::npos && at < 6000;
         at = written.find(header, at + 2))
        cut = at + 4;  // after the empty line that ends a section
    out.Add("written-start", written.substr(0, cut));

    // Hand-made edges: no mark, a lone surrogate, an odd length, a code page that overflows.
    out.Add("sample-mark", utf16le_bytes(kSample, true));
    out.Add("sample-no-mark", utf16le_bytes(kSample, false));
    out.Add("lone-surrogate", "\xFF\xFE[\0L\0]\0\r\0\n\0k\0=\0\x00\xD8#\0\r\0\n\0"s);
    out.Add("odd", "\xFF\xFE[\0"s);
    out.Add("code-page",
            utf16le_bytes(L"[Localization]\r\nCodePageNum=99999999999999999999\r\n", true));
    out.Add("empty", "");

    for (const char* token : {"\xFF\xFE", "[\0", "]\0", "=\0", "#\0", "*\0", "\r\0\n\0"})
        out.Token(token);
    out.Token("[\0L\0o\0c\0a\0l\0i\0z\0a\0t\0i\0o\0n\0]\0"s);
    out.Token("C\0o\0d\0e\0P\0a\0g\0e\0N\0u\0m\0"s);
}

void Input(Bytes data) {
    const auto text = [](Bytes bytes) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    // The second half of the input, when there is one, is the brand's file.
    registry().ResetAll();
    (void)registry().ReadLanguageBytes(text(data));
    (void)registry().ReadLanguageBytes(text(data.subspan(data.size() / 2)));
    (void)registry().HasUntranslated();
}

}  // namespace r6600::fuzz
