// The settings store's load of a whole "KT7.cfg" as the program starts with it
// (SettingsStore::Init, LoadAll with reset, SaveAll) and as it imports a settings file
// from the instrument disc (LoadFile without reset). Every setting variable of the program
// is filled from the file. A file that was loaded and saved must save the same bytes after
// it is loaded again: every value the store writes reads back as itself.

#include <string>

#include "acquisition/instrument.h"
#include "fuzz_target.h"
#include "system/config.h"
#include "system/settings_store.h"

namespace r6600::fuzz {

namespace {

using namespace std::string_literals;

constexpr char kMain[] = "data/KT7.cfg";
constexpr char kImport[] = "disc/kt7ex.cfg";

// One module with its inputs, as the program has before its first load.
void reset_modules() {
    Instrument& inst = instrument();
    inst.InitCnt(0, 0);
    inst.InitCnt(1, 1);
}

// Starts the store on the main file, loads everything with reset and saves it all.
void start_and_save() {
    SettingsStore store;
    store.Init(scratch_file_path(kMain), scratch_file_path("data/profiles"));
    store.LoadAll(true);
    store.SaveAll();
}

}  // namespace

void Seeds(SeedSet& out) {
    // The file the program writes at its first start, and after one with changed values.
    (void)scratch_folder("data");
    reset_modules();
    start_and_save();
    const std::string first = scratch_file_bytes(kMain);
    out.Add("first-start", first);
    {
        Tools::Config config(scratch_file_path(kMain));
        config.SetValue(L"globals", L"language", L"DEU");
        config.SetValue(L"sensor1", L"ICP", L"off");
        config.SetValue(L"sensor1", L"sensitivity", L"10.200000");
        config.SetValue(L"sensor1", L"UnitId", L"99");
        config.SetValue(L"meas settings", L"pretrigger", L"-5");
        config.SetValue(L"BEARING RECENTLY USED 1", L"name", L"6205");
        config.SetValue(L"PHASE SHIFT FREQUENCIES", L"0", L"12.5");
        config.SetValue(L"globals", L"button text color", L"1;2;3");
        config.Save();
    }
    out.Add("changed", scratch_file_bytes(kMain));
    // Hand-made edges as a hand-edited file has them: UTF-8 without a mark, numbers out of
    // range, colours of other forms, huge and negative counts.
    out.Add("hand-edited",
            "[globals]\nlanguage=ENG\nbutton text color=300;-1\ndb refs=g:1e-06;;:;x\n"
            "[sensor1]\nsensitivity=nan\nangle=inf\nUnitId=-7\nPrefix=2147483648\n"
            "[LOG]\nlog level=99\nlog loops files=-1\nlog loops lines=99999999999\n"
            "[PHASE SHIFT FREQUENCIES]\n0=1e309\n1=-0\n7=3\n"
            "[SHORTCUTS]\n8=-16\n999=1\n"s);
    for (const char* token :
         {"[globals]", "[sensor1]", "[meas settings]", "[LOG]", "[MCA]", "[BEARING1]",
          "[PHASE SHIFT FREQUENCIES]", "[SHORTCUTS]", "[BATTERY LEVELS]",
          "UnitId=", "Prefix=", "=on", "=off", ";", "nan", "inf", "1e309", "\xFF\xFE"})
        out.Token(token);
}

void Input(Bytes data) {
    (void)scratch_folder("data");
    (void)scratch_folder("disc");
    (void)scratch_file(kMain, data);
    reset_modules();
    start_and_save();
    const std::string saved = scratch_file_bytes(kMain);
    reset_modules();
    start_and_save();
    fuzz_check(scratch_file_bytes(kMain) == saved,
               "a loaded and saved settings file saves differently after it is loaded again");

    // The same bytes as an import from the instrument disc into the saved settings.
    const std::wstring import = scratch_file(kImport, data);
    SettingsStore store;
    store.Init(scratch_file_path(kMain), scratch_file_path("data/profiles"));
    store.LoadAll(true);
    (void)store.LoadFile(import, false);
    store.SaveAll();
}

}  // namespace r6600::fuzz
