// The settings store's reading of "KT7.cfg" into the program's setting variables, one group
// of settings per input (as the program loads a group when its screen opens, and all of
// them in turn at start), after the instrument's module counts that the channel groups
// depend on. The file's bytes come from memory (Tools::Config::LoadBytes); the file parser
// and its encodings have a target of their own (config_file).
//
// Input: one byte, then the file. The byte's low five bits choose the group; its high bit
// asks for a load without reset (as an import from the instrument disc loads). Inputs whose
// size is a multiple of 8 also make the round trip through the file: a group that was
// loaded and saved must save the same bytes after it is loaded again, every value the store
// writes reading back as itself. A round trip costs several readings (every save formats
// the group and writes the file), so one input size in eight keeps both kinds of input
// coming without the saves taking over the fuzzer's time.

#include <cstddef>
#include <string>

#include "instrument/instrument.h"
#include "fuzz_target.h"
#include "system/config.h"
#include "system/settings_store.h"

namespace r6600::fuzz {

namespace {

using namespace std::string_literals;

constexpr char kMain[] = "data/KT7.cfg";

// A group's load (with or without a reset flag) and save.
struct Group {
    void (SettingsStore::*load)(bool);
    void (SettingsStore::*load_plain)();
    void (SettingsStore::*save)();
};

using S = SettingsStore;
const Group kGroups[] = {
    {&S::LoadGlobals, nullptr, &S::SaveGlobals},
    {&S::LoadGlobalOptions, nullptr, &S::SaveGlobalOptions},
    {nullptr, &S::LoadLayout, &S::SaveLayout},
    {nullptr, &S::LoadRecordSource, &S::SaveRecordSource},
    {nullptr, &S::LoadInstrument, &S::SaveInstrument},
    {nullptr, &S::LoadLogSettings, &S::SaveLogSettings},
    {&S::LoadAllSensors, nullptr, &S::SaveAllSensors},
    {&S::LoadAllDcSensors, nullptr, &S::SaveAllDcSensors},
    {&S::LoadAllTachoSensors, nullptr, &S::SaveAllTachoSensors},
    {&S::LoadMachineSettings, nullptr, &S::SaveMachineSettings},
    {&S::LoadBearings, nullptr, &S::SaveBearings},
    {nullptr, &S::LoadRecentBearings, &S::SaveRecentBearings},
    {&S::LoadModuleSettings, nullptr, &S::SaveModuleSettings},
    {&S::LoadSpecSettings, nullptr, &S::SaveSpecSettings},
    {&S::LoadRunupGlobals, nullptr, &S::SaveRunupGlobals},
    {&S::LoadTevra, nullptr, &S::SaveTevra},
    {&S::LoadPomur, nullptr, &S::SavePomur},
    {&S::LoadBalancerUnits, nullptr, &S::SaveBalancerUnits},
    {nullptr, &S::LoadMultiplexer, &S::SaveMultiplexer},
    {nullptr, &S::LoadPhaseShiftFrequencies, &S::SavePhaseShiftFrequencies},
    {&S::LoadSpeedCheck, nullptr, &S::SaveSpeedCheck},
    {&S::LoadWavExport, nullptr, &S::SaveWavExport},
    {&S::LoadUltrasound, nullptr, &S::SaveUltrasound},
    {&S::LoadIrCamera, nullptr, &S::SaveIrCamera},
    {&S::LoadStethoscope, nullptr, &S::SaveStethoscope},
    {&S::LoadKeyShortcuts, nullptr, &S::SaveKeyShortcuts},
    {&S::LoadMca, nullptr, &S::SaveMca},
    {&S::LoadBumpTest, nullptr, &S::SaveBumpTest},
};
constexpr std::size_t kGroupCount = sizeof kGroups / sizeof kGroups[0];

// One module with its inputs, as the program has before its first load.
void reset_modules() {
    Instrument& inst = instrument();
    inst.InitCnt(0, 0);
    inst.InitCnt(1, 1);
}

// Loads the group after the instrument's module and channel counts, which the channel
// groups read.
void load_group(SettingsStore& store, const Group& group, bool reset) {
    store.LoadInstrument();
    if (group.load != nullptr)
        (store.*group.load)(reset);
    else
        (store.*group.load_plain)();
}

// A store on the main file whose model holds the given file bytes (none: what the file
// holds), loaded as the chosen group needs it, with the group saved to the file. A key of
// the target's own, changed twice, makes the save write the whole model even when the
// group changed none of its values.
std::string load_and_save(const Group& group, bool reset, const std::string* bytes) {
    reset_modules();
    SettingsStore store;
    store.Init(scratch_file_path(kMain), scratch_file_path("data/profiles"));
    if (bytes != nullptr)
        store.GetConfig()->LoadBytes(*bytes);
    load_group(store, group, reset);
    store.SetText(L"fuzz", L"saved", L"0");
    store.SetText(L"fuzz", L"saved", L"1");
    (store.*group.save)();
    store.GetConfig()->Save();
    return scratch_file_bytes(kMain);
}

// The input padded with NUL bytes, where the settings text ends anyway, to the sizes that
// do and do not make the round trip.
std::string with_round_trip(std::string input) {
    input.resize((input.size() + 7) / 8 * 8, '\0');
    return input;
}
std::string reading_only(std::string input) {
    if (input.size() % 8 == 0)
        input += '\0';
    return input;
}

}  // namespace

void Seeds(SeedSet& out) {
    // Each group's sections as the program writes them at its first start: a group saved
    // from its defaults into an empty file.
    for (std::size_t g = 0; g < kGroupCount; ++g) {
        (void)scratch_folder("data");
        const std::string input =
            std::string(1, static_cast<char>(g)) + load_and_save(kGroups[g], true, nullptr);
        out.Add("defaults-" + std::to_string(g), reading_only(input));
        out.Add("defaults-saved-" + std::to_string(g), with_round_trip(input));
    }
    // Hand-made edges as a hand-edited file has them: UTF-8 without a mark, numbers out of
    // range, colours of other forms, huge and negative counts; for the globals, the sensors,
    // the log, the phase-shift list and the shortcuts.
    const std::string edited =
        "[globals]\nlanguage=ENG\nbutton text color=300;-1\ndb refs=g:1e-06;;:;x\n"
        "[sensor1]\nsensitivity=nan\nangle=inf\nUnitId=-7\nPrefix=2147483648\n"
        "[LOG]\nlog level=99\nlog loops files=-1\nlog loops lines=99999999999\n"
        "[PHASE SHIFT FREQUENCIES]\n0=1e309\n1=-0\n7=3\n"
        "[SHORTCUTS]\n8=-16\n999=1\n"s;
    for (std::size_t g : {0, 5, 6, 19, 25}) {
        const std::string input = std::string(1, static_cast<char>(g)) + edited;
        out.Add("hand-edited-" + std::to_string(g), reading_only(input));
        out.Add("hand-edited-saved-" + std::to_string(g), with_round_trip(input));
    }
    // An import without reset into the sensors.
    out.Add("import-sensors", reading_only("\x86"s + edited));
    out.Add("import-sensors-saved", with_round_trip("\x86"s + edited));
    for (const char* token :
         {"[globals]", "[sensor1]", "[meas settings]", "[LOG]", "[MCA]", "[BEARING1]",
          "[INSTRUMENT]", "[PHASE SHIFT FREQUENCIES]", "[SHORTCUTS]", "[BATTERY LEVELS]",
          "UnitId=", "Prefix=", "=on", "=off", ";", "nan", "inf", "1e309", "\xFF\xFE"})
        out.Token(token);
}

void Input(Bytes data) {
    if (data.empty())
        return;
    const Group& group = kGroups[(data[0] & 0x1F) % kGroupCount];
    const bool round_trip = data.size() % 8 == 0;
    const bool reset = (data[0] & 0x80) == 0;
    const std::string bytes(reinterpret_cast<const char*>(data.data()) + 1, data.size() - 1);
    if (!round_trip) {
        // The reading alone, on a store without a file.
        reset_modules();
        SettingsStore store;
        store.GetConfig()->LoadBytes(bytes);
        load_group(store, group, reset);
        return;
    }
    (void)scratch_folder("data");
    const std::string saved = load_and_save(group, reset, &bytes);
    fuzz_check(load_and_save(group, reset, nullptr) == saved,
               "a loaded and saved settings group saves differently after it is loaded again");
}

}  // namespace r6600::fuzz
