// Section "globals" (display and units, options, screen layout, record source), section
// "SPEC EVALUATION" and the default graph record of "SPEC SETTINGS".

#include "acquisition/instrument.h"
#include "acquisition/instrument_globals.h"
#include "core/named_values.h"
#include "core/unit.h"
#include "system/ini_values.h"
#include "system/settings_records.h"
#include "system/settings_store.h"

namespace {

constexpr wchar_t kGlobals[] = L"globals";
constexpr wchar_t kSpecEvaluation[] = L"SPEC EVALUATION";
constexpr std::size_t kUpdatePathMaxChars = 259;

// A unit type whose row is a unit of frequency; any other becomes Hz.
int32_t frequency_unit_or_hz(int32_t type) {
    return r6600::frequency_unit_row(type).type;
}

}  // namespace

// --- Display and units ---------------------------------------------------------------------

void SettingsStore::LoadGlobals(bool reset) {
    InstrumentGlobals& g = instrument_globals();
    const InstrumentGlobals d = reset ? InstrumentGlobals() : g;
    const wchar_t* s = kGlobals;
    g.minimalCoherence = GetDouble(s, L"minimal coherence", d.minimalCoherence);
    g.routeGraphVisibility = GetBool(s, L"route graph visibility", d.routeGraphVisibility);
    g.smallNumVisible = GetBool(s, L"small num visible", d.smallNumVisible);
    g.routeSave = GetBool(s, L"route save", d.routeSave);
    g.routeForward = GetBool(s, L"route forward", d.routeForward);
    g.checkRouteSettings = GetBool(s, L"check route settings", d.checkRouteSettings);
    g.checkOffRouteSettings = GetBool(s, L"check off route settings", d.checkOffRouteSettings);
    g.unitsType = GetInt(s, L"units type", d.unitsType);
    g.stopIfIcpError = GetBool(s, L"stop if icp error", d.stopIfIcpError);
    g.cascadeSpectra = GetInt(s, L"cascade spectra", d.cascadeSpectra);
    g.dateFormat = GetInt(s, L"date format", d.dateFormat);
    g.dcHibernateTimeoutMin = GetInt(s, L"dc hibernate timeout [min]", d.dcHibernateTimeoutMin);
    g.language = GetText(s, L"language", d.language);
    g.frequencyUnit = GetInt(s, L"frequency unit", d.frequencyUnit);
    g.speedUnit = GetInt(s, L"speed unit", d.speedUnit);
    g.utilityFreq = GetDouble(s, L"utility freq", d.utilityFreq);
    g.phaseRange = GetEnum(s, L"phase range", d.phaseRange, 2);
    g.showCursorValues = GetBool(s, L"show cursor values", d.showCursorValues);
    g.alignGraphs = GetBool(s, L"align graphs", d.alignGraphs);
    g.graphGrid = GetBool(s, L"graph grid", d.graphGrid);
    g.colorScheme = GetEnum(s, L"color scheme", d.colorScheme, 3);
    g.colorSchemeName = GetText(s, L"color scheme name", d.colorSchemeName);
    g.buttonTextColor = static_cast<int32_t>(
        GetColour(s, L"button text color", static_cast<uint32_t>(d.buttonTextColor)));
    g.cursorType = GetEnum(s, L"cursor type", d.cursorType, 2);
    g.recPlaySpeed = GetEnum(s, L"rec play speed", d.recPlaySpeed, 2);
    g.recPlayStart = GetEnum(s, L"rec play start", d.recPlayStart, 4);
    g.wavEncoding = GetEnum(s, L"wav encoding", d.wavEncoding, 2);
    g.turnOffDisplayAfterMinutes =
        GetInt(s, L"turn off display after [minutes]", d.turnOffDisplayAfterMinutes);
    g.anglesCounting = GetBool(s, L"angles counting", d.anglesCounting);
    g.enableTouchscreen = GetBool(s, L"enable touchscreen", d.enableTouchscreen);
    g.extUsbDefSetup = GetInt(s, L"ext usb def setup", d.extUsbDefSetup);
    g.csvExtension = GetText(s, L"csv extension", d.csvExtension);
    g.csvTrendFiles = GetBool(s, L"csv trend files", d.csvTrendFiles);
    g.csvInViewUnit = GetBool(s, L"csv in view unit", d.csvInViewUnit);
    g.dbRefs = GetText(s, L"dB refs", d.dbRefs);

    if (g.cascadeSpectra < 0)
        g.cascadeSpectra = 32;
    g.frequencyUnit = frequency_unit_or_hz(g.frequencyUnit);
    g.speedUnit = frequency_unit_or_hz(g.speedUnit);
    r6600::load_db_reference_map(g.dbRefs);
}

