/*
 * Runs the settings store against real files in a temporary directory: a test changes process-wide
 * settings variables or writes a file, saves or loads through SettingsStore, then checks the
 * variables, the parsed text or the raw bytes. The variables outlive a store, so the fixture
 * resets them around the tests, and tests that save and reload in one body reset them in between,
 * leaving the file as the only source of the values. Written files are parsed by Python rather
 * than by the program's own reader, so a mistake shared by reader and writer still shows. A store
 * is given its paths with Init before anything is loaded or saved.
 */
#include "system/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/port_settings.h"
#include "instrument/speed_check_settings.h"
#include "core/named_values.h"
#include "platform/volumes.h"
#include "system/app_paths.h"
#include "system/program_log.h"
#include "system/runup_global_settings.h"
#include "system/settings_records.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// Every variable the store fills, back to its built-in value; one module with four AC and
// four DC inputs.
void reset_setting_variables() {
    multiplexer_settings() = MultiplexerSettings();
    instrument_globals() = InstrumentGlobals();
    default_graph_record() = DefaultGraphRecord();
    Instrument& inst = instrument();
    // Nothing here resets the input records, channel options and module setups one by one. That
    // rests on the module count passing through zero before it becomes one, so both calls are
    // needed and in this order.
    inst.InitCnt(0, 0);
    inst.InitCnt(1, 1);
    inst.bearings.clear();
    inst.phaseShiftFrequencies.clear();
    inst.mcaSensors = default_mca_sensors();
    inst.mca = MotorCurrentSettings();
    inst.dcInputInMilliamps = false;
    inst.dcInputResistorOhm = 250.0;
    inst.recordSource = L"live";
    speed_check_settings() = SpeedCheckSettings();
    runup_global_settings() = RunupGlobalSettings();
    tevra_settings() = TevraSettings();
    pomur_settings() = PomurSettings();
    wav_export_settings() = WavExportSettings();
    ultrasound_settings() = UltrasoundSettings();
    ir_camera_settings() = IrCameraSettings();
    stethoscope_settings() = StethoscopeSettings();
    long_term_average_settings() = LongTermAverageSettings();
    bump_test_settings() = BumpTestSettings();
    battery_levels() = BatteryLevels();
    layout_settings() = LayoutSettings();
    // The switches are set singly, unlike the structs above, because logAlive is an atomic (a test
    // reads it with load()) and a struct with an atomic member cannot be assigned. A new switch
    // needs its own line here, or its value leaks from one test into the next.
    LogSwitches& w = log_switches();
    w.logDataHeads = false;
    w.logData = false;
    w.logOpcSaves = false;
    w.logDensity = false;
    w.logLoops = false;
    w.logLoopsFiles = 2;
    w.logLoopsLines = 1000000;
    w.logAlive = true;
    ProgramLog().SetLevel(0);
    set_use_sending_logs(false);
    // The map is published from the text in dbRefs when settings are loaded and is kept apart from
    // InstrumentGlobals, so resetting the globals alone would leave the entries of an earlier test
    // in it.
    r6600::publish_db_reference_map({});
}

// Prints "section|key=value" lines of a settings file read by Python's own parser, after
// checking the mark and that every line ends with CR LF.
const char kDump[] = R"(
import sys, configparser
raw = open(sys.argv[1], 'rb').read()
assert raw[:2] == b'\xff\xfe', raw[:2]
text = raw.decode('utf-16')
inner = text.replace('\r\n', '')
assert text.endswith('\r\n') and '\r' not in inner and '\n' not in inner, 'line ends'
cp = configparser.ConfigParser(delimiters=('=',), comment_prefixes=(), interpolation=None,
                               strict=False)
cp.optionxform = str
cp.read_string(text)
for s in cp.sections():
    print('[' + s + ']')
    for k, v in cp.items(s):
        print(s + '|' + k + '=' + v)
)";

// Gives a test its own work directory, settings variables at their built-in values and a volume
// table without labelled volumes. Tests open their own store, because many of them must prepare
// the main file or the disc before Init runs.
class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_setting_variables();
        fs::create_directories(dir_ / "prog/bin");
        // From here on app_paths() points into the temporary directory. This has to precede any
        // use of MainPath or ProfilesDir, which only read what it has set.
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/vantri"));
    }
    // The variables live as long as the process, so without this reset a later suite in the same
    // program would start with the values of the last test here.
    void TearDown() override { reset_setting_variables(); }

    // The main file has two spellings: MainPath is what the program works out, MainFile is written
    // out by hand. A test that opens a store on the first and reads the second also checks that
    // they agree.
    std::wstring MainPath() const { return app_paths().config_file; }
    std::wstring ProfilesDir() const { return app_paths().profiles_dir; }
    fs::path MainFile() const { return dir_ / "work/data/KT7.cfg"; }
    fs::path Disc() const { return dir_ / "work/KT9_DISC"; }

    // The parsed file as "section|key=value" lines and "[section]" lines.
    std::string Dump(const fs::path& file) const { return test::run_python(kDump, file); }
    static bool Has(const std::string& dump, const std::string& line) {
        // Line ends are put around both texts so that only whole lines match, the first and last
        // included: "LOG|loglevel=1" is not found in "LOG|loglevel=10".
        return ("\n" + dump + "\n").find("\n" + line + "\n") != std::string::npos;
    }

    // The lines of the first dump that the second lacks, and the other way round.
    static std::string ChangedLines(const std::string& before, const std::string& after) {
        // Lines are compared as a set, so neither order nor repetition counts, and an empty result
        // means the same lines on both sides. For example "a\nb" against "b\nc" gives "-a\n+c\n".
        std::string changed;
        const auto missing = [&](const std::string& from, const std::string& in, char mark) {
            std::size_t start = 0;
            while (start < from.size()) {
                std::size_t end = from.find('\n', start);
                if (end == std::string::npos)
                    end = from.size();
                // A last line without a line end runs to the end of the text; start then becomes
                // size + 1 and the loop stops.
                const std::string line = from.substr(start, end - start);
                if (!Has(in, line))
                    changed += std::string(1, mark) + line + "\n";
                start = end + 1;
            }
        };
        missing(before, after, '-');
        missing(after, before, '+');
        return changed;
    }

    // "kt7ex.cfg" on the disc, setting the log level 3, in UTF-16 made by iconv.
    void WriteImportOnDisc() const {
        fs::create_directories(Disc());
        // The doubled backslashes reach the shell as \r and \n, which printf turns into CR LF
        // before iconv converts the text. The file is thus made without the program's own writer.
        const std::string command = "printf '[LOG]\\r\\nloglevel=3\\r\\n' | iconv -t UTF-16 > '" +
                                    (Disc() / "kt7ex.cfg").string() + "'";
        // A failed ASSERT in a helper returns from the helper only; the calling test continues
        // without the file.
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // Writes the entries (section, key, value) into a settings file through Tools::Config.
    static void WriteFile(const std::wstring& path,
                          const std::vector<std::array<std::wstring, 3>>& entries) {
        Tools::Config config(path);
        for (const auto& [section, key, value] : entries)
            config.SetValue(section, key, value);
        // The callers open a store on this path next, so the entries must be on disk before this
        // returns.
        config.Save();
    }

    test::TempDir dir_;
    // No labelled volume: the instrument disc is the work directory's "KT9_DISC".
    platform::FixedVolumeTable volumes_;
    // Built from volumes_, so it must stay declared after it: members are constructed in
    // declaration order and destroyed in reverse, which keeps the table alive until the guard is
    // gone.
    platform::ScopedVolumeTable scoped_volumes_{volumes_};
};

