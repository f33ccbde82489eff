#pragma once
// The vocabulary tables of single features: error names and texts by code, the sensor
// units of a sensitivity file, the calculator's display tokens and parser characters, the
// type and member names of the simulated signal generators, the names of the calibration
// setup, the keys of the online queue and regulator settings and the key rows of the
// on-screen keyboard. What a feature does with a value belongs to that feature; these
// tables fix only the names, their order and their kinds.
//
// All are constant expressions. Every lookup by a code that comes from elsewhere is
// bounded: a code outside a table gives its fallback entry (the last one for the buffer
// error names, the first for the audio and bearing-database texts); a sensor unit that the
// table does not hold is reported as not found.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace r6600 {

// --- Error names and texts -----------------------------------------------------------

// The result codes of setting up a measurement's buffer and device; the engine, its
// headless runner and the online administration log the name of a code.
inline constexpr std::array<std::wstring_view, 11> kBufferErrorNames{
    L"BUFFER_ERROR_OK",
    L"BUFFER_ERROR_UNKNOWN_DATA_TYPE",
    L"BUFFER_ERROR_MEAS_SETTINGS",
    L"BUFFER_ERROR_CHANNELS_SETTINGS",
    L"BUFFER_ERROR_SENSOR_SETTINGS",
    L"BUFFER_ERROR_SENSOR_ANGLES",
    L"BUFFER_ERROR_TRIGGER_SETTINGS",
    L"BUFFER_ERROR_IMPROPER_FREQ_RANGES",
    L"BUFFER_ERROR_MORE_CHANNELS_OR_IMPROPER_FREQ_RANGES",
    L"BUFFER_ERROR_SIGNAL_SOURCE",
    L"BUFFER_ERROR_UNKNOWN",
};
// The name of the code; "BUFFER_ERROR_UNKNOWN" above 10.
std::wstring_view buffer_error_name(uint32_t code);

// The error texts of the audio output.
inline constexpr std::array<std::wstring_view, 7> kAudioErrorTexts{
    L"Unknown",
    L"Invalid data pointer",
    L"Unsupported playback speed",
    L"Cannot connect audio device",
    L"Cannot set cooperative level",
    L"Cannot create audio buffer",
    L"Play error",
};
// The text of the code; "Unknown" outside 0 to 6.
std::wstring_view audio_error_text(int32_t code);

// The error texts of the bearing database.
inline constexpr std::array<std::wstring_view, 9> kBearingDatabaseErrorTexts{
    L"Unknown error in bearing database",    L"Bearing database could not be found",
    L"Could not read from bearing database", L"Could not write to bearing database",
    L"Unvalid bearing database file",        L"Uncompatible bearing database file",
    L"Damaged bearing database file",        L"Verification error",
    L"Verification error (reading)",
};
// The text of the code; the text of code 0 outside 0 to 8.
std::wstring_view bearing_database_error_text(int32_t code);

// --- Sensor units of a sensitivity file ----------------------------------------------

// A unit written in a sensitivity file: what it is converted to, the factor, and the
// integration order (0 acceleration and voltage, -1 velocity, -2 displacement).
struct SensitivityUnit {
    std::wstring_view name;
    std::wstring_view convertedTo;
    double factor;
    int32_t order;
};
inline constexpr std::array<SensitivityUnit, 10> kSensitivityUnits{{
    {L"V", L"V", 1.0, 0},
    {L"mV", L"V", 0.001, 0},
    {L"g", L"m/s2", 9.81, 0},
    {L"m/s2", L"m/s2", 1.0, 0},
    {L"mm/s", L"m/s2", 0.001, -1},
    {L"um", L"m/s2", 0.000001, -2},
    {L"\u00B5m", L"m/s2", 0.000001, -2},
    {L"in/s", L"m/s2", 0.0254, -1},
    {L"mil", L"m/s2", 0.0000254, -2},
    {L"???", L"???", 1.0, 0},
}};
// The first record whose name equals the whole text, in table order; null when none does.
const SensitivityUnit* find_sensitivity_unit(std::wstring_view name);

// --- Calculator display tokens and parser characters ---------------------------------

inline constexpr wchar_t kRadicalSign[] = L"\u221A";
inline constexpr wchar_t kPiSign[] = L"\u03C0";
inline constexpr wchar_t kSuperscriptTwo[] = L"\u00B2";
inline constexpr wchar_t kSuperscriptThree[] = L"\u00B3";
inline constexpr wchar_t kModifierSmallX[] = L"\u02E3";
inline constexpr wchar_t kSuperscriptMinus[] = L"\u207B";
inline constexpr wchar_t kSuperscriptOne[] = L"\u00B9";
// The joined symbols: superscript three and radical, small x and radical, superscript
// minus and one.
inline constexpr wchar_t kCubeRootSign[] = L"\u00B3\u221A";
inline constexpr wchar_t kAnyRootSign[] = L"\u02E3\u221A";
inline constexpr wchar_t kInverseSign[] = L"\u207B\u00B9";