void SettingsStore::SaveGlobals() {
    if (!HasFile())
        return;
    const InstrumentGlobals& g = instrument_globals();
    const wchar_t* s = kGlobals;
    SetDouble(s, L"minimal coherence", g.minimalCoherence);
    SetBool(s, L"route graph visibility", g.routeGraphVisibility);
    SetBool(s, L"small num visible", g.smallNumVisible);
    SetBool(s, L"route save", g.routeSave);
    SetBool(s, L"route forward", g.routeForward);
    SetBool(s, L"check route settings", g.checkRouteSettings);
    SetBool(s, L"check off route settings", g.checkOffRouteSettings);
    SetInt(s, L"units type", g.unitsType);
    SetBool(s, L"stop if icp error", g.stopIfIcpError);
    SetInt(s, L"cascade spectra", g.cascadeSpectra);
    SetInt(s, L"date format", g.dateFormat);
    SetText(s, L"language", g.language);
    SetInt(s, L"dc hibernate timeout [min]", g.dcHibernateTimeoutMin);
    SetInt(s, L"frequency unit", g.frequencyUnit);
    SetInt(s, L"speed unit", g.speedUnit);
    SetDouble(s, L"utility freq", g.utilityFreq);
    SetInt(s, L"phase range", g.phaseRange);
    SetBool(s, L"show cursor values", g.showCursorValues);
    SetBool(s, L"align graphs", g.alignGraphs);
    SetBool(s, L"graph grid", g.graphGrid);
    SetInt(s, L"color scheme", g.colorScheme);
    SetText(s, L"color scheme name", g.colorSchemeName);
    SetColour(s, L"button text color", static_cast<uint32_t>(g.buttonTextColor));
    SetInt(s, L"cursor type", g.cursorType);
    SetInt(s, L"rec play speed", g.recPlaySpeed);
    SetInt(s, L"rec play start", g.recPlayStart);
    SetInt(s, L"wav encoding", g.wavEncoding);
    SetInt(s, L"turn off display after [minutes]", g.turnOffDisplayAfterMinutes);
    SetBool(s, L"angles counting", g.anglesCounting);
    SetBool(s, L"enable touchscreen", g.enableTouchscreen);
    SetInt(s, L"ext usb def setup", g.extUsbDefSetup);
    SetText(s, L"dB refs", g.dbRefs);
    SaveFileIfDue();
}

// --- Options and spectrum evaluation ---------------------------------------------------------

