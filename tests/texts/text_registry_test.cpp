/*
 * Tests the shared text registry from registration to language files and the code that reads the
 * texts. Before each test the fixture registers the sections, and afterwards it restores the
 * English texts, because the registry and the section objects behind texts:: outlive a single
 * test. A typical test writes a UTF-16LE file into a temporary directory, loads it, and compares
 * texts found by section and key, or read straight from the section members. The expected tables
 * below pin order as well as content, since arrays, error codes and unit rows are tied to entry
 * positions.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/param_texts.h"
#include "core/unit.h"
#include "params/ex_texts.h"
#include "platform/code_page.h"
#include "platform/utf16.h"
#include "support/test_support.h"
#include "system/section_texts.h"
#include "texts/about_texts.h"
#include "texts/bearing_texts.h"
#include "texts/common_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/keyboard_texts.h"
#include "texts/limits_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/message_texts.h"
#include "texts/module_texts.h"
#include "texts/notes_texts.h"
#include "texts/status_texts.h"
#include "texts/subtype_texts.h"
#include "texts/text_registry.h"

namespace {

// The sections in registration order with their numbers of entries.
const std::pair<const wchar_t*, int> kSections[] = {
    {L"Localization", 3},
    {L"Alphabet", 10},
    {L"Keyboard", 18},
    {L"Common", 180},
    {L"SignalSource", 6},
    {L"Moduls", 19},
    {L"Buttons", 51},
    {L"DlgFind", 1},
    {L"Graph", 25},
    {L"Menu", 22},
    {L"MenuSensors", 9},
    {L"MenuGlobals", 18},
    {L"ShortcutsDlg", 1},
    {L"Profiles", 12},
    {L"RunupGlobals", 9},
    {L"RunupGlobalsTimeUnits", 4},
    {L"MenuBalancer", 3},
    {L"MenuBalancerSettings", 3},
    {L"MenuMeas", 12},
    {L"MenuAnalyzer", 18},
    {L"MenuProject", 12},
    {L"Launcher", 2},
    {L"Analyzer", 13},
    {L"Messages", 175},
    {L"MeasDlg", 139},
    {L"GlobalDlg", 60},
    {L"TrigDlg", 28},
    {L"TachoSensorDlg", 6},
    {L"SensorDlg", 15},
    {L"Balancer", 53},
    {L"BalancerError", 12},
    {L"BalancerProtocol", 14},
    {L"BalancerBasicDlg", 39},
    {L"BalancerRotorDlg", 7},
    {L"Error", 28},
    {L"DeviceMsg", 22},
    {L"GraphPropertiesDlg", 102},
    {L"SynchTable", 4},
    {L"RecordDlg", 15},
    {L"Recorder", 9},
    {L"TevraDlg", 8},
    {L"Tevra", 10},
    {L"MCADlg", 9},
    {L"MCA", 14},
    {L"PomurDlg", 1},
    {L"Pomur", 4},
    {L"BumpTest", 5},
    {L"BumpTestDlg", 4},
    {L"CalibDlg", 22},
    {L"Calib", 11},
    {L"Subtypes", 17},
    {L"DateFormat", 3},
    {L"DateTimeDlg", 6},
    {L"AboutDlg", 17},
    {L"InterfaceError", 34},
    {L"BufferError", 11},
    {L"IsoSettingsDlg", 12},
    {L"NotesDlg", 11},
    {L"PredefNotes", 26},
    {L"Stethoscope", 8},
    {L"StethoscopeDialog", 2},
    {L"BearingSettingsDlg", 19},
    {L"BearingDatabaseError", 9},
    {L"AnalyzerExport", 4},
    {L"ZEP", 34},
    {L"SpeedDetection", 13},
    {L"Ultrasound", 7},
    {L"Camera", 10},
    {L"IRCamera", 28},
    {L"Galery", 5},
    {L"Calculator", 11},
    {L"BearingsCalculator", 5},
    {L"BeltFreqCalculator", 7},
    {L"GearboxCalculator", 4},
    {L"Limits", 18},
    {L"WavAnimation", 5},
};

// The long unit names from row 2 to row 116, without rows 16 and 17.
const wchar_t* const kUnitNames[] = {
    L"meter",
    L"inch",
    L"mil",
    L"meters per second",
    L"inches per sesond",
    L"meters per second squared",
    L"g",
    L"inches per sesond squared",
    L"Celsius",
    L"Kelvin",
    L"Volt",
    L"Hertz",
    L"RPM",
    L"RPS",
    L"gram",
    L"second",
    L"Pascal",
    L"Newton",
    L"Watt",
    L"Amper",
    L"CPM",
    L"CPS",
    L"ounce",
    L"Fahrenheit",
    L"bar",
    L"atmosphere",
    L"pound per square inch",
    L"degree",
    L"percent",
    L"minute",
    L"hour",
    L"day",
    L"foot",
    L"feet per second",
    L"feet per second squared",
    L"yard",
    L"mile",
    L"radian",
    L"gradian",
    L"meters per hour",
    L"miles per hour",
    L"carat (metric)",
    L"carat",
    L"pound",
    L"stone",
    L"tonne",
    L"short ton",
    L"long ton",
    L"cubic milimeter",
    L"cubic centimeter",
    L"cubic decimeter",
    L"cubic meter",
    L"cubic kilometer",
    L"liter",
    L"cubic inch",
    L"pint (UK)",
    L"pint (US)",
    L"gallon (US)",
    L"gallon (UK)",
    L"cubic foot",
    L"cubic yard",
    L"barrel (UK)",
    L"barrel (US)",
    L"fluid ounce (UK)",
    L"fluid ounce (US)",
    L"quart (UK)",
    L"quart (US)",
    L"table spoon (UK)",
    L"table spoon (US)",
    L"tea spoon (UK)",
    L"tea spoon (US)",
    L"cup (US)",
    L"square milimeter",
    L"square centimeter",
    L"square decimeter",
    L"square meter",
    L"square kilometer",
    L"acre",
    L"are",
    L"hectare",
    L"square mile",
    L"square inch",
    L"square foot",
    L"square yard",
    L"Newton meter",
    L"gram-force meter",
    L"pound-force foot",
    L"horse power",
    L"foot pound per minute",
    L"BTU per minute",
    L"meter of mercury",
    L"knot",
    L"Mach",
    L"week",
    L"year",
    L"Joule",
    L"watt hour",
    L"watt second",
    L"electronvolt",
    L"calorie",
    L"british thermal unit",
    L"foot pound",
    L"kilopond",
    L"gram-force",
    L"pound-force",
    L"ounce-force",
    L"grammeter",
    L"grammilimeter",
    L"ouncemeter",
    L"meters per minute",
    L"feet per minute",
    L"feet per hour",
    L"miles per minute",
};

// Builds the bytes of a language file: the mark FF FE, then the text in UTF-16LE. The mark is
// needed, because the reader cases below show that a file without it changes no text.
std::string utf16_file(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    platform::append_utf16le(bytes, text);
    return bytes;
}

using Snapshot = std::vector<std::pair<std::wstring, bool>>;

// The tests share one registry and one set of section objects, so whatever a test loads has to be
// undone before the next one starts. The temporary directory, in contrast, is new for each test,
// as gtest builds a fresh fixture object every time.
class Registry : public ::testing::Test {
  protected:
    // Runs before each test on the same registry, which works only because a repeated registration
    // is ignored.
    void SetUp() override { registry.RegisterAll(); }
    // Puts the English texts back and sets the code page by hand. CodePage is a plain number
    // derived from the CodePageNum text, so a test that loaded 1250 must not hand it on to the
    // next one.
    void TearDown() override {
        registry.ResetAll();
        texts::Localization().CodePage = 1252;
    }

    // Writes the text as a language file in the temporary directory and returns its wide path,
    // ready to be passed to LoadLanguage or ReadLanguageFile.
    std::wstring Write(const std::string& name, const std::wstring& text) {
        test::write_bytes(dir / name, utf16_file(text));
        return dir.Wide(name);
    }

    // Finds an entry by section name and key. An unknown section or key gives a shared empty entry
    // instead of a failure, which is why Text checks the target for null. The result is a
    // reference into the section's entry list, so it shows later changes of the flag.
    const TextEntry& Entry(const std::wstring& section, const std::wstring& key) {
        static const TextEntry none;
        const TextSection* s = registry.FindSection(section);
        const int i = s != nullptr ? s->FindEntry(key) : -1;
        return i >= 0 ? s->GetEntries()[static_cast<std::size_t>(i)] : none;
    }
    // Returns a copy of the current text. The marker for a missing entry keeps a mistyped key in a
    // test apart from an entry whose text is blank.
    std::wstring Text(const std::wstring& section, const std::wstring& key) {
        const TextEntry& e = Entry(section, key);
        return e.target != nullptr ? *e.target : L"<no entry>";
    }

    // Copies each text and its untranslated flag in registration order. Two snapshots can
    // therefore be compared index by index, as long as nothing is registered between them.
    Snapshot Take() const {
        Snapshot all;
        for (const TextSection* s : registry.GetSections()) {
            for (const TextEntry& e : s->GetEntries())
                all.emplace_back(*e.target, e.untranslated);
        }
        return all;
    }

    // A reference to the shared registry, not a copy: loading through it changes what texts:: and
    // the bound constants return.
    TextRegistry& registry = text_registry();
    test::TempDir dir;
};

// Pins names, order and entry counts of the sections. A section that is added, moved or resized
// needs the same change in kSections and in the total below.
TEST_F(Registry, RegistersTheSectionsInOrderWithTheirEntryCounts) {
    registry.RegisterAll();  // a second time changes nothing
    // Stops the test on a mismatch, because the loop below indexes the registry's sections by the
    // position in kSections.
    ASSERT_EQ(registry.GetCount(), std::size(kSections));
    std::size_t total = 0;
    for (std::size_t i = 0; i < std::size(kSections); ++i) {
        const TextSection& s = *registry.GetSections()[i];
        EXPECT_EQ(s.GetName(), kSections[i].first);
        EXPECT_EQ(s.GetEntries().size(), static_cast<std::size_t>(kSections[i].second))
            << kSections[i].first;
        total += s.GetEntries().size();
    }
    // The sum of the counts in kSections. It also catches a table and a section that were changed
    // together by mistake.
    EXPECT_EQ(total, 1593u);
}

// A key registered twice in a section leaves the second target without a text (the
// calculator's "or" labels were blank so): no section's table repeats a key.
TEST_F(Registry, NoSectionRegistersAKeyTwice) {
    // Collects the repeated keys of a section into one string, so that a failure names the section
    // and all its offenders at once.
    for (const TextSection* s : registry.GetSections()) {
        std::wstring repeated;
        for (const std::wstring& key : s->RepeatedKeys())
            repeated += L" " + key;
        EXPECT_TRUE(repeated.empty())
            << platform::to_utf8(s->GetName()) << ":" << platform::to_utf8(repeated);
    }
    // The calculator label named above has its text, so its key is not taken by an earlier entry.
    EXPECT_EQ(texts::Common().or_, L"or");
    // A section with a deliberate repeat shows that RepeatedKeys does report one; without it, the
    // loop above would also pass if the method found nothing. The first target keeps its text
    // "one".
    TextSection section(L"S");
    std::wstring first, second;
    section.Add(&first, L"k", L"one");
    section.Add(&second, L"k", L"two");
    EXPECT_EQ(section.RepeatedKeys(), std::vector<std::wstring>{L"k"});
    EXPECT_EQ(first, L"one");
}

// Uses a registry of its own, so the shared one stays as it is. Messages counts once although it
// is registered twice, and the section with an empty name is not taken, which leaves a count of 1.
TEST_F(Registry, RegisteringASectionTwiceOrWithoutANameChangesNothing) {
    TextRegistry local;
    local.Register(texts::Messages());
    local.Register(texts::Messages());
    TextSection nameless(L"");
    local.Register(nameless);
    EXPECT_EQ(local.GetCount(), 1u);
}

// Sections used as arrays rely on their members lying in registration order; every text
// starts as its default.
TEST_F(Registry, TargetsAreMembersInRegistrationOrder) {
    for (const TextSection* s : registry.GetSections()) {
        // Casting to void with dynamic_cast gives the start of the complete section object,
        // whichever base the pointer refers to. The member addresses below are measured from
        // there.
        const auto* base = reinterpret_cast<const char*>(dynamic_cast<const void*>(s));
        const char* last = base;
        for (const TextEntry& e : s->GetEntries()) {
            const auto* at = reinterpret_cast<const char*>(e.target);
            // Strictly greater, so the check fails for two entries that share a target as well as
            // for members declared in another order than they are registered.
            EXPECT_GT(at, last) << s->GetName() << " " << e.key;
            last = at;
            EXPECT_FALSE(e.key.empty());
            EXPECT_EQ(*e.target, e.defaultText) << e.key;
            // Before any file is read, an entry counts as untranslated even though it already has
            // its English text.
            EXPECT_TRUE(e.untranslated);
        }
    }
}

// Checks that element i of a table of member pointers names the same string as entry first + i of
// the section. Addresses are compared rather than texts, because two entries may have equal texts.
// A table that would run past the last entry ends the helper before it indexes out of range.
template <typename Section, std::size_t N>
void expect_array(const Section& section, const std::array<std::wstring Section::*, N>& table,
                  std::size_t first) {
    SCOPED_TRACE(section.GetName());
    ASSERT_GE(section.GetEntries().size(), first + N);
    for (std::size_t i = 0; i < N; ++i)
        EXPECT_EQ(section.GetEntries()[first + i].target, &(section.*table[i])) << i;
}

// The number passed is the entry where the array starts, after the section's other entries.
// Subtypes has 17 entries and its names start at entry 1, so kSubtypeNames[15] is entry 16, the
// last one. An entry inserted in front of an array shifts this number.
TEST_F(Registry, ArraySectionsRegisterInIndexOrder) {
    expect_array(texts::PredefNotes(), texts::kPredefNotes, 0);
    expect_array(texts::Alphabet(), texts::kAlphabetKeys, 0);
    expect_array(texts::Keyboard(), texts::kKeyboardRows, 9);
    expect_array(texts::Subtypes(), texts::kSubtypeNames, 1);
    expect_array(texts::BufferError(), texts::kBufferErrors, 0);
    expect_array(texts::BearingDatabaseError(), texts::kBearingDatabaseErrors, 0);
    expect_array(texts::IsoSettingsDlg(), texts::kIsoGroupDescriptions, 8);
    // Spot checks of texts reached through the tables, mostly at their ends: index 25 is the last
    // of the 26 predefined notes and index 10 the last of the 11 buffer errors.
    EXPECT_EQ(texts::PredefNotes().*texts::kPredefNotes[25], L"Oil/Grease flows from bearing");
    EXPECT_EQ(texts::Alphabet().*texts::kAlphabetKeys[7], L"7@pqrs7@pqrs");
    EXPECT_EQ(texts::Subtypes().*texts::kSubtypeNames[15], L"OVERALL SPECTRUM");
    EXPECT_EQ(texts::BufferError().*texts::kBufferErrors[10], L"Unknown Error");

    const auto& codes = texts::InterfaceError();
    // A return code is used directly as an index into the entries and into Texts, so both must
    // follow the order of kRetTexts. Inserting a text in the middle would shift the messages of
    // the codes after it.
    for (int32_t code = 0; code < r6600::kRetCount; ++code) {
        const TextEntry& e = codes.GetEntries()[static_cast<std::size_t>(code)];
        EXPECT_EQ(e.target, &codes.Texts[static_cast<std::size_t>(code)]);
        EXPECT_EQ(e.key, r6600::kRetTexts[code].key);
    }
}

// The unit and prefix names end the Common section. Units take entries 55 to 167, which is 113
// names, and prefixes take entries 168 to 179, the last of the 180.
TEST_F(Registry, CommonHoldsTheUnitAndPrefixNames) {
    const auto& common = texts::Common();
    const auto& entries = common.GetEntries();
    std::size_t n = 0;
    for (int32_t row = 0; row < r6600::kUnitTypeCount; ++row) {
        const std::wstring& slot = common.UnitNameTexts[static_cast<std::size_t>(row)];
        // These rows have no name to translate: their slot stays empty and they take no entry.
        // Since n does not advance here, it falls behind the row: row 2 is name 0, row 15 is name
        // 13, and row 18 is name 14.
        if (row == 0 || row == 1 || row == 16 || row == 17) {
            EXPECT_TRUE(slot.empty()) << row;
            continue;
        }
        // Stops before kUnitNames is read past its end if the unit table grows.
        ASSERT_LT(n, std::size(kUnitNames));
        // The unit names start at entry 55, so row 18 with n = 14 is entry 69. An entry added to
        // Common before the units moves this start.
        const TextEntry& e = entries[55 + n];
        EXPECT_EQ(e.key, kUnitNames[n]) << row;
        EXPECT_EQ(e.defaultText, kUnitNames[n]);
        EXPECT_EQ(e.target, &slot);
        // The unit table and the registry must spell the name alike, as the long name serves as
        // the key of the entry.
        EXPECT_EQ(std::wstring(r6600::unit_row(row).longName), kUnitNames[n]);
        ++n;
    }
    EXPECT_EQ(n, 113u);
    // The slot at index 4 is the empty prefix, for a unit without one. It has a place in the array
    // but no entry.
    const wchar_t* const prefixes[] = {L"tera",  L"giga",  L"mega", L"kilo", L"",
                                       L"mili",  L"micro", L"nano", L"pico", L"deci",
                                       L"centi", L"deka",  L"hecto"};
    for (std::size_t i = 0; i < 13; ++i)
        EXPECT_EQ(common.PrefixNameTexts[i], prefixes[i]);
    EXPECT_EQ(entries[168].key, L"tera");
    EXPECT_EQ(entries[179].key, L"hecto");
    // Because the empty prefix takes no entry, entries and slots drift apart by one after it: 168
    // to 171 are slots 0 to 3, and entry 172 is slot 5, "mili".
    EXPECT_EQ(entries[172].target, &common.PrefixNameTexts[5]);
}

// Keys and English texts are pinned letter by letter. A language file is matched by key, so
// respelling a key such as "inches per sesond" would cut off the translations already stored under
// it. The cases favour texts that are easy to change by accident: line breaks, format arguments,
// special characters and keys that differ from their text.
TEST_F(Registry, DefaultsKeepTheirSpelling) {
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"Messages", L"CannotAddItem", L"Cannot add item"},
        {L"Messages", L"FullDisk", L"%d%% of disc is full.\nLonger measurements not available."},
        {L"Messages", L"DeleteBasicMeasurementQuestion",
         L"Do you really want to delete \"%s\" from the basic measurement list?"},
        {L"Messages", L"SensorPositionsError",
         L"Positions of sensors A = %d\u00B0 and B = %d\u00B0 do not enable orbit graph."},
        {L"Buttons", L"SkipAll", L"Skip All"},
        {L"Buttons", L"SaveSelectionAs", L"Save\nSelection\nAs"},
        {L"Common", L"ManualEntry", L"Manual Entry"},
        {L"Common", L"Default", L"default"},
        {L"Common", L"inches per sesond", L"inches per sesond"},
        {L"Common", L"Amper", L"Amper"},
        {L"Common", L"mili", L"mili"},
        {L"Balancer", L"SlidingBlock", L"Sliding Block"},
        {L"Balancer", L"ChangeSomeSlidingBlocksPositions", L"Change some sliding blocks postions"},
        {L"GlobalDlg", L"RouteSTARTButton", L"Route START Button"},
        {L"GlobalDlg", L"IcpDelay", L"ICP Initialisation Delay[s]"},
        {L"GraphPropertiesDlg", L"BPFOPeriod", L"BPFO Period"},
        {L"GraphPropertiesDlg", L"default", L"default"},
        {L"MeasDlg", L"SourceID", L"Source ID"},
        {L"MeasDlg", L"Ref100", L"Ref100"},
        {L"MeasDlg", L"Fmin", L"Band fmin"},
        {L"InterfaceError", L"ParrentNotFound", L"Parrent not found"},
        // Taken as it stands, without a blank after the comma.
        {L"Tevra", L"ConditionDanger",
         L"There is a dangerous defect found on the machine,which can cause a damage of the "
         L"machine. Machine shouldn\u2019t be in operation."},
        {L"BumpTestDlg", L"AmplTrigLevelPewrcent", L"Ampl Trig Level [%]"},
        {L"CalibDlg", L"Highpass", L"Highpass[Hz]"},
        {L"SensorDlg", L"SensorAlreadyDefined", L"Sensor \"%s\" has been already defined."},
        {L"IRCamera", L"IRCorrectionInfo",
         L"Set the IR camera to see uniform temperature scene. Then press \"Calibrate\"."},
        {L"Keyboard", L"Enter", L"\u23CE"},
        {L"Keyboard", L"Esc", L"\u2573"},
        {L"Keyboard", L"Back", L"\u232B"},
        {L"Keyboard", L"Shift", L"\u21E7"},
        {L"Keyboard", L"Caps", L"\u21EA"},
        {L"Keyboard", L"Left", L"\u2190"},
        {L"Keyboard", L"Right", L"\u2192"},
        {L"Keyboard", L"lower2",
         L"a\u00E1\u00E5\u00E4\u00E0\u00E2\u0105\u0103 s\u0161\u015B\u00DF\u015F\u00A7 "
         L"d\u010F\u0111 f g\u0123\u011F h j k\u0137 l\u013E\u013A\u0142\u013C '\""},
        {L"Keyboard", L"symbols3", L"/ \\ ; : \" ' ?\u00BF *"},
        {L"Error", L"Overload", L"overload"},
        {L"Error", L"ControllCellError", L"Control cell error"},
        {L"Error", L"Unknown", L"Unknown Error"},
        {L"Localization", L"CodePageNum", L"1252"},
        {L"ZEP", L"ButtonSave180", L"Save\n180\u00B0"},
        {L"MCADlg", L"_3Phases", L"3 Phases"},
    };
    // The lookup goes through section and key, so a renamed key fails here with "<no entry>" in
    // place of the text.
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.section, c.key), c.text) << c.section << "/" << c.key;

    // Comments are C strings meant for the translator and may hold characters outside ASCII. An
    // entry without one has a null pointer, not an empty string, as the check on "on" shows.
    EXPECT_STREQ(Entry(L"Localization", L"Keyboard").comment, L"do not translate");
    EXPECT_STREQ(Entry(L"BearingsCalculator", L"ContactAngle").comment, L"\u03C6");
    EXPECT_STREQ(Entry(L"MeasDlg", L"lospeed").comment,
                 L"low speed = ... : Note under the Fmax value in order spectrum, where the Fmax "
                 L"value determines the lowest possible speed.");
    EXPECT_EQ(Entry(L"Common", L"on").comment, nullptr);
    // Module 20 has a text but no entry.
    EXPECT_TRUE(texts::Moduls().WaveformAnimation.empty());
    EXPECT_EQ(texts::Localization().CodePage, 1252);
}

// Compares the address a constant returns with the address of the registered string. Equal text
// would not be enough: a constant bound to a copy would keep showing English after a language is
// loaded.
TEST_F(Registry, SharedConstantsShowTheirSectionsTexts) {
    namespace pt = r6600::param_text;
    EXPECT_EQ(pt::MeasDlg::DataType().Get(), &texts::MeasDlg().DataType);
    EXPECT_EQ(pt::MeasDlg::undef().Get(), &texts::MeasDlg().undef);
    EXPECT_EQ(pt::Messages::InvalidValue().Get(), &texts::Messages().InvalidValue);
    EXPECT_EQ(pt::Common::hourShortcut().Get(), &texts::Common().hourShortcut);
    EXPECT_EQ(pt::MenuSensors::TachoExternal().Get(),
              Entry(L"MenuSensors", L"TachoExternal").target);
    EXPECT_EQ(pt::GraphPropertiesDlg::AxeDb().Get(), Entry(L"GraphPropertiesDlg", L"AxeDb").target);
    EXPECT_EQ(pt::RecordDlg::Pretrig().Get(), Entry(L"RecordDlg", L"Pretrig").target);
    EXPECT_EQ(pt::TevraDlg::Velfmin().Get(), Entry(L"TevraDlg", L"Velfmin").target);
    EXPECT_EQ(pt::RunupGlobalsTimeUnits::seconds().Get(),
              Entry(L"RunupGlobalsTimeUnits", L"seconds").target);
    EXPECT_EQ(pt::TrigDlg::TresholdLevel().Get(), Entry(L"TrigDlg", L"TresholdLevel").target);
    EXPECT_EQ(pt::GlobalDlg::PeakList().Get(), Entry(L"GlobalDlg", L"PeakList").target);
    EXPECT_STREQ(Entry(L"MeasDlg", L"FrespResultTypePAS").comment, L"Phase Assigned Spectrum");
}

// Parses the written file with a separate script instead of the registry's own reader, so a
// mistake shared by writer and reader cannot hide itself.
TEST_F(Registry, DefaultsFileHasEveryEntryUntranslated) {
    const std::wstring path = dir.Wide("ENG.txt");
    registry.WriteLanguageFile(path);
    // The script prints two lines: the sections with their entry counts, then one digit per check.
    // The nine checks cover the byte order mark, CR LF as the only line break, a final line end, a
    // star before each value, and five sample entries. It relies on an empty line after each
    // section, the last one included.
    const std::string out = test::run_python(R"PY(
import sys
b = open(sys.argv[1], 'rb').read()
ok = [b[:2] == b'\xff\xfe']
t = b[2:].decode('utf-16-le')
rest = t.replace('\r\n', '')
ok.append('\r' not in rest and '\n' not in rest)
lines = t.split('\r\n')
ok.append(lines[-1] == '')
lines = lines[:-1]
secs, body, stars, i = [], {}, True, 0
while i < len(lines):
    assert lines[i][0] == '[' and lines[i][-1] == ']', lines[i]
    name = lines[i][1:-1]
    i += 1
    entries = []
    while lines[i] != '':
        key, eq, value = lines[i].partition('=')
        stars = stars and eq == '=' and key != '' and value.startswith('*')
        entries.append(lines[i])
        i += 1
    i += 1
    secs.append('%s:%d' % (name, len(entries)))
    body[name] = entries
ok.append(stars)
ok.append('OverwriteQuestion=*Overwrite %s? #%s will be replaced with name of item' in body['Messages'])
ok.append(body['InterfaceError'][16] == 'ParrentNotFound=*Parrent not found')
ok.append('inches per sesond=*inches per sesond' in body['Common'])
ok.append(any(l.startswith('ConditionDanger=*') and '\u2019' in l for l in body['Tevra']))
ok.append('Symbols=*&123' in body['Keyboard'])
print(' '.join(secs))
print(''.join('1' if x else '0' for x in ok))
)PY",
                                             dir / "ENG.txt");
    std::string want;
    for (const auto& [name, count] : kSections) {
        if (!want.empty())
            want += ' ';
        // Copying wide characters one by one into a narrow string is enough here because the
        // section names are plain ASCII.
        want += std::string(name, name + std::wcslen(name)) + ":" + std::to_string(count);
    }
    // The first line proves order and counts in the file, and nine ones mean that the nine checks
    // held. A zero tells by its position which one failed.
    EXPECT_EQ(out, want + "\n111111111");
}

// In the defaults file each value has a star, so reading it finds all entries but translates none
// of them.
TEST_F(Registry, ReadingTheDefaultsFileBackChangesNothing) {
    const std::wstring path = dir.Wide("ENG.txt");
    registry.WriteLanguageFile(path);
    const Snapshot before = Take();
    // The result tells whether entries were missing from the file. Nothing is missing here, so it
    // is false, although the texts remain untranslated.
    EXPECT_FALSE(registry.ReadLanguageFile(path));
    EXPECT_TRUE(Take() == before);
    EXPECT_TRUE(registry.HasUntranslated());
}

// Turns the defaults file into a complete translation by removing the stars. What marks an entry
// as translated is the missing star, not a text that differs from the English one.
TEST_F(Registry, AFileThatTranslatesEverythingMatchesExactly) {
    registry.WriteLanguageFile(dir.Wide("ENG.txt"));
    const std::string bytes = test::read_bytes(dir / "ENG.txt");
    // Skips the two bytes of the byte order mark, because Write puts its own in front.
    std::wstring text = platform::decode_utf16le(bytes.data() + 2, bytes.size() - 2);
    // Removes only the star and keeps the equals sign. The search goes on from the same place,
    // which is past the pair just treated unless a second star follows.
    for (std::size_t at = text.find(L"=*"); at != std::wstring::npos; at = text.find(L"=*", at))
        text.erase(at + 1, 1);
    // Both conditions hold only for a complete file: no entry is missing, and no entry is left
    // with its untranslated flag.
    EXPECT_FALSE(registry.LoadLanguage(Write("ALL.txt", text), L""));
    EXPECT_FALSE(registry.HasUntranslated());
    EXPECT_EQ(texts::Messages().OverwriteQuestion, L"Overwrite %s?");
}

// Loads a file with a single entry and shows by snapshots that no other text or flag moved.
TEST_F(Registry, OneTranslationChangesOnlyItsText) {
    const Snapshot before = Take();
    // The blanks around the equals sign and before the comment are not part of the text, and the
    // comment itself is cut off.
    const std::wstring path =
        Write("CZE.txt", L"[Messages]\r\nOverwriteQuestion = P\u0159epsat %s?  # x\r\n");
    // True because the file lacks the other 1592 of the 1593 entries.
    EXPECT_TRUE(registry.LoadLanguage(path, L""));
    EXPECT_EQ(texts::Messages().OverwriteQuestion, L"P\u0159epsat %s?");
    EXPECT_FALSE(Entry(L"Messages", L"OverwriteQuestion").untranslated);
    const Snapshot after = Take();
    ASSERT_EQ(after.size(), before.size());
    // Counts positions where the text or the flag differs, so an entry whose flag alone had
    // changed would be noticed too.
    int changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        changed += after[i] != before[i] ? 1 : 0;
    EXPECT_EQ(changed, 1);

    // The next language starts from the English texts.
    EXPECT_TRUE(registry.LoadLanguage(Write("OTHER.txt", L"[Buttons]\r\nSkipAll=Vše\r\n"), L""));
    EXPECT_EQ(texts::Messages().OverwriteQuestion, L"Overwrite %s?");
    // Loading another language restores the flag along with the text.
    EXPECT_TRUE(Entry(L"Messages", L"OverwriteQuestion").untranslated);
}

// The brand file is applied after the language file, so it replaces only the entries it names:
// OverwriteQuestion comes from the brand and Delete stays with the language.
TEST_F(Registry, BrandFileWinsOverTheLanguageFile) {
    const std::wstring language =
        Write("CZE.txt", L"[Messages]\r\nOverwriteQuestion=P\u0159epsat %s?\r\nDelete=Smazat\r\n");
    const std::wstring brand =
        Write("CZE_X.txt", L"[Messages]\r\nOverwriteQuestion=Nahradit %s?\r\n");
    EXPECT_TRUE(registry.LoadLanguage(language, brand));
    EXPECT_EQ(texts::Messages().OverwriteQuestion, L"Nahradit %s?");
    EXPECT_EQ(texts::Messages().Delete, L"Smazat");
    // A language file that cannot be opened leaves the English texts and the brand's.
    EXPECT_TRUE(registry.LoadLanguage(dir.Wide("missing.txt"), brand));
    EXPECT_EQ(texts::Messages().Delete, L"Delete");
    EXPECT_EQ(texts::Messages().OverwriteQuestion, L"Nahradit %s?");
    // Reading a file that cannot be opened gives false, the same result as a file with no entry
    // missing.
    EXPECT_FALSE(registry.ReadLanguageFile(dir.Wide("missing.txt")));
}

// Pins how the reader treats unusual input, since existing language files may depend on it. Each
// case runs twice, once from a file and once from memory.
TEST_F(Registry, ReaderQuirks) {
    struct Case {
        const char* what;
        // Raw bytes rather than text, so that a case can leave out the byte order mark, use
        // another encoding or contain zero bytes.
        std::string bytes;
        const wchar_t* section;
        const wchar_t* key;
        std::wstring text;
        bool untranslated;
    };
    const std::wstring long_value(1500, L'y');
    // In the first two cases, the line that ends a section is used up even if it is a header. This
    // is why the writer puts an empty line between sections.
    const Case cases[] = {
        {"a header right after an entry is lost",
         utf16_file(L"[Messages]\r\nDelete=Smazat\r\n[Buttons]\r\nSkipAll=P\u0159esko\u010Dit\r\n"),
         L"Buttons", L"SkipAll", L"Skip All", true},
        {"the header before it still counts",
         utf16_file(L"[Messages]\r\nDelete=Smazat\r\n[Buttons]\r\n"), L"Messages", L"Delete",
         L"Smazat", false},
        {"names are case-sensitive", utf16_file(L"[messages]\r\nDelete=Smazat\r\n"), L"Messages",
         L"Delete", L"Delete", true},
        {"text around the brackets is ignored", utf16_file(L"x [Messages] y\r\nDelete=Smazat\r\n"),
         L"Messages", L"Delete", L"Smazat", false},
        {"empty brackets are no header", utf16_file(L"[]\r\nDelete=Smazat\r\n"), L"Messages",
         L"Delete", L"Delete", true},
        {"stars mark untranslated", utf16_file(L"[Buttons]\r\nSkipAll=**abc\r\n"), L"Buttons",
         L"SkipAll", L"abc", true},
        {"line break escape", utf16_file(L"[Buttons]\r\nSkipAll=a\\nb\r\n"), L"Buttons", L"SkipAll",
         L"a\nb", false},
        {"comment cut", utf16_file(L"[Buttons]\r\nSkipAll=x#y\r\n"), L"Buttons", L"SkipAll", L"x",
         false},
        {"a 1,500-unit line is two pieces",
         utf16_file(L"[Buttons]\r\nSkipAll=" + long_value + L"\r\nSave=Ulo\u017Eit\r\n"),
         L"Buttons", L"SkipAll", std::wstring(1015, L'y'), false},
        {"the second piece ended the section",
         utf16_file(L"[Buttons]\r\nSkipAll=" + long_value + L"\r\nSave=Ulo\u017Eit\r\n"),
         L"Buttons", L"Save", L"Save", true},
        {"UTF-8 changes nothing", "[Messages]\r\nDelete=Smazat\r\n", L"Messages", L"Delete",
         L"Delete", true},
        {"UTF-16BE changes nothing",
         std::string(
             "\xFE\xFF\0[\0M\0e\0s\0s\0a\0g\0e\0s\0]\0\r\0\n\0D\0e\0l\0e\0t\0e\0=\0X\0\r\0\n", 38),
         L"Messages", L"Delete", L"Delete", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must start from the English texts, or a text left by the case before could
        // pass for a result of this one.
        registry.ResetAll();
        test::write_bytes(dir / "q.txt", c.bytes);
        // True for all cases, since each file leaves entries out; a file in another encoding opens
        // but supplies none.
        EXPECT_TRUE(registry.ReadLanguageFile(dir.Wide("q.txt")));
        EXPECT_EQ(Text(c.section, c.key), c.text);
        EXPECT_EQ(Entry(c.section, c.key).untranslated, c.untranslated);
        // No case sets CodePageNum, so the code page stays at its default.
        EXPECT_EQ(texts::Localization().CodePage, 1252);
        // The same bytes held in memory read the same.
        registry.ResetAll();
        registry.ReadLanguageBytes(c.bytes);
        EXPECT_EQ(Text(c.section, c.key), c.text);
        EXPECT_EQ(Entry(c.section, c.key).untranslated, c.untranslated);
    }
    registry.ResetAll();
    EXPECT_TRUE(registry.ReadLanguageBytes(""));  // as an empty file: every entry is missing

    // A line break is written back as "\n".
    registry.ResetAll();
    test::write_bytes(dir / "q.txt", utf16_file(L"[Buttons]\r\nSkipAll=a\\nb\r\n"));
    registry.ReadLanguageFile(dir.Wide("q.txt"));
    registry.WriteLanguageFile(dir.Wide("out.txt"));
    // Decoded together with the byte order mark, which does no harm because the text is only
    // searched.
    const std::string bytes = test::read_bytes(dir / "out.txt");
    const std::wstring written = platform::decode_utf16le(bytes.data(), bytes.size());
    // The pattern starts and ends with a line break, so it matches a whole line. It also shows
    // that a translated entry is written without a star.
    EXPECT_NE(written.find(L"\r\nSkipAll=a\\nb\r\n"), std::wstring::npos);
}

// The code page comes from a text in the language file, while the Locale entry is only stored and
// does not change the locale of the process.
TEST_F(Registry, CodePageFollowsTheLanguageAndTheLocaleStaysC) {
    struct Case {
        const wchar_t* text;
        int codePage;
    };
    // A text that gives no usable positive number falls back to 1252: letters, zero, nothing, a
    // negative number, or 99999999999, which does not fit into 32 bits. A number followed by a
    // comment still counts.
    const Case cases[] = {{L"1250", 1250}, {L"1250 # x", 1250}, {L"abc", 1252},        {L"0", 1252},
                          {L"", 1252},     {L"-5", 1252},       {L"99999999999", 1252}};
    for (const Case& c : cases)
        EXPECT_EQ(code_page_from_text(c.text), c.codePage) << c.text;

    const std::wstring path = Write(
        "CZE.txt", L"[Localization]\r\nLocale=Czech\r\nCodePageNum=1250\r\nKeyboard=00000405\r\n");
    EXPECT_TRUE(registry.ReadLanguageFile(path));
    EXPECT_EQ(texts::Localization().CodePage, 1250);
    EXPECT_EQ(texts::Localization().Locale, L"Czech");
    // Passing null only asks for the current locale. It has to stay "C", because a Czech one would
    // make the C library read and print numbers with a decimal comma.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");

    // The code page was 1250 up to here, so this shows that an unusable value leads back to 1252
    // instead of keeping the previous language's number.
    registry.LoadLanguage(Write("ABC.txt", L"[Localization]\r\nCodePageNum=abc\r\n"), L"");
    EXPECT_EQ(texts::Localization().CodePage, 1252);
}

// A translation is accepted only if its format arguments agree with those of the English text.
// Otherwise formatting would read arguments that the caller does not pass, or read them as another
// type.
TEST_F(Registry, TranslationWithOtherFormatArgumentsIsRefused) {
    // Three ways to differ: %d in place of %s, an additional %n after the right %d, and %s where
    // the English text takes no argument.
    const std::wstring path = Write("CZE.txt",
                                    L"[Messages]\r\nOverwriteQuestion=P\u0159epsat %d?\r\n"
                                    L"DeleteItems=Smazat (%d%n)?\r\nDelete=Smazat %s\r\n");
    EXPECT_TRUE(registry.LoadLanguage(path, L""));
    EXPECT_EQ(texts::Messages().OverwriteQuestion, L"Overwrite %s?");
    // A refused translation leaves the entry as if the file had not named it, so it still counts
    // as untranslated.
    EXPECT_TRUE(Entry(L"Messages", L"OverwriteQuestion").untranslated);
    EXPECT_EQ(texts::Messages().DeleteItems, L"Delete (%d items)?");
    EXPECT_EQ(texts::Messages().Delete, L"Delete");
}

// Follows one loaded language through the constants, the limits labels and the error texts, and
// then back to English.
TEST_F(Registry, BoundTextsFollowTheLanguage) {
    // The empty lines between the sections are needed: a header directly after an entry would be
    // lost, together with the entries below it.
    const std::wstring path = Write("CZE.txt",
                                    L"[Common]\r\non=zap\r\n\r\n"
                                    L"[MeasDlg]\r\nUnit=Jednotka\r\n\r\n"
                                    L"[InterfaceError]\r\nUnknown=Nezn\u00E1m\u00E1 chyba\r\n"
                                    L"ParrentNotFound=Rodi\u010D nenalezen\r\n");
    registry.LoadLanguage(path, L"");
    // Held as a reference across the load and the reset below, to show that the constant follows
    // both without being fetched again.
    const r6600::LocalText& on = r6600::param_text::Common::on();
    EXPECT_EQ(*on.Get(), L"zap");
    EXPECT_EQ(on.GetDefault(), L"on");
    // Matching still accepts the English word while the shown text is "zap", so text stored in
    // English is recognised under another language.
    EXPECT_TRUE(on.Matches(L"on"));
    // The same English word under a different entry is not translated along with it.
    EXPECT_EQ(texts::Common().PrepositionOn_OnChannel, L"on");

    // Checked first because at throws on a missing label.
    ASSERT_EQ(r6600::Ex::texts.count("lim_unit"), 1u);
    EXPECT_EQ(*r6600::Ex::texts.at("lim_unit"), L"Jednotka");

    // The 34 entries answer codes 0 to 33. A code outside that range, such as 34 or -1, shows the
    // translated text of the Unknown entry.
    EXPECT_EQ(fs_error_text(34), L"Nezn\u00E1m\u00E1 chyba");
    EXPECT_EQ(fs_error_text(-1), L"Nezn\u00E1m\u00E1 chyba");
    EXPECT_EQ(fs_error_text(16), L"Rodi\u010D nenalezen");
    // The default text stays English whatever language is loaded. For a code out of range it is
    // "Unknown error", while the registered entry reads "Unknown Error", so the two are not
    // interchangeable in comparisons.
    EXPECT_EQ(fs_error_default_text(16), L"Parrent not found");
    EXPECT_EQ(fs_error_default_text(34), L"Unknown error");
    EXPECT_EQ(fs_error_default_text(-1), L"Unknown error");
    std::wstring into = L"old";
    // The old content is replaced, not extended. Code 0 still gives English because the file does
    // not translate it.
    fs_error_text_into(into, 0);
    EXPECT_EQ(into, L"No Error");

    registry.ResetAll();
    EXPECT_EQ(fs_error_text(34), L"Unknown Error");
    EXPECT_EQ(fs_error_text(33), L"The project is locked");
    EXPECT_EQ(*on.Get(), L"on");
}

// Labels are plain strings bound to registered texts, and neither spelling nor section can be
// derived from the label: "lim_unit" comes from MeasDlg, and "invalid_value" and "null_value"
// share one entry.
TEST_F(Registry, LimitsLabelsPointAtTheirEntries) {
    struct Case {
        const char* label;
        const wchar_t* section;
        const wchar_t* key;
    };
    const Case cases[] = {
        {"limits", L"Limits", L"Limits"},
        {"type", L"Limits", L"Type"},
        {"vorla", L"Limits", L"TypeVorla"},
        {"iso10816", L"Limits", L"TypeIso20816"},
        {"user", L"Limits", L"TypeUser"},
        {"none", L"Limits", L"TypeNone"},
        {"coef", L"Limits", L"LimitsMultiplier"},
        {"alarm_ids", L"Limits", L"Alarm"},
        {"lim_vals", L"Limits", L"LimitValue"},
        {"lim_unit", L"MeasDlg", L"Unit"},
        {"mach_grp", L"IsoSettingsDlg", L"Group"},
        {"mach_fnd", L"IsoSettingsDlg", L"Foundation"},
        {"rigid", L"IsoSettingsDlg", L"FoundationRigid"},
        {"flexible", L"IsoSettingsDlg", L"FoundationFlexible"},
        {"add_limit", L"Limits", L"AddLimitValue"},
        {"delete_limit", L"Limits", L"delete"},
        {"edit_limit", L"Limits", L"edit"},
        {"Ok", L"Limits", L"Ok"},
        {"Warning", L"Limits", L"Warning"},
        {"Alert", L"Limits", L"Alert"},
        {"Danger", L"Limits", L"Danger"},
        {"MsgNotSortLimits", L"Limits", L"MsgNotSortLimits"},
        {"MsgIsoSelGrpWrn", L"Limits", L"MsgIsoSelGrpWrn"},
        {"invalid_value", L"Messages", L"InvalidValue"},
        {"null_value", L"Messages", L"InvalidValue"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(r6600::Ex::texts.count(c.label), 1u) << c.label;
        // Compares addresses, so a label bound to a copy or to another entry with equal text
        // fails.
        EXPECT_EQ(r6600::Ex::texts.at(c.label), Entry(c.section, c.key).target) << c.label;
    }
    // The label keeps the number 10816 while the text it shows names ISO 20816. Code must look it
    // up by the label as it stands.
    EXPECT_EQ(*r6600::Ex::texts.at("iso10816"), L"ISO 20816");
}

// The third argument is the text to use when the section or the key is unknown, so the caller gets
// a usable string in each of these cases.
TEST_F(Registry, UtilityLayerReadsTheRegisteredTexts) {
    registry.LoadLanguage(
        Write("CZE.txt", L"[Messages]\r\nErrCreatDir=Chyba adres\u00E1\u0159e\r\n"), L"");
    EXPECT_EQ(utils::section_text(L"Messages", L"ErrCreatDir", L"x"), L"Chyba adres\u00E1\u0159e");
    EXPECT_EQ(utils::section_text(L"Messages", L"NoSuchKey", L"x"), L"x");
    EXPECT_EQ(utils::section_text(L"NoSuchSection", L"ErrCreatDir", L"x"), L"x");
}

// The new content goes to a file with ".tmp" added to the name and takes the target's place only
// at the end, so a write that fails leaves the old target as it was.
TEST_F(Registry, AFailedWriteKeepsTheOldFile) {
    // The target is a directory: the new file cannot be put in its place.
    test::fs::create_directory(dir / "busy.txt");
    // The content lets the test see that the directory in the way survived, and not merely that
    // something of that name exists.
    test::write_bytes(dir / "busy.txt" / "inside", "keep");
    registry.WriteLanguageFile(dir.Wide("busy.txt"));
    EXPECT_EQ(test::read_bytes(dir / "busy.txt" / "inside"), "keep");
    // The temporary file is removed when it cannot be put in place.
    EXPECT_FALSE(test::fs::exists(dir / "busy.txt.tmp"));
    // Writing below a directory that does not exist fails quietly and does not create that
    // directory.
    registry.WriteLanguageFile(dir.Wide("missing/ENG.txt"));
    EXPECT_FALSE(test::fs::exists(dir / "missing"));
}

}  // namespace
