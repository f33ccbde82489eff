#pragma once
// Physical units: the constant 117-row unit table, the 36-byte Unit record with its texts,
// persistent forms (sized block, JSON), compatibility and 0 dB reference.
//
// A Unit names one row of the table (its type), an SI prefix (core/si_prefix.h) and, for
// user units (type 1), a short free text with its Windows code page. File texts and prefix
// letters are Windows-1252 bytes (micro 0xB5, degree 0xB0); display texts are wide ("µm",
// "m/s²", "N⋅m"). The long names keep their historical spelling: they are text keys.
//
// The table, the constant units and the prefix-letter map are immutable and shared by all
// threads; a Unit is a plain value used by one thread at a time.

#include <json/forwards.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/si_prefix.h"

namespace r6600 {

class Stream;
class ChunkReader;

// Physical quantities of the unit table (18 is not used).
enum UnitQuantity : int32_t {
    QuantityNone = 0,
    QuantityUser = 1,
    QuantityLength = 2,
    QuantityVelocity = 3,
    QuantityAcceleration = 4,
    QuantityTemperature = 5,
    QuantityVoltage = 6,
    QuantityFrequency = 7,
    QuantityMass = 8,
    QuantityTime = 9,
    QuantityPressure = 10,
    QuantityForce = 11,
    QuantityPower = 12,
    QuantityCurrent = 13,
    QuantityAngle = 14,
    QuantityRatio = 15,
    QuantityArea = 16,
    QuantityVolume = 17,
    QuantityTorque = 19,
    QuantityEnergy = 20,
    QuantityRevolutionRate = 21,
    QuantityUnbalance = 22,
};

// Measurement systems; a neutral unit belongs to both others.
enum UnitSystem : int32_t {
    SystemMetric = 0,
    SystemImperial = 1,
    SystemNeutral = 2,
};

// Rows of the unit table: UnitTypeIdEnum values 0 to 116. 0 is the empty unit, 1 the user unit.
using UnitTypeIdEnum = int32_t;
constexpr int32_t kUnitTypeCount = 117;
constexpr UnitTypeIdEnum kUnitTypeEmpty = 0;
constexpr UnitTypeIdEnum kUnitTypeUser = 1;

// One row of the unit table. A value in this unit equals scale x (value in the quantity's
// base unit) + offset.
struct UnitRow {
    int32_t type;             // the row's own value
    const char* asciiSymbol;  // file-name symbol, Windows-1252
    const wchar_t* displaySymbol;
    const wchar_t* longName;  // English name, key of its translatable text
    int32_t quantity;         // UnitQuantity
    int32_t system;           // UnitSystem
    double scale;
    double offset;
    int32_t derivative;    // row of the time derivative's unit; 0 = none
    int32_t integral;      // row of the time integral's unit; 0 = none
    double dbReference;    // 0 dB reference of the unprefixed unit
    const char* prefixes;  // prefix letters offered (' ' = none); null = unprefixed only
};

// The row of a type; row 0 for a type outside 0 to 116.
const UnitRow& unit_row(int32_t type);
// The row of a type when it is a unit of frequency, else the row of Hz (the choice of
// the frequency and speed display units).
const UnitRow& frequency_unit_row(int32_t type);

// The unit values in the order in which unit lists are built (every value once).
extern const std::array<int32_t, kUnitTypeCount> kUnitDisplayOrder;

class Unit {
  public:
    static constexpr int32_t kSerializedSize = 36;
    static constexpr int32_t kUserTextBytes = 20;

    // {36, empty unit, no prefix, zero text, code page 0}.
    constexpr Unit() = default;
    // The size field stays 0 (no operation reads it; Write still writes 36).
    constexpr Unit(int32_t type, int32_t prefix) : size_(0), type_(type), prefix_(prefix) {}
    // A unit with size field 36, as the constant units and every unit read from a file.
    static constexpr Unit Sized(int32_t type, int32_t prefix) {
        Unit u(type, prefix);
        u.size_ = kSerializedSize;
        return u;
    }

