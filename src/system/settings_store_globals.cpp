// Section "globals" (display and units, options, screen layout, record source), section
// "SPEC EVALUATION" and the default graph record of "SPEC SETTINGS".

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "core/named_values.h"
#include "core/unit.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "system/ini_values.h"
#include "system/program_log.h"
#include "system/settings_keys.h"
#include "system/settings_records.h"
#include "system/settings_store.h"

namespace {

// Three key tables share this section: display, options and screen layout. The soft-key choice and
// the record source add keys to it directly. A new key name must be unused by all of them, or two
// settings would share one line of the file.
constexpr wchar_t kGlobals[] = L"globals";
constexpr wchar_t kSpecEvaluation[] = L"SPEC EVALUATION";
// Counted in wchar_t units, as std::wstring::size counts. LoadGlobalOptions applies the limit once
// the path has been read.
constexpr std::size_t kUpdatePathMaxChars = 259;

// A unit type whose row is a unit of frequency; any other becomes Hz.
int32_t frequency_unit_or_hz(int32_t type) {
    // The lookup does the falling back. Taking the type from the row it returns, and not passing
    // the argument through, is what replaces an unknown number.
    return r6600::frequency_unit_row(type).type;
}

}  // namespace

// --- Display and units ---------------------------------------------------------------------

