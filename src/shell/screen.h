#pragma once
// Screen: the base window of every full-screen page (the module launcher, the measurement
// modules, the test screens). A child of the main dialog over the screen area, with a
// status bar and a message bar at its top and up to three stacked content lists (a pop-up
// menu list, a second list and a main list, which it owns). The main dialog hands the
// current screen every key (OnKey); the layout-2 soft keys and layout-1 side buttons reach
// it through the key callbacks it owns.
//
// While its window exists the screen is on screen_stack; the newest is current_screen and
// its bars are the ones status messages go to. Creating a screen also sets the heights of
// the graph page's height classes (screen_graph_heights) from its client height.
//
// Deactivate may run more than once before a screen goes (F9, then the page switch); every
// screen's Deactivate must be idempotent.
//
// UI thread only.

#include <array>
#include <cstdint>
#include <set>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/window.h"
#include "widgets/ftion.h"
#include "shell/tools_menu.h"
#include "widgets/main_menu_dialog.h"
#include "widgets/status_bar.h"

class CGraph;
class CGraphWnd;
namespace r6600 {
class BearingDefinition;
class SensorSetupBlock;
}  // namespace r6600
class MyListBox;
class RecordPreviewKeys;
class ScreenKeys;
enum class KeyLayout;
namespace widgets {
class MySelectDlg;
class BatteryChecker;
}  // namespace widgets

class Screen;

// The bearing comes from the bearing database: kind 0 and at least one of its eight values
// (geometry and fault factors) not 0 (a NaN counts as set).
bool is_database_bearing(const r6600::BearingDefinition& bearing);

// The screen that receives keys and status messages; null when none exists.
Screen*& current_screen();
// The screens that exist, oldest first; the last one is current.
std::vector<Screen*>& screen_stack();
// The status bar's bottom edge of the newest screen, in main-window coordinates.
int32_t& status_bar_bottom();
// The dynamic graph height of the newest screen (the kind-1 height before its cap).
int32_t& dynamic_graph_height();

// The battery indicator that the main dialog creates; null before (and in tests without
// it). Screens ask it before a measurement starts.
widgets::BatteryChecker*& screen_battery_checker();

// The list of tool functions of the layout-2 F8 menu; without a builder the screen's own
// BuildToolFunctionList (tests install their own).
using ToolMenuBuilder = std::function<std::vector<widgets::MainMenuEntry>(Screen&)>;
void set_tool_menu_builder(ToolMenuBuilder builder);
// Whether the build has the tool function (its number, 1-31): a user shortcut to one it
// lacks is not offered. Without a query the tools menu answers (tool_function_built);
// tests install their own.
using ToolFunctionQuery = bool (*)(int function);
void set_tool_function_query(ToolFunctionQuery query);

class Screen : public ui::Window {
  public:
    // Application messages of the lists.
    static constexpr uint32_t kMenuListMessage = 0x8005;
    static constexpr uint32_t kPickListMessage = 0x8006;
    // Posted to the main dialog: leave this page.
    static constexpr uint32_t kSwitchPageMessage = 0x800A;
    static constexpr int kPageCount = 7;
    // The second list of records and its record rows; the signal-source list is one.
    static constexpr int kRecordListControlId = 5;
    static constexpr int kRecordRowId = 1;
    // The main list of update files and the second list of settings profiles.
    static constexpr int kUpdateListControlId = 1;
    static constexpr int kProfileListControlId = 6;

    Screen();
    ~Screen() override;

    // Creates the window over the screen area as control 1 of parent (the main dialog).
    bool CreateScreen(ui::Window* parent);

    // --- Page life ---
    virtual void OnOpened() {}
    virtual void OnInit() = 0;
    virtual bool CanClose() { return true; }
    virtual void Deactivate(bool final) = 0;
    virtual std::wstring GetTitle() = 0;
    virtual bool IsBusy() { return false; }
    virtual bool OffersStartNext() { return false; }
    virtual bool CanStartNext() { return false; }
    virtual bool HidesStartKey() { return false; }
    virtual void SetSoftKeyPage(int page);
    virtual int GetBarFieldCount() { return 2; }
    virtual bool CanChooseSignalSource() { return true; }
    virtual bool HasTriggerSettings() { return true; }
    virtual bool HasGraphProperties() { return true; }
    virtual bool HasProfilesAndNotes() { return true; }
    // The screen's keys in its present state, as one table of both layouts (screen_keys.h);
    // the key update draws it on the layout in use.
    virtual void FillKeys(ScreenKeys& keys) = 0;
    // The table of FillKeys drawn on a layout (the key update draws the layout in use).
    void DrawKeys(KeyLayout layout);
    // The handler of a key code, which its side button runs; null for a code without one.
    Ftion* KeyAction(uint32_t code);
    // The record-preview strip the screen shows, or null.
    virtual RecordPreviewKeys* GetLayerWindow() = 0;
    virtual void UpdateInfoLine() = 0;