TEST_F(SettingsStoreTest, FirstStartWritesEverySectionOnceAndRoundTrips) {
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    // Init creates the missing main file with nothing in it but the two-byte mark of little-endian
    // UTF-16. The sections come with the saves below.
    EXPECT_EQ(test::read_bytes(MainFile()), "\xFF\xFE");

    store.LoadAll(true);
    // The battery levels have a load of their own, and that load also writes their section, which
    // the list below expects.
    store.LoadBatteryLevels();
    store.SaveAll();
    const std::string dump = Dump(MainFile());
    for (const char* section :
         {"[PROFILE]", "[LOG]", "[sensor1]", "[sensor4]", "[sensorDC1]", "[sensorDC4]",
          "[tacho sensor1]", "[meas settings]", "[globals]", "[SPEC EVALUATION]", "[SPEC SETTINGS]",
          "[MCA SENSOR 1]", "[MCA SENSOR 4]", "[BATTERY LEVELS]"})
        EXPECT_TRUE(Has(dump, section)) << section;
    // One module has four AC inputs, four DC inputs and one tacho input, so a fifth sensor, a
    // second tacho or a second module section would mean wrong counting. The first two sections do
    // not belong to SaveAll.
    for (const char* section : {"[LONG TERM AVG]", "[BUMP TEST]", "[sensor5]", "[sensorDC5]",
                                "[tacho sensor2]", "[meas settings2]"})
        EXPECT_FALSE(Has(dump, section)) << section;
    EXPECT_TRUE(Has(dump, "PROFILE|name="));
    EXPECT_TRUE(Has(dump, "sensor1|ICP=on"));
    EXPECT_TRUE(Has(dump, "SPEED CHECK|use=0"));
    // The built-in angle is the largest float. It is written out in full with six decimals, not in
    // exponent form.
    EXPECT_TRUE(Has(dump, "sensor1|angle=340282346638528859811704183484516925440.000000"));
    EXPECT_TRUE(Has(dump, "sensorDC1|UnitId=12"));
    EXPECT_TRUE(Has(dump, "sensorDC1|Prefix=5"));
    EXPECT_TRUE(Has(dump, "BALANCER|amplitude UnitId=5"));
    EXPECT_TRUE(Has(dump, "globals|button text color=255;255;255"));
    EXPECT_TRUE(Has(dump, "globals|record=live"));
    // The keys count from one while the array counts from zero: key 8 is shortcuts[7].
    EXPECT_TRUE(Has(dump, "SHORTCUTS|8=16"));
    EXPECT_FALSE(Has(dump, "LOG|log density=off"));  // only read, never written

    // Nothing changed: the file is not even rewritten.
    const std::string bytes = test::read_bytes(MainFile());
    // The identity is compared as well as the bytes because a file rewritten with the same content
    // would pass a comparison of bytes alone.
    const std::string identity = test::file_identity(MainFile());
    store.SaveAll();
    EXPECT_EQ(test::file_identity(MainFile()), identity);
    // Reading everything back with reset and saving gives the same value for every key.
    store.LoadAll(true);
    store.SaveAll();
    // A value whose text did not survive the way into its variable and back, say through rounding
    // or a range correction, would differ here.
    EXPECT_EQ(test::read_bytes(MainFile()), bytes);
    EXPECT_EQ(test::file_identity(MainFile()), identity);
}