namespace {

using settings_keys::colour_key;
using settings_keys::enum_key;
using settings_keys::key;
using settings_keys::Key;
using settings_keys::read_only;
using G = InstrumentGlobals;

// "globals": the display and unit settings.
constexpr Key<G> kDisplayKeys[] = {
    key(L"minimal coherence", &G::minimalCoherence),
    key(L"route graph visibility", &G::routeGraphVisibility),
    key(L"small num visible", &G::smallNumVisible),
    key(L"route save", &G::routeSave),
    key(L"route forward", &G::routeForward),
    key(L"check route settings", &G::checkRouteSettings),
    key(L"check off route settings", &G::checkOffRouteSettings),
    key(L"units type", &G::unitsType),
    key(L"stop if icp error", &G::stopIfIcpError),
    key(r6600::kCascadeSpectraKey, &G::cascadeSpectra),
    key(L"date format", &G::dateFormat),
    key(L"language", &G::language),
    key(L"dc hibernate timeout [min]", &G::dcHibernateTimeoutMin),
    key(L"frequency unit", &G::frequencyUnit),
    key(L"speed unit", &G::speedUnit),
    key(L"utility freq", &G::utilityFreq),
    enum_key(L"phase range", &G::phaseRange, 2),
    key(L"show cursor values", &G::showCursorValues),
    key(L"align graphs", &G::alignGraphs),
    key(L"graph grid", &G::graphGrid),
    enum_key(L"color scheme", &G::colorScheme, 3),
    key(L"color scheme name", &G::colorSchemeName),
    colour_key(L"button text color", &G::buttonTextColor),
    enum_key(L"cursor type", &G::cursorType, 2),
    enum_key(L"rec play speed", &G::recPlaySpeed, 2),
    enum_key(L"rec play start", &G::recPlayStart, 4),
    enum_key(L"wav encoding", &G::wavEncoding, 2),
    key(L"turn off display after [minutes]", &G::turnOffDisplayAfterMinutes),
    key(L"angles counting", &G::anglesCounting),
    key(L"enable touchscreen", &G::enableTouchscreen),
    key(L"ext usb def setup", &G::extUsbDefSetup),
    key(L"dB refs", &G::dbRefs),
};
// Load and save walk this same table, so a key added above is read by LoadGlobals and written by
// SaveGlobals without further code.
constexpr settings_keys::Table<G> kDisplay{kGlobals, kDisplayKeys};

// "ONLINE": read by both programs, written back by the online unit's engine only.
constexpr wchar_t kOnline[] = L"ONLINE";
constexpr Key<G> kOnlineKeys[] = {
    key(L"always disable wd", &G::alwaysDisableWd),
};
// Kept apart from kDisplay because it names another section and its saving depends on the build,
// while its loading does not.
constexpr settings_keys::Table<G> kOnlineTable{kOnline, kOnlineKeys};

// "globals": the options. The CSV export keys belong to this group; the screen layout
// follows them in the file.
constexpr Key<G> kOptionKeys[] = {
    key(L"modul offset", &G::modulOffset),
    key(L"dummy", &G::dummy),
    key(L"ask save data", &G::askSaveData),
    key(L"always all channels", &G::alwaysAllChannels),
    key(L"use flash", &G::useFlash),
    key(L"try external flash", &G::tryExternalFlash),
    key(L"show cursor", &G::showCursor),
    key(L"exit button", &G::exitButton),
    key(L"precision graph", &G::precisionGraph),
    key(L"precision status", &G::precisionStatus),
    key(L"precision params", &G::precisionParams),
    key(L"phase stability coef", &G::phaseStabilityCoef),
    key(L"minimum static height", &G::minimumStaticHeight),
    key(L"minimum dynamic height", &G::minimumDynamicHeight),
    key(L"band lines", &G::bandLines),
    key(L"band hz", &G::bandHz),
    read_only(key(L"update path", &G::updatePath)),
    key(L"obsolete project space", &G::obsoleteProjectSpace),
    key(L"obsolete project days", &G::obsoleteProjectDays),
    key(L"max update files", &G::maxUpdateFiles),
    key(L"export question", &G::exportQuestion),
    key(L"minimal meas count down graph", &G::minimalMeasCountDownGraph),
    key(L"minimal meas count down global", &G::minimalMeasCountDownGlobal),
    key(L"minimal sensor angles difference (sinus)", &G::minimalSensorAnglesDifference),
    key(L"zero env lines", &G::zeroEnvLines),
    key(L"remeasuring", &G::remeasuring),
    key(L"virtual use window", &G::virtualUseWindow),
    key(L"virtual use standard bmp", &G::virtualUseStandardBmp),
    key(L"virtual title", &G::virtualTitle),
    key(L"fast multiple channels", &G::fastMultipleChannels),
    key(L"enable speed check", &G::enableSpeedCheck),
    key(L"enable change speed", &G::enableChangeSpeed),
    key(L"txt export", &G::txtExport),
    key(L"open", &G::open),
    key(L"floating avg", &G::floatingAvg),
    key(L"pascal ref", &G::pascalRef),
    key(L"csv extension", &G::csvExtension),
    key(L"csv trend files", &G::csvTrendFiles),
    key(L"csv in view unit", &G::csvInViewUnit),
    key(L"screenshot on battery", &G::screenshotOnBattery),
    read_only(key(L"save icp values", &G::saveIcpValues)),
    read_only(key(L"num hw boards", &G::numHwBoards)),
    read_only(key(L"current time in records", &G::currentTimeInRecords)),
};
// Entries marked read_only are loaded like the rest, but a value changed in memory does not reach
// the file through SaveGlobalOptions.
constexpr settings_keys::Table<G> kOptions{kGlobals, kOptionKeys};

// "SPEC EVALUATION": the spectrum evaluation of the fault-source expert.
constexpr Key<G> kSpecEvaluationKeys[] = {
    key(L"peak schema", &G::peakSchema),
    key(L"num harms", &G::numHarms),
    key(L"speed detection tolerance [%]", &G::speedDetectionTolerancePercent),
    key(L"speed detection tolerance [Hz]", &G::speedDetectionToleranceHz),
    key(L"fault min speed harm to total coef", &G::faultMinSpeedHarmToTotalCoef),
    key(L"unbal max harm to speed coef", &G::unbalMaxHarmToSpeedCoef),
    key(L"misal paralel min speed2 to speed coef", &G::misalParalelMinSpeed2ToSpeedCoef),
    key(L"bear median mask half size [Hz]", &G::bearMedianMaskHalfSizeHz),
};
// Loaded and saved together with the options although it has a section of its own, so a change to
// one of those two methods usually needs its counterpart in the other.
constexpr settings_keys::Table<G> kSpecEvaluationTable{kSpecEvaluation, kSpecEvaluationKeys};

}  // namespace

// A reset does not replace the global record; it changes the fallbacks for keys the file lacks.
// Members without a key in the two tables, such as the shortcuts or the default balancing setup,
// keep their values either way.
void SettingsStore::LoadGlobals(bool reset) {
    InstrumentGlobals& g = instrument_globals();
    // Supplies the value for a key missing from the file: that of a fresh record on a reset,
    // otherwise the one in force. It is a full copy, so the angle default below can be set without
    // touching g.
    InstrumentGlobals d = reset ? InstrumentGlobals() : g;
    // The partner editions count angles the other way unless the file says otherwise.
    if (reset)
        d.anglesCounting = instrument().IsPartnerBrand();
    // From here on g is changed in place. The corrections further down work on what the tables
    // have put there, so they must stay after both loads.
    settings_keys::load_table(*this, kDisplay, g, d);
    settings_keys::load_table(*this, kOnlineTable, g, d);
    // Replaces negative numbers alone: -1 becomes 32, while 0 stays 0.
    if (g.cascadeSpectra < 0)
        g.cascadeSpectra = 32;
    // The number in the file may belong to no frequency unit. Settling it here gives later readers
    // of g a valid type, and the next SaveGlobals writes the settled one.
    g.frequencyUnit = frequency_unit_or_hz(g.frequencyUnit);
    g.speedUnit = frequency_unit_or_hz(g.speedUnit);
    // Works on dbRefs as loaded, so it has to follow the table that reads "dB refs".
    r6600::load_db_reference_map(g.dbRefs);
}