    // --- Pop-up menus ---
    virtual void FillF5Menu(MyListBox& list) { (void)list; }
    // One row per input with a sensor record and the group rows, each only where its dialog
    // runner is registered (sensor_dialog_runners.h), and "Settling Prolongation" (row id =
    // input x 256 + action).
    virtual void FillSensorMenu(MyListBox& list);
    virtual void FillF7Menu(MyListBox& list) { (void)list; }
    // The layout-1 tools menu: the offered settings, notes, profiles, about, help,
    // screenshot and display rows, then "Signal Source = <source>", disabled where the
    // screen may not choose one (screen_tools.cpp).
    virtual void FillToolsMenu(MyListBox& list);
    virtual bool OnF5Key();
    virtual bool OnF6Key();
    virtual bool OnF7Key();
    virtual bool OnF8Key();

    // --- Keys (true: the key was used) ---
    // F9 and Exit leave the page (a screen run modally over another one ends its run).
    virtual bool OnExitKey();
    virtual bool OnEnterKey() { return false; }
    virtual bool OnEscKey() { return false; }
    virtual bool OnTabKey() { return false; }
    virtual bool OnF2Key() { return false; }
    virtual bool OnF3Key() { return false; }
    virtual bool OnF10Key() { return false; }
    virtual bool OnExtraKey1() { return false; }
    virtual bool OnExtraKey2() { return false; }
    virtual bool OnExtraKey3() { return false; }
    virtual bool OnMainListF2() { return false; }
    virtual bool OnMainListF3() { return false; }
    virtual bool OnSecondListF2() { return false; }
    // F3 on the second list: on the profile list (control id 6), deletes the selected
    // named profile after Yes to "Delete <name>?"; false for another list
    // (screen_profiles.cpp).
    virtual bool OnSecondListF3();
    virtual bool OnMainListRight() { return false; }
    // RIGHT on the second list: on the record list (control id 5), the properties of the
    // selected record (a row of id 1) of the records directory, when it opens; false for
    // another list (screen_record_properties.cpp).
    virtual bool OnSecondListRight();
    virtual bool OnOtherKey(uint32_t code) { return (void)code, false; }
    virtual bool OnSpaceKey() { return false; }
    virtual bool OnLeftKey() { return OnOtherKey(37); }
    virtual bool OnRightKey() { return OnOtherKey(39); }
    virtual bool OnUpKey() { return OnOtherKey(38); }
    virtual bool OnDownKey() { return OnOtherKey(40); }
    virtual bool Exit();
    virtual bool ExitByHome() { return Exit(); }
    virtual bool CanExitOnRequest() { return false; }
    virtual bool OnKeyB() { return false; }

    // --- Menu actions (index, row id, text) ---
    virtual void OnF5MenuItem(int index, int id, const std::wstring& text);
    virtual void OnSensorMenuItem(int index, int id, const std::wstring& text);
    virtual void OnF7MenuItem(int index, int id, const std::wstring& text);
    virtual void RunToolFunction(int index, int function, const std::wstring& text);
    // Whether tool function id is offered; menu flag 1 while the layout-2 menu is built.
    bool IsToolFunctionAvailable(int id, bool menuFlag);
    // The 32 entries of the layout-2 list, in its order.
    void BuildToolFunctionList(std::vector<ToolFunctionEntry>& list, bool menuFlag);