TEST_F(SettingsStoreTest, ChangedValuesOfEveryGroupReadBackUnchanged) {
    {
        // This store ends with its block, so the one opened further down has nothing but the file
        // to work from.
        SettingsStore store;
        store.Init(MainPath(), ProfilesDir());
        InstrumentGlobals& g = instrument_globals();
        g.language = L"DEU";
        g.pascalRef = 1e-5;
        // Red sits in the lowest byte, so 0x030201 is stored as "1;2;3".
        g.buttonTextColor = 0x030201;
        g.dbRefs = L"g:1e-06;mm/s:1e-06";
        g.shortcuts[2] = 7;
        default_graph_record().axeY = r6600::AxeMetricDb;
        default_graph_record().harmonicLines = 12;
        Instrument& inst = instrument();
        r6600::AcSensorSettings& ac = *inst.GetInputRecordRaw(2);
        ac.icp = false;
        // 10.2 has no exact float. The file's "10.200000" must lead back to the same float, or the
        // second save would differ.
        ac.sensitivity = 10.2f;
        ac.positionAngle = -45.0f;
        ac.gapChannel = 3;
        // The name is given in UTF-8 with a two-byte letter, which checks the conversion to the
        // file's UTF-16 and back.
        r6600::set_sensor_name(ac.name,
                               "M\xc3\xbc"
                               "ller");
        ac.unit.SetUser(L"bar");
        inst.GetDcRecordRaw(1)->offset = -5.0f;
        inst.GetTachoRecordRaw(0)->pulsesPerRevolution = 2.0;
        inst.GetChannelOptions(1)->option1 = 4;
        r6600::ChannelBearing& bearing = *inst.GetChannelRecord(0);
        bearing.bearingOption = r6600::ChannelBearing::kOptionGeometry;
        bearing.outerRaceRotates = 1;
        bearing.bearing.SetName(L"6205");
        bearing.bearing.rollingElements = 9.0;
        r6600::SensorSetupBlock& block = *inst.GetModuleSetup(0);
        block.trigger.pretrigger = 10;
        block.trigger.negAveraging = 1;
        auto spectrum = std::make_unique<r6600::SpeedSourceSpectrumParam>();
        spectrum->channel = 2;
        // The channel has to be set before the move, since spectrum is null afterwards. The
        // untouched maximum has to pass through the JSON text of the speed source without losing a
        // digit, which the comparison with DBL_MAX checks.
        block.speedSource = std::move(spectrum);  // maximum speed: the largest double
        block.diameter = r6600::ValueWithUnit(0.25, r6600::kUnitMetre);
        inst.phaseShiftFrequencies = {12.5, 50.0};
        r6600::BearingDefinition recent;
        recent.SetName(L"NU 210");
        recent.userBpfo = 3.5;
        inst.bearings = {recent};
        inst.mca.polePairs = 2;
        inst.mcaSensors[1].sensitivity = 20.0f;
        inst.dcInputInMilliamps = true;
        multiplexer_settings().port.port = 3;
        speed_check_settings().enabled = 1;
        speed_check_settings().expected_speed = 24.75;
        runup_global_settings().trend_axe = 1;
        tevra_settings().accCoef = 2.0f;
        pomur_settings().channel = 2;
        wav_export_settings().mixer = true;
        ultrasound_settings().sensor.sensitivity = 50.0f;
        ir_camera_settings().emissivity = 0.5f;
        stethoscope_settings().stereo = true;
        log_switches().logLoops = true;
        ProgramLog().SetLevel(2);
        store.SaveAll();
    }
    const std::string dump = Dump(MainFile());
    const std::string identity = test::file_identity(MainFile());
    // Proves that the first save wrote changed values. Without it the comparison below could pass
    // on two files full of defaults.
    ASSERT_TRUE(Has(dump, "globals|language=DEU"));

    // Wipes the variables, so that what is checked from here on can only come from the file.
    reset_setting_variables();
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    store.LoadAll(true);
    store.SaveAll();
    // Reports differences by section and key, which tells more than unequal bytes would. The
    // identity check after it also catches a rewrite that changes nothing.
    EXPECT_EQ(ChangedLines(dump, Dump(MainFile())), "");
    EXPECT_EQ(test::file_identity(MainFile()), identity);  // not even rewritten

    Instrument& inst = instrument();
    EXPECT_EQ(instrument_globals().language, L"DEU");
    EXPECT_EQ(inst.GetInputRecordRaw(2)->GetName(),
              "M\xc3\xbc"
              "ller");
    EXPECT_EQ(inst.GetInputRecordRaw(2)->unit.GetUserText(), "bar");
    EXPECT_EQ(inst.GetModuleSetup(0)->speedSource->GetType(), r6600::SpeedSourceSpectrum);
    EXPECT_EQ(
        static_cast<const r6600::SpeedSourceSpectrumParam&>(*inst.GetModuleSetup(0)->speedSource)
            .maximum_speed,
        DBL_MAX);
    EXPECT_EQ(inst.GetModuleSetup(0)->diameter.GetValue(), 0.25);
    EXPECT_EQ(inst.GetChannelRecord(0)->bearing.GetName(), L"6205");
    EXPECT_EQ(inst.bearings.size(), 1u);
    EXPECT_EQ(inst.phaseShiftFrequencies, (std::vector<double>{12.5, 50.0}));
    EXPECT_EQ(default_graph_record().axeY, r6600::AxeMetricDb);
    // The reset emptied the map, so these two entries, for g and mm/s, were made by the load from
    // the stored dbRefs text.
    EXPECT_EQ(r6600::db_reference_map()->size(), 2u);
    EXPECT_EQ(ProgramLog().GetLevel(), 2);
}

// Another valid-looking value for every stored one: flags and 0/1 swapped, numbers moved,
// colours shifted, texts lengthened. A key that the load reads under another spelling than
// the save writes keeps its default and shows in the bytes.
std::wstring other_value(const std::wstring& value) {
    // The flags and the digits 0 and 1 are handled before the general number rule, which would
    // turn "1" into "2", a value that a 0/1 setting may not accept.
    if (value == L"on")
        return L"off";
    if (value == L"off")
        return L"on";
    if (value == L"0")
        return L"1";
    if (value == L"1")
        return L"0";
    // Only digits and at least one semicolon make a colour. Each part moves by 7 and wraps at 256
    // to stay in range: "255;255;255" becomes "6;6;6", since (255 + 7) % 256 = 6.
    if (value.find(L';') != std::wstring::npos &&
        value.find_first_not_of(L"0123456789;") == std::wstring::npos) {
        std::wstring colour;
        std::size_t start = 0;
        // The last part has no semicolon after it: find gives npos, min cuts that to the size, and
        // start then passes the size and ends the loop. In "1;2" the parts begin at 0 and 2, and
        // the next start is 4, beyond the size 3.
        while (start <= value.size()) {
            const std::size_t end = std::min(value.find(L';', start), value.size());
            const long part = std::wcstol(value.substr(start, end - start).c_str(), nullptr, 10);
            colour += fmt::format(L"{}{}", colour.empty() ? L"" : L";", (part + 7) % 256);
            start = end + 1;
        }
        return colour;
    }
    wchar_t* end = nullptr;
    const double number = std::wcstod(value.c_str(), &end);
    // The text counts as a number only if wcstod used all of it. The empty text needs its own
    // test, as there the end equals the start without any number having been read.
    if (!value.empty() && end == value.c_str() + value.size()) {
        // The form of the number is kept so that whole-number settings stay whole: "12" becomes
        // "13" and "24.750000" becomes "26.250000". The largest float comes back as it was,
        // because 1.5 is far below the precision of a double of that size.
        if (value.find(L'.') == std::wstring::npos)
            return fmt::format(L"{}", static_cast<long long>(number) + 1);
        return fmt::format(L"{:f}", number + 1.5);
    }
    // Texts remain, the empty one included: "ENG" becomes "ENGZ" and an empty value becomes "Z".
    return value + L"Z";
}