void SettingsStore::SaveGlobals() {
    if (!HasFile())
        return;
    settings_keys::save_table(*this, kDisplay, instrument_globals());
    // In the other build the section is not touched, so the line already in the file survives a
    // save there.
    if (is_engine_build())
        settings_keys::save_table(*this, kOnlineTable, instrument_globals());
    // So far the values have gone into the configuration in memory. This asks for the file to be
    // written, which a DeferredSave held by a caller puts off.
    SaveFileIfDue();
}

// --- Options and spectrum evaluation ---------------------------------------------------------

void SettingsStore::LoadGlobalOptions(bool reset) {
    InstrumentGlobals& g = instrument_globals();
    // The same fallback rule as in LoadGlobals. It can be const because no default of this group
    // depends on the instrument's brand.
    const InstrumentGlobals d = reset ? InstrumentGlobals() : g;
    settings_keys::load_table(*this, kOptions, g, d);
    settings_keys::load_table(*this, kSpecEvaluationTable, g, d);
    // Keeps the value within 10 to 90: 5 becomes 10, 95 becomes 90 and 50 passes unchanged. The
    // file gets the corrected number with the next SaveGlobalOptions.
    if (g.obsoleteProjectSpace < 10)
        g.obsoleteProjectSpace = 10;
    if (g.obsoleteProjectSpace > 90)
        g.obsoleteProjectSpace = 90;
    // There is a lower limit alone: 3 becomes 5, while a large number of days is taken as it is.
    if (g.obsoleteProjectDays < 5)
        g.obsoleteProjectDays = 5;
    // A longer path is cut at its end, not refused: of 300 characters the first 259 remain. As the
    // key is read_only, the file keeps the full text.
    if (g.updatePath.size() > kUpdatePathMaxChars)
        g.updatePath.resize(kUpdatePathMaxChars);
}

void SettingsStore::SaveGlobalOptions() {
    if (!HasFile())
        return;
    const InstrumentGlobals& g = instrument_globals();
    // The layout inside writes the file only once, at the end of this group.
    DeferredSave once(*this);
    // The DeferredSave has to exist before the first nested save. It holds back the write
    // SaveLayout asks for and releases it when this function returns, which is why no
    // SaveFileIfDue stands at the end.
    settings_keys::save_table(*this, kOptions, g);
    SaveLayout();
    settings_keys::save_table(*this, kSpecEvaluationTable, g);
}

// --- Screen layout ---------------------------------------------------------------------------

namespace {

using L = LayoutSettings;

// "globals": the screen layout after the soft-key choice, texts whose syntax belongs to the
// main dialog's layout record.
constexpr Key<L> kLayoutKeys[] = {
    key(L"screen x", &L::screenX),
    key(L"screen y", &L::screenY),
    key(L"screen width", &L::screenWidth),
    key(L"screen height", &L::screenHeight),
    key(L"side buttons tops", &L::sideButtonsTops),
    key(L"bottom buttons lefts", &L::bottomButtonsLefts),
    key(L"side buttons height", &L::sideButtonsHeight),
    key(L"bottom buttons width", &L::bottomButtonsWidth),
    key(L"bottom buttons height", &L::bottomButtonsHeight),
    key(L"left buttons width", &L::leftButtonsWidth),
    key(L"right buttons width", &L::rightButtonsWidth),
    key(L"keyboard pen width", &L::keyboardPenWidth),
    key(L"keyboard x", &L::keyboardX),
    key(L"keyboard y", &L::keyboardY),
    key(L"splited keyboard y", &L::splitedKeyboardY),
    read_only(key(L"rec preview height", &L::recPreviewHeight)),
};
// Holds neither "facelift" nor "use right buttons". LoadLayout reads those two by hand, since the
// first has a special default when its key is missing.
constexpr settings_keys::Table<L> kLayout{kGlobals, kLayoutKeys};

}  // namespace