// How the calculator shows its internal expression: each internal token and its display
// form, in the order the replacements are made.
struct DisplayToken {
    std::wstring_view internal;
    std::wstring_view shown;
};
inline constexpr std::array<DisplayToken, 15> kCalculatorDisplayTokens{{
    {L"$EUL", L"e"},
    {L"$PI", kPiSign},
    {L"$ANS", L"ANS"},
    {L"$MEM", L"M"},
    {L"sqrt", kRadicalSign},
    {L"cbrt", kCubeRootSign},
    {L"@", kAnyRootSign},
    {L">(-1)", kInverseSign},
    {L">(2)", kSuperscriptTwo},
    {L">(3)", kSuperscriptThree},
    {L"asin", L"sin\u207B\u00B9"},
    {L"acos", L"cos\u207B\u00B9"},
    {L"atan", L"tan\u207B\u00B9"},
    {L"acot", L"cot\u207B\u00B9"},
    {L"log10", L"log"},
}};

// The units of the calculator's belt layer: (unit type, SI-prefix index; 4 = none).
struct UnitTypeAndPrefix {
    int32_t type;
    int32_t prefix;
};
inline constexpr std::array<UnitTypeAndPrefix, 5> kBeltLayerUnits{{
    {2, 5},
    {2, 10},
    {2, 4},
    {3, 4},
    {36, 4},
}};

inline constexpr wchar_t kParserDigits[] = L"0123456789";
inline constexpr wchar_t kParserOperators[] = L"+-*/^@>";

// --- Simulated signal generators ------------------------------------------------------

// The "type" names of the generators, in the order the factory compares them; a type
// that is none of them is the empty generator, written back as kGeneratorNulType.
inline constexpr std::array<std::wstring_view, 17> kGeneratorTypes{
    L"sum",    L"mul",    L"cascade",     L"dc",        L"sine",          L"cosine",
    L"shocks", L"square", L"pulse",       L"needle",    L"variable sine", L"uniform",
    L"normal", L"steps",  L"from record", L"from file", L"from template"};
inline constexpr wchar_t kGeneratorNulType[] = L"nul";
inline constexpr wchar_t kGeneratorTemplateFileMember[] = L"file";  // of "from template"

// The members each generator writes beside "type" and the members common to all.
struct GeneratorMembers {
    std::wstring_view type;
    std::array<std::wstring_view, 5> members;  // unused slots empty
};
inline constexpr std::array<GeneratorMembers, 15> kGeneratorMembers{{
    {L"sine", {L"coef", L"integrations", L"offset", L"phase"}},
    {L"variable sine",
     {L"coef", L"integrations", L"phase", L"ampl variability generator",
      L"freq variability generator"}},
    {L"cosine", {L"phase"}},
    {L"needle", {L"phase"}},
    {L"square", {L"duty", L"phase"}},
    {L"shocks", {L"inner freq", L"tau", L"phase"}},
    {L"pulse", {L"low", L"rising", L"rised", L"falling", L"falled"}},
    {L"steps", {L"steps", L"length", L"end value"}},
    {L"dc", {L"value"}},
    {L"normal", {L"ampl variability generator"}},
    {L"cascade", {L"generators", L"lengths"}},
    {L"sum", {L"generators"}},
    {L"mul", {L"generators"}},
    {L"from file", {L"path"}},
    {L"from record", {L"name", L"delay", L"sample1", L"sample2"}},
}};

// --- Calibration setup ---------------------------------------------------------------

inline constexpr std::array<std::wstring_view, 12> kCalibrationItems{
    L"amplifier", L"connection", L"device", L"ethalon", L"ethalon&device", L"generator", L"header",
    L"options",   L"output",     L"signal", L"kt7",     L"quenor"};
inline constexpr std::array<std::wstring_view, 14> kCalibrationSections{
    L"[amplifier]", L"[connection]", L"[device]",    L"[ethalon]", L"[ethalon&device]",
    L"[generator]", L"[header]",     L"[multitask]", L"[options]", L"[output]",
    L"[readings]",  L"[signal]",     L"[kt7]",       L"[quenor]"};
inline constexpr wchar_t kCalibrationItemSeparator[] = L":";
inline constexpr wchar_t kCalibrationValueSeparator[] = L"=";
inline constexpr wchar_t kCalibrationEntrySeparator[] = L";";
inline constexpr wchar_t kCalibrationListSeparator[] = L",";

// --- Online queue, regulator and I/O board keys ---------------------------------------