TEST_F(SettingsStoreTest, FullFileOfChangedValuesKeepsItsBytes) {
    // The groups outside LoadAll and SaveAll (the layout and the bump test) as well.
    const auto load_everything = [](SettingsStore& store) {
        store.LoadAll(true);
        store.LoadLayout();
        store.LoadBumpTest(true);
        store.LoadBatteryLevels();
    };
    const auto save_everything = [](SettingsStore& store) {
        // The order of these calls decides the order in which new sections enter the file, and
        // with it the golden bytes. Reordering them needs a regenerated golden file.
        store.SaveAll();
        store.SaveBumpTest();
        store.LoadBatteryLevels();  // writes back what it holds
    };
    {
        // The first pass exists to fill the file: only keys that are already there can be changed
        // in the next block.
        SettingsStore store;
        store.Init(MainPath(), ProfilesDir());
        load_everything(store);
        save_everything(store);
    }
    {
        // The values are changed through Tools::Config while no store is open on the file, so no
        // store holds an older model of it.
        Tools::Config config(MainPath());
        for (const std::wstring& section : config.GetSectionNames())
            for (const std::wstring& key : config.GetKeyNames(section))
                config.SetValue(section, key,
                                other_value(config.GetValue(section, key, std::wstring())));
        config.Save();
    }
    // Back to built-in values before the load, so a key that the load misses shows its default in
    // the final file instead of a value left in memory.
    reset_setting_variables();
    {
        SettingsStore store;
        store.Init(MainPath(), ProfilesDir());
        load_everything(store);
    }
    // The changed values, written into a new file in the order the saves create the keys.
    fs::remove(MainFile());
    {
        // Init starts again with an empty file, so the keys written below come from the variables
        // alone and none is carried over from the changed file.
        SettingsStore store;
        store.Init(MainPath(), ProfilesDir());
        save_everything(store);
    }
    const std::string bytes = test::read_bytes(MainFile());
    const fs::path golden = fs::path(R6600_SOURCE_DIR) / "tests/system/golden/full_settings.cfg";
    const char* regenerate = std::getenv("R6600_REGENERATE_GOLDEN");
    // Only the exact value "1" rewrites the golden file, and that file lies in the source tree.
    // The test then reports itself as skipped, because comparing the bytes with themselves would
    // prove nothing.
    if (regenerate != nullptr && std::string(regenerate) == "1") {
        test::write_bytes(golden, bytes);
        GTEST_SKIP() << "golden settings file written: " << golden;
    }
    ASSERT_TRUE(fs::exists(golden)) << "set R6600_REGENERATE_GOLDEN=1 to write it";
    // The line comparison comes first because it names the keys that differ. It ignores order,
    // which the byte comparison after it does cover.
    EXPECT_EQ(ChangedLines(Dump(golden), Dump(MainFile())), "");
    EXPECT_EQ(bytes, test::read_bytes(golden));
}

// One stored value, what a load with reset makes of it.
struct LoadCase {
    const wchar_t* section;
    const wchar_t* key;
    std::wstring value;
    // Called after the load. It fetches the variable or record anew on each call instead of
    // keeping a pointer, since the module count passes through zero between the cases.
    std::function<std::string()> observe;
    std::string expected;
};

TEST_F(SettingsStoreTest, LoadsApplyTheRangesAndCorrectionsOfTheFile) {
    const auto g = [] { return &instrument_globals(); };
    const auto db_refs = [] { return std::to_string(r6600::db_reference_map()->size()); };
    // Hexadecimal without leading zeros, so 0x030201 reads "30201".
    const auto colour = [g] { return fmt::format("{:x}", g()->buttonTextColor); };
    // The longest accepted prolongation is 261993. One more is cut back to it, and so is
    // 99999999999, which does not fit into 32 bits and must not wrap to some other number. The
    // negative value passes unchanged, so the limit works upwards only.
    const auto prolongation = [] {
        return std::to_string(instrument().GetModule(0)->setup.settlingProlongation);
    };
    // Values out of range are treated in different ways. Project space is held between 10 and 90,
    // so 5 gives 10 and 95 gives 90, and shortcut 40 gives 31. One colour part above 255 drops the
    // whole colour: "300;2;3" gives white. Gap channel 300 keeps only its low byte, 300 - 256 =
    // 44. An update path of 300 characters is cut to 259. An empty list of dB references is valid
    // and gives an empty map.
    const std::vector<LoadCase> cases = {
        {L"globals", L"dB refs", L"g:1;mm/s:2.5", db_refs, "2"},
        {L"globals", L"dB refs", L"", db_refs, "0"},
        {L"tacho sensor1", L"trig_edge", L"2",
         [] { return std::to_string(instrument().GetTachoRecordRaw(0)->triggerEdge); }, "0"},
        {L"globals", L"button text color", L"300;2;3", colour, "ffffff"},
        {L"globals", L"button text color", L"1;2;3", colour, "30201"},
        {L"globals", L"frequency unit", L"2", [g] { return std::to_string(g()->frequencyUnit); },
         "13"},
        {L"globals", L"speed unit", L"14", [g] { return std::to_string(g()->speedUnit); }, "14"},
        {L"globals", L"obsolete project space", L"5",
         [g] { return std::to_string(g()->obsoleteProjectSpace); }, "10"},
        {L"globals", L"obsolete project space", L"95",
         [g] { return std::to_string(g()->obsoleteProjectSpace); }, "90"},
        {L"globals", L"obsolete project days", L"0",
         [g] { return std::to_string(g()->obsoleteProjectDays); }, "5"},
        {L"globals", L"cascade spectra", L"-1", [g] { return std::to_string(g()->cascadeSpectra); },
         "32"},
        {L"globals", L"color scheme", L"7", [g] { return std::to_string(g()->colorScheme); }, "0"},
        {L"globals", L"update path", std::wstring(300, L'u'),
         [g] { return std::to_string(g()->updatePath.size()); }, "259"},
        {L"SHORTCUTS", L"1", L"40", [g] { return std::to_string(g()->shortcuts[0]); }, "31"},
        {L"MACHINE SETTINGS1", L"group", L"7",
         [] { return std::to_string(instrument().GetChannelOptions(0)->option1); }, "0"},
        {L"sensor1", L"gap channel", L"300",
         [] { return std::to_string(instrument().GetInputRecordRaw(0)->gapChannel); }, "44"},
        // Written for other readers, never read back.
        {L"BALANCER", L"amplitude detect type", L"2",
         [g] { return std::to_string(g()->defaultBalancingSetup.detection); }, "0"},
        {L"LOG", L"log density", L"on", [] { return std::to_string(log_switches().logDensity); },
         "1"},
        // A prolongation longer than the device holds is limited to the longest it holds.
        {L"meas settings", L"settling prolongation", L"261993", prolongation, "261993"},
        {L"meas settings", L"settling prolongation", L"261994", prolongation, "261993"},
        {L"meas settings", L"settling prolongation", L"99999999999", prolongation, "261993"},
        {L"meas settings", L"settling prolongation", L"-3600", prolongation, "-3600"},
    };
    for (const LoadCase& c : cases) {
        reset_setting_variables();
        // Without removing the file, the key of the previous case would still be in it when the
        // next one is loaded.
        fs::remove(MainFile());
        WriteFile(MainPath(), {{c.section, c.key, c.value}});
        SettingsStore store;
        store.Init(MainPath(), ProfilesDir());
        // Loading with reset gives defaults to the keys the file lacks, so the single stored value
        // is the only influence on the result.
        store.LoadAll(true);
        EXPECT_EQ(c.observe(), c.expected)
            << fmt::format("{} / {}", fs::path(c.section).string(), fs::path(c.key).string());
    }
}