void SettingsStore::LoadLayout() {
    LayoutSettings& layout = layout_settings();
    const wchar_t* s = kGlobals;
    // A file without the key starts with the soft keys. The two keys of the soft-key choice
    // are written by SaveFacelift alone.
    constexpr int32_t kSoftKeys = 2;
    // HasKey is asked first because the two cases fall back differently. A missing key gives 2
    // even if memory holds another choice; for a key that exists, the value in force is what
    // GetInt gets as its default.
    layout.facelift =
        config_->HasKey(s, L"facelift") ? GetInt(s, L"facelift", layout.facelift) : kSoftKeys;
    layout.useRightButtons = GetBool(s, L"use right buttons", layout.useRightButtons);
    // The record is target and fallback at once, so a missing key leaves the value already in
    // memory.
    settings_keys::load_table(*this, kLayout, layout, layout);
}

void SettingsStore::SaveLayout() {
    if (!HasFile())
        return;
    settings_keys::save_table(*this, kLayout, layout_settings());
    SaveFileIfDue();
}

void SettingsStore::SaveFacelift(int32_t facelift, bool useRightButtons) {
    // The test stands before the assignments, so without a file the choice does not change in
    // memory either.
    if (!HasFile())
        return;
    LayoutSettings& layout = layout_settings();
    layout.facelift = facelift;
    layout.useRightButtons = useRightButtons;
    SetInt(kGlobals, L"facelift", facelift);
    // Written as the text 1 or 0. It has to stay a form that GetBool in LoadLayout understands.
    config_->SetValue(kGlobals, L"use right buttons", useRightButtons ? L"1" : L"0");
    SaveFileIfDue();
}

// --- Record source and spectrum graph settings -------------------------------------------

void SettingsStore::LoadRecordSource() {
    // The fallback is the same word SaveRecordSource writes when there is no record module, so a
    // missing key and a saved "live" mean the same.
    instrument().recordSource = GetText(kGlobals, L"record", L"live");
}

void SettingsStore::SaveRecordSource() {
    if (!HasFile())
        return;
    Instrument& inst = instrument();
    // Refreshes the instrument's own field and then writes from it, so memory and file hold the
    // same name. A record name left from earlier gives way to "live" once no record module is
    // present.
    inst.recordSource = inst.HasRecordModule() ? inst.GetSourceName() : std::wstring(L"live");
    SetText(kGlobals, L"record", inst.recordSource);
    SaveFileIfDue();
}

void SettingsStore::SaveSignalSource() {
    if (!HasFile())
        return;
    // Stores the one source name kept for the whole instrument; the loop below adds what belongs
    // to the single modules.
    SaveRecordSource();
    Instrument& inst = instrument();
    // What ConfigureSignalSources reads at the next start: without it a chosen demo,
    // generator, WAV or sound-card source would be lost.
    for (uint32_t n = 0; n < inst.moduleCount; ++n) {
        const InstrumentModule* module = inst.GetModule(n);
        // A gap leaves its numbered section as it was, and the modules after it keep their own
        // numbers.
        if (module == nullptr)
            continue;
        // Starts empty for each module, so a type without a name also clears the name an earlier
        // source left in the section.
        std::wstring name;
        switch (module->sourceType) {
            // These two types take the name of the instrument's source, while demo and generator
            // modules carry their own.
            case InstrumentModule::kSourceRecord:
            case InstrumentModule::kSourceWav:
                name = inst.GetSourceName();
                break;
            case InstrumentModule::kSourceDemo:
            case InstrumentModule::kSourceGenerator:
                name = module->name;
                break;
            default:
                break;
        }
        // Counted from 0: two modules give "SIGNAL SOURCE 0" and "SIGNAL SOURCE 1".
        // LoadSignalSources builds the same names, so the two must change together.
        const std::wstring section = fmt::sprintf(L"SIGNAL SOURCE %d", n);
        SetInt(section, L"type", module->sourceType);
        SetText(section, L"name", name);
        SetInt(section, L"id", module->soundCardId);
    }
    SaveFileIfDue();
}

void SettingsStore::LoadSpecSettings(bool reset) {
    // LoadParams has no section argument and works on the selected one, so the selection has to
    // come first.
    config_->SelectSection(L"SPEC SETTINGS");
    // Load and save build the parameter list with the same call on the same record, which keeps
    // their keys matched. The reset is left to LoadParams.
    config_->LoadParams(GetDefaultGraphParameters(default_graph_record()), reset);
}

void SettingsStore::SaveSpecSettings() {
    if (!HasFile())
        return;
    // Selected anew and not relied on from the load, since another group may have moved the
    // selection in between.
    config_->SelectSection(L"SPEC SETTINGS");
    config_->SaveParams(GetDefaultGraphParameters(default_graph_record()));
    SaveFileIfDue();
}