    // --- Screenshot, list events, notifications ---
    // A screen that answers true is captured as the whole main window, by the main
    // dialog's capture path (which also runs AfterScreenshot).
    virtual bool CapturesWholeScreen() { return false; }
    // BeforeScreenshot, then the screen's client area as the display shows it saved as a
    // ".png" picture under the name the user accepts ("IMG_<date>_<time>" proposed) in the
    // instrument disc's "images"; a failed save is shown, a cancelled name ends quietly, and
    // AfterScreenshot runs on every way out (screen_screenshot.cpp).
    virtual void TakeScreenshot();
    // Around the capture: a screen hides and restores what must not be on the picture.
    virtual void BeforeScreenshot() {}
    virtual void AfterScreenshot() {}
    // The lists every screen can open (screen_lists.cpp): the update list (main list 1),
    // the signal-source list (second list 5) and the profile list (second list 6).
    virtual void OnMainListEvent(int code, int controlId, int rowId, int index,
                                 const std::wstring& text);
    virtual void OnSecondListEvent(int code, int controlId, int rowId, int index,
                                   const std::wstring& text);
    virtual void OnSensorsChanged() {}
    virtual void OnSettingsChanged() {}
    // The language or the look changed: the screen re-reads its texts and redraws.
    virtual void OnLanguageChanged() {}
    virtual void OnGraphSettingsChanged() {}
    virtual void OnRecordSourceChanged() {}
    virtual bool CanUpdateSoftware() { return false; }
    virtual void OnShortcut1() { RunShortcut(0); }
    virtual void OnShortcut2() { RunShortcut(1); }
    virtual void OnShortcut3() { RunShortcut(2); }
    virtual void OnShortcut4() { RunShortcut(3); }
    virtual void OnShortcut5() { RunShortcut(4); }
    virtual void OnShortcut6() { RunShortcut(5); }
    virtual void OnShortcut7() { RunShortcut(6); }
    virtual void OnShortcut8() { RunShortcut(7); }
    virtual void OnShortcut9() { RunShortcut(8); }
    virtual bool HasTestFunction() { return false; }
    virtual bool SuppressesUsedSensorsMessage() { return false; }
    virtual void RunTestFunction() {}

    // --- Sensors (screen_sensors.cpp) ---
    // Takes over the set's sensors (a chain of module blocks) for the AC and DC inputs in
    // use (global indices module x 4 + channel): the inputs in use are listed to the user
    // and the differing records copied into the instrument's modules, then the channel
    // settings are sent. A displacement probe brings its gap channel into the DC set.
    // changed becomes 1 when something was taken over (the caller sets it to 0).
    void TakeOverSensors(const r6600::SensorSetupBlock& set, std::set<uint8_t>& acChannels,
                         std::set<uint8_t>& dcChannels, uint8_t& changed);
    void EditAcInput(uint32_t i);
    void EditDcInput(uint32_t i);
    void EditTachoInput(uint32_t i);
    void EditAllAcSensors();
    void EditAllBearings();
    void EditAllIsoClasses();
    void EditAllDcSensors();
    void EditAllTachoInputs();
    void EditSettlingProlongation();
    // Sends the channel settings of every hardware module whose ICP flags changed since the
    // snapshot (or without one) to its board, behind "Saving...".
    void ApplyChannelSettings();

    // User shortcut n (0-8) (screen_shortcuts.cpp): its tool function, or, for one
    // without, the shortcut dialog for it under the status text "Shortcuts".
    void RunShortcut(int n);
    // The shortcut dialog for shortcut n (0-8), or for all with -1, offering the tool
    // functions this screen has; a saved end replaces and saves the shortcut table.
    void EditShortcuts(int n);
    // "." for a shortcut without a function (entry below 1), else the function's name.
    std::wstring GetShortcutText(int n);
    // The shortcut has a function the build has; signal source (11) only where the screen
    // may choose one.
    bool IsShortcutUsable(int n);
    // Leaves the program, logging the user off when asked: running as the instrument's
    // software (no window) only after Yes to "Log off?" or "Power off the instrument?".
    void UserExit(bool logOff);
    // F4: "ENG", or "CZE" when the language is "ENG", when its language file exists; the
    // texts are loaded and shown and "globals" saved. Otherwise nothing.
    void ToggleLanguage();

    // --- Settings profiles (screen_profiles.cpp) ---
    // The profile list as the second list: its keys, its rows and its layout.
    void OpenProfileList();
    // The rows of the second list: save to the current profile (only with one), a new
    // profile, the factory settings, then one row per profile file (case-insensitive
    // order, the name cut at its first "." unless that starts it); the current profile's
    // row is selected, else "Factory".
    void FillProfileList();
    // Asks for a new profile's name until it is one valid name (at most 49 UTF-16 units)
    // of no existing profile, and saves the settings as that profile: its name, or empty
    // after a cancel or a failure (shown).
    std::wstring AskNewProfileName();
    // After a profile was loaded: the channel settings, the layout metrics, the texts and
    // keys, the screen's settings, graphs and sensors; the channel-enable snapshot the
    // caller took is dropped.
    void ApplyLoadedSettings();