TEST_F(SettingsStoreTest, OlderNumericSpeedSourceLoadsAsDcAndIsSavedAsJson) {
    // In the numeric form the source is a plain number and its channel stands under a separate
    // key. The blanks around the 2 check that the number is still recognised with them.
    WriteFile(MainPath(), {{L"meas settings", L"speed source", L" 2 "},
                           {L"meas settings", L"speed source dc channel", L"3"}});
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    store.LoadAll(true);
    const r6600::SpeedSourceParam* source = instrument().GetModuleSetup(0)->speedSource.get();
    ASSERT_NE(source, nullptr);
    // Both checks must be fatal: the cast below is valid only for a source that exists and has the
    // DC type.
    ASSERT_EQ(source->GetType(), r6600::SpeedSourceDc);
    EXPECT_EQ(static_cast<const r6600::SpeedSourceDcParam*>(source)->channel, 3);

    store.SaveAll();
    // Reads the saved source as JSON with Python. The expected "dc 3 3" is the type, the channel
    // inside the JSON and the channel under the separate key, which is still written.
    EXPECT_EQ(test::run_python(R"(
import sys, json, configparser
cp = configparser.ConfigParser(delimiters=('=',), comment_prefixes=(), interpolation=None,
                               strict=False)
cp.optionxform = str
cp.read_string(open(sys.argv[1], 'rb').read().decode('utf-16'))
s = cp['meas settings']
v = json.loads(s['speed source'])
print(v['type'], v['channel'], s['speed source dc channel'])
)",
                               MainFile()),
              "dc 3 3");
}

// The phase-shift list takes its frequencies as the file's six decimals hold them: one too
// small for them is an empty slot and two alike in them are one, so a saved list reads back
// as it was and saves the same bytes again (the list kept 1e-90, whose "0.000000" the next
// start read as an empty slot).
TEST_F(SettingsStoreTest, PhaseShiftFrequenciesAreTakenAsTheFileHoldsThem) {
    // With six decimals 1e-90 and -0.0000001 both become zero and drop out, while 12.5000001 and
    // 12.5000002 both become 12.500000 and merge. That leaves 12.5 and 7.
    WriteFile(MainPath(), {{L"PHASE SHIFT FREQUENCIES", L"1", L"1e-90"},
                           {L"PHASE SHIFT FREQUENCIES", L"2", L"12.5000001"},
                           {L"PHASE SHIFT FREQUENCIES", L"3", L"12.5000002"},
                           {L"PHASE SHIFT FREQUENCIES", L"4", L"-0.0000001"},
                           {L"PHASE SHIFT FREQUENCIES", L"5", L"7"}});
    std::string saved[2];
    // The first round starts from the entries above, the second from what the first one saved.
    // Equal dumps show that a saved list is stable.
    for (std::string& bytes : saved) {
        SettingsStore store;
        store.Init(MainPath(), ProfilesDir());
        store.LoadPhaseShiftFrequencies();
        EXPECT_EQ(instrument().phaseShiftFrequencies, (std::vector<double>{12.5, 7}));
        // Two different values are set so that the model changes in both rounds. In the second
        // round the file already holds "1", and setting only that would leave nothing to write.
        store.SetText(L"test", L"saved", L"0");  // the whole file is written
        store.SetText(L"test", L"saved", L"1");
        store.SavePhaseShiftFrequencies();
        store.GetConfig()->Save();
        bytes = Dump(MainFile());
    }
    EXPECT_EQ(saved[0], saved[1]);
    // Slots are numbered anew on saving: 7 came from key 5 and is now the second entry.
    EXPECT_TRUE(Has(saved[0], "PHASE SHIFT FREQUENCIES|2=7.000000"));
}

TEST_F(SettingsStoreTest, ListsOfTheMainFileDropStaleEntriesAndStayOutOfProfiles) {
    WriteFile(MainPath(), {{L"PHASE SHIFT FREQUENCIES", L"1", L"10"},
                           {L"PHASE SHIFT FREQUENCIES", L"2", L"20"},
                           {L"PHASE SHIFT FREQUENCIES", L"3", L"10"},
                           {L"PHASE SHIFT FREQUENCIES", L"4", L"30"},
                           {L"PHASE SHIFT FREQUENCIES", L"5", L"40"},
                           {L"PHASE SHIFT FREQUENCIES", L"6", L"50"},
                           {L"BEARING RECENTLY USED 1", L"type", L"A"},
                           {L"BEARING RECENTLY USED 2", L"type", L""},
                           {L"BEARING RECENTLY USED 3", L"type", L"B"},
                           {L"BEARING RECENTLY USED 4", L"type", L"A"},
                           {L"BEARING RECENTLY USED 12", L"type", L"C"}});
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    store.LoadAll(true);
    // Key 6 lies beyond the capacity; a repeated value moves to its last place.
    EXPECT_EQ(instrument().phaseShiftFrequencies, (std::vector<double>{20, 10, 30, 40}));
    // Of the types A, empty, B, A the empty one is skipped and the repeated A counts at its last
    // place, which leaves B, A. Section 12 is not read at all.
    ASSERT_EQ(instrument().bearings.size(), 2u);
    EXPECT_EQ(instrument().bearings[0].GetName(), L"B");
    EXPECT_EQ(instrument().bearings[1].GetName(), L"A");

    store.SaveAll();
    std::string dump = Dump(MainFile());
    for (const char* line :
         {"PHASE SHIFT FREQUENCIES|1=20.000000", "PHASE SHIFT FREQUENCIES|4=40.000000",
          "BEARING RECENTLY USED 2|type=A"})
        EXPECT_TRUE(Has(dump, line)) << line;
    // The saved lists are shorter than the stored ones, so the save has to erase what lies behind
    // their new ends. Leftovers would come back as entries at the next load.
    for (const char* line :
         {"PHASE SHIFT FREQUENCIES|5=40.000000", "PHASE SHIFT FREQUENCIES|6=50.000000",
          "[BEARING RECENTLY USED 3]", "[BEARING RECENTLY USED 4]", "[BEARING RECENTLY USED 12]"})
        EXPECT_FALSE(Has(dump, line)) << line;
    // Has compares the value too, so the key is searched for by its beginning to rule out any
    // value under it.
    EXPECT_EQ(dump.find("PHASE SHIFT FREQUENCIES|5"), std::string::npos);

    ASSERT_TRUE(store.SaveToProfile(L"P1"));
    const fs::path profile = dir_ / "work/data/Profiles/P1.cfg";
    dump = Dump(profile);
    EXPECT_TRUE(Has(dump, "[globals]"));
    EXPECT_TRUE(Has(dump, "[sensor1]"));
    EXPECT_EQ(dump.find("PHASE SHIFT FREQUENCIES"), std::string::npos);
    EXPECT_EQ(dump.find("BEARING RECENTLY USED"), std::string::npos);
    // Saving to a profile must leave the main file as the current one, or later saves would go
    // into the profile.
    EXPECT_EQ(store.GetCurrentPath(), store.GetMainPath());

    // A profile load neither reads nor writes the lists.
    instrument().phaseShiftFrequencies = {7.0};
    store.SwitchProfile(L"P1");
    // The 7 stands in neither file, so both reading the lists and resetting them would change this
    // result.
    EXPECT_EQ(instrument().phaseShiftFrequencies, (std::vector<double>{7.0}));
    EXPECT_EQ(store.GetProfileName(), L"P1");
    EXPECT_TRUE(Has(Dump(MainFile()), "PROFILE|name=P1"));
}