    int32_t GetSize() const { return size_; }
    int32_t GetType() const { return type_; }
    int32_t GetPrefix() const { return prefix_; }
    int32_t GetCodePage() const { return codePage_; }
    // The user text bytes up to the first zero, at most 20 bytes (the field may be full).
    std::string_view GetUserText() const;
    // The 20 user text bytes as held, also those after the first zero.
    const std::array<char, kUserTextBytes>& GetUserBytes() const { return user_; }
    // A unit holding exactly the five given fields, for code that moves a unit field by
    // field without the sized-block framing (a parameter bound to a unit field).
    static Unit FromFields(int32_t size, int32_t type, int32_t prefix,
                           const std::array<char, kUserTextBytes>& user, int32_t codePage) {
        Unit u(type, prefix);
        u.size_ = size;
        u.user_ = user;
        u.codePage_ = codePage;
        return u;
    }
    // The quantity of the unit's row.
    int32_t GetQuantity() const;

    bool IsEmpty() const { return type_ == kUnitTypeEmpty; }
    bool IsUser() const { return type_ == kUnitTypeUser; }
    bool IsVelocity() const { return GetQuantity() == QuantityVelocity; }
    bool IsFrequency() const { return GetQuantity() == QuantityFrequency; }
    bool IsLengthOrVoltage() const;
    bool Is(int32_t type, int32_t prefix) const { return type_ == type && prefix_ == prefix; }
    // True for system 2, for a neutral row and for a row of the system.
    bool IsInSystem(int32_t system) const;

    // Makes this a user unit: type 1, no prefix, code page 0, the text in the ANSI code page,
    // cut to at most 19 bytes at a whole character.
    void SetUser(const wchar_t* text);

    // Display text: the user text in wide form, or prefix symbol + display symbol.
    std::wstring GetText() const;
    std::wstring GetCText() const { return GetText(); }
    // File-name text (Windows-1252 bytes): the user text, or prefix letter + ASCII symbol.
    std::string ToFileText() const;

    static constexpr int32_t GetSerializedSize() { return kSerializedSize; }
    // The 36-byte sized block. Read starts from the default unit; fields beyond a shorter
    // block keep their defaults.
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);

    // {"id", "prefix", "user" (UTF-8)}.
    void WriteJson(Json::Value& node) const;
    // Reads "id" and "prefix" when present as integers, then "user" when present as a string
    // (cut to 19 bytes at a whole UTF-8 character; the code page becomes 65001). False when
    // "user" is absent or not a string.
    bool ReadJson(const Json::Value& node);

    // User units compare text and code page; other units type and prefix.
    bool operator==(const Unit& other) const;

  private:
    int32_t size_ = kSerializedSize;
    int32_t type_ = kUnitTypeEmpty;
    int32_t prefix_ = kNoPrefix;
    std::array<char, kUserTextBytes> user_{};
    int32_t codePage_ = 0;
};