void SettingsStore::LoadGlobalOptions(bool reset) {
    InstrumentGlobals& g = instrument_globals();
    const InstrumentGlobals d = reset ? InstrumentGlobals() : g;
    const wchar_t* s = kGlobals;
    g.modulOffset = GetInt(s, L"modul offset", d.modulOffset);
    g.dummy = GetBool(s, L"dummy", d.dummy);
    g.askSaveData = GetBool(s, L"ask save data", d.askSaveData);
    g.alwaysAllChannels = GetBool(s, L"always all channels", d.alwaysAllChannels);
    g.useFlash = GetBool(s, L"use flash", d.useFlash);
    g.tryExternalFlash = GetBool(s, L"try external flash", d.tryExternalFlash);
    g.showCursor = GetBool(s, L"show cursor", d.showCursor);
    g.exitButton = GetBool(s, L"exit button", d.exitButton);
    g.precisionGraph = GetInt(s, L"precision graph", d.precisionGraph);
    g.precisionStatus = GetInt(s, L"precision status", d.precisionStatus);
    g.precisionParams = GetInt(s, L"precision params", d.precisionParams);
    g.phaseStabilityCoef = GetDouble(s, L"phase stability coef", d.phaseStabilityCoef);
    g.minimumStaticHeight = GetInt(s, L"minimum static height", d.minimumStaticHeight);
    g.minimumDynamicHeight = GetInt(s, L"minimum dynamic height", d.minimumDynamicHeight);
    g.bandLines = GetInt(s, L"band lines", d.bandLines);
    g.bandHz = GetDouble(s, L"band hz", d.bandHz);
    g.updatePath = GetText(s, L"update path", d.updatePath);
    g.obsoleteProjectSpace = GetInt(s, L"obsolete project space", d.obsoleteProjectSpace);
    g.obsoleteProjectDays = GetInt(s, L"obsolete project days", d.obsoleteProjectDays);
    g.maxUpdateFiles = GetInt(s, L"max update files", d.maxUpdateFiles);
    g.exportQuestion = GetBool(s, L"export question", d.exportQuestion);
    g.minimalMeasCountDownGraph =
        GetInt(s, L"minimal meas count down graph", d.minimalMeasCountDownGraph);
    g.minimalMeasCountDownGlobal =
        GetInt(s, L"minimal meas count down global", d.minimalMeasCountDownGlobal);
    g.minimalSensorAnglesDifference =
        GetDouble(s, L"minimal sensor angles difference (sinus)", d.minimalSensorAnglesDifference);
    g.zeroEnvLines = GetInt(s, L"zero env lines", d.zeroEnvLines);
    g.remeasuring = GetBool(s, L"remeasuring", d.remeasuring);
    g.virtualUseWindow = GetBool(s, L"virtual use window", d.virtualUseWindow);
    g.virtualUseStandardBmp = GetBool(s, L"virtual use standard bmp", d.virtualUseStandardBmp);
    g.virtualTitle = GetText(s, L"virtual title", d.virtualTitle);
    g.fastMultipleChannels = GetBool(s, L"fast multiple channels", d.fastMultipleChannels);
    g.enableSpeedCheck = GetBool(s, L"enable speed check", d.enableSpeedCheck);
    g.enableChangeSpeed = GetBool(s, L"enable change speed", d.enableChangeSpeed);
    g.txtExport = GetBool(s, L"txt export", d.txtExport);
    g.open = GetText(s, L"open", d.open);
    g.floatingAvg = GetBool(s, L"floating avg", d.floatingAvg);
    g.pascalRef = GetDouble(s, L"pascal ref", d.pascalRef);
    g.screenshotOnBattery = GetInt(s, L"screenshot on battery", d.screenshotOnBattery);
    g.saveIcpValues = GetBool(s, L"save icp values", d.saveIcpValues);
    g.numHwBoards = GetInt(s, L"num hw boards", d.numHwBoards);
    g.currentTimeInRecords = GetBool(s, L"current time in records", d.currentTimeInRecords);

    const wchar_t* e = kSpecEvaluation;
    g.peakSchema = GetInt(e, L"peak schema", d.peakSchema);
    g.numHarms = GetInt(e, L"num harms", d.numHarms);
    g.speedDetectionTolerancePercent =
        GetInt(e, L"speed detection tolerance [%]", d.speedDetectionTolerancePercent);
    g.speedDetectionToleranceHz =
        GetDouble(e, L"speed detection tolerance [Hz]", d.speedDetectionToleranceHz);
    g.faultMinSpeedHarmToTotalCoef =
        GetDouble(e, L"fault min speed harm to total coef", d.faultMinSpeedHarmToTotalCoef);
    g.unbalMaxHarmToSpeedCoef =
        GetDouble(e, L"unbal max harm to speed coef", d.unbalMaxHarmToSpeedCoef);
    g.misalParalelMinSpeed2ToSpeedCoef =
        GetDouble(e, L"misal paralel min speed2 to speed coef", d.misalParalelMinSpeed2ToSpeedCoef);
    g.bearMedianMaskHalfSizeHz =
        GetDouble(e, L"bear median mask half size [Hz]", d.bearMedianMaskHalfSizeHz);

    if (g.obsoleteProjectSpace < 10)
        g.obsoleteProjectSpace = 10;
    if (g.obsoleteProjectSpace > 90)
        g.obsoleteProjectSpace = 90;
    if (g.obsoleteProjectDays < 5)
        g.obsoleteProjectDays = 5;
    if (g.updatePath.size() > kUpdatePathMaxChars)
        g.updatePath.resize(kUpdatePathMaxChars);
}