    // --- Update and signal-source lists (screen_lists.cpp) ---
    // The update files as the main list, or "No Update File Found." without one.
    void ShowUpdateList();
    // The signal-source list as the second list: "Live", the entries of the demo,
    // generator and WAV directories and the usable records; the current source selected.
    void OpenSignalSourceList();
    // One row per entry (files and subdirectories) of the directory, by code units.
    void AddDirectoryRows(const std::wstring& directory, int rowId);

    // --- Keys from the main dialog ---
    // The main dialog's entry: the soft-key manager (layout 2) or HandleKey (layout 1),
    // then the soft-key update and the info line.
    void OnKey(uint32_t code, uint32_t keyData);
    // The classic key map; true when the key was used.
    bool HandleKey(uint32_t code, uint32_t keyData);
    // Re-evaluates the keys after every event: the table of FillKeys drawn on the layout in
    // use (layout 2 over cleared callbacks, then the page flags and the HOME, TAB, BACK and
    // SPACE keys). Nothing while the screen and all its lists are disabled (a dialog
    // is open over them).
    void UpdateSoftKeys();
    // After a change of language, colours or layout (screen_appearance.cpp): the language
    // file of the "language" setting is loaded again (with its fall-back), the keys are
    // filled anew (layout 2 from a cleared soft-key layer), the side buttons and hint
    // labels are drawn again and the whole main window is repainted.
    void RefreshAppearance();

    // --- Standard key sets (screen_soft_keys.cpp) ---
    // Layout 2, pop-up list open: F2-F7 cleared; ENTER, UP, DOWN, ESC and HOME (back) act on
    // the pop-up list; LEFT and RIGHT cleared; F8-F11 left as they are.
    void SetPopupListSoftKeys();
    // Layout 2: the keys of the active pick list (the second list, else the main list);
    // with clearBottomKeys F9-F11 are cleared.
    void SetListSoftKeys(bool clearBottomKeys);
    // Layout 2: soft key 6 (F8), the shown list's menu key, as SetListSoftKeys draws it; also
    // under the list's pop-up menu, which leaves it as it was.
    void SetListMenuSoftKey();
    // Layout 1: the side buttons of a screen with a list (those of an open pop-up menu).
    void SetListButtons();
    // Layout 1: the side buttons from the state of the active list.
    void SetListNavigationButtons();
    // Layout 1, a list shown (the second list before the main list; also beneath its pop-up
    // menu): button 5 (F5, which opens the list's menu) takes the caption and state of the
    // list's menu key, as its soft key has them; a list without one leaves it off. False,
    // with button 5 untouched, when no list is shown.
    bool SetListMenuButton();
    // The caption of the shown list's menu key (its own F5, or the own F8 that opens the F5
    // menu); empty without a list or without such a key.
    std::wstring ListMenuCaption() const;
    // The title of the active list in the status bar or the message bar; the status-bar
    // field used, or -1.
    int UpdateHintLine();
    // The active list laid out again, the hint line, then the top content activated.
    void RefreshLayout();
    // A module showing one graph (null: none) and its record-preview strip (may be null):
    // START/STOP, zoom, control and spectral-window pages. spectralWindowOnly offers the
    // spectral window in place of the control page; control keeps F5 disabled.
    void SetGraphSoftKeys(CGraph* graph, RecordPreviewKeys* preview, int page,
                          bool spectralWindowOnly, bool control);
    // A module showing a graph page; its record-preview strip is GetLayerWindow.
    void SetGraphPageSoftKeys(CGraphWnd& graphPage, int page);
    // Page 1 of both: the record-preview strip's keys (the strip takes the arrow keys).
    void SetRecordPreviewSoftKeys(RecordPreviewKeys* preview);

    // --- Content lists ---
    void ActivateTopContent();
    void CloseAllContent();
    void CloseMainList(bool activate);
    void CloseSecondList(bool activate);
    void ClosePopupList();
    // A new pick list over the screen area below content_top, notifying this screen.
    std::unique_ptr<widgets::MySelectDlg> OpenPickList(int controlId);
    bool ReplaceContentWithList(int controlId);
    bool ReplaceSecondList(int controlId);
    // The client rectangle below the status bar.
    gfx::Rect GetContentRect() const;
    // True when the battery is low and the action must not go on.
    bool CheckBattery(bool ask);
    // The find dialog over list; on a find the list selects the found row.
    void FindInList(MyListBox& list);
    // Opens (or, for the same menu again, closes) pop-up menu n; true when one is open.
    bool OpenPopupMenu(int left, int right, int menu, int softKey);