// Constant units (size 36, empty text, code page 0): defaults and conversion targets.
inline constexpr Unit kUnitHz = Unit::Sized(13, PrefixNone);
inline constexpr Unit kUnitRpm = Unit::Sized(14, PrefixNone);
inline constexpr Unit kUnitCpm = Unit::Sized(24, PrefixNone);
inline constexpr Unit kUnitCps = Unit::Sized(25, PrefixNone);
inline constexpr Unit kUnitEmpty = Unit::Sized(0, PrefixNone);
inline constexpr Unit kUnitUser = Unit::Sized(1, PrefixNone);
inline constexpr Unit kUnitGAcceleration = Unit::Sized(8, PrefixNone);
inline constexpr Unit kUnitSecond = Unit::Sized(19, PrefixNone);
inline constexpr Unit kUnitMillisecond = Unit::Sized(19, PrefixMilli);
inline constexpr Unit kUnitGram = Unit::Sized(18, PrefixNone);
inline constexpr Unit kUnitKilogram = Unit::Sized(18, PrefixKilo);
inline constexpr Unit kUnitOunce = Unit::Sized(26, PrefixNone);
inline constexpr Unit kUnitPound = Unit::Sized(47, PrefixNone);
inline constexpr Unit kUnitMmPerS = Unit::Sized(5, PrefixMilli);
inline constexpr Unit kUnitMPerS = Unit::Sized(5, PrefixNone);
inline constexpr Unit kUnitIps = Unit::Sized(6, PrefixNone);
inline constexpr Unit kUnitIps2 = Unit::Sized(9, PrefixNone);
inline constexpr Unit kUnitMicrometre = Unit::Sized(2, PrefixMicro);
inline constexpr Unit kUnitMetre = Unit::Sized(2, PrefixNone);
inline constexpr Unit kUnitMillimetre = Unit::Sized(2, PrefixMilli);
inline constexpr Unit kUnitInch = Unit::Sized(3, PrefixNone);
inline constexpr Unit kUnitMPerS2 = Unit::Sized(7, PrefixNone);
inline constexpr Unit kUnitMillivolt = Unit::Sized(12, PrefixMilli);
inline constexpr Unit kUnitVolt = Unit::Sized(12, PrefixNone);
inline constexpr Unit kUnitMil = Unit::Sized(4, PrefixNone);
inline constexpr Unit kUnitCelsius = Unit::Sized(10, PrefixNone);
inline constexpr Unit kUnitFahrenheit = Unit::Sized(27, PrefixNone);
inline constexpr Unit kUnitKelvin = Unit::Sized(11, PrefixNone);
inline constexpr Unit kUnitNewton = Unit::Sized(21, PrefixNone);
inline constexpr Unit kUnitPascal = Unit::Sized(20, PrefixNone);
inline constexpr Unit kUnitKilopascal = Unit::Sized(20, PrefixKilo);
inline constexpr Unit kUnitMegapascal = Unit::Sized(20, PrefixMega);
inline constexpr Unit kUnitBar = Unit::Sized(28, PrefixNone);
inline constexpr Unit kUnitAtmosphere = Unit::Sized(29, PrefixNone);
inline constexpr Unit kUnitPsi = Unit::Sized(30, PrefixNone);
inline constexpr Unit kUnitAmpere = Unit::Sized(23, PrefixNone);
inline constexpr Unit kUnitMilliampere = Unit::Sized(23, PrefixMilli);
inline constexpr Unit kUnitWatt = Unit::Sized(22, PrefixNone);
inline constexpr Unit kUnitKilowatt = Unit::Sized(22, PrefixKilo);
inline constexpr Unit kUnitMegawatt = Unit::Sized(22, PrefixMega);
inline constexpr Unit kUnitDegree = Unit::Sized(31, PrefixNone);
inline constexpr Unit kUnitPercent = Unit::Sized(32, PrefixNone);
inline constexpr Unit kUnitMinute = Unit::Sized(33, PrefixNone);
inline constexpr Unit kUnitHour = Unit::Sized(34, PrefixNone);
inline constexpr Unit kUnitDay = Unit::Sized(35, PrefixNone);
inline constexpr Unit kUnitGramMetre = Unit::Sized(110, PrefixNone);
inline constexpr Unit kUnitGramMillimetre = Unit::Sized(111, PrefixNone);
inline constexpr Unit kUnitOunceMetre = Unit::Sized(112, PrefixNone);
inline constexpr Unit kUnitMPerMin = Unit::Sized(113, PrefixNone);
inline constexpr Unit kUnitFpm = Unit::Sized(114, PrefixNone);

// The prefix letter (Windows-1252 byte, ' ' for none) to prefix index map: 13 entries,
// complete from its first use on, from any thread.
const std::map<char, int32_t>& prefix_letter_map();

// Appends every unit of the quantity usable in the system, one entry per offered prefix, in
// display order. The entries have size field 0 and no user text.
void unit_list(std::vector<Unit>& out, int32_t quantity, int32_t system);

// Whether values in b can be compared with values in a: same quantity (user units: the same
// text bytes), or with allowIntegral the first or second time integral of a, with
// allowDerivative its first or second derivative. False for a null unit or quantity 0.
bool units_compatible(const Unit* a, const Unit* b, bool allowIntegral, bool allowDerivative);

// +1 / +2 when b is the first / second integral of a, -1 / -2 for derivatives, else 0.
int32_t derivative_order(const Unit* a, const Unit* b);

// The 0 dB reference of the unit, in the unit itself: the settings entry of its display
// text, else that of its row's display symbol divided by the prefix factor, else the row's
// reference divided by the prefix factor.
double db_reference(const Unit& unit);

// Reads an optional trailing unit field of a chunk: when the stream stands before the
// chunk's end, the unit's own block (Unit::Read, result returned); otherwise the unit is
// left as it is and the result is true. False only on a stream error.
bool read_unit_if_present(ChunkReader& reader, Unit& unit);

}  // namespace r6600