TEST_F(SettingsStoreTest, ProfilesSwitchToDefaultsAndRefuseNamesOutsideTheirDirectory) {
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    store.LoadAll(true);
    instrument_globals().language = L"DEU";
    instrument().dcInputInMilliamps = true;
    multiplexer_settings().port.port = 4;
    // These four settings differ from their defaults and go into the main file and the profile, so
    // the switches below show which of them a switch without a name puts back.
    ProgramLog().SetLevel(3);
    store.SaveAll();
    ASSERT_TRUE(store.SaveToProfile(L"German"));

    // No name: the groups with built-in defaults take them, the others keep their values.
    EXPECT_TRUE(store.SwitchProfile(L""));
    EXPECT_EQ(instrument_globals().language, L"ENG");
    EXPECT_TRUE(instrument().dcInputInMilliamps);
    EXPECT_EQ(multiplexer_settings().port.port, 4);
    EXPECT_EQ(ProgramLog().GetLevel(), 3);
    // The result of a switch is also saved to the main file, so the next start finds the same
    // values.
    std::string dump = Dump(MainFile());
    EXPECT_TRUE(Has(dump, "globals|language=ENG"));
    EXPECT_TRUE(Has(dump, "LOG|loglevel=3"));
    EXPECT_TRUE(Has(dump, "INSTRUMENT|dc input in mA=on"));
    EXPECT_TRUE(Has(dump, "MULTIPLEXER|port=4"));

    // Loading the profile brings the language back, which also shows that the switch to defaults
    // did not write into it.
    EXPECT_TRUE(store.SwitchProfile(L"German"));
    EXPECT_EQ(instrument_globals().language, L"DEU");
    EXPECT_TRUE(Has(Dump(MainFile()), "globals|language=DEU"));

    // A typed name must stay one file name inside the profiles directory.
    for (const wchar_t* name : {L"../x", L"a/b", L"..", L"", L".hidden", L"a\\b"}) {
        // The empty name is refused here as a file to save to, although SwitchProfile accepts it
        // above with the meaning of no profile.
        EXPECT_EQ(store.ProfilePath(name), L"");
        EXPECT_FALSE(store.SaveToProfile(name));
    }
    // "../x" would have landed beside the main file, and "a/b" would have needed a directory "a".
    EXPECT_FALSE(fs::exists(dir_ / "work/data/x.cfg"));
    EXPECT_FALSE(fs::exists(dir_ / "work/data/Profiles/a"));
    EXPECT_EQ(store.GetCurrentPath(), store.GetMainPath());
}

TEST_F(SettingsStoreTest, ProfileThatIsNoFileLoadsStoresAndWritesNothing) {
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    store.LoadAll(true);
    store.SetProfileName(L"Old");
    store.SaveAll();
    // "a.b.cfg" is listed as "a", which has no file; "dir.cfg" is a directory.
    ASSERT_TRUE(store.SaveToProfile(L"a.b"));
    fs::create_directories(dir_ / "work/data/Profiles/dir.cfg");
    // Taken after the last wanted save, so any later write to the main file shows.
    const std::string bytes = test::read_bytes(MainFile());
    instrument_globals().language = L"DEU";  // not saved: a load would replace it
    // "../KT7" would lead from the profiles directory to the main file, which does exist, so it
    // has to be refused for its form and not for a missing file.
    for (const wchar_t* name : {L"a", L"dir", L"gone", L"../KT7"}) {
        EXPECT_FALSE(store.SwitchProfile(name)) << name;
        EXPECT_EQ(store.GetCurrentPath(), store.GetMainPath());
    }
    EXPECT_FALSE(fs::exists(dir_ / "work/data/Profiles/a.cfg"));
    EXPECT_FALSE(fs::exists(dir_ / "work/data/Profiles/gone.cfg"));
    EXPECT_EQ(test::read_bytes(MainFile()), bytes);
    EXPECT_EQ(store.GetProfileName(), L"Old");
    EXPECT_EQ(instrument_globals().language, L"DEU");
}

TEST_F(SettingsStoreTest, SavedSignalSourcesAreReadBackForTheNextStart) {
    // Three modules, one for each kind of source that is saved below.
    instrument().InitCnt(1, 3);
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    store.LoadAll(true);
    instrument().GetModule(0)->SetDemoSource(L"demo 1.txt");
    instrument().GetModule(1)->SetSoundCardSource();
    instrument().GetModule(1)->soundCardId = 4;
    instrument().GetModule(2)->SetGeneratorSource(L"sine");
    // Going through a generator source first gives the module a name that must not reach the file
    // once it is back on hardware, so its name is expected to be empty.
    instrument().GetModule(2)->SetHardwareSource();  // its old name is not saved
    store.SaveSignalSource();
    const std::string dump = Dump(MainFile());
    for (const char* line : {"SIGNAL SOURCE 0|type=2", "SIGNAL SOURCE 0|name=demo 1.txt",
                             "SIGNAL SOURCE 1|type=5", "SIGNAL SOURCE 1|id=4",
                             "SIGNAL SOURCE 2|type=0", "SIGNAL SOURCE 2|name=", "globals|record=live"})
        EXPECT_TRUE(Has(dump, line)) << line;

    SettingsStore next;
    next.Init(MainPath(), ProfilesDir());
    // The sources come back as a value and are not applied to the modules here. The instrument is
    // not reset in between, so it still has three modules.
    const SignalSourceSettings settings = next.LoadSignalSources();
    ASSERT_EQ(settings.modules.size(), 3u);
    EXPECT_EQ(settings.modules[0].type, 2);
    EXPECT_EQ(settings.modules[0].name, L"demo 1.txt");
    EXPECT_EQ(settings.modules[1].type, 5);
    EXPECT_EQ(settings.modules[1].id, 4);
    EXPECT_EQ(settings.modules[2].type, 0);
}

