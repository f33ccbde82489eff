#pragma once
// Soft-key and menu captions of the screens and measurement modules.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "Menu": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_MENU(TEXT, LOCAL) \
    TEXT(Project, L"Project", L"Project", nullptr) \
    TEXT(Set, L"Set", L"Set", nullptr) \
    TEXT(Route, L"Route", L"Route", nullptr) \
    TEXT(Machine, L"Machine", L"Machine", nullptr) \
    TEXT(Level1, L"Level1", L"L1", nullptr) \
    TEXT(Level2, L"Level2", L"L2", nullptr) \
    TEXT(Point, L"Point", L"Point", nullptr) \
    TEXT(Sensors, L"Sensors", L"Sensors", nullptr) \
    TEXT(Update, L"Update", L"Update", nullptr) \
    TEXT(Settings, L"Settings", L"Settings", nullptr) \
    TEXT(TevraSettings, L"TevraSettings", L"TEVRA\nSettings", nullptr) \
    TEXT(PomurSettings, L"PomurSettings", L"Pomur\nSettings", nullptr) \
    TEXT(PlaybackSettings, L"PlaybackSettings", L"Playback\nSettings", nullptr) \
    TEXT(MCSASettings, L"MCSASettings", L"MCSA\nSettings", nullptr) \
    TEXT(Meas, L"Meas", L"Meas", nullptr) \
    TEXT(Trend, L"Trend", L"Trend", nullptr) \
    TEXT(Record, L"Record", L"Record", nullptr) \
    TEXT(BalancerSettings, L"BalancerSettings", L"Balancer\nSettings", nullptr) \
    TEXT(Global, L"Global", L"Global", nullptr) \
    TEXT(MainScreen, L"MainScreen", L"Main\nScreen", nullptr) \
    TEXT(CloseProject, L"CloseProject", L"Close\nProject", nullptr) \
    TEXT(Exit, L"Exit", L"Exit", nullptr)
// clang-format on

// Section "Menu": Captions shared by the module screens.
class MenuSection : public TextSection {
  public:
    MenuSection();