    // --- Notices (screen_notices.cpp) ---
    // The notices of project item `item`: "notices/Notices_%05d.txt" in the folder, through
    // EditNotices.
    static bool EditItemNotices(const std::wstring& folder, int32_t item, const std::wstring& name,
                                bool& changed, uint32_t timeLow, uint32_t timeHigh);
    // Reads the notices file (when it exists or the folder does not), lets the user edit the
    // notes and writes the file back when they changed (an empty list deletes it). The
    // notices directory is created when missing (one level; empty: none needed). changed:
    // the file was written or deleted. The new-note time (a FILETIME in two halves, 0 for
    // the current time) stamps the notes added. False after a failure, shown in a box, or
    // when the user cancelled after a read error.
    static bool EditNotices(const std::wstring& folder, const std::wstring& noticesDir,
                            const std::wstring& file, const std::wstring& name, bool& changed,
                            uint32_t timeLow, uint32_t timeHigh);
    // The instrument's predefined notices: the whole text file edited at once and written
    // back in its encoding (UTF-16 when the text holds characters its code page lacks); an
    // empty text deletes the file. False after a failure, shown in a box.
    static bool EditPredefinedNotices(const std::wstring& file, const std::wstring& caption);

    MyListBox* PopupList() const { return popupList_.get(); }
    widgets::MySelectDlg* MainList() const { return mainList_.get(); }
    MyListBox* SecondList() const { return secondList_.get(); }
    // Takes ownership of a list as the main or the second list (replacing any).
    void SetMainList(std::unique_ptr<widgets::MySelectDlg> list);
    void SetSecondList(std::unique_ptr<MyListBox> list);

    CMyStatusBar& StatusBar() { return statusBar_; }
    CMyStatusBar& MessageBar() { return messageBar_; }
    void SetMenuTitle(std::wstring title) { menuTitle_ = std::move(title); }
    int SoftKeyPage() const { return softKeyPage_; }
    int HeldSteps() const { return heldSteps_; }

    // Page-available flags (page 0 always, once the soft keys were updated), and whether
    // any page but page 0 is.
    const std::array<uint8_t, kPageCount>& PageAvailable() const { return pageAvailable; }
    bool HasPages() const { return hasPages != 0; }
    // The record-preview strip whose selection the next soft-key update clears; not owned.
    RecordPreviewKeys* PendingLayerWindow() const { return pendingLayerWindow; }