TEST_F(SettingsStoreTest, PartialFilesKeepCurrentValuesButBearingsLoseSourceAndName) {
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    store.LoadAll(true);
    // The reference is used again after the load, which relies on loads filling the records in
    // place.
    r6600::ChannelBearing& bearing = *instrument().GetChannelRecord(0);
    bearing.bearingOption = r6600::ChannelBearing::kOptionNamed;
    bearing.bearing.SetName(L"6205");
    bearing.bearing.pitchDiameter = 39.0;
    instrument_globals().language = L"DEU";

    const std::wstring partial = dir_.Wide("partial.cfg");
    WriteFile(partial, {{L"BEARING1", L"Bd", L"7.5"}, {L"globals", L"units type", L"1"}});
    // Without reset, a key missing from the file leaves its variable alone: the language and the
    // pitch diameter keep what was set above.
    ASSERT_TRUE(store.LoadFile(partial, false));
    EXPECT_EQ(instrument_globals().unitsType, 1);
    EXPECT_EQ(instrument_globals().language, L"DEU");
    EXPECT_EQ(bearing.bearing.elementDiameter, 7.5);
    EXPECT_EQ(bearing.bearing.pitchDiameter, 39.0);
    // The exception to that rule: the section has neither an option nor a name, and both are
    // cleared, while the diameters are kept.
    EXPECT_EQ(bearing.bearingOption, r6600::ChannelBearing::kOptionNone);
    EXPECT_EQ(bearing.bearing.GetName(), L"");
    // Loading some other file does not make it the current one, so saves still go to the main
    // file.
    EXPECT_EQ(store.GetCurrentPath(), store.GetMainPath());
    EXPECT_FALSE(store.LoadFile(dir_.Wide("missing.cfg"), false));
}

TEST_F(SettingsStoreTest, ImportFileOnTheDiscChangesOnlyItsKeysAndIsDeleted) {
    // The import holds only the log level, so the other two values, neither of them a default,
    // show whether the merge leaves the remaining keys of the section alone.
    WriteFile(MainPath(), {{L"LOG", L"loglevel", L"1"},
                           {L"LOG", L"log alive", L"off"},
                           {L"LOG", L"log loops files", L"5"}});
    WriteImportOnDisc();

    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    store.LoadLogSettings();
    // Establishes level 1 from the main file before the import is looked at, so that the 3 below
    // can only come from the disc.
    EXPECT_EQ(ProgramLog().GetLevel(), 1);
    store.LoadAtStart();

    EXPECT_FALSE(fs::exists(Disc() / "kt7ex.cfg"));
    EXPECT_EQ(ProgramLog().GetLevel(), 3);
    EXPECT_FALSE(log_switches().logAlive.load());
    const std::string dump = Dump(MainFile());
    EXPECT_TRUE(Has(dump, "LOG|loglevel=3"));
    EXPECT_TRUE(Has(dump, "LOG|log alive=off"));
    EXPECT_TRUE(Has(dump, "LOG|log loops files=5"));
    // The start also loads the battery levels, which writes their section even when its values are
    // empty.
    EXPECT_TRUE(Has(dump, "BATTERY LEVELS|critical="));
}

TEST_F(SettingsStoreTest, UnreadableImportFileIsNeitherAppliedNorDeleted) {
    WriteFile(MainPath(), {{L"LOG", L"loglevel", L"1"}});
    fs::create_directories(Disc() / "kt7ex.cfg.tmp");  // the conversion to UTF-16 must fail
    // Plain 8-bit text, so it needs converting before it is read, and the directory above occupies
    // the name the conversion writes to.
    test::write_bytes(Disc() / "kt7ex.cfg", "[LOG]\r\nloglevel=3\r\n");
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    store.LoadAtStart();
    EXPECT_TRUE(fs::exists(Disc() / "kt7ex.cfg"));
    EXPECT_EQ(ProgramLog().GetLevel(), 1);
    EXPECT_TRUE(Has(Dump(MainFile()), "LOG|loglevel=1"));
}

TEST_F(SettingsStoreTest, ImportWhoseMergeCannotBeSavedStaysOnTheDisc) {
    WriteFile(MainPath(), {{L"LOG", L"loglevel", L"1"}});
    WriteImportOnDisc();
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    // Made after Init, so the store opens normally and only the later rewriting fails.
    fs::create_directories(MainFile().string() + ".tmp");  // the main file cannot be rewritten
    store.LoadAtStart();

    // The merge is applied in memory but lives nowhere else: the import must stay.
    EXPECT_EQ(ProgramLog().GetLevel(), 3);
    EXPECT_TRUE(fs::exists(Disc() / "kt7ex.cfg"));
    EXPECT_TRUE(Has(Dump(MainFile()), "LOG|loglevel=1"));
    // The failure is also reported to the caller, not only visible in the unchanged file.
    EXPECT_FALSE(store.SaveAll());
}

TEST_F(SettingsStoreTest, AnglesCountingDefaultFollowsThePartnerBrand) {
    // A main file without the angles key, so the loads below fall back to the default of the
    // brand.
    WriteFile(MainPath(), {{L"LOG", L"loglevel", L"0"}});
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    for (const auto& [brand, expected] : {std::pair{2u, true}, {3u, true}, {1u, false}}) {
        instrument().SetBrand(brand);
        // The variable is first set to the opposite, so a load that does nothing fails the test.
        instrument_globals().anglesCounting = !expected;
        store.LoadGlobals(true);
        EXPECT_EQ(instrument_globals().anglesCounting, expected) << "brand " << brand;
    }
    // A stored value wins over the brand's default.
    instrument().SetBrand(2);
    // The value is set in the store's model and read from there by the next load, with no save in
    // between.
    store.SetBool(L"globals", L"angles counting", false);
    store.LoadGlobals(true);
    EXPECT_FALSE(instrument_globals().anglesCounting);
    // The brand is not among the variables the reset covers, so it is put back by hand for the
    // tests that follow.
    instrument().SetBrand(0);
}

TEST_F(SettingsStoreTest, DcAndTachoSectionsFollowTheMultiplexingLoadedBefore) {
    // Multiplexed, all four modules count: 16 DC and 4 tacho inputs. Without multiplexing only one
    // group of two counts: 8 DC and 2 tacho. The sections chosen, DC 9 and tacho 3, are the first
    // ones beyond the smaller counts.
    instrument().InitCnt(0, 0);
    instrument().InitCnt(2, 4);  // four modules in groups of two
    WriteFile(MainPath(), {{L"sensorDC9", L"DCOffset", L"9"},
                           {L"tacho sensor3", L"trig_th", L"3"},
                           {L"meas settings4", L"trig", L"5"},
                           {L"MULTIPLEXER", L"dc and tacho multiplexed", L"off"}});
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    // The switch is read after the DC and tacho sections: this load still counts 16 DC
    // and 4 tacho inputs.
    store.LoadAll(true);
    EXPECT_FALSE(multiplexer_settings().dcAndTachoMultiplexed);
    EXPECT_EQ(instrument().GetDcRecordRaw(8)->offset, 9.0f);
    EXPECT_EQ(instrument().GetTachoRecordRaw(2)->triggerThreshold, 3.0f);
    EXPECT_EQ(instrument().GetModuleSetup(3)->trigger.trigger, 5);

    *instrument().GetDcRecordRaw(8) = r6600::default_dc_sensor_settings();
    *instrument().GetTachoRecordRaw(2) = r6600::default_tacho_sensor_settings();
    store.LoadAll(true);  // now 8 DC and 2 tacho inputs
    // The file still holds 9 and 3 for these inputs. They keep the defaults assigned just above
    // because the second load no longer reaches their sections.
    EXPECT_EQ(instrument().GetDcRecordRaw(8)->offset, 0.0f);
    EXPECT_EQ(instrument().GetTachoRecordRaw(2)->triggerThreshold, 1.0f);
}