// How a key's value is read.
enum class OnlineKeyKind : uint8_t {
    Unsigned,   // unsigned number
    Number,     // signed number
    Flag,       // 0 or 1
    Seconds64,  // 64-bit number of seconds
    Real,       // real number
    Text,
};
struct OnlineKey {
    std::wstring_view section;
    std::wstring_view key;
    OnlineKeyKind kind;
    std::wstring_view defaultValue;  // as the settings file would hold it
    bool written;                    // the writer of the section writes it back
};
inline constexpr wchar_t kQueueSection[] = L"Queue";
inline constexpr wchar_t kRegulatorSection[] = L"Regulator";
// The "Queue" and "Regulator" keys in reading order, with the defaults the online queue
// configuration starts from. The regulator's writer leaves "check heads" out.
inline constexpr std::array<OnlineKey, 30> kOnlineQueueKeys{{
    {kQueueSection, L"use queue", OnlineKeyKind::Unsigned, L"1", true},
    {kQueueSection, L"optimal packet", OnlineKeyKind::Number, L"50000000", true},
    {kQueueSection, L"memory packets", OnlineKeyKind::Number, L"10", true},
    {kQueueSection, L"file packets", OnlineKeyKind::Number, L"200", true},
    {kQueueSection, L"reporting interval [sec]", OnlineKeyKind::Seconds64, L"86400", true},
    {kRegulatorSection, L"all readings", OnlineKeyKind::Flag, L"0", true},
    {kRegulatorSection, L"check heads", OnlineKeyKind::Flag, L"1", false},
    {kRegulatorSection, L"short dynamic max samples", OnlineKeyKind::Number, L"4096", true},
    {kRegulatorSection, L"statics interval save", OnlineKeyKind::Seconds64, L"21600", true},
    {kRegulatorSection, L"short dynamics interval save", OnlineKeyKind::Seconds64, L"21600", true},
    {kRegulatorSection, L"long dynamics interval save", OnlineKeyKind::Seconds64, L"21600", true},
    {kRegulatorSection, L"adaptive", OnlineKeyKind::Flag, L"1", true},
    {kRegulatorSection, L"interval check changes", OnlineKeyKind::Seconds64, L"21600", true},
    {kRegulatorSection, L"interval check runups", OnlineKeyKind::Seconds64, L"86400", true},
    {kRegulatorSection, L"min", OnlineKeyKind::Text, L"\u00B5m,5;mm/s,0.5;g,0.3;mV,5;Hz,0.01",
     true},
    {kRegulatorSection, L"rel", OnlineKeyKind::Text, L"0.05,0.1,0.2,0.5", true},
    {kRegulatorSection, L"abs", OnlineKeyKind::Text, L"\u00B5m,10;mm/s,0.3;g,0.5;mV,5;Hz,0.5",
     true},
    {kRegulatorSection, L"n max abs", OnlineKeyKind::Number, L"50", true},
    {kRegulatorSection, L"n max rel", OnlineKeyKind::Real, L"0.15", true},
    {kRegulatorSection, L"n min rel", OnlineKeyKind::Real, L"0.3", true},
    {kRegulatorSection, L"signs rel", OnlineKeyKind::Real, L"0.2", true},
    {kRegulatorSection, L"runups max", OnlineKeyKind::Number, L"5", true},
    {kRegulatorSection, L"runups min", OnlineKeyKind::Number, L"2", true},
    {kRegulatorSection, L"log", OnlineKeyKind::Unsigned, L"0", true},
    {kRegulatorSection, L"log lines", OnlineKeyKind::Unsigned, L"5000", true},
    {kRegulatorSection, L"param", OnlineKeyKind::Unsigned, L"1", true},
    {kRegulatorSection, L"summary interval [sec]", OnlineKeyKind::Unsigned, L"86400", true},
    {kRegulatorSection, L"delay after min [sec]", OnlineKeyKind::Number, L"0", true},
    {kRegulatorSection, L"always save first after condtion", OnlineKeyKind::Flag, L"0", true},
    {kRegulatorSection, L"min interval [sec]", OnlineKeyKind::Seconds64, L"0", true},
}};
// Keys of an online I/O board's section; a missing value keeps the board's current one.
inline constexpr wchar_t kIoBoardWatchdogKey[] = L"wdt";                         // unsigned
inline constexpr wchar_t kIoBoardKeepValuesKey[] = L"keep vals";                 // flag
inline constexpr wchar_t kIoBoardIcpErrorOffKey[] = L"turn off when icp error";  // flag

// --- On-screen keyboard --------------------------------------------------------------

inline constexpr std::array<std::wstring_view, 11> kKeyboardNumberRow{
    L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"0", L"."};
inline constexpr std::array<std::wstring_view, 19> kKeyboardSymbolRow{
    L"!", L"?", L"@", L"#",  L"$", L"%", L"&",  L"(", L")", L"-",
    L"_", L"=", L"+", L"\\", L";", L":", L"\"", L"*", L"/"};

}  // namespace r6600
