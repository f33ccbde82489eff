#pragma once
// UnitsLayer: the unit converter page of the calculator. One value typed in a "from" unit
// is shown converted into up to six result units of the same unit type; any of the seven
// values may be typed and the others follow. The units chosen for each type are kept in the
// data directory's "units" file: read once when the page is made, written once when it
// goes (through a temporary file and a rename, so a failed write keeps the old file).
// UI thread only.

#include <array>
#include <map>
#include <string>
#include <vector>

#include <json/forwards.h>

#include "calculator/pages/calculator_layer.h"
#include "core/unit.h"
#include "widgets/smart_entry.h"
#include "widgets/smart_select_entry.h"
#include "widgets/smart_value_entry.h"

class UnitsLayer : public CalculatorLayer {
  public:
    static constexpr int kResultRows = 6;

    // The from unit and the result units chosen for one unit type.
    struct UnitChoice {
        r6600::Unit from;
        std::vector<r6600::Unit> to;
    };
    using ChoiceTable = std::map<int, UnitChoice>;

    // The units file is read here; a failure is shown and the defaults are kept.
    UnitsLayer();
    // Stores the shown choice and writes the units file; a failure is shown.
    ~UnitsLayer() override;

    static ChoiceTable DefaultChoices();
    // The units file: the data directory's "units".
    static std::wstring UnitsPath();
    // Merges the document's members into the table. A member whose name does not start
    // with a decimal integer that fits an int is skipped (and logged).
    static void LoadUnits(const Json::Value& document, ChoiceTable& table);
    static void SaveUnits(const ChoiceTable& table, Json::Value& document);

    void ShowType();
    void StoreChoice();
    void SwapUnits(int k);
    // Every result row from the from row.
    void RecomputeResults();
    // Result row k typed: the from row from it, then the other results from the from row.
    void RecomputeFromResult(int k);

    smart::SelectEntry<r6600::UnitTypeIdEnum>& TypeSelector() { return typeSelector; }
    smart::ValueEntry<double>& FromRow() { return fromRow; }
    smart::ValueEntry<double>& ResultRow(int k) { return resultRows[size_t(k)]; }

  protected:
    int OnCreate() override;

  private:
    class RowAction;
    void LoadUnitsFile();
    void SaveUnitsFile();
    void OnTypeChanged();
    void OnFromChanged() {
        RecomputeResults();
        FitDisplayFonts();
    }

    int currentType = 0;
    smart::Display title;
    smart::SelectEntry<r6600::UnitTypeIdEnum> typeSelector;
    smart::Display fromLabel;
    smart::ValueEntry<double> fromRow;
    std::array<smart::Display, kResultRows> resultLabels;
    std::array<smart::ValueEntry<double>, kResultRows> resultRows;
    std::array<smart::Button, kResultRows> swapButtons;
    std::vector<r6600::Unit> fromUnits;
    std::vector<r6600::Unit> resultUnits;
    ChoiceTable choices;
    FtionVoid<UnitsLayer> fromChanged{this, &UnitsLayer::OnFromChanged};
    std::vector<std::unique_ptr<Ftion>> rowActions;
};
