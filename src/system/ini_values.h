#pragma once
// Typed single values of the program's own INI files (the skin description and its
// colours, the screen layout metrics, the reset control of the online boards, the
// calibration values of the self tests), over the single-key reader and writer of
// platform/ini_file.h. The settings file "KT7.cfg" does not go through these: the settings
// store keeps it in a Tools::Config.
//
// Readers take (section, key, default, file) and never fail: a missing file, section or
// key, an empty value or one that does not convert gives the default. Values other than
// texts are read as at most 255 characters. Writers return the success of the platform
// write.
//
// Number texts: "%d" and "%f" are read as a classic-locale stream reads them
// (system/stream_number.h); "%x" takes blanks, an optional sign, an optional "0x" and
// hexadecimal digits. Colours are "%d;%d;%d": red, green and blue, each 0 to 255, packed
// with red in the low byte (0x00BBGGRR).
//
// No state; any thread (two writers of one file at once may lose a value).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ini_file.h"

// --- Colours as text ---------------------------------------------------------------------

// Reads "%d;%d;%d" from the start of the text (blanks before each number; ";" right after
// each of the first two; anything after the third ignored). False, out unchanged, unless
// three numbers from 0 to 255 are found.
bool parse_rgb_text(std::wstring_view text, uint32_t& rgb);
// "%d;%d;%d" of red, green and blue.
std::wstring rgb_text(uint32_t rgb);

// The integer at the start of the text as a wide string stream reads it; the default when
// the text does not start with a number or the number does not fit an int32.
int32_t parse_int_or_default(const std::wstring& text, int32_t default_value);

// --- Readers -----------------------------------------------------------------------------

// The file a reader takes its value from: a path (the file is then read for that one value)
// or a snapshot that a reader of many keys loaded once (platform::IniSnapshot). Made in the
// call: a path converts implicitly.
class IniSource {
  public:
    IniSource(const std::wstring& path);
    IniSource(const platform::IniSnapshot& file) : file_(&file) {}
    IniSource(const IniSource&) = delete;
    IniSource& operator=(const IniSource&) = delete;

    // The value, or the empty text when the file, section or key is missing.
    std::wstring Read(const std::wstring& section, const std::wstring& key) const;

  private:
    platform::IniSnapshot own_;
    const platform::IniSnapshot* file_;  // not owned, or own_
};

// "on" and "true" give true, "off" and "false" false, compared after lowering.
bool ini_read_bool(const std::wstring& section, const std::wstring& key, bool default_value,
                   const IniSource& file);
int32_t ini_read_int(const std::wstring& section, const std::wstring& key, int32_t default_value,
                     const IniSource& file);
// ini_read_int, then a value below 0 or not below count gives 0 (not the default).
int32_t ini_read_enum(const std::wstring& section, const std::wstring& key, int32_t default_value,
                      int32_t count, const IniSource& file);
uint32_t ini_read_hex(const std::wstring& section, const std::wstring& key, uint32_t default_value,
                      const IniSource& file);
float ini_read_float(const std::wstring& section, const std::wstring& key, float default_value,
                     const IniSource& file);
double ini_read_double(const std::wstring& section, const std::wstring& key, double default_value,
                       const IniSource& file);
uint32_t ini_read_colour(const std::wstring& section, const std::wstring& key,
                         uint32_t default_value, const IniSource& file);
// Any text (at most 1023 characters); the default when it is empty.
std::wstring ini_read_text(const std::wstring& section, const std::wstring& key,
                           const std::wstring& default_value, const IniSource& file);
// The text converted to UTF-8 into the field of size bytes (at most size - 1 bytes, cut at
// a whole character, and a terminating zero); when the text is empty, the default (UTF-8)
// is copied the same way. Nothing for a null field or size 0.
void ini_read_utf8_text(const std::wstring& section, const std::wstring& key,
                        std::string_view default_utf8, char* field, std::size_t size,
                        const IniSource& file);

// --- Writers -----------------------------------------------------------------------------

bool ini_write_bool(const std::wstring& section, const std::wstring& key, bool value,
                    const std::wstring& path);  // "on" / "off"
bool ini_write_int(const std::wstring& section, const std::wstring& key, int32_t value,
                   const std::wstring& path);  // "%d"
bool ini_write_hex(const std::wstring& section, const std::wstring& key, uint32_t value,
                   const std::wstring& path);  // "%x"
bool ini_write_float(const std::wstring& section, const std::wstring& key, float value,
                     const std::wstring& path);  // "%f"
bool ini_write_double(const std::wstring& section, const std::wstring& key, double value,
                      const std::wstring& path);  // "%.32g"
bool ini_write_colour(const std::wstring& section, const std::wstring& key, uint32_t rgb,
                      const std::wstring& path);  // "%d;%d;%d"
// The UTF-8 text (up to its first zero) as wide text.
bool ini_write_utf8_text(const std::wstring& section, const std::wstring& key,
                         std::string_view utf8, const std::wstring& path);

// Copies UTF-8 text into a byte field of size bytes: at most size - 1 bytes, cut before a
// character that would not fit whole, the rest of the field zero. The settings store
// fills its fixed name fields the same way.
void copy_utf8_to_field(std::string_view utf8, char* field, std::size_t size);
