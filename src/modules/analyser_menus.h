#pragma once
// The rule tables of the analyser screen's two pop-up menus (F5: the set menu; F7: the
// measurement menu) and the texts of its info line. Each menu row is a command id, a
// caption, a rule that shows it and a rule that enables it, over a plain record of what the
// screen shows (AnalyserMenuState); the screen fills the record and runs the chosen id.
// A row is offered only when the screen has an operation for its id in this build, so no
// row does nothing.
//
// Pure functions over the records; the captions are translatable texts. UI thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What decides the rows: the content shown, the mode and the state of lists, set and page.
struct AnalyserMenuState {
    enum class Content : uint8_t { None, TrendList, ProjectList, ItemList, TrendPage, ActualPage };
    Content content = Content::None;
    bool route = false;
    bool analyser = false;
    bool runup = false;
    bool octave = false;
    // Lists: rows exist; some row is checked (single choice = rows and none checked).
    bool listHasRows = false;
    bool anyChecked = false;
    // Project list: a chosen project is locked, holds measured data; locking is allowed.
    bool chosenLocked = false;
    bool chosenHoldData = false;
    bool lockingAllowed = false;
    // Item list: the level of the item whose children are listed; a measurement below a
    // chosen item holds data (with records), below the selected item (without).
    int32_t level = 0;
    bool chosenItemsHoldData = false;
    bool selectedItemHoldsData = false;
    // The actual set: linear speed entry, a speed given, its unit a velocity, a single
    // measurement; history or data (with records, without); unsaved readings.
    bool linearSpeed = false;
    bool hasSpeed = false;
    bool speedIsVelocity = false;
    bool singleMeasurement = false;
    bool historyWithRecords = false;
    bool history = false;
    bool unsavedData = false;
    // Graph page: a graph is selected, it can carry limits, it shows a record measurement
    // whose item's record folder is not empty; export capabilities of the selected graph
    // and of any flagged graph (CSV).
    bool graphSelected = false;
    bool limitsPossible = false;
    bool recordGraph = false;
    bool recordFolderNotEmpty = false;
    bool canExportUff = false;
    bool canExportWav = false;
    bool canExportCsv = false;
    bool anyFlaggedCanExportCsv = false;

    bool SingleChoice() const { return listHasRows && !anyChecked; }
};

struct AnalyserMenuRow {
    int32_t id = 0;
    std::wstring text;
    bool enabled = false;
};

// Whether the screen runs an operation for a command id of the menu.
using HasMenuOperation = std::function<bool(int32_t id)>;

// The F5 rows in menu order.
std::vector<AnalyserMenuRow> analyser_set_menu_rows(const AnalyserMenuState& state,
                                                    const HasMenuOperation& hasOperation);
// The F7 rows (graph page only; empty otherwise).
std::vector<AnalyserMenuRow> analyser_meas_menu_rows(const AnalyserMenuState& state,
                                                     const HasMenuOperation& hasOperation);

// --- Info line ---------------------------------------------------------------------------

// The speed facts of the actual set that the info line shows.
struct AnalyserSpeedFacts {
    bool linearMode = false;        // speeds are entered as line speeds
    bool needsSpeed = false;        // the set needs a speed
    bool lineSpeedValid = false;    // the effective speed has a velocity unit and is valid
    std::wstring lineSpeedText;     // its text (3 significant digits with its unit)
    bool hasPlaceOrDiameter = true; // no set item, or a valid diameter
    bool diameterValid = false;
    std::wstring diameterText;      // 3 significant digits with the unit
    double speedHz = 0.0;           // the rotational speed, Hz (0: none)
    bool fromFaultSource = false;   // the place's default speed of a fault-source measurement
};

// The "; "-joined speed pieces: "LS: ...", "D: ...", "Speed: 1500 RPM (tevra)".
std::wstring analyser_speed_text(const AnalyserSpeedFacts& facts);

// Field 1 of the status bar while no run owns it: the trend view "Trend/History - <time>"
// (or "No Data"), the actual view "Actual" with "; " and the speed text when there is one,
// else the speed text alone.
enum class AnalyserPageView : uint8_t { None, Actual, Trend };
std::wstring analyser_info_field(AnalyserPageView view, const std::wstring& historyTime,
                                 const std::wstring& speedText);
