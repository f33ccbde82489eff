// The single-value reader and writer of the program's own INI files (read_ini_string,
// write_ini_string) and the typed readers over them (system/ini_values.h) on files from
// disc: the skin description, the colour schemes, the layout metrics and the calibration
// values are hand-edited, in any of the encodings the reader takes. The skin's and the
// colour schemes' own readers (every key of theirs, typed) read the same file.
//
// The input is the file, then (cut at a separator line) a section, a key and a value in
// UTF-8. The target reads the key, writes the value and checks the writer's promises: a
// refused write leaves the file as it was; an accepted one reads back as the value (as
// the reader gives values: trimmed, one pair of quotes taken off, cut to 1023 UTF-16
// units), and the same write again leaves the bytes unchanged.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_target.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "system/ini_values.h"
#include "widgets/color_scheme.h"
#include "widgets/skin.h"

namespace r6600::fuzz {

namespace {

using namespace std::string_literals;

constexpr char kFile[] = "skin.ini";
constexpr char kSeparator[] = "\n#~#\n";

bool is_blank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

// What the reader gives for a written value.
std::wstring value_as_read(std::wstring_view text) {
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    if (text.size() >= 2 && (text.front() == L'"' || text.front() == L'\'') &&
        text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    std::wstring out;
    std::size_t units = 0;
    for (wchar_t c : text) {
        units += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
        if (units > platform::kIniValueMaxUnits)
            break;
        out += c;
    }
    return out;
}

std::wstring text_of(Bytes piece) {
    return platform::from_utf8(
        std::string_view(reinterpret_cast<const char*>(piece.data()), piece.size()));
}

std::string seed(const std::string& file, const char* section, const char* key, const char* value) {
    return join_parts({file, section, key, value}, kSeparator);
}

}  // namespace

void Seeds(SeedSet& out) {
    const std::string skin =
        "; the skin\r\n[Colors]\r\nBackground=10;20;30\r\n  text = \"quoted\" \r\n"
        "[Fonts]\r\nsize=12\r\n";
    out.Add("utf8-replace", seed(skin, "colors", "TEXT", "255;0;0"));
    out.Add("utf8-new-key", seed(skin, "Fonts", "face", "Liberation Sans"));
    out.Add("utf8-new-section", seed(skin, "Layout", "width", "800"));
    out.Add("utf8-mark", seed("\xEF\xBB\xBF[\xC3\x84]\nk=v", "\xC3\xA4", "k", "'x'"));
    out.Add("utf16le",
            seed(utf16le_bytes(L"[A]\r\nk=\u00b5\r\n", true), "a", "k", "\xF0\x9F\x98\x80"));
    out.Add("utf16be", seed("\xFE\xFF\0[\0A\0]\0\n\0k\0=\0v"s, "A", "k", "w"));
    out.Add("ansi", seed("[A]\r\nk=\xE9t\xE9\r\n", "A", "k", "\xE2\x82\xAC"));
    out.Add("no-line-end", seed("[A]\nk=v", "A", "new", "1"));
    out.Add("refused", seed(skin, "a]b", "=", "x"));
    out.Add("empty", seed("", "", "k", ""));
    out.Add("skin", seed("[MAIN SCREEN]\r\ncolor=300;0;0\r\n[ICON_TEXT]\r\ncolor=1;2;3\r\n"
                         "vertical alignment=7\r\n[OTHER]\r\nsn prefix=SN\r\n",
                         "ICON", "top", "-5"));
    out.Add("scheme", seed("[Graph]\r\nbackground=255;255;255\r\nsignal general=1;2\r\n"
                           "[ZEP]\r\naxes= 9 ; 8 ;7\r\n",
                           "Graph", "cursor", "0;0;0"));
    for (const char* token : {kSeparator, "[", "]", "=", ";", "\r\n", "\"", "'", "\xFF\xFE",
                              "\xFE\xFF", "\xEF\xBB\xBF", "\xC3\xA4", "\xE2\x82\xAC"})
        out.Token(token);
}

void Input(Bytes data) {
    const std::vector<Bytes> parts = split_input(data, kSeparator, 4);
    const std::wstring section = text_of(parts[1]);
    const std::wstring key = text_of(parts[2]);
    const std::wstring value = text_of(parts[3]);
    const std::wstring path = scratch_file(kFile, parts[0]);

    (void)platform::read_ini_string(section, key, L"default", path);
    // The typed readers of the program's own INI files on the same value.
    (void)ini_read_bool(section, key, true, path);
    (void)ini_read_int(section, key, -1, path);
    (void)ini_read_enum(section, key, 1, 4, path);
    (void)ini_read_hex(section, key, 0xFFu, path);
    (void)ini_read_float(section, key, 1.5f, path);
    (void)ini_read_double(section, key, 2.5, path);
    (void)ini_read_colour(section, key, 0x00102030u, path);
    // The skin file's and a colour scheme's keys: values stay in their ranges whatever the
    // file holds.
    Skin skin;
    skin.ReadSettings(path);
    fuzz_check(skin.iconTextVerticalAlignment >= 0 && skin.iconTextVerticalAlignment < 3 &&
                   skin.iconTextHorizontalAlignment >= 0 && skin.iconTextHorizontalAlignment < 3,
               "an icon text alignment is out of range");
    SchemeColours colours = dark_scheme();
    (void)load_color_scheme_file(path, colours);
    char field[12];
    ini_read_utf8_text(section, key, "default", field, sizeof field, path);
    fuzz_check(std::memchr(field, 0, sizeof field) != nullptr, "a text field is not terminated");
    const std::string before = scratch_file_bytes(kFile);
    if (!platform::write_ini_string(section, key, value, path)) {
        fuzz_check(scratch_file_bytes(kFile) == before, "a refused write changed the file");
        return;
    }
    fuzz_check(platform::read_ini_string(section, key,
                                         L"\x1F"
                                         L"default",
                                         path) == value_as_read(value),
               "a written value does not read back");
    const std::string written = scratch_file_bytes(kFile);
    fuzz_check(platform::write_ini_string(section, key, value, path),
               "the same write fails the second time");
    fuzz_check(scratch_file_bytes(kFile) == written, "the same write changes the file again");

    // A number and a colour written by the typed writers read back as themselves.
    const int32_t number = -static_cast<int32_t>(data.size()) * 7919;
    if (ini_write_int(section, key, number, path))
        fuzz_check(ini_read_int(section, key, 0, path) == number, "a written number reads back");
    const uint32_t colour = static_cast<uint32_t>(data.size() * 2654435761u) & 0x00FFFFFFu;
    if (ini_write_colour(section, key, colour, path))
        fuzz_check(ini_read_colour(section, key, 0x01000000u, path) == colour,
                   "a written colour reads back");
}

}  // namespace r6600::fuzz
