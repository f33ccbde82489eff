/*
 * Checks units and values with units in each form they take: table rows, display and file texts,
 * sized binary blocks and JSON. Binary and JSON output is handed to a Python interpreter as hex,
 * so the layout is confirmed by a second reader and not only by the code that wrote it; those
 * tests skip when the interpreter gives no output. Reading tests feed short, full and cut-off
 * blocks to fix what is kept, defaulted or refused. The decibel references live in one
 * program-wide map, so tests that load it hold a guard that empties it at the end.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/chunk.h"
#include "core/named_values.h"
#include "core/stream_mem.h"
#include "core/text_utils.h"
#include "core/unit.h"
#include "core/value_with_unit.h"
#include "support/test_support.h"

namespace {

using r6600::Unit;

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Two hex digits and the terminating zero.
    char buffer[3];
    for (uint8_t b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x", b);
        out += buffer;
    }
    return out;
}

// The stream writes straight into the attached vector. A failed write marks the test as failed but
// still returns the bytes written so far.
std::vector<uint8_t> written(const Unit& unit) {
    std::vector<uint8_t> bytes;
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    EXPECT_TRUE(unit.Write(stream));
    return bytes;
}

std::wstring texts(const std::vector<Unit>& units) {
    std::wstring out;
    for (const Unit& u : units)
        out += (out.empty() ? L"" : L" ") + u.GetText();
    return out;
}

// The dB map is program-wide: every test that fills it empties it again.
struct DbMapGuard {
    // A destructor also runs when an ASSERT leaves the test early, so a loaded map cannot leak
    // into the next test.
    ~DbMapGuard() { r6600::publish_db_reference_map({}); }
};

const Unit kDecagram(18, r6600::PrefixDeka);

TEST(Unit, TableLinksAndPrefixLettersAreConsistent) {
    // The derivative of a length is a velocity, of a velocity an acceleration; the links go
    // both ways within one measurement system (or to a neutral unit).
    for (int32_t type = 0; type < r6600::kUnitTypeCount; ++type) {
        const r6600::UnitRow& row = r6600::unit_row(type);
        EXPECT_EQ(row.type, type);
        // Link 0 means the unit has no derivative or integral in the table, so it is not followed.
        // Otherwise a derivative lies one quantity number higher and an integral one lower.
        if (row.derivative != 0) {
            EXPECT_EQ(r6600::unit_row(row.derivative).quantity, row.quantity + 1) << type;
        }
        if (row.integral != 0) {
            EXPECT_EQ(r6600::unit_row(row.integral).quantity, row.quantity - 1) << type;
        }
        // The prefix list may be null for a unit that takes none; each letter in it must be known
        // to the prefix map.
        for (const char* p = row.prefixes; p != nullptr && *p != '\0'; ++p)
            EXPECT_GE(r6600::prefix_from_letter(*p), 0) << type;
        EXPECT_GT(row.scale, 0.0) << type;
    }
    // Type numbers outside the table fall back to row 0, compared by address to show it is the
    // same row.
    EXPECT_EQ(&r6600::unit_row(117), &r6600::unit_row(0));
    EXPECT_EQ(&r6600::unit_row(-1), &r6600::unit_row(0));
    // Each type must turn up in the display order, or it would be missing from lists built on it.
    // The at() call throws if an entry lies outside the table.
    std::vector<bool> seen(r6600::kUnitTypeCount);
    for (int32_t v : r6600::kUnitDisplayOrder)
        seen.at(v) = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), r6600::kUnitTypeCount);
}

// The expected texts fix both which units are listed and in which order. System 2 takes in units
// of either measurement system, while a neutral unit such as Hz belongs to system 0 as well.
TEST(Unit, ListsFollowDisplayOrderSystemAndPrefixes) {
    struct Case {
        int32_t quantity, system;
        const wchar_t* expected;
    } cases[] = {
        {3, 1, L"ips fps mph kn M fpm ft/hr mi/min"},
        {7, 2, L"Hz RPM RPS CPM CPS"},
        {2, 0, L"nm \u00B5m mm cm dm m km"},
        {8, 0, L"mg cg dg g dag hg kg t"},
        {4, 1, L"g ips\u00B2 fps\u00B2"},
    };
    for (const Case& c : cases) {
        std::vector<Unit> units;
        r6600::unit_list(units, c.quantity, c.system);
        EXPECT_EQ(texts(units), c.expected) << c.quantity << "/" << c.system;
        // Listed units carry size 0, unlike the predefined constants with 36; equality ignores the
        // difference.
        for (const Unit& u : units)
            EXPECT_EQ(u.GetSize(), 0);
    }
    EXPECT_TRUE(r6600::kUnitIps.IsInSystem(1));
    EXPECT_FALSE(r6600::kUnitIps.IsInSystem(0));
    EXPECT_TRUE(r6600::kUnitIps.IsInSystem(2));
    EXPECT_TRUE(r6600::kUnitHz.IsInSystem(0));  // neutral
}

// Both threads list lengths, which need the prefix letters, so the shared map has to be built once
// and completely before either thread reads it.
TEST(Unit, PrefixLetterMapIsCompleteAlsoUnderConcurrentFirstUse) {
    std::vector<Unit> a, b;
    std::thread t1([&] { r6600::unit_list(a, 2, 2); });
    std::thread t2([&] { r6600::unit_list(b, 2, 2); });
    t1.join();
    t2.join();
    EXPECT_EQ(texts(a), texts(b));
    const auto& map = r6600::prefix_letter_map();
    ASSERT_EQ(map.size(), 13u);
    // The position of a letter is its prefix number: T is 0, the blank for "no prefix" is 4 and D
    // for deka is 11. Reordering the letters would change the meaning of stored prefix numbers.
    const std::string letters = "TGMk m\xB5npdcDh";
    for (int32_t i = 0; i < 13; ++i)
        EXPECT_EQ(map.at(letters[i]), i);
}

// The display text is Unicode, while the file text uses Windows-1252 bytes and plainer spellings:
// a superscript two becomes ^2 and the dot in newton metre is dropped. Deka differs as well, "da"
// on screen and "D" in files. Prefix 13 is one past the last known one and shows as a question
// mark. The degree literal is split because C is a hex digit and would otherwise be read as part
// of the escape.
TEST(Unit, DisplayAndFileTexts) {
    Unit user;
    user.SetUser(L"abc");
    struct Case {
        Unit unit;
        const wchar_t* display;
        std::string file;
    } cases[] = {
        {r6600::kUnitMmPerS, L"mm/s", "mm/s"},
        {r6600::kUnitMicrometre, L"\u00B5m", "\xB5m"},
        {r6600::kUnitMPerS2, L"m/s\u00B2", "m/s^2"},
        {Unit(88, r6600::PrefixNone), L"N\u22C5m", "Nm"},
        {r6600::kUnitKilogram, L"kg", "kg"},
        {kDecagram, L"dag", "Dg"},
        {r6600::kUnitCelsius, L"\u00B0C",
         "\xB0"
         "C"},
        {user, L"abc", "abc"},
        {Unit(200, r6600::PrefixNone), L"", ""},  // outside the table: row 0
        {Unit(-1, r6600::PrefixNone), L"", ""},
        {Unit(2, 13), L"?m", "?m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.unit.GetText(), c.display);
        // The file text is not UTF-8, so it is converted before it goes into the failure message.
        EXPECT_EQ(c.unit.ToFileText(), c.file) << r6600::to_utf8_text({c.file, 1252});
    }
    EXPECT_EQ(r6600::kUnitMicrometre.ToFileText(), std::string("\xB5\x6D", 2));
    EXPECT_EQ(Unit(-5, 4).GetQuantity(), 0);
}

// The stored text field is 20 bytes long, and SetUser keeps the last one for the terminator. Of
// the 23 characters given here the first 19 remain.
TEST(Unit, SetUserCutsAtNineteenBytesOfTheAnsiPage) {
    Unit u;
    u.SetUser(L"0123456789abcdefghijKLM");
    EXPECT_EQ(u.GetUserText(), "0123456789abcdefghi");
    EXPECT_TRUE(u.IsUser());
    // A text set in the program has code page 0; one read from JSON has 65001. Equality tells the
    // two apart.
    EXPECT_EQ(u.GetCodePage(), 0);
    u.SetUser(L"\u00B0\u00B5");  // both in Windows-1252
    EXPECT_EQ(u.GetUserText(), "\xB0\xB5");
    EXPECT_EQ(u.GetText(), L"\u00B0\u00B5");
}

// The speed units of both kinds: rotation rates are frequencies, linear speeds velocities.
TEST(Unit, FrequencyAndVelocityFollowTheQuantityOfTheRow) {
    struct Case {
        Unit unit;
        bool frequency;
        bool velocity;
    };
    // The prefix plays no part, as the Hz row with prefix 1 shows. The empty unit, user texts,
    // seconds and g are neither kind.
    const Case cases[] = {
        {r6600::kUnitHz, true, false},       {r6600::kUnitRpm, true, false},
        {r6600::kUnitCpm, true, false},      {r6600::kUnitCps, true, false},
        {Unit(13, 1), true, false},          {r6600::kUnitMmPerS, false, true},
        {r6600::kUnitIps, false, true},      {r6600::kUnitMPerMin, false, true},
        {r6600::kUnitFpm, false, true},      {r6600::kUnitEmpty, false, false},
        {r6600::kUnitUser, false, false},    {r6600::kUnitSecond, false, false},
        {r6600::kUnitGAcceleration, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.unit.IsFrequency(), c.frequency) << c.unit.GetType();
        EXPECT_EQ(c.unit.IsVelocity(), c.velocity) << c.unit.GetType();
    }
}

TEST(Unit, EqualityRules) {
    Unit a, b;
    a.SetUser(L"abc");
    b.SetUser(L"abc");
    EXPECT_EQ(a, b);
    Json::Value node;
    a.WriteJson(node);
    ASSERT_TRUE(b.ReadJson(node));  // same text, code page 65001
    // The code page counts in the comparison, so equal bytes from different sources are different
    // units.
    EXPECT_NE(a, b);
    EXPECT_NE(Unit(2, 5), Unit(2, 6));
    EXPECT_EQ(Unit(13, 4), r6600::kUnitHz);  // size 0 against 36: the size plays no part
    Unit user2;
    // User texts are compared with regard to case.
    user2.SetUser(L"ABC");
    EXPECT_NE(a, user2);
}

// The two flags say whether the caller can integrate or differentiate. Acceleration to
// displacement has order 2 and is compatible only with the first flag set; displacement to g has
// order -2 and needs the second. User units match only with equal text, and the empty unit does
// not match even itself.
TEST(Unit, CompatibilityAndDerivativeOrder) {
    const Unit mms = r6600::kUnitMmPerS, um = r6600::kUnitMicrometre, acc = r6600::kUnitMPerS2;
    const Unit g = r6600::kUnitGAcceleration, hz = r6600::kUnitHz, rpm = r6600::kUnitRpm;
    const Unit empty;
    Unit userA, userB, userC;
    userA.SetUser(L"x");
    userB.SetUser(L"x");
    userC.SetUser(L"y");
    struct Case {
        const Unit* a;
        const Unit* b;
        bool integral, derivative, compatible;
        int32_t order;
    } cases[] = {
        {&hz, &rpm, false, false, true, 0},      {&acc, &mms, false, false, false, 1},
        {&acc, &mms, true, false, true, 1},      {&acc, &um, true, false, true, 2},
        {&um, &g, false, true, true, -2},        {&um, &g, true, false, false, -2},
        {&mms, &acc, false, true, true, -1},     {&hz, &um, true, true, false, 0},
        {&userA, &userB, false, false, true, 0}, {&userA, &userC, false, false, false, 0},
        {&userA, &hz, true, true, false, 0},     {&empty, &empty, true, true, false, 0},
        {&hz, &empty, true, true, false, 0},  // a missing link never matches "no unit"
        {&acc, &empty, true, true, false, 0},    {nullptr, &hz, true, true, false, 0},
    };
    for (const Case& c : cases) {
        const std::string what =
            (c.a ? std::to_string(c.a->GetType()) : "null") + "->" + std::to_string(c.b->GetType());
        EXPECT_EQ(r6600::units_compatible(c.a, c.b, c.integral, c.derivative), c.compatible)
            << what;
        // Order 0 is also the answer for unrelated pairs and for null, so it does not by itself
        // mean that two units are compatible.
        EXPECT_EQ(r6600::derivative_order(c.a, c.b), c.order) << what;
    }
}

// A reference is looked up by the full unit text first, then by the symbol without prefix, and
// last comes the built-in default. Defaults scale with the prefix: 1e-12 m is 1e-6 um.
TEST(Unit, DbReferenceUsesSettingsByTextThenBySymbol) {
    DbMapGuard guard;
    r6600::publish_db_reference_map({});
    Unit user;
    user.SetUser(L"u");
    EXPECT_DOUBLE_EQ(r6600::db_reference(r6600::kUnitMicrometre), 1e-6);
    EXPECT_DOUBLE_EQ(r6600::db_reference(r6600::kUnitMmPerS), 1e-6);
    EXPECT_DOUBLE_EQ(r6600::db_reference(r6600::kUnitMPerS2), 1e-6);
    EXPECT_DOUBLE_EQ(r6600::db_reference(r6600::kUnitPascal), 2e-5);
    EXPECT_DOUBLE_EQ(r6600::db_reference(user), 1.0);

    r6600::load_db_reference_map(L"\u00B5m:2");
    EXPECT_DOUBLE_EQ(r6600::db_reference(r6600::kUnitMicrometre), 2.0);
    r6600::load_db_reference_map(L"m:3");  // replaces the whole map
    // Only "m" is listed, so its 3 metres are expressed in micrometres: 3 / 1e-6 = 3e6.
    EXPECT_DOUBLE_EQ(r6600::db_reference(r6600::kUnitMicrometre), 3e6);
    EXPECT_DOUBLE_EQ(r6600::db_reference(r6600::kUnitMetre), 3.0);
    r6600::load_db_reference_map(L"m:0;Pa:-1");  // not above 0: ignored
    EXPECT_DOUBLE_EQ(r6600::db_reference(r6600::kUnitMetre), 1e-12);
    EXPECT_DOUBLE_EQ(r6600::db_reference(r6600::kUnitPascal), 2e-5);
}

// Empty entries are skipped, but an entry without a separator or without a number ends the list
// and drops what follows. A repeated name keeps its last value. Text after the number is ignored,
// so "1e-3xyz" gives 0.001 and "7:8" gives 7.
TEST(Unit, ParseNamedValues) {
    struct Case {
        const wchar_t* text;
        r6600::NamedValues expected;
    } cases[] = {
        {L"one:1;;two:2.5;", {{L"one", 1.0}, {L"two", 2.5}}},
        {L"one:1;two;three:3", {{L"one", 1.0}}},
        {L"one:1;one:4", {{L"one", 4.0}}},
        {L";;a: 1e-3xyz;b:7:8", {{L"a", 1e-3}, {L"b", 7.0}}},
        {L"a:1;b:x;c:3", {{L"a", 1.0}}},  // a value that is no number ends the list
        {L"", {}},
    };
    for (const Case& c : cases) {
        r6600::NamedValues values;
        r6600::parse_named_values(c.text, values, L':', L';');
        EXPECT_EQ(values, c.expected) << r6600::to_utf8(c.text);
    }
}

// One thread looks references up while the other replaces the whole map. The reader may see the
// built-in 1e-6 or either published value, but nothing in between.
TEST(Unit, DbMapSnapshotsSurviveRepublishing) {
    DbMapGuard guard;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load()) {
            const double r = r6600::db_reference(r6600::kUnitMicrometre);
            ASSERT_TRUE(r == 1e-6 || r == 2.0 || r == 5.0) << r;
        }
    });
    for (int i = 0; i < 2000; ++i)
        r6600::load_db_reference_map(i % 2 ? L"\u00B5m:2" : L"\u00B5m:5;x:1");
    // The flag must be set before the join, or the reader would loop forever. The guard was
    // declared first and so empties the map only after the reader has ended.
    stop = true;
    reader.join();
}

TEST(Unit, SizedBlockIs36BytesAsPythonReadsIt) {
    Unit user;
    user.SetUser(L"abc");
    const std::vector<uint8_t> bytes = written(user);
    ASSERT_EQ(bytes.size(), 36u);
    // Hex 24 is 36, stored with the lowest byte first.
    EXPECT_EQ(hex(written(Unit(13, 4))).substr(0, 8), "24000000");  // size 0 still writes 36
    // The leading < in the format turns padding off, so the fields add up to 3 * 4 + 20 + 4 = 36
    // bytes.
    const auto out = test::python_output(
        "import struct, sys\n"
        "b = bytes.fromhex(sys.argv[1])\n"
        "size, t, p, text, cp = struct.unpack('<iii20si', b)\n"
        "print(len(b), size, t, p, text.rstrip(b'\\0').decode('ascii'), cp)\n",
        test::quoted(hex(bytes)));
    // No output means the interpreter could not be used, which says nothing about the layout; the
    // test is skipped, not failed.
    if (!out)
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    EXPECT_EQ(*out, "36 36 1 4 abc 0\n");
}

TEST(Unit, ReadKeepsDefaultsOfAShorterBlockAndBoundsAFullText) {
    // Size 12: type and prefix only.
    std::vector<uint8_t> shortBlock = {12, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0, 0xEE};
    r6600::StreamMem stream;
    stream.AttachVector(&shortBlock);
    // Type and prefix start with values other than those in the block, so a read that changes
    // nothing is noticed.
    Unit u(7, 7);
    ASSERT_TRUE(u.Read(stream));
    EXPECT_EQ(u, r6600::kUnitMmPerS);
    // The unit takes the full size again, not the 12 that was read, so writing it back gives a
    // complete block.
    EXPECT_EQ(u.GetSize(), 36);
    EXPECT_EQ(u.GetCodePage(), 0);
    EXPECT_EQ(stream.Tell(), 12);

    // A user text filling all 20 bytes without a terminator.
    std::vector<uint8_t> full = {36, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0};
    for (int i = 0; i < 20; ++i)
        full.push_back(static_cast<uint8_t>('a' + i));
    full.insert(full.end(), {0xE4, 0x04, 0, 0});  // 1252
    stream.AttachVector(&full);
    ASSERT_TRUE(u.Read(stream));
    // Without a terminator the text has to end at the field boundary; running on would take in the
    // code page bytes.
    EXPECT_EQ(u.GetUserText(), "abcdefghijklmnopqrst");
    EXPECT_EQ(u.ToFileText().size(), 20u);
    EXPECT_EQ(u.GetText(), L"abcdefghijklmnopqrst");
    Unit same = u;
    EXPECT_EQ(same, u);

    // Cut off inside the text: 20, StructSizeError.
    std::vector<uint8_t> cut(full.begin(), full.begin() + 20);
    stream.AttachVector(&cut);
    EXPECT_FALSE(u.Read(stream));
    EXPECT_EQ(stream.lastError, r6600::StructSizeError);
}

TEST(Unit, ReadUnitIfPresentKeepsTheUnitAtTheChunkEnd) {
    // Outer chunk: int32 7, then (optionally) a unit.
    auto record = [](bool withUnit) {
        std::vector<uint8_t> bytes;
        r6600::StreamMem s;
        s.AttachVector(&bytes);
        r6600::ChunkWriter w;
        // The chunk size counts its own four bytes: 4 + 4 = 8 for the integer alone, and 44 with
        // the 36-byte unit.
        EXPECT_TRUE(w.Begin(s, withUnit ? 44 : 8) && w.WriteInt32(7));
        if (withUnit) {
            EXPECT_TRUE(r6600::kUnitRpm.Write(s));
        }
        EXPECT_TRUE(w.End());
        return bytes;
    };
    for (bool withUnit : {false, true}) {
        std::vector<uint8_t> bytes = record(withUnit);
        r6600::StreamMem s;
        s.AttachVector(&bytes);
        r6600::ChunkReader r;
        int32_t seven = 0;
        Unit unit = r6600::kUnitHz;
        ASSERT_TRUE(r.Begin(s) && r.ReadInt32(seven));
        // A missing unit is not an error: the call returns true and Hz, set beforehand, stays.
        EXPECT_TRUE(r6600::read_unit_if_present(r, unit));
        EXPECT_EQ(unit, withUnit ? r6600::kUnitRpm : r6600::kUnitHz);
        EXPECT_TRUE(r.End());
    }
}

TEST(Unit, JsonFormAsPythonLoadsIt) {
    Unit u;
    u.SetUser(L"\u00B0x");  // 1252 byte 0xB0 becomes UTF-8 C2 B0
    Json::Value node;
    u.WriteJson(node);
    Json::StreamWriterBuilder builder;
    const std::string text = Json::writeString(builder, node);
    // Passed on as hex, so that quotes and non-ASCII characters in the JSON survive the command
    // line.
    std::vector<uint8_t> bytes(text.begin(), text.end());
    const auto out = test::python_output(
        "import json, sys\n"
        "o = json.loads(bytes.fromhex(sys.argv[1]).decode('utf-8'))\n"
        "print(sorted(o.keys()), o['id'], o['prefix'], o['user'].encode('utf-8').hex())\n",
        test::quoted(hex(bytes)));
    if (!out)
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    EXPECT_EQ(*out, "['id', 'prefix', 'user'] 1 4 c2b078\n");
}

TEST(Unit, ReadJsonKeepsMistypedMembersAndCutsAtWholeCharacters) {
    Unit u(5, 5);
    Json::Value node(Json::objectValue);
    node["id"] = "7";  // mistyped: kept
    node["prefix"] = 4;
    // A false return does not mean that nothing changed: the prefix has already been taken over,
    // while the mistyped id leaves 5 in place.
    EXPECT_FALSE(u.ReadJson(node));  // no "user"
    EXPECT_EQ(u, Unit(5, 4));
    node["user"] = 12;  // mistyped
    EXPECT_FALSE(u.ReadJson(node));

    // 18 ASCII bytes and a two-byte character: the character does not fit whole.
    node["id"] = 1;
    // The limit is 19 bytes: 18 + 2 would be 20, so the two-byte character goes as a whole. With
    // 17 letters, below, 17 + 2 = 19 just fits and only the final b is lost. Half a character
    // would leave invalid UTF-8.
    node["user"] = std::string(18, 'a') +
                   "\xC2\xB5"
                   "b";
    ASSERT_TRUE(u.ReadJson(node));
    EXPECT_EQ(u.GetUserText(), std::string(18, 'a'));
    EXPECT_EQ(u.GetCodePage(), 65001);
    node["user"] = std::string(17, 'a') +
                   "\xC2\xB5"
                   "b";
    ASSERT_TRUE(u.ReadJson(node));
    EXPECT_EQ(u.GetUserText(), std::string(17, 'a') + "\xC2\xB5");
    EXPECT_EQ(u.GetText(), std::wstring(17, L'a') + L"\u00B5");

    EXPECT_FALSE(u.ReadJson(Json::Value("not an object")));
}

// The layout is a 4-byte size, an 8-byte double and the complete 36-byte unit block with its own
// size field, 48 bytes in all.
TEST(ValueWithUnit, SizedBlockIs48BytesAsPythonReadsIt) {
    const r6600::ValueWithUnit v(2.5, r6600::kUnitMmPerS);
    std::vector<uint8_t> bytes;
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    ASSERT_TRUE(v.Write(stream));
    ASSERT_EQ(bytes.size(), 48u);
    // Writing left the position at the end, so the stream has to go back before the same bytes can
    // be read.
    stream.Rewind();
    r6600::ValueWithUnit back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back, v);
    const auto out = test::python_output(
        "import struct, sys\n"
        "b = bytes.fromhex(sys.argv[1])\n"
        "size, value, usize, t, p, text, cp = struct.unpack('<idiii20si', b)\n"
        "print(len(b), size, value, usize, t, p, cp)\n",
        test::quoted(hex(bytes)));
    if (!out)
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    EXPECT_EQ(*out, "48 48 2.5 36 5 5 0\n");
}

TEST(ValueWithUnit, ShortBlockKeepsTheDefaultUnit) {
    // Four bytes of size and eight of the double, with no unit behind them.
    std::vector<uint8_t> bytes = {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};  // 1.0
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    r6600::ValueWithUnit v(5.0, r6600::kUnitHz);
    ASSERT_TRUE(v.Read(stream));
    // The unit becomes the default one; the Hz held before the read must not be combined with the
    // new value.
    EXPECT_EQ(v, r6600::ValueWithUnit(1.0, Unit()));
    EXPECT_FALSE(v.HasUnit());
}

TEST(ValueWithUnit, JsonFormAsPythonLoadsIt) {
    const r6600::ValueWithUnit v(-0.25, r6600::kUnitRpm);
    Json::Value node;
    v.WriteJson(node);
    const std::string text = Json::writeString(Json::StreamWriterBuilder(), node);
    r6600::ValueWithUnit back;
    back.ReadJson(node);
    // -0.25 is exact in binary, so the round trip through text can be compared without a
    // tolerance.
    EXPECT_EQ(back.GetValue(), -0.25);
    EXPECT_TRUE(back.GetUnit().Is(14, 4));
    const auto out = test::python_output(
        "import json, sys\n"
        "o = json.loads(bytes.fromhex(sys.argv[1]).decode('utf-8'))\n"
        "print(sorted(o.keys()), o['value'], sorted(o['unit'].keys()), o['unit']['id'])\n",
        test::quoted(hex(std::vector<uint8_t>(text.begin(), text.end()))));
    if (!out)
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    EXPECT_EQ(*out, "['unit', 'value'] -0.25 ['id', 'prefix', 'user'] 14\n");
}

}  // namespace