void SettingsStore::SaveGlobalOptions() {
    if (!HasFile())
        return;
    const InstrumentGlobals& g = instrument_globals();
    {
        // The layout inside writes the file only once, at the end of this group.
        DeferredSave once(*this);
        const wchar_t* s = kGlobals;
        SetInt(s, L"modul offset", g.modulOffset);
        SetBool(s, L"dummy", g.dummy);
        SetBool(s, L"ask save data", g.askSaveData);
        SetBool(s, L"always all channels", g.alwaysAllChannels);
        SetBool(s, L"use flash", g.useFlash);
        SetBool(s, L"try external flash", g.tryExternalFlash);
        SetBool(s, L"show cursor", g.showCursor);
        SetBool(s, L"exit button", g.exitButton);
        SetInt(s, L"precision graph", g.precisionGraph);
        SetInt(s, L"precision status", g.precisionStatus);
        SetInt(s, L"precision params", g.precisionParams);
        SetDouble(s, L"phase stability coef", g.phaseStabilityCoef);
        SetInt(s, L"minimum static height", g.minimumStaticHeight);
        SetInt(s, L"minimum dynamic height", g.minimumDynamicHeight);
        SetInt(s, L"band lines", g.bandLines);
        SetDouble(s, L"band hz", g.bandHz);
        SetInt(s, L"obsolete project space", g.obsoleteProjectSpace);
        SetInt(s, L"obsolete project days", g.obsoleteProjectDays);
        SetInt(s, L"max update files", g.maxUpdateFiles);
        SetBool(s, L"export question", g.exportQuestion);
        SetInt(s, L"minimal meas count down graph", g.minimalMeasCountDownGraph);
        SetInt(s, L"minimal meas count down global", g.minimalMeasCountDownGlobal);
        SetDouble(s, L"minimal sensor angles difference (sinus)", g.minimalSensorAnglesDifference);
        SetInt(s, L"zero env lines", g.zeroEnvLines);
        SetBool(s, L"remeasuring", g.remeasuring);
        SetBool(s, L"virtual use window", g.virtualUseWindow);
        SetBool(s, L"virtual use standard bmp", g.virtualUseStandardBmp);
        SetText(s, L"virtual title", g.virtualTitle);
        SetBool(s, L"fast multiple channels", g.fastMultipleChannels);
        SetBool(s, L"enable speed check", g.enableSpeedCheck);
        SetBool(s, L"enable change speed", g.enableChangeSpeed);
        SetBool(s, L"txt export", g.txtExport);
        SetText(s, L"open", g.open);
        SetBool(s, L"floating avg", g.floatingAvg);
        SetDouble(s, L"pascal ref", g.pascalRef);
        SetText(s, L"csv extension", g.csvExtension);
        SetBool(s, L"csv trend files", g.csvTrendFiles);
        SetBool(s, L"csv in view unit", g.csvInViewUnit);
        SetInt(s, L"screenshot on battery", g.screenshotOnBattery);
        SaveLayout();

        const wchar_t* e = kSpecEvaluation;
        SetInt(e, L"peak schema", g.peakSchema);
        SetInt(e, L"num harms", g.numHarms);
        SetInt(e, L"speed detection tolerance [%]", g.speedDetectionTolerancePercent);
        SetDouble(e, L"speed detection tolerance [Hz]", g.speedDetectionToleranceHz);
        SetDouble(e, L"fault min speed harm to total coef", g.faultMinSpeedHarmToTotalCoef);
        SetDouble(e, L"unbal max harm to speed coef", g.unbalMaxHarmToSpeedCoef);
        SetDouble(e, L"misal paralel min speed2 to speed coef", g.misalParalelMinSpeed2ToSpeedCoef);
        SetDouble(e, L"bear median mask half size [Hz]", g.bearMedianMaskHalfSizeHz);
    }
}