TEST_F(SettingsStoreTest, DiscSettingsFileReplacesTheNewMainFileAtFirstStart) {
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    ASSERT_EQ(test::read_bytes(MainFile()), "\xFF\xFE");
    // Within the same second: only a fresh reading of the file sees the import.
    fs::create_directories(Disc());
    WriteFile((Disc() / "KT7.cfg").wstring(), {{L"globals", L"language", L"DEU"}});
    store.LoadLogSettings();
    store.LoadAtStart();

    EXPECT_EQ(instrument_globals().language, L"DEU");
    // The file on the disc is used up by the import, so the next start does not apply it again.
    EXPECT_FALSE(fs::exists(Disc() / "KT7.cfg"));
    EXPECT_TRUE(Has(Dump(MainFile()), "globals|language=DEU"));
    store.SaveAll();
    EXPECT_TRUE(Has(Dump(MainFile()), "globals|language=DEU"));
}

TEST_F(SettingsStoreTest, ReloadReadsAFileReplacedInTheSameSecondAndLeavesIt) {
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    store.SetText(L"globals", L"language", L"ENG");  // a change not yet saved
    const std::wstring other = dir_.Wide("other.cfg");
    WriteFile(other, {{L"globals", L"language", L"DEU"}});
    // Replaces the file behind the store's back. A comparison of times in whole seconds would take
    // it for unchanged.
    fs::copy_file(dir_ / "other.cfg", MainFile(), fs::copy_options::overwrite_existing);
    store.Reload();
    EXPECT_EQ(store.GetText(L"globals", L"language", L""), L"DEU");
    // The replaced model's unsaved change is not written over the new file.
    EXPECT_EQ(Dump(MainFile()), "[globals]\nglobals|language=DEU");
}

TEST_F(SettingsStoreTest, AnsiMainFileBecomesUtf16WithTheSameValues) {
    test::write_bytes(MainFile(), "[globals]\r\nlanguage=CZE\r\nunits type=1\r\n");
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    const std::string bytes = test::read_bytes(MainFile());
    // The length is given because the literal contains a zero byte, the upper half of the UTF-16
    // "[", at which a plain C string would end.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE[\0", 4));
    // The whole dump is compared, so the conversion may neither add nor lose a key.
    EXPECT_EQ(Dump(MainFile()), "[globals]\nglobals|language=CZE\nglobals|units type=1");
    store.LoadAll(true);
    EXPECT_EQ(instrument_globals().language, L"CZE");
    EXPECT_EQ(instrument_globals().unitsType, 1);
}

TEST_F(SettingsStoreTest, WithoutUsableMainFileEverythingRunsOnDefaults) {
    fs::create_directories(MainFile());  // a directory cannot become a settings file
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    // Empty paths are the sign that there is no usable file. Loads then give defaults, and saving
    // to a profile is refused.
    EXPECT_EQ(store.GetMainPath(), L"");
    EXPECT_EQ(store.GetProfilesDir(), L"");
    store.LoadAll(true);
    instrument_globals().language = L"DEU";
    store.SaveAll();
    EXPECT_FALSE(store.SaveToProfile(L"P"));
    EXPECT_TRUE(fs::is_directory(MainFile()));
    // Shows that the saves did not fall back on writing something inside the directory either.
    EXPECT_TRUE(fs::is_empty(MainFile()));
}

TEST_F(SettingsStoreTest, SavingAllBeforeTheSourcesAreConfiguredKeepsTheConfiguredSources) {
    instrument().InitCnt(1, 1);
    WriteFile(MainPath(), {{L"SIGNAL SOURCE 0", L"type", L"2"},
                           {L"SIGNAL SOURCE 0", L"name", L"sine80.txt"}});
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    store.LoadAll(true);
    // Loading all settings does not configure the modules' sources. Writing the module's present
    // source here would replace the stored type and name before they were ever used.
    store.SaveAll();  // the module still has its start source
    const std::string dump = Dump(MainFile());
    EXPECT_TRUE(Has(dump, "SIGNAL SOURCE 0|type=2"));
    EXPECT_TRUE(Has(dump, "SIGNAL SOURCE 0|name=sine80.txt"));
}

TEST_F(SettingsStoreTest, SignalSourcesComeWithTheRecordsInNameOrder) {
    instrument().InitCnt(1, 2);
    WriteFile(MainPath(), {{L"SIGNAL SOURCE 0", L"type", L"2"},
                           {L"SIGNAL SOURCE 0", L"name", L"demo1.txt"},
                           {L"SIGNAL SOURCE 1", L"type", L"5"},
                           {L"SIGNAL SOURCE 1", L"id", L"3"}});
    // Created out of order and with mixed case, so the sorted result below cannot simply be the
    // order of creation.
    for (const char* name : {"b_rec", "A_rec", "c"})
        fs::create_directories(dir_ / "work/data/KT7recorder" / name);
    SettingsStore store;
    store.Init(MainPath(), ProfilesDir());
    store.LoadAll(true);
    const SignalSourceSettings settings = store.LoadSignalSources();
    ASSERT_EQ(settings.modules.size(), 2u);
    EXPECT_EQ(settings.modules[0].type, 2);
    EXPECT_EQ(settings.modules[0].name, L"demo1.txt");
    // The section has no id key, and -1 stands for that.
    EXPECT_EQ(settings.modules[0].id, -1);
    EXPECT_EQ(settings.modules[1].type, 5);
    EXPECT_EQ(settings.modules[1].id, 3);
    EXPECT_EQ(settings.recordsDir, app_paths().recorder_dir);
    // The settings carry the listing as something to call rather than as a finished list.
    EXPECT_EQ(settings.listRecords(), (std::vector<std::wstring>{L"A_rec", L"b_rec", L"c"}));
}

}  // namespace