    // --- Key callbacks, bound to this screen ---
    FtionBool<Screen> f5Action{this, &Screen::OnF5Key};
    FtionBool<Screen> f6Action{this, &Screen::OnF6Key};
    FtionBool<Screen> f7Action{this, &Screen::OnF7Key};
    FtionBool<Screen> f8Action{this, &Screen::OnF8Key};
    FtionBool<Screen> f9Action{this, &Screen::OnExitKey};
    FtionBool<Screen> enterAction{this, &Screen::OnEnterKey};
    FtionBool<Screen> escAction{this, &Screen::OnEscKey};
    FtionBool<Screen> tabAction{this, &Screen::OnTabKey};
    FtionBool<Screen> f2Action{this, &Screen::OnF2Key};
    FtionBool<Screen> f3Action{this, &Screen::OnF3Key};
    FtionBool<Screen> f10Action{this, &Screen::OnF10Key};
    FtionBool<Screen> extraKey1Action{this, &Screen::OnExtraKey1};
    FtionBool<Screen> extraKey2Action{this, &Screen::OnExtraKey2};
    FtionBool<Screen> extraKey3Action{this, &Screen::OnExtraKey3};
    FtionBool<Screen> mainListF2Action{this, &Screen::OnMainListF2};
    FtionBool<Screen> mainListF3Action{this, &Screen::OnMainListF3};
    FtionBool<Screen> secondListF2Action{this, &Screen::OnSecondListF2};
    FtionBool<Screen> secondListF3Action{this, &Screen::OnSecondListF3};
    FtionBool<Screen> mainListRightAction{this, &Screen::OnMainListRight};
    FtionBool<Screen> secondListRightAction{this, &Screen::OnSecondListRight};
    FtionBool<Screen> spaceAction{this, &Screen::OnSpaceKey};
    FtionBool<Screen> leftAction{this, &Screen::OnLeftKey, true};
    FtionBool<Screen> rightAction{this, &Screen::OnRightKey, true};
    FtionBool<Screen> upAction{this, &Screen::OnUpKey, true};
    FtionBool<Screen> downAction{this, &Screen::OnDownKey, true};
    FtionVoid<Screen> page0Action{this, &Screen::SelectPage0};
    FtionVoid<Screen> nextPageAction{this, &Screen::SelectNextPage};
    FtionVoid<Screen> page1Action{this, &Screen::SelectPage1};
    FtionVoid<Screen> page2Action{this, &Screen::SelectPage2};
    FtionVoid<Screen> page3Action{this, &Screen::SelectPage3};
    FtionVoid<Screen> page4Action{this, &Screen::SelectPage4};
    FtionVoid<Screen> page5Action{this, &Screen::SelectPage5};
    FtionVoid<Screen> page6Action{this, &Screen::SelectPage6};
    FtionVoid<Screen> nothingAction{this, &Screen::DoNothing};
    FtionBool<Screen> exitAction{this, &Screen::Exit};
    FtionBool<Screen> exitByHomeAction{this, &Screen::ExitByHome};
    FtionVoid<Screen> findInListAction{this, &Screen::FindInSecondOrMainList};
    FtionVoid<Screen> volumeUpAction{this, &Screen::VolumeUp, true};
    FtionVoid<Screen> volumeDownAction{this, &Screen::VolumeDown, true};
    FtionVoid<Screen> muteAction{this, &Screen::ToggleMute};
    FtionVoid<Screen> shortcut1Action{this, &Screen::OnShortcut1};
    FtionVoid<Screen> shortcut2Action{this, &Screen::OnShortcut2};
    FtionVoid<Screen> shortcut3Action{this, &Screen::OnShortcut3};
    FtionVoid<Screen> shortcut4Action{this, &Screen::OnShortcut4};
    FtionVoid<Screen> shortcut5Action{this, &Screen::OnShortcut5};
    FtionVoid<Screen> shortcut6Action{this, &Screen::OnShortcut6};
    FtionVoid<Screen> shortcut7Action{this, &Screen::OnShortcut7};
    FtionVoid<Screen> shortcut8Action{this, &Screen::OnShortcut8};
    FtionVoid<Screen> shortcut9Action{this, &Screen::OnShortcut9};

  protected:
    int OnCreate() override;
    void OnNcDestroy() override;
    intptr_t OnMessage(ui::Message& m) override;

    void OnMenuListEvent(int code, int menu);
    void OnListEvent(int code, int controlId);

  private:
    void SelectPage0() { softKeyPage_ = 0; }
    void SelectNextPage();
    void SelectPage1() { softKeyPage_ = 1; }
    void SelectPage2() { softKeyPage_ = 2; }
    void SelectPage3() { softKeyPage_ = 3; }
    void SelectPage4() { softKeyPage_ = 4; }
    void SelectPage5() { softKeyPage_ = 5; }
    void SelectPage6() { softKeyPage_ = 6; }
    void DoNothing() {}
    // Leaves the page: the main dialog's page switch, or the end of the screen's own modal
    // run when it runs over another screen.
    void Leave();
    void FindInSecondOrMainList();
    void VolumeUp();
    void VolumeDown();
    void ToggleMute();
    bool OpenMenuForKey(int menu);
    // Whether pop-up menu n (1 the F5 menu) would offer an enabled row now.
    bool MenuHasEnabledRow(int menu);
    // Whether the list's menu key is on: the list has rows, or its menu has an enabled row.
    bool ListMenuUsable(const MyListBox& list);
    bool HandleListKey(MyListBox& list, bool isSecond, uint32_t code);

    int keyRepeat_ = 0;
    int heldSteps_ = 0;
    int softKeyPage_ = 0;
    std::wstring menuTitle_;
    std::unique_ptr<MyListBox> popupList_;
    std::unique_ptr<widgets::MySelectDlg> mainList_;
    std::unique_ptr<MyListBox> secondList_;
    CMyStatusBar statusBar_;
    CMyStatusBar messageBar_;
    // Filled by the soft-key update (screen.cpp, screen_soft_keys.cpp).
    std::array<uint8_t, kPageCount> pageAvailable{};
    uint8_t hasPages = 0;
    uint8_t keysFilled = 0;
    RecordPreviewKeys* pendingLayerWindow = nullptr;  // not owned
};