// --- Screen layout ---------------------------------------------------------------------------

namespace {

// The layout texts other than the window position, in the order of the file.
struct LayoutText {
    const wchar_t* key;
    std::wstring LayoutSettings::*field;
};
constexpr LayoutText kLayoutTexts[] = {
    {L"screen width", &LayoutSettings::screenWidth},
    {L"screen height", &LayoutSettings::screenHeight},
    {L"side buttons tops", &LayoutSettings::sideButtonsTops},
    {L"bottom buttons lefts", &LayoutSettings::bottomButtonsLefts},
    {L"side buttons height", &LayoutSettings::sideButtonsHeight},
    {L"bottom buttons width", &LayoutSettings::bottomButtonsWidth},
    {L"bottom buttons height", &LayoutSettings::bottomButtonsHeight},
    {L"left buttons width", &LayoutSettings::leftButtonsWidth},
    {L"right buttons width", &LayoutSettings::rightButtonsWidth},
    {L"keyboard pen width", &LayoutSettings::keyboardPenWidth},
    {L"keyboard x", &LayoutSettings::keyboardX},
    {L"keyboard y", &LayoutSettings::keyboardY},
    {L"splited keyboard y", &LayoutSettings::splitedKeyboardY},
};

}  // namespace

void SettingsStore::LoadLayout() {
    LayoutSettings& layout = layout_settings();
    const wchar_t* s = kGlobals;
    // A file without the key starts with the soft keys.
    constexpr int32_t kSoftKeys = 2;
    layout.facelift =
        config_->HasKey(s, L"facelift") ? GetInt(s, L"facelift", layout.facelift) : kSoftKeys;
    layout.useRightButtons = GetBool(s, L"use right buttons", layout.useRightButtons);
    layout.screenX = parse_int_or_default(GetText(s, L"screen x", std::wstring()), layout.screenX);
    layout.screenY = parse_int_or_default(GetText(s, L"screen y", std::wstring()), layout.screenY);
    for (const LayoutText& text : kLayoutTexts)
        layout.*text.field = GetText(s, text.key, layout.*text.field);
    layout.recPreviewHeight = GetText(s, L"rec preview height", layout.recPreviewHeight);
}

void SettingsStore::SaveLayout() {
    if (!HasFile())
        return;
    const LayoutSettings& layout = layout_settings();
    const wchar_t* s = kGlobals;
    SetInt(s, L"screen x", layout.screenX);
    SetInt(s, L"screen y", layout.screenY);
    for (const LayoutText& text : kLayoutTexts)
        SetText(s, text.key, layout.*text.field);
    SaveFileIfDue();
}

void SettingsStore::SaveFacelift(int32_t facelift, bool useRightButtons) {
    if (!HasFile())
        return;
    LayoutSettings& layout = layout_settings();
    layout.facelift = facelift;
    layout.useRightButtons = useRightButtons;
    SetInt(kGlobals, L"facelift", facelift);
    config_->SetValue(kGlobals, L"use right buttons", useRightButtons ? L"1" : L"0");
    SaveFileIfDue();
}

// --- Record source and spectrum graph settings -------------------------------------------

void SettingsStore::LoadRecordSource() {
    instrument().recordSource = GetText(kGlobals, L"record", L"live");
}

void SettingsStore::SaveRecordSource() {
    if (!HasFile())
        return;
    Instrument& inst = instrument();
    inst.recordSource = inst.HasRecordModule() ? inst.GetSourceName() : std::wstring(L"live");
    SetText(kGlobals, L"record", inst.recordSource);
    SaveFileIfDue();
}

void SettingsStore::LoadSpecSettings(bool reset) {
    config_->SelectSection(L"SPEC SETTINGS");
    config_->LoadParams(GetDefaultGraphParameters(default_graph_record()), reset);
}

void SettingsStore::SaveSpecSettings() {
    if (!HasFile())
        return;
    config_->SelectSection(L"SPEC SETTINGS");
    config_->SaveParams(GetDefaultGraphParameters(default_graph_record()));
    SaveFileIfDue();
}
