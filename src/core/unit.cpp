/*
 * Holds the table of physical units and the operations that rest on it: texts, storage, lists for
 * selection, kinship between units and 0 dB references. A unit is little more than a type number,
 * a prefix and, for user units, a short text with its code page; the rest is looked up by type
 * through unit_row. Integrals and derivatives are links from row to row, with row 0 as the end of
 * a chain. User units bypass most of the table and are told apart by their text.
 */
#include "core/unit.h"

#include <json/json.h>

#include <algorithm>
#include <cstring>

#include "core/chunk.h"
#include "core/named_values.h"
#include "core/text_utils.h"
#include "platform/code_page.h"

namespace r6600 {
namespace {

// Columns: value, ASCII symbol, display symbol, long name, quantity, system, scale, offset,
// derivative, integral, 0 dB reference, prefix letters.
constexpr UnitRow kUnitTable[kUnitTypeCount] = {
    {0, "", L"", L"", 0, 2, 1.0, 0.0, 0, 0, 1.0, nullptr},
    {1, "user", L"user", L"user", 1, 2, 1.0, 0.0, 0, 0, 1.0, nullptr},
    {2, "m", L"m", L"meter", 2, 0, 1.0, 0.0, 5, 0, 1e-12, "n\xB5mcd k"},
    {3, "in", L"in", L"inch", 2, 1, 39.37007874015748, 0.0, 5, 0, 1.0, nullptr},
    {4, "mil", L"mil", L"mil", 2, 1, 39370.07874015748, 0.0, 5, 0, 1e-07, nullptr},
    {5, "m/s", L"m/s", L"meters per second", 3, 0, 1.0, 0.0, 7, 2, 1e-09, "m "},
    {6, "ips", L"ips", L"inches per sesond", 3, 1, 39.37007874015748, 0.0, 7, 2, 1e-06, nullptr},
    {7, "m/s^2", L"m/s\u00B2", L"meters per second squared", 4, 0, 1.0, 0.0, 0, 5, 1e-06, nullptr},
    {8, "g", L"g", L"g", 4, 2, 0.10197162129779283, 0.0, 0, 5, 1e-07, nullptr},
    {9, "ips^2", L"ips\u00B2", L"inches per sesond squared", 4, 1, 39.37007874015748, 0.0, 0, 5,
     1.0, nullptr},
    {10,
     "\xB0"
     "C",
     L"\u00B0C", L"Celsius", 5, 2, 1.0, -273.15, 0, 0, 1.0, nullptr},
    {11, "K", L"K", L"Kelvin", 5, 2, 1.0, 0.0, 0, 0, 1.0, nullptr},
    {12, "V", L"V", L"Volt", 6, 2, 1.0, 0.0, 0, 0, 1.0, "m "},
    {13, "Hz", L"Hz", L"Hertz", 7, 2, 1.0, 0.0, 0, 0, 1.0, nullptr},
    {14, "RPM", L"RPM", L"RPM", 7, 2, 60.0, 0.0, 0, 0, 1.0, nullptr},
    {15, "RPS", L"RPS", L"RPS", 7, 2, 1.0, 0.0, 0, 0, 1.0, nullptr},
    {16, "ot/s", L"ot/s", L"ot/s", 21, 2, 1.0, 0.0, 0, 0, 1.0, nullptr},
    {17, "ot/min", L"ot/min", L"ot/min", 21, 2, 60.0, 0.0, 0, 0, 1.0, nullptr},
    {18, "g", L"g", L"gram", 8, 0, 1.0, 0.0, 0, 0, 1.0, "mcd Dhk"},
    {19, "s", L"s", L"second", 9, 2, 1.0, 0.0, 0, 0, 1.0, "n\xB5m "},
    {20, "Pa", L"Pa", L"Pascal", 10, 2, 1.0, 0.0, 0, 0, 2e-05, " hkM"},
    {21, "N", L"N", L"Newton", 11, 2, 1.0, 0.0, 0, 0, 1e-06, " k"},
    {22, "W", L"W", L"Watt", 12, 2, 1.0, 0.0, 0, 0, 1.0, "m kM"},
    {23, "A", L"A", L"Amper", 13, 2, 1.0, 0.0, 0, 0, 1.0, "m k"},
    {24, "CPM", L"CPM", L"CPM", 7, 2, 60.0, 0.0, 0, 0, 1.0, nullptr},
    {25, "CPS", L"CPS", L"CPS", 7, 2, 1.0, 0.0, 0, 0, 1.0, nullptr},
    {26, "oz", L"oz", L"ounce", 8, 1, 0.035273961949580414, 0.0, 0, 0, 1.0, nullptr},
    {27,
     "\xB0"
     "F",
     L"\u00B0F", L"Fahrenheit", 5, 2, 1.8, -459.67, 0, 0, 1.0, nullptr},
    {28, "bar", L"bar", L"bar", 10, 2, 1e-05, 0.0, 0, 0, 2.0, "m k"},
    {29, "atm", L"atm", L"atmosphere", 10, 2, 9.869232667160129e-06, 0.0, 0, 0, 1.0, nullptr},
    {30, "psi", L"psi", L"pound per square inch", 10, 1, 0.00014503774389728312, 0.0, 0, 0, 1.0,
     nullptr},
    {31, "\xB0", L"\u00B0", L"degree", 14, 2, 1.0, 0.0, 0, 0, 1.0, nullptr},
    {32, "%", L"%", L"percent", 15, 2, 1.0, 0.0, 0, 0, 1.0, nullptr},
    {33, "min", L"min", L"minute", 9, 2, 0.016666666666666666, 0.0, 0, 0, 1.0, nullptr},
    {34, "h", L"h", L"hour", 9, 2, 0.0002777777777777778, 0.0, 0, 0, 1.0, nullptr},
    {35, "d", L"d", L"day", 9, 2, 1.1574074074074073e-05, 0.0, 0, 0, 1.0, nullptr},
    {36, "ft", L"ft", L"foot", 2, 1, 3.28084, 0.0, 5, 0, 1.0, nullptr},
    {37, "fps", L"fps", L"feet per second", 3, 1, 3.28084, 0.0, 7, 2, 1.0, nullptr},
    {38, "fps^2", L"fps\u00B2", L"feet per second squared", 4, 1, 3.28084, 0.0, 0, 5, 1.0, nullptr},
    {39, "yd", L"yd", L"yard", 2, 1, 1.0936132983377078, 0.0, 5, 0, 1.0, nullptr},
    {40, "mi", L"mi", L"mile", 2, 1, 0.0006213711922373339, 0.0, 5, 0, 1.0, nullptr},
    {41, "rad", L"rad", L"radian", 14, 2, 0.017453292519943295, 0.0, 0, 0, 1.0, nullptr},
    {42, "grad", L"grad", L"gradian", 14, 2, 1.1111111111111112, 0.0, 0, 0, 1.0, nullptr},
    {43, "m/h", L"m/h", L"meters per hour", 3, 0, 3600.0, 0.0, 7, 2, 1.0, " k"},
    {44, "mph", L"mph", L"miles per hour", 3, 1, 2.237136, 0.0, 7, 2, 1.0, nullptr},
    {45, "ct", L"ct", L"carat (metric)", 8, 1, 5.0, 0.0, 0, 0, 1.0, nullptr},
    {46, "kt", L"kt", L"carat", 8, 1, 4.873376321989421, 0.0, 0, 0, 1.0, nullptr},
    {47, "lb", L"lb", L"pound", 8, 1, 0.002204622621848776, 0.0, 0, 0, 1.0, nullptr},
    {48, "st", L"st", L"stone", 8, 1, 0.00015747304441776972, 0.0, 0, 0, 1.0, nullptr},
    {49, "t", L"t", L"tonne", 8, 0, 1e-06, 0.0, 0, 0, 1.0, nullptr},
    {50, "sh tn", L"sh tn", L"short ton", 8, 1, 1.102311310924388e-06, 0.0, 0, 0, 1.0, nullptr},
    {51, "long tn", L"long tn", L"long ton", 8, 1, 9.842065276110607e-07, 0.0, 0, 0, 1.0, nullptr},
    {52, "mm^3", L"mm\u00B3", L"cubic milimeter", 17, 0, 1000000000.0, 0.0, 0, 0, 1.0, nullptr},
    {53, "cm^3", L"cm\u00B3", L"cubic centimeter", 17, 0, 1000000.0, 0.0, 0, 0, 1.0, nullptr},
    {54, "dm^3", L"dm\u00B3", L"cubic decimeter", 17, 0, 1000.0, 0.0, 0, 0, 1.0, nullptr},
    {55, "m^3", L"m\u00B3", L"cubic meter", 17, 0, 1.0, 0.0, 0, 0, 1.0, nullptr},
    {56, "km^3", L"km\u00B3", L"cubic kilometer", 17, 0, 1e-09, 0.0, 0, 0, 1.0, nullptr},
    {57, "l", L"l", L"liter", 17, 0, 1000.0, 0.0, 0, 0, 1.0, "mcd h"},
    {58, "in^3", L"in\u00B3", L"cubic inch", 17, 1, 61023.74409473229, 0.0, 0, 0, 1.0, nullptr},
    {59, "pt (UK)", L"pt (UK)", L"pint (UK)", 17, 1, 1759.7539863927022, 0.0, 0, 0, 1.0, nullptr},
    {60, "pt (US)", L"pt (US)", L"pint (US)", 17, 1, 2113.376418865187, 0.0, 0, 0, 1.0, nullptr},
    {61, "gal (US)", L"gal (US)", L"gallon (US)", 17, 1, 264.1720523581484, 0.0, 0, 0, 1.0,
     nullptr},
    {62, "gal (UK)", L"gal (UK)", L"gallon (UK)", 17, 1, 219.96924829908778, 0.0, 0, 0, 1.0,
     nullptr},
    {63, "ft^3", L"ft\u00B3", L"cubic foot", 17, 1, 35.31466672148859, 0.0, 0, 0, 1.0, nullptr},
    {64, "yd^3", L"yd\u00B3", L"cubic yard", 17, 1, 1.3079506193143922, 0.0, 0, 0, 1.0, nullptr},
    {65, "bl (UK)", L"bl (UK)", L"barrel (UK)", 17, 1, 6.110256897196883, 0.0, 0, 0, 1.0, nullptr},
    {66, "bl (US)", L"bl (US)", L"barrel (US)", 17, 1, 8.38641436057614, 0.0, 0, 0, 1.0, nullptr},
    {67, "fl oz (UK)", L"fl oz (UK)", L"fluid ounce (UK)", 17, 1, 35195.07972785404, 0.0, 0, 0, 1.0,
     nullptr},
    {68, "fl oz (US)", L"fl oz (US)", L"fluid ounce (US)", 17, 1, 33814.022701842994, 0.0, 0, 0,
     1.0, nullptr},
    {69, "qt (UK)", L"qt (UK)", L"quart (UK)", 17, 1, 879.8769931963511, 0.0, 0, 0, 1.0, nullptr},
    {70, "qt (US)", L"qt (US)", L"quart (US)", 17, 1, 1056.6882094325936, 0.0, 0, 0, 1.0, nullptr},
    {71, "tbsp (UK)", L"tbsp (UK)", L"table spoon (UK)", 17, 1, 56312.12756456647, 0.0, 0, 0, 1.0,
     nullptr},
    {72, "tbsp (US)", L"tbsp (US)", L"table spoon (US)", 17, 1, 67628.04540368599, 0.0, 0, 0, 1.0,
     nullptr},
    {73, "tsp (UK)", L"tsp (UK)", L"tea spoon (UK)", 17, 1, 168936.38269379456, 0.0, 0, 0, 1.0,
     nullptr},
    {74, "tsp (US)", L"tsp (US)", L"tea spoon (US)", 17, 1, 202884.136211058, 0.0, 0, 0, 1.0,
     nullptr},
    {75, "c (US)", L"c (US)", L"cup (US)", 17, 1, 4226.752837730374, 0.0, 0, 0, 1.0, nullptr},
    {76, "mm^2", L"mm\u00B2", L"square milimeter", 16, 0, 1000000.0, 0.0, 0, 0, 1.0, nullptr},
    {77, "cm^2", L"cm\u00B2", L"square centimeter", 16, 0, 10000.0, 0.0, 0, 0, 1.0, nullptr},
    {78, "dm^2", L"dm\u00B2", L"square decimeter", 16, 0, 100.0, 0.0, 0, 0, 1.0, nullptr},
    {79, "m^2", L"m\u00B2", L"square meter", 16, 0, 1.0, 0.0, 0, 0, 1.0, nullptr},
    {80, "km^2", L"km\u00B2", L"square kilometer", 16, 0, 1e-06, 0.0, 0, 0, 1.0, nullptr},
    {81, "ac", L"ac", L"acre", 16, 1, 0.0002471053814671653, 0.0, 0, 0, 1.0, nullptr},
    {82, "a", L"a", L"are", 16, 0, 0.01, 0.0, 0, 0, 1.0, nullptr},
    {83, "ha", L"ha", L"hectare", 16, 0, 0.0001, 0.0, 0, 0, 1.0, nullptr},
    {84, "mi^2", L"mi\u00B2", L"square mile", 16, 1, 3.861021585424458e-07, 0.0, 0, 0, 1.0,
     nullptr},
    {85, "in^2", L"in\u00B2", L"square inch", 16, 1, 1550.0031000062002, 0.0, 0, 0, 1.0, nullptr},
    {86, "ft^2", L"ft\u00B2", L"square foot", 16, 1, 10.763910416709722, 0.0, 0, 0, 1.0, nullptr},
    {87, "yd^2", L"yd\u00B2", L"square yard", 16, 1, 1.1959900463010802, 0.0, 0, 0, 1.0, nullptr},
    {88, "Nm", L"N\u22C5m", L"Newton meter", 19, 0, 1.0, 0.0, 0, 0, 1.0, nullptr},
    {89, "gfm", L"gf\u22C5m", L"gram-force meter", 19, 0, 0.00010197162129779283, 0.0, 0, 0, 1.0,
     "k"},
    {90, "lbfft", L"lbf\u22C5ft", L"pound-force foot", 19, 1, 0.7375621492772654, 0.0, 0, 0, 1.0,
     nullptr},
    {91, "hp", L"hp", L"horse power", 12, 1, 0.0013410220895950279, 0.0, 0, 0, 1.0, nullptr},
    {92, "ftlb/min", L"ft\u22C5lb/min", L"foot pound per minute", 12, 1, 44.253728956635925, 0.0, 0,
     0, 1.0, nullptr},
    {93, "BTU/min", L"BTU/min", L"BTU per minute", 12, 1, 0.05686902789903518, 0.0, 0, 0, 1.0,
     nullptr},
    {94, "mHg", L"mHg", L"meter of mercury", 10, 1, 7.500615050434135, 0.0, 0, 0, 1.0, nullptr},
    {95, "kn", L"kn", L"knot", 3, 1, 1.9438446603753485, 0.0, 0, 0, 1.0, nullptr},
    {96, "M", L"M", L"Mach", 3, 1, 0.0029385836027034967, 0.0, 0, 0, 1.0, nullptr},
    {97, "wk", L"wk", L"week", 9, 2, 1.6534391534391535e-06, 0.0, 0, 0, 1.0, nullptr},
    {98, "yr", L"yr", L"year", 9, 2, 3.168808781402895e-08, 0.0, 0, 0, 1.0, nullptr},
    {99, "J", L"J", L"Joule", 20, 0, 1.0, 0.0, 0, 0, 1.0, " k"},
    {100, "Wh", L"W\u22C5h", L"watt hour", 20, 0, 0.0002777777777777778, 0.0, 0, 0, 1.0, " kM"},
    {101, "Ws", L"W\u22C5s", L"watt second", 20, 0, 1.0, 0.0, 0, 0, 1.0, " kM"},
    {102, "eV", L"eV", L"electronvolt", 20, 2, 6.241509343260179e+18, 0.0, 0, 0, 1.0, nullptr},
    {103, "cal", L"cal", L"calorie", 20, 1, 0.2390057361376673, 0.0, 0, 0, 1.0, " k"},
    {104, "BTU", L"BTU", L"british thermal unit", 20, 1, 0.0009478171203133172, 0.0, 0, 0, 1.0,
     nullptr},
    {105, "ft lb", L"ft lb", L"foot pound", 20, 1, 0.7375621492772654, 0.0, 0, 0, 1.0, nullptr},
    {106, "kp", L"kp", L"kilopond", 11, 2, 0.10197162129779283, 0.0, 0, 0, 1.0, nullptr},
    {107, "gf", L"gf", L"gram-force", 11, 2, 101.97162129779282, 0.0, 0, 0, 1.0, " k"},
    {108, "lbf", L"lbf", L"pound-force", 11, 1, 0.2248089430997105, 0.0, 0, 0, 1.0, nullptr},
    {109, "ozf", L"ozf", L"ounce-force", 11, 1, 3.596943089595368, 0.0, 0, 0, 1.0, nullptr},
    {110, "gm", L"g\u22C5m", L"grammeter", 22, 0, 1.0, 0.0, 0, 0, 1.0, nullptr},
    {111, "gmm", L"g\u22C5mm", L"grammilimeter", 22, 0, 1000.0, 0.0, 0, 0, 1.0, nullptr},
    {112, "ozm", L"oz\u22C5m", L"ouncemeter", 22, 1, 0.035273961949580414, 0.0, 0, 0, 1.0, nullptr},
    {113, "m/min", L"m/min", L"meters per minute", 3, 0, 60.0, 0.0, 0, 0, 1.0, " k"},
    {114, "fpm", L"fpm", L"feet per minute", 3, 1, 196.8504, 0.0, 0, 0, 1.0, nullptr},
    {115, "ft/hr", L"ft/hr", L"feet per hour", 3, 1, 11811.024, 0.0, 0, 0, 1.0, nullptr},
    {116, "mi/min", L"mi/min", L"miles per minute", 3, 1, 134.22816, 0.0, 7, 2, 1.0, nullptr},
};

// unit_row uses the type as the index, so a row must stand at the position of its own number. A
// row inserted in the middle, or a count raised without a new row (which leaves type 0 at the
// end), stops the build here instead of giving wrong units at run time.
constexpr bool rows_in_order() {
    for (int32_t i = 0; i < kUnitTypeCount; ++i)
        if (kUnitTable[i].type != i)
            return false;
    return true;
}
static_assert(rows_in_order());

}  // namespace

// Holds type numbers in the order in which unit_list offers them. Related units stand together:
// the US volumes run from teaspoon (74) to barrel (66), then come cubic inch, foot and yard, then
// the UK volumes from teaspoon (73) to barrel (65). A new type has to be entered here as well, or
// unit_list does not offer it; the values are used as table indexes without a check, so they must
// be valid types.
const std::array<int32_t, kUnitTypeCount> kUnitDisplayOrder = {
    0,  1,  2,  3,  4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16, 17, 45, 46,
    18, 49, 26, 47, 48,  50,  51,  19,  20,  21,  106, 107, 108, 109, 22,  23,  24, 25, 27, 28,
    29, 30, 31, 32, 33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  52, 53, 54, 55,
    56, 57, 74, 72, 68,  75,  60,  70,  61,  66,  58,  63,  64,  73,  71,  67,  59, 69, 62, 65,
    76, 77, 78, 79, 80,  82,  83,  85,  86,  87,  81,  84,  88,  89,  90,  91,  92, 93, 94, 95,
    96, 97, 98, 99, 101, 100, 102, 103, 104, 105, 110, 111, 112, 113, 114, 115, 116};

// A type read from a file can be any number; one outside the table gets row 0, which has no
// quantity, no symbol and no links. In a row, scale and offset lead from the base unit to this
// one: 273.15 K in Fahrenheit is 273.15 x 1.8 - 459.67 = 32.
const UnitRow& unit_row(int32_t type) {
    return kUnitTable[type >= 0 && type < kUnitTypeCount ? type : 0];
}

// For callers that need a frequency scale whatever the type says: RPM gives its own row with 60
// per hertz, while volt or an unknown type gives the hertz row.
const UnitRow& frequency_unit_row(int32_t type) {
    const UnitRow& row = unit_row(type);
    return row.quantity == QuantityFrequency ? row : unit_row(kUnitHz.GetType());
}

// The view points into this unit's own buffer, so it must not outlive the unit and its text
// changes with the next SetUser or read.
std::string_view Unit::GetUserText() const {
    // A text read from a file may fill all 20 bytes without a terminator.
    const auto* end = std::find(user_.begin(), user_.end(), '\0');
    return {user_.data(), static_cast<std::size_t>(end - user_.begin())};
}

int32_t Unit::GetQuantity() const {
    return unit_row(type_).quantity;
}

bool Unit::IsLengthOrVoltage() const {
    const int32_t q = GetQuantity();
    return q == QuantityLength || q == QuantityVoltage;
}

// A neutral side matches on either hand: a neutral unit belongs to any system asked for, and
// asking for the neutral system accepts any unit.
bool Unit::IsInSystem(int32_t system) const {
    const int32_t rowSystem = unit_row(type_).system;
    return system == SystemNeutral || rowSystem == SystemNeutral || rowSystem == system;
}

// The old state is cleared before the null test, so a null text leaves an empty user unit, not the
// previous one. Code page 0 is also the page given to to_narrow below, so GetText decodes the
// bytes the way they were encoded.
void Unit::SetUser(const wchar_t* text) {
    type_ = kUnitTypeUser;
    prefix_ = kNoPrefix;
    codePage_ = 0;
    user_.fill('\0');
    if (text == nullptr)
        return;
    // Cut at a whole character: every character takes at least one byte, so at most 19
    // characters can fit; drop characters from the end until the bytes fit.
    const std::wstring wide(text);
    std::string narrow;
    // The limit is in bytes, and the byte length is known only after conversion. With 19
    // characters of two bytes the first try gives 38 bytes, and the loop shortens the text to 9
    // characters, 18 bytes. A failed conversion counts as empty and ends the loop, and the test
    // for 0 stops n before it would wrap around.
    for (std::size_t n = std::min<std::size_t>(wide.size(), kUserTextBytes - 1);; --n) {
        narrow.clear();
        if (!to_narrow(wide.substr(0, n).c_str(), 0, narrow))
            narrow.clear();
        if (narrow.size() <= kUserTextBytes - 1 || n == 0)
            break;
    }
    // At most 19 bytes are copied, so the last of the 20 keeps the zero from the fill and ends the
    // text.
    const std::size_t count = std::min<std::size_t>(narrow.size(), kUserTextBytes - 1);
    std::memcpy(user_.data(), narrow.data(), count);
}

// The display form. User text is decoded with the code page stored beside it and becomes empty
// when that fails; a table unit gets its prefix symbol in front, so row 2 with the kilo prefix
// reads km.
std::wstring Unit::GetText() const {
    if (IsUser()) {
        const std::string text(GetUserText());
        std::wstring out;
        return to_wide(text.c_str(), codePage_, out) ? out : std::wstring();
    }
    const UnitRow& row = unit_row(type_);
    if (prefix_ == kNoPrefix)
        return row.displaySymbol;
    return std::wstring(prefix_symbol(prefix_)) + row.displaySymbol;
}

// The narrow form for files, which differs from GetText: acceleration is m/s^2 here and has a
// superscript there. User text goes out as its stored bytes without conversion, so the reader of
// the result needs the unit's code page to interpret it.
std::string Unit::ToFileText() const {
    if (IsUser())
        return std::string(GetUserText());
    const UnitRow& row = unit_row(type_);
    if (prefix_ == kNoPrefix)
        return row.asciiSymbol;
    return prefix_letter(prefix_) + std::string(row.asciiSymbol);
}

// The block takes 36 bytes: size, type and prefix with 4 each, 20 of text and 4 of code page. Read
// takes the fields in this same order, and records that embed a unit count on this length, so
// neither can change alone.
bool Unit::Write(Stream& stream) const {
    ChunkWriter writer;
    return writer.Begin(stream, kSerializedSize) && writer.WriteInt32(type_) &&
           writer.WriteInt32(prefix_) && writer.WriteBytes(user_.data(), kUserTextBytes) &&
           writer.WriteInt32(codePage_) && writer.End();
}

// Starting from a default unit keeps old text from showing through when the block is short. On
// failure the unit holds whatever had been read up to then, so callers that need the old value
// must keep a copy.
bool Unit::Read(Stream& stream) {
    *this = Unit();
    ChunkReader reader;
    if (!reader.Begin(stream) || !reader.ReadInt32(type_) || !reader.ReadInt32(prefix_))
        return false;
    // Byte by byte: a shorter block ends inside the text and the rest keeps its zeros.
    for (char& c : user_) {
        uint8_t byte = 0;
        if (!reader.ReadByte(byte))
            return false;
        c = static_cast<char>(byte);
    }
    return reader.ReadInt32(codePage_) && reader.End();
}

void Unit::WriteJson(Json::Value& node) const {
    node["id"] = type_;
    node["prefix"] = prefix_;
    // JSON text is UTF-8, so the stored bytes are converted from their own code page and the page
    // itself is not written; ReadJson sets UTF-8 in return.
    node["user"] = to_utf8_text(CodePageText{std::string(GetUserText()), codePage_});
}

// The result tells whether a user text was found, not whether anything changed: id and prefix may
// already have been taken over when false comes back. Neither is checked against the table here;
// unit_row deals with unknown types on lookup.
bool Unit::ReadJson(const Json::Value& node) {
    if (!node.isObject())
        return false;
    // Mistyped members keep the field (asInt on a string would throw).
    if (node.isMember("id") && node["id"].isInt())
        type_ = node["id"].asInt();
    if (node.isMember("prefix") && node["prefix"].isInt())
        prefix_ = node["prefix"].asInt();
    if (!node.isMember("user") || !node["user"].isString())
        return false;
    const std::string text = node["user"].asString();
    std::size_t n = text.size();
    if (n > kUserTextBytes - 1) {
        // Cut before the lead byte of a character that would not fit whole.
        n = kUserTextBytes - 1;
        // Looks at the first byte that would be dropped. With 18 letters followed by a two-byte
        // character, text[19] is a continuation byte (10xxxxxx), so n steps back to 18, where the
        // lead byte stands, and the 18 letters are kept.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    // Clearing first removes the tail of a longer old text and leaves the terminating zero, as n
    // is at most 19.
    user_.fill('\0');
    std::memcpy(user_.data(), text.data(), n);
    codePage_ = platform::kCodePageUtf8;
    return true;
}

// User units compare by bytes and code page, so the same word in two encodings counts as
// different; their prefix plays no part. A user unit and a table unit reach the second return and
// differ by type.
bool Unit::operator==(const Unit& other) const {
    if (IsUser() && other.IsUser())
        return GetUserText() == other.GetUserText() && codePage_ == other.codePage_;
    return type_ == other.type_ && prefix_ == other.prefix_;
}

// For fields added at the end of a record. True covers both a unit that was read and one that is
// absent, while false means a stream failure, so a caller cannot tell from the result whether the
// field was there.
bool read_unit_if_present(ChunkReader& reader, Unit& unit) {
    Stream* stream = reader.GetStream();
    if (stream == nullptr)
        return false;
    const int64_t position = stream->Tell();
    if (position < 0)
        return false;
    // An older, shorter record ends before the field: the unit keeps its default.
    if (position >= reader.GetEnd())
        return true;
    // The unit is a sized block of its own inside the outer one, so it is read from the stream
    // directly with its own reader.
    return unit.Read(*stream);
}

const std::map<char, int32_t>& prefix_letter_map() {
    // Built once, under the thread-safe initialisation of a function-local static.
    static const std::map<char, int32_t> map = [] {
        std::map<char, int32_t> letters;
        for (int32_t i = 0; i < kSiPrefixCount; ++i)
            letters[kSiPrefixLetters[static_cast<std::size_t>(i)]] = i;
        return letters;
    }();
    return map;
}

// Appends to the list without clearing it, in display order. Quantity 11 with the neutral system
// adds seven entries: two each for N and gf, whose prefix strings have two characters, and one
// each for kp, lbf and ozf.
void unit_list(std::vector<Unit>& out, int32_t quantity, int32_t system) {
    const auto& letters = prefix_letter_map();
    for (int32_t value : kUnitDisplayOrder) {
        const UnitRow& row = kUnitTable[value];
        if (row.quantity != quantity)
            continue;
        // The same rule as Unit::IsInSystem: a unit is dropped only when both systems are definite
        // and differ.
        if (row.system != SystemNeutral && system != SystemNeutral && row.system != system)
            continue;
        if (row.prefixes == nullptr || *row.prefixes == '\0') {
            out.emplace_back(value, kNoPrefix);
            continue;
        }
        // One entry per character, in the order of the string; a character that is not in the map
        // gives the unit without a prefix.
        for (const char* p = row.prefixes; *p != '\0'; ++p) {
            const auto it = letters.find(*p);
            out.emplace_back(value, it != letters.end() ? it->second : kNoPrefix);
        }
    }
}

namespace {

// Follows the link to the unit one integration away: m/s² leads to m/s and that to m. Metre has no
// further link and leads to row 0, whose own links are 0 too, so following the chain once more
// stays inside the table.
const UnitRow& integral_row(const UnitRow& row) {
    return unit_row(row.integral);
}
const UnitRow& derivative_row(const UnitRow& row) {
    return unit_row(row.derivative);
}

}  // namespace

// Tells whether values in one unit can be shown in the other, directly or over one or two steps of
// integration or derivation if the flags allow it. From g to mil needs allowIntegral: row 8 links
// to m/s and then to m, whose quantity is that of mil.
bool units_compatible(const Unit* a, const Unit* b, bool allowIntegral, bool allowDerivative) {
    if (a == nullptr || b == nullptr)
        return false;
    const UnitRow& rowA = unit_row(a->GetType());
    const int32_t qa = rowA.quantity;
    const int32_t qb = b->GetQuantity();
    if (qa == QuantityNone || qb == QuantityNone)
        return false;
    // Has to come before the quantity test, because user units share one quantity and would
    // otherwise all match each other.
    if (a->IsUser() && b->IsUser())
        return a->GetUserText() == b->GetUserText();
    if (qa == qb)
        return true;
    // qb is not 0, so a missing link (row 0, quantity 0) never matches.
    if (allowIntegral) {
        const UnitRow& i1 = integral_row(rowA);
        if (qb == i1.quantity || qb == integral_row(i1).quantity)
            return true;
    }
    if (allowDerivative) {
        const UnitRow& d1 = derivative_row(rowA);
        if (qb == d1.quantity || qb == derivative_row(d1).quantity)
            return true;
    }
    return false;
}

// The sign counts integrations from a to b: m/s² to mil gives 2, m/s to m gives 1, and mil to g
// gives -2. The links come from a's row, while b contributes only its quantity. 0 stands both for
// the same quantity and for unrelated units, so units_compatible is needed to tell these apart.
int32_t derivative_order(const Unit* a, const Unit* b) {
    if (a == nullptr || b == nullptr)
        return 0;
    const UnitRow& rowA = unit_row(a->GetType());
    const int32_t qb = b->GetQuantity();
    // A unit without quantity is no integral or derivative of anything (a missing link is
    // row 0, whose quantity 0 must not match it).
    if (rowA.quantity == qb || qb == QuantityNone)
        return 0;
    const UnitRow& i1 = integral_row(rowA);
    if (qb == i1.quantity)
        return 1;
    if (qb == integral_row(i1).quantity)
        return 2;
    const UnitRow& d1 = derivative_row(rowA);
    if (qb == d1.quantity)
        return -1;
    if (qb == derivative_row(d1).quantity)
        return -2;
    return 0;
}

// Looks for the reference from the most specific source to the most general: the map entry for the
// full text with prefix, the entry for the bare symbol, then the table. Entries that are zero or
// negative are passed over, since a level is the logarithm of a ratio to the reference. A user
// unit without an entry for its text or for user ends with the table's 1.0.
double db_reference(const Unit& unit) {
    // Holding the shared pointer keeps this map, and the iterators into it, alive until the
    // function returns.
    const std::shared_ptr<const NamedValues> map = db_reference_map();
    const auto it = map->find(unit.GetText());
    // The entry was found under the prefixed text, so its value is already in the prefixed unit
    // and must not be divided by the prefix factor.
    if (it != map->end() && it->second > 0)
        return it->second;
    const UnitRow& row = unit_row(unit.GetType());
    const double pf = prefix_factor(unit.GetPrefix());
    const auto bySymbol = map->find(row.displaySymbol);
    if (bySymbol != map->end() && bySymbol->second > 0)
        return bySymbol->second / pf;
    // Both remaining sources give the reference in the unprefixed unit, so it is converted: 1e-12
    // m for a unit in mm is 1e-12 / 0.001 = 1e-9 mm.
    return row.dbReference / pf;
}

}  // namespace r6600