    R6600_TEXTS_MENU(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
MenuSection& Menu();

// Entries of "MenuGlobals": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_MENU_GLOBALS(TEXT, LOCAL) \
    TEXT(MENU, L"MENU", L"MENU", nullptr) \
    TEXT(SETTINGS, L"SETTINGS", L"SETTINGS", nullptr) \
    TEXT(RUN, L"RUN", L"RUN", nullptr) \
    TEXT(About, L"About", L"About...", nullptr) \
    TEXT(Help, L"Help", L"Help", L"command to call help") \
    TEXT(Profiles, L"Profiles", L"Profiles", nullptr) \
    TEXT(TriggerSettings, L"TriggerSettings", L"Trigger Settings", nullptr) \
    TEXT(GlobalSettings, L"GlobalSettings", L"Global Settings", nullptr) \
    TEXT(Appearance, L"Appearance", L"Appearance", nullptr) \
    TEXT(DateTime, L"DateTime", L"Date/Time", nullptr) \
    TEXT(Screenshot, L"Screenshot", L"Screenshot", nullptr) \
    TEXT(ExportAll, L"ExportAll", L"Export All", nullptr) \
    TEXT(PowerOff, L"PowerOff", L"Power Off", nullptr) \
    TEXT(Brightness, L"Brightness", L"Brightness", nullptr) \
    TEXT(Display, L"Display", L"Display", nullptr) \
    TEXT(Keyboard, L"Keyboard", L"Keyboard", nullptr) \
    TEXT(Shortcuts, L"Shortcuts", L"Shortcuts", nullptr) \
    TEXT(Calculator, L"Calculator", L"Calculator", nullptr)
// clang-format on

// Section "MenuGlobals": The settings menu and the functions a key can be given.
class MenuGlobalsSection : public TextSection {
  public:
    MenuGlobalsSection();

    R6600_TEXTS_MENU_GLOBALS(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
MenuGlobalsSection& MenuGlobals();

// Entries of "MenuSensors": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_MENU_SENSORS(TEXT, LOCAL) \
    LOCAL(Ac, L"Ac", ::r6600::param_text::MenuSensors::Ac) \
    LOCAL(Dc, L"Dc", ::r6600::param_text::MenuSensors::Dc) \
    LOCAL(TachoExternal, L"TachoExternal", ::r6600::param_text::MenuSensors::TachoExternal) \
    TEXT(AllAc, L"AllAc", L"All AC", nullptr) \
    TEXT(AllDc, L"AllDc", L"All DC", nullptr) \
    TEXT(AllTachoExternal, L"AllTachoExternal", L"All Tacho / Extrernal", nullptr) \
    TEXT(AllBearings, L"AllBearings", L"All Bearings", nullptr) \
    TEXT(AllIso, L"AllIso", L"All ISO", nullptr) \
    TEXT(SettlingProlongation, L"SettlingProlongation", L"Settling Prolongation", nullptr)
// clang-format on

// Section "MenuSensors": The sensor menu; Ac, Dc and TachoExternal are the sensor kinds' shared
// labels.
class MenuSensorsSection : public TextSection {
  public:
    MenuSensorsSection();

    R6600_TEXTS_MENU_SENSORS(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
MenuSensorsSection& MenuSensors();

// Entries of "MenuProject": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_MENU_PROJECT(TEXT, LOCAL) \
    TEXT(New, L"New", L"New", nullptr) \
    TEXT(Copy, L"Copy", L"Copy", nullptr) \
    TEXT(Export, L"Export", L"Export", nullptr) \
    TEXT(ExportData, L"ExportData", L"Export Data", nullptr) \
    TEXT(ExportProject, L"ExportProject", L"Export Project", nullptr) \
    TEXT(Rename, L"Rename", L"Rename", nullptr) \
    TEXT(Delete, L"Delete", L"Delete", nullptr) \
    TEXT(ClearData, L"ClearData", L"Clear Data", nullptr) \
    TEXT(ClearLastData, L"ClearLastData", L"Clear Last Data", nullptr) \
    TEXT(ClearLastDataQuestion, L"ClearLastDataQuestion", L"Clear Last Data?", nullptr) \
    TEXT(Notices, L"Notices", L"Notices", nullptr) \
    TEXT(ProjectList, L"ProjectList", L"Project List", nullptr)
// clang-format on

// Section "MenuProject": The project menu.
class MenuProjectSection : public TextSection {
  public:
    MenuProjectSection();

    R6600_TEXTS_MENU_PROJECT(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
MenuProjectSection& MenuProject();

// Entries of "MenuMeas": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_MENU_MEAS(TEXT, LOCAL) \
    TEXT(NewAdvanced, L"NewAdvanced", L"New Advanced", nullptr) \
    TEXT(NewBasic, L"NewBasic", L"New Basic", nullptr) \
    TEXT(Copy, L"Copy", L"Copy", nullptr) \
    TEXT(Edit, L"Edit", L"Edit", nullptr) \
    TEXT(Delete, L"Delete", L"Delete", nullptr) \
    TEXT(Info, L"Info", L"Info", nullptr) \
    TEXT(ExportToUff, L"ExportToUff", L"Export to uff", nullptr) \
    TEXT(ExportToWav, L"ExportToWav", L"Export to wav", nullptr) \
    TEXT(ExportToCsv, L"ExportToCsv", L"Export to csv", nullptr) \
    TEXT(ExportToCsvAll, L"ExportToCsvAll", L"Export to csv (all)", nullptr) \
    TEXT(ExportToRecords, L"ExportToRecords", L"Export to Records", L"Export of record taken in modul Analyzer to modul Recorder, so as it can be a signal source") \
    TEXT(ExportToKT7_DISC, L"ExportToKT7_DISC", L"Export to KT7_DISC", L"Export of record taken in modul Analyzer to KT7_DISC")
// clang-format on

// Section "MenuMeas": The measurement menu of the analyser.
class MenuMeasSection : public TextSection {
  public:
    MenuMeasSection();

    R6600_TEXTS_MENU_MEAS(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
MenuMeasSection& MenuMeas();

// Entries of "MenuAnalyzer": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_MENU_ANALYZER(TEXT, LOCAL) \
    TEXT(NewSet, L"NewSet", L"New Set", nullptr) \
    TEXT(NewLevel1, L"NewLevel1", L"New L1/Set", nullptr) \
    TEXT(NewLevel2, L"NewLevel2", L"New L2/L1/Set", nullptr) \
    TEXT(SetShortcut, L"SetShortcut", L"S", L"shortcut for Set (as short as possible)") \
    TEXT(Level1Shortcut, L"Level1Shortcut", L"L1", L"shortcut for L1 (as short as possible)") \
    TEXT(Level2Shortcut, L"Level2Shortcut", L"L2", L"shortcut for L2 (as short as possible)") \
    TEXT(ClearChecks, L"ClearChecks", L"Clear Checks", nullptr) \
    TEXT(SaveData, L"SaveData", L"Save Data", nullptr) \
    TEXT(ExportToAnalyzer, L"ExportToAnalyzer", L"Export to analyzer", nullptr) \
    TEXT(ExportToRunup, L"ExportToRunup", L"Export to runup", nullptr) \
    TEXT(ExportToOnline, L"ExportToOnline", L"Export to online", nullptr) \
    TEXT(EnterSpeed, L"EnterSpeed", L"Enter speed", nullptr) \
    TEXT(EnterLinearSpeed, L"EnterLinearSpeed", L"Enter linear speed", nullptr) \
    TEXT(CancelSpeed, L"CancelSpeed", L"Cancel speed", nullptr) \
    TEXT(CancelLinearSpeed, L"CancelLinearSpeed", L"Cancel linear speed", nullptr) \
    TEXT(Lock, L"Lock", L"Lock", nullptr) \
    TEXT(Unlock, L"Unlock", L"Unlock", nullptr) \
    TEXT(locked, L"locked", L"locked", L"Note in a project list")
// clang-format on

// Section "MenuAnalyzer": The analyser's data menu.
class MenuAnalyzerSection : public TextSection {
  public:
    MenuAnalyzerSection();

    R6600_TEXTS_MENU_ANALYZER(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
MenuAnalyzerSection& MenuAnalyzer();

// Entries of "MenuBalancer": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_MENU_BALANCER(TEXT, LOCAL) \
    TEXT(BalancingVectors, L"BalancingVectors", L"Balancing Vectors", nullptr) \
    TEXT(BalancingReport, L"BalancingReport", L"Balancing Report", nullptr) \
    TEXT(TotalMass, L"TotalMass", L"Total Mass", nullptr)
// clang-format on

// Section "MenuBalancer": The balancer's result keys.
class MenuBalancerSection : public TextSection {
  public:
    MenuBalancerSection();

    R6600_TEXTS_MENU_BALANCER(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
MenuBalancerSection& MenuBalancer();

// Entries of "MenuBalancerSettings": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_MENU_BALANCER_SETTINGS(TEXT, LOCAL) \
    TEXT(BasicSettings, L"BasicSettings", L"Basic Settings", nullptr) \
    TEXT(UnitsSettings, L"UnitsSettings", L"Units Settings", nullptr) \
    TEXT(RotorSettings, L"RotorSettings", L"Rotor Settings", nullptr)
// clang-format on

// Section "MenuBalancerSettings": The balancer's settings dialogs.
class MenuBalancerSettingsSection : public TextSection {
  public:
    MenuBalancerSettingsSection();

    R6600_TEXTS_MENU_BALANCER_SETTINGS(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
MenuBalancerSettingsSection& MenuBalancerSettings();

}  // namespace texts
